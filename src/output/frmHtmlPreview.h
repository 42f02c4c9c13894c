#pragma once
// Preview of the HTML report page: print, page set-up, and a copy saved under another name.
#include <QDialog>
#include <memory>

class QPrinter;

class QPushButton;
class QTextBrowser;

namespace vx {

class frmHtmlPreview : public QDialog {
    Q_OBJECT
public:
    explicit frmHtmlPreview(QWidget* parent = nullptr);

    // Shows the page file.
    void showPage(const QString& file);
    QString pageFile() const { return m_file; }

    QTextBrowser* WebBrowser1;
    QPushButton* cmdPrint;
    QPushButton* cmdPageSetUp;
    QPushButton* cmdSave;
    QPushButton* cmdExit;

public slots:
    void cmdPrint_Click();
    void cmdPageSetUp_Click();
    void cmdSave_Click();
    void cmdExit_Click();

private:
    QString m_file;
    // made at the first print or page set-up (Qt Print Support is loaded then), kept between them
    QPrinter* printer();
    std::unique_ptr<QPrinter, void (*)(QPrinter*)> m_printer{nullptr, nullptr};
};

} // namespace vx
