/*
 * Builds the pending cross-tab from two halves joined by a text key: a statement gives base rows
 * with a #key column, and gatherPending gives dues, each turned into an entry whose row key must
 * spell that #key exactly. In the one-year view per student the base rows are read first, because
 * they also tell which students' dues to gather. The base holds more rows than have dues, and the
 * cross-tab options drop the empty ones.
 */
#include "feereports/PendingReport.h"
#include "db/RowFragments.h"
#include "feereports/FeeReportSql.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QHash>

namespace vx::feereports {

namespace {

QString activeCondition(const PendingRequest& r)
{
    // A null Active counts as relieved: coalesce turns it into an empty text, while a bare <>
    // would give null and lose the row.
    return r.relieveList ? QStringLiteral("coalesce(e.Active, '') <> 'Y'") : activeRow("e");
}

// The class and section names of placement e, as lc.StGroupDetName and ls.StGroupDetName.
QString levelJoins()
{
    // Pasted straight after an alias or a join condition, so the joins have to bring their own
    // leading space.
    return levelNameJoinSql(QStringLiteral("lc"), QStringLiteral("e.ClassID"))
         + levelNameJoinSql(QStringLiteral("ls"), QStringLiteral("e.SectionID"));
}

// Students' names in their own (case-blind) order, each name lowered once rather than at every
// comparison of the sort.
const QString kNameOrder = QStringLiteral("lower(cast(sd.StudentName as text))");

// Student number -> "class|section" of his placement in the chosen year.
QHash<qint64, QString> classKeys(int year)
{
    // A null on either side of || would make the whole key null, hence the coalesce. A placement
    // without names gives "|", the text buildPendingTable falls back on for a student missing
    // here.
    QSqlQuery q = runQuery(QStringLiteral("select e.StudentNo, coalesce(lc.StGroupDetName, '') || '|' || "
                                          "coalesce(ls.StGroupDetName, '') from StudentEduDet as e%1 "
                                          "where e.Studyyearid = ?")
                               .arg(levelJoins()),
                           {year});
    QHash<qint64, QString> out;
    while (nextRow(q))
        out.insert(q.value(0).toLongLong(), q.value(1).toString());
    return out;
}

// Distinct class and section entries of the chosen year's placements, as "c" and "s" names.
QString classSectionSql()
{
    // Carries one ? for the study year, which the caller binds. The ids stand beside the names so
    // that callers can sort by them.
    return QStringLiteral("(select distinct coalesce(lc.StGroupDetName, '') as c, coalesce(ls.StGroupDetName, '') "
                          "as s, e.ClassID as cid, e.SectionID as sid from StudentEduDet as e%1 "
                          "where e.Studyyearid = ?) as g")
        .arg(levelJoins());
}

// The #key is the student number or class|section, with |year id added for all years. In the
// regrouped forms the class and section names also fill StudentNo and StudentName, so the leading
// columns stay the same. Sms and Summary ignore regroup.
CrossTabBase baseRows(const PendingBuild& b, bool regroup)
{
    const PendingRequest& r = b.request;
    const QString cls = QStringLiteral("lc.StGroupDetName"), sec = QStringLiteral("ls.StGroupDetName");
    QString sql;
    // The study year is the first ? of every statement below; only the one-year student list adds
    // values after it, through levelFilterSql. placedCondition stands before that ? in the text
    // and cannot reach v, so it must bring no ? of its own.
    QVariantList v{r.studyYearId};
    switch (b.view) {
    case PendingView::Year:
        // With classWise on but class and section hidden, rows stay per student, and the Class and
        // Section cells hold his number and name instead.
        if (regroup)
            sql = QStringLiteral("select g.c || '|' || g.s as \"#key\", 0 as \"SNo\", g.c as \"StudentNo\", g.s as "
                                 "\"StudentName\", g.c as \"Class\", g.s as \"Section\", '' as \"AdmissionNo\" from %1 "
                                 "order by g.cid, g.sid")
                      .arg(classSectionSql());
        else
            // only the chosen levels' students can have dues in the table; the rows hold every
            // placed student, marked by a last column of his number
            sql = QStringLiteral("select cast(e.StudentNo as text) as \"#key\", 0 as \"SNo\", e.StudentNo as \"StudentNo\", "
                                 "sd.StudentName as \"StudentName\", %1 as \"Class\", %2 as \"Section\", "
                                 "sd.ApplicationNo as \"AdmissionNo\", "
                                 "case when %7 then e.StudentNo end as \"#placed\" "
                                 "from StudentEduDet as e join StudentDetail as sd on sd.StudentNo = e.StudentNo%4 "
                                 "where e.Studyyearid = ? and %3%5 order by e.ClassID, e.SectionID, %6")
                      .arg(b.classWise ? QStringLiteral("cast(e.StudentNo as text)") : cls,
                           b.classWise ? QStringLiteral("sd.StudentName") : sec, activeCondition(r), levelJoins(),
                           levelFilterSql(QStringLiteral("e"), r.levels, v), kNameOrder, placedCondition(r));
        break;
    case PendingView::AllYears:
        // Regrouped, each class and section is crossed with every study year, so a key such as
        // X|A|5 exists for whichever year a due falls in. Neither form filters by level here; that
        // choice acts through the dues.
        if (regroup)
            sql = QStringLiteral("select g.c || '|' || g.s || '|' || y.Studyyearid as \"#key\", 0 as \"SNo\", "
                                 "g.c as \"StudentNo\", g.s as \"StudentName\", g.c as \"Class\", g.s as \"Section\", "
                                 "'' as \"AdmissionNo\", y.StudyYearName as \"Studyyear\" "
                                 "from %1 cross join StudyYear as y order by g.cid, g.sid, y.FromDate desc, y.Studyyearid")
                      .arg(classSectionSql());
        else {
            // every year's placement of the students; only those with dues keep a row
            sql = QStringLiteral("select e.StudentNo || '|' || e.Studyyearid as \"#key\", 0 as \"SNo\", "
                                 "e.StudentNo as \"StudentNo\", sd.StudentName as \"StudentName\", %1 as \"Class\", "
                                 "%2 as \"Section\", sd.ApplicationNo as \"AdmissionNo\", y.StudyYearName as \"Studyyear\" "
                                 "from StudentEduDet as e join StudentDetail as sd on sd.StudentNo = e.StudentNo "
                                 "join StudyYear as y on y.Studyyearid = e.Studyyearid%4 "
                                 "where e.StudentNo in (select StudentNo from StudentEduDet where Studyyearid = ?) and %3 "
                                 "order by %5, e.StudentNo, e.ClassID, e.SectionID")
                      .arg(b.classWise ? QStringLiteral("cast(e.StudentNo as text)") : cls,
                           b.classWise ? QStringLiteral("sd.StudentName") : sec, activeCondition(r), levelJoins(),
                           kNameOrder);
        }
        break;
    // No active or level condition: a student whose dues are not gathered ends with total 0 and is
    // dropped.
    case PendingView::Sms:
        sql = QStringLiteral("select cast(e.StudentNo as text) as \"#key\", e.StudentNo as \"StudentNo\", "
                             "sd.StudentName as \"StudentName\", %1 as \"Class\", %2 as \"Section\", "
                             "sd.ContactNo1 as \"ContactNo1\" "
                             "from StudentEduDet as e join StudentDetail as sd on sd.StudentNo = e.StudentNo%3 "
                             "where e.Studyyearid = ? order by %4, e.StudentNo")
                  .arg(cls, sec, levelJoins(), kNameOrder);
        break;
    case PendingView::Summary:
        sql = QStringLiteral("select g.c || '|' || g.s as \"#key\", g.c as \"StudentNo\", g.s as \"StudentName\", "
                             "g.c as \"Class\", g.s as \"Section\", '' as \"ContactNo1\" from %1 "
                             "order by g.s, g.c, g.cid, g.sid")
                  .arg(classSectionSql());
        break;
    }
    QSqlQuery q = execQuery(gConn(), sql, v, RowFetch::AllAtOnce);
    return readCrossTabBase(q, 0);
}

// Takes the last column of the base rows off: the placed students' numbers, null for the others.
QList<qint64> takePlaced(CrossTabBase& base)
{
    QList<qint64> placed;
    // Captions, types and cells must lose the column together, or they fall out of step. Call this
    // once, and only on rows read with #placed, since it removes whatever column is last.
    base.captions.removeLast();
    base.types.removeLast();
    for (CrossTabBaseRow& row : base.rows) {
        const QVariant no = row.cells.takeLast();
        if (!no.isNull())
            placed << no.toLongLong();
    }
    return placed;
}

} // namespace

// Sources without a pending code are passed over, and a code that no source carries comes back
// unchanged, so its column still has a heading.
QString pendingKindText(const QString& code)
{
    for (const school::ReceiptSource& s : school::receiptSources())
        if (s.pending.code && code == QLatin1String(s.pending.code))
            return QLatin1String(s.pending.caption);
    return code;
}

CrossTabResult buildPendingTable(const PendingBuild& b)
{
    const bool kindColumns = b.view == PendingView::Sms || b.view == PendingView::Summary;
    // The Sms rows are keyed by student number whatever this says, so that view needs classWise
    // off.
    const bool regroup = b.view == PendingView::Summary || (b.classWise && b.classAndSectionShown);
    CrossTabBase base = baseRows(b, regroup);
    PendingRequest request = b.request;
    // a student's rows of the year are the placements the dues are read for: read once
    if (b.view == PendingView::Year && !regroup)
        request.placed = takePlaced(base);
    const QList<PendingRow> rows = gatherPending(request);

    QHash<qint64, QString> classOf;
    // The class is that of the chosen year, so in the all-years table a due of another year sits
    // under the same class, with its own year in the key.
    if (regroup)
        classOf = classKeys(b.request.studyYearId);
    // consecutive rows of one student share their key; columns repeat across students
    QHash<std::pair<QString, QString>, QString> columnOf;
    qint64 lastStudent = -1;
    int lastYear = -1;
    QString lastKey;
    auto entry = [&](qsizetype i) {
        const PendingRow& p = rows.at(i);
        // The key is rebuilt only when the student or year differs from the previous call. Student
        // 17 in year 5 gives 17|5 in the all-years view, or X|A|5 when regrouped.
        if (i == 0 || p.studentNo != lastStudent || p.year != lastYear) {
            lastStudent = p.studentNo;
            lastYear = p.year;
            lastKey = regroup ? classOf.value(p.studentNo, QStringLiteral("|")) : QString::number(p.studentNo);
            if (b.view == PendingView::AllYears)
                lastKey += QLatin1Char('|') + QString::number(p.year);
        }
        CrossTabEntry e;
        e.rowKey = lastKey;
        e.year = p.year;
        e.amount = p.balance;
        if (kindColumns) {
            // The fee and term ids stay unset, and the caption alone names the column: school-fee
            // rows of 500 and 300 carry the same one.
            e.kind = e.column = pendingKindText(p.kind);
        } else {
            e.kind = p.kind;
            e.feeId = p.feeId;
            e.termId = p.termId;
            // one shared text per name pair
            QString& column = columnOf[{p.termName, p.feeName}];
            if (column.isNull())
                column = p.termName + QLatin1Char('~') + p.feeName;
            // Copied at once, because a later insertion into columnOf may move the text the
            // reference points to.
            e.column = column;
        }
        return e;
    };
    CrossTabOptions o;
    o.yearFirst = b.view == PendingView::AllYears;
    // Dues that cancel out, such as 200 and -200 among activities, take their row away as well.
    o.dropZeroTotals = true;
    // Only a minimum above 0 is passed on, so a minimum of 0 does not remove rows with a negative
    // total, which activity dues can give.
    if (!kindColumns && b.minTotal && *b.minTotal > Money())
        o.minTotal = b.minTotal;
    return crossTab(base, rows.size(), entry, o);
}

} // namespace vx::feereports
