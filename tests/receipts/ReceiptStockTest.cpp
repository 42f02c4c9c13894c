// Stock items that go with a fully paid school fee: listed, issued when the stock covers them,
// else owed to the student.
#include "ReceiptFixture.h"
#include "receipts/ReceiptStock.h"

using namespace vx;
using namespace vx::test;
using namespace vx::receipts;

namespace {

// Class 41 links fee 1 to 5 of item 1 (10 in stock) and 2 of item 2 (1 in stock); class 42 links fee 2.
class ReceiptStockTest : public ReceiptFixture {
protected:
    void SetUp() override
    {
        // The base rows go in first, because the update below moves an already stored student to
        // class 41.
        ReceiptFixture::SetUp();
        exec(QStringLiteral("update StudentEduDet set ClassID = 41 where StudentNo = ?"), {kDuesStudent});
        exec(QStringLiteral("insert into ItemMaster (Itemid, ItemName) values (1, 'Maths book'), (2, 'Notebook')"));
        // Item 2 is linked ahead of item 1 and the expected listing keeps that order, so a list
        // sorted by item number would fail the test.
        exec(QStringLiteral("insert into StockBulkDet (Classid, Itemid, Feesid, Qty) values (41, 2, 1, 2), (41, 1, 1, 5), "
                            "(42, 1, 2, 1)"));
        // The cancelled receipt of 4 must not count: item 2 then has 1 in stock against 2 linked
        // and stays owed. Counted, it would give 5 and the item would be issued.
        exec(QStringLiteral("insert into Stock (Tranno, itemid, Qty, IssRec, cancel) values (1, 1, 10, 'R', 'N'), "
                            "(2, 2, 1, 'R', 'N'), (3, 2, 4, 'R', 'Y')"));
        // Open on fee 1 is 1000.00 less the 100.00 here and the 300.00 paid below, so exactly
        // 600.00 settles it.
        feeRow(41, 1, 1, QStringLiteral("1000.00"), QStringLiteral("100.00"));
        feeRow(42, 2, 1, QStringLiteral("500.00"));
        feePaid(41, 1, 1, QStringLiteral("300.00"));
    }

    // Writes the serial, item, quantity and names of the listed items into one text, so a single
    // comparison covers order and numbering too; no items give an empty string.
    static QString items(const QList<ReceiptLine>& lines)
    {
        QStringList out;
        for (const StockLine& s : linkedStockItems(gConn(), context(), kDuesStudent, lines, {}))
            out << QStringLiteral("%1:%2x%3 %4/%5").arg(s.sno).arg(s.itemId).arg(s.qty).arg(s.itemName, s.feesName);
        return out.join(QLatin1Char(' '));
    }
};

TEST_F(ReceiptStockTest, ItemsOnlyWhenTheLinkedFeeIsSettled)
{
    const QString both = QStringLiteral("1:2x2 Notebook/Tuition Fees 2:1x5 Maths book/Tuition Fees");
    EXPECT_SAME(items({sfLine(41, QStringLiteral("600.00"))}), both);
    // 0.01 short of the 600.00 open, the fee is not settled and none of its items are listed.
    EXPECT_SAME(items({sfLine(41, QStringLiteral("599.99"))}), QString());
    // a part payment of the linked fee holds back the items even with another fee paid in full
    EXPECT_SAME(items({sfLine(42, QStringLiteral("500.00"), QStringLiteral("0"), QStringLiteral("0"), 2),
                       sfLine(41, QStringLiteral("100.00"))}),
                QString());
    // fee 2 is linked for class 42 only
    EXPECT_SAME(items({sfLine(42, QStringLiteral("500.00"), QStringLiteral("0"), QStringLiteral("0"), 2)}), QString());
    EXPECT_SAME(items({periodLine(ReceiptLineKind::Bus, 501, QStringLiteral("800.00"))}), QString());
}

TEST_F(ReceiptStockTest, IssueWhenStockCoversElsePending)
{
    ReceiptDraft d = draft({sfLine(41, QStringLiteral("600.00"))});
    d.stock = linkedStockItems(gConn(), context(), kDuesStudent, d.lines, {});
    d.stockMode = StockMode::Issue;
    const SavedReceipt saved = save(d);
    EXPECT_EQ(saved.stockIssueNo, 51);
    checkReceiptBooks(saved, QStringLiteral("CASH"), QStringLiteral("0"));
    const QVariantList ref{saved.tranRefno};
    EXPECT_SAME(rows(QStringLiteral("select IssueNo || '|' || StudentNo from StockIssue where Tranrefno = ?"), ref),
                QStringList{QStringLiteral("51|1001")});
    // Item 1 needs 5 of 10 and is issued; it keeps serial 2 from the listing instead of being
    // renumbered.
    EXPECT_SAME(rows(QStringLiteral("select SNo || '|' || Itemid || '|' || Qty from StockIssueDet where Tranrefno = ?"), ref),
                QStringList{QStringLiteral("2|1|5")});
    // The stock movement takes the issue number 51 as its Tranno, and its quantity stays positive:
    // IssRec tells an issue from a receipt.
    EXPECT_SAME(rows(QStringLiteral("select Tranno || '|' || itemid || '|' || Qty || '|' || IssRec from Stock "
                                    "where Tranrefno = ?"),
                     ref),
                QStringList{QStringLiteral("51|1|5|I")});
    // Item 2 needs 2 with 1 in stock: the whole 2 are owed, not just the 1 that is short.
    EXPECT_SAME(rows(QStringLiteral("select Itemid || '|' || Qty || '|' || Status from StockPendDet where Tranrefno = ?"), ref),
                QStringList{QStringLiteral("2|2|P")});
}

TEST_F(ReceiptStockTest, PendingModeOwesEveryItemWithoutAnIssueNumber)
{
    ReceiptDraft d = draft({sfLine(41, QStringLiteral("600.00"))});
    d.stock = linkedStockItems(gConn(), context(), kDuesStudent, d.lines, {});
    // Stock would cover item 1, yet this mode owes it as well, hence two pending rows and no stock
    // movement.
    d.stockMode = StockMode::Pending;
    const SavedReceipt saved = save(d);
    EXPECT_EQ(saved.stockIssueNo, 0);
    // Still at 50, so no number was drawn; the issuing test above gets 51.
    EXPECT_SAME(counter(QStringLiteral("StockIssueNo")), QStringLiteral("50"));
    EXPECT_EQ(count(QStringLiteral("StockPendDet"), QStringLiteral("Tranrefno = ?"), {saved.tranRefno}), 2);
    EXPECT_EQ(count(QStringLiteral("Stock"), QStringLiteral("Tranrefno = ?"), {saved.tranRefno}), 0);
}

} // namespace
