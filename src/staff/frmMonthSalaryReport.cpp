/*
 * Shows the salaries of one month in a grid, either as pay slips line by line or as a register
 * with one row per staff member. The View button picks the layout from the two option buttons;
 * each layout reads its data through the chosen month's id and the department text, then refills
 * the same grid. Print and Excel work on whatever that grid holds at the time, so they follow the
 * last view. Texts shown and the typed values behind them are set side by side.
 */
#include "staff/frmMonthSalaryReport.h"

#include "staff/SalaryReport.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vx::staff {

namespace {

const QColor kHeadingBack(140, 140, 140);
// Marks the total lines of the pay slips and also the total row of the register.
const QColor kTotalBack(120, 170, 255);
const QColor kNetBack(120, 255, 170);

// Amounts "#0.00"; empty and zero blank.
QString amountText(const std::optional<Money>& m)
{
    // A missing amount and a zero look alike on screen; amountValue keeps them apart in the cell's
    // value.
    return m && !m->isZero() ? m->toString() : QString();
}

// A zero stays a Money value even though its text is blank, while a missing amount gives an
// invalid QVariant.
QVariant amountValue(const std::optional<Money>& m)
{
    return m ? QVariant::fromValue(*m) : QVariant();
}

// 130 twips per character of a column's longest text, then widened to 14500 in all.
void sizeColumns(Grid* grid)
{
    // Measures the heading row as well. A text of 10 characters gives 10 * 130 + 100 = 1400, and a
    // column with nothing in it still gets 230, because the count starts at 1.
    for (int c = 0; c < grid->cols(); ++c) {
        qsizetype longest = 1;
        for (int r = 0; r < grid->rows(); ++r)
            longest = std::max(longest, grid->textMatrix(r, c).size());
        grid->setColWidth(c, int(longest) * 130 + 100);
    }
    FitGridColumns(grid, 14500);
}

} // namespace

// Creates and wires the controls first and fills the two lists last, with the month and department
// both left unchosen.
frmMonthSalaryReport::frmMonthSalaryReport(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmMonthSalaryReport"));
    setWindowTitle(QStringLiteral("Monthly Salary Detail"));
    cboMonthDetailName = named(new QComboBox(this), "cboMonthDetailName");
    cboMonthDetailName->setEditable(false);
    cboDepartment = named(new QComboBox(this), "cboDepartment");
    // The department can be typed freely, and the views read its text, not its id. NoInsert keeps
    // typed text from being added to the list on Enter.
    cboDepartment->setEditable(true);
    cboDepartment->setInsertPolicy(QComboBox::NoInsert);
    optPaySlip = named(new QRadioButton(QStringLiteral("Pay Slip Format"), this), "optPaySlip");
    optFullDetail = named(new QRadioButton(QStringLiteral("Full Detail View"), this), "optFullDetail");
    chkOrderByDept = makeCheck(this, "chkOrderByDept", "Order by Dept");
    msfView = named(new Grid(this), "msfView");
    cmdView = makeButton(this, "cmdView", "&View");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Month Detail Name"), this), 0, 0);
    top->addWidget(cboMonthDetailName, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Department"), this), 1, 0);
    top->addWidget(cboDepartment, 1, 1);
    top->addWidget(optPaySlip, 0, 2);
    top->addWidget(optFullDetail, 1, 2);
    top->addWidget(chkOrderByDept, 1, 3);
    top->setColumnStretch(1, 1);
    top->setColumnStretch(4, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(msfView, 1);
    outer->addLayout(buttonRow({cmdView, cmdPrint, cmdExcel, cmdExit}));

    // cmdView_Click shows its own errors, so it is connected bare, while print and export are
    // wrapped here.
    connect(cmdView, &QPushButton::clicked, this, [this] { cmdView_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        runShowingErrors([this] {
            ShowPrintDialog(msfView, true, true, QString(), QStringLiteral("Arial"), QString(), QStringLiteral("Arial"),
                            QString(), QStringLiteral("Arial"), 100);
        });
    });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ExportGridToExcel(msfView); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    ApplyFormStyle(this);
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, cboMonthDetailName);
    resize(1000, 600);
    // A failing query is shown as a message and the window still opens, possibly with empty lists.
    runShowingErrors([this] {
        QSqlQuery months = runQuery(QStringLiteral("select MonthDetailName, MonthDetailid from MonthDetail "
                                                   "order by MonthDetailid"));
        FillComboFromRecordset(cboMonthDetailName, months, 0, 1);
        // A combo box selects its first entry when filled, so the selection is cleared to make the
        // user pick a month.
        cboMonthDetailName->setCurrentIndex(-1);
        QSqlQuery departments = runQuery(QStringLiteral("select DeptName, Deptid from StaffDepartment order by DeptName"));
        FillComboFromRecordset(cboDepartment, departments, 0, 1);
        cboDepartment->setCurrentIndex(-1);
        cboDepartment->setEditText(QString());
    });
}

// Returns 0 when no month is picked. The register view stops on that, while the pay slip view
// passes it on to its query.
qint64 frmMonthSalaryReport::monthId() const
{
    return cboMonthDetailName->currentIndex() < 0 ? 0 : cboMonthDetailName->currentData().toLongLong();
}

void frmMonthSalaryReport::cmdView_Click()
{
    // Without a connection the grid keeps what it showed before. The same holds when neither
    // option is chosen.
    if (!OpenConnection())
        return;
    if (optPaySlip->isChecked())
        runShowingErrors([this] { PaySlipFormat(); });
    else if (optFullDetail->isChecked())
        runShowingErrors([this] { ViewMonthSalaryDetail(); });
}

void frmMonthSalaryReport::PaySlipFormat()
{
    // Read before the grid is cleared, so an error in the query leaves the earlier view in place.
    const QList<PaySlipLine> lines = paySlipLines(gConn(), monthId(), cboDepartment->currentText().trimmed());
    msfView->clear();
    // Leaves the heading row and one blank row, which is also what remains when there is nothing
    // to show.
    msfView->setRows(2);
    msfView->setCols(4);
    if (lines.isEmpty()) {
        msgInfo(QStringLiteral("No Information to View"));
        return;
    }
    {
        // The inner block ends the update guard before the current cell and the focus are set
        // below.
        GridUpdate update(msfView);
        // One heading row, the lines and one blank row at the end: 5 lines make 7 rows, with the
        // lines in rows 1 to 5.
        msfView->setRows(int(lines.size()) + 2);
        const char* captions[] = {"SNo", "SalaryName", "Addition", "Deduction"};
        for (int c = 0; c < 4; ++c)
            msfView->setTextMatrix(0, c, QString::fromLatin1(captions[c]));
        int number = 1;
        int r = 1;
        for (const PaySlipLine& l : lines) {
            QString sno;
            // The serial number restarts at each heading and only salary heads use one up, so
            // totals and the net line have a blank number.
            if (l.kind == PaySlipLine::Heading)
                number = 1;
            else if (l.kind == PaySlipLine::Head)
                sno = QString::number(number++);
            msfView->setRowCells(r, {sno, l.text, amountText(l.addition), amountText(l.deduction)},
                                 {QVariant(), QVariant(), amountValue(l.addition), amountValue(l.deduction)});
            // Every line, headings and totals included, carries the staff number and month it
            // belongs to.
            msfView->setRowKey(r, l.staffId);
            msfView->setRowValue(r, QStringLiteral("MonthDetailid"), l.monthId);
            msfView->setRowHeight(r, 350);
            // Salary head lines match none of these and keep the grid's normal background.
            if (l.kind == PaySlipLine::Heading)
                msfView->setRowBackColor(r, kHeadingBack);
            else if (l.kind == PaySlipLine::Total)
                msfView->setRowBackColor(r, kTotalBack);
            else if (l.kind == PaySlipLine::Net)
                msfView->setRowBackColor(r, kNetBack);
            ++r;
        }
        for (int c : {2, 3})
            msfView->setColAlignment(c, Qt::AlignRight | Qt::AlignBottom);
        // Has to follow the filling, since widths come from the texts in the cells.
        sizeColumns(msfView);
    }
    msfView->setCurrentCell(1, 1);
    msfView->view()->setFocus();
}

// Lays out the register: eight fixed columns, then the heads with the addition total between
// additions and deductions, then the deduction total and net pay.
void frmMonthSalaryReport::ViewMonthSalaryDetail()
{
    if (monthId() == 0)
        return;
    const PayRegister reg = payRegister(gConn(), monthId(), cboDepartment->currentText().trimmed(),
                                        chkOrderByDept->isChecked());
    msfView->clear();
    msfView->setRows(2);
    if (reg.rows.isEmpty()) {
        msgInfo(QStringLiteral("No Information to View"));
        return;
    }
    GridUpdate update(msfView);
    QStringList captions{QStringLiteral("Staffid"),     QStringLiteral("StaffName"), QStringLiteral("WorkingDays"),
                         QStringLiteral("Department"),  QStringLiteral("Designation"), QStringLiteral("BankName"),
                         QStringLiteral("ACNo"),        QStringLiteral("IFSCCode")};
    // Must equal the number of fixed captions above; the totals and their columns are placed from
    // it.
    constexpr int kFirstAmountCol = 8;
    for (int h = 0; h < reg.heads.size(); ++h) {
        // The first reg.additions heads are additions. With 5 heads of which 3 are additions, the
        // total stands after the third, giving 8 amount columns and 16 columns in all.
        if (h == reg.additions)
            captions << QStringLiteral("TOTAL ADD");
        captions << reg.heads[h].name;
    }
    // With no deduction heads the loop never reaches that index, so the total is added here. This
    // also covers a register without heads.
    if (reg.additions == reg.heads.size())
        captions << QStringLiteral("TOTAL ADD");
    captions << QStringLiteral("TOTAL DEDUCT") << QStringLiteral("NET SALARY");
    msfView->setCols(int(captions.size()));
    // the staff rows, one empty row, the total row
    const int totalRow = int(reg.rows.size()) + 2;
    // With 10 staff rows, row 11 stays blank, the total is row 12 and the grid has 13 rows.
    msfView->setRows(totalRow + 1);
    msfView->setRowHeightMin(400);
    for (int c = 0; c < captions.size(); ++c)
        msfView->setTextMatrix(0, c, captions[c]);
    // One sum per amount column, each starting at zero; entry i belongs to column kFirstAmountCol
    // + i.
    QList<Money> totals(captions.size() - kFirstAmountCol);
    int r = 1;
    for (const PayRegisterRow& row : reg.rows) {
        QList<std::optional<Money>> amounts;
        // Repeats the caption loop's placing of the addition total. The two must stay in step, or
        // amounts land under the wrong heading and in the wrong sum.
        for (int h = 0; h < reg.heads.size(); ++h) {
            if (h == reg.additions)
                amounts << row.totalAdd;
            amounts << row.amounts[h];
        }
        if (reg.additions == reg.heads.size())
            amounts << row.totalAdd;
        amounts << row.totalDeduct << row.net;
        QStringList texts{QString::number(row.staffId), row.name,
                          row.workingDays ? row.workingDays->toString() : QString(),
                          row.department, row.designation, row.bankName, row.acNo, row.ifscCode};
        QList<QVariant> values{row.staffId, QVariant(), amountValue(row.workingDays), QVariant(), QVariant(),
                               QVariant(), QVariant(), QVariant()};
        for (int i = 0; i < amounts.size(); ++i) {
            texts << amountText(amounts[i]);
            values << amountValue(amounts[i]);
            // A missing amount adds nothing to the column's sum.
            totals[i] += amounts[i].value_or(Money());
        }
        msfView->setRowCells(r, texts, values);
        msfView->setRowKey(r, row.staffId);
        ++r;
    }
    // The label goes in the name column. Working days are not summed.
    msfView->setTextMatrix(totalRow, 1, QStringLiteral("Total"));
    for (int i = 0; i < totals.size(); ++i) {
        // Uses toString directly, so a zero total is printed here although zero amounts in the
        // staff rows are blank.
        msfView->setTextMatrix(totalRow, kFirstAmountCol + i, totals[i].toString());
        msfView->setCellValue(totalRow, kFirstAmountCol + i, QVariant::fromValue(totals[i]));
        msfView->setColAlignment(kFirstAmountCol + i, Qt::AlignRight | Qt::AlignVCenter);
    }
    msfView->setColAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    msfView->setRowBackColor(totalRow, kTotalBack);
    // Comes after the total row is filled, because a column's sum can be its longest text.
    sizeColumns(msfView);
}

} // namespace vx::staff
