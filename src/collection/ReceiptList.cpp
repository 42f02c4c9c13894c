/*
 * Builds one bound query for a day's receipts: a select per chosen source, joined by union all,
 * then grouped so that a receipt's rows become one line with their sum.
 */
#include "collection/ReceiptList.h"
#include "db/RowFragments.h"

#include "school/ReceiptSources.h"

namespace vx::collection {

namespace {

// Bus, hostel and activity receipts are listed only on screens that take them.
bool listed(const school::ReceiptSource& s, const FeeFilter& filter)
{
    switch (s.kind) {
    case school::ReceiptKind::Bus: return filter.bus;
    case school::ReceiptKind::Hostel: return filter.hostel;
    case school::ReceiptKind::Activity: return filter.activity;
    default: return s.dayList;
    }
}

} // namespace

BoundSql dayReceiptsSql(const QDate& date, const FeeFilter& filter)
{
    BoundSql out;
    QStringList selects;
    for (const school::ReceiptSource& p : school::receiptSources()) {
        if (!p.dayList || !listed(p, filter))
            continue;
        // Table and column names cannot be bound, so they are filled in as text. Without the
        // coalesce, a null Discount would make the amount null and sum would skip it.
        QString part = (QStringLiteral("select sf.TranRefno as ref, cast(sf.%1 as text) as tranno, sf.StudentNo as studentno, "
                                      "sd.StudentName as studentname, sf.FeesAmount - coalesce(sf.Discount, 0) as amount "
                                      "from %2 sf inner join StudentDetail sd on sd.StudentNo = sf.StudentNo "
                                      "where sf.%3 = ? and ") + activeRow("sd") + QStringLiteral(" and %4"))
                           .arg(QLatin1String(p.number), QLatin1String(p.table), QLatin1String(p.date),
                                school::liveSourceRow(p, QStringLiteral("sf")));
        // Values follow the order of the question marks: this select's date, then its fee ids if
        // any.
        out.values << date;
        // An empty id list means no restriction.
        if (p.kind == school::ReceiptKind::SchoolFee && !filter.schoolFeeIds.isEmpty()) {
            part += QStringLiteral(" and sf.FeesID = any (cast(? as int[]))");
            out.values << idArray(filter.schoolFeeIds);
        }
        selects << part;
    }
    // Plain union would merge equal rows: two of 200 must give 400. TranNo sorts as text, "10"
    // before "9".
    out.sql = QStringLiteral("select ref as \"#key\", studentno as \"#StudentNo\", tranno as \"TranNo\", "
                             "studentno as \"StudentNo\", studentname as \"StudentName\", sum(amount) as \"Amount\" from (")
            + selects.join(QStringLiteral(" union all "))
            + QStringLiteral(") x group by ref, tranno, studentno, studentname order by ref desc, tranno");
    return out;
}

} // namespace vx::collection
