/*
 * Enters several new students at once through a grid whose cells are edited in txtAdd by a
 * GridCellEditor. Enter on an admission number runs admissionEntered, and Enter on a name runs
 * nextRow, which opens the following row with a proposed student number. Saving gathers the grid,
 * the level choices, the sex and the options into one QuickEntry and passes it to saveQuickEntry.
 * A successful save resets the window for the next batch, while a refused one keeps the typed
 * rows.
 */
#include "studentmaint/MaintControls.h"
#include "studentmaint/frmQuickStudentDetail.h"

#include "studentmaint/NewStudents.h"
#include "studentmaint/QuickEntryService.h"

#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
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
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::studentmaint {

namespace {
// Grid columns from left to right. The widths and titles in GridSet follow this order, and
// EntCount sizes those arrays, so a new column needs an entry in both.
enum EntCol { EntSNo, EntStudentNo, EntAdmissionNo, EntName, EntCount };
constexpr int kQuickRowHeight = 400;
} // namespace

frmQuickStudentDetail::frmQuickStudentDetail(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmQuickStudentDetail"));
    setWindowTitle(QStringLiteral("Quick Student Detail Entry"));
    auto* levelHolder = new QWidget(this);
    levelHolder->setMinimumSize(twipsPx(5 * 2175 + 30), twipsPx(900));
    m_levels = new LevelFilterBar(levelHolder, false);

    auto* sexBox = named(new QGroupBox(this), "fraSex");
    OptMale = named(new QRadioButton(QStringLiteral("Male"), sexBox), "OptMale");
    OptFemale = named(new QRadioButton(QStringLiteral("FeMale"), sexBox), "OptFemale");
    auto* sexRow = new QHBoxLayout(sexBox);
    sexRow->addWidget(OptMale);
    sexRow->addWidget(OptFemale);
    QGroupBox* joinBox = makeOldNewChoice(this, &OptOldStudent, &OptNewStudent);
    chkUpdateFeesStructure = makeCheck(this, "chkUpdateFeesStructure", "Update Fees Structure");
    msfEntry = named(new Grid(this), "msfEntry");
    msfEntry->setMinimumSize(980, 340);
    txtAdd = makeEdit(this, "txtAdd");
    txtAdd->hide();
    cmdSave = makeButton(this, "cmdSave", "&Save-F2");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* options = new QHBoxLayout;
    options->addWidget(sexBox);
    options->addWidget(joinBox);
    options->addWidget(chkUpdateFeesStructure);
    options->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(levelHolder);
    layout->addLayout(options);
    layout->addWidget(msfEntry, 1);
    layout->addLayout(buttonRow({cmdSave, cmdCancel, cmdExit}));

    GridCellEditor::Config cfg;
    // The serial and student numbers are left out, so the user types admission numbers and names
    // while the numbers come from GridSet and nextRow.
    cfg.editableCols = {EntAdmissionNo, EntName};
    cfg.maxLengths = {{EntAdmissionNo, kQuickAdmissionNoLength}, {EntName, kQuickNameLength}};
    cfg.escape = GridCellEditor::EscapeKind::SaveOnly;
    cfg.saveButton = cmdSave;
    cfg.rebuild = [this] { GridSet(); };
    cfg.enterHooks[EntAdmissionNo] = [this](const QString& text) { return admissionEntered(text); };
    // nextRow moves the editor itself, so kStay is returned to leave the position to it.
    cfg.enterRoutes[EntName] = [this](const QString&) {
        nextRow();
        return GridCellEditor::kStay;
    };
    m_editor = new GridCellEditor(msfEntry, txtAdd, cfg, this);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    // F2 saves when the focus is in this window or one of its children, not from elsewhere in the
    // application.
    f2->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f2, &QShortcut::activated, this, [this] { cmdSave_Click(); });

    ApplyFormStyle(this);
    m_levels->loadCaptions();
    SetStatusText(QStringLiteral("Press F5 - Sorting, Press Esc to Back"));
    // Has to come after the editor and the level bar are created, because ClearForm uses both.
    runShowingErrors([this] { ClearForm(); });
    m_levels->SetSearchOption();
    auto* handler = new clsEventHandler(this);
    QWidget* first = m_levels->firstCombo();
    // Without a level combo the male option takes the place of the first field.
    handler->ClassInit(this, first ? first : static_cast<QWidget*>(OptMale));
    handler->keepEnterKey(txtAdd);
    // Enter on these two options is kept from the general handler because eventFilter uses it to
    // choose the option and jump into the grid.
    for (QRadioButton* o : {OptOldStudent, OptNewStudent}) {
        handler->keepEnterKey(o);
        o->installEventFilter(this);
    }
    resize(1000, 600);
}

// Sets up the headings and makes sure there is a first entry row, numbered 1 and carrying the
// first free number from the database. If that query fails, the error is shown and the number cell
// is left as it was.
void frmQuickStudentDetail::GridSet()
{
    static const int widths[EntCount] = {500, 1700, 2000, 4000};
    static const char* const titles[EntCount] = {"SNo", "StudentNo", "AdmissionNo", "StudentName"};
    msfEntry->setCols(EntCount);
    if (msfEntry->rows() < 2)
        msfEntry->setRows(2);
    for (int c = 0; c < EntCount; ++c) {
        msfEntry->setTextMatrix(0, c, QLatin1String(titles[c]));
        msfEntry->setColWidth(c, widths[c]);
        msfEntry->setColAlignment(c, c == EntSNo ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    msfEntry->setRowHeightMin(kQuickRowHeight);
    FitGridColumns(msfEntry, 14500);
    msfEntry->setTextMatrix(1, EntSNo, QStringLiteral("1"));
    runShowingErrors([this] { msfEntry->setTextMatrix(1, EntStudentNo, QString::number(firstQuickEntryNo(gConn()))); });
}

void frmQuickStudentDetail::ClearForm()
{
    // The open cell is dropped before the grid is emptied, so its text does not end up in the new
    // batch.
    m_editor->discard();
    ClearFormControls(this);
    m_levels->fillCombos();
    msfEntry->clear();
    msfEntry->setRows(2);
    GridSet();
    // Set after ClearFormControls, so that every batch starts with the fee update switched on.
    chkUpdateFeesStructure->setChecked(true);
    txtAdd->hide();
}

// Decides whether a typed admission number may stand. The other grid rows are compared first, then
// the database is asked. An empty number is accepted; a taken one is reported and cleared from the
// edit box.
bool frmQuickStudentDetail::admissionEntered(const QString& text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return true;
    bool taken = false;
    // The row being edited is skipped, or its own number would count as a duplicate. Case and
    // outer spaces are ignored, so " a12" clashes with "A12" in another row.
    for (int r = 1; r < msfEntry->rows() && !taken; ++r)
        taken = r != m_editor->openRow()
            && msfEntry->textMatrix(r, EntAdmissionNo).trimmed().compare(typed, Qt::CaseInsensitive) == 0;
    // A failed query returns false as well, so a number that could not be checked is not accepted.
    if (!taken && !runShowingErrors([&] { taken = admissionNoTaken(gConn(), typed); }))
        return false;
    if (!taken)
        return true;
    msgInfo(kAdmissionNoTaken);
    txtAdd->clear();
    return false;
}

// Moves to the admission number of the following row and adds that row if the current one is the
// last. Going back to correct an earlier name therefore steps into the existing next row without
// asking for a new number.
void frmQuickStudentDetail::nextRow()
{
    const int row = m_editor->openRow();
    const int next = row + 1;
    if (next >= msfEntry->rows()) {
        qint64 number = 0;
        // The number is fetched before the grid grows, so a failure leaves no half-filled row. The
        // current row's number is passed along because the rows above are not saved yet.
        if (!runShowingErrors([&] { number = nextQuickEntryNo(gConn(), leadingNumber(msfEntry->textMatrix(row, EntStudentNo))); }))
            return;
        msfEntry->setRows(next + 1);
        // With rows 1 to 3 filled, rows() is 4 and next is 4: the grid grows to 5 rows and the new
        // one gets SNo 4.
        msfEntry->setTextMatrix(next, EntSNo, QString::number(leadingNumber(msfEntry->textMatrix(row, EntSNo)) + 1));
        msfEntry->setTextMatrix(next, EntStudentNo, QString::number(number));
        msfEntry->setRowHeight(next, kQuickRowHeight);
    }
    m_editor->moveTo(next, EntAdmissionNo);
}

bool frmQuickStudentDetail::cmdSave_Click()
{
    // Text still in the open cell is written to the grid first; otherwise the loop below would
    // miss the last entry.
    m_editor->commit();
    QuickEntry entry;
    for (int r = 1; r < msfEntry->rows(); ++r)
        entry.rows.append({msfEntry->textMatrix(r, EntStudentNo), msfEntry->textMatrix(r, EntAdmissionNo),
                           msfEntry->textMatrix(r, EntName)});
    // Levels count from one and the array from zero, hence the minus one.
    for (int level = LevelYear; level <= LevelSection; ++level)
        entry.levels[level - 1] = m_levels->chosen(level);
    // With neither option chosen, sex keeps its initial value and is passed on like that.
    if (OptMale->isChecked())
        entry.sex = QLatin1Char('M');
    else if (OptFemale->isChecked())
        entry.sex = QLatin1Char('F');
    entry.oldStudents = OptOldStudent->isChecked();
    entry.updateFees = chkUpdateFeesStructure->isChecked();
    if (!OpenConnection())
        return false;
    try {
        saveQuickEntry(gConn(), entry, gStudyYearId.toInt(), gUserId.toInt(), gNetSave);
    } catch (const RowError& e) {
        msgInfo(e.message());
        // The error's row is an index into entry.rows, and the heading takes grid row 0, so index
        // 2 is grid row 3. The typed batch stays in place for correction.
        m_editor->moveTo(e.row() + 1, EntAdmissionNo);
        return false;
    } catch (const DbError& e) {
        msgInfo(e.message());
        return false;
    }
    msgInfo(QStringLiteral("Insert Successfully"));
    cmdCancel_Click();
    return true;
}

void frmQuickStudentDetail::cmdCancel_Click()
{
    runShowingErrors([this] { ClearForm(); });
    if (QWidget* first = m_levels->firstCombo())
        first->setFocus();
}

// Enter on the old or new option selects it and continues in the grid at the current row, or at
// row 1 when the grid stands on its heading. Returning true keeps the key from being handled a
// second time.
bool frmQuickStudentDetail::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isPlainEnterKey(event)
        && (watched == OptOldStudent || watched == OptNewStudent)) {
        static_cast<QRadioButton*>(watched)->setChecked(true);
        int row = msfEntry->row();
        if (row < 1)
            row = 1;
        m_editor->moveTo(row, EntAdmissionNo);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::studentmaint
