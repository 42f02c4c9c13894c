// The one receipt save: lines of every kind under one reference, the discount pair, refusals
// that leave nothing behind, the statement log and two workstations saving at once.
#include "ReceiptFixture.h"
#include "shell/ShellTestSupport.h"

using namespace vx;
using namespace vx::test;
using namespace vx::receipts;

namespace {

// Saves receipts into a test database and reads the tables back. SetUp gives one student two
// school fee rows, an arrear and the bus and activity joins; a test then builds a draft, saves it,
// and compares counters, collection rows and journal rows, or a footprint taken before the save.
// The literals lean on the starting counters: the first receipt of a test takes reference 21 and
// number 301, so an extra save early in a test shifts what later lines expect.
class ReceiptSaveTest : public ReceiptFixture {
protected:
    void SetUp() override
    {
        ReceiptFixture::SetUp();
        feeRow(41, 1, 1, QStringLiteral("1000.00"));
        // The last argument puts this fee in study year 2 while fee 41 stays in year 3. A receipt
        // paying both therefore shows whether a row keeps the year of its due or takes the working
        // year.
        feeRow(42, 2, 1, QStringLiteral("500.00"), QVariant(), QVariant(), 2);
        arrearRow(81, 2, 2, QStringLiteral("300.00"));
        busJoin(QStringLiteral("2024-05-01"));
        activityJoin(QStringLiteral("2024-05-01"));
    }
};

TEST_F(ReceiptSaveTest, EveryKindUnderOneReference)
{
    // The receipt discount of 5.00 has to equal the sum of the line discounts, here the 5.00 on
    // fee 41 alone. The bus line's 800.00 and its fine of 15.00 make the 815.00 looked up in the
    // journal further down.
    ReceiptDraft d = draft({sfLine(41, QStringLiteral("1000.00"), QStringLiteral("10.00"), QStringLiteral("5.00")),
                            periodLine(ReceiptLineKind::Bus, 501, QStringLiteral("800.00"), QStringLiteral("15.00")),
                            [] { ReceiptLine a = sfLine(81, QStringLiteral("300.00"), QStringLiteral("0"), QStringLiteral("0"), 2,
                                                        QStringLiteral("TERM II"));
                                 // The arrear is built with the school fee helper, so its kind has
                                 // to be changed afterwards. Left as it was, key 81 would be taken
                                 // for a school fee row instead of an arrear row.
                                 a.kind = ReceiptLineKind::Arrear;
                                 return a; }(),
                            sfLine(42, QStringLiteral("200.50"), QStringLiteral("0"), QStringLiteral("0"), 2,
                                   QStringLiteral("TERM I"), 2),
                            periodLine(ReceiptLineKind::Activity, 701, QStringLiteral("250.00"))},
                           QStringLiteral("5.00"));
    // The bank name ends in two spaces on purpose: the books are still expected on account B01, so
    // the lookup has to match the name without them. The mode "cheque" comes back from the journal
    // as Q.
    d.payment = {QStringLiteral("cheque"), QStringLiteral("CITY BANK  "), QStringLiteral("CH-1"), QDate(2024, 7, 19),
                 QStringLiteral("July fees")};
    // The fee narration is separate from the payment remarks above. The collection rows are
    // expected to carry this text and not "July fees".
    d.feeNarration = QStringLiteral("Term fees");
    const SavedReceipt saved = save(d);
    EXPECT_SAME(saved.tranRefno, QStringLiteral("21"));
    // The counter holds the last reference given out, not the next free one, so after the save it
    // equals the reference returned.
    EXPECT_SAME(counter(QStringLiteral("Tranrefno")), QStringLiteral("21"));
    // Five lines move the receipt counter by a single step to 301, because without book mode the
    // lines share one number.
    EXPECT_SAME(counter(QStringLiteral("FeesRecpno")), QStringLiteral("301"));
    checkReceiptBooks(saved, QStringLiteral("B01"), QStringLiteral("5.00"));
    // The fifth field is the study year: 3 for fee 41 and 2 for fee 42, so the year comes from the
    // due and not from the receipt's date.
    EXPECT_SAME(rows(QStringLiteral("select FeesRefno, Tranno, FeesAmount, FineAmount, Discount, Studyyearid, Narration "
                                    "from StudentFeesCollection where TranRefno = '21' order by FeesRefno")),
                (QStringList{QStringLiteral("41|301|1000.00|10.00|5.00|3|Term fees"),
                             QStringLiteral("42|301|200.50|0.00|0.00|2|Term fees")}));
    // the bus line's own fine is posted with its fee
    EXPECT_SAME(one(QStringLiteral("select Amount || '|' || Paymode || '|' || ChequeNo from AccTran where TranRefno = '21' "
                                   "and TranMode = 'BP' and Trantype = 'D'")),
                QStringLiteral("815.00|Q|CH-1"));
    EXPECT_SAME(count(QStringLiteral("FeesArrearCollection"), QStringLiteral("TranRefno = '21'")), 1);
    EXPECT_SAME(count(QStringLiteral("ActivityFeesCollection"), QStringLiteral("TranRefNo = '21'")), 1);
    // the rows were written ahead of the draw: each took the reference and its number
    EXPECT_SAME(count(QStringLiteral("AccTran"), QStringLiteral("TranRefno <> '21' or Tranno <> 301")), 0);
    EXPECT_SAME(count(QStringLiteral("BusFeesCollection"), QStringLiteral("TranRefNo = '21' and BusTranno = 301")), 1);
    // the dues left: fee 41 settled in full (its discount included), fee 42 partly
    const QStringList left = receiptDues(YearScope::AllYears);
    // The bars around the number keep the filter on a whole field, so a 41 inside an amount or a
    // date does not match.
    EXPECT_SAME(left.filter(QStringLiteral("|41|")), QStringList());
    // Fee 42 owed 500.00 and 200.50 was paid, which leaves 299.50. The dues are read for every
    // year because this fee belongs to year 2.
    EXPECT_SAME(left.filter(QStringLiteral("|42|")),
                QStringList{QStringLiteral("SF|2|42|LAB FEES|TERM I|10/06/2024|10/07/2024|299.50")});
}

TEST_F(ReceiptSaveTest, RefusalsLeaveNothingBehind)
{
    exec(QStringLiteral("insert into FeesBills (FeesBillsID, FeesBillsName) values (1, 'School')"));
    exec(QStringLiteral("insert into FeesBillsNum (FeesBillsID, FeesBillNo, StudyYearid) values (1, 40, 3)"));
    // Fee 1 belongs to book 1, which has a number row for year 3. Fee 2 belongs to book 2, which
    // has none, and the book mode case at the end of the table is refused for that reason.
    exec(QStringLiteral("insert into FeesBillsGroup (FeesBillsID, Feesid, FeesType) values (1, 1, 'S'), (2, 2, 'S')"));
    exec(QStringLiteral("insert into LockDetail (LockDate, LockStatus, Studyyearid) values ('2024-07-10', 'Y', 3)"));
    struct Case {
        const char* name;
        // Changes a draft, rules and book flag that would otherwise be accepted, so the refusal
        // can be traced to what the case altered.
        std::function<void(ReceiptDraft&, ReceiptRules&, bool&)> change;
        QString message;
    };
    // Several cases sit one step past a limit: the lines pay 1000.00 + 500.00 + 300.00 = 1800.00,
    // so a discount of 1800.01 is a cent too much, as is 500.01 on the 500.00 line. Both also
    // break the rule that line discounts add up to the receipt's, which answers "Invalid Amount";
    // the message expected here shows that the upper limits are checked first. The case without
    // lines clears the discount too, so that the missing lines are what gets refused.
    const Case cases[] = {
        {"date after the year", [](ReceiptDraft& d, ReceiptRules&, bool&) { d.date = QDate(2025, 4, 1); },
         QStringLiteral("Please Select Valid Year")},
        {"date on the lock", [](ReceiptDraft& d, ReceiptRules&, bool&) { d.date = QDate(2024, 7, 10); },
         QStringLiteral("Please Select Valid Date")},
        {"third line refused by its procedure", [](ReceiptDraft& d, ReceiptRules&, bool&) { d.lines[2].amount = Money(); },
         QStringLiteral("Please Enter FeesAmount")},
        {"no line", [](ReceiptDraft& d, ReceiptRules&, bool&) { d.lines.clear(); d.discount = Money(); },
         QStringLiteral("Please Select Pending Student No")},
        {"no student", [](ReceiptDraft& d, ReceiptRules&, bool&) { d.studentNo = 0; },
         QStringLiteral("Please Select Pending Student No")},
        {"discount without the right", [](ReceiptDraft&, ReceiptRules& r, bool&) { r.discountRight = false; },
         QStringLiteral("Access Denied")},
        {"negative discount", [](ReceiptDraft& d, ReceiptRules&, bool&) { d.discount = Money::fromCents(-100); },
         QStringLiteral("Invalid Amount")},
        {"negative line amount", [](ReceiptDraft& d, ReceiptRules&, bool&) { d.lines[1].amount = Money::fromCents(-100); },
         QStringLiteral("Invalid Amount")},
        {"negative fine", [](ReceiptDraft& d, ReceiptRules&, bool&) { d.lines[0].fine = Money::fromCents(-1000); },
         QStringLiteral("Invalid Amount")},
        {"negative line discount",
         [](ReceiptDraft& d, ReceiptRules&, bool&) { d.lines[0].discount = Money::fromCents(-1); },
         QStringLiteral("Invalid Amount")},
        {"fine beyond what the column holds",
         [](ReceiptDraft& d, ReceiptRules&, bool&) { d.lines[0].fine = Money::fromText(QStringLiteral("10000000000000")); },
         QStringLiteral("Invalid Amount")},
        {"discount above the paid amounts",
         [](ReceiptDraft& d, ReceiptRules&, bool&) { d.discount = Money::fromText(QStringLiteral("1800.01")); },
         QStringLiteral("Please Enter Valid Discount")},
        {"line discount above its amount",
         [](ReceiptDraft& d, ReceiptRules&, bool&) { d.lines[1].discount = Money::fromText(QStringLiteral("500.01")); },
         QStringLiteral("Please Enter Valid Discount")},
        {"book mode, a line's book without the year's row", [](ReceiptDraft&, ReceiptRules&, bool& book) { book = true; },
         QStringLiteral("Please Select Fees Bills")},
    };
    // One footprint serves the whole table, since a refused save must bring the database back to
    // this same state. A case that leaves something behind therefore also fails the cases after
    // it.
    const QString before = footprint();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiptLine arrear = sfLine(81, QStringLiteral("300.00"), QStringLiteral("0"), QStringLiteral("0"), 2,
                                    QStringLiteral("TERM II"));
        arrear.kind = ReceiptLineKind::Arrear;
        // The draft is built anew on each pass, so a change made by one case cannot reach the
        // next.
        ReceiptDraft d = draft({sfLine(41, QStringLiteral("1000.00")),
                                sfLine(42, QStringLiteral("500.00"), QStringLiteral("0"), QStringLiteral("0"), 2,
                                       QStringLiteral("TERM I"), 2),
                                arrear},
                               QStringLiteral("10.00"));
        // The first line carries the whole 10.00, which keeps line and receipt discounts equal.
        // This comes before the case's change, so a case may upset the balance and not have it
        // restored.
        d.lines[0].discount = d.discount;
        ReceiptRules r = rules();
        bool bookMode = false;
        c.change(d, r, bookMode);
        try {
            save(d, bookMode, r);
            // Reached when the save returns without throwing. It records the failure and lets the
            // loop go on, so the footprint is still compared and the remaining cases still run.
            ADD_FAILURE() << "saved";
        } catch (const DbError& e) {
            EXPECT_SAME(e.message(), c.message);
        }
        EXPECT_SAME(footprint(), before);
    }
}

// The rows carry the line discounts, the books the receipt's: a draft where the two differ is
// refused before anything is drawn.
TEST_F(ReceiptSaveTest, LineDiscountsAddUpToTheReceiptDiscount)
{
    // The amounts probe the sum to the cent: 10.00 + 10.00 is refused against 20.01, while 30.00 +
    // 0.01 + 19.99 is accepted as 50.00. No line discount exceeds the 100.00 its line pays, so the
    // limit per line stays out of the way.
    const struct Case {
        const char* name;
        QStringList lineDiscounts; // of the fee 41, fee 42 and arrear lines
        QString discount;
        // An empty message means that the draft is accepted.
        QString message;
    } cases[] = {
        {"a line discount, none on the receipt", {"50.00", "0", "0"}, "0", "Invalid Amount"},
        {"a receipt discount, none on the lines", {"0", "0", "0"}, "50.00", "Invalid Amount"},
        {"lines above the receipt", {"50.00", "0", "0"}, "20.00", "Invalid Amount"},
        {"lines below the receipt", {"10.00", "10.00", "0"}, "20.01", "Invalid Amount"},
        {"no discount", {"0", "0", "0"}, "0", QString()},
        {"one line's", {"0", "50.00", "0"}, "50.00", QString()},
        {"spread over every line", {"30.00", "0.01", "19.99"}, "50.00", QString()},
    };
    // The three accepted cases pay 100.00 each on arrear 81 and so use up its 300.00 exactly. A
    // further accepted case needs a larger arrear in SetUp.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReceiptLine arrear = sfLine(81, QStringLiteral("100.00"), QStringLiteral("0"), c.lineDiscounts.at(2), 2,
                                    QStringLiteral("TERM II"));
        arrear.kind = ReceiptLineKind::Arrear;
        const ReceiptDraft d = draft({sfLine(41, QStringLiteral("100.00"), QStringLiteral("0"), c.lineDiscounts.at(0)),
                                      sfLine(42, QStringLiteral("100.00"), QStringLiteral("0"), c.lineDiscounts.at(1), 2,
                                             QStringLiteral("TERM I"), 2),
                                      arrear},
                                     c.discount);
        // Taken again on each pass, unlike in the refusal test, because the accepted cases leave
        // their receipts in place.
        const QString before = footprint();
        SavedReceipt saved;
        QString message;
        try {
            saved = save(d);
        } catch (const DbError& e) {
            message = e.message();
        }
        // The text stays empty when nothing is thrown, so this one comparison catches a wrong
        // refusal, a missing refusal and a wrong reason.
        EXPECT_SAME(message, c.message);
        // After a refusal there is no saved receipt to look up, so the pass ends with the
        // footprint check.
        if (!message.isEmpty()) {
            EXPECT_SAME(footprint(), before);
            continue;
        }
        checkReceiptBooks(saved, QStringLiteral("CASH"), Money::fromText(c.discount).toString());
        // The discounts lie in two tables, one for school fees and one for arrears. With "union
        // all" equal discounts stay separate rows; a plain "union" would merge two of 10.00 and
        // count them once. The expected text goes through Money so that "0" is written the way the
        // column's sum is.
        EXPECT_SAME(one(QStringLiteral("select sum(Discount) from (select Discount from StudentFeesCollection "
                                       "where TranRefno = ? union all select Discount from FeesArrearCollection "
                                       "where TranRefno = ?) as l"),
                        {saved.tranRefno, saved.tranRefno}),
                    Money::fromText(c.discount).toString());
    }
}

// A screen that fills no narration stores '' as the column's default does, and so does any other
// caller of the procedure.
TEST_F(ReceiptSaveTest, EmptyNarrationsAreStoredAsEmptyText)
{
    ReceiptDraft d = draft({sfLine(41, QStringLiteral("100.00"))});
    d.payment.remarks = QString();
    save(d);
    // Calls the procedure without the save around it. The QVariant has the type QString but no
    // value, so it is bound as a database null, and reference 99 keeps this row apart from the
    // receipt saved above.
    call(QStringLiteral("sp_InsertStudentFeesCollection"),
         argsFor(QStringLiteral("sp_InsertStudentFeesCollection"),
                 {{QStringLiteral("@StudentNo"), kDuesStudent}, {QStringLiteral("@FeesName"), QStringLiteral("TUITION FEES")},
                  {QStringLiteral("@FeesTermName"), QStringLiteral("TERM I")}, {QStringLiteral("@FeesRefno"), 41},
                  {QStringLiteral("@TranRefno"), QStringLiteral("99")}, {QStringLiteral("@FeesAmount"), 5},
                  {QStringLiteral("@FeesNarration"), QVariant(QMetaType::fromType<QString>())}}));
    EXPECT_SAME(rows(QStringLiteral("select TranRefno, Narration from StudentFeesCollection order by TranRefno")),
                (QStringList{QStringLiteral("21|"), QStringLiteral("99|")}));
    // The test for null is made by the database, which keeps null and '' apart.
    EXPECT_SAME(one(QStringLiteral("select count(*) from AccTran where TranRefno = '21' and Narration is null")),
                QStringLiteral("0"));
}

TEST_F(ReceiptSaveTest, DatesAtTheYearsEdgesAndAfterTheLockAreTaken)
{
    // This lock falls on the first day tried below but has status N. It must not count, or the
    // save on 1 April would be refused.
    exec(QStringLiteral("insert into LockDetail (LockDate, LockStatus, Studyyearid) values ('2024-04-01', 'N', 3)"));
    // The first and last day of the working year, both of which belong to it. The two saves take
    // references 21 and 22.
    for (const QDate& date : {QDate(2024, 4, 1), QDate(2025, 3, 31)}) {
        ReceiptDraft d = draft({sfLine(41, QStringLiteral("100.00"))});
        d.date = date;
        const SavedReceipt saved = save(d);
        checkReceiptBooks(saved, QStringLiteral("CASH"), QStringLiteral("0"));
    }
    // The same row now becomes a lock in force. A receipt on 10 July itself is refused in the
    // table of refusals, so 11 July is the earliest day after it that passes.
    exec(QStringLiteral("update LockDetail set LockStatus = 'Y', LockDate = '2024-07-10'"));
    ReceiptDraft d = draft({sfLine(41, QStringLiteral("100.00"))});
    d.date = QDate(2024, 7, 11);
    // Two receipts were saved in the loop, so the third one takes 23.
    EXPECT_SAME(save(d).tranRefno, QStringLiteral("23"));
}

TEST_F(ReceiptSaveTest, BookModeReceiptCarriesEachBooksNumber)
{
    exec(QStringLiteral("insert into FeesBills (FeesBillsID, FeesBillsName) values (1, 'School'), (2, 'Transport')"));
    // Book 1 last gave out 40 and book 2 last gave out 7, both for year 3. The next numbers are
    // therefore 41 and 8.
    exec(QStringLiteral("insert into FeesBillsNum (FeesBillsID, FeesBillNo, StudyYearid) values (1, 40, 3), (2, 7, 3)"));
    exec(QStringLiteral("insert into FeesBillsGroup (FeesBillsID, Feesid, FeesType) values (1, 1, 'S'), (2, 101, 'B')"));
    const SavedReceipt saved = save(draft({sfLine(41, QStringLiteral("1000.00"), QStringLiteral("0"), QStringLiteral("50.00")),
                                           periodLine(ReceiptLineKind::Bus, 501, QStringLiteral("800.00"))},
                                          QStringLiteral("50.00")),
                                    true);
    // One entry for each line in the order of the draft, holding the number and then its book: the
    // school fee gets 41 from book 1, the bus fee 8 from book 2.
    EXPECT_EQ(saved.numbers, (QList<LineNumber>{{41, 1}, {8, 2}}));
    checkReceiptBooks(saved, QStringLiteral("CASH"), QStringLiteral("50.00"));
    // the discount pair carries the last line's number
    EXPECT_SAME(one(QStringLiteral("select Tranno from AccTran where TranMode = 'FD' and Trantype = 'D'")),
                QStringLiteral("8"));
    EXPECT_SAME(one(QStringLiteral("select FeesBillsid || '|' || BusTranno from BusFeesCollection")),
                QStringLiteral("2|8"));
}

TEST_F(ReceiptSaveTest, StatementLogRecordsEveryCallInTheTransaction)
{
    CollectionContext c = context();
    c.logStatements = true;
    const int before = count(QStringLiteral("TempNetAdminQry"));
    // Calls saveReceipt directly because the changed context has to be passed in.
    const SavedReceipt saved = saveReceipt(gConn(), c, NumberingDesign::feeReceipts(false), rules(),
                                           draft({sfLine(41, QStringLiteral("100.00"), QStringLiteral("0"), QStringLiteral("1.00"))},
                                                 QStringLiteral("1.00")));
    // the two counter draws, the line and the discount pair, by the context's flag alone
    EXPECT_EQ(count(QStringLiteral("TempNetAdminQry")) - before, 4);
    // Both journal rows of the discount pair are posted by a single logged call.
    EXPECT_EQ(count(QStringLiteral("TempNetAdminQry"), QStringLiteral("cast(Qry as text) ilike '%sp_insertacctran%'")), 1);
    // the calls are logged with the reference and number the statement drew
    const QString drawn = QStringLiteral("%p_tranrefno => ''%1''%p_tranno => %2,%").arg(saved.tranRefno).arg(saved.lastNumber);
    // The doubled quotes are needed because the pattern stands inside an SQL literal. The comma
    // after the number keeps 301 from matching 3010. Two entries match, the line and the discount
    // pair, as the draws come before there is a number to pass.
    EXPECT_EQ(count(QStringLiteral("TempNetAdminQry"), QStringLiteral("cast(Qry as text) ilike '%1'").arg(drawn)), 2);
}

TEST_F(ReceiptSaveTest, OverlappingSavesTakeDifferentNumbers)
{
    QString mine;
    const QString otherError = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) { // another save's first draws, held until it commits
            // Taking both counters here uses up 21 and 301, though this side writes no receipt
            // rows.
            drawCounter(db, QStringLiteral("Tranrefno"), false);
            drawCounter(db, QStringLiteral("FeesRecpno"), false);
        },
        [&] { mine = save(draft({sfLine(41, QStringLiteral("200.00"))})).tranRefno; });
    EXPECT_SAME(otherError, QString());
    // The save had to wait for the other transaction and go on from its values. Reading the
    // counter without waiting would have given 21 a second time.
    EXPECT_SAME(mine, QStringLiteral("22"));
    EXPECT_SAME(rows(QStringLiteral("select TranRefno || '|' || Tranno || '|' || FeesAmount from StudentFeesCollection "
                                    "order by TranRefno")),
                QStringList{QStringLiteral("22|302|200.00")});
}

// Four workstations save three receipts each at once, each for a student of its own: the
// references and numbers follow on with none twice, and every row written ahead of a draw took
// its receipt's reference and number.
TEST_F(ReceiptSaveTest, WorkstationsSavingAtOnceNumberEveryRowInTurn)
{
    constexpr int kStations = 4;
    constexpr int kEach = 3;
    for (int i = 0; i < kStations; ++i) {
        // The first station uses the student the fixture already has, so just the other three are
        // added.
        if (i > 0)
            addStudent(kDuesStudent + i, 20 + i, QStringLiteral("S%1").arg(i), kDuesYear);
        feeRow(900 + i, 1, 1, QStringLiteral("1000.00"), QVariant(), QVariant(), kDuesYear, kDuesStudent + i);
        feeRow(950 + i, 2, 1, QStringLiteral("1000.00"), QVariant(), QVariant(), kDuesYear, kDuesStudent + i);
    }
    // Counts the stations whose connection is open, so that they start saving together instead of
    // one after another.
    std::atomic<int> ready{0};
    // A thread writes to its own slot alone, and the slots are read after the joins, so no lock is
    // needed.
    QString errors[kStations];
    std::thread stations[kStations];
    for (int i = 0; i < kStations; ++i) {
        // The index is captured by value because the loop goes on changing it while the thread
        // runs.
        stations[i] = std::thread([&, i] {
            const QString name = uniqueName(QStringLiteral("station"));
            {
                // A Qt database connection may be used only in the thread that opened it, so it is
                // opened here. The inner block destroys the handle before removeDatabase, which
                // would otherwise find the connection still in use.
                QSqlDatabase db = tdb.openSecondConnection(name);
                ++ready;
                // Waits for the others for about a second, 500 rounds of 2 ms, so a station that
                // cannot connect does not hold up the rest for good.
                for (int n = 0; n < 500 && ready < kStations; ++n)
                    QThread::msleep(2);
                // An exception leaving a std::thread ends the whole program, so a refusal is kept
                // as text and checked by the main thread.
                try {
                    for (int k = 0; k < kEach; ++k) {
                        ReceiptDraft d = draft({sfLine(900 + i, QStringLiteral("10.00"), QStringLiteral("0"),
                                                       QStringLiteral("1.00")),
                                                sfLine(950 + i, QStringLiteral("20.00"), QStringLiteral("0"),
                                                       QStringLiteral("0"), 2)},
                                               QStringLiteral("1.00"));
                        d.studentNo = kDuesStudent + i;
                        saveReceipt(db, context(), NumberingDesign::feeReceipts(false), rules(), d);
                    }
                } catch (const DbError& e) {
                    errors[i] = e.message();
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
    }
    // The joins come before the checks, since the counters and rows are final once the last
    // station is done.
    for (std::thread& t : stations)
        t.join();
    for (const QString& e : errors)
        EXPECT_SAME(e, QString());
    // Four stations with three receipts make 12, so the counters end at 32 and 312. Twelve
    // distinct references from 21 to 32 leave room for neither a gap nor a repeat, and two lines
    // per receipt give 24 rows.
    constexpr int kReceipts = kStations * kEach;
    EXPECT_SAME(counter(QStringLiteral("Tranrefno")), QString::number(20 + kReceipts));
    EXPECT_SAME(counter(QStringLiteral("FeesRecpno")), QString::number(300 + kReceipts));
    // each reference once, its two lines under one number, the numbers one after another
    EXPECT_SAME(rows(QStringLiteral("select count(distinct TranRefno) || '|' || count(distinct Tranno) || '|' "
                                    "|| min(cast(TranRefno as int)) || '|' || max(cast(TranRefno as int)) || '|' "
                                    "|| min(cast(Tranno as int)) || '|' || max(cast(Tranno as int)) || '|' || count(*) "
                                    "from StudentFeesCollection")),
                QStringList{QStringLiteral("%1|%1|21|%2|301|%3|%4").arg(kReceipts).arg(20 + kReceipts).arg(300 + kReceipts)
                                .arg(2 * kReceipts)});
    // Looks for a reference whose lines disagree on the number or the student, which would mean
    // that two receipts had been mixed.
    EXPECT_SAME(count(QStringLiteral("StudentFeesCollection"),
                      QStringLiteral("TranRefno in (select TranRefno from StudentFeesCollection group by TranRefno "
                                     "having count(distinct Tranno) <> 1 or count(distinct StudentNo) <> 1)")),
                0);
    // every journal row under a drawn reference with its receipt's number, each reference the
    // same rows, none left under a stand-in
    EXPECT_SAME(count(QStringLiteral("AccTran"), QStringLiteral("not exists (select 1 from StudentFeesCollection s "
                                                                "where s.TranRefno = AccTran.TranRefno "
                                                                "and cast(s.Tranno as int) = AccTran.Tranno)")),
                0);
    // Six journal rows per receipt: two for the discount pair and four for the two fee lines.
    EXPECT_SAME(one(QStringLiteral("select count(distinct TranRefno) || '|' || count(*) / count(distinct TranRefno) "
                                   "from AccTran")),
                QStringLiteral("%1|6").arg(kReceipts));
    // Rows written before the draw carry a reference starting with # and a negative number until
    // the real ones replace them.
    EXPECT_SAME(count(QStringLiteral("AccTran"), QStringLiteral("TranRefno like '#%' or Tranno < 0")), 0);
}

} // namespace
