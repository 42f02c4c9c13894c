// Fee adjustments on the school with history: an arrears save of 3,000 working-year students
// against one hand-written insert of the same rows, and a conversion over cohorts of 200
// students with two lines each (one cut, one cancelled) against their lock and one hand-written
// statement of the same rows, its proposal against one hand-written read of the same values. Fails when the rows of the two differ, a counter moves, a receipt's live fee
// total changes or a journal pair is left unbalanced.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "db/RowFragments.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/StatementCache.h"
#include "feeadjust/ArrearEntry.h"
#include "feeadjust/FeeConversion.h"

#include <QCryptographicHash>
#include <algorithm>
#include <cstdio>

using namespace vx;
using namespace vx::bench;
using namespace vx::feeadjust;

namespace {

constexpr int kArrears = 3000;
constexpr int kCohort = 200;   // students of one conversion
constexpr int kRounds = 3;     // each round converts one cohort and hand-writes another
constexpr qint64 kConvertFirst = 9000001;
const double kArrearTarget = 1.5;
const double kConversionTarget = 1.5;
const double kProposalTarget = 1.5;

void exec(const QString& sql, const QVariantList& values = {})
{
    execQuery(gConn(), sql, values);
}

qint64 counterValue(const QString& key)
{
    return queryValue(gConn(), QStringLiteral("select Value from AccessControl where Accessid = ?"), {key}).toLongLong();
}

// The conversion students in cohorts of 200, each a class of its own in the working year, with
// fee head 1's first term of 1000 paid by two cash receipts (700, then 300) and its second term open.
void addCohorts()
{
    const int converting = 2 * kRounds * kCohort;
    exec(QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid, Active) "
                        "select 200 + g, 'COHORT ' || g, 4, 'Y' from generate_series(1, ?) g"),
         {2 * kRounds});
    exec(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, Active) "
                        "select ? + g, ? + g, 'PUPIL ' || g, 'Y' from generate_series(0, cast(? as int) - 1) g"),
         {kConvertFirst, kConvertFirst, converting});
    exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid, ClassID, Active) "
                        "select ? + g, ? + g, 'PUPIL ' || g, ?, 201 + g / ?, 'Y' from generate_series(0, cast(? as int) - 1) g"),
         {kConvertFirst, kConvertFirst, kWorkingYear, kCohort, converting});
    // student s: fee rows 2s (first term) and 2s + 1 (second term); the n-th student's receipts
    // are references base + 2n + 1 and base + 2n + 2, drawn from the counter
    const qint64 base = counterValue(QStringLiteral("TranRefno"));
    exec(QStringLiteral("update AccessControl set Value = ? where Accessid = 'TranRefno'"),
         {QString::number(base + 2 * converting)});
    exec(QStringLiteral("insert into StudentFeesDetail (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, "
                        "EntryDate, LastDate, Studyyearid) "
                        "select s, s, 2 * s + t - 1, 1, t, 1000.00, '2024-06-01', '2024-06-30', ? "
                        "from generate_series(cast(? as bigint), cast(? as bigint) + cast(? as bigint) - 1) s, generate_series(1, 2) t"),
         {kWorkingYear, kConvertFirst, kConvertFirst, converting});
    exec(QStringLiteral("insert into StudentFeesCollection (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, TranRefno, "
                        "Tranno, TranDate, FeesAmount, FineAmount, Discount, FeesBillsid, Narration, Studyyearid, RecpType, "
                        "Userid, Cancel) "
                        "select s, s, 2 * s, 1, 1, (? + 2 * (s - ?) + r.n)::text, (2 * (s - ?) + r.n)::text, r.d, r.a, 0, 0, "
                        "1, '', ?, 'F', 1, 'N' from generate_series(cast(? as bigint), cast(? as bigint) + cast(? as bigint) - 1) s, "
                        "(values (1, date '2024-06-10', 700.00), (2, date '2024-06-11', 300.00)) as r(n, d, a)"),
         {base, kConvertFirst, kConvertFirst, kWorkingYear, kConvertFirst, kConvertFirst, converting});
    exec(QStringLiteral("insert into AccTran (TranRefno, Tranno, Trandate, StudentNo, AcctID, Contra, Amount, TranMode, "
                        "Paymode, Trantype, Narration, StudyYearid, AcctranNo, Userid, Cancel) "
                        "select c.TranRefno, c.Tranno::int, c.TranDate, c.StudentNo, x.a, x.b, c.FeesAmount, 'FR', 'C', "
                        "x.t, '', ?, x.n, 1, '' from StudentFeesCollection c, "
                        "(values ('CASH', 'FEE01', 'D', 0), ('FEE01', 'CASH', 'C', 1)) as x(a, b, t, n) "
                        "where c.StudentNo >= ?"),
         {kWorkingYear, kConvertFirst});
    exec(QStringLiteral("analyze StudentDetail; analyze StudentEduDet; analyze StudentFeesDetail; "
                        "analyze StudentFeesCollection; analyze AccTran"));
}

// ---- arrears

QList<qint64> arrearStudents()
{
    QList<qint64> students;
    QSqlQuery q = execQuery(gConn(), QStringLiteral("select StudentNo from StudentEduDet where Studyyearid = ? "
                                                    "and StudentNo < ? order by StudentNo limit ?"),
                            {kWorkingYear, kConvertFirst, kArrears});
    while (nextRow(q))
        students << q.value(0).toLongLong();
    return students;
}

ArrearSave arrearRows(const QList<qint64>& students)
{
    ArrearSave save;
    for (qint64 s : students)
        save.rows.append({QString::number(s), QStringLiteral("TERM I"), QStringLiteral("FEE HEAD 1"), QStringLiteral("500"), 0});
    return save;
}

// The fastest hand-written SQL leaving the same rows: the counter moved and every arrear
// inserted in one statement, the fee head, term and its dates of the year looked up once, each
// student checked as the save checks him (a placement, and his latest one numbered: the few
// unnumbered placements read through their index), the head and term found; a row left out
// refuses the save (rolled back).
const char* const kArrearInsert =
    "with c as (update AccessControl set Value = cast(cast(cast(Value as text) as bigint) + ? as text) "
    "  where Accessid = 'FeesRefno' returning cast(cast(Value as text) as bigint) - ? as base), "
    "k as (select (select FeesID from FeesMaster where FeesName = 'FEE HEAD 1') as fee, "
    "  (select FeesTermID from FeesTermMaster where FeesTermName = 'TERM I') as term) "
    "insert into FeesArrearDetail (StudentNo, FeesRefno, FeesID, FeesTermID, EntryDate, LastDate, FeesAmount, "
    "  Classid, Sectionid, Studyyearid, Cancel, Userid, LastUpdated) "
    "select r.s, c.base + r.n, k.fee, k.term, d.EntryDate, d.LastDate, 500, null, null, ?, '', 1, localtimestamp(0) "
    "from c cross join k cross join unnest(cast(? as bigint[])) with ordinality as r(s, n) "
    "left join lateral (select EntryDate, LastDate from FeesTermSetting where Studyyearid = ? "
    "  and FeesTermid = cast(k.term as text) order by FeesTermSetID desc limit 1) as d on true "
    "where k.fee is not null and k.term is not null "
    "and exists (select 1 from StudentEduDet as e where e.StudentNo = r.s) "
    "and r.s not in (select e.StudentNo from StudentEduDet as e where e.StRefNo is null and e.StudentNo is not null "
    "  and not exists (select 1 from StudentEduDet as l where l.StudentNo = e.StudentNo "
    "  and (l.Studyyearid > e.Studyyearid or (e.Studyyearid is null and l.Studyyearid is not null))))";

// Every written arrear from the first number on, its number counted from the first it holds.
QString writtenArrears(qint64 first)
{
    return queryValue(gConn(),
                      QStringLiteral("select count(*) || ':' || md5(coalesce(string_agg(concat_ws('|', StudentNo, "
                                     "FeesRefno - m.low, FeesID, FeesTermID, EntryDate, LastDate, FeesAmount, Classid, "
                                     "Sectionid, Studyyearid, Cancel, Userid), ',' order by FeesRefno), '')) "
                                     "from FeesArrearDetail, (select min(FeesRefno) as low from FeesArrearDetail "
                                     "where FeesRefno >= ?) as m where FeesRefno >= ?"),
                      {first, first})
        .toString();
}

bool benchArrears(double& workMs, double& floorMs)
{
    const QList<qint64> students = arrearStudents();
    if (students.size() != kArrears) {
        fail(QStringLiteral("%1 working-year students for the arrears, %2 wanted").arg(students.size()).arg(kArrears));
        return false;
    }
    QVariantList numbers;
    for (qint64 s : students)
        numbers << s;
    const QString studentArray = arrayText(numbers);
    const ArrearSave rows = arrearRows(students);
    // what either side added is removed before the next run
    const qint64 first = counterValue(QStringLiteral("FeesRefno")) + 1;
    const auto clear = [&] {
        exec(QStringLiteral("delete from FeesArrearDetail where FeesRefno >= ? and Studyyearid = ?"), {first, kWorkingYear});
    };
    QString saved, written;
    // what a side wrote is read after its run, outside its time
    WrittenRows left{[&] { return writtenArrears(first); }};
    std::tie(workMs, floorMs) = pairedRounds(
        kRounds,
        [&] {
            saveArrears(gConn(), workingYearContext(), rows);
            left.into = &saved;
        },
        [&] {
            runInTransaction(gConn(), [&] {
                if (execQuery(gConn(), QString::fromLatin1(kArrearInsert),
                              {kArrears, kArrears, kWorkingYear, studentArray, kWorkingYear})
                        .numRowsAffected() != kArrears)
                    throw DbError(QStringLiteral("an arrear row was left out"));
            });
            left.into = &written;
        },
        [&] {
            left();
            clear();
        });
    left();
    clear();
    if (!saved.startsWith(QStringLiteral("%1:").arg(kArrears)) || saved != written) {
        fail(QStringLiteral("arrears saved %1, written by hand %2, of %3").arg(saved, written).arg(kArrears));
        return false;
    }
    return true;
}

// ---- conversion

ConversionSearch cohort(int k)
{
    ConversionSearch s;
    s.className = QStringLiteral("COHORT %1").arg(k);
    s.feesName = QStringLiteral("FEE HEAD 1");
    s.termName = QStringLiteral("TERM I");
    return s;
}

QList<ConversionTarget> targets()
{
    return {{QStringLiteral("TERM II"), QStringLiteral("FEE HEAD 1"), Money::fromText(QStringLiteral("1000"))}};
}

// The fastest hand-written SQL leaving the same rows for the students of one cohort (base: see
// addCohorts), two statements: the students locked in key order, by a statement of their own so
// that the next one reads what a writer it waited for committed; then one statement that checks
// what the conversion rests on and writes. Its check: each fee row of the conversion (the cut one
// and the target) still as the proposal read it (amount, concession, exemption, what its live
// lines paid and how many), each cut line still live at the amount read, with its journal pair,
// and each new line's head and term found; the client refuses (rolls back) otherwise. Its writes:
// the first term's fee row down to 600, the 700 line and its pair down to 600 and the 300 line
// and its pair cancelled, and under each of the two receipts a line of the second term (100,
// 300) with its pair.
const char* const kLockCohort =
    "select 1 from StudentDetail where StudentNo between ? and ? order by StudentNo for update";

const QString kConvertByHand = QString::fromLatin1(
    "with h as (select (select FeesID from FeesMaster where FeesName = 'FEE HEAD 1') as fee, "
    "  (select FeesTermID from FeesTermMaster where FeesTermName = 'TERM II') as term), "
    "b as (select (select FeesBillsid from FeesBillsGroup where Feesid = h.fee "
    "  order by case when FeesType = 'S' then 0 else 1 end, FeesBillsid limit 1) as book, "
    "  (select Acctid from FeesMaster where FeesID = h.fee) as acct from h), "
    "k as (select * from unnest(cast(? as bigint[]), cast(? as citext[]), cast(? as int[]), cast(? as date[]), "
    "  cast(? as numeric[]), cast(? as numeric[]), cast(? as numeric[])) as k(s, r, n, d, amount, keeps, moved)), "
    "was as (select * from unnest(cast(? as int[]), cast(? as bigint[]), cast(? as numeric[]), cast(? as numeric[]), "
    "  cast(? as numeric[]), cast(? as numeric[]), cast(? as bigint[])) as w(refno, sno, fees, con, exc, paid, lines)), "
    "st as (select d.FeesRefno, d.StudentNo, d.FeesAmount, coalesce(d.ConAmount, 0) as con, "
    "  coalesce(d.ExcAmount, 0) as exc, coalesce(sum(c.FeesAmount), 0) as paid, count(c.FeesRefno) as lines "
    "  from StudentFeesDetail d left join StudentFeesCollection c on c.FeesRefno = d.FeesRefno "
    "  and c.StudentNo = d.StudentNo and c.Studyyearid = d.Studyyearid and ") + liveRow("c") + QString::fromLatin1(" "
    "  where d.FeesRefno = any(array(select refno from was)) and d.Studyyearid = ? "
    "  group by d.FeesRefno, d.StudentNo, d.FeesAmount, d.ConAmount, d.ExcAmount), "
    "fee as (update StudentFeesDetail set FeesAmount = 600 from k where FeesRefno = 2 * k.s and k.keeps > 0), "
    "line as (update StudentFeesCollection c set FeesAmount = case when k.keeps > 0 then k.keeps else c.FeesAmount end, "
    "  Cancel = case when k.keeps > 0 then c.Cancel else 'Y' end from k where c.TranRefno = k.r "
    "  and c.FeesRefno = 2 * k.s and c.FeesAmount = k.amount and ") + liveRow("c") + QString::fromLatin1(" returning 1), "
    "pair as (update AccTran a set Amount = case when k.keeps > 0 then k.keeps else a.Amount end, "
    "  Cancel = case when k.keeps > 0 then a.Cancel else 'Y' end from k where a.TranRefno = k.r "
    "  and a.Amount = k.amount and ") + liveRow("a") + QString::fromLatin1(" returning 1), "
    "added as (insert into StudentFeesCollection (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, TranRefno, Tranno, "
    "  Narration, TranDate, FeesAmount, FineAmount, Discount, FeesBillsid, RecpType, Studyyearid, Cancel, Userid, LastUpdate) "
    "  select e.StRefNo, k.s, 2 * k.s + 1, h.fee, h.term, k.r, cast(k.n as text), '', k.d, k.moved, 0, 0, b.book, 'F', ?, 'N', 1, "
    "  localtimestamp(0) from k cross join h cross join b cross join lateral (select StRefNo from StudentEduDet "
    "  where StudentNo = k.s and Studyyearid = ?) as e where h.fee is not null and h.term is not null returning 1), "
    "posted as (insert into AccTran (TranRefno, Tranno, Trandate, StudentNo, AcctID, Contra, Amount, TranMode, Paymode, "
    "  Trantype, ChequeNo, ChqDate, Narration, StudyYearid, Cancel, Userid, LastUpdate, AcctranNo) "
    "  select k.r, k.n, k.d, k.s, case t.no when 0 then 'CASH' else b.acct end, case t.no when 0 then b.acct else 'CASH' end, "
    "  k.moved, 'FR', 'C', t.side, null, null, '', ?, '', 1, localtimestamp(0), t.no "
    "  from k cross join b cross join (values (0, 'D'), (1, 'C')) as t(no, side)) "
    "select (select count(*) from st) = (select count(*) from was) and (select count(*) from st join was as w "
    "  on w.refno = st.FeesRefno and w.sno = st.StudentNo and w.fees = st.FeesAmount and w.con = st.con "
    "  and w.exc = st.exc and w.paid = st.paid and w.lines = st.lines) = (select count(*) from was), "
    "  (select count(*) from line) = (select count(*) from k), (select count(*) from pair) = 2 * (select count(*) from k), "
    "  (select count(*) from added) = (select count(*) from k)");

qint64 cohortFirst(int k)
{
    return kConvertFirst + (k - 1) * kCohort;
}

void convertByHand(int k, qint64 base)
{
    const qint64 first = cohortFirst(k);
    QVariantList students, refs, numbers, dates, amounts, keeps, moved;
    // each fee row as the proposal read it: the first term paid by its two lines, the second open
    QVariantList feeRows, feeStudents, fees, cons, excs, paid, lines;
    for (qint64 s = first; s < first + kCohort; ++s) {
        for (int line : {1, 2}) {
            const qint64 n = 2 * (s - kConvertFirst) + line;
            students << s;
            refs << QString::number(base + n);
            numbers << n;
            dates << QDate(2024, 6, 9 + line);
            amounts << (line == 1 ? 700 : 300);
            keeps << (line == 1 ? 600 : 0);
            moved << (line == 1 ? 100 : 300);
        }
        for (int term : {1, 2}) {
            feeRows << 2 * s + term - 1;
            feeStudents << s;
            fees << 1000;
            cons << 0;
            excs << 0;
            paid << (term == 1 ? 1000 : 0);
            lines << (term == 1 ? 2 : 0);
        }
    }
    runInTransaction(gConn(), [&] {
        execQuery(gConn(), QString::fromLatin1(kLockCohort), {first, first + kCohort - 1});
        QSqlQuery q = execQuery(gConn(), kConvertByHand,
                                {arrayText(students), arrayText(refs), arrayText(numbers), arrayText(dates),
                                 arrayText(amounts), arrayText(keeps), arrayText(moved), arrayText(feeRows),
                                 arrayText(feeStudents), arrayText(fees), arrayText(cons), arrayText(excs),
                                 arrayText(paid), arrayText(lines), kWorkingYear, kWorkingYear, kWorkingYear,
                                 kWorkingYear});
        if (!nextRow(q) || !q.value(0).toBool() || !q.value(1).toBool() || !q.value(2).toBool() || !q.value(3).toBool())
            throw DbError(QStringLiteral("cohort %1: the receipts changed since the proposal").arg(k));
    });
}

// Every column of one cohort's fee rows, collection lines and journal rows, its students,
// numbers and references counted from the cohort's first (base: see addCohorts); the time a
// row was written only as whether it has one.
QString cohortRows(int k, qint64 base)
{
    const qint64 first = cohortFirst(k);
    const qint64 n0 = 2 * (first - kConvertFirst);
    return queryValue(
               gConn(),
               QStringLiteral(
                   "with p as (select cast(? as bigint) as first, cast(? as bigint) as last, cast(? as bigint) as ref, "
                   " cast(? as bigint) as n0), "
                   "x as (select 'fee|' || (d.StudentNo - p.first) || '|' || (d.FeesRefno - 2 * p.first) || '|' "
                   " || coalesce(d.StRefNo - p.first, -1) || '|' "
                   " || (to_jsonb(d) - array['studentno', 'feesrefno', 'strefno'])::text as t "
                   " from p join StudentFeesDetail d on d.StudentNo between p.first and p.last "
                   "union all select 'line|' || (c.StudentNo - p.first) || '|' || (c.FeesRefno - 2 * p.first) || '|' "
                   " || (cast(c.TranRefno as bigint) - p.ref) || '|' || (cast(c.Tranno as bigint) - p.n0) || '|' "
                   " || coalesce(c.StRefNo - p.first, -1) || '|' || (c.LastUpdate is null) || '|' "
                   " || (to_jsonb(c) - array['studentno', 'feesrefno', 'tranrefno', 'tranno', 'strefno', 'lastupdate'])::text "
                   " from p join StudentFeesCollection c on c.StudentNo between p.first and p.last "
                   "union all select 'journal|' || (a.StudentNo - p.first) || '|' || (cast(a.TranRefno as bigint) - p.ref) "
                   " || '|' || (a.Tranno - p.n0) || '|' || (a.LastUpdate is null) || '|' "
                   " || (to_jsonb(a) - array['studentno', 'tranrefno', 'tranno', 'lastupdate'])::text "
                   " from p join AccTran a on a.TranRefno = any(array(select TranRefno from StudentFeesCollection "
                   "  where StudentNo between p.first and p.last))) "
                   "select count(*) || ':' || md5(string_agg(t, ',' order by t)) from x"),
               {first, first + kCohort - 1, base + n0, n0})
        .toString();
}

// Every counter, to see that neither side draws one.
QString counters()
{
    return queryValue(gConn(), QStringLiteral("select md5(string_agg(Accessid || '=' || coalesce(cast(Value as text), ''), "
                                              "',' order by Accessid)) from AccessControl"))
        .toString();
}

// Per receipt of the cohorts its live fee total, to compare before and after.
QStringList receiptTotals()
{
    QStringList out;
    QSqlQuery q = execQuery(gConn(), QStringLiteral("select TranRefno, sum(FeesAmount) from StudentFeesCollection "
                                                    "where StudentNo >= ? and coalesce(Cancel, '') <> 'Y' "
                                                    "group by TranRefno order by 1"),
                            {kConvertFirst});
    while (nextRow(q))
        out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
    return out;
}

int unbalancedPairs()
{
    return queryValue(gConn(),
                      QStringLiteral("select count(*) from (select TranRefno, Tranno, TranMode, Amount, least(AcctID, Contra), "
                                     "greatest(AcctID, Contra), sum(case Trantype when 'D' then 1 else -1 end) as s "
                                     "from AccTran where coalesce(Cancel, '') <> 'Y' and TranRefno in "
                                     "(select TranRefno from StudentFeesCollection where StudentNo >= ?) "
                                     "group by 1, 2, 3, 4, 5, 6) x where s <> 0"),
                      {kConvertFirst})
        .toInt();
}

// ---- proposal

// The fastest hand-written read of what a cohort's proposal rests on, one statement: per fee row
// of the search (in the window's order) its amounts, its live lines oldest first as one text, and
// the student's target row with what it has paid, how many live lines and what is still open
// under its head and term. Kept prepared on the connection, as the product's reads are.
const QString kProposalByHand = QString::fromLatin1(
    "with k as (select (select FeesID from FeesMaster where FeesName = ?) as fee, "
    "  (select FeesTermID from FeesTermMaster where FeesTermName = ?) as term, "
    "  (select FeesID from FeesMaster where FeesName = ?) as tfee, "
    "  (select FeesTermID from FeesTermMaster where FeesTermName = ?) as tterm, "
    "  (select StGroupDetid from StGroupDet where StGroupid = 4 and StGroupDetName = ?) as cls, cast(? as int) as yr) "
    "select f.FeesRefno, s.StudentNo, coalesce(s.StudentName, ''), f.FeesID, f.FeesTermID, coalesce(fm.FeesName, ''), "
    "  coalesce(ft.FeesTermName, ''), cast(f.EntryDate as date), cast(f.LastDate as date), "
    "  cast(coalesce(f.FeesAmount, 0) as text), cast(coalesce(f.ConAmount, 0) as text), "
    "  cast(coalesce(f.ExcAmount, 0) as text), l.lines, l.paid, l.n, "
    "  t.FeesRefno, t.FeesID, t.FeesTermID, coalesce(tm.FeesName, ''), coalesce(tt.FeesTermName, ''), "
    "  cast(coalesce(t.FeesAmount, 0) as text), cast(coalesce(t.ConAmount, 0) as text), "
    "  cast(coalesce(t.ExcAmount, 0) as text), tp.paid, tp.n, "
    "  case when ") + liveRow("t") + QString::fromLatin1(" and t.FeesAmount - coalesce(t.ConAmount, 0) - coalesce(t.ExcAmount, 0) "
    "    - coalesce(tp.own, 0) > 0 then cast(t.FeesAmount - coalesce(t.ConAmount, 0) - coalesce(t.ExcAmount, 0) "
    "    - coalesce(tp.own, 0) as text) else '0' end "
    "from k join StudentEduDet as s on s.ClassID = k.cls and s.StudyYearid = k.yr and ") + activeRow("s") + QString::fromLatin1(" "
    "join StudentDetail as sd on sd.StudentNo = s.StudentNo "
    "join StudentFeesDetail as f on f.StudentNo = s.StudentNo and f.StudyYearid = k.yr and f.FeesID = k.fee "
    "  and f.FeesTermID = k.term "
    "join FeesMaster as fm on fm.FeesID = f.FeesID join FeesTermMaster as ft on ft.FeesTermID = f.FeesTermID "
    "cross join lateral (select string_agg(concat_ws('|', c.TranRefno, c.Tranno, cast(c.TranDate as date), c.FeesID, "
    "  c.FeesTermID, coalesce(c.FeesAmount, 0), coalesce(c.FineAmount, 0), coalesce(c.Discount, 0), "
    "  coalesce(c.FeesBillsid, 0)), ';' order by c.TranDate, length(c.Tranno), c.Tranno, length(c.TranRefno), c.TranRefno) "
    "  as lines, cast(coalesce(sum(c.FeesAmount), 0) as text) as paid, count(*) as n from StudentFeesCollection as c "
    "  where c.FeesRefno = f.FeesRefno and c.StudentNo = f.StudentNo and c.Studyyearid = k.yr "
    "  and ") + liveRow("c") + QString::fromLatin1(") as l "
    "left join lateral (select * from StudentFeesDetail as d where d.StudentNo = s.StudentNo and d.FeesID = k.tfee "
    "  and d.FeesTermID = k.tterm and d.Studyyearid = k.yr order by d.FeesRefno limit 1) as t on true "
    "left join FeesMaster as tm on tm.FeesID = t.FeesID left join FeesTermMaster as tt on tt.FeesTermID = t.FeesTermID "
    "left join lateral (select cast(coalesce(sum(c.FeesAmount), 0) as text) as paid, count(*) as n, "
    "  sum(c.FeesAmount) filter (where c.FeesID = t.FeesID and c.FeesTermID = t.FeesTermID) as own "
    "  from StudentFeesCollection as c where c.FeesRefno = t.FeesRefno and c.StudentNo = s.StudentNo "
    "  and c.Studyyearid = k.yr and ") + liveRow("c") + QString::fromLatin1(") as tp on true "
    "order by s.ClassID nulls first, s.SectionID nulls first, s.StudentName, f.EntryDate nulls first, "
    "  f.LastDate nulls first, f.FeesRefno");

// What the hand-written read gives: the converted rows, each student's target row with its state
// text, and each fee row's state text ("refno|fees|con|exc|paid|lines").
struct ReadByHand {
    QList<ConvertedRow> rows;
    QHash<qint64, TargetRow> targets;
    QHash<qint64, QString> states;
};

ReadByHand readProposalByHand(const ConversionSearch& search, const ConversionTarget& target)
{
    ReadByHand r;
    QSqlQuery& q = execCached(gConn(), kProposalByHand,
                              {search.feesName, search.termName, target.feesName, target.termName, search.className,
                               kWorkingYear});
    while (nextRow(q)) {
        ConvertedRow row;
        row.state.feesRefno = q.value(0).toLongLong();
        row.studentNo = q.value(1).toLongLong();
        row.studentName = q.value(2).toString();
        row.feesId = q.value(3).toLongLong();
        row.termId = q.value(4).toLongLong();
        row.feesName = q.value(5).toString();
        row.termName = q.value(6).toString();
        row.entryDate = q.value(7).toDate();
        row.lastDate = q.value(8).toDate();
        row.state.feesAmount = Money::fromText(q.value(9).toString());
        row.state.conAmount = Money::fromText(q.value(10).toString());
        row.state.excAmount = Money::fromText(q.value(11).toString());
        for (const QString& text : q.value(12).toString().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList v = text.split(QLatin1Char('|'));
            row.lines << PaidLine{v[0], v[1], QDate::fromString(v[2], Qt::ISODate), v[3].toLongLong(), v[4].toLongLong(),
                                  Money::fromText(v[5]), Money::fromText(v[6]), Money::fromText(v[7]), v[8].toLongLong()};
        }
        row.state.paid = Money::fromText(q.value(13).toString());
        row.state.lines = q.value(14).toInt();
        r.states.insert(row.state.feesRefno, QStringList{q.value(0).toString(), q.value(9).toString(),
                                                         q.value(10).toString(), q.value(11).toString(),
                                                         q.value(13).toString(), q.value(14).toString()}
                                                 .join(QLatin1Char('|')));
        r.rows << row;
        if (q.value(15).isNull())
            continue;
        TargetRow t;
        t.state.feesRefno = q.value(15).toLongLong();
        t.feesId = q.value(16).toLongLong();
        t.termId = q.value(17).toLongLong();
        t.feesName = q.value(18).toString();
        t.termName = q.value(19).toString();
        t.state.feesAmount = Money::fromText(q.value(20).toString());
        t.state.conAmount = Money::fromText(q.value(21).toString());
        t.state.excAmount = Money::fromText(q.value(22).toString());
        t.open = Money::fromText(q.value(25).toString());
        r.targets.insert(row.studentNo, t);
        r.states.insert(t.state.feesRefno, QStringList{q.value(15).toString(), q.value(20).toString(),
                                                       q.value(21).toString(), q.value(22).toString(),
                                                       q.value(23).toString(), q.value(24).toString()}
                                               .join(QLatin1Char('|')));
    }
    return r;
}

// The proposal the product would build from the hand-read values, its state text hashed as the
// save finds it again.
ConversionProposal proposalFrom(const ReadByHand& r, Money newAmount)
{
    ConversionProposal p = buildProposal(r.rows, newAmount, targets(), [&](qint64 student, int) {
        return r.targets.contains(student) ? std::optional<TargetRow>(r.targets.value(student)) : std::nullopt;
    });
    QList<qint64> refnos;
    for (const NewAmount& n : p.newAmounts)
        refnos << n.feesRefno;
    for (const NewLine& n : p.newLines)
        refnos << n.feesRefno;
    std::sort(refnos.begin(), refnos.end());
    refnos.erase(std::unique(refnos.begin(), refnos.end()), refnos.end());
    QStringList states;
    for (qint64 n : refnos)
        states << r.states.value(n);
    p.checked = QString::fromLatin1(
        QCryptographicHash::hash(states.join(QLatin1Char(',')).toUtf8(), QCryptographicHash::Md5).toHex());
    return p;
}

// Every value of a proposal, one text.
QString proposalText(const ConversionProposal& p)
{
    QStringList out{p.newAmount.toString(), p.checked};
    for (const NewAmount& n : p.newAmounts)
        out << QStringList{QString::number(n.feesRefno), QString::number(n.studentNo), n.studentName, n.feesName,
                           n.termName, n.entryDate.toString(Qt::ISODate), n.lastDate.toString(Qt::ISODate),
                           n.oldAmount.toString(), n.newAmount.toString()}
                   .join(QLatin1Char('|'));
    for (const ExcessRow& e : p.excess)
        out << QStringList{QString::number(e.feesRefno), QString::number(e.studentNo), e.studentName, e.feesName,
                           e.termName, e.paid.toString(), e.surplus.toString()}
                   .join(QLatin1Char('|'));
    for (const CutLine& c : p.cuts)
        out << QStringList{QString::number(c.feesRefno), QString::number(c.studentNo), c.line.tranRefno, c.line.tranno,
                           c.line.tranDate.toString(Qt::ISODate), QString::number(c.line.feesId),
                           QString::number(c.line.termId), c.line.amount.toString(), c.line.fine.toString(),
                           c.line.discount.toString(), QString::number(c.line.billsId), c.keeps.toString()}
                   .join(QLatin1Char('|'));
    for (const NewLine& n : p.newLines)
        out << QStringList{QString::number(n.cut), QString::number(n.feesRefno), QString::number(n.feesId),
                           QString::number(n.termId), n.feesName, n.termName, n.amount.toString(),
                           n.discount.toString()}
                   .join(QLatin1Char('|'));
    return out.join(QLatin1Char('\n'));
}

// The proposal of an untouched cohort against the hand-written read of the same values; the
// proposal built from those values must equal the product's in every value.
bool benchProposal(double& workMs, double& floorMs)
{
    const int k = 2 * kRounds; // the last cohort, converted only after these reads
    const Money amount = Money::fromText(QStringLiteral("600"));
    ConversionProposal proposal;
    ReadByHand read;
    std::tie(workMs, floorMs) = pairedRounds(
        5, [&] { proposal = proposeConversion(gConn(), workingYearContext(), cohort(k), amount, targets()); },
        [&] { read = readProposalByHand(cohort(k), targets().first()); });
    const QString product = proposalText(proposal), byHand = proposalText(proposalFrom(read, amount));
    if (proposal.cuts.size() != 2 * kCohort || product != byHand) {
        fail(QStringLiteral("cohort %1: the proposal (%2 cut lines) differs from the one built from the hand-read "
                            "values:\n%3\n---\n%4")
                 .arg(k)
                 .arg(proposal.cuts.size())
                 .arg(product.left(2000), byHand.left(2000)));
        return false;
    }
    return true;
}

bool benchConversion(double& workMs, double& floorMs)
{
    const QStringList before = receiptTotals();
    bool ok = true;
    // runs alternate: an odd cohort by hand, the next one through the conversion, proposed untimed
    int next = 0;
    ConversionProposal proposal;
    gCanDelete = true; // the conversion's right
    // the cohorts' first receipt reference less one
    const qint64 base = queryValue(gConn(), QStringLiteral("select min(cast(cast(TranRefno as text) as bigint)) - 1 "
                                                           "from StudentFeesCollection where StudentNo >= ?"),
                                   {kConvertFirst})
                            .toLongLong();
    const QString untouched = cohortRows(1, base);
    const QString counted = counters();
    std::tie(workMs, floorMs) = pairedRounds(
        kRounds, [&] { saveConversion(gConn(), workingYearContext(), proposal); }, [&] { convertByHand(next, base); },
        [&] {
            if (++next % 2 == 1)
                return;
            proposal = proposeConversion(gConn(), workingYearContext(), cohort(next),
                                         Money::fromText(QStringLiteral("600")), targets());
            if (proposal.cuts.size() != 2 * kCohort || proposal.newLines.size() != 2 * kCohort) {
                fail(QStringLiteral("cohort %1: %2 cut lines and %3 new lines")
                         .arg(next)
                         .arg(proposal.cuts.size())
                         .arg(proposal.newLines.size()));
                ok = false;
            }
        });
    // each cohort converted by hand against the next one converted by the product
    for (int k = 1; k < 2 * kRounds; k += 2) {
        const QString byHand = cohortRows(k, base), saved = cohortRows(k + 1, base);
        if (byHand != saved || byHand == untouched) {
            fail(QStringLiteral("cohort %1 written by hand %2, cohort %3 saved %4, before %5")
                     .arg(k)
                     .arg(byHand)
                     .arg(k + 1)
                     .arg(saved, untouched));
            ok = false;
        }
    }
    if (counters() != counted) {
        fail(QStringLiteral("a counter moved"));
        ok = false;
    }
    if (receiptTotals() != before) {
        fail(QStringLiteral("a receipt's live fee total changed"));
        ok = false;
    }
    if (const int unbalanced = unbalancedPairs()) {
        fail(QStringLiteral("%1 journal pairs unbalanced").arg(unbalanced));
        ok = false;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!openSchool(School::History))
        return 1;
    try {
        addLayer(QStringLiteral("conversion cohorts"), 2, addCohorts);
        double arrearsMs = 0, arrearsFloor = 0, convertMs = 0, convertFloor = 0, proposeMs = 0, proposeFloor = 0;
        if (benchArrears(arrearsMs, arrearsFloor))
            report(QStringLiteral("arrears save (%1 rows)").arg(kArrears), arrearsMs, arrearsFloor, kArrearTarget);
        if (benchProposal(proposeMs, proposeFloor))
            report(QStringLiteral("conversion proposal (%1 students)").arg(kCohort), proposeMs, proposeFloor,
                   kProposalTarget);
        if (benchConversion(convertMs, convertFloor))
            report(QStringLiteral("conversion (%1 students)").arg(kCohort), convertMs, convertFloor, kConversionTarget);
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
