/*
 * Shows the material register as a grouped report in three kinds and as a plain list in a fourth.
 * The chosen option button decides both the columns and the rows, which have to come from the same
 * kind to fit together. The service list goes round the grouped query: secondViewChosen picks it
 * out and buildSecondView fills the grid directly.
 */
#include "stock/frmMatDetailRpt.h"
#include "stock/MaterialReports.h"

#include "output/LevelFilterBar.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"
#include "ui/Lookups.h"

#include <QGroupBox>
#include <QListWidget>
#include <QRadioButton>

namespace vx::stock {

namespace {

GroupedReport::Options materialOptions()
{
    GroupedReport::Options o;
    o.levelFrames = false;
    o.aggregateTotals = true;
    o.alwaysGrouped = true;
    o.fieldListWidth = 3760;
    return o;
}

// The kind of an option button (an index of the report kinds; -1 for none): the service list
// has no kind of its own.
MaterialReportKind kindOf(int kind)
{
    return kind == frmMatDetailRpt::CurrentStock ? MaterialReportKind::CurrentStock
           : kind == frmMatDetailRpt::Wastage    ? MaterialReportKind::Wastage
                                                 : MaterialReportKind::MaterialList;
}

} // namespace

frmMatDetailRpt::frmMatDetailRpt(QWidget* parent)
    : GroupedReport(parent, "frmMatDetailRpt", "Material Detail Report", materialOptions())
{
    Frame2 = addReportKinds({QStringLiteral("Material List"), QStringLiteral("Current Stock"),
                             QStringLiteral("Service Material"), QStringLiteral("Wastage/ Demage")},
                            15, 120, 3800, 1740);
    // The buttons are fetched by the values of Kind, so the captions above have to stand in the
    // order of that enum; a caption moved alone would put its text on another kind's report.
    const QList<QRadioButton*> kinds = reportKindButtons();
    OptMaterial = named(kinds[MaterialList], "OptMaterial");
    OptCurrentStock = named(kinds[CurrentStock], "OptCurrentStock");
    OptService = named(kinds[ServiceMaterial], "OptService");
    OptWastage = named(kinds[Wastage], "OptWastage");
    placeTwips(lstView, 3850, 120, 3760, 1740);
    setColumns(materialReportColumns(MaterialReportKind::MaterialList));
    setFirstControl(OptMaterial);
    finishLoad();
    chooseReportKind(MaterialList);
}

// The level filter is ignored, as materialOptions switches the level frames off; only the chosen
// kind decides the rows.
BoundSql frmMatDetailRpt::innerQuery(const QString&, const QVariantList&) const
{
    return materialReportRows(kindOf(reportKind()));
}

QString frmMatDetailRpt::heading() const
{
    return QStringLiteral("Material Detail Stock Report");
}

void frmMatDetailRpt::clearMember() {}

void frmMatDetailRpt::reportKindChosen(int kind)
{
    // The service kind gets the material list's columns here, though its own view has fixed ones.
    setColumns(materialReportColumns(kindOf(kind)));
}

bool frmMatDetailRpt::secondViewChosen() const
{
    return reportKind() == ServiceMaterial;
}

void frmMatDetailRpt::buildSecondView()
{
    const BoundSql b = serviceMaterialList();
    msfView->setFixedCols(1);
    msfView->setFixedRows(1);
    msfView->setCols(1);
    // rows() includes the heading, so the total row is added only from two rows below it upwards.
    if (FillGridFromSql(msfView, b.sql, b.values, 350, 0, 14500, true) && msfView->rows() > 2)
        AddGridTotalRow(msfView, {6, 7});
    setMainHeading(heading());
}

QStringList frmMatDetailRpt::memberOrder(const QList<int>& ticked, bool keyed) const
{
    // a list without keys in the order of its ticked columns
    return keyed ? QStringList() : tickedFieldOrder(shownFields(), ticked);
}

} // namespace vx::stock
