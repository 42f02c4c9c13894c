// The hostel and activity master saves: rooms and activities with their accounts, fee settings
// and the periods written from them, each refusal leaving nothing behind.
#include "receipts/DuesRule.h"
#include "school/IncomeAccounts.h"
#include "hostel/MasterService.h"
#include "installer/ProcTestSupport.h"

#include <functional>

using namespace vx;
using namespace vx::test;
using namespace vx::hostel;

namespace {

constexpr int kYear = 3;

class MasterSaveTest : public ::testing::Test {
protected:
    TestDatabase tdb;

    void SetUp() override
    {
        exec(QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate) values "
                            "(2, '2023-24', '2023-04-01', '2024-03-31'), (3, '2024-25', '2024-04-01', '2025-03-31')"));
        setSetting(QStringLiteral("Accountid"), QStringLiteral("40"));
    }

    static school::SessionContext context() { return {.userId = 7, .studyYearId = kYear, .yearFrom = {}, .yearTo = {}, .logStatements = false}; }

    static QString refusalOf(const std::function<void()>& save)
    {
        try {
            save();
        } catch (const DbError& e) {
            return e.message().isEmpty() ? QStringLiteral("<empty message>") : e.message();
        }
        return QString();
    }

    // Rooms, accounts and the account counter: unchanged by a refusal.
    static QString footprint()
    {
        return QStringList{QString::number(count(QStringLiteral("HostelRooms"))),
                           QString::number(count(QStringLiteral("ActivityFees"))),
                           QString::number(count(QStringLiteral("AccountMaster"))),
                           QString::number(count(QStringLiteral("HostelFeesPeriod"))),
                           QString::number(count(QStringLiteral("ActivityFeesPeriod"))), setting(QStringLiteral("Accountid"))}
            .join(QLatin1Char('|'));
    }

    static void addRoom(const QString& no, const QString& rent)
    {
        saveRoom(gConn(), context(), {no, QStringLiteral("Room ") + no, 4, Money::fromText(rent)});
    }

    static qint64 addSetting(Family family, const QString& name, const QDate& entry)
    {
        saveSetting(gConn(), context(), {family, name, entry, entry.addDays(14)});
        return queryValue(gConn(), family == Family::Hostel
                                       ? QStringLiteral("select max(HostelFeesSetID) from HostelFeesSetting")
                                       : QStringLiteral("select max(ActivityFeesSetID) from ActivityFeesSetting"))
            .toLongLong();
    }

    static QStringList hostelPeriods()
    {
        return rows(QStringLiteral("select r.RoomNo, p.HostelFeesid, p.HostelFeesName, cast(p.EntryDate as date), "
                                   "p.FeesAmount, p.Studyyearid from HostelFeesPeriod p join HostelRooms r "
                                   "on r.Roomid = p.Roomid order by r.RoomNo, p.EntryDate"));
    }
};

TEST_F(MasterSaveTest, RoomsGetAccountsAndKeepTheirNumbersApart)
{
    struct Case {
        const char* no;
        QString name;
        const char* refusal; // "" saved, "*" any server error
    };
    const Case cases[] = {
        {"A1", QStringLiteral("North Wing"), ""},
        {"a1  ", QStringLiteral("Other Wing"), kRoomNoExists}, // case and trailing blanks ignored
        {" B2 ", QStringLiteral(" South Wing "), ""},         // names are trimmed
        {"b2", QStringLiteral("South"), kRoomNoExists},
        {"   ", QStringLiteral("East"), "Enter Room NO"},
        {"C3", QStringLiteral("  "), "Enter Room Name"},
        {"C3", QString(31, QLatin1Char('N')), "*"}, // longer than the room name column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.no);
        const QString before = footprint();
        const QString refused =
            refusalOf([&] { saveRoom(gConn(), context(), {QString::fromLatin1(c.no), c.name, 4, Money::fromText(QStringLiteral("1500"))}); });
        if (QByteArray(c.refusal) == "*")
            EXPECT_FALSE(refused.isEmpty());
        else
            EXPECT_SAME(refused, QString::fromLatin1(c.refusal));
        if (!refused.isEmpty()) {
            EXPECT_SAME(footprint(), before);
        }
    }
    EXPECT_SAME(rows(QStringLiteral("select Roomid, RoomNo, RoomName, Members, RoomAmount, Acctid, Userid from HostelRooms "
                                    "order by Roomid")),
                (QStringList{QStringLiteral("1|A1|North Wing|4|1500.00|41|7"), QStringLiteral("2|B2|South Wing|4|1500.00|42|7")}));
    // one new account per room, named after it, in group 20; the counter moved only on success
    EXPECT_SAME(rows(QStringLiteral("select Acctid, AcctName, AcctGroupid from AccountMaster where Acctid in ('41', '42') "
                                    "order by Acctid")),
                (QStringList{QStringLiteral("41|North Wing|20"), QStringLiteral("42|South Wing|20")}));
    EXPECT_SAME(setting(QStringLiteral("Accountid")), QStringLiteral("42"));
}

TEST_F(MasterSaveTest, ActivitiesTakeOrCreateTheirAccountAndKeepTheirNames)
{
    exec(QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid) values ('C5', 'CLUB INCOME', 5)"));
    struct Case {
        qint64 editId;
        const char* name;
        const char* account;
        const char* refusal;
    };
    const Case cases[] = {
        {0, "Chess", "Chess A/C", ""},          // activity 1, new account 41
        {0, "Music", "club income  ", ""},      // activity 2, the existing account
        {0, "chess ", "Chess A/C", kNameExists},
        {2, "CHESS", "CLUB INCOME", kNameExists}, // renamed onto another's name
        {2, "Music Band", "CLUB INCOME", ""},   // renamed under its id
        {0, "Dance", "  ", "Enter Account Name"},
        {0, "  ", "Dance A/C", "Enter Activiry Name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = footprint();
        ActivityInput a;
        a.editId = c.editId;
        a.name = QString::fromLatin1(c.name);
        a.amount = Money::fromText(QStringLiteral("250"));
        a.accountName = QString::fromLatin1(c.account);
        const QString refused = refusalOf([&] { saveActivity(gConn(), context(), a); });
        EXPECT_SAME(refused, QString::fromLatin1(c.refusal));
        if (!refused.isEmpty()) {
            EXPECT_SAME(footprint(), before);
        }
    }
    EXPECT_SAME(rows(QStringLiteral("select ActivityFeesid, ActivityFeesName, FeesAmount, Acctid, Active from ActivityFees "
                                    "order by ActivityFeesid")),
                (QStringList{QStringLiteral("1|Chess|250.00|41|Y"), QStringLiteral("2|Music Band|250.00|C5|Y")}));
    EXPECT_SAME(rows(QStringLiteral("select Acctid, AcctName, AcctGroupid from AccountMaster where Acctid = '41'")),
                QStringList{QStringLiteral("41|Chess A/C|20")});
    EXPECT_SAME(setting(QStringLiteral("Accountid")), QStringLiteral("41"));
    EXPECT_SAME(school::proposedAccountId(gConn(), QStringLiteral("club income")), QStringLiteral("C5"));
    EXPECT_SAME(school::proposedAccountId(gConn(), QStringLiteral("Dance A/C")), QStringLiteral("42"));
}

TEST_F(MasterSaveTest, SettingsBelongToTheWorkingYear)
{
    EXPECT_SAME(refusalOf([] { saveSetting(gConn(), context(), {Family::Hostel, QStringLiteral("  "), {}, {}}); }),
                QStringLiteral("Enter Hostel fees Name"));
    EXPECT_SAME(refusalOf([] { saveSetting(gConn(), context(), {Family::Activity, QString(), {}, {}}); }),
                QStringLiteral("Enter Activiry fees setting Name"));
    addSetting(Family::Hostel, QStringLiteral(" June "), QDate(2024, 6, 1));
    addSetting(Family::Activity, QStringLiteral("June"), QDate(2024, 6, 1));
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    EXPECT_SAME(rows(QStringLiteral("select HostelFeesName, cast(EntryDate as date), cast(LastDate as date), Studyyearid, "
                                    "Userid, cast(LastUpdate as date) from HostelFeesSetting")),
                QStringList{QStringLiteral("June|2024-06-01|2024-06-15|3|7|") + today});
    EXPECT_EQ(count(QStringLiteral("ActivityFeesSetting"), QStringLiteral("Studyyearid = 3")), 1);
}

TEST_F(MasterSaveTest, PeriodsByTypedAmountOrFromSettings)
{
    addRoom(QStringLiteral("A1"), QStringLiteral("1500"));
    addRoom(QStringLiteral("B2"), QStringLiteral("2000"));
    addRoom(QStringLiteral("C3"), QStringLiteral("900"));
    const qint64 june = addSetting(Family::Hostel, QStringLiteral("June"), QDate(2024, 6, 1));
    const qint64 july = addSetting(Family::Hostel, QStringLiteral("July"), QDate(2024, 7, 1));
    saveSetting(gConn(), {.userId = 7, .studyYearId = 2, .yearFrom = {}, .yearTo = {}, .logStatements = false}, {Family::Hostel, QStringLiteral("Old year"), QDate(2023, 6, 1), QDate(2023, 6, 9)});
    const qint64 otherYear = queryValue(gConn(), QStringLiteral("select max(HostelFeesSetID) from HostelFeesSetting")).toLongLong();

    auto periods = [](QStringList rooms, QList<qint64> settings, const QString& amount = QString()) {
        PeriodsInput p;
        p.targets = rooms;
        p.settingIds = settings;
        p.amount = Money::fromText(amount.isEmpty() ? QStringLiteral("0") : amount);
        p.name = QStringLiteral(" Admission ");
        p.entryDate = QDate(2024, 5, 1);
        p.lastDate = QDate(2024, 5, 10);
        return p;
    };
    // nothing chosen writes nothing and says so; a setting of another year is not used
    for (const PeriodsInput& p : {periods({}, {june}), periods({QStringLiteral("A1")}, {}),
                                  periods({QStringLiteral("A1")}, {otherYear}), periods({}, {}, QStringLiteral("700"))})
        EXPECT_SAME(refusalOf([&] { savePeriods(gConn(), context(), p); }), QString::fromLatin1(kNothingToSave));
    EXPECT_EQ(count(QStringLiteral("HostelFeesPeriod")), 0);

    // a typed amount wins over the chosen settings
    EXPECT_EQ(savePeriods(gConn(), context(), periods({QStringLiteral("A1"), QStringLiteral("C3")}, {june}, QStringLiteral("700"))), 2);
    // two settings for three rooms: six periods at the rooms' rents
    EXPECT_EQ(savePeriods(gConn(), context(), periods({QStringLiteral("B2"), QStringLiteral("A1"), QStringLiteral("C3")}, {june, july})), 6);
    EXPECT_SAME(hostelPeriods(), (QStringList{QStringLiteral("A1|1|Admission|2024-05-01|700.00|3"),
                                              QStringLiteral("A1|4|June|2024-06-01|1500.00|3"),
                                              QStringLiteral("A1|7|July|2024-07-01|1500.00|3"),
                                              QStringLiteral("B2|3|June|2024-06-01|2000.00|3"),
                                              QStringLiteral("B2|6|July|2024-07-01|2000.00|3"),
                                              QStringLiteral("C3|2|Admission|2024-05-01|700.00|3"),
                                              QStringLiteral("C3|5|June|2024-06-01|900.00|3"),
                                              QStringLiteral("C3|8|July|2024-07-01|900.00|3")}));

    // run again after a payment and a new rent: the period keeps its id, so the payment still counts
    exec(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName) values (1, 1001, 'ASHA')"));
    exec(QStringLiteral("insert into HostelComers (Roomid, StudentNo, DOJ, Studyyearid) values (1, '1001', '2024-04-01', 3)"));
    exec(QStringLiteral("insert into HostelFeesCollection (HostelFeesid, StudentNo, FeesAmount, Studyyearid, Cancel) "
                        "values (4, 1001, 500, 3, 'N')"));
    exec(QStringLiteral("update HostelRooms set RoomAmount = 1600 where RoomNo = 'A1'"));
    EXPECT_EQ(savePeriods(gConn(), context(), periods({QStringLiteral("A1")}, {june})), 1);
    EXPECT_SAME(one(QStringLiteral("select HostelFeesid || '|' || FeesAmount from HostelFeesPeriod where Roomid = 1 "
                                   "and EntryDate = '2024-06-01'")),
                QStringLiteral("4|1600.00"));
    receipts::CollectionContext c;
    c.studyYearId = kYear;
    receipts::DuesOptions o = receipts::DuesOptions::schoolFeesOnly(receipts::YearScope::AllYears, {});
    o.schoolFees = false;
    o.hostel = true;
    const QList<receipts::OpenDue> dues = receipts::DuesRule(gConn(), c).openDues(1001, o);
    ASSERT_GE(dues.size(), 2);
    EXPECT_EQ(dues.at(1).refno, 4);
    EXPECT_SAME(dues.at(1).balance.toString(), QStringLiteral("1100.00"));
}

TEST_F(MasterSaveTest, ActivityPeriodsComeFromSettingsAtTheActivityAmount)
{
    saveActivity(gConn(), context(), {0, QStringLiteral("Chess"), Money::fromText(QStringLiteral("250")), QStringLiteral("Chess A/C"), true});
    saveActivity(gConn(), context(), {0, QStringLiteral("Music"), Money::fromText(QStringLiteral("400")), QStringLiteral("Chess A/C"), false});
    const qint64 june = addSetting(Family::Activity, QStringLiteral("June"), QDate(2024, 6, 1));
    PeriodsInput p;
    p.family = Family::Activity;
    p.targets = {QStringLiteral("Music"), QStringLiteral("Chess")};
    p.settingIds = {june};
    p.amount = Money::fromText(QStringLiteral("999")); // activities have no typed route
    EXPECT_EQ(savePeriods(gConn(), context(), p), 2);
    EXPECT_SAME(rows(QStringLiteral("select a.ActivityFeesName, p.ActivityFeesPeriodid, p.ActivityFeesName, p.FeesAmount "
                                    "from ActivityFeesPeriod p join ActivityFees a on a.ActivityFeesid = p.ActivityFeesid "
                                    "order by p.ActivityFeesPeriodid")),
                (QStringList{QStringLiteral("Music|1|June|400.00"), QStringLiteral("Chess|2|June|250.00")}));
}

} // namespace
