/*
 * Keeps hand-typed attendance summaries. Typing in the number box refills the search grid. Enter
 * there confirms the student and stores the number in m_studentNo, which the save compares with
 * the box again. The year, semester and hours are plain texts; each change of the hours recomputes
 * the percentage. Keys and focus changes of the boxes and both grids pass through eventFilter,
 * which starts the search, the lookup, the pick and the printing. The list grid stays hidden until
 * cmdPrint_Click fills it, and P prints from there.
 */
#include "attendance/frmManualAttenance.h"

#include "attendance/ManualAttendance.h"
#include "attendance/ManualAttendanceReport.h"

#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/Sql.h"
#include "output/LevelFilterBar.h"
#include "output/PrintEntry.h"
#include "output/frmCRViewer.h"
#include "school/SessionContext.h"
#include "school/StudentSearch.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace vx::attendance {

namespace {

// Index 0 to 4 stands for the levels LevelYear to LevelSection, so a level's prefix is at level -
// 1. The same texts are the blank state of the labels and the start of a looked-up placement.
const char* const kLevelPrefixes[] = {"YEAR:", "SEMESTER:", "DEPARTMENT:", "CLASS:", "SECTION:"};

// Leaves a single column, which is how eventFilter knows that there is nothing to pick: Down
// enters the search grid only when it has at least two columns.
void emptySearch(Grid* grid)
{
    grid->setRows(2);
    grid->setCols(1);
    grid->clear();
}

// The user may type a text that is not in the list. NoInsert keeps such a text from becoming a
// list entry when Enter is pressed, and the typed text is limited to 50 characters.
QComboBox* freeCombo(QWidget* owner, const char* name)
{
    auto* c = named(new QComboBox(owner), name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setMaxLength(50);
    return c;
}

} // namespace

frmManualAttenance::frmManualAttenance(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmManualAttenance"));
    setWindowTitle(QStringLiteral("FrmManualAtteanence"));
    auto* levelHolder = new QWidget(this);
    levelHolder->setMinimumSize(twipsPx(5 * 2175 + 30), twipsPx(900));
    m_levels = new LevelFilterBar(levelHolder, false);
    txtStudentNo = makeEdit(this, "txtStudentNo");
    txtStudentName = makeEdit(this, "txtStudentName");
    txtStudentName->setReadOnly(true);
    static const char* const labelNames[] = {"lblClassDet1", "lblClassDet2", "lblClassDet3", "lblClassDet4",
                                             "lblClassDet5"};
    for (int i = 0; i < kLevelCount; ++i)
        lblClassDet[i] = makeLabel(this, labelNames[i], kLevelPrefixes[i]);
    msfSearch = named(new Grid(this), "msfSearch");
    cboYearName = freeCombo(this, "cboYearName");
    cboSem = freeCombo(this, "cboSem");
    TxtWorkDays = makeEdit(this, "TxtWorkDays");
    TxtWorkDays->setMaxLength(20);
    Txtattendance = makeEdit(this, "Txtattendance");
    Txtattendance->setMaxLength(20);
    TxtPercentage = makeEdit(this, "TxtPercentage");
    TxtPercentage->setReadOnly(true);
    msfView = named(new Grid(this), "msfView");
    msfSearch->setMinimumSize(760, 260);
    msfView->setMinimumSize(760, 260);
    cmdSave = makeButton(this, "cmdSave", "&Save-F2");
    cmdCancel = makeButton(this, "cmdCancel", "&Clear-F3");
    cmdPrint = makeButton(this, "cmdPrint", "&Print-F5");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel-F11");
    cmdExit = makeButton(this, "cmdExit", "E&xit-F12");

    auto* form = new QGridLayout;
    form->addWidget(makeLabel(this, "lblStudentNo", "Student No"), 0, 0);
    form->addWidget(txtStudentNo, 0, 1);
    form->addWidget(makeLabel(this, "lblName", "Name"), 0, 2);
    form->addWidget(txtStudentName, 0, 3);
    auto* placement = new QHBoxLayout;
    for (QLabel* l : lblClassDet)
        placement->addWidget(l);
    placement->addStretch(1);
    form->addLayout(placement, 1, 0, 1, 4);
    const std::pair<const char*, QWidget*> boxes[] = {{"Year", cboYearName}, {"Semester", cboSem},
                                                     {"Total Hrs", TxtWorkDays}, {"Attend Hrs", Txtattendance},
                                                     {"Percentage", TxtPercentage}};
    auto* summary = new QHBoxLayout;
    for (const auto& [caption, box] : boxes) {
        summary->addWidget(new QLabel(QString::fromLatin1(caption), this));
        summary->addWidget(box, 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(levelHolder);
    layout->addLayout(form);
    layout->addLayout(summary);
    layout->addWidget(msfSearch, 1);
    layout->addWidget(msfView, 1);
    layout->addLayout(buttonRow({cmdSave, cmdCancel, cmdPrint, cmdExcel, cmdExit}));

    // cmdSave_Click shows its own errors and is connected bare; the other actions that can throw
    // are wrapped here.
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ClearForm(); }); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdPrint_Click(); }); });
    // The list is hidden after the export whether or not it succeeded, so it has to be filled
    // again with Print before the next one.
    connect(cmdExcel, &QPushButton::clicked, this, [this] {
        runShowingErrors([this] { ExportGridToExcel(msfView); });
        msfView->hide();
    });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // textChanged also fires when code sets the text, so picking a row in the search grid runs a
    // new search too.
    connect(txtStudentNo, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            emptySearch(msfSearch); // no query
        else
            runShowingErrors([this] { search(); });
    });
    connect(TxtWorkDays, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(Txtattendance, &QLineEdit::textChanged, this, [this] { recompute(); });
    // These three boxes are watched for focus and the number box for keys as well; the two grids
    // are watched through their inner views, because the views receive the key presses.
    for (QWidget* w : {static_cast<QWidget*>(txtStudentNo), static_cast<QWidget*>(cboYearName),
                       static_cast<QWidget*>(cboSem)})
        w->installEventFilter(this);
    msfSearch->view()->installEventFilter(this);
    msfView->view()->installEventFilter(this);
    bindKeys(this, {{Qt::Key_F2, cmdSave}, {Qt::Key_F3, cmdCancel}, {Qt::Key_F11, cmdExcel}, {Qt::Key_F12, cmdExit}});

    ApplyFormStyle(this);
    m_levels->loadCaptions();
    // Filling the level combos may fail on the database; the wrapper turns that into a message, so
    // the window is still built.
    runShowingErrors([this] { ClearForm(); });
    SetSearchOption();
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, txtStudentNo);
    // Enter in the number box belongs to lookUpStudent, called from eventFilter, and not to the
    // form's general key handling.
    handler->keepEnterKey(txtStudentNo);
    resize(1000, 640);
}

// Returns the form to its state without a student. The zero in m_studentNo matters most: a number
// typed afterwards is not saved as a student until it has been looked up. Runs at construction,
// from Clear and after a successful save.
void frmManualAttenance::ClearForm()
{
    ClearFormControls(this);
    m_levels->fillCombos();
    m_studentNo = 0;
    for (int i = 0; i < kLevelCount; ++i)
        lblClassDet[i]->setText(QLatin1String(kLevelPrefixes[i]));
    msfView->hide();
}

void frmManualAttenance::SetSearchOption()
{
    m_levels->SetSearchOption();
    // Levels count from 1 and the labels from 0, hence level - 1 here and in search.
    for (int level = LevelYear; level <= LevelSection; ++level)
        lblClassDet[level - 1]->setVisible(levelShown(level));
}

// Builds the query from the number box and the chosen levels and refills the search grid. When the
// fill reports false, the grid falls back to its one-column state, which also closes the way in
// with Down.
void frmManualAttenance::search()
{
    school::StudentSearchOptions o;
    o.studyYearId = school::workingYear();
    o.currentOnly = false;
    o.levelColumns = {LevelYear, LevelSemester, LevelDepartment, LevelClass, LevelSection};
    for (int level = LevelYear; level <= LevelSection; ++level)
        o.levelNames[level - 1] = m_levels->chosen(level);
    const BoundSql sql = school::studentSearchSql(txtStudentNo->text(), o);
    if (!FillGridFromSql(msfSearch, sql.sql, sql.values, 450, -1, 0, false)) {
        emptySearch(msfSearch);
        return;
    }
    msfSearch->show();
    QFont font = msfSearch->view()->font();
    font.setPointSize(12);
    msfSearch->view()->setFont(font);
    msfSearch->setRowHeightMin(450);
    msfSearch->setColWidth(0, 1500);
    FitGridColumns(msfSearch, 14500);
    // Row 0 holds the captions, so the first student is in row 1 and Enter can pick it at once.
    msfSearch->setCurrentCell(1, 0);
}

// Takes the current row only when Down in the number box led into the grid. The owner is forgotten
// on each call, so a second Enter does nothing until Down is pressed again. The caption row, a row
// past the end and a row without a number are ignored.
void frmManualAttenance::pickSearchRow()
{
    QWidget* owner = std::exchange(m_searchOwner, nullptr);
    const int r = msfSearch->row();
    if (owner != txtStudentNo || r < 1 || r >= msfSearch->rows() || msfSearch->textMatrix(r, 0).isEmpty())
        return;
    // The name must be read before the number is set: setText fires textChanged, which runs search
    // and refills this very grid.
    const QString name = msfSearch->textMatrix(r, 1);
    txtStudentNo->setText(msfSearch->textMatrix(r, 0));
    txtStudentName->setText(name);
    // Picking does not confirm the student. m_studentNo is unchanged until Enter in the number box
    // runs lookUpStudent.
    txtStudentNo->setFocus();
}

void frmManualAttenance::recompute()
{
    TxtPercentage->setText(manualPercentage(TxtWorkDays->text(), Txtattendance->text()));
}

// Confirms the typed number against the session and is the one place that gives m_studentNo a
// number other than zero. On success the name and the placement labels are filled and the focus
// goes on to the semester.
bool frmManualAttenance::lookUpStudent()
{
    const qint64 no = leadingNumber(txtStudentNo->text());
    const std::optional<SummaryStudent> found = manualSummaryStudent(gConn(), school::sessionContext(), no);
    if (!found) {
        // Forgets the student confirmed earlier, so a failed lookup cannot be followed by a save
        // under the old number.
        m_studentNo = 0;
        msgInfo(QStringLiteral("Please Select Valid Student No"));
        return false;
    }
    m_studentNo = no;
    txtStudentName->setText(found->name);
    for (int i = 0; i < kLevelCount; ++i)
        lblClassDet[i]->setText(QLatin1String(kLevelPrefixes[i]) + found->levelNames.value(i));
    cboSem->setFocus();
    return true;
}

// Collects the texts as typed and leaves their checking to saveManualSummary. If the connection or
// the save fails, the form keeps its contents for another try; it is cleared only after success.
bool frmManualAttenance::cmdSave_Click()
{
    ManualSummary s;
    // The box may have been edited since the lookup. With 1205 confirmed and 1206 now in the box
    // the numbers differ and 0 is passed, so the summary cannot go to a student whose name was
    // never shown.
    s.studentNo = leadingNumber(txtStudentNo->text()) == m_studentNo ? m_studentNo : 0;
    s.yearName = cboYearName->currentText();
    s.semester = cboSem->currentText();
    s.total = TxtWorkDays->text();
    s.attended = Txtattendance->text();
    if (!OpenConnection())
        return false;
    if (!runShowingErrors([&] { saveManualSummary(gConn(), school::sessionContext(), s); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    runShowingErrors([this] { ClearForm(); });
    txtStudentNo->setFocus();
    return true;
}

void frmManualAttenance::cmdPrint_Click()
{
    msfSearch->hide();
    // The column named #key repeats the student number, and printCurrent takes the row's key for
    // its report. The inner join lists only summaries whose student has a StudentDetail row.
    FillGridFromSql(msfView,
                    QStringLiteral("select se.StudentNo as \"#key\", se.StudentNo as \"StudentNo\", se.StudentName as \"StudentName\", "
                                   "se.RegNo as \"RegNo\", se.ClassDet as \"ClassDet\", ma.StudyYearName as \"StudyYearName\", "
                                   "ma.Semester as \"Semester\", ma.WorkingDays as \"WorkingDays\", "
                                   "ma.Attendance as \"Attendance\", ma.Percentage as \"Percentage\" "
                                   "from ManualAttendDetail as ma join StudentDetail as se on se.StudentNo = ma.StudentNo "
                                   "where ma.Studyyearid = ? order by ma.StudentNo"),
                    {school::workingYear()}, 350, -1, 14500, false);
    msfView->show();
    // The P key is watched on this view, so it needs the focus for printing to work straight away.
    msfView->view()->setFocus();
}

// Returns false without a message when the print right is missing or the current row has no key.
// The report data is built before the viewer opens, since the viewer is given only the report's
// file name.
bool frmManualAttenance::printCurrent()
{
    if (!gCanPrint)
        return false;
    const QVariant key = msfView->rowKey(msfView->row());
    if (!key.isValid())
        return false;
    buildManualAttendanceReport(gConn(), key.toLongLong());
    gReportFile = QStringLiteral("CrvManualAttendance.rpt");
    frmCRViewer::ShowReportViewer();
    return true;
}

bool frmManualAttenance::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // Gaining focus searches even with an empty box and so offers all students, whereas
        // emptying the box by typing clears the grid.
        if (watched == txtStudentNo)
            runShowingErrors([this] { search(); });
        // the texts stored so far, every year's
        const char* column = watched == cboYearName ? "StudyYearName" : watched == cboSem ? "Semester" : nullptr;
        if (column) {
            auto* combo = static_cast<QComboBox*>(watched);
            runShowingErrors([&] {
                // The list is read anew on each focus, so texts saved a moment ago are offered,
                // while the text already in the box survives the refill. A column name cannot be a
                // bound value; it is put into the statement from the two literals above.
                RefillComboKeepingText(combo, [&] {
                    QSqlQuery q = runQuery(QStringLiteral("select distinct %1 from ManualAttendDetail order by 1")
                                               .arg(QLatin1String(column)));
                    FillComboFromRecordset(combo, q, 0, -1);
                });
            });
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == txtStudentNo && enter) {
            runShowingErrors([this] { lookUpStudent(); });
            return true;
        }
        // Records that the grid was entered from the number box; without this mark pickSearchRow
        // ignores Enter.
        if (watched == txtStudentNo && key == Qt::Key_Down && msfSearch->cols() >= 2) {
            m_searchOwner = txtStudentNo;
            msfSearch->view()->setFocus();
            return true;
        }
        if (watched == msfSearch->view() && enter) {
            runShowingErrors([this] { pickSearchRow(); });
            return true;
        }
        if (watched == msfView->view() && key == Qt::Key_P) {
            runShowingErrors([this] { printCurrent(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::attendance
