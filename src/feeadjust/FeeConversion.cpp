#include "feeadjust/FeeConversion.h"

#include "db/Rights.h"
#include "collection/DuesRule.h"
#include "collection/ReceiptWrite.h"
#include "core/TypedNumber.h"
#include "db/Levels.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "feeadjust/FeeNames.h"
#include "school/ReceiptSources.h"
#include "school/RowFragments.h"
#include "school/Posting.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace vx::feeadjust {

using namespace vx::collection;

namespace {

// The search's placement rows, fee rows, heads and terms, with its filters; values appended.
QString searchFromWhere(const ConversionSearch& search, int studyYearId, QVariantList& values)
{
    QString sql = QStringLiteral(
        " from StudentEduDet as s join StudentDetail as sd on s.StudentNo = sd.StudentNo "
        " and coalesce(s.Active, '') <> 'N' and s.StudyYearid = ? "
        "join StudentFeesDetail as f on s.StudentNo = f.StudentNo and f.StudyYearid = s.StudyYearid "
        "join FeesMaster as fm on f.FeesID = fm.FeesID join FeesTermMaster as ft on ft.FeesTermID = f.FeesTermID "
        "where true");
    values << studyYearId;
    if (search.studentNo != 0) {
        sql += QStringLiteral(" and s.StudentNo = ?");
        values << search.studentNo;
    }
    if (hasText(search.feesName)) {
        sql += QStringLiteral(" and f.FeesID = ") + feeIdByNameSql();
        values << search.feesName;
    }
    if (hasText(search.termName)) {
        sql += QStringLiteral(" and f.FeesTermID = ") + termIdByNameSql();
        values << search.termName;
    }
    if (hasText(search.className)) {
        sql += QStringLiteral(" and s.ClassID = ") + levelIdByNameSql(LevelClass);
        values << search.className;
    }
    if (hasText(search.sectionName)) {
        sql += QStringLiteral(" and s.SectionID = ") + levelIdByNameSql(LevelSection);
        values << search.sectionName;
    }
    return sql;
}

const QString kSearchOrder = QStringLiteral(
    " order by s.ClassID nulls first, s.SectionID nulls first, s.StudentName, f.EntryDate nulls first, "
    "f.LastDate nulls first, f.FeesRefno");

// The state of each listed fee row of the year, by number (refnos: an array; the year bound): its
// amounts, and what its live lines paid and how many there are, the live lines being its
// student's payments of the year under its number.
QString statesOf(const QString& refnos)
{
    return QStringLiteral(
    "select d.FeesRefno, d.StudentNo, d.FeesAmount, coalesce(d.FeesAmount, 0) as fees, coalesce(d.ConAmount, 0) as con, "
    "coalesce(d.ExcAmount, 0) as exc, coalesce(sum(c.FeesAmount), 0) as paid, count(c.FeesRefno) as lines "
    "from StudentFeesDetail as d left join StudentFeesCollection as c on c.FeesRefno = d.FeesRefno "
    "and c.StudentNo = d.StudentNo and c.Studyyearid = d.Studyyearid and ") + school::liveRow("c") + QStringLiteral(" "
    "where d.FeesRefno = any(%1) and d.Studyyearid = ? "
    "group by d.FeesRefno, d.StudentNo, d.FeesAmount, d.ConAmount, d.ExcAmount").arg(refnos);
}

QList<FeeRowState> readStates(QSqlDatabase db, const QList<qint64>& refnos, int studyYearId)
{
    QList<FeeRowState> out;
    if (refnos.isEmpty())
        return out;
    QSqlQuery q = execQuery(db,
        QStringLiteral("select FeesRefno, cast(fees as text), cast(con as text), cast(exc as text), cast(paid as text), "
                       "lines from (") + statesOf(QStringLiteral("cast(? as int[])")) + QStringLiteral(") as s order by FeesRefno, StudentNo, FeesAmount"),
        {idArray(refnos), studyYearId}, RowFetch::AllAtOnce);
    while (nextRow(q)) {
        FeeRowState s;
        s.feesRefno = q.value(0).toLongLong();
        s.feesAmount = Money::fromVariant(q.value(1));
        s.conAmount = Money::fromVariant(q.value(2));
        s.excAmount = Money::fromVariant(q.value(3));
        s.paid = Money::fromVariant(q.value(4));
        s.lines = q.value(5).toInt();
        out << s;
    }
    return out;
}

Money paidOf(const ConvertedRow& row)
{
    Money paid;
    for (const PaidLine& l : row.lines)
        paid += l.amount;
    return paid;
}

Money nonNegative(Money m)
{
    return m < Money() ? Money() : m;
}

// What a converted fee row still has open after the conversion: its lines keep at most the new amount.
Money convertedOpen(const ConvertedRow& row, Money newAmount)
{
    return nonNegative(newAmount - row.state.conAmount - row.state.excAmount - std::min(paidOf(row), newAmount));
}

} // namespace

BoundSql conversionSearchStatement(const ConversionSearch& search, int studyYearId)
{
    BoundSql q;
    q.sql = QStringLiteral(
        "select f.FeesRefno as \"#key\", s.StudentNo as \"#StudentNo\", 0 as \"SNo\", s.StudentNo as \"StudentNo\", "
        " s.StudentName as \"StudentName\", f.FeesRefno as \"FeesRefno\", fm.FeesName as \"FeesName\", "
        " ft.FeesTermName as \"FeesTermName\", to_char(f.EntryDate, 'DD/MM/YYYY') as \"Entry Date\", "
        " to_char(f.LastDate, 'DD/MM/YYYY') as \"Last Date\", coalesce(f.FeesAmount, 0) as \"FeesAmount\", "
        " (select sum(c.FeesAmount + coalesce(c.Discount, 0)) from StudentFeesCollection as c "
        "  where c.FeesRefno = f.FeesRefno and c.StudentNo = f.StudentNo and c.Studyyearid = f.Studyyearid "
        "  and ") + school::liveRow("c") + QStringLiteral(") as \"Paid\"");
    q.sql += searchFromWhere(search, studyYearId, q.values) + kSearchOrder;
    return q;
}

Money conversionAmount(const QString& typed)
{
    const std::optional<Money> m = parseTypedMoney(typed);
    if (!m)
        throw DbError(QStringLiteral("Invalid Amount"));
    return *m;
}

QList<ExcessRow> excessRows(const QList<ConvertedRow>& rows, Money newAmount)
{
    QList<ExcessRow> out;
    for (const ConvertedRow& r : rows) {
        const Money paid = paidOf(r);
        if (paid > newAmount)
            out.append({r.state.feesRefno, r.studentNo, r.studentName, r.feesName, r.termName, paid, paid - newAmount});
    }
    return out;
}

ConversionProposal buildProposal(const QList<ConvertedRow>& rows, Money newAmount,
                                 const QList<ConversionTarget>& targets, const TargetLookup& lookup)
{
    ConversionProposal p;
    p.newAmount = newAmount;
    QHash<qint64, const ConvertedRow*> converted;
    for (const ConvertedRow& r : rows) {
        p.newAmounts.append({r.state.feesRefno, r.studentNo, r.studentName, r.feesName, r.termName, r.entryDate,
                             r.lastDate, r.state.feesAmount, newAmount});
        converted.insert(r.state.feesRefno, &r);
    }
    p.excess = excessRows(rows, newAmount);

    QHash<qint64, Money> openLeft;                 // per target fee row
    QHash<QPair<int, qint64>, Money> capLeft;      // per target and fee row
    for (const ConvertedRow& r : rows) {
        if (!(paidOf(r) > newAmount))
            continue;
        Money remainder = newAmount;
        for (const PaidLine& line : r.lines) {
            if (line.amount <= remainder) {
                remainder -= line.amount;
                continue;
            }
            const Money keeps = remainder;
            Money surplus = line.amount - remainder;
            remainder = Money();
            const int cut = int(p.cuts.size());
            p.cuts.append({r.state.feesRefno, r.studentNo, line, keeps});
            bool discountPlaced = !keeps.isZero() || line.discount.isZero();
            for (int k = 0; k < targets.size(); ++k) {
                const std::optional<TargetRow> target = lookup(r.studentNo, k);
                if (!target)
                    throw DbError(kInvalidFeesAdded);
                if (surplus.isZero())
                    continue;
                const qint64 refno = target->state.feesRefno;
                if (!openLeft.contains(refno)) {
                    const ConvertedRow* own = converted.value(refno);
                    openLeft.insert(refno, own ? convertedOpen(*own, newAmount) : nonNegative(target->open));
                }
                const QPair<int, qint64> capKey{k, refno};
                if (!capLeft.contains(capKey))
                    capLeft.insert(capKey, targets[k].cap);
                const Money give = std::min({surplus, openLeft[refno], capLeft[capKey]});
                if (give.isZero())
                    continue;
                NewLine n;
                n.cut = cut;
                n.feesRefno = refno;
                n.feesId = target->feesId;
                n.termId = target->termId;
                n.feesName = target->feesName;
                n.termName = target->termName;
                n.amount = give;
                if (!discountPlaced) {
                    n.discount = line.discount;
                    discountPlaced = true;
                }
                p.newLines.append(n);
                surplus -= give;
                openLeft[refno] -= give;
                capLeft[capKey] -= give;
            }
            if (!surplus.isZero())
                throw DbError(kSurplusNotAdjusted);
        }
    }
    return p;
}

QList<ConvertedRow> readConvertedRows(QSqlDatabase db, const CollectionContext& context, const ConversionSearch& search)
{
    QVariantList values;
    const QString sql =
        QStringLiteral("select f.FeesRefno, s.StudentNo, coalesce(s.StudentName, ''), f.FeesID, f.FeesTermID, "
                       " coalesce(fm.FeesName, ''), coalesce(ft.FeesTermName, ''), cast(f.EntryDate as date), "
                       " cast(f.LastDate as date), cast(coalesce(f.FeesAmount, 0) as text), "
                       " cast(coalesce(f.ConAmount, 0) as text), cast(coalesce(f.ExcAmount, 0) as text)")
        + searchFromWhere(search, context.studyYearId, values) + kSearchOrder;
    QList<ConvertedRow> rows;
    QHash<qint64, int> byRefno;
    QList<qint64> refnos, students;
    {
        QSqlQuery q = execQuery(db, sql, values);
        while (nextRow(q)) {
            ConvertedRow r;
            r.state.feesRefno = q.value(0).toLongLong();
            r.studentNo = q.value(1).toLongLong();
            r.studentName = q.value(2).toString();
            r.feesId = q.value(3).toLongLong();
            r.termId = q.value(4).toLongLong();
            r.feesName = q.value(5).toString();
            r.termName = q.value(6).toString();
            r.entryDate = q.value(7).toDate();
            r.lastDate = q.value(8).toDate();
            r.state.feesAmount = Money::fromVariant(q.value(9));
            r.state.conAmount = Money::fromVariant(q.value(10));
            r.state.excAmount = Money::fromVariant(q.value(11));
            byRefno.insert(r.state.feesRefno, int(rows.size()));
            refnos << r.state.feesRefno;
            students << r.studentNo;
            rows << r;
        }
    }
    if (rows.isEmpty())
        return rows;
    // oldest first: date, receipt number, reference
    QSqlQuery q = execQuery(db,
        QStringLiteral("select c.FeesRefno, c.StudentNo, coalesce(c.TranRefno, ''), coalesce(c.Tranno, ''), "
                       " cast(c.TranDate as date), c.FeesID, c.FeesTermID, cast(coalesce(c.FeesAmount, 0) as text), "
                       " cast(coalesce(c.FineAmount, 0) as text), cast(coalesce(c.Discount, 0) as text), "
                       " coalesce(c.FeesBillsid, 0) "
                       "from unnest(cast(? as int[]), cast(? as bigint[])) as k(refno, sno) "
                       "join StudentFeesCollection as c on c.FeesRefno = k.refno and c.StudentNo = k.sno "
                       "where c.Studyyearid = ? and ") + school::liveRow("c") + QStringLiteral(" "
                       "order by c.FeesRefno, c.TranDate, length(c.Tranno), c.Tranno, length(c.TranRefno), c.TranRefno"),
        {idArray(refnos), idArray(students), context.studyYearId});
    while (nextRow(q)) {
        const int i = byRefno.value(q.value(0).toLongLong(), -1);
        if (i < 0 || rows[i].studentNo != q.value(1).toLongLong())
            continue;
        PaidLine l;
        l.tranRefno = q.value(2).toString();
        l.tranno = q.value(3).toString();
        l.tranDate = q.value(4).toDate();
        l.feesId = q.value(5).toLongLong();
        l.termId = q.value(6).toLongLong();
        l.amount = Money::fromVariant(q.value(7));
        l.fine = Money::fromVariant(q.value(8));
        l.discount = Money::fromVariant(q.value(9));
        l.billsId = q.value(10).toLongLong();
        rows[i].lines << l;
    }
    for (ConvertedRow& r : rows) {
        r.state.paid = paidOf(r);
        r.state.lines = int(r.lines.size());
    }
    return rows;
}

ConversionProposal proposeConversion(QSqlDatabase db, const CollectionContext& context, const ConversionSearch& search,
                                     Money newAmount, const QList<ConversionTarget>& targets)
{
    ConversionProposal proposal;
    runInTransaction(db, [&] {
        execQuery(db, QStringLiteral("set transaction isolation level repeatable read, read only"));
        const QList<ConvertedRow> rows = readConvertedRows(db, context, search);
        // the students whose lines are cut, and their rows of each target
        QList<qint64> students;
        for (const ExcessRow& e : excessRows(rows, newAmount))
            if (!students.contains(e.studentNo))
                students << e.studentNo;
        QHash<QPair<qint64, int>, TargetRow> found;
        QHash<qint64, QHash<qint64, Money>> open; // student -> fee row -> balance
        if (!students.isEmpty()) {
            for (int k = 0; k < targets.size(); ++k) {
                QSqlQuery q = execQuery(db,
                    QStringLiteral("select d.StudentNo, d.FeesRefno, d.FeesID, d.FeesTermID, coalesce(fm.FeesName, ''), "
                                   " coalesce(ft.FeesTermName, ''), cast(coalesce(d.FeesAmount, 0) as text), "
                                   " cast(coalesce(d.ConAmount, 0) as text), cast(coalesce(d.ExcAmount, 0) as text) "
                                   "from StudentFeesDetail as d join FeesMaster as fm on fm.FeesID = d.FeesID "
                                   "join FeesTermMaster as ft on ft.FeesTermID = d.FeesTermID "
                                   "where d.StudentNo = any(cast(? as bigint[])) and d.FeesID = %1 and d.FeesTermID = %2 "
                                   "and d.Studyyearid = ? order by d.StudentNo, d.FeesRefno")
                        .arg(feeIdByNameSql(), termIdByNameSql()),
                    {idArray(students), targets[k].feesName, targets[k].termName, context.studyYearId});
                while (nextRow(q)) {
                    const QPair<qint64, int> key{q.value(0).toLongLong(), k};
                    if (found.contains(key))
                        continue;
                    TargetRow t;
                    t.state.feesRefno = q.value(1).toLongLong();
                    t.feesId = q.value(2).toLongLong();
                    t.termId = q.value(3).toLongLong();
                    t.feesName = q.value(4).toString();
                    t.termName = q.value(5).toString();
                    t.state.feesAmount = Money::fromVariant(q.value(6));
                    t.state.conAmount = Money::fromVariant(q.value(7));
                    t.state.excAmount = Money::fromVariant(q.value(8));
                    found.insert(key, t);
                }
            }
            const DuesRule dues(db, context);
            for (qint64 student : students) {
                QHash<qint64, Money>& balances = open[student];
                for (const OpenDue& d :
                     dues.openDues(student, DuesOptions::schoolFeesOnly(YearScope::WorkingYear, FeeFilter())))
                    balances.insert(d.refno, d.balance);
            }
        }
        const TargetLookup lookup = [&](qint64 student, int k) -> std::optional<TargetRow> {
            auto it = found.constFind({student, k});
            if (it == found.constEnd())
                return std::nullopt;
            TargetRow t = *it;
            t.open = open.value(student).value(t.state.feesRefno);
            return t;
        };
        proposal = buildProposal(rows, newAmount, targets, lookup);
        // the state of every fee row the proposal rests on, for the save to find again
        QList<qint64> refnos;
        for (const NewAmount& n : proposal.newAmounts)
            refnos << n.feesRefno;
        for (const NewLine& n : proposal.newLines)
            if (!refnos.contains(n.feesRefno))
                refnos << n.feesRefno;
        proposal.checked = readStates(db, refnos, context.studyYearId);
    });
    return proposal;
}

namespace {

[[noreturn]] void changed()
{
    throw DbError(kReceiptsChanged);
}

int receiptNumber(const QString& tranno)
{
    bool numeric = false;
    const int n = tranno.trimmed().toInt(&numeric);
    if (!numeric)
        changed();
    return n;
}

// The save in one statement. The converted fee rows take the new amount; each cut line (k: i its
// place, m its rank among equal cut lines) takes the m-th of the live rows with its stored values
// (x: the live lines of the cut fee rows, each ranked among the lines of its values) and keeps
// its new amount or is cancelled. The new lines (l) are written as the school-fee line procedure
// writes them, each with its student's latest placement and the head and term found by name;
// the book is the target head's, else the cut line's. The journal changes each cut line's pair
// on its head's account and writes each new line's pair under its cut line's receipt. Returns
// -1 when a fee row is not as the proposal found it, then each cut line found (0), every new line
// (1) with the procedure's refusal, if any, and each cut line's pair found (2) with how many
// journal rows were changed and the first reference that does not balance.
QString convertLinesSql()
{
    static const QString sql = QStringLiteral(
    "with fees as (update StudentFeesDetail f set FeesAmount = ? "
    "  from unnest(cast(? as int[]), cast(? as bigint[])) as n(refno, sno) "
    "  where f.FeesRefno = n.refno and f.StudentNo = n.sno and f.Studyyearid = ? returning 1), "
    "k as (select k.*, k.keeps = 0 as cancel, row_number() over (partition by k.refno, k.sno, k.fee, k.term, k.d, "
    "  k.amount, k.fine, k.discount, k.r, k.n order by k.i) as m "
    "  from unnest(cast(? as citext[]), cast(? as int[]), cast(? as bigint[]), cast(? as int[]), cast(? as int[]), "
    "  cast(? as citext[]), cast(? as date[]), cast(? as numeric[]), cast(? as numeric[]), cast(? as numeric[]), "
    "  cast(? as numeric[]), cast(? as int[]), cast(? as int[])) with ordinality "
    "  as k(r, refno, sno, fee, term, n, d, amount, fine, discount, keeps, tn, book, i)), "
    "x as (select x.ctid as row, x.TranRefno as r, x.FeesRefno as refno, x.StudentNo as sno, x.FeesID as fee, "
    "  x.FeesTermID as term, x.Tranno as n, cast(x.TranDate as date) as d, x.FeesAmount as amount, "
    "  coalesce(x.FineAmount, 0) as fine, coalesce(x.Discount, 0) as discount, "
    "  row_number() over (partition by x.FeesRefno, x.StudentNo, x.FeesID, x.FeesTermID, cast(x.TranDate as date), "
    "   x.FeesAmount, coalesce(x.FineAmount, 0), coalesce(x.Discount, 0), x.TranRefno, x.Tranno order by x.ctid) as m "
    "  from StudentFeesCollection x where x.FeesRefno = any(array(select refno from k)) and x.Studyyearid = ? and ")
    + school::liveRow("x") + QStringLiteral("), "
    "cut as (update StudentFeesCollection c set FeesAmount = case when k.cancel then c.FeesAmount else k.keeps end, "
    "  Cancel = case when k.cancel then 'Y' else c.Cancel end "
    "  from k join x using (refno, sno, fee, term, d, amount, fine, discount, r, n, m) where c.ctid = x.row "
    "  returning k.i, k.fee), "
    "l0 as (select k.sno as s, l.fees, l.term, k.r, l.refno, k.tn as n, k.d, l.amount, l.discount, l.head, "
    "  k.book as cutbook, l.cut, l.i "
    "  from unnest(cast(? as cvarchar_50[]), cast(? as cvarchar_50[]), cast(? as int[]), cast(? as numeric[]), "
    "  cast(? as numeric[]), cast(? as int[]), cast(? as int[])) with ordinality "
    "  as l(fees, term, refno, amount, discount, head, cut, i) join k on k.i = l.cut), "
    "e as (select s.s, (select StRefNo from StudentEduDet where StudentNo = s.s "
    "  order by Studyyearid desc nulls last, StRefNo desc limit 1) as StRefNo from (select distinct s from l0) as s), "
    "f as (select n.fees, f.FeesID, f.Acctid from (select distinct fees from l0) as n left join lateral "
    "  (select FeesID, Acctid from FeesMaster where FeesName = n.fees order by FeesID desc limit 1) as f on true), "
    "t as (select n.term, (select FeesTermID from FeesTermMaster where FeesTermName = n.term "
    "  order by FeesTermID desc limit 1) as FeesTermID from (select distinct term from l0) as n), "
    "l as materialized (select l0.*, e.StRefNo, f.FeesID, f.Acctid, t.FeesTermID from l0 join e on e.s = l0.s "
    "  join f on f.fees is not distinct from l0.fees join t on t.term is not distinct from l0.term), "
    "books as (select h.head, (select FeesBillsid from FeesBillsGroup where Feesid = h.head "
    "  order by case when FeesType = 'S' then 0 else 1 end, FeesBillsid limit 1) as book "
    "  from (select distinct head from l) as h), "
    "w as (insert into StudentFeesCollection (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, TranRefno, Tranno, "
    "  Narration, TranDate, FeesAmount, FineAmount, Discount, FeesBillsid, RecpType, Studyyearid, Cancel, Userid, "
    "  LastUpdate) "
    "  select l.StRefNo, l.s, l.refno, l.FeesID, l.FeesTermID, l.r, cast(l.n as text), '', l.d, l.amount, 0, "
    "  l.discount, coalesce(nullif(b.book, 0), l.cutbook), 'F', ?, 'N', ?, localtimestamp(0) "
    "  from l join books as b on b.head = l.head where l.StRefNo is not null and l.FeesID is not null "
    "  and l.FeesTermID is not null and l.amount > 0 order by l.i), "
    "sx as (select * from unnest(cast(? as bigint[]), cast(? as numeric[]), cast(? as numeric[]), "
    "  cast(? as numeric[]), cast(? as numeric[]), cast(? as bigint[])) with ordinality "
    "  as e(refno, fees, con, exc, paid, lines, o)), "
    "st as (") + statesOf(QStringLiteral("array(select cast(refno as int) from sx)")) + QStringLiteral("), "
    "same as (select (select array_agg(row(cast(s.FeesRefno as bigint), s.fees, s.con, s.exc, s.paid, s.lines) "
    "  order by s.FeesRefno, s.StudentNo, s.FeesAmount) from st as s) is not distinct from "
    "  (select array_agg(row(e.refno, e.fees, e.con, e.exc, e.paid, e.lines) order by e.o) from sx as e) as same), "
    "fee_changes as materialized (select k.i, k.r, k.tn as n, cast((select Acctid from FeesMaster where FeesID = k.fee "
    "  order by Acctid limit 1) as citext) as acct, k.amount, k.keeps, k.cancel from k), "
    "fee_posts as (select l.cut as change, l.r, l.n, l.d, l.s, l.Acctid as acct, l.amount, '' as narration, l.i as o "
    "  from l), ")
    + school::Journal::feeLineCtes() + QStringLiteral(" "
    "select -1, 0, null, null where not (select same from same) "
    "union all select 0, cut.i, null, null from cut "
    "union all select 1, l.i, null, case when l.StRefNo is null then 'Please Select Valid Student' "
    " when l.FeesID is null then 'Invalid FeesName' when l.FeesTermID is null then 'Please Select Valid Fees Term' "
    " when coalesce(l.amount, 0) <= 0 then 'Please Enter FeesAmount' end from l "
    "union all select 2, j.i, cast(j.changed as text), cast(j.unbalanced as text) from fee_journal as j "
    "order by 1, 2");
    return sql;
}

// Runs a statement of the save and logs it.
QSqlQuery runLogged(QSqlDatabase db, const QString& sql, const QVariantList& values, bool log)
{
    QSqlQuery q = execQuery(db, sql, values, RowFetch::AllAtOnce);
    if (log)
        logStatement(db, sql, values);
    return q;
}

} // namespace

void saveConversion(QSqlDatabase db, const CollectionContext& context, const ConversionProposal& proposal)
{
    requireDeleteRight(); // it cancels and rewrites posted receipt lines
    if (proposal.isEmpty())
        throw DbError(QStringLiteral("Nothing to save"));
    QList<qint64> students;
    for (const NewAmount& n : proposal.newAmounts)
        if (!students.contains(n.studentNo))
            students << n.studentNo;
    std::sort(students.begin(), students.end());
    const bool log = context.logStatements;

    // every value bound once, as arrays; a receipt number that is not a number is a changed receipt
    QList<int> tranNos;
    for (const CutLine& c : proposal.cuts)
        tranNos << receiptNumber(c.line.tranno);
    QList<qint64> feeRefnos, feeStudents;
    for (const NewAmount& n : proposal.newAmounts) {
        feeRefnos << n.feesRefno;
        feeStudents << n.studentNo;
    }
    QList<QVariantList> cutRows;
    QStringList references;
    for (qsizetype i = 0; i < proposal.cuts.size(); ++i) {
        const CutLine& c = proposal.cuts.at(i);
        const PaidLine& l = c.line;
        cutRows.append({l.tranRefno, c.feesRefno, c.studentNo, l.feesId, l.termId, l.tranno, l.tranDate,
                        l.amount.toVariant(), l.fine.toVariant(), l.discount.toVariant(), c.keeps.toVariant(),
                        tranNos.at(i), l.billsId});
        references << l.tranRefno;
    }
    QVariantList values = QVariantList{proposal.newAmount.toVariant(), idArray(feeRefnos), idArray(feeStudents),
                                       context.studyYearId}
                          + columnArrays(cutRows, 13);
    values << context.studyYearId;
    QList<QVariantList> newRows;
    for (const NewLine& n : proposal.newLines) {
        const CutLine& cut = proposal.cuts.at(n.cut);
        newRows.append({n.feesName, n.termName, n.feesRefno, n.amount.toVariant(), n.discount.toVariant(), n.feesId,
                        n.cut + 1});
    }
    values += columnArrays(newRows, 7);
    values << context.studyYearId << context.userId;
    QList<QVariantList> states;
    for (const FeeRowState& st : proposal.checked)
        states.append({st.feesRefno, st.feesAmount.toVariant(), st.conAmount.toVariant(), st.excAmount.toVariant(),
                       st.paid.toVariant(), st.lines});
    values += columnArrays(states, 6);
    values << context.studyYearId;

    school::Journal journal(db, context);

    runInTransaction(db, [&] {
        // the lock a receipt save takes on the students it pays for; the lines keep their receipts' references
        ReceiptStart start;
        start.students = students;
        start.payingStudents = false;
        start.drawReference = false;
        startReceipt(db, context, start);
        QSqlQuery q = runLogged(db, convertLinesSql(), values + journal.feeLineValues(references), log);
        // the fee rows as the proposal found them
        if (nextRow(q) && q.value(0).toInt() < 0)
            changed();
        q.previous();
        // each cut line found
        for (qsizetype i = 0; i < proposal.cuts.size(); ++i)
            if (!nextRow(q) || q.value(0).toInt() != 0 || q.value(1).toLongLong() != i + 1)
                changed();
        QString refused; // the first new line's refusal
        for (qsizetype i = 0; i < proposal.newLines.size(); ++i) {
            if (!nextRow(q) || q.value(0).toInt() != 1)
                changed();
            if (!q.value(3).isNull() && refused.isEmpty())
                refused = q.value(3).toString();
        }
        // each cut line's pair; a line the procedure refuses is refused after them
        QList<qint64> found;
        qint64 changedRows = 0;
        QVariant unbalanced;
        while (nextRow(q)) {
            if (q.value(0).toInt() != 2)
                changed();
            found << q.value(1).toLongLong();
            changedRows = q.value(2).toLongLong();
            unbalanced = q.value(3);
        }
        journal.checkFeeLines(found, changedRows, proposal.cuts.size(), unbalanced, kReceiptsChanged);
        if (!refused.isEmpty())
            throw DbError(refused);
        journal.checkBalanced();
    });
}

} // namespace vx::feeadjust
