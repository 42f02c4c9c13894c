#pragma once
// What the other-fee receipt screens look up: students of the working year by number or name
// within placement levels, other-fee heads, and the day's other-fee receipts. Reads only.
#include "db/LookupQueries.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace vx::receipts {

// Entry names of levels 1 (year) to 5 (section); empty where no level entry is chosen.
using LevelNames = std::array<QString, 5>;

struct OtherFeesStudent {
    qint64 studentNo = 0;
    QString name;
    LevelNames levels; // the student's entry names in the working year
};

struct OtherFeeHead {
    qint64 id = 0;
    QString name;
    QString acctId;
};

// Active students of the year whose name or number begins with text, within the chosen level
// entries, ordered by level ids then name. Columns: "#key" (student number), "StudentNo",
// "StudentName", "RollNo", then "Year" .. "Section" for the levels in use (captions are the
// caller's to set).
BoundSql otherFeesStudentSearch(const QString& text, const LevelNames& chosen, int studyYearId);

// The active student of the year with that number, or none.
std::optional<OtherFeesStudent> findOtherFeesStudent(QSqlDatabase db, qint64 studentNo, int studyYearId);

// Heads whose name begins with text: "OtherFeesid", "OtherFeesname".
BoundSql otherFeeHeadSearch(const QString& text);
std::optional<OtherFeeHead> findOtherFeeHead(QSqlDatabase db, qint64 id);

// The other-fee receipts of a date, cancelled ones included, one row per reference and number,
// newest reference first: keys "#key" (reference) and "#StudentNo"; columns "TranNo",
// "StudentNo", "StudentName" (a payer's description for outsiders), "Amount". Receipts of
// inactive students are left out; the bill-book filter of other-fee heads applies.
BoundSql otherFeesReceiptList(const QDate& date);

} // namespace vx::receipts
