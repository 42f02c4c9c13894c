/*
 * Builds the entry screen and drives one path from typed student number to saved bills. The
 * constructor hands msfEntry to a GridCellEditor whose hooks call back into studentEntered and
 * showTotal. studentEntered looks the student up for the chosen fee and term, fills the row's
 * cells and keeps the ids as row values, which cmdSave_Click later reads back into an OldBillSave
 * for saveOldBills. Fee and term therefore have to be chosen before any student number is entered.
 * ClearForm brings the screen back to one blank row, at construction, on cancel and after a
 * successful save.
 */
#include "feeadjust/frmOldFeesBillUpdate.h"

#include "school/FeeIdList.h"
#include "receipts/CollectionContext.h"
#include "receipts/OtherFeesLookup.h"
#include "receipts/OtherFeesReceiptList.h"
#include "receipts/ReceiptScreenParts.h"
#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/Sql.h"
#include "feeadjust/OldBillEntry.h"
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

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx::feeadjust {

namespace {
constexpr int kBillRowHeight = 400;
constexpr int kBillFitWidth = 14500;
// Keys of the values studentEntered keeps on a row beside its cell text. cmdSave_Click reads them
// back under the same keys.
const QString kBillStudent = QStringLiteral("StudentNo");
const QString kBillRefno = QStringLiteral("FeesRefno");

// The query must give the name first and the id second, because studentEntered takes the id from
// currentData. Index -1 leaves nothing chosen, so the user has to pick before a lookup is
// accepted.
void fillWithIds(QComboBox* combo, const QString& sql)
{
    QSqlQuery q = runQuery(sql);
    FillComboFromRecordset(combo, q, 0, 1);
    combo->setCurrentIndex(-1);
}

// Looks only at the three cells the user types into, so a row holding just its serial number, or
// spaces, still counts as blank and is skipped on save.
bool rowBlank(const Grid* g, int r)
{
    for (int c : {frmOldFeesBillUpdate::ColStudentNo, frmOldFeesBillUpdate::ColBillNo, frmOldFeesBillUpdate::ColPaid})
        if (!g->textMatrix(r, c).trimmed().isEmpty())
            return false;
    return true;
}
} // namespace

frmOldFeesBillUpdate::frmOldFeesBillUpdate(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmOldFeesBillUpdate"));
    setWindowTitle(QStringLiteral("Old Fees Bill Update"));

    dtpRecpDate = makeDate(this, "dtpRecpDate");
    cboFees = named(new QComboBox(this), "cboFees");
    cboTerm = named(new QComboBox(this), "cboTerm");
    cboFees->setMinimumWidth(180);
    cboTerm->setMinimumWidth(140);
    lblClass = makeLabel(this, "lblClass", "Class");
    lblSection = makeLabel(this, "lblSection", "Section");
    // SetEntryGrid takes the class and section captions from these two labels, so they get their
    // text before the first ClearForm at the end of the constructor.
    lblClass->setText(levelCaption(LevelClass));
    lblSection->setText(levelCaption(LevelSection));
    lblClass->hide(); // they caption the grid's columns
    lblSection->hide();
    msfEntry = named(new Grid(this), "msfEntry");
    txtAdd = makeEdit(this, "txtAdd");
    txtTotal = makeEdit(this, "txtTotal");
    txtTotal->setReadOnly(true);
    txtTotal->setAlignment(Qt::AlignRight);
    msfSearch = named(new Grid(this), "msfSearch");
    msfView = named(new Grid(this), "msfView");
    cmdSave = makeButton(this, "cmdSave", "&Save-F2");
    cmdCancel = makeButton(this, "cmdCancel", "&Clear-F3");
    cmdReceipt = makeButton(this, "cmdReceipt", "&Print-F5");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel-F11");
    cmdExit = makeButton(this, "cmdExit", "E&xit-F12");

    auto* head = new QHBoxLayout;
    head->addWidget(makeLabel(this, "lblRecpDate", "Date"));
    head->addWidget(dtpRecpDate);
    head->addSpacing(16);
    head->addWidget(makeLabel(this, "lblTerm", "Term"));
    head->addWidget(cboTerm);
    head->addSpacing(16);
    head->addWidget(makeLabel(this, "lblFees", "Fees"));
    head->addWidget(cboFees);
    head->addStretch(1);
    auto* totals = new QHBoxLayout;
    totals->addStretch(1);
    totals->addWidget(makeLabel(this, "lblTotal", "Total"));
    totals->addWidget(txtTotal);
    auto* lists = new QGridLayout;
    lists->addWidget(msfSearch, 0, 0);
    lists->addWidget(msfView, 0, 0); // shown over the search list
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(head);
    outer->addWidget(msfEntry, 3);
    outer->addLayout(totals);
    outer->addLayout(lists, 2);
    outer->addLayout(buttonRow({cmdSave, cmdCancel, cmdReceipt, cmdExcel, cmdExit}));
    resize(1000, 640);
    setTabOrder(dtpRecpDate, cboTerm);
    setTabOrder(cboTerm, cboFees);
    setTabOrder(cboFees, cmdSave);

    GridCellEditor::Config cfg;
    cfg.editableCols = {ColStudentNo, ColBillNo, ColPaid};
    cfg.enter = GridCellEditor::EnterRule::AcrossRow;
    cfg.rebuild = [this] { SetEntryGrid(); };
    cfg.escape = GridCellEditor::EscapeKind::SaveOnly;
    cfg.saveButton = cmdSave;
    // A false result from studentEntered means the number was refused and the row's cells were
    // left as they were.
    cfg.enterHooks[ColStudentNo] = [this](const QString& text) { return studentEntered(text); };
    // Only the Paid column feeds the total, so leaving another cell needs no new sum.
    cfg.leaveHook = [this](int, int col) {
        if (col == ColPaid)
            showTotal();
    };
    cfg.pickList = msfSearch;
    // Offers a pick list only for a non-empty student number. The values travel apart from the SQL
    // text and are bound to it, so the typed text is not pasted into the statement.
    cfg.pickQuery = [](int col, const QString& text) -> std::optional<GridCellEditor::PickQuery> {
        if (col != ColStudentNo || text.isEmpty())
            return std::nullopt;
        const BoundSql q = receipts::otherFeesStudentSearch(text, receipts::LevelNames(), gStudyYearId.toInt());
        return GridCellEditor::PickQuery{q.sql, q.values};
    };
    // The counter moves on only for a level that is shown, so the captions stand side by side from
    // column 3: with two levels shown they land in columns 3 and 4.
    cfg.pickFilled = [this](int) {
        int col = 3;
        for (int level = LevelYear; level <= LevelSection; ++level)
            if (levelShown(level))
                msfSearch->setTextMatrix(0, col++, levelCaption(level));
    };
    m_editor = new GridCellEditor(msfEntry, txtAdd, cfg, this);
    // The date is passed as a callback, so the list gets the picker's value at the moment it asks
    // and not the one at construction. The query below reads the global fee id list at call time
    // in the same way.
    m_list = new receipts::OtherFeesReceiptList(msfView, [this] { return dtpRecpDate->date(); }, dtpRecpDate,
                                                  school::printType(school::ReceiptKind::OtherFee), this);
    m_list->setQuery([](const QDate& date) { return oldBillReceiptList(date, school::feeIdList(gOtherFeesIdList)); });

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdReceipt, &QPushButton::clicked, this, [this] { cmdReceipt_Click(); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { cmdExcel_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
    bindKeys(this, {{Qt::Key_F2, cmdSave}, {Qt::Key_F3, cmdCancel}, {Qt::Key_F5, cmdReceipt},
                    {Qt::Key_F11, cmdExcel}, {Qt::Key_F12, cmdExit}});
    cboFees->installEventFilter(this);

    ApplyFormStyle(this, StyleAll & ~StyleParts(StyleFont));
    // Has to come after m_editor and m_list are created, since ClearForm uses both.
    ClearForm();
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, dtpRecpDate);
    handler->keepEnterKey(txtAdd);
    // Enter in the fees box belongs to eventFilter, which jumps from there into the grid.
    handler->keepEnterKey(cboFees);
}

// Drops the open cell edit first, so nothing half typed outlives the reset. The date is set after
// ClearFormControls so that today's date is what remains.
void frmOldFeesBillUpdate::ClearForm()
{
    m_editor->discard();
    ClearFormControls(this);
    dtpRecpDate->setDate(QDate::currentDate());
    msfEntry->clear();
    msfEntry->setRows(2);
    m_list->hide();
    msfEntry->show();
    // The combos are reloaded on each reset. A failed query is reported and its result ignored, so
    // the grid below is still set up.
    runShowingErrors([&] {
        fillWithIds(cboFees, QStringLiteral("select FeesName, FeesID from FeesMaster order by FeesID"));
        fillWithIds(cboTerm, QStringLiteral("select FeesTermName, FeesTermID from FeesTermMaster order by FeesTermID"));
    });
    SetEntryGrid();
    msfEntry->setCurrentCell(1, ColSNo);
}

// Also runs as the editor's rebuild callback while rows are filled in. It therefore rewrites only
// headings, widths, alignment and heights, adds rows only when there are fewer than two, and
// numbers row 1 only if its serial cell is empty.
void frmOldFeesBillUpdate::SetEntryGrid()
{
    GridUpdate update(msfEntry);
    msfEntry->setCols(9);
    if (msfEntry->rows() < 2)
        msfEntry->setRows(2);
    msfEntry->setFixedRows(1);
    msfEntry->setFixedCols(1);
    const QString captions[] = {QStringLiteral("S.No"), QStringLiteral("Student No"), QStringLiteral("Student Name"),
                                lblClass->text(), lblSection->text(), QStringLiteral("BillNo"), QStringLiteral("Fees"),
                                QStringLiteral("Paid"), QStringLiteral("FeesRefno")};
    // The last width is 0: the FeesRefno column holds its value without being seen. The order must
    // follow the Column enum, as must the captions.
    const int widths[] = {500, 1500, 4000, 1500, 1500, 1000, 1500, 1500, 0};
    for (int c = 0; c < 9; ++c) {
        msfEntry->setTextMatrix(0, c, captions[c]);
        msfEntry->setColWidth(c, widths[c]);
    }
    // Overrides the 1500 set in the loop, so a level that is switched off takes no room. This must
    // precede FitGridColumns, which works on the final widths.
    msfEntry->setColWidth(ColClass, levelShown(LevelClass) ? 1500 : 0);
    msfEntry->setColWidth(ColSection, levelShown(LevelSection) ? 1500 : 0);
    for (int c : {ColBillNo, ColFees, ColPaid})
        msfEntry->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    FitGridColumns(msfEntry, kBillFitWidth);
    msfEntry->setRowHeight(0, kBillRowHeight);
    msfEntry->setRowHeight(1, kBillRowHeight);
    if (msfEntry->textMatrix(1, ColSNo).isEmpty())
        msfEntry->setTextMatrix(1, ColSNo, QStringLiteral("1"));
}

// Runs when a student number is entered. A missing fee or term, a failed query or an unknown
// student gives a message and false before any cell is written, so an earlier lookup on that row
// stays whole.
bool frmOldFeesBillUpdate::studentEntered(const QString& text)
{
    if (cboFees->currentIndex() < 0 || cboTerm->currentIndex() < 0) {
        msgInfo(QStringLiteral("Please Select Valid Fees"));
        return false;
    }
    const qint64 feesId = cboFees->currentData().toLongLong();
    const qint64 termId = cboTerm->currentData().toLongLong();
    std::optional<OldBillStudent> found;
    if (!runShowingErrors([&] {
            found = findOldBillStudent(gConn(), receipts::sessionContext(), leadingNumber(text), feesId, termId);
        }))
        return false;
    if (!found) {
        msgInfo(QStringLiteral("Please Select Valid Student No"));
        return false;
    }
    const int r = msfEntry->row();
    msfEntry->setTextMatrix(r, ColStudentName, found->name);
    msfEntry->setTextMatrix(r, ColClass, found->className);
    msfEntry->setTextMatrix(r, ColSection, found->sectionName);
    receipts::setMoneyCell(msfEntry, r, ColFees, found->balance);
    // Paid starts as the full balance, so a bill settled in full needs no typing: a balance of
    // 1500 puts 1500 in both Fees and Paid. Looking the student up again overwrites an amount
    // typed by hand.
    receipts::setMoneyCell(msfEntry, r, ColPaid, found->balance);
    msfEntry->setTextMatrix(r, ColFeesRefno, QString::number(found->feesRefno));
    // These values, not the visible cells, are what cmdSave_Click uses for the student and the fee
    // reference.
    msfEntry->setRowValue(r, kBillStudent, found->studentNo);
    msfEntry->setRowValue(r, kBillRefno, found->feesRefno);
    showTotal();
    return true;
}

// Sums from row 1 to skip the heading. Text that does not parse as money adds nothing: 500, abc
// and 250 give 750.
void frmOldFeesBillUpdate::showTotal()
{
    Money sum;
    for (int r = 1; r < msfEntry->rows(); ++r)
        if (const std::optional<Money> m = parseTypedMoney(msfEntry->textMatrix(r, ColPaid)))
            sum += *m;
    txtTotal->setText(sum.toString());
}

bool frmOldFeesBillUpdate::cmdSave_Click()
{
    // Moves text still in the edit box into its cell, so the loop below reads what the user last
    // typed.
    m_editor->commit();
    OldBillSave save;
    save.feesName = cboFees->currentText();
    save.termName = cboTerm->currentText();
    save.date = dtpRecpDate->date();
    for (int r = 1; r < msfEntry->rows(); ++r) {
        if (rowBlank(msfEntry, r))
            continue;
        OldBillRow row;
        // the student the row was looked up for, while the cell still shows him
        const QVariant looked = msfEntry->rowValue(r, kBillStudent);
        // If the row was looked up for 1201 and the cell now reads 1305, the stored ids belong to
        // someone else; they are not copied and the row keeps OldBillRow's defaults. The row is
        // still added, with bill number and amount as typed text.
        if (looked.isValid() && looked.toLongLong() == leadingNumber(msfEntry->textMatrix(r, ColStudentNo))) {
            row.studentNo = looked.toLongLong();
            row.feesRefno = msfEntry->rowValue(r, kBillRefno).toLongLong();
        }
        row.billNoText = msfEntry->textMatrix(r, ColBillNo);
        row.paidText = msfEntry->textMatrix(r, ColPaid);
        save.rows << row;
    }
    if (!OpenConnection())
        return false;
    // On failure the method returns before ClearForm, so the typed rows stay on screen for another
    // try.
    if (!runShowingErrors([&] { saveOldBills(gConn(), receipts::sessionContext(), save); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    ClearForm();
    dtpRecpDate->setFocus(Qt::OtherFocusReason);
    return true;
}

void frmOldFeesBillUpdate::cmdCancel_Click()
{
    ClearForm();
    dtpRecpDate->setFocus(Qt::OtherFocusReason);
}

void frmOldFeesBillUpdate::cmdReceipt_Click()
{
    m_list->show();
}

void frmOldFeesBillUpdate::cmdExcel_Click()
{
    m_list->exportToExcel();
}

bool frmOldFeesBillUpdate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboFees && isPlainEnterKey(event)) {
        // Row 0 is the heading, so the jump goes to row 1 at the least. Returning true ends the
        // key event here, and the combo does not get it.
        m_editor->moveTo(qMax(1, msfEntry->row()), ColStudentNo);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::feeadjust
