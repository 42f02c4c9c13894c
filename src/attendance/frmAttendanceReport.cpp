#include "attendance/frmAttendanceReport.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QDateEdit>

namespace vx::attendance {

namespace {

constexpr int kCountWidth = 1000; // twips
constexpr int kStudentCols = 3;   // StudentNo, StudentName, Regno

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

    m_periods = attendancePeriods(gConn());
    QList<ReportField> fields{
        // the date as text, grouped per day and ordered by the date itself
        {QStringLiteral("WorkingDay"), QStringLiteral("WorkingDay"), QStringLiteral("y.workingday"),
         QStringLiteral("y.workingday, y.daydate"), QStringLiteral("y.daydate")},
        {QStringLiteral("StudentNo"), QStringLiteral("StudentNo")},
        {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
        {QStringLiteral("RollNo"), QStringLiteral("RollNo")}};
    const char* const levelAliases[] = {"Year", "Semester", "Department"};
    for (int level = LevelYear; level <= LevelDepartment; ++level)
        if (levelShown(level))
            fields.append({levelCaption(level), QLatin1String(levelAliases[level - 1])});
    for (int i = 0; i < m_periods.size(); ++i)
        fields.append({m_periods[i].name, periodAlias(i)});
    setFields(fields, QStringLiteral("StudentName"));
    setValues({{QStringLiteral("TOTAL"), QStringLiteral("round(sum(y.absences) / max(y.periods), 2)")}});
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
    QString codes, absences;
    for (int i = 0; i < m_periods.size(); ++i) {
        const QString c = QStringLiteral("a.") + periodColumn(m_periods[i].name);
        codes += QStringLiteral(", case when %1 = 'L' then 'L' when %1 = 'A' then 'A' when %1 = 'H' then 'HOLIDAY' "
                                "else 'P' end as %2")
                     .arg(c, periodAlias(i));
        absences += QStringLiteral(" + case when %1 in ('A', 'L') then 1 else 0 end").arg(c);
    }
    // each absent or leave period is a share of the day, or one period with "Period Base Count"
    const int share = chkPeriod->isChecked() ? 1 : int(m_periods.size());
    const QString sql =
        QStringLiteral("select to_char(d.DayDate, 'DD/MM/YYYY') as workingday, d.DayDate as daydate, "
                       "e.StudentNo as studentno, e.StudentName as studentname, e.RollNo as rollno, "
                       "%1 as year, %2 as semester, %3 as department, %4 as classname, %5 as sectionname%6, "
                       "0%7 as absences, cast(? as numeric) as periods "
                       "from Absent as a join StudentEduDet as e on e.StudentNo = a.StudentNo "
                       "and coalesce(e.Active, '') <> 'N' and e.Studyyearid = ? "
                       "join StudentDetail as sd on sd.StudentNo = e.StudentNo "
                       "join DateMaster as d on d.DateMasterid = a.DayMasterid "
                       "where d.DayDate between ? and ? %8")
            .arg(levelNameByIdSql(QStringLiteral("e.Yearid")), levelNameByIdSql(QStringLiteral("e.SemesterID")),
                 levelNameByIdSql(QStringLiteral("e.DepartmentID")), levelNameByIdSql(QStringLiteral("e.ClassID")),
                 levelNameByIdSql(QStringLiteral("e.SectionID")), codes, absences, levelSql);
    QVariantList v{share, school::workingYear(), dtpFromDate->date().startOfDay(), dtpToDate->date().startOfDay()};
    return {sql, v + levelValues};
}

QString frmAttendanceReport::heading() const
{
    QString h = QStringLiteral(" Attendance Report  From date :") + dtpFromDate->date().toString(QStringLiteral("dd/MM/yyyy"))
              + QStringLiteral(" To Date :") + dtpToDate->date().toString(QStringLiteral("dd/MM/yyyy"));
    const char* const prefixes[] = {" YEAR : ", " SEMESTER : ", " DEPARTMENT : ", " CLASS : ", " SECTION : "};
    for (int level = LevelYear; level <= LevelSection; ++level)
        if (const QString chosen = levels->chosen(level); !chosen.isEmpty())
            h += QLatin1String(prefixes[level - 1]) + chosen;
    return h;
}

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
    const PresenceTable t = buildPresence(school::sessionContext(), dtpFromDate->date(), dtpToDate->date(),
                                          levels->choices(), PresenceKind::Detail);
    if (t.rows.isEmpty()) {
        msgInfo(QStringLiteral("No Information to View"));
        return;
    }
    const int days = int(t.columns.size());
    const int cols = kStudentCols + days + 5;
    {
        GridUpdate update(msfView);
        msfView->clear();
        msfView->setRows(int(t.rows.size()) + 2);
        msfView->setCols(cols);
        msfView->setFixedRows(2);
        msfView->setFixedCols(kStudentCols);
        msfView->setMergeRow(0, true);
        const QStringList student{QStringLiteral("StudentNo"), QStringLiteral("StudentName"), QStringLiteral("Regno")};
        for (int c = 0; c < kStudentCols; ++c) {
            msfView->setTextMatrix(1, c, student[c]);
            msfView->setColWidth(c, c == 1 ? 3000 : 1200);
        }
        for (int i = 0; i < days; ++i) {
            const QStringList parts = t.columns[i].caption().split(QLatin1Char('~'));
            msfView->setTextMatrix(0, kStudentCols + i, parts[0]);
            msfView->setTextMatrix(1, kStudentCols + i, parts[1]);
            msfView->setColWidth(kStudentCols + i, chkPeriod->isChecked() ? 0 : 500);
        }
        const char* const counts[][2] = {{"Present", "Present"}, {"Absent", "Absent"}, {"Leave", "Leave"},
                                         {"Total", "Total"}, {"PERCEN", "Total"}};
        for (int k = 0; k < 5; ++k) {
            msfView->setTextMatrix(0, kStudentCols + days + k, QLatin1String(counts[k][0]));
            msfView->setTextMatrix(1, kStudentCols + days + k, QLatin1String(counts[k][1]));
            msfView->setColWidth(kStudentCols + days + k, kCountWidth);
        }
        auto text = [](const std::optional<int>& n) { return n ? QString::number(*n) : QString(); };
        for (int r = 0; r < t.rows.size(); ++r) {
            const PresenceRow& row = t.rows[r];
            QStringList cells{QString::number(row.studentNo), row.name, row.regNo};
            for (QChar code : row.codes)
                cells << QString(code);
            cells << text(row.counts.present) << text(row.counts.absent) << text(row.counts.leave)
                  << text(row.counts.total) << row.percentage();
            msfView->setRowCells(r + 2, cells, {});
            msfView->setRowKey(r + 2, row.studentNo);
            msfView->setRowHeight(r + 2, 400);
        }
        colourCodes(kStudentCols, kStudentCols + days - 1, 2);
    }
    setMainHeading(heading());
}

} // namespace vx::attendance
