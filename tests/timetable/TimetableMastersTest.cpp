// The timetable's masters: class, section and subject ids and names, the pairs of classes with
// sections and subjects, staff subjects, allotments with their bound, combined classes, and the
// preparation window's allotment tab.
#include "TimetableFixture.h"
#include "shell/ShellTestSupport.h"
#include "school/SessionContext.h"
#include "timetable/TimetableMasters.h"
#include "timetable/TimetableWindows.h"
#include "timetable/frmTimeTablePreParation.h"
#include "timetable/frmTimetableEntry.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using namespace vx;
using namespace vx::timetable;
using namespace vx::test;

namespace {

// Types the text into the editor as the keyboard would.
void typeInto(QWidget* w, const QString& text)
{
    // One key press per character, so a handler that limits the text judges each character against
    // what it has already let in: "21" arrives as 2, then 1. Qt's codes for letter keys are those
    // of the capitals, hence toUpper for the key, while the event's text keeps the character as
    // given.
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key(ch.toUpper().unicode()), Qt::NoModifier, QString(ch));
        // sendEvent returns after the widget has handled the press, so the text can be checked
        // right after the call and the event may live on the stack.
        QApplication::sendEvent(w, &press);
    }
}

// Extends the small school with a session context and, for the tests that ask for it, a school
// with allotments. GoogleTest builds a new object for each test and calls SetUp after that, so s
// is taken before SetUp runs; tdb, a member of the base class, is already constructed by then.
class TimetableMastersTest : public TimetableFixture {
protected:
    school::SessionContext s = school::sessionContext();

    // For queries of a single column. Tests join several values with '|' in the SQL, so one string
    // stands for a whole row, and sort where more than one row can come back, since the lists are
    // compared in order.
    static QStringList rows(const char* sql) { return firstColumn(QLatin1String(sql)); }

    // Section 2 B; VI and VII have sections A and B; Maths 5 and Science 4 periods a week in
    // VI; Rao teaches Maths, Devi Maths and Science; Devi has 3 Maths periods in VI A.
    void allotmentSchool()
    {
        // The steps build on each other: sections first, then the pairs, then the allotment that
        // refers to them. Both classes get both sections, which makes pair 1 VI A and pair 2 VI B;
        // the allotment tests use these ids.
        run("insert into SectionMaster (Sectionid, SectionName, Status) values (2, 'B', 1)");
        saveClassSections(s, {1, 2}, {1, 2});
        saveClassSubjects(s, {1}, {1}, 5);
        saveClassSubjects(s, {1}, {2}, 4);
        saveStaffSubjects(s, {1}, {1});
        saveStaffSubjects(s, {2}, {1, 2});
        // The choice reads pair of class and section, subject, periods a week, class staff flag:
        // Devi (2) takes pair 1, VI A, in Maths for 3 periods.
        saveAllotments(s, 2, {{1, 1, 3, true}});
    }
};

TEST_F(TimetableMastersTest, NameMastersTakeTheNextIdOrReplaceATypedOne)
{
    // Classes 1 and 2 exist, so 3 is proposed. The proposal reserves nothing, which is why the
    // insert below can take 3 before the save.
    const int proposed = proposeNameMasterId(NameMaster::Class);
    EXPECT_EQ(proposed, 3);
    run("insert into ClassMaster (Classid, ClassName, Status) values (3, 'Other', 1)"); // another workstation
    // An id text equal to the proposal asks for the next free id at the time of saving. With 3
    // gone the save returns 4, and the blanks around VIII are trimmed.
    EXPECT_EQ(saveNameMaster(s, NameMaster::Class, {QString::number(proposed), proposed, QStringLiteral(" VIII "), true}), 4);
    // The text "1" differs from the proposal 5, so it counts as typed and class 1 is replaced,
    // name and status alike.
    EXPECT_EQ(saveNameMaster(s, NameMaster::Class, {QStringLiteral("1"), 5, QStringLiteral("Six"), false}), 1);
    EXPECT_EQ(rows("select Classid || '|' || ClassName || '|' || Status from ClassMaster order by Classid"),
              (QStringList{"1|Six|0", "2|VII|1", "3|Other|1", "4|VIII|1"}));
    // A typed id must be a whole number above zero written in digits alone: "+2" is refused
    // although it would convert to 2.
    for (const char* id : {"0", "-1", "x", "1.5", "+2"})
        EXPECT_EQ(refusalOf([&] { saveNameMaster(s, NameMaster::Section, {QLatin1String(id), 2, QStringLiteral("B"), true}); }),
                  QStringLiteral("Please Enter Valid Section ID"))
            << id;
    // The name has 24 characters against a limit of 20. It is refused, not cut short.
    EXPECT_EQ(refusalOf([&] {
                  saveNameMaster(s, NameMaster::Section, {QStringLiteral("2"), 2, QStringLiteral("A very long section name"), true});
              }),
              QStringLiteral("Section Name can hold at most 20 characters"));
    EXPECT_EQ(rows("select SectionName from SectionMaster"), QStringList{"A"});
}

TEST_F(TimetableMastersTest, NameMastersRefuseEmptyAndTakenNames)
{
    // Section B is inactive on purpose: the case with "b" shows that a name stays taken when its
    // row is no longer active.
    run("insert into SectionMaster (Sectionid, SectionName, Status) values (2, 'B', 0)");
    struct Case {
        const char* what;
        NameMaster master;
        const char* id; // 3 is the proposal
        const char* name;
        // An empty text means that the save must go through.
        const char* refusal;
    } cases[] = {
        {"an empty class", NameMaster::Class, "3", "", "Please Enter Class Name"},
        {"a section of blanks", NameMaster::Section, "3", "   ", "Please Enter Section Name"},
        {"an empty subject", NameMaster::Subject, "3", "", "Please Enter Subject Name"},
        {"another class's name in small letters", NameMaster::Class, "3", " vii ", "This Name is Already Exists"},
        {"a class renamed to another's", NameMaster::Class, "1", "VII", "This Name is Already Exists"},
        {"an inactive section's name", NameMaster::Section, "3", "b", "This Name is Already Exists"},
        {"a subject's name", NameMaster::Subject, "3", "MATHS", "This Name is Already Exists"},
        {"a class saved again under its own name", NameMaster::Class, "2", "vii", ""},
    };
    // One list over all three masters, with a letter telling them apart, so a refused save that
    // wrote to the wrong table would show up as well.
    const QString all = QStringLiteral(
        "select 'C' || Classid || ClassName from ClassMaster union all select 'S' || Sectionid || SectionName "
        "from SectionMaster union all select 'J' || Subjectid || SubjectName from SubjectDetail order by 1");
    // The cases share one database and run in order. The refused ones leave it as it was, and the
    // one that is accepted comes last, so each case meets the rows set up at the start.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = firstColumn(all);
        EXPECT_EQ(refusalOf([&] { saveNameMaster(s, c.master, {QLatin1String(c.id), 3, QLatin1String(c.name), true}); }),
                  QLatin1String(c.refusal));
        if (*c.refusal) {
            EXPECT_EQ(firstColumn(all), before);
        }
    }
    // Class 2 may keep its own name in other letters: the check for a taken name leaves out the
    // row being saved.
    EXPECT_EQ(rows("select ClassName from ClassMaster order by Classid"), (QStringList{"VI", "vii"}));
}

TEST_F(TimetableMastersTest, TwoWorkstationsAddingOneClassNameKeepTheFirst)
{
    // The other connection inserts VIII while it holds a share row exclusive lock. PostgreSQL
    // keeps that lock until the transaction ends and lets no other connection insert meanwhile, so
    // the save here must look for taken names after the wait, not before it.
    const QString theirs = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            writeUnderLock(db, "ClassMaster",
                           "insert into ClassMaster (Classid, ClassName, Status) values (3, 'VIII', 1)");
        },
        [&] {
            // The id equals the proposal, so a taken 3 alone would just move the save on to 4. The
            // refusal comes from the name, compared without regard to case.
            EXPECT_EQ(refusalOf([&] { saveNameMaster(s, NameMaster::Class, {QStringLiteral("3"), 3, QStringLiteral("viii"), true}); }),
                      QStringLiteral("This Name is Already Exists"));
        });
    EXPECT_TRUE(theirs.isEmpty()) << theirs.toStdString();
    EXPECT_EQ(rows("select Classid || ClassName from ClassMaster order by Classid"), (QStringList{"1VI", "2VII", "3VIII"}));
}

TEST_F(TimetableMastersTest, PairsAreAddedOnceAndSavedAgainUnderTheirIds)
{
    run("insert into SectionMaster (Sectionid, SectionName, Status) values (2, 'B', 1)");
    // Every class is paired with every section given: (1,1) gets id 1 and (1,2) id 2. The next
    // call asks for (1,2) and (2,2); the first exists and keeps id 2, the second becomes 3.
    saveClassSections(s, {1}, {1, 2});
    saveClassSections(s, {1, 2}, {2});
    EXPECT_EQ(rows("select ClassSectionid || '|' || Classid || '|' || Sectionid from ClassSection order by 1"),
              (QStringList{"1|1|1", "2|1|2", "3|2|2"}));

    run("insert into SubjectDetail (Subjectid, SubjectName, Status) values (3, 'Art', 1)");
    // Two classes by three subjects make six rows, all with 5 periods.
    saveClassSubjects(s, {1, 2}, {1, 2, 3}, 5);
    EXPECT_EQ(rows("select count(*) || '|' || min(Periods) || '|' || max(Periods) from ClassSubject"), QStringList{"6|5|5"});
    // The id is read before the second save, to show that new periods go into the existing row and
    // do not replace it by another.
    const QStringList ids = rows("select ClassSubjectid from ClassSubject where Classid = 2 and Subjectid = 3");
    saveClassSubjects(s, {2}, {3}, 2);
    EXPECT_EQ(rows("select ClassSubjectid || '|' || Periods from ClassSubject where Classid = 2 and Subjectid = 3"),
              QStringList{ids.first() + QStringLiteral("|2")});

    // The first call writes (1,1) and (2,1). The second finds (1,1) there and adds (1,2) alone, so
    // three rows remain.
    saveStaffSubjects(s, {1, 2}, {1});
    saveStaffSubjects(s, {1}, {1, 2});
    EXPECT_EQ(rows("select Staffid || '|' || Subjectid from StaffSubject order by 1"), (QStringList{"1|1", "1|2", "2|1"}));

    // An empty list on either side leaves no pair to write. An allotment of 0 periods counts as no
    // choice even with its flag set, so the last save has nothing left either.
    for (const auto& save : std::initializer_list<std::function<void()>>{
             [&] { saveClassSections(s, {1}, {}); }, [&] { saveClassSubjects(s, {}, {1}, 3); },
             [&] { saveStaffSubjects(s, {1}, {}); }, [&] { saveAllotments(s, 1, {{1, 1, 0, true}}); }})
        EXPECT_EQ(refusalOf(save), QStringLiteral("Nothing to save"));
}

TEST_F(TimetableMastersTest, AllotmentsCountInPlannedAndReplaceTheirPair)
{
    allotmentSchool();
    const QList<StaffLoad> loads = staffLoads();
    ASSERT_EQ(loads.size(), 3);
    // A staff member without allotments has no planned value at all, which is different from 0.
    // Devi's 3 comes from the one allotment in the school.
    EXPECT_FALSE(loads[0].planned.has_value());
    EXPECT_EQ(loads[1].planned, 3);

    // Rao's Maths in VI A and VI B: VI A has 3 of its 5 periods planned (by Devi)
    const QList<ClassSectionLine> lines = classSectionLines(1);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].className + lines[0].sectionName, QStringLiteral("VIA"));
    EXPECT_EQ(lines[0].periods, 5);
    EXPECT_EQ(lines[0].planned, 3);
    // Planned counts the periods of all staff, but the flag belongs to the staff member asked for.
    // VI A therefore shows Devi's 3 periods to Rao without her Y, which her own lines below do
    // show.
    EXPECT_EQ(lines[0].classStaff, QString());
    EXPECT_EQ(lines[1].planned, 0);
    EXPECT_EQ(classSectionLines(2).size(), 4); // Maths and Science in both sections
    EXPECT_EQ(classSectionLines(2)[0].classStaff, QStringLiteral("Y"));

    const QString before = rows("select StaffClassSubjectID from StaffClassSubject").first();
    // Three choices for Devi: Maths in VI A updates her existing row from 3 periods to 2 and takes
    // the flag away, Maths in VI B has 0 periods and is left out, and Science in VI A is added as
    // row 2.
    saveAllotments(s, 2, {{1, 1, 2, false}, {2, 1, 0, true}, {1, 2, 4, false}});
    EXPECT_EQ(rows("select StaffClassSubjectID || '|' || ClassSectionid || '|' || NoofPeriods || '|' || ClassStaff "
                   "from StaffClassSubject order by 1"),
              (QStringList{before + QStringLiteral("|1|2|N"), QStringLiteral("2|1|4|N")}));
}

TEST(AllotmentBoundTest, DigitsUpToPeriodsLessPlanned)
{
    // A text fits if it is empty or all digits with a value up to periods less planned. With 5 and
    // 3 the bound is 2, so "2" fits and "3" does not; with 5 and 5 only 0 is left. "-1" lies below
    // the bound but is no digit string.
    struct Case {
        const char* text;
        int periods, planned;
        bool fits;
    } cases[] = {
        {"", 5, 3, true},  {"2", 5, 3, true},  {"21", 5, 3, false}, {"3", 5, 3, false},
        {"0", 5, 5, true}, {".", 5, 0, false}, {"1.", 5, 0, false}, {"-1", 5, 0, false}, {"12", 12, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(allotmentFits(QLatin1String(c.text), c.periods, c.planned), c.fits) << c.text;
}

TEST_F(TimetableMastersTest, CombinedClassTakesTheNextIdWithAMemberPerChoice)
{
    run("insert into SectionMaster (Sectionid, SectionName, Status) values (2, 'B', 1)");
    run("insert into CombineClass (Ccid, ccName) values (1, 'Choir')");
    // Unlike the name masters, the save takes no id from the caller. Band uses up the proposed 2,
    // and the save finds 3 by itself.
    EXPECT_EQ(proposeCombinedClassId(), 2);
    run("insert into CombineClass (Ccid, ccName) values (2, 'Band')"); // meanwhile
    // One class by two sections by one subject gives two members under id 3.
    EXPECT_EQ(saveCombinedClass(s, QStringLiteral(" Maths VI "), {1}, {1, 2}, {1}), 3);
    EXPECT_EQ(rows("select ccName from CombineClass where Ccid = 3"), QStringList{"Maths VI"});
    EXPECT_EQ(rows("select Ccid || '|' || Classid || '|' || sectionid || '|' || Subjectid from CombineClassDet order by 1"),
              (QStringList{"3|1|1|1", "3|1|2|1"}));
    EXPECT_EQ(saveCombinedClass(s, QStringLiteral("Empty"), {}, {}, {}), 4); // written all the same
}

TEST_F(TimetableMastersTest, WindowOffersActiveRowsAndSavesTheCurrentTab)
{
    run("insert into ClassMaster (Classid, ClassName, Status) values (3, 'Old', 0)");
    frmTimeTablePreParation w;
    EXPECT_TRUE(w.chkStatus->isChecked());
    // Inactive rows count for the next id: Old holds 3, so 4 is proposed.
    EXPECT_EQ(w.txtClassID->text(), QStringLiteral("4"));
    EXPECT_EQ(w.lstClassName->count(), 2); // the inactive class is not offered
    EXPECT_EQ(w.msfView->textMatrix(3, 1), QStringLiteral("Old")); // but listed
    w.txtClassName->setText(QStringLiteral("VIII"));
    ASSERT_TRUE(w.cmdSave_Click()) << MessageService::instance().lastShown().toStdString();
    EXPECT_EQ(w.txtClassID->text(), QStringLiteral("5"));
    // A saved class shows up at once in the lists of the other tabs: VI, VII and the new VIII.
    EXPECT_EQ(w.lstccClass->count(), 3);

    w.SSTTimeTable->setCurrentIndex(int(PreparationTab::ClassSubject));
    // Item 0 is VI and item 1 is Science, hence the saved row 1|2|6.
    w.LstSubClassName->item(0)->setCheckState(Qt::Checked);
    w.lstSubjectName->item(1)->setCheckState(Qt::Checked);
    w.txtPeriod->setText(QStringLiteral("6"));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(rows("select Classid || '|' || Subjectid || '|' || Periods from ClassSubject"), QStringList{"1|2|6"});
    EXPECT_EQ(w.msfView->textMatrix(2, 2), QStringLiteral("Science"));

    // The save goes by the current tab. Nothing is ticked on this one, and the ticks set for class
    // subjects do not count here.
    w.SSTTimeTable->setCurrentIndex(int(PreparationTab::ClassSection));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Nothing to save"));
}

TEST_F(TimetableMastersTest, AllotmentTabTypesWithinTheBoundAndSavesTheFlag)
{
    allotmentSchool();
    frmTimeTablePreParation w;
    w.SSTTimeTable->setCurrentIndex(int(PreparationTab::Allotment));
    EXPECT_EQ(w.msfView->textMatrix(2, 0), QStringLiteral("VI - A"));
    EXPECT_EQ(w.msfView->textMatrix(2, 5), QStringLiteral("Yes"));
    ASSERT_EQ(w.msfStaffDetail->textMatrix(1, 1), QStringLiteral("Rao"));
    // A view reports a new current cell only when it changes. Going to Devi's row first makes the
    // step to Rao a change, whichever cell was current before.
    QTableView* staff = w.msfStaffDetail->view(); // as a click on Rao
    staff->setCurrentIndex(staff->model()->index(2, 1));
    staff->setCurrentIndex(staff->model()->index(1, 1));
    // the Maths heading, then VI A (5 periods, 3 planned) and VI B
    ASSERT_EQ(w.msfClassSection->rows(), 4);
    EXPECT_EQ(w.msfClassSection->textMatrix(1, frmTimeTablePreParation::ColClass), QStringLiteral("Maths"));
    EXPECT_EQ(w.msfClassSection->textMatrix(2, frmTimeTablePreParation::ColPlanned), QStringLiteral("3"));

    GridCellEditor* editor = w.allotmentEditor();
    editor->moveTo(2, frmTimeTablePreParation::ColAlloted);
    typeInto(w.txtAdd, QStringLiteral("21"));
    EXPECT_EQ(w.txtAdd->text(), QStringLiteral("2")); // 21 is beyond 5 - 3
    // The staff row keeps a running total while periods are typed: 2 after VI A, then 2 + 4 = 6
    // after VI B, where the bound is 5 - 0.
    EXPECT_EQ(w.msfStaffDetail->textMatrix(1, 3), QStringLiteral("2"));
    editor->moveTo(3, frmTimeTablePreParation::ColAlloted);
    typeInto(w.txtAdd, QStringLiteral("4"));
    EXPECT_EQ(w.msfStaffDetail->textMatrix(1, 3), QStringLiteral("6"));

    // Space flips the flag of the current cell, so an odd number of presses ends on Y and also
    // passes through the way back to empty.
    for (int times = 0; times < 3; ++times) { // Y, empty, Y on VI A
        w.msfClassSection->setCurrentCell(2, frmTimeTablePreParation::ColClassStaff);
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(w.msfClassSection->view(), &space);
    }
    EXPECT_EQ(w.msfClassSection->textMatrix(2, frmTimeTablePreParation::ColClassStaff), QStringLiteral("Y"));
    ASSERT_TRUE(w.cmdSave_Click()) << MessageService::instance().lastShown().toStdString(); // the open cell first
    // Rao's flag in VI A leaves Devi's Y in the same class alone, and the cell left empty for VI B
    // is stored as N.
    EXPECT_EQ(rows("select ss.Staffid || '|' || a.ClassSectionid || '|' || a.NoofPeriods || '|' || a.ClassStaff "
                   "from StaffClassSubject as a join StaffSubject as ss on ss.StaffSubjectid = a.StaffSubjectid "
                   "order by 1"),
              (QStringList{"1|1|2|Y", "1|2|4|N", "2|1|3|Y"}));
    // Column 2 holds the saved total, which reaches 6 only through the save; column 3 above had it
    // while typing.
    EXPECT_EQ(w.msfStaffDetail->textMatrix(1, 2), QStringLiteral("6"));
}

TEST_F(TimetableMastersTest, PreparationButtonOpensTheClassTimetable)
{
    // The button opens the window by its registered name, so registration has to come first.
    // TearDown empties the registry again for the next test.
    registerWindows();
    frmTimeTablePreParation w;
    w.cmdTimeTable->click();
    EXPECT_NE(qobject_cast<frmTimetableEntry*>(shell::openWindowInstance(QStringLiteral("frmTimetableEntry"))), nullptr);
}

} // namespace
