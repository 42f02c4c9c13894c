#pragma once
// The rows under the staff report windows (the grouped report template's inner queries).
#include "db/LookupQueries.h"
#include "db/ReportColumns.h"

#include <QDate>
#include <QStringList>
#include <optional>

namespace vx::staff {

// Stored absence days between two days (compared by day): workingday (dd/mm/yyyy), daydate,
// staffid, staffname, fn, an and total, the day's value (1 both halves away, 0.5 one, else 0).
BoundSql staffAbsenceRows(const QDate& from, const QDate& to);
// Their columns: the day (grouped and ordered by its date), the staff member, FN, AN and the
// summed Total.
ReportColumns staffAbsenceColumns();
// With nothing but the total ticked (listed last): one total per staff name.
QStringList staffAbsenceGroup(bool onlyTotalTicked);

// Days and months of birthdays to keep, each tested on its own.
struct BirthdayRange {
    QDate from;
    QDate to;
};

// The staff register rows that are not cancelled, each with rowkey (its staff number), kind 0 and
// sendsms 'Y'; with qualifications, each staff row's qualification rows follow as kind 1 with
// only staffid and staffname, no key and an empty sendsms. Order them by staffid, staffname, kind.
BoundSql staffDetailRows(const std::optional<BirthdayRange>& birthdays, bool qualifications);
// Their columns: the register's fields, the qualification switch (kStaffQualifications), the
// qualification columns and the SMS flag; rows keyed by staff number.
ReportColumns staffDetailColumns();
inline const QString kStaffQualifications = QStringLiteral("QualificationDet");
// A list without keys: by staff, each member's qualification rows after his own.
QString staffDetailOrder();

} // namespace vx::staff
