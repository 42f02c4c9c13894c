#pragma once
// Grid dressing shared by the accounts report windows.
#include "ui/GridCellEditor.h"

#include <QList>
#include <QSize>
#include <functional>

class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vx {
class Grid;
class clsEventHandler;
}

namespace vx::accounts {

// Appends the total row over the Credit and Debit columns (labelled "Total" in labelCol, 500
// twips high) and a "Net Balance" row whose one amount is the difference of the totals.
void addTotalAndNetRows(Grid* grid, int labelCol, int netLabelCol, int creditCol, int debitCol);

// From firstRow on, each amount cell of cols that is zero or empty is emptied and every other
// one shown "#0.00"; the cells keep their Money.
void showAmounts(Grid* grid, const QList<int>& cols, int firstRow = 1);

// The frame of a report window: View, Print, Excel and Exit beside the fields and the grid
// msfView below. Print hands the grid to the print dialog with heading1() as its first heading
// line (Arial, full width), Excel exports it, Exit closes the window, View calls view.
struct ReportFrame {
    QPushButton* cmdView = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;
    Grid* msfView = nullptr;
};
ReportFrame makeReportFrame(QWidget* window, QGridLayout* fields, const std::function<QString()>& heading1,
                            const std::function<void()>& view, const QList<QPushButton*>& moreButtons = {});

// Ends a window's load: styling, the focus handler from firstControl, the size.
clsEventHandler* finishWindowLoad(QWidget* window, QWidget* firstControl, const QSize& size);

// The account search list of an entry grid: accounts whose name or id begins with the text, in
// the given columns.
GridCellEditor::PickQueryFn accountPickQuery(const QList<int>& cols);
// A pick that writes the list's column intoEntryFrom into the entry row's column entryCol and
// gives the editor the list's column forEditor.
GridCellEditor::PickAction pickInto(Grid* entry, Grid* pick, int entryCol, int intoEntryFrom, int forEditor);

// Enter on an Account ID cell: the master's id (letter case and trailing blanks ignored) into
// the editor and its name into nameCol. False after "Please Enter Valid Account Name" or a
// failed look-up.
bool confirmAccountCell(QLineEdit* editor, Grid* entry, int nameCol, QString* id = nullptr);

} // namespace vx::accounts
