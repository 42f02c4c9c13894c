// The all-term fees report procedure and its work table.
#include "ProcTestSupport.h"

using namespace vx;
using namespace vx::test;

namespace {
// Checks the rows sp_AllTermFeesDetail leaves in TempAllFeesDetail, where each row sets a due
// against what was paid, first for term fees and then for bus fees. SetUp loads students whose
// records mix cancelled, blank and NULL flags, and report() runs the procedure and reads the table
// back. Both steps must use the same connection, because the work table is temporary. The expected
// lines are worked out from the amounts in SetUp, so a changed amount there changes them too.
class ProcAllTermFeesTest : public ::testing::Test {
protected:
    TestDatabase tdb;
    void SetUp() override
    {
        // "I" is also the beginning of "II" and "IV", so a loose match on "i" would pull Ravi of
        // class II into the first report.
        addLevelEntry(41, 4, QStringLiteral("I"));
        addLevelEntry(42, 4, QStringLiteral("II"));
        addLevelEntry(44, 4, QStringLiteral("IV"));
        addLevelEntry(49, 4, QStringLiteral("X"));
        addLevelEntry(51, 5, QStringLiteral("A"));
        addStudent(1001, 1, QStringLiteral("Meena"), 3, 41, 51);
        addStudent(1002, 2, QStringLiteral("Ravi"), 3, 42, 51);
        addStudent(1003, 3, QStringLiteral("Kumar"), 3, 44, 51);
        addStudent(1004, 4, QStringLiteral("Zoe"), 3, 49, 51);
        // Shares name, class and section with 1001; only the student number keeps the two apart.
        addStudent(1005, 5, QStringLiteral("Meena"), 3, 41, 51);
        addStudent(1006, 6, QStringLiteral("Anu"), 3, 41, 51);
        addStudent(1007, 7, QStringLiteral("Lost"), 3, 77, 51); // class id without an entry
        exec(QStringLiteral("update StudentEduDet set Active = null where StudentNo = 1006"));
        addFeeHead(1, QStringLiteral("TUITION"), QStringLiteral("T01"));
        addTerm(1, QStringLiteral("TERM I"));
        // The due is FeesAmount less ConAmount and ExcAmount, with NULL taken as nothing: 1000 -
        // 100 = 900 for 1001 and 250 - 50 = 200 for 1004. A NULL or blank Cancel leaves the due
        // standing. These dues carry year 2 and still appear in a report for year 3, so that year
        // does not filter them.
        exec(QStringLiteral("insert into StudentFeesDetail (StudentNo, FeesAmount, ConAmount, ExcAmount, Cancel, FeesID, FeesTermID, "
                            "Studyyearid) values (1001, 1000, 100, null, null, 1, 1, 2), (1005, 500, null, null, '', 1, 1, 2), "
                            "(1002, 700, null, null, 'Y', 1, 1, 2), (1006, 300, null, null, null, 1, 1, 2), "
                            "(1004, 250, null, 50, null, 1, 1, 2), (1007, 100, null, null, null, 1, 1, 2)"));
        // Both 'N' and NULL in Cancel count as paid, so 1001 has 600 and 1002 has 200.
        exec(QStringLiteral("insert into StudentFeesCollection (StudentNo, FeesAmount, Cancel, FeesID, FeesTermID) values "
                            "(1001, 600, 'N', 1, 1), (1002, 200, null, 1, 1), (1001, 999, 'Y', 1, 1)"));
        exec(QStringLiteral("insert into BusMaster (Busid, BusName) values (1, 'BUS ONE')"));
        exec(QStringLiteral("insert into AreaMaster (Areaid, AreaName) values (1, 'NORTH')"));
        // The fourth period belongs to year 2, and its 999 must stay out of a report for year 3.
        exec(QStringLiteral("insert into BusFeesPeriod (Busid, Areaid, BusFeesid, EntryDate, FeesAmount, Studyyearid) values "
                            "(1, 1, 1, '2024-06-01', 400.45, 3), (1, 1, 2, '2024-07-01', 400.45, 3), (1, 1, 3, '2024-08-01', 400.50, 3), "
                            "(1, 1, 4, '2023-08-01', 999, 2)"));
        // Student 1006 joined before the first period and owes all three, 1001 joined after the
        // June and July ones, and the cancelled ride of 1002 must give no bus row.
        exec(QStringLiteral("insert into BusComer (Busid, Areaid, StudentNo, DateofJoin, SingleTrip, Studyyearid, Cancel) values "
                            "(1, 1, 1006, '2024-05-01', 'Y', 3, null), (1, 1, 1001, '2024-07-15', 'N', 3, 'N'), "
                            "(1, 1, 1002, '2024-05-01', 'N', 3, 'Y')"));
        exec(QStringLiteral("insert into BusFeesCollection (BusFeesid, StudentNo, FeesAmount, Cancel) values (1, 1001, 400, 'N')"));
    }

    QStringList report(const QString& cls, const QString& sec, const QString& name, const QVariant& studentNo = QVariant())
    {
        Args args{{QStringLiteral("@CLASSNAME"), cls}, {QStringLiteral("@SECTIONNAME"), sec},
                                                 {QStringLiteral("@StudentName"), name}, {QStringLiteral("@STUDYYEARID"), 3}};
        if (studentNo.isValid())
            args.append({QStringLiteral("@StudentNo"), studentNo});
        call(QStringLiteral("sp_AllTermFeesDetail"), args);
        // StudentNo comes last in the order so that the two rows for Meena keep a fixed sequence.
        return rows(QStringLiteral("select SNo, Heading, FeesTermID, FeesID, ClassID, Sectionid, StudentName, TermName, FeesName, "
                                   "ClassName, SectionName, FeesAmount, CollAmount, Balance, StudentNo from TempAllFeesDetail "
                                   "order by SNo, StudentName, ClassName, StudentNo"));
    }
};
} // namespace

TEST_F(ProcAllTermFeesTest, DuesPaymentsAndBusFeesOfTheMatchingClasses)
{
    // Half of 400.45 is 200.225, rounded to 200.23, so Anu owes 200.23 + 200.23 + 200.25 = 600.71.
    // Halving the sum of 1201.40 would give 600.70.
    EXPECT_SAME(report(QStringLiteral("i"), QStringLiteral(""), QStringLiteral("")),
              (QStringList{
                  // class "I" alone, not "II"; a placement without a flag is active
                  QStringLiteral("1|Fees Detail|1|1|41|51|Anu|TERM I|TUITION|I|A|300.00|0.00|300.00|1006"),
                  // two students named Meena keep a row each; the cancelled payment is left out
                  QStringLiteral("1|Fees Detail|1|1|41|51|Meena|TERM I|TUITION|I|A|900.00|600.00|300.00|1001"),
                  QStringLiteral("1|Fees Detail|1|1|41|51|Meena|TERM I|TUITION|I|A|500.00|0.00|500.00|1005"),
                  // a single-trip rider owes half of each period of the year, each half rounded to cents
                  QStringLiteral("2|Bus Fees|1|1|41|51|Anu|BUS ONE|NORTH|I|A|600.71|0.00|600.71|1006"),
                  // joined after two periods: owes the third, the earlier payment still counts
                  QStringLiteral("2|Bus Fees|1|1|41|51|Meena|BUS ONE|NORTH|I|A|400.50|400.00|0.50|1001"),
              }));
    // Section and name match in either case, and part of a name is enough.
    EXPECT_SAME(report(QStringLiteral(""), QStringLiteral("a"), QStringLiteral("ZO")),
              QStringList{QStringLiteral("1|Fees Detail|1|1|49|51|Zoe|TERM I|TUITION|X|A|200.00|0.00|200.00|1004")});
    // a payment without a due, the cancelled due left out
    EXPECT_SAME(report(QStringLiteral("II"), QStringLiteral(""), QStringLiteral("")),
              QStringList{QStringLiteral("1|Fees Detail|1|1|42|51|Ravi|TERM I|TUITION|II|A|0.00|200.00|-200.00|1002")});
    // Five rows from class I, one from II and one from X. Kumar has neither due nor payment, and
    // Lost drops out because class 77 has no entry.
    EXPECT_SAME(report(QStringLiteral(""), QStringLiteral(""), QStringLiteral("")).size(), 7);
    // the picked student by number, not by name
    EXPECT_SAME(report(QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), qint64(1005)),
              QStringList{QStringLiteral("1|Fees Detail|1|1|41|51|Meena|TERM I|TUITION|I|A|500.00|0.00|500.00|1005")});
}

TEST_F(ProcAllTermFeesTest, WorkTableIsRebuiltEmptyAndBelongsToTheConnection)
{
    EXPECT_SAME(report(QStringLiteral("NO SUCH CLASS"), QStringLiteral(""), QStringLiteral("")), QStringList());
    // Column order is part of the check. Names come back in lower case because PostgreSQL folds
    // unquoted identifiers, and attnum > 0 skips the system columns.
    EXPECT_SAME(rows(QStringLiteral("select string_agg(attname, ',' order by attnum) from pg_attribute "
                                  "where attrelid = 'pg_temp.tempallfeesdetail'::regclass and attnum > 0")),
              QStringList{QStringLiteral("sno,heading,feestermid,feesid,classid,sectionid,studentname,termname,feesname,"
                                         "classname,sectionname,feesamount,collamount,balance,studentno")});
    // pg_temp stands for each session's own temporary schema, and to_regclass gives NULL for an
    // unknown table instead of an error.
    QSqlDatabase other = tdb.openSecondConnection(QStringLiteral("alltermfees-other"));
    EXPECT_TRUE(queryValue(other, QStringLiteral("select to_regclass('pg_temp.tempallfeesdetail')")).isNull());
    other.close();
    // hostile text is only a pattern
    EXPECT_SAME(report(QStringLiteral("'; drop table StudentDetail; --"), QStringLiteral(""), QStringLiteral("")), QStringList());
    // All seven students from SetUp are still there, so the quote and semicolon did not end the
    // statement.
    EXPECT_SAME(count(QStringLiteral("StudentDetail")), 7);
}
