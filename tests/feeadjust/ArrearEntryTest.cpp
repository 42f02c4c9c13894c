#include "../shell/ShellTestSupport.h"
#include "FeeAdjustFixture.h"
#include "feeadjust/ArrearEntry.h"

using namespace vx;
using namespace vx::feeadjust;
using namespace vx::test;

namespace {

class ArrearEntryTest : public FeeAdjustFixture {
protected:
    static ArrearRow row(qint64 student, const QString& amount, qint64 refno = 0,
                         const QString& fees = QStringLiteral("Tuition Fees"), const QString& term = QStringLiteral("Term I"))
    {
        return ArrearRow{QString::number(student), term, fees, amount, refno};
    }

    static SavedArrears save(const QList<ArrearRow>& rows, const QString& section = QStringLiteral("A"),
                             bool oldYear = false)
    {
        ArrearSave s;
        s.rows = rows;
        s.className = QStringLiteral("X");
        s.sectionName = section;
        s.oldYear = oldYear;
        return saveArrears(gConn(), context(), s);
    }

    static QStringList arrears()
    {
        return rows(QStringLiteral("select FeesRefno, StudentNo, FeesID, FeesTermID, FeesAmount, "
                                   "to_char(EntryDate, 'YYYY-MM-DD'), to_char(LastDate, 'YYYY-MM-DD'), Classid, "
                                   "Sectionid, Studyyearid from FeesArrearDetail order by FeesRefno"));
    }

    static QStringList loaded(const ArrearLoad& load)
    {
        const BoundSql q = arrearLoadStatement(load, kDuesYear);
        return rows(QStringLiteral("select \"StudentNo\", \"Student Name\", \"Term\", \"Fees\", \"FeesAmount\", "
                                   "coalesce(\"#FeesRefno\"::text, '-') from (") + q.sql + QStringLiteral(") x"),
                    q.values);
    }
};

TEST_F(ArrearEntryTest, LoadListsTheClassWithEachStudentsArrearOfTheYear)
{
    // Balu has two arrears for the fee and term this year (the lower number is shown) and one last year
    arrearRow(95, 1, 1, QStringLiteral("300"));
    exec(QStringLiteral("update FeesArrearDetail set StudentNo = ? where FeesRefno = 95"), {kBalu});
    arrearRow(93, 1, 1, QStringLiteral("300"));
    exec(QStringLiteral("update FeesArrearDetail set StudentNo = ? where FeesRefno = 93"), {kBalu});
    arrearRow(91, 1, 1, QStringLiteral("300"), QVariant(), QVariant(), 2);
    exec(QStringLiteral("update StudentEduDet set Active = 'N' where StudentNo = ?"), {kChitra});

    ArrearLoad load{QStringLiteral("x "), QString(), QStringLiteral("term i"), QStringLiteral("Tuition Fees"),
                    QStringLiteral("500"), false};
    // withdrawn students stay; names order the rows
    EXPECT_SAME(loaded(load), (QStringList{QStringLiteral("1001|ASHA|term i|Tuition Fees|500|-"),
                                           QStringLiteral("1002|BALU|term i|Tuition Fees|500|93"),
                                           QStringLiteral("1003|CHITRA|term i|Tuition Fees|500|-")}));
    load.sectionName = QStringLiteral("B");
    EXPECT_SAME(loaded(load), QStringList{QStringLiteral("1003|CHITRA|term i|Tuition Fees|500|-")});
    // a section name of another level finds no entry, so nobody
    load.sectionName = QStringLiteral("X");
    EXPECT_SAME(loaded(load), QStringList());

    // hostel residents of the year, relieved or not, whatever blanks their number carries
    load.sectionName.clear();
    load.hostelOnly = true;
    exec(QStringLiteral("insert into HostelComers (Roomid, StudentNo, DOJ, DOR, Studyyearid) values "
                        "(7, ' 1003', '2024-06-01', '2024-07-01', 3), (7, '1001', '2023-06-01', null, 2)"));
    EXPECT_SAME(loaded(load), QStringList{QStringLiteral("1003|CHITRA|term i|Tuition Fees|500|-")});
}

TEST_F(ArrearEntryTest, SaveReplacesByNumberAndDrawsNumbersOnlyForNewRows)
{
    // Balu's arrear was saved under section B; another year's arrear of his stays as it is
    exec(QStringLiteral("insert into FeesArrearDetail (StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, Classid, "
                        "Sectionid, Studyyearid) values (?, 90, 1, 1, 300, 42, 52, 3), (?, 91, 1, 1, 250, 42, 52, 2)"),
         {kBalu, kBalu});
    const SavedArrears saved =
        save({row(kDuesStudent, QStringLiteral("500")), row(kBalu, QStringLiteral("1,200.50"), 90),
              row(kChitra, QString()), row(kChitra, QStringLiteral("0"))},
             QStringLiteral("A"), true);
    EXPECT_EQ(saved.written, 2);
    EXPECT_EQ(saved.numbersDrawn, 1);
    EXPECT_SAME(counter(QStringLiteral("FeesRefno")), QStringLiteral("101"));
    // the old-year choice dates both a year back; the changed section replaced the stored row
    EXPECT_SAME(arrears(), (QStringList{QStringLiteral("90|1002|1|1|1200.50|2023-06-01|2023-06-30|42|51|3"),
                                        QStringLiteral("91|1002|1|1|250.00|~|~|42|52|2"),
                                        QStringLiteral("101|1001|1|1|500.00|2023-06-01|2023-06-30|42|51|3")}));

    // the replacement follows a changed fee head and term too, under the same number
    save({row(kBalu, QStringLiteral("40"), 90, QStringLiteral("Lab Fees"), QStringLiteral("Term II"))},
         QStringLiteral("B"));
    EXPECT_SAME(one(QStringLiteral("select FeesID, FeesTermID, FeesAmount, to_char(EntryDate, 'YYYY-MM-DD'), Sectionid "
                                   "from FeesArrearDetail where FeesRefno = 90")),
                QStringLiteral("2|2|40.00|2024-10-01|52"));
    EXPECT_SAME(counter(QStringLiteral("FeesRefno")), QStringLiteral("101"));
    EXPECT_EQ(count(QStringLiteral("FeesArrearDetail")), 3);
}

TEST_F(ArrearEntryTest, RefusalsWriteNothingAndMoveNoCounter)
{
    arrearRow(90, 1, 1, QStringLiteral("300"));
    const struct {
        QList<ArrearRow> rows;
        QString message;
    } cases[] = {
        {{row(kDuesStudent, QStringLiteral("12a"))}, QStringLiteral("Invalid Amount")},
        {{row(kDuesStudent, QStringLiteral("500")), row(kBalu, QStringLiteral("-5"))}, QStringLiteral("Invalid Amount")},
        {{row(kDuesStudent, QStringLiteral("0")), row(kBalu, QStringLiteral(" "))}, QStringLiteral("Nothing to save")},
        {{}, QStringLiteral("Nothing to save")},
        // the procedure refuses part-way: the first row and the drawn numbers go back
        {{row(kDuesStudent, QStringLiteral("500")), row(kBalu, QStringLiteral("500"), 0, QStringLiteral("Bus Fees"))},
         QStringLiteral("Please Select Valid Fees")},
        {{row(kDuesStudent, QStringLiteral("500")), row(777, QStringLiteral("500"))},
         QStringLiteral("Please Select Valid Student No")},
        // a number another student's arrear holds fails on its key
        {{row(kBalu, QStringLiteral("500"), 90)}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        QString message;
        try {
            save(c.rows);
        } catch (const DbError& e) {
            message = e.message();
        }
        if (c.message.isEmpty())
            EXPECT_FALSE(message.isEmpty());
        else
            EXPECT_SAME(message, c.message);
        EXPECT_SAME(arrears(), QStringList{QStringLiteral("90|1001|1|1|300.00|~|~|~|~|3")});
        EXPECT_SAME(counter(QStringLiteral("FeesRefno")), QStringLiteral("100"));
    }
}

TEST_F(ArrearEntryTest, EditorLookUpFindsTheArrearOfTheYearClassAndSection)
{
    exec(QStringLiteral("insert into FeesArrearDetail (StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, Classid, "
                        "Sectionid, Studyyearid) values (1001, 94, 1, 1, 400, 42, 51, 3), (1001, 92, 1, 1, 350, 42, 51, 3), "
                        "(1001, 80, 1, 1, 100, 42, 51, 2), (1001, 96, 1, 1, 150, null, null, 3)"));
    const auto look = [](const QString& cls, const QString& section, const QString& fees = QStringLiteral("TUITION FEES ")) {
        const std::optional<ExistingArrear> a =
            findArrear(gConn(), kDuesStudent, fees, QStringLiteral("Term I"), cls, section, kDuesYear);
        return a ? QStringLiteral("%1|%2").arg(a->feesRefno).arg(a->amount.toString()) : QStringLiteral("none");
    };
    EXPECT_SAME(look(QStringLiteral("X"), QStringLiteral("A")), QStringLiteral("92|350.00"));
    EXPECT_SAME(look(QString(), QString()), QStringLiteral("96|150.00"));
    EXPECT_SAME(look(QStringLiteral("X"), QStringLiteral("B")), QStringLiteral("none"));
    EXPECT_SAME(look(QStringLiteral("X"), QStringLiteral("A"), QStringLiteral("Lab Fees")), QStringLiteral("none"));
    EXPECT_EQ(arrearStudentName(gConn(), kBalu), std::optional<QString>(QStringLiteral("BALU")));
    EXPECT_EQ(arrearStudentName(gConn(), 4242), std::nullopt);
}

TEST_F(ArrearEntryTest, ListShowsCollectionsAndDeleteSparesCollectedArrears)
{
    arrearRow(90, 1, 1, QStringLiteral("300"));
    arrearRow(91, 2, 2, QStringLiteral("200"));
    arrearRow(92, 2, 1, QStringLiteral("100"));
    arrearPaid(90, QStringLiteral("120"));
    arrearPaid(90, QStringLiteral("50"), QStringLiteral("Y"));
    arrearPaid(91, QStringLiteral("200"), QStringLiteral("Y"));
    const BoundSql list = arrearListStatement(ArrearListFilter{QStringLiteral("X"), QString(), QString(), QString()}, kDuesYear);
    EXPECT_SAME(rows(QStringLiteral("select \"#key\", \"StudentName\", \"FeesName\", \"FermTerm\", \"FeesAmount\", "
                                    "\"Collected\" from (") + list.sql + QStringLiteral(") x"),
                     list.values),
                (QStringList{QStringLiteral("90|ASHA|Tuition Fees|Term I|300.00|120.00"),
                             QStringLiteral("91|ASHA|Lab Fees|Term II|200.00|0"),
                             QStringLiteral("92|ASHA|Lab Fees|Term I|100.00|0")}));
    const BoundSql none = arrearListStatement(ArrearListFilter{QStringLiteral("IX"), QString(), QString(), QString()}, kDuesYear);
    EXPECT_SAME(rows(none.sql, none.values), QStringList());

    EXPECT_FALSE(deleteArrear(gConn(), context(), 90, true));
    EXPECT_TRUE(deleteArrear(gConn(), context(), 91, true)); // its only collection was cancelled
    try {
        deleteArrear(gConn(), context(), 92, false);
        ADD_FAILURE() << "deleted without the right";
    } catch (const DbError& e) {
        EXPECT_SAME(e.message(), QStringLiteral("Access Denied"));
    }
    EXPECT_SAME(rows(QStringLiteral("select FeesRefno from FeesArrearDetail order by 1")),
                (QStringList{QStringLiteral("90"), QStringLiteral("92")}));
}

TEST_F(ArrearEntryTest, CollectionSavedAtTheSameMomentWinsOverTheDelete)
{
    arrearRow(92, 2, 1, QStringLiteral("100"));
    bool deleted = true;
    // the other workstation's receipt save: the student held, the collection written
    const QString otherError = shelltest::raceAnotherWorkstation(
        tdb,
        [](QSqlDatabase& db) {
            execQuery(db, QStringLiteral("select 1 from StudentDetail where StudentNo = ? for update"), {kDuesStudent});
            execQuery(db, QStringLiteral("insert into FeesArrearCollection (StudentNo, FeesRefno, TranRefno, FeesAmount, "
                                         "Studyyearid, Cancel) values (?, 92, '77', 100, 3, 'N')"),
                      {kDuesStudent});
        },
        [&] { deleted = deleteArrear(gConn(), context(), 92, true); });
    EXPECT_SAME(otherError, QString());
    EXPECT_FALSE(deleted);
    EXPECT_EQ(count(QStringLiteral("FeesArrearDetail"), QStringLiteral("FeesRefno = 92")), 1);
}

} // namespace
