/*
 * Shows either the stock movement of each item over a period or the items issued in it, both
 * driven by the same two dates. The base class calls the overrides: innerQuery supplies the issue
 * rows for its grouped view, while secondViewChosen sends the stock kind to buildSecondView, which
 * fills the grid directly. The selected report kind decides both the view and the heading.
 */
#include "stock/frmStockDetailRpt.h"

#include "db/AccessSettings.h"
#include "output/LevelFilterBar.h"
#include "stock/StockLedger.h"
#include "stock/StockReports.h"
#include "ui/Controls.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Lookups.h"

#include <QDateEdit>
#include <QListWidget>
#include <QRadioButton>

namespace vx::stock {

namespace {

// These options are passed to the base constructor, so they come from a free function and not from
// a member of the half-built window.
GroupedReport::Options stockReportOptions()
{
    GroupedReport::Options o;
    o.levelFrames = false;
    o.alwaysGrouped = true;
    o.fieldListWidth = 3760;
    return o;
}

} // namespace

frmStockDetailRpt::frmStockDetailRpt(QWidget* parent)
    : GroupedReport(parent, "frmStockDetailRpt", "Stock Detail Report", stockReportOptions())
{
    // The captions must stay in the order of the Kind enum, because the buttons are fetched by its
    // values and reportKind() is compared with them: StockDetail is 0, the first button.
    addReportKinds({QStringLiteral("Stock Detail"), QStringLiteral("Issue Detail")}, 15, 540, 3800, 1740);
    OptStock = named(reportKindButtons()[StockDetail], "OptStock");
    OptIssueDet = named(reportKindButtons()[IssueDetail], "OptIssueDet");
    placeTwips(lstView, 3850, 540, 3760, 1740);
    addDateRange(dtpFromDate, dtpToDate);

    setColumns(issueDetailColumns(GetAccessSetting(QStringLiteral("ClassName"), QStringLiteral("Class")),
                                  GetAccessSetting(QStringLiteral("SectionName"), QStringLiteral("Section"))));
    setFirstControl(dtpFromDate);
    finishLoad();
}

// Leaves both level arguments unused; the rows depend on the two dates alone.
BoundSql frmStockDetailRpt::innerQuery(const QString&, const QVariantList&) const
{
    return issueDetailRows(dtpFromDate->date(), dtpToDate->date());
}

QString frmStockDetailRpt::heading() const
{
    return reportKind() == StockDetail ? stockDetailHeading(dtpFromDate->date(), dtpToDate->date())
                                       : issueDetailHeading(dtpFromDate->date(), dtpToDate->date());
}

// A cleared report covers today only and starts on the stock kind.
void frmStockDetailRpt::clearMember()
{
    dtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
    chooseReportKind(StockDetail);
}

bool frmStockDetailRpt::secondViewChosen() const
{
    return reportKind() == StockDetail;
}

// Resets the fixed rows and columns before filling, since the grouped view uses the same grid, and
// sets the heading itself.
void frmStockDetailRpt::buildSecondView()
{
    const BoundSql b = stockPeriodSql(dtpFromDate->date(), dtpToDate->date());
    msfView->setFixedCols(0);
    msfView->setFixedRows(1);
    msfView->setCols(1);
    FillGridFromSql(msfView, b.sql, b.values, 350, -1, 14500, true);
    setMainHeading(heading());
}

} // namespace vx::stock
