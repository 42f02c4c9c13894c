// Opening balances per unit: what a view loads is exactly what a save replaces.
#include "AccountsFixture.h"

#include "accounts/OpeningService.h"
#include "db/Connection.h"
#include "school/SessionContext.h"

using namespace vx;
using namespace vx::accounts;
using namespace vx::accountstest;

namespace {

// Seeds openings for two named units, for no unit in both its stored forms (null and 0), and for
// the previous year, so a load or save that reaches too far shows up in the rows of another group.
class OpeningTest : public AccountsFixture {
protected:
    void SetUp() override
    {
        // The test framework calls only this override, so the base set-up must be called by hand,
        // before the first row goes in.
        AccountsFixture::SetUp();
        opening(QStringLiteral("CASH"), QStringLiteral("1000"), QStringLiteral("0"), 1);
        opening(QStringLiteral("105"), QStringLiteral("0"), QStringLiteral("1000"), 1);
        opening(QStringLiteral("104"), QStringLiteral("300"), QStringLiteral("0"), 2);
        // Has a null unit, unlike the next row with unit 0; both count as "no unit" and are loaded
        // and replaced together.
        opening(QStringLiteral("103"), QStringLiteral("50"), QStringLiteral("0"), QVariant()); // carried forward
        opening(QStringLiteral("101"), QStringLiteral("0"), QStringLiteral("20"), 0);
        // Same unit as the first rows but year 2: it must not appear when unit 1 is loaded for the
        // working year.
        opening(QStringLiteral("104"), QStringLiteral("9"), QStringLiteral("0"), 1, 2); // the year before
    }
    // "unit|acct|debit|credit|order" of the working year, sorted
    static QStringList rows()
    {
        QStringList out;
        // Null units are spelled out so they can be told from 0, and '-' marks a row without an
        // entry order. Sorting is on the text of unit and account, not on the order of entry.
        QSqlQuery q = runQuery(QStringLiteral("select coalesce(Companyid::text, 'null'), Acctid, Debit, Credit, coalesce(Entryorder::text, '-') "
                                              "from AccountOpening where StudyYearid = 3 order by 1, 2"));
        while (nextRow(q))
            out << QStringLiteral("%1|%2|%3|%4|%5").arg(q.value(0).toString(), q.value(1).toString(),
                                                        Money::fromVariant(q.value(2)).toString(),
                                                        Money::fromVariant(q.value(3)).toString(), q.value(4).toString());
        return out;
    }
    // Credit comes before debit here, the reverse of rows(): the cash opening reads 0.00|1000.00
    // in this list and 1000.00|0.00 in that one.
    static QStringList loaded(int unit)
    {
        QStringList out;
        for (const OpeningLine& l : loadOpenings(gConn(), unit, kYear))
            out << l.accountId + QLatin1Char('|') + l.accountName + QLatin1Char('|') + l.credit.toString() + QLatin1Char('|')
                    + l.debit.toString();
        return out;
    }
    // Gives the message of the refused save, or an empty string when it went through, so success
    // is tested by comparing with QString(). Only DbError is caught; another exception fails the
    // test.
    static QString refusal(const QString& unitName, int loadedUnit, const QList<OpeningEntry>& entries)
    {
        try {
            saveOpenings(gConn(), vx::school::sessionContext(), unitName, loadedUnit, entries);
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }
};

// Takes credit before debit, while the opening() calls of the set-up take debit first.
OpeningEntry entry(const QString& acct, const QString& credit, const QString& debit)
{
    return OpeningEntry{acct, credit, debit, QStringLiteral("opening")};
}

} // namespace

TEST_F(OpeningTest, UnitsSelectTheirRowsAndNoUnitTakesZeroAndNull)
{
    // Case and trailing blanks do not matter in a unit name. An unknown name and an empty one both
    // give 0, the same as no unit.
    EXPECT_EQ(openingUnit(gConn(), QStringLiteral("main school  ")), 1);
    EXPECT_EQ(openingUnit(gConn(), QStringLiteral("Nowhere")), 0);
    EXPECT_EQ(openingUnit(gConn(), QString()), 0);
    EXPECT_EQ(loaded(1), (QStringList{QStringLiteral("CASH|CASH ON HAND A/C|0.00|1000.00"),
                                     QStringLiteral("105|O'Brien Loan|1000.00|0.00")}));
    // One row comes from the null unit and one from unit 0.
    EXPECT_EQ(loaded(0), (QStringList{QStringLiteral("101|City Bank|20.00|0.00"), QStringLiteral("103|Rent|0.00|50.00")}));
}

TEST_F(OpeningTest, SaveReplacesOnlyTheLoadedUnit)
{
    // The rows of units 1 and 2, which a save without a unit must leave as they are.
    const QStringList others = {QStringLiteral("1|105|0.00|1000.00|-"), QStringLiteral("1|CASH|1000.00|0.00|-"),
                                QStringLiteral("2|104|300.00|0.00|-")};
    // no unit: the carried-forward and unit-0 rows are replaced, under 0
    ASSERT_EQ(refusal(QString(), 0, {entry(QStringLiteral("103"), QString(), QStringLiteral("1,250.50")), OpeningEntry{},
                                      entry(QStringLiteral("102"), QStringLiteral("7"), QString()), OpeningEntry{}}),
              QString());
    // The blank entries are dropped and do not use up a number: 102 was third in the list but gets
    // order 2. The thousands comma in 1,250.50 is accepted. The old rows of 101 and of the null
    // unit are gone.
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("0|102|0.00|7.00|2"), QStringLiteral("0|103|1250.50|0.00|1")} + others));

    // a named unit, with the account id typed in another case
    ASSERT_EQ(refusal(QStringLiteral("ANNEXE"), 2, {entry(QStringLiteral("cash"), QString(), QStringLiteral("5"))}), QString());
    // The single row shows that the old opening of 104 was replaced and that "cash" was stored as
    // CASH. The pattern is anchored because "0|102|" also contains "2|".
    EXPECT_EQ(rows().filter(QRegularExpression(QStringLiteral("^2\\|"))), QStringList{QStringLiteral("2|CASH|5.00|0.00|1")});
}

TEST_F(OpeningTest, RefusalsWriteNothing)
{
    // Taken once before all cases; as no refusal may write, one comparison at the end covers them
    // all.
    const QStringList before = rows();
    // The first two cases name a unit other than the loaded one: Annexe is 2 and no name is 0,
    // while 1 was loaded. The rest match their unit and fail on the entries: all blank, an amount
    // without an account, an unknown account, and text after the digits.
    const struct {
        QString unit;
        int loaded;
        QList<OpeningEntry> entries;
        const char* message;
    } cases[] = {
        {QStringLiteral("Annexe"), 1, {entry(QStringLiteral("104"), QString(), QStringLiteral("1"))},
         "Please View the Account Group before Saving"},
        {QString(), 1, {entry(QStringLiteral("104"), QString(), QStringLiteral("1"))},
         "Please View the Account Group before Saving"},
        {QStringLiteral("Main School"), 1, {OpeningEntry{}, OpeningEntry{}}, "Please Enter Account Detail"},
        {QStringLiteral("Main School"), 1, {entry(QString(), QString(), QStringLiteral("1"))}, "Please Enter Valid Account Name"},
        {QStringLiteral("Main School"), 1, {entry(QStringLiteral("999"), QString(), QStringLiteral("1"))},
         "Please Enter Valid Account Name"},
        {QStringLiteral("Main School"), 1, {entry(QStringLiteral("104"), QStringLiteral("12abc"), QString())}, "Invalid Amount"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.unit, c.loaded, c.entries), QString::fromLatin1(c.message)) << c.message;
    // Catches a save that deleted the unit's old rows before it refused the new ones.
    EXPECT_EQ(rows(), before);
}
