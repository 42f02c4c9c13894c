#include "feeadjust/FeeConversion.h"

#include "db/Rights.h"
#include "receipts/ReceiptWrite.h"
#include "core/TypedNumber.h"
#include "db/Levels.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/StatementCache.h"
#include "feeadjust/FeeNames.h"
#include "school/ReceiptSources.h"
#include "school/RowFragments.h"
#include "school/Posting.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace vx::feeadjust {

using namespace vx::receipts;

namespace {

// The search's placement rows, fee rows, heads and terms, with its filters; values appended.
QString searchFromWhere(const ConversionSearch& search, int studyYearId, QVariantList& values)
{
    QString sql = QStringLiteral(
        " from StudentEduDet as s join StudentDetail as sd on s.StudentNo = sd.StudentNo "
        " and ") + activeRow("s") + QStringLiteral(" and s.StudyYearid = ? "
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

// The state of each listed fee row of the year (refnos: an array of them, each once; the year
// bound): its amounts, and what its live lines paid and how many there are, the live lines being
// its student's payments of the year under its number. The save works the same columns out from
// the lines it reads anyway.
QString statesOf(const QString& refnos)
{
    return (QStringLiteral(
    "select d.FeesRefno, d.StudentNo, d.FeesAmount, coalesce(d.FeesAmount, 0) as fees, coalesce(d.ConAmount, 0) as con, "
    "coalesce(d.ExcAmount, 0) as exc, coalesce(sum(c.FeesAmount), 0) as paid, count(c.FeesRefno) as lines "
    "from unnest(%1) as k(refno) join StudentFeesDetail as d on d.FeesRefno = k.refno "
    "left join StudentFeesCollection as c on c.FeesRefno = d.FeesRefno "
    "and c.StudentNo = d.StudentNo and c.Studyyearid = d.Studyyearid and ") + school::liveRow("c") + QStringLiteral(" "
    "where d.Studyyearid = ? "
    "group by d.FeesRefno, d.StudentNo, d.FeesAmount, d.ConAmount, d.ExcAmount")).arg(refnos);
}

// One text for the states of a relation s shaped as statesOf's rows: the proposal keeps it, the
// save works it out again under the students' lock and compares.
QString stateDigest(const QString& states)
{
    return QStringLiteral("select md5(coalesce(string_agg(concat_ws('|', s.FeesRefno, s.fees, s.con, s.exc, s.paid, "
                          "s.lines), ',' order by s.FeesRefno, s.StudentNo, s.FeesAmount), '')) from %1 as s")
        .arg(states);
}

QString readStateDigest(QSqlDatabase db, const QList<qint64>& refnos, int studyYearId)
{
    return cachedValue(db, stateDigest(QLatin1Char('(') + statesOf(QStringLiteral("cast(? as int[])")) + QLatin1Char(')')),
                      {idArray(refnos), studyYearId})
        .toString();
}

// Per pair of student and fee row of the year (two arrays, each pair once) the balance still
// open, when above zero: its due less concession and exemption, less the live payments under its
// number, head and term; each pair read by its fee row's number, the year bound after the arrays.
QString openTargetsSql()
{
    return QStringLiteral(
        "select k.sno, k.refno, cast(sum(o.amt) as text) "
        "from unnest(cast(? as bigint[]), cast(? as int[])) as k(sno, refno) cross join (select cast(? as int) as yr) as p "
        "cross join lateral ("
        " select d.FeesID as feesid, d.FeesTermID as termid, %1 as amt from StudentFeesDetail as d "
        " where d.FeesRefno = k.refno and d.StudentNo = k.sno and d.Studyyearid = p.yr and %2 "
        " union all "
        " select c.FeesID, c.FeesTermID, -c.FeesAmount from StudentFeesCollection as c "
        " where c.FeesRefno = k.refno and c.StudentNo = k.sno and c.Studyyearid = p.yr and %3) as o "
        "group by k.sno, k.refno, o.feesid, o.termid having sum(o.amt) > 0")
        .arg(school::netDue("d"), school::liveRow("d"), school::liveRow("c"));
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
        QSqlQuery& q = execCached(db, sql, values);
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
    QSqlQuery& q = execCached(db,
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
        QSet<qint64> seen;
        for (const ExcessRow& e : excessRows(rows, newAmount))
            if (!seen.contains(e.studentNo)) {
                seen.insert(e.studentNo);
                students << e.studentNo;
            }
        QHash<QPair<qint64, int>, TargetRow> found;
        QHash<qint64, QHash<qint64, Money>> open; // student -> fee row -> balance
        if (!students.isEmpty()) {
            for (int k = 0; k < targets.size(); ++k) {
                QSqlQuery& q = execCached(db,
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
            // what each target row still has open (the dues rule's school-fee balance: the fee row
            // less its live payments of the year under its head and term), for every student at once
            QList<qint64> pairStudents, pairRefnos;
            QSet<QPair<qint64, qint64>> paired;
            for (auto it = found.constBegin(); it != found.constEnd(); ++it)
                if (!paired.contains({it.key().first, it->state.feesRefno})) {
                    paired.insert({it.key().first, it->state.feesRefno});
                    pairStudents << it.key().first;
                    pairRefnos << it->state.feesRefno;
                }
            QSqlQuery& q =
                execCached(db, openTargetsSql(), {idArray(pairStudents), idArray(pairRefnos), context.studyYearId});
            while (nextRow(q))
                open[q.value(0).toLongLong()].insert(q.value(1).toLongLong(), Money::fromText(q.value(2).toString()));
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
        QSet<qint64> listed;
        for (const NewAmount& n : proposal.newAmounts) {
            refnos << n.feesRefno;
            listed.insert(n.feesRefno);
        }
        for (const NewLine& n : proposal.newLines)
            if (!listed.contains(n.feesRefno)) {
                refnos << n.feesRefno;
                listed.insert(n.feesRefno);
            }
        proposal.checked = readStateDigest(db, refnos, context.studyYearId);
    });
    return proposal;
}

namespace {

[[noreturn]] void changed()
{
    throw DbError(kReceiptsChanged);
}

// The statement reads the receipt number as a number.
void checkReceiptNumber(const QString& tranno)
{
    bool numeric = false;
    tranno.trimmed().toInt(&numeric);
    if (!numeric)
        changed();
}

// The save in one statement. n: the converted fee rows (o their place), which take the new
// amount. k: each cut line (i its place, m its rank among the cut lines of equal values) and the
// fee row it cuts (row: its place in n). lx: the live lines of the year of every fee row the
// proposal read, read once; a cut line takes the m-th of those with its stored values (by ctid)
// and keeps its new amount or is cancelled, and with the fee rows they give the state (st) the
// proposal's is compared with. The new lines (l) are written as the school-fee line procedure
// writes them, each with its student's latest placement (e, read once) and its target's head
// and term found by name and the head's book (tg, once a target), else the cut line's book. The
// journal changes each cut line's pair on its head's account (acct, once a head) and writes each
// new line's pair under its cut line's receipt. One row: whether the fee rows are as the
// proposal found them, how many cut lines were found, the first new line's refusal by the
// procedure, if any, and the journal's fee_journal (found, changed, unbalanced).
QString convertLinesSql()
{
    static const QString sql = QStringLiteral(
    "with n as (select * from unnest(cast(? as int[]), cast(? as bigint[])) with ordinality as n(refno, sno, o)), "
    "fees as (update StudentFeesDetail f set FeesAmount = ? from n "
    "  where f.FeesRefno = n.refno and f.StudentNo = n.sno and f.Studyyearid = ?), "
    "k as (select k.*, n.refno, n.sno, cast(k.n as int) as tn "
    "  from unnest(cast(? as citext[]), cast(? as int[]), cast(? as int[]), cast(? as int[]), cast(? as citext[]), "
    "  cast(? as date[]), cast(? as numeric[]), cast(? as numeric[]), cast(? as numeric[]), cast(? as numeric[]), "
    "  cast(? as int[]), cast(? as int[])) with ordinality "
    "  as k(r, row, fee, term, n, d, amount, fine, discount, keeps, book, m, i) join n on n.o = k.row), "
    "tg as materialized (select t.i, f.FeesID, f.Acctid, (select FeesTermID from FeesTermMaster where FeesTermName = t.term "
    "  order by FeesTermID desc limit 1) as FeesTermID, (select FeesBillsid from FeesBillsGroup where Feesid = t.head "
    "  order by case when FeesType = 'S' then 0 else 1 end, FeesBillsid limit 1) as book "
    "  from unnest(cast(? as cvarchar_50[]), cast(? as cvarchar_50[]), cast(? as int[])) with ordinality "
    "  as t(fees, term, head, i) left join lateral (select FeesID, Acctid from FeesMaster where FeesName = t.fees "
    "  order by FeesID desc limit 1) as f on true), "
    "e as materialized (select distinct on (d.StudentNo) d.StudentNo as s, d.StRefNo from StudentEduDet as d "
    "  where d.StudentNo = any(array(select distinct sno from k)) "
    "  order by d.StudentNo, d.Studyyearid desc nulls last, d.StRefNo desc), "
    "l as materialized (select l.i, l.cut, l.refno, l.amount, l.discount, k.sno as s, k.r, k.tn as n, k.d, e.StRefNo, "
    "  t.FeesID, t.Acctid, t.FeesTermID, coalesce(nullif(t.book, 0), k.book) as book "
    "  from unnest(cast(? as int[]), cast(? as int[]), cast(? as numeric[]), cast(? as numeric[]), cast(? as int[])) "
    "  with ordinality as l(target, refno, amount, discount, cut, i) "
    "  join k on k.i = l.cut left join e on e.s = k.sno join tg as t on t.i = l.target), "
    "lx as materialized (select x.ctid as row, x.FeesRefno as refno, x.StudentNo as sno, x.FeesID as fee, "
    "  x.FeesTermID as term, cast(x.TranDate as date) as d, x.FeesAmount as amount, coalesce(x.FineAmount, 0) as fine, "
    "  coalesce(x.Discount, 0) as discount, x.TranRefno as r, x.Tranno as n "
    "  from (select refno from n union select refno from l) as c join StudentFeesCollection as x on x.FeesRefno = c.refno "
    "  where x.Studyyearid = ? and ") + school::liveRow("x") + QStringLiteral("), "
    "found as (select * from (select k.i, k.keeps, k.m, x.row, row_number() over (partition by k.i order by x.row) as o "
    "  from k join lx as x using (refno, sno, fee, term, d, amount, fine, discount, r, n)) as f where f.o = f.m), "
    "cut as (update StudentFeesCollection c set FeesAmount = case when f.keeps = 0 then c.FeesAmount else f.keeps end, "
    "  Cancel = case when f.keeps = 0 then 'Y' else c.Cancel end from found as f where c.ctid = f.row returning 1), "
    "w as (insert into StudentFeesCollection (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, TranRefno, Tranno, "
    "  Narration, TranDate, FeesAmount, FineAmount, Discount, FeesBillsid, RecpType, Studyyearid, Cancel, Userid, "
    "  LastUpdate) "
    "  select l.StRefNo, l.s, l.refno, l.FeesID, l.FeesTermID, l.r, cast(l.n as text), '', l.d, l.amount, 0, "
    "  l.discount, l.book, 'F', ?, 'N', ?, localtimestamp(0) "
    "  from l where l.StRefNo is not null and l.FeesID is not null and l.FeesTermID is not null and l.amount > 0 "
    "  order by l.i), "
    "st as (select d.FeesRefno, d.StudentNo, d.FeesAmount, coalesce(d.FeesAmount, 0) as fees, "
    "  coalesce(d.ConAmount, 0) as con, coalesce(d.ExcAmount, 0) as exc, coalesce(p.paid, 0) as paid, "
    "  coalesce(p.lines, 0) as lines from StudentFeesDetail as d left join (select refno, sno, sum(amount) as paid, "
    "  count(*) as lines from lx group by refno, sno) as p on p.refno = d.FeesRefno and p.sno = d.StudentNo "
    "  where d.FeesRefno = any(array(select refno from n union select refno from l)) and d.Studyyearid = ?), "
    "acct as materialized (select a.fee, cast((select Acctid from FeesMaster where FeesID = a.fee order by Acctid limit 1) "
    "  as citext) as acct from (select distinct fee from k) as a), "
    "fee_changes as materialized (select k.i, k.r, k.tn as n, a.acct, k.amount, k.keeps, k.keeps = 0 as cancel "
    "  from k join acct as a on a.fee = k.fee), "
    "fee_posts as (select l.cut as change, l.d, l.s, l.Acctid as acct, l.amount, '' as narration, l.i as o from l), ")
    + school::Journal::feeLineCtes() + QStringLiteral(" "
    "select (") + stateDigest(QStringLiteral("st")) + QStringLiteral(") = ?, (select count(*) from cut), "
    "(select case when l.StRefNo is null then 'Please Select Valid Student' when l.FeesID is null then 'Invalid FeesName' "
    " when l.FeesTermID is null then 'Please Select Valid Fees Term' "
    " when coalesce(l.amount, 0) <= 0 then 'Please Enter FeesAmount' end from l "
    " where l.StRefNo is null or l.FeesID is null or l.FeesTermID is null or coalesce(l.amount, 0) <= 0 "
    " order by l.i limit 1), "
    "j.found, j.changed, j.unbalanced from fee_journal as j");
    return sql;
}

// Whether two cut lines carry the same stored values, references and numbers compared as the
// database compares them (ignoring case).
bool sameLine(const CutLine& a, const CutLine& b)
{
    const PaidLine& x = a.line;
    const PaidLine& y = b.line;
    return a.feesRefno == b.feesRefno && a.studentNo == b.studentNo && x.feesId == y.feesId && x.termId == y.termId
        && x.tranDate == y.tranDate && x.amount == y.amount && x.fine == y.fine && x.discount == y.discount
        && x.tranRefno.compare(y.tranRefno, Qt::CaseInsensitive) == 0
        && x.tranno.compare(y.tranno, Qt::CaseInsensitive) == 0;
}

// Each cut line's rank among the cut lines of the same values, in order: 1, or 2 for the second
// of two equal lines, and so on.
QList<qint64> equalRanks(const QList<CutLine>& cuts)
{
    QHash<QPair<qint64, qint64>, QList<int>> ofFeeRow; // the cut lines of each fee row so far
    QList<qint64> ranks;
    for (int i = 0; i < cuts.size(); ++i) {
        QList<int>& before = ofFeeRow[{cuts[i].feesRefno, cuts[i].studentNo}];
        qint64 rank = 1;
        for (int j : before)
            if (sameLine(cuts[j], cuts[i]))
                ++rank;
        before << i;
        ranks << rank;
    }
    return ranks;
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
        students << n.studentNo;
    std::sort(students.begin(), students.end());
    students.erase(std::unique(students.begin(), students.end()), students.end());
    const bool log = context.logStatements;

    // every value bound once, as arrays; a receipt number that is not a number is a changed receipt
    QList<qint64> feeRefnos, feeStudents;
    QHash<QPair<qint64, qint64>, int> feeRow; // a converted fee row's place
    for (const NewAmount& n : proposal.newAmounts) {
        feeRefnos << n.feesRefno;
        feeStudents << n.studentNo;
        feeRow.insert({n.feesRefno, n.studentNo}, int(feeRefnos.size()));
    }
    // texts as given, an empty one never NULL
    const auto text = [](const QString& t) { return t.isNull() ? QStringLiteral("") : t; };
    // cut lines: r, row, fee, term, n, d, amount, fine, discount, keeps, book, m
    QStringList refs, tranNos, amounts, fines, discounts, keeps;
    QVariantList dates;
    QList<qint64> rows, fees, terms, books;
    for (const CutLine& c : proposal.cuts) {
        const PaidLine& l = c.line;
        checkReceiptNumber(l.tranno);
        refs << text(l.tranRefno);
        rows << feeRow.value({c.feesRefno, c.studentNo});
        fees << l.feesId;
        terms << l.termId;
        tranNos << text(l.tranno);
        dates << l.tranDate;
        amounts << l.amount.toString();
        fines << l.fine.toString();
        discounts << l.discount.toString();
        keeps << c.keeps.toString();
        books << l.billsId;
    }
    // the new lines name their target (head and term names, head) by its place; there are few targets
    QStringList targetFees, targetTerms, newAmounts, newDiscounts;
    QList<qint64> targetHeads, newTargets, newRefnos, newCuts;
    for (const NewLine& n : proposal.newLines) {
        qsizetype target = 0;
        while (target < targetHeads.size()
               && !(targetHeads[target] == n.feesId && targetFees[target] == n.feesName && targetTerms[target] == n.termName))
            ++target;
        if (target == targetHeads.size()) {
            targetFees << text(n.feesName);
            targetTerms << text(n.termName);
            targetHeads << n.feesId;
        }
        ++target;
        newTargets << target;
        newRefnos << n.feesRefno;
        newAmounts << n.amount.toString();
        newDiscounts << n.discount.toString();
        newCuts << n.cut + 1;
    }
    const QVariantList values{idArray(feeRefnos), idArray(feeStudents), proposal.newAmount.toVariant(), context.studyYearId,
                              arrayText(refs), idArray(rows), idArray(fees), idArray(terms), arrayText(tranNos),
                              arrayText(dates), arrayText(amounts), arrayText(fines), arrayText(discounts),
                              arrayText(keeps), idArray(books), idArray(equalRanks(proposal.cuts)),
                              arrayText(targetFees), arrayText(targetTerms), idArray(targetHeads),
                              idArray(newTargets), idArray(newRefnos), arrayText(newAmounts), arrayText(newDiscounts),
                              idArray(newCuts),
                              context.studyYearId, context.studyYearId, context.userId, context.studyYearId};

    school::Journal journal(db, context);

    runInTransaction(db, [&] {
        // the lock a receipt save takes on the students it pays for; the lines keep their receipts' references
        ReceiptStart start;
        start.students = students;
        start.payingStudents = false;
        start.drawReference = false;
        startReceipt(db, context, start);
        QSqlQuery q = runLogged(db, convertLinesSql(),
                                values + journal.feeLineValues(refs) + QVariantList{proposal.checked}, log);
        // the fee rows as the proposal found them, each cut line found
        if (!nextRow(q) || !q.value(0).toBool() || q.value(1).toLongLong() != proposal.cuts.size())
            changed();
        // the first new line the procedure refuses is refused after the journal's check
        const QString refused = q.value(2).toString();
        journal.checkFeeLines(q.value(3).toLongLong(), q.value(4).toLongLong(), proposal.cuts.size(), q.value(5),
                              kReceiptsChanged);
        if (!refused.isEmpty())
            throw DbError(refused);
        journal.checkBalanced();
    });
}

} // namespace vx::feeadjust
