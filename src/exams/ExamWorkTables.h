#pragma once
// The work tables the examination report files read, each built from the mark selection:
// TempExamMarkNew (every mark with its group and sub-group totals and their grades),
// TempExamMarkCRV (per exam, subject and student the summed marks with the subject's highest,
// lowest and average) and the mark sheet's TempExamMark (every mark with its grade and the
// student's father, roll number, class and section). Overlapping stored bands stop a build
// with "Grade bands overlap at <value>".
#include "exams/MarkSelection.h"
#include <QSqlDatabase>

namespace vx::exams {

void buildStatementTable(QSqlDatabase db, const MarkFilter& filter, int studyYearId);
void buildMarkListTable(QSqlDatabase db, const MarkFilter& filter, int studyYearId);
void buildMarkSheetTable(QSqlDatabase db, const MarkFilter& filter, int studyYearId);

} // namespace vx::exams
