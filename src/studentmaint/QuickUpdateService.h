#pragma once
// One detail of the student register edited for a class at once: the columns offered, the
// list with each student's stored value and the save of the rows changed. No widgets.
#include "db/LookupQueries.h"

#include <QList>
#include <QString>
#include <optional>
#include <QSqlDatabase>

namespace vx::studentmaint {

struct QuickUpdateColumn {
    const char* name;  // as offered in the list; also the StudentDetail column
    int maxLength;     // of the column (a whole number: its digits)
    bool wholeNumber;  // RegNo
};

// The 30 columns in the order offered.
const QList<QuickUpdateColumn>& quickUpdateColumns();
// The offered column a typed or picked name stands for (trimmed, any case), else nullopt.
std::optional<QuickUpdateColumn> quickUpdateColumn(const QString& name);

inline const QString kInvalidParticulars = QStringLiteral("Select Valid Particulars");

// The working year's active students, of a class and a section when named (each resolved within
// its level), keyed by student number with the stored value as "#Stored" ('' for NULL):
// captions SNo, StudentNo, AdmissionNo, StudentName and the column's name holding sameValue, or
// the stored value when sameValue is nullopt. Ordered by admission number or by name.
BoundSql quickUpdateListSql(const QuickUpdateColumn& column, const QString& className, const QString& sectionName,
                            bool byAdmissionNo, const std::optional<QString>& sameValue, int studyYearId);

struct QuickUpdateRow {
    qint64 studentNo = 0;
    QString stored; // as listed
    QString value;  // as edited
};

// Writes the rows whose value (trimmed) differs from the stored one, in one statement and one
// transaction. Nothing changed: "Nothing to save". A RegNo that is neither empty (stored NULL)
// nor a whole number refuses the save naming the student, a text longer than the column naming
// the column ("StudentName can hold at most 60 characters"). Returns the rows written.
int saveQuickUpdate(QSqlDatabase db, const QuickUpdateColumn& column, const QList<QuickUpdateRow>& rows, bool log);

} // namespace vx::studentmaint
