#include "collection/ReceiptList.h"

namespace vx::collection {

namespace {

struct ListPart {
    const char* table;
    const char* number;
    const char* date;
};

} // namespace

BoundSql dayReceiptsSql(const QDate& date, const FeeFilter& filter)
{
    QList<ListPart> parts{{"StudentFeesCollection", "Tranno", "TranDate"}, {"FeesArrearCollection", "Tranno", "TranDate"}};
    if (filter.bus)
        parts.append({"BusFeesCollection", "BusTranno", "BusTrandate"});
    if (filter.hostel)
        parts.append({"HostelFeesCollection", "HostelTranno", "HostelTrandate"});
    if (filter.activity)
        parts.append({"ActivityFeesCollection", "ActivityTranno", "ActivityTrandate"});
    BoundSql out;
    QStringList selects;
    for (const ListPart& p : parts) {
        QString part = QStringLiteral("select sf.TranRefno as ref, cast(sf.%1 as text) as tranno, sf.StudentNo as studentno, "
                                      "sd.StudentName as studentname, sf.FeesAmount - coalesce(sf.Discount, 0) as amount "
                                      "from %2 sf inner join StudentDetail sd on sd.StudentNo = sf.StudentNo "
                                      "where sf.%3 = ? and coalesce(sd.Active, '') <> 'N' and coalesce(sf.Cancel, '') <> 'Y'")
                           .arg(QLatin1String(p.number), QLatin1String(p.table), QLatin1String(p.date));
        out.values << date;
        if (QLatin1String(p.table) == QLatin1String("StudentFeesCollection") && !filter.schoolFeeIds.isEmpty()) {
            part += QStringLiteral(" and sf.FeesID = any (cast(? as int[]))");
            out.values << idArray(filter.schoolFeeIds);
        }
        selects << part;
    }
    out.sql = QStringLiteral("select ref as \"#key\", studentno as \"#StudentNo\", tranno as \"TranNo\", "
                             "studentno as \"StudentNo\", studentname as \"StudentName\", sum(amount) as \"Amount\" from (")
            + selects.join(QStringLiteral(" union all "))
            + QStringLiteral(") x group by ref, tranno, studentno, studentname order by ref desc, tranno");
    return out;
}

} // namespace vx::collection
