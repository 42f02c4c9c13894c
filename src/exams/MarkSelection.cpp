/*
 * Builds one parameterised select over the stored marks, with the caller's column list placed in
 * it. The placed students are put together first as a statement of their own, then the mark joins,
 * and the student statement goes in last as the derived table st. A filter that is set adds its
 * text and its value in the same step. Placeholders are bound by position, so text and values must
 * grow in the same order.
 */
#include "exams/MarkSelection.h"

#include "db/RowFragments.h"
#include "db/Sql.h"
#include "db/SqlValues.h"

namespace vx::exams {

BoundSql markSelection(const QString& columns, const MarkFilter& f, int studyYearId, bool subExams)
{
    // The students as placed are chosen first, apart (offset 0): joined after the marks, the
    // server looked each mark's student up, a class's students thirty times over.
    BoundSql students;
    students.sql = QStringLiteral("select sd.StudentNo, sd.applicationNo, sd.StudentName, sd.DateofBirth, sd.Sex, "
                                  "sd.ContactNo1, sd.FatherName, sed.ClassID, sed.SectionID, sed.RollNo "
                                  "from StudentDetail as sd join StudentEduDet as sed on sd.StudentNo = sed.StudentNo and %1")
                       .arg(activeRow("sed"));
    // These conditions extend the on clause of the StudentEduDet join, so they have to be appended
    // before the where text below.
    if (f.classId != 0) {
        students.sql += QStringLiteral(" and sed.ClassID = ?");
        students.values << f.classId;
    }
    if (f.sectionId != 0) {
        students.sql += QStringLiteral(" and sed.SectionID = ?");
        students.values << f.sectionId;
    }
    if (!f.sex.isEmpty()) {
        students.sql += QStringLiteral(" and sd.Sex = ?");
        students.values << f.sex.left(1);
    }
    students.sql += QStringLiteral(" where %1 and sed.Studyyearid = ?").arg(activeRow("sd"));
    students.values << studyYearId;
    if (!f.students.isEmpty()) {
        students.sql += QStringLiteral(" and sd.StudentNo = any(?::bigint[])");
        students.values << idArray(f.students);
    }

    BoundSql s;
    s.sql = QStringLiteral("select %1 from ExamMarkEntry as eme "
                           "join ExamSubjectDet as esd on eme.ExamSubid = esd.ExamSubID and esd.StudyYearid = ? "
                           "join subjectMaster as sm on esd.SubRefid = sm.SubRefID")
                .arg(columns);
    s.values << studyYearId;
    if (!f.subject.isEmpty()) {
        s.sql += QStringLiteral(" and ") + sameName(QStringLiteral("sm.subjectName"));
        s.values << f.subject;
    }
    if (f.classId != 0) {
        s.sql += QStringLiteral(" and sm.Classid = ?");
        s.values << f.classId;
    }
    s.sql += QStringLiteral(" join ExamMaster as em on esd.ExamId = em.Examid");
    if (f.examId != 0) {
        s.sql += QStringLiteral(" and em.Examid = ?");
        s.values << f.examId;
    }
    if (subExams)
        s.sql += QStringLiteral(" join subExamMaster as sem on esd.SubExamId = sem.subExamid");
    s.sql += QStringLiteral(" join (%1 offset 0) as st on st.StudentNo = eme.StudentNo").arg(students.sql);
    // The student statement stands last in the text, so its values come last: year 9 with only
    // exam 5 chosen binds 9, 5, 9.
    s.values << students.values;
    return s;
}

} // namespace vx::exams
