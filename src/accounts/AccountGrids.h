#pragma once
// Grid dressing shared by the accounts report windows.
#include "accounts/AccountFields.h"
#include "ui/GridCellEditor.h"

#include <QList>
#include <QWidget>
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

// A report window: its fields, then View, Print, Excel (and any further buttons) and Exit beside
// them and the grid msfView below. Print hands the grid to the print dialog with the window's
// first heading line (Arial, full width), Excel exports it, Exit closes, View runs cmdView_Click.
class AccountReportWindow : public QWidget {
    Q_OBJECT
public:
    QPushButton* cmdView = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;
    Grid* msfView = nullptr;

    // Builds and shows the report; false when nothing was shown.
    virtual bool cmdView_Click() = 0;

protected:
    AccountReportWindow(QWidget* parent, const char* name, const char* title);
    // Creates the buttons and the grid around the window's fields.
    void addReportFrame(QGridLayout* fields, const std::function<QString()>& heading1 = {},
                        const QList<QPushButton*>& moreButtons = {});
};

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
