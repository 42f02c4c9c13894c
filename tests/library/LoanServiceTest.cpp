// Issue and return: the loan's life, the late fine and its posting, the refusals and the races
// of two workstations.
#include "LibraryFixture.h"
#include "core/TypedNumber.h"
#include "shell/ShellTestSupport.h"

using namespace vx;
using namespace vx::test;
using library::BorrowerKind;

namespace {

// Exercises saveIssue() and saveReturn() through the fixture's issue() and giveBack(), along with
// the rule functions that give the limit and the fine. An issue takes the next BookIssueNo,
// records borrower and copies and sets each copy's status to O. A return takes the next Tranrefno
// and BookRecpNo, writes a receipt row for each copy and sets the status back to I. The caller
// works out the fine and passes it in; the save stores that amount and posts a cash and fine pair
// only when it is above zero. A refused save must leave tables and counters as they were.
class LoanServiceTest : public LibraryFixture {};

// Staff 7 and student 7 share a number; a title without author or category lends like any other.
TEST_F(LoanServiceTest, IssueReturnAndReissueKeepOneOpenLoanRule)
{
    // Spaces and leading zeros around the number are removed before it is stored, so " 007 " and
    // "007" both become 7. The counter stands at 40, which makes the first issue 41.
    EXPECT_EQ(issue(BorrowerKind::Staff, QStringLiteral(" 007 "), {copy(2, QStringLiteral("2100"))}), 41);
    EXPECT_EQ(issue(BorrowerKind::Student, QStringLiteral("007"), {copy(1, QStringLiteral("1100"))}), 42);
    EXPECT_SAME(rows(QStringLiteral("select IssueNo, IDNo, StaffStudent from BookIssue order by 1")),
                QStringList({QStringLiteral("41|7|F"), QStringLiteral("42|7|S")}));
    // Both rows hold the number 7, so the name can only come out right if the kind, F or S,
    // decides which table is asked.
    EXPECT_SAME(rows(QStringLiteral("select i.IssueNo, ") + library::borrowerName(QStringLiteral("i"))
                     + QStringLiteral(" from BookIssue i order by 1")),
                QStringList({QStringLiteral("41|RAVI"), QStringLiteral("42|ASHA")}));
    // each kind sees only its own issues
    EXPECT_SAME(rows(QStringLiteral("select IssueNo from BookIssue i where ") + library::borrowerIssues(QStringLiteral("i")),
                     {QStringLiteral("S"), QStringLiteral("7")}),
                QStringList{QStringLiteral("42")});
    EXPECT_SAME(openLoans(), QStringList({QStringLiteral("41|2|2100"), QStringLiteral("42|1|1100")}));
    // The fixture stores this copy with a null status, which counts as in the library: it could be
    // lent, and now reads O.
    EXPECT_SAME(status(2, QStringLiteral("2100")), QStringLiteral("O"));

    const library::SavedReturn back = giveBack({{41, copy(2, QStringLiteral("2100")), Money()}}, QDate(2024, 7, 3));
    // One past the fixture's 60, as the reference is one past 20. The return uses up a reference
    // even though nothing is posted.
    EXPECT_EQ(back.recpNo, 61);
    EXPECT_SAME(back.tranRefno, QStringLiteral("21"));
    EXPECT_SAME(openLoans(), QStringList{QStringLiteral("42|1|1100")});
    EXPECT_SAME(status(2, QStringLiteral("2100")), QStringLiteral("I"));
    EXPECT_SAME(rows(QStringLiteral("select RecpNo, RecpDate::date, BookIssueNo, BookNo, BookId, Fine, Tranrefno from BookReceipt")),
                QStringList{QStringLiteral("61|2024-07-03|41|2100|2|0.00|21")});
    EXPECT_EQ(count(QStringLiteral("AccTran")), 0) << "no fine, no posting";

    // lent again: two loans of the copy, only the new one open
    EXPECT_EQ(issue(BorrowerKind::Student, QStringLiteral("8"), {copy(2, QStringLiteral("2100"))}), 43);
    EXPECT_SAME(openLoans(), QStringList({QStringLiteral("42|1|1100"), QStringLiteral("43|2|2100")}));
}

// Borrower names come by the student number's index, and only from a number written as stored.
TEST_F(LoanServiceTest, BorrowerNamesFoundByTheStudentIndex)
{
    EXPECT_EQ(issue(BorrowerKind::Student, QStringLiteral("7"), {copy(1, QStringLiteral("1100"))}), 41);
    // Written straight into the table, because saveIssue() would store 007 as 7 and refuse X7.
    exec(QStringLiteral("insert into BookIssue (IssueNo, IssueDate, IDNo, StaffStudent) values "
                        "(90, '2024-07-01', '007', 'S'), (91, '2024-07-01', 'X7', 'S')"));
    const QString names = QStringLiteral("select i.IssueNo, ") + library::borrowerName(QStringLiteral("i"))
        + QStringLiteral(" from BookIssue i order by 1");
    // Issue 90 gets no name although student 7 exists, as the stored text must match exactly. X7
    // must give null too, not a conversion error that stops the whole query.
    EXPECT_SAME(rows(names), QStringList({QStringLiteral("41|ASHA"), QStringLiteral("90|~"), QStringLiteral("91|~")}));
    // On a table of a few rows the planner prefers a whole read even where an index fits, so the
    // check needs more rows than the fixture has.
    constexpr int others = 300;
    addUnrelatedRows(others);
    // Runs the name query and looks at which tables were read whole; StudentDetail must not be
    // among them.
    EXPECT_FALSE(tablesReadWhole([&] { rows(names); }, others).contains(QStringLiteral("studentdetail")));
}

// The fine of a return from the rule in force, then saved as confirmed: a posting only above 0.
TEST_F(LoanServiceTest, LateFineFollowsTheRuleInForce)
{
    struct Case {
        const char* name;
        BorrowerKind kind;
        const char* borrower;
        // Put into the insert as it stands, brackets included. An empty text means that the table
        // stays empty.
        const char* rules; // LibraryCond rows: (StaffBooks, StudentBooks, StaffDays, StudentDays, Classid, FinePerDay)
        QDate returned;    // issued 1 September
        const char* computed;
        // Without a value the computed fine is saved unchanged; "0" is a value and waives it.
        std::optional<const char*> typed; // the librarian's amount, when changed
        const char* stored;
    };
    const QDate issued(2024, 9, 1);
    // The due day is the issue day plus the allowed days plus one. With 7 days from 1 September it
    // is the 9th, so the 12th is 3 days late and costs 3 x 2 = 6.00. Staff with 3 days are due on
    // the 5th, and the 10th costs 5 x 1.5 = 7.50. A student is judged by the row of the own class
    // alone, so another class's row or the general row gives no fine, and neither does a null
    // rate.
    const Case cases[] = {
        {"class row, late", BorrowerKind::Student, "7", "(null, 2, null, 7, 41, 2)", QDate(2024, 9, 12), "6.00", {}, "6.00"},
        {"class row, due day", BorrowerKind::Student, "7", "(null, 2, null, 7, 41, 2)", QDate(2024, 9, 9), "0.00", {}, "0.00"},
        {"class row, early", BorrowerKind::Student, "7", "(null, 2, null, 7, 41, 2)", QDate(2024, 9, 8), "0.00", {}, "0.00"},
        {"other class's row", BorrowerKind::Student, "8", "(null, 2, null, 7, 41, 2)", QDate(2024, 9, 30), "0.00", {}, "0.00"},
        {"general row is not the students'", BorrowerKind::Student, "7", "(2, 2, 3, 3, null, 1.5)", QDate(2024, 9, 30), "0.00", {}, "0.00"},
        {"staff days", BorrowerKind::Staff, "7", "(2, 2, 3, 20, null, 1.5)", QDate(2024, 9, 10), "7.50", {}, "7.50"},
        {"no rate", BorrowerKind::Student, "7", "(null, 2, null, 7, 41, null)", QDate(2024, 10, 30), "0.00", {}, "0.00"},
        {"no row", BorrowerKind::Staff, "7", "", QDate(2024, 10, 30), "0.00", {}, "0.00"},
        {"lowered", BorrowerKind::Student, "7", "(null, 2, null, 7, 41, 2)", QDate(2024, 9, 12), "6.00", "2.5", "2.50"},
        {"waived", BorrowerKind::Student, "7", "(null, 2, null, 7, 41, 2)", QDate(2024, 9, 12), "6.00", "0", "0.00"},
    };
    // Counts the saved returns, as the receipt counter must stand at 60 + n after each of them.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without rules, so the row of the case before cannot decide its fine.
        exec(QStringLiteral("delete from LibraryCond"));
        if (*c.rules)
            exec(QStringLiteral("insert into LibraryCond (StaffBooks, StudentBooks, StaffDays, StudentDays, Classid, "
                                "FinePerDay) values ") + QLatin1String(c.rules));
        // The same copy is lent in each pass, which works only because the return at the end of
        // the pass before has released it.
        const qint64 issueNo = issue(c.kind, QLatin1String(c.borrower), {copy(1, QStringLiteral("1101"))}, issued);
        // The last argument is the study year, in which the student's class is looked up.
        const library::LoanRule rule = library::ruleOf(gConn(), c.kind, QByteArray(c.borrower).toLongLong(), 3);
        const Money computed = library::lateFine(rule, issued, c.returned);
        EXPECT_SAME(computed.toString(), QString::fromLatin1(c.computed));
        // The typed amount replaces the computed one entirely: 2.5 is stored as 2.50 although 6.00
        // was due.
        const Money fine = c.typed ? Money::fromText(QLatin1String(*c.typed)) : computed;
        const QString refsBefore = setting(QStringLiteral("Tranrefno"));
        const library::SavedReturn back = giveBack({{issueNo, copy(1, QStringLiteral("1101")), fine}}, c.returned);
        ++n;
        // Exactly one reference for each return, whether or not a fine is posted under it.
        EXPECT_EQ(setting(QStringLiteral("Tranrefno")).toInt(), refsBefore.toInt() + 1);
        EXPECT_SAME(setting(QStringLiteral("BookRecpNo")), QString::number(60 + n));
        EXPECT_SAME(one(QStringLiteral("select Fine from BookReceipt where Tranrefno = ?"), {back.tranRefno}),
                    QString::fromLatin1(c.stored));
        const QStringList posted = journal(back.tranRefno);
        // Cash is debited against the fine account and the fine account credited against cash,
        // with the same amount in both lines.
        if (fine > Money()) {
            const QString amount = fine.toString();
            EXPECT_SAME(posted, QStringList({QStringLiteral("CASH|FINE|%1|BR|D|0").arg(amount),
                                             QStringLiteral("FINE|CASH|%1|BR|C|1").arg(amount)}));
            // The distinct query must come down to one row, so both lines share the narration, the
            // receipt number and the pay mode. StudentNo is 0 even when the borrower is a student.
            EXPECT_SAME(one(QStringLiteral("select distinct Narration || '|' || Tranno || '|' || Paymode || '|' || "
                                           "StudentNo from AccTran where TranRefno = ?"),
                            {back.tranRefno}),
                        QStringLiteral("1101 - RETURN FINE |%1|C|0").arg(back.recpNo));
        } else {
            EXPECT_SAME(posted, QStringList());
        }
    }
    // Looks over the postings of all cases together: under each reference the debits must equal
    // the credits.
    EXPECT_SAME(unbalanced(), QStringList());
    // the largest rate thirty years late: beyond what a fine can be, never wrapped round
    const library::LoanRule steep{true, 2, 0, kLargestStoredAmount};
    // No days are allowed and nearly 11,000 are charged at the largest amount a fine can have. A
    // product that wrapped round could come out small or negative; a result above the limit is one
    // that saveReturn() refuses.
    EXPECT_GT(library::lateFine(steep, QDate(1995, 1, 1), QDate(2025, 1, 1)), kLargestStoredAmount);
}

// Without a matching row the limit is 10, but a row that is found with a null count gives 0, so an
// empty count stops lending instead of falling back to 10.
TEST_F(LoanServiceTest, LimitIsTheRuleRowsCountOrTen)
{
    struct Case {
        BorrowerKind kind;
        qint64 number;
        // The columns that should not be read are filled with 9, so a limit taken from the wrong
        // one shows at once. Student 7 is in class 41 and gets 2 from its row; student 8 is in
        // class 42 and staff have no class, so the same row leaves both at 10.
        const char* rules;
        int limit;
    } cases[] = {
        {BorrowerKind::Student, 7, "", 10},
        {BorrowerKind::Student, 7, "(9, 2, 9, 9, 41, null)", 2},
        {BorrowerKind::Student, 7, "(9, null, 9, 9, 41, null)", 0},
        {BorrowerKind::Student, 8, "(9, 2, 9, 9, 41, null)", 10},
        {BorrowerKind::Staff, 7, "(3, 2, 9, 9, null, null)", 3},
        {BorrowerKind::Staff, 7, "(9, 2, 9, 9, 41, null)", 10},
    };
    for (const Case& c : cases) {
        exec(QStringLiteral("delete from LibraryCond"));
        if (*c.rules)
            exec(QStringLiteral("insert into LibraryCond (StaffBooks, StudentBooks, StaffDays, StudentDays, Classid, "
                                "FinePerDay) values ") + QLatin1String(c.rules));
        EXPECT_EQ(library::loanLimit(library::ruleOf(gConn(), c.kind, c.number, 3)), c.limit) << c.rules;
    }
}

// Each case must be refused with its own message, and after all of them the counters, tables and
// copy states are compared with those before.
TEST_F(LoanServiceTest, RefusalsWriteNothing)
{
    // Puts 1100 out and leaves 1101 in, which the cases below rely on for copies that are lent,
    // free or never lent.
    const qint64 lent = issue(BorrowerKind::Staff, QStringLiteral("7"), {copy(1, QStringLiteral("1100"))});
    // Student 8 still exists but is no longer active, and must be refused like an unknown one.
    exec(QStringLiteral("update StudentDetail set Active = 'N' where StudentNo = 8"));
    struct Case {
        const char* name;
        // Kept as a function so that it runs inside refusalOf(), which turns the DbError into its
        // text.
        std::function<void()> save;
        const char* refusal;
    };
    // In the case of a copy that is out, the free 1101 comes first, so the refusal arrives only at
    // the second copy and the first must not stay lent. A copy is known by title and number
    // together: 1101 belongs to title 1, so asking for it under title 2 finds nothing. The fine
    // one cent above the largest amount marks the upper limit, and a loan listed twice in one
    // return is refused at its second entry.
    const Case cases[] = {
        {"unknown staff", [] { issue(BorrowerKind::Staff, QStringLiteral("9"), {copy(1, QStringLiteral("1101"))}); },
         "Please Select Valid Staff"},
        {"withdrawn student", [] { issue(BorrowerKind::Student, QStringLiteral("8"), {copy(1, QStringLiteral("1101"))}); },
         "Please Select Valid StudentName"},
        {"student number not a number", [] { issue(BorrowerKind::Student, QStringLiteral("7A"), {copy(1, QStringLiteral("1101"))}); },
         "Please Select Valid StudentName"},
        {"empty issue", [] { issue(BorrowerKind::Staff, QStringLiteral("7"), {}); }, "Nothing to save"},
        {"copy twice", [] { issue(BorrowerKind::Staff, QStringLiteral("7"), {copy(1, QStringLiteral("1101")), copy(1, QStringLiteral("1101"))}); },
         "Please Select Valid "},
        {"copy out", [] { issue(BorrowerKind::Staff, QStringLiteral("7"), {copy(1, QStringLiteral("1101")), copy(1, QStringLiteral("1100"))}); },
         "Book No 1100 is not in the library"},
        {"no such copy", [] { issue(BorrowerKind::Staff, QStringLiteral("7"), {copy(2, QStringLiteral("1101"))}); },
         "Book No 1101 is not in the library"},
        {"empty return", [] { giveBack({}, QDate(2024, 7, 2)); }, "Nothing to save"},
        {"negative fine", [lent] { giveBack({{lent, copy(1, QStringLiteral("1100")), -Money::fromText(QStringLiteral("1"))}}, QDate(2024, 7, 2)); },
         "Invalid Amount"},
        {"fine beyond its column", [lent] { giveBack({{lent, copy(1, QStringLiteral("1100")), kLargestStoredAmount + Money::fromCents(1)}},
                                                     QDate(2024, 7, 2)); },
         "Invalid Amount"},
        {"loan twice", [lent] { giveBack({{lent, copy(1, QStringLiteral("1100")), Money::fromText(QStringLiteral("3"))},
                                          {lent, copy(1, QStringLiteral("1100")), Money::fromText(QStringLiteral("3"))}},
                                         QDate(2024, 7, 2)); },
         "Book No 1100 is already returned"},
        {"never lent", [lent] { giveBack({{lent, copy(1, QStringLiteral("1101")), Money()}}, QDate(2024, 7, 2)); },
         "Book No 1101 is already returned"},
    };
    // Read as text pairs such as Tranrefno=20, so that one comparison covers all three counters.
    const QStringList before = rows(QStringLiteral("select Accessid || '=' || Value from AccessControl where Accessid in "
                                                   "('Tranrefno', 'BookIssueNo', 'BookRecpNo') order by 1"));
    for (const Case& c : cases) {
        // An empty text would mean that the save went through, which fails here because each case
        // names a message.
        EXPECT_SAME(refusalOf(c.save), QString::fromLatin1(c.refusal)) << c.name;
    }
    // A number drawn before the refusal must be given back with the rest of the save, otherwise
    // the series would have gaps.
    EXPECT_SAME(rows(QStringLiteral("select Accessid || '=' || Value from AccessControl where Accessid in "
                                    "('Tranrefno', 'BookIssueNo', 'BookRecpNo') order by 1")),
                before);
    // The one issue is the loan made at the start of the test.
    EXPECT_EQ(count(QStringLiteral("BookIssue")), 1);
    EXPECT_EQ(count(QStringLiteral("BookReceipt")), 0);
    EXPECT_EQ(count(QStringLiteral("AccTran")), 0);
    EXPECT_SAME(status(1, QStringLiteral("1101")), QStringLiteral("I"));
}

// The receipt date lies in the working year and on or after each copy's issue; a refused return
// writes nothing, its fines included.
TEST_F(LoanServiceTest, ReturnDatedInTheWorkingYearAndNotBeforeItsIssue)
{
    // One loan is dated on the first day of the working year and the other on 1 July, so both
    // limits of the date can be tried.
    const qint64 first = issue(BorrowerKind::Staff, QStringLiteral("7"), {copy(1, QStringLiteral("1100"))}, QDate(2024, 4, 1));
    const qint64 later = issue(BorrowerKind::Staff, QStringLiteral("7"), {copy(1, QStringLiteral("1101"))}, QDate(2024, 7, 1));
    const Money fine = Money::fromText(QStringLiteral("5"));
    const library::ReturnCopy a{first, copy(1, QStringLiteral("1100")), fine};
    const library::ReturnCopy b{later, copy(1, QStringLiteral("1101")), fine};
    // The order of the cases matters: the refused ones come first and need both loans still open,
    // and the last two close them. On 2 May the first copy alone would pass, but the second was
    // issued on 1 July, so neither is saved. 31 March lies before the year and before the issue,
    // and the year is what gets reported.
    const struct {
        const char* name;
        QList<library::ReturnCopy> copies;
        QDate day;
        const char* refusal; // empty: saved
    } cases[] = {
        {"day before the year", {a}, QDate(2024, 3, 31), "Please Select Valid Year"},
        {"day after the year", {b}, QDate(2025, 4, 1), "Please Select Valid Year"},
        {"day before its issue", {b}, QDate(2024, 6, 30), "Please Select Valid Date"},
        {"one of two before its issue", {a, b}, QDate(2024, 5, 2), "Please Select Valid Date"},
        {"first day of the year, its issue day", {a}, QDate(2024, 4, 1), ""},
        {"last day of the year", {b}, QDate(2025, 3, 31), ""},
    };
    for (const auto& c : cases) {
        const QString refsBefore = setting(QStringLiteral("Tranrefno"));
        EXPECT_SAME(refusalOf([&] { giveBack(c.copies, c.day); }), QString::fromLatin1(c.refusal)) << c.name;
        // A saved return does take a reference, so the counter is compared only where a refusal
        // was expected.
        if (*c.refusal) {
            EXPECT_SAME(setting(QStringLiteral("Tranrefno")), refsBefore) << c.name;
        }
    }
    EXPECT_SAME(rows(QStringLiteral("select BookNo, RecpDate::date from BookReceipt order by 1")),
                QStringList({QStringLiteral("1100|2024-04-01"), QStringLiteral("1101|2025-03-31")}));
    // The fine is posted on the receipt's date, not on the day the save runs.
    EXPECT_SAME(rows(QStringLiteral("select distinct Trandate::date from AccTran order by 1")),
                QStringList({QStringLiteral("2024-04-01"), QStringLiteral("2025-03-31")}));
    // Two returns with a fine of 5 each, and two lines for each fine. A refused return that had
    // posted would raise this.
    EXPECT_EQ(count(QStringLiteral("AccTran")), 4);
    EXPECT_SAME(openLoans(), QStringList());
}

// The first function writes what another workstation's issue of the copy would write, number 41
// included; the second is our own save of the same copy. Just one loan may come out of it.
TEST_F(LoanServiceTest, TwoIssuesOfOneCopyLendItOnce)
{
    const QString theirs = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            execQuery(db, QStringLiteral("update AccessControl set Value = '41' where Accessid = 'BookIssueNo'"));
            execQuery(db, QStringLiteral("insert into BookIssue (IssueNo, IssueDate, IDNo, StaffStudent) values (41, '2024-07-01', '8', 'S')"));
            execQuery(db, QStringLiteral("insert into BookIssueDet (IssueNo, BookNo, BookId) values (41, '1101', 1)"));
            execQuery(db, QStringLiteral("update BookStock set Status = 'O' where BookID = 1 and BookNo = '1101'"));
        },
        [&] {
            // Our save must see the status as the other side left it. Deciding on an earlier
            // reading would lend the copy a second time.
            EXPECT_SAME(refusalOf([] { issue(BorrowerKind::Staff, QStringLiteral("7"), {copy(1, QStringLiteral("1101"))}); }),
                        QStringLiteral("Book No 1101 is not in the library"));
        });
    // An empty text here means that the other side's statements went through.
    EXPECT_SAME(theirs, QString());
    EXPECT_SAME(openLoans(), QStringList{QStringLiteral("41|1|1101")});
    // Stays at the number the other side took, so our refused save has not used up 42.
    EXPECT_SAME(setting(QStringLiteral("BookIssueNo")), QStringLiteral("41"));
}

// The same race for a return: the other workstation's receipt closes the loan first, and our
// return of it brings a fine of 4 that must not be posted.
TEST_F(LoanServiceTest, TwoReturnsOfOneLoanTakeItBackOnce)
{
    const qint64 lent = issue(BorrowerKind::Staff, QStringLiteral("7"), {copy(1, QStringLiteral("1101"))});
    const QString theirs = shelltest::raceAnotherWorkstation(
        tdb,
        [lent](QSqlDatabase& db) {
            execQuery(db, QStringLiteral("update AccessControl set Value = '21' where Accessid = 'Tranrefno'"));
            // The other side takes the copy back without a fine, so a line in AccTran could only
            // come from our refused save.
            execQuery(db, QStringLiteral("insert into BookReceipt (RecpNo, RecpDate, BookIssueNo, BookNo, BookId, Fine, "
                                         "Tranrefno) values (61, '2024-07-30', ?, '1101', 1, 0, '21')"),
                      {lent});
            execQuery(db, QStringLiteral("update BookStock set Status = 'I' where BookID = 1 and BookNo = '1101'"));
        },
        [&] {
            EXPECT_SAME(refusalOf([lent] {
                            giveBack({{lent, copy(1, QStringLiteral("1101")), Money::fromText(QStringLiteral("4"))}},
                                     QDate(2024, 7, 30));
                        }),
                        QStringLiteral("Book No 1101 is already returned"));
        });
    EXPECT_SAME(theirs, QString());
    EXPECT_EQ(count(QStringLiteral("BookReceipt")), 1);
    EXPECT_EQ(count(QStringLiteral("AccTran")), 0);
    // This is the reference of the other side's receipt; ours was given back.
    EXPECT_SAME(setting(QStringLiteral("Tranrefno")), QStringLiteral("21"));
}

// With the statement log on, each save's writes are logged and the return's reference carries the
// workstation's tag, in its receipt rows and its fine's pair alike.
TEST_F(LoanServiceTest, LoggedSavesCarryTheWorkstationTag)
{
    // The tag 07 comes from this name and goes in front of the counter's 21, which gives the
    // reference 0721.
    qputenv("node-id", "WS07");
    school::SessionContext logged = context();
    // The fixture's issue() and giveBack() build their own context without the log, so this test
    // calls the two saves directly.
    logged.logStatements = true;
    const qint64 lent = library::saveIssue(gConn(), logged, {BorrowerKind::Staff, QStringLiteral("7"), QDate(2024, 7, 1),
                                                             {copy(1, QStringLiteral("1100")), copy(2, QStringLiteral("2100"))}});
    const library::SavedReturn back = library::saveReturn(
        gConn(), logged,
        {QDate(2024, 7, 30), {{lent, copy(1, QStringLiteral("1100")), Money::fromText(QStringLiteral("4"))},
                              {lent, copy(2, QStringLiteral("2100")), Money()}}});
    // The variable belongs to the whole process and would otherwise put the tag on other tests as
    // well.
    qunsetenv("node-id");
    EXPECT_SAME(back.tranRefno, QStringLiteral("0721"));
    // The union removes duplicates, so a single row means that the receipts of both copies and the
    // fine's lines carry the same reference.
    EXPECT_SAME(rows(QStringLiteral("select distinct Tranrefno from BookReceipt union select distinct TranRefno from AccTran")),
                QStringList{QStringLiteral("0721")});
    // The blank after BookIssue keeps the insert into BookIssueDet out of the count. One result
    // row also shows that the statements were logged under the same workstation.
    EXPECT_SAME(rows(QStringLiteral("select Systemid, count(*) from TempNetAdminQry where Qry like '%insert into BookIssue %' "
                                    "or Qry like '%insert into BookReceipt %' or Qry like 'select sp_InsertAccTran(%''0721''%' "
                                    "group by 1")),
                QStringList{QStringLiteral("07|3")});
    EXPECT_EQ(count(QStringLiteral("TempNetAdminQry"), QStringLiteral("Qry like '%''BookRecpNo''%'")), 1);
}

// One save of two borrowers' copies: one number and reference, a posting only for the fined copy.
TEST_F(LoanServiceTest, OneReturnOfTwoBorrowersSharesItsNumbers)
{
    const qint64 a = issue(BorrowerKind::Staff, QStringLiteral("7"), {copy(1, QStringLiteral("1100"))});
    const qint64 b = issue(BorrowerKind::Student, QStringLiteral("8"), {copy(2, QStringLiteral("2100"))});
    // The copies are handed in with the later issue first, and only that one is fined.
    const library::SavedReturn back = giveBack({{b, copy(2, QStringLiteral("2100")), Money::fromText(QStringLiteral("7.5"))},
                                                {a, copy(1, QStringLiteral("1100")), Money()}},
                                               QDate(2024, 7, 20));
    // Sorted by the issue number. Both rows show receipt 61 and reference 21, while each keeps its
    // own issue and fine.
    EXPECT_SAME(rows(QStringLiteral("select RecpNo, BookIssueNo, BookNo, Fine, Tranrefno from BookReceipt order by 2")),
                QStringList({QStringLiteral("61|41|1100|0.00|21"), QStringLiteral("61|42|2100|7.50|21")}));
    // Just one pair for 7.50: the copy without a fine adds no zero lines.
    EXPECT_SAME(journal(back.tranRefno), QStringList({QStringLiteral("CASH|FINE|7.50|BR|D|0"),
                                                      QStringLiteral("FINE|CASH|7.50|BR|C|1")}));
    EXPECT_SAME(openLoans(), QStringList());
}

} // namespace
