#pragma once
// "Report Viewer": shows the report file named by gReportFile, prints it and saves it as PDF;
// with the outside-viewer switch on it hands the file to the outside viewer instead.
#include <QPointer>
#include <QWidget>

class QPrinter;
class QPushButton;
class QTextBrowser;

namespace vx {

class frmCRViewer : public QWidget {
    Q_OBJECT
public:
    // The shared window while it is open, else nullptr.
    static frmCRViewer* instance();

    // Entry of the report windows: shows the report of gReportFile. While the window is open it
    // is only brought forward with the report it already holds.
    static frmCRViewer* ShowReportViewer();

    // True when the setting EXTERNALCRV is "Y" or the connection kind is "T".
    static bool outsideViewerOn();
    // crvFile.ini in the user's work folder; the outside viewer program in the program folder.
    static QString crvIniPath();
    static QString crvProgramPath();

    void Form_Load();
    void Form_Activate();
    void cmdExit_Click();
    void cmdPrint_Click();
    void cmdSavePdf_Click();

    bool hasReport() const { return m_hasReport; }
    QString reportHtml() const { return m_html; }
    void printTo(QPrinter* printer) const;
    bool saveAsPdf(const QString& path);

    QTextBrowser* CRV1 = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdSavePdf = nullptr;
    QPushButton* cmdExit = nullptr;

protected:
    bool event(QEvent* e) override;

private:
    explicit frmCRViewer(QWidget* parent = nullptr);
    void handToOutsideViewer();
    void setButtons();

    bool m_hasReport = false;
    bool m_unloading = false;
    bool m_outside = false;
    QString m_html;
    static QPointer<frmCRViewer> s_instance;
};

} // namespace vx
