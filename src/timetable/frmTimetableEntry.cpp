/*
 * Edits one class and section's week on a grid whose model is m_cells, a flat list with one
 * optional entry per day and period of m_week. View loads the saved week into it, Add writes the
 * ticked slots, and double clicks move or swap entries through m_held. m_classId and m_sectionId
 * remember whose week the grid holds, and Save refuses when the boxes no longer match them. Adds
 * and moves stay in memory until Save, while Delete and Clear Last Data change the database at
 * once and then reload the grid.
 */
#include "timetable/frmTimetableEntry.h"
#include "timetable/TimetablePicker.h"
#include "timetable/WeekGridLayout.h"

#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Rights.h"
#include "db/Sql.h"
#include "school/RowFragments.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"
#include "ui/TickList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::timetable {

namespace {

constexpr int kFirstRow = kWeekFirstRow;
constexpr int kFirstCol = kWeekFirstCol;

// The id travels in Qt::UserRole, apart from the visible text. The explicit check state is needed
// too: Qt draws no check box for an item that has the checkable flag but no state.
void addTickItem(QListWidget* list, const QString& text, const QVariant& id)
{
    auto* item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, id);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}


} // namespace

frmTimetableEntry::frmTimetableEntry(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTimetableEntry"));
    setWindowTitle(QStringLiteral("Time Table Preparation"));
    cboClass = makePickList(this, "cboClass");
    cboSection = makePickList(this, "cboSection");
    cboSubject = makePickList(this, "cboSubject");
    cboStaff = makePickList(this, "cboStaff");
    lstDays = named(new QListWidget(this), "lstDays");
    lstHours = named(new QListWidget(this), "lstHours");
    lstDays->setMaximumHeight(110);
    lstHours->setMaximumHeight(110);
    msfEntry = named(new Grid(this), "msfEntry");
    msfEntry->setMinimumSize(900, 360);
    cmdAdd = makeButton(this, "cmdAdd", "Add");
    cmdTimeView = makeButton(this, "cmdTimeView", "&View");
    cmdTimeSave = makeButton(this, "cmdTimeSave", "&Save");
    cmdClearLastData = makeButton(this, "cmdClearLastData", "&Clear Last Data");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* choices = new QGridLayout;
    const std::pair<const char*, QWidget*> fields[] = {{"Class", cboClass}, {"Section", cboSection},
                                                      {"Subject", cboSubject}, {"Staff", cboStaff},
                                                      {"Days", lstDays},   {"Hours", lstHours}};
    int col = 0;
    for (const auto& [caption, field] : fields) {
        choices->addWidget(new QLabel(QString::fromLatin1(caption), this), 0, col);
        choices->addWidget(field, 1, col++, Qt::AlignTop);
    }
    choices->addWidget(cmdAdd, 1, col, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addWidget(msfEntry, 1);
    layout->addLayout(buttonRow({cmdTimeView, cmdTimeSave, cmdClearLastData, cmdExit}));

    connect(cmdAdd, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdAdd_Click(); }); });
    connect(cmdTimeView, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdTimeView_Click(); }); });
    connect(cmdTimeSave, &QPushButton::clicked, this, [this] { cmdTimeSave_Click(); });
    connect(cmdClearLastData, &QPushButton::clicked, this,
            [this] { runShowingErrors([this] { cmdClearLastData_Click(); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(msfEntry, &Grid::cellDoubleClicked, this,
            [this](int r, int c) { runShowingErrors([&] { pickOrPlace(r, c); }); });
    // Key presses arrive at the inner table view, so the filter sits there and eventFilter
    // compares against the same object.
    msfEntry->view()->installEventFilter(this);

    ApplyFormStyle(this);
    runShowingErrors([this] { ClearForm(); });
    resize(1340, 640); // the area bounds it: the week grid takes what room there is
}

// Brings the form back to an empty grid that belongs to no class. It also runs after a successful
// save, so the owner ids must be reset here, or the next Add would still count for the class just
// saved.
void frmTimetableEntry::ClearForm()
{
    fillPickList(cboClass, QStringLiteral("select ClassName, Classid from ClassMaster where Status = 1 order by Classid"));
    fillPickList(cboSection,
                 QStringLiteral("select SectionName, Sectionid from SectionMaster where Status = 1 order by Sectionid"));
    fillPickList(cboSubject,
                 QStringLiteral("select SubjectName, Subjectid from SubjectDetail where Status = 1 order by Subjectid"));
    fillPickList(cboStaff, QStringLiteral("select s.StaffName, s.Staffid from StaffDetail as s where ") + school::liveRow("s")
                               + QStringLiteral(" order by s.StaffName, s.Staffid"));
    m_week = weekLayout(gConn());
    lstDays->clear();
    for (const WeekDay& d : m_week.days)
        addTickItem(lstDays, d.name, d.id);
    // every period of the day, breaks too: they find no column
    lstHours->clear();
    QSqlQuery hours = runQuery(QStringLiteral("select TimeTableID, Period, StartTime, EndTime, Type from TimeTableMaster "
                                              "order by cast(StartTime as time), TimeTableID"));
    while (nextRow(hours))
        addTickItem(lstHours,
                    periodHeading(hours.value(1).toString(), hours.value(2).toDateTime().time(),
                                  hours.value(3).toDateTime().time()),
                    hours.value(4).toString() == QLatin1String("C") ? hours.value(0) : QVariant(0));
    m_held.reset();
    m_classId = m_sectionId = 0;
    m_listed.clear();
    // m_cells has to be rebuilt whenever m_week is read again, since its size and index rule
    // follow the layout: 6 days of 8 periods give 48 empty cells, and day 2, period 3 is index 2 *
    // 8 + 3 = 19.
    m_cells = QList<std::optional<WeekEntry>>(m_week.days.size() * m_week.periods.size());
    layOut();
}

void frmTimetableEntry::layOut()
{
    if (m_week.periods.isEmpty()) {
        layOutWeekGrid(msfEntry, {}, {});
        msgInfo(QStringLiteral("Please Enter TimeTable"));
        return;
    }
    QList<WeekGridRow> days;
    for (const WeekDay& d : m_week.days)
        days.append({d.id, d.name});
    GridUpdate update(msfEntry);
    layOutWeekGrid(msfEntry, m_week.periods, days);
    for (int d = 0; d < m_week.days.size(); ++d)
        for (int p = 0; p < m_week.periods.size(); ++p)
            paintCell(d, p);
}

// Both indexes must be in range. An empty cell is painted with empty strings, which wipes the text
// a moved entry left behind.
void frmTimetableEntry::paintCell(int day, int period)
{
    const std::optional<WeekEntry>& e = m_cells[day * m_week.periods.size() + period];
    setWeekCell(msfEntry, day, period, int(m_week.periods.size()), e ? e->staffName : QString(),
                e ? e->subjectName : QString());
}

// An index outside the list gives an empty optional, but the flat index hides a period that is too
// large: with 8 periods, day 0 and period 8 read index 8, which is day 1, period 0.
std::optional<WeekEntry> frmTimetableEntry::cell(int day, int period) const
{
    return m_cells.value(day * m_week.periods.size() + period);
}

// Turns grid coordinates into a day and period index, or -1 and -1 outside the week. Both rows of
// a day lead to the same slot: offsets 4 and 5 from kFirstRow both give day 2 after the integer
// division.
frmTimetableEntry::Slot frmTimetableEntry::slotAt(int gridRow, int gridCol) const
{
    // Rows above the first must be turned away before the division, which rounds towards zero: an
    // offset of -1 would give day 0.
    if (gridRow < kFirstRow || gridCol < kFirstCol || m_week.periods.isEmpty())
        return {};
    const int day = (gridRow - kFirstRow) / 2;
    const int period = gridCol - kFirstCol;
    if (day >= m_week.days.size() || period >= m_week.periods.size())
        return {};
    return {day, period};
}

// The slot must be valid, since it indexes m_week directly. Staff id 0 passes without a lookup.
bool frmTimetableEntry::staffFreeAt(int staffId, const Slot& slot) const
{
    // saved entries of every class count, this class too
    return staffId == 0
        || staffFree(staffId, m_week.days[slot.day].id, m_week.periods[slot.period].id, 0, 0);
}

// Both ids are written even when the result is false; View and Save ignore the result and rely on
// that.
bool frmTimetableEntry::ownClassChosen(int& classId, int& sectionId) const
{
    classId = pickedId(cboClass);
    sectionId = pickedId(cboSection);
    return classId > 0 && sectionId > 0;
}

void frmTimetableEntry::cmdTimeView_Click()
{
    int classId = 0, sectionId = 0;
    ownClassChosen(classId, sectionId);
    m_week = weekLayout(gConn());
    m_cells = QList<std::optional<WeekEntry>>(m_week.days.size() * m_week.periods.size());
    m_classId = classId;
    m_sectionId = sectionId;
    m_listed = classWeek(classId, sectionId);
    for (const WeekEntry& e : m_listed) {
        // An entry whose day or period isn't in the current layout keeps a -1 and gets no cell,
        // but it remains in m_listed, which Save passes on beside the new entries.
        int d = -1, p = -1;
        for (int i = 0; i < m_week.days.size(); ++i)
            if (m_week.days[i].id == e.dayId)
                d = i;
        for (int i = 0; i < m_week.periods.size(); ++i)
            if (m_week.periods[i].id == e.periodId)
                p = i;
        if (d >= 0 && p >= 0)
            m_cells[d * m_week.periods.size() + p] = e;
    }
    layOut();
}

// Puts the chosen staff and subject where a ticked day meets a ticked hour, overwriting what the
// cell held: 2 days and 3 hours fill up to 6 cells. A slot where the staff member is busy is
// reported and skipped, and the rest still go in.
void frmTimetableEntry::cmdAdd_Click()
{
    const int staffId = pickedId(cboStaff);
    const int subjectId = pickedId(cboSubject);
    int classId = 0, sectionId = 0;
    if (!ownClassChosen(classId, sectionId) || staffId == 0 || subjectId == 0)
        return;
    // The first Add on a grid without an owner ties it to the chosen class. Later Adds leave the
    // owner alone.
    if (m_classId == 0) {
        m_classId = classId;
        m_sectionId = sectionId;
    }
    const QList<qint64> days = tickedIds(lstDays);
    const QList<qint64> hours = tickedIds(lstHours);
    for (int d = 0; d < m_week.days.size(); ++d) {
        if (!days.contains(m_week.days[d].id))
            continue;
        for (int p = 0; p < m_week.periods.size(); ++p) {
            if (!hours.contains(m_week.periods[p].id))
                continue;
            if (!staffFreeAt(staffId, {d, p})) {
                msgInfo(alreadyAllotedMessage(m_week.days[d].name, m_week.periods[p].heading()));
                continue;
            }
            m_cells[d * m_week.periods.size() + p] =
                WeekEntry{m_week.days[d].id, m_week.periods[p].id, staffId, subjectId, cboStaff->currentText(),
                          cboSubject->currentText()};
            paintCell(d, p);
        }
    }
}

// Works in two steps: with nothing held, the click empties a filled cell into m_held; the next
// click on a slot places that entry, or puts it back if it doesn't fit. Either way the second step
// ends with nothing held.
void frmTimetableEntry::pickOrPlace(int gridRow, int gridCol)
{
    const Slot target = slotAt(gridRow, gridCol);
    if (target.day < 0)
        return;
    std::optional<WeekEntry>& there = m_cells[target.day * m_week.periods.size() + target.period];
    if (!m_held) {
        if (!there)
            return;
        m_held = there;
        m_heldAt = target;
        there.reset();
        paintCell(target.day, target.period);
        return;
    }
    std::optional<WeekEntry>& origin = m_cells[m_heldAt.day * m_week.periods.size() + m_heldAt.period];
    // A swap moves two people, so both are checked: the held one at the target, and the target's
    // one at the cell the held entry came from.
    const bool fits = staffFreeAt(m_held->staffId, target) && (!there || staffFreeAt(there->staffId, m_heldAt));
    if (fits) {
        // The displaced entry needs the ids of its new slot, because Save hands over the bare
        // entries without their position in the list.
        std::optional<WeekEntry> moved = there;
        if (moved) {
            moved->dayId = m_week.days[m_heldAt.day].id;
            moved->periodId = m_week.periods[m_heldAt.period].id;
        }
        origin = moved;
        WeekEntry placed = *m_held;
        placed.dayId = m_week.days[target.day].id;
        placed.periodId = m_week.periods[target.period].id;
        // The target is written last: if it is the cell the entry came from, there and origin are
        // the same element, and the other order would leave it empty.
        there = placed;
        paintCell(target.day, target.period);
    } else {
        origin = m_held;
    }
    paintCell(m_heldAt.day, m_heldAt.period);
    m_held.reset();
    m_heldAt = {};
}

// Deletes from the database straight away, without waiting for Save. The class comes from the
// grid's owner and not from the boxes, so a grid without an owner is left alone.
void frmTimetableEntry::deleteCell(int gridRow, int gridCol)
{
    const Slot slot = slotAt(gridRow, gridCol);
    if (slot.day < 0 || m_classId == 0)
        return;
    // This is a copy, which is needed because the reload below replaces m_cells before the entry
    // is put in m_held.
    const std::optional<WeekEntry> entry = cell(slot.day, slot.period);
    if (!entry)
        return;
    requireDeleteRight(); // refused before the question
    if (!askToDelete())
        return;
    deleteWeekEntry(school::sessionContext(), m_classId, m_sectionId, entry->dayId, entry->periodId);
    cmdTimeView_Click();
    // held as a cut: the next double click places it
    m_held = entry;
    m_heldAt = slot;
}

bool frmTimetableEntry::cmdTimeSave_Click()
{
    int classId = 0, sectionId = 0;
    ownClassChosen(classId, sectionId);
    // Saving goes to the grid's owner, so after a change in the boxes it would write to a class
    // other than the one on screen.
    if (m_classId == 0 || classId != m_classId || sectionId != m_sectionId) {
        msgInfo(QStringLiteral("The class or section was changed after View"));
        return false;
    }
    if (m_held) {
        // a held entry goes back to its cell first
        std::optional<WeekEntry>& origin = m_cells[m_heldAt.day * m_week.periods.size() + m_heldAt.period];
        // If Add has filled the cell meanwhile, that newer entry stays and the held one is let go.
        if (!origin)
            origin = m_held;
        paintCell(m_heldAt.day, m_heldAt.period);
        m_held.reset();
    }
    QList<WeekEntry> entries;
    for (const std::optional<WeekEntry>& e : m_cells)
        if (e)
            entries << *e;
    if (!OpenConnection())
        return false;
    // A failure returns before the form is cleared, so the grid keeps its entries for another try.
    if (!runShowingErrors([&] { saveClassWeek(school::sessionContext(), m_classId, m_sectionId, m_listed, entries); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    runShowingErrors([this] { ClearForm(); });
    return true;
}

// Works on the class in the boxes, not on the grid's owner, so no View is needed beforehand.
void frmTimetableEntry::cmdClearLastData_Click()
{
    int classId = 0, sectionId = 0;
    if (!ownClassChosen(classId, sectionId))
        return;
    requireDeleteRight(); // refused before the question
    if (!askToDelete())
        return;
    clearClassWeek(school::sessionContext(), classId, sectionId);
    cmdTimeView_Click(); // the grid shows the class's week as it now is
}

bool frmTimetableEntry::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps the Delete key from the view itself, also when the cell is empty.
    if (watched == msfEntry->view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        runShowingErrors([this] { deleteCell(msfEntry->row(), msfEntry->col()); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::timetable
