// The template's options for lists without value columns: plain rows (no GROUP BY, no total
// row), keyed rows, numbering on through the headings, the tie-break, the group-by mode, the
// class-and-section bar and a trailing frame that moves with the level frames.
#include "FeeReportFixture.h"
#include "output/GroupedReport.h"
#include "output/LevelFilterBar.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>

using namespace vx;
using namespace vx::test;

namespace {

// Feeds four students with five placements through a small report built on GroupedReport and
// compares the grid it fills. StudentProbe supplies the columns, the inner statement and the plain
// order, while the fixture seeds the rows. A test builds a probe with the options it is about,
// ticks fields by caption, usually runs cmdView_Click and reads the grid, whose row 0 holds the
// captions. Grouping comes afterwards through groupBy, which needs a filled grid to find its
// column.
QStringList probeLine(const Grid* g, int r)
{
    QStringList out;
    for (int c = 0; c < g->cols(); ++c)
        out << g->textMatrix(r, c);
    return out;
}

// The students of the working year; StudentName orders the plain list.
class StudentProbe : public GroupedReport {
public:
    // Virtual calls made from this body reach the overrides below, which calls made in the base
    // constructor would not.
    explicit StudentProbe(const Options& o, bool withCount = false)
        : GroupedReport(nullptr, "StudentProbe", "Student Probe", o)
    {
        m_probeColumns.fields = {{"StudentNo", "StudentNo"}, {"StudentName", "StudentName"}, {"Pincode", "Pincode"}};
        if (withCount)
            m_probeColumns.fields << ReportField::count("Students", "Students");
        m_probeColumns.defaultAlias = "StudentName";
        // The key reaches the grid rows even when StudentNo is not ticked: the plain-list test
        // ticks only the name and the class, yet reads 1001 to 1004 from rowKey.
        m_probeColumns.rowKey = "StudentNo";
        setColumns(m_probeColumns);
        finishLoad();
    }
    // Called before cmdView_Click, so that the list is built with the tie-break; the changed
    // columns are handed to the base again.
    void useTieBreak()
    {
        m_probeColumns.tieBreak = "StudentName";
        setColumns(m_probeColumns);
    }
    int spaces = 0;

protected:
    // The placeholders are positional: levelSql stands before the year condition, so the level
    // values come first and the working year last. The constant condition after where lets
    // levelSql be empty or begin with and.
    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override
    {
        QVariantList values = levelValues;
        values << kWorkYear;
        return {"select s.StudentNo as studentno, s.StudentName as studentname, s.Pincode as pincode, "
                "(select StGroupDetName from StGroupDet where StGroupDetid = e.Classid) as classname, "
                "(select StGroupDetName from StGroupDet where StGroupDetid = e.Sectionid) as sectionname "
                "from StudentDetail as s join StudentEduDet as e on e.StudentNo = s.StudentNo where 1 = 1"
                    + levelSql + " and e.Studyyearid = ?",
                values};
    }
    QString heading() const override { return "Student Probe"; }
    // The descending class order puts Binu's placement in X before the one in O'Brien, which
    // settles the order of two rows with the same name.
    QString listOrder(const QStringList& ticked) const override
    {
        return ticked.contains("StudentName") ? "y.studentname, y.classname desc" : QString();
    }
    void spaceKeyDown() override { ++spaces; }

private:
    ReportColumns m_probeColumns;
};

class ReportTemplateOptionsTest : public FeeReportFixture {
protected:
    // Class 41 shows as X, 42 as O'Brien, and section 52 as B. The five placements fall three to X
    // and two to O'Brien.
    void SetUp() override
    {
        FeeReportFixture::SetUp();
        setSetting("ClassName", "Pupil's Std");
        // inserted against name order; Deepa's pincode is "0" like a placeholder serial
        student(1004, "Deepa", 41, 51);
        student(1003, "Chitra", 42, 52);
        student(1002, "Binu", 41, 51);
        student(1001, "Asha", 41, 52);
        sql("update StudentDetail set Pincode = case when StudentNo = 1004 then '0' else '600001' end");
        place(1002, "Binu", 42, 51, kWorkYear); // a second placement: listed twice
    }

    static GroupedReport::Options running()
    {
        GroupedReport::Options o;
        o.runningNumbers = true;
        return o;
    }

    // Returns void because GoogleTest's FAIL can only stand in a void function; on an unknown
    // caption it ends this helper, not the calling test. F5 acts on the current column, hence
    // setCol before it.
    static void groupBy(GroupedReport& w, const QString& caption)
    {
        for (int c = 0; c < w.msfView->cols(); ++c)
            if (w.msfView->textMatrix(0, c) == caption) {
                w.msfView->setCol(c);
                w.gridKeyDown(Qt::Key_F5);
                return;
            }
        FAIL() << qPrintable(caption);
    }
};

TEST_F(ReportTemplateOptionsTest, PlainListHasEveryPlacementKeyedAndNoTotalRow)
{
    StudentProbe w(running());
    w.tickFields({"StudentName", "Pupil's Std"});
    w.cmdView_Click();
    EXPECT_EQ(MessageService::instance().shown(), QStringList());
    EXPECT_EQ(probeLine(w.msfView, 0), (QStringList{"SNo", "StudentName", "Pupil's Std"}));
    QStringList rows;
    for (int r = 1; r < w.msfView->rows(); ++r)
        if (!w.msfView->textMatrix(r, 1).isEmpty())
            rows << probeLine(w.msfView, r).join("|") + "#" + w.msfView->rowKey(r).toString();
    EXPECT_EQ(rows, (QStringList{"1|Asha|X#1001", "2|Binu|X#1002", "3|Binu|O'Brien#1002", "4|Chitra|O'Brien#1003",
                                 "5|Deepa|X#1004"}));
}

TEST_F(ReportTemplateOptionsTest, GroupedListNumbersOnThroughHeadingsWithTieBreak)
{
    StudentProbe w(running());
    w.useTieBreak();
    w.tickFields({"StudentName", "Pincode"});
    w.cmdView_Click();
    groupBy(w, "Pincode");
    EXPECT_EQ(MessageService::instance().shown(), QStringList());
    QStringList lines;
    for (int r = 1; r < w.msfView->rows(); ++r) {
        // A heading row has no valid key, so its line ends without a number, while a student row
        // shows its StudentNo.
        const QString key = w.msfView->rowKey(r).isValid() ? "#" + w.msfView->rowKey(r).toString() : "";
        if (!w.msfView->textMatrix(r, 1).isEmpty())
            lines << (w.msfView->mergeRow(r) ? "head " + w.msfView->textMatrix(r, 0) : probeLine(w.msfView, r).join("|"))
                         + key;
    }
    // the heading of pincode "0" keeps its text; names in order within a group; no totals
    EXPECT_EQ(lines, (QStringList{"head 0", "1|Deepa|0#1004", "head 600001", "2|Asha|600001#1001",
                                  "3|Binu|600001#1002", "4|Binu|600001#1002", "5|Chitra|600001#1003"}));
}

TEST_F(ReportTemplateOptionsTest, GroupByModeGroupsOnlyWithACountTicked)
{
    GroupedReport::Options o;
    o.groupByMode = true;
    StudentProbe w(o, true);
    w.tickFields({"Pupil's Std"});
    w.cmdView_Click();
    EXPECT_EQ(w.msfView->textMatrix(0, 0), "Pupil's Std");
    // With no count ticked the mode leaves the rows ungrouped, one for each of the five
    // placements.
    int rows = 0;
    for (int r = 1; r < w.msfView->rows(); ++r)
        rows += w.msfView->textMatrix(r, 0).isEmpty() ? 0 : 1;
    EXPECT_EQ(rows, 5);

    w.tickFields({"Pupil's Std", "Students"});
    w.cmdView_Click();
    QStringList counts;
    for (int r = 1; r < w.msfView->rows(); ++r)
        if (!w.msfView->textMatrix(r, 0).isEmpty())
            counts << probeLine(w.msfView, r).join("|");
    // Sorted so that the check does not depend on the order of the groups in the grid. O'Brien
    // counts Binu and Chitra, X counts Asha, Binu and Deepa.
    counts.sort();
    EXPECT_EQ(counts, (QStringList{"2|O'Brien", "3|X"}));
    // F5 on the count column groups by it, with no serial column to number
    groupBy(w, "Students");
    EXPECT_EQ(MessageService::instance().shown(), QStringList());
    EXPECT_EQ(w.sortKeyCaptions(), QStringList{"Students"});
}

TEST_F(ReportTemplateOptionsTest, SortKeysByCaptionAndFieldColumns)
{
    StudentProbe w(running());
    w.tickFields({"StudentNo", "StudentName", "Pupil's Std"});
    // The empty caption and the one that no column has are dropped, which leaves a single sort key
    // once QryGen has run.
    w.setSortKeys({"Pupil's Std", "", "No Such"});
    w.QryGen();
    EXPECT_EQ(w.sortKeyCaptions(), QStringList{"Pupil's Std"});
    // SNo takes column 0, so the ticked fields stand in 1 to 3. The lookup goes by field name, as
    // with Class, whose caption is Pupil's Std; a field not ticked gives -1.
    EXPECT_EQ(w.fieldColumn("StudentName"), 2);
    EXPECT_EQ(w.fieldColumn("Class"), 3);
    EXPECT_EQ(w.fieldColumn("Pincode"), -1);
    w.msfView->setFocus();
    w.gridKeyDown(Qt::Key_Space);
    EXPECT_EQ(w.spaces, 0);
    GroupedReport::Options o = running();
    o.spaceKey = true;
    StudentProbe s(o);
    s.gridKeyDown(Qt::Key_Space);
    EXPECT_EQ(s.spaces, 1);
}

TEST_F(ReportTemplateOptionsTest, ClassAndSectionBarAndTrailingFrame)
{
    gShowYear = gShowSemester = gShowDepartment = true;
    // The first three levels are hidden by classAndSectionOnly although their switches are on, the
    // class by its own switch. That leaves the section as the first visible frame.
    gShowClass = false;
    GroupedReport::Options o = running();
    o.classAndSectionOnly = true;
    StudentProbe w(o);
    auto* trailing = new QWidget(w.Frame1);
    w.levels->addTrailingFrame(trailing, 4000);
    w.levels->SetSearchOption();
    for (int level : {1, 2, 3, 4})
        EXPECT_FALSE(w.levels->frame(level)->isVisibleTo(&w)) << level;
    EXPECT_EQ(w.levels->frame(5)->x(), twipsPx(15));
    // The trailing frame follows the section frame: 15 twips plus a step of 2160 gives 2175.
    EXPECT_EQ(trailing->x(), twipsPx(2175));
    EXPECT_EQ(trailing->width(), twipsPx(4000));
    EXPECT_EQ(w.levels->firstCombo(), w.levels->combo(5));
    // the hidden year frame chooses nothing
    w.levels->combo(1)->setEditText("X");
    w.levels->combo(5)->setEditText("B");
    w.tickFields({"StudentName"});
    w.cmdView_Click();
    QStringList names;
    for (int r = 1; r < w.msfView->rows(); ++r)
        if (!w.msfView->textMatrix(r, 1).isEmpty())
            names << w.msfView->textMatrix(r, 1);
    EXPECT_EQ(names, (QStringList{"Asha", "Chitra"}));
}

} // namespace
