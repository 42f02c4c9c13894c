/*
 * Finds what students still owe for school fees, arrears, bus, hostel and activities. Each kind
 * has a gatherer that joins dues as positive and payments as negative amounts in one statement and
 * sums them per student and fee or period. gatherPending reads the placed students once, puts them
 * into its copy of the request and runs the gatherers for the wanted kinds. Placeholders are
 * matched by position, so values must be appended to the list in the order in which their question
 * marks stand in the finished statement; moving a condition means moving its value as well.
 */
#include "feereports/PendingDues.h"
#include "school/BusDues.h"
#include "feereports/FeeReportSql.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/RowFragments.h"

#include <QHash>
#include <optional>

namespace vx::feereports {

namespace {

// The students placed in the chosen year at the chosen levels, as a select of their numbers.
QString placedStudentsSql(const PendingRequest& r, QVariantList& v, bool arrearPayments)
{
    // For a relieve list the arrear payers are chosen differently from the placed students: the
    // student record is active and the placement is not, with no long-leave entry needed.
    // Otherwise both forms give the same condition.
    QString cond;
    if (arrearPayments)
        cond = r.relieveList ? activeRow("sd") + QStringLiteral(" and coalesce(e.Active, '') <> 'Y'")
                             : QStringLiteral("%1 and %2").arg(activeRow("sd"), activeRow("e"));
    else
        cond = placedCondition(r);
    // The year comes first because its placeholder stands before the level conditions.
    // levelFilterSql is joined straight to the condition, so its text has to bring its own "and".
    v << r.studyYearId;
    const QString levels = levelFilterSql(QStringLiteral("e"), r.levels, v);
    return QStringLiteral("select e.StudentNo from StudentEduDet as e join StudentDetail as sd "
                          "on sd.StudentNo = e.StudentNo where e.Studyyearid = ? and %1%2")
        .arg(cond, levels);
}

QList<qint64> placedStudents(const PendingRequest& r, bool arrearPayments)
{
    QVariantList v;
    const QString sql = placedStudentsSql(r, v, arrearPayments);
    QSqlQuery q = execQuery(gConn(), sql, v, RowFetch::AllAtOnce);
    QList<qint64> out;
    while (nextRow(q))
        out << q.value(0).toLongLong();
    return out;
}

// "StudentNo in (students placed in the chosen year ...)" on column col; the list read once when
// the request carries it, so the server plans each statement knowing how many they are.
QString placementFilter(const PendingRequest& r, const QString& col, QVariantList& v, bool arrearPayments = false)
{
    const std::optional<QList<qint64>>& known = arrearPayments ? r.arrearPayers : r.placed;
    // A known but empty list means that nobody is placed and must match no student. That is why
    // idArray is used here and not idArrayOrNull, whose null lifts the filter in idListSql.
    if (known) {
        v << idArray(*known);
        return QStringLiteral("%1 = any(cast(? as bigint[]))").arg(col);
    }
    return QStringLiteral("%1 in (%2)").arg(col, placedStudentsSql(r, v, arrearPayments));
}

// Expects seven columns in fixed order: student, year, fee or period id, term id, fee name, term
// name, balance. The balance comes as text, so it reaches Money without passing through a
// floating-point number.
QList<PendingRow> readRows(const QString& sql, const QVariantList& v, const QString& kind)
{
    QSqlQuery q = execQuery(gConn(), sql, v, RowFetch::AllAtOnce);
    QList<PendingRow> out;
    while (nextRow(q)) {
        PendingRow p;
        p.studentNo = q.value(0).toLongLong();
        p.year = q.value(1).toInt();
        p.kind = kind;
        p.feeId = q.value(2).toLongLong();
        p.termId = q.value(3).toLongLong();
        p.feeName = q.value(4).toString();
        p.termName = q.value(5).toString();
        p.balance = Money::fromText(q.value(6).toString());
        out.append(p);
    }
    return out;
}

// Fee heads (by name and by short name) and terms by id, read by one statement and shared by the
// school-fee and arrear gatherers.
struct FeeNames {
    QHash<qint64, QString> fees, shortFees, terms;
};

FeeNames readFeeNames()
{
    // The leading 0 or 1 tells a fee head from a term, since the two tables may use the same ids.
    // Terms have no short name, so null fills the fourth column.
    QSqlQuery q = runQuery(QStringLiteral(
        "select 0, FeesID, cast(FeesName as text), cast(ShortName as text) from FeesMaster "
        "union all select 1, FeesTermID, cast(FeesTermName as text), null from FeesTermMaster"));
    FeeNames out;
    while (nextRow(q)) {
        const qint64 id = q.value(1).toLongLong();
        if (q.value(0).toInt() == 0) {
            out.fees.insert(id, q.value(2).toString());
            out.shortFees.insert(id, q.value(3).toString());
        } else {
            out.terms.insert(id, q.value(2).toString());
        }
    }
    return out;
}

// The open balances of x (sno, yr, fid, tid, amt: dues positive, payments negative), kept per
// student, year, fee and term when above 0. The server packs them per student and year as
// blank-separated "fee term balance" triples; fee and term names come from the names read once.
QList<PendingRow> openFeeGroups(const QString& x, const QVariantList& v, const QString& kind,
                                const QHash<qint64, QString>& fees, const QHash<qint64, QString>& terms)
{
    // The ids are coalesced because joining null to text gives null, and string_agg would then
    // drop the whole triple and its balance. The having clause leaves out groups that are settled
    // or overpaid: a due of 500 with payments of 300 and 200 sums to 0 and does not appear.
    const QString sql = QStringLiteral(
        "select p.sno, p.yr, string_agg(coalesce(p.fid, 0) || ' ' || coalesce(p.tid, 0) || ' ' || p.bal, ' ') "
        "from (select x.sno, x.yr, x.fid, x.tid, sum(x.amt) as bal from (%1) as x "
        "      group by x.sno, x.yr, x.fid, x.tid having sum(x.amt) > 0) as p "
        "group by p.sno, p.yr")
                            .arg(x);
    QSqlQuery q = execQuery(gConn(), sql, v, RowFetch::AllAtOnce);
    struct Group {
        qint64 studentNo;
        int year;
        QString packed;
    };
    QList<Group> groups;
    qsizetype count = 0;
    while (nextRow(q)) {
        groups.append({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString()});
        // A triple holds two blanks and one more parts it from the next: "3 1 500.00 4 1 250.00"
        // has 5 blanks, and (5 + 1) / 3 gives 2 rows to reserve.
        count += (groups.last().packed.count(QLatin1Char(' ')) + 1) / 3;
    }
    QList<PendingRow> out;
    out.reserve(count);
    const QString none;
    for (const Group& g : groups) {
        // One row is reused for the group's triples; student, year and kind stay, the rest is
        // overwritten before each append.
        PendingRow p;
        p.studentNo = g.studentNo;
        p.year = g.year;
        p.kind = kind;
        // A view into the group's text, valid because groups outlives the loop.
        const QStringView text(g.packed);
        qsizetype at = 0;
        // Returns the part up to the next blank and moves past it. In "3 1 500.00" it gives "3"
        // and moves to 2, "1" and moves to 4, then finds no blank, gives "500.00" and moves to 10,
        // the text's size, which ends the loop.
        auto next = [&] {
            const qsizetype end = text.indexOf(QLatin1Char(' '), at);
            const QStringView part = text.mid(at, (end < 0 ? text.size() : end) - at);
            at = end < 0 ? text.size() : end + 1;
            return part;
        };
        while (at < text.size()) {
            // The three calls must stay in the order in which the statement packs the triple, each
            // in its own statement.
            p.feeId = next().toLongLong();
            p.termId = next().toLongLong();
            // A balance that cannot be parsed becomes a zero amount, and the row stays. An id
            // without a name likewise keeps its row, with an empty name.
            p.balance = Money::parse(next()).value_or(Money());
            p.feeName = fees.value(p.feeId, none);
            p.termName = terms.value(p.termId, none);
            out.append(p);
        }
    }
    return out;
}

// Payments count up to the as-of day: dated before the day after it. Dues dated before the
// as-of day compare with the day itself.
QDate upTo(const PendingRequest& r)
{
    // For an as-of day of 10 June this gives 11 June, so a payment stamped 10 June 16:30 is
    // counted, while a due dated 10 June itself is not.
    return r.asOf.addDays(1);
}

// The year of a row in the all-years form, else 0.
QString yearOf(const PendingRequest& r, const QString& col)
{
    // The constant puts one-year rows into a single group per fee and term. The text goes into the
    // select list, so it must not contain a placeholder.
    return r.allYears ? col : QStringLiteral("0");
}

// Builds the conditions on dues first and those on payments second, as the two halves of the union
// use them. Both halves must be narrowed alike by fee, term and student, or a payment would be
// subtracted from dues that were never counted.
QList<PendingRow> schoolFeeRows(const PendingRequest& r, const FeeNames& names)
{
    QVariantList v;
    QString due = school::liveRow("s");
    if (!r.allYears) {
        due += QStringLiteral(" and s.Studyyearid = ?");
        v << r.studyYearId;
    }
    // For relieved students the day of relieving sets the limit instead of the as-of date: with
    // relieving on 15 August, a due entered on 1 August counts and one entered on 1 September does
    // not.
    if (r.relieveList) {
        due += QStringLiteral(" and exists (select 1 from StudentRelieve as rl where rl.StudentNo = s.StudentNo "
                              "and cast(rl.DOR as date) > cast(s.EntryDate as date))");
    } else {
        due += QStringLiteral(" and s.EntryDate < ?");
        v << r.asOf;
    }
    due += QStringLiteral(" and ") + placementFilter(r, QStringLiteral("s.StudentNo"), v);
    // The session's fee filter and the ticked fees both apply, so ticking a fee cannot bring in
    // one that the filter leaves out.
    due += QStringLiteral(" and ") + feeFilterSql(QStringLiteral("s.FeesID"), r.filter, v);
    due += QStringLiteral(" and ") + idListSql(QStringLiteral("s.FeesID"), r.feeIds, v);
    due += QStringLiteral(" and ") + idListSql(QStringLiteral("s.FeesTermID"), r.termIds, v);

    QString paid = school::liveRow("c") + QStringLiteral(" and ") + placementFilter(r, QStringLiteral("c.StudentNo"), v);
    paid += QStringLiteral(" and ") + feeFilterSql(QStringLiteral("c.FeesID"), r.filter, v);
    // A payment counts when its due is live, dated before the as-of day and, in the one-year form,
    // of the chosen year. Otherwise money paid towards a later due would lower the balance of an
    // earlier one with the same fee and term. The bracket opened here is closed after the optional
    // year condition.
    paid += QStringLiteral(" and c.FeesRefno in (select FeesRefno from StudentFeesDetail where EntryDate < ? "
                           "and ") + school::liveRow();
    v << r.asOf;
    if (!r.allYears) {
        paid += QStringLiteral(" and Studyyearid = ?");
        v << r.studyYearId;
    }
    paid += QStringLiteral(") and c.TranDate < ?");
    v << upTo(r);
    paid += QStringLiteral(" and ") + idListSql(QStringLiteral("c.FeesID"), r.feeIds, v);
    paid += QStringLiteral(" and ") + idListSql(QStringLiteral("c.FeesTermID"), r.termIds, v);

    // The four texts are put in by one arg call. %2 stands before %4, which matches the values of
    // the dues being appended before those of the payments.
    const QString x = (QStringLiteral(
        "select s.StudentNo as sno, %1 as yr, s.FeesID as fid, s.FeesTermID as tid, "
        "       ") + school::netDue("s") + QStringLiteral(" as amt "
        "from StudentFeesDetail as s where %2 "
        "union all "
        "select c.StudentNo, %3, c.FeesID, c.FeesTermID, -c.FeesAmount "
        "from StudentFeesCollection as c where %4"))
                          .arg(yearOf(r, QStringLiteral("s.Studyyearid")), due,
                               yearOf(r, QStringLiteral("c.Studyyearid")), paid);
    return openFeeGroups(x, v, pendingCode(school::ReceiptKind::SchoolFee), r.shortNames ? names.shortFees : names.fees, names.terms);
}

// Dues carried over are not limited by the as-of date, but payments on them are. The session's fee
// filter is not put into this statement; gatherPending tests the kind as a whole.
QList<PendingRow> arrearRows(const PendingRequest& r, const FeeNames& names)
{
    QVariantList v;
    // Gives the conditions that follow something to join to with "and" when no year is set.
    QString due = QStringLiteral("1 = 1");
    if (!r.allYears) {
        due += QStringLiteral(" and d.Studyyearid = ?");
        v << r.studyYearId;
    }
    due += QStringLiteral(" and ") + placementFilter(r, QStringLiteral("d.StudentNo"), v);
    due += QStringLiteral(" and ") + idListSql(QStringLiteral("d.FeesID"), r.feeIds, v);
    due += QStringLiteral(" and ") + idListSql(QStringLiteral("d.FeesTermID"), r.termIds, v);

    // Payers are matched against the arrear payers list, which differs from the placed students
    // when relieved students are asked for.
    QString paid = school::liveRow("c") + QStringLiteral(" and ")
                 + placementFilter(r, QStringLiteral("c.StudentNo"), v, true)
                 + QStringLiteral(" and c.TranDate < ?");
    v << upTo(r);
    if (!r.allYears) {
        // The year is that of the due being paid, not that of the payment, so an arrear of the
        // chosen year that is settled in a later year still goes down.
        paid += QStringLiteral(" and c.FeesRefno in (select FeesRefno from FeesArrearDetail where Studyyearid = ?)");
        v << r.studyYearId;
    }
    paid += QStringLiteral(" and ") + idListSql(QStringLiteral("d.FeesID"), r.feeIds, v);
    paid += QStringLiteral(" and ") + idListSql(QStringLiteral("d.FeesTermID"), r.termIds, v);

    // A payment takes fee and term from its due through the reference number, so both fall into
    // the same group.
    const QString x = QStringLiteral(
        "select d.StudentNo as sno, %1 as yr, d.FeesID as fid, d.FeesTermID as tid, d.FeesAmount as amt "
        "from FeesArrearDetail as d where %2 "
        "union all "
        "select c.StudentNo, %3, d.FeesID, d.FeesTermID, -c.FeesAmount "
        "from FeesArrearCollection as c join FeesArrearDetail as d on d.FeesRefno = c.FeesRefno where %4")
                          .arg(yearOf(r, QStringLiteral("d.Studyyearid")), due,
                               yearOf(r, QStringLiteral("c.Studyyearid")), paid);
    // Arrears use the full fee names, also when the request asks for short ones.
    return openFeeGroups(x, v, pendingCode(school::ReceiptKind::Arrear), names.fees, names.terms);
}

} // namespace

QString placedCondition(const PendingRequest& r)
{
    // The relieve form refers to alias e alone; the usual form needs both e and sd in the
    // statement. Neither has a placeholder, so callers have no value to add for it.
    return r.relieveList ? inactiveRow("e") + QStringLiteral(" and exists (select 1 from StudentRelieve as rl "
                                                             "where rl.StudentNo = e.StudentNo and rl.LongLeave = 'Y')")
                         : QStringLiteral("%1 and %2").arg(activeRow("sd"), activeRow("e"));
}

QList<PendingRow> pendingSchoolFees(const PendingRequest& r)
{
    // Reads the names for this one call; gatherPending calls schoolFeeRows directly to share them
    // with the arrears.
    return schoolFeeRows(r, readFeeNames());
}

QList<PendingRow> pendingArrears(const PendingRequest& r)
{
    return arrearRows(r, readFeeNames());
}

QList<PendingRow> pendingBus(const PendingRequest& r)
{
    // The year stands first because its placeholder opens the condition on dues; placementFilter
    // then adds its values, and the as-of date follows.
    QVariantList v{r.studyYearId};
    // periods owed once each, the latest join covering the entry date setting the fare
    const QString due = school::busOwedSql(
        true, QString(),
        QStringLiteral("c.Studyyearid = ? and ") + placementFilter(r, QStringLiteral("c.StudentNo"), v)
            + QStringLiteral(" and b.EntryDate < ?"));
    v << r.asOf;
    // payments and concessions of the year on periods dated before the as-of date
    auto less = [&](const QString& table, bool dated) {
        QString w = school::liveRow("p") + QStringLiteral(" and ") + placementFilter(r, QStringLiteral("p.StudentNo"), v)
                  + QStringLiteral(" and p.BusFeesid in (select BusFeesid from BusFeesPeriod "
                                   "where EntryDate < ?) and p.Studyyearid = ?");
        v << r.asOf << r.studyYearId;
        // Concessions have no date limit of their own, so one counts as soon as its period does.
        if (dated) {
            w += QStringLiteral(" and p.BusTrandate < ?");
            v << upTo(r);
        }
        return QStringLiteral("select p.StudentNo, p.BusFeesid, -p.FeesAmount from %1 as p where %2").arg(table, w);
    };
    // Separate statements, in the order of the union: both calls append to v, and the evaluation
    // order of function arguments is not fixed.
    const QString paid = less(QStringLiteral("BusFeesCollection"), true);
    const QString conceded = less(QStringLiteral("BusFeesConcession"), false);
    // summed per student and period first; the names joined by one hash over the periods
    const QString sql = QStringLiteral(
        "select g.sno, 0, g.pid, 0, coalesce(n.name, ''), coalesce(n.name, ''), cast(g.bal as text) "
        "from (select x.sno, x.pid, sum(x.amt) as bal "
        "      from (select o.sno, o.pid, o.amt from (%1) as o union all %2 union all %3) as x "
        "      group by x.sno, x.pid having sum(x.amt) > 0) as g "
        "left join (select BusFeesid as pid, min(BusFeesName) as name from BusFeesPeriod group by BusFeesid) as n "
        "on n.pid = g.pid")
                            .arg(due, paid, conceded);
    return readRows(sql, v, pendingCode(school::ReceiptKind::Bus));
}

QList<PendingRow> pendingHostel(const PendingRequest& r)
{
    QVariantList v{r.studyYearId};
    // HostelComers keeps the student number as text
    const QString sno = QStringLiteral("case when c.StudentNo ~ '^ *[0-9]{1,18} *$' then cast(trim(c.StudentNo) as bigint) end");
    // A period is owed when the stay covers its entry date. With a stay from 5 June to 5
    // September, periods entered on 1 July, 1 August and 1 September are owed; those of 1 June and
    // 1 October are not. An open stay has a null DOR.
    QString due = QStringLiteral("c.Studyyearid = ? and ") + placementFilter(r, sno, v)
                + QStringLiteral(" and b.EntryDate < ? and c.DOJ <= b.EntryDate "
                                 "and (c.DOR > b.EntryDate or c.DOR is null)");
    v << r.asOf;
    QString paid = school::liveRow("p") + QStringLiteral(" and ") + placementFilter(r, QStringLiteral("p.StudentNo"), v)
                 + QStringLiteral(" and p.Studyyearid = ? and p.HostelTrandate < ? "
                                  "and p.HostelFeesid in (select HostelFeesid from HostelFeesPeriod "
                                  "where EntryDate < ?)");
    // Year, payment limit, period limit: the two dates differ by a day and must not be swapped.
    v << r.studyYearId << upTo(r) << r.asOf;
    const QString sql = QStringLiteral(
        "select g.sno, 0, g.pid, 0, coalesce(n.name, ''), coalesce(n.name, ''), cast(g.bal as text) "
        "from (select x.sno, x.pid, sum(x.amt) as bal "
        "      from (select %1 as sno, b.HostelFeesid as pid, b.FeesAmount as amt "
        "            from HostelFeesPeriod as b join HostelComers as c on c.Roomid = b.Roomid "
        "              and c.Studyyearid = b.Studyyearid where %2 "
        "            union all select p.StudentNo, p.HostelFeesid, -p.FeesAmount from HostelFeesCollection as p "
        "            where %3) as x "
        "      group by x.sno, x.pid having sum(x.amt) > 0) as g "
        "left join (select HostelFeesid as pid, min(HostelFeesName) as name from HostelFeesPeriod "
        "           group by HostelFeesid) as n on n.pid = g.pid")
                            .arg(sno, due, paid);
    return readRows(sql, v, pendingCode(school::ReceiptKind::Hostel));
}

QList<PendingRow> pendingActivity(const PendingRequest& r)
{
    QVariantList v{r.studyYearId};
    // Joining on the entry date itself makes the period owed; leaving on that date does not.
    QString due = QStringLiteral("c.Studyyearid = ? and ") + placementFilter(r, QStringLiteral("c.StudentNo"), v)
                + QStringLiteral(" and b.EntryDate < ? and c.DateOfJoin <= b.EntryDate "
                                 "and (c.DOR > b.EntryDate or c.DOR is null)");
    v << r.asOf;
    QString paid = school::liveRow("p") + QStringLiteral(" and ") + placementFilter(r, QStringLiteral("p.StudentNo"), v)
                 + QStringLiteral(" and p.Studyyearid = ? and p.ActivityTrandate < ? "
                                  "and p.ActivityFeesPeriodID in (select ActivityFeesPeriodid from ActivityFeesPeriod "
                                  "where Studyyearid = ? and EntryDate < ?)");
    // The year is bound twice, once for the payment and once for the period it pays.
    v << r.studyYearId << upTo(r) << r.studyYearId << r.asOf;
    // zero and negative groups are kept: an overpaid period lowers the total
    const QString sql = QStringLiteral(
        "select g.sno, 0, g.pid, 0, coalesce(n.name, ''), coalesce(a.ActivityFeesName, ''), cast(g.bal as text) "
        "from (select x.sno, x.pid, sum(x.amt) as bal "
        "      from (select c.StudentNo as sno, b.ActivityFeesPeriodid as pid, b.FeesAmount as amt "
        "            from ActivityFeesPeriod as b join ActivityFeesDetail as c on c.ActivityFeesid = b.ActivityFeesid "
        "              and c.Studyyearid = b.Studyyearid where %1 "
        "            union all select p.StudentNo, p.ActivityFeesPeriodID, -p.FeesAmount "
        "            from ActivityFeesCollection as p where %2) as x "
        "      group by x.sno, x.pid) as g "
        "left join (select ActivityFeesPeriodid as pid, min(ActivityFeesName) as name, min(ActivityFeesid) as aid "
        "           from ActivityFeesPeriod group by ActivityFeesPeriodid) as n on n.pid = g.pid "
        "left join (select distinct on (ActivityFeesid) ActivityFeesid, ActivityFeesName from ActivityFees "
        "           order by ActivityFeesid, ActivityFeesName) as a on a.ActivityFeesid = n.aid")
                            .arg(due, paid);
    return readRows(sql, v, pendingCode(school::ReceiptKind::Activity));
}

QString pendingCode(school::ReceiptKind kind)
{
    // A kind may have no code for pending fees; gatherPending tests for that before it runs a
    // gatherer.
    return QLatin1String(school::receiptSource(kind).pending.code);
}

QList<PendingRow> gatherPending(const PendingRequest& request)
{
    // A copy, so that the student lists can be stored without changing the caller's request. Lists
    // the caller has already set are used as they are.
    PendingRequest r = request;
    if (!r.placed)
        r.placed = placedStudents(r, false);
    // The two lists differ for relieved students alone, so in the usual case a second statement is
    // saved.
    if (!r.arrearPayers)
        r.arrearPayers = r.relieveList ? placedStudents(r, true) : r.placed;
    QList<PendingRow> out;
    // The first batch is taken over whole; later ones are appended.
    auto add = [&](QList<PendingRow>&& more) {
        if (out.isEmpty())
            out = std::move(more);
        else
            out.append(std::move(more));
    };
    // the heads' names read once for school fees and arrears; periods of the chosen year only,
    // also in the all-years form
    std::optional<FeeNames> names;
    // Read at the first use, so a request for bus fees alone does not run the names statement.
    const auto feeNames = [&]() -> const FeeNames& {
        if (!names)
            names = readFeeNames();
        return *names;
    };
    // Copied after the student lists are filled, so the period gatherers receive them too and need
    // no subselect.
    PendingRequest oneYear = r;
    oneYear.allYears = false;
    // Rows come out in the order of receiptSources(), not in that of the requested kinds. A kind
    // is skipped when it has no pending code, was not asked for or is not allowed by the session's
    // filter.
    for (const school::ReceiptSource& s : school::receiptSources()) {
        if (!s.pending.code || !r.kinds.contains(s.kind) || !r.filter.allows(s.allow))
            continue;
        switch (s.kind) {
        case school::ReceiptKind::SchoolFee: add(schoolFeeRows(r, feeNames())); break;
        case school::ReceiptKind::Arrear: add(arrearRows(r, feeNames())); break;
        case school::ReceiptKind::Bus: add(pendingBus(oneYear)); break;
        case school::ReceiptKind::Hostel: add(pendingHostel(oneYear)); break;
        case school::ReceiptKind::Activity: add(pendingActivity(oneYear)); break;
        // Listed by name without a default, so that a compiler can warn when a new kind is not
        // handled here.
        case school::ReceiptKind::OtherFee:
        case school::ReceiptKind::Advance:
        case school::ReceiptKind::Application:
        case school::ReceiptKind::Certificate:
        case school::ReceiptKind::BookReturn:
        case school::ReceiptKind::StockIssue: break;
        }
    }
    // Bus, hostel and activity rows arrive with year 0. Here they get the chosen year, say 7, to
    // stand beside the school fees of year 7. In the one-year form the year stays 0.
    if (r.allYears)
        for (PendingRow& p : out)
            if (p.year == 0)
                p.year = r.studyYearId;
    return out;
}

} // namespace vx::feereports
