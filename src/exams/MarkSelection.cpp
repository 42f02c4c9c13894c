#include "exams/MarkSelection.h"

#include "db/RowFragments.h"
#include "db/Sql.h"
#include "db/SqlValues.h"

namespace vx::exams {

BoundSql markSelection(const QString& columns, const MarkFilter& f, int studyYearId, bool subExams)
{
    BoundSql s;
    s.sql = QStringLiteral("select %1 from ExamMarkEntry as eme "
                           "join ExamSubjectDet as esd on eme.ExamSubid = esd.ExamSubID "
                           "join subjectMaster as sm on esd.SubRefid = sm.SubRefID")
                .arg(columns);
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
    s.sql += QStringLiteral(" join StudentDetail as sd on sd.StudentNo = eme.StudentNo and %1 "
                            "join StudentEduDet as sed on sd.StudentNo = sed.StudentNo and %2 "
                            "and esd.StudyYearid = sed.Studyyearid")
                 .arg(activeRow("sd"), activeRow("sed"));
    if (f.classId != 0) {
        s.sql += QStringLiteral(" and sed.ClassID = ?");
        s.values << f.classId;
    }
    if (f.sectionId != 0) {
        s.sql += QStringLiteral(" and sed.SectionID = ?");
        s.values << f.sectionId;
    }
    if (!f.sex.isEmpty()) {
        s.sql += QStringLiteral(" and sd.Sex = ?");
        s.values << f.sex.left(1);
    }
    s.sql += QStringLiteral(" where sed.Studyyearid = ?");
    s.values << studyYearId;
    if (!f.students.isEmpty()) {
        s.sql += QStringLiteral(" and sd.StudentNo = any(?::bigint[])");
        s.values << idArray(f.students);
    }
    return s;
}

} // namespace vx::exams
