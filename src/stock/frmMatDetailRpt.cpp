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

QList<ReportField> fieldsOf(int kind)
{
    QList<ReportField> out;
    for (const char* f : {"MatDetailID", "Material", "Head", "Department", "Supplier", "Location", "Incharge", "MatNo"})
        out.append({QLatin1String(f), QLatin1String(f)});
    // the cost of the units of a row: Cost x Quantity
    out.append(ReportField::sum(QStringLiteral("Cost"), QStringLiteral("Cost"), QStringLiteral("cost")));
    out.append({QStringLiteral("PurNo"), QStringLiteral("PurNo")});
    out.append(ReportField::date(QStringLiteral("PurDate")));
    out.append({QStringLiteral("Warranty"), QStringLiteral("Warranty")});
    out.append(ReportField::date(QStringLiteral("Period")));
    if (kind == frmMatDetailRpt::CurrentStock || kind == frmMatDetailRpt::Wastage) {
        out.append({QStringLiteral("IssueNo"), QStringLiteral("IssueNo")});
        out.append(ReportField::date(QStringLiteral("IssueDate")));
        out.append({QStringLiteral("Remarks"), QStringLiteral("Remarks")});
    }
    return out;
}

} // namespace

frmMatDetailRpt::frmMatDetailRpt(QWidget* parent)
    : GroupedReport(parent, "frmMatDetailRpt", "Material Detail Report", materialOptions())
{
    Frame2 = addReportKinds({QStringLiteral("Material List"), QStringLiteral("Current Stock"),
                             QStringLiteral("Service Material"), QStringLiteral("Wastage/ Demage")},
                            15, 120, 3800, 1740);
    const QList<QRadioButton*> kinds = reportKindButtons();
    OptMaterial = named(kinds[MaterialList], "OptMaterial");
    OptCurrentStock = named(kinds[CurrentStock], "OptCurrentStock");
    OptService = named(kinds[ServiceMaterial], "OptService");
    OptWastage = named(kinds[Wastage], "OptWastage");
    placeTwips(lstView, 3850, 120, 3760, 1740);
    setFields(fieldsOf(MaterialList), QStringLiteral("Material"));
    setValues({{QStringLiteral("Quantity"), QStringLiteral("sum(y.qty)")}});
    setFirstControl(OptMaterial);
    finishLoad();
    chooseReportKind(MaterialList);
}

BoundSql frmMatDetailRpt::innerQuery(const QString&, const QVariantList&) const
{
    const MaterialReportKind kind = reportKind() == CurrentStock ? MaterialReportKind::CurrentStock
                                    : reportKind() == Wastage    ? MaterialReportKind::Wastage
                                                                 : MaterialReportKind::MaterialList;
    return materialReportRows(kind);
}

QString frmMatDetailRpt::heading() const
{
    return QStringLiteral("Material Detail Stock Report");
}

void frmMatDetailRpt::clearMember() {}

void frmMatDetailRpt::reportKindChosen(int kind)
{
    setFields(fieldsOf(kind), QStringLiteral("Material"));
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
    if (FillGridFromSql(msfView, b.sql, b.values, 350, 0, 14500, true) && msfView->rows() > 2)
        AddGridTotalRow(msfView, {6, 7});
    setMainHeading(heading());
}

QStringList frmMatDetailRpt::memberOrder(const QList<int>& ticked, bool keyed) const
{
    // a list without keys in the order of its ticked columns
    QStringList order;
    if (keyed)
        return order;
    const QList<ReportField> fields = shownFields();
    for (int i : ticked) {
        const ReportField& f = fields.at(i);
        if (f.aggregate)
            continue;
        order << (!f.order.isEmpty() ? f.order : !f.group.isEmpty() ? f.group : !f.select.isEmpty() ? f.select : QStringLiteral("y.") + f.alias);
    }
    return order;
}

} // namespace vx::stock
