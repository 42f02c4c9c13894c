/*
 * Displays a saved HTML page in a text browser and lets the user print it, set up the page or copy
 * the file elsewhere. showPage stores the file path and fills the browser; printing then works
 * from the browser's document, while saving copies the bytes of the stored file. The print and
 * page set-up handlers share one QPrinter, so settings made in one carry over to the other. Both
 * reach Qt Print Support through outputModule(), which can throw ModuleError, shown to the user as
 * a message.
 */
#include "output/frmHtmlPreview.h"

#include "ui/Messages.h"
#include "output/HtmlReport.h"
#include "output/OutputModule.h"
#include "output/PrintEntry.h"
#include "output/WorkFiles.h"
#include "ui/Styling.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace vx {

frmHtmlPreview::frmHtmlPreview(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral(" Print Preview"));
    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    // Keeps a clicked link from replacing the page, which would part the view from m_file.
    WebBrowser1->setOpenLinks(false);
    const auto button = [this](QPushButton*& b, const char* name, const QString& caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // QDialog would otherwise let Enter press one of these buttons.
        b->setAutoDefault(false);
    };
    button(cmdPrint, "cmdPrint", QStringLiteral("&Print"));
    button(cmdPageSetUp, "cmdPageSetUp", QStringLiteral("Page Setup"));
    button(cmdSave, "cmdSave", QStringLiteral("&Word"));
    button(cmdExit, "cmdExit", QStringLiteral("E&xit"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {cmdPrint, cmdPageSetUp, cmdSave, cmdExit})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WebBrowser1);
    layout->addLayout(buttons);
    resize(900, 650);

    connect(cmdPrint, &QPushButton::clicked, this, &frmHtmlPreview::cmdPrint_Click);
    connect(cmdPageSetUp, &QPushButton::clicked, this, &frmHtmlPreview::cmdPageSetUp_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmHtmlPreview::cmdSave_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmHtmlPreview::cmdExit_Click);

    ApplyFormStyle(this);
}

// Latin-1 maps each byte to one character, so decoding cannot fail. The slash ending the base URL
// matters: "a.jpg" resolves to StudentImg/a.jpg with it, but to a sibling of StudentImg without
// it.
void frmHtmlPreview::showPage(const QString& file)
{
    m_file = file;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    // Pictures are named relative to the StudentImg folder, wherever the page lies.
    WebBrowser1->document()->setBaseUrl(QUrl::fromLocalFile(htmlPictureFolder() + QLatin1Char('/')));
    WebBrowser1->setHtml(htmlForDisplay(QString::fromLatin1(in.readAll())));
}

void frmHtmlPreview::cmdPrint_Click()
{
    // Loading the module may take a while. Override cursors stack, so both the error path and the
    // normal path restore once, before a message or dialog appears.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    WebBrowser1->setFocus();
    const OutputModuleEntries* printing = nullptr;
    try {
        printing = &outputModule();
    } catch (const ModuleError& e) {
        QApplication::restoreOverrideCursor();
        msgError(QString::fromStdString(e.what()));
        return;
    }
    QPrinter* target = printer();
    QApplication::restoreOverrideCursor();
    if (printing->printDialog(target, this, execModal))
        printing->printDocument(target, WebBrowser1->document());
}

void frmHtmlPreview::cmdPageSetUp_Click()
{
    try {
        outputModule().pageSetupDialog(printer(), this, execModal);
    } catch (const ModuleError& e) {
        msgError(QString::fromStdString(e.what()));
    }
}

QPrinter* frmHtmlPreview::printer()
{
    // The deleter comes from the module along with the printer, so this code never deletes a
    // QPrinter itself. Until then both are null, and unique_ptr does not call a null pointer's
    // deleter.
    if (!m_printer) {
        const OutputModuleEntries& printing = outputModule();
        m_printer = {printing.newPrinter(), printing.deletePrinter};
    }
    return m_printer.get();
}

void frmHtmlPreview::cmdSave_Click()
{
    SaveFileRequest request;
    request.caption = QStringLiteral("Save report...");
    request.filter = QStringLiteral("MS Word (*.doc);;HTM (*.htm);;MS excel (*.xls)");
    request.suggested = QFileInfo(m_file).fileName().toLower();
    // The dialog's own overwrite question is off because the one below asks it.
    request.confirmOverwrite = false;
    const QString target = chooseSaveFile(this, request);
    if (target.isEmpty()) {
        msgError(QStringLiteral("Cancel was selected."));
        return;
    }
    if (QFileInfo::exists(target)
        && msgAsk(QStringLiteral("This file already exist. Do you want to overwrite this file ?"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel)
            != QMessageBox::Yes)
        return;
    // Choosing the page's own file needs no copy. Otherwise the bytes go over unchanged, whichever
    // file type was picked.
    if (QFileInfo(target).absoluteFilePath() != QFileInfo(m_file).absoluteFilePath()) {
        // The old file is replaced only once the copy is complete.
        QFile source(m_file);
        QString error;
        if (!source.open(QIODevice::ReadOnly)) {
            msgError(source.errorString());
            return;
        }
        if (!replaceFile(target, source.readAll(), &error)) {
            msgError(error);
            return;
        }
    }
    msgInfo(QStringLiteral("File saved to ") + target);
}

void frmHtmlPreview::cmdExit_Click() { close(); }

} // namespace vx
