/*
 * Fills and saves arrears through an entry grid: Load fills msfEntry from the filter boxes, an
 * in-place editor corrects or adds rows, and Save gathers the rows into one ArrearSave for
 * saveArrears. The editor calls back into the form when a student number or a fee head is entered;
 * those hooks look the value up and maintain the row's link to an existing arrear. Save reads that
 * link from a row value, not from the hidden cell. View lists stored arrears in msfView, where the
 * Delete key removes the current one. Clearing, loading and editing all rely on GridSetting to
 * restore the layout.
 */
#include "feeadjust/frmFeesArrearEntry.h"
#include "db/RowFragments.h"

#include "receipts/CollectionContext.h"
#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "feeadjust/ArrearEntry.h"
#include "feesetup/FeeRowFilterPanel.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::feeadjust {

namespace {
constexpr int kArrearRowHeight = 400;
constexpr int kArrearFitWidth = 14500;
// Keys of values kept on the entry row itself, outside its cells: the arrear the row stands for,
// and the student that arrear belongs to. studentEntered compares the second to decide whether the
// first still holds.
const QString kArrearRefno = QStringLiteral("FeesRefno");
const QString kArrearStudent = QStringLiteral("StudentNo");

QComboBox* arrearCombo(QWidget* owner, const char* name)
{
    QComboBox* combo = feesetup::makeEditableCombo(owner, name, 60); // level, fee, term and student names
    combo->setMinimumWidth(120);
    return combo;
}

// Only the first column of the query is used and no item data is attached, so the form passes fee
// heads and terms on by name, not by id.
void fillArrearNames(QComboBox* combo, const QString& sql)
{
    QSqlQuery q = runQuery(sql);
    FillComboFromRecordset(combo, q, 0, -1);
}
} // namespace

// The order matters towards the end: the editor needs msfEntry, txtAdd, msfSearch and cmdSave to
// exist, and ClearForm needs the editor, so it is called last.
frmFeesArrearEntry::frmFeesArrearEntry(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFeesArrearEntry"));
    setWindowTitle(QStringLiteral("Fees Arrear Detail Entry"));

    lblClass = makeLabel(this, "lblClass", "Class");
    lblSection = makeLabel(this, "lblSection", "Section");
    lblClass->setText(levelCaption(LevelClass));
    lblSection->setText(levelCaption(LevelSection));
    cboClass = arrearCombo(this, "cboClass");
    cboSection = arrearCombo(this, "cboSection");
    cboFeesTerm = arrearCombo(this, "cboFeesTerm");
    cboFeesName = arrearCombo(this, "cboFeesName");
    txtAmount = makeEdit(this, "txtAmount");
    txtAmount->setAlignment(Qt::AlignRight);
    chkHostelcomer = makeCheck(this, "chkHostelcomer", "Hostel Student");
    chkOldYear = makeCheck(this, "chkOldYear", "Old year");
    cmdLoad = makeButton(this, "cmdLoad", "Load");
    msfEntry = named(new Grid(this), "msfEntry");
    txtAdd = makeEdit(this, "txtAdd");
    ssvIEW = named(new QTabWidget(this), "ssvIEW");
    msfSearch = named(new Grid(ssvIEW), "msfSearch");
    msfView = named(new Grid(ssvIEW), "msfView");
    ssvIEW->addTab(msfSearch, QStringLiteral("Student Search"));
    ssvIEW->addTab(msfView, QStringLiteral("View"));
    cmdView = makeButton(this, "cmdView", "&View-F8");
    cmdSave = makeButton(this, "cmdSave", "&Save - F2");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel-F3");
    cmdExit = makeButton(this, "cmdExit", "E&xit-F12");

    auto* filters = new QGridLayout;
    const std::pair<QWidget*, QWidget*> fields[] = {
        {lblClass, cboClass},
        {lblSection, cboSection},
        {makeLabel(this, "lblFeesTerm", "Fees Term"), cboFeesTerm},
        {makeLabel(this, "lblFeesName", "Fees Name"), cboFeesName},
        {makeLabel(this, "lblAmount", "Amount"), txtAmount}};
    int col = 0;
    for (const auto& [label, field] : fields) {
        filters->addWidget(label, 0, col);
        filters->addWidget(field, 1, col++);
    }
    filters->addWidget(chkHostelcomer, 0, col);
    filters->addWidget(chkOldYear, 1, col++);
    filters->addWidget(cmdLoad, 1, col++);
    // After the five captioned fields col is 5: the two check boxes share column 5, Load takes
    // column 6, and the empty column 7 gets the stretch, which keeps the fields packed to the
    // left.
    filters->setColumnStretch(col, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(filters);
    outer->addWidget(msfEntry, 3);
    outer->addWidget(ssvIEW, 2);
    outer->addLayout(buttonRow({cmdView, cmdSave, cmdCancel, cmdExit}));
    resize(1000, 660);

    GridCellEditor::Config cfg;
    // The student name is left out because studentEntered fills it from the number; the reference
    // and id columns are hidden by GridSetting.
    cfg.editableCols = {ColStudentNo, ColTerm, ColFees, ColAmount};
    cfg.enter = GridCellEditor::EnterRule::AcrossRow;
    cfg.rebuild = [this] { GridSetting(); };
    cfg.escape = GridCellEditor::EscapeKind::Commit;
    cfg.saveButton = cmdSave;
    // Both hooks answer false when the lookup fails, and the student hook also when the number is
    // unknown; true accepts the entry.
    cfg.enterHooks[ColStudentNo] = [this](const QString& text) { return studentEntered(text); };
    cfg.enterHooks[ColFees] = [this](const QString& text) { return feesEntered(text); };
    cfg.pickList = msfSearch;
    // Chooses the search that feeds msfSearch by the column being edited. Empty text and columns
    // without a search, such as the amount, give no query.
    cfg.pickQuery = [](int c, const QString& text) -> std::optional<GridCellEditor::PickQuery> {
        if (text.isEmpty())
            return std::nullopt;
        BoundSql q;
        if (c == ColStudentNo)
            q = arrearStudentSearch(text, gStudyYearId.toInt());
        else if (c == ColTerm)
            q = arrearTermSearch(text);
        else if (c == ColFees)
            q = arrearFeeSearch(text);
        else
            return std::nullopt;
        return GridCellEditor::PickQuery{q.sql, q.values};
    };
    // a term or fee head is taken by its name
    const auto nameOfPick = [this](int row) { return msfSearch->textMatrix(row, 1); };
    cfg.pickActions[ColTerm] = nameOfPick;
    cfg.pickActions[ColFees] = nameOfPick;
    // Brings the search tab to the front, since the View tab may be covering it, and for a student
    // search replaces the level headings with the configured captions.
    cfg.pickFilled = [this](int c) {
        ssvIEW->setCurrentWidget(msfSearch);
        if (c != ColStudentNo)
            return;
        // Level columns start at 3 and only the shown levels take one: with both shown, class
        // heads column 3 and section column 4; with class hidden, section heads column 3. This has
        // to match the columns arrearStudentSearch returns.
        int level = 3;
        for (int l : {LevelClass, LevelSection})
            if (levelShown(l))
                msfSearch->setTextMatrix(0, level++, levelCaption(l));
    };
    m_editor = new GridCellEditor(msfEntry, txtAdd, cfg, this);

    connect(cmdLoad, &QPushButton::clicked, this, [this] { cmdLoad_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdView, &QPushButton::clicked, this, [this] { cmdView_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
    cboSection->installEventFilter(this);
    msfView->view()->installEventFilter(this);

    ApplyFormStyle(this, StyleAll & ~StyleParts(StyleFont));
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, cboClass);
    // Enter has its own meaning in these two: in txtAdd it belongs to the cell editor, and in
    // cboSection eventFilter uses it to jump into the grid.
    handler->keepEnterKey(txtAdd);
    handler->keepEnterKey(cboSection);
    ClearForm();
}

// Returns the form to its starting state: empty filters, freshly read lists and a grid of one
// blank row. Used at start, on Cancel and after a successful save.
void frmFeesArrearEntry::ClearForm()
{
    // The open cell edit is dropped before the grid is emptied, so its text cannot land in the new
    // blank row.
    m_editor->discard();
    ClearFormControls(this);
    msfEntry->clear();
    msfEntry->setRows(2);
    // The four lists are read as one guarded step: if a query fails, the ones after it are
    // skipped, but the grid below is still laid out and usable.
    runShowingErrors([&] {
        FillComboFromGroup(LevelClass, cboClass);
        FillComboFromGroup(LevelSection, cboSection);
        fillArrearNames(cboFeesName, QStringLiteral("select FeesName from FeesMaster where ") + activeRow() + QStringLiteral(" "
                                              "order by FeesID"));
        fillArrearNames(cboFeesTerm, QStringLiteral("select FeesTermName from FeesTermMaster where ") + activeRow() + QStringLiteral(" "
                                              "order by FeesTermID"));
    });
    GridSetting();
    msfEntry->setCurrentCell(1, ColSNo);
}

// Restores columns, headings, widths and heights while leaving the entries in place, so it can run
// after a clear, after a load and as the editor's rebuild step.
void frmFeesArrearEntry::GridSetting()
{
    GridUpdate update(msfEntry);
    msfEntry->setCols(9);
    // Row 1 must exist before its height and serial number are set below, and the form always
    // needs one row to type into.
    if (msfEntry->rows() < 2)
        msfEntry->setRows(2);
    msfEntry->setFixedRows(1);
    msfEntry->setFixedCols(1);
    msfEntry->setRowHeightMin(kArrearRowHeight);
    const char* captions[] = {"S.No", "StudentNo", "Student Name", "Term", "Fees", "FeesAmount", "FeesRefno",
                              "Termid", "Feesid"};
    // The last three widths are 0: the reference, term id and fee id stay in the grid but out of
    // sight.
    const int widths[] = {500, 1500, 3500, 1000, 1000, 1000, 0, 0, 0};
    for (int c = 0; c < 9; ++c) {
        msfEntry->setTextMatrix(0, c, QString::fromLatin1(captions[c]));
        msfEntry->setColWidth(c, widths[c]);
    }
    msfEntry->setColAlignment(ColAmount, Qt::AlignRight | Qt::AlignVCenter);
    FitGridColumns(msfEntry, kArrearFitWidth);
    msfEntry->setRowHeight(0, kArrearRowHeight);
    msfEntry->setRowHeight(1, kArrearRowHeight);
    // Only a blank serial number is filled, so a number brought by a load is kept.
    if (msfEntry->textMatrix(1, ColSNo).isEmpty())
        msfEntry->setTextMatrix(1, ColSNo, QStringLiteral("1"));
}

// Replaces the grid's content with the rows found for the filters; an edit in progress is
// discarded, not saved.
void frmFeesArrearEntry::cmdLoad_Click()
{
    ArrearLoad load;
    load.className = cboClass->currentText();
    load.sectionName = cboSection->currentText();
    load.termName = cboFeesTerm->currentText();
    load.feesName = cboFeesName->currentText();
    load.amountText = txtAmount->text();
    load.hostelOnly = chkHostelcomer->isChecked();
    m_editor->discard();
    const BoundSql q = arrearLoadStatement(load, gStudyYearId.toInt());
    if (!FillGridFromSql(msfEntry, q.sql, q.values, kArrearRowHeight, ColSNo, kArrearFitWidth, true)) {
        // an empty or failed load leaves the header and one empty row
        msfEntry->clear();
        msfEntry->setRows(2);
    }
    GridSetting();
    // the loaded rows belong to their students
    for (int r = 1; r < msfEntry->rows(); ++r)
        if (!msfEntry->textMatrix(r, ColStudentNo).isEmpty())
            msfEntry->setRowValue(r, kArrearStudent, leadingNumber(msfEntry->textMatrix(r, ColStudentNo)));
    msfEntry->setCurrentCell(1, ColSNo);
}

// Checks a typed student number, shows the name, and breaks the row's link to its arrear when the
// student differs. For example, a row loaded for student 101 keeps its arrear if 101 is typed
// again, but typing 102 clears it. A new row has no recorded student, which reads as 0, so it
// takes the clearing path harmlessly.
bool frmFeesArrearEntry::studentEntered(const QString& text)
{
    const qint64 student = leadingNumber(text);
    std::optional<QString> name;
    if (!runShowingErrors([&] { name = arrearStudentName(gConn(), student); }))
        return false;
    if (!name) {
        msgInfo(QStringLiteral("Please Select Valid Student No"));
        return false;
    }
    const int r = msfEntry->row();
    msfEntry->setTextMatrix(r, ColStudentName, *name);
    // another student's row no longer replaces the arrear it was loaded with
    if (msfEntry->rowValue(r, kArrearStudent).toLongLong() != student) {
        msfEntry->setRowValue(r, kArrearRefno, QVariant());
        msfEntry->setTextMatrix(r, ColFeesRefno, QString());
    }
    msfEntry->setRowValue(r, kArrearStudent, student);
    return true;
}

// Looks for an arrear already stored for this student, fee head and term. If there is one, its
// amount replaces the one in the row and the row is linked to it; if there is none, the entry is
// still accepted. The student and term are read from the row, so they have to be entered before
// the fee head.
bool frmFeesArrearEntry::feesEntered(const QString& text)
{
    const int r = msfEntry->row();
    std::optional<ExistingArrear> found;
    if (!runShowingErrors([&] {
            found = findArrear(gConn(), leadingNumber(msfEntry->textMatrix(r, ColStudentNo)), text,
                               msfEntry->textMatrix(r, ColTerm), cboClass->currentText(), cboSection->currentText(),
                               gStudyYearId.toInt());
        }))
        return false;
    if (found) {
        msfEntry->setTextMatrix(r, ColAmount, found->amount.toString());
        msfEntry->setTextMatrix(r, ColFeesRefno, QString::number(found->feesRefno));
        msfEntry->setRowValue(r, kArrearRefno, found->feesRefno);
    }
    return true;
}

bool frmFeesArrearEntry::cmdSave_Click()
{
    // Text still in the edit box is not yet in the grid, so it is committed before the rows are
    // read.
    m_editor->commit();
    ArrearSave save;
    save.className = cboClass->currentText();
    save.sectionName = cboSection->currentText();
    save.oldYear = chkOldYear->isChecked();
    for (int r = 1; r < msfEntry->rows(); ++r) {
        ArrearRow row;
        row.studentText = msfEntry->textMatrix(r, ColStudentNo);
        row.termName = msfEntry->textMatrix(r, ColTerm);
        row.feesName = msfEntry->textMatrix(r, ColFees);
        row.amountText = msfEntry->textMatrix(r, ColAmount);
        // A row with no linked arrear has an invalid value here, which toLongLong turns into 0.
        row.feesRefno = msfEntry->rowValue(r, kArrearRefno).toLongLong();
        save.rows << row;
    }
    if (!OpenConnection())
        return false;
    // On failure the form returns without clearing, so the typed rows stay available for another
    // try.
    if (!runShowingErrors([&] { saveArrears(gConn(), receipts::sessionContext(), save); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    ClearForm();
    cboClass->setFocus(Qt::OtherFocusReason);
    return true;
}

// Lists the stored arrears for the current filters. The amount and the two check boxes play no
// part in it.
void frmFeesArrearEntry::cmdView_Click()
{
    ArrearListFilter filter;
    filter.className = cboClass->currentText();
    filter.sectionName = cboSection->currentText();
    filter.feesName = cboFeesName->currentText();
    filter.termName = cboFeesTerm->currentText();
    const BoundSql q = arrearListStatement(filter, gStudyYearId.toInt());
    bool any = false;
    if (!runShowingErrors([&] {
            // The list statement itself is wrapped in exists with the same bound values, so the
            // test and the fill below use identical conditions. The statement must therefore
            // remain valid as a subquery.
            any = queryValue(gConn(), QStringLiteral("select exists (") + q.sql + QStringLiteral(")"), q.values).toBool();
        }))
        return;
    // nothing found: the list keeps what it showed
    if (!any)
        return;
    ssvIEW->setCurrentWidget(msfView);
    FillGridWithSubTotalsEx(msfView, q.sql, q.values, 1, 2, 4, {7, 8}, 350, -1);
    FitGridColumns(msfView, kArrearFitWidth);
}

void frmFeesArrearEntry::cmdCancel_Click()
{
    ClearForm();
    cboClass->setFocus(Qt::OtherFocusReason);
}

// Handles a key pressed in the arrear list. The delete right is tested before the key, so without
// it any key that reaches here brings the message, not just Delete.
void frmFeesArrearEntry::listKey(int key)
{
    if (!gCanDelete) {
        msgInfo(QStringLiteral("Access Denied"));
        return;
    }
    if (key != Qt::Key_Delete)
        return;
    const int r = msfView->row();
    // The row is checked against the grid's bounds first, because the list may be empty or have
    // its heading row current.
    const QVariant refno = r >= 1 && r < msfView->rows() ? msfView->rowKey(r) : QVariant();
    if (!refno.isValid())
        return; // headings, sub-totals and totals hold no arrear
    bool deleted = false;
    if (!runShowingErrors([&] {
            deleted = deleteArrear(gConn(), receipts::sessionContext(), refno.toLongLong(), gCanDelete);
        }))
        return;
    if (!deleted) {
        msgInfo(QStringLiteral("Invalid to Delete"));
        return;
    }
    msgInfo(QStringLiteral("Deleted"));
    cmdView_Click();
}

// Gives Enter in the section box and keys in the arrear list their special handling; other events
// go on to the base class.
bool frmFeesArrearEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == cboSection && isPlainEnterKey(event)) {
        // The current row can be 0, the heading, so the cursor goes to row 1 at least.
        m_editor->moveTo(qMax(1, msfEntry->row()), ColStudentNo);
        return true;
    }
    if (watched == msfView->view()) {
        // modifier keys alone are no key of the list
        if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta)
            return false;
        listKey(key);
        // With the delete right, keys other than Delete pass through and still move around the
        // list; without it every key handled here is swallowed.
        return key == Qt::Key_Delete || !gCanDelete;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::feeadjust
