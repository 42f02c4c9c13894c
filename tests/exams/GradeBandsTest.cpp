// Grade bands: saves as typed or refused, one table of look-ups read by the C++ rule and the
// SQL expression alike, the sub-groups a band may hold, and the window's edit road.
#include "ExamFixture.h"
#include "exams/GradeBands.h"
#include "exams/frmMarkGrade.h"
#include "ui/Grid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace vx;
using namespace vx::exams;
using namespace vx::test;

namespace {

// Starts from four bands that lie apart: C 0 to 59.99, A 60 to 100, N1 of sub-group Num 101 to 150
// and the final F1 151 to 300. A test that saves a band has to keep clear of these ranges or
// expect a refusal. Ids 1 to 4 are taken, so the next number is 5.
class GradeBandsTest : public ExamFixture {
protected:
    void SetUp() override
    {
        ExamFixture::SetUp();
        // general 0-59.99 C, 60-100 A; sub-group Num 0-100 N1; final 0-200 F1 (bands 3 and 4 overlap
        // the general ones: they are stored as earlier versions stored them)
        sql("insert into MarkGrade (Gradeid, GradeName, SubGroupName, Final, FromMark, ToMark) values "
            "(1, 'C', '', 'N', 0, 59.99), (2, 'A', '', 'N', 60, 100), (3, 'N1', 'Num', 'N', 101, 150), "
            "(4, 'F1', '', 'Y', 151, 300)");
    }

    static GradeBandInput band(const char* name, const char* from, const char* to, const char* subGroup = "",
                               bool final = false)
    {
        // typedId is left alone, which makes the band a proposal numbered at save; a test sets it,
        // with idText, to name the row.
        GradeBandInput b;
        b.name = QLatin1String(name);
        b.fromMark = QLatin1String(from);
        b.toMark = QLatin1String(to);
        b.subGroup = QLatin1String(subGroup);
        b.final = final;
        return b;
    }
};

TEST_F(GradeBandsTest, SavesAsTypedOrRefused)
{
    // 60 to 100 is just what band 2 holds already, so the save must leave the row being replaced
    // out of the overlap check.
    GradeBandInput replaced = band("A+", "60", "100");
    replaced.typedId = true;
    replaced.idText = QStringLiteral("2");
    GradeBandInput emptyId = band("Z", "400", "500");
    emptyId.typedId = true;
    GradeBandInput badId = band("Z", "400", "500");
    badId.typedId = true;
    badId.idText = QStringLiteral("2a");
    // The cases run in order on one table, and accepted bands stay. Overlap is checked across
    // general, sub-group and final bands alike, bounds included, and the message names the first
    // shared mark: 55 to 65 meets C at 55, 300 to 310 meets F1 at its end 300, and 150.5 to 151
    // meets it at its start 151. From 300.01 on there is room.
    struct Case {
        const char* what;
        GradeBandInput input;
        const char* refusal;
    } cases[] = {
        {"no name", band("", "1", "2"), " Enter Grade Name"},
        {"bound not a number", band("Q", "6O", "70"), "Invalid Amount"},
        {"negative bound", band("Q", "-1", "70"), "Invalid Amount"},
        {"overlaps a general band", band("B", "55", "65"), "Grade bands overlap at 55"},
        {"reversed", band("B", "301", "59.99"), "From Mark cannot be above To Mark"},
        {"one value", band("S", "320", "320"), ""},
        {"touching bounds overlap", band("D", "300", "310"), "Grade bands overlap at 300"},
        {"overlaps a sub-group band", band("L", "140", "140.5", "Lab"), "Grade bands overlap at 140"},
        {"overlaps a final band", band("F2", "150.5", "151", "", true), "Grade bands overlap at 151"},
        {"sub-group too long", band("L", "301", "302", "Laboratory1"), "Sub Group can hold at most 10 characters"},
        {"id not a number", badId, "Invalid Grade ID"},
        {"a typed id replaces", replaced, ""},
        {"empty id is 0", emptyId, ""},
        {"proposal numbered at save", band("E", "300.01", "310"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusalOf([&] { saveGradeBand(session(), c.input); }), QLatin1String(c.refusal));
    }
    // A new number is the highest id plus one at the time of the save: S follows 4 and gets 5, E
    // follows S and gets 6.
    EXPECT_EQ(firstColumn(QStringLiteral("select Gradeid || '|' || GradeName || '|' || SubGroupName || '|' || Final || '|' || "
                                      "FromMark || '|' || ToMark from MarkGrade order by Gradeid")),
              (QStringList{"0|Z||N|400.00|500.00", "1|C||N|0.00|59.99", "2|A+||N|60.00|100.00",
                           "3|N1|Num|N|101.00|150.00", "4|F1||Y|151.00|300.00", "5|S||N|320.00|320.00",
                           "6|E||N|300.01|310.00"}));
}

TEST_F(GradeBandsTest, LookupsAtTheBoundsPerDomain)
{
    // Inserted directly because saveGradeBand refuses a From above a To. No mark can lie in this
    // band, so 375 gets no grade.
    sql("insert into MarkGrade (Gradeid, GradeName, SubGroupName, Final, FromMark, ToMark) values "
        "(5, 'Backwards', '', 'N', 400, 350)");
    // Both bounds are inclusive and gaps give an empty grade: 100.5 falls between A and N1. All
    // also reads sub-group bands, so 101 gives N1 there; SubGroup needs the name, case aside, and
    // an empty name finds nothing. Final skips general bands, hence no grade for 60.
    struct Case {
        const char* value;
        GradeDomain domain;
        const char* subGroup;
        const char* grade;
    } cases[] = {
        {"0", GradeDomain::All, "", "C"},          {"59.99", GradeDomain::All, "", "C"},
        {"60", GradeDomain::All, "", "A"},         {"100", GradeDomain::All, "", "A"},
        {"100.5", GradeDomain::All, "", ""},       {"101", GradeDomain::All, "", "N1"},
        {"375", GradeDomain::All, "", ""},         {"101", GradeDomain::SubGroup, "num", "N1"},
        {"150", GradeDomain::SubGroup, "Num", "N1"}, {"150", GradeDomain::SubGroup, "Lab", ""},
        {"60", GradeDomain::SubGroup, "Num", ""},  {"101", GradeDomain::SubGroup, "", ""},
        {"151", GradeDomain::Final, "", "F1"},     {"300", GradeDomain::Final, "", "F1"},
        {"60", GradeDomain::Final, "", ""},        {"300.01", GradeDomain::Final, "", ""},
    };
    const QList<GradeBand> bands = loadGradeBands();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + c.subGroup);
        const Money value = Money::fromText(QLatin1String(c.value));
        EXPECT_EQ(gradeOf(bands, value, c.domain, QLatin1String(c.subGroup)), QLatin1String(c.grade));
        // The same case goes through the SQL expression, so the rules in gradeOf and gradeSql must
        // be changed together. The casts give the bound values their types, and coalesce turns the
        // null of no match into the empty text that gradeOf returns.
        const QVariant fromSql = queryValue(
            gConn(),
            QStringLiteral("select coalesce(%1, '') from (select ?::numeric as v, ?::text as sg) as x")
                .arg(gradeSql(QStringLiteral("x.v"), c.domain, QStringLiteral("x.sg"))),
            {value.toVariant(), QLatin1String(c.subGroup)});
        EXPECT_EQ(fromSql.toString(), QLatin1String(c.grade));
    }
}

TEST_F(GradeBandsTest, StoredOverlapsStopTheReaders)
{
    EXPECT_EQ(refusalOf([] { checkBandsApart(); }), QString());
    EXPECT_EQ(loadGradeBandsApart().size(), loadGradeBands().size());
    // Direct SQL gets past the check made at saving. 90.5 to 120 meets both A and N1; the lower
    // clash, 90.5, is the one reported.
    sql("insert into MarkGrade (Gradeid, GradeName, SubGroupName, Final, FromMark, ToMark) values "
        "(9, 'Old', '', 'N', 90.5, 120)");
    EXPECT_EQ(refusalOf([] { checkBandsApart(); }), QStringLiteral("Grade bands overlap at 90.5"));
    EXPECT_EQ(refusalOf([] { loadGradeBandsApart(); }), QStringLiteral("Grade bands overlap at 90.5"));
}

TEST_F(GradeBandsTest, WindowEditsABandAndOffersShortSubGroups)
{
    // Laboratory1 has 11 characters, one more than a band's sub-group can hold, so the list leaves
    // it out; Lab and Num appear once each although Num belongs to two subjects.
    sql("insert into subjectMaster (SubRefID, subjectName, subGroupName, Classid) values (301, 'X1', 'Laboratory1', 41)");
    frmMarkGrade w;
    QStringList offered;
    for (int i = 0; i < w.cboSubGroupName->count(); ++i)
        offered << w.cboSubGroupName->itemText(i);
    EXPECT_EQ(offered, (QStringList{"Lab", "Num"}));
    EXPECT_EQ(w.txtGradeId->text(), QStringLiteral("5"));
    // Row 0 is the heading, so row 3 is band 3.
    w.msfView->setCurrentCell(3, 1);
    w.cmdEdit->click();
    EXPECT_EQ(w.txtGradeId->text(), QStringLiteral("3"));
    EXPECT_EQ(w.cboSubGroupName->currentText(), QStringLiteral("Num"));
    EXPECT_EQ(w.txtToMark->text(), QStringLiteral("150"));
    w.txtGradeName->setText(QStringLiteral("N2"));
    // Saving under id 3 replaces the row, so its own range 101 to 150 is no overlap.
    w.cmdSave->click();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_EQ(firstColumn(QStringLiteral("select GradeName || '|' || SubGroupName from MarkGrade where Gradeid = 3")),
              QStringList{"N2|Num"});
    // a new band at the proposal takes the next id even when another workstation took it
    sql("insert into MarkGrade (Gradeid, GradeName, Final, FromMark, ToMark) values (5, 'Theirs', 'N', 500, 510)");
    // 520 to 530 stays clear of the 500 to 510 just stored, so the save meets a taken id but no
    // overlap.
    w.txtGradeName->setText(QStringLiteral("Mine"));
    w.txtFrommark->setText(QStringLiteral("520"));
    w.txtToMark->setText(QStringLiteral("530"));
    w.cmdSave->click();
    EXPECT_EQ(firstColumn(QStringLiteral("select Gradeid || '|' || GradeName from MarkGrade where Gradeid >= 5 order by 1")),
              (QStringList{"5|Theirs", "6|Mine"}));
}

} // namespace
