#include "feereports/frmFeesCollectionRpt.h"
#include "feereports/StudentFeeLists.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"
#include "ui/Lookups.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>

namespace vx::feereports {

namespace {
const QString kCollectionDate = QStringLiteral("dd/MM/yyyy");

GroupedReport::Options collectionOptions()
{
    GroupedReport::Options o;
    o.renumberTwoKeys = false;
    o.fieldListWidth = 7590;
    return o;
}
} // namespace

frmFeesCollectionRpt::frmFeesCollectionRpt(QWidget* parent)
    : GroupedReport(parent, "frmFeesCollectionRpt", "Student Fees Collection Report", collectionOptions())
{
    addDateRange(dtpFromDate, dtpToDate);
    chkFeesDetaiReport = makeCheck(Frame1, "chkFeesDetaiReport", "Fees Detail Report");
    placeTwips(chkFeesDetaiReport, 11265, 645, 2520, 375);
    chkPendingDet = makeCheck(Frame1, "chkPendingDet", "View Pending Detail");
    placeTwips(chkPendingDet, 11265, 1080, 2520, 375);
    placeTwips(cmdView, 10890, 1470, 1000, 800);

    setColumns(collectionListColumns());
    finishLoad();
}

void frmFeesCollectionRpt::clearMember()
{
    dtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
}

BoundSql frmFeesCollectionRpt::innerQuery(const QString& levelSql, const QVariantList& levelValues) const
{
    return collectionListRows(school::sessionContext(), dtpFromDate->date(), dtpToDate->date(),
                              school::sessionBookFeeFilter(), levelSql, levelValues);
}

bool frmFeesCollectionRpt::secondViewChosen() const
{
    return chkFeesDetaiReport->isChecked();
}

void frmFeesCollectionRpt::buildSecondView()
{
    const BoundSql st = feesDetailRows(school::sessionContext(), school::sessionBookFeeFilter(), levels->choices(),
                                       chkPendingDet->isChecked());
    if (FillGridFromSql(msfView, st.sql, st.values, 350, -1, 14500, true)) {
        const int n = msfView->cols();
        AddGridTotalRow(msfView, {n - 3, n - 2, n - 1}, 1);
        msfView->setTextMatrix(0, 4, levels->label(LevelClass)->text());
        msfView->setTextMatrix(0, 5, levels->label(LevelSection)->text());
        showTwoDecimals(msfView, {n - 3, n - 2, n - 1}, 1);
        msfView->setColAlignment(n - 1, Qt::AlignRight | Qt::AlignBottom);
    }
    setMainHeading(QStringLiteral(" Fees Detail Report") + headingTail());
}

QString frmFeesCollectionRpt::headingTail() const
{
    QString h = QStringLiteral(" From date :") + dtpFromDate->date().toString(kCollectionDate) + QStringLiteral(" To Date :")
              + dtpToDate->date().toString(kCollectionDate);
    if (const QString c = levels->chosen(LevelClass); !c.isEmpty())
        h += QStringLiteral("CLASS : ") + c;
    if (const QString s = levels->chosen(LevelSection); !s.isEmpty())
        h += QStringLiteral("SECTION : ") + s;
    return h;
}

QString frmFeesCollectionRpt::heading() const
{
    return QStringLiteral(" Fees Collection Report") + headingTail();
}

} // namespace vx::feereports
