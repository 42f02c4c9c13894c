#pragma once
// The attendance of a date range as one row per student and one column per working day and
// period (days in date order, then periods by id), with the present, absent, leave and total
// periods counted per row. Codes: A absent, L leave, P and O present, H holiday; every cell
// counts in the total, holidays too. A count never reached stays empty.
#include "attendance/AttendanceCodes.h"
#include "db/LevelFilter.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace vx::attendance {

// part / whole * 100 from exact integers, rounded half away from zero, "#0.00"; empty when
// whole is not above 0.
QString percentText(qint64 part, qint64 whole);

struct PresenceColumn {
    QDate day;
    int dayId = 0;
    AttendancePeriod period;
    // "dd/MM/yyyy~period", the two heading rows.
    QString caption() const;
};

struct PresenceCounts {
    std::optional<int> present, absent, leave, total;
};

struct PresenceRow {
    qint64 studentNo = 0;
    QString name;
    QString regNo;        // the admission number (detail view)
    QString className;    // the period view's class, section and contact
    QString sectionName;
    QString contactNo;
    QString codes;        // one code per column
    PresenceCounts counts;
    // The share of present periods of the total, "87.50%"; empty without a total.
    QString percentage() const;
};

enum class PresenceKind {
    Detail, // active placements with the admission number
    Period, // every placement of the year with class, section and contact
};

struct PresenceTable {
    QList<PresenceColumn> columns;
    QList<PresenceRow> rows;
};

// Counts the codes of one row.
PresenceCounts countCodes(const QString& codes);

// The students of the working year matching the levels, by name, with their codes of every
// working day of the range ("P" where no row or no value).
PresenceTable buildPresence(QSqlDatabase db, const school::SessionContext& session, const QDate& from, const QDate& to,
                            const LevelChoices& levels, PresenceKind kind);

} // namespace vx::attendance
