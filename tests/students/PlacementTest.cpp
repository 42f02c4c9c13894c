// Placement per study year: the batch save, the search and look-up, and the window's main road.
#include "StudentsFixture.h"
#include "support/SaveOutcome.h"

#include "core/TypedNumber.h"
#include "db/Procedure.h"
#include "students/PlacementService.h"
#include "students/frmStudentEduDet.h"
#include "ui/GridCellEditor.h"
#include "ui/KeyInput.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <functional>

using namespace vx;
using namespace vx::students;
using namespace vx::studenttest;
using vx::test::refusalOf;

namespace {

QStringList placements()
{
    return rowsOf(QStringLiteral("select StudentNo, RollNo, coalesce(ClassID, 0), coalesce(SectionID, 0), Active "
                                 "from StudentEduDet where Studyyearid = ? order by StudentNo"),
                  {kYear});
}

PlacementRow row(const QString& no, const QString& name, const QString& roll, const QString& cls, const QString& sec)
{
    PlacementRow r;
    r.studentNo = no;
    r.studentName = name;
    r.rollNo = roll;
    r.levels[3] = cls;
    r.levels[4] = sec;
    return r;
}

// The rows as the window holds them once each student is read: his placement as listed.
QList<PlacementRow> asRead(QList<PlacementRow> rows)
{
    for (PlacementRow& r : rows)
        if (const auto found = lookUpStudent(r.studentNo, kYear))
            r.listed = found->listed;
    return rows;
}

struct PlacementSaveCase {
    const char* name;
    QList<PlacementRow> rows;
    const char* refusal;  // nullptr: saved
    QStringList after;    // placements of the year afterwards
};

class PlacementSaveTest : public StudentsTest, public ::testing::WithParamInterface<PlacementSaveCase> {
protected:
    void SetUp() override
    {
        StudentsTest::SetUp();
        place(1001, 5, kClassVI, kSectionA);
    }
};

} // namespace

TEST_P(PlacementSaveTest, AllRowsOrNone)
{
    const PlacementSaveCase& c = GetParam();
    try {
        savePlacements(asRead(c.rows), kYear, 7);
        ASSERT_EQ(c.refusal, nullptr) << "saved although refused";
    } catch (const DbError& e) {
        ASSERT_NE(c.refusal, nullptr) << e.message().toStdString();
        EXPECT_EQ(e.message(), QString::fromUtf8(c.refusal));
    }
    EXPECT_EQ(placements(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementSaveTest,
    ::testing::Values(
        // roll numbers keep their leading number; level names trimmed and in any case
        PlacementSaveCase{"MovesAndPlaces",
                          {row("1001", "Arun", "12A", "vii ", "B"), row("1002", "Bala", "", "VI", "A")},
                          nullptr,
                          {"1001|12|3|5|Y", "1002|0|2|4|Y"}},
        // the last row is left out without a name, whatever else it holds
        PlacementSaveCase{"TrailingRowWithoutName",
                          {row("1002", "Bala", "3", "VI", "A"), row("9999", "", "4", "XX", "")},
                          nullptr,
                          {"1001|5|2|4|Y", "1002|3|2|4|Y"}},
        // a student in two rows ends with the later one
        PlacementSaveCase{"LaterRowWins",
                          {row("1002", "Bala", "3", "VI", "A"), row("1002", "Bala", "4", "VII", "B")},
                          nullptr,
                          {"1001|5|2|4|Y", "1002|4|3|5|Y"}},
        PlacementSaveCase{"UnknownStudentInTheMiddle",
                          {row("1002", "Bala", "3", "VI", "A"), row("9999", "", "4", "VI", "A"),
                           row("1001", "Arun", "1", "VII", "A")},
                          "Please Select Valid Student",
                          {"1001|5|2|4|Y"}},
        PlacementSaveCase{"StudentCellNoNumber",
                          {row("1002A", "Bala", "3", "VI", "A"), row("1001", "Arun", "1", "VI", "A")},
                          "Please Select Valid Student",
                          {"1001|5|2|4|Y"}},
        // a section name in the class column names no class
        PlacementSaveCase{"NameOfAnotherLevel",
                          {row("1002", "Bala", "3", "A", "A"), row("1001", "Arun", "1", "VI", "A")},
                          "Please Select Valid Class",
                          {"1001|5|2|4|Y"}},
        PlacementSaveCase{"EmptyClassWhileInUse",
                          {row("1002", "Bala", "3", "", "A"), row("1001", "Arun", "1", "VI", "A")},
                          "Please Select Valid Class",
                          {"1001|5|2|4|Y"}},
        PlacementSaveCase{"NothingToSend", {row("1002", "", "3", "VI", "A")}, nullptr, {"1001|5|2|4|Y"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The save against SP_InsertStudentEduDet called row by row on the same rows: every column of
// every placement (LastUpdate aside) and the refusal must agree.
class PlacementBothWaysTest : public StudentsTest {
protected:
    // Every column of every placement (LastUpdate aside) after the save.
    static SaveOutcome outcome(const std::function<void()>& save)
    {
        return saveOutcome(save, [] {
            return rowsOf(QStringLiteral("select StRefNo, StudentNo, StudentName, RollNo, FeesPlanID, Concessid, Yearid, "
                                         "SemesterID, DepartmentID, ClassID, SectionID, Studyyearid, Active, Result, "
                                         "AttPer, totalAtt, Userid from StudentEduDet order by StudentNo, Studyyearid, "
                                         "StRefNo, RollNo"));
        });
    }

    // The rows as the save sent them before it was set-based: one procedure call each, in order.
    static void byProcedure(const QList<PlacementRow>& rows)
    {
        QList<QVariantList> calls;
        for (const PlacementRow& r : placementRowsToSend(rows)) {
            const std::optional<qint64> no = studentNumber(r.studentNo);
            QVariantList call{no ? QVariant(*no) : QVariant(QMetaType::fromType<qint64>()), leadingNumber(r.rollNo)};
            for (const QString& level : r.levels)
                call << level.trimmed();
            call << QString() << QString() << kYear << 7;
            calls << call;
        }
        callPlacementProcedure(calls);
    }


    // Arun placed twice this year (plan and concession on the later register number), once last
    // year; Chitra's placement with attendance and a result; the year level in use when asked.
    static void restore(bool yearLevelInUse)
    {
        exec(QStringLiteral("delete from StudentEduDet"));
        exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, RollNo, FeesPlanID, Concessid, "
                            "ClassID, SectionID, Studyyearid, Active, Result, AttPer, totalAtt) values "
                            "(1, 1001, 'Arun', 5, 3, 2, 2, 4, 3, 'Y', null, null, null), "
                            "(0, 1001, 'Arun', 6, 8, 9, 2, 4, 3, 'Y', null, null, null), "
                            "(1, 1001, 'Arun', 4, 4, 4, 2, 4, 2, 'Y', null, null, null), "
                            "(3, 1003, 'Chitra', 7, null, null, 3, 5, 3, 'N', 'P', 91.5, 200)"));
        exec(QStringLiteral("update StGroup set Active = ? where StGroupId = 1"),
             {yearLevelInUse ? QStringLiteral("Y") : QStringLiteral("N")});
    }
};

TEST_F(PlacementBothWaysTest, PlacesAndRefusesAsTheProcedureDoesRowByRow)
{
    // Chitra renamed in the register since her placement; a second class named VI (the higher is taken)
    exec(QStringLiteral("update StudentDetail set StudentName = 'Chithra' where StudentNo = 1003"));
    exec(QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid, Active) values (9, 'VI', 4, 'Y')"));
    const auto r = [](const char* no, const char* roll, const char* year, const char* cls, const char* sec) {
        PlacementRow p = row(QString::fromLatin1(no), QStringLiteral("Name"), QString::fromLatin1(roll),
                             QString::fromLatin1(cls), QString::fromLatin1(sec));
        p.levels[0] = QString::fromLatin1(year);
        return p;
    };
    const struct {
        const char* what;
        QList<PlacementRow> rows;
        bool yearLevelInUse;
        QString message; // the refusal both give; empty: placed
    } cases[] = {
        {"moved, placed anew and withdrawn ones placed again; plan and concession kept",
         {r("1001", "12A", "", " vi", "b "), r("1002", "", "", "VII", "A"), r("1003", "3", "2024", "VI", "A")},
         false, QString()},
        {"a student in two rows ends with the later one, the year level in use",
         {r("1002", "1", "2024", "VI", "A"), r("1001", "2", "2024", "VII", "B"), r("1002", "3", "2024", "VII", "B")},
         true, QString()},
        {"the first refusing row decides: a class, then a student",
         {r("1002", "1", "", "VI", "A"), r("1001", "2", "", "IX", "A"), r("4242", "3", "", "VI", "A")},
         false, QStringLiteral("Please Select Valid Class")},
        {"within a row the student comes first, then the levels in their order",
         {r("1002", "1", "", "VI", "A"), r("x1", "2", "", "IX", "Z")}, false, QStringLiteral("Please Select Valid Student")},
        {"an empty year while the year level is in use, before a wrong section",
         {r("1002", "1", "", "VI", "Z")}, true, QStringLiteral("Please Select Valid Year")},
        {"a wrong section", {r("1002", "1", "2024", "VI", "Z")}, false, QStringLiteral("Please Select Valid Section")},
        {"a student sent twice is refused by his earlier row", {r("1002", "1", "", "IX", "A"), r("1002", "2", "", "VI", "A")},
         false, QStringLiteral("Please Select Valid Class")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restore(c.yearLevelInUse);
        const SaveOutcome before = outcome([] {});
        const SaveOutcome saved = outcome([&] { savePlacements(asRead(c.rows), kYear, 7); });
        restore(c.yearLevelInUse);
        const SaveOutcome called = outcome([&] { byProcedure(c.rows); });
        EXPECT_SAME(saved.message, c.message);
        EXPECT_SAME(called.message, c.message);
        EXPECT_SAME(saved.rows, called.rows);
        if (c.message.isEmpty()) {
            EXPECT_NE(saved.rows, before.rows);
        }
    }
}

TEST_F(PlacementBothWaysTest, NamedPlansAndConcessionsAsTheProcedureTakesThem)
{
    exec(QStringLiteral("insert into FeesPlan (FeesPlanId, FeesPlanName) values (20, 'Day Plan'), (21, 'Day Plan')"));
    exec(QStringLiteral("insert into concessMaster (concessid, concessName) values (30, 'Staff Ward')"));
    const auto w = [](qint64 no, const char* plan, const char* concession) {
        PlacementWrite p;
        p.studentNo = no;
        p.levels[3] = QStringLiteral("VI");
        p.levels[4] = QStringLiteral("A");
        p.feesPlan = QString::fromLatin1(plan);
        p.concession = QString::fromLatin1(concession);
        return p;
    };
    // a named plan (the higher id of the name), an unknown one (none), an empty one (kept); no roll number
    const QList<PlacementWrite> rows{w(1001, "day plan", ""), w(1002, "No Such Plan", "Staff Ward"),
                                     w(1003, "", "Nobody")};
    restore(false);
    const SaveOutcome written = outcome([&] { runInTransaction(gConn(), [&] { writePlacements(rows, kYear, 7, false); }); });
    restore(false);
    const SaveOutcome called = outcome([&] {
        QList<QVariantList> calls;
        for (const PlacementWrite& r : rows) {
            QVariantList call{*r.studentNo, QVariant(QMetaType::fromType<int>())};
            for (const QString& level : r.levels)
                call << level;
            calls << (call << r.feesPlan << r.concession << kYear << 7);
        }
        callPlacementProcedure(calls);
    });
    EXPECT_SAME(written.message, QString());
    EXPECT_SAME(called.message, QString());
    EXPECT_SAME(written.rows, called.rows);
}

TEST_F(StudentsTest, PlacementSaveReportsRowsSentAndAcceptsLongNames)
{
    EXPECT_EQ(savePlacements({}, kYear, 7), 0);
    // a 60-character entry name can be placed
    const QString longName(60, QLatin1Char('L'));
    exec(QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) values (9, ?, 4)"), {longName});
    EXPECT_EQ(savePlacements({row("1002", "Bala", "1", longName, "A"), row("", "", "", "", "")}, kYear, 7), 1);
    EXPECT_EQ(placements(), (QStringList{"1002|1|9|4|Y"}));
    // a roll number its int column cannot hold is refused, not wrapped
    EXPECT_EQ(savePlacements(asRead({row("1002", "Bala", "2147483647", longName, "A")}), kYear, 7), 1);
    try {
        savePlacements(asRead({row("1002", "Bala", "4294967297", longName, "A")}), kYear, 7);
        ADD_FAILURE() << "saved";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid Roll No"));
    }
    EXPECT_EQ(placements(), (QStringList{"1002|2147483647|9|4|Y"}));
}

// Every column of every placement that a save could touch, LastUpdate as whether it is the
// mark set below.
QStringList storedPlacements()
{
    return rowsOf(QStringLiteral("select StudentNo, RollNo, ClassID, SectionID, Active, Userid, "
                                 "LastUpdate = '2024-06-01', AttPer, Result from StudentEduDet order by StudentNo, StRefNo"));
}

// Arun and Bala in VI A, written long ago by user 1, with their attendance and result.
void placeBoth()
{
    exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, RollNo, FeesPlanID, Concessid, "
                        "ClassID, SectionID, Studyyearid, Active, Userid, LastUpdate, AttPer, Result) values "
                        "(1, 1001, 'Arun', 5, 0, 0, 2, 4, 3, 'Y', 1, '2024-06-01', 90, 'P'), "
                        "(2, 1002, 'Bala', 2, 0, 0, 2, 4, 3, 'Y', 1, '2024-06-01', 80, 'P')"));
}

// A listing saved with one student moved writes his row alone; saved again as read, nothing.
TEST_F(StudentsTest, PlacementSaveWritesOnlyTheStudentsThatDiffer)
{
    placeBoth();
    QList<PlacementRow> listed = asRead({row("1001", "Arun", "5", "VI", "A"), row("1002", "Bala", "2", "VI", "A")});
    listed[1].levels[4] = QStringLiteral("B");
    EXPECT_EQ(savePlacements(listed, kYear, 7), 2);
    EXPECT_EQ(storedPlacements(), (QStringList{"1001|5|2|4|Y|1|true|90.00|P", "1002|2|2|5|Y|7|false|-|-"}));

    exec(QStringLiteral("update StudentEduDet set LastUpdate = '2024-06-01'"));
    listed = asRead({row("1001", "Arun", "5", "VI", "A"), row("1002", "Bala", "2", "VI", "B")});
    EXPECT_EQ(savePlacements(listed, kYear, 8), 2);
    EXPECT_EQ(storedPlacements(), (QStringList{"1001|5|2|4|Y|1|true|90.00|P", "1002|2|2|5|Y|7|true|-|-"}));
}

// A listing whose students changed since it was read is refused, naming the first changed
// student in grid order, and nothing of it is written.
TEST_F(StudentsTest, PlacementSaveRefusesAListingChangedSinceItWasRead)
{
    const struct {
        const char* what;
        const char* meanwhile;
        const char* refusal;
    } cases[] = {
        {"another roll number", "update StudentEduDet set RollNo = 9 where StudentNo = 1002", "1002"},
        {"another section", "update StudentEduDet set SectionID = 5 where StudentNo = 1002", "1002"},
        {"withdrawn from the year", "update StudentEduDet set Active = 'N' where StudentNo = 1002", "1002"},
        {"placed though read without a placement",
         "insert into StudentEduDet (StRefNo, StudentNo, StudentName, RollNo, ClassID, SectionID, Studyyearid) "
         "values (3, 1003, 'Chitra', 1, 2, 4, 3)", "1003"},
        {"only the fee plan: kept, not refused", "update StudentEduDet set FeesPlanID = 6 where StudentNo = 1002", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("delete from StudentEduDet"));
        placeBoth();
        QList<PlacementRow> listed = asRead({row("1001", "Arun", "5", "VI", "A"), row("1003", "Chitra", "1", "VI", "A"),
                                             row("1002", "Bala", "2", "VI", "A")});
        listed[0].rollNo = QStringLiteral("6");
        exec(QString::fromLatin1(c.meanwhile));
        const QStringList before = storedPlacements();
        const QString message = refusalOf([&] { savePlacements(listed, kYear, 7); });
        if (!c.refusal) {
            EXPECT_SAME(message, QString());
            EXPECT_EQ(rowsOf(QStringLiteral("select FeesPlanID from StudentEduDet where StudentNo = 1002")),
                      QStringList{"6"});
            continue;
        }
        EXPECT_SAME(message, kPlacementChanged.arg(QLatin1String(c.refusal)));
        EXPECT_EQ(storedPlacements(), before);
    }
}

// Two workstations: a save that would rewrite a student whom another workstation is changing
// waits for it, then refuses; one placing a student anew whom the other is placing waits for his
// lock, then finds him placed. Neither writes over the other, and no student is placed twice.
TEST_F(StudentsTest, PlacementSaveNeverWritesOverAnotherWorkstation)
{
    placeBoth();
    QList<PlacementRow> listed = asRead({row("1001", "Arun", "6", "VI", "A"), row("1002", "Bala", "2", "VI", "B")});
    QString saved;
    EXPECT_SAME(shelltest::raceAnotherWorkstation(
                    *tdb,
                    [](QSqlDatabase& db) {
                        execQuery(db, QStringLiteral("update StudentEduDet set RollNo = 9 where StudentNo = 1002"));
                    },
                    [&] { saved = refusalOf([&] { savePlacements(listed, kYear, 7); }); }),
                QString());
    EXPECT_SAME(saved, kPlacementChanged.arg(1002));
    EXPECT_EQ(storedPlacements(), (QStringList{"1001|5|2|4|Y|1|true|90.00|P", "1002|9|2|4|Y|1|true|80.00|P"}));

    // Chitra has no placement: both place her at once
    exec(QStringLiteral("update StudentDetail set Active = 'Y' where StudentNo = 1003"));
    listed = asRead({row("1003", "Chitra", "4", "VII", "B")});
    EXPECT_SAME(shelltest::raceAnotherWorkstation(
                    *tdb,
                    [](QSqlDatabase& db) {
                        execQuery(db, QStringLiteral("select 1 from StudentDetail where StudentNo = 1003 for update"));
                        execQuery(db, QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, RollNo, "
                                                     "ClassID, SectionID, Studyyearid) values (3, 1003, 'Chitra', 1, 2, 4, 3)"));
                    },
                    [&] { saved = refusalOf([&] { savePlacements(listed, kYear, 7); }); }),
                QString());
    EXPECT_SAME(saved, kPlacementChanged.arg(1003));
    EXPECT_EQ(rowsOf(QStringLiteral("select RollNo, ClassID from StudentEduDet where StudentNo = 1003")), QStringList{"1|2"});
}

TEST_F(StudentsTest, SearchListsActivePlacementsOfTheYearWithinTheLevel)
{
    place(1002, 2, kClassVI, kSectionA);
    place(1001, 1, kClassVI, kSectionB);
    place(1003, 3, kClassVI, kSectionA, QStringLiteral("N"));
    place(1001, 9, kClassVII, kSectionA, QStringLiteral("Y"), 2);
    // a class named like a section: the filter on the section still finds the section
    exec(QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) values (9, 'B', 4)"));
    auto search = [](const LevelNames& f) {
        const BoundSql b = placementSearchSql(f, kYear);
        QStringList out;
        QSqlQuery q = runQuery(b.sql, b.values);
        while (nextRow(q))
            out << QStringLiteral("%1|%2|%3|%4").arg(q.value(1).toString(), q.value(3).toString(),
                                                      q.value(7).toString(), q.value(8).toString());
        return out;
    };
    EXPECT_EQ(search({}), (QStringList{"1002|2|VI|A", "1001|1|VI|B"}));
    EXPECT_EQ(search({"", "", "", "vi", "b "}), (QStringList{"1001|1|VI|B"}));
    EXPECT_EQ(search({"", "", "", "VII", ""}), QStringList{});
}

TEST_F(StudentsTest, LookUpTakesThePlacementElseTheRegister)
{
    place(1001, 7, kClassVII, kSectionB);
    place(1003, 3, kClassVI, kSectionA, QStringLiteral("N"));
    const auto placed = lookUpStudent(QStringLiteral(" 1001"), kYear);
    ASSERT_TRUE(placed);
    EXPECT_TRUE(placed->placed);
    EXPECT_EQ(placed->name, QStringLiteral("Arun"));
    EXPECT_EQ(placed->rollNo, QStringLiteral("7"));
    EXPECT_EQ(placed->levels[3], QStringLiteral("VII"));
    EXPECT_EQ(placed->levels[4], QStringLiteral("B"));
    const auto registered = lookUpStudent(QStringLiteral("1002"), kYear);
    ASSERT_TRUE(registered);
    EXPECT_FALSE(registered->placed);
    EXPECT_EQ(registered->name, QStringLiteral("Bala"));
    // withdrawn without an active placement; no number
    EXPECT_FALSE(lookUpStudent(QStringLiteral("1003"), kYear));
    EXPECT_FALSE(lookUpStudent(QStringLiteral("1001A"), kYear));
    EXPECT_FALSE(lookUpStudent(QString(), kYear));
}

TEST_F(StudentsTest, PlacementWindowTypesLooksUpSavesAndSearches)
{
    place(1001, 5, kClassVI, kSectionA);
    frmStudentEduDet w;
    w.show();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    // the year, semester and department columns are hidden; the first level combo has the focus
    EXPECT_EQ(w.msfEntry->colWidth(4), 0);
    EXPECT_GT(w.msfEntry->colWidth(7), 0);
    EXPECT_FALSE(w.fraYear->isVisible());
    EXPECT_TRUE(w.fraClass->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.cboClass);
    EXPECT_EQ(gridRows(w.msfEntry, 0), (QStringList{"S.No,Student No,Student Name,RollNo,Year,Semester,Deparment,Class,Section", "1"}));

    w.cellEditor()->moveTo(1, 1);
    test::typeText(QStringLiteral("1003"));
    test::pressKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Select Valid StudentNo"));
    EXPECT_EQ(w.cellEditor()->openCol(), 1);
    // a placed student shows where he stands; Enter skips the hidden levels
    w.txtAdd->setText(QStringLiteral("1001"));
    test::pressKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(gridRows(w.msfEntry), (QStringList{"1,1001,Arun,5,,,,VI,A"}));
    EXPECT_EQ(w.cellEditor()->openCol(), 3);
    test::pressKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(w.cellEditor()->openCol(), 7);
    test::typeText(QStringLiteral("VII"));
    test::pressKey(Qt::Key_Return, QStringLiteral("\r"));
    test::pressKey(Qt::Key_Return, QStringLiteral("\r"));
    // a registered student only gets his name; roll and levels typed
    EXPECT_EQ(w.cellEditor()->openRow(), 2);
    test::typeText(QStringLiteral("1002"));
    test::pressKey(Qt::Key_Return, QStringLiteral("\r"));
    test::typeText(QStringLiteral("8"));
    test::pressKey(Qt::Key_Return, QStringLiteral("\r"));
    test::typeText(QStringLiteral("VI"));
    test::pressKey(Qt::Key_Return, QStringLiteral("\r"));
    // typed into the editor, not yet in the grid: Save commits it first
    test::typeText(QStringLiteral("B"));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_EQ(placements(), (QStringList{"1001|5|3|4|Y", "1002|8|2|5|Y"}));
    EXPECT_EQ(gridRows(w.msfEntry), (QStringList{"1"}));

    // Search: the year's placements by level ids and name; the editor on the last student
    w.cboClass->setEditText(QStringLiteral("vi"));
    w.cmdSearch_Click();
    EXPECT_EQ(gridRows(w.msfEntry), (QStringList{"1,1002,Bala,8,,,,VI,B"}));
    EXPECT_EQ(w.msfEntry->textMatrix(0, 1), QStringLiteral("Student No"));
    EXPECT_EQ(w.cellEditor()->openRow(), 1);
    EXPECT_EQ(w.cellEditor()->openCol(), 1);
    // the listed student saved with another roll number: his row carries what the search read
    w.cellEditor()->moveTo(1, 3);
    test::typeText(QStringLiteral("4"));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(placements(), (QStringList{"1001|5|3|4|Y", "1002|4|2|5|Y"}));

    // a grid with only its empty row saves nothing and says so
    w.cmdCancel_Click();
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), kNothingToSave);
}

TEST_F(StudentsTest, PlacementLevelCellsStopAtTheEntryNameLength)
{
    const int length = test::textColumnLength(QStringLiteral("StGroupDet"), QStringLiteral("StGroupDetName"));
    frmStudentEduDet w;
    w.show();
    QApplication::setActiveWindow(&w);
    for (int col : {7, 8}) { // class and section, the levels in use
        w.cellEditor()->moveTo(1, col);
        test::typeText(QString(length + 5, QLatin1Char('L')));
        w.cellEditor()->commit();
        EXPECT_EQ(w.msfEntry->textMatrix(1, col).size(), length) << col;
    }
}
