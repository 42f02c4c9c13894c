// Transport procedures: areas, buses, routes, enrolments, fee periods, receipts and concessions.
#include "ProcTestSupport.h"

using namespace vx;
using namespace vx::test;

namespace {
// Checks the procedures for bus areas, buses, enrolments, fee periods, receipts, concessions and
// routes by calling them and reading back the tables they write. Before each test the fixture
// seeds one area, one bus with its account and one student, and its builders describe calls that
// refer to those rows by name or number. A fee period links a receipt to a bus, so a test that
// posts a receipt creates the period first and then follows the money into the journal. Refused
// calls are checked by message, with the rest of the arguments kept valid.
class ProcTransportTest : public ::testing::Test {
protected:
    TestDatabase tdb;
    void SetUp() override
    {
        // The fare 450.50 is what a fee period takes when it is entered with amount 0.
        exec(QStringLiteral("insert into AreaMaster (Areaid, AreaName, AreaAmount, Active) values (1, 'NORTH', 450.50, 'Y')"));
        exec(QStringLiteral("insert into BusMaster (Busid, BusName, Acctid) values (1, 'BUS ONE', 'BUS01')"));
        // Passing year 3 also writes a placement row for the student; class and section are left
        // out and are stored as NULL.
        addStudent(1001, 5, QStringLiteral("Meena"), 3);
    }

    // The default bus and area names are in lower case while the seeded ones are in capitals, so
    // each enrolment also tests name matching that ignores case.
    Args enrol(const QDate& join, const QString& bus = QStringLiteral("bus one"), const QString& area = QStringLiteral("north"))
    {
        return argsFor(QStringLiteral("sp_InsertBusComer"),
                       {{QStringLiteral("@BusName"), bus}, {QStringLiteral("@AreaName"), area},
                        {QStringLiteral("@StudentNo"), 1001}, {QStringLiteral("@DateofJoin"), join},
                        {QStringLiteral("@SingleTrip"), QStringLiteral("N")}, {QStringLiteral("@StudyYearid"), 3},
                        {QStringLiteral("@Userid"), 7}});
    }

    // The amount is a QVariant so that a test can send a whole number or a decimal text such as
    // "475.75". The last date is simply 20 days after the entry date.
    Args period(const QString& name, const QDate& entry, const QVariant& amount,
                const QString& bus = QStringLiteral("BUS ONE"), const QString& area = QStringLiteral("NORTH"))
    {
        return argsFor(QStringLiteral("sp_InsertBusFeesPeriod"),
                       {{QStringLiteral("@BusName"), bus}, {QStringLiteral("@AreaName"), area},
                        {QStringLiteral("@BusFeesName"), name}, {QStringLiteral("@EntryDate"), entry},
                        {QStringLiteral("@Lastdate"), entry.addDays(20)}, {QStringLiteral("@FeesAmount"), amount},
                        {QStringLiteral("@StudyYearid"), 3}, {QStringLiteral("@Userid"), 7}});
    }

    // One list serves both receipts and concessions, because argsFor looks up the parameters of
    // the given procedure and drops names it does not have. StudyYearid 2 and AccStudyYearid 3
    // differ so that a test can see which year went into which table.
    Args receipt(const QString& proc, const QString& ref, qint64 student, const QVariant& amount)
    {
        return argsFor(proc, {{QStringLiteral("@StudentNo"), student}, {QStringLiteral("@BusFeesid"), 1},
                              {QStringLiteral("@TranRefno"), ref}, {QStringLiteral("@BusTranno"), 31},
                              {QStringLiteral("@BusTrandate"), QDate(2024, 6, 12)}, {QStringLiteral("@FeesAmount"), amount},
                              {QStringLiteral("@FineAmount"), QStringLiteral("20.00")}, {QStringLiteral("@Discount"), 50},
                              {QStringLiteral("@FeesBillsid"), 4}, {QStringLiteral("@PayAcctid"), QStringLiteral("CASH")},
                              {QStringLiteral("@paymode"), QStringLiteral("C")}, {QStringLiteral("@ChequeNo"), QVariant()},
                              {QStringLiteral("@ChqDate"), QVariant()}, {QStringLiteral("@Narration"), QStringLiteral("BUS FEES")},
                              {QStringLiteral("@StudyYearid"), 2}, {QStringLiteral("@AccStudyYearid"), 3},
                              {QStringLiteral("@Userid"), 7}});
    }
};
} // namespace

TEST_F(ProcTransportTest, AreaIsReplacedByIdAndBusAlwaysAdded)
{
    auto area = [&](int id, const QString& name) {
        return Args{{QStringLiteral("@Areaid"), id}, {QStringLiteral("@AreaName"), name}, {QStringLiteral("@AreaAmount"), QStringLiteral("600.25")},
                    {QStringLiteral("@Active"), QStringLiteral("N")}, {QStringLiteral("@Userid"), 7}};
    };
    EXPECT_SAME(refusal(QStringLiteral("sp_insertAreaMaster"), area(1, QStringLiteral(""))), QStringLiteral("Please Enter Area Name"));
    // Id 1 is the seeded area, so its name, fare and active flag are replaced and no second row
    // appears.
    call(QStringLiteral("sp_insertAreaMaster"), area(1, QStringLiteral("NORTH GATE")));
    EXPECT_SAME(rows(QStringLiteral("select Areaid, AreaName, AreaAmount, Active, Userid from AreaMaster")),
              QStringList{QStringLiteral("1|NORTH GATE|600.25|N|7")});

    auto bus = [&](const QString& name) {
        return argsFor(QStringLiteral("sp_insertBusMaster"), {{QStringLiteral("@BusName"), name}, {QStringLiteral("@BusSeat"), 40},
                                                             {QStringLiteral("@Acctid"), QStringLiteral("BUS02")},
                                                             {QStringLiteral("@FcDate"), QDate(2025, 1, 31)},
                                                             {QStringLiteral("@Userid"), 7}});
    };
    // A name made of a single space counts as empty.
    EXPECT_SAME(refusal(QStringLiteral("sp_insertBusMaster"), bus(QStringLiteral(" "))), QStringLiteral("Please Enter Bus Name"));
    // The name is already taken by bus 1, yet a second bus with id 2 is added: unlike areas, buses
    // are not replaced. The first row keeps its NULL seat count and date, which the seed does not
    // set.
    call(QStringLiteral("sp_insertBusMaster"), bus(QStringLiteral("BUS ONE")));
    EXPECT_SAME(rows(QStringLiteral("select Busid, BusName, BusSeat, Acctid, to_char(FcDate, 'YYYY-MM-DD') from BusMaster order by 1")),
              (QStringList{QStringLiteral("1|BUS ONE|~|BUS01|~"), QStringLiteral("2|BUS ONE|40|BUS02|2025-01-31")}));
}

TEST_F(ProcTransportTest, NewEnrolmentClosesTheEarlierOpenOne)
{
    call(QStringLiteral("sp_InsertBusComer"), enrol(QDate(2024, 6, 1)));
    // The later enrolment cancels the open one as of the day before it starts: joining on 1 August
    // closes the June row on 31 July with the reason "Transfer". The new row has no cancel data.
    call(QStringLiteral("sp_InsertBusComer"), enrol(QDate(2024, 8, 1)));
    const QStringList expected = {QStringLiteral("2024-06-01|Y|2024-07-31|Transfer"), QStringLiteral("2024-08-01|~|~|~")};
    const QString sql = QStringLiteral("select to_char(DateofJoin, 'YYYY-MM-DD'), Cancel, to_char(CancelDate, 'YYYY-MM-DD'), "
                                       "CancelReason from BusComer order by DateofJoin");
    EXPECT_SAME(rows(sql), expected);
    // Repeating an enrolment for the same date must neither add a third row nor close the existing
    // one.
    call(QStringLiteral("sp_InsertBusComer"), enrol(QDate(2024, 8, 1)));
    EXPECT_SAME(rows(sql), expected);

    EXPECT_SAME(refusal(QStringLiteral("sp_InsertBusComer"), enrol(QDate(2024, 9, 1), QStringLiteral("BUS NINE"))),
              QStringLiteral("Please Select Valid Bus"));
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertBusComer"), enrol(QDate(2024, 9, 1), QStringLiteral("BUS ONE"), QStringLiteral("SOUTH"))),
              QStringLiteral("Please Select Valid Area"));
}

TEST_F(ProcTransportTest, PeriodTakesTheAreaFareAndKeepsItsIdWhenReplaced)
{
    // Amount 0 asks for the area's fare, but the third call overwrites this row before it is read,
    // so the fare itself is checked further down.
    call(QStringLiteral("sp_InsertBusFeesPeriod"), period(QStringLiteral("JUNE"), QDate(2024, 6, 1), 0));
    call(QStringLiteral("sp_InsertBusFeesPeriod"), period(QStringLiteral("JULY"), QDate(2024, 7, 1), 500));
    // The same bus, area and entry date find the June row although the name has changed. It keeps
    // id 1 and takes the new name and amount, while July, with its own date, stays at id 2.
    call(QStringLiteral("sp_InsertBusFeesPeriod"), period(QStringLiteral("JUNE MONTH"), QDate(2024, 6, 1), QStringLiteral("475.75")));
    EXPECT_SAME(rows(QStringLiteral("select BusFeesid, BusFeesName, FeesAmount, Busid, Areaid from BusFeesPeriod order by BusFeesid")),
              (QStringList{QStringLiteral("1|JUNE MONTH|475.75|1|1"), QStringLiteral("2|JULY|500.00|1|1")}));
    // With the table empty, numbering starts again at 1, and this time the fare is read before
    // anything replaces it: amount 0 becomes 450.50.
    exec(QStringLiteral("delete from BusFeesPeriod"));
    call(QStringLiteral("sp_InsertBusFeesPeriod"), period(QStringLiteral("JUNE"), QDate(2024, 6, 1), 0));
    EXPECT_SAME(one(QStringLiteral("select BusFeesid, FeesAmount from BusFeesPeriod")), QStringLiteral("1|450.50"));

    EXPECT_SAME(refusal(QStringLiteral("sp_InsertBusFeesPeriod"), period(QStringLiteral("X"), QDate(2024, 6, 1), 0, QStringLiteral("BUS NINE"))),
              QStringLiteral("Please Select Valid Bus"));
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertBusFeesPeriod"),
                      period(QStringLiteral("X"), QDate(2024, 6, 1), 0, QStringLiteral("BUS ONE"), QStringLiteral("SOUTH"))),
              QStringLiteral("Please Select Valid Area"));
}

TEST_F(ProcTransportTest, ReceiptPostsFeePlusFineToTheBusAccount)
{
    // The receipt refers to BusFeesid 1, which is the id this first period gets. The receipt does
    // not name a bus, so account BUS01 is reached through the period's bus.
    call(QStringLiteral("sp_InsertBusFeesPeriod"), period(QStringLiteral("JUNE"), QDate(2024, 6, 1), 0));
    call(QStringLiteral("sp_InsertBusFeesCollection"), receipt(QStringLiteral("sp_InsertBusFeesCollection"), QStringLiteral("B1"), 1001, 500));
    EXPECT_SAME(one(QStringLiteral("select BusFeesid, StudentNo, BusTranno, FeesAmount, FineAmount, Discount, FeesBillsid, Studyyearid, "
                                 "Cancel, Userid from BusFeesCollection")),
              QStringLiteral("1|1001|31|500.00|20.00|50.00|4|2|N|7"));
    // Both sides carry 520.00, the fee of 500 plus the fine of 20. The discount of 50 is stored on
    // the receipt but does not reduce the posted sum.
    EXPECT_SAME(journal(QStringLiteral("B1")),
              (QStringList{QStringLiteral("CASH|BUS01|520.00|BP|D|0"), QStringLiteral("BUS01|CASH|520.00|BP|C|1")}));
    // The journal is filed under AccStudyYearid 3, whereas the receipt row above holds StudyYearid
    // 2.
    EXPECT_SAME(one(QStringLiteral("select distinct StudyYearid, Tranno, Narration from AccTran")), QStringLiteral("3|31|BUS FEES"));

    // discount and receipt book may be left out
    call(QStringLiteral("sp_InsertBusFeesCollection"),
         without(receipt(QStringLiteral("sp_InsertBusFeesCollection"), QStringLiteral("B2"), 1001, 500),
                 {QStringLiteral("discount"), QStringLiteral("feesbillsid")}));
    // The procedure's own defaults apply, giving 0.00 and 0 where the full receipt sent 50 and 4.
    // The omitted names are written without "@" because that is how argsFor returns them.
    EXPECT_SAME(one(QStringLiteral("select Discount, FeesBillsid from BusFeesCollection where TranRefNo = 'B2'")), QStringLiteral("0.00|0"));
}

TEST_F(ProcTransportTest, ReceiptAndConcessionRefusals)
{
    // No fee period exists in this test, so both procedures have to check the student and the
    // amount before they could need one.
    for (const QString& proc : {QStringLiteral("sp_InsertBusFeesCollection"), QStringLiteral("sp_InsertBusFeesConcession")}) {
        SCOPED_TRACE(proc.toStdString());
        EXPECT_SAME(refusal(proc, receipt(proc, QStringLiteral("X"), 1999, 100)), QStringLiteral("Please Select Valid Student"));
        EXPECT_SAME(refusal(proc, receipt(proc, QStringLiteral("X"), 1001, 0)), QStringLiteral("Please Enter FeesAmount"));
    }
    // Counts cannot be negative, so a sum of 0 means that both tables are empty.
    EXPECT_SAME(count(QStringLiteral("BusFeesCollection")) + count(QStringLiteral("BusFeesConcession")), 0);

    call(QStringLiteral("sp_InsertBusFeesConcession"), receipt(QStringLiteral("sp_InsertBusFeesConcession"), QStringLiteral("C1"), 1001, 100));
    EXPECT_SAME(one(QStringLiteral("select BusFeesid, TranRefNo, FeesAmount, Discount, Studyyearid, Cancel from BusFeesConcession")),
              QStringLiteral("1|C1|100.00|50.00|2|N"));
    // A concession is recorded without a journal entry, in contrast to a receipt, which posts two
    // lines.
    EXPECT_SAME(count(QStringLiteral("AccTran")), 0);
}

TEST_F(ProcTransportTest, RouteIsRecordedOnce)
{
    const Args route = {{QStringLiteral("@BusName"), QStringLiteral("Bus One")}, {QStringLiteral("@AreaName"), QStringLiteral("North")},
                        {QStringLiteral("@Userid"), 7}};
    call(QStringLiteral("sp_InsertBusTravelArea"), route);
    // The second call goes through without a refusal and leaves the single row as it was.
    call(QStringLiteral("sp_InsertBusTravelArea"), route);
    EXPECT_SAME(rows(QStringLiteral("select Busid, AreaId, Userid from BusTravelArea")), QStringList{QStringLiteral("1|1|7")});
    // Each refusal spoils one name and keeps the other valid, so bus and area are checked
    // separately.
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertBusTravelArea"), {{QStringLiteral("@BusName"), QStringLiteral("X")},
                                                                 {QStringLiteral("@AreaName"), QStringLiteral("North")},
                                                                 {QStringLiteral("@Userid"), 7}}),
              QStringLiteral("Please Select Valid Bus"));
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertBusTravelArea"), {{QStringLiteral("@BusName"), QStringLiteral("BUS ONE")},
                                                                 {QStringLiteral("@AreaName"), QStringLiteral("X")},
                                                                 {QStringLiteral("@Userid"), 7}}),
              QStringLiteral("Please Select Valid Area"));
}
