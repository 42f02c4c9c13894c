#include "feereports/frmStudentDetFeesRpt.h"
#include "feereports/StudentFeeLists.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>

namespace vx::feereports {

namespace {
GroupedReport::Options detailOptions()
{
    GroupedReport::Options o;
    o.runningNumbers = true;
    o.fieldListWidth = 7590;
    return o;
}

} // namespace

frmStudentDetFeesRpt::frmStudentDetFeesRpt(QWidget* parent)
    : GroupedReport(parent, "frmStudentDetFeesRpt", "Student Detail Fees Report", detailOptions())
{
    dtpDate = makeDate(Frame1, "dtpDate");
    placeTwips(dtpDate, 13200, 240, 1695, 375);
    chkAllReport = makeCheck(Frame1, "chkAllReport", "All Report");
    placeTwips(chkAllReport, 8520, 960, 1815, 255);
    setColumns(dueListColumns());
    finishLoad();
    dtpDate->setDate(QDate::currentDate());
}

BoundSql frmStudentDetFeesRpt::innerQuery(const QString& levelSql, const QVariantList& levelValues) const
{
    return dueListRows(school::sessionContext(), school::sessionBookFeeFilter(), levelSql, levelValues);
}

QString frmStudentDetFeesRpt::heading() const
{
    QString h = QStringLiteral(" Student Fees Detail Report");
    for (int level : {LevelClass, LevelSection})
        if (const QString t = levels->chosen(level); !t.isEmpty())
            h += QStringLiteral("   ") + levels->label(level)->text() + QLatin1Char(':') + t + QStringLiteral("  ");
    return h;
}

bool frmStudentDetFeesRpt::secondViewChosen() const
{
    return chkAllReport->isChecked();
}

void frmStudentDetFeesRpt::buildSecondView()
{
    const BoundSql st = feePositionRows(school::sessionContext(), dtpDate->date(), levels->choices());
    Grid* g = msfView;
    if (!FillGridTilde(g, st.sql, st.values, 0, 350, -1, 20000, true))
        return;
    g->setTextMatrix(0, 2, levels->label(LevelClass)->text());
    g->setTextMatrix(0, 3, levels->label(LevelSection)->text());
    g->setFixedCols(6);
    AddGridTotalRow(g, {6, 7, 8, 9, 10, 11, 5, 12, 13, 14, 15}, 2);
}

} // namespace vx::feereports
