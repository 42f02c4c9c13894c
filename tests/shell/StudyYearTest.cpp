// The study-year window against a fresh school database.
#include "ShellTestSupport.h"

#include "ui/Grid.h"
#include "shell/frmStudyYear.h"

#include <QDateEdit>
#include <QLineEdit>

using namespace vx;
using namespace vx::shell;
using namespace vx::shelltest;

// Runs the study-year window on an open database with no years and a known user. The tests fill
// the window's boxes, call its button handlers directly, and compare the boxes, the list and the
// table rows. Saving has two modes, insert and edit; most tests check which one a save used and
// what remains in the window afterwards.
class StudyYearTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the query below needs the database it provides.
        ShellTest::SetUp();
        runQuery(QStringLiteral("delete from StudyYear"));
        // The window writes the current user into each row it saves, so the tests look for 7 in
        // the Userid column.
        gUserId = QStringLiteral("7");
    }
    static int count() { return queryValue(gConn(), QStringLiteral("select count(*) from StudyYear")).toInt(); }
    // Makes the row with this id the current one, which cmdEdit_Click then loads. The search
    // starts at 1 because row 0 holds the captions. An id that is not in the list leaves the
    // current row as it was.
    static void selectYear(frmStudyYear& w, const QString& id)
    {
        for (int r = 1; r < w.msfView->rows(); ++r) {
            if (w.msfView->textMatrix(r, 0) == id)
                w.msfView->setRow(r);
        }
    }
    // Sets what the user can type and leaves the id box alone, since the window proposes the id
    // itself.
    static void fill(frmStudyYear& w, const QString& name, const QDate& from, const QDate& to, const QDate& join)
    {
        w.txtStudyYearName->setText(name);
        w.dtpFromDate->setDate(from);
        w.dtpToDate->setDate(to);
        w.DtpNewJoin->setDate(join);
    }
};

TEST_F(StudyYearTest, ProposesIdsAndSavesNewYearsWithTheirDates)
{
    frmStudyYear w;
    // The proposed id is one more than the highest stored, so an empty table gives 1. The two
    // saves below move it on to 2 and 3.
    EXPECT_EQ(w.txtStudyYearID->text(), QStringLiteral("1"));
    EXPECT_FALSE(w.txtStudyYearID->isEnabled());
    EXPECT_EQ(w.dtpFromDate->date(), QDate::currentDate());
    EXPECT_EQ(w.dtpFromDate->displayFormat(), QStringLiteral("dd/MM/yyyy"));

    fill(w, QStringLiteral("2026-27"), QDate(2026, 6, 1), QDate(2027, 5, 31), QDate(2026, 7, 15));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    // A successful save makes the window ready for the next year, with a new id proposed and the
    // name cleared.
    EXPECT_EQ(w.txtStudyYearID->text(), QStringLiteral("2"));
    EXPECT_TRUE(w.txtStudyYearName->text().isEmpty());

    QSqlQuery q = runQuery(QStringLiteral("select Studyyearid, StudyYearName, FromDate, ToDate, NewJoin, Userid, LastUpdate "
                                          "from StudyYear"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2026-27"));
    EXPECT_EQ(q.value(2).toDate(), QDate(2026, 6, 1));
    EXPECT_EQ(q.value(3).toDate(), QDate(2027, 5, 31));
    EXPECT_EQ(q.value(4).toDate(), QDate(2026, 7, 15));
    EXPECT_EQ(q.value(5).toInt(), 7);
    // LastUpdate holds the date with the time at midnight, so it tells the day of the save but not
    // the hour.
    EXPECT_EQ(q.value(6).toDateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    // One save must have written exactly one row.
    EXPECT_FALSE(q.next());

    // the list: captions, the year with dd/mm/yyyy dates, the empty row
    ASSERT_EQ(w.msfView->rows(), 3);
    EXPECT_EQ(w.msfView->textMatrix(0, 0), QStringLiteral("AcademicYearId"));
    EXPECT_EQ(w.msfView->textMatrix(0, 3), QStringLiteral("EndDate"));
    EXPECT_EQ(w.msfView->textMatrix(1, 1), QStringLiteral("2026-27"));
    EXPECT_EQ(w.msfView->textMatrix(1, 2), QStringLiteral("01/06/2026"));
    EXPECT_EQ(w.msfView->textMatrix(1, 3), QStringLiteral("31/05/2027"));

    fill(w, QStringLiteral("2027-28"), QDate(2027, 6, 1), QDate(2028, 5, 31), QDate(2027, 6, 1));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(w.txtStudyYearID->text(), QStringLiteral("3"));
}

TEST_F(StudyYearTest, EmptyNameSavesNothingAndKeepsTheBoxes)
{
    frmStudyYear w;
    // A date other than today's is set, so that a refused save that reset the boxes would be
    // noticed.
    w.dtpFromDate->setDate(QDate(2020, 1, 1));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Enter Year Name"));
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(w.dtpFromDate->date(), QDate(2020, 1, 1));
}

// A year that ends before it starts would refuse every receipt and voucher date of it.
TEST_F(StudyYearTest, YearEndingBeforeItStartsIsRefusedNewOrEdited)
{
    putStudyYear(4, QStringLiteral("Old"), QDate(2024, 6, 1), QDate(2025, 5, 31));
    // The first round saves a new year, the second edits year 4. Each ends with a good save, so
    // the table goes from one row to two, and the edit then adds none.
    for (const bool edit : {false, true}) {
        MessageService::instance().clearShown();
        const int before = count();
        frmStudyYear w;
        if (edit) {
            selectYear(w, QStringLiteral("4"));
            w.cmdEdit_Click();
            ASSERT_TRUE(w.editMode());
        }
        // The year ends on 31 May 2026, one day before it starts, which is the smallest mistake to
        // refuse.
        fill(w, QStringLiteral("Backwards"), QDate(2026, 6, 1), QDate(2026, 5, 31), QDate(2026, 6, 1));
        EXPECT_FALSE(w.cmdSave_Click()) << edit;
        EXPECT_EQ(MessageService::instance().shown(), QStringList{QStringLiteral("Please Select Valid Date")}) << edit;
        EXPECT_EQ(w.txtStudyYearName->text(), QStringLiteral("Backwards")) << edit;
        // A refusal must not change the mode. If editing ended here, the corrected save below
        // would insert a second year instead of changing year 4.
        EXPECT_EQ(w.editMode(), edit);
        EXPECT_EQ(count(), before);
        // The stored name is still Old in both rounds, because the edit reaches the table only
        // with the save that follows.
        EXPECT_EQ(queryValue(gConn(), QStringLiteral("select StudyYearName from StudyYear where Studyyearid = 4")).toString(),
                  QStringLiteral("Old"));

        // one day is a year that can be worked in
        w.dtpToDate->setDate(QDate(2026, 6, 1));
        EXPECT_TRUE(w.cmdSave_Click()) << edit;
    }
}

TEST_F(StudyYearTest, EditChangesTheRowAndTheNextSaveInsertsAgain)
{
    putStudyYear(4, QStringLiteral("Old"), QDate(2024, 6, 1), QDate(2025, 5, 31));
    frmStudyYear w;
    // The highest stored id is 4, so 5 is proposed, even though the ids 1 to 3 are free.
    EXPECT_EQ(w.txtStudyYearID->text(), QStringLiteral("5"));
    selectYear(w, QStringLiteral("4"));
    w.cmdEdit_Click();
    ASSERT_TRUE(w.editMode());
    EXPECT_EQ(w.txtStudyYearID->text(), QStringLiteral("4"));
    EXPECT_EQ(w.txtStudyYearName->text(), QStringLiteral("Old"));
    EXPECT_EQ(w.dtpToDate->date(), QDate(2025, 5, 31));
    EXPECT_EQ(w.DtpNewJoin->date(), QDate(2024, 6, 1));

    w.txtStudyYearName->setText(QStringLiteral("Renamed"));
    w.DtpNewJoin->setDate(QDate(2024, 8, 1));
    // A false id is put into the box. The save must still change row 4, the one that was opened
    // for editing.
    w.txtStudyYearID->setText(QStringLiteral("9")); // the box only shows the id
    ASSERT_TRUE(w.cmdSave_Click());
    // The save ends the editing, which is why the next one inserts a year and does not overwrite
    // year 4.
    EXPECT_FALSE(w.editMode());
    EXPECT_EQ(count(), 1);
    QSqlQuery q = runQuery(QStringLiteral("select StudyYearName, NewJoin, Userid from StudyYear where Studyyearid = 4"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Renamed"));
    EXPECT_EQ(q.value(1).toDate(), QDate(2024, 8, 1));
    // An edit records the current user too, not just the first insert.
    EXPECT_EQ(q.value(2).toInt(), 7);

    w.txtStudyYearName->setText(QStringLiteral("New"));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select StudyYearName from StudyYear where Studyyearid = 5")).toString(),
              QStringLiteral("New"));
}

TEST_F(StudyYearTest, SavingAYearThatWentAwaySaysSoAndWritesNothing)
{
    putStudyYear(1, QStringLiteral("Gone"), QDate(2024, 6, 1), QDate(2025, 5, 31));
    frmStudyYear w;
    selectYear(w, QStringLiteral("1"));
    w.cmdEdit_Click();
    ASSERT_TRUE(w.editMode());
    // Deletes the year while the window still holds it for editing, as another workstation could
    // do.
    runQuery(QStringLiteral("delete from StudyYear"));
    w.txtStudyYearName->setText(QStringLiteral("Back"));
    // The update finds no row to change. The save has to report failure and must not insert the
    // year again, and edit mode stays on with the window's contents.
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_FALSE(MessageService::instance().shown().contains(QStringLiteral("Insert Successfully")));
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(w.editMode());
}

TEST_F(StudyYearTest, AddIsWhatWasProposedEvenWhenAnotherYearWasSavedMeanwhile)
{
    frmStudyYear a;
    frmStudyYear b;
    // Both windows read the empty table and propose the same id, 1. Whoever saves second finds it
    // taken.
    EXPECT_EQ(a.txtStudyYearID->text(), b.txtStudyYearID->text());
    a.txtStudyYearName->setText(QStringLiteral("A"));
    b.txtStudyYearName->setText(QStringLiteral("B"));
    ASSERT_TRUE(a.cmdSave_Click());
    ASSERT_TRUE(b.cmdSave_Click());
    // Two distinct ids prove that the second save looked for a free id again and did not use the
    // one it had shown.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(distinct Studyyearid) from StudyYear")).toInt(), 2);
}

TEST_F(StudyYearTest, TwoConnectionsSavingAtOnceGetTwoIds)
{
    frmStudyYear w;
    w.txtStudyYearName->setText(QStringLiteral("Here"));

    bool saved = false;
    // Sets a second connection's insert against this window's save. The first function runs on the
    // other connection, the second here, and a failure over there comes back as text.
    const QString otherError = raceAnotherWorkstation(
        *tdb,
        [](QSqlDatabase& db) {
            // The question mark takes the next id, found while the table is locked. The other side
            // thus follows the same rule as the window.
            insertNextUnderLock(db, QStringLiteral("StudyYear"), QStringLiteral("Studyyearid"),
                                QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName) values (?, 'There')"));
        },
        [&] { saved = w.cmdSave_Click(); });
    EXPECT_TRUE(otherError.isEmpty()) << qPrintable(otherError);
    ASSERT_TRUE(saved);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(distinct Studyyearid) from StudyYear")).toInt(), 2);
    // The other side was given id 1, so the save here must have waited for it and then counted on
    // to 2.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select Studyyearid from StudyYear where StudyYearName = 'Here'")).toInt(), 2);
}

TEST_F(StudyYearTest, OpensModallyByNameAndSavesTheFirstYear)
{
    // Makes the real windows known by name. Without it, opening one by name ends in the "not
    // available" message.
    registerShellWindows();
    MessageService::instance().queueDialog([](QDialog* frame) {
        // The window sits inside a dialog frame and is found there by its object name. The check
        // below leaves the handler before a null pointer could be used.
        auto* w = frame->findChild<frmStudyYear*>(QStringLiteral("frmStudyYear"));
        if (!w)
            return static_cast<int>(QDialog::Rejected);
        w->txtStudyYearName->setText(QStringLiteral("First"));
        w->cmdSave_Click();
        // The first year is saved before the window is closed, and the row checked at the end
        // shows that the save went through.
        w->cmdExit_Click();
        return static_cast<int>(QDialog::Accepted);
    });
    EXPECT_TRUE(runWindowModal(QStringLiteral("frmStudyYear")));
    EXPECT_FALSE(MessageService::instance().shown().contains(kWindowNotAvailable));
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select StudyYearName from StudyYear where Studyyearid = 1")).toString(),
              QStringLiteral("First"));
}
