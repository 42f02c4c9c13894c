// The homework SMS window against a fresh school database and a throw-away SMS database.
#include "ShellTestSupport.h"

#include "ui/Grid.h"
#include "ui/Lookups.h"
#include "shell/frmSMSHomeWork.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>

using namespace vx;
using namespace vx::shell;
using namespace vx::shelltest;

namespace {

const QString kClass7A = QStringLiteral("7A");
const QString kClass8B = QStringLiteral("8B");
const QString kSectionA = QStringLiteral("A");
const QString kAskSend = QStringLiteral("Send Sms?");
const QString kSent = QStringLiteral("Send Sms Successfully\nClear the Data?");

// Delivers the key press directly and synchronously: the handler has finished when this returns,
// and the target needs no focus. No release event follows.
void key(QWidget* target, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Skips the caption row but keeps the last row, so for the student grid the result ends with one
// entry for the empty row.
QStringList column(Grid* g, int col)
{
    QStringList out;
    for (int r = 1; r < g->rows(); ++r)
        out << g->textMatrix(r, col);
    return out;
}

} // namespace

// Each test works on two classes, two sections and, where it asks for them, the students of
// putClass7A(). SMS stays off until openSms() creates the queue database. Tests fill a
// frmSMSHomeWork through its widgets, call its slots, and compare the grids, the queue in
// SendDetail and the log in SmsSendList, which live in two different databases.
class HomeWorkSmsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // These two values reach the results: the user id 7 is expected in the log, and year 3 is
        // the default year of putStudent(), so students are listed unless a test says otherwise.
        gUserId = QStringLiteral("7");
        gStudyYearId = QStringLiteral("3");
        // Only class and section are switched on; this decides which selection frames the window
        // shows.
        gShowClass = gShowSection = true;
        gShowYear = gShowSemester = gShowDepartment = false;
        gSmsServer.clear();
        gSmsAccountId.clear();
        runQuery(QStringLiteral("delete from StGroupDet"));
        // Level 4 holds the classes and level 5 the sections. The ids 701, 801, 901 and 902 are
        // used again by the student rows and the expected log.
        putGroup(701, kClass7A, 4);
        putGroup(801, kClass8B, 4);
        putGroup(901, kSectionA, 5);
        putGroup(902, QStringLiteral("B"), 5);
        // the same name at another level must not be taken for the class
        putGroup(101, kClass8B, 1);
    }

    void TearDown() override
    {
        // The SMS database goes first, then the flag. These flags are globals that outlive the
        // fixture, so they are set back for the tests that follow.
        m_sms.reset();
        gSmsConnOpen = false;
        gShowClass = gShowSection = false;
        ShellTest::TearDown();
    }

    // The SMS database with its queue table; SMS is on afterwards.
    void openSms() { m_sms = std::make_unique<test::SmsDatabase>(); }

    static void putGroup(int id, const QString& name, int level)
    {
        runQuery(QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) values (?, ?, ?)"),
                 {id, name, level});
    }

    // A student needs a row in both tables: StudentDetail carries the father's name and the
    // contact number, StudentEduDet the class, section, year and active flag. The same number
    // serves as StRefNo and StudentNo, which ties the two rows together.
    static void putStudent(qint64 no, const QString& name, const QString& contact, int classId, int sectionId,
                           int year = 3, const QString& active = QStringLiteral("Y"))
    {
        runQuery(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, FatherName, ContactNo1) "
                                "values (?, ?, ?, ?, ?)"),
                 {no, no, name, QStringLiteral("F ") + name, contact});
        runQuery(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, ClassID, SectionID, "
                                "Studyyearid, Active) values (?, ?, ?, ?, ?, ?, ?)"),
                 {no, no, name, classId, sectionId, year, active});
    }

    static void putSubject(int id, const QString& name, int classId)
    {
        runQuery(QStringLiteral("insert into SmsSubject (Smssubid, SmsSubName, classid) values (?, ?, ?)"),
                 {id, name, classId});
    }

    // Students of 7A: two with good numbers, one of 9 and one of 11 characters; others elsewhere.
    static void putClass7A()
    {
        // Anu, Babu, Chitra and Devi form the expected list for 7A. The other three each miss one
        // condition: Left is inactive, Old belongs to year 2 and Other is in 8B. Devi's number has
        // ten digits, but its leading blank makes it 11 characters long.
        putStudent(1, QStringLiteral("Anu"), QStringLiteral("9000000001"), 701, 901);
        putStudent(2, QStringLiteral("Babu"), QStringLiteral("9000000002"), 701, 901);
        putStudent(3, QStringLiteral("Chitra"), QStringLiteral("900000003"), 701, 901);
        putStudent(4, QStringLiteral("Devi"), QStringLiteral(" 9000000004"), 701, 902);
        putStudent(5, QStringLiteral("Left"), QStringLiteral("9000000005"), 701, 901, 3, QStringLiteral("N"));
        putStudent(6, QStringLiteral("Old"), QStringLiteral("9000000006"), 701, 901, 2);
        putStudent(7, QStringLiteral("Other"), QStringLiteral("9000000007"), 801, 901);
        putSubject(1, QStringLiteral("Maths"), 701);
        putSubject(2, QStringLiteral("English"), 701);
        putSubject(3, QStringLiteral("Science"), 801);
    }

    // Sets the text and not an index, so the window has to find the class or section by its name,
    // as with typed input.
    static void choose(QComboBox* combo, const QString& text) { combo->setEditText(text); }

    QStringList queued() const
    {
        // Gives "number|message" for each queued row, in the order of queueing by id.
        QStringList list;
        QSqlQuery q = execQuery(gSmsConn(), QStringLiteral("select MobileNo, MsgDet from SendDetail order by id"));
        while (q.next())
            list << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
        return list;
    }

    static int logRows() { return queryValue(gConn(), QStringLiteral("select count(*) from SmsSendList")).toInt(); }

    std::unique_ptr<test::SmsDatabase> m_sms;
};

TEST_F(HomeWorkSmsTest, ComposesTheMessageFromHomeworkHeaderAndFooter)
{
    struct Case {
        const char* maths;
        const char* english;
        const char* header;
        const char* footer;
        const char* lines;
        const char* message;
    };
    // A header that is not empty brings one blank after it, and a footer that is not empty one
    // blank before it. With both set and no homework the two blanks meet, hence the double blank
    // in the fifth case. A subject without homework adds nothing, not even its name.
    const Case cases[] = {
        {"Ex 4", "", "Dear Parent", "Thank you", "Maths:Ex 4", "Dear Parent Maths:Ex 4 Thank you"},
        {"Ex 4", "Essay", "", "", "Maths:Ex 4 English:Essay", "Maths:Ex 4 English:Essay"},
        {"", "Essay", "Hi", "", "English:Essay", "Hi English:Essay"},
        {"", "Essay", "", "Bye", "English:Essay", "English:Essay Bye"},
        {"", "", "Dear Parent", "Thank you", "", "Dear Parent  Thank you"},
        {"", "", "", "", "", ""},
    };
    frmSMSHomeWork w;
    Grid* g = w.msfsmsSubject;
    // The subject grid is set up by hand, without QryGen(): a caption row and two subjects, with
    // the name in column 0 and the homework in column 1.
    g->setCols(2);
    g->setRows(3);
    g->setTextMatrix(1, 0, QStringLiteral("Maths"));
    g->setTextMatrix(2, 0, QStringLiteral("English"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        g->setTextMatrix(1, 1, QString::fromUtf8(c.maths));
        g->setTextMatrix(2, 1, QString::fromUtf8(c.english));
        w.txtHeader->setText(QString::fromUtf8(c.header));
        w.txtFooter->setText(QString::fromUtf8(c.footer));
        // Composes from the cells, the header and the footer: txtSMS gets the homework alone,
        // txtSendSms the whole message, and the label its length.
        w.SmsSetting();
        EXPECT_EQ(w.txtSMS->toPlainText(), QString::fromUtf8(c.lines));
        EXPECT_EQ(w.txtSendSms->toPlainText(), QString::fromUtf8(c.message));
        // The texts are plain ASCII, so the byte count of qstrlen equals the number of characters:
        // "Hi English:Essay" is 2 + 1 + 13 = 16.
        EXPECT_EQ(w.lblLength->text(), QStringLiteral("Length:\n") + QString::number(qstrlen(c.message)));
    }

    // a typed header recomposes at once and replaces text typed into the message
    w.txtSendSms->setPlainText(QStringLiteral("typed over"));
    EXPECT_EQ(w.lblLength->text(), QStringLiteral("Length:\n10"));
    // The last case left the homework cells and the footer empty, so only the header and its blank
    // remain: "Dear ".
    w.txtHeader->setText(QStringLiteral("Dear"));
    EXPECT_EQ(w.txtSendSms->toPlainText(), QStringLiteral("Dear "));
}

TEST_F(HomeWorkSmsTest, ViewListsTheClassAndItsSubjects)
{
    putClass7A();
    // Stored before the window is constructed, as the caption is expected on the label as soon as
    // the window exists.
    setSetting(QStringLiteral("SectionName"), QStringLiteral("Division"));
    frmSMSHomeWork w;
    EXPECT_EQ(w.lblSection->text(), QStringLiteral("Division"));
    EXPECT_TRUE(w.cboClass->currentText().isEmpty());
    // Just the two groups of level 4; the second 8B, at level 1, is not offered.
    EXPECT_EQ(w.cboClass->count(), 2);
    choose(w.cboClass, QStringLiteral("7a")); // any letter case
    ASSERT_TRUE(w.QryGen());

    Grid* v = w.msfView;
    const QStringList captions{QStringLiteral("SNo"),        QStringLiteral("StudentNo"),  QStringLiteral("StudentName"),
                               QStringLiteral("FatherName"), QStringLiteral("ContactNo1"), QStringLiteral("Division"),
                               QStringLiteral("SendSMS")};
    // An ASSERT and not an EXPECT, because the loop below indexes captions by the grid's column
    // number.
    ASSERT_EQ(v->cols(), captions.size());
    for (int c = 0; c < v->cols(); ++c)
        EXPECT_EQ(v->textMatrix(0, c), captions[c]);
    // by section, then name; the inactive, the other year and the other class are left out; one empty last row
    EXPECT_EQ(column(v, 2), (QStringList{QStringLiteral("Anu"), QStringLiteral("Babu"), QStringLiteral("Chitra"),
                                         QStringLiteral("Devi"), QString()}));
    EXPECT_EQ(column(v, 0), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                         QStringLiteral("4"), QString()}));
    EXPECT_EQ(column(v, 5), (QStringList{kSectionA, kSectionA, kSectionA, QStringLiteral("B"), QString()}));
    // Students start out ticked, including Chitra and Devi, whose numbers have the wrong length.
    // The length is tested only when sending.
    EXPECT_EQ(column(v, 6), (QStringList{QStringLiteral("Y"), QStringLiteral("Y"), QStringLiteral("Y"),
                                         QStringLiteral("Y"), QString()}));
    // The number is shown as stored, with its leading blank.
    EXPECT_EQ(v->textMatrix(4, 4), QStringLiteral(" 9000000004"));
    // The heading repeats the text as typed, "7a", and not the stored name "7A".
    EXPECT_EQ(mainHeading(), QStringLiteral("Student Detail  CLASS : 7a"));

    // one row per subject, no empty last row; the editor is open on the first HomeWork cell
    Grid* s = w.msfsmsSubject;
    // The captions plus Maths and English; Science belongs to 8B and is left out.
    ASSERT_EQ(s->rows(), 3);
    EXPECT_EQ(s->textMatrix(0, 0), QStringLiteral("SubjectName"));
    EXPECT_EQ(s->textMatrix(0, 1), QStringLiteral("HomeWork"));
    EXPECT_EQ(column(s, 0), (QStringList{QStringLiteral("Maths"), QStringLiteral("English")}));
    EXPECT_EQ(s->col(), 1);
    EXPECT_EQ(w.editRow(), 1);
    EXPECT_FALSE(w.txtAdd->isHidden());

    // section too: no section column, heading names both
    choose(w.cboSection, kSectionA);
    ASSERT_TRUE(w.QryGen());
    // With the section fixed its column goes, and SendSMS moves from column 6 to column 5. Code
    // that reads the ticks cannot rely on a fixed column number.
    EXPECT_EQ(v->cols(), 6);
    EXPECT_EQ(v->textMatrix(0, 5), QStringLiteral("SendSMS"));
    // Anu, Babu and Chitra are in section A: three students, the captions and the empty row make
    // five.
    EXPECT_EQ(v->rows(), 5);
    EXPECT_EQ(mainHeading(), QStringLiteral("Student Detail  CLASS : 7a SECTION : A"));
}

TEST_F(HomeWorkSmsTest, ViewWithoutClassShowsTheClassColumnAndKeepsTheHomework)
{
    putClass7A();
    setSetting(QStringLiteral("ClassName"), QStringLiteral("Standard"));
    frmSMSHomeWork w;
    choose(w.cboClass, kClass7A);
    w.QryGen();
    // The text goes into the editor first; LeaveCell then writes it to the current cell and
    // recomposes the message.
    w.txtAdd->setText(QStringLiteral("Ex 4"));
    w.msfsmsSubject_LeaveCell();

    // Without a class the student list covers all classes, so a class column appears in front of
    // the section column.
    choose(w.cboClass, QString());
    ASSERT_TRUE(w.QryGen());
    EXPECT_EQ(w.msfView->textMatrix(0, 5), QStringLiteral("Standard"));
    EXPECT_EQ(w.msfView->textMatrix(0, 6), QStringLiteral("Section"));
    // Other from 8B is now included, while Left is still out as inactive and Old as a student of
    // year 2.
    EXPECT_EQ(w.msfView->rows(), 7); // five students of year 3 and the empty row
    // With no class chosen, the subject grid is not loaded again, so homework already typed is
    // kept.
    EXPECT_EQ(w.msfsmsSubject->textMatrix(1, 1), QStringLiteral("Ex 4"));
    EXPECT_EQ(w.txtSendSms->toPlainText(), QStringLiteral("Maths:Ex 4"));
}

TEST_F(HomeWorkSmsTest, AClassWithoutSubjectsEmptiesTheHomeworkAndNoStudentsSaysSo)
{
    putClass7A();
    frmSMSHomeWork w;
    choose(w.cboClass, kClass7A);
    w.QryGen();
    w.txtAdd->setText(QStringLiteral("Ex 4"));
    w.msfsmsSubject_LeaveCell();
    w.txtFooter->setText(QStringLiteral("Thanks"));
    ASSERT_EQ(w.txtSendSms->toPlainText(), QStringLiteral("Maths:Ex 4 Thanks"));

    // Class 8B must have neither subjects nor students. The subjects are deleted altogether, and
    // so is Other, its only student.
    runQuery(QStringLiteral("delete from SmsSubject"));
    runQuery(QStringLiteral("delete from StudentEduDet where ClassID = 801"));
    MessageService::instance().clearShown();
    choose(w.cboClass, kClass8B);
    EXPECT_FALSE(w.QryGen());
    EXPECT_EQ(shown(), QStringList{QStringLiteral("No Information to View")});
    // An emptied grid keeps the caption row and one blank row. The editor is closed as well, which
    // editRow() reports as -1.
    EXPECT_EQ(w.msfsmsSubject->rows(), 2);
    EXPECT_TRUE(w.msfsmsSubject->textMatrix(1, 0).isEmpty());
    EXPECT_TRUE(w.msfsmsSubject->textMatrix(1, 1).isEmpty());
    EXPECT_EQ(w.editRow(), -1);
    // The homework is gone but the footer stays, together with the blank that comes before a
    // footer.
    EXPECT_EQ(w.txtSendSms->toPlainText(), QStringLiteral(" Thanks"));
}

TEST_F(HomeWorkSmsTest, TheEditorWalksTheHomeworkCells)
{
    putClass7A();
    // A third subject gives the walk a first, a middle and a last row, as Enter behaves
    // differently on the last one.
    putSubject(4, QStringLiteral("Tamil"), 701);
    frmSMSHomeWork w;
    w.show();
    // The checks of focusWidget() below need an active window.
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
    choose(w.cboClass, kClass7A);
    w.QryGen();
    Grid* s = w.msfsmsSubject;
    ASSERT_EQ(s->rows(), 4);

    // Enter writes the cell and opens the next subject's cell
    w.txtAdd->setText(QStringLiteral("Ex 4"));
    key(w.txtAdd, Qt::Key_Return);
    EXPECT_EQ(s->textMatrix(1, 1), QStringLiteral("Ex 4"));
    EXPECT_EQ(s->row(), 2);
    EXPECT_EQ(w.editRow(), 2);
    EXPECT_EQ(QApplication::focusWidget(), w.txtAdd);
    // The editor has moved on to the second subject and shows that cell's text, which is still
    // empty.
    EXPECT_TRUE(w.txtAdd->text().isEmpty());
    EXPECT_EQ(w.txtSendSms->toPlainText(), QStringLiteral("Maths:Ex 4"));

    // Up returns to the first cell with its text; Down comes back
    key(w.txtAdd, Qt::Key_Up);
    EXPECT_EQ(w.editRow(), 1);
    EXPECT_EQ(w.txtAdd->text(), QStringLiteral("Ex 4"));
    // Down has to put the editor back on row 2 before the next text is set, or "Essay" would
    // replace the first subject's homework.
    key(w.txtAdd, Qt::Key_Down);
    w.txtAdd->setText(QStringLiteral("Essay"));
    // Left leaves for the subject column: the editor closes
    key(w.txtAdd, Qt::Key_Left);
    EXPECT_EQ(s->col(), 0);
    EXPECT_EQ(w.editRow(), -1);
    EXPECT_TRUE(w.txtAdd->isHidden());
    EXPECT_EQ(s->textMatrix(2, 1), QStringLiteral("Essay"));

    // Enter on the last subject writes it and leaves the grid for the header
    s->setCurrentCell(3, 1);
    w.msfsmsSubject_EnterCell();
    w.txtAdd->setText(QStringLiteral("Poem"));
    // This is the keypad's Enter, while the first step used Return; both have to write the cell
    // and move on.
    key(w.txtAdd, Qt::Key_Enter);
    EXPECT_EQ(s->col(), 0);
    EXPECT_EQ(w.editRow(), -1);
    EXPECT_EQ(QApplication::focusWidget(), w.txtHeader);
    EXPECT_EQ(w.txtSendSms->toPlainText(), QStringLiteral("Maths:Ex 4 English:Essay Tamil:Poem"));

    // Esc writes the cell and goes to SEND
    s->setCurrentCell(1, 1);
    w.msfsmsSubject_EnterCell();
    // Emptying a cell is an edit like any other: "Maths:" then drops out of the message
    // altogether.
    w.txtAdd->setText(QString());
    key(w.txtAdd, Qt::Key_Escape);
    EXPECT_EQ(s->col(), 0);
    EXPECT_EQ(QApplication::focusWidget(), w.cmdSMSSend);
    EXPECT_EQ(w.txtSendSms->toPlainText(), QStringLiteral("English:Essay Tamil:Poem"));

    // a subject cell opens nothing
    s->setCurrentCell(2, 0);
    w.msfsmsSubject_EnterCell();
    EXPECT_EQ(w.editRow(), -1);
}

TEST_F(HomeWorkSmsTest, SpaceAAndUTickTheStudents)
{
    putClass7A();
    frmSMSHomeWork w;
    choose(w.cboClass, kClass7A);
    w.QryGen();
    Grid* v = w.msfView;
    // Keys go to the inner view of the grid and not to the Grid object itself.
    QWidget* view = v->view();
    const QString y = QStringLiteral("Y");

    // Space turns the tick of the current row alone. Row 2 is Babu, so the second entry of the
    // column becomes empty and a second press brings it back.
    v->setRow(2);
    key(view, Qt::Key_Space);
    EXPECT_EQ(column(v, 6), (QStringList{y, QString(), y, y, QString()}));
    key(view, Qt::Key_Space);
    EXPECT_EQ(v->textMatrix(2, 6), y);
    // U clears the whole column and A fills it, whichever row is current.
    key(view, Qt::Key_U);
    EXPECT_EQ(column(v, 6), (QStringList{QString(), QString(), QString(), QString(), QString()}));
    // A also ticks the empty last row
    key(view, Qt::Key_A);
    EXPECT_EQ(column(v, 6), (QStringList{y, y, y, y, y}));
}

TEST_F(HomeWorkSmsTest, SendQueuesTheTickedTenCharacterNumbersAndLogsOnce)
{
    putClass7A();
    openSms();
    frmSMSHomeWork w;
    choose(w.cboClass, kClass7A);
    choose(w.cboSection, kSectionA);
    w.QryGen();
    w.txtAdd->setText(QStringLiteral("Ex 4"));
    w.msfsmsSubject_LeaveCell();
    w.txtHeader->setText(QStringLiteral("Dear Parent"));
    const QString message = QStringLiteral("Dear Parent Maths:Ex 4");
    ASSERT_EQ(w.txtSendSms->toPlainText(), message);
    w.msfView->setRow(2);
    key(w.msfView->view(), Qt::Key_Space); // Babu untick
    // only 10-character pieces: the one after ", " has 11
    w.txtsmsNo->setText(QStringLiteral("8000000001,8000000002, 8000000003,123,80000000045"));

    // Answers are used in the order of queueing: Yes to "Send Sms?", then No to clearing the data.
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    MessageService::instance().queueAnswer(QMessageBox::No);
    // Of section A, Anu counts; Babu is unticked and Chitra has 9 characters. Of the typed
    // numbers, the first two count, as the others have 11, 3 and 11 characters. That makes 1 + 2 =
    // 3.
    EXPECT_EQ(w.cmdSMSSend_Click(), 3);
    EXPECT_EQ(shown(), (QStringList{kAskSend, kSent}));
    // The students' numbers are queued first and the typed ones after them.
    EXPECT_EQ(queued(), (QStringList{QStringLiteral("9000000001|") + message, QStringLiteral("8000000001|") + message,
                                     QStringLiteral("8000000002|") + message}));
    // The label that showed the length now names the last number queued.
    EXPECT_EQ(w.lblLength->text(), QStringLiteral("Sending to :\n8000000002"));

    // One log row for the send as a whole, not one for each number. SendDate carries the day at
    // midnight, and the class and section are stored as ids.
    QSqlQuery q = runQuery(QStringLiteral("select SendDate, MsgDet, classid, Sectionid, userid from SmsSendList"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    EXPECT_EQ(q.value(1).toString(), message);
    EXPECT_EQ(q.value(2).toInt(), 701);
    EXPECT_EQ(q.value(3).toInt(), 901);
    EXPECT_EQ(q.value(4).toInt(), 7);
    EXPECT_FALSE(q.next());
    // No keeps the data
    EXPECT_EQ(w.msfView->textMatrix(1, 2), QStringLiteral("Anu"));
}

TEST_F(HomeWorkSmsTest, SendWithoutClassLogsZeroIdsAndYesClearsTheWindow)
{
    putClass7A();
    openSms();
    // This setting fills the box of extra numbers when the window opens.
    setSetting(QStringLiteral("ALLSMSSENDNO"), QStringLiteral("8000000009"));
    frmSMSHomeWork w;
    EXPECT_EQ(w.txtsmsNo->text(), QStringLiteral("8000000009"));
    w.QryGen();
    w.txtHeader->setText(QStringLiteral("Holiday tomorrow"));
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    // Anu, Babu and Other have 10 characters; Devi, Chitra do not
    EXPECT_EQ(w.cmdSMSSend_Click(), 4);
    EXPECT_EQ(queued().size(), 4);
    QSqlQuery q = runQuery(QStringLiteral("select classid, Sectionid, MsgDet from SmsSendList"));
    ASSERT_TRUE(q.next());
    // An empty class or section is logged as 0.
    EXPECT_EQ(q.value(0).toInt(), 0);
    EXPECT_EQ(q.value(1).toInt(), 0);
    // There is no homework, so the message ends with the blank that follows the header.
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Holiday tomorrow "));
    EXPECT_FALSE(q.next());
    // cleared
    EXPECT_EQ(w.msfView->rows(), 2);
    EXPECT_TRUE(w.msfView->textMatrix(0, 0).isEmpty());
    EXPECT_TRUE(w.txtHeader->text().isEmpty());
    EXPECT_EQ(w.txtsmsNo->text(), QStringLiteral("8000000009"));
}

TEST_F(HomeWorkSmsTest, ASendThatQueuesNothingWritesNoLogAndSaysWhy)
{
    putClass7A();
    struct Case {
        const char* name;
        bool smsOn;
        bool list;
        const char* text;
        QString said;
    };
    // In each case the user agrees to send, and a second message then gives the reason why nothing
    // went out. The middle case skips QryGen(), so there is no student list.
    const Case cases[] = {
        {"sms off", false, true, "Hi", QStringLiteral("SMS is off: no message was queued")},
        {"no student list", true, false, "Hi", QStringLiteral("Please Select Contact No1 or Contact No2")},
        {"empty message", true, true, "", QStringLiteral("No message was queued")},
    };
    // The database is opened once for all cases. "SMS off" is made by the flag alone, which leaves
    // the queue table in place for the checks.
    openSms();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmSMSHomeWork w;
        choose(w.cboClass, kClass7A);
        if (c.list)
            w.QryGen();
        w.txtHeader->setText(QString::fromUtf8(c.text));
        // Must follow the header: setting the header recomposes the message, and "Hi" would become
        // "Hi ". Set last, the text is exactly that of the case.
        w.txtSendSms->setPlainText(QString::fromUtf8(c.text));
        gSmsConnOpen = c.smsOn;
        MessageService::instance().clearShown();
        MessageService::instance().queueAnswer(QMessageBox::Yes);
        EXPECT_EQ(w.cmdSMSSend_Click(), 0);
        EXPECT_EQ(shown(), (QStringList{kAskSend, c.said}));
        // Switched on again before the queue is read; the part after the loop needs it on as well.
        gSmsConnOpen = true;
        EXPECT_TRUE(queued().isEmpty());
        EXPECT_EQ(logRows(), 0);
    }

    // No to the question sends nothing
    frmSMSHomeWork w;
    choose(w.cboClass, kClass7A);
    w.QryGen();
    w.txtHeader->setText(QStringLiteral("Hi"));
    MessageService::instance().queueAnswer(QMessageBox::No);
    EXPECT_EQ(w.cmdSMSSend_Click(), 0);
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(logRows(), 0);
}

TEST_F(HomeWorkSmsTest, AFailedLogKeepsNothingQueuedAndShowsTheServersMessage)
{
    putClass7A();
    openSms();
    frmSMSHomeWork w;
    choose(w.cboClass, kClass7A);
    w.QryGen();
    // a send with this header refused with the message shown last: nothing queued, nothing logged
    auto refused = [&](const QString& header) {
        w.txtHeader->setText(header);
        MessageService::instance().clearShown();
        MessageService::instance().queueAnswer(QMessageBox::Yes);
        EXPECT_EQ(w.cmdSMSSend_Click(), 0);
        EXPECT_TRUE(queued().isEmpty());
        EXPECT_EQ(logRows(), 0);
        EXPECT_FALSE(gInTrans);
        return shown().value(shown().size() - 1);
    };
    // longer than the log's 500 characters: refused before anything is queued
    EXPECT_EQ(refused(QString(501, QLatin1Char('x'))).toStdString(), "Message can hold at most 500 characters");
    // Just two messages: the question and the refusal.
    EXPECT_EQ(shown().size(), 2);

    // the queue takes it, the log does not
    execQuery(gConn(), QStringLiteral("alter table SmsSendList add constraint no_log check (MsgDet not like 'Log%')"));
    EXPECT_TRUE(refused(QStringLiteral("Log")).contains(QStringLiteral("no_log"))) << qPrintable(shown().last());
    // Dropped again so that the next failure can come from the queue alone.
    execQuery(gConn(), QStringLiteral("alter table SmsSendList drop constraint no_log"));

    // a queue that fails part-way reports it and keeps nothing
    execQuery(gSmsConn(), QStringLiteral("alter table SendDetail add constraint one_only check (MobileNo <> '9000000002')"));
    EXPECT_TRUE(refused(QStringLiteral("Hi")).contains(QStringLiteral("one_only"))) << qPrintable(shown().last());
}

TEST_F(HomeWorkSmsTest, TheSentListShowsTheDaysSends)
{
    putClass7A();
    openSms();
    // SendDate holds the day at midnight, while the time of sending, 21:05, is in Lastupdated. The
    // list needs both.
    runQuery(QStringLiteral("insert into SmsSendList (SendDate, MsgDet, classid, Sectionid, userid, Lastupdated) "
                            "values (?, 'yesterday', 701, 901, 7, ?)"),
             {QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)),
              QDateTime(QDate::currentDate().addDays(-1), QTime(21, 5))});
    frmSMSHomeWork w;
    choose(w.cboClass, kClass7A);
    choose(w.cboSection, kSectionA);
    w.QryGen();
    w.txtHeader->setText(QStringLiteral("Today"));
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    MessageService::instance().queueAnswer(QMessageBox::No);
    // Anu and Babu; Chitra's number is too short, and no extra numbers are set.
    ASSERT_EQ(w.cmdSMSSend_Click(), 2);

    EXPECT_EQ(w.dtpFromDate->date(), QDate::currentDate());
    MessageService::instance().clearShown();
    w.cmdSendView_Click();
    EXPECT_TRUE(shown().isEmpty());
    Grid* g = w.msfSendView;
    EXPECT_EQ(g->textMatrix(0, 3), QStringLiteral("SMSSenddate"));
    // The date column is filled but has width 0, so the user sees the date only in the heading
    // rows.
    EXPECT_EQ(g->colWidth(3), 0);
    const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(g->textMatrix(1, 1), today); // the date's heading row
    // Numbering starts in row 2, below the date heading, with the names of class and section in
    // place of the logged ids.
    EXPECT_EQ(g->textMatrix(2, 0), QStringLiteral("1"));
    EXPECT_EQ(g->textMatrix(2, 1), kClass7A);
    EXPECT_EQ(g->textMatrix(2, 2), kSectionA);
    // The time has a fixed width of seven characters: an hour padded with a blank, minutes, then
    // AM or PM. The test has just sent the message, so only the pattern can be checked here.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[ 1][0-9]:[0-5][0-9][AP]M$")).match(g->textMatrix(2, 4)).hasMatch())
        << qPrintable(g->textMatrix(2, 4));
    EXPECT_EQ(g->textMatrix(2, 5), QStringLiteral("Today "));
    EXPECT_FALSE(column(g, 5).contains(QStringLiteral("yesterday")));

    // yesterday alone: its 9:05 PM shows with a leading blank
    w.dtpFromDate->setDate(QDate::currentDate().addDays(-1));
    w.dtpToDate->setDate(QDate::currentDate().addDays(-1));
    w.cmdSendView_Click();
    // 21:05 from Lastupdated becomes " 9:05PM"; the midnight in SendDate would have given 12:00AM.
    EXPECT_EQ(g->textMatrix(2, 4), QStringLiteral(" 9:05PM"));
    EXPECT_EQ(g->textMatrix(2, 5), QStringLiteral("yesterday"));

    // an empty range keeps the list as it is, without a message
    w.dtpFromDate->setDate(QDate(2001, 1, 1));
    w.dtpToDate->setDate(QDate(2001, 1, 2));
    w.cmdSendView_Click();
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(g->textMatrix(2, 5), QStringLiteral("yesterday"));
}

TEST_F(HomeWorkSmsTest, OpensByNameAndBothExitsUnload)
{
    registerShellWindows();
    // The checks are queued before the window is opened, because runWindowModal() returns only
    // when the dialog is finished. Both returns are cast to int so that the lambda has a single
    // return type.
    MessageService::instance().queueDialog([](QDialog* frame) {
        auto* w = frame->findChild<frmSMSHomeWork*>(QStringLiteral("frmSMSHomeWork"));
        if (!w)
            return static_cast<int>(QDialog::Rejected);
        EXPECT_EQ(w->SSSmsTab->count(), 2);
        EXPECT_EQ(w->SSSmsTab->tabText(0), QStringLiteral("Send SmS"));
        EXPECT_EQ(w->SSSmsTab->tabText(1), QStringLiteral("Sms Send Report"));
        // isVisibleTo() asks whether the frame would show together with its window, so the answer
        // does not depend on the window being on screen. Class is switched on and year off in
        // SetUp().
        EXPECT_TRUE(w->fraClass->isVisibleTo(w));
        EXPECT_FALSE(w->fraYear->isVisibleTo(w));
        return static_cast<int>(QDialog::Accepted);
    });
    EXPECT_TRUE(runWindowModal(QStringLiteral("frmSMSHomeWork")));
    EXPECT_FALSE(MessageService::instance().shown().contains(kWindowNotAvailable));

    // Each exit button gets a window of its own, as the first click already closes it. The buttons
    // are found by object name, so these names must match the window's.
    for (const char* exitButton : {"cmdExit", "cmdSendExit"}) {
        SCOPED_TRACE(exitButton);
        frmSMSHomeWork w;
        w.show();
        w.findChild<QPushButton*>(QLatin1String(exitButton))->click();
        EXPECT_FALSE(w.isVisible());
    }
}
