#include "txnreports/FullFees.h"

#include "db/Sql.h"
#include "db/WorkTable.h"
#include "school/RowFragments.h"

namespace vx::txnreports {

namespace {

// The collections of a kind summed per key columns, live rows only.
QString paidBy(const QString& table, const QString& keys)
{
    return QStringLiteral("(select %2, sum(c.FeesAmount) as paid from %1 c where %3 group by %2)")
        .arg(table, keys, school::liveRow(QStringLiteral("c")));
}

const QString kFullFeesColumns =
    QStringLiteral("Company citext, SNo int, Detail citext, StudentNo bigint, StudentName cvarchar_60, Studyyearid int, "
                   "StudyYearName cvarchar_50, FromDate timestamp(0), Class cvarchar_60, Section cvarchar_60");
const QString kFullFeesAmounts = QStringLiteral("FeesAmount numeric(15,2), FeesPaid numeric(15,2), Balance numeric(15,2)");

void createBoth(QSqlDatabase db)
{
    createWorkTable(db, QStringLiteral("TempFullFeesDetail"), kFullFeesColumns + QStringLiteral(", ") + kFullFeesAmounts);
    createWorkTable(db, QStringLiteral("TempFullFeesDetailNew"),
                    kFullFeesColumns + QStringLiteral(", FeesName citext, FeesTermName citext, ") + kFullFeesAmounts);
}

// The dues joined to the active placement of their year, grouped per the keys given.
void fill(QSqlDatabase db, const QString& table, const QString& companyName, bool termWise)
{
    const QString heads = termWise ? QStringLiteral("x.feesname, x.termname, ") : QString();
    execQuery(db,
              QStringLiteral("insert into %1 select ?, x.sno, x.detail, x.studentno, e.StudentName, x.studyyearid, "
                             "y.StudyYearName, y.FromDate, gc.StGroupDetName, gs.StGroupDetName, %2"
                             "sum(x.due), sum(x.paid), sum(x.due) - sum(x.paid) from (%3) as x "
                             "join StudentEduDet e on e.StudentNo = x.studentno and e.Studyyearid = x.studyyearid "
                             "and coalesce(e.Active, '') <> 'N' "
                             "join StudentDetail sd on sd.StudentNo = x.studentno and coalesce(sd.Active, '') <> 'N' "
                             "left join StudyYear y on y.Studyyearid = x.studyyearid "
                             "left join StGroupDet gc on gc.StGroupDetId = e.ClassID "
                             "left join StGroupDet gs on gs.StGroupDetId = e.SectionID "
                             "group by x.sno, x.detail, x.studentno, e.StudentName, x.studyyearid, y.StudyYearName, "
                             "y.FromDate, gc.StGroupDetName, gs.StGroupDetName%4 "
                             "order by x.studentno, y.FromDate, x.sno%4")
                  .arg(table, heads, fullFeesDuesSql(), termWise ? QStringLiteral(", x.feesname, x.termname") : QString()),
              {companyName});
}

} // namespace

QString fullFeesDuesSql()
{
    const QString live = school::liveRow(QStringLiteral("d"));
    const QString hostelStudent =
        QStringLiteral("(case when trim(h.StudentNo) ~ '^[0-9]{1,18}$' then cast(trim(h.StudentNo) as bigint) end)");
    return QStringLiteral(
               // school fees and arrears: each live due, paid by its FeesRefno
               "select 1 as sno, cast('STUDENT FEE' as citext) as detail, d.StudentNo as studentno, d.Studyyearid as studyyearid, "
               "cast(fm.FeesName as citext) as feesname, cast(ft.FeesTermName as citext) as termname, %1 as due, "
               "coalesce(p.paid, 0) as paid, d.EntryDate as entrydate "
               "from StudentFeesDetail d left join FeesMaster fm on fm.FeesID = d.FeesID "
               "left join FeesTermMaster ft on ft.FeesTermID = d.FeesTermID "
               "left join %2 p on p.FeesRefno = d.FeesRefno where %3 "
               "union all "
               "select 2, 'OLD FEE ARREAR', d.StudentNo, d.Studyyearid, fm.FeesName, ft.FeesTermName, coalesce(d.FeesAmount, 0), "
               "coalesce(p.paid, 0), d.EntryDate "
               "from FeesArrearDetail d left join FeesMaster fm on fm.FeesID = d.FeesID "
               "left join FeesTermMaster ft on ft.FeesTermID = d.FeesTermID "
               "left join %4 p on p.FeesRefno = d.FeesRefno where %3 ")
               .arg(school::netDue(QStringLiteral("d"), true), paidBy(QStringLiteral("StudentFeesCollection"), QStringLiteral("c.FeesRefno")),
                    live, paidBy(QStringLiteral("FeesArrearCollection"), QStringLiteral("c.FeesRefno")))
         + QStringLiteral(
               // bus, activity and hostel: each period of an enrolment's bus and area (activity, room)
               // and year from its join to its leaving, paid per period, student and year
               "union all "
               "select 3, 'BUS FEE', b.StudentNo, b.Studyyearid, f.BusFeesName, f.BusFeesName, coalesce(f.FeesAmount, 0), "
               "coalesce(p.paid, 0), f.EntryDate "
               "from BusComer b join BusFeesPeriod f on f.Busid = b.Busid and f.Areaid = b.Areaid "
               "and f.Studyyearid = b.Studyyearid and f.EntryDate >= b.DateofJoin "
               "and (b.CancelDate is null or f.EntryDate < b.CancelDate) "
               "left join %1 p on p.BusFeesid = f.BusFeesid and p.StudentNo = b.StudentNo and p.Studyyearid = f.Studyyearid "
               "union all "
               "select 4, 'ACTIVITY FEE', a.StudentNo, a.Studyyearid, f.ActivityFeesName, af.ActivityFeesName, "
               "coalesce(f.FeesAmount, 0), coalesce(p.paid, 0), f.EntryDate "
               "from ActivityFeesDetail a join ActivityFeesPeriod f on f.ActivityFeesid = a.ActivityFeesid "
               "and f.Studyyearid = a.Studyyearid and f.EntryDate >= a.DateOfJoin and (a.DOR is null or a.DOR > f.EntryDate) "
               "left join lateral (select n.ActivityFeesName from ActivityFees n "
               "  where n.ActivityFeesid = f.ActivityFeesid limit 1) af on true "
               "left join %2 p on p.ActivityFeesPeriodID = f.ActivityFeesPeriodid and p.StudentNo = a.StudentNo "
               "and p.Studyyearid = f.Studyyearid "
               "union all "
               "select 3, 'Hostel FEE', %4, h.Studyyearid, f.HostelFeesName, f.HostelFeesName, coalesce(f.FeesAmount, 0), "
               "coalesce(p.paid, 0), f.EntryDate "
               "from HostelComers h join HostelFeesPeriod f on f.Roomid = h.Roomid and f.Studyyearid = h.Studyyearid "
               "and f.EntryDate >= h.DOJ and (h.DOR is null or h.DOR > f.EntryDate) "
               "left join %3 p on p.HostelFeesid = f.HostelFeesid and p.StudentNo = %4 and p.Studyyearid = f.Studyyearid")
               .arg(paidBy(QStringLiteral("BusFeesCollection"), QStringLiteral("c.BusFeesid, c.StudentNo, c.Studyyearid")),
                    paidBy(QStringLiteral("ActivityFeesCollection"),
                           QStringLiteral("c.ActivityFeesPeriodID, c.StudentNo, c.Studyyearid")),
                    paidBy(QStringLiteral("HostelFeesCollection"), QStringLiteral("c.HostelFeesid, c.StudentNo, c.Studyyearid")),
                    hostelStudent);
}

void buildFullFees(QSqlDatabase db, const QString& companyName)
{
    runInTransaction(db, [&] {
        createBoth(db);
        fill(db, QStringLiteral("TempFullFeesDetail"), companyName, false);
    });
}

void buildFullFeesTermWise(QSqlDatabase db, const QString& companyName)
{
    runInTransaction(db, [&] {
        createBoth(db);
        fill(db, QStringLiteral("TempFullFeesDetailNew"), companyName, true);
    });
}

} // namespace vx::txnreports
