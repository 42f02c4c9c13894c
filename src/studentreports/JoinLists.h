#pragma once
// The new-join, relieve and application lists of the working year: rows for the grouped report,
// one field set for the students and a smaller one for the applications.
#include "db/LookupQueries.h"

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

// The inner rows as y (the placement, or the application, is e): levelSql after " where 1 = 1",
// its values first. Periods compare by day: a join at 10:00 on the last day counts.
BoundSql joinListRows(const JoinListChoice& choice, int studyYearId, const QString& levelSql,
                      const QVariantList& levelValues);

// "Student Detail " and the kind, class and section and the period.
QString joinListHeading(const JoinListChoice& choice, const QString& classCaption, const QString& className,
                        const QString& sectionCaption, const QString& sectionName);

} // namespace vx::studentreports
