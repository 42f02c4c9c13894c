// The material register: kinds and units, write-offs, service out and back, the pickers.
#include "StockFixture.h"
#include "db/AccessSettings.h"
#include "shell/ShellTestSupport.h"
#include "stock/MaterialService.h"
#include "db/Connection.h"

using namespace vx;
using namespace vx::test;
using namespace vx::stock;

namespace {

using MaterialServiceTest = StockFixture;

// A valid unit, which tests then spoil one field at a time. Dates are typed day first, so
// 05/06/2026 is stored as 2026-06-05, and the row number is the one quoted in refusals.
MatUnitInput unitRow(int row, const char* matNo, const char* location = "LAB 1")
{
    MatUnitInput u;
    u.row = row;
    u.matNo = QLatin1String(matNo);
    u.remarks = QStringLiteral("new");
    u.cost = QStringLiteral("1500.50");
    u.purNo = QStringLiteral("B-7");
    u.purDate = QStringLiteral("05/06/2026");
    u.warranty = QStringLiteral("Y");
    u.warrantyDate = QStringLiteral("04/06/2028");
    u.location = QLatin1String(location);
    u.incharge = QStringLiteral("Ravi");
    return u;
}

// An editId of 0 saves a new kind under the next number; another value rewrites the kind with that
// number.
MatKindInput kind(const char* material, QList<MatUnitInput> units, qint64 editId = 0)
{
    return {editId, QLatin1String(material), QStringLiteral("Furniture"), QStringLiteral("Physics"),
            QStringLiteral("Acme"), std::move(units)};
}

// The last column is the held mark: 1 while the unit is in stock, 0 once it is written off.
// Sorting by MatNo mixes the units of different kinds.
QStringList unitRows()
{
    return StockFixture::rowsOf("select MatDetailid || '|' || MatNo || '|' || PurCost || '|' || to_char(PurDate, 'YYYY-MM-DD') "
                                "|| '|' || Status from MatDetailStock order by MatNo");
}

// The joins are inner, so a kind without a material or head name does not appear here. The sort is
// on the joined text, which agrees with number order while the kind numbers have one digit.
QStringList kindRows()
{
    return StockFixture::rowsOf("select md.MatDetailid || '|' || mm.MatMasterName || '|' || mh.MatHeadName from MatDetail md "
                                "join MatMaster mm using (MatMasterid) join MatHead mh using (MatHeadid) order by 1");
}

// The due date is filled in for each kind of write-off, though the tests look for it in service
// rows alone.
WriteOffInput writeOff(WriteOff k, const char* matNo, qint64 kindId = 1)
{
    WriteOffInput w;
    w.kind = k;
    w.kindId = kindId;
    w.matNo = QLatin1String(matNo);
    w.issueDate = QDate(2026, 7, 1);
    w.dueDate = QDate(2026, 7, 20);
    w.remarks = QStringLiteral("broken leg");
    return w;
}

TEST_F(MaterialServiceTest, KindsTakeTheNextNumberAndReuseNamesInAnyCase)
{
    EXPECT_EQ(proposeKindId(gConn()), 1);
    EXPECT_EQ(saveMaterialKind(gConn(), clerk(), kind("Bench", {unitRow(1, "B-1"), unitRow(2, "B-2")})), 1);
    // Material, head and location each differ from the first save in letter case alone. The
    // existing name rows are reused and keep their first spelling, so kind 2 also reads Bench and
    // Furniture.
    MatKindInput other = kind("BENCH", {unitRow(1, "B-3", "lab 1")});
    other.head = QStringLiteral("FURNITURE");
    EXPECT_EQ(saveMaterialKind(gConn(), clerk(), other), 2);
    EXPECT_EQ(kindRows(), (QStringList{"1|Bench|Furniture", "2|Bench|Furniture"}));
    EXPECT_EQ(unitRows(), (QStringList{"1|B-1|1500.50|2026-06-05|1", "1|B-2|1500.50|2026-06-05|1", "2|B-3|1500.50|2026-06-05|1"}));
    // The kind rows alone would not show a duplicate location, so the name tables are counted as
    // well.
    EXPECT_EQ(rowsOf("select count(*) from MatLocation"), QStringList{"1"});
    EXPECT_EQ(rowsOf("select count(*) from MatMaster"), QStringList{"1"});
}

TEST_F(MaterialServiceTest, RefusalsWriteNothing)
{
    // One held and one written-off unit form the starting state, which must be the same after the
    // refusals.
    ASSERT_EQ(saveMaterialKind(gConn(), clerk(), kind("Bench", {unitRow(1, "B-1"), unitRow(2, "B-2")})), 1);
    ASSERT_EQ(saveWriteOff(gConn(), clerk(), writeOff(WriteOff::Damage, "B-2")).issueNo, 1);
    // The text has the right shape but February has no 31st, so this tests the calendar and not
    // just the pattern.
    auto badDate = unitRow(2, "C-2");
    badDate.purDate = QStringLiteral("31/02/2026");
    // This unit is sent alone but carries row 3, which proves that the refusal quotes the row
    // field and not the position in the list.
    auto emptyWarranty = unitRow(3, "C-3");
    emptyWarranty.warrantyDate.clear();
    auto usDate = unitRow(1, "C-1");
    usDate.purDate = QStringLiteral("2026-06-05");
    auto badCost = unitRow(2, "C-2");
    badCost.cost = QStringLiteral("12a");
    auto emptyCost = unitRow(4, "C-4");
    emptyCost.cost.clear();
    // Several cases put a good C-1 before the bad unit, so a save that wrote as it checked would
    // leave C-1 behind. Unit numbers are compared without regard to case, yet the refusal repeats
    // b-1 as typed. B-2 is refused even under its own kind because it has been written off.
    struct Case {
        const char* name;
        MatKindInput input;
        QString refusal;
    } cases[] = {
        {"no material", kind("", {unitRow(1, "C-1")}), "Please Enter Master Name"},
        {"impossible date", kind("Chair", {unitRow(1, "C-1"), badDate}), "Invalid Date (row 2)"},
        {"empty warranty date", kind("Chair", {emptyWarranty}), "Invalid Date (row 3)"},
        {"date not dd/MM/yyyy", kind("Chair", {usDate}), "Invalid Date (row 1)"},
        {"cost", kind("Chair", {badCost}), "Invalid Amount (row 2)"},
        {"empty cost", kind("Chair", {emptyCost}), "Invalid Amount (row 4)"},
        {"unit of another kind", kind("Chair", {unitRow(1, "C-1"), unitRow(2, "b-1")}), "Mat.No b-1 is already used"},
        {"written-off unit, same kind", kind("Bench", {unitRow(1, "B-2")}, 1), "Mat.No B-2 is already used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(refusalOf([&] { saveMaterialKind(gConn(), clerk(), c.input); }), c.refusal);
    }
    // Checked once after the loop, so a row left by any one of the cases shows up here. No Chair
    // name may remain either, hence the count of MatMaster.
    EXPECT_EQ(kindRows(), QStringList{"1|Bench|Furniture"});
    EXPECT_EQ(unitRows(), (QStringList{"1|B-1|1500.50|2026-06-05|1", "1|B-2|1500.50|2026-06-05|0"}));
    EXPECT_EQ(rowsOf("select count(*) from MatMaster"), QStringList{"1"});
}

TEST_F(MaterialServiceTest, EditKeepsTheNumberAndRewritesHeldUnits)
{
    ASSERT_EQ(saveMaterialKind(gConn(), clerk(), kind("Bench", {unitRow(1, "B-1"), unitRow(2, "B-2")})), 1);
    // A second kind is there to show that editing kind 1 leaves its neighbour alone.
    ASSERT_EQ(saveMaterialKind(gConn(), clerk(), kind("Chair", {unitRow(1, "C-1")})), 2);
    // Opening a saved kind needs the edit right: with the flag off, loading kind 1 is refused even
    // though it exists.
    gCanEdit = false;
    EXPECT_EQ(refusalOf([] { loadMaterialKind(gConn(), 1); }), QStringLiteral("Access Denied"));
    gCanEdit = true;
    const std::optional<LoadedMatKind> loaded = loadMaterialKind(gConn(), 1);
    // Stops the test here, since the lines below dereference the optional.
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->material, QStringLiteral("Bench"));
    ASSERT_EQ(loaded->units.size(), 2);
    EXPECT_EQ(loaded->units.at(1).purDate, QStringLiteral("05/06/2026"));
    EXPECT_EQ(loaded->units.at(1).cost, QStringLiteral("1500.50"));
    // An unknown number gives an empty result and not a refusal, so callers have to test for it.
    EXPECT_FALSE(loadMaterialKind(gConn(), 9));
    gCanEdit = false;

    // The edit changes B-1, adds B-4 and leaves out B-2.
    MatUnitInput changed = unitRow(1, "B-1");
    changed.cost = QStringLiteral("99");
    EXPECT_EQ(saveMaterialKind(gConn(), clerk(), kind("Long Bench", {changed, unitRow(2, "B-4")}, 1)), 1);
    EXPECT_EQ(kindRows(), (QStringList{"1|Long Bench|Furniture", "2|Chair|Furniture"}));
    // B-2 is still there with its old cost: a unit missing from the input is kept, not deleted.
    // B-1 takes the new cost, stored with two decimals as 99.00.
    EXPECT_EQ(unitRows(), (QStringList{"1|B-1|99.00|2026-06-05|1", "1|B-2|1500.50|2026-06-05|1", "1|B-4|1500.50|2026-06-05|1",
                                       "2|C-1|1500.50|2026-06-05|1"}));
}

TEST_F(MaterialServiceTest, WriteOffsTakeTheirNumberAndServiceDoesNot)
{
    ASSERT_EQ(saveMaterialKind(gConn(), clerk(), kind("Bench", {unitRow(1, "B-1"), unitRow(2, "B-2"), unitRow(3, "B-3")})), 1);
    // B-1 goes out for service twice and both records show issue number 1, because service quotes
    // the next number without using it up. What tells the two records apart is tranRefno.
    const WriteOffSaved s1 = saveWriteOff(gConn(), clerk(), writeOff(WriteOff::Service, "B-1"));
    const WriteOffSaved s2 = saveWriteOff(gConn(), clerk(), writeOff(WriteOff::Service, "B-1"));
    EXPECT_EQ(s1.issueNo, 1);
    EXPECT_EQ(s2.issueNo, 1);
    EXPECT_NE(s1.tranRefno, s2.tranRefno);
    // The issue of B-2 is the first write-off to take a number, so it gets the 1 that service
    // merely showed, and the next write-off gets 2.
    EXPECT_EQ(saveWriteOff(gConn(), clerk(), writeOff(WriteOff::Issued, "B-2")).issueNo, 1);
    // A unit out for service still counts as held, which is why B-1 can be written off as wastage
    // here.
    EXPECT_EQ(saveWriteOff(gConn(), clerk(), writeOff(WriteOff::Wastage, "B-1")).issueNo, 2);
    // a unit no longer held, an unknown unit and a unit under another kind number are refused
    EXPECT_EQ(refusalOf([] { saveWriteOff(gConn(), clerk(), writeOff(WriteOff::Damage, "B-2")); }), QStringLiteral("Please Select Valid Mat. No"));
    EXPECT_EQ(refusalOf([] { saveWriteOff(gConn(), clerk(), writeOff(WriteOff::Service, "B-2")); }), QStringLiteral("Please Select Valid Mat. No"));
    EXPECT_EQ(refusalOf([] { saveWriteOff(gConn(), clerk(), writeOff(WriteOff::Damage, "X-9")); }), QStringLiteral("Please Select Valid Mat. No"));
    // B-3 exists and is held, but under kind 1; the kind number and the unit number have to match
    // each other.
    EXPECT_EQ(refusalOf([] { saveWriteOff(gConn(), clerk(), writeOff(WriteOff::Damage, "B-3", 2)); }), QStringLiteral("Please Select Valid Mat. No"));

    // Two rows and no more: service records go to their own table, and the refused attempts above
    // left nothing.
    EXPECT_EQ(rowsOf("select MatNo || '|' || DemageType || '|' || IssueNo || '|' || Remarks from MatDetailStockIssue order by IssueNo"),
              (QStringList{"B-2|I|1|broken leg", "B-1|W|2|broken leg"}));
    EXPECT_EQ(unitRows(), (QStringList{"1|B-1|1500.50|2026-06-05|0", "1|B-2|1500.50|2026-06-05|0", "1|B-3|1500.50|2026-06-05|1"}));
    // Both service rows survive the wastage of B-1 and still carry the status N of a record that
    // is not back.
    EXPECT_EQ(rowsOf("select MatNo || '|' || IssueNo || '|' || Status || '|' || to_char(DueDate, 'YYYY-MM-DD') "
                     "from MatDetailStockServiceDet order by IssTranrefno"),
              (QStringList{"B-1|1|N|2026-07-20", "B-1|1|N|2026-07-20"}));
}

TEST_F(MaterialServiceTest, ReturnsShareOneReceiptNumber)
{
    ASSERT_EQ(saveMaterialKind(gConn(), clerk(), kind("Bench", {unitRow(1, "B-1"), unitRow(2, "B-2"), unitRow(3, "B-3")})), 1);
    const QString r1 = saveWriteOff(gConn(), clerk(), writeOff(WriteOff::Service, "B-1")).tranRefno;
    const QString r2 = saveWriteOff(gConn(), clerk(), writeOff(WriteOff::Service, "B-2")).tranRefno;
    const QString r3 = saveWriteOff(gConn(), clerk(), writeOff(WriteOff::Service, "B-3")).tranRefno;
    // The number is read and not assumed to be 1, and the later expectations are built from it.
    const qint64 next = proposeReturnNo();
    // An empty selection is refused before a receipt number is taken, so the proposal on the next
    // line has not moved.
    EXPECT_EQ(refusalOf([] { saveServiceReturn(gConn(), clerk(), {}, QDate(2026, 7, 9)); }), QStringLiteral("Nothing to save"));
    EXPECT_EQ(proposeReturnNo(), next);
    // Records returned in one call share a receipt, so r1 and r3 both get this number.
    EXPECT_EQ(saveServiceReturn(gConn(), clerk(), {r1, r3}, QDate(2026, 7, 9)), next);
    // a record already back keeps its receipt
    EXPECT_EQ(saveServiceReturn(gConn(), clerk(), {r1, r2}, QDate(2026, 7, 10)), next + 1);
    // r1 was named in both calls but keeps the first number and the 9th; r2 alone takes the second
    // receipt, dated the 10th.
    EXPECT_EQ(rowsOf("select IssTranrefno || '|' || RecpNo || '|' || to_char(RecpDate, 'DD') || '|' || Status "
                     "from MatDetailStockServiceDet order by IssTranrefno"),
              (QStringList{r1 + "|" + QString::number(next) + "|09|Y", r2 + "|" + QString::number(next + 1) + "|10|Y",
                           r3 + "|" + QString::number(next) + "|09|Y"}));
    // With the three records back nothing is pending. The SQL is run as plain text here, without
    // bound values.
    EXPECT_EQ(rowsOf(pendingServiceList().sql.toUtf8().constData()), QStringList{});
}

TEST_F(MaterialServiceTest, PickersFilterByTheChosenLevelsAndListHeldUnits)
{
    ASSERT_EQ(saveMaterialKind(gConn(), clerk(), kind("Bench", {unitRow(1, "B-1"), unitRow(2, "B-2", "Hall")})), 1);
    MatKindInput chair = kind("Chair", {unitRow(1, "C-1", "Hall")});
    chair.head = QStringLiteral("Seating");
    ASSERT_EQ(saveMaterialKind(gConn(), clerk(), chair), 2);
    // Issuing B-1 takes it out of the pickers and leaves B-2 and C-1, both in Hall, as the held
    // units.
    saveWriteOff(gConn(), clerk(), writeOff(WriteOff::Issued, "B-1"));
    // Runs a picker with its bound values and keeps the first column, the one the expectations
    // compare.
    auto firstColumn = [](const BoundSql& s) {
        QSqlQuery q = runQuery(s.sql, s.values);
        QStringList out;
        while (nextRow(q))
            out << q.value(0).toString();
        return out;
    };
    const qint64 furniture = 1;
    // The row was saved as Hall and the location picker returns it so; finding it as HALL relies
    // on names comparing without regard to case.
    const qint64 hall = rowsOf("select MatLocationid from MatLocation where MatLocationName = 'HALL'").value(0).toLongLong();
    EXPECT_EQ(firstColumn(headPicker()), (QStringList{"Furniture", "Seating"}));
    EXPECT_EQ(firstColumn(unitPicker({})), (QStringList{"B-2", "C-1"}));
    // A zero leaves that level unfiltered. Of the Furniture units B-1 has been issued, so B-2 is
    // left; C-1 belongs to Seating.
    EXPECT_EQ(firstColumn(unitPicker({furniture, 0, 0, 0})), QStringList{"B-2"});
    EXPECT_EQ(firstColumn(materialPicker({0, 0, hall, 0})), (QStringList{"Bench", "Chair"}));
    EXPECT_EQ(firstColumn(locationPicker({2, 0, 0, 0})), QStringList{"Hall"});
    // Bench also contains "ch" but is not found: the search matches the start of a name, in any
    // case.
    EXPECT_EQ(firstColumn(matNameSearch(MatName::Material, QStringLiteral("ch"))), QStringList{"Chair"});
    // A typed per cent sign is taken as an ordinary character. Treated as a wildcard it would list
    // each location.
    EXPECT_EQ(firstColumn(matNameSearch(MatName::Location, QStringLiteral("%"))), QStringList{});
    EXPECT_EQ(rowsOf(heldUnitList().sql.toUtf8().constData()), (QStringList{"1", "2"}));
}

TEST_F(MaterialServiceTest, TwoWorkstationsAddingKindsKeepBoth)
{
    // The first function adds a row as another workstation while the second saves through this
    // one. If our number were settled before theirs was in, both would come out as 1.
    const QString theirs = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            // Their row takes number 1 and has no material, so ours must come out as 2.
            shelltest::insertNextUnderLock(db, QStringLiteral("MatDetail"), QStringLiteral("MatDetailid"),
                                           QStringLiteral("insert into MatDetail (MatDetailid, Userid) values (?, 1)"));
        },
        [] { EXPECT_EQ(saveMaterialKind(gConn(), clerk(), kind("Mine", {})), 2); });
    // The returned text reports trouble on the other side; empty means their insert went through
    // as well.
    EXPECT_TRUE(theirs.isEmpty()) << theirs.toStdString();
    // Their MatMasterid is null, and joining null to text gives null, so coalesce turns it into 0
    // to keep the row readable. Our kind was saved without units, which is allowed.
    EXPECT_EQ(rowsOf("select MatDetailid || '|' || coalesce(MatMasterid, 0) from MatDetail order by 1"),
              (QStringList{"1|0", "2|1"}));
}

TEST_F(MaterialServiceTest, TwoWorkstationsWritingOffTakeTwoNumbers)
{
    ASSERT_EQ(saveMaterialKind(gConn(), clerk(), kind("Bench", {unitRow(1, "B-1")})), 1);
    const QString theirs = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            // Their row needs no real unit: it exists to use up issue number 1, so that the
            // write-off of B-1 has to move on to 2.
            shelltest::insertNextUnderLock(db, QStringLiteral("MatDetailStockIssue"), QStringLiteral("IssueNo"),
                                           QStringLiteral("insert into MatDetailStockIssue (IssueNo, MatNo, Userid) values (?, 'Z', 1)"));
        },
        [] { EXPECT_EQ(saveWriteOff(gConn(), clerk(), writeOff(WriteOff::Damage, "B-1")).issueNo, 2); });
    EXPECT_TRUE(theirs.isEmpty()) << theirs.toStdString();
}

} // namespace
