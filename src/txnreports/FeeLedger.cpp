/*
 * Builds two fee ledgers for a study year as work tables, each in one transaction. buildFeeLedger
 * writes one row for a due with its paid sum, latest receipt and balance.
 * buildFeeLedgerByCollection writes dues and receipt lines as separate rows. Both join the rows to
 * the student's placement of the year and share the student and fee-head conditions. SQL text and
 * bound values grow side by side, and placeholders are matched by position, so a value must be
 * appended in the order in which its question mark appears in the finished statement.
 */
#include "txnreports/FeeLedger.h"

#include "db/Levels.h"
#include "db/Sql.h"
#include "db/WorkTable.h"
#include "school/BusDues.h"
#include "school/FeesDetailTable.h"
#include "school/RowFragments.h"

namespace vx::txnreports {

using school::FeesDetailKind;
using school::liveRow;

namespace {

// Student, class, section and active conditions on the placement e and master sd.
QString studentConditions(const FeeLedgerRequest& r, bool relieved, QVariantList& values)
{
    // Returns text that starts with " and", so it can follow a where clause that already has a
    // condition. The values are appended in the same order as the text, which is why callers add
    // this part last.
    QString sql;
    if (r.studentNo) {
        sql += QStringLiteral(" and e.StudentNo = ?");
        values << *r.studentNo;
    }
    if (!r.className.trimmed().isEmpty()) {
        sql += QStringLiteral(" and e.ClassID = %1").arg(levelIdByNameSql(LevelClass));
        values << r.className;
    }
    if (!r.sectionName.trimmed().isEmpty()) {
        sql += QStringLiteral(" and e.SectionID = %1").arg(levelIdByNameSql(LevelSection));
        values << r.sectionName;
    }
    // The placement and the master record must agree: both inactive for relieved students, both
    // active otherwise. A student who is active in one and inactive in the other is left out
    // either way.
    sql += relieved ? QStringLiteral(" and %1 and %2").arg(inactiveRow("sd"), inactiveRow("e"))
                    : QStringLiteral(" and %1 and %2").arg(activeRow("sd"), activeRow("e"));
    return sql;
}

// Both filters apply together: book heads 1, 2, 3 with ticked heads 3, 4 leave head 3. An empty
// book list sets no limit, but a ticked list that is present and empty matches no head. The column
// is spelled d.FeesID exactly, because buildFeeLedgerByCollection swaps that text for another
// alias.
QString headConditions(const FeeLedgerRequest& r, bool bookFilter, QVariantList& values)
{
    QString sql;
    if (bookFilter && !r.bookFeeIds.isEmpty()) {
        sql += QStringLiteral(" and d.FeesID = any(cast(? as bigint[]))");
        values << idArray(r.bookFeeIds);
    }
    if (r.tickedFees) {
        sql += QStringLiteral(" and d.FeesID = any(cast(? as bigint[]))");
        values << idArray(*r.tickedFees);
    }
    return sql;
}

// The line's columns after the kind: student, due, names, levels, then amount, bill, paid.
const char* const kPlacement =
    " join StudentEduDet e on e.StudentNo = d.StudentNo and e.Studyyearid = ?"
    " join StudentDetail sd on sd.StudentNo = d.StudentNo";

// A due row kind (school fee, arrear): its collection table paid by FeesRefno.
void insertDues(QSqlDatabase db, const FeeLedgerRequest& r, FeesDetailKind kind)
{
    // School fees and arrears share one statement and differ in tables and amount. The table names
    // come from the fixed texts here, never from the request.
    const bool school = kind == FeesDetailKind::SchoolFee;
    const QString dues = school ? QStringLiteral("StudentFeesDetail") : QStringLiteral("FeesArrearDetail");
    const QString paidIn = school ? QStringLiteral("StudentFeesCollection") : QStringLiteral("FeesArrearCollection");
    const QString amount = school ? school::netDue(QStringLiteral("d")) : QStringLiteral("coalesce(d.FeesAmount, 0)");
    // The first three values are selected columns and the fourth is the year inside kPlacement.
    // The year of the due itself is added further down, because its placeholder stands in the
    // where clause.
    QVariantList values{r.companyName, int(kind), school::feesDetailCaption(kind), r.studyYearId};
    // The first lateral join sums the live receipts of a due, the second picks the latest one,
    // with TranRefno deciding between receipts of the same date. A due of 5000 with receipts of
    // 2000 and 1500 shows 3500 paid and 1500 open. Being left joins, they keep a due without
    // receipts, which then shows 0 paid and no receipt number. The multi-argument arg() fills its
    // places in one pass, so a percent sign inside an inserted fragment is not taken for a place.
    QString sql = QStringLiteral(
        "insert into TempFeesDetail select ?, ?, ?, d.StudentNo, e.StudentName, d.FeesRefno, "
        "(select FeesName from FeesMaster where FeesID = d.FeesID), "
        "(select FeesTermName from FeesTermMaster where FeesTermID = d.FeesTermID), %1, %2, %3, "
        "lp.Tranno, lp.TranDate, coalesce(p.paid, 0), %3 - coalesce(p.paid, 0) "
        "from %4 d%5 "
        "left join lateral (select sum(c.FeesAmount) as paid from %6 c where c.FeesRefno = d.FeesRefno and %7) p on true "
        "left join lateral (select cast(c.Tranno as text) as Tranno, c.TranDate from %6 c "
        "  where c.FeesRefno = d.FeesRefno and %7 order by c.TranDate desc, c.TranRefno desc limit 1) lp on true "
        "where %8 and d.Studyyearid = ?")
                      .arg(levelNameByIdSql(QStringLiteral("e.ClassID")), levelNameByIdSql(QStringLiteral("e.SectionID")),
                           amount, dues, QLatin1String(kPlacement), paidIn, liveRow(QStringLiteral("c")),
                           liveRow(QStringLiteral("d")));
    values << r.studyYearId;
    sql += headConditions(r, school, values);
    // The limit is the start of the next day, so the last day counts in full: up to 31 March
    // becomes before 1 April, and a due entered on 31 March at 16:00 stays in. It cuts the dues by
    // entry date; receipts are summed whatever their date.
    if (r.upTo.isValid()) {
        sql += QStringLiteral(" and d.EntryDate < ?");
        values << r.upTo.addDays(1);
    }
    // The relieved choice reaches the school fees alone; arrears are read for active students in
    // both cases.
    sql += studentConditions(r, school && r.relieved, values);
    sql += QStringLiteral(" order by d.StudentNo, d.FeesTermID, d.FeesID, d.FeesRefno");
    execQuery(db, sql, values);
}

void insertBus(QSqlDatabase db, const FeeLedgerRequest& r)
{
    // The fourth value here is the year inside the owed subquery, not the placement year as in
    // insertDues, because that subquery comes first in the statement.
    QVariantList values{r.companyName, int(FeesDetailKind::BusFee), school::feesDetailCaption(FeesDetailKind::BusFee),
                        r.studyYearId};
    QString owedWhere = QStringLiteral("c.Studyyearid = ?");
    if (r.upTo.isValid()) {
        owedWhere += QStringLiteral(" and b.EntryDate < ?");
        values << r.upTo.addDays(1);
    }
    // This year belongs to the placement join, which follows the owed subquery. It must therefore
    // be added after the optional date, or the two would change places.
    values << r.studyYearId;
    // What is due is the owed amount less the concessions of the same student, period and year:
    // 1200 with a concession of 200 is due at 1000, and 400 paid leaves 600. A period has no
    // FeesRefno, so the period id fills that column, and receipts are matched by student, period
    // and year. The closing "where true" gives the student conditions something to attach to.
    QString sql = QStringLiteral(
        "insert into TempFeesDetail select ?, ?, ?, d.StudentNo, e.StudentName, d.pid, "
        "(select a.AreaName from AreaMaster a where a.Areaid = b.Areaid), b.BusFeesName, %1, %2, d.due, "
        "cast(lp.BusTranno as text), lp.BusTrandate, coalesce(p.paid, 0), d.due - coalesce(p.paid, 0) "
        "from (select o.sno as StudentNo, o.pid, o.yr, o.amt - coalesce((select sum(k.FeesAmount) from BusFeesConcession k "
        "  where k.StudentNo = o.sno and k.BusFeesid = o.pid and k.Studyyearid = o.yr), 0) as due "
        "  from (%3) o) d "
        "join BusFeesPeriod b on b.BusFeesid = d.pid and b.Studyyearid = d.yr%4 "
        "left join lateral (select sum(c.FeesAmount) as paid from BusFeesCollection c where c.BusFeesid = d.pid "
        "  and c.StudentNo = d.StudentNo and c.Studyyearid = d.yr and %5) p on true "
        "left join lateral (select c.BusTranno, c.BusTrandate from BusFeesCollection c where c.BusFeesid = d.pid "
        "  and c.StudentNo = d.StudentNo and c.Studyyearid = d.yr and %5 "
        "  order by c.BusTrandate desc, c.TranRefNo desc limit 1) lp on true where true")
                      .arg(levelNameByIdSql(QStringLiteral("e.ClassID")), levelNameByIdSql(QStringLiteral("e.SectionID")),
                           school::busOwedSql(true, QString(), owedWhere), QLatin1String(kPlacement),
                           liveRow(QStringLiteral("c")));
    // Bus rows are read for active students whatever the request says about relieved ones.
    sql += studentConditions(r, false, values);
    sql += QStringLiteral(" order by d.StudentNo, d.pid");
    execQuery(db, sql, values);
}

// Works like insertBus, with periods found through the student's activities instead of the bus he
// rides and without concessions.
void insertActivity(QSqlDatabase db, const FeeLedgerRequest& r)
{
    QVariantList values{r.companyName, int(FeesDetailKind::ActivityFee),
                        school::feesDetailCaption(FeesDetailKind::ActivityFee), r.studyYearId};
    QString periodWhere;
    if (r.upTo.isValid()) {
        periodWhere = QStringLiteral(" and p.EntryDate < ?");
        values << r.upTo.addDays(1);
    }
    // The placement year again comes after the values of the inner query, including its optional
    // date.
    values << r.studyYearId;
    // A period is owed if it was entered on or after the joining day and before the leaving day.
    // Someone who joined on 10 June and left on 1 September owes the periods entered from 10 June
    // to 31 August. The distinct on keeps one row per student and period, so two enrolments
    // covering the same period do not double it; PostgreSQL needs the order by to begin with those
    // same columns.
    QString sql = QStringLiteral(
        "insert into TempFeesDetail select ?, ?, ?, d.StudentNo, e.StudentName, d.pid, "
        "(select f.ActivityFeesName from ActivityFees f where f.ActivityFeesid = d.aid limit 1), d.pname, %1, %2, d.due, "
        "cast(lp.ActivityTranno as text), lp.ActivityTrandate, coalesce(p.paid, 0), d.due - coalesce(p.paid, 0) "
        "from (select distinct on (a.StudentNo, p.ActivityFeesPeriodid) a.StudentNo, p.ActivityFeesPeriodid as pid, "
        "  p.ActivityFeesid as aid, p.ActivityFeesName as pname, p.Studyyearid as yr, coalesce(p.FeesAmount, 0) as due "
        "  from ActivityFeesDetail a join ActivityFeesPeriod p on p.ActivityFeesid = a.ActivityFeesid "
        "  and p.Studyyearid = a.Studyyearid "
        "  where a.Studyyearid = ? and p.EntryDate >= a.DateOfJoin and (a.DOR is null or p.EntryDate < a.DOR)%3 "
        "  order by a.StudentNo, p.ActivityFeesPeriodid) d%4 "
        "left join lateral (select sum(c.FeesAmount) as paid from ActivityFeesCollection c "
        "  where c.ActivityFeesPeriodID = d.pid and c.StudentNo = d.StudentNo and c.Studyyearid = d.yr and %5) p on true "
        "left join lateral (select c.ActivityTranno, c.ActivityTrandate from ActivityFeesCollection c "
        "  where c.ActivityFeesPeriodID = d.pid and c.StudentNo = d.StudentNo and c.Studyyearid = d.yr and %5 "
        "  order by c.ActivityTrandate desc, c.TranRefNo desc limit 1) lp on true where true")
                      .arg(levelNameByIdSql(QStringLiteral("e.ClassID")), levelNameByIdSql(QStringLiteral("e.SectionID")),
                           periodWhere, QLatin1String(kPlacement), liveRow(QStringLiteral("c")));
    sql += studentConditions(r, false, values);
    sql += QStringLiteral(" order by d.StudentNo, d.pid");
    execQuery(db, sql, values);
}

} // namespace

void buildFeeLedger(QSqlDatabase db, const FeeLedgerRequest& request)
{
    // The table has to be created before the inserts, and they all belong to one transaction, so a
    // failing step does not leave half a ledger behind.
    runInTransaction(db, [&] {
        school::createFeesDetailTable(db);
        insertDues(db, request, FeesDetailKind::SchoolFee);
        insertDues(db, request, FeesDetailKind::OldArrear);
        insertBus(db, request);
        insertActivity(db, request);
    });
}

} // namespace vx::txnreports

namespace vx::txnreports {

namespace {

// The line's columns after the kind: Main, student, FeesRefno, FeesName, TermName, EntryDate,
// levels, FeesAmount, BillNo, BillDate, FeesPaid, Discount; the rows r of each kind joined to
// their placement e and master sd.
QString collectionInsert(const QString& columns, const QString& from)
{
    // kPlacement is written for alias d, and the replacement turns both of its joins to r. The
    // conditions handed in by callers start with "and", which is why the text ends in "where
    // true".
    return QStringLiteral("insert into TempFeesDetailnew select ?, ?, ?, %1 from %2 %3 where true")
        .arg(columns, from, QString::fromLatin1(kPlacement).replace(QLatin1String("= d.StudentNo"), QLatin1String("= r.StudentNo")));
}

// The order is class, then section, as in the work table; the inserts fill two columns with this
// one fragment.
QString levelColumns()
{
    return levelNameByIdSql(QStringLiteral("e.ClassID")) + QStringLiteral(", ")
         + levelNameByIdSql(QStringLiteral("e.SectionID"));
}

// fromValues bind the columns and from items, whereValues the conditions after the placement.
void insertCollection(QSqlDatabase db, const FeeLedgerRequest& r, int sno, const QString& caption,
                      const QString& columns, const QString& from, const QVariantList& fromValues,
                      const QString& where, const QVariantList& whereValues)
{
    // The values follow the statement: the three leading columns, the columns and from items, the
    // placement year, the caller's conditions, then the student conditions. Callers leave the
    // placement year out because it is added here; passing it as well would shift every value
    // behind it.
    QString sql = collectionInsert(columns, from) + where;
    QVariantList all{r.companyName, sno, caption};
    all << fromValues << r.studyYearId << whereValues;
    sql += studentConditions(r, false, all);
    execQuery(db, sql, all);
}

// Appends to values as well as returning text, so it must be called at the point where its text
// joins the statement. Without a valid date it does neither. The next day is bound with "<", which
// keeps entries made late on the last day.
QString upToSql(const FeeLedgerRequest& r, const QString& column, QVariantList& values)
{
    if (!r.upTo.isValid())
        return {};
    values << r.upTo.addDays(1);
    return QStringLiteral(" and %1 < ?").arg(column);
}

} // namespace

void buildFeeLedgerByCollection(QSqlDatabase db, const FeeLedgerRequest& request)
{
    const FeeLedgerRequest& r = request;
    const QString live = liveRow(QStringLiteral("r"));
    const QString levels = levelColumns();
    const QString schoolCaption = QStringLiteral("SCHOOL FEE");
    runInTransaction(db, [&] {
        // The inserts name no columns, so each select list must deliver values in exactly this
        // order. Main is 1 for a due line and 2 for a receipt line.
        createWorkTable(db, QStringLiteral("TempFeesDetailnew"),
                        QStringLiteral("Companyname citext, SNo int, Detail citext, Main int, StudentNo bigint, "
                                       "StudentName cvarchar_60, FeesRefno bigint, FeesName cvarchar_60, "
                                       "TermName cvarchar_60, EntryDate timestamp(0), ClassName cvarchar_60, "
                                       "SectionName cvarchar_60, FeesAmount numeric(15,2), BillNo cvarchar_10, "
                                       "BillDate timestamp(0), FeesPaid numeric(15,2), Discount numeric(15,2)"));
        const QString feeNames = QStringLiteral("(select FeesName from FeesMaster where FeesID = r.FeesID), "
                                                "(select FeesTermName from FeesTermMaster where FeesTermID = r.FeesTermID)");
        // school fees: dues, then receipt lines
        {
            // Dues are cut by their entry date and receipts below by their own date. The head
            // filter comes back written for alias d and is turned to r before use.
            QVariantList values{r.studyYearId};
            QString where = QStringLiteral(" and r.Studyyearid = ? and ") + live;
            where += headConditions(r, true, values).replace(QLatin1String("d.FeesID"), QLatin1String("r.FeesID"));
            where += upToSql(r, QStringLiteral("r.EntryDate"), values);
            insertCollection(db, r, 1, schoolCaption,
                             QStringLiteral("1, r.StudentNo, e.StudentName, r.FeesRefno, %1, r.EntryDate, %2, %3, null, null, 0, 0")
                                 .arg(feeNames, levels, school::netDue(QStringLiteral("r"))),
                             QStringLiteral("StudentFeesDetail r"), {}, where, values);
            // The list is assigned afresh, not appended to, because the receipt lines are a new
            // statement with its own placeholders.
            values = {r.studyYearId};
            where = QStringLiteral(" and r.Studyyearid = ? and ") + live;
            where += headConditions(r, true, values).replace(QLatin1String("d.FeesID"), QLatin1String("r.FeesID"));
            where += upToSql(r, QStringLiteral("r.TranDate"), values);
            insertCollection(db, r, 1, schoolCaption,
                             QStringLiteral("2, r.StudentNo, e.StudentName, r.FeesRefno, %1, null, %2, 0, r.Tranno, r.TranDate, "
                                            "coalesce(r.FeesAmount, 0), coalesce(r.Discount, 0)")
                                 .arg(feeNames, levels),
                             QStringLiteral("StudentFeesCollection r"), {}, where, values);
        }
        // arrears: dues dated the year's first day; receipts named by their due
        {
            // Arrears pass over the book filter and keep the ticked heads. They use the same SNo
            // and caption as the school fees, so both stand under one heading.
            QVariantList values{r.studyYearId};
            QString where = QStringLiteral(" and r.Studyyearid = ? and ") + live;
            where += headConditions(r, false, values).replace(QLatin1String("d.FeesID"), QLatin1String("r.FeesID"));
            // The extra year in braces binds the FromDate lookup among the columns, which comes
            // before the placement join in the statement.
            insertCollection(db, r, 1, schoolCaption,
                             QStringLiteral("1, r.StudentNo, e.StudentName, r.FeesRefno, %1, "
                                            "(select FromDate from StudyYear where Studyyearid = ?), %2, "
                                            "coalesce(r.FeesAmount, 0), null, null, 0, 0")
                                 .arg(feeNames, levels),
                             QStringLiteral("FeesArrearDetail r"), {r.studyYearId}, where, values);
            values = {r.studyYearId};
            where = QStringLiteral(" and r.Studyyearid = ? and ") + live;
            where += headConditions(r, false, values).replace(QLatin1String("d.FeesID"), QLatin1String("a.FeesID"));
            // A receipt line takes its head and term from its due, so the head filter is turned to
            // alias a here. The limit of 1 keeps a receipt from being repeated when several dues
            // match, and the cross join drops a receipt that has no due.
            insertCollection(db, r, 1, schoolCaption,
                             QStringLiteral("2, r.StudentNo, e.StudentName, r.FeesRefno, "
                                            "(select FeesName from FeesMaster where FeesID = a.FeesID), "
                                            "(select FeesTermName from FeesTermMaster where FeesTermID = a.FeesTermID), "
                                            "null, %1, 0, r.Tranno, r.TranDate, coalesce(r.FeesAmount, 0), "
                                            "coalesce(r.Discount, 0)")
                                 .arg(levels),
                             QStringLiteral("FeesArrearCollection r cross join lateral (select x.FeesID, x.FeesTermID "
                                            "from FeesArrearDetail x where x.StudentNo = r.StudentNo "
                                            "and x.FeesRefno = r.FeesRefno and x.Studyyearid = r.Studyyearid limit 1) a"),
                             {}, where, values);
        }
        // bus: each period owed once, less the year's concessions; each receipt line once
        {
            // These values bind the owed subquery inside the from text, so they go in as
            // fromValues and the conditions after the placement stay empty.
            QVariantList values{r.studyYearId};
            QString owedWhere = QStringLiteral("c.Studyyearid = ?");
            owedWhere += upToSql(r, QStringLiteral("b.EntryDate"), values);
            // An owed amount of 1200 with concessions of 200 appears as 1000. FeesRefno holds the
            // period id, the same id the receipt lines carry, so the two can be grouped.
            insertCollection(db, r, 3, QStringLiteral("BUS FEE"),
                             QStringLiteral("1, r.StudentNo, e.StudentName, r.pid, (select a.AreaName from AreaMaster a where a.Areaid = b.Areaid), "
                                            "b.BusFeesName, b.EntryDate, %1, r.amt - coalesce((select sum(k.FeesAmount) "
                                            "from BusFeesConcession k where k.StudentNo = r.StudentNo and k.BusFeesid = r.pid "
                                            "and k.Studyyearid = r.Studyyearid), 0), null, null, 0, 0")
                                 .arg(levels),
                             QStringLiteral("(select o.sno as StudentNo, o.pid, o.yr as Studyyearid, o.amt from (%1) o) r "
                                            "join BusFeesPeriod b on b.BusFeesid = r.pid and b.Studyyearid = r.Studyyearid")
                                 .arg(school::busOwedSql(true, QString(), owedWhere, true)),
                             values, QString(), {});
            values = {r.studyYearId};
            // A receipt counts if the student rode that bus from that area by the period's entry
            // date. This is tested with exists and not with a join, because two matching BusComer
            // rows would list the receipt twice.
            QString where = QStringLiteral(" and r.Studyyearid = ? and ") + live
                          + QStringLiteral(" and exists (select 1 from BusComer c where c.StudentNo = r.StudentNo "
                                           "and c.Studyyearid = r.Studyyearid and c.Busid = b.Busid and c.Areaid = b.Areaid "
                                           "and c.DateofJoin <= b.EntryDate)");
            where += upToSql(r, QStringLiteral("b.EntryDate"), values);
            // The date limit looks at the period's entry date, not at the receipt date, so the due
            // line and the receipt lines of a period are cut at the same point.
            insertCollection(db, r, 3, QStringLiteral("BUS FEE"),
                             QStringLiteral("2, r.StudentNo, e.StudentName, r.BusFeesid, (select a.AreaName from AreaMaster a where "
                                            "a.Areaid = b.Areaid), b.BusFeesName, b.EntryDate, %1, 0, r.BusTranno, "
                                            "r.BusTrandate, coalesce(r.FeesAmount, 0), coalesce(r.Discount, 0)")
                                 .arg(levels),
                             QStringLiteral("BusFeesCollection r join BusFeesPeriod b on b.BusFeesid = r.BusFeesid "
                                            "and b.Studyyearid = r.Studyyearid"),
                             {}, where, values);
        }
        // hostel: each period of the stay's room from the join, once; leaving is not consulted
        const QString hostelStudent =
            QStringLiteral("(case when trim(h.StudentNo) ~ '^[0-9]{1,18}$' then cast(trim(h.StudentNo) as bigint) end)");
        {
            // HostelComers keeps the student number as text, so it is converted only when it
            // consists of 1 to 18 digits, a length that fits a bigint. " 1042 " becomes 1042,
            // while "A17" becomes null and drops out at the placement join instead of stopping the
            // statement with a cast error.
            QVariantList values{r.studyYearId};
            // The inner query reduces the stays to distinct student and period pairs, and the
            // period is joined again outside for its name, date and amount. Two stays in the same
            // room therefore owe a period once.
            insertCollection(db, r, 3, QStringLiteral("Hostel FEE"),
                             QStringLiteral("1, r.StudentNo, e.StudentName, f.HostelFeesid, (select n.RoomName from HostelRooms n where "
                                            "n.Roomid = f.Roomid limit 1), f.HostelFeesName, f.EntryDate, %1, "
                                            "coalesce(f.FeesAmount, 0), null, null, 0, 0")
                                 .arg(levels),
                             QStringLiteral("(select distinct %1 as StudentNo, f.HostelFeesid, h.Studyyearid "
                                            "from HostelComers h join HostelFeesPeriod f on f.Roomid = h.Roomid "
                                            "and f.Studyyearid = h.Studyyearid and f.EntryDate >= h.DOJ "
                                            "where h.Studyyearid = ?) r "
                                            "join HostelFeesPeriod f on f.HostelFeesid = r.HostelFeesid "
                                            "and f.Studyyearid = r.Studyyearid")
                                 .arg(hostelStudent),
                             values, QString(), {});
            values = {r.studyYearId};
            // The same test as for the bus receipts, on the room: the student must have joined it
            // by the period's entry date. The converted number is compared here too, since the
            // receipt holds it as a number.
            QString where = QStringLiteral(" and r.Studyyearid = ? and ") + live
                          + QStringLiteral(" and exists (select 1 from HostelComers h where %1 = r.StudentNo "
                                           "and h.Studyyearid = r.Studyyearid and h.Roomid = f.Roomid "
                                           "and h.DOJ <= f.EntryDate)")
                                .arg(hostelStudent);
            where += upToSql(r, QStringLiteral("f.EntryDate"), values);
            insertCollection(db, r, 3, QStringLiteral("Hostel FEE"),
                             QStringLiteral("2, r.StudentNo, e.StudentName, r.HostelFeesid, (select n.RoomName from HostelRooms n where "
                                            "n.Roomid = f.Roomid limit 1), f.HostelFeesName, f.EntryDate, %1, 0, "
                                            "r.HostelTranno, r.HostelTrandate, coalesce(r.FeesAmount, 0), "
                                            "coalesce(r.Discount, 0)")
                                 .arg(levels),
                             QStringLiteral("HostelFeesCollection r join HostelFeesPeriod f on f.HostelFeesid = r.HostelFeesid "
                                            "and f.Studyyearid = r.Studyyearid"),
                             {}, where, values);
        }
        // activity: each period of the activity from the join, once; FeesRefno is the activity
        {
            // Taken as a single value with limit 1, because a subselect that returned two rows
            // would make the statement fail.
            const QString activityName = QStringLiteral(
                "(select n.ActivityFeesName from ActivityFees n where n.ActivityFeesid = f.ActivityFeesid limit 1)");
            QVariantList values{r.studyYearId};
            // This text goes inside the inner query, right behind its year, so the date is
            // appended to the values that become fromValues.
            QString periodWhere = upToSql(r, QStringLiteral("f.EntryDate"), values);
            // The leaving date is not looked at here, unlike in insertActivity: a period entered
            // after the student left still gives a due line.
            insertCollection(db, r, 3, QStringLiteral("Activity FEE"),
                             QStringLiteral("1, r.StudentNo, e.StudentName, f.ActivityFeesid, %1, f.ActivityFeesName, f.EntryDate, %2, "
                                            "coalesce(f.FeesAmount, 0), null, null, 0, 0")
                                 .arg(activityName, levels),
                             QStringLiteral("(select distinct a.StudentNo, f.ActivityFeesPeriodid, a.Studyyearid "
                                            "from ActivityFeesDetail a join ActivityFeesPeriod f on f.ActivityFeesid = "
                                            "a.ActivityFeesid and f.Studyyearid = a.Studyyearid and f.EntryDate >= a.DateOfJoin "
                                            "where a.Studyyearid = ?%1) r "
                                            "join ActivityFeesPeriod f on f.ActivityFeesPeriodid = r.ActivityFeesPeriodid "
                                            "and f.Studyyearid = r.Studyyearid")
                                 .arg(periodWhere),
                             values, QString(), {});
            values = {r.studyYearId};
            // Receipts are held to the same enrolment rule as the dues above, by exists, so
            // several enrolments in one activity do not repeat a receipt.
            QString where = QStringLiteral(" and r.Studyyearid = ? and ") + live
                          + QStringLiteral(" and exists (select 1 from ActivityFeesDetail a where a.StudentNo = r.StudentNo "
                                           "and a.Studyyearid = r.Studyyearid and a.ActivityFeesid = f.ActivityFeesid "
                                           "and a.DateOfJoin <= f.EntryDate)");
            where += upToSql(r, QStringLiteral("f.EntryDate"), values);
            // The activity id stands in FeesRefno as it does on the due lines, so the periods of
            // one activity share a number and are told apart by the term name and entry date.
            insertCollection(db, r, 3, QStringLiteral("Activity FEE"),
                             QStringLiteral("2, r.StudentNo, e.StudentName, f.ActivityFeesid, %1, f.ActivityFeesName, f.EntryDate, %2, 0, "
                                            "r.ActivityTranno, r.ActivityTrandate, coalesce(r.FeesAmount, 0), "
                                            "coalesce(r.Discount, 0)")
                                 .arg(activityName, levels),
                             QStringLiteral("ActivityFeesCollection r join ActivityFeesPeriod f on "
                                            "f.ActivityFeesPeriodid = r.ActivityFeesPeriodID and f.Studyyearid = r.Studyyearid"),
                             {}, where, values);
        }
    });
}

} // namespace vx::txnreports
