#pragma once
// Preview of the HTML report page: print, page set-up, and a copy saved under another name.
#include <QDialog>
#include <QPrinter>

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
    QPrinter m_printer;
};

} // namespace vx
