/*
 * Edits what a staff member is paid as standing amounts, one member at a time. Enter on the staff
 * list goes through eventFilter to chooseMember, which sets m_staffId and reloads the amounts and
 * the Y/N attributes for it. cmdSave_Click reads both grids back into one StandingSalary, hands it
 * to saveStandingSalary and, on success, clears the form for the next member. m_staffId ties these
 * steps together: the loaders and the save read it, and 0 means that nobody is chosen.
 */
#include "staff/frmStaffSalaryDetail.h"

#include "core/TypedNumber.h"
#include "school/SessionContext.h"
#include "staff/SalarySave.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/RowFragments.h"
#include "db/Sql.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/Grid.h"
#include "ui/GridUtils.h"
#include "ui/GridCellEditor.h"
#include "ui/GridFill.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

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

// Position of Amount in the SalaryDetail select, counted from 0 and leaving out the #key: SalaryID
// 0, SalaryName 1, Add/Less 2, Amount 3. Reordering that select means changing this too, since the
// editor and the save both use it.
constexpr int kAmountCol = 3;
const QColor kGreen(0, 255, 0);
const QColor kPlain(255, 255, 255);
// The order is shared with the flag arrays in FillAttributes and cmdSave_Click: name i stands in
// grid row i + 1, so LOAN, at index 2, is row 3. A change here must be made in both arrays as
// well.
const char* const kFlagNames[] = {"PF", "ESI", "LOAN", "ADVANCE"};

} // namespace

frmStaffSalaryDetail::frmStaffSalaryDetail(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStaffSalaryDetail"));
    setWindowTitle(QStringLiteral("Staff Salary Detail"));
    msfStaffDetail = named(new Grid(this), "msfStaffDetail");
    msfSalaryDetail = named(new Grid(this), "msfSalaryDetail");
    txtAdd = makeEdit(this, "txtAdd");
    msfAttributes = named(new Grid(this), "msfAttributes");
    cmdSave = makeButton(this, "cmdSave", "Save-F2");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Staff Detail"), this));
    left->addWidget(msfStaffDetail, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Salary Detail"), this));
    right->addWidget(msfSalaryDetail, 2);
    right->addWidget(new QLabel(QStringLiteral("Attributes"), this));
    right->addWidget(msfAttributes, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdExit);
    right->addLayout(buttons);
    auto* outer = new QHBoxLayout(this);
    outer->addLayout(left, 3);
    outer->addLayout(right, 2);

    GridCellEditor::Config cfg;
    cfg.editableCols = {kAmountCol};
    cfg.deleteRows = false;
    cfg.enter = GridCellEditor::EnterRule::DownColumn;
    // The attributes grid takes the save button's place here, so the attributes come between the
    // amounts and the save; Enter on that grid then moves to cmdSave in eventFilter.
    cfg.saveButton = msfAttributes->view();
    // Allowed characters alone don't make a number: "1-2" consists of nothing else, so
    // cmdSave_Click still parses each text.
    cfg.filters[kAmountCol] = GridCellEditor::acceptOnly(QStringLiteral("0123456789.-"));
    m_editor = new GridCellEditor(msfSalaryDetail, txtAdd, cfg, this);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    // F2 acts only while the focus is in this form or one of its children, which leaves the key
    // free for other forms in the same window.
    f2->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f2, &QShortcut::activated, this, [this] { cmdSave_Click(); });
    msfStaffDetail->view()->installEventFilter(this);
    msfAttributes->view()->installEventFilter(this);

    ApplyFormStyle(this);
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, msfStaffDetail->view());
    handler->keepEnterKey(txtAdd);
    resize(1340, 680);
    // Must come after the editor is created, because ClearForm and SalaryDetail both call
    // m_editor.
    runShowingErrors([this] { ClearForm(); });
}

void frmStaffSalaryDetail::ClearForm()
{
    m_editor->discard();
    // Reset before SalaryDetail runs below, as its query binds this value.
    m_staffId = 0;
    msfStaffDetail->clear();
    // The left joins keep members who have no department or designation. The trailing blank in the
    // second "Designation " caption keeps it distinct from the first.
    FillGridFromSql(msfStaffDetail,
                    QStringLiteral("select s.Staffid as \"#key\", 0 as \"SNo\", s.Staffid as \"StaffID\", "
                                   "s.StaffName as \"StaffName\", d.DeptName as \"Department\", "
                                   "g.DesignName as \"Designation\", s.Designation as \"Designation \" "
                                   "from StaffDetail s left join StaffDepartment d on d.Deptid = s.DeptId "
                                   "left join StaffDesignation g on g.Designid = s.DesignID "
                                   "where s.Staffid is not null and %1 order by s.Staffid")
                        .arg(activeRow("s")),
                    {}, 450, 0, 5000, false);
    // The fill is taken to end in one spare row, which is cut off: 10 rows become 9. With 2 rows
    // nothing is cut, so a row always stays under the header.
    if (msfStaffDetail->rows() > 2)
        msfStaffDetail->setRows(msfStaffDetail->rows() - 1);
    // names, departments and captions whole
    for (int c = 0; c < msfStaffDetail->cols(); ++c)
        if (msfStaffDetail->colWidth(c) != 0)
            FitGridColumnToText(msfStaffDetail, c);
    FitGridColumns(msfStaffDetail, 11000);
    SalaryDetail();
    msfAttributes->clear();
    msfAttributes->setRows(5);
    msfAttributes->setCols(2);
    msfAttributes->setColWidth(0, 2000);
    msfAttributes->setColWidth(1, 1500);
    msfAttributes->setRowHeightMin(450);
    msfAttributes->setTextMatrix(0, 0, QStringLiteral("Attributes"));
    msfAttributes->setTextMatrix(0, 1, QStringLiteral("YES/No"));
    for (int i = 0; i < 4; ++i) {
        msfAttributes->setTextMatrix(i + 1, 0, QString::fromLatin1(kFlagNames[i]));
        msfAttributes->setTextMatrix(i + 1, 1, QStringLiteral("Y"));
    }
}

void frmStaffSalaryDetail::SalaryDetail()
{
    m_editor->discard();
    msfSalaryDetail->clear();
    // The member is matched in the join condition, not in the where clause, so a head without a
    // stored amount is still listed, with 0. A null ManualEntry counts as 'Y', and any SalaryType
    // other than 'A' shows as Deduction.
    FillGridFromSql(msfSalaryDetail,
                    QStringLiteral("select s.Salaryid as \"#key\", s.Salaryid as \"SalaryID\", s.Salaryname as \"SalaryName\", "
                                   "case when s.SalaryType = 'A' then 'Addition' else 'Deduction' end as \"Add/Less\", "
                                   "coalesce(ss.Amount, 0) as \"Amount\" from SalaryMaster s "
                                   "left join StaffSalaryDetail ss on ss.Salaryid = s.Salaryid and ss.StaffID = ? "
                                   "where coalesce(s.ManualEntry, 'Y') = 'Y' order by s.DisplayOrder nulls first, s.Salaryid"),
                    {m_staffId}, 450, -1, 5000, false);
    if (msfSalaryDetail->rows() > 2)
        msfSalaryDetail->setRows(msfSalaryDetail->rows() - 1);
}

void frmStaffSalaryDetail::FillAttributes()
{
    // A member without stored flags gets the defaults of SalaryFlags.
    const SalaryFlags f = loadSalaryFlags(gConn(), m_staffId).value_or(SalaryFlags());
    const bool flags[] = {f.pf, f.esi, f.loan, f.advance};
    for (int i = 0; i < 4; ++i)
        msfAttributes->setTextMatrix(i + 1, 1, flags[i] ? QStringLiteral("Y") : QStringLiteral("N"));
}

void frmStaffSalaryDetail::chooseMember(int row)
{
    const QVariant key = msfStaffDetail->rowKey(row);
    // A row without a key leaves the earlier choice and its colour as they were.
    if (!key.isValid())
        return;
    // Repainting every row also removes the green from the member chosen before.
    for (int r = 1; r < msfStaffDetail->rows(); ++r)
        msfStaffDetail->setRowBackColor(r, r == row ? kGreen : kPlain);
    // Must be set before the two calls below, which load by it.
    m_staffId = key.toLongLong();
    SalaryDetail();
    FillAttributes();
    if (msfSalaryDetail->rows() > 1) {
        m_editor->moveTo(1, kAmountCol);
        txtAdd->setFocus();
    }
}

bool frmStaffSalaryDetail::cmdSave_Click()
{
    // F2 can be pressed while an amount is still being typed, so the open edit is committed before
    // the grid is read.
    m_editor->commit();
    StandingSalary s;
    s.staffId = m_staffId;
    bool* flags[] = {&s.flags.pf, &s.flags.esi, &s.flags.loan, &s.flags.advance};
    for (int i = 0; i < 4; ++i)
        *flags[i] = msfAttributes->textMatrix(i + 1, 1) == QLatin1String("Y");
    // All amounts are parsed before the connection is opened, so one invalid text stops the save
    // with nothing written and the form left as typed.
    if (!runShowingErrors([&] {
            for (int r = 1; r < msfSalaryDetail->rows(); ++r) {
                const QVariant head = msfSalaryDetail->rowKey(r);
                if (!head.isValid())
                    continue;
                const QString text = msfSalaryDetail->textMatrix(r, kAmountCol).trimmed();
                // Stays empty for a blank cell, which keeps "no amount" apart from a typed 0; the
                // head is passed on in both cases.
                std::optional<Money> amount;
                if (!text.isEmpty()) {
                    const auto n = parseTypedNumber(text);
                    amount = n ? Money::parse(n->text()) : std::nullopt;
                    if (!amount)
                        throw DbError(QStringLiteral("Invalid Amount"));
                }
                s.amounts.append({head.toLongLong(), amount});
            }
        }))
        return false;
    if (!OpenConnection() || !runShowingErrors([&] { saveStandingSalary(gConn(), school::sessionContext(), s); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    // The save is already done here, so an error while reloading is shown but the result is still
    // true.
    runShowingErrors([this] { ClearForm(); });
    msfStaffDetail->view()->setFocus();
    return true;
}

bool frmStaffSalaryDetail::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == msfStaffDetail->view() && enter) {
            const int row = msfStaffDetail->row();
            runShowingErrors([this, row] { chooseMember(row); });
            // Returning true consumes the key, so the grid view doesn't act on it as well.
            return true;
        }
        if (watched == msfAttributes->view()) {
            if (enter) {
                cmdSave->setFocus();
                return true;
            }
            if (key->key() == Qt::Key_Space) {
                const int row = msfAttributes->row();
                // Only the four attribute rows toggle; on the header Space is swallowed without
                // effect.
                if (row >= 1 && row <= 4)
                    msfAttributes->setTextMatrix(
                        row, 1, msfAttributes->textMatrix(row, 1) == QLatin1String("Y") ? QStringLiteral("N") : QStringLiteral("Y"));
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::staff
