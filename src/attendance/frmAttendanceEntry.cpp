/*
 * Shows one day's attendance for the chosen levels, lets the codes be marked by key or click, and
 * saves them. View loads the day into m_day, which is the single source for both grids and for the
 * save; msfEntry shows the codes being edited and msfView the stored ones for print and Excel.
 * Marking changes m_day first and then repaints the grid row from it. Saving works only while
 * m_day is set, so a View that found students must come first, and ClearForm ends that state.
 */
#include "attendance/frmAttendanceEntry.h"

#include "attendance/CalendarRemedy.h"

#include "core/Globals.h"
#include "db/AccessSettings.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "output/PrintEntry.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::attendance {

namespace {

// The values are grid column numbers; period i sits in column EntryFirstPeriod + i, so the second
// period is column 5.
enum EntryCol { EntrySNo, EntryStudentNo, EntryOrder, EntryName, EntryFirstPeriod };

// Absent is red and leave green; P and H both stay white.
QColor codeColour(QChar code)
{
    if (code == QLatin1Char('A'))
        return QColor(255, 0, 0);
    if (code == QLatin1Char('L'))
        return QColor(0, 255, 0);
    return QColor(255, 255, 255);
}

} // namespace

frmAttendanceEntry::frmAttendanceEntry(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAttendanceEntry"));
    setWindowTitle(QStringLiteral("Attendance Entry"));
    auto* levelHolder = new QWidget(this);
    levelHolder->setMinimumSize(twipsPx(5 * 2175 + 30), twipsPx(900));
    m_levels = new LevelFilterBar(levelHolder, false);
    dtpAttDate = makeDate(this, "dtpAttDate");
    chkHoliday = makeCheck(this, "chkHoliday", "Set as Holiday");
    cmdView = makeButton(this, "cmdView", "&View");
    msfEntry = named(new Grid(this), "msfEntry");
    msfEntry->setMinimumSize(760, 340);
    msfView = named(new Grid(this), "msfView");
    msfView->setMinimumSize(340, 340);
    cmdSave = makeButton(this, "cmdSave", "&Save");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* dayRow = new QHBoxLayout;
    dayRow->addWidget(makeLabel(this, "lblDate", "Date"));
    dayRow->addWidget(dtpAttDate);
    dayRow->addWidget(chkHoliday);
    dayRow->addWidget(cmdView);
    dayRow->addStretch(1);
    auto* grids = new QHBoxLayout;
    grids->addWidget(msfEntry, 2);
    grids->addWidget(msfView, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(levelHolder);
    layout->addLayout(dayRow);
    layout->addLayout(grids, 1);
    layout->addLayout(buttonRow({cmdSave, cmdCancel, cmdPrint, cmdExcel, cmdExit}));

    // View can fail on a day outside the calendar or a period without its column, so the remedy
    // wraps it inside the error display. Save does its own wrapping because it must know whether
    // it succeeded.
    connect(cmdView, &QPushButton::clicked, this,
            [this] { runShowingErrors([this] { withCalendarRemedy([this] { cmdView_Click(); }); }); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ShowPrintDialog(msfView); }); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ExportGridToExcel(msfView); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // The clicked row and column are ignored: a click acts as the space key on the grid's current
    // cell.
    connect(msfEntry, &Grid::cellClicked, this, [this](int, int) { markCurrent(Qt::Key_Space); });
    // Key presses go to the inner table view and not to this window, so the filter has to be
    // installed there.
    msfEntry->view()->installEventFilter(this);

    ApplyFormStyle(this);
    m_levels->loadCaptions();
    // A failure while filling the combos is shown as a message and does not escape the
    // constructor.
    runShowingErrors([this] { ClearForm(); });
    m_levels->SetSearchOption();
    auto* handler = new clsEventHandler(this);
    QWidget* first = m_levels->firstCombo();
    // Without any level combo the date box stands in as the first control.
    handler->ClassInit(this, first ? first : static_cast<QWidget*>(dtpAttDate));
    m_classWise = GetAccessSetting(QStringLiteral("AttendSMSCLASSWISE"), QStringLiteral("N")) == QLatin1String("Y");
    resize(1340, 640);
}

// Returns the window to its state before View. Dropping m_day is what makes a later Save answer
// "Nothing to save" and marking keys do nothing.
void frmAttendanceEntry::ClearForm()
{
    ClearFormControls(this);
    m_levels->fillCombos();
    dtpAttDate->setDate(QDate::currentDate());
    chkHoliday->setChecked(false);
    m_day.reset();
    msfEntry->clear();
    msfEntry->setRows(1);
    msfEntry->setCols(1);
}

// Draws m_day into either grid; m_day must be set, as it is read unchecked. Grid row 0 holds the
// captions, so student r is drawn in grid row r + 1, the offset that paintRow and markCurrent
// undo.
void frmAttendanceEntry::fillGrid(Grid* grid, bool colours)
{
    const AttendanceDay& day = *m_day;
    const int cols = EntryFirstPeriod + day.periods.size();
    GridUpdate update(grid);
    grid->clear();
    grid->setRows(day.rows.size() + 1);
    grid->setCols(cols);
    grid->setFixedRows(1);
    grid->setFixedCols(0);
    // The order must follow EntryCol, since the captions are placed by index.
    const QStringList captions{QStringLiteral("SNo"), QStringLiteral("StudentNo"), day.orderColumn,
                               QStringLiteral("StudentName")};
    for (int c = 0; c < EntryFirstPeriod; ++c)
        grid->setTextMatrix(0, c, captions[c]);
    for (int i = 0; i < day.periods.size(); ++i)
        grid->setTextMatrix(0, EntryFirstPeriod + i, day.periods[i].name);
    for (int r = 0; r < day.rows.size(); ++r) {
        const AttendanceRow& row = day.rows[r];
        QStringList texts{QString::number(r + 1), QString::number(row.studentNo), row.orderValue, row.name};
        for (QChar code : row.codes)
            texts << QString(code);
        grid->setRowCells(r + 1, texts, {});
        grid->setRowKey(r + 1, row.studentNo);
        grid->setRowHeight(r + 1, 400);
        if (colours)
            for (int i = 0; i < row.codes.size(); ++i)
                grid->setCellBackColor(r + 1, EntryFirstPeriod + i, codeColour(row.codes[i]));
    }
    // the sort and name columns as wide as their longest text; when the sort column is the name
    // the number and the sort column are hidden before the fit (the name is shown once), so the
    // fit shares its room among the shown columns
    for (const int c : {int(EntryOrder), int(EntryName)})
        FitGridColumnToText(grid, c);
    if (day.orderColumn.compare(QLatin1String("StudentName"), Qt::CaseInsensitive) == 0) {
        grid->setColWidth(EntryStudentNo, 0);
        grid->setColWidth(EntryOrder, 0);
    }
    // Widths in twips: the entry grid gets the wider share, the printed list the smaller.
    const int target = grid == msfEntry ? 11000 : 5000;
    if (grid == msfView) {
        // the printed list's number and code columns as narrow as their texts; it asks the layout
        // for the room its columns then take, so the entry grid beside it never squeezes the names
        FitGridColumnToText(grid, EntrySNo);
        for (int c = EntryFirstPeriod; c < cols; ++c)
            FitGridColumnToText(grid, c);
        // Summed after the fits so it reflects the real widths; hidden columns add 0. If the
        // columns need 6200 twips the grid asks for 6200 and not the 5000 target, plus room for
        // the frame and the scroll bar, and never less than 340 pixels.
        int twips = 0;
        for (int c = 0; c < grid->cols(); ++c)
            twips += grid->colWidth(c);
        const QTableView* view = grid->view();
        grid->setMinimumWidth(qMax(340, grid->twipsToPixelsX(qMax(twips, target)) + 2 * view->frameWidth() +
                                            view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4));
    }
    FitGridColumns(grid, target);
}

void frmAttendanceEntry::cmdView_Click()
{
    // Cleared before loading, so a failed or empty View leaves nothing to save and the previous
    // day's codes cannot be written by mistake.
    m_day.reset();
    msfEntry->clear();
    msfEntry->setRows(1);
    msfEntry->setCols(1);
    // The holiday flag is passed as false even when the box is ticked, because the stored codes
    // are needed for msfView; the H codes are set further down.
    AttendanceDay listed = loadAttendanceDay(school::sessionContext(), dtpAttDate->date(), m_levels->choices(), false);
    if (listed.rows.isEmpty())
        return;
    m_day = listed;
    // Class and section are kept from the moment of View, since the combos may be changed before
    // the messages are queued.
    m_viewClass = m_levels->chosen(LevelClass);
    m_viewSection = m_levels->chosen(LevelSection);
    // Must run before the holiday fill, as both grids are drawn from m_day and this one shows the
    // stored codes.
    fillGrid(msfView, false);
    if (chkHoliday->isChecked())
        for (AttendanceRow& row : m_day->rows)
            row.codes.fill(QLatin1Char('H'));
    fillGrid(msfEntry, true);
    // Starts on the last period of the first student, so marking keys work at once.
    msfEntry->setCurrentCell(1, msfEntry->cols() - 1);
    msfEntry->view()->setFocus();
}

// Repaints every period of the row and not just the current cell, because applyMarkingKey is given
// the whole code string.
void frmAttendanceEntry::paintRow(int gridRow)
{
    const AttendanceRow& row = m_day->rows[gridRow - 1];
    for (int i = 0; i < row.codes.size(); ++i) {
        msfEntry->setTextMatrix(gridRow, EntryFirstPeriod + i, QString(row.codes[i]));
        msfEntry->setCellBackColor(gridRow, EntryFirstPeriod + i, codeColour(row.codes[i]));
    }
}

void frmAttendanceEntry::markCurrent(int key)
{
    const int r = msfEntry->row();
    const int c = msfEntry->col();
    // Skips the caption row, the number and name columns and a grid with no day loaded. Past this
    // test, grid row 3 and column 5 mean rows[2] and its second code.
    if (!m_day || r < 1 || r > m_day->rows.size() || c < EntryFirstPeriod)
        return;
    if (applyMarkingKey(m_day->rows[r - 1].codes, c - EntryFirstPeriod, key))
        paintRow(r);
}

// Returns true once the day is stored, whatever happens to the messages afterwards. A failed save
// returns false and leaves m_day as it was, so the marks are not lost.
bool frmAttendanceEntry::cmdSave_Click()
{
    if (!m_day) {
        msgInfo(QStringLiteral("Nothing to save"));
        return false;
    }
    if (!OpenConnection())
        return false;
    // One copy serves both the save and the messages, so parents are told exactly what was stored.
    const AttendanceDay day = *m_day;
    if (!runShowingErrors([&] {
            // The date box is passed as it stands now, next to the viewed day, so that a date
            // changed after View can be refused.
            withCalendarRemedy([&] { saveAttendanceDay(school::sessionContext(), day, dtpAttDate->date()); });
        }))
        return false;
    if (msgAsk(QStringLiteral("Insert Successfully\r\n Send SMS?")) == QMessageBox::Yes) {
        const bool sent = runShowingErrors([&] {
            queueAbsenteeMessages(day, m_viewClass, m_viewSection, m_classWise);
        });
        // The attendance is already stored, so the result is still true, but the form is not
        // cleared when queueing failed.
        if (!sent)
            return true;
    }
    runShowingErrors([this] { ClearForm(); });
    focusFirst();
    return true;
}

void frmAttendanceEntry::cmdCancel_Click()
{
    runShowingErrors([this] { ClearForm(); });
    focusFirst();
}

void frmAttendanceEntry::focusFirst()
{
    if (QWidget* first = m_levels->firstCombo())
        first->setFocus();
    else
        dtpAttDate->setFocus();
}

bool frmAttendanceEntry::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps these keys from the table view's own key handling, even when
    // markCurrent ignores the cell. Other keys, such as the arrows, pass through.
    if (watched == msfEntry->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        switch (key) {
        case Qt::Key_Space:
        case Qt::Key_L:
        case Qt::Key_P:
        case Qt::Key_A:
        case Qt::Key_F:
        case Qt::Key_U: markCurrent(key); return true;
        case Qt::Key_Return:
        // Enter only moves to the Save button; it does not save by itself.
        case Qt::Key_Enter: cmdSave->setFocus(); return true;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::attendance
