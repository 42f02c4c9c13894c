// Stock issue saves: rows and counters, checks under the locks, pending rows taken and given
// back (edit, cancellation), a fee receipt's issue, two workstations after the last pieces.
#include "StockFixture.h"
#include "shell/CancellationService.h"
#include "shell/ShellTestSupport.h"
#include "stock/StockIssueService.h"
#include "stock/StockLedger.h"

using namespace vx;
using namespace vx::test;
using namespace vx::stock;

namespace {

class StockIssueServiceTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        // 5 note books and 10 pencils in hand
        sql("insert into Stock (Tranno, Trandate, itemid, Qty, IssRec, Tranrefno) values "
            "(1, '2024-06-01', 1, 5, 'R', 'P1'), (1, '2024-06-01', 2, 10, 'R', 'P1')");
        sql("insert into StudentDetail (StRefNo, StudentNo, StudentName) values (1, 245, 'ASHA'), (2, 246, 'RAVI')");
        sql("insert into StudentEduDet (StRefNo, StudentNo, StudentName, ClassID, SectionID, Studyyearid) values "
            "(1, 245, 'ASHA', 41, null, 3), (2, 246, 'RAVI', 42, null, 3)");
        // what student 245 is still owed: 4 note books (row 1) and 2 pencils (row 2)
        sql("insert into StockPendDet (Tranrefno, StudentNo, StudyYearid, Itemid, Qty, Status) values "
            "('F1', 245, 3, 1, 4, 'P'), ('F1', 245, 3, 2, 2, 'P')");
        sql("update AccessControl set Value = '500' where lower(Accessid) = 'tranrefno'");
        sql("update AccessControl set Value = '80' where lower(Accessid) = 'stockissueno'");
    }

    static qint64 pendId(int item)
    {
        return rowsOf("select StockPendid from StockPendDet where Itemid = ?", {item}).value(0).toLongLong();
    }
    static QStringList pendingRows()
    {
        return rowsOf("select Itemid || ':' || Qty || ':' || Status from StockPendDet order by StockPendid");
    }
    static QString counters()
    {
        return rowsOf("select string_agg(Value, '|' order by lower(Accessid)) from AccessControl "
                      "where lower(Accessid) in ('tranrefno', 'stockissueno')")
            .value(0);
    }
    static IssueInput toStudent(qint64 student, QList<IssueLineInput> lines)
    {
        IssueInput in;
        in.issueDate = QDate(2024, 6, 5);
        in.studentNo = student;
        in.lines = lines;
        return in;
    }
};

TEST_F(StockIssueServiceTest, IssueWritesItsRowsAndDrawsBothCounters)
{
    const IssueSaved saved = saveStockIssue(clerk(), toStudent(245, {{1, 1, "2", 0}, {2, 2, "3", 0}}));
    EXPECT_EQ(saved.tranRefno, QStringLiteral("501"));
    EXPECT_EQ(saved.issueNo, 81);
    EXPECT_EQ(counters(), QStringLiteral("81|501"));
    EXPECT_EQ(rowsOf("select Tranrefno || '|' || Sno || '|' || Itemid || '|' || Qty || '|' || Stockpendid || '|' || StudyYearid "
                     "from StockIssueDet order by Sno"),
              (QStringList{"501|1|1|2|0|3", "501|2|2|3|0|3"}));
    EXPECT_EQ(rowsOf("select Tranno || '|' || to_char(Trandate, 'YYYY-MM-DD') || '|' || itemid || '|' || Qty || '|' || userid "
                     "from Stock where IssRec = 'I' order by itemid"),
              (QStringList{"81|2024-06-05|1|2|7", "81|2024-06-05|2|3|7"}));
    EXPECT_EQ(rowsOf("select IssueNo || '|' || StudentNo || '|' || coalesce(OtherDet, '') || '|' || StudyYearid from StockIssue"),
              QStringList{"81|245||3"});
    EXPECT_EQ(pendingRows(), (QStringList{"1:4:P", "2:2:P"}));

    // another receiver
    IssueInput other = toStudent(0, {{1, 2, "1", 0}});
    other.otherDet = QStringLiteral("SPORTS ROOM");
    saveStockIssue(clerk(), other);
    EXPECT_EQ(rowsOf("select StudentNo || '|' || OtherDet from StockIssue where IssueNo = 82"), QStringList{"0|SPORTS ROOM"});
}

TEST_F(StockIssueServiceTest, RefusalsWriteNothing)
{
    sql("insert into StockPendDet (Tranrefno, StudentNo, StudyYearid, Itemid, Qty, Status, Cancel) values "
        "('F2', 245, 3, 2, 5, 'P', 'Y')");
    const qint64 cancelled = rowsOf("select StockPendid from StockPendDet where Cancel = 'Y'").value(0).toLongLong();
    struct Case {
        const char* name;
        IssueInput input;
        const char* refusal;
    } cases[] = {
        {"no line", toStudent(245, {}), "Nothing to save"},
        {"fraction", toStudent(245, {{1, 1, "2.5", 0}}), "Invalid Amount"},
        {"zero", toStudent(245, {{1, 1, "0", 0}}), "Invalid Amount"},
        {"negative", toStudent(245, {{1, 1, "-1", 0}}), "Invalid Amount"},
        {"beyond int", toStudent(245, {{1, 1, "2147483648", 0}}), "Invalid Amount"},
        {"two lines beyond int together", toStudent(245, {{1, 2, "2147483647", 0}, {2, 2, "2147483647", 0}}),
         "Please Select Valid / Stock Product"},
        {"unknown item", toStudent(245, {{1, 77, "1", 0}}), "Please Select Valid / Stock Product"},
        {"all lines of an item count", toStudent(245, {{1, 1, "4", 0}, {2, 1, "4", 0}}), "Please Select Valid / Stock Product"},
        {"over what is owed", toStudent(245, {{1, 1, "5", pendId(1)}}), "Please Select Valid / Stock Product"},
        {"another student's row", toStudent(246, {{1, 1, "1", pendId(1)}}), "Please Select Valid / Stock Product"},
        {"a cancelled row", toStudent(245, {{1, 2, "1", cancelled}}), "Please Select Valid / Stock Product"},
        {"edited issue gone", [] { IssueInput in = toStudent(245, {{1, 1, "1", 0}}); in.editRefno = "X9"; return in; }(),
         "Please Select Valid Transaction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusalOf([&] { saveStockIssue(clerk(), c.input); }), QLatin1String(c.refusal));
        EXPECT_EQ(rowsOf("select count(*) from StockIssue"), QStringList{"0"});
        EXPECT_EQ(rowsOf("select count(*) from Stock"), QStringList{"2"});
        EXPECT_EQ(counters(), QStringLiteral("80|500"));
    }
    EXPECT_EQ(pendingRows(), (QStringList{"1:4:P", "2:2:P", "2:5:P"}));
}

TEST_F(StockIssueServiceTest, PendingRowsPartlyAndFullyIssuedThenGivenBackByTheCancellation)
{
    // two lines from one pending row count together
    saveStockIssue(clerk(), toStudent(245, {{1, 1, "1", pendId(1)}, {2, 2, "2", pendId(2)}}));
    EXPECT_EQ(pendingRows(), (QStringList{"1:3:P", "2:0:I"}));
    const IssueSaved second = saveStockIssue(clerk(), toStudent(245, {{1, 1, "2", pendId(1)}, {2, 1, "1", pendId(1)}}));
    EXPECT_EQ(pendingRows(), (QStringList{"1:0:I", "2:0:I"}));
    EXPECT_EQ(stockBalance(gConn(), 1), 1);

    gCanDelete = true;
    shell::cancelEntry(shell::cancelEntryOf(school::ReceiptKind::StockIssue), second.tranRefno);
    EXPECT_EQ(pendingRows(), (QStringList{"1:3:P", "2:0:I"}));
    EXPECT_EQ(stockBalance(gConn(), 1), 4);
    // issued again after the cancellation
    saveStockIssue(clerk(), toStudent(245, {{1, 1, "3", pendId(1)}}));
    EXPECT_EQ(pendingRows(), (QStringList{"1:0:I", "2:0:I"}));
}

TEST_F(StockIssueServiceTest, EditGivesBackAndTakesAgain)
{
    const IssueSaved first = saveStockIssue(clerk(), toStudent(245, {{1, 1, "3", pendId(1)}, {2, 2, "4", 0}}));
    EXPECT_EQ(pendingRows(), (QStringList{"1:1:P", "2:2:P"}));
    const std::optional<LoadedIssue> loaded = loadStockIssue(first.tranRefno);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->studentName, QStringLiteral("ASHA"));
    ASSERT_EQ(loaded->lines.size(), 2);
    EXPECT_EQ(loaded->lines[0].stockPendId, pendId(1));

    IssueInput in = toStudent(245, {{1, 1, "4", loaded->lines[0].stockPendId}, {2, 2, "1", 0}});
    in.editRefno = first.tranRefno;
    const IssueSaved again = saveStockIssue(clerk(), in);
    EXPECT_EQ(again.tranRefno, QStringLiteral("502"));
    EXPECT_EQ(again.issueNo, 82);
    EXPECT_EQ(pendingRows(), (QStringList{"1:0:I", "2:2:P"}));
    EXPECT_EQ(rowsOf("select count(*) from Stock where Tranrefno = '501'"), QStringList{"0"});
    EXPECT_EQ(stockBalances(gConn(), {1, 2}), (QMap<qint64, qint64>{{1, 1}, {2, 9}}));
}

TEST_F(StockIssueServiceTest, AFeeReceiptsIssueIsNotEditedHere)
{
    sql("insert into StudentFeesCollection (TranRefno, StudentNo, Studyyearid) values ('R7', 245, 3)");
    sql("insert into StockIssue (IssueNo, IssueDate, StudentNo, Tranrefno, StudyYearid) values (5, '2024-06-02', 245, 'R7', 3)");
    sql("insert into StockIssueDet (SNo, Itemid, Qty, Tranrefno, StudyYearid) values (1, 1, 1, 'R7', 3)");
    IssueInput in = toStudent(245, {{1, 1, "1", 0}});
    in.editRefno = QStringLiteral("R7");
    EXPECT_EQ(refusalOf([&] { saveStockIssue(clerk(), in); }), QStringLiteral("Cancel the Fees Receipt instead"));
    EXPECT_EQ(rowsOf("select count(*) from StockIssueDet where Tranrefno = 'R7'"), QStringList{"1"});
}

TEST_F(StockIssueServiceTest, TwoWorkstationsAfterTheLastPieces)
{
    const QString theirs = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            lockItems(db, {1});
            execQuery(db, QStringLiteral("insert into Stock (Tranno, Trandate, itemid, Qty, IssRec, Tranrefno) "
                                         "values (9, '2024-06-05', 1, 4, 'I', 'W9')"));
        },
        [] {
            EXPECT_EQ(refusalOf([] { saveStockIssue(clerk(), toStudent(245, {{1, 1, "2", 0}})); }),
                      QStringLiteral("Please Select Valid / Stock Product"));
        });
    EXPECT_TRUE(theirs.isEmpty()) << theirs.toStdString();
    EXPECT_EQ(stockBalance(gConn(), 1), 1);
    saveStockIssue(clerk(), toStudent(245, {{1, 1, "1", 0}}));
    EXPECT_EQ(stockBalance(gConn(), 1), 0);
}

TEST_F(StockIssueServiceTest, FillsAndDayList)
{
    sql("insert into StockBulkDet (Classid, Itemid, Feesid, Qty) values (41, 2, 12, 3), (41, 1, 12, 8), (42, 1, 12, 1)");
    sql("insert into ItemMaster (Itemid, ItemName) values (3, 'Chart')");
    sql("insert into StockBulkDet (Classid, Itemid, Feesid, Qty) values (41, 3, 12, 1)");
    auto ids = [](const QList<IssueLineRow>& rows) {
        QStringList out;
        for (const IssueLineRow& r : rows)
            out << QStringLiteral("%1:%2:%3").arg(r.itemId).arg(r.qty).arg(r.stockPendId > 0 ? "p" : "-");
        return out;
    };
    // in bundle order, a line beyond what is in hand kept, an item out of stock left out
    EXPECT_EQ(ids(bulkItems(QStringLiteral("X"))), (QStringList{"2:3:-", "1:8:-"}));
    EXPECT_TRUE(bulkItems(QStringLiteral("NONE")).isEmpty());
    EXPECT_EQ(ids(pendingItems(245, 3)), (QStringList{"1:4:p", "2:2:p"}));
    EXPECT_TRUE(pendingItems(245, 4).isEmpty());
    EXPECT_TRUE(issuableItem(1, 5, true));
    EXPECT_FALSE(issuableItem(1, 6, true));
    EXPECT_FALSE(issuableItem(3, 1, true));
    EXPECT_TRUE(issuableItem(3, 1, false));

    saveStockIssue(clerk(), toStudent(245, {{1, 1, "2", 0}, {2, 2, "3", 0}}));
    IssueInput other = toStudent(0, {{1, 2, "1", 0}});
    other.otherDet = QStringLiteral("OFFICE");
    saveStockIssue(clerk(), other);
    const BoundSql day = stockIssueDayList(QDate(2024, 6, 5), 3);
    QSqlQuery q = runQuery(day.sql, day.values);
    QStringList listed;
    while (nextRow(q))
        listed << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                              q.value(5).toString(), q.value(6).toString(), q.value(7).toString()}
                      .join('|');
    EXPECT_EQ(listed, QStringList{"501|245|ASHA|X|81|05/06/2024|5"});
}

} // namespace
