// Receipts on the school with history: a receipt's save (five lines, one of every kind), its print
// read and its cancellation, each against the same work by hand-written SQL on the same school
// (the rows left or the values read compared) and against the same work on the new school (what
// history costs); then eight workstations saving 50 receipts each at once against eight sending
// the raw statements of the same receipts: the ratio, and no reference or book number repeated or
// skipped.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "db/RowFragments.h"
#include "receipts/ReceiptDocument.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/StatementCache.h"
#include "output/PrintRequest.h"
#include "shell/CancellationService.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

using namespace vx;
using namespace vx::bench;

namespace {

constexpr int kRounds = 15;      // timed runs of each side (after one warm-up)
// Every timed run of save and cancel uses up this many prepared items, so the preparations must
// supply (kRounds + 1) * kPerRun = 16 * 5 = 80 of them, the extra five for the warm-up.
constexpr int kPerRun = 5;       // receipts a timed run saves, prints or cancels
constexpr int kWorkers = 8;
// With kWorkers this fixes a batch at 8 * 50 = 400 receipts, the exact count checkBatch expects to
// find.
constexpr int kPerWorker = 50;
// Each round runs both sides with students of their own, so this many rounds need 400 * 5 * 2 =
// 4000 students.
constexpr int kTogetherRounds = 5;
// byHand prepares drafts for exactly this many runs a side, 2 * 7 * 5 = 70, plus one for the row
// comparison; a run more would take from an empty list.
constexpr int kHandRounds = 7;   // timed runs of each side against the hand-written SQL
const QDate kReceiptDate(2025, 1, 20);

// Receipts of every kind saved for the side's runs, untimed.
QList<QString> savedReceipts(int count)
{
    // The references are kept in the order of saving, so a caller may take them from the front one
    // by one.
    QList<QString> refs;
    for (qint64 s : allKindsStudents(count))
        refs << saveBenchReceipt(gConn(), allKindsReceipt(gConn(), s, kReceiptDate)).tranRefno;
    return refs;
}

// Each entry pairs an untimed preparation with the work that is timed. The names are the ones main
// hands to reportGrowth, so both places have to change together. The lambdas capture nothing and
// reach their lists because these are static.
Sides sides()
{
    // each side's state lives as long as its process
    static QList<receipts::ReceiptDraft> drafts;
    // Shared by print and cancel: print reads the list again and again and leaves it whole, cancel
    // takes from it until it is empty.
    static QList<QString> refs;
    Sides s;
    s.insert(QStringLiteral("save"),
             {[] {
                  // The drafts are built here, 80 of them, so the reads that fill a draft stay out
                  // of the timed save.
                  for (qint64 student : allKindsStudents((kRounds + 1) * kPerRun))
                      drafts << allKindsReceipt(gConn(), student, kReceiptDate);
              },
              [] {
                  // A draft is taken out as it is saved, so no run pays the same dues a second
                  // time.
                  for (int i = 0; i < kPerRun; ++i)
                      saveBenchReceipt(gConn(), drafts.takeFirst());
              }});
    // Reading uses nothing up, so five receipts are enough however many runs follow.
    s.insert(QStringLiteral("print"),
             {[] { refs = savedReceipts(kPerRun); },
              [] {
                  for (const QString& ref : refs) {
                      const PrintRequest r{ref, kReceiptDate, QString(), kWorkingYear, QStringLiteral("SF")};
                      // A read that finds nothing would look very fast; throwing keeps such a run
                      // from being counted as a good time.
                      if (receipts::receiptsFor(gConn(), r, QStringLiteral("BENCH SCHOOL")).isEmpty())
                          throw DbError(QStringLiteral("receipt %1 does not read back").arg(ref));
                  }
              }});
    s.insert(QStringLiteral("cancel"),
             {[] {
                  // The right to delete and the user are globals, set before the timed part calls
                  // sessionContext().
                  gCanDelete = true;
                  gUserId = QStringLiteral("1");
                  // A receipt is cancelled once, so there must be one for each cancellation of all
                  // 16 runs: 80 in all.
                  refs = savedReceipts((kRounds + 1) * kPerRun);
              },
              [] {
                  // The receipts hold lines of all five kinds, though the entry is asked for by
                  // SchoolFee; byHand checks that this same call leaves the rows of the other
                  // kinds cancelled too.
                  for (int i = 0; i < kPerRun; ++i)
                      shell::cancelEntry(gConn(), school::sessionContext(), shell::cancelEntryOf(school::ReceiptKind::SchoolFee), refs.takeFirst());
              }});
    return s;
}

// ---- the same work by hand-written SQL, on the school with history

// Every row a reference has in the receipt tables and the journal, every column but the time it
// was written, sorted; and the counters a save draws.
QStringList referenceRows(QSqlDatabase db, const QString& ref)
{
    // Each row comes back as a tag, a bar and its content, such as 'sf|{...}'. The tags 'counter'
    // and 'book ' mark the rows that do not belong to the reference itself, and cancelledRows and
    // byHand recognise them by these prefixes.
    QStringList out;
    // The markers are replaced by casts around plain placeholders, so the reference is bound six
    // times and the year once, in that order; a further table needs a further ref in the list. The
    // key removed is written 'lastupdate' because PostgreSQL folds unquoted column names to lower
    // case. Sorting by the whole text lets two results be compared position by position.
    QSqlQuery q = execQuery(db,
        QStringLiteral("select t || '|' || r from ("
                       " select 'sf' as t, (to_jsonb(x) - 'lastupdate')::text as r from StudentFeesCollection x where TranRefno = $1"
                       " union all select 'fa', (to_jsonb(x) - 'lastupdate')::text from FeesArrearCollection x where TranRefno = $1"
                       " union all select 'bf', (to_jsonb(x) - 'lastupdate')::text from BusFeesCollection x where TranRefNo = $1"
                       " union all select 'hf', (to_jsonb(x) - 'lastupdate')::text from HostelFeesCollection x where TranRefNo = $1"
                       " union all select 'af', (to_jsonb(x) - 'lastupdate')::text from ActivityFeesCollection x where TranRefNo = $1"
                       " union all select 'journal', (to_jsonb(x) - 'lastupdate')::text from AccTran x where TranRefno = $1"
                       " union all select 'counter', Value::text from AccessControl where Accessid = 'Tranrefno'"
                       " union all select 'book ' || FeesBillsid, FeesBillNo::text from FeesBillsNum where StudyYearid = $2"
                       ") as rows order by 1").replace(QLatin1String("$1"), QLatin1String("cast(? as citext)"))
            .replace(QLatin1String("$2"), QLatin1String("cast(? as int)")),
        {ref, ref, ref, ref, ref, ref, kWorkingYear});
    while (nextRow(q))
        out << q.value(0).toString();
    return out;
}

// Thrown inside a transaction once the rows have been read, so that it is left without a commit.
// The handlers are empty because the rows are already in lists outside the transaction.
struct Captured {
    QStringList rows;
};

// The lines of a five-line receipt as the hand-written save takes them: kind, due, amount, fine.
QVariantList handLines(const receipts::ReceiptDraft& d)
{
    // These codes are what the case expressions of kHandCheck and kHandWrite branch on, so a code
    // changed here must change in both statements.
    static const QHash<school::ReceiptKind, QString> kinds{
        {school::ReceiptKind::SchoolFee, QStringLiteral("SF")}, {school::ReceiptKind::Arrear, QStringLiteral("FA")},
        {school::ReceiptKind::Bus, QStringLiteral("BF")}, {school::ReceiptKind::Hostel, QStringLiteral("HF")},
        {school::ReceiptKind::Activity, QStringLiteral("AF")}};
    // One row a line, with the study year as a fifth value after the fine. columnArrays turns the
    // rows into one array a column, and the order must match the unnest lists of both statements:
    // text, bigint, numeric, numeric, int.
    QList<QVariantList> rows;
    for (const receipts::ReceiptLine& l : d.lines)
        rows << QVariantList{kinds.value(l.kind), l.dueKey, l.amount.toVariant(), l.fine.toVariant(), l.studyYearId};
    return columnArrays(rows, 5);
}

// The fastest hand-written SQL saving the receipt, in three statements: the student's lock; under
// it the day not locked, whether he may pay (his placement of the year active, or on long leave)
// and every line within its open balance (a school fee net of concession and exemption, an
// arrear, a bus period as his latest covering join's fare, a room or activity period, each less
// its valid payments and bus concessions); then the reference and each book's number drawn (the
// books of the lines' heads, in book order), the rows written and each line's journal pair (and
// the school fee's fine pair).
const QString kHandCheck = QString::fromLatin1(
    "with l as (select * from unnest(cast(? as text[]), cast(? as bigint[]), cast(? as numeric[]), "
    "  cast(? as numeric[]), cast(? as int[])) as l(kind, due, amt, fine, yr)), "
    "p as (select cast(? as bigint) as s, cast(? as int) as y, cast(? as date) as dt) "
    // the day not behind the year's date lock
    "select (select count(*) from p cross join lateral (select 1 from LockDetail k where k.LockStatus = 'Y' "
    "  and k.StudyYearid = p.y having count(*) > 0 and count(*) filter (where k.LockDate < p.dt) = 0) as k) "
    " + (select count(*) from p where not exists (select 1 from StudentEduDet e where e.StudentNo = p.s "
    "  and e.Studyyearid = p.y and ") + activeRow("e") + QString::fromLatin1(") and not exists (select 1 from StudentRelieve r "
    "  where r.StudentNo = p.s and r.Relieved = 'Y' and r.LongLeave = 'Y')) "
    " + (select count(*) from l cross join p where l.amt > coalesce(case l.kind "
    "  when 'SF' then (select d.FeesAmount - coalesce(d.ConAmount, 0) - coalesce(d.ExcAmount, 0) "
    "    - coalesce((select sum(c.FeesAmount) from StudentFeesCollection c where c.FeesRefno = d.FeesRefno "
    "    and c.StudentNo = p.s and ") + liveRow("c") + QString::fromLatin1("), 0) from StudentFeesDetail d "
    "    where d.FeesRefno = l.due and d.StudentNo = p.s and ") + liveRow("d") + QString::fromLatin1(") "
    "  when 'FA' then (select d.FeesAmount - coalesce((select sum(c.FeesAmount) from FeesArrearCollection c "
    "    where c.FeesRefno = d.FeesRefno and c.StudentNo = p.s and ") + liveRow("c") + QString::fromLatin1("), 0) "
    "    from FeesArrearDetail d where d.FeesRefno = l.due and d.StudentNo = p.s and ") + liveRow("d") + QString::fromLatin1(") "
    "  when 'BF' then (select case when coalesce(c.SingleTrip, '') = 'Y' then round(b.FeesAmount / 2, 2) "
    "    else b.FeesAmount end from BusFeesPeriod b join BusComer c on c.Busid = b.Busid and c.Areaid = b.Areaid "
    "    and c.Studyyearid = b.Studyyearid where b.BusFeesid = l.due and c.StudentNo = p.s "
    "    and c.DateofJoin <= b.EntryDate and (c.CancelDate is null or c.CancelDate > b.EntryDate) "
    "    order by c.DateofJoin desc, c.ctid desc limit 1) "
    "    - coalesce((select sum(c.FeesAmount) from BusFeesCollection c where c.BusFeesid = l.due and c.StudentNo = p.s "
    "    and ") + liveRow("c") + QString::fromLatin1("), 0) - coalesce((select sum(c.FeesAmount) from BusFeesConcession c "
    "    where c.BusFeesid = l.due and c.StudentNo = p.s and ") + liveRow("c") + QString::fromLatin1("), 0) "
    "  when 'HF' then (select b.FeesAmount from HostelFeesPeriod b join HostelComers c on c.Roomid = b.Roomid "
    "    and c.Studyyearid = b.Studyyearid where b.HostelFeesid = l.due and (case when btrim(cast(c.StudentNo as text)) "
    "    ~ '^[0-9]{1,18}$' then cast(btrim(cast(c.StudentNo as text)) as bigint) end) = p.s "
    "    and c.DOJ <= b.EntryDate and (c.DOR > b.EntryDate or c.DOR is null) limit 1) "
    "    - coalesce((select sum(c.FeesAmount) from HostelFeesCollection c where c.HostelFeesid = l.due "
    "    and c.StudentNo = p.s and ") + liveRow("c") + QString::fromLatin1("), 0) "
    "  when 'AF' then (select b.FeesAmount from ActivityFeesPeriod b join ActivityFeesDetail c "
    "    on c.ActivityFeesid = b.ActivityFeesid and c.Studyyearid = b.Studyyearid where b.ActivityFeesPeriodid = l.due "
    "    and c.StudentNo = p.s and c.DateOfJoin <= b.EntryDate and (c.DOR > b.EntryDate or c.DOR is null) limit 1) "
    "    - coalesce((select sum(c.FeesAmount) from ActivityFeesCollection c where c.ActivityFeesPeriodID = l.due "
    "    and c.StudentNo = p.s and ") + liveRow("c") + QString::fromLatin1("), 0) end, 0))");

// PostgreSQL runs all parts of this statement on one snapshot, so the inserts cannot see the
// updated counters in the tables; the new numbers reach them through the returning clauses of ref
// and bk. bk raises a book once however many lines fall in it, so lines of one book share one
// number. A line's book is the lowest FeesBillsid grouped with its fee and type. The table inserts
// run although the final insert never reads them, because a data-changing with-part is carried out
// regardless.
const char* const kHandWrite =
    "with l as (select l.*, case l.kind when 'BF' then 'B' when 'HF' then 'H' when 'AF' then 'A' else 'S' end as type, "
    "  case l.kind when 'SF' then (select FeesID from StudentFeesDetail where FeesRefno = l.due) "
    "  when 'FA' then (select FeesID from FeesArrearDetail where FeesRefno = l.due) "
    "  when 'BF' then 101 when 'HF' then 102 else 103 end as fee "
    "  from unnest(cast(? as text[]), cast(? as bigint[]), cast(? as numeric[]), cast(? as numeric[]), "
    "  cast(? as int[])) with ordinality as l(kind, due, amt, fine, yr, n)), "
    "lb as (select l.*, (select g.FeesBillsid from FeesBillsGroup g where g.Feesid = l.fee and g.FeesType = l.type "
    "  order by g.FeesBillsid limit 1) as book from l), "
    "ref as (update AccessControl set Value = cast(cast(cast(Value as text) as bigint) + 1 as text) "
    "  where Accessid = 'Tranrefno' returning cast(Value as text) as r), "
    "bk as (update FeesBillsNum set FeesBillNo = coalesce(FeesBillNo, 0) + 1 where StudyYearid = ? "
    "  and FeesBillsid in (select book from lb) returning FeesBillsid as book, FeesBillNo as no), "
    "x as (select lb.*, bk.no, ref.r, cast(? as bigint) as s, cast(? as date) as dt, cast(? as int) as wy, "
    "  (select StRefNo from StudentEduDet where StudentNo = cast(? as bigint) order by Studyyearid desc nulls last, "
    "  StRefNo desc limit 1) as st from lb join bk on bk.book = lb.book cross join ref), "
    "sf as (insert into StudentFeesCollection (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, TranRefno, Tranno, "
    "  Narration, TranDate, FeesAmount, FineAmount, Discount, FeesBillsid, RecpType, Studyyearid, Cancel, Userid, LastUpdate) "
    "  select x.st, x.s, x.due, d.FeesID, d.FeesTermID, x.r, cast(x.no as text), '', x.dt, x.amt, x.fine, 0, x.book, 'F', "
    "  x.yr, 'N', 1, localtimestamp(0) from x join StudentFeesDetail d on d.FeesRefno = x.due where x.kind = 'SF'), "
    "fa as (insert into FeesArrearCollection (StudentNo, FeesRefno, TranRefno, Tranno, TranDate, FeesAmount, FineAmount, "
    "  Discount, FeesBillsid, Studyyearid, Cancel, Userid, LastUpdate) "
    "  select x.s, x.due, x.r, cast(x.no as text), x.dt, x.amt, x.fine, 0, x.book, x.yr, 'N', 1, localtimestamp(0) "
    "  from x where x.kind = 'FA'), "
    "bf as (insert into BusFeesCollection (BusFeesid, TranRefNo, StudentNo, BusTranno, BusTrandate, FeesAmount, FineAmount, "
    "  Discount, FeesBillsid, Studyyearid, Cancel, Userid, LastUpdate) "
    "  select x.due, x.r, x.s, x.no, x.dt, x.amt, x.fine, 0, x.book, x.yr, 'N', 1, localtimestamp(0) from x where x.kind = 'BF'), "
    "hf as (insert into HostelFeesCollection (HostelFeesid, TranRefNo, StudentNo, HostelTranno, HostelTrandate, FeesAmount, "
    "  FineAmount, Discount, FeesBillsid, Studyyearid, Cancel, Userid, LastUpdate) "
    "  select x.due, x.r, x.s, x.no, x.dt, x.amt, x.fine, 0, x.book, x.yr, 'N', 1, localtimestamp(0) from x where x.kind = 'HF'), "
    "af as (insert into ActivityFeesCollection (ActivityFeesPeriodID, TranRefNo, StudentNo, ActivityTranno, ActivityTrandate, "
    "  FeesAmount, FineAmount, Discount, FeesBillsid, Studyyearid, Cancel, Userid, LastUpdate) "
    "  select x.due, x.r, x.s, x.no, x.dt, x.amt, x.fine, 0, x.book, x.yr, 'N', 1, localtimestamp(0) from x where x.kind = 'AF'), "
    // each line's posting (a school fee or arrear without its fine, the others with it) and a
    // fine's own, credited to the head's, bus's, room's or activity's account
    "pj as (select x.r, x.no, x.dt, x.s, x.wy, case x.kind when 'SF' then 'FR' when 'FA' then 'FA' when 'BF' then 'BP' "
    "  when 'HF' then 'HP' else 'AP' end as mode, case when x.kind in ('SF', 'FA') then x.amt else x.amt + x.fine end as amt, "
    "  case x.kind when 'SF' then (select Acctid from FeesMaster where FeesID = x.fee) "
    "  when 'FA' then (select Acctid from FeesMaster where FeesID = x.fee) "
    "  when 'BF' then (select b.Acctid from BusMaster b where b.Busid = (select Busid from BusFeesPeriod "
    "    where BusFeesid = x.due order by Studyyearid, EntryDate, Busid, Areaid limit 1)) "
    "  when 'HF' then (select r.Acctid from HostelRooms r where r.Roomid = (select Roomid from HostelFeesPeriod "
    "    where HostelFeesid = x.due order by Studyyearid, EntryDate limit 1)) "
    "  else (select a.Acctid from ActivityFees a where a.ActivityFeesid = (select ActivityFeesid from ActivityFeesPeriod "
    "    where ActivityFeesPeriodid = x.due order by Studyyearid, EntryDate limit 1)) end as acct from x "
    "  union all select x.r, x.no, x.dt, x.s, x.wy, case x.kind when 'SF' then 'FR' else 'FA' end, x.fine, 'FINE' "
    "  from x where x.kind in ('SF', 'FA') and x.fine > 0) "
    "insert into AccTran (TranRefno, Tranno, Trandate, StudentNo, AcctID, Contra, Amount, TranMode, Paymode, Trantype, "
    "  ChequeNo, ChqDate, Narration, StudyYearid, Cancel, Userid, LastUpdate, AcctranNo) "
    "select pj.r, pj.no, pj.dt, pj.s, case t.n when 0 then 'CASH' else pj.acct end, case t.n when 0 then pj.acct else 'CASH' end, "
    "  pj.amt, pj.mode, 'C', case t.n when 0 then 'D' else 'C' end, null, null, '', pj.wy, '', 1, localtimestamp(0), t.n "
    "from pj cross join (values (0), (1)) as t(n) returning TranRefno";

// Must be called inside a transaction: the student's row lock lasts until its end, and the check
// holds good for the write only while nobody else can pay for that student. kHandCheck adds three
// counts, and zero lets the save go on. Its date part counts when locks exist and none is earlier
// than the receipt: for 20 January a single lock on 19 January passes, one on 20 January refuses.
// A due that is not found counts as a balance of 0, so a positive amount on it is refused.
QString saveByHand(const receipts::ReceiptDraft& d)
{
    // Used twice, since the check and the write both begin with the same five arrays; the values
    // bound after them differ.
    const QVariantList lines = handLines(d);
    // each statement kept prepared on the connection, as the product keeps its own
    execCached(gConn(), QStringLiteral("select 1 from StudentDetail where StudentNo = ? for update"), {d.studentNo});
    // a statement of its own: it sees what the writers it waited for committed
    if (cachedValue(gConn(), kHandCheck, lines + QVariantList{d.studentNo, kWorkingYear, d.date}).toInt() > 0)
        throw DbError(QStringLiteral("Please Enter Valid Fees Amount"));
    // After the arrays come the year for the books, then student, date and year for the rows, and
    // the student again for his latest StRefNo. A school fee of 1000 with a fine of 50 gives two
    // postings, 1000 and 50; a bus line with the same figures gives one of 1050. Each posting
    // becomes two AccTran rows, debit and credit.
    QSqlQuery& q = execCached(gConn(), QString::fromLatin1(kHandWrite),
                              lines + QVariantList{kWorkingYear, d.studentNo, d.date, kWorkingYear, d.studentNo});
    // The final insert returns a row for each journal entry, all with the same reference, so the
    // first one is enough.
    return nextRow(q) ? q.value(0).toString() : QString();
}

// What a receipt print reads of a reference, by hand in one statement: each line with its book,
// number, date and student, the book's heading lines, the student's name, and the reference's
// pay mode, cheque and remarks from the first line's debit posting.
const char* const kHandPrint =
    "select x.book, x.tranno, cast(x.trandate as date), x.studentno, sd.StudentName, h.PrintHead, h.PrintLine1, "
    "  h.PrintLine2, h.PrintLine3, x.fees, x.term, x.amount, x.fine, x.discount, x.cancelled, "
    "  upper(coalesce(a.Paymode, '')), a.ChequeNo, cast(a.ChqDate as date), a.Narration, "
    "  (select am.AcctName from AccountMaster am where am.Acctid = a.AcctID limit 1) "
    "from ("
    " select 0 as kind, coalesce(c.FeesBillsid, 0) as book, c.Tranno::text as tranno, c.TranDate as trandate, "
    "  c.StudentNo as studentno, upper(coalesce(m.FeesName, '')) as fees, upper(coalesce(t.FeesTermName, '')) as term, "
    "  coalesce(c.FeesAmount, 0) as amount, coalesce(c.FineAmount, 0) as fine, coalesce(c.Discount, 0) as discount, "
    "  coalesce(c.Cancel, '') = 'Y' as cancelled from FeesArrearCollection c "
    "  left join FeesArrearDetail d on d.FeesRefno = c.FeesRefno left join FeesMaster m on m.FeesID = d.FeesID "
    "  left join FeesTermMaster t on t.FeesTermID = d.FeesTermID where c.TranRefno = $1 "
    " union all select 1, coalesce(c.FeesBillsid, 0), c.Tranno::text, c.TranDate, c.StudentNo, "
    "  upper(coalesce(m.FeesName, '')), upper(coalesce(t.FeesTermName, '')), coalesce(c.FeesAmount, 0), "
    "  coalesce(c.FineAmount, 0), coalesce(c.Discount, 0), coalesce(c.Cancel, '') = 'Y' from StudentFeesCollection c "
    "  left join FeesMaster m on m.FeesID = c.FeesID left join FeesTermMaster t on t.FeesTermID = c.FeesTermID "
    "  where c.TranRefno = $1 "
    " union all select 2, coalesce(c.FeesBillsid, 0), c.BusTranno::text, c.BusTrandate, c.StudentNo, 'BUS FEES', "
    "  upper(coalesce((select BusFeesName from BusFeesPeriod where BusFeesid = c.BusFeesid limit 1), '')), "
    "  coalesce(c.FeesAmount, 0), coalesce(c.FineAmount, 0), coalesce(c.Discount, 0), coalesce(c.Cancel, '') = 'Y' "
    "  from BusFeesCollection c where c.TranRefNo = $1 "
    " union all select 3, coalesce(c.FeesBillsid, 0), c.HostelTranno::text, c.HostelTrandate, c.StudentNo, 'HOSTEL FEES', "
    "  upper(coalesce((select HostelFeesName from HostelFeesPeriod where HostelFeesid = c.HostelFeesid limit 1), '')), "
    "  coalesce(c.FeesAmount, 0), coalesce(c.FineAmount, 0), coalesce(c.Discount, 0), coalesce(c.Cancel, '') = 'Y' "
    "  from HostelFeesCollection c where c.TranRefNo = $1 "
    " union all select 4, coalesce(c.FeesBillsid, 0), c.ActivityTranno::text, c.ActivityTrandate, c.StudentNo, "
    "  upper(coalesce(f.ActivityFeesName, '')), upper(coalesce(p.ActivityFeesName, '')), coalesce(c.FeesAmount, 0), "
    "  coalesce(c.FineAmount, 0), coalesce(c.Discount, 0), coalesce(c.Cancel, '') = 'Y' from ActivityFeesCollection c "
    "  left join ActivityFeesPeriod p on p.ActivityFeesPeriodid = c.ActivityFeesPeriodID "
    "  left join ActivityFees f on f.ActivityFeesid = p.ActivityFeesid where c.TranRefNo = $1) x "
    "left join FeesBills h on h.FeesBillsID = x.book left join StudentDetail sd on sd.StudentNo = x.studentno "
    "left join lateral (select Paymode, ChequeNo, ChqDate, Narration, AcctID from AccTran where TranRefno = $1 "
    "  and Trantype = 'D' and coalesce(TranMode, '') <> 'FD' order by Tranno limit 1) a on true "
    "order by x.book, length(x.tranno), x.tranno, x.kind, x.fees, x.term";

// One text a printed line, as the print shows it.
QStringList printByHand(const QString& ref)
{
    // The marker stands in the five collection reads and in the journal lookup, so the reference
    // is bound six times. The text is built once, which spares the timed runs the replacing.
    static const QString sql = QString::fromLatin1(kHandPrint).replace(QLatin1String("$1"), QLatin1String("cast(? as citext)"));
    QSqlQuery& q = execCached(gConn(), sql, {ref, ref, ref, ref, ref, ref});
    // Each row is turned into the same text, field by field, as printByProduct makes, so the two
    // lists can be compared directly.
    QStringList out;
    while (nextRow(q)) {
        QStringList heading;
        // Columns 5 to 8 are PrintHead and the three PrintLine columns; blank ones are dropped so
        // they leave no empty part in the joined heading.
        for (int i = 5; i < 9; ++i)
            if (const QString t = q.value(i).toString().trimmed(); !t.isEmpty())
                heading << t;
        // A book without heading lines falls back to the school's name, the same text
        // printByProduct passes to receiptsFor.
        if (heading.isEmpty())
            heading << QStringLiteral("BENCH SCHOOL");
        // The mode comes upper-cased from the query. Anything but Q is shown as CASH, and then the
        // cheque number, date and bank stay empty even if the posting holds values there.
        const bool cheque = q.value(15).toString() == QLatin1String("Q");
        // The field order is a contract with printByProduct: 17 fields, from the book to the
        // remarks. The bank (column 19) comes before the remarks (column 18), so the columns are
        // not simply in the order of the select. Amounts go through Money so that both sides write
        // a figure in the same way.
        out << QStringList{q.value(0).toString(), q.value(1).toString().trimmed(), q.value(2).toDate().toString(Qt::ISODate),
                           q.value(3).toString(), q.value(4).toString().trimmed(), heading.join(QLatin1Char('/')),
                           q.value(9).toString().trimmed(), q.value(10).toString().trimmed(),
                           Money::fromVariant(q.value(11)).toString(), Money::fromVariant(q.value(12)).toString(),
                           Money::fromVariant(q.value(13)).toString(), q.value(14).toBool() ? QStringLiteral("Y") : QStringLiteral("N"),
                           cheque ? QStringLiteral("CHEQUE") : QStringLiteral("CASH"),
                           cheque ? q.value(16).toString().trimmed() : QString(),
                           cheque ? q.value(17).toDate().toString(Qt::ISODate) : QString(),
                           cheque ? q.value(19).toString().trimmed() : QString(), q.value(18).toString().trimmed()}
                   .join(QLatin1Char('|'));
    }
    return out;
}

// Flattens the product's receipts into one text a line, repeating the receipt's own fields on each
// of its lines, because the hand-written query returns them in that shape. The flattening is part
// of the timed work, as the text building is on the other side.
QStringList printByProduct(const QString& ref)
{
    // The same request as in the print side of sides(): one reference, asked for as SF, is
    // expected to bring back the lines of all kinds.
    const PrintRequest request{ref, kReceiptDate, QString(), kWorkingYear, QStringLiteral("SF")};
    QStringList out;
    // The order of receipts and lines is kept as returned; a difference in order from the
    // hand-written query's order by would show as a mismatch.
    for (const receipts::PrintedReceipt& r : receipts::receiptsFor(gConn(), request, QStringLiteral("BENCH SCHOOL")))
        for (const receipts::PrintedLine& l : r.lines)
            out << QStringList{QString::number(r.billsId), r.tranno, r.tranDate.toString(Qt::ISODate),
                               QString::number(r.studentNo), r.payer, r.heading.join(QLatin1Char('/')), l.fees, l.term,
                               l.amount.toString(), l.fine.toString(), l.discount.toString(),
                               l.cancelled ? QStringLiteral("Y") : QStringLiteral("N"), r.payMode, r.chequeNo,
                               r.chequeDate.toString(Qt::ISODate), r.bank, r.remarks}
                       .join(QLatin1Char('|'));
    return out;
}

// The cancellation by hand: every row of the reference in the receipt tables and the journal
// marked cancelled by the user, in one statement.
const char* const kHandCancel =
    "with p as (select cast(? as citext) as r, cast(? as int) as u), "
    "sf as (update StudentFeesCollection set Cancel = 'Y', Userid = p.u, LastUpdate = localtimestamp(0) from p "
    "  where TranRefno = p.r), "
    "fa as (update FeesArrearCollection set Cancel = 'Y', Userid = p.u, LastUpdate = localtimestamp(0) from p "
    "  where TranRefno = p.r), "
    "bf as (update BusFeesCollection set Cancel = 'Y', Userid = p.u, LastUpdate = localtimestamp(0) from p "
    "  where TranRefNo = p.r), "
    "hf as (update HostelFeesCollection set Cancel = 'Y', Userid = p.u, LastUpdate = localtimestamp(0) from p "
    "  where TranRefNo = p.r), "
    "af as (update ActivityFeesCollection set Cancel = 'Y', Userid = p.u, LastUpdate = localtimestamp(0) from p "
    "  where TranRefNo = p.r) "
    "update AccTran set Cancel = 'Y', Userid = p.u, LastUpdate = localtimestamp(0) from p where TranRefno = p.r";

// A reference's rows as a cancellation should leave them: each marked cancelled by user 1.
QStringList cancelledRows(const QStringList& rows)
{
    // The patterns match how PostgreSQL prints jsonb: a space after the colon, text in quotes,
    // numbers bare. An empty cancel value, as the journal rows carry, matches as well; a null one
    // has no quotes and would stay as it is.
    static const QRegularExpression cancel(QStringLiteral("\"cancel\": \"[^\"]*\"")), user(QStringLiteral("\"userid\": [0-9]+"));
    QStringList out;
    // Taken by value, since the text is changed in place and the caller's rows are needed
    // unchanged.
    for (QString r : rows) {
        // Counter and book rows hold a bare number and no columns, so they are passed on as they
        // are.
        if (!r.startsWith(QLatin1String("counter")) && !r.startsWith(QLatin1String("book")))
            r.replace(cancel, QStringLiteral("\"cancel\": \"Y\"")).replace(user, QStringLiteral("\"userid\": 1"));
        out << r;
    }
    return out;
}

// The steps depend on each other. First one receipt is saved both ways to show that the two write
// the same rows; then the timed saves produce the references that the print comparison reads and
// the cancellations finally use up. The print read must come before the cancelling, which empties
// both lists.
void byHand()
{
    // the rows of one receipt saved both ways, each rolled back: the same rows and numbers
    const QList<qint64> students = allKindsStudents(2 * kHandRounds * kPerRun + 1);
    // All drafts are built before the first save, and both sides later draw from this one list: 1
    // + 35 + 35 = 71.
    QList<receipts::ReceiptDraft> drafts;
    for (qint64 s : students)
        drafts << allKindsReceipt(gConn(), s, kReceiptDate);
    // Taken out of the list, so the receipt used for the comparison is not saved again in the
    // timed part.
    receipts::ReceiptDraft first = drafts.takeFirst();
    // The rows as the product's save leaves them and as the hand-written one does, each read
    // before its rollback.
    QStringList saved, written;
    try {
        // The hook runs within the save, when the rows exist but are not yet committed. Throwing
        // from it undoes the save, so the hand-written one starts from the same counters and the
        // same open balances: if the counter stood at 1000, both draw 1001. Committed, the first
        // save would make every number differ.
        first.alsoWrite = [&](QSqlDatabase db, const receipts::SavedReceipt& r) {
            saved = referenceRows(db, r.tranRefno);
            throw Captured();
        };
        saveBenchReceipt(gConn(), first);
    } catch (const Captured&) {
    }
    // The hand-written save reads its rows inside its own transaction and is undone in the same
    // way, which leaves the dues of this student open.
    try {
        runInTransaction(gConn(), [&] {
            written = referenceRows(gConn(), saveByHand(first));
            throw Captured();
        });
    } catch (const Captured&) {
    }
    // An empty list is refused as well: if the hook was never reached, two empty lists would
    // otherwise pass as equal.
    if (saved.isEmpty() || saved != written) {
        // The lists may differ in length; value() gives an empty text past the end, so the longer
        // list's extra row is shown against nothing.
        for (qsizetype i = 0; i < std::max(saved.size(), written.size()); ++i)
            if (saved.value(i) != written.value(i)) {
                std::printf("  product: %s\n  by hand: %s\n", qPrintable(saved.value(i)), qPrintable(written.value(i)));
                // The first difference is enough, since one missing row shifts all that follow.
                break;
            }
        fail(QStringLiteral("receipt save: the rows differ from the hand-written save"));
    }
    // The references are kept apart by side, so that each side later cancels the receipts it saved
    // itself.
    QList<QString> productRefs, handRefs;
    // Seven rounds of five receipts use 35 drafts a side, together the 70 left in the list.
    const auto [saveMs, saveHandMs] = pairedRounds(
        kHandRounds,
        [&] {
            for (int i = 0; i < kPerRun; ++i)
                productRefs << saveBenchReceipt(gConn(), drafts.takeFirst()).tranRefno;
        },
        [&] {
            // One transaction a receipt, not one for the five: the student's lock and the locks on
            // the counters are released after each save.
            for (int i = 0; i < kPerRun; ++i)
                runInTransaction(gConn(), [&] { handRefs << saveByHand(drafts.takeFirst()); });
        });
    report(QStringLiteral("receipt save, by hand"), saveMs, saveHandMs, 1.5);

    // the print read of the receipts just saved
    for (const QString& ref : productRefs + handRefs)
        if (printByProduct(ref) != printByHand(ref)) {
            std::printf("  product: %s\n  by hand: %s\n", qPrintable(printByProduct(ref).join(QLatin1Char('/'))),
                        qPrintable(printByHand(ref).join(QLatin1Char('/'))));
            fail(QStringLiteral("receipt print read: the values differ from the hand-written read"));
            // One differing receipt is reported and the rest are passed over, as each check reads
            // the receipt twice.
            break;
        }
    // Both sides read the same five receipts, so a difference in time cannot come from different
    // data. The copy also outlives productRefs, which the cancelling empties.
    const QList<QString> printed = productRefs.mid(0, kPerRun);
    const auto [printMs, printHandMs] = pairedRounds(
        kHandRounds, [&] { for (const QString& ref : printed) printByProduct(ref); },
        [&] { for (const QString& ref : printed) printByHand(ref); });
    report(QStringLiteral("receipt print read, by hand"), printMs, printHandMs, 1.5);

    // each side cancels its own receipts; every row left as cancelled by the user, nothing else
    QHash<QString, QStringList> before;
    // The rows are taken while the receipts are still valid, keyed by reference, because the
    // cancelling removes the references from their lists and the check afterwards needs them all.
    for (const QString& ref : productRefs + handRefs)
        before.insert(ref, referenceRows(gConn(), ref));
    gCanDelete = true;
    // User 1 is the number the hand-written statement binds and cancelledRows writes into the
    // expected rows; another user here would make every comparison of the product's receipts fail.
    gUserId = QStringLiteral("1");
    const auto [cancelMs, cancelHandMs] = pairedRounds(
        kHandRounds,
        [&] {
            // Seven runs of five take all 35 references of the side, so nothing is cancelled
            // twice.
            for (int i = 0; i < kPerRun; ++i)
                shell::cancelEntry(gConn(), school::sessionContext(), shell::cancelEntryOf(school::ReceiptKind::SchoolFee), productRefs.takeFirst());
        },
        [&] {
            // The reference and user are bound once each; the part p of the statement hands them
            // to all six updates.
            for (int i = 0; i < kPerRun; ++i)
                runInTransaction(gConn(), [&] { execQuery(gConn(), QString::fromLatin1(kHandCancel), {handRefs.takeFirst(), 1}); });
        });
    // Checks the receipts of both sides with one rule, so the hand-written cancellation is held to
    // the same result as the product's.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QStringList after = referenceRows(gConn(), it.key());
        // The rows are compared by position, and cancelledRows does not sort again. That works
        // because rows under one tag get the same cancel and userid values, so their order among
        // themselves does not change.
        QStringList expected = cancelledRows(it.value()), left;
        // the counters have moved on since; only the reference's own rows count
        for (const QString& r : after)
            if (!r.startsWith(QLatin1String("counter")) && !r.startsWith(QLatin1String("book")))
                left << r;
        // remove_if keeps the order of the rows that stay, which the comparison by position relies
        // on.
        expected.erase(std::remove_if(expected.begin(), expected.end(), [](const QString& r) {
                           return r.startsWith(QLatin1String("counter")) || r.startsWith(QLatin1String("book"));
                       }),
                       expected.end());
        if (left != expected) {
            // Names the receipt by its reference; the map has no fixed order, so with several bad
            // ones the one named may vary.
            fail(QStringLiteral("receipt cancel: reference %1 is not left as cancelled").arg(it.key()));
            break;
        }
    }
    report(QStringLiteral("receipt cancel, by hand"), cancelMs, cancelHandMs, 1.5);
}

// ---- eight workstations at once

// The students of one worker of one side and round, handed out by the parent.
QList<qint64> workerStudents(const QString& side, int round, int worker)
{
    // Side, round and worker together pick out one worker's share. Seq keeps the order in which
    // the parent dealt the students, so a worker's receipts follow a fixed sequence.
    QList<qint64> out;
    QSqlQuery q = execQuery(gConn(),
                            QStringLiteral("select StudentNo from BenchTogether where Side = ? and Round = ? and Worker = ? "
                                           "order by Seq"),
                            {side, round, worker});
    while (nextRow(q))
        out << q.value(0).toLongLong();
    return out;
}

// The same receipt as the save writes it: the student's lock, then the day not behind the year's
// date lock, whether he may pay and his lines' open balances read under it (a snapshot of their
// own, taken after the lock is held), then
// the reference and the book's number drawn, the school-fee rows and their journal pairs.
struct WarmUp {};

// Suits drafts of school fees alone: it looks for balances in StudentFeesDetail, draws from book
// 1, and writes the fine and discount as 0. With warmUp set it does all the work and then throws
// WarmUp, so nothing is kept.
void saveRaw(const receipts::ReceiptDraft& d, bool warmUp = false)
{
    QList<QVariantList> lines;
    // The 2 is written to FeesTermID for every line, which fits the drafts made by
    // secondTermReceipt; the order of the four values matches l(refno, fees, term, amount) in the
    // insert.
    for (const receipts::ReceiptLine& l : d.lines)
        lines << QVariantList{l.dueKey, l.feesId, 2, l.amount.toVariant()};
    runInTransaction(gConn(), [&] {
        // The check needs just two of the four columns, the dues at 0 and the amounts at 3; the
        // insert below binds all four.
        const QVariantList paid = columnArrays(lines, 4);
        execCached(gConn(), QStringLiteral("select 1 from StudentDetail where StudentNo = ? for update"), {d.studentNo});
        // Adds up the lines above their open balance, one if the student may not pay and one if
        // the date is locked, so any reason to refuse gives more than zero. With a fee of 5000, a
        // concession of 500 and 2000 already paid, 2500 is open: a line of 2500 is not counted,
        // one of 2501 is. A due missing for this student and year has a balance of 0.
        const int above = cachedValue(gConn(),
            QStringLiteral("select count(*) + (select count(*) from (select 1) as x "
                           "  where not exists (select 1 from StudentEduDet e where e.StudentNo = ? and e.Studyyearid = ? "
                           "  and ") + activeRow("e") + QStringLiteral(") and not exists (select 1 from StudentRelieve r "
                           "  where r.StudentNo = ? and r.Relieved = 'Y' and r.LongLeave = 'Y')) "
                           "+ (select count(*) from (select 1 from LockDetail k where k.LockStatus = 'Y' "
                           "  and k.StudyYearid = ? having count(*) > 0 and count(*) filter (where k.LockDate < ?) = 0) as k) "
                           "from unnest(?::int[], ?::numeric[]) as l(refno, amount) "
                           "where l.amount > coalesce((select d.FeesAmount "
                           "  - coalesce(d.ConAmount, 0) - coalesce(d.ExcAmount, 0) - coalesce((select sum(c.FeesAmount) "
                           "  from StudentFeesCollection c where c.FeesRefno = d.FeesRefno and c.StudentNo = d.StudentNo "
                           "  and coalesce(c.Cancel, '') <> 'Y'), 0) from StudentFeesDetail d where d.FeesRefno = l.refno "
                           "  and d.StudentNo = ? and d.Studyyearid = ? and coalesce(d.Cancel, '') <> 'Y'), 0)"),
            {d.studentNo, kWorkingYear, d.studentNo, kWorkingYear, d.date, paid.at(0), paid.at(3), d.studentNo,
             kWorkingYear}).toInt();
        // Thrown inside the transaction, before any number is drawn, so a refused receipt leaves
        // no gap.
        if (above > 0)
            throw DbError(QStringLiteral("Please Enter Valid Fees Amount"));
        // The exists on ref makes the book's update wait for the reference's, since PostgreSQL
        // does not otherwise promise an order between such parts. All workers thus lock the two
        // counter rows in the same order and cannot deadlock on them. Both locks last until the
        // commit, so the numbers are drawn one receipt after another. The cross join with 0 and 1
        // turns each line into its debit and its credit.
        execCached(gConn(),
                   QStringLiteral(
                      "with ref as (update AccessControl set Value = cast(cast(cast(Value as text) as bigint) + 1 as text) "
                      "  where Accessid = 'TranRefno' returning cast(Value as text) as r), "
                      "bk as (update FeesBillsNum set FeesBillNo = coalesce(FeesBillNo, 0) + 1 "
                      "  where FeesBillsid = 1 and StudyYearid = ? and exists (select 1 from ref) returning FeesBillNo as n), "
                      "l as (select * from unnest(?::int[], ?::int[], ?::int[], ?::numeric[]) as l(refno, fees, term, amount)), "
                      "st as (select StRefNo from StudentEduDet where StudentNo = ? "
                      "  order by Studyyearid desc nulls last, StRefNo desc limit 1), "
                      "c as (insert into StudentFeesCollection (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, TranRefno, "
                      "  Tranno, TranDate, FeesAmount, FineAmount, Discount, FeesBillsid, Narration, Studyyearid, RecpType, "
                      "  Userid, LastUpdate, Cancel) "
                      "  select st.StRefNo, ?, l.refno, l.fees, l.term, ref.r, bk.n::text, ?, l.amount, 0, 0, 1, '', ?, 'F', "
                      "  1, localtimestamp(0), 'N' from l, ref, bk, st) "
                      "insert into AccTran (TranRefno, Tranno, Trandate, StudentNo, AcctID, Contra, Amount, TranMode, Paymode, "
                      "  Trantype, Narration, StudyYearid, Cancel, Userid, LastUpdate, AcctranNo) "
                      "select ref.r, bk.n, ?, ?, case x.n when 0 then 'CASH' else fm.Acctid end, "
                      "  case x.n when 0 then fm.Acctid else 'CASH' end, l.amount, 'FR', 'C', "
                      "  case x.n when 0 then 'D' else 'C' end, '', ?, '', 1, localtimestamp(0), x.n "
                      "from l join FeesMaster fm on fm.FeesID = l.fees, ref, bk, (values (0), (1)) as x(n)"),
                  QVariantList{kWorkingYear} + columnArrays(lines, 4)
                      + QVariantList{d.studentNo, d.studentNo, d.date, kWorkingYear, d.date, d.studentNo, kWorkingYear});
        // Thrown after all statements have run, so they are prepared by then. The counters are
        // table rows, not sequences, so the rollback also gives back the numbers drawn.
        if (warmUp)
            throw WarmUp();
    });
}

// An untimed first receipt of each worker, rolled back, so drawing nothing: an office
// workstation has its statements and procedures prepared long before its busy hour.
void warmUp(const QString& side, receipts::ReceiptDraft d)
{
    // WarmUp alone is caught here; a DbError goes on to worker(), which reports it and ends with a
    // failure.
    try {
        if (side == QLatin1String("product")) {
            // The hook is set on a copy, as the draft is passed by value. The caller's draft stays
            // free of it and can be saved for good afterwards.
            d.alsoWrite = [](QSqlDatabase, const receipts::SavedReceipt&) { throw WarmUp(); };
            saveBenchReceipt(gConn(), d);
        } else {
            saveRaw(d, true);
        }
    } catch (const WarmUp&) {
    }
}

// Runs in a process of its own, started by together(). It prepares everything first, waits for the
// common start, then saves its receipts one after another. The return value becomes the exit code
// of the process.
int worker(const QString& side, int round, int index)
{
    // Each worker opens its own connection, so the workers compete for the row locks as separate
    // workstations do.
    if (!openSchool(School::History))
        return 1;
    try {
        QList<receipts::ReceiptDraft> drafts;
        // The drafts are built before the wait, so their reads do not fall into the time when all
        // workers save together.
        for (qint64 s : workerStudents(side, round, index))
            drafts << secondTermReceipt(gConn(), s, kReceiptDate);
        // A worker without students has no first draft to take, and asking an empty list for one
        // is not allowed.
        if (!drafts.isEmpty())
            warmUp(side, drafts.first());
        // Must follow the warm-up: whatever is done after this line counts as part of the busy
        // hour.
        waitForGo();
        // The first draft was saved and undone in the warm-up, so its dues are still open and it
        // is saved here again with the others.
        for (const receipts::ReceiptDraft& d : drafts) {
            if (side == QLatin1String("product"))
                saveBenchReceipt(gConn(), d);
            else
                saveRaw(d);
        }
    } catch (const DbError& e) {
        // The error goes to stderr with side and index, since eight processes may write at once
        // and the parent itself reports just that a worker failed.
        std::fprintf(stderr, "%s worker %d: %s\n", qPrintable(side), index, qPrintable(e.message()));
        return 1;
    }
    return 0;
}

// Reads the last number drawn, as the counter is raised before its value is used: the next receipt
// gets this value plus one.
qint64 counterValue(const QString& key)
{
    return queryValue(gConn(), QStringLiteral("select Value from AccessControl where Accessid = ?"), {key}).toLongLong();
}

// Book 1 of the working year is the book saveRaw draws from and checkBatch looks at, so the three
// must name the same one.
qint64 bookNumber()
{
    return queryValue(gConn(), QStringLiteral("select FeesBillNo from FeesBillsNum where FeesBillsid = 1 and StudyYearid = ?"),
                      {kWorkingYear})
        .toLongLong();
}

// What one batch wrote: every reference and book number after the ones before it exactly once,
// five rows a receipt, a balanced journal.
void checkBatch(const QString& what, qint64 refBefore, qint64 numberBefore)
{
    // Counts on all workers having finished their full share; together() does not call this after
    // a failed batch.
    const int receipts = kWorkers * kPerWorker;
    // The references are compared as numbers, because as text '1000' would sort before '999'. All
    // rows above the counter's earlier value belong to the batch, so nothing else may save
    // receipts meanwhile.
    QSqlQuery q = execQuery(gConn(),
        QStringLiteral("select count(distinct TranRefno), min(cast(cast(TranRefno as text) as bigint)), "
                       "max(cast(cast(TranRefno as text) as bigint)), count(distinct Tranno), min(cast(cast(Tranno as text) as int)), "
                       "max(cast(cast(Tranno as text) as int)), count(*) from StudentFeesCollection "
                       "where cast(cast(TranRefno as text) as bigint) > ? and Studyyearid = ? and FeesBillsid = 1"),
        {refBefore, kWorkingYear});
    nextRow(q);
    // Count, lowest and highest together prove that nothing is skipped: from 12000, the 400
    // distinct references must run from 12001 to 12400, and 400 different whole numbers fit into
    // that range in one way only. Repeats show in the row count below or as a missing distinct
    // number.
    const bool refs = q.value(0).toInt() == receipts && q.value(1).toLongLong() == refBefore + 1
                   && q.value(2).toLongLong() == refBefore + receipts;
    // The book's numbers pass the same test with their own starting point, as they do not run
    // level with the references.
    const bool numbers = q.value(3).toInt() == receipts && q.value(4).toLongLong() == numberBefore + 1
                      && q.value(5).toLongLong() == numberBefore + receipts;
    // Five rows a receipt make 400 * 5 = 2000 rows; a line lost or written twice shows here even
    // when the numbers are right.
    if (!refs || !numbers || q.value(6).toInt() != receipts * 5)
        fail(QStringLiteral("%1: references or book numbers repeat or skip").arg(what));
    // Debits count as plus and all other postings as minus, so a reference whose journal balances
    // sums to zero. This looks at the references of the batch alone.
    const int unbalanced = queryValue(gConn(),
        QStringLiteral("select count(*) from (select TranRefno from AccTran where cast(cast(TranRefno as text) as bigint) > ? "
                       "group by TranRefno having sum(case Trantype when 'D' then Amount else -Amount end) <> 0) x"),
        {refBefore}).toInt();
    if (unbalanced > 0)
        fail(QStringLiteral("%1: %2 references with an unbalanced journal").arg(what).arg(unbalanced));
}

// The program's own path is needed because the workers are further runs of this executable. Raw
// and product batches take turns within each round, and each batch is checked before the next one
// begins.
void together(const char* program)
{
    const int perBatch = kWorkers * kPerWorker;
    // No student is used twice: a second receipt for the same second term would find its dues
    // already paid and be refused.
    const QList<qint64> students = secondTermStudents(perBatch * kTogetherRounds * 2);
    // An ordinary table, not a temporary one, since the workers read it over connections of their
    // own.
    execQuery(gConn(), QStringLiteral("create table BenchTogether (Side text, Round int, Worker int, Seq int, StudentNo bigint)"));
    QList<QVariantList> rows;
    int at = 0;
    // The nesting fixes who gets which students: in round 0 raw worker 0 takes positions 0 to 49,
    // worker 1 takes 50 to 99, the product's workers start at 400, and round 1 starts at 800.
    for (int round = 0; round < kTogetherRounds; ++round)
        for (const char* side : {"raw", "product"})
            for (int w = 0; w < kWorkers; ++w)
                for (int i = 0; i < kPerWorker; ++i)
                    rows << QVariantList{QString::fromLatin1(side), round, w, i, students.at(at++)};
    execQuery(gConn(), QStringLiteral("insert into BenchTogether select * from unnest(?::text[], ?::int[], ?::int[], "
                                      "?::int[], ?::bigint[])"),
              columnArrays(rows, 5));
    std::vector<std::pair<double, double>> rounds; // product, raw
    for (int round = 0; round < kTogetherRounds; ++round) {
        // Filled by the raw batch, which comes first in the loop below, so the product's batch
        // finds the time of its own round to pair with.
        double raw = -1;
        for (const char* side : {"raw", "product"}) {
            // Both counters are read anew before each batch, because the batch before it has moved
            // them on by 400.
            const qint64 refBefore = counterValue(QStringLiteral("TranRefno"));
            const qint64 numberBefore = bookNumber();
            // Passes the side and the round; main also expects the worker's index as the last
            // argument, which makes five in all with the program's name.
            const double ms = runTogether(program, {QStringLiteral("--worker"), QString::fromLatin1(side),
                                                    QString::number(round)},
                                          kWorkers);
            // Gives up all remaining rounds: a batch with a failed worker has too few receipts, so
            // neither its time nor its numbers can be used.
            if (ms < 0) {
                fail(QStringLiteral("a %1 worker failed").arg(QString::fromLatin1(side)));
                return;
            }
            checkBatch(QStringLiteral("%1 round %2").arg(QString::fromLatin1(side)).arg(round), refBefore, numberBefore);
            // Relies on raw being first in the list; swapped, the product's time would be paired
            // with -1.
            if (qstrcmp(side, "raw") == 0)
                raw = ms;
            else
                rounds.emplace_back(ms, raw);
        }
    }
    // Product and raw stay together as a pair from one round, so a slow spell of the machine
    // touches both figures and less of it reaches the ratio.
    const auto [productMs, rawMs] = medianRatioRound(rounds);
    // The times are in milliseconds for the whole batch of 400: 2000 ms would print as 200
    // receipts/s.
    std::printf("%d workstations x %d receipts at once: %.0f receipts/s, raw SQL %.0f receipts/s\n", kWorkers,
                kPerWorker, perBatch * 1000.0 / productMs, perBatch * 1000.0 / rawMs);
    report(QStringLiteral("8 workstations, 50 receipts each"), productMs, rawMs, 1.25);
}

} // namespace

// The one program plays three parts: a side measured in its own process, a worker of the
// simultaneous batches, or, without such arguments, the parent that starts the others and reports.
int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    int code = 0;
    // Comes before any school is opened, so a process started for one side does that work and
    // leaves with its code.
    if (runSideIfAsked(argc, argv, sides(), code))
        return code;
    // The five arguments are the program, --worker, the side, the round and the worker's index.
    if (argc == 5 && qstrcmp(argv[1], "--worker") == 0)
        return worker(QString::fromLatin1(argv[2]), QByteArray(argv[3]).toInt(), QByteArray(argv[4]).toInt());

    // both schools made before the sides start; the history school stays open here
    if (!openSchool(School::New) || !openSchool(School::History))
        return 1;
    std::printf("%d students a year; %d receipts a run\n", studentsPerYear(), kPerRun);
    // The short names must be keys of sides(); the longer texts are the ones shown in the report.
    reportGrowth(argv[0],
                 {{"save", "receipt save (5 lines, every kind)"}, {"print", "receipt print read"}, {"cancel", "receipt cancel"}},
                 kRounds);
    // A DbError from either part is recorded as a failure and ends the measuring, so an error in
    // byHand also leaves out the batches.
    try {
        byHand();
        together(argv[0]);
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
