/*
 * Puts together one statement, without running it, that lists a day's receipts over several
 * receipt tables. Each source the filter admits adds a select and its bound values in step, and an
 * outer query sums the parts per receipt.
 */
#include "receipts/ReceiptList.h"
#include "db/RowFragments.h"
#include "db/Sql.h"

#include "school/ReceiptSources.h"

namespace vx::receipts {

BoundSql dayReceiptsSql(const QDate& date, const BookFeeFilter& filter)
{
    BoundSql out;
    QStringList selects;
    for (const school::ReceiptSource& p : school::receiptSources()) {
        // bus, hostel and activity receipts only on screens that take them
        if (!p.dayList || !filter.allows(p.allow))
            continue;
        // The arguments fill the numbered places by number, not by position, so %5 can stand
        // before %2. Table and column names come from the source table; the date stays a bound
        // value.
        QString part = (QStringLiteral("select sf.TranRefno as ref, cast(sf.%1 as text) as tranno, sf.StudentNo as studentno, "
                                      "sd.StudentName as studentname, sf.%5 - coalesce(sf.Discount, 0) as amount "
                                      "from %2 sf inner join StudentDetail sd on sd.StudentNo = sf.StudentNo "
                                      "where sf.%3 = ? and ") + activeRow("sd") + QStringLiteral(" and %4"))
                           .arg(QLatin1String(p.number), QLatin1String(p.table), QLatin1String(p.date),
                                school::liveSourceRow(p, QStringLiteral("sf")), QLatin1String(p.amount));
        out.values << date;
        if (!filter.heads(p.heads).isEmpty()) {
            // This value must follow its own part's date, since the placeholders are matched by
            // position across the whole union.
            part += QStringLiteral(" and %1 = any (cast(? as int[]))").arg(school::headColumn(p.heads, QStringLiteral("sf")));
            out.values << idArray(filter.heads(p.heads));
        }
        selects << part;
    }
    // Lines are summed only here: fees of 500 with 50 discount and of 300 under one number give
    // one row of 750. With a plain union, two equal lines would count once.
    out.sql = QStringLiteral("select ref as \"#key\", studentno as \"#StudentNo\", tranno as \"TranNo\", "
                             "studentno as \"StudentNo\", studentname as \"StudentName\", sum(amount) as \"Amount\" from (")
            + selects.join(QStringLiteral(" union all "))
            + QStringLiteral(") x group by ref, tranno, studentno, studentname order by ref desc, tranno");
    return out;
}

} // namespace vx::receipts
