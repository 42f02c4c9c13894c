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

namespace vx::accounts {

void addTotalAndNetRows(Grid* grid, int labelCol, int netLabelCol, int creditCol, int debitCol)
{
    AddGridTotalRow(grid, {debitCol, creditCol}, 1);
    const int total = grid->rows() - 1;
    if (labelCol != 0)
        grid->setTextMatrix(total, 0, QString());
    grid->setTextMatrix(total, labelCol, QStringLiteral("Total"));
    grid->setRowHeight(total, 500);
    const NetBalance n = netBalance(cellMoney(grid, total, creditCol), cellMoney(grid, total, debitCol));
    grid->setRows(total + 2);
    const int net = total + 1;
    grid->setRowHeight(net, 500);
    grid->setTextMatrix(net, netLabelCol, QStringLiteral("Net Balance"));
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
            const Money m = cellMoney(grid, r, c);
            grid->setTextMatrix(r, c, m == Money() ? QString() : m.toString());
            grid->setCellValue(r, c, QVariant::fromValue(m));
        }
    }
}

ReportFrame makeReportFrame(QWidget* window, QGridLayout* fields, const std::function<QString()>& heading1,
                            const std::function<void()>& view, const QList<QPushButton*>& moreButtons)
{
    ReportFrame f;
    f.cmdView = makeButton(window, "cmdView", "&View");
    f.cmdPrint = makeButton(window, "cmdPrint", "&Print");
    f.cmdExcel = makeButton(window, "cmdExcel", "&Excel");
    f.cmdExit = makeButton(window, "cmdExit", "E&xit");
    f.msfView = named(new Grid(window), "msfView");
    int col = fields->columnCount();
    for (QPushButton* b : QList<QPushButton*>{f.cmdView, f.cmdPrint, f.cmdExcel} + moreButtons + QList<QPushButton*>{f.cmdExit})
        fields->addWidget(b, 0, col++, 2, 1);
    auto* outer = new QVBoxLayout(window);
    outer->addLayout(fields);
    outer->addWidget(f.msfView, 1);
    Grid* grid = f.msfView;
    QObject::connect(f.cmdView, &QPushButton::clicked, window, [view] { view(); });
    QObject::connect(f.cmdPrint, &QPushButton::clicked, window, [grid, heading1] {
        runShowingErrors([&] {
            const QString arial = QStringLiteral("Arial");
            ShowPrintDialog(grid, true, true, heading1 ? heading1() : QString(), arial, QString(), arial, QString(), arial, 100);
        });
    });
    QObject::connect(f.cmdExcel, &QPushButton::clicked, window, [grid] { runShowingErrors([grid] { ExportGridToExcel(grid); }); });
    QObject::connect(f.cmdExit, &QPushButton::clicked, window, &QWidget::close);
    return f;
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
        const QString like = escapeLike(text) + QLatin1Char('%');
        return GridCellEditor::PickQuery{
            QStringLiteral("select Acctid as \"AccountID\", AcctName as \"AccountName\" from AccountMaster "
                           "where AcctName like ? or Acctid like ? order by AcctName, Acctid"),
            {like, like}};
    };
}

GridCellEditor::PickAction pickInto(Grid* entry, Grid* pick, int entryCol, int intoEntryFrom, int forEditor)
{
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
    if (!runShowingErrors([&] { name = accountNameById(typed, &storedId); }))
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
