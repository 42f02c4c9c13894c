/*
 * Gives each fee report test a freshly filled school and the means to add students, dues and
 * payments to it. SetUp puts the process-wide settings into a known state and inserts the master
 * rows, whose ids the helpers and tests then use as plain numbers. A test first places a student,
 * then adds dues for that number, then payments that carry the reference number of the due they
 * settle. The helpers are static and write straight to the tables, so they also work from lambdas
 * that hold no fixture object.
 */
#pragma once
// A small school for the fee report tests: years 2 and 3 (the working year), class X section A
// and class "O'Brien" section B, a Year entry named X as well, two fee heads and two terms, a
// bus route, a room and an activity. Students are added by each test with bound inserts.
#include "core/Globals.h"
#include "db/AccessSettings.h"
#include "db/Sql.h"
#include "shell/WindowRegistry.h"
#include "ui/Messages.h"
#include "support/TestDb.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

#include <ostream>

// Texts shown readably when an expectation fails.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace vx::test {

// Must stay equal to the id of the '2024-25' row in SetUp, where the period rows also carry the
// year as a literal 3.
inline constexpr int kWorkYear = 3;

class FeeReportFixture : public ::testing::Test {
protected:
    // Built as a member before SetUp runs and destroyed after TearDown, so the tables are there
    // for the first insert and while the windows are cleared away.
    TestDatabase tdb;

    void SetUp() override
    {
        // The message service outlives a single test, and some tests expect its list of shown
        // messages to be empty, so leftovers must go first.
        MessageService::instance().reset();
        MessageService::instance().setScripted(true);
        gStudyYearId = QString::number(kWorkYear);
        gFeesIdList.clear();
        gOtherFeesIdList.clear();
        // These globals also outlive a test, and a test may change them before building its
        // window, so they are set here again and not just once.
        gAllowBusFees = gAllowHostelFees = gAllowActivityFees = gAllowTcFee = true;
        gShowYear = gShowSemester = gShowDepartment = false;
        gShowClass = gShowSection = true;
        sql("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate) values "
            "(2, '2023-24', '2023-04-01', '2024-03-31'), (3, '2024-25', '2024-04-01', '2025-03-31')");
        // X exists in level 1 as id 11 and in level 4 as id 41, so a lookup by name alone would be
        // ambiguous. The doubled quote is the SQL form of the single one in O'Brien.
        sql("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) values "
            "(11, 'X', 1), (41, 'X', 4), (42, 'O''Brien', 4), (51, 'A', 5), (52, 'B', 5)");
        sql("insert into FeesMaster (FeesID, FeesName, ShortName) values (1, 'Tuition', 'TU'), (2, 'Lab', 'LB')");
        sql("insert into FeesTermMaster (FeesTermID, FeesTermName) values (1, 'Term I'), (2, 'Term II')");
        sql("insert into BusMaster (Busid, BusName) values (1, 'Bus One')");
        sql("insert into AreaMaster (Areaid, AreaName) values (1, 'North')");
        // 801.00 halves to 400.50, so a single trip due shows that the half is not rounded to
        // whole units. The July period starts on 2024-07-01, the as-of day of the pending dues
        // cases, where it must not yet count.
        sql("insert into BusFeesPeriod (Busid, Areaid, BusFeesid, BusFeesName, EntryDate, FeesAmount, Studyyearid) values "
            "(1, 1, 501, 'June bus', '2024-06-01', 801.00, 3), (1, 1, 502, 'July bus', '2024-07-01', 100.00, 3)");
        sql("insert into HostelFeesPeriod (Roomid, HostelFeesid, HostelFeesName, EntryDate, FeesAmount, Studyyearid) "
            "values (7, 601, 'June room', '2024-06-01', 3000.00, 3)");
        sql("insert into ActivityFees (ActivityFeesid, ActivityFeesName) values (9, 'Chess')");
        sql("insert into ActivityFeesPeriod (ActivityFeesid, ActivityFeesPeriodid, ActivityFeesName, EntryDate, "
            "FeesAmount, Studyyearid) values (9, 701, 'June chess', '2024-06-01', 250.00, 3)");
    }

    // A window instance kept by the registry would otherwise reach into the next test.
    void TearDown() override { shell::resetWindowRegistry(); }

public:
    // The text is read as Latin-1, so keep it to ASCII; other characters belong in values, which
    // fill the question marks in order.
    static void sql(const char* text, const QVariantList& values = {}) { runQuery(QLatin1String(text), values); }

    // A student placed in a class and section of a year.
    static void student(qint64 no, const QString& name, int cls = 41, int sec = 51, int year = kWorkYear,
                        const QString& active = QStringLiteral("Y"), const QString& mobile = QStringLiteral("9876543210"),
                        const QString& placementActive = QStringLiteral("Y"))
    {
        // A second call with the same number keeps the first detail row, yet still adds a
        // placement below. Number 1001 gives application number AD1001 and registration number
        // 1101.
        runQuery(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, ApplicationNo, ContactNo1, "
                                "RegNo, Active) values (?, ?, ?, ?, ?, ?, ?) on conflict do nothing"),
                 {no, no, name, QStringLiteral("AD%1").arg(no), mobile, no + 100, active});
        // The record and the placement have separate active flags: a withdrawn student has N on
        // the record, a relieved one N on the placement.
        place(no, name, cls, sec, year, placementActive);
    }

    // Adds a placement only, so the student's detail row should exist already. Tests use it to put
    // one student into a second year with another class.
    static void place(qint64 no, const QString& name, int cls, int sec, int year, const QString& active = QStringLiteral("Y"))
    {
        runQuery(QStringLiteral("insert into StudentEduDet (StudentNo, StudentName, ClassID, SectionID, Studyyearid, Active) "
                                "values (?, ?, ?, ?, ?, ?)"),
                 {no, name, cls, sec, year, active});
    }

    // The refno is what feePaid must repeat to settle this due. Amounts are passed as text, so
    // 250.50 does not go through a binary fraction, and a con left out is bound as NULL.
    static void feeRow(qint64 no, int refno, int fee, int term, const QString& amount, const QDate& entry,
                       int year = kWorkYear, const QVariant& con = QVariant(), const QString& cancel = QStringLiteral("N"))
    {
        runQuery(QStringLiteral("insert into StudentFeesDetail (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, "
                                "FeesAmount, ConAmount, EntryDate, Studyyearid, Cancel) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {refno, no, refno, fee, term, amount, con, entry, year, cancel});
    }

    // The discount is part of the amount, not an addition to it: 400 with a discount of 100 is 300
    // received, and it lowers a due of 1000 to 600.
    static void feePaid(qint64 no, int refno, int fee, int term, const QString& amount, const QDate& date,
                        const QString& discount = QStringLiteral("0"), const QString& cancel = QStringLiteral("N"),
                        int year = kWorkYear, const QString& tranno = QStringLiteral("R1"))
    {
        runQuery(QStringLiteral("insert into StudentFeesCollection (StudentNo, FeesRefno, FeesID, FeesTermID, Tranno, "
                                "TranDate, FeesAmount, Discount, Studyyearid, Cancel) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {no, refno, fee, term, tranno, date, amount, discount, year, cancel});
    }

    // Arrears have their own pair of tables and no entry date here, so these rows carry nothing an
    // as-of day could be compared with.
    static void arrearRow(qint64 no, int refno, int fee, int term, const QString& amount, int year = kWorkYear)
    {
        runQuery(QStringLiteral("insert into FeesArrearDetail (StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, "
                                "Studyyearid) values (?, ?, ?, ?, ?, ?)"),
                 {no, refno, fee, term, amount, year});
    }

    // No fee or term is stored with the payment, so the student and refno must match those given
    // to arrearRow.
    static void arrearPaid(qint64 no, int refno, const QString& amount, const QDate& date,
                           const QString& discount = QStringLiteral("0"))
    {
        runQuery(QStringLiteral("insert into FeesArrearCollection (StudentNo, FeesRefno, TranDate, FeesAmount, Discount, "
                                "Studyyearid, Cancel) values (?, ?, ?, ?, ?, ?, 'N')"),
                 {no, refno, date, amount, discount, kWorkYear});
    }

    // Bus 1 and area 1 are the pair that periods 501 and 502 were inserted for; another pair would
    // have no fees to owe.
    static void busJoin(qint64 no, const QDate& joined, const QString& singleTrip = QStringLiteral("N"))
    {
        runQuery(QStringLiteral("insert into BusComer (Busid, Areaid, StudentNo, DateofJoin, SingleTrip, Studyyearid, "
                                "Cancel) values (1, 1, ?, ?, ?, ?, 'N')"),
                 {no, joined, singleTrip, kWorkYear});
    }

    // table: BusFeesCollection / BusFeesConcession (BusTrandate), HostelFeesCollection, ActivityFeesCollection
    static void periodPaid(const QString& table, qint64 no, int period, const QString& amount, const QDate& date,
                           const QString& cancel = QStringLiteral("N"))
    {
        // The prefix of the table name picks the key and date columns; a name with neither prefix
        // is treated as an activity table.
        const bool bus = table.startsWith(QLatin1String("Bus"));
        const bool hostel = table.startsWith(QLatin1String("Hostel"));
        const QString key = bus ? QStringLiteral("BusFeesid") : hostel ? QStringLiteral("HostelFeesid")
                                                                       : QStringLiteral("ActivityFeesPeriodID");
        const QString dateCol = bus ? QStringLiteral("BusTrandate") : hostel ? QStringLiteral("HostelTrandate")
                                                                             : QStringLiteral("ActivityTrandate");
        // Table and column names cannot be bound as values, so they are put into the text, while
        // the data stays bound. The discount is fixed at 0.
        runQuery(QStringLiteral("insert into %1 (%2, StudentNo, %3, FeesAmount, Discount, Studyyearid, Cancel) "
                                "values (?, ?, ?, ?, 0, ?, ?)")
                     .arg(table, key, dateCol),
                 {period, no, date, amount, kWorkYear, cancel});
    }

    // Room 7 is the one with a fee period, 601. The student number is bound as text here, unlike
    // in the other helpers.
    static void hostelStay(qint64 no, const QDate& joined)
    {
        runQuery(QStringLiteral("insert into HostelComers (Roomid, StudentNo, DOJ, Studyyearid) values (7, ?, ?, ?)"),
                 {QString::number(no), joined, kWorkYear});
    }

    // Activity 9 is the one that period 701 belongs to.
    static void activityJoin(qint64 no, const QDate& joined)
    {
        runQuery(QStringLiteral("insert into ActivityFeesDetail (StudentNo, ActivityFeesid, DateOfJoin, Studyyearid) "
                                "values (?, 9, ?, ?)"),
                 {no, joined, kWorkYear});
    }

    static void setSetting(const QString& key, const QString& value)
    {
        // An update changes no row when the key is missing, hence this step first; the update then
        // sets the value even where the key existed. Call it before building a window, since
        // captions are read from the settings by then.
        ensureSetting(key, value);
        runQuery(QStringLiteral("update AccessControl set Value = ? where Accessid = ?"), {value, key});
    }
};

} // namespace vx::test
