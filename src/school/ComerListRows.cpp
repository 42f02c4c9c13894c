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
    // by student, and by student and master: the rows grouped on the listed enrolments' periods
    const bool byMaster = choice.byMaster && !choice.byStudent;
    const bool byStudent = choice.byStudent || byMaster;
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
    // the year's enrolments with their student numbers, read once for every use below: only the
    // columns the statement reads of them (the set is kept whole in memory)
    QStringList enrolmentColumns{QStringLiteral("Studyyearid")};
    enrolmentColumns << s.masters << s.joined << s.relieveDate << s.relievedFlag << s.singleTrip;
    for (const auto& filter : s.masterFilters)
        enrolmentColumns << filter.first;
    QString kept;
    QStringList keptNames;
    for (const QString& c : enrolmentColumns)
        if (!c.isEmpty() && !keptNames.contains(c, Qt::CaseInsensitive)) {
            keptNames << c;
            kept += QStringLiteral(", b.") + c;
        }
    const QString enrolled = QStringLiteral("en as materialized (select %1 as sno, b.ctid as rid, %2 as single%3 "
                                            "from %4 as b where b.Studyyearid = ?), ")
                                 .arg(sno, single, kept, s.enrolments);
    // the enrolments listed: relieved ones only when asked, the register's filters
    QString listed;
    QVariantList listedValues;
    if (!choice.relieved)
        listed += QStringLiteral(" and coalesce(b.%1, '') <> 'Y'").arg(s.relievedFlag);
    QString chosenMasters;
    for (int i = 0; i < choice.masters.size(); ++i)
        chosenMasters += masterFilter(s, i, choice.masters.at(i), listedValues);
    listed += chosenMasters;

    // columns after a list's first: ", h.Busid, h.Areaid" (no alias: ", Busid, Areaid")
    const auto columnList = [](const QString& e, const QStringList& columns) {
        QString out;
        for (const QString& c : columns)
            out += e.isEmpty() ? QStringLiteral(", ") + c : QStringLiteral(", %1.%2").arg(e, c);
        return out;
    };
    // the masters of a row by student and master
    const auto masterList = [&](const QString& e) { return byMaster ? columnList(e, s.masters) : QString(); };
    // By student without a filter on the listed enrolments every enrolment is listed, so a paid
    // period has a listed home exactly when the student joined its route: the payments are then
    // met with the routes, and only the owed periods' homes are made.
    const bool metByRoute = byStudent && listed.isEmpty();
    // the year's periods begun by the day given, when only those count
    const QString begun = QStringLiteral("(cast(? as int) = 0 or p.EntryDate < ?)");
    const QVariantList begunValues{pending ? 1 : 0, choice.today.addDays(1)};
    // With the student number a column of the enrolment and only the owed periods made, the
    // enrolments are read where they are stored: the planner then knows their rows (from the
    // stored set it took the owed periods for one row and sorted them all to sum them).
    const bool stored = metByRoute && !s.studentNoColumn.isEmpty();
    // the year's enrolments as "from ... as a where ...", each read's year appended
    const auto enrolmentsAs = [&](const QString& a, QVariantList& values) {
        if (!stored)
            return QStringLiteral("from en as %1 where true").arg(a);
        values << year;
        return QStringLiteral("from %1 as %2 where %2.Studyyearid = ?").arg(s.enrolments, a);
    };
    const auto snoOf = [&](const QString& a) {
        return a + QLatin1Char('.') + (stored ? s.studentNoColumn : QStringLiteral("sno"));
    };
    // Each of a student's periods belongs to one enrolment, named by its row: the one whose span
    // holds its entry date (of two the latest join), else the latest join of that master. By
    // student only the listed enrolments' periods are kept.
    QVariantList v{year};
    v += begunValues;
    QString sql;
    if (stored) {
        // only owed periods: a later claim is a later join owing the period, or one without a join
        sql = QStringLiteral(
                  "with home as ("
                  "  select b.%1 as sno, b.ctid as rid, %2 as single%3, p.%4 as pid, p.FeesAmount as amt, true as owed "
                  "  from %5 as b join %6 as p on p.Studyyearid = b.Studyyearid %7 "
                  "  where b.Studyyearid = ? and %8 and %9 and not exists (select from %5 as x "
                  "    where x.Studyyearid = b.Studyyearid and x.%1 = b.%1 %10 and (x.%11 is null or (%12 "
                  "      and (x.%11, x.ctid) > (b.%11, b.ctid))))), ")
                  .arg(s.studentNoColumn, single, masterList(QStringLiteral("b")), s.periodId, s.enrolments, s.periods,
                       pairs(QStringLiteral("p"), s.periodMasters, QStringLiteral("b"), s.masters), begun,
                       owed(QStringLiteral("b")))
                  .arg(pairs(QStringLiteral("p"), s.periodMasters, QStringLiteral("x"), s.masters), s.joined,
                       owed(QStringLiteral("x")));
    } else {
        if (byStudent)
            v += listedValues;
        sql = QStringLiteral("with ") + enrolled + QStringLiteral(
            "home as ("
            "  select b.sno, b.rid, b.single%9, p.%1 as pid, p.FeesAmount as amt, %2 as owed "
            "  from en as b join %3 as p on p.Studyyearid = b.Studyyearid %4 "
            "  where %10 and not exists (select from en as x "
            "    where x.sno = b.sno and x.rid <> b.rid %5 and (%6, x.rid) > (%7, b.rid))%8), ")
                          .arg(s.periodId, owed(QStringLiteral("b")), s.periods,
                               pairs(QStringLiteral("p"), s.periodMasters, QStringLiteral("b"), s.masters),
                               pairs(QStringLiteral("p"), s.periodMasters, QStringLiteral("x"), s.masters),
                               rank(QStringLiteral("x")), rank(QStringLiteral("b")),
                               (byStudent ? listed : QString()) + (metByRoute ? QStringLiteral(" and ") + owed(QStringLiteral("b")) : QString()),
                               masterList(QStringLiteral("b")), begun);
    }

    // The live payments and concessions of the year's periods as one set (read by the period's
    // index, the year's ids as one array): sno, pid, paid, disc, con.
    QString paidSet = QStringLiteral("select c.StudentNo as sno, c.%1 as pid, c.FeesAmount as paid, "
                                     "coalesce(c.Discount, 0) as disc, null::numeric as con from %2 as c "
                                     "where c.%1 = any(array(select %3 from %4 where Studyyearid = ?)) and ")
                          .arg(s.paidPeriodId, s.paid, s.periodId, s.periods)
                    + liveRow(QStringLiteral("c"));
    v << year;
    if (!s.conceded.isEmpty()) {
        paidSet += QStringLiteral(" union all select c.StudentNo, c.%1, null, null, c.FeesAmount from %2 as c "
                                  "where c.%1 = any(array(select %3 from %4 where Studyyearid = ?)) and ")
                       .arg(s.concededPeriodId, s.conceded, s.periodId, s.periods)
                 + liveRow(QStringLiteral("c"));
        v << year;
    }

    // The amounts of each enrolment row (by student: of each student and master) in one grouping:
    // its dues, and the payments and concessions each met once by its period's home. By student
    // each enrolment's dues are summed first where a single trip halves them, the paid ones met
    // with the year's periods and the routes joined, and each listed student (and master) given a
    // row.
    const QString key = byStudent ? QStringLiteral("sno") : QStringLiteral("rid");
    const QString masters = masterList(QStringLiteral("h"));
    const QString noAmounts = QStringLiteral("null::numeric as paid, null::numeric as disc, null::numeric as con");
    QString amounts;
    if (byStudent && !s.singleTrip.isEmpty()) {
        const QString sum = QStringLiteral("sum(h.amt)");
        amounts = QStringLiteral("select h.sno as k%1, case when h.single then %2 else %3 end as due, %4 "
                                 "from home as h where h.owed group by h.rid, h.sno, h.single%1")
                      .arg(masters, halfFareSql(sum), sum, noAmounts);
    } else {
        // no dues halved before the grouping: each period's row goes to it as it is
        amounts = QStringLiteral("select h.%1 as k%2, h.amt as due, %3 from home as h where h.owed")
                      .arg(key, masters, noAmounts);
    }
    if (metByRoute) {
        // the routes a fenced set, hashed once, rather than an index probe for every amount
        v << year;
        v += begunValues;
        const QString routes = enrolmentsAs(QStringLiteral("x"), v);
        amounts += QStringLiteral(" union all select c.sno%1, null, c.paid, c.disc, c.con from (%2) as c "
                                  "join %3 as p on p.%4 = c.pid and p.Studyyearid = ? and %5 "
                                  "where exists (select from (select %6 as sno%7 %8 offset 0) as x "
                                  "where x.sno = c.sno%9)")
                       .arg(byMaster ? columnList(QStringLiteral("p"), s.periodMasters) : QString(), paidSet,
                            s.periods, s.periodId, begun, snoOf(QStringLiteral("x")),
                            columnList(QStringLiteral("x"), s.masters), routes,
                            pairs(QStringLiteral("x"), s.masters, QStringLiteral("p"), s.periodMasters));
    } else {
        amounts += QStringLiteral(" union all select h.%1%2, null, c.paid, c.disc, c.con from (%3 offset 0) as c "
                                  "join home as h on h.sno = c.sno and h.pid = c.pid")
                       .arg(key, masters, paidSet);
    }
    if (byStudent) {
        const QString from = enrolmentsAs(QStringLiteral("b"), v);
        amounts += QStringLiteral(" union all select %1%2, null, null, null, null %3%4")
                       .arg(snoOf(QStringLiteral("b")), masterList(QStringLiteral("b")), from, listed);
        v += listedValues;
    }
    // a sum only over rows that have a value: a row without one starts no sum (each costs memory);
    // the rows come sorted, so the server sums each group in turn in the same memory rather than
    // every group at once in a hash table's fresh memory
    const QString perKey = QStringLiteral("a.k") + masterList(QStringLiteral("a"));
    sql += QStringLiteral("per as (select %2, sum(a.due) filter (where a.due is not null) as due, "
                          "coalesce(sum(a.paid) filter (where a.paid is not null), 0) as paid, "
                          "coalesce(sum(a.disc) filter (where a.disc <> 0), 0) as disc, "
                          "coalesce(sum(a.con) filter (where a.con is not null), 0) as con "
                          "from (%1 order by %3) as a group by %2) ")
               .arg(amounts, perKey, QStringLiteral("k") + masterList(QString()));
    // the year named, not only through b (a subquery the planner does not see into): the
    // working year's placements by their index, never every year's. By student with no register
    // filter (every enrolment listed, or all but the relieved) most of them are met: they are
    // then hashed once as a fenced set, since the planner, blind to how many students the
    // grouping leaves, would probe the index once per student at size 2 (two to four times the
    // buffers of the hash).
    const auto placed = [](const QString& student, bool everyPlacement) {
        const QString year = QStringLiteral("e.Studyyearid = ? and ") + activeRow("e");
        return (everyPlacement ? QStringLiteral("join (select * from StudentEduDet as e where %1 offset 0) as e "
                                                "on e.StudentNo = %2")
                                     .arg(year, student)
                               : QStringLiteral("join StudentEduDet as e on e.StudentNo = %1 and ").arg(student) + year)
             + QStringLiteral(" join StudentDetail as sd on sd.StudentNo = e.StudentNo ")
             + levelNameJoinSql(QStringLiteral("gc"), QStringLiteral("e.ClassID")) + QLatin1Char(' ')
             + levelNameJoinSql(QStringLiteral("gs"), QStringLiteral("e.SectionID")) + QLatin1Char(' ');
    };
    if (byStudent) {
        // one row a student (and master), every listed one in the grouping: no enrolment's own
        // column is shown but the master's names
        sql += QStringLiteral(
                   "select b.k as studentno, sd.StudentName as studentname, sd.ContactNo1 as contactno1, %1"
                   "  gc.StGroupDetName as classname, gs.StGroupDetName as sectionname, "
                   "  coalesce(b.due, 0) as feesamount, b.paid as feespaid, "
                   "  b.disc as discount, b.con as feesconcession "
                   "from per as b ")
                   .arg(byMaster && !s.nameColumns.isEmpty() ? s.nameColumns + QLatin1Char(',') : QString())
             + placed(QStringLiteral("b.k"), chosenMasters.isEmpty()) + (byMaster ? s.nameJoins : QString()) + QStringLiteral(" where true ");
        v << year;
    } else {
        sql += QStringLiteral(
                   "select b.sno as studentno, sd.StudentName as studentname, sd.ContactNo1 as contactno1, %1 "
                   "  b.%2 as joined, b.%3 as relieved, case when b.single then 'YES' else '' end as single, "
                   "  gc.StGroupDetName as classname, gs.StGroupDetName as sectionname, "
                   "  %4 as feesamount, "
                   "  coalesce(per.paid, 0) as feespaid, coalesce(per.disc, 0) as discount, "
                   "  coalesce(per.con, 0) as feesconcession "
                   "from en as b ")
                   .arg(s.nameColumns.isEmpty() ? QString() : s.nameColumns + QLatin1Char(','), s.joined,
                        s.relieveDate, due)
             + placed(QStringLiteral("b.sno"), false) + s.nameJoins
             + QStringLiteral("left join per on per.k = b.rid where true") + listed + QLatin1Char(' ');
        v << year;
        v += listedValues;
    }
    sql += levelSql;
    // by student the rows come sorted by student, for the report's grouping likewise
    if (byStudent && !byMaster)
        sql += QStringLiteral(" order by b.k");
    return {sql, v + levelValues};
}

} // namespace vx::school
