/*
 * Fills a test database and the session globals that the accounts code reads, and gives the tests
 * short calls for writing and checking journal rows. SetUp runs before each test and inserts the
 * years, units and accounts; TearDown clears the year, user and rights again. The post helper goes
 * through the stored procedure, while opening and cancel write their tables directly, and
 * pairFaults and postings read the journal back. SetUp does not call seedBooks, so a test that
 * wants those books calls it after SetUp has run.
 */
#pragma once
// A small set of books for the accounts tests: year 3 (2024-25) is the working year, year 2 the
// one before; accounts in several groups beside the seeded ones, two units, and a signed-in
// user with every right.
#include "accounts/LiveRows.h"
#include "core/Globals.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "support/TestDb.h"
#include "ui/Messages.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

namespace vx::accountstest {

// Must stay equal to the id of the 2024-25 row inserted in SetUp; post and opening use it as their
// default year.
inline constexpr int kYear = 3;

class AccountsFixture : public ::testing::Test {
protected:
    // A member, so it is built with the fixture object before SetUp runs its first insert, and
    // destroyed only after TearDown.
    test::TestDatabase tdb;

    // A fixture that overrides this has to call it before adding rows of its own, since those
    // build on the accounts and years inserted here.
    void SetUp() override
    {
        MessageService::instance().reset();
        MessageService::instance().setScripted(true);
        // The global holds the year id as text, hence the conversion. The two dates repeat the
        // range of StudyYear row 3 below and have to change together with it.
        gStudyYearId = QString::number(kYear);
        gYearFromDate = QDate(2024, 4, 1);
        gYearToDate = QDate(2025, 3, 31);
        gUserId = QStringLiteral("7");
        gCanAdd = gCanEdit = gCanView = gCanDelete = gCanPrint = gCanLockDates = true;
        gNetSave = false;
        // The two years meet without a gap: 31 March 2024 belongs to year 2 and 1 April 2024 to
        // year 3.
        exec(QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate) values "
                            "(2, '2023-24', '2023-04-01', '2024-03-31'), (3, '2024-25', '2024-04-01', '2025-03-31')"));
        exec(QStringLiteral("insert into Companymaster (Companyid, CompanyName) values (1, 'Main School'), (2, 'Annexe')"));
        // groups: 1 cash, 2 bank, 5 fees income (T), 16 fixed assets (B), 20 misc expenses (P), 19 loans (B)
        exec(QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid, InTB) values "
                            "('101', 'City Bank', 2, 'Y'), ('102', 'Tuition Fees', 5, 'Y'), "
                            "('103', 'Rent', 20, 'Y'), ('104', 'Furniture', 16, 'Y'), "
                            "('105', 'O''Brien Loan', 19, 'Y'), ('106', 'Electricity', 20, 'N')"));
        // Moves the counter to the last account inserted above, so the next new account gets 107.
        // It is an update, so the Accountid row must already be in AccessControl. Anyone adding
        // accounts here must raise the value too.
        exec(QStringLiteral("update AccessControl set Value = '106' where Accessid = 'Accountid'"));
    }
    // The globals outlive the fixture object, so they are emptied here; otherwise the next test in
    // the process would inherit this one's year, user and rights.
    void TearDown() override
    {
        gStudyYearId.clear();
        gYearFromDate = gYearToDate = QDate();
        gUserId.clear();
        gCanAdd = gCanEdit = gCanView = gCanDelete = gCanPrint = gCanLockDates = false;
        MessageService::instance().reset();
    }

public:
    // Values bind to the question marks in the order given; the query result is dropped.
    static void exec(const QString& sql, const QVariantList& values = {}) { runQuery(sql, values); }

    static QString setting(const QString& key) { return GetAccessSetting(key, QStringLiteral("?")); }

    // One posting through the journal procedure, as every writer makes it.
    static void post(const QString& ref, const QDate& day, const QString& debit, const QString& credit,
                     const QString& amount, const QString& mode = QStringLiteral("FR"), int year = kYear,
                     const QString& narration = QString())
    {
        // Tranno 1, Paymode C, no cheque and user 7 are fixed; a test that needs another number
        // updates AccTran afterwards. The year is not worked out from the day, so a posting dated
        // before 1 April 2024 must be given year 2 by its caller.
        callProcedure(QStringLiteral("sp_InsertAccTran"),
                      {{QStringLiteral("Tranrefno"), ref}, {QStringLiteral("Tranno"), 1},
                       {QStringLiteral("TranDate"), day}, {QStringLiteral("StudentNo"), 0},
                       {QStringLiteral("DebAccid"), debit}, {QStringLiteral("CrdAccid"), credit},
                       {QStringLiteral("Paymode"), QStringLiteral("C")}, {QStringLiteral("Tranmode"), mode},
                       {QStringLiteral("Amount"), amount}, {QStringLiteral("ChequeNo"), QString()},
                       {QStringLiteral("ChqDate"), QVariant()}, {QStringLiteral("StudyYearid"), year},
                       {QStringLiteral("Narration"), narration}, {QStringLiteral("Userid"), 7}});
    }
    // Writes one row with both sides given, the unused one as "0". An empty QVariant as unit
    // stores a null Companyid, which is how a test makes an opening that belongs to no unit.
    static void opening(const QString& acct, const QString& debit, const QString& credit, const QVariant& unit,
                        int year = kYear)
    {
        exec(QStringLiteral("insert into AccountOpening (Acctid, Debit, Credit, Companyid, StudyYearid, Cancel) "
                            "values (?, ?, ?, ?, ?, '')"),
             {acct, debit, credit, unit, year});
    }
    static void cancel(const QString& ref)
    {
        // Marks both the debit and the credit row, as it filters by reference alone. The rows stay
        // in the table, so journalRows still counts them.
        exec(QStringLiteral("update AccTran set Cancel = 'Y' where TranRefno = ?"), {ref});
    }

    // Every live reference is made of pairs: a 'D' row (AcctranNo 0) and the 'C' row (1) after
    // it, equal amounts, accounts naming each other. Gives the faults found.
    static QStringList pairFaults()
    {
        QStringList faults;
        // Works on totals per reference. One posting of 500 gives one 'D' row, one 'C' row, two
        // rows in all and a sum of 500 - 500 = 0.
        QSqlQuery q = runQuery(QStringLiteral(
            "select TranRefno, count(*) filter (where Trantype = 'D' and AcctranNo = 0), "
            "count(*) filter (where Trantype = 'C' and AcctranNo = 1), count(*), "
            "coalesce(sum(case when Trantype = 'D' then Amount else -Amount end), 0) "
            "from AccTran where coalesce(Cancel, '') <> 'Y' group by TranRefno"));
        while (nextRow(q)) {
            const int d = q.value(1).toInt(), c = q.value(2).toInt(), all = q.value(3).toInt();
            // The test on d + c catches rows that neither count accepts, such as a 'D' row with
            // AcctranNo 1, which would otherwise go unnoticed when the amounts still cancel out.
            if (d != c || d + c != all || Money::fromVariant(q.value(4)) != Money())
                faults << q.value(0).toString();
        }
        // Totals can agree while the accounts are crossed, so each live debit must also find a
        // credit row of the same reference and amount whose AcctID and Contra are its own two
        // swapped round.
        QSqlQuery m = runQuery(QStringLiteral(
            "select d.TranRefno from AccTran d where d.Trantype = 'D' and coalesce(d.Cancel, '') <> 'Y' and not exists "
            "(select 1 from AccTran c where c.TranRefno = d.TranRefno and c.Trantype = 'C' and c.AcctID = d.Contra "
            "and c.Contra = d.AcctID and c.Amount = d.Amount)"));
        // The prefix tells these faults from the ones above; a reference may appear in both forms.
        // An empty list means no fault was found.
        while (nextRow(m))
            faults << QStringLiteral("unmatched ") + m.value(0).toString();
        return faults;
    }

    // "debit|credit|amount|paymode|tranno|chequeNo|chqDate|narration" per posting of a reference.
    static QStringList postings(const QString& ref)
    {
        QStringList out;
        // Reads only the debit rows, so each posting appears once and its credit account comes
        // from Contra. The posting date follows the narration as a ninth field. A null cheque
        // number or date shows as '-'. Cancelled rows are not filtered out, and the order by keeps
        // the list stable for comparison.
        QSqlQuery q = runQuery(QStringLiteral(
                                   "select AcctID, Contra, Amount, Paymode, Tranno, coalesce(ChequeNo, '-'), "
                                   "coalesce(to_char(ChqDate, 'DD/MM/YYYY'), '-'), Narration, to_char(Trandate, 'DD/MM/YYYY') "
                                   "from AccTran where TranRefno = ? and Trantype = 'D' order by AcctID, Contra, Amount"),
                               {ref});
        while (nextRow(q))
            out << QStringList{q.value(0).toString(), q.value(1).toString(), Money::fromVariant(q.value(2)).toString(),
                               q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                               q.value(6).toString(), q.value(7).toString(), q.value(8).toString()}
                       .join(QLatin1Char('|'));
        return out;
    }
    // Balanced openings in two units and postings of every kind the readers must tell apart:
    // a receipt, a voucher, a cancelled receipt, one of the year before, one after 2024, one to an
    // account missing from the master and a refund to an account kept out of the trial balance.
    static void seedBooks()
    {
        // Each unit balances by itself: 1000 against 1000 in unit 1 and 300 against 300 in unit 2.
        opening(QStringLiteral("CASH"), QStringLiteral("1000"), QStringLiteral("0"), 1);
        opening(QStringLiteral("105"), QStringLiteral("0"), QStringLiteral("1000"), 1);
        opening(QStringLiteral("104"), QStringLiteral("300"), QStringLiteral("0"), 2);
        opening(QStringLiteral("101"), QStringLiteral("0"), QStringLiteral("300"), 2);
        // Has no credit beside it, so a reader that forgets the year filter is out by 5000.
        opening(QStringLiteral("104"), QStringLiteral("5000"), QStringLiteral("0"), 1, 2); // the year before
        // Cash rises from 1000 to 1500 here and falls to 1300 with the voucher below.
        post(QStringLiteral("1"), QDate(2024, 5, 1), QStringLiteral("CASH"), QStringLiteral("102"), QStringLiteral("500"));
        post(QStringLiteral("2"), QDate(2024, 6, 10), QStringLiteral("103"), QStringLiteral("CASH"), QStringLiteral("200"),
             QStringLiteral("DB"));
        // Would add 50 to cash if a reader counted cancelled rows.
        post(QStringLiteral("3"), QDate(2024, 6, 11), QStringLiteral("CASH"), QStringLiteral("102"), QStringLiteral("50"));
        cancel(QStringLiteral("3"));
        // Carries year 2 and a date before 1 April 2024; its 999 must not show up in any balance
        // of year 3.
        post(QStringLiteral("4"), QDate(2024, 3, 1), QStringLiteral("CASH"), QStringLiteral("102"), QStringLiteral("999"),
             QStringLiteral("FR"), 2);
        // Lies inside the working year but after 31 December 2024, the last day the cash book
        // tests ask for, so it shows whether the end date is kept.
        post(QStringLiteral("5"), QDate(2025, 1, 15), QStringLiteral("103"), QStringLiteral("CASH"), QStringLiteral("70"));
        // Account 777 is never inserted, so its name comes out empty. Cash is not touched and
        // stays at 1300.
        post(QStringLiteral("6"), QDate(2024, 7, 1), QStringLiteral("777"), QStringLiteral("102"), QStringLiteral("10"));
        // Brings cash to 1340 through account 106, the only one inserted with InTB 'N'.
        post(QStringLiteral("7"), QDate(2024, 8, 1), QStringLiteral("CASH"), QStringLiteral("106"), QStringLiteral("40"));
    }

    // Counts rows, not postings: a debit and credit pair adds two.
    static int journalRows() { return queryValue(gConn(), QStringLiteral("select count(*) from AccTran")).toInt(); }
};

} // namespace vx::accountstest
