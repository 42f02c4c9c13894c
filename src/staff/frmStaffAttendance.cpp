/*
 * Runs a window of three tabs: marking a day's staff for FN and AN, entering permissions or late
 * arrivals, and entering leave and changing its status. In the first tab cmdView_Click() loads a
 * day into msfEntry, clicks and keys change the marks through setMark(), and cmdSave_Click() reads
 * the grid back and saves it under the date kept in m_viewed. The other two tabs save straight
 * from their boxes and list what is stored. After a successful save ClearForm() empties the window
 * and SSTSetFocus() brings the current tab's list up to date. eventFilter() handles the keys of
 * the grids and the tab bar.
 */
#include "staff/frmStaffAttendance.h"

#include "school/SessionContext.h"
#include "staff/StaffLeave.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/RowFragments.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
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
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vx::staff {

namespace {

// A is red and L is green; every other mark, P and an empty one included, is white. White has to
// be set as well, so that a cell changed from A to P loses its red.
QColor markColor(const QString& mark)
{
    if (mark == QLatin1String("A"))
        return QColor(255, 0, 0);
    if (mark == QLatin1String("L"))
        return QColor(0, 255, 0);
    return QColor(255, 255, 255);
}

// The list can't be typed into, so the text shown always belongs to an entry, and the staff ID can
// be taken from that entry's data.
QComboBox* pickList(QWidget* owner, const char* name)
{
    auto* c = named(new QComboBox(owner), name);
    c->setEditable(false);
    return c;
}

// Shows hours and minutes on a 12-hour clock, so 14:05 appears as 02:05 PM. Seconds are not
// visible, which is why ClearForm() sets times without them.
QTimeEdit* timeBox(QWidget* owner, const char* name)
{
    auto* t = named(new QTimeEdit(owner), name);
    t->setDisplayFormat(QStringLiteral("hh:mm AP"));
    return t;
}

} // namespace

frmStaffAttendance::frmStaffAttendance(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStaffAttendance"));
    setWindowTitle(QStringLiteral("Staff Attendance Entry"));
    SSTStaffAttendance = named(new QTabWidget(this), "SSTStaffAttendance");

    auto* entry = new QWidget(SSTStaffAttendance);
    dtpAttDate = makeDate(entry, "dtpAttDate");
    cboOrderBy = named(new QComboBox(entry), "cboOrderBy");
    cboOrderBy->addItems({QStringLiteral("Staffid"), QStringLiteral("StaffName")});
    cmdView = makeButton(entry, "cmdView", "&View");
    msfEntry = named(new Grid(entry), "msfEntry");
    msfView = named(new Grid(entry), "msfView");
    cmdSave = makeButton(entry, "cmdSave", "&Save");
    cmdCancel = makeButton(entry, "cmdCancel", "&Cancel");
    cmdPrint = makeButton(entry, "cmdPrint", "&Print");
    cmdExcel = makeButton(entry, "cmdExcel", "&Excel");
    cmdExit = makeButton(entry, "cmdExit", "E&xit");
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Date"), entry));
    top->addWidget(dtpAttDate);
    top->addWidget(new QLabel(QStringLiteral("Order by "), entry));
    top->addWidget(cboOrderBy);
    top->addWidget(cmdView);
    top->addStretch(1);
    auto* grids = new QHBoxLayout;
    grids->addWidget(msfEntry, 3);
    grids->addWidget(msfView, 2);
    auto* entryBox = new QVBoxLayout(entry);
    entryBox->addLayout(top);
    entryBox->addLayout(grids, 1);
    entryBox->addLayout(buttonRow({cmdSave, cmdCancel, cmdPrint, cmdExcel, cmdExit}));
    // The pages are added in the order 0, 1, 2 that SSTSetFocus() switches on. Moving a page means
    // changing the cases there too.
    SSTStaffAttendance->addTab(entry, QStringLiteral("Attendance Entry"));

    auto* permission = new QWidget(SSTStaffAttendance);
    dtpPerDate = makeDate(permission, "dtpPerDate");
    cboStaffName = pickList(permission, "cboStaffName");
    // Radio buttons exclude one another within the same parent. These two sit on this page and the
    // three status buttons on the leave page, so the two choices don't disturb each other.
    OptPermission = named(new QRadioButton(QStringLiteral("Permission"), permission), "OptPermission");
    OptLate = named(new QRadioButton(QStringLiteral("Late"), permission), "OptLate");
    dtpStartTime = timeBox(permission, "dtpStartTime");
    dtpEndTime = timeBox(permission, "dtpEndTime");
    msfPerView = named(new Grid(permission), "msfPerView");
    cmdPerSave = makeButton(permission, "cmdPerSave", "&Save");
    cmdPerCancel = makeButton(permission, "cmdPerCancel", "&Cancel");
    cmdPerPrint = makeButton(permission, "cmdPerPrint", "&Print");
    cmdPerExcel = makeButton(permission, "cmdPerExcel", "&Excel");
    cmdPerExit = makeButton(permission, "cmdPerExit", "E&xit");
    auto* kind = new QHBoxLayout;
    kind->addWidget(OptPermission);
    kind->addWidget(OptLate);
    kind->addStretch(1);
    auto* perForm = new QFormLayout;
    perForm->addRow(QStringLiteral("Date"), dtpPerDate);
    perForm->addRow(QStringLiteral("Staff Name"), cboStaffName);
    perForm->addRow(QString(), kind);
    perForm->addRow(QStringLiteral("Start Time"), dtpStartTime);
    perForm->addRow(QStringLiteral("End Time"), dtpEndTime);
    auto* perBox = new QVBoxLayout(permission);
    perBox->addLayout(perForm);
    perBox->addWidget(msfPerView, 1);
    perBox->addLayout(buttonRow({cmdPerSave, cmdPerCancel, cmdPerPrint, cmdPerExcel, cmdPerExit}));
    SSTStaffAttendance->addTab(permission, QStringLiteral("Permission / Late Entry"));

    auto* leave = new QWidget(SSTStaffAttendance);
    dtpApplyDate = makeDate(leave, "dtpApplyDate");
    cboLeaveStaff = pickList(leave, "cboLeaveStaff");
    txtReason = makeEdit(leave, "txtReason");
    txtReason->setMaxLength(50);
    dtpLeaveFrom = makeDate(leave, "dtpLeaveFrom");
    dtpLeaveTo = makeDate(leave, "dtpLeaveTo");
    // Left empty, this box is filled from the two leave dates when it gains focus; see
    // eventFilter().
    txtNoofDays = makeEdit(leave, "txtNoofDays");
    OptPending = named(new QRadioButton(QStringLiteral("Pending"), leave), "OptPending");
    OptApproved = named(new QRadioButton(QStringLiteral("Approved"), leave), "OptApproved");
    OptCancel = named(new QRadioButton(QStringLiteral("Cancel"), leave), "OptCancel");
    msfLeaveView = named(new Grid(leave), "msfLeaveView");
    cmdLeaveSave = makeButton(leave, "cmdLeaveSave", "&Save");
    cmdLeaveCancel = makeButton(leave, "cmdLeaveCancel", "&Cancel");
    cmdLeavePrint = makeButton(leave, "cmdLeavePrint", "&Print");
    cmdLeaveExcel = makeButton(leave, "cmdLeaveExcel", "&Excel");
    cmdLeaveExit = makeButton(leave, "cmdLeaveExit", "E&xit");
    auto* status = new QHBoxLayout;
    status->addWidget(OptPending);
    status->addWidget(OptApproved);
    status->addWidget(OptCancel);
    status->addStretch(1);
    auto* leaveForm = new QFormLayout;
    leaveForm->addRow(QStringLiteral("Apply Date"), dtpApplyDate);
    leaveForm->addRow(QStringLiteral("Staff Name"), cboLeaveStaff);
    leaveForm->addRow(QStringLiteral("Reason"), txtReason);
    leaveForm->addRow(QStringLiteral("From"), dtpLeaveFrom);
    leaveForm->addRow(QStringLiteral("To"), dtpLeaveTo);
    leaveForm->addRow(QStringLiteral("No of Days"), txtNoofDays);
    leaveForm->addRow(QString(), status);
    auto* leaveBox = new QVBoxLayout(leave);
    leaveBox->addLayout(leaveForm);
    leaveBox->addWidget(msfLeaveView, 1);
    leaveBox->addLayout(buttonRow({cmdLeaveSave, cmdLeaveCancel, cmdLeavePrint, cmdLeaveExcel, cmdLeaveExit}));
    SSTStaffAttendance->addTab(leave, QStringLiteral("Leave Approval Entry"));

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(SSTStaffAttendance, 1);

    // The two steps run separately, so an error while clearing is shown and the focus is still set
    // afterwards.
    const auto clearAndFocus = [this] {
        runShowingErrors([this] { ClearForm(); });
        runShowingErrors([this] { SSTSetFocus(); });
    };
    // Shared by the three Print buttons, which differ only in the grid they pass. The inner lambda
    // needs just the grid pointer.
    const auto print = [this](Grid* grid) {
        runShowingErrors([grid] {
            ShowPrintDialog(grid, true, true, QString(), QStringLiteral("Arial"), QString(), QStringLiteral("Arial"),
                            QString(), QStringLiteral("Arial"), 100);
        });
    };
    connect(cmdView, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdView_Click(); }); });
    // The save methods show their errors themselves and return whether they succeeded, so they are
    // called without a wrapper, unlike cmdView_Click(), which lets its errors out.
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdPerSave, &QPushButton::clicked, this, [this] { cmdPerSave_Click(); });
    connect(cmdLeaveSave, &QPushButton::clicked, this, [this] { cmdLeaveSave_Click(); });
    for (QPushButton* b : {cmdCancel, cmdPerCancel, cmdLeaveCancel})
        connect(b, &QPushButton::clicked, this, clearAndFocus);
    // Print and Excel of the first tab take msfView, the plain copy of the day, and not the grid
    // in which the marks are changed.
    connect(cmdPrint, &QPushButton::clicked, this, [this, print] { print(msfView); });
    connect(cmdPerPrint, &QPushButton::clicked, this, [this, print] { print(msfPerView); });
    connect(cmdLeavePrint, &QPushButton::clicked, this, [this, print] { print(msfLeaveView); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ExportGridToExcel(msfView); }); });
    connect(cmdPerExcel, &QPushButton::clicked, this,
            [this] { runShowingErrors([this] { ExportGridToExcel(msfPerView); }); });
    connect(cmdLeaveExcel, &QPushButton::clicked, this,
            [this] { runShowingErrors([this] { ExportGridToExcel(msfLeaveView); }); });
    for (QPushButton* b : {cmdExit, cmdPerExit, cmdLeaveExit})
        connect(b, &QPushButton::clicked, this, &QWidget::close);
    // A press has already made the cell current when the click is reported, so SetPersentAbsent()
    // can ask the grid for row and column.
    connect(msfEntry->view(), &QTableView::clicked, this, [this] { SetPersentAbsent(); });
    // Keys arrive at the table view inside the Grid, not at the Grid itself, so the filters go on
    // view().
    msfEntry->view()->installEventFilter(this);
    msfLeaveView->view()->installEventFilter(this);
    txtNoofDays->installEventFilter(this);
    SSTStaffAttendance->tabBar()->installEventFilter(this);

    ApplyFormStyle(this);
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, SSTStaffAttendance);
    // Enter has its own meaning in these two places, handled in eventFilter(): in the grid it goes
    // to Save, on the tab bar it goes into the page.
    handler->keepEnterKey(msfEntry->view());
    handler->keepEnterKey(SSTStaffAttendance->tabBar());
    resize(900, 640);
    // Comes last, as it touches the controls of all three tabs. If the staff can't be read, the
    // error is shown and the window still opens.
    runShowingErrors([this] { ClearForm(); });
}

// Clears all three tabs, not just the current one. As each save calls it, saving a permission also
// empties the attendance grids and whatever was typed on the leave page.
void frmStaffAttendance::ClearForm()
{
    ClearFormControls(this);
    dtpAttDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpAttDate->setDate(QDate::currentDate());
    // A single row is the caption row alone, so cmdSave_Click(), which starts at row 1, finds
    // nothing to save until a day is viewed again.
    for (Grid* g : {msfEntry, msfView}) {
        g->clear();
        g->setRows(1);
        g->setCols(1);
    }
    // The date goes together with the grid it belonged to. An invalid date means that no day is
    // loaded.
    m_viewed = QDate();
    OptPermission->setChecked(true);
    for (QComboBox* c : {cboStaffName, cboLeaveStaff}) {
        // Refilling moves the current index several times; the blocker keeps those changes from
        // being signalled.
        const QSignalBlocker block(c);
        QSqlQuery q = runQuery(QStringLiteral("select StaffName, Staffid from StaffDetail where Staffid is not null "
                                              "and %1 order by StaffName, Staffid")
                                   .arg(activeRow()));
        // The name becomes the text and the Staffid the data of each entry, which the save methods
        // read with currentData(). Index -1 then leaves no one chosen, so a person has to be
        // picked on purpose.
        FillComboFromRecordset(c, q, 0, 1);
        c->setCurrentIndex(-1);
    }
    const QTime now = QTime::currentTime();
    for (QDateEdit* d : {dtpPerDate, dtpApplyDate, dtpLeaveFrom, dtpLeaveTo})
        d->setDate(QDate::currentDate());
    // Seconds are dropped so that the value equals what the box shows: 14:05:37 becomes 14:05:00.
    for (QTimeEdit* t : {dtpStartTime, dtpEndTime})
        t->setTime(QTime(now.hour(), now.minute()));
    OptPending->setChecked(true);
}

// Also refreshes the lists of tabs 1 and 2 before setting the focus, so a save, a Cancel or Enter
// on the tab bar shows the current rows. The attendance tab gets only the focus; its grid is
// filled by View alone.
void frmStaffAttendance::SSTSetFocus()
{
    switch (SSTStaffAttendance->currentIndex()) {
    case 1:
        PerViewGrid();
        OptPermission->setFocus();
        break;
    case 2:
        LeaveViewGrid();
        cboLeaveStaff->setFocus();
        break;
    default:
        dtpAttDate->setFocus();
        break;
    }
}

void frmStaffAttendance::PerViewGrid()
{
    QSqlQuery q = permissionList(gConn());
    // an empty list leaves the grid as it was
    if (!nextRow(q))
        return;
    FillGridWithSubTotals(msfPerView, q, 0, 0, {}, 350, 8000, -1);
}

// Like the permission list, an empty result leaves the grid unchanged.
void frmStaffAttendance::LeaveViewGrid()
{
    QSqlQuery q = leaveList(gConn());
    if (!nextRow(q))
        return;
    FillGridWithSubTotals(msfLeaveView, q, 2, 0, {}, 350, 0, -1);
    // Column 0 is loaded but hidden by a width of zero. setLeaveStatus() doesn't need it visible,
    // as it takes the application's number from the row key.
    msfLeaveView->setColWidth(0, 0);
    FitGridColumns(msfLeaveView, 8000);
}

bool frmStaffAttendance::cmdPerSave_Click()
{
    // With no one chosen the staff ID is passed as 0. Only the state of OptLate is handed over;
    // not late means permission.
    const PermissionInput input{cboStaffName->currentIndex() < 0 ? 0 : cboStaffName->currentData().toLongLong(),
                                dtpPerDate->date(), dtpStartTime->time(), dtpEndTime->time(), OptLate->isChecked()};
    // The save is tried only once the connection is open. On failure the method returns before
    // ClearForm(), so the entries stay in the boxes for another try.
    if (!OpenConnection() || !runShowingErrors([&] { savePermission(gConn(), school::sessionContext(), input); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    runShowingErrors([this] { ClearForm(); });
    runShowingErrors([this] { SSTSetFocus(); });
    return true;
}

bool frmStaffAttendance::cmdLeaveSave_Click()
{
    LeaveInput input;
    input.staffId = cboLeaveStaff->currentIndex() < 0 ? 0 : cboLeaveStaff->currentData().toLongLong();
    input.applyDate = dtpApplyDate->date();
    input.reason = txtReason->text();
    input.from = dtpLeaveFrom->date();
    input.to = dtpLeaveTo->date();
    // The days go over as typed, not as a number; nothing is checked here.
    input.days = txtNoofDays->text();
    // The stored codes are L for approved, P for pending and C for the rest. The keys in the leave
    // list write the same three codes.
    input.status = OptApproved->isChecked() ? QStringLiteral("L")
                   : OptPending->isChecked() ? QStringLiteral("P")
                                             : QStringLiteral("C");
    if (!OpenConnection() || !runShowingErrors([&] { saveLeave(gConn(), school::sessionContext(), input); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    runShowingErrors([this] { ClearForm(); });
    runShowingErrors([this] { SSTSetFocus(); });
    return true;
}

void frmStaffAttendance::setLeaveStatus(const QString& status)
{
    // The caption row and an empty list have no valid key, so a key press there changes nothing.
    const QVariant applyNo = msfLeaveView->rowKey(msfLeaveView->row());
    if (!applyNo.isValid())
        return;
    runShowingErrors([&] {
        // The qualifier picks the function that writes to the database; the plain name would mean
        // this method. If it throws, the list isn't read again and still shows the old status.
        staff::setLeaveStatus(gConn(), school::sessionContext(), applyNo.toLongLong(), status);
        LeaveViewGrid();
    });
}

void frmStaffAttendance::cmdView_Click()
{
    const QDate day = dtpAttDate->date();
    // The marks are read before the grid is touched. If reading fails, the grid and m_viewed still
    // belong together and show the day loaded before.
    const QList<StaffDayMarks> marks =
        loadStaffAttendance(gConn(), school::sessionContext(), day, cboOrderBy->currentIndex() == 1);
    GridUpdate update(msfEntry);
    msfEntry->clear();
    msfEntry->setCols(6);
    // One row more than there are staff, for the captions in row 0: three people give four rows,
    // with the data in rows 1 to 3.
    msfEntry->setRows(int(marks.size()) + 1);
    const char* captions[] = {"SNo", "StaffID", "StaffName", "Dept", "FN", "AN"};
    const int widths[] = {500, 800, 3000, 2500, 600, 600};
    for (int c = 0; c < 6; ++c) {
        msfEntry->setTextMatrix(0, c, QString::fromLatin1(captions[c]));
        msfEntry->setColWidth(c, widths[c]);
    }
    int r = 1;
    for (const StaffDayMarks& m : marks) {
        msfEntry->setRowCells(r, {QString::number(r), QString::number(m.staffId), m.name, m.department, m.fn, m.an},
                              {QVariant(), m.staffId, QVariant(), QVariant(), QVariant(), QVariant()});
        // The row key is what cmdSave_Click() identifies the person by; a row without one is left
        // out of the save.
        msfEntry->setRowKey(r, m.staffId);
        msfEntry->setRowHeight(r, 400);
        msfEntry->setCellBackColor(r, kFnCol, markColor(m.fn));
        msfEntry->setCellBackColor(r, kAnCol, markColor(m.an));
        ++r;
    }
    // Set once the grid holds this day. If the user views the 3rd and then turns the date box to
    // the 4th, a save still goes to the 3rd, whose marks are on the screen.
    m_viewed = day;
    {
        // The second grid shows the same people and marks without colours. setMark() doesn't touch
        // it, so it keeps the marks as they were loaded while msfEntry is being changed. The block
        // ends this update before the cursor is placed.
        GridUpdate viewUpdate(msfView);
        msfView->clear();
        msfView->setCols(6);
        msfView->setRows(int(marks.size()) + 1);
        for (int c = 0; c < 6; ++c)
            msfView->setTextMatrix(0, c, QString::fromLatin1(captions[c]));
        int v = 1;
        for (const StaffDayMarks& m : marks) {
            msfView->setRowCells(v, {QString::number(v), QString::number(m.staffId), m.name, m.department, m.fn, m.an},
                                 {QVariant(), m.staffId, QVariant(), QVariant(), QVariant(), QVariant()});
            msfView->setRowKey(v, m.staffId);
            msfView->setRowHeight(v, 400);
            ++v;
        }
        FitGridColumns(msfView, 5000);
    }
    // With no staff there is only the caption row and no cell to go to. Otherwise the cursor
    // starts on the AN mark of the first person, and the focus on the view lets the mark keys work
    // at once.
    if (msfEntry->rows() > 1)
        msfEntry->setCurrentCell(1, kAnCol);
    msfEntry->view()->setFocus();
}

bool frmStaffAttendance::cmdSave_Click()
{
    QList<StaffDayMarks> marks;
    for (int r = 1; r < msfEntry->rows(); ++r) {
        // Only the ID and the two marks are read back; name and department are for display and
        // stay empty in the list that is saved.
        if (!msfEntry->rowKey(r).isValid())
            continue;
        StaffDayMarks m;
        m.staffId = msfEntry->rowKey(r).toLongLong();
        m.fn = msfEntry->textMatrix(r, kFnCol);
        m.an = msfEntry->textMatrix(r, kAnCol);
        marks.append(m);
    }
    const QDate day = m_viewed.isValid() ? m_viewed : dtpAttDate->date();
    // The order counts: an empty grid is reported first, without opening a connection, then the
    // connection is opened, then the marks are saved. The exception is thrown inside the wrapper
    // so that it is shown in the same way as a database error. Any failure leaves the grid and its
    // marks in place.
    if (!runShowingErrors([&] {
            if (marks.isEmpty())
                throw DbError(QString::fromLatin1(kNothingToSave));
        })
        || !OpenConnection()
        || !runShowingErrors([&] { saveStaffAttendance(gConn(), school::sessionContext(), day, marks); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    runShowingErrors([this] { ClearForm(); });
    runShowingErrors([this] { SSTSetFocus(); });
    return true;
}

// Text and colour are changed together here, so they can't drift apart. The save reads the text;
// the colour is only for the eye.
void frmStaffAttendance::setMark(int row, int col, const QString& mark)
{
    msfEntry->setTextMatrix(row, col, mark);
    msfEntry->setCellBackColor(row, col, markColor(mark));
}

// Serves both the mouse click and the space bar, moving the current cell on to the mark nextMark()
// gives. Captions, other columns and rows without a person are left alone.
void frmStaffAttendance::SetPersentAbsent()
{
    const int row = msfEntry->row();
    const int col = msfEntry->col();
    if (row < 1 || (col != kFnCol && col != kAnCol) || !msfEntry->rowKey(row).isValid())
        return;
    setMark(row, col, nextMark(msfEntry->textMatrix(row, col)));
}

// Returning true ends the handling of a key here; whatever isn't used falls through to the base
// class, so arrow keys still move in the grids.
bool frmStaffAttendance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SSTStaffAttendance->tabBar() && isPlainEnterKey(event)) {
        runShowingErrors([this] { SSTSetFocus(); });
        return true;
    }
    // Only an empty box is filled, so a number typed by hand is kept, and so is a filled one when
    // the dates change later. The event isn't consumed, as the box still has to take its focus.
    if (watched == txtNoofDays && event->type() == QEvent::FocusIn && txtNoofDays->text().isEmpty())
        txtNoofDays->setText(QString::number(leaveDays(dtpLeaveFrom->date(), dtpLeaveTo->date())));
    if (watched == msfLeaveView->view() && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        // Key A approves and therefore writes L, not A; in the attendance grid the same key writes
        // the mark A. key() doesn't depend on Shift, so small letters work too.
        case Qt::Key_A: setLeaveStatus(QStringLiteral("L")); return true;
        case Qt::Key_P: setLeaveStatus(QStringLiteral("P")); return true;
        case Qt::Key_C: setLeaveStatus(QStringLiteral("C")); return true;
        default: break;
        }
    }
    if (watched == msfEntry->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int row = msfEntry->row();
        const int col = msfEntry->col();
        const bool markCell = row >= 1 && (col == kFnCol || col == kAnCol) && msfEntry->rowKey(row).isValid();
        if (key == Qt::Key_Space) {
            SetPersentAbsent();
            return true;
        }
        // The letters are consumed even outside the mark columns. Otherwise the table view would
        // take them as a keyboard search and jump to another cell.
        if (key == Qt::Key_A || key == Qt::Key_L || key == Qt::Key_P) {
            if (markCell)
                setMark(row, col, key == Qt::Key_A ? QStringLiteral("A") : key == Qt::Key_L ? QStringLiteral("L")
                                                                                           : QStringLiteral("P"));
            return true;
        }
        // Enter leaves the grid for the Save button, so a day can be marked and saved without the
        // mouse.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdSave->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::staff
