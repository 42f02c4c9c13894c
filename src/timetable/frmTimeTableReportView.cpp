/*
 * Shows one of four timetable reports, chosen by radio button, in one of two grids. cmdView_Click
 * is the centre: it picks the grid, then sends free hours to msfFreeView and the additional
 * classes or a week view to msfView. For the week views SetEntryGrid must run first, as it fills
 * m_week and lays out the rows that placeEntries writes into. Excel and print take whichever grid
 * is showing.
 */
#include "timetable/frmTimeTableReportView.h"

#include "timetable/FreeHours.h"
#include "timetable/TimetablePicker.h"
#include "timetable/TimetableViews.h"
#include "timetable/WeekGridLayout.h"

#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vx::timetable {

frmTimeTableReportView::frmTimeTableReportView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmTimeTableReportView"));
    setWindowTitle(QStringLiteral("Time Table Report View"));
    // The captions for class and section can be changed by a setting, with "Class" and "Section"
    // as defaults. The queries do not depend on them.
    lblClass = new QLabel(GetAccessSetting(QStringLiteral("ClassName"), QStringLiteral("Class")), this);
    lblSection = new QLabel(GetAccessSetting(QStringLiteral("SectionName"), QStringLiteral("Section")), this);
    cboClass = makePickList(this, "cboClass");
    cboSection = makePickList(this, "cboSection");
    cboStaff = makePickList(this, "cboStaff");
    cboDays = makePickList(this, "cboDays");
    DtpDate = makeDate(this, "DtpDate");
    DtpDate->setDate(QDate::currentDate());
    optTimeTableView = named(new QRadioButton(QStringLiteral("Time Table View"), this), "optTimeTableView");
    OptStaffView = named(new QRadioButton(QStringLiteral("Staff Wise View"), this), "OptStaffView");
    OptFreeHours = named(new QRadioButton(QStringLiteral("Free Hours List"), this), "OptFreeHours");
    OptAddtional = named(new QRadioButton(QStringLiteral("Additionl Class"), this), "OptAddtional");
    msfView = named(new Grid(this), "msfView");
    msfFreeView = named(new Grid(this), "msfFreeView");
    msfView->setMinimumSize(900, 360);
    msfFreeView->setMinimumSize(900, 360);
    // The two grids share one place in the layout, so only one may be visible at a time;
    // cmdView_Click keeps it that way.
    msfFreeView->hide();
    cmdView = makeButton(this, "cmdView", "&View");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* choices = new QGridLayout;
    choices->addWidget(lblClass, 0, 0);
    choices->addWidget(cboClass, 1, 0);
    choices->addWidget(lblSection, 0, 1);
    choices->addWidget(cboSection, 1, 1);
    choices->addWidget(new QLabel(QStringLiteral("Staff Name"), this), 0, 2);
    choices->addWidget(cboStaff, 1, 2);
    choices->addWidget(new QLabel(QStringLiteral("Day"), this), 0, 3);
    choices->addWidget(cboDays, 1, 3);
    choices->addWidget(new QLabel(QStringLiteral("Date"), this), 0, 4);
    choices->addWidget(DtpDate, 1, 4);
    auto* options = new QHBoxLayout;
    for (QRadioButton* b : {optTimeTableView, OptStaffView, OptFreeHours, OptAddtional})
        options->addWidget(b);
    options->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(options);
    layout->addWidget(msfView, 1);
    layout->addWidget(msfFreeView, 1);
    layout->addLayout(buttonRow({cmdView, cmdExcel, cmdPrint, cmdExit}));

    connect(cmdView, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdView_Click(); }); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ExportGridToExcel(shownGrid()); }); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ShowPrintDialog(shownGrid()); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    ApplyFormStyle(this);
    // The lists can be filled only now that the boxes exist. The call goes through
    // runShowingErrors like the buttons, since its queries may fail while the window is being
    // built.
    runShowingErrors([this] { ClearForm(); });
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, cboClass);
    resize(1340, 640); // the area bounds it: the week grid takes what room there is
}

// Fills the four choice lists and leaves the date and the chosen report alone. Classes and
// sections are limited to status 1, while staff are listed without a filter.
void frmTimeTableReportView::ClearForm()
{
    fillPickList(cboClass, QStringLiteral("select ClassName, Classid from ClassMaster where Status = 1 order by Classid"));
    fillPickList(cboSection,
                 QStringLiteral("select SectionName, Sectionid from SectionMaster where Status = 1 order by Sectionid"));
    fillPickList(cboStaff, QStringLiteral("select StaffName, Staffid from StaffDetail order by StaffName, Staffid"));
    fillPickList(cboDays, QStringLiteral("select DayName, Dayid from DayMaster order by Dayid"));
}

Grid* frmTimeTableReportView::shownGrid() const
{
    // isVisibleTo asks whether the grid would show if this window did, so the answer is right even
    // while the window itself is hidden. Plain isVisible would be false then and would pick
    // msfView.
    return msfFreeView->isVisibleTo(this) ? msfFreeView : msfView;
}

// Reads the week and lays out an empty grid for it. Returns false, after a message, when no
// periods are defined; the caller must then stop, because there are no columns to place entries
// in.
bool frmTimeTableReportView::SetEntryGrid()
{
    m_week = weekLayout(gConn());
    if (m_week.periods.isEmpty()) {
        msgInfo(QStringLiteral("Please Enter TimeTable"));
        return false;
    }
    const int day = pickedId(cboDays);
    QList<WeekGridRow> rows;
    // A blank day box takes every day of the week, a chosen one only its own row. The day id goes
    // along as the row's identity, which placeEntries compares.
    for (const WeekDay& d : m_week.days)
        if (cboDays->currentText().isEmpty() || d.id == day)
            rows.append({d.id, d.name});
    layOutWeekGrid(msfView, m_week.periods, rows);
    return true;
}

// Writes each entry where its period and day meet. An entry whose period or day is not in the grid
// is passed over, which is what happens to other days when a single day was chosen.
void frmTimeTableReportView::placeEntries(const QList<ViewEntry>& entries)
{
    const int n = int(m_week.periods.size());
    for (const ViewEntry& e : entries)
        for (int p = 0; p < n; ++p) {
            if (m_week.periods[p].id != e.periodId)
                continue;
            // Each day takes two grid rows, for the upper and lower text, so r moves by 2 while d
            // counts days. The third day has d = 2 and starts four rows below kWeekFirstRow.
            for (int r = kWeekFirstRow, d = 0; r < msfView->rows(); r += 2, ++d)
                if (msfView->rowKey(r).toInt() == e.dayId)
                    setWeekCell(msfView, d, p, n, e.upper, e.lower);
        }
}

// With no report chosen nothing changes. Otherwise the grid is switched before any data is read,
// so the chosen grid is already showing when a later step stops with a message or for lack of
// entries.
void frmTimeTableReportView::cmdView_Click()
{
    const bool free = OptFreeHours->isChecked();
    if (!optTimeTableView->isChecked() && !OptStaffView->isChecked() && !free && !OptAddtional->isChecked())
        return;
    msfFreeView->setVisible(free);
    msfView->setVisible(!free);
    if (free) {
        FreeHours();
        return;
    }
    if (OptAddtional->isChecked()) {
        AdditionalDet();
        return;
    }
    // Both week views need the empty grid first. It also clears the way for the checks below: if
    // they stop, the user sees a blank week and not the previous result.
    if (!SetEntryGrid())
        return;
    if (optTimeTableView->isChecked()) {
        const QList<ViewEntry> entries = classWeekView(pickedId(cboClass), pickedId(cboSection), DtpDate->date());
        if (entries.isEmpty())
            return;
        placeEntries(entries);
        setMainHeading(QStringLiteral(" Time Table View Class : ") + cboClass->currentText() + QStringLiteral(" Section : ")
                       + cboSection->currentText());
        return;
    }
    // An id of 0 means that no staff member is picked.
    if (pickedId(cboStaff) == 0) {
        msgInfo(QStringLiteral("Please Enter StaffName"));
        cboStaff->setFocus();
        return;
    }
    // A blank day is passed as 0, matching SetEntryGrid, which lays out all days in that case.
    const int day = cboDays->currentText().isEmpty() ? 0 : pickedId(cboDays);
    const QList<ViewEntry> entries = staffWeekView(pickedId(cboStaff), day, DtpDate->date());
    if (entries.isEmpty()) {
        msgInfo(QStringLiteral("No infomation to View"));
        return;
    }
    placeEntries(entries);
}

// Needs a day and looks it up by its name, not its id. Both early returns come before the grid is
// touched, so an earlier result stays visible.
void frmTimeTableReportView::FreeHours()
{
    if (cboDays->currentText().trimmed().isEmpty()) {
        msgInfo(QStringLiteral("Please Enter the Day Name"));
        cboDays->setFocus();
        return;
    }
    const FreeHoursTable t = freeHours(cboDays->currentText());
    if (t.rows.isEmpty()) {
        msgInfo(QStringLiteral("No Information to View"));
        return;
    }
    GridUpdate update(msfFreeView);
    msfFreeView->clear();
    msfFreeView->setFixedRows(1);
    msfFreeView->setFixedCols(0);
    // Staff id and name, one column for each of t.columns, and the total at the end: six of them
    // make 2 + 6 + 1 = 9 columns.
    msfFreeView->setCols(2 + int(t.columns.size()) + 1);
    msfFreeView->setRows(int(t.rows.size()) + 1);
    QStringList captions{QStringLiteral("Staffid"), QStringLiteral("StaffName")};
    for (const FreeHoursColumn& c : t.columns)
        captions << c.caption;
    captions << QStringLiteral("FreeHours");
    msfFreeView->setRowCells(0, captions, {});
    for (int r = 0; r < t.rows.size(); ++r) {
        const FreeHoursRow& row = t.rows[r];
        QStringList cells{QString::number(row.staffId), row.staffName};
        // The values go in by position, so row.free must be as long as t.columns; otherwise the
        // total would not land under FreeHours.
        for (int f : row.free)
            cells << QString::number(f);
        cells << QString::number(row.freeHours);
        msfFreeView->setRowCells(r + 1, cells, {});
        msfFreeView->setRowKey(r + 1, row.staffId);
        msfFreeView->setRowHeight(r + 1, 600);
    }
    for (int c = 2; c < msfFreeView->cols(); ++c)
        msfFreeView->setColWidth(c, 500);
    FitGridColumns(msfFreeView, 14500);
}

// Lists the additional classes of the chosen date. The first record is fetched before the grid is
// cleared, and the query is then handed on already standing on that record.
void frmTimeTableReportView::AdditionalDet()
{
    const BoundSql sql = additionalClassesSql(DtpDate->date());
    QSqlQuery q = execQuery(gConn(), sql.sql, sql.values);
    if (!nextRow(q))
        return; // the grid stays as it was
    msfView->clear();
    msfView->setFixedCols(0);
    msfView->setFixedRows(1);
    msfView->setCols(1);
    msfView->setRows(1);
    msfView->setRowHeight(0, 350);
    // one heading row per staff member who was away
    FillGridWithSubTotals(msfView, q, 0, -1, {}, 350, 14500, -1);
}

} // namespace vx::timetable
