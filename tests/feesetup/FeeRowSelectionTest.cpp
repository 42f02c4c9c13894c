// The fee-row selection shared by the fee-row windows: which dues each filter lists, in order.
#include "FeeSetupSchool.h"
#include "db/QueryRows.h"
#include "feesetup/FeeRowSelection.h"

using namespace vx;
using namespace vx::test;
using namespace vx::feesetup;

namespace {

class FeeRowSelectionTest : public FeeSetupSchool {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: due() copies its student from StudentDetail, so before
        // the pupils exist it would insert nothing and raise no error.
        FeeSetupSchool::SetUp();
        due(1001, 41, 1, 1, 3, QStringLiteral("1000"));
        due(1002, 42, 2, 1, 3, QStringLiteral("200"));
        due(1003, 43, 1, 2, 3, QStringLiteral("1000"));
        due(1004, 44, 1, 1, 3, QStringLiteral("1000"));
        due(1005, 45, 1, 1, 3, QStringLiteral("1000")); // inactive placement
        due(1001, 46, 1, 1, 2, QStringLiteral("900"));  // another year
    }

    // Rows are joined in the order the statement returned them, so one comparison checks both
    // membership and order. An empty string means that no due was selected.
    static QString selected(const FeeRowFilter& filter)
    {
        const BoundSql q = feeRowStatement(QStringLiteral("f.FeesRefno"), filter);
        QSqlQuery rs = runQuery(q.sql, q.values);
        QStringList out;
        while (nextRow(rs))
            out << rs.value(0).toString();
        return out.join(QLatin1Char(' '));
    }
};

// Without a filter the order is class, section, then name: CHITRA's 43 in section A precedes
// BALA's 42 in section VI, and DEVI's 44 in class VII comes last. Due 45 drops out for its
// inactive placement and 46 for its year, while ARUN's null placement flag still counts as active.
TEST_F(FeeRowSelectionTest, EachFilterListsItsDuesInPlacementAndNameOrder)
{
    const struct Case {
        const char* name;
        std::function<void(FeeRowFilter&)> set;
        const char* refnos;
    } cases[] = {
        {"no filter", [](FeeRowFilter&) {}, "41 43 42 44"},
        {"class, case and blanks ignored", [](FeeRowFilter& f) { f.levelNames[3] = QStringLiteral(" vi "); }, "41 43 42"},
        {"a section named like a class", [](FeeRowFilter& f) { f.levelNames[4] = QStringLiteral("VI"); }, "42"},
        {"a class naming no entry", [](FeeRowFilter& f) { f.levelNames[3] = QStringLiteral("VIII"); }, ""},
        {"one student", [](FeeRowFilter& f) { f.studentNo = 1003; }, "43"},
        {"a student whose placement is inactive", [](FeeRowFilter& f) { f.studentNo = 1005; }, ""},
        {"picker text naming nobody", [](FeeRowFilter& f) { f.nobody = true; }, ""},
        {"only new students", [](FeeRowFilter& f) { f.onlyNewStudents = true; }, "43 44"},
        {"fee head by name", [](FeeRowFilter& f) { f.feesName = QStringLiteral("lab fees "); }, "42"},
        {"term by name", [](FeeRowFilter& f) { f.termName = QStringLiteral("term ii"); }, "43"},
        {"bill-book fee filter", [](FeeRowFilter&) { gFeesIdList = QStringLiteral("2"); }, "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fee list is a global that the last case sets, so it is emptied before each case and
        // not carried in the filter.
        gFeesIdList.clear();
        FeeRowFilter f;
        f.studyYearId = kSchoolYear;
        c.set(f);
        EXPECT_SAME(selected(f), QString::fromLatin1(c.refnos));
    }
}

// With a null NewJoin nobody counts as new, although CHITRA and DEVI do while the date is
// 2024-06-01.
TEST_F(FeeRowSelectionTest, NewStudentsNeedTheYearsNewJoinDate)
{
    exec(QStringLiteral("update StudyYear set NewJoin = null where Studyyearid = 3"));
    FeeRowFilter f;
    f.studyYearId = kSchoolYear;
    f.onlyNewStudents = true;
    EXPECT_SAME(selected(f), QString());
}

TEST_F(FeeRowSelectionTest, PickerOffersTheYearsActiveStudentsOfTheLevelsByName)
{
    // Each student becomes "number:name", so the picker's two columns and its name order are
    // checked together.
    const auto picked = [](const std::array<QString, 5>& names, std::optional<qint64> no) {
        const BoundSql q = studentPickerStatement(kSchoolYear, names, no);
        QSqlQuery rs = runQuery(q.sql, q.values);
        QStringList out;
        while (nextRow(rs))
            out << rs.value(0).toString() + QLatin1Char(':') + rs.value(1).toString();
        return out.join(QLatin1Char(' '));
    };
    // Index 3 of the names is the class level, created as level 4 in the school. ESWAR and DEVI
    // are in class VII and stay out.
    EXPECT_SAME(picked({QString(), QString(), QString(), QStringLiteral("VI"), QString()}, std::nullopt),
                QStringLiteral("1001:ARUN 1002:BALA 1003:CHITRA"));
    EXPECT_SAME(picked({}, 1004), QStringLiteral("1004:DEVI"));
    EXPECT_SAME(picked({}, 1005), QString());
}

} // namespace
