// Issue and return: the loan's life, the late fine and its posting, the refusals and the races
// of two workstations.
#include "LibraryFixture.h"
#include "shell/ShellTestSupport.h"

using namespace vx;
using namespace vx::test;
using library::BorrowerKind;

namespace {

class LoanServiceTest : public LibraryFixture {};

// Staff 7 and student 7 share a number; a title without author or category lends like any other.
TEST_F(LoanServiceTest, IssueReturnAndReissueKeepOneOpenLoanRule)
{
    EXPECT_EQ(issue(BorrowerKind::Staff, QStringLiteral(" 007 "), {copy(2, QStringLiteral("2100"))}), 41);
    EXPECT_EQ(issue(BorrowerKind::Student, QStringLiteral("007"), {copy(1, QStringLiteral("1100"))}), 42);
    EXPECT_SAME(rows(QStringLiteral("select IssueNo, IDNo, StaffStudent from BookIssue order by 1")),
                QStringList({QStringLiteral("41|7|F"), QStringLiteral("42|7|S")}));
    EXPECT_SAME(rows(QStringLiteral("select i.IssueNo, ") + library::borrowerName(QStringLiteral("i"))
                     + QStringLiteral(" from BookIssue i order by 1")),
                QStringList({QStringLiteral("41|RAVI"), QStringLiteral("42|ASHA")}));
    // each kind sees only its own issues
    EXPECT_SAME(rows(QStringLiteral("select IssueNo from BookIssue i where ") + library::borrowerIssues(QStringLiteral("i")),
                     {QStringLiteral("S"), QStringLiteral("7")}),
                QStringList{QStringLiteral("42")});
    EXPECT_SAME(openLoans(), QStringList({QStringLiteral("41|2|2100"), QStringLiteral("42|1|1100")}));
    EXPECT_SAME(status(2, QStringLiteral("2100")), QStringLiteral("O"));

    const library::SavedReturn back = giveBack({{41, copy(2, QStringLiteral("2100")), Money()}}, QDate(2024, 7, 3));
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
    exec(QStringLiteral("insert into BookIssue (IssueNo, IssueDate, IDNo, StaffStudent) values "
                        "(90, '2024-07-01', '007', 'S'), (91, '2024-07-01', 'X7', 'S')"));
    const QString names = QStringLiteral("select i.IssueNo, ") + library::borrowerName(QStringLiteral("i"))
        + QStringLiteral(" from BookIssue i order by 1");
    EXPECT_SAME(rows(names), QStringList({QStringLiteral("41|ASHA"), QStringLiteral("90|~"), QStringLiteral("91|~")}));
    constexpr int others = 300;
    addUnrelatedRows(others);
    EXPECT_FALSE(tablesReadWhole([&] { rows(names); }, others).contains(QStringLiteral("studentdetail")));
}

// The fine of a return from the rule in force, then saved as confirmed: a posting only above 0.
TEST_F(LoanServiceTest, LateFineFollowsTheRuleInForce)
{
    struct Case {
        const char* name;
        BorrowerKind kind;
        const char* borrower;
        const char* rules; // LibraryCond rows: (StaffBooks, StudentBooks, StaffDays, StudentDays, Classid, FinePerDay)
        QDate returned;    // issued 1 March
        const char* computed;
        std::optional<const char*> typed; // the librarian's amount, when changed
        const char* stored;
    };
    const QDate issued(2024, 3, 1);
    const Case cases[] = {
        {"class row, late", BorrowerKind::Student, "7", "(null, 2, null, 7, 41, 2)", QDate(2024, 3, 12), "6.00", {}, "6.00"},
        {"class row, due day", BorrowerKind::Student, "7", "(null, 2, null, 7, 41, 2)", QDate(2024, 3, 9), "0.00", {}, "0.00"},
        {"class row, early", BorrowerKind::Student, "7", "(null, 2, null, 7, 41, 2)", QDate(2024, 3, 8), "0.00", {}, "0.00"},
        {"other class's row", BorrowerKind::Student, "8", "(null, 2, null, 7, 41, 2)", QDate(2024, 3, 30), "0.00", {}, "0.00"},
        {"general row is not the students'", BorrowerKind::Student, "7", "(2, 2, 3, 3, null, 1.5)", QDate(2024, 3, 30), "0.00", {}, "0.00"},
        {"staff days", BorrowerKind::Staff, "7", "(2, 2, 3, 20, null, 1.5)", QDate(2024, 3, 10), "7.50", {}, "7.50"},
        {"no rate", BorrowerKind::Student, "7", "(null, 2, null, 7, 41, null)", QDate(2024, 4, 30), "0.00", {}, "0.00"},
        {"no row", BorrowerKind::Staff, "7", "", QDate(2024, 4, 30), "0.00", {}, "0.00"},
        {"lowered", BorrowerKind::Student, "7", "(null, 2, null, 7, 41, 2)", QDate(2024, 3, 12), "6.00", "2.5", "2.50"},
        {"waived", BorrowerKind::Student, "7", "(null, 2, null, 7, 41, 2)", QDate(2024, 3, 12), "6.00", "0", "0.00"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from LibraryCond"));
        if (*c.rules)
            exec(QStringLiteral("insert into LibraryCond (StaffBooks, StudentBooks, StaffDays, StudentDays, Classid, "
                                "FinePerDay) values ") + QLatin1String(c.rules));
        const qint64 issueNo = issue(c.kind, QLatin1String(c.borrower), {copy(1, QStringLiteral("1101"))}, issued);
        const library::LoanRule rule = library::ruleOf(gConn(), c.kind, QByteArray(c.borrower).toLongLong(), 3);
        const Money computed = library::lateFine(rule, issued, c.returned);
        EXPECT_SAME(computed.toString(), QString::fromLatin1(c.computed));
        const Money fine = c.typed ? Money::fromText(QLatin1String(*c.typed)) : computed;
        const QString refsBefore = setting(QStringLiteral("Tranrefno"));
        const library::SavedReturn back = giveBack({{issueNo, copy(1, QStringLiteral("1101")), fine}}, c.returned);
        ++n;
        EXPECT_EQ(setting(QStringLiteral("Tranrefno")).toInt(), refsBefore.toInt() + 1);
        EXPECT_SAME(setting(QStringLiteral("BookRecpNo")), QString::number(60 + n));
        EXPECT_SAME(one(QStringLiteral("select Fine from BookReceipt where Tranrefno = ?"), {back.tranRefno}),
                    QString::fromLatin1(c.stored));
        const QStringList posted = journal(back.tranRefno);
        if (fine > Money()) {
            const QString amount = fine.toString();
            EXPECT_SAME(posted, QStringList({QStringLiteral("CASH|FINE|%1|BR|D|0").arg(amount),
                                             QStringLiteral("FINE|CASH|%1|BR|C|1").arg(amount)}));
            EXPECT_SAME(one(QStringLiteral("select distinct Narration || '|' || Tranno || '|' || Paymode || '|' || "
                                           "StudentNo from AccTran where TranRefno = ?"),
                            {back.tranRefno}),
                        QStringLiteral("1101 - RETURN FINE |%1|C|0").arg(back.recpNo));
        } else {
            EXPECT_SAME(posted, QStringList());
        }
    }
    EXPECT_SAME(unbalanced(), QStringList());
}

TEST_F(LoanServiceTest, LimitIsTheRuleRowsCountOrTen)
{
    struct Case {
        BorrowerKind kind;
        qint64 number;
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

TEST_F(LoanServiceTest, RefusalsWriteNothing)
{
    const qint64 lent = issue(BorrowerKind::Staff, QStringLiteral("7"), {copy(1, QStringLiteral("1100"))});
    exec(QStringLiteral("update StudentDetail set Active = 'N' where StudentNo = 8"));
    struct Case {
        const char* name;
        std::function<void()> save;
        const char* refusal;
    };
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
        {"loan twice", [lent] { giveBack({{lent, copy(1, QStringLiteral("1100")), Money::fromText(QStringLiteral("3"))},
                                          {lent, copy(1, QStringLiteral("1100")), Money::fromText(QStringLiteral("3"))}},
                                         QDate(2024, 7, 2)); },
         "Book No 1100 is already returned"},
        {"never lent", [lent] { giveBack({{lent, copy(1, QStringLiteral("1101")), Money()}}, QDate(2024, 7, 2)); },
         "Book No 1101 is already returned"},
    };
    const QStringList before = rows(QStringLiteral("select Accessid || '=' || Value from AccessControl where Accessid in "
                                                   "('Tranrefno', 'BookIssueNo', 'BookRecpNo') order by 1"));
    for (const Case& c : cases) {
        EXPECT_SAME(refusalOf(c.save), QString::fromLatin1(c.refusal)) << c.name;
    }
    EXPECT_SAME(rows(QStringLiteral("select Accessid || '=' || Value from AccessControl where Accessid in "
                                    "('Tranrefno', 'BookIssueNo', 'BookRecpNo') order by 1")),
                before);
    EXPECT_EQ(count(QStringLiteral("BookIssue")), 1);
    EXPECT_EQ(count(QStringLiteral("BookReceipt")), 0);
    EXPECT_EQ(count(QStringLiteral("AccTran")), 0);
    EXPECT_SAME(status(1, QStringLiteral("1101")), QStringLiteral("I"));
}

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
            EXPECT_SAME(refusalOf([] { issue(BorrowerKind::Staff, QStringLiteral("7"), {copy(1, QStringLiteral("1101"))}); }),
                        QStringLiteral("Book No 1101 is not in the library"));
        });
    EXPECT_SAME(theirs, QString());
    EXPECT_SAME(openLoans(), QStringList{QStringLiteral("41|1|1101")});
    EXPECT_SAME(setting(QStringLiteral("BookIssueNo")), QStringLiteral("41"));
}

TEST_F(LoanServiceTest, TwoReturnsOfOneLoanTakeItBackOnce)
{
    const qint64 lent = issue(BorrowerKind::Staff, QStringLiteral("7"), {copy(1, QStringLiteral("1101"))});
    const QString theirs = shelltest::raceAnotherWorkstation(
        tdb,
        [lent](QSqlDatabase& db) {
            execQuery(db, QStringLiteral("update AccessControl set Value = '21' where Accessid = 'Tranrefno'"));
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
    EXPECT_SAME(setting(QStringLiteral("Tranrefno")), QStringLiteral("21"));
}

// One save of two borrowers' copies: one number and reference, a posting only for the fined copy.
TEST_F(LoanServiceTest, OneReturnOfTwoBorrowersSharesItsNumbers)
{
    const qint64 a = issue(BorrowerKind::Staff, QStringLiteral("7"), {copy(1, QStringLiteral("1100"))});
    const qint64 b = issue(BorrowerKind::Student, QStringLiteral("8"), {copy(2, QStringLiteral("2100"))});
    const library::SavedReturn back = giveBack({{b, copy(2, QStringLiteral("2100")), Money::fromText(QStringLiteral("7.5"))},
                                                {a, copy(1, QStringLiteral("1100")), Money()}},
                                               QDate(2024, 7, 20));
    EXPECT_SAME(rows(QStringLiteral("select RecpNo, BookIssueNo, BookNo, Fine, Tranrefno from BookReceipt order by 2")),
                QStringList({QStringLiteral("61|41|1100|0.00|21"), QStringLiteral("61|42|2100|7.50|21")}));
    EXPECT_SAME(journal(back.tranRefno), QStringList({QStringLiteral("CASH|FINE|7.50|BR|D|0"),
                                                      QStringLiteral("FINE|CASH|7.50|BR|C|1")}));
    EXPECT_SAME(openLoans(), QStringList());
}

} // namespace
