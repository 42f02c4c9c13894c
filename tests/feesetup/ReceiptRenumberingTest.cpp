// Renumbering one book's receipts of a year: every table that stores the number, what stays
// untouched, and updates that must change nothing.
#include "../shell/ShellTestSupport.h"
#include "feesetup/ReceiptRenumbering.h"
#include "feesetup/frmFeesBills.h"
#include "installer/ProcTestSupport.h"
#include "output/PrintRequest.h"
#include "output/RawPrint.h"
#include "core/Program.h"
#include "school/ReceiptSources.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace vx;
using namespace vx::feesetup;
using vx::test::exec;
using vx::test::rows;

namespace {

// The SQL texts below spell this year as a plain 3, so a new value here means changing them too.
constexpr int kRegisterYear = 3;

// The fixture stores nine receipts that belong in the main book's register (A1 to A7, T1, T2) and
// four that do not (C1, X1, Y1, R9). Tests compare whole listings, so a row added here changes the
// expected lists of several tests.
class ReceiptRenumberingTest : public shelltest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        gStudyYearId = QString::number(kRegisterYear);
        // These two dates are the range loadMain hands to the register; X1, dated 2025-05-01,
        // falls after it.
        gYearFromDate = QDate(2024, 4, 1);
        gYearToDate = QDate(2025, 3, 31);
        // Update and the window's Load both refuse without this right, so it is granted here and
        // taken away by the tests that need a refusal.
        gCanEdit = true;
        exec(QStringLiteral("insert into FeesBills (FeesBillsID, FeesBillsName) values (1, 'MAIN BOOK'), (2, 'BUS BOOK')"));
        // The last numbers drawn are 12 and 6. Renumbering must leave the 12 alone, and the
        // receipt opened in the bus book by a later test draws 7.
        exec(QStringLiteral("insert into FeesBillsNum (FeesBillsID, FeesBillNo, StudyYearid) values (1, 12, 3), (2, 6, 3)"));
        // two lines of one receipt in one book, one of them bus
        collection(QStringLiteral("StudentFeesCollection"), QStringLiteral("A1"), 1, QStringLiteral("5"), "2024-05-01", 1001);
        // The repeated line is intended: with the bus line, A1 has three lines of 50, which the
        // register must show as one receipt of 150.00.
        collection(QStringLiteral("StudentFeesCollection"), QStringLiteral("A1"), 1, QStringLiteral("5"), "2024-05-01", 1001);
        collection(QStringLiteral("BusFeesCollection"), QStringLiteral("A1"), 1, 5, "2024-05-01", 1001);
        journal(QStringLiteral("A1"), 5);
        // Here the receipt number is in RecpNo, the amount in ApplicationFee, and the register
        // shows the applicant's name where other receipts show a student number.
        exec(QStringLiteral("insert into StudentApplication (ApplicationNo, RecpNo, FeesBillsid, StudentName, DateOfJoin, "
                            "Studyyearid, TranRefno, ApplicationFee, Cancel) "
                            "values ('AP1', 9, 1, 'ASHA', '2024-05-01', 3, 'A2', 200, 'N')"));
        journal(QStringLiteral("A2"), 9);
        // A3 has no journal rows, so the update also has to manage a receipt that is found in its
        // own table alone.
        collection(QStringLiteral("OtherFeesCollection"), QStringLiteral("A3"), 1, 12, "2024-06-01", 0);
        // Both rows are in the same book and year, but R9 has Relieved 'N': it stays out of the
        // register and keeps its number 4.
        exec(QStringLiteral("insert into StudentRelieve (StudentNo, DOR, Relieved, RecpNo, FeesBillsid, TCFee, Tranrefno, "
                            "StudyYearid) values (1002, '2024-07-01', 'Y', 3, 1, 100, 'A4', 3), "
                            "(1003, '2024-07-01', 'N', 4, 1, 100, 'R9', 3)"));
        collection(QStringLiteral("FeesArrearCollection"), QStringLiteral("A5"), 1, QStringLiteral("7"), "2024-08-01", 1001);
        collection(QStringLiteral("HostelFeesCollection"), QStringLiteral("A6"), 1, 8, "2024-08-01", 1001);
        // The time of day is stored too; the register has to show this receipt under the plain
        // date 2024-09-01.
        collection(QStringLiteral("ActivityFeesCollection"), QStringLiteral("A7"), 1, 2, "2024-09-01 10:30", 1001);
        // lines in two books under one number: the journal cannot tell them apart
        collection(QStringLiteral("StudentFeesCollection"), QStringLiteral("T1"), 1, QStringLiteral("6"), "2024-10-01", 1004);
        collection(QStringLiteral("BusFeesCollection"), QStringLiteral("T1"), 2, 6, "2024-10-01", 1004);
        // Each call writes two rows, so T1 ends with four journal rows under 6, and nothing in
        // them says which book they came from.
        journal(QStringLiteral("T1"), 6);
        journal(QStringLiteral("T1"), 6);
        // lines in two books under different numbers: the journal follows its own number
        collection(QStringLiteral("StudentFeesCollection"), QStringLiteral("T2"), 1, QStringLiteral("10"), "2024-10-01", 1005);
        collection(QStringLiteral("BusFeesCollection"), QStringLiteral("T2"), 2, 3, "2024-10-01", 1005);
        journal(QStringLiteral("T2"), 10);
        journal(QStringLiteral("T2"), 3);
        // not listed: cancelled, dated after the year, another year
        collection(QStringLiteral("StudentFeesCollection"), QStringLiteral("C1"), 1, QStringLiteral("1"), "2024-05-02", 1001,
                   QStringLiteral("Y"));
        // X1 carries the register's own study year, so the date alone keeps it out.
        collection(QStringLiteral("StudentFeesCollection"), QStringLiteral("X1"), 1, QStringLiteral("4"), "2025-05-01", 1001);
        journal(QStringLiteral("X1"), 4);
        // Y1 is dated inside the range and belongs to year 2, so the year alone keeps it out.
        collection(QStringLiteral("OtherFeesCollection"), QStringLiteral("Y1"), 1, 3, "2024-05-01", 0, QString(), 2);
    }

    // The number's type is a template parameter because two of these tables, school fees and
    // arrears, keep it as text and the others as a number. Callers pass a QString or an int to
    // match the column.
    template <typename Number>
    static void collection(const QString& table, const QString& ref, int book, const Number& number, const char* date,
                           qint64 student, const QString& cancel = QString(), int year = kRegisterYear)
    {
        // Each table has its own names for the number and date columns. A new table must be added
        // here first: an unknown name gives an empty list, and reading c[0] from it is out of
        // range.
        static const QHash<QString, QStringList> columns{
            {QStringLiteral("StudentFeesCollection"), {QStringLiteral("Tranno"), QStringLiteral("TranDate")}},
            {QStringLiteral("FeesArrearCollection"), {QStringLiteral("Tranno"), QStringLiteral("TranDate")}},
            {QStringLiteral("BusFeesCollection"), {QStringLiteral("BusTranno"), QStringLiteral("BusTrandate")}},
            {QStringLiteral("HostelFeesCollection"), {QStringLiteral("HostelTranno"), QStringLiteral("HostelTrandate")}},
            {QStringLiteral("ActivityFeesCollection"), {QStringLiteral("ActivityTranno"), QStringLiteral("ActivityTrandate")}},
            {QStringLiteral("OtherFeesCollection"), {QStringLiteral("Tranno"), QStringLiteral("Trandate")}},
        };
        const QStringList& c = columns.value(table);
        // Table and column names cannot be bound as parameters, so they go into the text with arg;
        // the values are bound. Each line has the amount 50, which the expected totals rely on.
        exec(QStringLiteral("insert into %1 (TranRefno, FeesBillsid, %2, %3, StudentNo, FeesAmount, Studyyearid, Cancel) "
                            "values (?, ?, ?, cast(? as timestamp), ?, 50, ?, ?)")
                 .arg(table, c[0], c[1]),
             {ref, book, number, QString::fromLatin1(date), student, year, cancel});
    }

    static void journal(const QString& ref, int number)
    {
        // One call writes both sides of an entry, CASH against 11 and 11 against CASH. The
        // listings therefore show two equal JNL rows for each call.
        exec(QStringLiteral("insert into AccTran (TranRefno, Tranno, AcctID, Contra, Amount, StudyYearid) "
                            "values (?, ?, 'CASH', '11', 50, 3), (?, ?, '11', 'CASH', 50, 3)"),
             {ref, number, ref, number});
    }

    // Every stored number: "table ref book number", and the journal "AccTran ref number".
    static QStringList numbers()
    {
        // Numeric columns are cast so that they can be united with the text ones. The sort goes by
        // reference, then table tag, book and number, so an expected list does not depend on the
        // order in which rows are stored. The journal has no book, hence the null, which prints as
        // ~.
        return rows(QStringLiteral(
            "select * from ("
            "select 'SFC', TranRefno, FeesBillsid, Tranno from StudentFeesCollection union all "
            "select 'BUS', TranRefNo, FeesBillsid, cast(BusTranno as text) from BusFeesCollection union all "
            "select 'ARR', TranRefno, FeesBillsid, Tranno from FeesArrearCollection union all "
            "select 'HOS', TranRefNo, FeesBillsid, cast(HostelTranno as text) from HostelFeesCollection union all "
            "select 'ACT', TranRefNo, FeesBillsid, cast(ActivityTranno as text) from ActivityFeesCollection union all "
            "select 'OTH', TranRefNo, FeesBillsid, cast(Tranno as text) from OtherFeesCollection union all "
            "select 'APP', TranRefno, FeesBillsid, cast(RecpNo as text) from StudentApplication union all "
            "select 'REL', Tranrefno, FeesBillsid, cast(RecpNo as text) from StudentRelieve union all "
            "select 'JNL', TranRefno, null, cast(Tranno as text) from AccTran) x order by 2, 1, 3, 4"));
    }

    // The row version of every numbered row: a row rewritten, even with its own value, gets a new one.
    static QStringList rowVersions()
    {
        // In PostgreSQL xmin is the transaction that wrote the current version of a row, and an
        // update sets it even when no value differs. It is cast to text because its own type has
        // no sort order, which the order by on column 3 needs.
        return rows(QStringLiteral(
            "select * from ("
            "select 'SFC', TranRefno, cast(xmin as text) from StudentFeesCollection union all "
            "select 'BUS', TranRefNo, cast(xmin as text) from BusFeesCollection union all "
            "select 'ARR', TranRefno, cast(xmin as text) from FeesArrearCollection union all "
            "select 'HOS', TranRefNo, cast(xmin as text) from HostelFeesCollection union all "
            "select 'ACT', TranRefNo, cast(xmin as text) from ActivityFeesCollection union all "
            "select 'OTH', TranRefNo, cast(xmin as text) from OtherFeesCollection union all "
            "select 'APP', TranRefno, cast(xmin as text) from StudentApplication union all "
            "select 'REL', Tranrefno, cast(xmin as text) from StudentRelieve union all "
            "select 'JNL', TranRefno, cast(xmin as text) from AccTran) x order by 2, 1, 3"));
    }

    // The name is passed in lower case with blanks around it, so each test that loads through here
    // also needs the book to be found after trimming and without regard to case.
    static void loadMain(ReceiptRegister& reg)
    {
        reg.load(gConn(), QStringLiteral(" main book "), kRegisterYear, gYearFromDate, gYearToDate);
    }

    // Gives the text of the refusal, or an empty string when the update went through. The count
    // returned by update is dropped; tests that need it call update themselves.
    static QString updateRefusal(ReceiptRegister& reg)
    {
        try {
            reg.update(school::sessionContext());
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }
};

// New numbers run from 1 in date order, whatever the old number was: A7 held 2 but is dated in
// September and gets 7. T1 and T2 show 50.00 and not 100.00, because their bus lines are in the
// other book.
TEST_F(ReceiptRenumberingTest, LoadListsTheBooksReceiptsInDateOrderWithWhatTheReprintNeeds)
{
    ReceiptRegister reg;
    loadMain(reg);
    QStringList listed;
    for (const RegisterReceipt& r : reg.receipts())
        listed << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
                      .arg(r.tranRefno, QString::number(r.bookId), QString::number(r.billNo), r.date.toString(Qt::ISODate),
                           r.amount.toString(), QString::number(r.newBillNo), r.entryType, r.student);
    EXPECT_SAME(listed, QStringList({
                            QStringLiteral("A1 1 5 2024-05-01 150.00 1 SF 1001"),
                            QStringLiteral("A2 1 9 2024-05-01 200.00 2 AF ASHA"),
                            QStringLiteral("A3 1 12 2024-06-01 50.00 3 OF 0"),
                            QStringLiteral("A4 1 3 2024-07-01 100.00 4 TC 1002"),
                            QStringLiteral("A5 1 7 2024-08-01 50.00 5 SF 1001"),
                            QStringLiteral("A6 1 8 2024-08-01 50.00 6 SF 1001"),
                            QStringLiteral("A7 1 2 2024-09-01 50.00 7 SF 1001"),
                            QStringLiteral("T1 1 6 2024-10-01 50.00 8 SF 1004"),
                            QStringLiteral("T2 1 10 2024-10-01 50.00 9 SF 1005"),
                        }));
}

// Old and new numbers overlap: A1 goes from 5 to 1, A5 from 7 to 5 and A7 from 2 to 7. Rows
// matched by number alone, one receipt after another, could be renumbered twice, so the whole
// result is compared and not just a sample.
TEST_F(ReceiptRenumberingTest, UpdateRenumbersEveryTableAndLeavesTheRestAlone)
{
    ReceiptRegister reg;
    loadMain(reg);
    // The count is of receipts in the register, not of rows written: A1 alone has three lines and
    // two journal rows.
    EXPECT_EQ(reg.update(school::sessionContext()), 9);
    EXPECT_SAME(numbers(), QStringList({
                               QStringLiteral("BUS|A1|1|1"), QStringLiteral("JNL|A1|~|1"), QStringLiteral("JNL|A1|~|1"),
                               QStringLiteral("SFC|A1|1|1"), QStringLiteral("SFC|A1|1|1"),
                               QStringLiteral("APP|A2|1|2"), QStringLiteral("JNL|A2|~|2"), QStringLiteral("JNL|A2|~|2"),
                               QStringLiteral("OTH|A3|1|3"),
                               QStringLiteral("REL|A4|1|4"),
                               QStringLiteral("ARR|A5|1|5"),
                               QStringLiteral("HOS|A6|1|6"),
                               QStringLiteral("ACT|A7|1|7"),
                               QStringLiteral("SFC|C1|1|1"),
                               QStringLiteral("REL|R9|1|4"),
                               // the other book's line and the ambiguous journal rows keep 6
                               QStringLiteral("BUS|T1|2|6"), QStringLiteral("JNL|T1|~|6"), QStringLiteral("JNL|T1|~|6"),
                               QStringLiteral("JNL|T1|~|6"), QStringLiteral("JNL|T1|~|6"),
                               QStringLiteral("SFC|T1|1|8"),
                               QStringLiteral("BUS|T2|2|3"), QStringLiteral("JNL|T2|~|3"), QStringLiteral("JNL|T2|~|3"),
                               QStringLiteral("JNL|T2|~|9"), QStringLiteral("JNL|T2|~|9"),
                               QStringLiteral("SFC|T2|1|9"),
                               QStringLiteral("JNL|X1|~|4"), QStringLiteral("JNL|X1|~|4"), QStringLiteral("SFC|X1|1|4"),
                               QStringLiteral("OTH|Y1|1|3"),
                           }));
    // the book's last number is not the register's
    EXPECT_EQ(test::one(QStringLiteral("select FeesBillNo from FeesBillsNum where FeesBillsID = 1")), QStringLiteral("12"));
}

TEST_F(ReceiptRenumberingTest, OnlyReceiptsWhoseNumberChangesAreRewritten)
{
    ReceiptRegister reg;
    loadMain(reg);
    reg.update(school::sessionContext());
    // Both snapshots are taken after a first update, when the stored numbers already equal the new
    // ones.
    const QStringList numbered = numbers();
    const QStringList versions = rowVersions();

    // a run that changes no number writes nothing
    loadMain(reg);
    // The count is still 9 though nothing is rewritten, so it cannot be used to tell whether
    // numbers changed. The row versions show that.
    EXPECT_EQ(reg.update(school::sessionContext()), 9);
    EXPECT_SAME(numbers(), numbered);
    EXPECT_SAME(rowVersions(), versions);

    // a receipt added at the end: only it and its journal rows are rewritten
    collection(QStringLiteral("OtherFeesCollection"), QStringLiteral("N1"), 1, 40, "2024-12-01", 0);
    // N1 has the latest date, so it goes from 40 to 10 while the nine before it keep their places.
    journal(QStringLiteral("N1"), 40);
    // Taken after N1 is stored and before the update, so a difference later can come from the
    // update alone.
    QStringList expected = rowVersions();
    loadMain(reg);
    EXPECT_EQ(reg.update(school::sessionContext()), 10);
    EXPECT_EQ(test::one(QStringLiteral("select Tranno from OtherFeesCollection where TranRefNo = 'N1'")),
              QStringLiteral("10"));
    EXPECT_EQ(test::one(QStringLiteral("select string_agg(cast(Tranno as text), ',') from AccTran where TranRefno = 'N1'")),
              QStringLiteral("10,10"));
    QStringList now = rowVersions();
    // N1's own rows do get new versions and are taken out of both lists. The bars on each side
    // make the match cover the whole reference, not a part of some other text.
    expected.removeIf([](const QString& r) { return r.contains(QLatin1String("|N1|")); });
    now.removeIf([](const QString& r) { return r.contains(QLatin1String("|N1|")); });
    EXPECT_SAME(now, expected);
}

// Another workstation's receipt in the bus book is open: its number drawn (the book's number row
// of the year held), its line and journal written. Renumbering the main book neither waits for it
// nor touches it.
TEST_F(ReceiptRenumberingTest, AReceiptOpenInAnotherBookIsNotWaitedForNorTouched)
{
    // Row locks hold back other sessions, not the one that owns them, so the open receipt needs a
    // connection of its own.
    QSqlDatabase other = tdb->openSecondConnection(QStringLiteral("bus-book-receipt"));
    ASSERT_TRUE(other.transaction());
    // The update draws 7 after the stored 6 and keeps the number row locked until the commit
    // further down.
    EXPECT_EQ(queryValue(other, QStringLiteral("update FeesBillsNum set FeesBillNo = coalesce(FeesBillNo, 0) + 1 "
                                               "where FeesBillsid = 2 and StudyYearid = ? returning FeesBillNo"),
                         {kRegisterYear})
                  .toInt(),
              7);
    execQuery(other, QStringLiteral("insert into BusFeesCollection (TranRefNo, FeesBillsid, BusTranno, BusTrandate, "
                                    "StudentNo, FeesAmount, Studyyearid, Cancel) "
                                    "values ('N2', 2, 7, '2024-11-01', 1004, 50, 3, 'N')"));
    execQuery(other, QStringLiteral("insert into AccTran (TranRefno, Tranno, AcctID, Contra, Amount, StudyYearid) "
                                    "values ('N2', 7, 'CASH', '11', 50, 3), ('N2', 7, '11', 'CASH', 50, 3)"));

    // The other transaction is committed later on this same thread, so a wait for its lock would
    // not end by itself. After three seconds the timeout turns the wait into an error, which
    // updateRefusal returns as text and the next check reports.
    exec(QStringLiteral("set lock_timeout = '3s'"));
    ReceiptRegister reg;
    loadMain(reg);
    EXPECT_SAME(updateRefusal(reg), QString());
    // Zero switches the timeout off again for this connection.
    exec(QStringLiteral("set lock_timeout = 0"));
    // The commit comes after the renumbering, so the receipt really was open while the update ran.
    // Its rows can be read from the main connection from here on.
    ASSERT_TRUE(other.commit());
    other.close();
    // The sort on the text puts the two journal rows first, then the bus line and the number row.
    // All of them must still show 7.
    EXPECT_SAME(rows(QStringLiteral("select 'BUS ' || BusTranno from BusFeesCollection where TranRefNo = 'N2' union all "
                                    "select 'ACC ' || Tranno from AccTran where TranRefno = 'N2' union all "
                                    "select 'NUM ' || FeesBillNo from FeesBillsNum where FeesBillsID = 2 order by 1")),
                (QStringList{QStringLiteral("ACC 7"), QStringLiteral("ACC 7"), QStringLiteral("BUS 7"),
                             QStringLiteral("NUM 7")}));
}

// A number stored as text counts only as 1 to 18 digits between blanks; anything else is no
// number (left out of the register), never a failed cast.
TEST_F(ReceiptRenumberingTest, ATextNumberIsOneToEighteenDigits)
{
    // The expression runs over a one-row select named x, so any text can be tried without storing
    // a receipt.
    const QString sql = QStringLiteral("select cast(%1 as text) from (select cast(? as citext) as Tranno) as x")
                            .arg(school::receiptNumberSql(school::receiptSource(school::ReceiptKind::SchoolFee),
                                                          QStringLiteral("x")));
    // Blanks do not count towards the limit: 18 digits between blanks pass, 19 digits fail with or
    // without them. Leading zeros go, so "007" gives 7. A sign, a letter, an inner blank or a tab
    // makes the text no number.
    const struct {
        const char* stored;
        const char* number; // null: no number
    } cases[] = {
        {"5", "5"}, {" 12  ", "12"}, {"007", "7"}, {"123456789012345678", "123456789012345678"},
        {"1234567890123456789", nullptr}, {"  123456789012345678 ", "123456789012345678"},
        {" 1234567890123456789 ", nullptr}, {"", nullptr}, {"   ", nullptr}, {"12a", nullptr}, {"+5", nullptr},
        {"-5", nullptr}, {"1 2", nullptr}, {"\t5", nullptr}, {"\xd9\xa1\xd9\xa2", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const QVariant v = queryValue(gConn(), sql, {QString::fromUtf8(c.stored)});
        // Null is shown as "none" on both sides, so a missing number cannot be mistaken for an
        // empty text. A failed cast would raise an error here instead of giving null.
        EXPECT_EQ(v.isNull() ? QStringLiteral("none") : v.toString(),
                  c.number ? QString::fromLatin1(c.number) : QStringLiteral("none"));
    }
}

// A line is cancelled by 'Y' in either case and live under any other mark or none; the check
// of the register at Update reads the marks the same way.
TEST_F(ReceiptRenumberingTest, ACancelMarkOfEitherCaseKeepsALineOutOfTheRegister)
{
    const struct {
        const char* ref;
        const char* mark; // null: no mark
        bool listed;
    } cases[] = {{"M1", "Y", false}, {"M2", "y", false}, {"M3", "N", true},
                 {"M4", "n", true},  {"M5", "", true},   {"M6", nullptr, true}};
    QStringList expected;
    // Numbers from 20 up stay clear of those the fixture uses, the highest of which is 12.
    int number = 20;
    for (const auto& c : cases) {
        const QString ref = QString::fromLatin1(c.ref);
        collection(QStringLiteral("StudentFeesCollection"), ref, 1, QString::number(number++), "2024-12-01", 1006,
                   QString::fromLatin1(c.mark ? c.mark : "N"));
        // M6 is stored with 'N' first and set to null afterwards, so that its mark is surely null
        // and not the empty text of M5.
        if (!c.mark)
            exec(QStringLiteral("update StudentFeesCollection set Cancel = null where TranRefno = ?"), {ref});
        if (c.listed)
            expected << ref;
    }
    ReceiptRegister reg;
    loadMain(reg);
    QStringList listed;
    // The fixture's nine receipts are listed as well, so the M references are picked out before
    // comparing.
    for (const RegisterReceipt& r : reg.receipts())
        if (r.tranRefno.startsWith(QLatin1Char('M')))
            listed << r.tranRefno;
    EXPECT_SAME(listed, expected);

    // M3 was listed under 'N'. The lower-case 'y' cancels it after Load, so the stored receipts no
    // longer match the register and the update is refused.
    exec(QStringLiteral("update StudentFeesCollection set Cancel = 'y' where TranRefno = 'M3'"));
    EXPECT_SAME(updateRefusal(reg), QString::fromLatin1(kRegisterChanged));
    exec(QStringLiteral("update StudentFeesCollection set Cancel = 'n' where TranRefno = 'M3'"));
    loadMain(reg);
    // From 'n' to null M4 stays live, so the change of mark does not count as a change of the
    // register and the update passes.
    exec(QStringLiteral("update StudentFeesCollection set Cancel = null where TranRefno = 'M4'"));
    EXPECT_SAME(updateRefusal(reg), QString());
}

TEST_F(ReceiptRenumberingTest, UpdateNeedsTheEditRight)
{
    ReceiptRegister reg;
    loadMain(reg);
    const QStringList before = numbers();
    gCanEdit = false;
    EXPECT_EQ(updateRefusal(reg), QStringLiteral("Access Denied"));
    EXPECT_SAME(numbers(), before);
    gCanEdit = true;
    // The same register is used again without a new Load: the refusal for the missing right must
    // not have emptied or altered it.
    EXPECT_EQ(updateRefusal(reg), QString());
    EXPECT_NE(numbers(), before);
}

TEST_F(ReceiptRenumberingTest, UpdatesThatMustChangeNothing)
{
    const QStringList before = numbers();
    // A register that was never loaded and one loaded without receipts get the same refusal. An
    // unknown book name is no error at Load; it gives an empty list.
    ReceiptRegister none;
    EXPECT_SAME(updateRefusal(none), QString::fromLatin1(kNothingToUpdate));

    ReceiptRegister empty;
    empty.load(gConn(), QStringLiteral("NO SUCH BOOK"), kRegisterYear, gYearFromDate, gYearToDate);
    EXPECT_TRUE(empty.receipts().isEmpty());
    EXPECT_SAME(updateRefusal(empty), QString::fromLatin1(kNothingToUpdate));

    // a receipt saved after Load
    ReceiptRegister reg;
    loadMain(reg);
    // N1 is in the main book and dated within the year, so a fresh Load would list it. Updating
    // from the older list would leave it out of the new numbering.
    collection(QStringLiteral("OtherFeesCollection"), QStringLiteral("N1"), 1, 13, "2024-11-01", 0);
    EXPECT_SAME(updateRefusal(reg), QString::fromLatin1(kRegisterChanged));
    // Removing N1 brings back the stored state, so the comparison with the first snapshot shows
    // whether the refused update wrote anything.
    exec(QStringLiteral("delete from OtherFeesCollection where TranRefNo = 'N1'"));
    EXPECT_SAME(numbers(), before);
    // a receipt's date changed after Load: its place in the order may change
    loadMain(reg);
    // One day later is 2024-06-02, still between A2 and A4, so the order would be the same. The
    // update is refused all the same: the dates themselves are compared, not the order that
    // results.
    exec(QStringLiteral("update OtherFeesCollection set Trandate = Trandate + interval '1 day' where TranRefNo = 'A3'"));
    EXPECT_SAME(updateRefusal(reg), QString::fromLatin1(kRegisterChanged));
    exec(QStringLiteral("update OtherFeesCollection set Trandate = Trandate - interval '1 day' where TranRefNo = 'A3'"));
    EXPECT_SAME(numbers(), before);

    // a failure part-way: the journal refuses the update
    exec(QStringLiteral("create function pg_temp.refuse() returns trigger language plpgsql as "
                        "$$ begin raise exception 'journal closed'; end $$"));
    // The trigger raises at the first journal row to be updated. Whatever was written before that
    // has to be rolled back, which the comparison of all numbers below confirms. The function is
    // in pg_temp, so it lasts no longer than the session.
    exec(QStringLiteral("create trigger refuse_journal before update on AccTran for each row "
                        "execute function pg_temp.refuse()"));
    loadMain(reg);
    // The text raised by the trigger arrives unchanged as the message of the DbError.
    EXPECT_SAME(updateRefusal(reg), QStringLiteral("journal closed"));
    EXPECT_SAME(numbers(), before);

    // an amount changed after Load does not touch the numbering
    exec(QStringLiteral("drop trigger refuse_journal on AccTran"));
    loadMain(reg);
    // A3 goes from 50 to 51 after Load. Amounts do not decide the order, so unlike the date this
    // change must not stop the update.
    exec(QStringLiteral("update OtherFeesCollection set FeesAmount = 51 where TranRefNo = 'A3'"));
    EXPECT_SAME(updateRefusal(reg), QString());
}

TEST_F(ReceiptRenumberingTest, RegisterTabLoadsUpdatesAndReprintsOnlyRegisterRows)
{
    QTemporaryDir dir;
    // The old value is kept so that the end of the test can put it back; the variable belongs to
    // the whole process.
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
    setProgramFolder(dir.path()); // no print program there: the request is only written

    auto& messages = MessageService::instance();
    messages.setScripted(true);
    frmFeesBills w;
    // P on the book list sends nothing
    w.msfView->setRow(1);
    // The book list is showing and no register is loaded, so the selected row is a book and must
    // not be sent as a receipt.
    w.reprintCurrent();
    EXPECT_FALSE(QFile::exists(printRequestPath()));

    // Index 2 is the register's tab. It has to be chosen before a book is entered and loaded,
    // because the tabs share one grid.
    w.SSTFeesBill->setCurrentIndex(2);
    w.cboFeesBillnew->setEditText(QStringLiteral("MAIN BOOK"));
    // Load checks the right too, before it asks its question: no answer is queued for this click.
    gCanEdit = false;
    w.cmdLoad_Click();
    EXPECT_EQ(messages.lastShown(), QStringLiteral("Access Denied"));
    gCanEdit = true;
    // The answer must be queued before the click, since the question comes up while Load runs.
    messages.queueAnswer(QMessageBox::Yes);
    w.cmdLoad_Click();
    // Nine receipts make eleven rows: row 0 has the headings, the receipts fill rows 1 to 9, and
    // one more row follows.
    ASSERT_EQ(w.msfView->rows(), 11);
    EXPECT_EQ(w.msfView->textMatrix(0, 5), QStringLiteral("NewBillNo"));
    EXPECT_EQ(w.msfView->textMatrix(2, 0), QStringLiteral("A2"));
    EXPECT_EQ(w.msfView->textMatrix(2, 3), QStringLiteral("01/05/2024"));

    w.msfView->setRow(2);
    w.reprintCurrent();
    // The request is built from the register's entry for A2: its reference, date and type AF, and
    // the applicant's name as the student.
    EXPECT_EQ(readPrintRequest(printRequestPath()),
              (PrintRequest{QStringLiteral("A2"), QDate(2024, 5, 1), QStringLiteral("ASHA"), kRegisterYear,
                            QStringLiteral("AF")}));

    // No to the question changes nothing; Yes renumbers and shows the stored numbers
    messages.queueAnswer(QMessageBox::No);
    w.cmdUpdate_Click();
    EXPECT_EQ(test::one(QStringLiteral("select RecpNo from StudentApplication")), QStringLiteral("9"));
    messages.queueAnswer(QMessageBox::Yes);
    w.cmdUpdate_Click();
    EXPECT_EQ(messages.lastShown(), QStringLiteral("Updated"));
    EXPECT_EQ(test::one(QStringLiteral("select RecpNo from StudentApplication")), QStringLiteral("2"));
    // Column 2 shows the stored number, which was 9 and is now 2, so the grid was filled again
    // after the update.
    EXPECT_EQ(w.msfView->textMatrix(2, 2), QStringLiteral("2"));

    // another tab lists books again: the register is gone
    w.SSTFeesBill->setCurrentIndex(0);
    // Dropping the register with the tab matters for reprinting: the grid's rows are books again,
    // and a row number kept from before would point at the wrong thing.
    EXPECT_FALSE(w.receiptRegister().loaded());

    // The program folder and the cache variable are global to the process, so both are put back
    // for the tests that run after this one.
    setProgramFolder(QString());
    // A null value means the variable was not set at all. It is then removed, since setting it to
    // an empty text would not be the same state.
    if (oldCache.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", oldCache);
}

} // namespace
