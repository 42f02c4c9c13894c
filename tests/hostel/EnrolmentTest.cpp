// Hostel residents and activity participants: joins with their refusals, relieves that touch
// only their own row, free places, and the window's main road.
#include "HostelFixture.h"
#include "hostel/EnrolmentWindows.h"
#include "hostel/HostelRegisters.h"
#include "ui/Grid.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>

#include <functional>

using namespace vx;
using namespace vx::test;
using namespace vx::hostel;
using namespace vx::school;

namespace {

// Works on the two registers directly and then on the hostel window. The students differ in one
// respect each: 1001 and 1002 can join, 1003 is placed only in year 2, and 1004 is placed this
// year but no longer active.
class EnrolmentTest : public HostelFixture {
protected:
    void SetUp() override
    {
        HostelFixture::SetUp();
        MessageService::instance().reset();
        MessageService::instance().setScripted(true);
        exec(QStringLiteral("insert into HostelRooms (Roomid, RoomNo, RoomName, Members, Acctid) values (8, 'R8', 'Lily', 2, 'HOS8')"));
        exec(QStringLiteral("insert into ActivityFees (ActivityFeesid, ActivityFeesName, Active) values (10, 'Music', 'Y'), "
                            "(11, 'Old Dance', 'N')"));
        addStudent(1002, 12, QStringLiteral("BALU"), kDuesYear);
        addStudent(1003, 13, QStringLiteral("CHITRA"), 2); // placed last year only
        addStudent(1004, 14, QStringLiteral("DEV"), kDuesYear);
        exec(QStringLiteral("update StudentEduDet set Active = 'N' where StudentNo = 1004"));
        // The delete right is a global that the window test switches off and on, so every test
        // starts with it granted.
        gCanDelete = true;
    }

    static school::SessionContext context() { return {.userId = 7, .studyYearId = kDuesYear, .yearFrom = {}, .yearTo = {}, .logStatements = false}; }

    // Runs the work and returns the refusal text, or an empty string when nothing was refused. The
    // case table relies on this by giving accepted joins an empty refusal.
    static QString refusalOf(const std::function<void()>& work)
    {
        try {
            work();
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }

    // The master is given as a user types it, a room number or an activity name; the register has
    // to find the id. The keys for relieving below take that id itself.
    static JoinRequest request(qint64 student, const QString& master, const QDate& joined = QDate(2024, 6, 1))
    {
        JoinRequest r;
        r.studentNo = student;
        r.master = master;
        r.joined = joined;
        return r;
    }

    // Sorted by year, student and room so that the expected lists do not depend on the order of
    // insertion. The casts cut the dates to the day, and ~ stands for an empty column.
    static QStringList residents()
    {
        return rows(QStringLiteral("select Roomid, StudentNo, cast(DOJ as date), cast(DOR as date), Reason, Relieved, "
                                   "Studyyearid from HostelComers order by Studyyearid, StudentNo, Roomid"));
    }

    static QStringList participants()
    {
        return rows(QStringLiteral("select ActivityFeesid, StudentNo, cast(DateOfJoin as date), cast(DOR as date), Reason, "
                                   "Relieved, Studyyearid from ActivityFeesDetail order by Studyyearid, StudentNo, "
                                   "ActivityFeesid"));
    }

    // A row is named by student, year, joining date and master together. Each part is needed,
    // since a student can have rows in several years and in several activities of one year.
    static EnrolmentKey key(qint64 student, qint64 master, const QDate& joined, int year = kDuesYear)
    {
        return {student, year, joined, {master}};
    }
};

// The cases build on each other: the first puts 1001 into R7, and the second has a row of the year
// to replace. The join to r8 also shows that the room number is matched without regard to case.
TEST_F(EnrolmentTest, HostelJoinsReplaceTheYearsRowAndRefuse)
{
    stay(QStringLiteral("2023-06-01"), QVariant(), 2); // last year's row stays
    HostelRegister reg(gConn(), context());
    struct Case {
        qint64 student;
        const char* room;
        const char* refusal;
    };
    const Case cases[] = {
        {1001, "R7", ""},
        {1001, "r8", ""}, // moves the student: one row of the year
        {1002, "R9", "Please Select Valid Rooms"},
        {1002, "", "Please Select Valid Entry"},
        {0, "R7", "Please Select Valid Entry"},
        {1003, "R7", "Please Select Valid Student No"}, // not placed this year
        {1004, "R7", "Please Select Valid Student No"}, // withdrawn this year
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.student);
        // Read afresh for every case because the accepted joins change the table; only a refused
        // one has to leave it equal.
        const QStringList before = residents();
        const QString refused = refusalOf([&] { reg.join(request(c.student, QString::fromLatin1(c.room))); });
        EXPECT_SAME(refused, QString::fromLatin1(c.refusal));
        if (!refused.isEmpty()) {
            EXPECT_SAME(residents(), before);
        }
    }
    EXPECT_SAME(residents(), (QStringList{QStringLiteral("7|1001|2023-06-01|~|~|~|2"),
                                          QStringLiteral("8|1001|2024-06-01|~|~|~|3")}));
}

// Unlike a room, an activity replaces only a row of the same activity. Chess club joined twice
// leaves one row with the later date, 2024-07-01, and Music stays beside it.
TEST_F(EnrolmentTest, ActivityJoinsKeepOtherActivities)
{
    ActivityRegister reg(gConn(), context());
    reg.join(request(1001, QStringLiteral("Chess club")));
    reg.join(request(1001, QStringLiteral("music")));
    reg.join(request(1001, QStringLiteral("Chess club"), QDate(2024, 7, 1))); // the same activity again
    reg.join(request(1002, QStringLiteral("Old Dance")));                      // typed in full, inactive
    // Part of a name is not enough: Chess does not find Chess club.
    EXPECT_SAME(refusalOf([&] { reg.join(request(1002, QStringLiteral("Chess"))); }),
                QStringLiteral("Please Select Valid Activity Fees"));
    EXPECT_SAME(refusalOf([&] { reg.join(request(1003, QStringLiteral("Music"))); }),
                QStringLiteral("Please Select Valid Student No"));
    EXPECT_SAME(participants(), (QStringList{QStringLiteral("9|1001|2024-07-01|~|~|~|3"),
                                             QStringLiteral("10|1001|2024-06-01|~|~|~|3"),
                                             QStringLiteral("11|1002|2024-06-01|~|~|~|3")}));
    // the look-up offers active activities only
    const BoundSql lookUp = reg.masterSearchSql(QStringLiteral(""));
    EXPECT_SAME(rows(lookUp.sql, lookUp.values), (QStringList{QStringLiteral("Chess club"), QStringLiteral("Music")}));
}

// The date decides the outcome: relieved later than joined, the row is kept and marked with date,
// reason and Y; relieved on the joining day, it is deleted and the reason goes with it. 1001 has a
// row for the same room in the year before, which must stay as it is.
TEST_F(EnrolmentTest, RelieveTouchesOnlyItsOwnRow)
{
    const QDate june(2024, 6, 1);
    stay(QStringLiteral("2023-06-01"), QVariant(), 2);
    stay(QStringLiteral("2024-06-01"));
    stay(QStringLiteral("2024-06-01"), QVariant(), kDuesYear, 1002);
    HostelRegister hostel(gConn(), context());
    EXPECT_EQ(hostel.relieve(key(1001, 7, june), QDate(2024, 9, 1), QStringLiteral("went home")), RelieveOutcome::Marked);
    EXPECT_EQ(hostel.relieve(key(1002, 7, june), june, QStringLiteral("never came")), RelieveOutcome::Deleted);
    EXPECT_SAME(residents(), (QStringList{QStringLiteral("7|1001|2023-06-01|~|~|~|2"),
                                          QStringLiteral("7|1001|2024-06-01|2024-09-01|went home|Y|3")}));

    ActivityRegister activities(gConn(), context());
    activities.join(request(1001, QStringLiteral("Chess club")));
    activities.join(request(1001, QStringLiteral("Music")));
    // Both rows share student, year and joining date, so only the activity id keeps Chess club
    // from being deleted along with Music.
    EXPECT_EQ(activities.relieve(key(1001, 10, june), june, QString()), RelieveOutcome::Deleted);
    // A reason of 50 characters has to arrive in the table uncut.
    EXPECT_EQ(activities.relieve(key(1001, 9, june), QDate(2024, 8, 1), QString(50, QLatin1Char('r'))),
              RelieveOutcome::Marked);
    EXPECT_SAME(participants(), QStringList{QStringLiteral("9|1001|2024-06-01|2024-08-01|") + QString(50, QLatin1Char('r'))
                                            + QStringLiteral("|Y|3")});
}

// R7 has four places, as the window test shows for the empty room. Of the three stays only 1001's
// counts, 1002 being relieved and 1003 of another year, so 4 - 1 = 3 are left. A room that does
// not exist has 0 and is not refused.
TEST_F(EnrolmentTest, FreePlacesCountOpenStaysOfTheYear)
{
    stay(QStringLiteral("2024-06-01"));
    stay(QStringLiteral("2024-06-01"), QStringLiteral("2024-07-01"), kDuesYear, 1002, QStringLiteral("Y"));
    stay(QStringLiteral("2023-06-01"), QVariant(), 2, 1003);
    HostelRegister reg(gConn(), context());
    EXPECT_EQ(reg.freePlaces(QStringLiteral("R7"), QString()), 3);
    EXPECT_EQ(reg.freePlaces(QStringLiteral("R99"), QString()), 0);
}

// Follows one resident through the window: look up, choose the room, save, then relieve from the
// grid. The right to delete is changed while the window is open, so it has to be read at each
// attempt and not just when the window is built.
TEST_F(EnrolmentTest, HostelWindowJoinsAndRelieves)
{
    gCanDelete = false;
    frmHostelComer w;
    w.show();
    w.txtStudentNo->setText(QStringLiteral("1001"));
    ASSERT_TRUE(w.lookUpStudent());
    EXPECT_SAME(w.txtStudentName->text(), QStringLiteral("ASHA"));
    w.txtMaster->setText(QStringLiteral("R7"));
    w.showFreePlaces();
    EXPECT_SAME(w.txtPlaces->text(), QStringLiteral("4"));
    w.dtpDOJ->setDate(QDate(2024, 6, 1));
    ASSERT_TRUE(w.cmdSave_Click()) << shown().toStdString();
    EXPECT_SAME(residents(), QStringList{QStringLiteral("7|1001|2024-06-01|~|~|~|3")});
    // the room heads its residents
    ASSERT_GE(w.msfView->rows(), 3);
    EXPECT_SAME(w.msfView->textMatrix(1, 1), QStringLiteral("R7"));
    EXPECT_SAME(w.msfView->textMatrix(2, 2), QStringLiteral("ASHA"));

    // without the delete right Delete does nothing and asks nothing
    MessageService::instance().clearShown();
    w.msfView->setCurrentCell(2, 2);
    w.relieveCurrentRow();
    // isVisibleTo asks whether the panel would show with its window, so the answer does not depend
    // on the window being on screen.
    EXPECT_FALSE(w.fraReleave->isVisibleTo(&w));
    EXPECT_SAME(shown(), QString());
    // with it, a heading row does nothing either; a resident's row opens the panel
    gCanDelete = true;
    w.msfView->setCurrentCell(1, 2);
    w.relieveCurrentRow();
    EXPECT_FALSE(w.fraReleave->isVisibleTo(&w));
    w.msfView->setCurrentCell(2, 2);
    // Relieving a resident asks a question first, and the answer must be queued before the call.
    // The two attempts above queue none because they must end before any question.
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    w.relieveCurrentRow();
    ASSERT_TRUE(w.fraReleave->isVisibleTo(&w));
    EXPECT_SAME(w.fraReleave->title(), QStringLiteral("Relieve From Hostel"));
    EXPECT_SAME(w.txtReleaveStudent->text(), QStringLiteral("ASHA"));
    w.dtpCancelDate->setDate(QDate(2024, 8, 31));
    w.txtReason->setText(QStringLiteral("transfer"));
    ASSERT_TRUE(w.cmdUpdate_Click());
    // The update marks the row and does not delete it, since 2024-08-31 is later than the joining
    // day. The grid is refreshed too and shows the date as day/month/year.
    EXPECT_SAME(residents(), QStringList{QStringLiteral("7|1001|2024-06-01|2024-08-31|transfer|Y|3")});
    EXPECT_SAME(w.msfView->textMatrix(2, 4), QStringLiteral("31/08/2024"));
}

} // namespace
