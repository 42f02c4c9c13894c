#pragma once
// The mark selection every mark list, SMS view and work table reads: the marks of the working
// year's papers whose students are active and placed (active) in that year, narrowed by the
// chosen selectors.
#include "db/LookupQueries.h"

#include <QList>
#include <QString>

namespace vx::exams {

// Selectors: 0 or empty applies no filter. Class and section are level ids (the class narrows
// the subject and the placement); the subject is a name (with no class, that subject of every
// class); sex is its first letter; students are the marked ones.
struct MarkFilter {
    int classId = 0;
    int sectionId = 0;
    int examId = 0;
    QString subject;
    QString sex;
    QList<qint64> students;
};

// The statement with the caller's column list (code text over the aliases eme, esd, sm, em,
// st and, with subExams, sem) and its bound values. st is a student as placed in the year:
// StudentNo, applicationNo, StudentName, DateofBirth, Sex, ContactNo1, FatherName (his
// StudentDetail) and ClassID, SectionID, RollNo (the placement), a row per active placement.
BoundSql markSelection(const QString& columns, const MarkFilter& filter, int studyYearId, bool subExams);

} // namespace vx::exams
