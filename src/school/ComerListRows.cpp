#include "school/ComerListRows.h"
#include "db/Levels.h"
#include "db/RowFragments.h"
#include "school/BusDues.h"
#include "school/RowFragments.h"

namespace vx::school {

namespace {

// " and <a>.<x1> = <b>.<y1> and ..." over paired column lists.
QString pairs(const QString& a, const QStringList& left, const QString& b, const QStringList& right)
{
    QString out;
    for (int i = 0; i < left.size(); ++i)
        out += QStringLiteral(" and %1.%2 = %3.%4").arg(a, left.at(i), b, right.at(i));
    return out;
}

// The filter of one register combo, its value appended.
QString masterFilter(const ComerListSource& s, int index, const ComerMasterChoice& m, QVariantList& values)
{
    if (index >= s.masterFilters.size())
        return QString();
    const auto& [column, byName] = s.masterFilters.at(index);
    if (m.id) {
        values << *m.id;
        return QStringLiteral(" and b.%1 = ?").arg(column);
    }
    if (m.name.isEmpty())
        return QString();
    values << m.name;
    return QStringLiteral(" and b.%1 in (%2)").arg(column, byName);
}

} // namespace

BoundSql enrolmentRows(const SessionContext& session, const ComerListSource& s, const ComerListChoice& choice,
                       const QString& levelSql, const QVariantList& levelValues)
{
    const int year = session.studyYearId;
    const bool pending = choice.currentPending;
    const bool relieved = choice.relieved;
    const QString sno = s.studentNo;
    const QString single = s.singleTrip.isEmpty() ? QStringLiteral("false")
                                                  : QStringLiteral("coalesce(b.%1, '') = 'Y'").arg(s.singleTrip);
    // a single trip halves the enrolment's dues, as the bus fare rule does
    const QString due = s.singleTrip.isEmpty()
        ? QStringLiteral("coalesce(per.due, 0)")
        : busFareSql(QStringLiteral("coalesce(per.due, 0)"), QStringLiteral("b.") + s.singleTrip);
    const auto owed = [&](const QString& e) {
        return QStringLiteral("(%1.%2 <= p.EntryDate and (%1.%3 is null or %1.%3 > p.EntryDate))").arg(e, s.joined, s.relieveDate);
    };
    // an enrolment's claim on a period, highest first (nulls rank first, as in a descending sort)
    const auto rank = [&](const QString& e) {
        return QStringLiteral("coalesce(cast(%1 as int), 2), coalesce(%2.%3, 'infinity')").arg(owed(e), e, s.joined);
    };
    // the year's enrolments with their student numbers, each read once (here and in the rows)
    const QString enrolled = QStringLiteral("(select %1 as sno, b.ctid as rid, b.* from %2 as b where b.Studyyearid = ? offset 0)")
                                 .arg(sno, s.enrolments);

    // Each of a student's periods belongs to one enrolment, named by its row: the one whose span
    // holds its entry date (of two the latest join), else the latest join of that master.
    QString sql = QStringLiteral(
        "with home as ("
        "  select b.sno, b.rid, p.%1 as pid, p.FeesAmount as amt, %2 as owed "
        "  from %3 as b join %4 as p on p.Studyyearid = b.Studyyearid %5 "
        "  where (cast(? as int) = 0 or p.EntryDate < ?) and not exists (select from %3 as x "
        "    where x.sno = b.sno and x.rid <> b.rid %6 and (%7, x.rid) > (%8, b.rid))), ")
                      .arg(s.periodId, owed(QStringLiteral("b")), enrolled, s.periods,
                           pairs(QStringLiteral("p"), s.periodMasters, QStringLiteral("b"), s.masters),
                           pairs(QStringLiteral("p"), s.periodMasters, QStringLiteral("x"), s.masters),
                           rank(QStringLiteral("x")), rank(QStringLiteral("b")));
    QVariantList v{year, pending ? 1 : 0, choice.today.addDays(1), year};
    // payments and concessions summed per student and period in one pass over the year's
    // periods' rows (not every year's), then met by their home rows; dues, payments and
    // concessions summed per enrolment row in one grouping, which the list meets by that row
    const QString sums = QStringLiteral("select c.StudentNo as sno, c.%1 as pid, %2 from %3 as c "
                                        "where c.%1 in (select %4 from %5 where Studyyearid = ?) and ")
                       + liveRow(QStringLiteral("c")) + QStringLiteral(" group by c.StudentNo, c.%1");
    const QString paid = sums.arg(s.paidPeriodId,
                                  QStringLiteral("sum(c.FeesAmount) as paid, sum(coalesce(c.Discount, 0)) as disc"),
                                  s.paid, s.periodId, s.periods);
    v << year;
    QString conceded = QStringLiteral("select cast(null as bigint) as sno, cast(null as int) as pid, "
                                      "cast(0 as numeric) as con where false");
    if (!s.conceded.isEmpty()) {
        conceded = sums.arg(s.concededPeriodId, QStringLiteral("sum(c.FeesAmount) as con"), s.conceded, s.periodId,
                            s.periods);
        v << year;
    }
    sql += QStringLiteral("paid as (%1), con as (%2), "
                          // a sum only over rows that have a value: a period nothing was paid
                          // or conceded on starts no sum of its enrolment (each costs memory)
                          "per as (select h.rid, sum(h.amt) filter (where h.owed) as due, "
                          "coalesce(sum(pd.paid) filter (where pd.paid is not null), 0) as paid, "
                          "coalesce(sum(pd.disc) filter (where pd.disc is not null), 0) as disc, "
                          "coalesce(sum(cn.con) filter (where cn.con is not null), 0) as con from home as h "
                          "left join paid as pd on pd.sno = h.sno and pd.pid = h.pid "
                          "left join con as cn on cn.sno = h.sno and cn.pid = h.pid group by h.rid) ")
               .arg(paid, conceded);
    sql += (QStringLiteral(
        "select b.sno as studentno, sd.StudentName as studentname, sd.ContactNo1 as contactno1, %1 "
        "  b.%2 as joined, b.%3 as relieved, case when %4 then 'YES' else '' end as single, "
        "  gc.StGroupDetName as classname, gs.StGroupDetName as sectionname, "
        "  %9 as feesamount, "
        "  coalesce(per.paid, 0) as feespaid, coalesce(per.disc, 0) as discount, coalesce(per.con, 0) as feesconcession "
        "from %5 as b "
        // the year named, not only through b (a subquery the planner does not see into): the
        // working year's placements by their index, never every year's
        "join StudentEduDet as e on e.StudentNo = b.sno and e.Studyyearid = ? and ") + activeRow("e") + QStringLiteral(" "
        "join StudentDetail as sd on sd.StudentNo = e.StudentNo %6 %7 %8 "
        "left join per on per.rid = b.rid "
        "where true "))
               .arg(s.nameColumns.isEmpty() ? QString() : s.nameColumns + QLatin1Char(','), s.joined, s.relieveDate,
                    single, enrolled, levelNameJoinSql(QStringLiteral("gc"), QStringLiteral("e.ClassID")),
                    levelNameJoinSql(QStringLiteral("gs"), QStringLiteral("e.SectionID")), s.nameJoins)
               .arg(due);
    v << year << year;
    if (!relieved)
        sql += QStringLiteral("and coalesce(b.%1, '') <> 'Y' ").arg(s.relievedFlag);
    for (int i = 0; i < choice.masters.size(); ++i)
        sql += masterFilter(s, i, choice.masters.at(i), v);
    sql += levelSql;
    return {sql, v + levelValues};
}

} // namespace vx::school
