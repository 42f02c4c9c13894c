#pragma once
// The cash day book of one date for "TodayDayBook.rpt": the cash in hand at the start of the day
// (the accounts' cash balance: openings of every unit and live postings before the day), the
// day's postings against accounts kept in the trial balance, merged per text, and per date a
// TOTAL and a NET line, written into the connection's TempDayBookRpt in one transaction.
#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace vx::txnreports {

// Line kinds in Sno.
inline constexpr int kDayBookOpening = 0, kDayBookPosting = 1, kDayBookTotal = 9999990, kDayBookNet = 9999991;

void buildCashDayBook(QSqlDatabase db, const QDate& day, int studyYearId, const QString& companyName);

} // namespace vx::txnreports
