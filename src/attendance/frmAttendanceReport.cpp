/*
 * Shows attendance over a date range in one shared grid, which is rebuilt in one of four forms.
 * The ordinary report comes from GroupedReport, which gets its fields from the constructor and its
 * SQL from innerQuery; the present detail view replaces it when secondViewChosen says so. The two
 * message views keep their data in m_absence or m_periodTable and record themselves in m_view. The
 * senders work from that kept data and do nothing unless m_view matches, so a view has to be built
 * before its messages can be queued. The period list is read once at load, and its order fixes the
 * period columns of the ordinary report and the absence list.
 */
#include "attendance/frmAttendanceReport.h"

#include "attendance/CalendarRemedy.h"

#include "core/Globals.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/RowFragments.h"
#include "output/LevelFilterBar.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/Grid.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/TickList.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

namespace vx::attendance {

namespace {

constexpr int kCountWidth = 1000; // twips
// Serves both as the caption of the sum column and as the text memberGroup looks for among the
// ticked captions, so the two cannot drift apart.
const QString kTotalField = QStringLiteral("Total");
// Fixed columns of the detail view; must equal the number of leading captions showPresence uses
// for it.
constexpr int kStudentCols = 3;   // StudentNo, StudentName, Regno

// Red for A, green for L, blue for H. Any other code gives an invalid QColor, which colourCodes
// takes as "leave the cell alone".
QColor reportColour(QChar code)
{
    if (code == QLatin1Char('A'))
        return QColor(255, 0, 0);
    if (code == QLatin1Char('L'))
        return QColor(0, 255, 0);
    if (code == QLatin1Char('H'))
        return QColor(0, 0, 255);
    return QColor();
}

GroupedReport::Options reportOptions()
{
    GroupedReport::Options o;
    o.fieldListWidth = 7590;
    o.alwaysGrouped = true;
    return o;
}

} // namespace

frmAttendanceReport::frmAttendanceReport(QWidget* parent)
    : GroupedReport(parent, "frmAttendanceReport", "Attendance Report", reportOptions())
{
    addDateRange(dtpFromDate, dtpToDate);
    chkPresentDetView = makeCheck(Frame1, "chkPresentDetView", "Present Detail View");
    placeTwips(chkPresentDetView, 11265, 645, 2520, 375);
    chkPeriod = makeCheck(Frame1, "chkPeriod", "Period Base Count");
    placeTwips(chkPeriod, 11265, 1080, 2520, 375);
    placeTwips(cmdView, 10890, 1470, 1000, 800);

    placeTwips(makeLabel(Frame1, "lblSmsView", "SMS View"), 30, 9150, 1100, 345);
    cmdSMSView = makeButton(Frame1, "cmdSMSView", "View");
    cmdSendSms = makeButton(Frame1, "cmdSendSms", "Send SMS");
    cmdPeriodView = makeButton(Frame1, "cmdPeriodView", "Period View");
    cmdperiodSms = makeButton(Frame1, "cmdperiodSms", "Send SMS");
    // Each button is 1500 wide and the step is 1560, so they start at 1200, 2760, 4320 and 5880
    // with a gap of 60 between them.
    int left = 1200;
    for (QPushButton* b : {cmdSMSView, cmdSendSms, cmdPeriodView, cmdperiodSms}) {
        placeTwips(b, left, 9090, 1500, 450);
        left += 1560;
    }
    // An ordinary View leaves message mode, so Space and both senders stop acting on a list that
    // the grid no longer shows.
    connect(cmdView, &QPushButton::clicked, this, [this] { m_view = MessageView::None; });
    // withCalendarRemedy sits inside runShowingErrors, so an error it lets through still ends up
    // in the outer handler.
    connect(cmdSMSView, &QPushButton::clicked, this,
            [this] { runShowingErrors([this] { withCalendarRemedy([this] { smsView(); }); }); });
    connect(cmdPeriodView, &QPushButton::clicked, this,
            [this] { runShowingErrors([this] { withCalendarRemedy([this] { periodView(); }); }); });
    connect(cmdSendSms, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdSendSms_Click(); }); });
    connect(cmdperiodSms, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdperiodSms_Click(); }); });
    m_classWise = GetAccessSetting(QStringLiteral("AttendSMSCLASSWISE"), QStringLiteral("N")) == QLatin1String("Y");

    // Read once for the life of the form. Position i in this list gives periodAlias(i), which ties
    // together the SQL column, the report field and the grid column; a period added later is not
    // picked up by an open form.
    m_periods = attendancePeriods(gConn());
    QList<ReportField> fields{
        // the date as text, grouped per day and ordered by the date itself
        {QStringLiteral("WorkingDay"), QStringLiteral("WorkingDay"), QStringLiteral("y.workingday"),
         QStringLiteral("y.workingday, y.daydate"), QStringLiteral("y.daydate")},
        {QStringLiteral("StudentNo"), QStringLiteral("StudentNo")},
        {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
        {QStringLiteral("RollNo"), QStringLiteral("RollNo")}};
    // Indexed by level - 1, so LevelYear must be 1. The names match the year, semester and
    // department columns of innerQuery, and a level that is not shown adds no field.
    const char* const levelAliases[] = {"Year", "Semester", "Department"};
    for (int level = LevelYear; level <= LevelDepartment; ++level)
        if (levelShown(level))
            fields.append({levelCaption(level), QLatin1String(levelAliases[level - 1])});
    // after the class and section: the periods and the sum of the absences
    QList<ReportField> trailing;
    for (int i = 0; i < m_periods.size(); ++i)
        trailing.append({m_periods[i].name, periodAlias(i)});
    // Turns absent periods into days: with 6 periods a day, 9 absent periods give 9 / 6 = 1.5.
    // With "Period Base Count" the divisor is 1 and the result is 9.
    trailing.append({kTotalField, QStringLiteral("TOTAL"), QStringLiteral("round(sum(y.absences) / max(y.periods), 2)"),
                     {}, {}, true});
    setFields(fields, QStringLiteral("StudentName"), trailing);
    // Tested on the group, not on the single row: a student present on one day and absent on
    // another stays in the report when the days are grouped together.
    setHaving(QStringLiteral("sum(y.absences) > 0"));
    finishLoad();
}

void frmAttendanceReport::clearMember()
{
    dtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
}

BoundSql frmAttendanceReport::innerQuery(const QString& levelSql, const QVariantList& levelValues) const
{
    // The result is not used; the call is made for what it does inside withCalendarRemedy, before
    // the SQL is put together.
    withCalendarRemedy([] { markedPeriods(gConn()); });
    QString codes, absences;
    for (int i = 0; i < m_periods.size(); ++i) {
        // A code other than L, A or H, null included, falls to the else branch and reads as P, and
        // it adds 0 to the absences.
        const QString c = QStringLiteral("a.") + periodColumn(m_periods[i].name);
        codes += QStringLiteral(", case when %1 = 'L' then 'L' when %1 = 'A' then 'A' when %1 = 'H' then 'HOLIDAY' "
                                "else 'P' end as %2")
                     .arg(c, periodAlias(i));
        absences += QStringLiteral(" + case when %1 in ('A', 'L') then 1 else 0 end").arg(c);
    }
    // each absent or leave period is a share of the day, or one period with "Period Base Count"
    const int share = chkPeriod->isChecked() ? 1 : int(m_periods.size());
    // The literal 0 before %7 starts the sum, so periods marked A, P, L give 0 + 1 + 0 + 1 = 2,
    // and the expression stays valid with no periods. The cast to numeric keeps the later division
    // from cutting 1.5 down to 1. The arg call with all nine texts replaces the markers in one
    // pass, so a percent sign inside an inserted text is not taken for a marker.
    const QString sql =
        QStringLiteral("select to_char(d.DayDate, 'DD/MM/YYYY') as workingday, d.DayDate as daydate, "
                       "e.StudentNo as studentno, e.StudentName as studentname, e.RollNo as rollno, "
                       "%1 as year, %2 as semester, %3 as department, %4 as classname, %5 as sectionname%6, "
                       "0%7 as absences, cast(? as numeric) as periods "
                       "from Absent as a join StudentEduDet as e on e.StudentNo = a.StudentNo "
                       "and %9 and e.Studyyearid = ? "
                       "join StudentDetail as sd on sd.StudentNo = e.StudentNo "
                       "join DateMaster as d on d.DateMasterid = a.DayMasterid "
                       "where d.DayDate between ? and ? %8")
            .arg(levelNameByIdSql(QStringLiteral("e.Yearid")), levelNameByIdSql(QStringLiteral("e.SemesterID")),
                 levelNameByIdSql(QStringLiteral("e.DepartmentID")), levelNameByIdSql(QStringLiteral("e.ClassID")),
                 levelNameByIdSql(QStringLiteral("e.SectionID")), codes, absences, levelSql, activeRow("e"));
    // The values bind by position and must follow the question marks: divisor, study year, the two
    // dates, then those of levelSql, which is why %8 closes the statement. Both dates are bound as
    // midnight and the range includes both ends.
    QVariantList v{share, school::workingYear(), dtpFromDate->date().startOfDay(), dtpToDate->date().startOfDay()};
    return {sql, v + levelValues};
}

QString frmAttendanceReport::heading() const
{
    QString h = QStringLiteral(" Attendance Report  From date :") + dtpFromDate->date().toString(QStringLiteral("dd/MM/yyyy"))
              + QStringLiteral(" To Date :") + dtpToDate->date().toString(QStringLiteral("dd/MM/yyyy"));
    const char* const prefixes[] = {" YEAR : ", " SEMESTER : ", " DEPARTMENT : ", " CLASS : ", " SECTION : "};
    // Only levels with a choice are named. The prefixes carry their own spaces and are indexed by
    // level - 1, in the order year to section.
    for (int level = LevelYear; level <= LevelSection; ++level)
        if (const QString chosen = levels->chosen(level); !chosen.isEmpty())
            h += QLatin1String(prefixes[level - 1]) + chosen;
    return h;
}

// Any ticked caption besides Total returns an empty list. With nothing ticked the loop does not
// run and the result is the student name as well.
QStringList frmAttendanceReport::memberGroup() const
{
    // only the sum ticked: one per student name
    for (const QString& caption : tickedTexts(lstView))
        if (caption != kTotalField)
            return {};
    return {QStringLiteral("y.studentname")};
}

void frmAttendanceReport::afterFill()
{
    // A period whose column is not in the grid gives a negative column number and is skipped. Row
    // 0 holds the captions. Holidays stay uncoloured here, since only A and L are tested.
    for (int i = 0; i < m_periods.size(); ++i)
        if (const int col = fieldColumn(periodAlias(i)); col >= 0)
            for (int r = 1; r < msfView->rows(); ++r) {
                const QString code = msfView->textMatrix(r, col);
                if (code == QLatin1String("A") || code == QLatin1String("L"))
                    msfView->setCellBackColor(r, col, reportColour(code.at(0)));
            }
}

// A school without periods is sent to the second view too, where it gets a message. In the
// ordinary report the divisor taken from the period count would be 0.
bool frmAttendanceReport::secondViewChosen() const
{
    return chkPresentDetView->isChecked() || m_periods.isEmpty();
}

void frmAttendanceReport::buildSecondView()
{
    if (m_periods.isEmpty()) {
        msgInfo(QStringLiteral("No Information to View"));
        return;
    }
    presentView();
}

// Both column bounds are inclusive. Only one-letter cells are looked up, which skips the word
// HOLIDAY of the absence list and keeps at(0) away from empty cells.
void frmAttendanceReport::colourCodes(int firstCol, int lastCol, int firstRow)
{
    for (int r = firstRow; r < msfView->rows(); ++r)
        for (int c = firstCol; c <= lastCol; ++c) {
            const QString code = msfView->textMatrix(r, c);
            const QColor colour = code.size() == 1 ? reportColour(code.at(0)) : QColor();
            if (colour.isValid())
                msfView->setCellBackColor(r, c, colour);
        }
}

void frmAttendanceReport::presentView()
{
    PresenceTable t;
    withCalendarRemedy([&] {
        t = buildPresence(school::sessionContext(), dtpFromDate->date(), dtpToDate->date(), levels->choices(),
                          PresenceKind::Detail);
    });
    if (showPresence(t, PresenceKind::Detail))
        setMainHeading(heading());
}

bool frmAttendanceReport::showPresence(const PresenceTable& t, PresenceKind kind)
{
    // The grid is cut down to one empty cell, so rows of an earlier view do not stay under the
    // message.
    if (t.rows.isEmpty()) {
        msfView->setRows(1);
        msfView->setCols(1);
        msfView->clear();
        msgInfo(QStringLiteral("No Information to View"));
        return false;
    }
    const bool detail = kind == PresenceKind::Detail;
    // the detail view: number, name, admission number and a closing percentage; the period view:
    // class, section and contact, the codes always hidden
    const QStringList lead = detail ? QStringList{QStringLiteral("StudentNo"), QStringLiteral("StudentName"),
                                                  QStringLiteral("Regno")}
                                    : QStringList{QStringLiteral("StudentNo"), QStringLiteral("StudentName"),
                                                  QStringLiteral("ClassName"), QStringLiteral("SectionName"),
                                                  QStringLiteral("ContactNo")};
    // Each pair is the text for heading row 0 and heading row 1. The order must match the order in
    // which the count cells are added to each row below.
    QList<std::pair<QString, QString>> counts{{QStringLiteral("Present"), QStringLiteral("Present")},
                                              {QStringLiteral("Absent"), QStringLiteral("Absent")},
                                              {QStringLiteral("Leave"), QStringLiteral("Leave")},
                                              {QStringLiteral("Total"), QStringLiteral("Total")}};
    if (detail)
        counts.append({QStringLiteral("PERCEN"), QStringLiteral("Total")});
    const int first = int(lead.size());
    const int days = int(t.columns.size());
    // Hidden codes keep their columns at width 0 instead of being left out, so the column
    // positions are the same whether or not they are visible.
    const bool hideCodes = !detail || chkPeriod->isChecked();
    GridUpdate update(msfView);
    msfView->clear();
    msfView->setRows(int(t.rows.size()) + 2);
    // Leading columns, then codes, then counts. In the detail view with 4 code columns that is 3 +
    // 4 + 5 = 12: codes in 3 to 6, counts in 7 to 11. The period view has 5 + 4 + 4 = 13.
    msfView->setCols(first + days + int(counts.size()));
    msfView->setFixedRows(2);
    msfView->setFixedCols(detail ? kStudentCols : 2);
    msfView->setMergeRow(0, true);
    for (int c = 0; c < first; ++c) {
        msfView->setTextMatrix(1, c, lead[c]);
        msfView->setColWidth(c, c == 1 ? 3000 : 1200);
    }
    for (int i = 0; i < days; ++i) {
        // The caption joins day and period with '~'. The day goes to row 0 and repeats over its
        // periods, where merging can join equal neighbours; the period goes to row 1.
        const QStringList parts = t.columns[i].caption().split(QLatin1Char('~'));
        msfView->setTextMatrix(0, first + i, parts[0]);
        msfView->setTextMatrix(1, first + i, parts[1]);
        msfView->setColWidth(first + i, hideCodes ? 0 : 500);
    }
    for (int k = 0; k < counts.size(); ++k) {
        msfView->setTextMatrix(0, first + days + k, counts[k].first);
        msfView->setTextMatrix(1, first + days + k, counts[k].second);
        msfView->setColWidth(first + days + k, kCountWidth);
    }
    // A count without a value becomes an empty cell, so it can be told from a real 0.
    auto text = [](const std::optional<int>& n) { return n ? QString::number(*n) : QString(); };
    for (int r = 0; r < t.rows.size(); ++r) {
        const PresenceRow& row = t.rows[r];
        QStringList cells{QString::number(row.studentNo), row.name};
        if (detail)
            cells << row.regNo;
        else
            cells << row.className << row.sectionName << row.contactNo;
        // There must be one code per entry of t.columns; a shorter or longer list would shift the
        // counts out from under their captions.
        for (QChar code : row.codes)
            cells << QString(code);
        cells << text(row.counts.present) << text(row.counts.absent) << text(row.counts.leave) << text(row.counts.total);
        if (detail)
            cells << row.percentage();
        // Data starts at grid row 2, below the two heading rows, so t.rows[0] lands in row 2.
        msfView->setRowCells(r + 2, cells, {});
        msfView->setRowKey(r + 2, row.studentNo);
        msfView->setRowHeight(r + 2, 400);
    }
    // Done after the rows are in, because the fit depends on their text; it overrides the starting
    // widths set above.
    for (int c = 0; c < first; ++c)
        FitGridColumnToText(msfView, c); // names and captions whole
    colourCodes(first, first + days - 1, 2);
    return true;
}

void frmAttendanceReport::smsView()
{
    // The list is fetched before m_view changes, so if the fetch throws, the previous list and
    // mode still belong together. From here on grid row r + 1 shows m_absence[r], which toggleSend
    // relies on.
    m_absence = absenceList(school::sessionContext(), dtpFromDate->date(), dtpToDate->date(), levels->choices());
    m_view = MessageView::Absence;
    GridUpdate update(msfView);
    msfView->clear();
    msfView->setFixedRows(1);
    msfView->setFixedCols(0);
    const int periods = int(m_periods.size());
    // Seven leading columns, one per period and the send flag last. With 4 periods that makes 12
    // columns: codes in 7 to 10 and the flag in 11.
    msfView->setCols(7 + periods + 1);
    msfView->setRows(int(m_absence.size()) + 1);
    QStringList captions{QStringLiteral("WorkingDay"), QStringLiteral("StudentNo"), QStringLiteral("StudentName"),
                         QStringLiteral("Rollno"),     QStringLiteral("Class"),     QStringLiteral("Section"),
                         QStringLiteral("MobileNo")};
    for (const AttendancePeriod& p : m_periods)
        captions << p.name;
    captions << QStringLiteral("SendSMS");
    msfView->setRowCells(0, captions, {});
    for (int r = 0; r < m_absence.size(); ++r) {
        const AbsenceListRow& row = m_absence[r];
        QStringList cells{row.day.toString(QStringLiteral("dd/MM/yyyy")), QString::number(row.studentNo), row.name,
                          row.rollNo, row.className, row.sectionName, row.mobile};
        for (QChar c : row.codes)
            cells << (c == QLatin1Char('H') ? QStringLiteral("HOLIDAY") : QString(c));
        // Written without looking at row.send, so the flags must arrive set for the grid to agree
        // with them; afterwards toggleSend keeps the two in step.
        cells << QStringLiteral("Y");
        msfView->setRowCells(r + 1, cells, {});
        msfView->setRowKey(r + 1, row.studentNo);
    }
    colourCodes(7, 6 + periods, 1);
    FitGridColumns(msfView, 14500);
    // Unlike showPresence, an empty result keeps the caption row, and the heading is still set.
    if (m_absence.isEmpty())
        msgInfo(QStringLiteral("No Information to View"));
    setMainHeading(heading());
}

void frmAttendanceReport::periodView()
{
    // The table is kept in a member because cmdperiodSms_Click sends from it later, whatever the
    // date fields say by then.
    m_periodTable = buildPresence(school::sessionContext(), dtpFromDate->date(), dtpToDate->date(), levels->choices(),
                                  PresenceKind::Period);
    // Set even when the table turns out empty; the sender then passes on an empty table.
    m_view = MessageView::Period;
    if (showPresence(m_periodTable, PresenceKind::Period))
        setMainHeading(heading());
}

int frmAttendanceReport::cmdSendSms_Click()
{
    if (m_view != MessageView::Absence)
        return 0;
    // Works from the kept list, not from the grid text. Rows whose flag is off are passed along
    // too, each with its send value.
    return queueAbsenceMessages(m_periods, m_absence, m_classWise);
}

int frmAttendanceReport::cmdperiodSms_Click()
{
    if (m_view != MessageView::Period)
        return 0;
    return queuePeriodCountMessages(m_periodTable, m_classWise);
}

void frmAttendanceReport::toggleSend()
{
    // Row 0 is the caption, so grid row 3 belongs to m_absence[2]. The range check also covers an
    // empty list, where no row qualifies.
    const int r = msfView->row();
    if (m_view != MessageView::Absence || r < 1 || r > m_absence.size())
        return;
    AbsenceListRow& row = m_absence[r - 1];
    row.send = !row.send;
    msfView->setTextMatrix(r, msfView->cols() - 1, row.send ? QStringLiteral("Y") : QString());
}

bool frmAttendanceReport::eventFilter(QObject* watched, QEvent* event)
{
    // Applies only to key presses on the grid while a message view is showing; everything else
    // goes to GroupedReport.
    if (m_view != MessageView::None && watched == msfView->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space)
            toggleSend();
        // Space is swallowed in the period view as well, although toggleSend does nothing there.
        if (key == Qt::Key_Space || key == Qt::Key_F5 || key == Qt::Key_Escape)
            return true; // no sort keys in message mode
        // Calls QWidget directly and so passes over the key handling of GroupedReport; the key
        // itself still reaches the grid, so moving around with the arrows works.
        return QWidget::eventFilter(watched, event);
    }
    return GroupedReport::eventFilter(watched, event);
}

} // namespace vx::attendance
