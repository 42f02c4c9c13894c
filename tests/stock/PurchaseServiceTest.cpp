// Purchase saves and edits: rows and counters, refusals, edits below issued stock, two
// workstations on one purchase; the day list and the load.
#include "StockFixture.h"
#include "shell/ShellTestSupport.h"
#include "stock/PurchaseService.h"
#include "stock/StockLedger.h"

using namespace vx;
using namespace vx::test;
using namespace vx::stock;

namespace {

class PurchaseServiceTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        sql("insert into AccountMaster (Acctid, AcctName, AcctGroupid) values ('S1', 'Book House', 4), "
            "('C1', 'Cash Customer', 3)");
        sql("insert into OtherMaster (Otherid, OtherName, OtherType, Acctid) values (1, 'FREIGHT', 'A', 'F1'), "
            "(2, 'REBATE', 'D', 'R1')");
        sql("update AccessControl set Value = '41' where lower(Accessid) = 'tranrefno'");
        sql("update AccessControl set Value = '7' where lower(Accessid) = 'purrecpno'");
    }

    static PurchaseInput twoLines()
    {
        PurchaseInput in;
        in.party = QStringLiteral("Book House");
        in.invNo = QStringLiteral("INV-9");
        in.invDate = QDate(2024, 6, 1);
        in.recpDate = QDate(2024, 6, 3);
        in.lines = {{1, "1", "10.00", cellNumber("20"), cellNumber("10"), 0, false},
                    {2, "2", "5.00", cellNumber("5"), 0, 0, false}};
        in.others = {{1, 2, 0, cellNumber("20"), false}};
        return in;
    }

    static QStringList purchaseRows()
    {
        QStringList out = rowsOf("select 'M|' || TranRefNo || '|' || Acctid || '|' || InvNo || '|' || RecpNo || '|' || "
                                 "to_char(RecpDate, 'YYYY-MM-DD') || '|' || TotalAmount || '|' || userid from PurchaseMain");
        out += rowsOf("select 'D|' || TranRefNo || '|' || Sno || '|' || Itemid || '|' || Qty || '|' || Rate || '|' || "
                      "DiscPer || '|' || DiscVal from PurchaseDetail order by Sno");
        out += rowsOf("select 'O|' || TranRefNo || '|' || SNo || '|' || OtherId || '|' || OtherPer || '|' || OtherAmount "
                      "from PurchaseOthers order by SNo");
        out += rowsOf("select 'S|' || Tranrefno || '|' || Tranno || '|' || to_char(Trandate, 'YYYY-MM-DD') || '|' || "
                      "itemid || '|' || Qty || '|' || IssRec || '|' || userid from Stock order by itemid");
        return out;
    }

    static QString counters()
    {
        return rowsOf("select string_agg(Value, '|' order by lower(Accessid)) from AccessControl "
                      "where lower(Accessid) in ('tranrefno', 'purrecpno')")
            .value(0);
    }
};

TEST_F(PurchaseServiceTest, NewPurchaseWritesItsRowsAndDrawsBothCounters)
{
    const PurchaseSaved saved = savePurchase(clerk(), twoLines());
    EXPECT_EQ(saved.tranRefno, QStringLiteral("42"));
    EXPECT_EQ(saved.recpNo, 8);
    EXPECT_EQ(purchaseRows(), (QStringList{
                                  "M|42|S1|INV-9|8|2024-06-03|185.00|7",
                                  "D|42|1|1|10|20.00|10.00|20.00",
                                  "D|42|2|2|5|5.00|0.00|0.00",
                                  "O|42|1|2|8.89|20.00",
                                  "S|42|8|2024-06-03|1|10|R|7",
                                  "S|42|8|2024-06-03|2|5|R|7",
                              }));
    EXPECT_EQ(counters(), QStringLiteral("8|42"));
    EXPECT_EQ(stockBalance(gConn(), 1), 10);
}

TEST_F(PurchaseServiceTest, BlankMiddleLinesAndZeroValuesAreSkipped)
{
    PurchaseInput in = twoLines();
    in.party = QStringLiteral("  book HOUSE ");
    in.lines.insert(1, PurchaseItemInput{2, "", "", 0, 0, 0, false});
    in.lines[2].sno = 3;
    in.lines << PurchaseItemInput{4, " ", "", 0, 0, 0, false};
    in.others << PurchaseOtherInput{2, 1, 0, 0, true};
    savePurchase(clerk(), in);
    EXPECT_EQ(rowsOf("select Sno || ':' || Itemid from PurchaseDetail order by Sno"), (QStringList{"1:1", "3:2"}));
    EXPECT_EQ(rowsOf("select count(*) from PurchaseOthers"), QStringList{"1"});
}

TEST_F(PurchaseServiceTest, RefusalsWriteNothing)
{
    struct Case {
        const char* name;
        std::function<void(PurchaseInput&)> change;
        const char* refusal;
    } cases[] = {
        {"no party", [](PurchaseInput& in) { in.party = QStringLiteral("  "); }, "Enter Party Name"},
        {"unknown supplier", [](PurchaseInput& in) { in.party = QStringLiteral("Nobody"); },
         "Party Name must be an account under Sundry Creditors"},
        {"not a supplier", [](PurchaseInput& in) { in.party = QStringLiteral("Cash Customer"); },
         "Party Name must be an account under Sundry Creditors"},
        {"missing item", [](PurchaseInput& in) { in.lines[1].itemId = QStringLiteral("77"); }, "Please Select Valid Product"},
        {"quantity without item", [](PurchaseInput& in) { in.lines[1].itemId.clear(); }, "Please Select Valid Product"},
        {"fraction", [](PurchaseInput& in) { in.lines[0].qty = QStringLiteral("2.50"); }, "Invalid Amount"},
        {"negative", [](PurchaseInput& in) { in.lines[0].qty = QStringLiteral("-1.00"); }, "Invalid Amount"},
        {"zero", [](PurchaseInput& in) { in.lines[0].qty = QStringLiteral("0.00"); }, "Invalid Amount"},
        {"item without quantity", [](PurchaseInput& in) { in.lines[0].qty.clear(); }, "Invalid Amount"},
        {"quantity beyond int", [](PurchaseInput& in) { in.lines[1].qty = QStringLiteral("2147483648"); }, "Invalid Amount"},
        {"line beyond its column",
         [](PurchaseInput& in) {
             in.lines[0].qty = QStringLiteral("10000000");
             in.lines[0].rate = cellNumber("10000000");
         },
         "Invalid Amount"},
        {"rate beyond its column", [](PurchaseInput& in) { in.lines[1].rate = cellNumber("9999999999999.995"); }, "Invalid Amount"},
        {"total beyond its column",
         [](PurchaseInput& in) {
             in.lines[0] = {1, "1", "1", cellNumber("9999999999999.99"), 0, 0, false};
             in.lines[1].rate = cellNumber("0.01");
             in.others.clear();
         },
         "Invalid Amount"},
        {"edited purchase gone", [](PurchaseInput& in) { in.editRefno = QStringLiteral("99"); }, "Please Select Valid Transaction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PurchaseInput in = twoLines();
        c.change(in);
        EXPECT_EQ(refusalOf([&] { savePurchase(clerk(), in); }), QLatin1String(c.refusal));
        EXPECT_EQ(purchaseRows(), QStringList());
        EXPECT_EQ(counters(), QStringLiteral("7|41"));
    }
}

TEST_F(PurchaseServiceTest, NumbersUpToTheirColumnsAreSaved)
{
    PurchaseInput in = twoLines();
    in.lines = {{1, "1", "2147483647", cellNumber("0.01"), 0, 0, false},
                {2, "2", "1.00", cellNumber("9999999999999.99"), 0, 0, false}};
    in.lines[1].rate -= cellNumber("21474836.47");
    in.others.clear();
    savePurchase(clerk(), in);
    EXPECT_EQ(purchaseRows().mid(0, 3), (QStringList{
                                            "M|42|S1|INV-9|8|2024-06-03|9999999999999.99|7",
                                            "D|42|1|1|2147483647|0.01|0.00|0.00",
                                            "D|42|2|2|1|9999978525163.52|0.00|0.00",
                                        }));
}

TEST_F(PurchaseServiceTest, EditKeepsTheReceiptNumberUnderANewReference)
{
    savePurchase(clerk(), twoLines());
    savePurchase(clerk(), twoLines()); // 43, receipt 9
    PurchaseInput in = twoLines();
    in.editRefno = QStringLiteral("42");
    in.lines.removeLast();
    in.lines[0].qty = QStringLiteral("12.00");
    const PurchaseSaved saved = savePurchase(clerk(), in);
    EXPECT_EQ(saved.tranRefno, QStringLiteral("44"));
    EXPECT_EQ(saved.recpNo, 8);
    EXPECT_EQ(counters(), QStringLiteral("9|44"));
    EXPECT_EQ(rowsOf("select TranRefNo || ':' || RecpNo from PurchaseMain order by RecpNo"), (QStringList{"44:8", "43:9"}));
    EXPECT_EQ(rowsOf("select count(*) from Stock where Tranrefno = '42'"), QStringList{"0"});
    EXPECT_EQ(rowsOf("select Tranno || ':' || itemid || ':' || Qty from Stock where Tranrefno = '44'"), QStringList{"8:1:12"});
    EXPECT_EQ(stockBalances(gConn(), {1, 2}), (QMap<qint64, qint64>{{1, 22}, {2, 5}}));
}

TEST_F(PurchaseServiceTest, EditBelowIssuedStockIsRefused)
{
    savePurchase(clerk(), twoLines());
    sql("insert into Stock (Tranno, Trandate, itemid, Qty, IssRec, Tranrefno) values (1, '2024-06-04', 1, 8, 'I', 'X1')");
    PurchaseInput in = twoLines();
    in.editRefno = QStringLiteral("42");
    in.lines[0].qty = QStringLiteral("7.00");
    EXPECT_EQ(refusalOf([&] { savePurchase(clerk(), in); }), QStringLiteral("Stock of Note Book would fall below zero"));
    EXPECT_EQ(stockBalance(gConn(), 1), 2);
    EXPECT_EQ(rowsOf("select TranRefNo from PurchaseMain"), QStringList{"42"});
    // down to what was issued is allowed
    in.lines[0].qty = QStringLiteral("8.00");
    savePurchase(clerk(), in);
    EXPECT_EQ(stockBalance(gConn(), 1), 0);
}

TEST_F(PurchaseServiceTest, TwoWorkstationsEditingOnePurchase)
{
    savePurchase(clerk(), twoLines());
    PurchaseInput theirs = twoLines();
    theirs.editRefno = QStringLiteral("42");
    PurchaseInput mine = twoLines();
    mine.editRefno = QStringLiteral("42");
    const QString other = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            // their edit holds the header and moves it to another reference
            execQuery(db, QStringLiteral("select 1 from PurchaseMain where TranRefNo = '42' for update"));
            execQuery(db, QStringLiteral("update PurchaseMain set TranRefNo = 'T9' where TranRefNo = '42'"));
        },
        [&] { EXPECT_EQ(refusalOf([&] { savePurchase(clerk(), mine); }), QStringLiteral("Please Select Valid Transaction")); });
    EXPECT_TRUE(other.isEmpty()) << other.toStdString();
    EXPECT_EQ(rowsOf("select count(*) from PurchaseMain"), QStringList{"1"});
}

TEST_F(PurchaseServiceTest, DayListAndLoad)
{
    savePurchase(clerk(), twoLines());
    PurchaseInput other = twoLines();
    other.recpDate = QDate(2024, 6, 4);
    savePurchase(clerk(), other);
    sql("update PurchaseMain set cancel = null");
    const BoundSql day = purchaseDayList(QDate(2024, 6, 3));
    QSqlQuery q = runQuery(day.sql, day.values);
    QStringList listed;
    while (nextRow(q))
        listed << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                              q.value(4).toString()}
                      .join('|');
    EXPECT_EQ(listed, QStringList{"42|8|03/06/2024|Book House|185.00"});

    EXPECT_EQ(refusalOf([] { loadPurchase(QStringLiteral("42")); }), QStringLiteral("Access Denied"));
    gCanEdit = true;
    const std::optional<LoadedPurchase> p = loadPurchase(QStringLiteral("42"));
    gCanEdit = false;
    ASSERT_TRUE(p);
    EXPECT_EQ(p->party, QStringLiteral("Book House"));
    EXPECT_EQ(p->recpNo, 8);
    EXPECT_EQ(p->recpDate, QDate(2024, 6, 3));
    ASSERT_EQ(p->items.size(), 2);
    EXPECT_EQ(p->items[0].itemName, QStringLiteral("Note Book"));
    EXPECT_TRUE(p->items[0].discFromPercent);
    EXPECT_FALSE(p->items[1].discFromPercent);
    ASSERT_EQ(p->others.size(), 1);
    EXPECT_EQ(p->others[0].name, QStringLiteral("REBATE"));
    EXPECT_EQ(p->others[0].type, QStringLiteral("D"));
}

} // namespace
