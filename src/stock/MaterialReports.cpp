/*
 * Puts together the SQL of the unit reports and the description of the columns they offer.
 * materialReportRows and materialReportColumns branch on the same kind and have to stay in step,
 * since a field described for a kind needs its column in that kind's select list.
 * serviceMaterialList stands apart as a complete query. Nothing is run here; the caller gets the
 * SQL text and its values.
 */
#include "stock/MaterialReports.h"

namespace vx::stock {

BoundSql materialReportRows(MaterialReportKind kind)
{
    QString sql = QStringLiteral(
        "select mds.MatDetailid as matdetailid, mm.MatMasterName as material, mh.MatHeadName as head, "
        "mdt.MatDeptName as department, ms.MatSupplierName as supplier, ml.MatLocationName as location, "
        "mi.MatInchargeName as incharge, mds.MatNo as matno, mds.PurCost as cost, mds.PurNo as purno, "
        "mds.PurDate::date as purdate, case when mds.Warranty = 'Y' then 'YES' else 'NO' end as warranty, "
        "mds.WarrantyPeriod::date as period");
    // MaterialList has no msi join below, so its select list must not name an msi column.
    if (kind == MaterialReportKind::MaterialList)
        sql += QStringLiteral(", 1 as qty");
    else if (kind == MaterialReportKind::CurrentStock)
        sql += QStringLiteral(", msi.IssueNo as issueno, msi.IssueDate::date as issuedate, msi.Remarks as remarks, "
                              "case when msi.MatNo is null then 1 else 0 end as qty");
    else
        sql += QStringLiteral(", msi.IssueNo as issueno, msi.IssueDate::date as issuedate, msi.Remarks as remarks, 1 as qty");
    sql += QStringLiteral(
        " from MatDetailStock mds"
        " left join MatDetail md on md.MatDetailid = mds.MatDetailid"
        " left join MatMaster mm on mm.MatMasterid = md.MatMasterid"
        " left join MatHead mh on mh.MatHeadid = md.MatHeadid"
        " left join MatLocation ml on ml.MatLocationid = mds.MatLocationid"
        " left join MatDept mdt on mdt.MatDeptid = md.MatDeptid"
        " left join MatSupplier ms on ms.MatSupplierid = md.MatSupplierid"
        " left join MatIncharge mi on mi.MatInchargeid = mds.MatInchargeid");
    // The outer join keeps written-off units in the CurrentStock rows with qty 0, whatever their
    // DemageType. Of three units with one written off, the quantities 1, 1 and 0 sum to 2. Wastage
    // joins inner, so only units with a 'D' or 'W' row remain, each counting 1.
    if (kind == MaterialReportKind::CurrentStock)
        sql += QStringLiteral(" left join MatDetailStockIssue msi on msi.MatDetailid = mds.MatDetailid and msi.MatNo = mds.MatNo");
    else if (kind == MaterialReportKind::Wastage)
        sql += QStringLiteral(" join MatDetailStockIssue msi on msi.MatDetailid = mds.MatDetailid and msi.MatNo = mds.MatNo"
                              " and msi.DemageType in ('D', 'W')");
    // The always-true condition lets further ones be appended as " and ...".
    return {sql + QStringLiteral(" where 1 = 1"), {}};
}

BoundSql serviceMaterialList()
{
    // The Cost subquery looks up by MatNo alone and so relies on a unit number occurring once in
    // MatDetailStock. A null Status counts as still out.
    return {QStringLiteral("select 0 as \"SNo\", mss.MatDetailid as \"MatDetailid\", mss.MatNo as \"MatNo\", "
                           "mm.MatMasterName as \"MatMasterName\", mss.IssueDate::date as \"Issue_Date\", "
                           "mss.DueDate::date as \"Due_Date\", "
                           "(select PurCost from MatDetailStock where MatNo = mss.MatNo) as \"Cost\", 1 as \"Qty\" "
                           "from MatDetailStockServiceDet mss "
                           "left join MatDetail md on md.MatDetailid = mss.MatDetailid "
                           "left join MatMaster mm on mm.MatMasterid = md.MatMasterid "
                           "where coalesce(mss.Status, '') <> 'Y' order by mss.DueDate, mss.MatNo"),
            {}};
}

ReportColumns materialReportColumns(MaterialReportKind kind)
{
    ReportColumns c;
    for (const char* f : {"MatDetailID", "Material", "Head", "Department", "Supplier", "Location", "Incharge", "MatNo"})
        c.fields.append({QLatin1String(f), QLatin1String(f)});
    // the cost of the units of a row: Cost x Quantity
    c.fields.append(ReportField::sum(QStringLiteral("Cost"), QStringLiteral("Cost"), QStringLiteral("cost")));
    c.fields.append({QStringLiteral("PurNo"), QStringLiteral("PurNo")});
    c.fields.append(ReportField::date(QStringLiteral("PurDate")));
    c.fields.append({QStringLiteral("Warranty"), QStringLiteral("Warranty")});
    c.fields.append(ReportField::date(QStringLiteral("Period")));
    // The two kinds whose rows carry the msi columns; MaterialList has none of them.
    if (kind == MaterialReportKind::CurrentStock || kind == MaterialReportKind::Wastage) {
        c.fields.append({QStringLiteral("IssueNo"), QStringLiteral("IssueNo")});
        c.fields.append(ReportField::date(QStringLiteral("IssueDate")));
        c.fields.append({QStringLiteral("Remarks"), QStringLiteral("Remarks")});
    }
    c.defaultAlias = QStringLiteral("Material");
    // Sums the 0 or 1 that materialReportRows gives each row, so it counts units.
    c.values = {{QStringLiteral("Quantity"), QStringLiteral("sum(y.qty)")}};
    return c;
}

} // namespace vx::stock
