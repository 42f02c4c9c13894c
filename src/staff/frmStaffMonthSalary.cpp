/*
 * Enters and generates the salaries of one month. computeMonth delivers the month as m_month, from
 * which ViewMonthSalaryDetail draws the staff, loan and month grids and fillSalaryDetail the heads
 * of the chosen member. Changes go the other way: a button or the U key commits the open cell,
 * reads the grid, saves through a payroll function and then draws the month again, so the grids
 * show computed values and not typed ones. m_staffId is the member whose heads are on show, 0 for
 * none, and has to be set or cleared before drawing.
 */
#include "staff/frmStaffMonthSalary.h"

#include "core/TypedNumber.h"
#include "school/SessionContext.h"
#include "staff/SalarySave.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/RowFragments.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::staff {

namespace {

// Green marks the staff row whose salary heads are shown; paintChosen and ViewMonthSalaryDetail
// both set it.
const QColor kChosen(0, 255, 0);
const QColor kWhite(255, 255, 255);

// Column numbers of the staff grid, with the count last. The captions and row cells in
// ViewMonthSalaryDetail are listed in this order, so a new column has to be added in all three
// places.
enum StaffCol { kSNo, kStaffId, kStaffName, kStaffGroup, kWDays, kStaffCols };
// Columns of the salary head grid; the captions, widths and cells in fillSalaryDetail follow the
// same order.
enum HeadCol { kHeadId, kHeadName, kAddLess, kAmount, kHeadCols };

// Amounts and days: "#0.00", empty and zero blank.
QString cellText(const std::optional<Money>& m)
{
    return m && !m->isZero() ? m->toString() : QString();
}

// Keeps the difference between no amount and zero, which cellText drops: for 0.00 the cell is
// blank but its value is zero, for none the value is invalid.
QVariant cellValue(const std::optional<Money>& m)
{
    return m ? QVariant::fromValue(*m) : QVariant();
}

// A typed amount: a plain number, its sign kept; empty is none.
std::optional<Money> typedAmount(const QString& text)
{
    // Spaces alone count as empty, so a blanked cell means no amount and not an error.
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const auto n = parseTypedNumber(text);
    // The text has to pass twice, first as a number and then as money; failing either one raises
    // the same error. \"-50\" gives minus 50.00, \"abc\" is refused.
    const auto m = n ? Money::parse(n->text()) : std::nullopt;
    if (!m)
        throw DbError(QStringLiteral("Invalid Amount"));
    return m;
}

// Typed days: 0 to 31, two decimals.
bool daysInRange(const QString& text)
{
    // Empty text and a lone point pass without being parsed, so a caller that needs a real number
    // must parse the text itself, as cmdWorkDateUpdate_Click does.
    if (text.isEmpty() || text == QLatin1String("."))
        return true;
    const auto m = Money::parse(text);
    // The limit is 3100 hundredths: 31 passes, 31.01 and -1 do not.
    return m && *m >= Money() && *m <= Money::fromCents(3100);
}

QLabel* label(QWidget* owner, const char* text)
{
    return new QLabel(QString::fromLatin1(text), owner);
}

} // namespace

// Creates the widgets, lays them out, attaches a cell editor to each of the three editable grids,
// and connects the signals. ClearForm comes last, since it uses the editors as well as the
// widgets.
frmStaffMonthSalary::frmStaffMonthSalary(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStaffMonthSalary"));
    setWindowTitle(QStringLiteral("Staff Month Salary Detail"));
    cboMonthDetail = named(new QComboBox(this), "cboMonthDetail");
    chkDepartment = makeCheck(this, "chkDepartment", "Department");
    txtWorkdate = makeEdit(this, "txtWorkdate");
    cmdWorkDateUpdate = makeButton(this, "cmdWorkDateUpdate", "Update");
    dtpFromDate = makeDate(this, "dtpFromDate");
    dtpToDate = makeDate(this, "dtpToDate");
    cmdAttUpdate = makeButton(this, "cmdAttUpdate", "Att Update");
    cboDetail = named(new QComboBox(this), "cboDetail");
    txtSingleSalary = makeEdit(this, "txtSingleSalary");
    cmdAllStaffSalUpdate = makeButton(this, "cmdAllStaffSalUpdate", "Update");
    cmdAutoGen = makeButton(this, "cmdAutoGen", "Auto Gen");
    msfStaffDetail = named(new Grid(this), "msfStaffDetail");
    txtDays = makeEdit(this, "txtDays");
    msfSalaryDetail = named(new Grid(this), "msfSalaryDetail");
    txtAdd = makeEdit(this, "txtAdd");
    txtAddition = makeEdit(this, "txtAddition");
    txtDeduction = makeEdit(this, "txtDeduction");
    txtNetSalary = makeEdit(this, "txtNetSalary");
    // The totals are results of TotalCalc, so they can be neither typed into nor reached with Tab.
    for (QLineEdit* total : {txtAddition, txtDeduction, txtNetSalary}) {
        total->setReadOnly(true);
        total->setFocusPolicy(Qt::NoFocus);
        total->setAlignment(Qt::AlignRight);
    }
    msfLoanDet = named(new Grid(this), "msfLoanDet");
    msfView = named(new Grid(this), "msfView");
    txtCell = makeEdit(this, "txtCell");
    cmdSave = makeButton(this, "cmdSave", "Save-F2");
    cmdEdit = makeButton(this, "cmdEdit", "Edit-F3");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* top = new QGridLayout;
    top->addWidget(label(this, "Salary Month"), 0, 0);
    top->addWidget(cboMonthDetail, 0, 1);
    top->addWidget(chkDepartment, 0, 2);
    top->addWidget(label(this, "Working Day"), 0, 3);
    top->addWidget(txtWorkdate, 0, 4);
    top->addWidget(cmdWorkDateUpdate, 0, 5);
    top->addWidget(dtpFromDate, 1, 0);
    top->addWidget(dtpToDate, 1, 1);
    top->addWidget(cmdAttUpdate, 1, 2);
    top->addWidget(label(this, "Detail"), 1, 3);
    top->addWidget(cboDetail, 1, 4);
    top->addWidget(label(this, "Salary"), 1, 5);
    top->addWidget(txtSingleSalary, 1, 6);
    top->addWidget(cmdAllStaffSalUpdate, 1, 7);
    top->addWidget(cmdAutoGen, 0, 7);
    auto* left = new QVBoxLayout;
    left->addWidget(label(this, "Staff Detail"));
    left->addWidget(msfStaffDetail, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(label(this, "Salary Detail"));
    right->addWidget(msfSalaryDetail, 3);
    auto* totals = new QFormLayout;
    totals->addRow(QStringLiteral("Addition"), txtAddition);
    totals->addRow(QStringLiteral("Deduction"), txtDeduction);
    totals->addRow(QStringLiteral("Net Salary"), txtNetSalary);
    right->addLayout(totals);
    right->addWidget(msfLoanDet, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 3);
    middle->addLayout(right, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmdSave, cmdEdit, cmdCancel, cmdPrint, cmdExcel, cmdExit})
        buttons->addWidget(b);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(middle, 3);
    outer->addWidget(msfView, 2);
    outer->addLayout(buttons);

    GridCellEditor::Config days;
    days.editableCols = {kWDays};
    days.deleteRows = false;
    days.enter = GridCellEditor::EnterRule::DownColumn;
    days.saveButton = msfStaffDetail->view();
    days.filters[kWDays] = GridCellEditor::acceptOnly(QStringLiteral("0123456789."));
    // The character filter alone would let 45 through; this check holds the days to the range.
    days.textHooks[kWDays] = [](int, const QString& text) { return daysInRange(text); };
    m_daysEditor = new GridCellEditor(msfStaffDetail, txtDays, days, this);

    GridCellEditor::Config amounts;
    amounts.editableCols = {kAmount};
    amounts.deleteRows = false;
    amounts.enter = GridCellEditor::EnterRule::DownColumn;
    amounts.saveButton = cmdSave;
    amounts.filters[kAmount] = GridCellEditor::acceptOnly(QStringLiteral("0123456789.-"));
    // The totals are recalculated whenever an amount cell is left, so they follow the typing
    // without a save.
    amounts.leaveHook = [this](int, int) { TotalCalc(); };
    m_amountEditor = new GridCellEditor(msfSalaryDetail, txtAdd, amounts, this);

    // No editable columns are named here, because the head columns depend on the month;
    // ViewMonthSalaryDetail sets them after each fill.
    GridCellEditor::Config cells;
    cells.deleteRows = false;
    cells.enter = GridCellEditor::EnterRule::DownColumn;
    cells.saveButton = msfView->view();
    m_cellEditor = new GridCellEditor(msfView, txtCell, cells, this);

    // cmdSave_Click shows its own errors and is called directly. The handlers below throw DbError
    // and need runShowingErrors around them.
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdAutoGen, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdAutoGen_Click(); }); });
    connect(cmdAttUpdate, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdAttUpdate_Click(); }); });
    connect(cmdWorkDateUpdate, &QPushButton::clicked, this,
            [this] { runShowingErrors([this] { cmdWorkDateUpdate_Click(); }); });
    connect(cmdAllStaffSalUpdate, &QPushButton::clicked, this,
            [this] { runShowingErrors([this] { cmdAllStaffSalUpdate_Click(); }); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        runShowingErrors([this] {
            ShowPrintDialog(msfView, true, true, QString(), QStringLiteral("Arial"), QString(), QStringLiteral("Arial"),
                            QString(), QStringLiteral("Arial"), 100);
        });
    });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ExportGridToExcel(msfView); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    // F2 saves only while the focus is inside this window, so other open windows can use the same
    // key.
    f2->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f2, &QShortcut::activated, this, [this] { cmdSave_Click(); });

    // eventFilter serves these three widgets: Enter in the month list and the staff list, U in
    // both the staff and the month grid.
    for (QWidget* w : {static_cast<QWidget*>(cboMonthDetail), static_cast<QWidget*>(msfStaffDetail->view()),
                       static_cast<QWidget*>(msfView->view())})
        w->installEventFilter(this);

    ApplyFormStyle(this);
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, cboMonthDetail);
    // In these fields Enter has a meaning of its own: it loads the month in the combo and moves
    // down the column in the cell editors.
    for (QWidget* w : {static_cast<QWidget*>(cboMonthDetail), static_cast<QWidget*>(txtAdd),
                       static_cast<QWidget*>(txtDays), static_cast<QWidget*>(txtCell)})
        handler->keepEnterKey(w);
    resize(1200, 720);
    SetStatusText(QStringLiteral("Press U to Update Working Days"));
    runShowingErrors([this] { ClearForm(); });
}

// Returns the id of the selected month, or 0 when none is selected; the methods below test it to
// tell a computed month from a bare staff list.
qint64 frmStaffMonthSalary::monthId() const
{
    return cboMonthDetail->currentIndex() < 0 ? 0 : cboMonthDetail->currentData().toLongLong();
}

// Resets the window but keeps the selected month. With a month the grids are computed from it;
// without one the active staff and the salary heads are listed with no amounts.
void frmStaffMonthSalary::ClearForm()
{
    // Has to be read before the controls are cleared and the combo is refilled, as both can lose
    // the selection.
    const qint64 keepMonth = monthId();
    ClearFormControls(this);
    // Open cell editors are dropped first, so that text typed for the old content cannot land in
    // the refilled grids.
    m_daysEditor->discard();
    m_amountEditor->discard();
    m_cellEditor->discard();
    m_staffId = 0;
    m_month = PayrollMonth();
    // The latest month comes first. Descending order in PostgreSQL would put months without a
    // start date on top, which \"nulls last\" prevents.
    QSqlQuery months = runQuery(QStringLiteral("select MonthDetailName, MonthDetailid from MonthDetail "
                                               "order by FromDate desc nulls last, MonthDetailid desc"));
    FillComboFromRecordset(cboMonthDetail, months, 0, 1);
    // If the kept month no longer exists, findData returns -1 and no month is selected.
    cboMonthDetail->setCurrentIndex(keepMonth ? cboMonthDetail->findData(keepMonth) : -1);
    // Only heads open to manual entry can be set for all staff at once; a head with no ManualEntry
    // value counts as open.
    QSqlQuery heads = runQuery(QStringLiteral("select Salaryname, Salaryid from SalaryMaster "
                                              "where coalesce(ManualEntry, 'Y') = 'Y' order by Salaryid"));
    FillComboFromRecordset(cboDetail, heads, 0, 1);
    cboDetail->setCurrentIndex(-1);
    for (QDateEdit* d : {dtpFromDate, dtpToDate}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setDate(QDate::currentDate());
    }
    if (keepMonth)
        ViewMonthSalaryDetail();
    else {
        // the active staff without a month
        m_month.staff.clear();
        QSqlQuery q = runQuery(QStringLiteral("select Staffid, StaffName, Designation from StaffDetail "
                                              "where Staffid is not null and %1 order by Staffid")
                                   .arg(activeRow()));
        while (nextRow(q)) {
            PayrollStaff s;
            s.staffId = q.value(0).toLongLong();
            s.name = q.value(1).toString();
            s.designation = q.value(2).toString();
            m_month.staff.append(s);
        }
        // The heads are loaded separately here because computeMonth, which otherwise supplies
        // them, does not run without a month.
        m_month.heads = salaryHeads(gConn());
        ViewMonthSalaryDetail();
    }
}

// Computes the selected month and redraws all the grids from it. The member in m_staffId stays
// marked, and fillSalaryDetail at the end shows that member's amounts.
void frmStaffMonthSalary::ViewMonthSalaryDetail()
{
    m_daysEditor->discard();
    m_cellEditor->discard();
    // Without a month m_month is drawn as it stands, which is how the staff list prepared by
    // ClearForm gets on screen.
    if (monthId() > 0)
        m_month = computeMonth(gConn(), {monthId(), chkDepartment->isChecked(), false});

    {
        // Each grid is filled in a block of its own, so its GridUpdate object is destroyed before
        // the next grid is begun.
        GridUpdate update(msfStaffDetail);
        msfStaffDetail->clear();
        msfStaffDetail->setCols(kStaffCols);
        // Row 0 holds the captions, so three members need four rows and the data starts at row 1.
        msfStaffDetail->setRows(int(m_month.staff.size()) + 1);
        const char* captions[] = {"SNo", "StaffID", "StaffName", "Designation", "W.Days"};
        if (chkDepartment->isChecked() && monthId() > 0)
            captions[kStaffGroup] = "Department";
        for (int c = 0; c < kStaffCols; ++c)
            msfStaffDetail->setTextMatrix(0, c, QString::fromLatin1(captions[c]));
        int r = 1;
        for (const PayrollStaff& s : std::as_const(m_month.staff)) {
            msfStaffDetail->setRowCells(r, {QString::number(r), QString::number(s.staffId), s.name,
                                            chkDepartment->isChecked() ? s.department : s.designation,
                                            s.workingDays ? s.workingDays->toString() : QString()},
                                        {QVariant(), s.staffId, QVariant(), QVariant(), cellValue(s.workingDays)});
            // The key carries the staff id for chooseMember, listedStaff and
            // saveListedWorkingDays, none of which reads the text of the id column.
            msfStaffDetail->setRowKey(r, s.staffId);
            msfStaffDetail->setRowHeight(r, 350);
            if (s.staffId == m_staffId)
                msfStaffDetail->setRowBackColor(r, kChosen);
            ++r;
        }
        msfStaffDetail->setColAlignment(kWDays, Qt::AlignRight | Qt::AlignVCenter);
        // every caption and name whole, the room left shared among the columns
        for (int c = 0; c < kStaffCols; ++c)
            FitGridColumnToText(msfStaffDetail, c);
        FitGridColumns(msfStaffDetail, 11000);
    }
    {
        GridUpdate update(msfLoanDet);
        msfLoanDet->clear();
        msfLoanDet->setCols(4);
        msfLoanDet->setRows(int(m_month.loans.size()) + 1);
        const char* captions[] = {"Staffid", "Salaryid", "LoanDetailid", "Amount"};
        for (int c = 0; c < 4; ++c)
            msfLoanDet->setTextMatrix(0, c, QString::fromLatin1(captions[c]));
        int r = 1;
        // One row for each loan of the computed month; this grid has no cell editor and is for
        // reading only.
        for (const PayrollLoan& l : std::as_const(m_month.loans)) {
            msfLoanDet->setRowCells(r, {QString::number(l.staffId), QString::number(l.headId), QString::number(l.loanId),
                                        l.memberAmount ? l.memberAmount->toString() : QString()},
                                    {l.staffId, l.headId, l.loanId, cellValue(l.memberAmount)});
            msfLoanDet->setRowKey(r, l.loanId);
            ++r;
        }
        for (int c = 0; c < 4; ++c)
            FitGridColumnToText(msfLoanDet, c);
    }
    {
        GridUpdate update(msfView);
        msfView->clear();
        const int heads = int(m_month.heads.size());
        msfView->setCols(kFirstHeadCol + heads);
        msfView->setRows(int(m_month.rows.size()) + 1);
        // Must hold at least kFirstHeadCol captions, as the loop below reads that many; the fixed
        // cells of each row follow the same order.
        const char* fixed[] = {"Staffid", "StaffName", "TotalWorkingDay", "AbsentDays", "WorkingDays", "AdditionDays"};
        for (int c = 0; c < kFirstHeadCol; ++c)
            msfView->setTextMatrix(0, c, QString::fromLatin1(fixed[c]));
        // Entry h is the id of the head shown in column kFirstHeadCol + h. saveCurrentCell turns a
        // column back into a head with it, so it is rebuilt together with the columns.
        m_viewHeads.clear();
        QList<int> editable;
        for (int h = 0; h < heads; ++h) {
            msfView->setTextMatrix(0, kFirstHeadCol + h, m_month.heads[h].name);
            msfView->setColAlignment(kFirstHeadCol + h, Qt::AlignRight | Qt::AlignVCenter);
            m_viewHeads.append(m_month.heads[h].id);
            editable.append(kFirstHeadCol + h);
        }
        int r = 1;
        for (const PayrollRow& row : std::as_const(m_month.rows)) {
            QStringList texts{QString::number(row.staffId), row.name, cellText(row.totalWorkingDay),
                              cellText(row.absentDays), cellText(row.workingDays), cellText(row.additionDays)};
            QList<QVariant> values{row.staffId, QVariant(), cellValue(row.totalWorkingDay), cellValue(row.absentDays),
                                   cellValue(row.workingDays), cellValue(row.additionDays)};
            // The amounts are placed by position after the fixed cells, so row.amounts has to be
            // in the order of m_month.heads for each one to stand under its own caption.
            for (const auto& a : row.amounts) {
                texts << cellText(a);
                values << cellValue(a);
            }
            msfView->setRowCells(r, texts, values);
            msfView->setRowKey(r, row.staffId);
            ++r;
        }
        // Only head columns can be edited; the staff and day columns before them are computed.
        m_cellEditor->setEditableCols(editable);
        for (int c = 0; c < msfView->cols(); ++c)
            FitGridColumnToText(msfView, c);
        FitGridColumns(msfView, 14500);
    }
    fillSalaryDetail();
}

// Lists the salary heads with the amounts of the member in m_staffId and renews the totals. With
// no member chosen the heads still appear, their amounts blank.
void frmStaffMonthSalary::fillSalaryDetail()
{
    m_amountEditor->discard();
    QList<SalaryHead> heads = m_month.heads;
    // Additions come before deductions, and the stable sort keeps the order within each group:
    // heads 1 add, 2 less, 3 add become 1, 3, 2. A copy is sorted, since the columns of the month
    // grid depend on the order in m_month.heads.
    std::stable_sort(heads.begin(), heads.end(),
                     [](const SalaryHead& a, const SalaryHead& b) { return !a.deduction && b.deduction; });
    GridUpdate update(msfSalaryDetail);
    msfSalaryDetail->clear();
    msfSalaryDetail->setCols(kHeadCols);
    msfSalaryDetail->setRows(int(heads.size()) + 1);
    const char* captions[] = {"SalaryID", "SalaryName", "Add/Less", "Amount"};
    // Width 0 hides the id column.
    const int widths[] = {0, 2500, 1500, 2000};
    for (int c = 0; c < kHeadCols; ++c) {
        msfSalaryDetail->setTextMatrix(0, c, QString::fromLatin1(captions[c]));
        msfSalaryDetail->setColWidth(c, widths[c]);
    }
    msfSalaryDetail->setColAlignment(kAmount, Qt::AlignRight | Qt::AlignVCenter);
    int r = 1;
    for (const SalaryHead& h : heads) {
        const std::optional<Money> a = m_staffId ? m_month.amount(m_staffId, h.id) : std::nullopt;
        msfSalaryDetail->setRowCells(r, {QString::number(h.id), h.name,
                                         h.deduction ? QStringLiteral("Deduction") : QStringLiteral("Addition"),
                                         a ? a->toString() : QString()},
                                     {h.id, QVariant(), QVariant(), cellValue(a)});
        // The sorted rows no longer match the positions in m_month.heads, so cmdSave_Click takes
        // the head id from this key.
        msfSalaryDetail->setRowKey(r, h.id);
        msfSalaryDetail->setRowHeight(r, 350);
        ++r;
    }
    TotalCalc();
}

// Adds up the amounts as they stand in the grid. Additions of 10000 and 2000 with a deduction of
// 1500 give 12000.00, 1500.00 and a net salary of 10500.00.
void frmStaffMonthSalary::TotalCalc()
{
    Money addition, deduction;
    for (int r = 1; r < msfSalaryDetail->rows(); ++r) {
        // A blank or unreadable amount counts as zero here; cmdSave_Click is the place where an
        // unreadable one is reported.
        const Money a = Money::parse(msfSalaryDetail->textMatrix(r, kAmount).trimmed()).value_or(Money());
        // Compares with the text written by fillSalaryDetail. Any other wording falls into the
        // deductions, so the two have to be changed together.
        if (msfSalaryDetail->textMatrix(r, kAddLess).toUpper() == QLatin1String("ADDITION"))
            addition += a;
        else
            deduction += a;
    }
    txtAddition->setText(addition.toString());
    txtDeduction->setText(deduction.toString());
    txtNetSalary->setText((addition - deduction).toString());
}

// Colours every staff row again, so the mark of the member chosen before disappears without having
// to be remembered.
void frmStaffMonthSalary::paintChosen(int row)
{
    for (int r = 1; r < msfStaffDetail->rows(); ++r)
        msfStaffDetail->setRowBackColor(r, r == row ? kChosen : kWhite);
}

// Makes the member of a staff row the current one, shows that member's heads, and puts the cursor
// on the first amount. A row without a key, such as an empty one, changes nothing.
void frmStaffMonthSalary::chooseMember(int row)
{
    const QVariant key = msfStaffDetail->rowKey(row);
    if (!key.isValid())
        return;
    m_staffId = key.toLongLong();
    // The month is computed again, so the amounts shown include what has been saved since the grid
    // was drawn.
    if (monthId() > 0)
        m_month = computeMonth(gConn(), {monthId(), chkDepartment->isChecked(), false});
    paintChosen(row);
    fillSalaryDetail();
    // With only the caption row there is no amount cell to move to.
    if (msfSalaryDetail->rows() > 1) {
        m_amountEditor->moveTo(1, kAmount);
        txtAdd->setFocus();
    }
}

// The ids of the members now in the staff grid, in its order; the updates for all staff apply to
// exactly these.
QList<qint64> frmStaffMonthSalary::listedStaff() const
{
    QList<qint64> out;
    for (int r = 1; r < msfStaffDetail->rows(); ++r)
        if (msfStaffDetail->rowKey(r).isValid())
            out << msfStaffDetail->rowKey(r).toLongLong();
    return out;
}

// Saves the amounts of the chosen member for the month. On an error it returns false before
// anything is redrawn, so the typed amounts stay in the grid.
bool frmStaffMonthSalary::cmdSave_Click()
{
    // The open cell must be written to the grid first, since the loop below reads only the grid.
    m_amountEditor->commit();
    MemberSalary salary;
    salary.monthId = monthId();
    salary.staffId = m_staffId;
    salary.tranDate = QDate::currentDate();
    // typedAmount throws on an unreadable entry, so the amounts are gathered inside
    // runShowingErrors, and one bad cell stops the save before the database is touched. A blank
    // cell is passed on as no amount, not as zero.
    if (!runShowingErrors([&] {
            for (int r = 1; r < msfSalaryDetail->rows(); ++r)
                salary.amounts.append(
                    {msfSalaryDetail->rowKey(r).toLongLong(), typedAmount(msfSalaryDetail->textMatrix(r, kAmount))});
        }))
        return false;
    if (!OpenConnection() || !runShowingErrors([&] { saveMemberSalary(gConn(), school::sessionContext(), salary); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    // The row is noted before the redraw clears the grid, and taken up again if the list is still
    // long enough, so that the user can go on from the same member.
    const int row = msfStaffDetail->row();
    m_staffId = 0;
    runShowingErrors([this] { ViewMonthSalaryDetail(); });
    if (row > 0 && row < msfStaffDetail->rows())
        msfStaffDetail->setCurrentCell(row, kStaffName);
    msfStaffDetail->view()->setFocus();
    return true;
}

// Generates the salaries of the month for the staff. Failures come back as a list and are shown
// one by one, after which the month is drawn again with whatever was stored.
void frmStaffMonthSalary::cmdAutoGen_Click()
{
    if (!OpenConnection())
        return;
    const QList<AutoGenFailure> failures =
        autoGenerate(gConn(), school::sessionContext(), monthId(), QDate::currentDate());
    for (const AutoGenFailure& f : failures)
        msgInfo(f.message);
    m_staffId = 0;
    ViewMonthSalaryDetail();
}

// Counts the attendance between the two dates for the selected month. The grids are not redrawn
// here; the new days appear when the month is next loaded.
void frmStaffMonthSalary::cmdAttUpdate_Click()
{
    if (monthId() <= 0)
        throw DbError(QString::fromLatin1(kSelectMonth));
    if (!OpenConnection())
        return;
    countAttendanceDays(gConn(), monthId(), dtpFromDate->date(), dtpToDate->date());
    msgInfo(QStringLiteral("Updated"));
}

// Gives all listed members the same number of working days. An empty field is allowed and passes
// no value for each of them, while 32 or a lone point is refused.
void frmStaffMonthSalary::cmdWorkDateUpdate_Click()
{
    const QString text = txtWorkdate->text().trimmed();
    std::optional<Money> days;
    if (!text.isEmpty()) {
        days = Money::parse(text);
        if (!days || !daysInRange(text))
            throw DbError(QStringLiteral("Invalid Working Days"));
    }
    QList<MemberDays> rows;
    for (qint64 id : listedStaff())
        rows.append({id, days});
    if (!OpenConnection())
        return;
    saveWorkingDays(gConn(), monthId(), rows);
    ViewMonthSalaryDetail();
}

// Sets one salary head to the same amount for all listed members. An empty amount is saved as
// zero, unlike in cmdSave_Click, where it stays none.
void frmStaffMonthSalary::cmdAllStaffSalUpdate_Click()
{
    const qint64 head = cboDetail->currentIndex() < 0 ? 0 : cboDetail->currentData().toLongLong();
    const Money amount = typedAmount(txtSingleSalary->text()).value_or(Money());
    if (!OpenConnection())
        return;
    saveHeadForAll(gConn(), monthId(), head, amount, listedStaff());
    ViewMonthSalaryDetail();
}

// Saves the working days of the whole staff grid, not only of the current row; started by U in
// that grid.
void frmStaffMonthSalary::saveListedWorkingDays()
{
    m_daysEditor->commit();
    // A blank cell gives a row without a value, so the member is still passed on to
    // saveWorkingDays. Rows without a key are left out.
    QList<MemberDays> rows;
    for (int r = 1; r < msfStaffDetail->rows(); ++r)
        if (msfStaffDetail->rowKey(r).isValid())
            rows.append({msfStaffDetail->rowKey(r).toLongLong(),
                         Money::parse(msfStaffDetail->textMatrix(r, kWDays).trimmed())});
    if (!OpenConnection())
        return;
    saveWorkingDays(gConn(), monthId(), rows);
    ViewMonthSalaryDetail();
}

// Saves the one amount under the cursor of the month grid, for the member of its row and the head
// of its column.
void frmStaffMonthSalary::saveCurrentCell()
{
    m_cellEditor->commit();
    const int row = msfView->row();
    const int col = msfView->col();
    // Turns the column back into a head: the third column after the fixed ones has index 2 and
    // gives m_viewHeads[2]. A fixed column gives 0, which is refused below, so days and names
    // cannot be saved as an amount.
    const qint64 head = col >= kFirstHeadCol && col - kFirstHeadCol < m_viewHeads.size() ? m_viewHeads[col - kFirstHeadCol] : 0;
    const qint64 staffId = msfView->rowKey(row).toLongLong();
    if (head == 0)
        throw DbError(QString::fromLatin1(kInvalidSalary));
    // A blanked cell is saved as zero.
    const Money amount = typedAmount(msfView->textMatrix(row, col)).value_or(Money());
    if (!OpenConnection())
        return;
    saveSalaryCell(gConn(), monthId(), staffId, head, amount);
    ViewMonthSalaryDetail();
}

// Routes the keys of the month list and the two grids. A key handled here returns true and goes no
// further; anything else continues to the widget as usual.
bool frmStaffMonthSalary::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == cboMonthDetail && enter) {
        msfStaffDetail->view()->setFocus();
        // Cleared before the month is drawn, so that no row is marked and no amounts of the member
        // chosen earlier appear under the new month.
        m_staffId = 0;
        runShowingErrors([this] { ViewMonthSalaryDetail(); });
        return true;
    }
    if (watched == msfStaffDetail->view()) {
        // Enter in the working days column is left alone, because there it belongs to the cell
        // editor; in the other columns it chooses the member.
        if (enter && msfStaffDetail->col() != kWDays) {
            const int row = msfStaffDetail->row();
            runShowingErrors([this, row] { chooseMember(row); });
            return true;
        }
        if (key->key() == Qt::Key_U) {
            runShowingErrors([this] { saveListedWorkingDays(); });
            return true;
        }
    }
    // The same key has a narrower effect in this grid: it saves the current cell only, whereas in
    // the staff grid it saves all rows.
    if (watched == msfView->view() && key->key() == Qt::Key_U) {
        runShowingErrors([this] { saveCurrentCell(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::staff
