// The transfer-certificate save: numbering by mode, journal pairs, the relieve row, the checks
// that write nothing, and two workstations saving at once.
#include "MaintFixture.h"

#include "studentmaint/TcService.h"

using namespace vx;
using namespace vx::maint;
using namespace vx::studentmaint;

namespace {

// The tests save certificates through saveTc and compare the tables as text. state takes one
// snapshot of everything a save touches, resetSchool puts the start back between the cases of one
// test, and refusal turns a thrown DbError into its message.
class TcSaveTest : public MaintTest {
protected:
    void SetUp() override
    {
        MaintTest::SetUp();
        // books 5 and 6 hold the certificate fee (of different kinds), 8 another fee
        exec(QStringLiteral("insert into FeesBills (FeesBillsID, FeesBillsName) values (5, 'TC'), (6, 'TC2'), (8, 'Fees')"));
        // Fee 105 is the certificate fee. Both book 5 and book 6 carry it, so the choice between
        // them can be tested; book 8 must never be touched.
        exec(QStringLiteral("insert into FeesBillsGroup (FeesBillsID, Feesid, FeesType) values (6, 105, 'O'), (5, 105, 'T'), "
                            "(8, 1, 'S')"));
        // Each row holds the last number used by a book in a study year, so book 5 gives 8 next in
        // year 3. Its row for year 2 is there to show that another year's numbering stays as it
        // is.
        exec(QStringLiteral("insert into FeesBillsNum (FeesBillsID, FeesBillNo, StudyYearid) values (5, 7, 3), (5, 70, 2), "
                            "(6, 40, 3), (8, 3, 3)"));
    }

    // The four dates all differ, so a date stored in the wrong column shows up in the relieve row.
    // The fees are given as typed text and pass through typedTcFee, which throws a DbError on a
    // bad amount.
    static TcInput input(const QString& tcFee, const QString& otherFee, qint64 student = 1001)
    {
        TcInput in;
        in.studentNo = student;
        in.studentName = QStringLiteral("ARUN");
        in.relieveDate = QDate(2024, 3, 5);
        in.receiptDate = QDate(2024, 6, 3);
        in.tcApplDate = QDate(2024, 6, 1);
        in.tcIssueDate = QDate(2024, 6, 4);
        in.reason = QStringLiteral("Transfer of parent");
        in.relieveClass = QStringLiteral("VI");
        in.tcNo = QStringLiteral("TC/24/1");
        in.longLeave = true;
        in.tcFee = typedTcFee(tcFee);
        in.otherFee = typedTcFee(otherFee);
        return in;
    }

    // counters and books, the relieve rows, the journal and the placements
    static QStringList state()
    {
        // The tests read this list by position: 0 is the pair of counters, 1 the books and 2 the
        // first relieve row, if there is one. Anything new should go at the end.
        QStringList out{settingOf(QStringLiteral("Tranrefno")) + QLatin1Char('|') + settingOf(QStringLiteral("TCRecpno")),
                        rowsOf(QStringLiteral("select FeesBillsID || ':' || StudyYearid || '=' || FeesBillNo "
                                              "from FeesBillsNum order by 1"))
                            .join(QLatin1Char(','))};
        out += rowsOf(QStringLiteral("select StudentNo, DOR::date, RecpDate::date, TCApplDate::date, TcIssueDate::date, "
                                     "Reason, RelieveClass, Relieved, RecpNo, FeesBillsid, TCFee, OtherFee, Tranrefno, "
                                     "StudyYearid, woRelive, TCNo, LongLeave, Userid from StudentRelieve order by Tranrefno"));
        // The ordering is complete enough to give the same text each time, which a comparison of
        // two snapshots relies on.
        out += rowsOf(QStringLiteral("select TranRefno, Tranno, Trandate::date, StudentNo, AcctID, Contra, Amount, "
                                     "TranMode, Paymode, Trantype, Narration from AccTran order by TranRefno, AcctranNo, "
                                     "Contra"));
        out += rowsOf(QStringLiteral("select StudentNo, coalesce(Active, '') from StudentEduDet order by 1"));
        out += rowsOf(QStringLiteral("select StudentNo, RelieveClass from StudentDetail where RelieveClass <> '' order by 1"));
        return out;
    }

    // The books and counters of SetUp again, nothing relieved.
    static void resetSchool()
    {
        // SetUp runs once for a test and not for each case, so the rows that a case saved or
        // deleted have to be put back here. FeesBills is left alone because no case changes it.
        for (const char* sql : {"delete from StudentRelieve", "delete from AccTran", "delete from FeesBillsGroup",
                                "delete from FeesBillsNum", "update StudentEduDet set Active = 'Y'",
                                "update StudentDetail set RelieveClass = ''"})
            exec(QLatin1String(sql));
        exec(QStringLiteral("insert into FeesBillsGroup (FeesBillsID, Feesid, FeesType) values (6, 105, 'O'), (5, 105, 'T'), "
                            "(8, 1, 'S')"));
        exec(QStringLiteral("insert into FeesBillsNum (FeesBillsID, FeesBillNo, StudyYearid) values (5, 7, 3), (5, 70, 2), "
                            "(6, 40, 3), (8, 3, 3)"));
        // The counters hold the last number drawn, so the first save afterwards gets reference 501
        // and, if it draws from the counter, receipt 21.
        shelltest::setSetting(QStringLiteral("Tranrefno"), QStringLiteral("500"));
        shelltest::setSetting(QStringLiteral("TCRecpno"), QStringLiteral("20"));
    }

    // Gives the message of a refused save. A null string means that the save went through and its
    // rows are in the database.
    static QString refusal(bool bookMode, const TcInput& in)
    {
        try {
            saveTc(gConn(), context(), bookMode, in);
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }
};

// The words for 2024-03-05: the day, the month, then the year in two halves, 20 and 24.
const QString kWords = QStringLiteral("Five - March - Twenty - Twenty-Four");

TEST_F(TcSaveTest, NumberingModesFeesAndPostings)
{
    struct Case {
        const char* name;
        bool bookMode;
        QString tcFee, otherFee;
        // Runs after resetSchool to change the books for one case; an empty function leaves them
        // as they are.
        std::function<void()> arrange;
        // The counters are Tranrefno and TCRecpno, the books are written as in state, and the last
        // is the receipt number with the book it came from, where book 0 means none.
        QString counters, books, recpNoAndBook;
        QStringList journal; // Tranno, AcctID, Contra, Amount, Trantype
    };
    // Each entry reads book:year=last number, so 5:2=70 is book 5 in year 2 at number 70.
    const QString booksBefore = QStringLiteral("5:2=70,5:3=7,6:3=40,8:3=3");
    // Without a fee no receipt number is drawn, TCRecpno stays at 20 and the student number 1001
    // stands in as receipt number. With a fee one number serves both fees, and each fee posts a
    // debit and a credit with the accounts exchanged. In book mode the book moves instead of the
    // counter: book 5 goes from 7 to 8, or book 6 from 40 to 41 if book 5 has no row for the year.
    const Case cases[] = {
        {"counter, no fee", false, QString(), QString(), {}, QStringLiteral("501|20"), booksBefore,
         QStringLiteral("1001|0"), {}},
        {"counter, TC fee", false, QStringLiteral("150"), QString(), {}, QStringLiteral("501|21"), booksBefore,
         QStringLiteral("21|0"),
         {QStringLiteral("21|CASH|TCFEE|150.00|D"), QStringLiteral("21|TCFEE|CASH|150.00|C")}},
        {"counter, both fees", false, QStringLiteral("1,500"), QStringLiteral("20.50"), {}, QStringLiteral("501|21"),
         booksBefore, QStringLiteral("21|0"),
         {QStringLiteral("21|CASH|OTHFEE|20.50|D"), QStringLiteral("21|CASH|TCFEE|1500.00|D"),
          QStringLiteral("21|OTHFEE|CASH|20.50|C"), QStringLiteral("21|TCFEE|CASH|1500.00|C")}},
        {"counter, other fee only", false, QStringLiteral("0"), QStringLiteral("35"), {}, QStringLiteral("501|21"),
         booksBefore, QStringLiteral("21|0"),
         {QStringLiteral("21|CASH|OTHFEE|35.00|D"), QStringLiteral("21|OTHFEE|CASH|35.00|C")}},
        {"book: the lowest TC book of the year", true, QStringLiteral("150"), QString(), {}, QStringLiteral("501|20"),
         QStringLiteral("5:2=70,5:3=8,6:3=40,8:3=3"), QStringLiteral("8|5"),
         {QStringLiteral("8|CASH|TCFEE|150.00|D"), QStringLiteral("8|TCFEE|CASH|150.00|C")}},
        {"book: a TC book without a row for the year is passed over", true, QStringLiteral("150"), QString(),
         [] { exec(QStringLiteral("delete from FeesBillsNum where FeesBillsID = 5 and StudyYearid = 3")); },
         QStringLiteral("501|20"), QStringLiteral("5:2=70,6:3=41,8:3=3"), QStringLiteral("41|6"),
         {QStringLiteral("41|CASH|TCFEE|150.00|D"), QStringLiteral("41|TCFEE|CASH|150.00|C")}},
        {"book mode without a TC book: the counter", true, QStringLiteral("150"), QString(),
         [] { exec(QStringLiteral("delete from FeesBillsGroup where Feesid = 105")); }, QStringLiteral("501|21"),
         booksBefore, QStringLiteral("21|0"),
         {QStringLiteral("21|CASH|TCFEE|150.00|D"), QStringLiteral("21|TCFEE|CASH|150.00|C")}},
        {"book mode, no fee: no book", true, QString(), QString(), {}, QStringLiteral("501|20"), booksBefore,
         QStringLiteral("1001|0"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before arrange and the save, since every case expects reference 501 and the
        // books of booksBefore as its start.
        resetSchool();
        if (c.arrange)
            c.arrange();
        const SavedTc saved = saveTc(gConn(), context(), c.bookMode, input(c.tcFee, c.otherFee));
        EXPECT_EQ(saved.tranRefno, QStringLiteral("501"));
        // The returned numbers are checked here and the stored ones below against the same text,
        // so the two cannot drift apart.
        EXPECT_EQ(QStringLiteral("%1|%2").arg(saved.recpNo).arg(saved.feesBillsId), c.recpNoAndBook);
        const QStringList s = state();
        EXPECT_SAME(s.value(0), c.counters);
        EXPECT_SAME(s.value(1), c.books);
        EXPECT_SAME(valueOf(QStringLiteral("select RecpNo || '|' || FeesBillsid from StudentRelieve")), c.recpNoAndBook);
        // The fixed values for mode, payment and narration sit in the filter, so a journal row
        // with any of them wrong drops out of the result and the comparison fails.
        EXPECT_SAME(rowsOf(QStringLiteral("select Tranno, AcctID, Contra, Amount, Trantype from AccTran "
                                          "where TranRefno = '501' and TranMode = 'TC' and Paymode = 'C' "
                                          "and Narration = 'ARUN - Relieve' order by AcctID, Trantype, Contra")),
                    c.journal);
        // the journal balances
        EXPECT_SAME(valueOf(QStringLiteral("select coalesce(sum(case when Trantype = 'D' then Amount else -Amount end), 0) = 0 "
                                           "from AccTran")),
                    QStringLiteral("true"));
        // A saved certificate makes the student's placement inactive, with or without a fee and
        // even on long leave, as input sets it.
        EXPECT_SAME(valueOf(QStringLiteral("select coalesce(Active, '') from StudentEduDet where StudentNo = 1001")),
                    QStringLiteral("N"));
    }
}

TEST_F(TcSaveTest, RelieveRowHoldsTheCertificate)
{
    saveTc(gConn(), context(), false, input(QStringLiteral("150"), QString()));
    const QStringList s = state();
    // Element 2 is the relieve row, as this is the only certificate saved so far. It reads receipt
    // 21, book 0, fees 150.00 and 0.00, reference 501 and study year 3.
    EXPECT_SAME(s.value(2), QStringLiteral("1001|2024-03-05|2024-06-03|2024-06-01|2024-06-04|Transfer of parent|VI|Y|21|0|"
                                           "150.00|0.00|501|3|")
                                + kWords + QStringLiteral("|TC/24/1|Y|7"));
    // The relieving class is also copied to the student's own record, while the next check shows
    // that another student's placement stays active.
    EXPECT_TRUE(s.contains(QStringLiteral("1001|VI")));
    EXPECT_TRUE(s.contains(QStringLiteral("1002|Y")));
    // the day and both halves of the year as amounts in words
    TcInput in = input(QString(), QString(), 1002);
    // The second half of 2000 is 00, which has no words, so the text ends after the dash and a
    // blank.
    in.relieveDate = QDate(2000, 1, 1);
    saveTc(gConn(), context(), false, in);
    in = input(QString(), QString(), 1003);
    // A second half below ten is written without a zero: 05 becomes Five.
    in.relieveDate = QDate(2005, 12, 31);
    saveTc(gConn(), context(), false, in);
    EXPECT_SAME(rowsOf(QStringLiteral("select woRelive from StudentRelieve where StudentNo > 1001 order by StudentNo")),
                (QStringList{QStringLiteral("One - January - Twenty - "),
                             QStringLiteral("Thirty-One - December - Twenty - Five")}));
}

TEST_F(TcSaveTest, RefusalsWriteNothing)
{
    // The lock is on one day only, 2024-06-05, so the default receipt date of 2024-06-03 stays
    // open for the other cases.
    exec(QStringLiteral("insert into LockDetail (LockDate, LockStatus, Studyyearid) values ('2024-06-05', 'Y', 3)"));
    struct Case {
        const char* name;
        TcInput in;
        QString message;
    };
    TcInput none = input(QStringLiteral("150"), QString(), 0);
    TcInput outOfYear = input(QStringLiteral("150"), QString());
    // Falls outside the study year. The fee of 150 is what makes this date matter, as the last
    // part of the test shows.
    outOfYear.receiptDate = QDate(2025, 4, 1);
    // Only the other fee is charged here, which shows that either fee is enough to bring in the
    // receipt date check.
    TcInput locked = input(QString(), QStringLiteral("10"));
    locked.receiptDate = QDate(2024, 6, 5);
    TcInput relieved = input(QString(), QString(), 1003);
    // Stands for another workstation relieving the student after this one had loaded him. It must
    // come before the snapshot below, or the comparison would see it as a change.
    exec(QStringLiteral("update StudentEduDet set Active = 'N' where StudentNo = 1003"));
    TcInput unknown = input(QString(), QString(), 4242);
    const Case cases[] = {
        {"no student loaded", none, QStringLiteral("Please Select Valid Student No")},
        {"receipt date outside the year", outOfYear, QStringLiteral("Please Select Valid Year")},
        {"locked receipt date", locked, QStringLiteral("Please Select Valid Date")},
        {"relieved meanwhile", relieved, QStringLiteral("Please Select Valid Student No")},
        {"no placement in the year", unknown, QStringLiteral("Please Select Valid Student No")},
    };
    const QStringList before = state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_SAME(refusal(false, c.in), c.message);
        // Covers the counters as well as the rows, so a refused save may not use up a reference or
        // a receipt number.
        EXPECT_SAME(state(), before);
    }
    // without a fee the receipt date needs no check
    TcInput free = input(QString(), QString());
    free.receiptDate = QDate(2025, 4, 1);
    // An empty message means that the save succeeded with the very date refused above, because
    // both fees are zero.
    EXPECT_SAME(refusal(false, free), QString());
}

TEST_F(TcSaveTest, TypedFeesFollowTheTypedNumberRule)
{
    // nullptr marks an amount that must be refused. Nothing typed counts as zero, and " 1,500.5 "
    // loses its blanks and comma and becomes 1500.50. A minus sign, letters or a third decimal are
    // refused rather than rounded or cut off.
    const std::pair<const char*, const char*> cases[] = {
        {"", "0.00"}, {" 1,500.5 ", "1500.50"}, {"-5", nullptr}, {"12abc", nullptr}, {"1.234", nullptr}, {"five", nullptr}};
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed);
        try {
            const Money m = typedTcFee(QString::fromLatin1(typed));
            // If an amount is accepted that should not be, it is compared with the word "refused",
            // which no amount can equal, so the case fails.
            EXPECT_SAME(m.toString(), QString::fromLatin1(expected ? expected : "refused"));
        } catch (const DbError& e) {
            // Reached only on a refusal, which is right only where no amount was expected.
            EXPECT_EQ(expected, nullptr);
            EXPECT_SAME(e.message(), QStringLiteral("Invalid Amount"));
        }
    }
}

TEST_F(TcSaveTest, TwoSavesAtOnceTakeDistinctNumbers)
{
    SavedTc mine;
    // The other workstation draws 501 and 21 and holds them uncommitted while this one saves. The
    // save has to wait for the commit and then take 502 and 22; reading the counters without
    // waiting would give both the same numbers.
    const QString otherError = shelltest::raceAnotherWorkstation(
        *tdb,
        [](QSqlDatabase& db) { // another certificate's draws, held until it commits
            drawCounter(db, QStringLiteral("Tranrefno"), false);
            drawCounter(db, QStringLiteral("TCRecpno"), false);
        },
        [&] { mine = saveTc(gConn(), context(), false, input(QStringLiteral("150"), QString())); });
    EXPECT_SAME(otherError, QString());
    EXPECT_EQ(mine.tranRefno, QStringLiteral("502"));
    EXPECT_EQ(mine.recpNo, 22);
    // Both draws are kept in the counter: 20, then 21 for the other workstation, then 22.
    EXPECT_SAME(settingOf(QStringLiteral("TCRecpno")), QStringLiteral("22"));
}

TEST_F(TcSaveTest, StatementLogHoldsTheSave)
{
    receipts::CollectionContext c = context();
    // Set on a local copy of the context, so the other tests run without logging.
    c.logStatements = true;
    saveTc(gConn(), c, false, input(QStringLiteral("150"), QStringLiteral("10")));
    // Counts the logged statements that match a pattern, ignoring case. A pattern without a
    // leading % must match from the start of the statement.
    const auto logged = [](const char* like) {
        return valueOf(QStringLiteral("select count(*) from TempNetAdminQry where cast(Qry as text) ilike ?"),
                       {QLatin1String(like)})
            .toInt();
    };
    EXPECT_EQ(logged("update StudentEduDet set Active = 'N'%"), 1);
    EXPECT_EQ(logged("insert into StudentRelieve%"), 1);
    EXPECT_EQ(logged("update StudentDetail set RelieveClass%"), 1);
    // One call for each of the two fees. Each call posts both the debit and the credit, which is
    // why two fees give four journal rows in the numbering test.
    EXPECT_EQ(logged("%sp_InsertAccTran%"), 2);
}

} // namespace
