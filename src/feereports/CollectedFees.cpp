/*
 * Reads collected fees into CollectionRow lists, by two routes that share one row reader.
 * gatherCollections walks the receipt sources; for each one wanted, kindSql turns its description
 * into SQL fragments and readKind joins them into a single grouped query. allStudentFees starts
 * from the dues instead, so it also lists those with nothing paid. Both queries must return the
 * same twelve columns in the same order for readCollectionRows. Values are bound by position, so
 * each value list has to be filled in the order its question marks appear in the finished SQL.
 */
#include "feereports/CollectedFees.h"
#include "feereports/FeeReportSql.h"
#include "school/ReceiptSources.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/RowFragments.h"

namespace vx::feereports {

namespace {

// One kind's receipts: table (alias sfc), its amount, ids, names, date column and extra
// conditions; school fees and arrears keep positive groups only.
struct KindSql {
    QString kind;
    QString from;        // "X as sfc [join ...]"
    // True turns the join to StudentEduDet into a left join, which keeps receipts whose payer has
    // no placement in that study year.
    bool outerPlacement = false;
    QString amount;
    QString feeId, termId;
    QString feeName, termName; // expressions over the grouped row g (fid, tid)
    QString dateColumn;
    QString cancel = school::liveRow("sfc");
    QString extra;             // further conditions, values in extraValues
    QVariantList extraValues;
    QVariantList nameValues;   // values of feeName/termName, bound first
    bool positiveOnly = false;
    QString name = QStringLiteral("sed.StudentName");
};

// Rows of student no, name, class, section, class id, section id, year, fee id, term id, fee
// name, term name and amount.
QList<CollectionRow> readCollectionRows(const QString& sql, const QVariantList& v, const QString& kind)
{
    // Columns are read by position, and a null id becomes 0. Amounts arrive as text, so they reach
    // Money without passing through a floating-point number.
    QSqlQuery q = runQuery(sql, v);
    QList<CollectionRow> out;
    while (nextRow(q)) {
        CollectionRow c;
        c.studentNo = q.value(0).toLongLong();
        c.studentName = q.value(1).toString();
        c.className = q.value(2).toString();
        c.sectionName = q.value(3).toString();
        c.classId = q.value(4).toLongLong();
        c.sectionId = q.value(5).toLongLong();
        c.year = q.value(6).toInt();
        c.kind = kind;
        c.feeId = q.value(7).toLongLong();
        c.termId = q.value(8).toLongLong();
        c.feeName = q.value(9).toString();
        c.termName = q.value(10).toString();
        c.amount = Money::fromText(q.value(11).toString());
        out.append(c);
    }
    return out;
}

// Fragments and values are added in step: names, extra conditions, levels, year, dates. A new
// condition needs its value appended at the same point.
QList<CollectionRow> readKind(const CollectionRequest& r, const KindSql& k)
{
    QVariantList v = k.nameValues;
    QString where = k.cancel + k.extra;
    v += k.extraValues;
    where += levelFilterSql(QStringLiteral("sed"), r.levels, v);
    if (r.currentYearOnly) {
        where += QStringLiteral(" and sfc.Studyyearid = ?");
        v << r.workingYear;
    }
    // The cast drops the time of day, so a receipt stamped 17:30 on the last day still counts.
    if (r.dateCheck) {
        where += QStringLiteral(" and cast(%1 as date) between ? and ?").arg(k.dateColumn);
        v << r.from << r.to;
    }
    // The inner query groups by student, placement, year, fee and term; the outer one then looks
    // names up once per group. Placement is joined on the receipt's own study year, so an old
    // receipt shows the class of that year. The having clause tests the group's sum, not single
    // receipts: 500 and -200 stay as 300, while 500 and -500 drop out.
    const QString sql = QStringLiteral(
        "select g.sno, g.sname, coalesce(%1, ''), coalesce(%2, ''), g.cid, g.sid, g.yr, g.fid, g.tid, "
        "  coalesce(%3, ''), coalesce(%4, ''), cast(g.amt as text) "
        "from (select sfc.StudentNo as sno, %5 as sname, sed.ClassID as cid, sed.SectionID as sid, "
        "             sfc.Studyyearid as yr, %6 as fid, %7 as tid, sum(%8) as amt "
        "      from %9 %10 join StudentEduDet as sed on sfc.StudentNo = sed.StudentNo "
        "        and sfc.Studyyearid = sed.Studyyearid "
        "      where %11 "
        "      group by sfc.StudentNo, %5, sed.ClassID, sed.SectionID, sfc.Studyyearid, %6, %7 %12) as g")
                            .arg(levelNameByIdSql(QStringLiteral("g.cid")), levelNameByIdSql(QStringLiteral("g.sid")),
                                 k.feeName, k.termName, k.name, k.feeId, k.termId, k.amount, k.from)
                            .arg(k.outerPlacement ? QStringLiteral("left") : QString(), where,
                                 k.positiveOnly ? QStringLiteral("having sum(%1) > 0").arg(k.amount) : QString());
    return readCollectionRows(sql, v, k.kind);
}

// A null pointer comes out as an empty string, so an absent fragment adds nothing to the SQL.
QString text(const char* sql)
{
    return QLatin1String(sql);
}

// The kind's receipts as its row has them.
KindSql kindSql(const CollectionRequest& r, const school::ReceiptSource& s)
{
    const school::CollectedColumns& c = s.collected;
    KindSql k;
    k.kind = text(c.code);
    // The alias sfc is fixed here because readKind and the column fragments refer to it.
    k.from = text(s.table) + QStringLiteral(" as sfc") + text(c.joins);
    k.dateColumn = school::sourceColumn(s.date, QStringLiteral("sfc"));
    k.cancel = school::liveSourceRow(s, QStringLiteral("sfc"));
    k.amount = text(c.amount);
    k.feeId = text(c.feeId);
    k.termId = text(c.termId);
    if (c.namedByRequest) {
        k.feeName = k.termName = QStringLiteral("cast(? as text)");
        // The caption is listed twice because fee name and term name each carry their own question
        // mark.
        k.nameValues = {r.tcCaption, r.tcCaption};
    } else {
        // A source without a short name falls back to its full name even when short ones are asked
        // for.
        k.feeName = text(r.shortNames && c.shortFeeName ? c.shortFeeName : c.feeName);
        k.termName = text(r.shortNames && c.shortTermName ? c.shortTermName : c.termName);
    }
    // a payer who is no student is named by his detail, without a placement
    if (s.payerDetail) {
        k.outerPlacement = true;
        k.name = QStringLiteral("coalesce(sed.StudentName, sfc.%1)").arg(text(s.payerDetail));
    }
    // idListSql gets k.extraValues to fill with the ids for its condition; readKind binds them
    // right after the name values.
    if (s.heads != school::HeadFilter::None)
        k.extra = QStringLiteral(" and ")
                + idListSql(school::headColumn(s.heads, QStringLiteral("sfc")), r.filter.heads(s.heads), k.extraValues);
    k.positiveOnly = c.positiveOnly;
    return k;
}

} // namespace

// Does not test r.kinds or whether the filter allows the source; gatherCollections does that
// before calling. The filter's fee heads still apply.
QList<CollectionRow> collectedRows(const CollectionRequest& r, const school::ReceiptSource& source)
{
    return readKind(r, kindSql(r, source));
}

QList<CollectionRow> gatherCollections(const CollectionRequest& r)
{
    QList<CollectionRow> out;
    // Runs one query per accepted source. A source without a collected code is passed over, and a
    // kind listed twice in the request is still read once per source.
    for (const school::ReceiptSource& s : school::receiptSources())
        if (s.collected.code && r.kinds.contains(s.kind) && r.filter.allows(s.allow))
            out += collectedRows(r, s);
    return out;
}

// Uses only the working year, fee filter and levels of the request; its dates and kinds have no
// effect. Payments are summed per due in the lateral join, so several receipts do not multiply the
// due's row, and a due without receipts counts as 0. Two dues of the same fee and term, paid 300
// and 0, give one row of 300.
QList<CollectionRow> allStudentFees(const CollectionRequest& r)
{
    QVariantList v{r.workingYear};
    const QString filter = feeFilterSql(QStringLiteral("sfd.FeesID"), r.filter, v);
    // The level filter brings its own leading "and", while the fee filter does not; hence the two
    // stand side by side in the where clause.
    const QString levels = levelFilterSql(QStringLiteral("sed"), r.levels, v);
    const QString sql = (QStringLiteral(
        "select sed.StudentNo, sed.StudentName, coalesce(%1, ''), coalesce(%2, ''), sed.ClassID, sed.SectionID, "
        "  sed.Studyyearid, sfd.FeesID, sfd.FeesTermID, "
        "  coalesce((select FeesName from FeesMaster where FeesID = sfd.FeesID), ''), "
        "  coalesce((select FeesTermName from FeesTermMaster where FeesTermID = sfd.FeesTermID), ''), "
        "  cast(sum(coalesce(p.paid, 0)) as text) "
        "from StudentEduDet as sed "
        "join StudentFeesDetail as sfd on sfd.StudentNo = sed.StudentNo and sfd.Studyyearid = sed.Studyyearid "
        "left join lateral (select sum(c.FeesAmount) as paid from StudentFeesCollection as c "
        "                   where c.StudentNo = sfd.StudentNo and c.FeesRefno = sfd.FeesRefno "
        "                     and c.Studyyearid = sfd.Studyyearid and ") + school::liveRow("c") + QStringLiteral(") as p on true "
        "where sed.Studyyearid = ? and ") + activeRow("sed") + QStringLiteral(" and ") + school::liveRow("sfd") + QStringLiteral(" and %3%4 "
        "group by sed.StudentNo, sed.StudentName, sed.ClassID, sed.SectionID, sed.Studyyearid, sfd.FeesID, sfd.FeesTermID"))
                            .arg(classNameSql(QStringLiteral("sed")), sectionNameSql(QStringLiteral("sed")), filter,
                                 levels);
    return readCollectionRows(sql, v, QStringLiteral("SF"));
}

} // namespace vx::feereports
