/*
 * Lets the user place students of the working year in the levels from year to section and give
 * them roll numbers, row by row in an editable grid. A search over the level boxes fills the grid
 * with students, or a student number typed into a row is looked up and completes that row. The
 * save collects the rows, hands them over in one call and then clears the form. The "Listed" value
 * put on a row by the look-up travels back with it at the save. Clearing, searching and saving
 * first settle the cell being edited, by discarding or committing it.
 */
#include "students/frmStudentEduDet.h"
#include "students/LevelControls.h"
#include "students/PlacementService.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "output/PrintEntry.h"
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

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx::students {

namespace {

// Column order of the entry grid. The levels follow from ColFirstLevel = 4, so level n, counted
// from 1, stands in column 3 + n: section, level 5, is column 8. The literal columns 4 to 8 in the
// editor set-up and 7 and 8 in setGrid depend on this order, as does kCols.
enum Col { ColSNo, ColStudentNo, ColName, ColRoll, ColFirstLevel };
constexpr int kCols = 9;
constexpr int kPlacementRowHeight = 350;

// The layout makes the label and the box children of the frame, so hiding the frame of an unused
// level hides both.
QFrame* placementLevelFrame(QWidget* owner, const char* frameName, QLabel* label, QComboBox* combo)
{
    auto* frame = named(new QFrame(owner), frameName);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* box = new QVBoxLayout(frame);
    box->addWidget(label);
    box->addWidget(combo);
    return frame;
}

} // namespace

// The order matters near the end: ClearForm uses the cell editor, so that must exist first, and it
// loads the level flags that the choice of the first focus then reads.
frmStudentEduDet::frmStudentEduDet(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStudentEduDet"));
    setWindowTitle(QStringLiteral("Student Education Detail Entry"));
    const LevelControls levels = makeLevelControls(this);
    cboYear = levels.combos[0];
    cboSemester = levels.combos[1];
    cboDepartment = levels.combos[2];
    cboClass = levels.combos[3];
    cboSection = levels.combos[4];
    lblClass = levels.labels[3];
    lblSection = levels.labels[4];
    fraYear = placementLevelFrame(this, "fraYear", levels.labels[0], cboYear);
    fraSemester = placementLevelFrame(this, "fraSemester", levels.labels[1], cboSemester);
    fraDepartment = placementLevelFrame(this, "fraDepartment", levels.labels[2], cboDepartment);
    fraClass = placementLevelFrame(this, "fraClass", lblClass, cboClass);
    fraSection = placementLevelFrame(this, "fraSection", lblSection, cboSection);
    cmdSearch = makeButton(this, "cmdSearch", "Search");
    msfEntry = named(new Grid(this), "msfEntry");
    msfSearch = named(new Grid(this), "msfSearch");
    txtAdd = makeEdit(this, "txtAdd");
    // The cell editor's text box; it is handed over below and so belongs to no layout.
    txtAdd->hide();
    cmdSave = makeButton(this, "cmdSave", "Save");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* filters = new QHBoxLayout;
    for (QFrame* f : levelFrames())
        filters->addWidget(f);
    filters->addWidget(cmdSearch);
    filters->addStretch(1);
    auto* grids = new QHBoxLayout;
    grids->addWidget(msfEntry, 3);
    grids->addWidget(msfSearch, 1);
    auto* buttons = buttonRow({cmdSave, cmdCancel, cmdPrint, cmdExcel, cmdExit});
    auto* top = new QVBoxLayout(this);
    top->addLayout(filters);
    top->addLayout(grids, 1);
    top->addLayout(buttons);

    GridCellEditor::Config cfg;
    // S.No and the student name are left out: the name comes from the look-up or the search, not
    // from typing.
    cfg.editableCols = {ColStudentNo, ColRoll, 4, 5, 6, 7, 8};
    cfg.rebuild = [this] { setGrid(); };
    cfg.renumberOnLeave = true;
    cfg.saveButton = cmdSave;
    for (int c = ColFirstLevel; c < ColFirstLevel + kLevelCount; ++c)
        cfg.maxLengths[c] = kLevelNameLength;
    // Enter in the student number cell runs the look-up, whose result tells the editor whether a
    // student was found.
    cfg.enterHooks[ColStudentNo] = [this](const QString& text) { return lookUpRow(text); };
    cfg.pickList = msfSearch;
    cfg.pickQuery = [](int col, const QString& text) -> std::optional<GridCellEditor::PickQuery> {
        const std::optional<BoundSql> b = placementPickSql(col, text);
        if (!b)
            return std::nullopt;
        return GridCellEditor::PickQuery{b->sql, b->values};
    };
    m_editor = new GridCellEditor(msfEntry, txtAdd, cfg, this);

    // eventFilter refills a level box when it gets the focus.
    for (QComboBox* c : levelCombos())
        c->installEventFilter(this);
    // The search lets database errors through, so they are caught here; cmdSave_Click catches its
    // own.
    connect(cmdSearch, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdSearch_Click(); }); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        // Without the commit, text still in the edit box would be missing from the printout; the
        // export does the same.
        m_editor->commit();
        ShowPrintDialog(msfEntry);
    });
    connect(cmdExcel, &QPushButton::clicked, this, [this] {
        m_editor->commit();
        runShowingErrors([this] { ExportGridToExcel(msfEntry); });
    });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    for (int level = 1; level <= kLevelCount; ++level)
        followLevelEntries(levelCombos()[level - 1], level);
    ApplyFormStyle(this);
    ClearForm();
    m_handler = new clsEventHandler(this);
    // With no level switched on there is no box to start in, so the grid takes the first focus.
    QWidget* first = msfEntry;
    for (int level = 1; level <= kLevelCount; ++level) {
        if (levelShown(level)) {
            first = levelCombos()[level - 1];
            break;
        }
    }
    m_handler->ClassInit(this, first);
    // Enter in the cell box belongs to the grid editor, which runs the look-up on it.
    m_handler->keepEnterKey(txtAdd);
    resize(1100, 600);
}

std::array<QComboBox*, 5> frmStudentEduDet::levelCombos() const
{
    return {cboYear, cboSemester, cboDepartment, cboClass, cboSection};
}

std::array<QFrame*, 5> frmStudentEduDet::levelFrames() const
{
    return {fraYear, fraSemester, fraDepartment, fraClass, fraSection};
}

// Restores headings, widths and the first row number without emptying the student rows, so it can
// run after a fill and as the editor's rebuild step. It needs at least a heading row and one entry
// row, and adds them if they are missing.
void frmStudentEduDet::setGrid()
{
    static const char* const headings[kCols] = {"S.No", "Student No", "Student Name", "RollNo", "Year",
                                                "Semester", "Deparment", nullptr, nullptr};
    static const int widths[kCols] = {800, 1200, 2800, 1200, 1500, 1500, 1500, 1500, 1500};
    // a level switched on or off since start-up takes effect here
    gShowYear = gShowSemester = gShowDepartment = gShowClass = gShowSection = false;
    LoadGroupLevelFlags();
    GridUpdate update(msfEntry);
    msfEntry->setCols(kCols);
    if (msfEntry->rows() < 2)
        msfEntry->setRows(2);
    for (int c = 0; c < kCols; ++c) {
        msfEntry->setTextMatrix(0, c, headings[c] ? QString::fromLatin1(headings[c]) : QString());
        msfEntry->setColWidth(c, widths[c]);
    }
    // The last two headings are null in the table above because these levels take their captions
    // from the labels.
    msfEntry->setTextMatrix(0, 7, lblClass->text());
    msfEntry->setTextMatrix(0, 8, lblSection->text());
    // A level that is off gets width 0 but keeps its column, so column numbers stay fixed and the
    // save still reads its cells. Department, level 3, would close column 4 + 3 - 1 = 6.
    for (int level = 1; level <= kLevelCount; ++level) {
        if (!levelShown(level))
            msfEntry->setColWidth(ColFirstLevel + level - 1, 0);
    }
    msfEntry->setRowHeight(0, kPlacementRowHeight);
    msfEntry->setRowHeight(1, kPlacementRowHeight);
    msfEntry->setTextMatrix(1, ColSNo, QStringLiteral("1"));
    FitGridColumns(msfEntry, 14500);
}

void frmStudentEduDet::SetSearchOption()
{
    // the layout closes the row up over hidden frames
    const auto frames = levelFrames();
    for (int level = 1; level <= kLevelCount; ++level)
        frames[level - 1]->setVisible(levelShown(level));
}

// Goes to the first level box in use, or to the student number of the last grid row when no level
// is.
void frmStudentEduDet::SetFocusFunc()
{
    for (int level = 1; level <= kLevelCount; ++level) {
        if (levelShown(level)) {
            levelCombos()[level - 1]->setFocus();
            return;
        }
    }
    m_editor->moveTo(msfEntry->rows() - 1, ColStudentNo);
}

// The edit is discarded first so that half-typed text can't land in the emptied grid. setGrid must
// come before SetSearchOption, since it reloads the level flags that decide which frames show.
void frmStudentEduDet::ClearForm()
{
    m_editor->discard();
    msfEntry->clear();
    msfEntry->setRows(2);
    msfSearch->clear();
    msfSearch->setRows(2);
    msfSearch->setCols(1);
    ClearFormControls(this);
    setGrid();
    SetSearchOption();
}

void frmStudentEduDet::cmdCancel_Click()
{
    ClearForm();
    SetFocusFunc();
}

void frmStudentEduDet::cmdSearch_Click()
{
    LevelNames filters;
    const auto combos = levelCombos();
    for (int i = 0; i < kLevelCount; ++i)
        filters[i] = combos[i]->currentText();
    m_editor->discard();
    const BoundSql search = placementSearchSql(filters, gStudyYearId.toInt());
    if (FillGridFromSql(msfEntry, search.sql, search.values, kPlacementRowHeight, ColSNo, 0, false)) {
        // the fill's empty row at the end: the editor stands on the last listed student
        msfEntry->setRows(msfEntry->rows() - 1);
    } else {
        msfEntry->clear();
        msfEntry->setRows(2);
    }
    setGrid();
    // Thirty students found leave 31 rows with the heading, so the editor goes to row 30; none
    // found leaves the blank row 1.
    const int last = msfEntry->rows() - 1;
    msfEntry->setRowHeight(last, kPlacementRowHeight);
    m_editor->moveTo(last, ColStudentNo);
}

// Completes the current row from a student number. Returns false, with the row unchanged, when the
// query fails or no student matches.
bool frmStudentEduDet::lookUpRow(const QString& text)
{
    std::optional<StudentLookup> found;
    if (!runShowingErrors([&] { found = lookUpStudent(text, gStudyYearId.toInt()); }))
        return false;
    if (!found) {
        msgInfo(QStringLiteral("Please Select Valid StudentNo"));
        return false;
    }
    const int row = msfEntry->row();
    msfEntry->setTextMatrix(row, ColName, found->name);
    // what the save checks is still so
    msfEntry->setRowValue(row, QStringLiteral("Listed"), found->listed);
    // A student without a placement keeps whatever roll number and levels the row already shows.
    if (found->placed) {
        msfEntry->setTextMatrix(row, ColRoll, found->rollNo);
        for (int i = 0; i < kLevelCount; ++i)
            msfEntry->setTextMatrix(row, ColFirstLevel + i, found->levels[i]);
    }
    return true;
}

// Returns true when at least one row was sent. On any failure the grid keeps its rows, so the user
// can correct them and save again.
bool frmStudentEduDet::cmdSave_Click()
{
    m_editor->commit();
    QList<PlacementRow> rows;
    // Row 0 is the heading. Blank rows are passed on too; the count that savePlacements returns
    // decides whether there was anything to save.
    for (int r = 1; r < msfEntry->rows(); ++r) {
        PlacementRow row;
        row.studentNo = msfEntry->textMatrix(r, ColStudentNo);
        row.studentName = msfEntry->textMatrix(r, ColName);
        row.rollNo = msfEntry->textMatrix(r, ColRoll);
        for (int i = 0; i < kLevelCount; ++i)
            row.levels[i] = msfEntry->textMatrix(r, ColFirstLevel + i);
        row.listed = msfEntry->rowValue(r, QStringLiteral("Listed")).toString();
        rows << row;
    }
    if (!OpenConnection())
        return false;
    int sent = 0;
    if (!runShowingErrors([&] { sent = savePlacements(rows, gStudyYearId.toInt(), gUserId.toInt()); }))
        return false;
    if (sent == 0) {
        msgInfo(kNothingToSave);
        return false;
    }
    msgInfo(QStringLiteral("Insert Successfully"));
    ClearForm();
    SetFocusFunc();
    return true;
}

// Activation also comes when the user returns from another window, so the focus then goes back to
// the starting field.
bool frmStudentEduDet::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) {
        SetSearchOption();
        SetFocusFunc();
    }
    return QWidget::event(e);
}

bool frmStudentEduDet::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        const auto combos = levelCombos();
        for (int i = 0; i < kLevelCount; ++i) {
            if (watched == combos[i]) {
                // Refilling the list can change the shown text, so the user's entry is kept and
                // put back, even when the fill fails.
                const QString text = combos[i]->currentText();
                runShowingErrors([&] { FillComboFromGroup(i + 1, combos[i]); });
                combos[i]->setEditText(text);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::students
