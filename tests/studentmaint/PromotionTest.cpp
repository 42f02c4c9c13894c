// Promotion into another study year (marked students, mapped classes), the bus enrolment copy
// and the promotion window's keys.
#include "MaintFixture.h"
#include "support/SaveOutcome.h"

#include "receipts/DuesRule.h"
#include "studentmaint/PromotionService.h"
#include "studentmaint/TcService.h"
#include "studentmaint/frmStudentUpdateMaster.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QTableView>
#include "db/Connection.h"

using namespace vx;
using namespace vx::maint;
using namespace vx::studentmaint;
using vx::test::SaveOutcome;
using vx::test::saveOutcome;

namespace {


// Runs promotions and bus copies against a database seeded with a second study year and reads the
// placements back as joined text. The starting point is four students: 1001 and 1003 in VI A, 1002
// in VI B with a fees plan and a concession, 1004 in VII A. The tests call the service, directly
// or through the window, and compare the rows of the source or target year listed by placements().
// Refusals arrive as DbError, which refusalOf() turns into text to compare.
class PromotionTest : public MaintTest {
protected:
    void SetUp() override
    {
        // The base data has to be there first: the update of 1002 below changes a placement this
        // fixture does not insert itself, and without that row it would silently match nothing.
        MaintTest::SetUp();
        exec(QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate, NewJoin) values "
                            "(4, '2025-26', '2025-04-01', '2026-03-31', '2025-06-01')"));
        exec(QStringLiteral("insert into FeesPlan (FeesPlanId, FeesPlanName) values (1, 'Monthly')"));
        exec(QStringLiteral("insert into concessMaster (concessid, concessName) values (2, 'Staff Ward')"));
        // Section 52 sets 1002 apart from the two students in section 51. He is the one student
        // with a plan and a concession, so a promotion that drops either shows up in his line.
        exec(QStringLiteral("update StudentEduDet set FeesPlanID = 1, Concessid = 2, SectionID = 52 where StudentNo = 1002"));
        exec(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, Active) values (4, 1004, 'Devi', 'Y')"));
        place(1004, kVII, kA);
    }

    // One line per placement of the year: number, year level, class, section, plan, concession,
    // active flag. Sorting by StudentNo lets tests pick a line by position, so value(1) is the
    // second lowest number placed in that year, not a fixed student.
    static QStringList placements(int year)
    {
        return rowsOf(QStringLiteral("select StudentNo, coalesce(Yearid, 0), ClassID, SectionID, FeesPlanID, Concessid, "
                                     "coalesce(Active, '') from StudentEduDet where Studyyearid = ? order by StudentNo"),
                      {year});
    }

    // VI A of the year listed for the next year, nothing marked
    static SelectedPromotion sixthAToNextYear()
    {
        // Change class and change section stay empty, which means a marked student keeps his own.
        // Tests that need a refusal or a new class alter the returned copy.
        SelectedPromotion p;
        p.listedClass = QStringLiteral("VI");
        p.listedSection = QStringLiteral("A");
        p.sourceYearId = kYear;
        p.targetYearId = kNextYear;
        return p;
    }

    // A null string stands for success, so callers compare with QString() to assert that nothing
    // was refused. Exceptions other than DbError pass through and fail the test.
    static QString refusalOf(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }
};

TEST_F(PromotionTest, MarkedStudentsMoveWithTheirEntriesPlanAndConcession)
{
    SelectedPromotion p = sixthAToNextYear();
    p.changeClass = QStringLiteral("VII");
    // Marked in descending order and across sections: 1002 sits in B although the list is for A.
    // Both are still moved, so the marks decide who goes and the listed section does not filter
    // them.
    p.marked = {1002, 1001};
    const PromotionResult r = promoteSelected(gConn(), p, kClerk, false);
    EXPECT_EQ(r.moved, 2);
    EXPECT_TRUE(r.skipped.isEmpty());
    // Only the class is replaced, 41 becoming 42. 1002 keeps section 52, plan 1 and concession 2,
    // while 1001, who has neither plan nor concession, gets 0 for both.
    EXPECT_SAME(placements(kNextYear),
                (QStringList{QStringLiteral("1001|0|42|51|0|0|Y"), QStringLiteral("1002|0|42|52|1|2|Y")}));
    // the source year stays as it was
    EXPECT_SAME(placements(kYear).value(1), QStringLiteral("1002|0|41|52|1|2|Y"));
}

TEST_F(PromotionTest, AStudentPlacedAtAnotherWorkstationMeanwhileKeepsOnePlacementOfTheYear)
{
    SelectedPromotion p = sixthAToNextYear();
    p.marked = {1001};
    // Starts as a text no promotion returns, so a race in which the promotion was never run cannot
    // pass for one that was not refused.
    QString refusal = QStringLiteral("not run");
    // the other office places him in the target year as the placement save does
    EXPECT_SAME(shelltest::raceAnotherWorkstation(
                    *tdb,
                    [](QSqlDatabase& db) {
                        // The student's register row is locked before the insert, so a promotion
                        // that locks the same row has to wait here and then meets the finished
                        // placement instead of deciding on an insert too early.
                        execQuery(db, QStringLiteral("select 1 from StudentDetail where StudentNo = 1001 for update"));
                        execQuery(db, QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, ClassID, "
                                                     "SectionID, Studyyearid) values (1, 1001, 'Arun', 42, 52, ?)"),
                                  {kNextYear});
                    },
                    [&] { refusal = refusalOf([&] { promoteSelected(gConn(), p, kClerk, false); }); }),
                QString());
    EXPECT_SAME(refusal, QString());
    // 41 and 51 are his own class and section of the source year, so the promotion has overwritten
    // the 42 and 52 entered by the other office. A second insert would show as a second line for
    // 1001.
    EXPECT_SAME(placements(kNextYear), QStringList{QStringLiteral("1001|0|41|51|0|0|Y")});
}

TEST_F(PromotionTest, RefusalsBeforeAnythingIsWritten)
{
    SelectedPromotion p = sixthAToNextYear();
    // Each lambda holds its own copy of p, so a field cleared for one case does not leak into the
    // next. Year 99 covers an id without a StudyYear row, as opposed to no id. Bus enrolments may
    // not be copied within one year, whereas promoteAllClasses accepts the same year on both
    // sides.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"Select Class", [p]() mutable { p.listedClass.clear(); p.marked = {1001}; promoteSelected(gConn(), p, kClerk, false); }},
        {"Select Section", [p]() mutable { p.listedSection.clear(); p.marked = {1001}; promoteSelected(gConn(), p, kClerk, false); }},
        {"Please Select Valid Year", [p]() mutable { p.targetYearId.reset(); p.marked = {1001}; promoteSelected(gConn(), p, kClerk, false); }},
        {"Please Select Valid Year", [p]() mutable { p.targetYearId = 99; p.marked = {1001}; promoteSelected(gConn(), p, kClerk, false); }},
        {"Nothing to save", [p] { promoteSelected(gConn(), p, kClerk, false); }},
        {"Nothing to save", [] { promoteAllClasses(gConn(), kYear, kNextYear, {}, kClerk, false); }},
        {"Please Select Valid Year", [] { promoteAllClasses(gConn(), kYear, std::nullopt, {{"VI", "VII"}}, kClerk, false); }},
        {"Please Select Valid Year", [] { copyBusEnrolments(gConn(), kYear, kYear, false); }},
        {"Please Select Valid Year", [] { copyBusEnrolments(gConn(), std::nullopt, kNextYear, false); }},
    };
    for (const auto& [message, run] : cases) {
        SCOPED_TRACE(message);
        EXPECT_SAME(refusalOf(run), QString::fromLatin1(message));
    }
    // Checked once after the loop: a row written by any of the cases would still be in the target
    // year.
    EXPECT_TRUE(placements(kNextYear).isEmpty());
}

TEST_F(PromotionTest, YearLevelInUsePassesTheSourceEntries)
{
    // StGroup 1 is the year level. While it is not in use the moved rows show 0 for it; once
    // active, the entry 11 set below has to travel with each student.
    exec(QStringLiteral("update StGroup set Active = 'Y' where StGroupId = 1"));
    exec(QStringLiteral("update StudentEduDet set Yearid = 11"));
    const PromotionResult r = promoteAllClasses(gConn(), kYear, kNextYear, {{"VI", "VII"}, {"VII", "VIII"}}, kClerk, false);
    EXPECT_EQ(r.moved, 4);
    EXPECT_SAME(placements(kNextYear),
                (QStringList{QStringLiteral("1001|11|42|51|0|0|Y"), QStringLiteral("1002|11|42|52|1|2|Y"),
                             QStringLiteral("1003|11|42|51|0|0|Y"), QStringLiteral("1004|11|43|51|0|0|Y")}));
}

// 1002 already has an inactive placement in the target year. 1001 and 1003 make up the count of
// two; 1004 is in VII, which has no pair here, so he is neither moved nor reported as skipped.
TEST_F(PromotionTest, StudentRelievedInTheTargetYearIsLeftOutAndNamed)
{
    place(1002, kVII, kB, kNextYear, QStringLiteral("N"));
    const PromotionResult r = promoteAllClasses(gConn(), kYear, kNextYear, {{"VI", "VII"}}, kClerk, false);
    EXPECT_EQ(r.moved, 2);
    EXPECT_SAME(r.skipped, QStringList{QStringLiteral("1002 Bala")});
    // His line still has no plan and concession 0, although his source placement carries plan 1
    // and concession 2, which shows that the relieved row was not updated at all.
    EXPECT_SAME(placements(kNextYear).value(1), QStringLiteral("1002|0|42|52|-|0|N"));
}

TEST_F(PromotionTest, SameYearChainMovesEachStudentOnce)
{
    // Source and target are the same year, so the result of the first pair is itself a candidate
    // for the second. Applied one after the other, the pairs would carry 1001 from 41 to 42 and on
    // to 43; he must stop at 42.
    const PromotionResult r = promoteAllClasses(gConn(), kYear, kYear, {{"VI", "VII"}, {"VII", "VIII"}}, kClerk, false);
    EXPECT_EQ(r.moved, 4);
    EXPECT_SAME(placements(kYear),
                (QStringList{QStringLiteral("1001|0|42|51|0|0|Y"), QStringLiteral("1002|0|42|52|1|2|Y"),
                             QStringLiteral("1003|0|42|51|0|0|Y"), QStringLiteral("1004|0|43|51|0|0|Y")}));
    // of two pairs with one from-class the later decides
    promoteAllClasses(gConn(), kYear, kNextYear, {{"VII", "VIII"}, {"VII", "VI"}}, kClerk, false);
    // After the first promotion 1001 is in VII. The pairs VII to VIII and VII to VI compete for
    // him, and class 41 shows that the later one was used.
    EXPECT_SAME(placements(kNextYear).value(0), QStringLiteral("1001|0|41|51|0|0|Y"));
}

// Promotions against SP_InsertStudentEduDet called per moved student with his names, as the
// promotion once sent them: entries, plans and concessions are turned into names and looked up by
// name again (a second class named "vii", a plan named like another, a plan without a row, a
// concession with a blank name, a section whose name ends in a blank).
class PromotionBothWaysTest : public PromotionTest {
protected:
    void SetUp() override
    {
        PromotionTest::SetUp();
        // 'vii' differs from VII by case alone, as 'monthly' below does from 'Monthly', so a
        // lookup by name has two candidates. Both ways of promoting must settle on the same id.
        exec(QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid, Active) values "
                            "(44, 'vii', 4, 'Y'), (53, 'C ', 5, 'Y')"));
        exec(QStringLiteral("insert into FeesPlan (FeesPlanId, FeesPlanName) values (3, 'monthly')"));
        exec(QStringLiteral("insert into concessMaster (concessid, concessName) values (5, '  ')"));
        // Arun relieved in the next year; Chitra's plan has no row and her concession no name:
        // both kept from her placement there
        place(1001, kVI, kA, kNextYear, QStringLiteral("N"));
        place(1003, kVI, kB, kNextYear);
        exec(QStringLiteral("update StudentEduDet set FeesPlanID = 1, Concessid = 2 where StudentNo = 1003 and Studyyearid = ?"),
             {kNextYear});
        exec(QStringLiteral("update StudentEduDet set FeesPlanID = 9, Concessid = 5 where StudentNo = 1003 and Studyyearid = ?"),
             {kYear});
        // A temp table lives as long as its database session, so one left by an earlier test on
        // the same connection would make the create below fail.
        exec(QStringLiteral("drop table if exists kept"));
        // Taken last, so the copy holds the relieved and the half-filled placements set up above
        // and restore() brings those back as well.
        exec(QStringLiteral("create temp table kept as select * from StudentEduDet"));
    }

    // Puts back StudentEduDet alone. A case that changes another table, such as StGroup, has to
    // undo that itself.
    static void restore()
    {
        exec(QStringLiteral("delete from StudentEduDet"));
        exec(QStringLiteral("insert into StudentEduDet select * from kept"));
    }

    // Reads both years with the user id included, so a difference in who is recorded counts too.
    // The fixed order makes two results comparable whatever order their rows were written in.
    static QStringList everyColumn()
    {
        return rowsOf(QStringLiteral("select StRefNo, StudentNo, StudentName, RollNo, FeesPlanID, Concessid, Yearid, "
                                     "SemesterID, DepartmentID, ClassID, SectionID, Studyyearid, Active, Result, AttPer, "
                                     "totalAtt, Userid from StudentEduDet order by StudentNo, Studyyearid, StRefNo"));
    }

    // Per student in order (a class name replacing his own when given): his names of the year,
    // one procedure call each, in one transaction.
    static void byProcedure(const QList<std::pair<qint64, QString>>& moves, const QString& section = QString())
    {
        QList<QVariantList> calls;
        for (const auto& [student, toClass] : moves) {
            // Level names are trimmed on the way out, so the section stored as 'C ' is sent as 'C'
            // and no longer equals its own row. Plan and concession names go out untrimmed, and an
            // id without a row becomes an empty name. Of several entries in the year the highest
            // StRefNo supplies the names.
            const QStringList names = rowsOf(
                QStringLiteral("select btrim(coalesce(n1.StGroupDetName, '')), btrim(coalesce(n2.StGroupDetName, '')), "
                               "btrim(coalesce(n3.StGroupDetName, '')), btrim(coalesce(n4.StGroupDetName, '')), "
                               "btrim(coalesce(n5.StGroupDetName, '')), coalesce(fp.FeesPlanName, ''), "
                               "coalesce(cm.concessName, '') from StudentEduDet as e "
                               "left join StGroupDet as n1 on n1.StGroupDetId = e.Yearid "
                               "left join StGroupDet as n2 on n2.StGroupDetId = e.SemesterID "
                               "left join StGroupDet as n3 on n3.StGroupDetId = e.DepartmentID "
                               "left join StGroupDet as n4 on n4.StGroupDetId = e.ClassID "
                               "left join StGroupDet as n5 on n5.StGroupDetId = e.SectionID "
                               "left join FeesPlan as fp on fp.FeesPlanId = e.FeesPlanID "
                               "left join concessMaster as cm on cm.concessid = e.Concessid "
                               "where e.StudentNo = ? and e.Studyyearid = ? order by e.StRefNo desc limit 1"),
                {student, kYear})
                                         .value(0)
                                         .split(QLatin1Char('|'));
            // Arguments go by position: the student at 0, a null integer at 1, the five level
            // names at 2 to 6, then plan, concession, target year and user.
            QVariantList call{student, QVariant(QMetaType::fromType<int>())};
            for (int i = 0; i < 5; ++i)
                call << names.value(i);
            // Class is the fourth level and the levels start at position 2, so it sits at 2 + 3 =
            // 5, and the section at 6. An empty replacement leaves the student's own name in
            // place.
            if (!toClass.isEmpty())
                call[5] = toClass;
            if (!section.isEmpty())
                call[6] = section;
            calls << (call << names.value(5) << names.value(6) << kNextYear << kClerk);
        }
        studenttest::callPlacementProcedure(calls);
    }

    static SaveOutcome outcome(const std::function<void()>& run) { return saveOutcome(run, everyColumn); }

    // Lists VI A whatever students are passed. 1004 of VII can be marked as well, since the listed
    // class does not limit the marks.
    static SelectedPromotion marked(QList<qint64> students, const char* changeSection = "")
    {
        SelectedPromotion p;
        p.listedClass = QStringLiteral("VI");
        p.listedSection = QStringLiteral("A");
        p.sourceYearId = kYear;
        p.targetYearId = kNextYear;
        p.changeSection = QString::fromLatin1(changeSection);
        p.marked = students;
        return p;
    }
};

TEST_F(PromotionBothWaysTest, MovesAndRefusesAsTheProcedureDoesPerStudent)
{
    const QList<ClassPair> upOne{{"VI", "VII"}, {"VII", "VIII"}};
    // calls names the students the procedure must be given to reach the same rows. 1001 is absent
    // even where he is marked, being relieved in the target year. In the second case the section
    // is chosen as "b", so it has to be matched to B regardless of case.
    const struct {
        const char* what;
        std::function<void()> setUp;
        std::function<PromotionResult()> promote;
        QList<std::pair<qint64, QString>> calls;
        const char* section;
        QString message; // both refuse with it; empty: written
    } cases[] = {
        {"every class a class up; the relieved student left out", [] {},
         [&] { return promoteAllClasses(gConn(), kYear, kNextYear, upOne, kClerk, false); },
         {{1003, "VII"}, {1002, "VII"}, {1004, "VIII"}}, "", QString()},
        {"marked students in their own class, a section chosen", [] {},
         [] { return promoteSelected(gConn(), marked({1004, 1002, 1001}, "b"), kClerk, false); }, {{1004, ""}, {1002, ""}}, "b",
         QString()},
        {"a section whose name ends in a blank is not found by its name",
         [] { exec(QStringLiteral("update StudentEduDet set SectionID = 53 where StudentNo = 1004")); },
         [&] { return promoteAllClasses(gConn(), kYear, kNextYear, upOne, kClerk, false); },
         {{1003, "VII"}, {1002, "VII"}, {1004, "VIII"}}, "", QStringLiteral("Please Select Valid Section")},
        {"the year level in use and no year entry",
         [] { exec(QStringLiteral("update StGroup set Active = 'Y' where StGroupId = 1")); },
         [] { return promoteSelected(gConn(), marked({1002}), kClerk, false); }, {{1002, ""}}, "",
         QStringLiteral("Please Select Valid Year")},
    };
    // Both ways start from identical rows: each run is preceded by restore() and the case's own
    // setUp. Without the second pair the procedure would work on placements the promotion has
    // already written.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restore();
        c.setUp();
        // An empty run captures the rows after setUp, so what setUp changed is not mistaken for
        // the effect of the promotion.
        const SaveOutcome before = outcome([] {});
        PromotionResult result;
        const SaveOutcome promoted = outcome([&] { result = c.promote(); });
        restore();
        c.setUp();
        const SaveOutcome called = outcome([&] { byProcedure(c.calls, QString::fromLatin1(c.section)); });
        // restore() does not cover StGroup, so the year level is switched off here before another
        // case can run with it in use.
        exec(QStringLiteral("update StGroup set Active = 'N' where StGroupId = 1"));
        EXPECT_SAME(promoted.message, c.message);
        EXPECT_SAME(called.message, c.message);
        EXPECT_SAME(promoted.rows, called.rows);
        // Equal rows alone would also result if neither way wrote anything. For a case that is
        // meant to write, the rows must therefore differ from the start and the count must match
        // the number of procedure calls.
        if (c.message.isEmpty()) {
            EXPECT_NE(promoted.rows, before.rows);
            EXPECT_EQ(result.moved, c.calls.size());
        }
    }
}

TEST_F(PromotionBothWaysTest, OneStatementOnTheServerNamesNoStudent)
{
    // what another server replays from the statement log: the move by ids, not the students sent back
    exec(QStringLiteral("delete from TempNetAdminQry"));
    // The last argument is true here, unlike in the other promotions, and the statement then
    // appears in TempNetAdminQry.
    const PromotionResult result = promoteAllClasses(gConn(), kYear, kNextYear, {{"VI", "VII"}, {"VII", "VIII"}}, kClerk, true);
    EXPECT_SAME(result.skipped, QStringList{QStringLiteral("1001 Arun")});
    const QStringList saved = everyColumn();
    const QStringList logged = rowsOf(QStringLiteral("select Qry from TempNetAdminQry order by Sno"));
    // Must stop the test on failure, because logged[0] is read below.
    ASSERT_EQ(logged.size(), 1);
    for (const char* student : {"1002", "1003", "1004"})
        EXPECT_FALSE(logged[0].contains(QLatin1String(student))) << student;
    // The replay needs the rows as they were before the promotion. Reaching the same result from
    // there shows that the logged statement carries all it needs.
    restore();
    runInTransaction(gConn(), [&] { exec(logged[0]); });
    EXPECT_SAME(everyColumn(), saved);
}

TEST_F(PromotionTest, BusCopyOnceWithEachPeriodOwedOnce)
{
    // 1001: two enrolments of year 3, the later one copied; 1002: cancelled; 1003: relieved;
    // 1004: already on a bus of year 4
    exec(QStringLiteral("insert into BusComer (Busid, Areaid, StudentNo, DateofJoin, SingleTrip, Cancel, Studyyearid) values "
                        "(1, 1, 1001, '2024-06-01', 'N', 'Y', 3), (2, 1, 1001, '2024-09-01', 'Y', null, 3), "
                        "(1, 1, 1002, '2024-06-01', 'N', 'Y', 3), (1, 1, 1003, '2024-06-01', 'N', null, 3), "
                        "(1, 1, 1004, '2024-06-01', 'N', null, 3), (1, 1, 1004, '2025-04-01', 'N', null, 4)"));
    exec(QStringLiteral("update StudentEduDet set Active = 'N' where StudentNo = 1003"));
    // One copy out of four students. The second run returns 0 because 1001 now has an enrolment in
    // year 4, just as 1004 had from the start.
    EXPECT_EQ(copyBusEnrolments(gConn(), kYear, kNextYear, false), 1);
    EXPECT_EQ(copyBusEnrolments(gConn(), kYear, kNextYear, false), 0);
    // 1001 comes over with bus 2 and the single trip of his uncancelled enrolment. His joining
    // date becomes 2025-04-01, the FromDate of year 4, not the old 2024-09-01 and not the NewJoin
    // date in June.
    EXPECT_SAME(rowsOf(QStringLiteral("select StudentNo, Busid, Areaid, DateofJoin::date, SingleTrip, coalesce(Cancel, '-') "
                                      "from BusComer where Studyyearid = 4 order by StudentNo")),
                (QStringList{QStringLiteral("1001|2|1|2025-04-01|Y|-"), QStringLiteral("1004|1|1|2025-04-01|N|-")}));

    // each period of year 4 is owed once, by the screens' rule and the certificate's dues
    place(1001, kVII, kA, kNextYear);
    // Both periods are for bus 2 and area 1, the pair copied for 1001. With a second enrolment in
    // the year each period could be found twice.
    exec(QStringLiteral("insert into BusFeesPeriod (Busid, Areaid, BusFeesid, BusFeesName, EntryDate, LastDate, FeesAmount, "
                        "Studyyearid) values (2, 1, 801, 'April bus', '2025-04-10', '2025-04-20', 600, 4), "
                        "(2, 1, 802, 'May bus', '2025-05-10', '2025-05-20', 600, 4)"));
    receipts::CollectionContext c = context();
    c.studyYearId = kNextYear;
    const receipts::DuesRule rule(gConn(), c);
    // The same rule is asked with the receipt's options for the working year and with the
    // certificate's. Each must list 801 and 802 once, at 300.00 of the 600 charged, his enrolment
    // being for a single trip.
    for (const receipts::DuesOptions& options :
         {receipts::DuesOptions::receipt(receipts::YearScope::WorkingYear, {}), tcDuesOptions({})}) {
        QStringList periods;
        for (const receipts::OpenDue& d : rule.openDues(1001, options))
            if (d.kind == school::ReceiptKind::Bus)
                periods << QStringLiteral("%1 %2").arg(d.refno).arg(d.balance.toString());
        EXPECT_SAME(periods, (QStringList{QStringLiteral("801 300.00"), QStringLiteral("802 300.00")}));
    }
}

TEST_F(PromotionTest, WindowMarksWithSpaceAndMapsWithEnter)
{
    frmStudentUpdateMaster w;
    w.cboStudyYear->setCurrentIndex(w.cboStudyYear->findData(kYear));
    w.cboClass->setCurrentIndex(w.cboClass->findText(QStringLiteral("VI")));
    w.cboSection->setCurrentIndex(w.cboSection->findText(QStringLiteral("A")));
    w.ViewGrid();
    // 1002 is missing because his section is B. The empty string at the end is the blank line the
    // grid keeps below the students.
    EXPECT_SAME(gridRows(w.msfEntry, 0),
                (QStringList{QStringLiteral("SNo,Class,Section,StudentNo,StudentName,FeesPlan,ConcessName,Transfer"),
                             QStringLiteral("1,VI,A,1001,Arun"), QStringLiteral("2,VI,A,1003,Chitra"), QString()}));
    // Sends the key straight to the widget, so the test needs neither a shown window nor keyboard
    // focus.
    const auto key = [&](QWidget* to, int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(to, &e);
    };
    w.msfEntry->setCurrentCell(2, 1);
    key(w.msfEntry->view(), Qt::Key_Space);
    w.msfEntry->setCurrentCell(1, 1);
    key(w.msfEntry->view(), Qt::Key_Space);
    key(w.msfEntry->view(), Qt::Key_Space); // unmarked again
    w.msfEntry->setCurrentCell(3, 1);
    key(w.msfEntry->view(), Qt::Key_Space); // the empty line takes no mark
    // The Y is in the last column, after the empty plan and concession of 1003. The closing
    // semicolon comes from the blank third line, still without a mark.
    EXPECT_SAME(gridRows(w.msfEntry).join(QLatin1Char(';')), QStringLiteral("1,VI,A,1001,Arun;2,VI,A,1003,Chitra,,,Y;"));
    w.cboChangeStudyYear->setCurrentIndex(w.cboChangeStudyYear->findData(kNextYear));
    w.cmdSave_Click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    // No change of class was chosen, so 1003 arrives in the new year with 41 and 51 unchanged.
    // 1001, marked and unmarked again, is not there.
    EXPECT_SAME(placements(kNextYear), QStringList{QStringLiteral("1003|0|41|51|0|0|Y")});

    // the mapping: Enter in the to-class adds the pair, nothing without both choices
    w.cboToClass->setCurrentIndex(-1);
    key(w.cboToClass, Qt::Key_Return);
    // One row is the heading alone, so Enter without a to-class added no pair.
    EXPECT_EQ(w.msfAllClass->rows(), 1);
    w.cboFromClass->setCurrentIndex(w.cboFromClass->findText(QStringLiteral("VII")));
    w.cboToClass->setCurrentIndex(w.cboToClass->findText(QStringLiteral("VIII")));
    key(w.cboToClass, Qt::Key_Return);
    EXPECT_SAME(gridRows(w.msfAllClass, 0), (QStringList{QStringLiteral(" From Class, To Class"), QStringLiteral("VII,VIII")}));
    w.cboFromYear->setCurrentIndex(w.cboFromYear->findData(kYear));
    w.cboToYear->setCurrentIndex(w.cboToYear->findData(kNextYear));
    w.cmdAllSave_Click();
    // Second line of the year, after 1003 from the save above. Only VII was mapped, so 1004 is the
    // one student added, moving from 42 to 43.
    EXPECT_SAME(placements(kNextYear).value(1), QStringLiteral("1004|0|43|51|0|0|Y"));
}

} // namespace
