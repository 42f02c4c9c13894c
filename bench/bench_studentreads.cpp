// Reading one student as the office does, on the school with history: his dues as the all-kinds
// receipt screen loads them, his ledger (dues and payments of every year) and his register row as
// the student master loads it, each against the same reads by hand-written SQL on the same school
// (every value compared), and each against the same reads on the new school (what history costs).
// Students with five years of history.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "db/RowFragments.h"
#include "receipts/DuesRule.h"
#include "receipts/StudentSearch.h"
#include "school/ReceiptSources.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/StatementCache.h"
#include "students/StudentSave.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <cstdio>

using namespace vx;
using namespace vx::bench;

namespace {

constexpr int kRounds = 11;
constexpr int kStudents = 20; // read in each timed run

// Working-year students of every kind placed since the first year of the school.
QList<qint64> studentsWithHistory()
{
    QList<qint64> out;
    QSqlQuery q = execQuery(gConn(),
        QStringLiteral("select e.StudentNo from StudentEduDet e where e.Studyyearid = ? and e.StudentNo % 20 = 0 "
                       "and exists (select 1 from StudentEduDet f where f.StudentNo = e.StudentNo "
                       "and f.Studyyearid = (select min(Studyyearid) from StudyYear)) "
                       "order by e.StudentNo limit ?"),
        {kWorkingYear, kStudents});
    while (nextRow(q))
        out << q.value(0).toLongLong();
    if (out.size() < kStudents)
        throw DbError(QStringLiteral("too few students with history"));
    return out;
}

QList<qint64>& students()
{
    static QList<qint64> list;
    return list;
}

void setUp() { students() = studentsWithHistory(); }

Sides sides()
{
    Sides s;
    s.insert(QStringLiteral("dues"), {setUp, [] {
                 const receipts::DuesRule rule(gConn(), workingYearContext());
                 const auto options = receipts::DuesOptions::receipt(receipts::YearScope::WorkingYear, {});
                 for (qint64 no : students()) {
                     if (!receipts::findStudent(gConn(), workingYearContext(), no, false))
                         throw DbError(QStringLiteral("student %1 not found").arg(no));
                     rule.paidFees(no, {});
                     if (rule.openDues(no, options).isEmpty())
                         throw DbError(QStringLiteral("student %1 owes nothing").arg(no));
                 }
             }});
    s.insert(QStringLiteral("ledger"), {setUp, [] {
                 const receipts::DuesRule rule(gConn(), workingYearContext());
                 const auto options = receipts::DuesOptions::receipt(receipts::YearScope::AllYears, {});
                 for (qint64 no : students()) {
                     rule.openDues(no, options);
                     rule.paidFees(no, {});
                 }
             }});
    s.insert(QStringLiteral("detail"), {setUp, [] {
                 for (qint64 no : students())
                     if (!students::loadStudent(gConn(), no, kWorkingYear))
                         throw DbError(QStringLiteral("student %1 not loaded").arg(no));
             }});
    return s;
}

// ---- the same reads by hand-written SQL

// Each row's values as text, "tag|a|b|c"; columns is their count, read from the first result
// when unknown (the driver's record costs a look-up of its own).
QStringList rowTexts(QSqlQuery& q, const QString& tag, int& columns)
{
    QStringList out;
    while (nextRow(q)) {
        if (columns < 0)
            columns = q.record().count();
        QStringList cells{tag};
        for (int i = 0; i < columns; ++i)
            cells << q.value(i).toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The student as the screen finds him: his active placement of the year with its level names.
const QString kFindStudent = QString::fromLatin1(
    "select e.StudentNo, upper(e.StudentName), sd.ContactNo1, "
    "  (select StGroupDetName from StGroupDet where StGroupDetId = e.Yearid), "
    "  (select StGroupDetName from StGroupDet where StGroupDetId = e.SemesterID), "
    "  (select StGroupDetName from StGroupDet where StGroupDetId = e.DepartmentID), "
    "  (select StGroupDetName from StGroupDet where StGroupDetId = e.ClassID), "
    "  (select StGroupDetName from StGroupDet where StGroupDetId = e.SectionID) "
    "from StudentEduDet e join StudentDetail sd on sd.StudentNo = e.StudentNo "
    "where e.StudentNo = $1 and e.Studyyearid = $2 and ") + activeRow("e") + QString::fromLatin1(" order by e.StRefNo limit 1");

// His school-fee payments of the working year, by date and number. The year through a
// sub-select, so that the server keeps one plan (a plan for one run counts on the working year's
// smaller share of the payments and would always win); his active placement tested once.
const QString kPaidFees = QString::fromLatin1(
    "select f.Tranno, cast(f.TranDate as date), coalesce(fm.FeesName, ''), coalesce(tm.FeesTermName, ''), "
    "  cast(f.FeesAmount as text) "
    "from StudentFeesCollection f left join FeesMaster fm on fm.FeesID = f.FeesID "
    "left join FeesTermMaster tm on tm.FeesTermID = f.FeesTermID "
    "where f.StudentNo = $1 and f.Studyyearid = (select $2) and ") + liveRow("f") + QString::fromLatin1(" "
    "  and exists (select 1 from StudentFeesDetail d where d.StudentNo = f.StudentNo and d.FeesRefno = f.FeesRefno) "
    "  and exists (select 1 from StudentEduDet e where e.StudentNo = $1 and e.Studyyearid = $2 "
    "    and ") + activeRow("e") + QString::fromLatin1(") "
    "order by f.TranDate, f.Tranno, f.FeesRefno");

// His open dues of every kind (the working year's, or with %1 empty every year's): per due its
// amount less the valid payments (and bus concessions), kept above zero, named and dated from its
// row or period, in the screen's order. %1 limits each source to the year ($2); $3 is the year's
// first day, the date of an arrear without one. k orders the kinds; each due is tagged with its
// kind's line code.
const QString kOpenDues = QString::fromLatin1(
    "with fa as (select d.FeesRefno as refno, d.FeesID as feesid, d.FeesTermID as termid, d.Studyyearid as yr, "
    "  d.FeesAmount as amt from FeesArrearDetail d where d.StudentNo = $1 %1 and ") + liveRow("d") + QString::fromLatin1(" "
    "  union all select d.FeesRefno, d.FeesID, d.FeesTermID, d.Studyyearid, -c.FeesAmount "
    "  from FeesArrearCollection c join FeesArrearDetail d on d.FeesRefno = c.FeesRefno "
    "  where c.StudentNo = $1 %2 and ") + liveRow("c") + QString::fromLatin1("), "
    "sf as (select d.FeesRefno as refno, d.FeesID as feesid, d.FeesTermID as termid, d.Studyyearid as yr, "
    "  d.FeesAmount - coalesce(d.ConAmount, 0) - coalesce(d.ExcAmount, 0) as amt from StudentFeesDetail d "
    "  where d.StudentNo = $1 %1 and ") + liveRow("d") + QString::fromLatin1(" "
    "  union all select c.FeesRefno, c.FeesID, c.FeesTermID, c.Studyyearid, -c.FeesAmount from StudentFeesCollection c "
    "  where c.StudentNo = $1 %2 and ") + liveRow("c") + QString::fromLatin1("), "
    // a period is owed once, on the latest join covering its date (it sets the fare)
    "bf as (select b.BusFeesid as refno, b.Studyyearid as yr, "
    "  case when coalesce(c.SingleTrip, '') = 'Y' then round(b.FeesAmount / 2, 2) else b.FeesAmount end as amt "
    "  from BusComer c join BusFeesPeriod b on b.Busid = c.Busid and b.Areaid = c.Areaid and b.Studyyearid = c.Studyyearid "
    "  where c.StudentNo = $1 %2 and c.DateofJoin <= b.EntryDate and (c.CancelDate is null or c.CancelDate > b.EntryDate) "
    "  and not exists (select from BusComer l where l.StudentNo = c.StudentNo and l.Busid = c.Busid "
    "    and l.Areaid = c.Areaid and l.Studyyearid = c.Studyyearid and l.DateofJoin <= b.EntryDate "
    "    and (l.CancelDate is null or l.CancelDate > b.EntryDate) and (l.DateofJoin, l.ctid) > (c.DateofJoin, c.ctid)) "
    "  union all select c.BusFeesid, c.Studyyearid, -c.FeesAmount from BusFeesCollection c "
    "  where c.StudentNo = $1 %2 and ") + liveRow("c") + QString::fromLatin1(" "
    "  union all select c.BusFeesid, c.Studyyearid, -c.FeesAmount from BusFeesConcession c "
    "  where c.StudentNo = $1 %2 and ") + liveRow("c") + QString::fromLatin1("), "
    "hf as (select b.HostelFeesid as refno, c.Studyyearid as yr, b.FeesAmount as amt "
    "  from HostelComers c join HostelFeesPeriod b on b.Roomid = c.Roomid and b.Studyyearid = c.Studyyearid "
    "  where (case when btrim(cast(c.StudentNo as text)) ~ '^[0-9]{1,18}$' "
    "    then cast(btrim(cast(c.StudentNo as text)) as bigint) end) = $1 %2 "
    "  and c.DOJ <= b.EntryDate and (c.DOR > b.EntryDate or c.DOR is null) "
    "  union all select c.HostelFeesid, c.Studyyearid, -c.FeesAmount from HostelFeesCollection c "
    "  where c.StudentNo = $1 %2 and ") + liveRow("c") + QString::fromLatin1("), "
    "af as (select b.ActivityFeesPeriodid as refno, b.Studyyearid as yr, b.FeesAmount as amt "
    "  from ActivityFeesDetail c join ActivityFeesPeriod b on b.ActivityFeesid = c.ActivityFeesid "
    "  and b.Studyyearid = c.Studyyearid "
    "  where c.StudentNo = $1 %2 and c.DateOfJoin <= b.EntryDate and (c.DOR > b.EntryDate or c.DOR is null) "
    "  union all select c.ActivityFeesPeriodID, c.Studyyearid, -c.FeesAmount from ActivityFeesCollection c "
    "  where c.StudentNo = $1 %2 and ") + liveRow("c") + QString::fromLatin1("), "
    "dues as (select 0 as k, g.refno, g.feesid, g.termid, g.yr, g.bal, fm.FeesName as fees, tm.FeesTermName as term, "
    "  coalesce(cast(r.EntryDate as date), $3) as entrydate, coalesce(cast(r.LastDate as date), $3) as lastdate "
    "  from (select refno, feesid, termid, yr, sum(amt) as bal from fa group by 1, 2, 3, 4 having sum(amt) > 0) g "
    "  left join FeesMaster fm on fm.FeesID = g.feesid left join FeesTermMaster tm on tm.FeesTermID = g.termid "
    "  left join FeesArrearDetail r on r.FeesRefno = g.refno "
    "  union all select 1, g.refno, g.feesid, g.termid, g.yr, g.bal, fm.FeesName, tm.FeesTermName, "
    "  cast(r.EntryDate as date), cast(r.LastDate as date) "
    "  from (select refno, feesid, termid, yr, sum(amt) as bal from sf group by 1, 2, 3, 4 having sum(amt) > 0) g "
    "  left join FeesMaster fm on fm.FeesID = g.feesid left join FeesTermMaster tm on tm.FeesTermID = g.termid "
    "  left join StudentFeesDetail r on r.FeesRefno = g.refno "
    "  union all select 2, g.refno, g.refno, g.refno, g.yr, g.bal, 'Bus Fees', r.BusFeesName, "
    "  cast(r.EntryDate as date), cast(r.LastDate as date) "
    "  from (select refno, yr, sum(amt) as bal from bf group by 1, 2 having sum(amt) > 0) g "
    "  left join BusFeesPeriod r on r.BusFeesid = g.refno "
    "  union all select 3, g.refno, g.refno, g.refno, g.yr, g.bal, 'Hostel Fees', r.HostelFeesName, "
    "  cast(r.EntryDate as date), cast(r.LastDate as date) "
    "  from (select refno, yr, sum(amt) as bal from hf group by 1, 2 having sum(amt) > 0) g "
    "  left join HostelFeesPeriod r on r.HostelFeesid = g.refno "
    "  union all select 4, g.refno, g.refno, g.refno, g.yr, g.bal, a.ActivityFeesName, r.ActivityFeesName, "
    "  cast(r.EntryDate as date), cast(r.LastDate as date) "
    "  from (select refno, yr, sum(amt) as bal from af group by 1, 2 having sum(amt) > 0) g "
    "  left join ActivityFeesPeriod r on r.ActivityFeesPeriodid = g.refno "
    "  left join ActivityFees a on a.ActivityFeesid = r.ActivityFeesid) "
    "select case y.k when 0 then 'FA' when 1 then 'SF' when 2 then 'BF' when 3 then 'HF' else 'AF' end, "
    "  y.yr, y.refno, y.feesid, y.termid, upper(coalesce(y.fees, '')), upper(coalesce(y.term, '')), "
    "  y.entrydate, y.lastdate, cast(y.bal as text) "
    "from dues y left join FeesMaster o on o.FeesID = y.feesid "
    "order by y.entrydate nulls first, y.k, y.termid, o.DispOrder nulls first, y.feesid, y.yr");

QString openDuesSql(bool allYears)
{
    return kOpenDues
        .arg(allYears ? QString() : QStringLiteral("and d.Studyyearid = $2"),
             allYears ? QString() : QStringLiteral("and c.Studyyearid = $2"));
}

// A hand-written statement with $1 (bigint), $2 (int), $3 (date) written as bound values: its
// text and which value each mark takes, made once. Kept prepared on the connection when the
// product keeps its own reads so (the dues and the ledger), else prepared for each read.
struct HandStatement {
    QString text;
    QList<int> marks;
    bool kept;
    mutable int columns = -1;

    explicit HandStatement(const QString& sql, bool keptPrepared = true) : kept(keptPrepared)
    {
        static const QRegularExpression mark(QStringLiteral("\\$(\\d+)"));
        static const char* const types[] = {"bigint", "int", "date"};
        qsizetype from = 0;
        for (auto it = mark.globalMatch(sql); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const int n = m.captured(1).toInt();
            text += sql.mid(from, m.capturedStart() - from) + QStringLiteral("cast(? as %1)").arg(QLatin1String(types[n - 1]));
            from = m.capturedEnd();
            marks << n - 1;
        }
        text += sql.mid(from);
    }

    QStringList read(const QVariantList& values, const QString& tag) const
    {
        QVariantList bound;
        for (int i : marks)
            bound << values.at(i);
        if (kept)
            return rowTexts(execCached(gConn(), text, bound), tag, columns);
        QSqlQuery q = execQuery(gConn(), text, bound);
        return rowTexts(q, tag, columns);
    }
};

QStringList duesByHand(qint64 no, bool allYears)
{
    static const receipts::CollectionContext c = workingYearContext();
    static const HandStatement find(kFindStudent), paid(kPaidFees),
        yearDues(openDuesSql(false)), allDues(openDuesSql(true));
    QStringList out;
    if (!allYears)
        out << find.read({no, c.studyYearId}, QStringLiteral("student"));
    out << paid.read({no, c.studyYearId}, QStringLiteral("paid"));
    out << (allYears ? allDues : yearDues).read({no, c.studyYearId, c.yearFrom}, QStringLiteral("due"));
    return out;
}

// The same through the product, in the same form.
QStringList duesByProduct(qint64 no, bool allYears)
{
    const receipts::DuesRule rule(gConn(), workingYearContext());
    QStringList out;
    if (!allYears) {
        const auto s = receipts::findStudent(gConn(), workingYearContext(), no, false);
        if (!s)
            throw DbError(QStringLiteral("student %1 not found").arg(no));
        out << QStringLiteral("student|%1|%2|%3|%4").arg(s->studentNo).arg(s->name, s->contact, s->levelNames.join(QLatin1Char('|')));
    }
    for (const receipts::PaidFee& p : rule.paidFees(no, {}))
        out << QStringLiteral("paid|%1|%2|%3|%4|%5")
                   .arg(p.tranno, p.tranDate.toString(Qt::ISODate), p.fees, p.term, p.amount.toString());
    const auto options = receipts::DuesOptions::receipt(allYears ? receipts::YearScope::AllYears
                                                                   : receipts::YearScope::WorkingYear, {});
    for (const receipts::OpenDue& d : rule.openDues(no, options))
        out << QStringLiteral("due|%1|%2|%3|%4|%5|%6|%7|%8|%9|%10")
                   .arg(QLatin1String(school::receiptSource(d.kind).lineCode))
                   .arg(d.studyYearId)
                   .arg(d.refno)
                   .arg(d.feesId)
                   .arg(d.feesTermId)
                   .arg(d.fees, d.term, d.entryDate.toString(Qt::ISODate), d.lastDate.toString(Qt::ISODate),
                        d.balance.toString());
    return out;
}

// The student master's load in one statement: his register row (not withdrawn), his placement of
// the year by names with plan and concession, his latest live bus enrolment of the year.
QString detailSql()
{
    QString columns;
    for (const students::StudentTextColumn& c : students::studentTextColumns())
        columns += QStringLiteral("coalesce(cast(d.%1 as text), ''), ").arg(QLatin1String(c.column));
    const QString name = QStringLiteral("(select StGroupDetName from StGroupDet where StGroupDetId = s.%1)");
    const QString sql = QStringLiteral("select ") + columns + QStringLiteral(
        "d.Sex, cast(d.DateofBirth as date), cast(d.DateOfJoin as date), cast(d.ComCDate as date), coalesce(d.RegNo, 0), "
        "coalesce(d.Percentage, 0), case when d.RTEStudent = 'Y' then 'Y' else 'N' end, p.plan, p.concess, p.l1, p.l2, p.l3, p.l4, p.l5, "
        "case when p.Active = 'Y' then 'Y' else 'N' end, b.BusName, b.AreaName, cast(b.DateofJoin as date), "
        "case when b.SingleTrip = 'Y' then 'Y' else 'N' end "
        "from (select * from StudentDetail where StudentNo = $1 and ") + activeRow() + QStringLiteral(" "
        "  order by StRefNo desc limit 1) d "
        "left join lateral (select (select FeesPlanName from FeesPlan where FeesPlanid = s.FeesPlanid) as plan, "
        "  (select ConcessName from ConcessMaster where Concessid = s.Concessid) as concess, ")
        + name.arg(QStringLiteral("Yearid")) + QStringLiteral(" as l1, ") + name.arg(QStringLiteral("SemesterID"))
        + QStringLiteral(" as l2, ") + name.arg(QStringLiteral("DepartmentID")) + QStringLiteral(" as l3, ")
        + name.arg(QStringLiteral("ClassID")) + QStringLiteral(" as l4, ") + name.arg(QStringLiteral("SectionID"))
        + QStringLiteral(" as l5")
        + QStringLiteral(", s.Active from StudentEduDet s "
        "  where s.StudentNo = d.StudentNo and s.Studyyearid = $2 order by s.StRefNo desc limit 1) p on true "
        "left join lateral (select bm.BusName, am.AreaName, bc.DateofJoin, bc.SingleTrip from BusComer bc "
        "  join BusMaster bm on bm.Busid = bc.Busid join AreaMaster am on am.Areaid = bc.Areaid "
        "  where bc.StudentNo = d.StudentNo and bc.Studyyearid = $2 and coalesce(bc.Cancel, '') <> 'Y' "
        "  order by bc.DateofJoin desc limit 1) b on true");
    return sql;
}

QStringList detailByHand(qint64 no)
{
    static const HandStatement detail(detailSql(), false);
    return detail.read({no, kWorkingYear}, QStringLiteral("student"));
}

QStringList detailByProduct(qint64 no)
{
    const auto in = students::loadStudent(gConn(), no, kWorkingYear);
    if (!in)
        throw DbError(QStringLiteral("student %1 not loaded").arg(no));
    QStringList cells{QStringLiteral("student")};
    for (const students::StudentTextColumn& c : students::studentTextColumns())
        cells << (qstrcmp(c.column, "RelieveClass") == 0 ? in->relieveClass : in->text(c.column));
    cells << in->sex << in->dob.toString(Qt::ISODate) << in->doj.toString(Qt::ISODate) << in->comCDate.toString(Qt::ISODate)
          << QString::number(in->regNo) << in->percentage.toString() << (in->rte ? QStringLiteral("Y") : QStringLiteral("N"))
          << in->placement.feesPlan << in->placement.concess;
    for (const QString& l : in->placement.levels)
        cells << l;
    cells << (in->placement.active ? QStringLiteral("Y") : QStringLiteral("N")) << in->bus.bus << in->bus.area
          << in->bus.joined.toString(Qt::ISODate) << (in->bus.singleTrip ? QStringLiteral("Y") : QStringLiteral("N"));
    return {cells.join(QLatin1Char('|'))};
}

// Times both ways over every student, each taken in turn, and reports the product against the
// hand-written reads; fails when a value differs.
void reportAgainstHand(const char* name, const std::function<QStringList(qint64)>& product,
                       const std::function<QStringList(qint64)>& byHand)
{
    QStringList shown, read;
    for (qint64 no : students()) {
        shown << product(no);
        read << byHand(no);
    }
    if (shown != read) {
        for (qsizetype i = 0; i < std::max(shown.size(), read.size()); ++i)
            if (shown.value(i) != read.value(i)) {
                std::printf("  product: %s\n  by hand: %s\n", qPrintable(shown.value(i)), qPrintable(read.value(i)));
                break;
            }
        fail(QStringLiteral("%1: the values differ from the hand-written reads").arg(QLatin1String(name)));
    }
    const auto [productMs, handMs] = pairedRounds(
        kRounds, [&] { for (qint64 no : students()) product(no); }, [&] { for (qint64 no : students()) byHand(no); });
    report(QLatin1String(name), productMs, handMs, 1.5);
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    int code = 0;
    if (runSideIfAsked(argc, argv, sides(), code))
        return code;
    if (!openSchool(School::New) || !openSchool(School::History))
        return 1;
    std::printf("%d students a year; %d students read a run\n", studentsPerYear(), kStudents);
    reportGrowth(argv[0],
                 {{"dues", "student dues load (all-kinds screen)"},
                  {"ledger", "student ledger (every year)"},
                  {"detail", "student detail load"}},
                 kRounds);
    try {
        setUp();
        reportAgainstHand("student dues load, by hand", [](qint64 no) { return duesByProduct(no, false); },
                          [](qint64 no) { return duesByHand(no, false); });
        reportAgainstHand("student ledger, by hand", [](qint64 no) { return duesByProduct(no, true); },
                          [](qint64 no) { return duesByHand(no, true); });
        reportAgainstHand("student detail load, by hand", detailByProduct, detailByHand);
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
