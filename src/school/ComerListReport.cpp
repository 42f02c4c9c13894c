#include "school/ComerListReport.h"
#include "output/LevelFilterBar.h"
#include "school/BusDues.h"
#include "school/RowFragments.h"

#include "core/Globals.h"
#include "db/Levels.h"
#include "ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace vx::school {

namespace {

GroupedReport::Options listOptions()
{
    GroupedReport::Options o;
    o.runningNumbers = true;
    o.fieldListWidth = 6400;
    return o;
}

// " and <a>.<x1> = <b>.<y1> and ..." over paired column lists.
QString pairs(const QString& a, const QStringList& left, const QString& b, const QStringList& right)
{
    QString out;
    for (int i = 0; i < left.size(); ++i)
        out += QStringLiteral(" and %1.%2 = %3.%4").arg(a, left.at(i), b, right.at(i));
    return out;
}

QString listOf(const QString& alias, const QStringList& columns, const QString& prefix = QString())
{
    QStringList out;
    for (int i = 0; i < columns.size(); ++i)
        out << (prefix.isEmpty() ? QStringLiteral("%1.%2").arg(alias, columns.at(i))
                                 : QStringLiteral("%1.%2 as %3%4").arg(alias, columns.at(i), prefix).arg(i + 1));
    return out.join(QStringLiteral(", "));
}

} // namespace

ComerListReport::ComerListReport(QWidget* parent, const char* name, const char* title, const ComerListSource& source)
    : GroupedReport(parent, name, title, listOptions()), m_source(source)
{
    Frame2 = named(new QGroupBox(Frame1), "Frame2");
    placeTwips(Frame2, 6480, 840, 4320, 1425);
    m_filters = new QGridLayout(Frame2);
    m_filters->setContentsMargins(6, 4, 6, 4);
    chkRelieveStudent = makeCheck(Frame1, "chkRelieveStudent", "Relieve Student");
    placeTwips(chkRelieveStudent, 10875, 930, 2000, 400);
    chkCurrentPending = makeCheck(Frame1, "chkCurrentPending", "Current Pending");
    placeTwips(chkCurrentPending, 12900, 930, 2000, 400);
}

void ComerListReport::addFilter(const char* caption, QWidget* field)
{
    const int row = m_filters->rowCount();
    m_filters->addWidget(new QLabel(QLatin1String(caption), Frame2), row, 0);
    m_filters->addWidget(field, row, 1);
}

QString ComerListReport::idFilter(const QComboBox* combo, const QString& column, const QString& byName,
                                  QVariantList& values)
{
    const QString text = combo->currentText();
    if (text.isEmpty())
        return QString();
    int index = combo->currentIndex();
    if (index < 0 || combo->itemText(index) != text)
        index = combo->findText(text, Qt::MatchExactly);
    if (index >= 0) {
        values << combo->itemData(index).toLongLong();
        return QStringLiteral(" and b.%1 = ?").arg(column);
    }
    values << text;
    return QStringLiteral(" and b.%1 in (%2)").arg(column, byName);
}

BoundSql ComerListReport::enrolmentRows(const QString& levelSql, const QVariantList& levelValues) const
{
    const ComerListSource& s = m_source;
    const int year = gStudyYearId.toInt();
    const bool pending = chkCurrentPending->isChecked();
    const bool relieved = chkRelieveStudent->isChecked();
    const QString sno = s.studentNo;
    const QString single = s.singleTrip.isEmpty() ? QStringLiteral("false")
                                                  : QStringLiteral("coalesce(b.%1, '') = 'Y'").arg(s.singleTrip);
    // a single trip halves the enrolment's dues, as the bus fare rule does
    const QString due = s.singleTrip.isEmpty()
        ? QStringLiteral("coalesce(per.due, 0)")
        : busFareSql(QStringLiteral("coalesce(per.due, 0)"), QStringLiteral("b.") + s.singleTrip);
    QStringList keys{QStringLiteral("h.sno"), QStringLiteral("h.joined")};
    QString perJoin = QStringLiteral("per.sno = b.sno and per.joined = b.%1").arg(s.joined);
    for (int i = 0; i < s.masters.size(); ++i) {
        keys << QStringLiteral("h.m%1").arg(i + 1);
        perJoin += QStringLiteral(" and per.m%1 = b.%2").arg(i + 1).arg(s.masters.at(i));
    }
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

    // Each of a student's periods belongs to one enrolment: the one whose span holds its entry
    // date (of two the latest join), else the latest join of that master.
    QString sql = QStringLiteral(
        "with home as ("
        "  select b.sno, p.%1 as pid, b.%2 as joined, %3, p.FeesAmount as amt, %4 as owed "
        "  from %5 as b join %6 as p on p.Studyyearid = b.Studyyearid %7 "
        "  where (cast(? as int) = 0 or p.EntryDate < ?) and not exists (select from %5 as x "
        "    where x.sno = b.sno and x.rid <> b.rid %8 and (%9, x.rid) > (%10, b.rid))), ")
                      .arg(s.periodId, s.joined, listOf(QStringLiteral("b"), s.masters, QStringLiteral("m")), owed(QStringLiteral("b")),
                           enrolled, s.periods, pairs(QStringLiteral("p"), s.periodMasters, QStringLiteral("b"), s.masters),
                           pairs(QStringLiteral("p"), s.periodMasters, QStringLiteral("x"), s.masters), rank(QStringLiteral("x")))
                      .arg(rank(QStringLiteral("b")));
    QVariantList v{year, pending ? 1 : 0, QDate::currentDate().addDays(1), year};
    // payments and concessions summed per student and period in one pass over the year's
    // periods' rows (not every year's), then met by their home rows; dues, payments and
    // concessions summed per enrolment in one grouping
    const QString keyList = keys.join(QStringLiteral(", "));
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
                          "per as (select %3, sum(case when h.owed then h.amt else 0 end) as due, "
                          "coalesce(sum(pd.paid), 0) as paid, coalesce(sum(pd.disc), 0) as disc, "
                          "coalesce(sum(cn.con), 0) as con from home as h "
                          "left join paid as pd on pd.sno = h.sno and pd.pid = h.pid "
                          "left join con as cn on cn.sno = h.sno and cn.pid = h.pid group by %3) ")
               .arg(paid, conceded, keyList);
    sql += (QStringLiteral(
        "select b.sno as studentno, sd.StudentName as studentname, sd.ContactNo1 as contactno1, %1 "
        "  b.%2 as joined, b.%3 as relieved, case when %4 then 'YES' else '' end as single, "
        "  gc.StGroupDetName as classname, gs.StGroupDetName as sectionname, "
        "  %10 as feesamount, "
        "  coalesce(per.paid, 0) as feespaid, coalesce(per.disc, 0) as discount, coalesce(per.con, 0) as feesconcession "
        "from %5 as b "
        // the year named, not only through b (a subquery the planner does not see into): the
        // working year's placements by their index, never every year's
        "join StudentEduDet as e on e.StudentNo = b.sno and e.Studyyearid = ? and ") + activeRow("e") + QStringLiteral(" "
        "join StudentDetail as sd on sd.StudentNo = e.StudentNo %6 %7 %8 "
        "left join per on %9 "
        "where true "))
               .arg(s.nameColumns.isEmpty() ? QString() : s.nameColumns + QLatin1Char(','), s.joined, s.relieveDate,
                    single, enrolled, levelNameJoinSql(QStringLiteral("gc"), QStringLiteral("e.ClassID")),
                    levelNameJoinSql(QStringLiteral("gs"), QStringLiteral("e.SectionID")), s.nameJoins, perJoin)
               .arg(due);
    v << year << year;
    if (!relieved)
        sql += QStringLiteral("and coalesce(b.%1, '') <> 'Y' ").arg(s.relievedFlag);
    sql += masterFilter(v);
    sql += levelSql;
    return {sql, v + levelValues};
}

BoundSql ComerListReport::innerQuery(const QString& levelSql, const QVariantList& levelValues) const
{
    return enrolmentRows(levelSql, levelValues);
}

} // namespace vx::school
