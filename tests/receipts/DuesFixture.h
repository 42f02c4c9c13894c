/*
 * Fills a test database with the master rows that open dues are worked out from, and offers
 * writers for one student's fees, payments and enrolments. SetUp puts in the years, fee heads,
 * terms and periods; a test then calls the row writers and reads the result through dues() or
 * receiptDues(). Those build a new rule on the shared connection and turn each due into one line
 * of text, so a whole result can be compared as a list of strings. The writers are static, so the
 * lambdas in case tables can call them without a fixture object.
 */
#pragma once
// A small school for the dues tests: years 2 and 3, two fee heads, two terms, bus, hostel and
// activity periods of year 3; students' rows are added by each test with bound inserts.
#include "receipts/DuesRule.h"
#include "installer/ProcTestSupport.h"

namespace vx::test {

inline constexpr qint64 kDuesStudent = 1001;
inline constexpr int kDuesYear = 3;

class DuesFixture : public ::testing::Test {
protected:
    // Built before SetUp runs, so the database is there for the inserts.
    TestDatabase tdb;

    void SetUp() override
    {
        // The first day of year 3 matters beyond the year itself: arrears without dates are shown
        // as of 1 April 2024.
        exec(QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate) values "
                            "(2, '2023-24', '2023-04-01', '2024-03-31'), (3, '2024-25', '2024-04-01', '2025-03-31')"));
        // display order puts Lab Fees before Tuition Fees
        exec(QStringLiteral("insert into FeesMaster (FeesID, FeesName, DispOrder) values (1, 'Tuition Fees', 2), "
                            "(2, 'Lab Fees', 1)"));
        exec(QStringLiteral("insert into FeesTermMaster (FeesTermID, FeesTermName) values (1, 'Term I'), (2, 'Term II')"));
        // The first two periods belong to bus 1, the one busJoin uses; 503 is on bus 2 and must
        // not turn up for that student. The odd cent in 100.01 is there so that halving it for a
        // single trip needs rounding.
        exec(QStringLiteral("insert into BusFeesPeriod (Busid, Areaid, BusFeesid, BusFeesName, EntryDate, LastDate, "
                            "FeesAmount, Studyyearid) values "
                            "(1, 1, 501, 'June bus', '2024-06-01', '2024-06-15', 800.00, 3), "
                            "(1, 1, 502, 'July bus', '2024-07-01', '2024-07-15', 100.01, 3), "
                            "(2, 1, 503, 'Other route', '2024-06-01', '2024-06-15', 900.00, 3)"));
        // Both periods are for room 7, the room hostelStay puts the student in.
        exec(QStringLiteral("insert into HostelFeesPeriod (Roomid, HostelFeesid, HostelFeesName, EntryDate, LastDate, "
                            "FeesAmount, Studyyearid) values "
                            "(7, 601, 'June room', '2024-06-01', '2024-06-20', 3000.00, 3), "
                            "(7, 602, 'July room', '2024-07-01', '2024-07-20', 3000.00, 3)"));
        // A due for an activity takes its fee name from this row and its term from the period's
        // own name, as in CHESS CLUB and JUNE CHESS.
        exec(QStringLiteral("insert into ActivityFees (ActivityFeesid, ActivityFeesName, FeesAmount) values "
                            "(9, 'Chess club', 250.00)"));
        exec(QStringLiteral("insert into ActivityFeesPeriod (ActivityFeesid, ActivityFeesPeriodid, ActivityFeesName, "
                            "EntryDate, LastDate, FeesAmount, Studyyearid) values "
                            "(9, 701, 'June chess', '2024-06-01', '2024-06-10', 250.00, 3), "
                            "(9, 702, 'July chess', '2024-07-01', '2024-07-10', 250.00, 3)"));
    }

    // The ids and dates must agree with the StudyYear row for year 3, since the context is built
    // by hand and not read from the table.
    static receipts::CollectionContext context()
    {
        receipts::CollectionContext c;
        c.userId = 7;
        c.studyYearId = kDuesYear;
        c.yearFrom = QDate(2024, 4, 1);
        c.yearTo = QDate(2025, 3, 31);
        return c;
    }

public:
    // Row writers, also used by the case tables.

    static receipts::DuesRule rule() { return receipts::DuesRule(gConn(), context()); }

    // "SF|3|41|TUITION FEES|TERM I|10/06/2024|10/07/2024|1000.25" per due, in the rule's order.
    static QStringList dueLines(const QList<receipts::OpenDue>& dues)
    {
        QStringList out;
        // The texts go in through one arg call with several arguments, which replaces them in a
        // single pass. In a chain, a percent sign and digit inside a name would be taken for a
        // placeholder.
        for (const receipts::OpenDue& d : dues)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                       .arg(school::lineCode(d.kind))
                       .arg(d.studyYearId)
                       .arg(d.refno)
                       .arg(d.fees, d.term, d.entryDate.toString(QStringLiteral("dd/MM/yyyy")),
                            d.lastDate.toString(QStringLiteral("dd/MM/yyyy")), d.balance.toString());
        return out;
    }

    // Each call makes a new rule, so it sees the rows written up to that point.
    static QStringList dues(const receipts::DuesOptions& options, qint64 student = kDuesStudent)
    {
        return dueLines(rule().openDues(student, options));
    }

    // By default the working year with no fee filter, the setting most kind cases are stated for.
    static QStringList receiptDues(receipts::YearScope scope = receipts::YearScope::WorkingYear,
                                   const school::BookFeeFilter& filter = {})
    {
        return dues(receipts::DuesOptions::receipt(scope, filter));
    }

    // A school-fee row (dates default to 10 June and 10 July 2024).
    static void feeRow(int refno, int fee, int term, const QString& amount, const QVariant& con = QVariant(),
                       const QVariant& exc = QVariant(), int year = kDuesYear, qint64 student = kDuesStudent,
                       const QVariant& entry = QStringLiteral("2024-06-10"),
                       const QVariant& last = QStringLiteral("2024-07-10"))
    {
        // The one number given is stored as both StRefNo and FeesRefno; it is the number that
        // shows up in the due line. Concession and exclusion are NULL unless a test gives them.
        exec(QStringLiteral("insert into StudentFeesDetail (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, "
                            "ConAmount, ExcAmount, EntryDate, LastDate, Studyyearid) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {refno, student, refno, fee, term, amount, con, exc, entry, last, year});
    }

    // Always pays for the fixture's student, while feeRow can take another. "Y" marks a cancelled
    // payment, and a null QString stores NULL, which does not count as cancelled.
    static void feePaid(int refno, int fee, int term, const QString& amount, const QString& cancel = QStringLiteral("N"),
                        int year = kDuesYear, const QString& tranno = QStringLiteral("R1"),
                        const QString& date = QStringLiteral("2024-06-15"))
    {
        exec(QStringLiteral("insert into StudentFeesCollection (StudentNo, FeesRefno, FeesID, FeesTermID, Tranno, TranDate, "
                            "FeesAmount, Studyyearid, Cancel) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {kDuesStudent, refno, fee, term, tranno, date, amount, year, cancel});
    }

    // Without dates both columns are NULL, which is how a test gets an arrear dated by the working
    // year's first day.
    static void arrearRow(int refno, int fee, int term, const QString& amount, const QVariant& entry = QVariant(),
                          const QVariant& last = QVariant(), int year = kDuesYear)
    {
        exec(QStringLiteral("insert into FeesArrearDetail (StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, EntryDate, "
                            "LastDate, Studyyearid) values (?, ?, ?, ?, ?, ?, ?, ?)"),
             {kDuesStudent, refno, fee, term, amount, entry, last, year});
    }

    // Carries only the reference number, with no fee or term, and is booked in the working year
    // even if the arrear belongs to an earlier one.
    static void arrearPaid(int refno, const QString& amount, const QString& cancel = QStringLiteral("N"))
    {
        exec(QStringLiteral("insert into FeesArrearCollection (StudentNo, FeesRefno, FeesAmount, Studyyearid, Cancel) "
                            "values (?, ?, ?, ?, ?)"),
             {kDuesStudent, refno, amount, kDuesYear, cancel});
    }

    // The student joins bus 1 in area 1, so only periods 501 and 502 can fall due in year 3.
    // Without a cancel date the enrolment stays open.
    static void busJoin(const QString& joined, const QVariant& cancelled = QVariant(),
                        const QString& singleTrip = QStringLiteral("N"), int year = kDuesYear)
    {
        exec(QStringLiteral("insert into BusComer (Busid, Areaid, StudentNo, DateofJoin, CancelDate, SingleTrip, Studyyearid) "
                            "values (1, 1, ?, ?, ?, ?, ?)"),
             {kDuesStudent, joined, cancelled, singleTrip, year});
    }

    // table is BusFeesCollection, BusFeesConcession, HostelFeesCollection or ActivityFeesCollection
    static void periodPaid(const QString& table, int period, const QString& amount,
                           const QString& cancel = QStringLiteral("N"))
    {
        // Both bus tables share one key column. Any name that starts with neither Bus nor Hostel
        // is treated as an activity table, so a new kind of table needs its own branch here.
        const QString key = table.startsWith(QLatin1String("Bus")) ? QStringLiteral("BusFeesid")
                          : table.startsWith(QLatin1String("Hostel")) ? QStringLiteral("HostelFeesid")
                                                                      : QStringLiteral("ActivityFeesPeriodID");
        // Table and column names cannot be bound, so they are put into the text; the values are
        // still bound.
        exec(QStringLiteral("insert into %1 (%2, StudentNo, FeesAmount, Studyyearid, Cancel) values (?, ?, ?, ?, ?)")
                 .arg(table, key),
             {period, kDuesStudent, amount, kDuesYear, cancel});
    }

    static void hostelStay(const QString& joined, const QVariant& left = QVariant())
    {
        // The student number is bound as text here, unlike in the other tables.
        exec(QStringLiteral("insert into HostelComers (Roomid, StudentNo, DOJ, DOR, Studyyearid) values (7, ?, ?, ?, ?)"),
             {QString::number(kDuesStudent), joined, left, kDuesYear});
    }

    // Tuition of term I (41, 1000.00), a lab arrear of term II (81, 300.00), and enrolments from
    // 1 May on bus 1, in room 7 and in the chess club.
    static void addDueOfEveryKind()
    {
        // No payments are added and the enrolments start before the June periods, so bus, hostel
        // and activity each give a June and a July due. With the fee and the arrear that makes
        // eight.
        feeRow(41, 1, 1, QStringLiteral("1000.00"));
        arrearRow(81, 2, 2, QStringLiteral("300.00"));
        busJoin(QStringLiteral("2024-05-01"));
        hostelStay(QStringLiteral("2024-05-01"));
        activityJoin(QStringLiteral("2024-05-01"));
    }

    static void activityJoin(const QString& joined, const QVariant& left = QVariant())
    {
        // The activity is fixed to 9, the one whose periods SetUp adds.
        exec(QStringLiteral("insert into ActivityFeesDetail (StudentNo, ActivityFeesid, DateOfJoin, DOR, Studyyearid) "
                            "values (?, 9, ?, ?, ?)"),
             {kDuesStudent, joined, left, kDuesYear});
    }
};

} // namespace vx::test
