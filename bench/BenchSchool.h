#pragma once
// The benchmark schools, shared by every benchmark: one with five years of history and a new
// one (its first year only, nothing paid yet), both made by the installer and filled set-based.
//
// Each is generated once per size (VX_BENCH_SCALE, 1 by default: 5,000 students a year) into a
// database of its own and kept there; it is generated again only when its generator, the
// tables or the indexes change (a hash kept in the table BenchInfo). A benchmark works on a copy
// made from it for the run (one copy per bench/run, shared by its programs; see VX_BENCH_SESSION),
// so what a benchmark writes never reaches the next run; a program that opens the copy after
// another vacuums and analyzes it first, as the server would between two office tasks.
//
// The school with history: years 1 (2020-21) to 5 (2024-25, the working year), 5,000 x scale
// students a year (1,000 x scale join and leave each year), ten fee heads in two terms, and for
// some students arrears (s % 7 == 0), bus (s % 3 == 0), hostel (s % 10 == 5) and activities
// (s % 5 == 2); every student with s % 20 == 0 has all of them. Earlier years are paid in full
// through receipts of every kind with part payments, discounts, fines, cheques and cancellations,
// and day-book vouchers fill the journal; in the working year the first term and the first bus,
// hostel and activity periods are paid (some partly), the second term and later periods are open.
// The new school has the working year's students, masters and dues only.
#include "receipts/CollectionContext.h"
#include "receipts/ReceiptSave.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

namespace vx::bench {

enum class School { History, New };

// What the generated schools hold.
inline constexpr int kWorkingYear = 5;
inline const QDate kYearFrom{2024, 4, 1};
inline const QDate kYearTo{2025, 3, 31};
inline constexpr int kFeeHeads = 10;

// VX_BENCH_SCALE (1 or more).
int benchScale();
// Students placed in a year.
int studentsPerYear();

// Opens the main connection on this run's copy of the school, generating the school first when
// it is missing or out of date. Returns false after printing why.
bool openSchool(School school);
// The copy's name on the server.
QString schoolCopyName(School school);
// The database prefix of the generated school (its settings file's first line), whose database
// is prefix + "Education".
QString schoolPrefix(School school);

// Data a benchmark adds on top of the copy: fill runs once per copy (so once per run) on the main
// connection and its name and version are recorded there.
void addLayer(const QString& name, int version, const std::function<void()>& fill);

// The start of a program on the school with history and a layer of its own: the school opened,
// what its making said cleared, then the layer added (fill, then vacuum and analyze of the tables named).
// Returns false after printing why when the school or the layer could not be made.
bool openSchoolWithLayer(const QString& name, int version, const std::function<void()>& fill, const QString& analyzed);

// The collection context of the working year for user 1.
receipts::CollectionContext workingYearContext();

// Working-year students (ascending) with open dues of every kind that no earlier benchmark of
// this run has paid into: each has an open school fee, arrear, bus, hostel and activity due.
QList<qint64> allKindsStudents(int count);
// Working-year students (ascending) whose second-term school fees are untouched.
QList<qint64> secondTermStudents(int count);

// A five-line receipt of the student's open dues through the dues rule: one line of each kind
// (school fee, arrear, bus, hostel, activity), each paying 10.00, a fine of 5.00 on the school fee.
receipts::ReceiptDraft allKindsReceipt(QSqlDatabase db, qint64 studentNo, const QDate& date);
// A receipt of the student's second-term school fees of heads 1 to 5 (one book), in full.
receipts::ReceiptDraft secondTermReceipt(QSqlDatabase db, qint64 studentNo, const QDate& date);

// Saves a draft through the product's save in book mode with the discount right.
receipts::SavedReceipt saveBenchReceipt(QSqlDatabase db, const receipts::ReceiptDraft& draft);

// The generator's statements (SchoolGenerator.cpp), in order.
const QStringList& schoolGeneratorStatements();

} // namespace vx::bench
