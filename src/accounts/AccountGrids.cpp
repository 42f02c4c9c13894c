/*
 * Gives account report windows their common frame and closing rows, and gives account entry grids
 * their lookup and check of accounts. The View button calls cmdView_Click, while Print and Excel
 * work on whatever msfView holds at that moment. Amounts are kept twice in a cell, as displayed
 * text and as a Money value. In an entry grid, accountPickQuery finds candidates, pickInto carries
 * the chosen row over, and confirmAccountCell checks typed text against the stored accounts.
 */
#include "accounts/AccountGrids.h"

#include "accounts/CashBook.h"
#include "accounts/LiveRows.h"
#include "db/LookupQueries.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/Grid.h"
#include "ui/GridTotals.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "db/Connection.h"

namespace vx::accounts {

void addTotalAndNetRows(Grid* grid, int labelCol, int netLabelCol, int creditCol, int debitCol)
{
    AddGridTotalRow(grid, {debitCol, creditCol}, 1);
    const int total = grid->rows() - 1;
    // When the label stands in another column, column 0 of the total row is cleared.
    if (labelCol != 0)
        grid->setTextMatrix(total, 0, QString());
    grid->setTextMatrix(total, labelCol, QStringLiteral("Total"));
    grid->setRowHeight(total, 500);
    const NetBalance n = netBalance(cellMoney(grid, total, creditCol), cellMoney(grid, total, debitCol));
    // Adds exactly one row below the total: with the total at index 7 the grid gets 9 rows and the
    // net balance stands at 8.
    grid->setRows(total + 2);
    const int net = total + 1;
    grid->setRowHeight(net, 500);
    grid->setTextMatrix(net, netLabelCol, QStringLiteral("Net Balance"));
    // Only one side is filled. A net balance of zero has no debit part, so it is written in the
    // credit column.
    const bool debitSide = n.debit != Money();
    const int col = debitSide ? debitCol : creditCol;
    const Money amount = debitSide ? n.debit : n.credit;
    grid->setTextMatrix(net, col, amount.toString());
    grid->setCellValue(net, col, QVariant::fromValue(amount));
}

void showAmounts(Grid* grid, const QList<int>& cols, int firstRow)
{
    for (int r = firstRow; r < grid->rows(); ++r) {
        for (int c : cols) {
            // The amount is read before the cell's text is replaced. Zero shows as blank, yet the
            // stored value is still a Money of zero.
            const Money m = cellMoney(grid, r, c);
            grid->setTextMatrix(r, c, m == Money() ? QString() : m.toString());
            grid->setCellValue(r, c, QVariant::fromValue(m));
        }
    }
}

AccountReportWindow::AccountReportWindow(QWidget* parent, const char* name, const char* title)
    : QWidget(parent)
{
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(QString::fromLatin1(title));
}

void AccountReportWindow::addReportFrame(QGridLayout* fields, const std::function<QString()>& heading1,
                                         const QList<QPushButton*>& moreButtons)
{
    cmdView = makeButton(this, "cmdView", "&View");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");
    msfView = named(new Grid(this), "msfView");
    // The buttons start at the first free column, so the caller must have placed its fields
    // already. Extra buttons go between Excel and Exit.
    int col = fields->columnCount();
    for (QPushButton* b : QList<QPushButton*>{cmdView, cmdPrint, cmdExcel} + moreButtons + QList<QPushButton*>{cmdExit})
        fields->addWidget(b, 0, col++, 2, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(fields);
    outer->addWidget(msfView, 1);
    connect(cmdView, &QPushButton::clicked, this, [this] { cmdView_Click(); });
    // The heading function is copied and called at each click, so it can follow the fields as they
    // are then; an empty function gives an empty heading.
    connect(cmdPrint, &QPushButton::clicked, this, [this, heading1] {
        runShowingErrors([&] {
            const QString arial = QStringLiteral("Arial");
            ShowPrintDialog(msfView, true, true, heading1 ? heading1() : QString(), arial, QString(), arial, QString(), arial,
                            100);
        });
    });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ExportGridToExcel(msfView); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
}

clsEventHandler* finishWindowLoad(QWidget* window, QWidget* firstControl, const QSize& size)
{
    ApplyFormStyle(window);
    auto* handler = new clsEventHandler(window);
    handler->ClassInit(window, firstControl);
    window->resize(size);
    return handler;
}

GridCellEditor::PickQueryFn accountPickQuery(const QList<int>& cols)
{
    return [cols](int col, const QString& text) -> std::optional<GridCellEditor::PickQuery> {
        if (!cols.contains(col))
            return std::nullopt;
        // Escaping makes a typed % or _ match literally; the added % makes it a prefix search, so
        // "ca" looks for "ca%" in both name and id.
        const QString like = escapeLike(text) + QLatin1Char('%');
        return GridCellEditor::PickQuery{
            QStringLiteral("select Acctid as \"AccountID\", AcctName as \"AccountName\" from AccountMaster "
                           "where AcctName like ? or Acctid like ? order by AcctName, Acctid"),
            {like, like}};
    };
}

GridCellEditor::PickAction pickInto(Grid* entry, Grid* pick, int entryCol, int intoEntryFrom, int forEditor)
{
    // The pointers are captured, so both grids must outlive the action. The entry row is the one
    // current at the time of the pick.
    return [=](int pickRow) {
        entry->setTextMatrix(entry->row(), entryCol, pick->textMatrix(pickRow, intoEntryFrom));
        return pick->textMatrix(pickRow, forEditor);
    };
}

bool confirmAccountCell(QLineEdit* editor, Grid* entry, int nameCol, QString* id)
{
    QString storedId;
    std::optional<QString> name;
    const QString typed = editor->text();
    // A failed query and an unknown account both return false, leaving the editor, the grid and
    // *id unchanged.
    if (!runShowingErrors([&] { name = accountNameById(gConn(), typed, &storedId); }))
        return false;
    if (!name) {
        msgInfo(QStringLiteral("Please Enter Valid Account Name"));
        return false;
    }
    editor->setText(storedId);
    entry->setTextMatrix(entry->row(), nameCol, *name);
    if (id)
        *id = storedId;
    return true;
}

} // namespace vx::accounts
