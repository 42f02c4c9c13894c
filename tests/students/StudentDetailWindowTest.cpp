// The student master window's main roads: a new student typed in and saved, loaded again from
// the list, the typed-number refusals, the photo, the list keys.
#include "StudentFixture.h"

#include "core/Program.h"
#include "core/StudentPhoto.h"
#include "students/frmStudentDetail.h"
#include "ui/Controls.h"
#include "ui/Grid.h"
#include "ui/KeyInput.h"

#include <QApplication>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace vx;
using namespace vx::test;
using namespace vx::students;

namespace {

// Adds two helpers and no state to the seeded school. Each test constructs its own window in the
// test body, because SetUp has to fill the tables and globals first; students meant to be in the
// list are stored before the window is built.
class StudentDetailWindowTest : public StudentSchool {
protected:
    // Writes straight into the widgets, so the window need not be shown or focused. The combos
    // count from 0 while the fixture's levels count from 1: levelCombos[3] takes a level 4 entry
    // (class VI), levelCombos[4] a level 5 entry (section A).
    static void typeStudent(frmStudentDetail& w, const QString& name)
    {
        w.txtStudentName->setText(name);
        w.field(QStringLiteral("txtCity"))->setText(QStringLiteral("Salem"));
        // Item 1 reads FEMALE and is stored as F; item 0 is MALE.
        w.cboSex->setCurrentIndex(1);
        w.levelCombos[3]->setEditText(QStringLiteral("VI"));
        w.levelCombos[4]->setEditText(QStringLiteral("A"));
    }

    // Finds a student by row key, not by position, since heading rows stand between the students.
    // The search starts at 1 because row 0 holds the captions. A heading's invalid key converts to
    // 0 and so matches none of the student numbers used here. An unlisted student gives -1, which
    // lets callers test for above or below 0.
    static int listRowOf(const frmStudentDetail& w, qint64 studentNo)
    {
        for (int r = 1; r < w.msfView->rows(); ++r) {
            if (w.msfView->rowKey(r).toLongLong() == studentNo)
                return r;
        }
        return -1;
    }
};

// Walks one record through insert, reload and update on the same window, so it also shows that a
// save leaves the window ready for the next student.
TEST_F(StudentDetailWindowTest, NewStudentIsSavedListedAndLoadedAgain)
{
    frmStudentDetail w;
    // The fixture's counter stands at 40, so the window offers 41. Showing the number does not use
    // it up: the counter moves with a successful save.
    EXPECT_SAME(w.txtStudentNo->text(), QStringLiteral("41"));
    EXPECT_FALSE(w.txtStudentNo->isEnabled());
    EXPECT_EQ(w.SSTDet->count(), 7);
    EXPECT_TRUE(w.levelFrames[0]->isHidden()); // levels not in use
    EXPECT_FALSE(w.levelFrames[3]->isHidden());
    EXPECT_FALSE(w.dtpComCdate->value().isValid());
    // The birth date starts at today while its words stay blank; the words follow once a date is
    // set, as the next steps show.
    EXPECT_EQ(w.dtpDOB->value(), QDate::currentDate());
    EXPECT_SAME(w.field(QStringLiteral("txtWordDob"))->text(), QString()); // clearing writes no words

    typeStudent(w, QStringLiteral("Kavya"));
    w.dtpDOB->setValue(QDate(2012, 3, 5));
    EXPECT_SAME(w.field(QStringLiteral("txtWordDob"))->text(), QStringLiteral("Fifth - March - Two Thousand Twelve"));
    // A thousands comma is accepted and dropped, so 1,204 is stored as 1204.
    w.txtRegNo->setText(QStringLiteral("1,204"));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    // One row proves the whole insert: the gender is shortened to F, the words are stored beside
    // the date, and the ComCDate left empty comes back as ~.
    EXPECT_SAME(rows(QStringLiteral("select StudentNo, StudentName, City, Sex, RegNo, WordDOB, ComCDate from StudentDetail")),
                QStringList{QStringLiteral("41|Kavya|Salem|F|1204|Fifth - March - Two Thousand Twelve|~")});
    // cleared for the next one, the student in the list under his class and section
    EXPECT_SAME(w.txtStudentNo->text(), QStringLiteral("42"));
    EXPECT_SAME(w.txtStudentName->text(), QString());
    const int r = listRowOf(w, 41);
    ASSERT_GT(r, 0);
    // The running number counts students, not grid rows, so the first student has 1 although a
    // heading row stands above him. The columns follow studentListSql without its #key: 3 is the
    // admission number, 4 the name, 6 the first level in use.
    EXPECT_SAME(w.msfView->textMatrix(r, 0), QStringLiteral("1"));
    EXPECT_SAME(w.msfView->textMatrix(r, 4), QStringLiteral("Kavya"));
    EXPECT_SAME(w.msfView->textMatrix(0, 6), QStringLiteral("Class"));

    // cmdEdit_Click loads the student of the current row, so the row has to be set first.
    w.msfView->setRow(r);
    w.cmdEdit_Click();
    ASSERT_TRUE(w.editMode());
    EXPECT_SAME(w.txtStudentName->text(), QStringLiteral("Kavya"));
    EXPECT_SAME(w.cboSex->currentText(), QStringLiteral("FEMALE"));
    EXPECT_SAME(w.levelCombos[3]->currentText(), QStringLiteral("VI"));
    EXPECT_SAME(w.field(QStringLiteral("txtWordDob"))->text(), QStringLiteral("Fifth - March - Two Thousand Twelve"));
    w.field(QStringLiteral("txtCity"))->setText(QStringLiteral("Erode"));
    // In edit mode the save updates: there is still one row, numbered 41, now with the new city.
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_SAME(rows(QStringLiteral("select StudentNo, City from StudentDetail")), QStringList{QStringLiteral("41|Erode")});
}

// A refused save must leave no trace: no student row, no used-up number, and the typed text still
// there to be corrected.
TEST_F(StudentDetailWindowTest, TypedNumbersThatAreNoNumbersWriteNothing)
{
    frmStudentDetail w;
    typeStudent(w, QStringLiteral("Kavya"));
    // Each pair spoils one field and leaves the other empty, so the message can be tied to that
    // field. The bad texts are a trailing letter, a letter O among the digits, a minus sign and a
    // third decimal place.
    const QList<QPair<QString, QString>> cases = {{QStringLiteral("12A"), QString()}, {QString(), QStringLiteral("9O.5")},
                                                  {QStringLiteral("-3"), QString()}, {QString(), QStringLiteral("1.234")}};
    for (const auto& [regNo, percentage] : cases) {
        w.txtRegNo->setText(regNo);
        w.txtPercentage->setText(percentage);
        EXPECT_FALSE(w.cmdSave_Click());
        // An empty registration number means that the percentage was the bad value of this pair.
        EXPECT_SAME(MessageService::instance().lastShown(),
                    regNo.isEmpty() ? QStringLiteral("Invalid Percentage") : QStringLiteral("Invalid Reg No"));
    }
    EXPECT_EQ(count(QStringLiteral("StudentDetail")), 0);
    // The counter is still at 40, so the refusal came before a number was taken.
    EXPECT_SAME(setting(QStringLiteral("StudentNo")), QStringLiteral("40"));
    EXPECT_SAME(w.txtStudentName->text(), QStringLiteral("Kavya"));
}

// Saves twice with the same picture, first into a usable photo folder and then into a blocked one.
// The copy is secondary to the record: when it fails, the student stays stored and the window
// still clears.
TEST_F(StudentDetailWindowTest, ChosenPhotoIsCopiedOnceAndAFailedCopyStillClears)
{
    const QString chosen = programDir.filePath(QStringLiteral("chosen.BMP"));
    {
        // The inner block closes the file, so its bytes are on disk before the window reads it.
        QFile f(chosen);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("BM") + QByteArray(60, '\1'));
    }
    frmStudentDetail w;
    // The answer is queued before the click because the click opens the dialog and waits for its
    // result. The handler plays the user: it selects the file and accepts.
    MessageService::instance().queueDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<QFileDialog*>(d);
        EXPECT_SAME(dialog->objectName(), QStringLiteral("cd1"));
        dialog->selectFile(chosen);
        return int(QDialog::Accepted);
    });
    w.cmdImgUpdate_Click();
    // The click only remembers the path; the copy is made by the save, when the student's number
    // is known.
    EXPECT_SAME(w.chosenPhoto(), chosen);
    typeStudent(w, QStringLiteral("Kavya"));
    ASSERT_TRUE(w.cmdSave_Click());
    QFile copied(studentPhotoPath(41));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll().left(2), QByteArray("BM"));
    // The choice is forgotten after the save, otherwise the next student would get the same
    // picture.
    EXPECT_SAME(w.chosenPhoto(), QString());

    // a photo folder that cannot be written: the student is stored, the message shown, the window cleared
    ASSERT_TRUE(QDir(studentPhotoFolder()).removeRecursively());
    {
        // A plain file under the folder's own name keeps the folder from being created again, so
        // the copy has nowhere to go. The real folder has to be removed first, as both cannot
        // share one name.
        QFile blocker(studentPhotoFolder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    MessageService::instance().queueDialog([&](QDialog* d) {
        qobject_cast<QFileDialog*>(d)->selectFile(chosen);
        return int(QDialog::Accepted);
    });
    w.cmdImgUpdate_Click();
    typeStudent(w, QStringLiteral("Meena"));
    // Forgets the messages of the first save, so the count of one below belongs to this save
    // alone.
    MessageService::instance().clearShown();
    // The result is still true: it reports that the student was stored, not that the picture was
    // copied.
    EXPECT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().shown().size(), 1);
    EXPECT_NE(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_EQ(count(QStringLiteral("StudentDetail"), QStringLiteral("StudentName = 'Meena'")), 1);
    EXPECT_SAME(w.txtStudentName->text(), QString());
    EXPECT_SAME(w.chosenPhoto(), QString());
}

// Calls the list's actions directly on a heading row and on a student row. They work on the grid's
// current row, so each step places it first.
TEST_F(StudentDetailWindowTest, ListKeysActOnStudentRowsOnly)
{
    addStudent(91, 1, QStringLiteral("Anbu"), kSchoolYear, 41, 51);
    addStudent(92, 2, QStringLiteral("Bala"), kSchoolYear, 41, 51);
    exec(QStringLiteral("update StudentDetail set ApplicationNo = 'A5' where StudentNo = 91"));
    frmStudentDetail w;
    // a heading row: nothing happens
    w.msfView->setRow(1);
    // A heading is recognised by its invalid row key. The withdrawal must stop there without even
    // asking.
    ASSERT_FALSE(w.msfView->rowKey(1).isValid());
    w.withdrawCurrentStudent();
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());

    const int bala = listRowOf(w, 92);
    ASSERT_GT(bala, 0);
    w.msfView->setCurrentCell(bala, 3);
    // Stands in for typing into the admission number cell. A5 already belongs to student 91, so
    // the store is refused and the cell emptied.
    w.msfView->setTextMatrix(bala, 3, QStringLiteral("A5"));
    w.storeAdmissionNo();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("This Admission No is Already Exists"));
    EXPECT_SAME(w.msfView->textMatrix(bala, 3), QString());
    // The apostrophe must reach the column unchanged; pasted unescaped into the statement it would
    // end the text early.
    w.msfView->setTextMatrix(bala, 3, QStringLiteral("B'7"));
    w.storeAdmissionNo();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Updated"));
    EXPECT_SAME(one(QStringLiteral("select ApplicationNo from StudentDetail where StudentNo = 92")), QStringLiteral("B'7"));

    // The withdrawal asks for confirmation, so the answer has to be waiting before the call.
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    w.withdrawCurrentStudent();
    // Withdrawing marks the row with N instead of deleting it. The student leaves the list while
    // his neighbour stays.
    EXPECT_SAME(one(QStringLiteral("select Active from StudentDetail where StudentNo = 92")), QStringLiteral("N"));
    EXPECT_LT(listRowOf(w, 92), 0);
    EXPECT_GT(listRowOf(w, 91), 0);
}

// Follows the focus through the tabs by real key presses, so the order of fields and tabs is part
// of what is checked.
TEST_F(StudentDetailWindowTest, WindowKeysComeBeforeTheFocusHandler)
{
    addStudent(95, 1, QStringLiteral("Chitra"), kSchoolYear, 41, 51);
    exec(QStringLiteral("update StudentDetail set City = 'Chennai' where StudentNo = 95"));
    frmStudentDetail w;
    w.show();
    // Qt reports a focus widget only for an active window, so the window is shown, activated and
    // its events handled before the first key.
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    auto focusOn = [](QWidget* c) {
        c->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    };
    auto enter = [] { pressKey(Qt::Key_Return, QStringLiteral("\r")); };

    focusOn(w.txtStudentName);
    enter();
    EXPECT_EQ(QApplication::focusWidget(), w.field(QStringLiteral("txtTamilName")));
    w.SSTDet->setCurrentIndex(1);
    focusOn(w.field(QStringLiteral("txtWt")));
    // Enter on the last field of a tab opens the next tab and lands on its first field.
    enter();
    EXPECT_EQ(w.SSTDet->currentIndex(), 2);
    EXPECT_EQ(QApplication::focusWidget(), w.cboSex);
    EXPECT_SAME(w.cboSex->currentText(), QStringLiteral("MALE")); // an empty gender takes the first item
    // F9 skips the remaining fields of the tab and goes to the next one; on the last tab, further
    // down, it stays where it is.
    pressKey(Qt::Key_F9);
    EXPECT_EQ(w.SSTDet->currentIndex(), 3);
    EXPECT_EQ(QApplication::focusWidget(), w.field(QStringLiteral("txtConduct")));

    w.SSTDet->setCurrentIndex(5);
    focusOn(w.levelCombos[3]);
    enter();
    EXPECT_EQ(QApplication::focusWidget(), w.levelCombos[4]);
    enter();
    EXPECT_EQ(w.SSTDet->currentIndex(), 6);
    EXPECT_EQ(QApplication::focusWidget(), w.chkBusComer);
    enter(); // unticked: the bus fields are skipped
    EXPECT_EQ(QApplication::focusWidget(), w.chkHostelcomer);
    pressKey(Qt::Key_F9); // the last tab
    EXPECT_EQ(w.SSTDet->currentIndex(), 6);

    // Down enters the suggestion list from a field that has one, Enter takes the value
    w.SSTDet->setCurrentIndex(0);
    focusOn(w.field(QStringLiteral("txtCity")));
    w.field(QStringLiteral("txtCity"))->setText(QStringLiteral("ch"));
    // Lower-case ch finds Chennai, the city stored above before the window was opened. The first
    // suggestion is in row 1.
    EXPECT_SAME(w.msfSearch->textMatrix(1, 0), QStringLiteral("Chennai"));
    pressKey(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), w.msfSearch->view());
    enter();
    EXPECT_EQ(QApplication::focusWidget(), w.field(QStringLiteral("txtCity")));
    EXPECT_SAME(w.field(QStringLiteral("txtCity"))->text(), QStringLiteral("Chennai"));
    // Taking a value also empties the suggestions.
    EXPECT_SAME(w.msfSearch->textMatrix(1, 0), QString());
    focusOn(w.field(QStringLiteral("txtTamilName")));
    // This field has no suggestions, so Down leaves the focus alone.
    pressKey(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), w.field(QStringLiteral("txtTamilName")));

    // F12: the name search, and a pick loads the student
    pressKey(Qt::Key_F12);
    EXPECT_EQ(QApplication::focusWidget(), w.txtStudentName);
    typeText(QStringLiteral("Chi"));
    // The name is in column 2, after student number and admission number; the statement's #key is
    // not counted.
    EXPECT_SAME(w.msfSearch->textMatrix(1, 2), QStringLiteral("Chitra"));
    pressKey(Qt::Key_Down);
    enter();
    EXPECT_TRUE(w.editMode());
    EXPECT_SAME(w.txtStudentNo->text(), QStringLiteral("95"));
    EXPECT_SAME(w.field(QStringLiteral("txtCity"))->text(), QStringLiteral("Chennai"));
}

// Entering the bus box refills it for the area. That must not replace the bus of a loaded student,
// while a new student gets the first bus of the list.
TEST_F(StudentDetailWindowTest, BusListOfTheAreaKeepsALoadedBusAndItsSingleTrip)
{
    StudentInput in = newStudent();
    in.bus = {true, QStringLiteral("Bus 2"), QStringLiteral("North"), true, QDate(2024, 6, 10)};
    ASSERT_EQ(save(in), 41);
    frmStudentDetail w;
    w.show();
    QApplication::setActiveWindow(&w);
    const int r = listRowOf(w, 41);
    ASSERT_GT(r, 0);
    w.msfView->setRow(r);
    w.cmdEdit_Click();
    ASSERT_TRUE(w.editMode());
    EXPECT_TRUE(w.chkSingleTrip->isChecked());
    w.SSTDet->setCurrentIndex(6);
    w.cboBus->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    // North is served by buses 1 and 2, hence two items. Bus 2 staying selected shows that the
    // refill kept the loaded value, as the first item would be Bus 1.
    EXPECT_EQ(w.cboBus->count(), 2);
    EXPECT_SAME(w.cboBus->currentText(), QStringLiteral("Bus 2"));
    // saved again as loaded: the enrolment stays as it was
    ASSERT_TRUE(w.cmdSave_Click());
    // A single row with an empty Cancel shows that saving did not end the enrolment and open
    // another.
    EXPECT_SAME(rows(QStringLiteral("select Busid, SingleTrip, coalesce(Cancel, '') from BusComer")),
                QStringList{QStringLiteral("2|Y|")});

    // a new student of the area gets its first bus
    w.SSTDet->setCurrentIndex(6);
    w.txtAreaName->setFocus(Qt::OtherFocusReason);
    // The save has cleared the window, so no bus is loaded now. The area is found whatever its
    // case.
    w.txtAreaName->setText(QStringLiteral("north"));
    w.cboBus->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    EXPECT_SAME(w.cboBus->currentText(), QStringLiteral("Bus 1"));
}

// Three look-ups that differ in their effect: an application fills a new record, a duplicate
// number only warns, and a known admission number switches to editing.
TEST_F(StudentDetailWindowTest, ApplicationFillAdmissionLookUpAndDuplicateWarning)
{
    addStudent(96, 1, QStringLiteral("Devi"), kSchoolYear, 41, 51);
    exec(QStringLiteral("update StudentDetail set ApplicationNo = 'AD96', AadharNo = '4444' where StudentNo = 96"));
    // Class 42 and section 52 are VII and B, and year 3 is the working year, so the application
    // can be used.
    exec(QStringLiteral("insert into StudentApplication (ApplicationNo, RecpNo, StudentName, Sex, DateofBirth, ClassID, "
                        "SectionID, Studyyearid) values ('P5', 1, 'Ezhil', 'M', '2013-06-21', 42, 52, 3)"));
    frmStudentDetail w;
    w.show();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    auto focusOn = [](QWidget* c) {
        c->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    };

    // Enter on the application number fills the new student; the dates it sets get their words
    focusOn(w.txtRefAppNo);
    w.txtRefAppNo->setText(QStringLiteral("P5"));
    pressKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(QApplication::focusWidget(), w.txtStudentName);
    EXPECT_SAME(w.txtStudentName->text(), QStringLiteral("Ezhil"));
    EXPECT_SAME(w.cboSex->currentText(), QStringLiteral("MALE"));
    EXPECT_SAME(w.levelCombos[3]->currentText(), QStringLiteral("VII"));
    EXPECT_SAME(w.field(QStringLiteral("txtWordDob"))->text(),
                QStringLiteral("Twenty-First - June - Two Thousand Thirteen"));
    // The fill leaves the window in new-student mode, so a save would insert a student.
    EXPECT_FALSE(w.editMode());

    // leaving the Aadhar box with another student's number warns only
    w.SSTDet->setCurrentIndex(2);
    focusOn(w.field(QStringLiteral("txtAadhar")));
    w.field(QStringLiteral("txtAadhar"))->setText(QStringLiteral("4444"));
    // The check runs when the box loses the focus, so moving to the next box is what sets it off.
    focusOn(w.field(QStringLiteral("txtMSNo")));
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Duplicate Entry"));
    EXPECT_SAME(w.field(QStringLiteral("txtAadhar"))->text(), QStringLiteral("4444"));

    // Enter on an admission number held by a student loads him
    w.cmdCancel_Click();
    focusOn(w.txtApplicationNo);
    w.txtApplicationNo->setText(QStringLiteral("ad96"));
    // The duplicate warning is dropped here so that the empty message list at the end covers both
    // the load and the second visit to the Aadhar box.
    MessageService::instance().clearShown();
    pressKey(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(w.editMode());
    EXPECT_SAME(w.txtStudentNo->text(), QStringLiteral("96"));
    EXPECT_SAME(w.txtStudentName->text(), QStringLiteral("Devi"));
    // the loaded student's own number is no duplicate
    w.SSTDet->setCurrentIndex(2);
    focusOn(w.field(QStringLiteral("txtAadhar")));
    // 4444 is stored for student 96, who is now loaded, so he is left out of the comparison.
    focusOn(w.field(QStringLiteral("txtMSNo")));
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
}

} // namespace

TEST_F(StudentDetailWindowTest, NarrowWindowKeepsItsBoxesReadableAndCaptionsShowOneAmpersand)
{
    frmStudentDetail w;
    w.show();
    // The smallest size the layout asks for is the hardest case for the width of the boxes.
    w.resize(w.minimumSizeHint());
    QApplication::processEvents();
    // every box of the search strip and above the tabs shows some ten characters at least
    const int tenCharacters = w.fontMetrics().averageCharWidth() * 10;
    for (QWidget* box : std::initializer_list<QWidget*>{w.txtRefAppNo, w.txtApplicationNo, w.txtStudentName,
                                                        w.txtSearchStudentName, w.cboClassView, w.cboSectionView})
        EXPECT_GE(box->width(), tenCharacters) << box->objectName().toStdString();
    // a caption with "&&" shows one "&" only when it has a buddy; without one it shows both
    for (const QLabel* label : w.findChildren<QLabel*>())
        if (label->text().contains(QLatin1Char('&'))) {
            // Checks all labels of the window, so a caption added later with an ampersand and no
            // buddy fails here too.
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        }
}

// The editable lists must stop at the width of the column behind them, so that a typed name cannot
// outgrow it.
TEST_F(StudentDetailWindowTest, NameListsStopAtTheirColumnLength)
{
    frmStudentDetail w;
    const std::tuple<QComboBox*, const char*, const char*> lists[] = {
        {w.levelCombos[3], "StGroupDet", "StGroupDetName"}, {w.levelCombos[4], "StGroupDet", "StGroupDetName"},
        {w.cboClassView, "StGroupDet", "StGroupDetName"},   {w.cboFeesPlan, "FeesPlan", "FeesPlanName"},
        {w.cboConcess, "concessMaster", "concessName"},     {w.cboBus, "BusMaster", "BusName"}};
    for (const auto& [combo, table, column] : lists) {
        // The limit is looked up by table and column instead of written here, so the test follows
        // a change of the column. With a length of 50, for instance, 55 letters are set and 50
        // must remain.
        const int length = textColumnLength(QLatin1String(table), QLatin1String(column));
        // Without a positive length the comparison below would prove nothing.
        ASSERT_GT(length, 0) << column;
        combo->setEditText(QString(length + 5, QLatin1Char('W')));
        EXPECT_EQ(combo->currentText().size(), length) << combo->objectName().toStdString();
    }
}
