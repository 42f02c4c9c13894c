// Subjects: consecutive references, the trailing-row rule, the class requirement, all or nothing.
#include "StudentsFixture.h"

#include "shell/ShellTestSupport.h"
#include "students/SubjectService.h"
#include "students/frmSubjectMaster.h"
#include "ui/GridCellEditor.h"
#include "ui/KeyInput.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

using namespace vx;
using namespace vx::students;
using namespace vx::studenttest;

namespace {

// Checks subject saving at two levels, by calling saveSubjects with a ready batch and by typing
// into the window's grid, and in both cases reads subjectMaster back. Tests that compare
// references first set the SubRefno counter to 40, so the first stored row is 41. In the expected
// lines the closing 2 and 4 are the fixture's ids for class VI and section A, and 0 stands for a
// level not stored.
QStringList subjects()
{
    return rowsOf(QStringLiteral("select SubRefID, SubjectId, subjectName, ExamPaper, GroupName, subGroupName, "
                                 "coalesce(Classid, 0), coalesce(Sectionid, 0) from subjectMaster order by SubRefID"));
}

// Section, group and subgroup are the same for all batches; class and rows vary. The blank after
// "Science " is deliberate, as the stored group is expected without it.
SubjectBatch batchOf(const QString& cls, const QList<SubjectRow>& rows)
{
    SubjectBatch b;
    b.levels[3] = cls;
    b.levels[4] = QStringLiteral("A");
    b.group = QStringLiteral("Science ");
    b.subGroup = QStringLiteral("Core");
    b.rows = rows;
    return b;
}

} // namespace

TEST_F(StudentsTest, SubjectSaveDrawsConsecutiveReferencesAndSkipsIncompleteRows)
{
    // Of five rows three are saved: a missing code or name drops the row, a missing exam mark does
    // not. References are drawn for saved rows alone, so 40 becomes 43 with no gaps. The class is
    // typed as "vi" and must still match VI.
    shelltest::setSetting(QStringLiteral("SubRefno"), QStringLiteral("40"));
    const int saved = saveSubjects(batchOf(QStringLiteral("vi"), {{"PHY", "Physics", "Y"},
                                                                  {"", "No code", "Y"},
                                                                  {"CHE", "Chemistry", ""},
                                                                  {"BIO", "", "N"},
                                                                  {"MAT", "Maths", "N"}}),
                                   7);
    EXPECT_EQ(saved, 3);
    // The missing exam mark of CHE is stored as empty text; a NULL would show as "-".
    EXPECT_EQ(subjects(), (QStringList{"41|PHY|Physics|Y|Science|Core|2|4", "42|CHE|Chemistry||Science|Core|2|4",
                                       "43|MAT|Maths|N|Science|Core|2|4"}));
    EXPECT_EQ(setting(QStringLiteral("SubRefno")), QStringLiteral("43"));
}

TEST_F(StudentsTest, SubjectSaveRefusalsChangeNothing)
{
    shelltest::setSetting(QStringLiteral("SubRefno"), QStringLiteral("40"));
    // The first message begins with a blank, which is part of the text compared. The second case
    // has two complete rows, and neither may be left behind when the class is unknown.
    struct Case {
        SubjectBatch batch;
        QString refusal;
    } cases[] = {
        {batchOf(QString(), {{"PHY", "Physics", "Y"}}), QStringLiteral(" select Class Name")},
        {batchOf(QStringLiteral("IX"), {{"PHY", "Physics", "Y"}, {"CHE", "Chemistry", "Y"}}),
         QStringLiteral("Please Select Valid Class")},
    };
    for (const Case& c : cases) {
        try {
            saveSubjects(c.batch, 7);
            ADD_FAILURE() << "saved";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), c.refusal);
        }
    }
    // no complete row: nothing written, no reference drawn
    EXPECT_EQ(saveSubjects(batchOf(QStringLiteral("VI"), {{"PHY", "", "Y"}}), 7), 0);
    EXPECT_TRUE(subjects().isEmpty());
    EXPECT_EQ(setting(QStringLiteral("SubRefno")), QStringLiteral("40"));

    // with the class level not in use for subjects no class is needed and none is stored
    exec(QStringLiteral("update StGroup set SubActive = 'N' where StGroupId = 4"));
    // The level is switched off both in StGroup and in the global flag, so the table and the
    // running program agree.
    gSubClass = false;
    EXPECT_EQ(saveSubjects(batchOf(QStringLiteral("VI"), {{"PHY", "Physics", "Y"}}), 7), 1);
    // The batch still names class VI, but 0 is stored. Reference 41 also confirms that the refused
    // and empty saves above drew nothing.
    EXPECT_EQ(subjects(), (QStringList{"41|PHY|Physics|Y|Science|Core|0|4"}));
}

TEST_F(StudentsTest, SubjectWindowTypesRowsSavesAndLists)
{
    shelltest::setSetting(QStringLiteral("SubRefno"), QStringLiteral("40"));
    frmSubjectMaster w;
    w.show();
    // Typed keys need a focused widget in an active window, so the window is activated and pending
    // events are handled before typing starts.
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    w.cboClass->setEditText(QStringLiteral("VI"));
    w.cboSection->setEditText(QStringLiteral("A"));
    w.cboSubject->setEditText(QStringLiteral("Science"));
    w.cellEditor()->moveTo(1, 1);
    // lower-case y is refused in E.Y/N; Enter there appends row 2
    test::typeText(QStringLiteral("PHY"));
    test::pressKey(Qt::Key_Return, QStringLiteral("\r"));
    test::typeText(QStringLiteral("Physics"));
    test::pressKey(Qt::Key_Return, QStringLiteral("\r"));
    test::typeText(QStringLiteral("yY"));
    test::pressKey(Qt::Key_Return, QStringLiteral("\r"));
    // The lone "2" is the row just appended: it has its number and nothing else, and gridRows
    // drops trailing empty cells.
    EXPECT_EQ(gridRows(w.msfEntry), (QStringList{"1,PHY,Physics,Y", "2"}));
    test::typeText(QStringLiteral("MAT"));
    test::pressKey(Qt::Key_Return, QStringLiteral("\r"));
    test::typeText(QStringLiteral("Maths"));
    // "Maths" is still in the open editor, since no Enter followed it. The save must take that
    // text in first, or row 2 would lack a name and be skipped.
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_EQ(subjects(), (QStringList{"41|PHY|Physics|Y|Science||2|4", "42|MAT|Maths||Science||2|4"}));
    // the list: grouped on the class, numbered within the group, exam YES/NO
    const QStringList list = gridRows(w.msfView);
    ASSERT_GE(list.size(), 3);
    EXPECT_EQ(w.msfView->textMatrix(1, 1), QStringLiteral("VI"));
    EXPECT_EQ(list.mid(1, 2), (QStringList{"1,PHY,Physics,YES,Science,VI,A", "2,MAT,Maths,NO,Science,VI,A"}));
    // Both subjects share the group "Science", which must be offered once.
    EXPECT_EQ(w.cboSubject->count(), 1);

    // the class combo empty: refused before anything is written
    w.cellEditor()->moveTo(1, 1);
    test::typeText(QStringLiteral("BIO"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral(" select Class Name"));
}

TEST_F(StudentsTest, SubjectCellsStopAtTheirColumnLengthSoTheRowSaves)
{
    // The lengths come from the database, so the test follows the schema if a column is widened.
    const int codeLength = test::textColumnLength(QStringLiteral("subjectMaster"), QStringLiteral("SubjectId"));
    const int nameLength = test::textColumnLength(QStringLiteral("subjectMaster"), QStringLiteral("subjectName"));
    frmSubjectMaster w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.cboClass->setEditText(QStringLiteral("VI"));
    w.cboSection->setEditText(QStringLiteral("A"));
    w.cboSubject->setEditText(QStringLiteral("Science"));
    w.cellEditor()->moveTo(1, 1);
    // Three characters too many are typed. The editor has to drop the surplus while typing; the
    // stored lengths must equal the column lengths exactly.
    test::typeText(QString(codeLength + 3, QLatin1Char('C')));
    test::pressKey(Qt::Key_Return, QStringLiteral("\r"));
    test::typeText(QString(nameLength + 3, QLatin1Char('N')));
    test::pressKey(Qt::Key_Return, QStringLiteral("\r"));
    ASSERT_TRUE(w.cmdSave_Click()) << MessageService::instance().lastShown().toStdString();
    EXPECT_EQ(rowsOf(QStringLiteral("select length(SubjectId) || '|' || length(subjectName) from subjectMaster")),
              QStringList{QStringLiteral("%1|%2").arg(codeLength).arg(nameLength)});
}

// The subjects window by keys alone, from the first level box: Enter through the boxes opens the
// grid's editor on "Sub Code"; Enter across a row and on to a new one; the arrows move the
// cell; Delete takes the current row out and numbers the rest; Esc goes to Save.
TEST_F(StudentsTest, SubjectWindowWorksByKeysFromTheFirstBox)
{
    frmSubjectMaster w;
    w.show();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    // The fixture switches off year, semester and department, which makes the class box the first
    // one in use.
    w.SetFocusFunc();
    ASSERT_EQ(QApplication::focusWidget(), w.cboClass);
    const auto enter = [] { test::pressKey(Qt::Key_Return, QStringLiteral("\r")); };
    for (const char* text : {"VI", "A", "Science", "Core"}) {
        test::typeText(QLatin1String(text));
        enter();
    }
    ASSERT_EQ(QApplication::focusWidget(), w.txtAdd);
    EXPECT_EQ(w.cellEditor()->openRow(), 1);
    EXPECT_EQ(w.cellEditor()->openCol(), 1);
    // Eight texts fill two rows of three cells and leave the third row without an exam mark, with
    // the editor waiting in that cell.
    for (const char* text : {"PHY", "Physics", "Y", "CHE", "Chemistry", "N", "BIO", "Biology"}) {
        test::typeText(QLatin1String(text));
        enter();
    }
    EXPECT_EQ(gridRows(w.msfEntry), (QStringList{"1,PHY,Physics,Y", "2,CHE,Chemistry,N", "3,BIO,Biology"}));
    // Up twice and Left: the name of row 1
    test::pressKey(Qt::Key_Up);
    // From row 3, column 3, two steps up and one left lead to row 1, column 2.
    test::pressKey(Qt::Key_Up);
    test::pressKey(Qt::Key_Left);
    EXPECT_EQ(w.cellEditor()->openRow(), 1);
    EXPECT_EQ(w.cellEditor()->openCol(), 2);
    EXPECT_EQ(QApplication::focusWidget(), w.txtAdd);
    // Down moves to row 2, so Delete takes out CHE, and BIO moves up and is renumbered from 3 to
    // 2.
    test::pressKey(Qt::Key_Down);
    test::pressKey(Qt::Key_Delete);
    EXPECT_EQ(gridRows(w.msfEntry), (QStringList{"1,PHY,Physics,Y", "2,BIO,Biology"}));
    test::pressKey(Qt::Key_Escape);
    ASSERT_EQ(QApplication::focusWidget(), w.cmdSave);
    // Space presses the button that has the focus, so the save runs without a mouse.
    test::pressKey(Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_EQ(subjects().size(), 2);
}
