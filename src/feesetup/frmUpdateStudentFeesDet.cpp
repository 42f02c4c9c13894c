/*
 * Shows the fee rows picked by the filters and lets the user retype their amounts. cmdSearch_Click
 * fills msfEntry, m_editor handles typing in the FeesAmount column, and cmdSave_Click turns the
 * keyed grid rows into StudentFeeRow records for saveStudentFeeRows. Query columns whose names
 * begin with # are not grid columns; they carry the key and the values the save needs. setGrid
 * restores the headings after a fill or a clear. Once the window is loaded it returns false when
 * FeesMaster is empty, and its callers stop because the window is closing.
 */
#include "feesetup/frmUpdateStudentFeesDet.h"

#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "feesetup/FeeRowFilterPanel.h"
#include "feesetup/StudentFeeRowsService.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx::feesetup {

namespace {

// The order follows the columns of kFeeRowColumns that have no #, and the captions and widths in
// setGrid; a change in one has to be made in the others.
enum Col { ColSNo, ColStudentNo, ColStudentName, ColRefno, ColFeesName, ColTerm, ColEntry, ColLast, ColAmount, ColCount };

// The dates are cast to date, not formatted as text, so cmdSave_Click can read them back with
// toDate however the grid shows them.
const QString kFeeRowColumns = QStringLiteral(
    "f.FeesRefno as \"#key\", s.StudentNo as \"#StudentNo\", fm.FeesName as \"#FeesName\", "
    "ft.FeesTermName as \"#FeesTermName\", 0 as \"S.No\", s.StudentNo as \"Student No\", "
    "s.StudentName as \"Student Name\", f.FeesRefno as \"FeesRefno\", fm.FeesName as \"Fees Name\", "
    "ft.FeesTermName as \"Fees Term\", cast(f.EntryDate as date) as \"Entry Date\", "
    "cast(f.LastDate as date) as \"Last Date\", coalesce(f.FeesAmount, 0) as \"FeesAmount\"");

} // namespace

frmUpdateStudentFeesDet::frmUpdateStudentFeesDet(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmUpdateStudentFeesDet"));
    setWindowTitle(QStringLiteral("Update Student Fees Detail "));
    filters = new FeeRowFilterPanel(this);
    cmdSearch = makeButton(this, "cmdSearch", "Search");
    msfEntry = named(new Grid(this), "msfEntry");
    txtAdd = makeEdit(this, "txtAdd");
    txtAdd->setAlignment(Qt::AlignRight);
    txtAdd->hide();
    cmdSave = makeButton(this, "cmdSave", "Save");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* top = new QHBoxLayout;
    top->addWidget(filters, 1);
    top->addWidget(cmdSearch, 0, Qt::AlignBottom);
    auto* buttons = buttonRow({cmdSave, cmdCancel, cmdExit});
    auto* box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addWidget(msfEntry, 1);
    box->addLayout(buttons);

    GridCellEditor::Config cfg;
    cfg.editableCols = {ColAmount};
    cfg.enter = GridCellEditor::EnterRule::DownColumn;
    cfg.rebuild = [this] { setGrid(); };
    cfg.renumberOnLeave = true;
    cfg.saveButton = cmdSave;
    m_editor = new GridCellEditor(msfEntry, txtAdd, cfg, this);

    connect(cmdSearch, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdSearch_Click(); }); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        runShowingErrors([this] {
            if (ClearForm())
                SetFocusFunc();
        });
    });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    ApplyFormStyle(this);
    ClearForm(); // without a fee head the window does not open
    // Set only after the first ClearForm: until then setGrid throws and ends the constructor,
    // afterwards it shows the message and closes the window.
    m_loaded = true;
    m_handler = new clsEventHandler(this);
    m_handler->keepEnterKey(txtAdd);
    filters->SetSearchOption();
    m_handler->ClassInit(this, filters->firstLevelCombo());
    resize(1000, 600);
}

bool frmUpdateStudentFeesDet::ClearForm()
{
    m_editor->discard();
    msfEntry->clear();
    msfEntry->setRows(2);
    filters->clear();
    return setGrid();
}

bool frmUpdateStudentFeesDet::setGrid()
{
    if (!queryValue(gConn(), QStringLiteral("select 1 from FeesMaster limit 1")).isValid()) {
        const QString noFeeHead = QStringLiteral("Please Enter Fees Master");
        if (!m_loaded)
            throw DbError(noFeeHead);
        msgInfo(noFeeHead);
        close();
        return false;
    }
    static const char* const captions[] = {"S.No", "Student No", "Student Name", "FeesRefno", "Fees Name",
                                           "Fees Term", "Entry Date", "Last Date", "FeesAmount"};
    // Row 1 without a key means the grid holds no fee rows, so no fill has sized the last two
    // columns and they get the default width below.
    const bool empty = !msfEntry->rowKey(1).isValid();
    GridUpdate update(msfEntry);
    msfEntry->setCols(ColCount);
    for (int c = 0; c < ColCount; ++c)
        msfEntry->setTextMatrix(0, c, QString::fromLatin1(captions[c]));
    // -1 leaves a width alone, so on a filled grid Last Date and FeesAmount keep the one they
    // have.
    const int widths[] = {800, 1200, 2800, 0, 2000, 0, 1500, -1, -1};
    for (int c = 0; c < ColCount; ++c)
        if (widths[c] >= 0)
            msfEntry->setColWidth(c, widths[c]);
    if (empty) {
        msfEntry->setColWidth(ColLast, Grid::kDefaultColWidth);
        msfEntry->setColWidth(ColAmount, Grid::kDefaultColWidth);
    }
    msfEntry->setRowHeight(0, 350);
    msfEntry->setRowHeight(1, 350);
    if (msfEntry->textMatrix(1, ColSNo).isEmpty())
        msfEntry->setTextMatrix(1, ColSNo, QStringLiteral("1"));
    FitGridColumns(msfEntry, 14500);
    return true;
}

void frmUpdateStudentFeesDet::SetFocusFunc()
{
    if (QComboBox* first = filters->firstLevelCombo()) {
        first->setFocus();
        return;
    }
    msfEntry->setCurrentCell(msfEntry->rows() - 1, 1);
}

void frmUpdateStudentFeesDet::cmdSearch_Click()
{
    m_editor->discard();
    const BoundSql q = feeRowStatement(kFeeRowColumns, filters->filter());
    msfEntry->clear();
    if (FillGridFromSql(msfEntry, q.sql, q.values, 350, ColSNo, 0, false)) {
        // The fill is expected to end in a spare row, which is cut so that the banding sees fee
        // rows only.
        msfEntry->removeRow(msfEntry->rows() - 1);
        bandRowsByStudent(msfEntry, ColStudentNo, ColAmount - 1);
    } else {
        msfEntry->clear();
        msfEntry->setRows(2);
    }
    // The window is already closing here, so the editor must not be moved onto the grid.
    if (!setGrid())
        return;
    m_editor->moveTo(1, ColAmount);
}

// Each row with a key goes to the save, edited or not. The first unreadable amount stops it with
// the editor on that cell, before anything is written.
bool frmUpdateStudentFeesDet::cmdSave_Click()
{
    m_editor->commit();
    QList<StudentFeeRow> rows;
    for (int r = 1; r < msfEntry->rows(); ++r) {
        const QVariant key = msfEntry->rowKey(r);
        if (!key.isValid())
            continue;
        const QString typed = msfEntry->textMatrix(r, ColAmount).trimmed();
        // Blanks alone become 0, "250" becomes 250, and "abc" gives no value and ends the save.
        const std::optional<Money> amount = typed.isEmpty() ? std::optional<Money>(Money()) : parseTypedMoney(typed);
        if (!amount) {
            msgInfo(QStringLiteral("Invalid Amount"));
            m_editor->moveTo(r, ColAmount);
            return false;
        }
        StudentFeeRow row;
        row.feesRefno = key.toLongLong();
        // The student number and the names come from the row's stored values, so they do not
        // depend on the text in the cells.
        row.studentNo = msfEntry->rowValue(r, QStringLiteral("StudentNo")).toLongLong();
        row.feesName = msfEntry->rowValue(r, QStringLiteral("FeesName")).toString();
        row.termName = msfEntry->rowValue(r, QStringLiteral("FeesTermName")).toString();
        row.amount = *amount;
        row.entryDate = msfEntry->cellValue(r, ColEntry).toDate();
        row.lastDate = msfEntry->cellValue(r, ColLast).toDate();
        rows.append(row);
    }
    if (!OpenConnection())
        return false;
    // On an error the form is not cleared, so the typed amounts stay in the grid for another try.
    if (!runShowingErrors([&] { saveStudentFeeRows(gConn(), rows, gStudyYearId.toInt(), gUserId.toInt()); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    runShowingErrors([this] {
        if (ClearForm())
            SetFocusFunc();
    });
    return true;
}

} // namespace vx::feesetup
