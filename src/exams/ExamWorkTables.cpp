/*
 * Builds three tables of exam marks. Each builder asks markSelection for a filtered select with
 * its bound values, wraps it where figures over several rows are wanted, and hands it to fill,
 * which creates the table and inserts the result. Those figures are computed over the selected
 * rows, so a narrower filter can change them. The two builders that store grades first check the
 * bands for overlaps; the mark list stores no grade and has no such check.
 */
#include "exams/ExamWorkTables.h"

#include "db/Connection.h"
#include "db/Levels.h"
#include "db/Sql.h"
#include "db/WorkTable.h"
#include "exams/GradeBands.h"

namespace vx::exams {

namespace {

// The insert names no columns, so values land by position: the select must yield them in the
// number and order given in columns. A column added to one has to be added at the same place in
// the other.
void fill(QSqlDatabase db, const QString& table, const QString& columns, const QString& select, const BoundSql& marks)
{
    createWorkTable(table, columns);
    // The two-argument arg fills both places in one pass, so a percent sign inside the select is
    // not taken for a placeholder. The bound values belong to marks.sql, the one part of the
    // statement with question marks.
    execQuery(db, QStringLiteral("insert into %1 %2").arg(table, select.arg(marks.sql)), marks.values);
}

} // namespace

void buildStatementTable(QSqlDatabase db, const MarkFilter& filter, int studyYearId)
{
    // Throws before fill creates anything.
    checkBandsApart(db);
    // This select becomes x in the wrapper below, where "%1" is replaced by itself so that fill
    // can still find it. Marks of 40 and 35 in one group give both rows a GroupTot of 75; the case
    // is needed because a partition would otherwise sum all rows with a null group as one group.
    const BoundSql marks = markSelection(
        QStringLiteral("em.Examid, em.ExamName, sm.SubRefID as SubRefid, sm.subjectName as SubjectName, sm.GroupName, "
                       "sm.subGroupName as SubGroupName, st.applicationNo as AdmissionNo, eme.StudentNo, st.StudentName, "
                       "st.DateofBirth, coalesce(eme.Mark, 0) as Mark"),
        filter, studyYearId, false);
    // totals by window sums: a null group or sub-group has no total
    fill(db, QStringLiteral("TempExamMarkNew"),
         QStringLiteral("Examid int, ExamName cvarchar_50, SubRefid int, SubjectName cvarchar_50, GroupName cvarchar_50, "
                        "SubGroupName cvarchar_50, AdmissionNo cvarchar_20, StudentNo bigint, StudentName cvarchar_60, "
                        "DateofBirth timestamp(0), Mark numeric(15,2), GroupTot numeric(15,2), subGroupTot numeric(15,2), "
                        "SubMarkGrade cvarchar_30, MarkGrade cvarchar_30"),
         QStringLiteral("select m.*, %2, %3 from (select x.*, "
                        "case when x.GroupName is not null then sum(x.Mark) over (partition by x.Examid, x.StudentNo, x.GroupName) end "
                        "as GroupTot, "
                        "case when x.GroupName is not null and x.SubGroupName is not null then sum(x.Mark) over "
                        "(partition by x.Examid, x.StudentNo, x.GroupName, x.SubGroupName) end as subGroupTot "
                        "from (%1) as x) as m")
             .arg(QStringLiteral("%1"), gradeSql(QStringLiteral("m.subGroupTot"), GradeDomain::SubGroup, QStringLiteral("m.SubGroupName")),
                  gradeSql(QStringLiteral("m.GroupTot"), GradeDomain::Final)),
         marks);
}

void buildMarkListTable(QSqlDatabase db, const MarkFilter& filter, int studyYearId)
{
    // Adds up a student's papers in one subject and exam: marks of 20 and 35 become 55, with
    // MaxMark and PassMark summed over the same papers.
    const BoundSql marks = markSelection(
        QStringLiteral("em.Examid, em.ExamName, sm.SubRefID as SubRefid, sm.subjectName as SubjectName, st.ClassID as Classid, "
                       "st.SectionID as Sectionid, 0 as subGrpid, ''::text as SubGrpName, %1 as className, "
                       "%2 as SectionName, st.applicationNo as AdmissionNo, eme.StudentNo, st.StudentName, st.DateofBirth, "
                       "st.ContactNo1 as MobileNo, sum(coalesce(eme.Mark, 0)) as Mark, sum(esd.MaxMark) as MaxMark, "
                       "sum(esd.PassMark) as PassMark")
            .arg(levelNameByIdSql(QStringLiteral("st.ClassID")), levelNameByIdSql(QStringLiteral("st.SectionID"))),
        filter, studyYearId, false);
    BoundSql grouped = marks;
    // Appended to the selection, so that text must end where a group by may follow. A plain column
    // added to the select has to be added here too, or the database rejects the query.
    grouped.sql += QStringLiteral(" group by em.Examid, em.ExamName, sm.SubRefID, sm.subjectName, st.ClassID, st.SectionID, "
                                  "st.applicationNo, eme.StudentNo, st.StudentName, st.DateofBirth, st.ContactNo1");
    // The window runs over the grouped rows, so it compares students' sums and not single papers:
    // sums of 55, 60 and 70 give 70, 55 and 61.67.
    fill(db, QStringLiteral("TempExamMarkCRV"),
         QStringLiteral("Examid int, ExamName cvarchar_50, SubRefid int, SubjectName cvarchar_50, Classid int, Sectionid int, "
                        "subGrpid int, SubGrpName cvarchar_50, className cvarchar_60, SectionName cvarchar_60, "
                        "AdmissionNo cvarchar_20, StudentNo bigint, StudentName cvarchar_60, DateofBirth timestamp(0), "
                        "MobileNo cvarchar_20, Mark numeric(15,2), MaxMark numeric(15,2), PassMark numeric(15,2), "
                        "SubMaxMark numeric(15,2), SubMinMark numeric(15,2), SubAvgMark numeric(15,2)"),
         QStringLiteral("select x.*, max(x.Mark) over w, min(x.Mark) over w, round(avg(x.Mark) over w, 2) "
                        "from (%1) as x window w as (partition by x.Examid, x.SubRefid)"),
         grouped);
}

void buildMarkSheetTable(QSqlDatabase db, const MarkFilter& filter, int studyYearId)
{
    checkBandsApart(db);
    // GroupName joins two names with '-' and can outgrow either, hence its text type in the table.
    const BoundSql marks = markSelection(
        QStringLiteral("em.Examid, sem.subExamid as SubExamid, sem.subExamName as SubExamName, em.ExamName, "
                       "sm.SubRefID as SubRefid, sm.subjectName as SubjectName, sm.subjectName || '-' || sem.subExamName "
                       "as GroupName, st.applicationNo as AdmissionNo, eme.StudentNo, st.StudentName, st.DateofBirth, "
                       "coalesce(eme.Mark, 0) as Mark, st.FatherName, st.RollNo as Rollno, %1 as ClassName, "
                       "%2 as SectionName, %3 as GradeName")
            .arg(levelNameByIdSql(QStringLiteral("st.ClassID")), levelNameByIdSql(QStringLiteral("st.SectionID")),
                 gradeSql(QStringLiteral("eme.Mark"), GradeDomain::All)),
        filter, studyYearId, true);
    // The selection is inserted unwrapped, as each row's grade depends on its own mark alone.
    fill(db, QStringLiteral("TempExamMark"),
         QStringLiteral("Examid int, SubExamid int, SubExamName cvarchar_50, ExamName cvarchar_50, SubRefid int, "
                        "SubjectName cvarchar_50, GroupName text, AdmissionNo cvarchar_20, StudentNo bigint, "
                        "StudentName cvarchar_60, DateofBirth timestamp(0), Mark numeric(15,2), FatherName cvarchar_50, "
                        "Rollno int, ClassName cvarchar_60, SectionName cvarchar_60, GradeName cvarchar_30"),
         QStringLiteral("%1"), marks);
}

} // namespace vx::exams
