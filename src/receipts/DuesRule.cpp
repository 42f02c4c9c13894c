#include "receipts/DuesRule.h"
#include "school/FeeIdList.h"
#include "school/BusDues.h"
#include "db/HostelStudents.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/StatementCache.h"
#include "school/RowFragments.h"

#include <QStringList>
#include <QVariant>

namespace vx::receipts {

namespace {

// Values of the shared head p: student, year, the year's first day, school-fee heads ('{3,7}' or
// NULL), arrears dated the year's first day (1/0), then one 1/0 per kind FA, SF, BF, HF, AF, last
// the due numbers asked for ('{5,9}' or NULL for all). Not materialized, so each source reads its
// student by index.
const QString kDueParams = QStringLiteral(
    "with p as not materialized (select cast(? as bigint) as sno, cast(? as int) as yr, "
    "  cast(? as date) as yfrom, cast(? as int[]) as fees, cast(? as int) = 1 as yeardates, "
    "  cast(? as int) = 1 as kfa, cast(? as int) = 1 as ksf, cast(? as int) = 1 as kbf, "
    "  cast(? as int) = 1 as khf, cast(? as int) = 1 as kaf, cast(? as bigint[]) as refnos), ");

// What a statement's sources read: the listed due numbers only or every due, of the working year
// or of every year. Each shape is a text of its own, so that a plan the server keeps for it reads
// the student's rows of the year by index as a plan made for one run does, and is kept.
struct DueShape {
    bool listed = false;
    bool allYears = false;
};

// The year condition on column: the working year's rows, or every year's ("true").
QString yearIn(const char* column, bool allYears)
{
    return allYears ? QStringLiteral("true") : QStringLiteral("%1 = p.yr").arg(QLatin1String(column));
}

// The due-number filter on column: with due numbers listed only theirs (a plain `= any`, which
// also a plan kept for many runs reads by the due's index; "p.refnos is null or" would keep
// such a plan off that index, so the server would plan each run again), else every due when
// p.refnos is NULL.
QString dueIn(const char* column, bool listed)
{
    return (listed ? QStringLiteral("%1 = any(p.refnos)") : QStringLiteral("(p.refnos is null or %1 = any(p.refnos))"))
        .arg(QLatin1String(column));
}

// Per kind the due amounts (positive; fee and arrear rows not cancelled) and the valid payments
// (negative); every source of the student and, unless all years, of the working year.
QString arrearSource(const DueShape& shape)
{
    return QStringLiteral(
    "fa as ("
    "  select d.FeesRefno as refno, d.FeesID as feesid, d.FeesTermID as termid, d.Studyyearid as yr, d.FeesAmount as amt "
    "  from FeesArrearDetail as d cross join p "
    "  where p.kfa and d.StudentNo = p.sno and ") + yearIn("d.Studyyearid", shape.allYears) + QStringLiteral(" and ") + school::liveRow("d") + QStringLiteral(" "
    "    and (p.fees is null or d.FeesID = any(p.fees)) and ") + dueIn("d.FeesRefno", shape.listed) + QStringLiteral(" "
    "  union all "
    "  select d.FeesRefno, d.FeesID, d.FeesTermID, d.Studyyearid, -c.FeesAmount "
    "  from FeesArrearCollection as c join FeesArrearDetail as d on d.FeesRefno = c.FeesRefno cross join p "
    "  where p.kfa and c.StudentNo = p.sno and ") + school::liveRow("c") + QStringLiteral(" and ") + yearIn("c.Studyyearid", shape.allYears) + QStringLiteral(" "
    "    and ") + dueIn("c.FeesRefno", shape.listed) + QStringLiteral("), ");
}

QString schoolFeeSource(const DueShape& shape)
{
    return QStringLiteral(
    "sf as ("
    "  select d.FeesRefno as refno, d.FeesID as feesid, d.FeesTermID as termid, d.Studyyearid as yr, "
    "         ") + school::netDue("d") + QStringLiteral(" as amt "
    "  from StudentFeesDetail as d cross join p "
    "  where p.ksf and d.StudentNo = p.sno and ") + yearIn("d.Studyyearid", shape.allYears) + QStringLiteral(" and ") + school::liveRow("d") + QStringLiteral(" "
    "    and (p.fees is null or d.FeesID = any(p.fees)) and ") + dueIn("d.FeesRefno", shape.listed) + QStringLiteral(" "
    "  union all "
    "  select c.FeesRefno, c.FeesID, c.FeesTermID, c.Studyyearid, -c.FeesAmount "
    "  from StudentFeesCollection as c cross join p "
    "  where p.ksf and c.StudentNo = p.sno and ") + school::liveRow("c") + QStringLiteral(" and ") + yearIn("c.Studyyearid", shape.allYears) + QStringLiteral(" "
    "    and (p.fees is null or c.FeesID = any(p.fees)) and ") + dueIn("c.FeesRefno", shape.listed) + QStringLiteral("), ");
}

// Bus periods owed once each (the latest join covering the entry date sets the fare), less
// valid payments and concessions.
QString busDueSource(const DueShape& shape)
{
    return QStringLiteral("bf as (select o.pid as refno, o.yr, o.amt from (")
         + school::busOwedSql(true, QStringLiteral("cross join p"),
                      QStringLiteral("p.kbf and c.StudentNo = p.sno and ") + yearIn("c.Studyyearid", shape.allYears) + QStringLiteral(" "
                                     "and ") + dueIn("b.BusFeesid", shape.listed))
         + QStringLiteral(
               ") as o "
               "  union all "
               "  select c.BusFeesid, c.Studyyearid, -c.FeesAmount from BusFeesCollection as c cross join p "
               "  where p.kbf and c.StudentNo = p.sno and ") + school::liveRow("c") + QStringLiteral(" and ") + yearIn("c.Studyyearid", shape.allYears) + QStringLiteral(" "
               "    and ") + dueIn("c.BusFeesid", shape.listed) + QStringLiteral(" "
               "  union all "
               "  select c.BusFeesid, c.Studyyearid, -c.FeesAmount from BusFeesConcession as c cross join p "
               "  where p.kbf and c.StudentNo = p.sno and ") + school::liveRow("c") + QStringLiteral(" and ") + yearIn("c.Studyyearid", shape.allYears) + QStringLiteral(" "
               "    and ") + dueIn("c.BusFeesid", shape.listed) + QStringLiteral("), ");
}

// HostelComers keeps the student number as text
QString hostelSource(const DueShape& shape)
{
    return (QStringLiteral(
    "hf as ("
    "  select b.HostelFeesid as refno, c.Studyyearid as yr, b.FeesAmount as amt "
    "  from HostelFeesPeriod as b join HostelComers as c on c.Roomid = b.Roomid and c.Studyyearid = b.Studyyearid "
    "  cross join p "
    "  where p.khf and %1 = p.sno and ") + yearIn("c.Studyyearid", shape.allYears) + QStringLiteral(" "
    "    and c.DOJ <= b.EntryDate and (c.DOR > b.EntryDate or c.DOR is null) "
    "    and ") + dueIn("b.HostelFeesid", shape.listed) + QStringLiteral(" "
    "  union all "
    "  select c.HostelFeesid, c.Studyyearid, -c.FeesAmount from HostelFeesCollection as c cross join p "
    "  where p.khf and c.StudentNo = p.sno and ") + school::liveRow("c") + QStringLiteral(" and ") + yearIn("c.Studyyearid", shape.allYears) + QStringLiteral(" "
    "    and ") + dueIn("c.HostelFeesid", shape.listed) + QStringLiteral("), "))
    .arg(hostelComerStudentNoSql(QStringLiteral("c")));
}

QString activitySource(const DueShape& shape)
{
    return QStringLiteral(
    "af as ("
    "  select b.ActivityFeesPeriodid as refno, b.Studyyearid as yr, b.FeesAmount as amt "
    "  from ActivityFeesPeriod as b "
    "  join ActivityFeesDetail as c on c.ActivityFeesid = b.ActivityFeesid and c.Studyyearid = b.Studyyearid "
    "  cross join p "
    "  where p.kaf and c.StudentNo = p.sno and ") + yearIn("c.Studyyearid", shape.allYears) + QStringLiteral(" "
    "    and c.DateOfJoin <= b.EntryDate and (c.DOR > b.EntryDate or c.DOR is null) "
    "    and ") + dueIn("b.ActivityFeesPeriodid", shape.listed) + QStringLiteral(" "
    "  union all "
    "  select c.ActivityFeesPeriodID, c.Studyyearid, -c.FeesAmount from ActivityFeesCollection as c cross join p "
    "  where p.kaf and c.StudentNo = p.sno and ") + school::liveRow("c") + QStringLiteral(" and ") + yearIn("c.Studyyearid", shape.allYears) + QStringLiteral(" "
    "    and ") + dueIn("c.ActivityFeesPeriodID", shape.listed) + QStringLiteral("), ");
}

// The open dues of each kind with names and dates, one branch per kind; BF, HF and AF take theirs
// from the first period row. Columns: kind, due, head, term, year, balance, names, dates.
const QString kArrearRows = QStringLiteral(
    "  select %1 as sno, %2 as kind, g.refno, g.feesid, g.termid, g.yr, g.bal, fm.FeesName as fees, tm.FeesTermName as term, "
    "         case when p.yeardates then p.yfrom else coalesce(cast(r.EntryDate as date), p.yfrom) end as entrydate, "
    "         case when p.yeardates then p.yfrom else coalesce(cast(r.LastDate as date), p.yfrom) end as lastdate "
    "  from (select refno, feesid, termid, yr, sum(amt) as bal from fa group by refno, feesid, termid, yr "
    "        having sum(amt) > 0) as g "
    "  cross join p "
    "  left join FeesMaster as fm on fm.FeesID = g.feesid "
    "  left join FeesTermMaster as tm on tm.FeesTermID = g.termid "
    "  left join lateral (select EntryDate, LastDate from FeesArrearDetail where FeesRefno = g.refno limit 1) as r on true ");

const QString kSchoolFeeRows = QStringLiteral(
    "  select %1 as sno, %2 as kind, g.refno, g.feesid, g.termid, g.yr, g.bal, fm.FeesName as fees, tm.FeesTermName as term, "
    "         cast(r.EntryDate as date) as entrydate, cast(r.LastDate as date) as lastdate "
    "  from (select refno, feesid, termid, yr, sum(amt) as bal from sf group by refno, feesid, termid, yr "
    "        having sum(amt) > 0) as g "
    "  left join FeesMaster as fm on fm.FeesID = g.feesid "
    "  left join FeesTermMaster as tm on tm.FeesTermID = g.termid "
    "  left join lateral (select EntryDate, LastDate from StudentFeesDetail where FeesRefno = g.refno "
    "                     order by StRefNo nulls first limit 1) as r on true ");

const QString kBusRows = QStringLiteral(
    "  select %1 as sno, %2 as kind, g.refno, g.refno as feesid, g.refno as termid, g.yr, g.bal, 'Bus Fees' as fees, "
    "         r.BusFeesName as term, cast(r.EntryDate as date) as entrydate, cast(r.LastDate as date) as lastdate "
    "  from (select refno, yr, sum(amt) as bal from bf group by refno, yr having sum(amt) > 0) as g "
    "  left join lateral (select BusFeesName, EntryDate, LastDate from BusFeesPeriod where BusFeesid = g.refno "
    "                     order by Studyyearid, Busid, Areaid limit 1) as r on true ");

const QString kHostelRows = QStringLiteral(
    "  select %1 as sno, %2 as kind, g.refno, g.refno as feesid, g.refno as termid, g.yr, g.bal, 'Hostel Fees' as fees, "
    "         r.HostelFeesName as term, cast(r.EntryDate as date) as entrydate, cast(r.LastDate as date) as lastdate "
    "  from (select refno, yr, sum(amt) as bal from hf group by refno, yr having sum(amt) > 0) as g "
    "  left join lateral (select HostelFeesName, EntryDate, LastDate from HostelFeesPeriod where HostelFeesid = g.refno "
    "                     order by Studyyearid, Roomid limit 1) as r on true ");

const QString kActivityRows = QStringLiteral(
    "  select %1 as sno, %2 as kind, g.refno, g.refno as feesid, g.refno as termid, g.yr, g.bal, a.ActivityFeesName as fees, "
    "         r.ActivityFeesName as term, cast(r.EntryDate as date) as entrydate, cast(r.LastDate as date) as lastdate "
    "  from (select refno, yr, sum(amt) as bal from af group by refno, yr having sum(amt) > 0) as g "
    "  left join lateral (select ActivityFeesid, ActivityFeesName, EntryDate, LastDate from ActivityFeesPeriod "
    "                     where ActivityFeesPeriodid = g.refno order by Studyyearid limit 1) as r on true "
    "  left join lateral (select ActivityFeesName from ActivityFees where ActivityFeesid = r.ActivityFeesid "
    "                     limit 1) as a on true ");

const QString kDueOrder = QStringLiteral(
    "select y.kind, y.yr, y.refno, y.feesid, y.termid, upper(coalesce(y.fees, '')), upper(coalesce(y.term, '')), "
    "       y.entrydate, y.lastdate, cast(y.bal as text) "
    "from dues as y "
    "order by y.entrydate nulls first, y.sno, y.termid, "
    "         (select DispOrder from FeesMaster where FeesID = y.feesid) nulls first, y.feesid, y.yr");

// The year is read through a sub-select: a plan made for one run would count on the working
// year's share of the payments (the year still running has fewer than a whole one), so it would
// always look cheaper than the plan kept for every run and the server would plan each run again.
// The student's active placement is tested once, not per payment.
const QString kPaidFeesSql = QStringLiteral(
    "select f.Tranno, cast(f.TranDate as date), coalesce(fm.FeesName, ''), coalesce(tm.FeesTermName, ''), "
    "       cast(f.FeesAmount as text) "
    "from StudentFeesCollection as f "
    "left join FeesMaster as fm on fm.FeesID = f.FeesID "
    "left join FeesTermMaster as tm on tm.FeesTermID = f.FeesTermID "
    "where f.StudentNo = ? and f.Studyyearid = (select cast(? as int)) and ") + school::liveRow("f") + QStringLiteral(" "
    "  and (cast(? as int[]) is null or f.FeesID = any(cast(? as int[]))) "
    "  and exists (select 1 from StudentFeesDetail as d where d.StudentNo = f.StudentNo and d.FeesRefno = f.FeesRefno) "
    "  and exists (select 1 from StudentEduDet as e join StudentDetail as s on s.StudentNo = e.StudentNo "
    "              where e.StudentNo = ? and e.Studyyearid = ? and ") + activeRow("e") + QStringLiteral(") "
    "order by f.TranDate, f.Tranno, f.FeesRefno");

// Days after the last date, whole days as the dates give them.
const QString kLateFineSql = QStringLiteral(
    "select cast(f.FineAmt as text) "
    "from StudentFeesDetail as sf join FeesFineMaster as f on f.FeesID = sf.FeesID "
    "where sf.FeesRefno = ? and (cast(? as date) - cast(sf.LastDate as date)) between f.FromDay and f.ToDay "
    "  and (cast(? as int[]) is null or sf.FeesID = any(cast(? as int[]))) "
    "order by f.FromDay, f.ToDay, sf.StRefNo nulls first "
    "limit 1");

int flag(bool on)
{
    return on ? 1 : 0;
}

} // namespace

// The values of kDueParams.
QVariantList DuesRule::dueValues(qint64 studentNo, const DuesOptions& o, bool fa, bool sf, bool bf, bool hf,
                                 bool af) const
{
    return {studentNo, m_context.studyYearId, m_context.yearFrom, idArrayOrNull(o.filter.schoolFeeIds), flag(o.arrearDates == ArrearDates::YearStart),
            flag(fa), flag(sf), flag(bf), flag(hf), flag(af), idArrayOrNull(o.refnos)};
}

bool hasDues(ReceiptKind kind)
{
    DuesOptions every;
    return every.wants(kind);
}

bool DuesOptions::wants(ReceiptKind kind) const
{
    switch (kind) {
    case ReceiptKind::Arrear: return arrears;
    case ReceiptKind::SchoolFee: return schoolFees;
    case ReceiptKind::Bus: return bus;
    case ReceiptKind::Hostel: return hostel;
    case ReceiptKind::Activity: return activity;
    case ReceiptKind::OtherFee:
    case ReceiptKind::Advance:
    case ReceiptKind::Application:
    case ReceiptKind::Certificate:
    case ReceiptKind::BookReturn:
    case ReceiptKind::StockIssue: return false;
    }
    return false;
}

void DuesOptions::want(ReceiptKind kind, bool on)
{
    switch (kind) {
    case ReceiptKind::Arrear: arrears = on; return;
    case ReceiptKind::SchoolFee: schoolFees = on; return;
    case ReceiptKind::Bus: bus = on; return;
    case ReceiptKind::Hostel: hostel = on; return;
    case ReceiptKind::Activity: activity = on; return;
    case ReceiptKind::OtherFee:
    case ReceiptKind::Advance:
    case ReceiptKind::Application:
    case ReceiptKind::Certificate:
    case ReceiptKind::BookReturn:
    case ReceiptKind::StockIssue: return;
    }
}

DuesOptions DuesOptions::only(const QList<ReceiptKind>& kinds, YearScope scope, const BookFeeFilter& filter)
{
    DuesOptions o;
    o.arrears = o.schoolFees = o.bus = o.hostel = o.activity = false;
    for (ReceiptKind k : kinds)
        o.want(k);
    o.scope = scope;
    o.filter = filter;
    return o;
}

DuesOptions DuesOptions::receipt(YearScope scope, const BookFeeFilter& filter)
{
    DuesOptions o;
    o.scope = scope;
    o.filter = filter;
    return o;
}

DuesOptions DuesOptions::bonafide(const BookFeeFilter& filter)
{
    DuesOptions o;
    o.filter = filter;
    o.arrearDates = ArrearDates::YearStart;
    return o;
}

DuesOptions DuesOptions::schoolFeesOnly(YearScope scope, const BookFeeFilter& filter)
{
    DuesOptions o;
    o.arrears = o.bus = o.hostel = o.activity = false;
    o.scope = scope;
    o.filter = filter;
    return o;
}

DuesRule::DuesRule(QSqlDatabase db, const CollectionContext& context)
    : m_db(std::move(db)), m_context(context)
{
}

QString DuesRule::balancesWith(qint64 studentNo, const DuesOptions& o, QVariantList& values) const
{
    const BookFeeFilter& f = o.filter;
    const bool fa = o.arrears, sf = o.schoolFees, bf = o.bus && f.bus, hf = o.hostel && f.hostel,
               af = o.activity && f.activity;
    // the dues grouped as openDues groups them, only the kinds asked for in the statement
    QString sources;
    QStringList rows;
    const DueShape shape{!o.refnos.isEmpty(), o.scope == YearScope::AllYears};
    const auto add = [&](bool on, ReceiptKind kind, QString (*source)(const DueShape&), const char* cte, bool byHead) {
        if (!on)
            return;
        sources += source(shape);
        const QString keys = byHead ? QStringLiteral("refno, feesid, termid, yr") : QStringLiteral("refno, yr");
        rows << QStringLiteral("select %1 as kind, g.yr, g.refno, g.bal from (select %2, sum(amt) as bal from %3 "
                               "group by %2 having sum(amt) > 0) as g")
                    .arg(static_cast<int>(kind))
                    .arg(keys, QLatin1String(cte));
    };
    add(fa, ReceiptKind::Arrear, arrearSource, "fa", true);
    add(sf, ReceiptKind::SchoolFee, schoolFeeSource, "sf", true);
    add(bf, ReceiptKind::Bus, busDueSource, "bf", false);
    add(hf, ReceiptKind::Hostel, hostelSource, "hf", false);
    add(af, ReceiptKind::Activity, activitySource, "af", false);
    if (rows.isEmpty())
        return {};
    values << dueValues(studentNo, o, fa, sf, bf, hf, af);
    return kDueParams + sources + QStringLiteral("balances as (") + rows.join(QStringLiteral(" union all "))
         + QStringLiteral(") ");
}

QList<OpenDue> DuesRule::openDues(qint64 studentNo, const DuesOptions& o) const
{
    const BookFeeFilter& f = o.filter;
    const bool fa = o.arrears, sf = o.schoolFees, bf = o.bus && f.bus, hf = o.hostel && f.hostel,
               af = o.activity && f.activity;
    // only the kinds asked for are in the statement, so the server plans nothing else; each
    // branch names its kind and its rank among the kinds
    QString sources;
    QStringList rows;
    const DueShape shape{!o.refnos.isEmpty(), o.scope == YearScope::AllYears};
    const auto add = [&](bool on, ReceiptKind kind, QString (*source)(const DueShape&), const QString& branch) {
        if (on) {
            sources += source(shape);
            rows << branch.arg(school::receiptSource(kind).lineRank).arg(static_cast<int>(kind));
        }
    };
    add(fa, ReceiptKind::Arrear, arrearSource, kArrearRows);
    add(sf, ReceiptKind::SchoolFee, schoolFeeSource, kSchoolFeeRows);
    add(bf, ReceiptKind::Bus, busDueSource, kBusRows);
    add(hf, ReceiptKind::Hostel, hostelSource, kHostelRows);
    add(af, ReceiptKind::Activity, activitySource, kActivityRows);
    if (rows.isEmpty())
        return {};
    const QString sql = kDueParams + sources + QStringLiteral("dues as (") + rows.join(QStringLiteral(" union all "))
                      + QStringLiteral(") ") + kDueOrder;
    QSqlQuery& q = execCached(m_db, sql, dueValues(studentNo, o, fa, sf, bf, hf, af));
    QList<OpenDue> dues;
    while (nextRow(q)) {
        OpenDue d;
        d.kind = static_cast<ReceiptKind>(q.value(0).toInt());
        d.studyYearId = q.value(1).toInt();
        d.refno = q.value(2).toLongLong();
        d.feesId = q.value(3).toLongLong();
        d.feesTermId = q.value(4).toLongLong();
        d.fees = q.value(5).toString();
        d.term = q.value(6).toString();
        d.entryDate = q.value(7).toDate();
        d.lastDate = q.value(8).toDate();
        d.balance = Money::fromText(q.value(9).toString());
        dues.append(d);
    }
    return dues;
}

QList<PaidFee> DuesRule::paidFees(qint64 studentNo, const BookFeeFilter& filter) const
{
    const QVariant fees = idArrayOrNull(filter.schoolFeeIds);
    QSqlQuery& q = execCached(m_db, kPaidFeesSql,
                              {studentNo, m_context.studyYearId, fees, fees, studentNo, m_context.studyYearId});
    QList<PaidFee> paid;
    while (nextRow(q))
        paid.append({q.value(0).toString(), q.value(1).toDate(), q.value(2).toString(), q.value(3).toString(),
                     Money::fromText(q.value(4).toString())});
    return paid;
}

std::optional<Money> DuesRule::lateFine(ReceiptKind kind, qint64 feesRefno, QDate receiptDate,
                                        const BookFeeFilter& filter) const
{
    if (kind != ReceiptKind::SchoolFee)
        return std::nullopt;
    const QVariant fees = idArrayOrNull(filter.schoolFeeIds);
    QSqlQuery& q = execCached(m_db, kLateFineSql, {feesRefno, receiptDate, fees, fees});
    if (!nextRow(q))
        return std::nullopt;
    return Money::fromText(q.value(0).toString());
}

} // namespace vx::receipts
