#include "txnreports/IncomeAbstract.h"

#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/ReceiptSources.h"
#include "school/RowFragments.h"

#include <QLocale>

namespace vx::txnreports {

using school::ReceiptKind;

namespace {

enum class HeadFilter { None, SchoolFee, OtherFee };

// The kinds of the abstract, in their order; null source: the day book.
struct AbstractKind {
    int sno;
    const char* code;
    const char* head;
    const char* summaryHead; // the summary's own caption; null: head
    std::optional<ReceiptKind> source;
    HeadFilter filter;
};

const QList<AbstractKind> kAbstractKinds{
    {1, "AP", "APPLICATION FEES COLLECTION", nullptr, ReceiptKind::Application, HeadFilter::None},
    {2, "SF", "STUDENT FEES COLLECTION", nullptr, ReceiptKind::SchoolFee, HeadFilter::SchoolFee},
    {3, "BF", "BUS FEES COLLECTION", nullptr, ReceiptKind::Bus, HeadFilter::None},
    {4, "HF", "HOSTEL FEES COLLECTION", "Hostel FEES COLLECTION", ReceiptKind::Hostel, HeadFilter::None},
    {5, "AF", "ACTIVITY FEES COLLECTION", nullptr, ReceiptKind::Activity, HeadFilter::None},
    {6, "OF", "OTHER FEES COLLECTION", nullptr, ReceiptKind::OtherFee, HeadFilter::OtherFee},
    {7, "FA", "FEES ARREAR COLLECTION", nullptr, ReceiptKind::Arrear, HeadFilter::None},
    {8, "TC", "TC FEES COLLECTION", nullptr, ReceiptKind::Certificate, HeadFilter::None},
    {9, "DB", "DAY BOOK TRANSACTION", nullptr, std::nullopt, HeadFilter::None},
};

// The kind's rows as (sno, day, income, expense) within the range; values appended.
QString kindRows(const AbstractKind& k, const AbstractRequest& r, QVariantList& values)
{
    QString sql;
    if (!k.source) {
        // day-book vouchers: every row but the cash side, credits as income and debits as expense
        sql = QStringLiteral("select %1 as sno, cast(r.Trandate as date) as day, "
                             "case when r.Trantype = 'C' then r.Amount else 0 end as income, "
                             "case when r.Trantype = 'D' then r.Amount else 0 end as expense "
                             "from AccTran r where r.Trandate >= ? and r.Trandate < ? and r.TranMode = 'DB' "
                             "and r.AcctID <> 'CASH' and %2")
                  .arg(k.sno)
                  .arg(school::liveRow(QStringLiteral("r")));
        values << r.from << r.to.addDays(1);
        return sql;
    }
    const school::ReceiptSource& s = school::receiptSource(*k.source);
    QString income = QStringLiteral("coalesce(r.%1, 0)").arg(QLatin1String(s.amount));
    if (s.report.fine)
        income += QStringLiteral(" + coalesce(%1, 0)").arg(QLatin1String(s.report.fine));
    QString live = school::liveSourceRow(s, QStringLiteral("r"));
    if (*k.source == ReceiptKind::Certificate) {
        income = QStringLiteral("coalesce(r.TCFee, 0) + coalesce(r.OtherFee, 0)");
        live = QStringLiteral("r.Relieved = 'Y'");
    }
    const QString expense =
        s.report.discount ? QStringLiteral("coalesce(%1, 0)").arg(QLatin1String(s.report.discount)) : QStringLiteral("0");
    const QString date = QStringLiteral("r.") + QLatin1String(s.date);
    sql = QStringLiteral("select %1 as sno, cast(%2 as date) as day, %3 as income, %4 as expense from %5 r "
                         "where %2 >= ? and %2 < ? and %6")
              .arg(QString::number(k.sno), date, income, expense, QLatin1String(s.table), live);
    values << r.from << r.to.addDays(1);
    const QList<qint64>& heads = k.filter == HeadFilter::SchoolFee ? r.filter.schoolFeeIds : r.filter.otherFeeIds;
    if (k.filter != HeadFilter::None && !heads.isEmpty()) {
        sql += QStringLiteral(" and r.%1 = any(cast(? as bigint[]))")
                   .arg(k.filter == HeadFilter::SchoolFee ? QStringLiteral("FeesID") : QStringLiteral("OtherFeesid"));
        values << idArray(heads);
    }
    return sql;
}

const AbstractKind* abstractKind(int sno)
{
    for (const AbstractKind& k : kAbstractKinds)
        if (k.sno == sno)
            return &k;
    return nullptr;
}

} // namespace

QString monthName(int month, int year)
{
    return QLocale(QLocale::English).monthName(month, QLocale::ShortFormat) + QLatin1Char('-') + QString::number(year);
}

QList<AbstractRow> abstractRows(QSqlDatabase db, AbstractView view, const AbstractRequest& request)
{
    QVariantList values;
    QStringList branches;
    for (const AbstractKind& k : kAbstractKinds)
        if (view == AbstractView::Summary || request.kind.isEmpty() || request.kind.compare(QLatin1String(k.code), Qt::CaseInsensitive) == 0)
            branches << kindRows(k, request, values);
    QString keys = QStringLiteral("x.sno");
    if (view == AbstractView::Month)
        keys += QStringLiteral(", extract(year from x.day)::int, extract(month from x.day)::int");
    if (view == AbstractView::Date)
        keys += QStringLiteral(", extract(year from x.day)::int, extract(month from x.day)::int, x.day");
    QString where = QStringLiteral(" where true");
    if (view == AbstractView::Date && request.year > 0) {
        where += QStringLiteral(" and extract(year from x.day) = ?");
        values << request.year;
    }
    if (view == AbstractView::Date && request.month > 0) {
        where += QStringLiteral(" and extract(month from x.day) = ?");
        values << request.month;
    }
    QSqlQuery q = execQuery(db,
                            QStringLiteral("select %1, sum(x.income), sum(x.expense) from (\n").arg(keys)
                                + branches.join(QStringLiteral("\nunion all\n"))
                                + QStringLiteral("\n) as x%1 group by %2 order by %2").arg(where, keys),
                            values);
    QList<AbstractRow> rows;
    while (nextRow(q)) {
        AbstractRow row;
        row.sno = q.value(0).toInt();
        int col = 1;
        if (view != AbstractView::Summary) {
            row.year = q.value(col++).toInt();
            row.month = q.value(col++).toInt();
        }
        if (view == AbstractView::Date)
            row.day = q.value(col++).toDate();
        row.income = Money::fromVariant(q.value(col++));
        row.expense = Money::fromVariant(q.value(col));
        rows << row;
    }
    if (view == AbstractView::Summary) {
        // a line for every kind, also without rows
        QList<AbstractRow> all;
        for (const AbstractKind& k : kAbstractKinds) {
            AbstractRow line;
            line.sno = k.sno;
            for (const AbstractRow& r : rows)
                if (r.sno == k.sno)
                    line = r;
            all << line;
        }
        rows = all;
    }
    for (AbstractRow& r : rows) {
        const AbstractKind* k = abstractKind(r.sno);
        r.kind = QLatin1String(k->code);
        r.head = QLatin1String(view == AbstractView::Summary && k->summaryHead ? k->summaryHead : k->head);
    }
    return rows;
}

} // namespace vx::txnreports
