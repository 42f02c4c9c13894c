/*
 * Shows the report named by gReportFile in a window that can print it or save it as PDF, or passes
 * it to a separate viewer program. ShowReportViewer is the way in and reuses an open window.
 * Form_Load picks the route and renders the report as HTML, and Form_Activate asks for the route
 * again whenever the window becomes active. On the outside route the report's name goes into
 * crvFile.ini, the program is started and the window closes itself. m_hasReport enables printing
 * and saving; m_unloading marks a window on its way out.
 */
#include "output/frmCRViewer.h"
#include "db/Connection.h"
#include "db/AccessSettings.h"
#include "core/Globals.h"
#include "ui/Messages.h"
#include "core/Program.h"
#include "db/ReportFile.h"
#include "db/Sql.h"
#include "output/OutputModule.h"
#include "output/PrintRequest.h"
#include "output/WorkFiles.h"
#include "ui/Controls.h"
#include "ui/Session.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QProcess>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <memory>

namespace vx {

// Becomes null by itself once the window, which deletes itself on closing, is gone.
QPointer<frmCRViewer> frmCRViewer::s_instance;

frmCRViewer::frmCRViewer(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmCRViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Report Viewer"));
    resize(900, 700);

    CRV1 = new QTextBrowser(this);
    CRV1->setObjectName(QStringLiteral("CRV1"));
    CRV1->setOpenLinks(false);
    cmdPrint = new QPushButton(QStringLiteral("&Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdSavePdf = new QPushButton(QStringLiteral("Save as P&DF"), this);
    cmdSavePdf->setObjectName(QStringLiteral("cmdSavePdf"));
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));

    auto* buttons = buttonRow({cmdPrint, cmdSavePdf, cmdExit});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CRV1, 1);
    layout->addLayout(buttons);

    connect(cmdExit, &QPushButton::clicked, this, &frmCRViewer::cmdExit_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmCRViewer::cmdPrint_Click);
    connect(cmdSavePdf, &QPushButton::clicked, this, &frmCRViewer::cmdSavePdf_Click);
    setButtons();
}

frmCRViewer* frmCRViewer::instance() { return s_instance.data(); }

frmCRViewer* frmCRViewer::ShowReportViewer()
{
    // A window that is closing may still exist here, so a new one is made instead of showing it
    // again.
    if (s_instance && !s_instance->m_unloading) {
        s_instance->show();
        s_instance->raise();
        s_instance->activateWindow();
        return s_instance;
    }
    auto* form = new frmCRViewer;
    s_instance = form;
    form->Form_Load();
    if (form->m_outside) {
        // The window is not shown on this route, so no activation event comes and the hand-over
        // has to be called directly. Callers must expect nullptr.
        form->Form_Activate();
        return nullptr;
    }
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

bool frmCRViewer::outsideViewerOn()
{
    // Either condition is enough, and "N" is the default passed for the setting. Both callers
    // catch a DbError from the lookup.
    return gConnMode == QLatin1String("T") || GetAccessSetting(QStringLiteral("EXTERNALCRV"), QStringLiteral("N")) == QLatin1String("Y");
}

QString frmCRViewer::crvIniPath() { return userWorkFolder() + QStringLiteral("/crvFile.ini"); }

QString frmCRViewer::crvProgramPath() { return programFolder() + QStringLiteral("/CRV"); }

void frmCRViewer::setButtons()
{
    cmdPrint->setEnabled(m_hasReport);
    cmdSavePdf->setEnabled(m_hasReport);
}

void frmCRViewer::Form_Load()
{
    m_hasReport = false;
    m_html.clear();
    CRV1->clear();
    try {
        m_outside = outsideViewerOn();
        // With no report file the viewer stays empty and shows no message.
        if (!m_outside && !gReportFile.isEmpty()) {
            // The queries read the work tables the report window filled on this same connection.
            const ReportFile report = ReportFile::load(gReportFile);
            m_html = report.render(gConn());
            CRV1->setHtml(m_html);
            // Set last: an error in load or render leaves it false, and the buttons stay off.
            m_hasReport = true;
        }
    } catch (const ReportError& e) {
        msgError(e.message());
    } catch (const DbError& e) {
        msgError(failureMessage(e));
    }
    setButtons();
}

void frmCRViewer::Form_Activate()
{
    if (m_unloading)
        return;
    bool outside = false;
    try {
        outside = outsideViewerOn();
    } catch (const DbError& e) {
        msgError(failureMessage(e));
        return;
    }
    if (outside)
        handToOutsideViewer();
}

void frmCRViewer::handToOutsideViewer()
{
    // Set before anything else, so an activation that arrives during the messages or the closing
    // below does not start the viewer a second time.
    m_unloading = true;
    QString error;
    if (!replaceFile(crvIniPath(), gReportFile.toUtf8() + QByteArrayLiteral("\r\n"), &error)) {
        msgError(QStringLiteral("Cannot write %1: %2").arg(crvIniPath(), error));
    } else {
        // The viewer reads crvFile.ini from its working folder.
        const QString program = crvProgramPath();
        // Three outcomes: an executable that other users can change is refused, one that is
        // missing or not executable is reported, and otherwise it is started without waiting for
        // it. The window closes in each case.
        if (QFileInfo(program).isExecutable() && changeableByOthers(program))
            msgError(QStringLiteral("The outside report viewer %1 was not started: other users can change it").arg(program));
        else if (!QFileInfo(program).isExecutable() || !QProcess::startDetached(program, {}, userWorkFolder()))
            msgError(QStringLiteral("Cannot start the outside report viewer %1").arg(program));
    }
    hide();
    close();
}

bool frmCRViewer::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    return QWidget::event(e);
}

void frmCRViewer::cmdExit_Click() { close(); }

// Qt Print Support is reached through the output module, loaded on first use
void frmCRViewer::printTo(QPrinter* printer) const { outputModule().printDocument(printer, CRV1->document()); }

void frmCRViewer::cmdPrint_Click()
{
    if (!m_hasReport)
        return;
    try {
        const OutputModuleEntries& printing = outputModule();
        // The module made the printer, so the module's own function must delete it; the pointer
        // sees to that after a cancelled dialog or an exception too.
        const std::unique_ptr<QPrinter, void (*)(QPrinter*)> printer(printing.newPrinter(), printing.deletePrinter);
        if (printing.printDialog(printer.get(), this, execModal))
            printTo(printer.get());
    } catch (const ModuleError& e) {
        msgError(QString::fromStdString(e.what()));
    }
}

bool frmCRViewer::saveAsPdf(const QString& path)
{
    try {
        outputModule().printDocumentToPdf(CRV1->document(), path);
    } catch (const ModuleError& e) {
        msgError(QString::fromStdString(e.what()));
        return false;
    }
    // Success is judged by what is on disk: a file must be there and hold at least one byte.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
        msgError(QStringLiteral("Cannot write %1").arg(path));
        return false;
    }
    return true;
}

void frmCRViewer::cmdSavePdf_Click()
{
    if (!m_hasReport)
        return;
    QFileDialog dialog(this, QStringLiteral("Save as PDF"));
    dialog.setObjectName(QStringLiteral("dlgSavePdf"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // completeBaseName cuts only the last suffix, so "fees.term.rpt" is offered as
    // "fees.term.pdf".
    dialog.selectFile(QFileInfo(gReportFile).completeBaseName() + QStringLiteral(".pdf"));
    if (execModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    saveAsPdf(dialog.selectedFiles().constFirst());
}

} // namespace vx
