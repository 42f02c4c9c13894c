#pragma once
// The new-join, relieve and application lists of the working year: rows for the grouped report,
// one field set for the students and a smaller one for the applications.
#include "db/LookupQueries.h"
#include "db/ReportColumns.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QList>
#include <QString>

namespace vx::studentreports {

enum class JoinListKind { AllStudents, NewJoin, Relieve, Application };

struct JoinListChoice {
    JoinListKind kind = JoinListKind::AllStudents;
    QDate from;
    QDate to;
    bool longLeaveOnly = false; // relieve list only
};

struct JoinField {
    const char* caption;
    const char* alias;
    bool application; // offered by the application list
};
// Before the class and section captions, and after them.
const QList<JoinField>& joinFieldsBeforeLevels();
const QList<JoinField>& joinFieldsAfterLevels();

// The lists' columns: those fields around the class and section.
ReportColumns joinListColumns();
// Shown after SNo whatever is ticked: the application list's Status.
QList<ReportField> joinListLeading(JoinListKind kind);
// Whether the kind's list has the field of this alias (the application list has fewer).
bool joinFieldOffered(JoinListKind kind, const QString& alias);

// The inner rows as y of the working year (the placement, or the application, is e): levelSql
// after " where 1 = 1", its values first. Periods compare by day: a join at 10:00 on the last
// day counts.
BoundSql joinListRows(const school::SessionContext& session, const JoinListChoice& choice, const QString& levelSql,
                      const QVariantList& levelValues);

// "Student Detail " and the kind, class and section and the period.
QString joinListHeading(const JoinListChoice& choice, const QString& classCaption, const QString& className,
                        const QString& sectionCaption, const QString& sectionName);

} // namespace vx::studentreports
