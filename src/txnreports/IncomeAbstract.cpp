/*
 * Builds one select per kind of receipt and one for the day book's vouchers, then joins them with
 * "union all" and sums or lists them for the chosen view. abstractRows collects the branches from
 * kindRows; it groups the summary, month and date views itself and hands the bill and detail views
 * to documentRows. One value list runs through these steps, so values must be appended in the
 * order of their placeholders in the final text: the branches first, then the outer conditions.
 * The rows come back with a kind's number only; its code and heading are filled in afterwards from
 * the kind list.
 */
#include "txnreports/IncomeAbstract.h"

#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/ReceiptSources.h"
#include "school/RowFragments.h"

#include <QLocale>

#include <algorithm>
#include <optional>

namespace vx::txnreports {

using school::ReceiptKind;

namespace {

// The kinds of the abstract in their order: the rows' abstract lines, then the day book's.
struct AbstractKind {
    // Both the sort place and the key: the query carries it in each row, and abstractKind finds
    // the kind again by it.
    int sno;
    QString code;
    QString head;
    QString summaryHead; // the summary's own caption
    std::optional<ReceiptKind> source; // none: the day book
};

// A source whose place is 0 or less stays out of the abstract. Where a source has no caption for
// the summary, its ordinary head is used there too.
QList<AbstractKind> abstractKinds()
{
    QList<AbstractKind> kinds;
    for (const school::ReceiptSource& s : school::receiptSources()) {
        const school::AbstractColumns& a = s.abstract;
        if (a.place > 0)
            kinds << AbstractKind{a.place, QLatin1String(a.code), QLatin1String(a.head),
                                  QLatin1String(a.summaryHead ? a.summaryHead : a.head), s.kind};
    }
    // Sources with the same place would keep their order from receiptSources(), but places need to
    // differ all the same: rows are matched to a kind by this number alone, and the first match
    // wins.
    std::stable_sort(kinds.begin(), kinds.end(), [](const AbstractKind& a, const AbstractKind& b) { return a.sno < b.sno; });
    // the day book's vouchers, last
    const int last = kinds.isEmpty() ? 0 : kinds.constLast().sno;
    // One above the highest place, so the day book sorts last: after places up to 8 it gets 9, and
    // with no receipt kinds at all it gets 1.
    kinds << AbstractKind{last + 1, QStringLiteral("DB"), QStringLiteral("DAY BOOK TRANSACTION"),
                          QStringLiteral("DAY BOOK TRANSACTION"), std::nullopt};
    return kinds;
}

// The receipt and its payer, for the bill and detail views: ref, billno, payer, classid,
// sectionid, feesname after the amounts; the joins they need.
struct DocumentColumns {
    // Pasted into the select of kindRows as they stand, so columns begins with a comma and joins
    // is either empty or begins with a space.
    QString columns, joins;
};

// Each return has to give the same six columns in the same order and with matching types, because
// the kinds' selects are joined by "union all" and documentRows reads them by name from the first
// one.
DocumentColumns documentColumns(const AbstractKind& k, AbstractView view)
{
    const bool detail = view == AbstractView::Detail;
    if (!k.source) {
        // The account name and the narration are each turned into empty text when missing; in SQL
        // a null on either side of || would make the whole payer null.
        const QString payer = detail ? QStringLiteral("coalesce((select m.AcctName from AccountMaster m where m.Acctid = r.AcctID "
                                                      "order by m.AcctName limit 1), '') || '  ' || coalesce(r.Narration, '')")
                                     : QStringLiteral("r.Narration");
        // A voucher has no class or section; the casts give the nulls the type that the receipt
        // branches have in these columns.
        return {QStringLiteral(", cast(r.TranRefno as text) as ref, cast(r.Tranno as text) as billno, cast(%1 as text) as payer, "
                               "cast(null as bigint) as classid, cast(null as bigint) as sectionid, '' as feesname")
                    .arg(payer),
                QString()};
    }
    const school::ReceiptSource& s = school::receiptSource(*k.source);
    const school::AbstractColumns& a = s.abstract;
    const QString number = QStringLiteral("cast(r.%1 as text)").arg(QLatin1String(s.number));
    const QString feesName = a.feesName ? QLatin1String(a.feesName) : QLatin1String(s.report.termName);
    // Rows that hold their own class and section need no joins. Their branch then has no
    // study-year placeholder, and kindRows binds no value for it.
    if (a.ownPlacement)
        return {QStringLiteral(", cast(r.TranRefno as text) as ref, %1 as billno, cast(%2 as text) as payer, "
                               "cast(r.ClassID as bigint) as classid, cast(r.SectionID as bigint) as sectionid, "
                               "cast(%3 as text) as feesname")
                    .arg(number, QLatin1String(a.payer), feesName),
                QString()};
    // the student and his placement of the working year, when he has one
    QString joins = QStringLiteral(" left join StudentDetail sd on sd.StudentNo = r.StudentNo"
                                   " left join StudentEduDet se on se.StudentNo = r.StudentNo and se.Studyyearid = ?");
    if (a.nameJoins)
        joins += QLatin1String(s.report.nameJoins);
    const QString payer = QLatin1String(detail && a.detailPayer ? a.detailPayer : a.payer);
    return {QStringLiteral(", cast(r.TranRefno as text) as ref, %1 as billno, cast(%2 as text) as payer, "
                           "cast(se.ClassID as bigint) as classid, cast(se.SectionID as bigint) as sectionid, "
                           "cast(%3 as text) as feesname")
                .arg(number, payer, feesName),
            joins};
}

// The kind's rows as (sno, day, income, expense[, documents]) within the range; values appended.
QString kindRows(const AbstractKind& k, AbstractView view, const AbstractRequest& r, QVariantList& values)
{
    const bool documents = view == AbstractView::Bill || view == AbstractView::Detail;
    // A given day replaces both ends of the range, but only for the bill and detail views; the
    // grouped views keep the full range.
    const QDate from = documents && r.day ? *r.day : r.from;
    const QDate to = documents && r.day ? *r.day : r.to;
    // the summary, month and date views take each kind's sums per day
    const QString sum = documents ? QString() : QStringLiteral("sum");
    DocumentColumns doc;
    if (documents) {
        doc = documentColumns(k, view);
        // The placement join holds a placeholder and stands before the where clause, so the study
        // year has to be bound ahead of the two dates. Another placeholder in the joins would need
        // its own value here.
        if (doc.joins.contains(QLatin1Char('?')))
            values << r.studyYearId;
    }
    QString sql;
    if (!k.source) {
        // day-book vouchers: every row but the cash side, credits as income and debits as expense
        sql = QStringLiteral("select %1 as sno, cast(r.Trandate as date) as day, "
                             "%5(case when r.Trantype = 'C' then r.Amount else 0 end) as income, "
                             "%5(case when r.Trantype = 'D' then r.Amount else 0 end) as expense%3 "
                             "from AccTran r%4 where r.Trandate >= ? and r.Trandate < ? and r.TranMode = 'DB' "
                             "and r.AcctID <> 'CASH' and %2")
                  .arg(k.sno)
                  .arg(school::liveRow(QStringLiteral("r")), doc.columns, doc.joins, sum);
        // The upper end is the day after, compared with "<", so times on the last day count: up to
        // 31 March means before 1 April, and a voucher of 31 March 17:30 is in.
        values << from << to.addDays(1);
        // Column 2 is the day; sno is a constant and needs no grouping. The head filter further
        // down is not applied to the day book.
        return documents ? sql : sql + QStringLiteral(" group by 2");
    }
    const school::ReceiptSource& s = school::receiptSource(*k.source);
    // A fine adds to the income while a discount is shown as expense instead of being taken off:
    // an amount of 500 with a fine of 20 and a discount of 50 gives income 520 and expense 50.
    QString income = school::reportAmount(s);
    if (s.report.fine)
        income += QStringLiteral(" + coalesce(%1, 0)").arg(QLatin1String(s.report.fine));
    const QString live = s.abstract.live ? QLatin1String(s.abstract.live) : school::liveSourceRow(s, QStringLiteral("r"));
    const QString expense =
        s.report.discount ? QStringLiteral("coalesce(%1, 0)").arg(QLatin1String(s.report.discount)) : QStringLiteral("0");
    const QString date = QStringLiteral("r.") + QLatin1String(s.date);
    // %9 is "sum" for the grouped views and empty for bill and detail, where plain brackets
    // remain. All markers are filled in one call, so a percent sign inside an inserted fragment is
    // not taken for a marker.
    sql = QStringLiteral("select %1 as sno, cast(%2 as date) as day, %9(%3) as income, %9(%4) as expense%7 from %5 r%8 "
                         "where %2 >= ? and %2 < ? and %6")
              .arg(QString::number(k.sno), date, income, expense, QLatin1String(s.table), live, doc.columns, doc.joins, sum);
    values << from << to.addDays(1);
    const QList<qint64> heads = r.filter.heads(s.heads);
    // No heads means no restriction, not an empty result. The ids travel as one array value, after
    // the dates.
    if (!heads.isEmpty()) {
        sql += QStringLiteral(" and %1 = any(cast(? as bigint[]))").arg(school::headColumn(s.heads, QStringLiteral("r")));
        values << idArray(heads);
    }
    return documents ? sql : sql + QStringLiteral(" group by 2");
}

// The number must come from the same list, as it does for rows of branches built from it; any
// other number is undefined behaviour. The result points into the list, which has to outlive it.
const AbstractKind& abstractKind(const QList<AbstractKind>& kinds, int sno)
{
    for (const AbstractKind& k : kinds)
        if (k.sno == sno)
            return k;
    Q_UNREACHABLE();
}

// The bill view sums per receipt; the detail view keeps each source row.
QList<AbstractRow> documentRows(QSqlDatabase db, const QList<AbstractKind>& kinds, AbstractView view,
                                const AbstractRequest& request,
                                const QStringList& branches, QVariantList& values)
{
    const bool bill = view == AbstractView::Bill;
    // Always true, so that conditions can be added with "and" without asking whether they are the
    // first.
    QString where = QStringLiteral(" where true");
    if (!request.reference.isEmpty()) {
        where += QStringLiteral(" and x.ref = ?");
        // Bound after the values of all branches, since the outer condition follows them in the
        // text.
        values << request.reference;
    }
    // Sorts receipt numbers by value, so "9" comes before "10". Text that is not 1 to 18 digits
    // gives null and sorts last; 18 digits still fit a bigint, so the cast cannot overflow.
    const QString number = QStringLiteral("(case when trim(x.billno) ~ '^[0-9]{1,18}$' then cast(trim(x.billno) as bigint) end)");
    // The bill view groups by all of these, so one voucher number with two narrations makes two
    // lines.
    const QString keys = QStringLiteral("x.sno, x.day, x.billno, x.payer, x.classid, x.sectionid, x.ref");
    const QString sql =
        bill ? QStringLiteral("select %1, '' as feesname, sum(x.income) as income, sum(x.expense) as expense, %2 as billkey from (\n%3\n) as x%4 "
                              "group by %1 order by x.sno, x.day, billkey nulls last, x.billno, x.ref")
                   .arg(keys, number, branches.join(QStringLiteral("\nunion all\n")), where)
             : QStringLiteral("select %1, x.feesname, x.income, x.expense, %2 as billkey from (\n%3\n) as x%4 "
                              "order by x.sno, billkey nulls last, x.billno, x.ref, x.day")
                   .arg(keys, number, branches.join(QStringLiteral("\nunion all\n")), where);
    // Class and section names both come from StGroupDet, hence the two aliases. Left joins keep
    // lines without a placement, whose amounts would otherwise be missing from the view.
    QSqlQuery q = execQuery(db,
                            QStringLiteral("select y.sno, y.day, y.billno, y.payer, gc.StGroupDetName, gs.StGroupDetName, y.ref, "
                                           "y.feesname, y.income, y.expense from (%1) as y "
                                           "left join StGroupDet gc on gc.StGroupDetId = y.classid "
                                           "left join StGroupDet gs on gs.StGroupDetId = y.sectionid")
                                .arg(sql),
                            values);
    QList<AbstractRow> rows;
    while (nextRow(q)) {
        AbstractRow row;
        row.sno = q.value(0).toInt();
        row.day = q.value(1).toDate();
        row.year = row.day.year();
        row.month = row.day.month();
        row.billNo = q.value(2).toString();
        row.payer = q.value(3).toString();
        row.className = q.value(4).toString();
        row.sectionName = q.value(5).toString();
        row.reference = q.value(6).toString();
        row.feesName = q.value(7).toString();
        row.income = Money::fromVariant(q.value(8));
        row.expense = Money::fromVariant(q.value(9));
        const AbstractKind& k = abstractKind(kinds, row.sno);
        row.kind = k.code;
        row.head = k.head;
        rows << row;
    }
    return rows;
}

} // namespace

// The month counts from 1; outside 1 to 12 QLocale has no name and only the dash and the year are
// left.
QString monthName(int month, int year)
{
    return QLocale(QLocale::English).monthName(month, QLocale::ShortFormat) + QLatin1Char('-') + QString::number(year);
}

QList<AbstractRow> abstractRows(QSqlDatabase db, AbstractView view, const AbstractRequest& request)
{
    QVariantList values;
    QStringList branches;
    const QList<AbstractKind> kinds = abstractKinds();
    // The summary ignores the requested kind because it shows a line for each. The other views
    // leave unwanted kinds out of the query altogether, values included.
    for (const AbstractKind& k : kinds)
        if (view == AbstractView::Summary || request.kind.isEmpty() || request.kind.compare(k.code, Qt::CaseInsensitive) == 0)
            branches << kindRows(k, view, request, values);
    if (view == AbstractView::Bill || view == AbstractView::Detail)
        return documentRows(db, kinds, view, request, branches, values);
    // The same text serves as select list, grouping and order, so a column added here also shifts
    // the positions read below.
    QString keys = QStringLiteral("x.sno");
    if (view == AbstractView::Month)
        keys += QStringLiteral(", extract(year from x.day)::int, extract(month from x.day)::int");
    if (view == AbstractView::Date)
        keys += QStringLiteral(", extract(year from x.day)::int, extract(month from x.day)::int, x.day");
    QString where = QStringLiteral(" where true");
    // Year and month narrow the date view only; the month view still lists each month of the range
    // that has rows.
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
        // The amounts move with the number of keys: income is column 1 in the summary, 3 in the
        // month view and 4 in the date view, with expense right after it.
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
        // Grouping by sno leaves at most one row per kind, so the inner loop either replaces the
        // blank line with that row or leaves its default amounts.
        for (const AbstractKind& k : kinds) {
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
        const AbstractKind& k = abstractKind(kinds, r.sno);
        r.kind = k.code;
        r.head = view == AbstractView::Summary ? k.summaryHead : k.head;
    }
    return rows;
}

} // namespace vx::txnreports
