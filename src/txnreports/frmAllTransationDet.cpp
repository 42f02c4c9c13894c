/*
 * Shows income and expense of a date range at five depths, from a summary by kind down to single
 * receipt lines, and lets Enter and Escape move between them. show() fetches the rows, fills the
 * grid and records the depth in m_shown; formatView comes after it to blank zero amounts, set the
 * heading and place the cursor. Data rows carry their kind, month, year, day or reference as row
 * values, which gridKeyDown reads to open the next depth. m_kind, m_month, m_year and m_day
 * remember the way down so that Escape can retrace it.
 */
#include "txnreports/frmAllTransationDet.h"

#include "db/Connection.h"
#include "output/PrintEntry.h"
#include "school/SessionContext.h"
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
// Names of the row values, written while a row is filled and read in gridKeyDown. Total lines get
// none of them, so reading one there gives an invalid value.
const QString kKind = QStringLiteral("kind");
const QString kMonth = QStringLiteral("month");
const QString kYear = QStringLiteral("year");
const QString kDay = QStringLiteral("day");
const QString kReference = QStringLiteral("reference");

// Used both for running totals and, with a single row added, for the amounts of one line, so
// addLine can print either.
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
    // One empty value per text cell, so that the two Money values fall in the same columns as
    // their texts. formatView reads the amounts back from there.
    QList<QVariant> values(texts.size());
    values << QVariant::fromValue(t.income) << QVariant::fromValue(t.expense);
    g->setRowCells(r, cells, values);
}

// The merge flag is what marks a caption later on: formatView and gridKeyDown skip merged rows.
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
    OptBillView = named(new QRadioButton(QStringLiteral("Bill View"), this), "OptBillView");
    OptDetail = named(new QRadioButton(QStringLiteral("Detail"), this), "OptDetail");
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
    top->addWidget(OptBillView, 0, 7);
    top->addWidget(OptDetail, 0, 8);
    int col = 9;
    for (QPushButton* b : {cmdView, cmdPrint, cmdExcel, cmdExit})
        top->addWidget(b, 0, col++);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(msfView, 1);
    // The key presses arrive at the table view inside the grid, so the filter is set there and not
    // on msfView itself.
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
    // A single row counts as an empty grid: formatView and gridKeyDown both return when there is
    // no row after the header.
    msfView->setRows(1);
    msfView->setCols(1);
    dtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
    OptSummary->setChecked(true);
}

// Summary is the answer when none of the other four options is checked.
AbstractView frmAllTransationDet::chosenView() const
{
    if (OptMonthView->isChecked())
        return AbstractView::Month;
    if (OptDateView->isChecked())
        return AbstractView::Date;
    if (OptBillView->isChecked())
        return AbstractView::Bill;
    if (OptDetail->isChecked())
        return AbstractView::Detail;
    return AbstractView::Summary;
}

// The buttons stand in the order of AbstractView's values, because the value is the index. The
// wording table in formatView and the step back in cmdView_Click depend on the same order, so a
// new view must be fitted into all three.
void frmAllTransationDet::choose(AbstractView view)
{
    QRadioButton* const options[] = {OptSummary, OptMonthView, OptDateView, OptBillView, OptDetail};
    options[int(view)]->setChecked(true);
}

// Returns false when there are no rows, before the grid, m_shown or the options are touched, so
// the former view stays in place. Callers pass an empty kind and 0 for month and year where the
// view is not narrowed by them.
bool frmAllTransationDet::show(AbstractView view, const QString& kind, int month, int year, std::optional<QDate> day,
                               const QString& reference)
{
    AbstractRequest request;
    request.from = dtpFromDate->date();
    request.to = dtpToDate->date();
    request.filter = school::sessionBookFeeFilter();
    request.kind = kind;
    request.month = month;
    request.year = year;
    request.day = day;
    request.reference = reference;
    request.studyYearId = school::sessionContext().studyYearId;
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
    if (view == AbstractView::Bill || view == AbstractView::Detail) {
        fillDocuments(view, rows);
    } else if (view == AbstractView::Summary) {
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
        // Fills the text cells after a total's label so the amounts reach their columns: label, 2
        // blanks and 2 amounts make the 5 columns of the date view, label, 1 blank and 2 amounts
        // the 4 of the month view.
        const QStringList blanks(byDay ? 2 : 1, QString());
        // Groups are found by comparing neighbours, so the rows must arrive sorted by kind and,
        // within a kind, by month. A kind that came back further down would get a second caption
        // and a second total.
        for (int i = 0; i < rows.size();) {
            const AbstractRow& first = rows[i];
            addCaption(g, first.head);
            ViewTotals kindTotal;
            // Each pass moves i on by at least one row: the month view takes one row and
            // continues, while the date view takes all rows of a month, beginning with m itself.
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
                    // A day is enough for these rows, since gridKeyDown derives month and year
                    // from it.
                    g->setRowValue(g->rows() - 1, kDay, rows[i].day);
                    ++i;
                }
                addLine(g, {QString(), QString(), monthName(m.month, m.year) + QStringLiteral(" Total:")}, monthTotal);
                // Each level adds the finished total of the level below. Days of 300 and 200 give
                // a month of 500, and a second month of 100 makes the kind's total 600.
                kindTotal.income += monthTotal.income;
                kindTotal.expense += monthTotal.expense;
            }
            total.income += kindTotal.income;
            total.expense += kindTotal.expense;
            addLine(g, QStringList{first.head + QStringLiteral(" Total:")} + blanks, kindTotal);
        }
        addLine(g, QStringList{QStringLiteral("Grand Total:")} + blanks, total);
    }
    // Recorded only once the grid is filled. choose() brings the option into line with it, which
    // gridKeyDown demands before it drills any further.
    m_shown = view;
    choose(view);
    FitGridColumns(g, kFitWidth);
    return true;
}

// Fills the two views that list receipts, with one caption and one total for each group inside a
// kind. The header and the meaning of a group depend on the view, while the loops and totals are
// shared.
void frmAllTransationDet::fillDocuments(AbstractView view, const QList<AbstractRow>& rows)
{
    // bill: kind, then day; detail: kind, then receipt
    Grid* g = msfView;
    const bool bill = view == AbstractView::Bill;
    const QStringList header = bill ? QStringList{QStringLiteral("Head"), QStringLiteral("Entry_Date"), QStringLiteral("BillNo"),
                                                  QStringLiteral("StudentName"), QStringLiteral("Class"),
                                                  QStringLiteral("Section"), QStringLiteral("Income"), QStringLiteral("Expenses")}
                                    : QStringList{QStringLiteral("Head"), QStringLiteral("BillNo"), QStringLiteral("Entry_Date"),
                                                  QStringLiteral("StudentName"), QStringLiteral("Class"),
                                                  QStringLiteral("Section"), QStringLiteral("FeesName"), QStringLiteral("Income"),
                                                  QStringLiteral("Expenses")};
    g->setCols(int(header.size()));
    g->setRowCells(0, header, {});
    // The text columns are the header less the two amounts: 6 in the bill view, 7 in the detail
    // view.
    const int shown = int(header.size()) - 2;
    const auto totalLine = [&](const QString& label, const ViewTotals& t) {
        QStringList cells(shown, QString());
        // Index 3 is StudentName in both headers, so the total labels stand in that column in
        // either view.
        cells[3] = label;
        addLine(g, cells, t);
    };
    // The same text serves as caption, as total label and as the test for the end of a group.
    const auto groupOf = [&](const AbstractRow& r) {
        return bill ? r.day.toString(QStringLiteral("dd/MM/yyyy")) : r.billNo;
    };
    ViewTotals total;
    for (int i = 0; i < rows.size();) {
        const AbstractRow& first = rows[i];
        addCaption(g, first.head);
        ViewTotals kindTotal;
        while (i < rows.size() && rows[i].kind == first.kind) {
            const AbstractRow& opening = rows[i];
            const QString group = groupOf(opening);
            addCaption(g, group);
            ViewTotals groupTotal;
            // Rows must come sorted by kind and group, as a group ends at the first row that
            // differs. In the detail view the reference has to match too, so two receipts with the
            // same number but different references keep separate captions and totals.
            while (i < rows.size() && rows[i].kind == first.kind && groupOf(rows[i]) == group
                   && (bill || rows[i].reference == opening.reference)) {
                const AbstractRow& r = rows[i];
                ViewTotals t;
                t.add(r);
                groupTotal.add(r);
                const QString day = r.day.toString(QStringLiteral("dd/MM/yyyy"));
                // The first two cells stay empty because the captions above already give the kind
                // and the day or bill number.
                QStringList cells = bill ? QStringList{QString(), QString(), r.billNo, r.payer, r.className, r.sectionName}
                                         : QStringList{QString(), QString(), day, r.payer, r.className, r.sectionName,
                                                       r.feesName};
                addLine(g, cells, t);
                const int at = g->rows() - 1;
                g->setRowValue(at, kKind, r.kind);
                g->setRowValue(at, kDay, r.day);
                // Enter on a line of the bill view passes this reference on, which narrows the
                // detail view to that receipt.
                g->setRowValue(at, kReference, r.reference);
                ++i;
            }
            totalLine(group + QStringLiteral(" Total:"), groupTotal);
            kindTotal.income += groupTotal.income;
            kindTotal.expense += groupTotal.expense;
        }
        total.income += kindTotal.income;
        total.expense += kindTotal.expense;
        totalLine(first.head + QStringLiteral(" Total:"), kindTotal);
    }
    totalLine(QStringLiteral("Grand Total:"), total);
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
            // The test is on the stored Money, not on the text. A cell without a Money value
            // converts to Money() and is blanked like a zero.
            const Money m = g->cellValue(r, c).value<Money>();
            if (m == Money()) {
                g->setTextMatrix(r, c, QString());
                continue;
            }
            // Only the summary is coloured, and there only the cells with an amount, since blank
            // ones have been passed over above.
            if (summary)
                g->setCellBackColor(r, c, c == expenseCol ? kExpenseBack : kIncomeBack);
        }
    }
    g->setColAlignment(incomeCol, Qt::AlignRight | Qt::AlignVCenter);
    g->setColAlignment(expenseCol, Qt::AlignRight | Qt::AlignVCenter);
    // Indexed by AbstractView's value. The wording follows m_shown and not the chosen option, so
    // the heading names the view that is in the grid.
    const char* const wises[] = {" Summary Wise", " Month Wise", " Date Wise", " Bill Wise", " Detail"};
    const QString wise = QLatin1String(wises[int(m_shown.value_or(AbstractView::Summary))]);
    setMainHeading(QStringLiteral("All Transaction Report : From Date :") + dtpFromDate->date().toString(QStringLiteral("dd-MM-yyyy"))
                   + QStringLiteral(" To Date :") + dtpToDate->date().toString(QStringLiteral("dd-MM-yyyy")) + wise);
    // The cursor starts on the first row after the header, which is a caption in every view but
    // the summary; there Enter does nothing until the user moves to a line. The focus goes to the
    // grid so that Enter and Escape work at once.
    g->setCurrentCell(1, expenseCol);
    g->setFocus();
}

void frmAllTransationDet::cmdView_Click()
{
    runShowingErrors([&] {
        // show() stands first in the condition, so it runs for every view and the rest only
        // matters when it finds no rows. An empty bill view, value 3, moves the choice to the date
        // view, value 2. formatView runs in either case.
        const AbstractView view = chosenView();
        // an empty month, date or bill view steps back to the option before it; an empty detail changes nothing
        if (!show(view, QString(), 0, 0) && view != AbstractView::Summary && view != AbstractView::Detail)
            choose(AbstractView(int(view) - 1));
        formatView();
    });
}

// Enter opens the next depth for the current row, and Escape goes back up by the remembered
// members. Within the lambda a return means the grid was not refilled and needs no formatting,
// while a break leads on to formatView.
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
            const QString kind = msfView->rowValue(r, kKind).toString();
            const QVariant day = msfView->rowValue(r, kDay);
            switch (*m_shown) {
            case AbstractView::Summary:
                m_kind = kind;
                if (!show(AbstractView::Month, m_kind, 0, 0))
                    choose(AbstractView::Summary);
                break;
            case AbstractView::Month:
                m_kind = kind;
                m_month = msfView->rowValue(r, kMonth).toInt();
                m_year = msfView->rowValue(r, kYear).toInt();
                if (!show(AbstractView::Date, m_kind, m_month, m_year))
                    choose(AbstractView::Month);
                break;
            case AbstractView::Date:
            case AbstractView::Bill: {
                // total lines carry no day: nothing happens
                if (!day.isValid())
                    return;
                m_kind = kind;
                m_day = day.toDate();
                // Kept for the way back: Escape in the bill view rebuilds the date view of this
                // month. A day in March 2024 leaves 3 and 2024.
                m_month = m_day->month();
                m_year = m_day->year();
                // Has to be read before show(), which changes m_shown when it succeeds, while the
                // target and the reference both depend on the view the key was pressed in.
                const bool toBill = *m_shown == AbstractView::Date;
                if (!show(toBill ? AbstractView::Bill : AbstractView::Detail, m_kind, 0, 0, m_day,
                          toBill ? QString() : msfView->rowValue(r, kReference).toString())
                    && toBill)
                    choose(AbstractView::Date);
                break;
            }
            case AbstractView::Detail:
                return;
            }
        } else if (key == Qt::Key_Escape) {
            // Each step up uses the remembered values first and clears them afterwards. The detail
            // view gives up only the day, because the bill view still needs kind, month and year
            // for its own step back.
            switch (*m_shown) {
            case AbstractView::Detail:
                show(AbstractView::Bill, m_kind, 0, 0, m_day);
                m_day.reset();
                break;
            case AbstractView::Bill:
                // Without a remembered kind and month there is no date view to return to, as when
                // the bill view was opened by its option with no drilling before it.
                if (m_kind.isEmpty() || m_month == 0 || m_year == 0)
                    return;
                show(AbstractView::Date, m_kind, m_month, m_year);
                m_month = m_year = 0;
                break;
            case AbstractView::Date:
                // Goes back to all months of the kind. The kind is cleared after that, as the next
                // step up shows the summary of every kind and needs none.
                show(AbstractView::Month, m_kind, 0, 0);
                m_kind.clear();
                break;
            case AbstractView::Month:
                show(AbstractView::Summary, QString(), 0, 0);
                break;
            case AbstractView::Summary:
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
        // The keys are consumed even when gridKeyDown finds nothing to do, so they do not reach
        // the table view's own key handling. Other keys pass through, which leaves moving about in
        // the grid as it is.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            gridKeyDown(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::txnreports
