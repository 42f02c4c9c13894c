#pragma once
// Subjects: several subjects of one placement and group saved at once, each under a new
// reference. No widgets.
#include "students/PlacementService.h"

#include <QList>
#include <QString>
#include "school/SessionContext.h"
#include <QSqlDatabase>

namespace vx::students {

struct SubjectRow {
    QString code;
    QString name;
    QString examPaper; // "Y", "N" or empty
};

struct SubjectBatch {
    LevelNames levels;
    QString group;    // the "Subject" box
    QString subGroup; // the "Group" box
    QList<SubjectRow> rows;
};

// Saves every row with a code and a name (sp_insertSubjectMaster) in one transaction, each
// under the next SubRefno drawn in that transaction; all rows or none. The class is required
// only while the class level is in use for subjects (" select Class Name"). Texts are trimmed; one
// longer than its column refuses the batch ("Sub Name can hold at most 50 characters").
// Returns the rows saved (0: nothing written, no reference drawn).
int saveSubjects(QSqlDatabase db, const school::SessionContext& session, const SubjectBatch& batch, int userId);

// The list: SNo, SubjectCode, SubjectName, Exam, Groupname and the name of each level in use for
// subjects; ordered by the first of those levels, the class and the reference.
BoundSql subjectListSql();

} // namespace vx::students
