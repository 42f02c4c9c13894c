/*
 * Fills work tables with the students placed in one study year, as lists, counts or whole records
 * with photos. The builders join StudentDetail to the year's placement through one common
 * from-clause, then add the conditions of filterSql or their own. Values are bound by position, so
 * they run in the order select list, year, conditions. Each work table is created and filled
 * inside one transaction.
 */
#include "txnreports/StudentLists.h"
#include "db/RowFragments.h"

#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/WorkTable.h"
#include "school/PhotoArrays.h"

namespace vx::txnreports {

namespace {

// Both flags are written for the alias e, so they fit only statements built on kStudentPlacement.
const QString kActivePlacement = activeRow("e");
const QString kWithdrawnPlacement = inactiveRow("e");

// StudentDetail sd with its placement e of the year (the first bound value).
const QString kStudentPlacement = QStringLiteral(
    " from StudentDetail sd join StudentEduDet e on e.StudentNo = sd.StudentNo and e.Studyyearid = ?");

// The filter's conditions after the year: placement flag, class, section, picked student.
QString filterSql(const QuickStudentFilter& f, bool readRelieved, QVariantList& values)
{
    // Withdrawn placements are read only if the caller permits it and the filter asks for it;
    // otherwise the active ones are. Each condition added below appends its value at once, which
    // keeps values in step with the question marks.
    QString sql = QStringLiteral(" where ") + (readRelieved && f.relieved ? kWithdrawnPlacement : kActivePlacement);
    if (!f.className.trimmed().isEmpty()) {
        // The entry is found by name within its level, so a class and a section of the same name
        // are not confused.
        sql += QStringLiteral(" and e.ClassID = %1").arg(levelIdByNameSql(LevelClass));
        values << f.className;
    }
    if (!f.sectionName.trimmed().isEmpty()) {
        sql += QStringLiteral(" and e.SectionID = %1").arg(levelIdByNameSql(LevelSection));
        values << f.sectionName;
    }
    // Tests whether a number is present, not its value, so a student number of 0 would filter as
    // well.
    if (f.studentNo) {
        sql += QStringLiteral(" and sd.StudentNo = ?");
        values << *f.studentNo;
    }
    return sql;
}

// Turns an id column into the entry's name, cast to the type of the work tables' name columns.
QString levelName(const char* idColumn)
{
    return QStringLiteral("cast(%1 as cvarchar_60)").arg(levelNameByIdSql(QLatin1String(idColumn)));
}

// Serves as both the selected label and the grouping key. Grouping by sd.Sex instead would split
// FEMALE: with the values M, F and null the label gives MALE 1 and FEMALE 2.
const QString kStrengthSexLabel = QStringLiteral("cast(case when sd.Sex = 'M' then 'MALE' else 'FEMALE' end as citext)");

} // namespace

void buildStudentAddressList(QSqlDatabase db, const QuickStudentFilter& filter)
{
    // The year goes in first because its question mark, in the join, stands before the conditions
    // that filterSql adds.
    QVariantList values{filter.studyYearId};
    const QString where = filterSql(filter, true, values);
    runInTransaction(db, [&] {
        createWorkTable(db, QStringLiteral("StudentList"),
                        QStringLiteral("Sno int, StudentName cvarchar_60, FatherName cvarchar_60, Address1 cvarchar_60, "
                                       "Address2 cvarchar_60, address3 cvarchar_60, City cvarchar_60, "
                                       "ContactNo1 cvarchar_60, StudentNo bigint, AddNo cvarchar_25, RegNo bigint, "
                                       "ApplicationNo cvarchar_30, Pincode cvarchar_10"));
        // The relation prefix with its blank takes 4 characters, so the cut at 60 leaves 56 for
        // the father's name; without the coalesce a missing name would make the whole text null.
        // The list's order is kept in Sno, as the insert itself has no order by.
        execQuery(db,
                  QStringLiteral("insert into StudentList select row_number() over (order by sd.StudentName, sd.StudentNo), "
                                 "sd.StudentName, left(case when sd.Sex = 'M' then 'S/O' else 'D/O' end || ' ' "
                                 "|| coalesce(sd.FatherName, ''), 60), sd.Address1, sd.Address2, sd.Address3, sd.City, "
                                 "sd.ContactNo1, sd.StudentNo, sd.AddNo, sd.RegNo, sd.ApplicationNo, sd.Pincode")
                      + kStudentPlacement + where,
                  values);
    });
}

// Compares month and day separately, so the year of birth plays no part. A birth on 29 February is
// found only when the given day is 29 February, and a student without a birth date is never
// listed.
void buildBirthdayList(QSqlDatabase db, const QDate& day, int studyYearId, const QString& companyName)
{
    runInTransaction(db, [&] {
        createWorkTable(db, QStringLiteral("TempDOB"),
                        QStringLiteral("Companyname citext, Studentname cvarchar_60, DateofBirth timestamp(0), "
                                       "ClassName cvarchar_60, SectionName cvarchar_60"));
        // Each arg call acts on its own literal before the parts are joined, which is why %1 can
        // be used again in the last one.
        execQuery(db,
                  QStringLiteral("insert into TempDOB select ?, sd.StudentName, sd.DateofBirth, %1, %2")
                          .arg(levelName("e.ClassID"), levelName("e.SectionID"))
                      + kStudentPlacement
                      + QStringLiteral(" where %1 and extract(month from sd.DateofBirth) = ? "
                                       "and extract(day from sd.DateofBirth) = ? order by sd.StudentName, sd.StudentNo")
                            .arg(kActivePlacement),
                  {companyName, studyYearId, day.month(), day.day()});
    });
}

// Builds two layouts from one statement: the caste column, its value and its grouping key are put
// in together or left out together. If one of the three went missing, the columns would shift or
// the grouping would be refused.
void buildStrength(QSqlDatabase db, StrengthBy by, bool relieved, int studyYearId, const QString& companyName)
{
    const bool bySex = by == StrengthBy::Sex;
    const QString table = bySex ? QStringLiteral("TempStudentStrength") : QStringLiteral("TEMPSTUDENTCASTDET");
    // For a count by sex this holds Community but goes unused, because bySex blanks each place it
    // would enter.
    const QString caste = by == StrengthBy::Caste ? QStringLiteral("sd.Caste") : QStringLiteral("sd.Community");
    const QString casteColumn = bySex ? QString() : QStringLiteral("CASTE cvarchar_60, ");
    const QString casteValue = bySex ? QString() : caste + QStringLiteral(", ");
    runInTransaction(db, [&] {
        createWorkTable(db, table,
                        QStringLiteral("ClassName cvarchar_60, Sectionname cvarchar_60, Classid int, Sectionid int, "
                                       "sex citext, %1TOTAL int, Companyname citext")
                            .arg(casteColumn));
        // every student counts under the label shown
        execQuery(db,
                  QStringLiteral("insert into %1 select %2, %3, e.ClassID, e.SectionID, %4, %5count(*), ?")
                          .arg(table, levelName("e.ClassID"), levelName("e.SectionID"), kStrengthSexLabel, casteValue)
                      + kStudentPlacement
                      + QStringLiteral(" where %1 group by e.ClassID, e.SectionID, %2%3 order by e.ClassID, e.SectionID")
                            .arg(relieved ? kWithdrawnPlacement : kActivePlacement, kStrengthSexLabel,
                                 bySex ? QString() : QStringLiteral(", ") + caste),
                  {companyName, studyYearId});
    });
}

// Has to stay paired with the table name chosen in buildBioTable, since each report file reads its
// own table.
QString bioReportFile(BioTable table)
{
    return table == BioTable::BioData ? QStringLiteral("StudentBioData.rpt") : QStringLiteral("Studmark.rpt");
}

void buildBioTable(QSqlDatabase db, BioTable table, const QuickStudentFilter& filter)
{
    const QString name = table == BioTable::BioData ? QStringLiteral("TempBioData") : QStringLiteral("StudDetail");
    // sd.* brings in the columns of StudentDetail as they are, so this list and the empty layout
    // select below must keep the same order around it. The photo starts as null and is filled by
    // the later update.
    const QString columns = QStringLiteral("cast(? as citext) as companyname, sd.*, %1 as Class, %2 as Section, "
                                           "cast(null as bytea) as StudentPhoto")
                                .arg(levelName("e.ClassID"), levelName("e.SectionID"));
    QVariantList values{filter.companyName, filter.studyYearId};
    // Passing false for the mark sheet is what makes filterSql disregard the relieved switch.
    const QString where = filterSql(filter, table == BioTable::BioData, values);
    runInTransaction(db, [&] {
        // the layout follows StudentDetail
        createWorkTableAs(db, name,
                          QStringLiteral("select cast('' as citext) as companyname, sd.*, cast(null as cvarchar_60) as Class, "
                                         "cast(null as cvarchar_60) as Section, cast(null as bytea) as StudentPhoto "
                                         "from StudentDetail sd where false"));
        execQuery(db,
                  QStringLiteral("insert into %1 select %2").arg(name, columns) + kStudentPlacement + where
                      + QStringLiteral(" order by sd.StudentName, sd.StudentNo"),
                  values);
        // Reads the student numbers back from the filled table, so photos are gathered just for
        // the students the filter let through.
        QList<qint64> students;
        QSqlQuery q = execQuery(db, QStringLiteral("select StudentNo from %1").arg(name));
        while (nextRow(q))
            students << q.value(0).toLongLong();
        // The photo arrays are the bound values of the photo source and are matched to the rows by
        // student number.
        execQuery(db,
                  (QStringLiteral("update %1 t set StudentPhoto = ph.img from ") + school::studentPhotoSource()
                   + QStringLiteral(" as ph where t.StudentNo = ph.no"))
                      .arg(name),
                  school::studentPhotoArrays(students));
    });
}

} // namespace vx::txnreports
