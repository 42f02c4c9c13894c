/*
 * Loads fee rows through the filters, lets the user type a concession and an exclusion in each,
 * and writes both back by FeesRefno. cmdSearch_Click fills msfEntry; m_editor then drives the
 * typing through amountTyped and amountLeft, and cmdSave_Click collects the grid rows for
 * saveFeeReductions. The report is a second grid, msfView, laid over the first and read from the
 * database, so it shows saved amounts and not those still in the entry grid. setGrid restores
 * captions and widths after a clear or a fill, and throws DbError when FeesMaster is empty.
 */
#include "feesetup/frmStudentFeesConcession.h"
#include "feesetup/ConcessionService.h"

#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "school/RowFragments.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vx::feesetup {

namespace {

const char* const kChanged = "Changed"; // row value: the user typed an amount in the row

// Sum collected for one fee row and student. The coalesce matters because a null here would make
// Payable null too. It must stay above kEntryColumns, which reads it while the file-level objects
// are built in the order they are defined. The aliases f and s have to exist in the statement that
// feeRowStatement builds.
const QString kPaid = QStringLiteral(
    "coalesce((select sum(c.FeesAmount) from StudentFeesCollection c where c.FeesRefno = f.FeesRefno "
    "and c.StudentNo = s.StudentNo and ") + school::liveRow("c") + QStringLiteral("), 0)");

// The entry grid: key FeesRefno, value StudentNo, then the shown columns.
const QString kEntryColumns = QStringLiteral(
    "f.FeesRefno as \"#key\", s.StudentNo as \"#StudentNo\", 0 as \"S.No\", s.StudentNo as \"Student No\", "
    "s.StudentName as \"Student Name\", f.FeesRefno as \"FeesRefno\", fm.FeesName as \"Fees Name\", "
    "ft.FeesTermName as \"Fees Term\", to_char(f.EntryDate, 'DD/MM/YYYY') as \"Entry Date\", "
    "to_char(f.LastDate, 'DD/MM/YYYY') as \"Last Date\", coalesce(f.FeesAmount, 0) as \"FeesAmount\", "
    "coalesce(f.ConAmount, 0) as \"Concession\", coalesce(f.ExcAmount, 0) as \"Exclusion\", %1 as \"Paid\", "
    "%2 - %1 as \"Payable\"")
    .arg(kPaid, school::netDue("f", true));

// The report: the student with class and section names, no payments.
const QString kReportColumns = QStringLiteral(
    "0 as \"SNo\", s.StudentName || ' - ' || coalesce(%1, '') || ' - ' || coalesce(%2, '') as \"StudentName\", "
    "f.FeesRefno as \"FeesRefno\", fm.FeesName as \"FeesName\", ft.FeesTermName as \"FeesTermName\", "
    "to_char(f.EntryDate, 'DD/MM/YYYY') as \"Entry Date\", to_char(f.LastDate, 'DD/MM/YYYY') as \"Last Date\", "
    "coalesce(f.FeesAmount, 0) as \"FeesAmount\", coalesce(f.ConAmount, 0) as \"Concession\", "
    "coalesce(f.ExcAmount, 0) as \"Exclusion\", "
    "%3 as \"Payable\"")
    .arg(levelNameByIdSql(QStringLiteral("s.ClassID")), levelNameByIdSql(QStringLiteral("s.SectionID")),
         school::netDue("f", true));

// An amount cell: empty is 0; a plain number; nullopt otherwise.
std::optional<Money> cellReduction(const QString& text)
{
    if (text.trimmed().isEmpty())
        return Money();
    return parseTypedMoney(text);
}

} // namespace

frmStudentFeesConcession::frmStudentFeesConcession(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStudentFeesConcession"));
    setWindowTitle(QStringLiteral("Student Fees Concession Entry"));

    filters = new FeeRowFilterPanel(this);
    cmdSearch = makeButton(this, "cmdSearch", "Search");
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filters, 1);
    filterRow->addWidget(cmdSearch, 0, Qt::AlignBottom);

    msfEntry = named(new Grid(this), "msfEntry");
    txtAdd = named(new QLineEdit(msfEntry), "txtAdd");
    txtAdd->setAlignment(Qt::AlignRight);
    msfView = named(new Grid(this), "msfView");
    auto* grids = new QStackedLayout;
    // The layout keeps both grids in one place without hiding either, so msfView has to be hidden,
    // shown and raised by hand.
    grids->setStackingMode(QStackedLayout::StackAll);
    grids->addWidget(msfEntry);
    grids->addWidget(msfView);

    cmdSave = makeButton(this, "cmdSave", "Save");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");
    cmdView = makeButton(this, "cmdView", "&View");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdView, cmdSave, cmdCancel, cmdPrint, cmdExcel, cmdExit})
        buttons->addWidget(b);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(filterRow);
    outer->addLayout(grids, 1);
    outer->addLayout(buttons);

    GridCellEditor::Config cfg;
    cfg.editableCols = {ColConcession, ColExclusion};
    cfg.enter = GridCellEditor::EnterRule::AcrossRowThenSave;
    cfg.rebuild = [this] { setGrid(); };
    cfg.renumberOnLeave = true;
    cfg.saveButton = cmdSave;
    // col is captured by value because the hooks run long after this loop has ended, and each must
    // know its own column to find the other reduction.
    for (int col : {int(ColConcession), int(ColExclusion)})
        cfg.textHooks[col] = [this, col](int row, const QString& text) { return amountTyped(row, col, text); };
    cfg.leaveHook = [this](int row, int col) { amountLeft(row, col); };
    m_editor = new GridCellEditor(msfEntry, txtAdd, cfg, this);

    // Clicks go through runShowingErrors so that a DbError, such as the one from setGrid, is shown
    // and does not escape from the slot, which Qt does not support.
    connect(cmdSearch, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdSearch_Click(); }); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdSave_Click(); }); });
    connect(cmdView, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdView_Click(); }); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdPrint_Click(); }); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdExcel_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        runShowingErrors([this] {
            ClearForm();
            SetFocusFunc();
        });
    });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    ApplyFormStyle(this);
    // m_editor must exist by now, as ClearForm discards its edit first. The call is not wrapped,
    // so a DbError leaves the constructor and no window comes to be.
    ClearForm();
    m_handler = new clsEventHandler(this);
    filters->SetSearchOption();
    m_handler->ClassInit(this, filters->firstLevelCombo());
    m_handler->keepEnterKey(txtAdd);
    // Qt runs the filter installed last first, so this window sees a key before filters put on the
    // same widgets earlier.
    for (QWidget* w : {static_cast<QWidget*>(txtAdd), static_cast<QWidget*>(msfView->view()),
                       static_cast<QWidget*>(msfEntry->view())})
        w->installEventFilter(this);
    resize(980, 600);
}

bool frmStudentFeesConcession::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && msfView->isVisible())
        msfView->hide(); // the editor then acts on Escape as well
    return QWidget::eventFilter(watched, event);
}

void frmStudentFeesConcession::ClearForm()
{
    // The open edit is dropped before the grid under it is emptied. The two rows set next are the
    // heading and one blank row, which setGrid needs because it writes to row 1.
    m_editor->discard();
    msfEntry->clear();
    msfEntry->setRows(2);
    msfView->hide();
    filters->clear();
    setGrid();
}

void frmStudentFeesConcession::setGrid()
{
    // Checked before the grid is changed, so a DbError leaves it as it was. The editor also calls
    // this function as its rebuild step, so it can run on a filled grid and must leave the amounts
    // alone.
    if (!queryValue(gConn(), QStringLiteral("select 1 from FeesMaster limit 1")).isValid())
        throw DbError(QStringLiteral("Please Enter Fees Master"));
    // Seven widths serve columns 0 to 6, ending at Entry Date, and twelve captions serve 0 to 11,
    // ending at Paid; the loop limits 7 and 12 must change with the arrays. A width of 0 keeps
    // FeesRefno and Fees Term out of sight.
    static const int widths[] = {800, 1200, 2800, 0, 2000, 0, 1500};
    static const char* const captions[] = {"S.No",     "Student No", "Student Name", "FeesRefno",
                                           "Fees Name", "Fees Term", "Entry Date",   "Last Date",
                                           "FeesAmount", "Concession", "Exclusion",  "Paid"};
    GridUpdate update(msfEntry);
    msfEntry->setCols(ColCount);
    for (int c = 0; c < 7; ++c)
        msfEntry->setColWidth(c, widths[c]);
    for (int c = 0; c < 12; ++c)
        msfEntry->setTextMatrix(0, c, QString::fromLatin1(captions[c]));
    msfEntry->setRowHeight(0, 350);
    msfEntry->setRowHeight(1, 350);
    if (msfEntry->textMatrix(1, ColSNo).isEmpty())
        msfEntry->setTextMatrix(1, ColSNo, QStringLiteral("1"));
    FitGridColumns(msfEntry, 14500);
}

void frmStudentFeesConcession::SetFocusFunc()
{
    if (QComboBox* first = filters->firstLevelCombo()) {
        first->setFocus();
        return;
    }
    m_editor->moveTo(msfEntry->rows() - 1, ColStudentNo);
}

void frmStudentFeesConcession::cmdSearch_Click()
{
    msfView->hide();
    m_editor->discard();
    const BoundSql sql = feeRowStatement(kEntryColumns, filters->filter());
    const bool found = FillGridFromSql(msfEntry, sql.sql, sql.values, 350, ColSNo, 0, false);
    // A fill is expected to end in a spare row: one match gives heading, match and spare, three
    // rows in all. Two rows or fewer therefore count as nothing found, and the grid goes back to
    // its blank form.
    if (!found || msfEntry->rows() <= 2) {
        msfEntry->clear();
        msfEntry->setRows(2);
        setGrid();
        m_editor->moveTo(1, ColConcession);
        return;
    }
    msfEntry->removeRow(msfEntry->rows() - 1);
    bandRowsByStudent(msfEntry, ColStudentNo, ColFeesAmount);
    setGrid();
    m_editor->moveTo(1, ColConcession);
}

// Checks a text while it is typed; false marks it as refused. The other reduction of the row is
// read from the grid, so it counts against the fee even when it is not saved yet.
bool frmStudentFeesConcession::amountTyped(int row, int col, const QString& text)
{
    const std::optional<Money> typed = cellReduction(text);
    if (!typed) {
        // digit groups being typed ("1," on the way to "1,500") wait for the next key
        QString plain = text;
        // This path returns before the row is marked as changed. A cell still reading "1," at the
        // save is refused there, because cmdSave_Click parses it again.
        plain.remove(QLatin1Char(','));
        if (plain != text && parseTypedMoney(plain))
            return true;
        msgInfo(QStringLiteral("Invalid Amount"));
        return false;
    }
    // Zero skips the limit, so a reduction can be taken back even on a row already settled beyond
    // its fee.
    if (!typed->isZero()) {
        const int otherCol = col == ColConcession ? ColExclusion : ColConcession;
        const Money other = cellReduction(msfEntry->textMatrix(row, otherCol)).value_or(Money());
        const Money fee = cellMoney(msfEntry, row, ColFeesAmount);
        const Money paid = cellMoney(msfEntry, row, ColPaid);
        if (!reductionWithinFee(fee, paid, other, *typed)) {
            msgInfo(QStringLiteral("Invalid Amount"));
            return false;
        }
    }
    // amountLeft reads this mark to tell typed amounts from loaded ones.
    msfEntry->setRowValue(row, QString::fromLatin1(kChanged), true);
    return true;
}

// Works out Payable again when a reduction cell is left. Fee 1000, concession 200, exclusion 100
// and paid 800 give -100; if the user typed in that row, both reductions become 0 and Payable is
// 200. A row loaded with a negative balance and not typed in keeps its amounts.
void frmStudentFeesConcession::amountLeft(int row, int col)
{
    if ((col != ColConcession && col != ColExclusion) || !msfEntry->rowKey(row).isValid())
        return;
    const auto payable = [&] {
        return cellMoney(msfEntry, row, ColFeesAmount)
            - cellReduction(msfEntry->textMatrix(row, ColConcession)).value_or(Money())
            - cellReduction(msfEntry->textMatrix(row, ColExclusion)).value_or(Money())
            - cellMoney(msfEntry, row, ColPaid);
    };
    Money due = payable();
    // a row settled beyond its fee: the amounts the user typed there go back to 0
    if (due < Money() && msfEntry->rowValue(row, QString::fromLatin1(kChanged)).toBool()) {
        msfEntry->setTextMatrix(row, ColConcession, QStringLiteral("0"));
        msfEntry->setTextMatrix(row, ColExclusion, QStringLiteral("0"));
        due = payable();
    }
    // Text and stored value are written together, so a reader of either gets the same amount.
    msfEntry->setTextMatrix(row, ColPayable, due.toString());
    msfEntry->setCellValue(row, ColPayable, QVariant::fromValue(due));
}

bool frmStudentFeesConcession::cmdSave_Click()
{
    // Brings the amount in the open editor into the grid, so it must come before the rows are
    // read.
    m_editor->commit();
    if (levelShown(LevelClass) && filters->cboClass->currentText().trimmed().isEmpty()) {
        msgInfo(QStringLiteral("Select Class"));
        return false;
    }
    if (levelShown(LevelSection) && filters->cboSection->currentText().trimmed().isEmpty()) {
        msgInfo(QStringLiteral("Select Section"));
        return false;
    }
    // Every row with a key is collected, changed or not. One unreadable amount ends the save
    // before saveFeeReductions is called, so a bad cell cannot leave half the list written.
    QList<FeeReduction> rows;
    for (int r = 1; r < msfEntry->rows(); ++r) {
        const QVariant key = msfEntry->rowKey(r);
        if (!key.isValid())
            continue;
        const std::optional<Money> concession = cellReduction(msfEntry->textMatrix(r, ColConcession));
        const std::optional<Money> exclusion = cellReduction(msfEntry->textMatrix(r, ColExclusion));
        if (!concession || !exclusion) {
            msgInfo(QStringLiteral("Invalid Amount"));
            return false;
        }
        rows.append({key.toLongLong(), *concession, *exclusion});
    }
    if (!OpenConnection())
        return false;
    if (!runShowingErrors([&] { saveFeeReductions(gConn(), rows); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    runShowingErrors([this] {
        ClearForm();
        SetFocusFunc();
    });
    return true;
}

bool frmStudentFeesConcession::cmdView_Click()
{
    m_editor->commit();
    const BoundSql sql = feeRowStatement(kReportColumns, filters->filter(),
                                         QStringLiteral("and (coalesce(f.ConAmount, 0) > 0 or coalesce(f.ExcAmount, 0) > 0)"));
    QSqlQuery q = runQuery(sql.sql, sql.values);
    if (!nextRow(q)) {
        msfView->hide();
        return false;
    }
    // q already stands on its first row here. Counted from 0 in kReportColumns, 7 to 10 are
    // FeesAmount, Concession, Exclusion and Payable, so a column added before them shifts these
    // numbers.
    FillGridWithSubTotals(msfView, q, 1, 2, {10, 9, 8, 7}, 350, 14500, 0);
    msfView->show();
    msfView->raise();
    return true;
}

void frmStudentFeesConcession::cmdPrint_Click()
{
    // The report is read afresh first, so an old grid is not printed, and no dialog opens when no
    // row carries a reduction.
    if (!cmdView_Click())
        return;
    ShowPrintDialog(msfView, true, true, QStringLiteral("Concession Report"), QStringLiteral("Arial"), QString(),
                    QStringLiteral("Arial"), QString(), QStringLiteral("Arial"), 100);
}

void frmStudentFeesConcession::cmdExcel_Click()
{
    if (cmdView_Click())
        ExportGridToExcel(msfView);
}

} // namespace vx::feesetup
