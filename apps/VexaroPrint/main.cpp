// VexaroPrint <request file>: prints the receipts a print request names.
#include "PrintProgram.h"
#include "library/LibraryDocuments.h"
#include "stock/StockDocuments.h"
#include "ui/Messages.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // the PDF and raw routes need no screen: without a display the program runs offscreen
    vx::useOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VexaroPrint"));
    QApplication::setApplicationVersion(QStringLiteral(VX_VERSION));
    // every message also goes to standard error; with no screen nothing waits for a box
    vx::MessageService& messages = vx::MessageService::instance();
    messages.setEchoToStandardError(true);
    messages.setHeadless(!vx::screenAvailable());
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        vx::msgError(QStringLiteral("Usage: VexaroPrint <print request file>"));
        return 2;
    }
    // the areas' own documents, beside the receipt kinds'
    vx::library::registerPrintDocuments();
    vx::stock::registerPrintDocuments();
    return vx::print::runPrintProgram(args.at(1));
}
