#pragma once
// The two pieces every bus dues rule is built on (receipts, concessions, the pending and user
// lists, the fee reports): the fare of a period and the periods a student owes, once each.
// Statement texts written in code; values are bound by the caller in the order of its text.
#include <QString>

namespace vx::school {

// The fare of a period for an enrolment: half for a single trip ('Y'), rounded half away from
// zero to cents, so balances stay whole cents.
QString busFareSql(const QString& amount, const QString& singleTrip);
// Half of an amount the same way.
QString halfFareSql(const QString& amount);

// Every bus period a student owes, once: a period of an enrolment's bus and area is owed when the
// enrolment joined on or before its entry date and was not relieved by then; of two enrolments
// covering it (a back-dated join, a copy into the next year) the latest join sets the fare.
// Of two joins on one day, the later year's (without years compared), else either, once.
// With compareYears only enrolments of the period's own year count; with liveEnrolmentsOnly
// only enrolments not cancelled.
// Rows: sno, pid, yr (the period's year), amt (the fare).
// from: further from items after the enrolment c and the period b (" cross join p");
// where: further conditions on them ("c.StudentNo = ?"), empty for none: on the student, the
// year and the period only, as every enrolment competing for the period meets them too.
QString busOwedSql(bool compareYears, const QString& from, const QString& where, bool liveEnrolmentsOnly = false);

} // namespace vx::school
