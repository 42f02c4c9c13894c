#pragma once
// The enrolment list's rows: the working year's enrolments of one register (bus users, hostel
// residents, activity participants), each with what is due under it from the register's fee
// periods between joining and relieving, what was paid and conceded on those periods, and its
// own columns; for the grouped report template (school/ComerListReport.h).
//
// Dues: a period counts once per student, on the enrolment covering its entry date (of two the
// latest join); payments and concessions count once per student, on the enrolment whose span
// holds the paid period's entry date, else the latest of that master. Relieved enrolments are
// listed only when asked; "current pending" counts only periods begun by the day given.
#include "db/LookupQueries.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace vx::school {

// The register's tables and columns, written in code (never from input). Masters are one or two
// columns naming the same thing in the enrolments and the periods (bus and area; room).
struct ComerListSource {
    QString enrolments;         // BusComer
    QString studentNo;          // a bigint expression over the enrolment b: "b.StudentNo"
    QString studentNoColumn;    // the enrolment's column when it holds that number: "StudentNo"; empty: none
    QStringList masters;        // enrolment columns: {"Busid", "Areaid"}
    QStringList periodMasters;  // the same in the periods: {"Busid", "Areaid"}
    QString joined;             // DateofJoin
    QString relieveDate;        // CancelDate
    QString relievedFlag;       // Cancel ('Y' relieved)
    QString singleTrip;         // SingleTrip: 'Y' halves the enrolment's dues; empty: none
    QString periods;            // BusFeesPeriod
    QString periodId;           // BusFeesid
    QString paid;               // BusFeesCollection
    QString paidPeriodId;       // BusFeesid
    QString conceded;           // BusFeesConcession; empty: none
    QString concededPeriodId;
    // Name columns of the enrolment row: "bm.BusName as busname, ..." with their joins (over the
    // masters of b), and their names: {"busname", "areaname"}.
    QString nameColumns;
    QString nameJoins;
    QStringList names;
    // Per filter of the register's window: the enrolment column and the ids of a typed name (a
    // fixed select with one bound value), {"Busid", "select Busid from BusMaster where BusName = ?"}.
    QList<std::pair<QString, QString>> masterFilters;
};

// A register filter as the window's combo gives it: the listed entry's id, else the typed name
// (every row of that name); neither, no filter.
struct ComerMasterChoice {
    std::optional<qint64> id;
    QString name;
};

struct ComerListChoice {
    bool relieved = false;       // relieved enrolments listed too
    bool currentPending = false; // only periods begun by today count
    QDate today;
    QList<ComerMasterChoice> masters; // in the order of the source's masterFilters
    bool byStudent = false;      // one row a student, without the enrolment's own columns
    bool byMaster = false;       // one row a student and master, with the master's names only
};

// Per enrolment: studentno, studentname, contactno1, the name columns, joined, relieved, single,
// classname, sectionname, feesamount, feespaid, discount, feesconcession; by student the same
// without the enrolment's columns (name columns, joined, relieved, single), each amount the sum
// of the student's listed enrolments; by student and master likewise with the name columns. The
// level conditions (on the placement e) after the statement's own, their values after its own.
BoundSql enrolmentRows(const SessionContext& session, const ComerListSource& source, const ComerListChoice& choice,
                       const QString& levelSql, const QVariantList& levelValues);

} // namespace vx::school
