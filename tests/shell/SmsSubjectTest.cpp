// The homework subjects window against a fresh school database.
#include "ShellTestSupport.h"

#include "ui/Grid.h"
#include "shell/frmsmsSubject.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

using namespace vx;
using namespace vx::shell;
using namespace vx::shelltest;

namespace {

// Drives the subject entry window through its own handlers, then reads SmsSubject back with
// separate SQL, so the checks cover what was stored as well as what is shown. The fixture empties
// the tables and adds two classes and a section. Rows from putSubject must be there before the
// window is built, because the window loads its list and next id on construction. A save then runs
// from fill through cmdSave_Click to subjects(), while changing an old row starts with edit, which
// needs the grid row found by rowOf.
struct SubjectRow {
    qint64 id;
    QString name;
    int classId;
};

class SmsSubjectTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base call comes first because it creates the database that the statements below run
        // against.
        ShellTest::SetUp();
        // With both tables emptied the tests can use absolute numbers: the first id is 1 and the
        // class box holds exactly two entries.
        runQuery(QStringLiteral("delete from SmsSubject"));
        runQuery(QStringLiteral("delete from StGroupDet"));
        // classes are level 4; a section (level 5) of the same kind of name is no class
        for (const auto& [id, name, level] : {std::tuple{41, "I STD", 4}, std::tuple{42, "II STD", 4},
                                              std::tuple{51, "A SEC", 5}})
            runQuery(QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) values (?, ?, ?)"),
                     {id, QString::fromUtf8(name), level});
    }
    static QList<SubjectRow> subjects()
    {
        QList<SubjectRow> list;
        // Ordered by id so that tests may index the result; without the order the database is free
        // to return an updated row in another place.
        QSqlQuery q = runQuery(QStringLiteral("select Smssubid, SmsSubName, classid from SmsSubject order by Smssubid"));
        while (q.next())
            list.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt()});
        return list;
    }
    static void putSubject(qint64 id, const QString& name, int classId)
    {
        runQuery(QStringLiteral("insert into SmsSubject (Smssubid, SmsSubName, classid) values (?, ?, ?)"),
                 {id, name, classId});
    }
    // Row 0 holds the column titles, so the search starts at 1. A class heading row repeats the
    // class name in column 1 and so never equals a numeric id. Gives -1 when the id is not listed.
    static int rowOf(frmsmsSubject& w, const QString& id)
    {
        for (int r = 1; r < w.msfView->rows(); ++r)
            if (w.msfView->textMatrix(r, 1) == id)
                return r;
        return -1;
    }
    // The handler takes no argument and works on the grid's current row, so the row is set first.
    // The ASSERT macros need a void function, and a failing one leaves only this helper: the
    // failure is recorded and the calling test goes on.
    static void edit(frmsmsSubject& w, const QString& id)
    {
        const int r = rowOf(w, id);
        ASSERT_GT(r, 0) << qPrintable(id);
        w.msfView->setRow(r);
        w.cmdEdit_Click();
        ASSERT_TRUE(w.editMode());
    }
    // Sets the combo's edit text and not its index, so the window itself has to match the text to
    // a class.
    static void fill(frmsmsSubject& w, const QString& cls, const QString& name)
    {
        w.cboClass->setEditText(cls);
        w.txtSubjectName->setText(name);
    }
};

} // namespace

TEST_F(SmsSubjectTest, FirstSubjectGetsIdOneAndTheListGroupsByClass)
{
    frmsmsSubject w;
    // an empty table is announced by the list
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("No Information to View"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Sms Subject"));
    EXPECT_EQ(w.txtSubjectid->text(), QStringLiteral("1"));
    EXPECT_FALSE(w.txtSubjectid->isEnabled());
    // Two of the three StGroupDet rows: the section at level 5 is left out.
    ASSERT_EQ(w.cboClass->count(), 2);
    EXPECT_EQ(w.cboClass->itemText(0), QStringLiteral("I STD"));
    EXPECT_EQ(w.cboClass->itemText(1), QStringLiteral("II STD"));
    EXPECT_TRUE(w.cboClass->currentText().isEmpty());

    // Class and name are both empty here and the message is about the name, so the name is checked
    // before the class.
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Enter Subject Name"));

    // the class is found whatever the letter case typed; the name keeps its apostrophe
    fill(w, QStringLiteral("ii std"), QStringLiteral("Children's English"));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    fill(w, QStringLiteral("I STD"), QStringLiteral("Maths"));
    ASSERT_TRUE(w.cmdSave_Click());
    // The two saves took ids 1 and 2, so the cleared form already offers 3.
    EXPECT_EQ(w.txtSubjectid->text(), QStringLiteral("3"));
    EXPECT_TRUE(w.txtSubjectName->text().isEmpty());
    EXPECT_TRUE(w.cboClass->currentText().isEmpty());

    // Ids follow the order of saving, not the class: the apostrophe name was saved first and has
    // id 1, with "ii std" resolved to class 42.
    const QList<SubjectRow> rows = subjects();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_EQ(rows[0].name, QStringLiteral("Children's English"));
    EXPECT_EQ(rows[0].classId, 42);
    EXPECT_EQ(rows[1].id, 2);
    EXPECT_EQ(rows[1].classId, 41);

    // class I first (by class id), each class under its own heading row
    const QStringList expected[] = {
        {QStringLiteral("ClassName"), QStringLiteral("Subjectid"), QStringLiteral("SubjectName")},
        {QStringLiteral("I STD"), QStringLiteral("I STD"), QStringLiteral("I STD")},
        {QStringLiteral("I STD"), QStringLiteral("2"), QStringLiteral("Maths")},
        {QStringLiteral("II STD"), QStringLiteral("II STD"), QStringLiteral("II STD")},
        {QStringLiteral("II STD"), QStringLiteral("1"), QStringLiteral("Children's English")},
    };
    // At least five rows, so the reads below stay inside the grid; rows after these are not
    // checked.
    ASSERT_GE(w.msfView->rows(), 5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(w.msfView->textMatrix(r, c), expected[r][c]) << r << "," << c;
}

TEST_F(SmsSubjectTest, LongNameStopsAtItsColumnLengthAndSaves)
{
    // The limit is read from the database, so the test follows the column if its length changes.
    const int length = test::textColumnLength(QStringLiteral("SmsSubject"), QStringLiteral("SmsSubName"));
    frmsmsSubject w;
    fill(w, QStringLiteral("I STD"), QString(length + 10, QLatin1Char('S')));
    ASSERT_TRUE(w.cmdSave_Click()) << MessageService::instance().lastShown().toStdString();
    ASSERT_EQ(subjects().size(), 1);
    // The ten extra characters were cut by the box before the insert. With a column of 50, 60 are
    // set and 50 are stored.
    EXPECT_EQ(subjects().at(0).name.size(), length);
}

TEST_F(SmsSubjectTest, EditKeepsTheIdAndChangesClassAndNameInPlace)
{
    putSubject(7, QStringLiteral("Science"), 41);
    putSubject(9, QStringLiteral("Art"), 42);
    frmsmsSubject w;
    // One above the highest id, 9; the gap at 8 is not filled.
    EXPECT_EQ(w.txtSubjectid->text(), QStringLiteral("10"));

    // a class heading row is no subject
    w.msfView->setRow(1);
    w.cmdEdit_Click();
    EXPECT_FALSE(w.editMode());

    edit(w, QStringLiteral("7"));
    EXPECT_EQ(w.cboClass->currentText(), QStringLiteral("I STD"));
    EXPECT_EQ(w.txtSubjectid->text(), QStringLiteral("7"));
    EXPECT_EQ(w.txtSubjectName->text(), QStringLiteral("Science"));

    fill(w, QStringLiteral("II STD"), QStringLiteral("Physics"));
    w.txtSubjectid->setText(QStringLiteral("9")); // the box only shows the id
    // The save has to reach row 7 although the box now says 9. Taking the id from the box would
    // hit Art instead, which the checks on rows[1] would show.
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_FALSE(w.editMode());
    const QList<SubjectRow> rows = subjects();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, 7);
    EXPECT_EQ(rows[0].name, QStringLiteral("Physics"));
    EXPECT_EQ(rows[0].classId, 42);
    EXPECT_EQ(rows[1].id, 9);
    EXPECT_EQ(rows[1].name, QStringLiteral("Art"));

    // the next save is a new subject again
    fill(w, QStringLiteral("I STD"), QStringLiteral("Music"));
    ASSERT_TRUE(w.cmdSave_Click());
    // The edit used up no id: the highest is still 9, so the new row gets 10.
    EXPECT_EQ(subjects().size(), 3);
    EXPECT_EQ(subjects().last().id, 10);
}

TEST_F(SmsSubjectTest, EditedSubjectThatWentAwayOrFailsKeepsWhatWasThere)
{
    putSubject(3, QStringLiteral("Science"), 41);
    frmsmsSubject w;

    // a name the database refuses (the box's limit lifted): the delete goes back with the insert
    edit(w, QStringLiteral("3"));
    // QLineEdit cuts setText at its maximum length, so without this the 51 characters would never
    // reach the database.
    w.txtSubjectName->setMaxLength(32767);
    w.txtSubjectName->setText(QString(51, QLatin1Char('x')));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_FALSE(shown().contains(QStringLiteral("Insert Successfully")));
    // The failed save must also end its transaction, otherwise later statements on this connection
    // would still be part of it.
    EXPECT_FALSE(gInTrans);
    ASSERT_EQ(subjects().size(), 1);
    EXPECT_EQ(subjects()[0].name, QStringLiteral("Science"));

    // removed behind the window's back: nothing is written, not even as a new row
    runQuery(QStringLiteral("delete from SmsSubject"));
    // The failed save left the window in edit mode, so this continues the same edit of id 3
    // without choosing the row again.
    w.txtSubjectName->setText(QStringLiteral("Back"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("This subject no longer exists; nothing was saved"));
    EXPECT_TRUE(subjects().isEmpty());
    EXPECT_TRUE(w.editMode());
}

TEST_F(SmsSubjectTest, ClassThatIsNoClassWritesNothingAndFocusesTheClassBox)
{
    frmsmsSubject w;
    w.show();
    // A widget has keyboard focus only in the active window, so the window is shown, activated and
    // its events handled before focus is checked.
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    // No text, a class name with something added, and a name that exists but belongs to a section.
    for (const char* cls : {"", "I STD X", "A SEC"}) {
        MessageService::instance().reset();
        // Leaves a valid class selected under the text typed next; a save that went by the index
        // would store class 41.
        w.cboClass->setCurrentIndex(0);
        w.cboClass->setEditText(QString::fromUtf8(cls));
        w.txtSubjectName->setText(QStringLiteral("Maths"));
        // Focus starts in the other box, so finding it in the class box afterwards proves that the
        // save moved it.
        w.txtSubjectName->setFocus();
        QApplication::processEvents();
        EXPECT_FALSE(w.cmdSave_Click()) << cls;
        QApplication::processEvents();
        EXPECT_TRUE(w.cboClass->hasFocus()) << cls;
        EXPECT_TRUE(shown().isEmpty()) << cls;
        EXPECT_TRUE(subjects().isEmpty()) << cls;
        EXPECT_EQ(w.txtSubjectName->text(), QStringLiteral("Maths")) << cls;
    }
}

TEST_F(SmsSubjectTest, TwoConnectionsSavingAtOnceGetTwoIds)
{
    frmsmsSubject w;
    EXPECT_EQ(w.txtSubjectid->text(), QStringLiteral("1"));
    fill(w, QStringLiteral("I STD"), QStringLiteral("Here"));

    bool saved = false;
    // The other connection locks the table and inserts id 1 without committing. The save here then
    // blocks on that lock until the watcher sees it waiting and lets the other side commit; only
    // then can it read the highest id, 1, and take 2.
    const QString otherError = raceAnotherWorkstation(
        *tdb,
        [](QSqlDatabase& db) {
            insertNextUnderLock(db, QStringLiteral("SmsSubject"), QStringLiteral("Smssubid"),
                                QStringLiteral("insert into SmsSubject (Smssubid, SmsSubName, classid) values (?, 'There', 42)"));
        },
        [&] { saved = w.cmdSave_Click(); });
    EXPECT_TRUE(otherError.isEmpty()) << qPrintable(otherError);
    ASSERT_TRUE(saved);
    const QList<SubjectRow> rows = subjects();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, 1);
    EXPECT_EQ(rows[0].name, QStringLiteral("There"));
    // The box showed 1 when the window opened, but the id is worked out anew during the save;
    // reusing the shown one would collide with the other row.
    EXPECT_EQ(rows[1].id, 2);
    EXPECT_EQ(rows[1].name, QStringLiteral("Here"));
}

TEST_F(SmsSubjectTest, OpensByNameAndSavesTheFirstSubject)
{
    // SetUp cleared the window registry, so the names have to be registered before one can be
    // opened.
    registerShellWindows();
    // Queued before the window is opened, because the modal call returns only after the dialog has
    // been answered.
    MessageService::instance().queueDialog([](QDialog* frame) {
        auto* w = frame->findChild<frmsmsSubject*>(QStringLiteral("frmsmsSubject"));
        // Without the window nothing is saved, so the row count after the modal call fails as
        // well.
        if (!w)
            return static_cast<int>(QDialog::Rejected);
        w->cboClass->setEditText(QStringLiteral("I STD"));
        w->txtSubjectName->setText(QStringLiteral("First"));
        w->cmdSave_Click();
        w->cmdExit_Click();
        return static_cast<int>(QDialog::Accepted);
    });
    EXPECT_TRUE(runWindowModal(QStringLiteral("frmsmsSubject")));
    EXPECT_FALSE(shown().contains(kWindowNotAvailable));
    ASSERT_EQ(subjects().size(), 1);
    EXPECT_EQ(subjects()[0].id, 1);
    EXPECT_EQ(subjects()[0].classId, 41);
}
