#pragma once
// Exams and sub-exams (terms): names are only ever added.
#include "school/SessionContext.h"

#include <QString>

namespace vx::exams {

enum class ExamNameKind { Exam, SubExam };

// Adds an exam or a sub-exam and returns its id. An empty name is refused ("Enter Exam Name",
// " Enter Sub Exam Name"); a name of blanks is taken as typed. A name already there (case and
// trailing blanks ignored) is refused ("Exam Name Already Exists", "Sub Exam Name Already Exists").
int saveExamName(QSqlDatabase db, const school::SessionContext& session, ExamNameKind kind, const QString& name);

} // namespace vx::exams
