/*
 * Hands msfView to the one-argument print call and to the export.
 */
#include "output/ListMasterWindow.h"
#include "output/PrintEntry.h"

namespace vx {

void ListMasterWindow::cmdPrint_Click() { ShowPrintDialog(msfView); }

void ListMasterWindow::cmdExcel_Click() { ExportGridToExcel(msfView); }

} // namespace vx
