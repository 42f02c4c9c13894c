#include "txnreports/frmAllTransationDet.h"

#include "db/Connection.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/Grid.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::txnreports {

namespace {
constexpr int kFitWidth = 14500;
const QColor kIncomeBack(255, 170, 170);
const QColor kExpenseBack(120, 170, 255);
const QString kKind = QStringLiteral("kind");
const QString kMonth = QStringLiteral("month");
const QString kYear = QStringLiteral("year");

struct ViewTotals {
    Money income, expense;
    void add(const AbstractRow& r)
    {
        income += r.income;
        expense += r.expense;
    }
};

// One line: texts, then the two amounts as Money cells.
void addLine(Grid* g, const QStringList& texts, const ViewTotals& t)
{
    const int r = g->rows();
    g->setRows(r + 1);
    QStringList cells = texts;
    cells << t.income.toString() << t.expense.toString();
    QList<QVariant> values(texts.size());
    values << QVariant::fromValue(t.income) << QVariant::fromValue(t.expense);
    g->setRowCells(r, cells, values);
}

void addCaption(Grid* g, const QString& caption)
{
    const int r = g->rows();
    g->setRows(r + 1);
    g->fillRow(r, caption, QColor(), Qt::AlignLeft | Qt::AlignVCenter);
    g->setMergeRow(r, true);
}
} // namespace

frmAllTransationDet::frmAllTransationDet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAllTransationDet"));
    setWindowTitle(QStringLiteral("All Transaction Details"));
    dtpFromDate = makeDate(this, "dtpFromDate");
    dtpToDate = makeDate(this, "dtpToDate");
    OptSummary = named(new QRadioButton(QStringLiteral("Summary"), this), "OptSummary");
    OptMonthView = named(new QRadioButton(QStringLiteral("Month View"), this), "OptMonthView");
    OptDateView = named(new QRadioButton(QStringLiteral("Date View"), this), "OptDateView");
    cmdView = makeButton(this, "cmdView", "&View");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");
    msfView = named(new Grid(this), "msfView");
    auto* top = new QGridLayout;
    top->addWidget(makeLabel(this, "Label1", "From Date"), 0, 0);
    top->addWidget(dtpFromDate, 0, 1);
    top->addWidget(makeLabel(this, "Label2", "To Date"), 0, 2);
    top->addWidget(dtpToDate, 0, 3);
    top->addWidget(OptSummary, 0, 4);
    top->addWidget(OptMonthView, 0, 5);
    top->addWidget(OptDateView, 0, 6);
    int col = 7;
    for (QPushButton* b : {cmdView, cmdPrint, cmdExcel, cmdExit})
        top->addWidget(b, 0, col++);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(msfView, 1);
    msfView->view()->installEventFilter(this);
    connect(cmdView, &QPushButton::clicked, this, &frmAllTransationDet::cmdView_Click);
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        runShowingErrors([&] {
            const QString arial = QStringLiteral("Arial");
            ShowPrintDialog(msfView, true, true, QString(), arial, QString(), arial, QString(), arial, 100);
        });
    });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ExportGridToExcel(msfView); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    ApplyFormStyle(this);
    m_handler = new clsEventHandler(this);
    m_handler->ClassInit(this, dtpFromDate);
    resize(1000, 640);
    msfView->setRows(1);
    msfView->setCols(1);
    dtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
    OptSummary->setChecked(true);
}

AbstractView frmAllTransationDet::chosenView() const
{
    if (OptMonthView->isChecked())
        return AbstractView::Month;
    if (OptDateView->isChecked())
        return AbstractView::Date;
    return AbstractView::Summary;
}

void frmAllTransationDet::choose(AbstractView view)
{
    (view == AbstractView::Month ? OptMonthView : view == AbstractView::Date ? OptDateView : OptSummary)->setChecked(true);
}

bool frmAllTransationDet::show(AbstractView view, const QString& kind, int month, int year)
{
    AbstractRequest request;
    request.from = dtpFromDate->date();
    request.to = dtpToDate->date();
    request.filter = sessionBookFeeFilter();
    request.kind = kind;
    request.month = month;
    request.year = year;
    const QList<AbstractRow> rows = abstractRows(gConn(), view, request);
    if (rows.isEmpty())
        return false;
    Grid* g = msfView;
    GridUpdate update(g);
    g->clear();
    g->setFixedCols(0);
    g->setFixedRows(1);
    g->setRows(1);
    ViewTotals total;
    if (view == AbstractView::Summary) {
        g->setCols(4);
        g->setRowCells(0, {QStringLiteral("SNo"), QStringLiteral("Head"), QStringLiteral("Income"), QStringLiteral("Expense")}, {});
        for (const AbstractRow& r : rows) {
            ViewTotals t;
            t.add(r);
            total.add(r);
            addLine(g, {QString::number(r.sno), r.head}, t);
            g->setRowValue(g->rows() - 1, kKind, r.kind);
        }
        addLine(g, {QString(), QStringLiteral("Total")}, total);
    } else {
        const bool byDay = view == AbstractView::Date;
        g->setCols(byDay ? 4 : 3);
        QStringList header{QStringLiteral("Head"), QStringLiteral("YearName")};
        if (byDay)
            header << QStringLiteral("Entry_Date");
        header << QStringLiteral("Income") << QStringLiteral("Expenses");
        g->setCols(int(header.size()));
        g->setRowCells(0, header, {});
        const QStringList blanks(byDay ? 2 : 1, QString());
        for (int i = 0; i < rows.size();) {
            const AbstractRow& first = rows[i];
            addCaption(g, first.head);
            ViewTotals kindTotal;
            while (i < rows.size() && rows[i].kind == first.kind) {
                const AbstractRow& m = rows[i];
                if (!byDay) {
                    ViewTotals t;
                    t.add(m);
                    kindTotal.add(m);
                    addLine(g, {QString(), monthName(m.month, m.year)}, t);
                    g->setRowValue(g->rows() - 1, kKind, m.kind);
                    g->setRowValue(g->rows() - 1, kMonth, m.month);
                    g->setRowValue(g->rows() - 1, kYear, m.year);
                    ++i;
                    continue;
                }
                addCaption(g, monthName(m.month, m.year));
                ViewTotals monthTotal;
                while (i < rows.size() && rows[i].kind == first.kind && rows[i].month == m.month && rows[i].year == m.year) {
                    ViewTotals t;
                    t.add(rows[i]);
                    monthTotal.add(rows[i]);
                    addLine(g, {QString(), QString(), rows[i].day.toString(QStringLiteral("dd/MM/yyyy"))}, t);
                    g->setRowValue(g->rows() - 1, kKind, rows[i].kind);
                    ++i;
                }
                addLine(g, {QString(), QString(), monthName(m.month, m.year) + QStringLiteral(" Total:")}, monthTotal);
                kindTotal.income += monthTotal.income;
                kindTotal.expense += monthTotal.expense;
            }
            total.income += kindTotal.income;
            total.expense += kindTotal.expense;
            addLine(g, QStringList{first.head + QStringLiteral(" Total:")} + blanks, kindTotal);
        }
        addLine(g, QStringList{QStringLiteral("Grand Total:")} + blanks, total);
    }
    m_shown = view;
    choose(view);
    FitGridColumns(g, kFitWidth);
    return true;
}

void frmAllTransationDet::formatView()
{
    Grid* g = msfView;
    if (g->rows() <= 1)
        return;
    const int expenseCol = g->cols() - 1;
    const int incomeCol = g->cols() - 2;
    const bool summary = m_shown == AbstractView::Summary;
    for (int r = 1; r < g->rows(); ++r) {
        if (g->mergeRow(r))
            continue;
        for (int c : {expenseCol, incomeCol}) {
            const Money m = g->cellValue(r, c).value<Money>();
            if (m == Money()) {
                g->setTextMatrix(r, c, QString());
                continue;
            }
            if (summary)
                g->setCellBackColor(r, c, c == expenseCol ? kExpenseBack : kIncomeBack);
        }
    }
    g->setColAlignment(incomeCol, Qt::AlignRight | Qt::AlignVCenter);
    g->setColAlignment(expenseCol, Qt::AlignRight | Qt::AlignVCenter);
    const QString wise = m_shown == AbstractView::Summary ? QStringLiteral(" Summary Wise")
                       : m_shown == AbstractView::Month   ? QStringLiteral(" Month Wise")
                                                          : QStringLiteral(" Date Wise");
    setMainHeading(QStringLiteral("All Transaction Report : From Date :") + dtpFromDate->date().toString(QStringLiteral("dd-MM-yyyy"))
                   + QStringLiteral(" To Date :") + dtpToDate->date().toString(QStringLiteral("dd-MM-yyyy")) + wise);
    g->setCurrentCell(1, expenseCol);
    g->setFocus();
}

void frmAllTransationDet::cmdView_Click()
{
    runShowingErrors([&] {
        const AbstractView view = chosenView();
        if (!show(view, QString(), 0, 0) && view != AbstractView::Summary)
            choose(view == AbstractView::Date ? AbstractView::Month : AbstractView::Summary);
        formatView();
    });
}

void frmAllTransationDet::gridKeyDown(int key)
{
    // nothing to drill from before a view, or when another option than the view shown is chosen
    if (!m_shown || *m_shown != chosenView() || msfView->rows() <= 1)
        return;
    runShowingErrors([&] {
        const int r = msfView->row();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (r < 1 || msfView->mergeRow(r))
                return;
            if (*m_shown == AbstractView::Summary) {
                m_kind = msfView->rowValue(r, kKind).toString();
                if (!show(AbstractView::Month, m_kind, 0, 0))
                    choose(AbstractView::Summary);
            } else if (*m_shown == AbstractView::Month) {
                m_kind = msfView->rowValue(r, kKind).toString();
                if (!show(AbstractView::Date, m_kind, msfView->rowValue(r, kMonth).toInt(),
                          msfView->rowValue(r, kYear).toInt()))
                    choose(AbstractView::Month);
            } else {
                return;
            }
        } else if (key == Qt::Key_Escape) {
            if (*m_shown == AbstractView::Date) {
                show(AbstractView::Month, m_kind, 0, 0);
                m_kind.clear();
            } else if (*m_shown == AbstractView::Month) {
                show(AbstractView::Summary, QString(), 0, 0);
            } else {
                return;
            }
        } else {
            return;
        }
        formatView();
    });
}

bool frmAllTransationDet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == msfView->view()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            gridKeyDown(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::txnreports
