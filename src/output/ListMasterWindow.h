#pragma once
// A master window whose Print and Excel buttons print and export its list (msfView) as every
// list does; a window overrides them only where its output differs.
#include "ui/MasterWindow.h"

namespace vx {

class ListMasterWindow : public MasterWindow {
    Q_OBJECT
public:
    // The print dialog over msfView (ShowPrintDialog).
    void cmdPrint_Click() override;
    // msfView as a spreadsheet (ExportGridToExcel).
    void cmdExcel_Click() override;

protected:
    using MasterWindow::MasterWindow;
};

} // namespace vx
