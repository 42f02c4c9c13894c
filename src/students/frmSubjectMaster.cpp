/*
 * Builds the subject entry screen and passes what is typed to saveSubjects as one batch. The
 * placement boxes and the two name boxes apply to the whole batch, while each entry grid row adds
 * a code, a name and a Y/N flag. The constructor wires the widgets and then calls ClearForm, which
 * reloads the boxes and the saved list and empties the entry grid; Cancel and a successful save
 * return to it. Cell text goes through m_editor, so it is committed before the grid is read and
 * discarded before the grid is cleared. levelSubActive decides which placement levels are shown,
 * saved and offered the focus.
 */
#include "students/frmSubjectMaster.h"
#include "students/LevelControls.h"
#include "students/SubjectService.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/Sql.h"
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
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::students {

namespace {

constexpr int kSubjectRowHeight = 350;

// Adding the label and the box to the frame's layout makes both children of the frame, so
// SetSearchOption hides a whole level by hiding one frame. The caller still has to place the
// returned frame in the form's own layout.
QFrame* subjectFrame(QWidget* owner, const QString& name, QLabel* label, QComboBox* combo)
{
    auto* frame = new QFrame(owner);
    frame->setObjectName(name);
    auto* box = new QHBoxLayout(frame);
    label->setMinimumWidth(90);
    box->addWidget(label);
    box->addWidget(combo, 1);
    return frame;
}

// Expects a query with the name in its first column. runQuery is called outside any error wrapper
// here, so a failure is left to whoever called ClearForm.
void fillSubjectNames(QComboBox* combo, const QString& sql)
{
    QSqlQuery q = runQuery(sql);
    FillComboFromRecordset(combo, q, 0, -1);
}

} // namespace

frmSubjectMaster::frmSubjectMaster(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSubjectMaster"));
    setWindowTitle(QStringLiteral("Subjects Details"));
    // m_levels keeps the boxes and labels by level for loops and captions; the named members below
    // point to the same widgets, with level n at index n - 1.
    m_levels = makeLevelControls(this);
    cboYear = m_levels.combos[0];
    cboSemester = m_levels.combos[1];
    cboDepartment = m_levels.combos[2];
    cboClass = m_levels.combos[3];
    cboSection = m_levels.combos[4];
    lblClass = m_levels.labels[3];
    lblSection = m_levels.labels[4];
    cboSubject = makeEntryCombo(this, "cboSubject");
    cboSubGroup = makeEntryCombo(this, "cboSubGroup");
    // lineEdit() is null for a combo box that is not editable, so these two must come from
    // makeEntryCombo as editable boxes.
    cboSubject->lineEdit()->setMaxLength(50);
    cboSubGroup->lineEdit()->setMaxLength(50);
    // the boxes' frames first, so that Tab and Enter go boxes, grid, list, buttons
    m_frames = {subjectFrame(this, QStringLiteral("fraYear"), m_levels.labels[0], cboYear),
                subjectFrame(this, QStringLiteral("fraSemester"), m_levels.labels[1], cboSemester),
                subjectFrame(this, QStringLiteral("fraDepartment"), m_levels.labels[2], cboDepartment),
                subjectFrame(this, QStringLiteral("fraClass"), lblClass, cboClass),
                subjectFrame(this, QStringLiteral("fraSection"), lblSection, cboSection)};
    QFrame* subjectFrames[] = {
        subjectFrame(this, QStringLiteral("fraSubject"), makeLabel(this, "lblSubject", "Subject"), cboSubject),
        subjectFrame(this, QStringLiteral("fraSubGroup"), makeLabel(this, "lblSubGroup", "Group"), cboSubGroup)};
    msfEntry = named(new Grid(this), "msfEntry");
    txtAdd = makeEdit(this, "txtAdd");
    txtAdd->hide();
    msfView = named(new Grid(this), "msfView");
    cmdSave = makeButton(this, "cmdSave", "Save");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* left = new QVBoxLayout;
    for (QFrame* f : m_frames)
        left->addWidget(f);
    left->addWidget(subjectFrames[0]);
    left->addWidget(subjectFrames[1]);
    left->addWidget(msfEntry, 1);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(msfView, 2);
    auto* buttons = buttonRow({cmdSave, cmdCancel, cmdPrint, cmdExcel, cmdExit});
    auto* top = new QVBoxLayout(this);
    top->addLayout(body, 1);
    top->addLayout(buttons);

    GridCellEditor::Config cfg;
    // Column 0 is left out because it holds the serial number. The other three columns are the
    // ones cmdSave_Click reads back as code, name and flag.
    cfg.editableCols = {1, 2, 3};
    cfg.escape = GridCellEditor::EscapeKind::SaveOnly;
    cfg.saveButton = cmdSave;
    cfg.filters[3] = GridCellEditor::acceptOnly(QStringLiteral("YN"));
    cfg.maxLengths = {{1, 10}, {2, 50}, {3, 1}}; // SubjectId, subjectName, ExamPaper
    m_editor = new GridCellEditor(msfEntry, txtAdd, cfg, this);
    // eventFilter uses m_editor without a null check, so the filter goes on only after the editor
    // exists.
    msfEntry->view()->installEventFilter(this);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        ClearForm();
        SetFocusFunc();
    });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { ShowPrintDialog(msfView); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ExportGridToExcel(msfView); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    for (int level = 1; level <= kLevelCount; ++level)
        followLevelEntries(levelCombos()[level - 1], level);
    ApplyFormStyle(this);
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, cboYear);
    handler->keepEnterKey(txtAdd);
    handler->keepEnterKey(msfEntry->view());
    // Comes after the widgets and the editor are built, because ClearForm and the methods it calls
    // use them directly.
    ClearForm();
    SetSearchOption();
    resize(1100, 600);
}

// The order is the level order: callers take level n from index n - 1, and m_frames is filled the
// same way. Changing one without the other would show or save the wrong box.
std::array<QComboBox*, 5> frmSubjectMaster::levelCombos() const
{
    return {cboYear, cboSemester, cboDepartment, cboClass, cboSection};
}

// Puts the form back to its starting state and reloads its lists from the database. The editor is
// discarded first so that a half-typed cell is not carried into the emptied grid.
void frmSubjectMaster::ClearForm()
{
    m_editor->discard();
    ClearFormControls(this);
    msfEntry->clear();
    // One heading row and one entry row; SetEntryGrid writes to row 1 and so needs it to exist.
    msfEntry->setRows(2);
    ViewGrid();
    const auto combos = levelCombos();
    for (int level = 1; level <= kLevelCount; ++level)
        FillComboFromGroup(level, combos[level - 1]);
    SetEntryGrid();
    // Reading the names again after each save lets a group typed for the first time appear in the
    // list. Grouping gives each name once, and the condition drops null names as well as empty
    // ones.
    fillSubjectNames(cboSubject, QStringLiteral("select GroupName from subjectMaster where GroupName <> '' "
                                            "group by GroupName order by GroupName"));
    fillSubjectNames(cboSubGroup, QStringLiteral("select subGroupName from subjectMaster where subGroupName <> '' "
                                             "group by subGroupName order by subGroupName"));
}

// Restores the captions, widths and first serial number that clearing the grid removed. It fills
// in rows 0 and 1 only, so the rows must already be set, as ClearForm does.
void frmSubjectMaster::SetEntryGrid()
{
    static const char* const headings[] = {"S.No", "Sub Code", "Sub Name", "E.Y/N"};
    static const int widths[] = {500, 700, 2000, 800};
    msfEntry->setCols(4);
    for (int c = 0; c < 4; ++c) {
        msfEntry->setTextMatrix(0, c, QString::fromLatin1(headings[c]));
        FitGridColumnToText(msfEntry, c, widths[c]); // never narrower than the caption
    }
    msfEntry->setRowHeight(0, kSubjectRowHeight);
    msfEntry->setRowHeight(1, kSubjectRowHeight);
    msfEntry->setTextMatrix(1, 0, QStringLiteral("1"));
}

void frmSubjectMaster::SetSearchOption()
{
    for (int level = 1; level <= kLevelCount; ++level)
        m_frames[level - 1]->setVisible(levelSubActive(level));
}

// Goes to the first active level's box. With no level in use it opens the editor on the code cell
// of the last entry row, so typing can start at once.
void frmSubjectMaster::SetFocusFunc()
{
    const auto combos = levelCombos();
    for (int level = 1; level <= kLevelCount; ++level) {
        if (levelSubActive(level)) {
            combos[level - 1]->setFocus();
            return;
        }
    }
    m_editor->moveTo(msfEntry->rows() - 1, 1);
}

// Uses the subtotal layout as soon as one placement level is active, since there is then something
// to group by; otherwise the list is filled flat, and its columns are fitted only when the fill
// reports success.
void frmSubjectMaster::ViewGrid()
{
    const BoundSql list = subjectListSql();
    bool grouped = false;
    for (int level = 1; level <= kLevelCount; ++level)
        grouped = grouped || levelSubActive(level);
    if (grouped) {
        FillGridWithSubTotals(msfView, list.sql, list.values, 5, 1, {}, kSubjectRowHeight, 8000, 0);
    } else if (FillGridFromSql(msfView, list.sql, list.values, kSubjectRowHeight, 0, 0, false)) {
        FitGridColumns(msfView, 8000);
    }
    // Runs after either fill, so the level captions are applied to the grid as loaded.
    applyLevelCaptions(msfView, m_levels);
}

// Gathers the form into one batch and saves it. On every path that returns false the form is not
// cleared, so the typed rows stay for another try.
bool frmSubjectMaster::cmdSave_Click()
{
    // The cell being edited may still hold text that is not in the grid yet; without this step the
    // last typed value could be left out of the batch.
    m_editor->commit();
    SubjectBatch batch;
    const auto combos = levelCombos();
    // A level not in use is sent as empty text, whatever its hidden box contains.
    for (int i = 0; i < kLevelCount; ++i)
        batch.levels[i] = levelSubActive(i + 1) ? combos[i]->currentText() : QString();
    batch.group = cboSubject->currentText();
    batch.subGroup = cboSubGroup->currentText();
    // Rows are passed on unfiltered, the blank last row included; row 0 is skipped because it
    // holds the captions.
    for (int r = 1; r < msfEntry->rows(); ++r)
        batch.rows << SubjectRow{msfEntry->textMatrix(r, 1), msfEntry->textMatrix(r, 2), msfEntry->textMatrix(r, 3)};
    // Class is the one level checked here, and only when it is in use. Testing it before
    // OpenConnection spares a connection for a batch that cannot be saved.
    if (levelSubActive(LevelClass) && batch.levels[LevelClass - 1].trimmed().isEmpty()) {
        msgInfo(QStringLiteral(" select Class Name"));
        return false;
    }
    if (!OpenConnection())
        return false;
    int saved = 0;
    // A false result means the save failed with an error, which differs from a save that ran and
    // wrote nothing; that second case is told apart by the count below.
    if (!runShowingErrors([&] { saved = saveSubjects(batch, gUserId.toInt()); }))
        return false;
    if (saved == 0) {
        msgInfo(kNothingToSave);
        return false;
    }
    msgInfo(QStringLiteral("Insert Successfully"));
    ClearForm();
    SetFocusFunc();
    return true;
}

// Makes the entry grid open its editor by keyboard. Enter is consumed, so neither the view nor a
// later filter acts on it as well.
bool frmSubjectMaster::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == msfEntry->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_editor->moveTo(msfEntry->rows() - 1, 1);
            return true;
        }
    }
    // reached by Enter or Tab from the box before it: the editor opens on the last row's code
    if (watched == msfEntry->view() && event->type() == QEvent::FocusIn
        && static_cast<QFocusEvent*>(event)->reason() == Qt::TabFocusReason) {
        // Only forward Tab focus gets here; a mouse click or Shift+Tab carries another reason and
        // leaves the current cell alone.
        m_editor->moveTo(msfEntry->rows() - 1, 1);
        // The event is passed on so that the view still does its own focus handling.
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::students
