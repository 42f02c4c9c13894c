/*
 * Lets the user hand an absent staff member's periods to colleagues. cmdView_Click reads the
 * choices, draws both grids and marks the cells that may take a period; pickPeriod then remembers
 * one class from the upper grid and placePeriod puts it on a marked cell below. Placements gather
 * in m_placed and reach the database only through cmdSave_Click. The period index is shared by
 * m_periods and the columns of both grids, so each new view rebuilds them together.
 */
#include "timetable/frmTimeTableLeave.h"

#include "timetable/TimetablePicker.h"
#include "timetable/WeekGridLayout.h"

#include "db/Connection.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"
#include "ui/TickList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::timetable {

namespace {

// More than decoration: placePeriod recognises a permitted cell by this exact colour, so
// repainting a marked cell also stops it from taking a period.
const QColor kCandidate(100, 150, 255);
// Name first and id second, matching the column numbers 0 and 1 given to the list fillers.
const QString kStaffList = QStringLiteral("select StaffName, Staffid from StaffDetail order by StaffName, Staffid");

} // namespace

frmTimeTableLeave::frmTimeTableLeave(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTimeTableLeave"));
    setWindowTitle(QStringLiteral("Staff Time Table Leave Setting"));
    DtpDate = makeDate(this, "DtpDate");
    DtpDate->setDate(QDate::currentDate());
    cboDays = makePickList(this, "cboDays");
    cboStaff = makePickList(this, "cboStaff");
    lstClass = named(new QListWidget(this), "lstClass");
    lstStaffList = named(new QListWidget(this), "lstStaffList");
    lstStaffPresent = named(new QListWidget(this), "lstStaffPresent");
    cboDays->setMinimumWidth(140);
    cboStaff->setMinimumWidth(220);
    for (QListWidget* l : {lstClass, lstStaffList, lstStaffPresent})
        l->setMaximumHeight(100);
    msfStaffView = named(new Grid(this), "msfStaffView");
    msfView = named(new Grid(this), "msfView");
    msfStaffView->setMinimumHeight(120);
    msfStaffView->setMaximumHeight(150);
    msfView->setMinimumSize(900, 260);
    cmdView = makeButton(this, "cmdView", "&View");
    cmdSave = makeButton(this, "cmdSave", "Save");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* choices = new QGridLayout;
    const std::pair<const char*, QWidget*> fields[] = {{"Date", DtpDate},          {"Day", cboDays},
                                                      {"Staff Name", cboStaff},   {"Class", lstClass},
                                                      {"Absent Staff", lstStaffList}, {"Staff", lstStaffPresent}};
    int col = 0;
    for (const auto& [caption, field] : fields) {
        choices->addWidget(new QLabel(QString::fromLatin1(caption), this), 0, col);
        choices->addWidget(field, 1, col++, Qt::AlignTop);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(msfStaffView);
    layout->addWidget(msfView, 1);
    layout->addLayout(buttonRow({cmdView, cmdSave, cmdExcel, cmdPrint, cmdExit}));

    connect(cmdView, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdView_Click(); }); });
    // Not wrapped like its neighbours, because cmdSave_Click shows its own errors and reports the
    // outcome.
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ExportGridToExcel(msfView); }); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ShowPrintDialog(msfView); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(msfStaffView, &Grid::cellDoubleClicked, this, [this](int r, int c) { pickPeriod(r, c); });
    connect(msfView, &Grid::cellDoubleClicked, this, [this](int r, int c) { placePeriod(r, c); });
    // Enter on a grid does what a double click does
    msfStaffView->view()->installEventFilter(this);
    msfView->view()->installEventFilter(this);

    ApplyFormStyle(this);
    // The lists come from the database, so an error is shown here instead of leaving the
    // constructor.
    runShowingErrors([this] { ClearForm(); });
    resize(1340, 640); // the area bounds it: the week grid takes what room there is
}

void frmTimeTableLeave::ClearForm()
{
    fillPickList(cboStaff, kStaffList);
    fillPickList(cboDays, QStringLiteral("select DayName, Dayid from DayMaster order by Dayid"));
    fillTickList(lstClass, QStringLiteral("select ClassName, Classid from ClassMaster order by Classid"), {}, 0, 1);
    fillTickList(lstStaffList, kStaffList, {}, 0, 1);
    fillTickList(lstStaffPresent, kStaffList, {}, 0, 1);
}

// Maps column 2 to period 0 and gives -1 for the two fixed columns. The spare column of a grid
// without periods also gives -1, since m_periods is then empty.
int frmTimeTableLeave::periodIndexOf(int gridCol) const
{
    const int p = gridCol - kWeekFirstCol;
    return p >= 0 && p < m_periods.size() ? p : -1;
}

void frmTimeTableLeave::cmdView_Click()
{
    // Cleared before any early return, so a view that stops halfway leaves nothing to pick or
    // save. Viewing again therefore drops placements that were not saved.
    m_picked.reset();
    m_placed.clear();
    m_away.clear();
    m_periods = weekLayout(gConn()).periods;
    if (m_periods.isEmpty()) {
        layOutWeekGrid(msfStaffView, {}, {});
        layOutWeekGrid(msfView, {}, {});
        msgInfo(QStringLiteral("Please Enter TimeTable"));
        return;
    }
    const int n = int(m_periods.size());
    // Kept in members so that saving uses the day and staff member the grids were drawn for, even
    // if the boxes have changed since.
    m_dayId = pickedId(cboDays);
    m_awayId = pickedId(cboStaff);
    const QList<qint64> classes = tickedIds(lstClass);

    QList<WeekGridRow> day;
    // Without a chosen day the upper grid has no day row to write into; the day.isEmpty() test
    // below then also keeps every period from being marked.
    if (m_dayId > 0)
        day.append({m_dayId, cboDays->itemText(cboDays->findData(m_dayId))});
    layOutWeekGrid(msfStaffView, m_periods, day);
    const QList<SubstituteRow> staff = substituteRows(m_dayId, classes, tickedIds(lstStaffList), tickedIds(lstStaffPresent));
    QList<WeekGridRow> staffRows;
    for (const SubstituteRow& s : staff)
        staffRows.append({s.staffId, s.name});
    // Drawn before the check for the away member, so the staff appear even when no name was
    // chosen. Position i in staff is row index i here, which the loops below rely on.
    layOutWeekGrid(msfView, m_periods, staffRows);

    if (m_awayId == 0) {
        msgInfo(QStringLiteral("Please Enter StaffName"));
        cboStaff->setFocus();
        return;
    }
    m_away = staffDay(m_awayId, m_dayId);
    // One flag per period column, set where the away member teaches; only these columns can get
    // marked cells.
    QList<bool> awayBusy(n, false);
    for (const TaughtPeriod& t : m_away)
        for (int p = 0; p < n; ++p)
            if (m_periods[p].id == t.periodId && !day.isEmpty()) {
                setWeekCell(msfStaffView, 0, p, n, t.classSection, t.subject);
                awayBusy[p] = true;
            }
    const QList<TaughtPeriod> taught = staffDayEntries(m_dayId, DtpDate->date(), classes);
    // An empty m_away alone does not stop the view: the staff's classes are still drawn, with no
    // cell marked. Without any taught periods it ends here.
    if (m_away.isEmpty() || taught.isEmpty()) {
        msgInfo(QStringLiteral("No infomation to View"));
        if (taught.isEmpty())
            return;
    }
    for (const TaughtPeriod& t : taught)
        for (int i = 0; i < staff.size(); ++i)
            if (staff[i].staffId == t.staffId)
                for (int p = 0; p < n; ++p)
                    if (m_periods[p].id == t.periodId)
                        setWeekCell(msfView, i, p, n, t.classSection, t.subject);
    // Must follow the loop that writes the classes, because an empty upper text is what counts as
    // free. The mark replaces the chequer colour on both halves.
    for (int i = 0; i < staff.size(); ++i)
        for (int p = 0; p < n; ++p) {
            const int r = kWeekFirstRow + 2 * i;
            const int c = kWeekFirstCol + p;
            if (awayBusy[p] && msfView->textMatrix(r, c).isEmpty()) {
                msfView->setCellBackColor(r, c, kCandidate);
                msfView->setCellBackColor(r + 1, c, kCandidate);
            }
        }
}

void frmTimeTableLeave::pickPeriod(int gridRow, int gridCol)
{
    // Reset first, so choosing a heading or a free period undoes the earlier pick.
    m_picked.reset();
    const int p = periodIndexOf(gridCol);
    if (gridRow < kWeekFirstRow || p < 0)
        return;
    // If several classes share the period the last one is kept, the same one whose text the view
    // left in the cell.
    for (const TaughtPeriod& t : m_away)
        if (t.periodId == m_periods[p].id)
            m_picked = t;
}

void frmTimeTableLeave::placePeriod(int gridRow, int gridCol)
{
    // A period can move only straight down: the target column must hold the period id that was
    // picked.
    const int p = periodIndexOf(gridCol);
    if (!m_picked || gridRow < kWeekFirstRow || p < 0 || m_periods[p].id != m_picked->periodId)
        return;
    // Rounds to the upper row of the pair so that either half works: grid row 7 gives 2 + 2 * (5 /
    // 2) = 6.
    const int r = kWeekFirstRow + 2 * ((gridRow - kWeekFirstRow) / 2);
    // A cell keeps its mark after a placement, so the text checks are what stop a second one
    // there.
    if (msfView->cellBackColor(r, gridCol) != kCandidate || !msfView->textMatrix(r, gridCol).isEmpty()
        || !msfView->textMatrix(r + 1, gridCol).isEmpty())
        return;
    msfView->setTextMatrix(r, gridCol, m_picked->classSection);
    msfView->setTextMatrix(r + 1, gridCol, m_picked->subject);
    // The row key is the substitute's staff id. Clearing the pick afterwards means each placement
    // needs a new pick.
    m_placed.append({msfView->rowKey(r).toInt(), *m_picked});
    m_picked.reset();
}

// Returning true consumes Enter, so the view does not handle it as well; other keys and events go
// on to the base class.
bool frmTimeTableLeave::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == msfStaffView->view()) {
                pickPeriod(msfStaffView->row(), msfStaffView->col());
                return true;
            }
            if (watched == msfView->view()) {
                placePeriod(msfView->row(), msfView->col());
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool frmTimeTableLeave::cmdSave_Click()
{
    if (!OpenConnection())
        return false;
    // On failure the method returns before the redraw, so m_placed survives and the save can be
    // tried again.
    if (!runShowingErrors([this] {
            saveSubstitutions(school::sessionContext(), m_dayId, DtpDate->date(), m_awayId, m_placed);
        }))
        return false;
    msgInfo(QStringLiteral("Updated"));
    // The redraw empties m_placed, which keeps a second Save from sending the same placements. An
    // error in it is shown but leaves the result true, since the save has already succeeded.
    runShowingErrors([this] { cmdView_Click(); });
    return true;
}

} // namespace vx::timetable
