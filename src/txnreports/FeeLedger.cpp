#include "txnreports/FeeLedger.h"

#include "db/Levels.h"
#include "db/Sql.h"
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
    sql += relieved ? QStringLiteral(" and coalesce(sd.Active, '') = 'N' and coalesce(e.Active, '') = 'N'")
                    : QStringLiteral(" and coalesce(sd.Active, '') <> 'N' and coalesce(e.Active, '') <> 'N'");
    return sql;
}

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
    const bool school = kind == FeesDetailKind::SchoolFee;
    const QString dues = school ? QStringLiteral("StudentFeesDetail") : QStringLiteral("FeesArrearDetail");
    const QString paidIn = school ? QStringLiteral("StudentFeesCollection") : QStringLiteral("FeesArrearCollection");
    const QString amount = school ? school::netDue(QStringLiteral("d")) : QStringLiteral("coalesce(d.FeesAmount, 0)");
    QVariantList values{r.companyName, int(kind), school::feesDetailCaption(kind), r.studyYearId};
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
    if (r.upTo.isValid()) {
        sql += QStringLiteral(" and d.EntryDate < ?");
        values << r.upTo.addDays(1);
    }
    sql += studentConditions(r, school && r.relieved, values);
    sql += QStringLiteral(" order by d.StudentNo, d.FeesTermID, d.FeesID, d.FeesRefno");
    execQuery(db, sql, values);
}

void insertBus(QSqlDatabase db, const FeeLedgerRequest& r)
{
    QVariantList values{r.companyName, int(FeesDetailKind::BusFee), school::feesDetailCaption(FeesDetailKind::BusFee),
                        r.studyYearId};
    QString owedWhere = QStringLiteral("c.Studyyearid = ?");
    if (r.upTo.isValid()) {
        owedWhere += QStringLiteral(" and b.EntryDate < ?");
        values << r.upTo.addDays(1);
    }
    values << r.studyYearId;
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
    sql += studentConditions(r, false, values);
    sql += QStringLiteral(" order by d.StudentNo, d.pid");
    execQuery(db, sql, values);
}

void insertActivity(QSqlDatabase db, const FeeLedgerRequest& r)
{
    QVariantList values{r.companyName, int(FeesDetailKind::ActivityFee),
                        school::feesDetailCaption(FeesDetailKind::ActivityFee), r.studyYearId};
    QString periodWhere;
    if (r.upTo.isValid()) {
        periodWhere = QStringLiteral(" and p.EntryDate < ?");
        values << r.upTo.addDays(1);
    }
    values << r.studyYearId;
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
    runInTransaction(db, [&] {
        school::createFeesDetailTable(db);
        insertDues(db, request, FeesDetailKind::SchoolFee);
        insertDues(db, request, FeesDetailKind::OldArrear);
        insertBus(db, request);
        insertActivity(db, request);
    });
}

} // namespace vx::txnreports
