// Hostel and activity procedures.
#include "ProcTestSupport.h"

using namespace vx;
using namespace vx::test;

namespace {
// Checks the hostel and activity procedures side by side, since rooms and activities go through
// the same stages. A master row holds a default amount and an account, a period turns it into
// something that can be charged, and a receipt for that period posts to the master's account.
// SetUp() adds the masters and one student, the helper methods build the argument lists, and each
// test calls the procedures and reads the tables back. Tests that write receipts have to create
// their periods first, because receipt() refers to period 1.
class ProcHostelActivityTest : public ::testing::Test {
protected:
    TestDatabase tdb;
    // The default amounts are all different, 1100.50, 900 and 300.25, so a period that took its
    // amount from the wrong master would be noticed. The same goes for the account names, which
    // turn up again in the journal lines.
    void SetUp() override
    {
        exec(QStringLiteral("insert into HostelRooms (Roomid, RoomNo, RoomName, RoomAmount, Acctid) "
                            "values (1, 'R12', 'TWELVE', 1100.50, 'ROOM12'), (2, 'R14', 'FOURTEEN', 900, 'ROOM14')"));
        exec(QStringLiteral("insert into ActivityFees (ActivityFeesid, ActivityFeesName, FeesAmount, Acctid) "
                            "values (1, 'CHESS', 300.25, 'ACT01')"));
        addStudent(1001, 5, QStringLiteral("Meena"), 3);
    }

    // An amount of 0 asks the procedure for the default of the room. The study year is fixed at 3,
    // so a period in these tests is told apart by its room and entry date.
    Args hostelPeriod(const QString& room, const QString& name, const QDate& entry, const QVariant& amount)
    {
        return argsFor(QStringLiteral("sp_InsertHostelFeesPeriod"),
                       {{QStringLiteral("@RoomNo"), room}, {QStringLiteral("@HostelFeesname"), name},
                        {QStringLiteral("@EntryDate"), entry}, {QStringLiteral("@FeesAmount"), amount},
                        {QStringLiteral("@StudyYearid"), 3}, {QStringLiteral("@Userid"), 7}});
    }

    // The activity counterpart of hostelPeriod(). Here too an amount of 0 means the default, taken
    // from the activity.
    Args activityPeriod(const QString& activity, const QString& name, const QDate& entry, const QVariant& amount)
    {
        return argsFor(QStringLiteral("sp_InsertActivityFeesPeriod"),
                       {{QStringLiteral("@ActivityFeesName"), activity}, {QStringLiteral("@FeesName"), name},
                        {QStringLiteral("@EntryDate"), entry}, {QStringLiteral("@FeesAmount"), amount},
                        {QStringLiteral("@StudyYearid"), 3}, {QStringLiteral("@Userid"), 7}});
    }

    // Builds the receipt for either procedure, as the two differ mainly in their parameter names.
    // The period id is fixed at 1. The two study years differ on purpose for the checks: 2 goes to
    // the collection row and 3 to the account lines, so a mix-up of the two would fail the test.
    Args receipt(const QString& proc, const QString& ref, qint64 student, const QVariant& amount)
    {
        // The test is on the procedure name and minds the case, so a caller has to write Hostel
        // with a capital H. Any other name is treated as the activity procedure.
        const bool hostel = proc.contains(QLatin1String("Hostel"));
        // Completes the parameter names, for example @HostelTranno or @ActivityTranno, and in
        // capitals it serves as the narration that the receipt test looks for.
        const QString kind = hostel ? QStringLiteral("Hostel") : QStringLiteral("Activity");
        return argsFor(proc, {{QStringLiteral("@StudentNo"), student},
                              {hostel ? QStringLiteral("@HostelFeesid") : QStringLiteral("@ActivityFeesPeriodID"), 1},
                              {QStringLiteral("@TranRefno"), ref}, {QStringLiteral("@") + kind + QStringLiteral("Tranno"), 41},
                              {QStringLiteral("@") + kind + QStringLiteral("Trandate"), QDate(2024, 6, 12)},
                              {QStringLiteral("@FeesAmount"), amount}, {QStringLiteral("@FineAmount"), 50},
                              {QStringLiteral("@Discount"), 10}, {QStringLiteral("@FeesBillsid"), 4},
                              {QStringLiteral("@PayAcctid"), QStringLiteral("BANK")}, {QStringLiteral("@paymode"), QStringLiteral("Q")},
                              {QStringLiteral("@ChequeNo"), QStringLiteral("C77")}, {QStringLiteral("@ChqDate"), QDate(2024, 6, 11)},
                              {QStringLiteral("@Narration"), kind.toUpper()}, {QStringLiteral("@StudyYearid"), 2},
                              {QStringLiteral("@AccStudyYearid"), 3}, {QStringLiteral("@Userid"), 7}});
    }
};
} // namespace

// Rooms are only added here, never replaced: the id is the highest one plus one, and an existing
// room number does not stop the insert.
TEST_F(ProcHostelActivityTest, RoomIsAddedUnderTheNextIdOrRefused)
{
    auto room = [&](const QString& no, const QString& name) {
        return argsFor(QStringLiteral("sp_insertHostelRooms"), {{QStringLiteral("@RoomNo"), no}, {QStringLiteral("@RoomName"), name},
                                                               {QStringLiteral("@Members"), 4}, {QStringLiteral("@RoomAmount"), 800},
                                                               {QStringLiteral("@Acctid"), QStringLiteral("ROOM15")},
                                                               {QStringLiteral("@Userid"), 7}});
    };
    // Each refused call leaves out one of the two required texts, so the two messages can be told
    // apart.
    EXPECT_SAME(refusal(QStringLiteral("sp_insertHostelRooms"), room(QStringLiteral(""), QStringLiteral("X"))), QStringLiteral("Please Enter Room No"));
    EXPECT_SAME(refusal(QStringLiteral("sp_insertHostelRooms"), room(QStringLiteral("R15"), QStringLiteral(""))), QStringLiteral("Please Enter Room Name"));
    // the column holds 30 characters
    EXPECT_FALSE(refusal(QStringLiteral("sp_insertHostelRooms"), room(QStringLiteral("R15"), QString(31, QLatin1Char('n')))).isEmpty());
    // R12 is already the number of room 1. The call still succeeds and makes a separate room with
    // id 3, so RoomNo is not a unique key.
    call(QStringLiteral("sp_insertHostelRooms"), room(QStringLiteral("R12"), QStringLiteral("ANNEXE")));
    EXPECT_SAME(one(QStringLiteral("select Roomid, RoomNo, RoomName, Members, RoomAmount, Acctid from HostelRooms where Roomid = 3")),
              QStringLiteral("3|R12|ANNEXE|4|800.00|ROOM15"));
}

// A period is found again by its room or activity and its entry date, not by its name. A second
// call for the same pair rewrites name and amount in place and keeps the id, which receipts refer
// to.
TEST_F(ProcHostelActivityTest, PeriodsTakeTheDefaultAmountAndKeepTheirIds)
{
    // The room is given as r12 and the call below uses R12; both must lead to the same period.
    call(QStringLiteral("sp_InsertHostelFeesPeriod"), hostelPeriod(QStringLiteral("r12"), QStringLiteral("JUNE"), QDate(2024, 6, 1), 0));
    call(QStringLiteral("sp_InsertHostelFeesPeriod"), hostelPeriod(QStringLiteral("R14"), QStringLiteral("JUNE"), QDate(2024, 6, 1), 0));
    // Same room and date as the first call with a new name and an amount of its own. Period 1
    // becomes JUNE 2024 with 1200, and no third period appears.
    call(QStringLiteral("sp_InsertHostelFeesPeriod"), hostelPeriod(QStringLiteral("R12"), QStringLiteral("JUNE 2024"), QDate(2024, 6, 1), 1200));
    // The default amount is visible in the second row, where 0 became the 900 of room R14. The
    // 1100.50 that the first call took has been overwritten by now.
    EXPECT_SAME(rows(QStringLiteral("select HostelFeesid, Roomid, HostelFeesName, FeesAmount from HostelFeesPeriod order by 1")),
              (QStringList{QStringLiteral("1|1|JUNE 2024|1200.00"), QStringLiteral("2|2|JUNE|900.00")}));
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertHostelFeesPeriod"), hostelPeriod(QStringLiteral("R99"), QStringLiteral("X"), QDate(2024, 6, 1), 0)),
              QStringLiteral("Please Select Valid Room No"));

    call(QStringLiteral("sp_InsertActivityFeesPeriod"), activityPeriod(QStringLiteral("chess"), QStringLiteral("TERM 1"), QDate(2024, 6, 1), 0));
    // Another entry date, so this is a new period with id 2. It keeps the default of 300.25 to the
    // end of the test.
    call(QStringLiteral("sp_InsertActivityFeesPeriod"), activityPeriod(QStringLiteral("CHESS"), QStringLiteral("TERM 2"), QDate(2024, 9, 1), 0));
    // Back to the date of the first activity period: number 1 is renamed to TERM ONE and its
    // amount goes from 300.25 to 350.
    call(QStringLiteral("sp_InsertActivityFeesPeriod"), activityPeriod(QStringLiteral("CHESS"), QStringLiteral("TERM ONE"), QDate(2024, 6, 1), 350));
    EXPECT_SAME(rows(QStringLiteral("select ActivityFeesPeriodid, ActivityFeesid, ActivityFeesName, FeesAmount from ActivityFeesPeriod order by 1")),
              (QStringList{QStringLiteral("1|1|TERM ONE|350.00"), QStringLiteral("2|1|TERM 2|300.25")}));
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertActivityFeesPeriod"), activityPeriod(QStringLiteral("DANCE"), QStringLiteral("X"), QDate(2024, 6, 1), 0)),
              QStringLiteral("Please Select Valid Activity Fees"));
}

// A second stay in the same year replaces the first one, so a student who changes rooms has a
// single row with the new room.
TEST_F(ProcHostelActivityTest, StudentHasOneRoomPerYear)
{
    // The student is a QVariant because one of the refused calls passes an empty string instead of
    // a number.
    auto stay = [&](const QString& room, const QVariant& student) {
        return argsFor(QStringLiteral("sp_InsertHostelComer"), {{QStringLiteral("@RoomNo"), room}, {QStringLiteral("@StudentNo"), student},
                                                               {QStringLiteral("@DateofJoin"), QDate(2024, 6, 3)},
                                                               {QStringLiteral("@StudyYearid"), 3}, {QStringLiteral("@Userid"), 7}});
    };
    call(QStringLiteral("sp_InsertHostelComer"), stay(QStringLiteral("R12"), 1001));
    // With the leading blank the stored text no longer equals '1001'. The next call must still
    // recognise the row as the same student, otherwise the result would have two rows.
    exec(QStringLiteral("update HostelComers set StudentNo = ' 1001'")); // text column, as an older row may hold it
    call(QStringLiteral("sp_InsertHostelComer"), stay(QStringLiteral("R14"), 1001));
    // The remaining row has room 2 and the number without the blank, so it was written anew. The
    // columns for leaving, DOR, Reason and Relieved, are NULL.
    EXPECT_SAME(rows(QStringLiteral("select Roomid, StudentNo, to_char(DOJ, 'YYYY-MM-DD'), DOR, Reason, Relieved from HostelComers")),
              QStringList{QStringLiteral("2|1001|2024-06-03|~|~|~")});
    // A missing student or room gives the general message about the entry. A room that is filled
    // in but unknown gives the message about rooms, so the check for missing values comes before
    // the lookup.
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertHostelComer"), stay(QStringLiteral("R14"), QStringLiteral(""))),
              QStringLiteral("Please Select Valid Entry"));
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertHostelComer"), stay(QStringLiteral(""), 1001)), QStringLiteral("Please Select Valid Entry"));
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertHostelComer"), stay(QStringLiteral("R99"), 1001)), QStringLiteral("Please Select Valid Rooms"));
}

// The id decides what happens: empty means a new activity under the next id, while a given id
// replaces that activity.
TEST_F(ProcHostelActivityTest, ActivityIsAddedOrReplaced)
{
    // The id is passed as text so that it can be left empty. Amount, account and flag are the same
    // in every call, which is why both rows end up with 150.00 and ACT02.
    auto activity = [&](const QString& id, const QString& name) {
        return argsFor(QStringLiteral("sp_insertActivityFees"), {{QStringLiteral("@ActivityFeesid"), id},
                                                                {QStringLiteral("@ActivityFeesName"), name},
                                                                {QStringLiteral("@FeesAmount"), 150},
                                                                {QStringLiteral("@Acctid"), QStringLiteral("ACT02")},
                                                                {QStringLiteral("@Active"), QStringLiteral("Y")},
                                                                {QStringLiteral("@Userid"), 7}});
    };
    EXPECT_SAME(refusal(QStringLiteral("sp_insertActivityFees"), activity(QStringLiteral(""), QStringLiteral(""))),
              QStringLiteral("Please Enter Activity Name"));
    call(QStringLiteral("sp_insertActivityFees"), activity(QStringLiteral(""), QStringLiteral("DANCE")));
    // Stamps both activities between the two calls. Only then can the last column of the result
    // show which row the replacement touched.
    exec(QStringLiteral("update ActivityFees set LastUpdate = localtimestamp"));
    call(QStringLiteral("sp_insertActivityFees"), activity(QStringLiteral("1"), QStringLiteral("CHESS CLUB")));
    // Activity 1 has its new name and a NULL LastUpdate, so the replacement does not keep the old
    // stamp. Activity 2 still has its stamp, which shows that it was left alone.
    EXPECT_SAME(rows(QStringLiteral("select ActivityFeesid, ActivityFeesName, FeesAmount, Acctid, Active, Userid, LastUpdate is null "
                                  "from ActivityFees order by 1")),
              (QStringList{QStringLiteral("1|CHESS CLUB|150.00|ACT02|Y|7|true"), QStringLiteral("2|DANCE|150.00|ACT02|Y|7|false")}));
}

// An enrolment is kept once per activity, student and year. Joining again changes the date.
TEST_F(ProcHostelActivityTest, ActivityEnrolmentIsReplacedPerYear)
{
    // The date is the one value that differs between the two accepted calls.
    auto join = [&](const QString& activity, const QVariant& student, const QDate& date) {
        return argsFor(QStringLiteral("sp_InsertActivityFeesDetail"), {{QStringLiteral("@ActivityFeesName"), activity},
                                                                      {QStringLiteral("@StudentNo"), student},
                                                                      {QStringLiteral("@DateofJoin"), date},
                                                                      {QStringLiteral("@StudyYearid"), 3}, {QStringLiteral("@Userid"), 7}});
    };
    call(QStringLiteral("sp_InsertActivityFeesDetail"), join(QStringLiteral("chess"), 1001, QDate(2024, 6, 1)));
    call(QStringLiteral("sp_InsertActivityFeesDetail"), join(QStringLiteral("CHESS"), 1001, QDate(2024, 7, 1)));
    EXPECT_SAME(rows(QStringLiteral("select ActivityFeesid, StudentNo, to_char(DateOfJoin, 'YYYY-MM-DD'), Studyyearid from ActivityFeesDetail")),
              QStringList{QStringLiteral("1|1001|2024-07-01|3")});
    // DANCE is filled in but is not an activity, so the lookup refuses it. The two calls after it
    // fail earlier, on a missing value.
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertActivityFeesDetail"), join(QStringLiteral("DANCE"), 1001, QDate(2024, 6, 1))),
              QStringLiteral("Please Select Valid Activity Fees"));
    // A student number of 0 counts as missing, just like an empty activity name.
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertActivityFeesDetail"), join(QStringLiteral("CHESS"), 0, QDate(2024, 6, 1))),
              QStringLiteral("Please Select Valid Entry"));
    EXPECT_SAME(refusal(QStringLiteral("sp_InsertActivityFeesDetail"), join(QStringLiteral(""), 1001, QDate(2024, 6, 1))),
              QStringLiteral("Please Select Valid Entry"));
    // The refused calls have neither added an enrolment nor removed the existing one.
    EXPECT_SAME(count(QStringLiteral("ActivityFeesDetail")), 1);
}

// Follows a receipt from the refusals to its collection row and its two account lines. The posted
// amount is fee plus fine, 1200 + 50 = 1250; the discount of 10 is stored with the receipt but
// does not lower the posting.
TEST_F(ProcHostelActivityTest, ReceiptsPostFeePlusFineToTheirAccounts)
{
    // Both periods get id 1 in their tables, the number that receipt() passes. They also lead to
    // the accounts: period 1 belongs to room R12 and so to ROOM12, or to CHESS and so to ACT01.
    call(QStringLiteral("sp_InsertHostelFeesPeriod"), hostelPeriod(QStringLiteral("R12"), QStringLiteral("JUNE"), QDate(2024, 6, 1), 0));
    call(QStringLiteral("sp_InsertActivityFeesPeriod"), activityPeriod(QStringLiteral("CHESS"), QStringLiteral("TERM 1"), QDate(2024, 6, 1), 0));
    // expectedLine is the collection row and expectedJournal the pair of account lines, a debit to
    // the paying account and a credit to the account of the room or activity, each naming the
    // other.
    const struct Case {
        QString proc, table, expectedLine;
        QStringList expectedJournal;
    } cases[] = {
        {QStringLiteral("sp_InsertHostelFeesCollection"), QStringLiteral("HostelFeesCollection"),
         QStringLiteral("1|1001|41|1200.00|50.00|10.00|4|2|N|7"),
         {QStringLiteral("BANK|ROOM12|1250.00|HP|D|0"), QStringLiteral("ROOM12|BANK|1250.00|HP|C|1")}},
        {QStringLiteral("sp_InsertActivityFeesCollection"), QStringLiteral("ActivityFeesCollection"),
         QStringLiteral("1|1001|41|1200.00|50.00|10.00|4|2|N|7"),
         {QStringLiteral("BANK|ACT01|1250.00|AP|D|0"), QStringLiteral("ACT01|BANK|1250.00|AP|C|1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.proc.toStdString());
        // Gives Hos and Act, so each receipt has its own reference and journal(ref) finds only the
        // lines of its own case.
        const QString ref = c.table.left(3);
        EXPECT_SAME(refusal(c.proc, receipt(c.proc, ref, 1999, 100)), QStringLiteral("Please Select Valid Student"));
        // Student and period are valid here, so the amount of 0 is the only reason to refuse. The
        // refused calls use the same reference as the accepted one, and lines left behind by them
        // would appear in the journal check.
        EXPECT_SAME(refusal(c.proc, receipt(c.proc, ref, 1001, 0)), QStringLiteral("Please Enter FeesAmount"));
        call(c.proc, receipt(c.proc, ref, 1001, 1200));
        // Table and column names cannot be bound as parameters, so they are put into the text of
        // the query. The first column is named differently in the two tables.
        const QString kind = c.table.startsWith(QLatin1String("Hostel")) ? QStringLiteral("Hostel") : QStringLiteral("Activity");
        const QString period = kind == QLatin1String("Hostel") ? QStringLiteral("HostelFeesid") : QStringLiteral("ActivityFeesPeriodID");
        EXPECT_SAME(one(QStringLiteral("select %1, StudentNo, %2Tranno, FeesAmount, FineAmount, Discount, FeesBillsid, Studyyearid, "
                                     "Cancel, Userid from %3").arg(period, kind, c.table)),
                  c.expectedLine);
        // Compares the complete list, so an extra posting, for example one for the discount, would
        // fail as well.
        EXPECT_SAME(journal(ref), c.expectedJournal);
        // With distinct, both lines must agree in these columns to give a single row. The year is
        // 3, the accounting year, whereas the collection row above has 2.
        EXPECT_SAME(one(QStringLiteral("select distinct StudyYearid, Tranno, ChequeNo, Narration from AccTran where TranRefno = ?"), {ref}),
                  QStringLiteral("3|41|C77|") + kind.toUpper());
    }
    // the hostel receipt may leave out discount and receipt book
    call(QStringLiteral("sp_InsertHostelFeesCollection"),
         without(receipt(QStringLiteral("sp_InsertHostelFeesCollection"), QStringLiteral("H2"), 1001, 100),
                 {QStringLiteral("discount"), QStringLiteral("feesbillsid")}));
    // A missing discount is stored as 0.00 and a missing receipt book as 0, not as NULL.
    EXPECT_SAME(one(QStringLiteral("select Discount, FeesBillsid from HostelFeesCollection where TranRefNo = 'H2'")), QStringLiteral("0.00|0"));
}
