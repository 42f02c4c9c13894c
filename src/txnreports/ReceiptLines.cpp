/*
 * Writes the SQL that lists receipt rows of several kinds in one common set of columns, without
 * running it. receiptLines walks a table of kinds, skips those not chosen or not allowed, and lets
 * appendKind add a select and its bound values for each of the rest. appendKind first settles the
 * placement joins, then the captions and names, then the conditions, and last chooses between a
 * line per receipt row and sums per name key. Text and values grow side by side, so their order
 * has to agree at each step.
 */
#include "txnreports/ReceiptLines.h"

#include "db/Sql.h"
#include "school/RowFragments.h"

#include <QRegularExpression>

namespace vx::txnreports {

using school::ReceiptKind;

namespace {

// Lets a kind without some column still fill its place in the select: amounts fall back to 0, and
// callers pass "null" or "''" where a zero would be wrong.
QString col(const char* expression, const char* otherwise = "0")
{
    return QLatin1String(expression ? expression : otherwise);
}

// "and <column> = any(?)" with the ids bound; nothing for no ids.
void idCondition(QString& sql, QVariantList& values, const QString& column, const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return;
    // The whole list is one array value, so the statement has a single placeholder here however
    // many ids there are.
    sql += QStringLiteral(" and %1 = any(cast(? as bigint[]))").arg(column);
    values << idArray(ids);
}

// The columns a build may read for the rows of a kind to be summed per name key.
const QSet<QString>& summedColumns()
{
    // Reading any column outside this set, such as billno or classname, makes appendKind list
    // single rows, because the summed form fills most other columns with null.
    static const QSet<QString> columns{QStringLiteral("sno"),  QStringLiteral("detail"),   QStringLiteral("feesname"),
                                       QStringLiteral("feesterm"), QStringLiteral("fees"), QStringLiteral("fine"),
                                       QStringLiteral("discount"), QStringLiteral("income")};
    return columns;
}

// The number in a text, for sorting and joining: " 0042 " gives 42, "R-42" gives null. The limit
// of 18 digits keeps the cast within bigint. The text is inserted twice, so it must not contain a
// placeholder.
QString numberKey(const QString& text)
{
    return QStringLiteral("(case when trim(%1) ~ '^[0-9]{1,18}$' then cast(trim(%1) as bigint) end)").arg(text);
}

// The kind's "kept in the trial balance" condition over its row r (and arrear due a).
QString inTrialBalance(InTB rule)
{
    // Only an explicit 'N' drops a row; a null or empty flag counts as kept.
    const QString kept = QStringLiteral("coalesce(%1, '') <> 'N'");
    switch (rule) {
    case InTB::None:
        return QString();
    case InTB::FeeHead:
        return QStringLiteral("exists (select 1 from FeesMaster t where t.FeesID = r.FeesID and %1)")
            .arg(kept.arg(QStringLiteral("t.InTB")));
    // Reads the head from the arrear due, so it works only for kinds whose placement joins bring
    // in the alias a.
    case InTB::ArrearHead:
        return QStringLiteral("exists (select 1 from FeesMaster t where t.FeesID = a.FeesID and %1)")
            .arg(kept.arg(QStringLiteral("t.InTB")));
    // Follows the period to its bus and on to the account. If a link of that chain is missing,
    // "exists" is false and the row drops out.
    case InTB::BusAccount:
        return QStringLiteral("exists (select 1 from BusFeesPeriod p join BusMaster b on b.Busid = p.Busid "
                              "join AccountMaster t on t.Acctid = b.Acctid where p.BusFeesid = r.BusFeesid and %1)")
            .arg(kept.arg(QStringLiteral("t.InTB")));
    case InTB::ActivityAccount:
        return QStringLiteral("exists (select 1 from ActivityFeesPeriod p join ActivityFees b on b.ActivityFeesid = "
                              "p.ActivityFeesid join AccountMaster t on t.Acctid = b.Acctid "
                              "where p.ActivityFeesPeriodid = r.ActivityFeesPeriodID and %1)")
            .arg(kept.arg(QStringLiteral("t.InTB")));
    case InTB::OtherHead:
        return QStringLiteral("exists (select 1 from OtherFeesMaster t where t.OtherFeesID = r.OtherFeesid and %1)")
            .arg(kept.arg(QStringLiteral("t.inTB")));
    // Not tied to the row r: the flag of this one account keeps or drops all rows of the kind
    // together.
    case InTB::ApplicationAccount:
        return QStringLiteral("exists (select 1 from AccountMaster t where t.Acctid = 'APPFEES' and %1)")
            .arg(kept.arg(QStringLiteral("t.InTB")));
    }
    return QString();
}

// Values must be appended in the order of the placeholders: detail, book, fee name, term name, the
// two dates, then the optional conditions as they are added to the where text. Moving one without
// the other binds values to the wrong place.
void appendKind(const LineKind& k, const TransactionFilters& f, QString& sql, QVariantList& values)
{
    const school::ReceiptSource& s = school::receiptSource(k.kind);
    const school::ReceiptReportColumns& c = s.report;
    const QString active = k.activePlacement ? QStringLiteral(" and ") + activeRow("se") : QString();
    QString classId, sectionId, joins;
    switch (k.placement) {
    case Placement::Own:
        classId = QStringLiteral("r.ClassID");
        sectionId = QStringLiteral("r.SectionID");
        break;
    case Placement::Inner:
        // Inner joins: a receipt whose student has no placement in the receipt's own year is left
        // out, and so is one with an inactive placement when activePlacement is set.
        joins = QStringLiteral(" join StudentDetail sd on sd.StudentNo = r.StudentNo"
                               " join StudentEduDet se on se.StudentNo = r.StudentNo and se.Studyyearid = r.Studyyearid")
              + active;
        break;
    case Placement::Arrear:
        // Class and section come from the due being paid, not from the student's placement, so se
        // is not joined here.
        joins = QStringLiteral(" join FeesArrearDetail a on a.FeesRefno = r.FeesRefno"
                               " join StudentDetail sd on sd.StudentNo = r.StudentNo");
        classId = QStringLiteral("a.Classid");
        sectionId = QStringLiteral("a.Sectionid");
        break;
    case Placement::Outer:
        // The active test belongs to the join condition here. A missing or inactive placement
        // leaves class and section empty but keeps the receipt; in the where clause the same test
        // would drop it.
        joins = QStringLiteral(" left join StudentDetail sd on sd.StudentNo = r.StudentNo"
                               " left join StudentEduDet se on se.StudentNo = r.StudentNo and se.Studyyearid = r.Studyyearid")
              + active;
        break;
    case Placement::Relieve:
        joins = QStringLiteral(" join StudentEduDet se on se.StudentNo = r.StudentNo and se.Studyyearid = r.StudyYearid")
              + active;
        break;
    }
    // Own and Arrear have set their columns above; the other placements have all joined se.
    if (classId.isEmpty()) {
        classId = QStringLiteral("se.ClassID");
        sectionId = QStringLiteral("se.SectionID");
    }
    const QString date = QStringLiteral("r.") + QLatin1String(s.date);
    // The range may be tested on another date column than the one shown as trandate, so a listed
    // date can lie outside the range.
    const QString rangeDate = QStringLiteral("r.") + QLatin1String(k.rangeDate ? k.rangeDate : s.date);
    const QString number = QStringLiteral("cast(cast(r.%1 as text) as citext)").arg(QLatin1String(s.number));
    const QString payerNo = QStringLiteral("cast(cast(%1 as text) as citext)").arg(col(c.payerNo, "null"));
    const QString amount = school::reportAmount(s);

    // the captions of the kind are bound values
    QString detail = QStringLiteral("cast(? as text)");
    values << (k.detail ? QString::fromLatin1(k.detail) : f.tcFeeName);
    QString book = QStringLiteral("cast(? as text)");
    // Bound only when the kind has no book column. Otherwise the placeholder text in book is
    // replaced below by a name or null, and a value here would shift all later ones.
    if (!c.book)
        values << QString::fromLatin1(k.noBook ? k.noBook : "");
    QString feeName = QStringLiteral("cast(? as text)");
    QString termName = QStringLiteral("cast(? as text)");
    // The first that is set wins: the name caption, the detail caption, then the caption from the
    // filters.
    const QString caption = k.nameCaption ? QString::fromLatin1(k.nameCaption)
                          : k.detail    ? QString::fromLatin1(k.detail)
                                        : f.tcFeeName;
    if (k.headName)
        values << QString::fromLatin1(k.headName);
    else if (c.feeName)
        feeName = QLatin1String(c.feeName);
    else
        values << caption;
    // With a fee-name column the term comes from the row and falls back to the fee name; without
    // one the caption is bound a second time, for the second placeholder.
    if (c.feeName)
        termName = col(c.termName, c.feeName);
    else
        values << caption;

    // names through left joins on unique keys, only those of the columns read
    const auto reads = [&](const char* column) {
        // No set of columns given means that all of them are read.
        return !f.readColumns || f.readColumns->contains(QLatin1String(column));
    };
    const QString none = QStringLiteral("null");
    // Kept as it stands before the name joins, so that these can be cut off again for the summed
    // form. From here on joins may only be appended to.
    const QString placementJoins = joins;
    if (c.nameJoins && (reads("feesname") || reads("feesterm")))
        joins += QLatin1String(c.nameJoins);
    else if (c.feeName) {
        // Without the joins the name expressions would refer to tables that are not there, so null
        // takes their place. A fixed head name stays, because its value is already bound.
        if (!k.headName)
            feeName = none;
        termName = none;
    }
    if (c.book && reads("feesbill")) {
        joins += QStringLiteral(" left join FeesBills fb on fb.FeesBillsID = %1").arg(QLatin1String(c.book));
        book = QStringLiteral("fb.FeesBillsName");
    } else if (c.book) {
        book = none;
    }
    QString className = none, sectionName = none, admnNo = none, regNo = none;
    if (reads("classname")) {
        joins += QStringLiteral(" left join StGroupDet gc on gc.StGroupDetId = %1").arg(classId);
        className = QStringLiteral("gc.StGroupDetName");
    }
    if (reads("sectionname")) {
        joins += QStringLiteral(" left join StGroupDet gs on gs.StGroupDetId = %1").arg(sectionId);
        sectionName = QStringLiteral("gs.StGroupDetName");
    }
    if (reads("admnno") || reads("regno")) {
        // One join serves both columns. A payer number that is not numeric gives a null key and
        // finds no student, and the left join still keeps the receipt.
        joins += QStringLiteral(" left join StudentDetail sx on sx.StudentNo = %1").arg(numberKey(payerNo));
        admnNo = QStringLiteral("sx.ApplicationNo");
        regNo = QStringLiteral("sx.RegNo");
    }

    // Income is the net amount: fees 500, fine 20 and discount 50 give 470. Names, types and order
    // of the columns have to match the summed select below, since both can stand in the same
    // union.
    QString select = QStringLiteral(
               "select cast(%1 as numeric) as sno, cast(r.TranRefno as citext) as tranrefno, cast(%2 as citext) as detail, "
               "cast(%3 as citext) as feesbill, cast(%4 as bigint) as bookid, %5 as billno, %6 as billkey, "
               "cast(%7 as date) as trandate, cast(r.Studyyearid as int) as studyyearid, "
               "cast(%8 as citext) as classname, cast(%9 as bigint) as classorder, ")
               .arg(QLatin1String(k.sno), detail, book, col(c.book, "null"), number, numberKey(number), date, className,
                    classId)
         + QStringLiteral("cast(%1 as citext) as sectionname, %2 as studentno, cast(%3 as citext) as admnno, "
                          "cast(%4 as citext) as regno, cast(%5 as citext) as studentname, ")
               .arg(sectionName, payerNo, admnNo, regNo, col(c.payer, "''"))
         + QStringLiteral("cast(%1 as citext) as feesname, cast(%2 as citext) as feesterm, "
                          "cast(%3 as numeric) as fees, cast(coalesce(%4, 0) as numeric) as fine, "
                          "cast(coalesce(%5, 0) as numeric) as discount, "
                          "cast(%3 + coalesce(%4, 0) - coalesce(%5, 0) as numeric) as income ")
               .arg(feeName, termName, amount, col(c.fine), col(c.discount));
    // The summed form puts this clause inside its inner select, so a condition may use r and the
    // placement aliases there, but none of the name joins. The end date is included by testing for
    // less than the day after.
    QString where = QStringLiteral(" where %1 >= ? and %1 < ? and %2")
                        .arg(rangeDate, school::liveSourceRow(s, QStringLiteral("r")));
    values << f.from << f.to.addDays(1);
    // The brackets hold a condition with "or" together, so that it cannot undo the tests before
    // it.
    if (k.rowsWith)
        where += QStringLiteral(" and (%1)").arg(QLatin1String(k.rowsWith));
    if (f.currentYear && k.year) {
        where += QStringLiteral(" and r.Studyyearid = ?");
        values << f.studyYearId;
    }
    // The None case must be skipped here: it yields empty text and would leave a bare "and" in the
    // clause.
    if (f.inTB && k.inTB != InTB::None)
        where += QStringLiteral(" and ") + inTrialBalance(k.inTB);
    if (k.heads != HeadFilter::None)
        idCondition(where, values, school::headColumn(k.heads, QStringLiteral("r")), f.allowed.heads(k.heads));
    if (k.books && c.book)
        idCondition(where, values, QLatin1String(c.book), f.books);
    if (k.termsAndFees && c.term)
        idCondition(where, values, QLatin1String(c.term), f.terms);
    if (k.termsAndFees && c.feeHead)
        idCondition(where, values, QLatin1String(c.feeHead), f.fees);
    if (k.levels) {
        idCondition(where, values, classId, f.classes);
        idCondition(where, values, sectionId, f.sections);
    }
    if (k.students)
        idCondition(where, values, QStringLiteral("r.StudentNo"), f.students);
    if (k.users)
        idCondition(where, values, QStringLiteral("r.Userid"), f.users);

    // A build that reads only the kind, its names and amounts sums the rows per name key first:
    // the names are joined and grouped on a few rows instead of on every receipt row.
    const QString nameJoins = joins.mid(placementJoins.size());
    const QString names = feeName + QLatin1Char(' ') + termName + QLatin1Char(' ') + nameJoins;
    // A name that needs a, sd or se rules out summing, as those aliases exist only inside the
    // inner select.
    static const QRegularExpression placementColumn(QStringLiteral("\\b(a|sd|se)\\.\\w"));
    static const QRegularExpression rowColumn(QStringLiteral("\\br\\.(\\w+)"));
    const bool summed = f.readColumns && QSet<QString>(*f.readColumns).subtract(summedColumns()).isEmpty()
                     && joins.startsWith(placementJoins) && !names.contains(placementColumn);
    if (!summed) {
        sql += select + QStringLiteral("from %1 r%2").arg(QLatin1String(s.table), joins) + where;
        return;
    }
    // Each column of r that the names or their joins use becomes a key, since the outer select can
    // see only what the inner one passes on. A name join on r.FeesID, for example, gives one
    // summed row per FeesID. Case is ignored because SQL would treat two spellings as the same
    // column.
    QStringList keys;
    for (const QRegularExpressionMatch& m : rowColumn.globalMatch(names))
        if (!keys.contains(QStringLiteral("r.") + m.captured(1), Qt::CaseInsensitive))
            keys << QStringLiteral("r.") + m.captured(1);
    // With fixed captions there may be no key, and the sums then form a single row. SQL returns
    // such a row even when nothing matched; "having count(*) > 0" removes it, so a kind without
    // receipts adds no line.
    const QString group = keys.isEmpty() ? QString() : QStringLiteral(" group by ") + keys.join(QStringLiteral(", "));
    keys << QStringLiteral("sum(%1) as vx_fees").arg(amount)
         << QStringLiteral("sum(coalesce(%1, 0)) as vx_fine").arg(col(c.fine))
         << QStringLiteral("sum(coalesce(%1, 0)) as vx_discount").arg(col(c.discount));
    // The captions' placeholders come before the inner select and its conditions, so the values
    // collected above fit this form in the same order.
    sql += QStringLiteral("select cast(%1 as numeric) as sno, cast(null as citext) as tranrefno, cast(%2 as citext) as detail, "
                          "cast(%3 as citext) as feesbill, cast(null as bigint) as bookid, cast(null as citext) as billno, "
                          "cast(null as bigint) as billkey, cast(null as date) as trandate, cast(null as int) as studyyearid, "
                          "cast(null as citext) as classname, cast(null as bigint) as classorder, "
                          "cast(null as citext) as sectionname, cast(null as citext) as studentno, "
                          "cast(null as citext) as admnno, cast(null as citext) as regno, cast(null as citext) as studentname, ")
               .arg(QLatin1String(k.sno), detail, book)
         + QStringLiteral("cast(%1 as citext) as feesname, cast(%2 as citext) as feesterm, cast(r.vx_fees as numeric) as fees, "
                          "cast(r.vx_fine as numeric) as fine, cast(r.vx_discount as numeric) as discount, "
                          "cast(r.vx_fees + r.vx_fine - r.vx_discount as numeric) as income ")
               .arg(feeName, termName)
         + QStringLiteral("from (select %1 from %2 r%3%4%5 having count(*) > 0) r%6")
               .arg(keys.join(QStringLiteral(", ")), QLatin1String(s.table), placementJoins, where, group, nameJoins);
}

} // namespace

// The line settings are copied as one base part, so a field added to school::ReceiptLineColumns
// arrives here by itself; kind, allow and heads are taken from the source.
LineKind lineKind(const school::ReceiptSource& source)
{
    LineKind k;
    static_cast<school::ReceiptLineColumns&>(k) = source.lines;
    k.kind = source.kind;
    k.allow = source.allow;
    k.heads = source.heads;
    return k;
}

// Uses the same two tests as receiptLines and must change together with it, or the kinds reported
// here would differ from those in the query. With nothing selected it returns an empty list
// instead of throwing.
QList<ReceiptKind> activeKinds(const QList<LineKind>& table, const TransactionFilters& f)
{
    QList<ReceiptKind> out;
    for (const LineKind& k : table)
        if (f.kinds.contains(k.kind) && f.allowed.allows(k.allow))
            out << k.kind;
    return out;
}

// Keeps the table's order and applies no filter, unlike activeKinds.
QList<ReceiptKind> tableKinds(const QList<LineKind>& table)
{
    QList<ReceiptKind> out;
    for (const LineKind& k : table)
        out << k.kind;
    return out;
}

// The branches follow the table's order, but a union promises no order of rows, so a caller that
// needs one has to sort.
BoundSql receiptLines(const QList<LineKind>& table, const TransactionFilters& f)
{
    QString x;
    QVariantList values;
    for (const LineKind& k : table) {
        if (!f.kinds.contains(k.kind) || !f.allowed.allows(k.allow))
            continue;
        // "union all" keeps equal lines; a plain "union" would merge two receipts that look alike
        // and lose one amount.
        if (!x.isEmpty())
            x += QStringLiteral("\nunion all\n");
        appendKind(k, f, x, values);
    }
    // Without a branch there is no statement to run, so the caller gets an error instead of empty
    // SQL.
    if (x.isEmpty())
        throw DbError(QStringLiteral("Select at least one kind"));
    return {x, values};
}

} // namespace vx::txnreports
