// VexaroPrint <request file>: prints the receipts a print request names.
#include "collection/ReceiptPrinter.h"
#include "ui/Messages.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VexaroPrint"));
    QApplication::setApplicationVersion(QStringLiteral(VX_VERSION));
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        vx::msgError(QStringLiteral("Usage: VexaroPrint <print request file>"));
        return 2;
    }
    return vx::collection::runPrintProgram(args.at(1));
}
