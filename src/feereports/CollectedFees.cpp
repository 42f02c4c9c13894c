#include "feereports/CollectedFees.h"
#include "feereports/FeeReportSql.h"
#include "school/ReceiptSources.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/RowFragments.h"

namespace vx::feereports {

namespace {

// One kind's receipts: table (alias sfc), its amount, ids, names, date column and extra
// conditions; school fees and arrears keep positive groups only.
struct KindSql {
    QString kind;
    QString from;        // "X as sfc [join ...]"
    bool outerPlacement = false;
    QString amount;
    QString feeId, termId;
    QString feeName, termName; // expressions over the grouped row g (fid, tid)
    QString dateColumn;
    QString cancel = school::liveRow("sfc");
    QString extra;             // further conditions, values in extraValues
    QVariantList extraValues;
    QVariantList nameValues;   // values of feeName/termName, bound first
    bool positiveOnly = false;
    QString name = QStringLiteral("sed.StudentName");
};

// Rows of student no, name, class, section, class id, section id, year, fee id, term id, fee
// name, term name and amount.
QList<CollectionRow> readCollectionRows(const QString& sql, const QVariantList& v, const QString& kind)
{
    QSqlQuery q = runQuery(sql, v);
    QList<CollectionRow> out;
    while (nextRow(q)) {
        CollectionRow c;
        c.studentNo = q.value(0).toLongLong();
        c.studentName = q.value(1).toString();
        c.className = q.value(2).toString();
        c.sectionName = q.value(3).toString();
        c.classId = q.value(4).toLongLong();
        c.sectionId = q.value(5).toLongLong();
        c.year = q.value(6).toInt();
        c.kind = kind;
        c.feeId = q.value(7).toLongLong();
        c.termId = q.value(8).toLongLong();
        c.feeName = q.value(9).toString();
        c.termName = q.value(10).toString();
        c.amount = Money::fromText(q.value(11).toString());
        out.append(c);
    }
    return out;
}

QList<CollectionRow> readKind(const CollectionRequest& r, const KindSql& k)
{
    QVariantList v = k.nameValues;
    QString where = k.cancel + k.extra;
    v += k.extraValues;
    where += levelFilterSql(QStringLiteral("sed"), r.levels, v);
    if (r.currentYearOnly) {
        where += QStringLiteral(" and sfc.Studyyearid = ?");
        v << r.workingYear;
    }
    if (r.dateCheck) {
        where += QStringLiteral(" and cast(%1 as date) between ? and ?").arg(k.dateColumn);
        v << r.from << r.to;
    }
    const QString sql = QStringLiteral(
        "select g.sno, g.sname, coalesce(%1, ''), coalesce(%2, ''), g.cid, g.sid, g.yr, g.fid, g.tid, "
        "  coalesce(%3, ''), coalesce(%4, ''), cast(g.amt as text) "
        "from (select sfc.StudentNo as sno, %5 as sname, sed.ClassID as cid, sed.SectionID as sid, "
        "             sfc.Studyyearid as yr, %6 as fid, %7 as tid, sum(%8) as amt "
        "      from %9 %10 join StudentEduDet as sed on sfc.StudentNo = sed.StudentNo "
        "        and sfc.Studyyearid = sed.Studyyearid "
        "      where %11 "
        "      group by sfc.StudentNo, %5, sed.ClassID, sed.SectionID, sfc.Studyyearid, %6, %7 %12) as g")
                            .arg(levelNameByIdSql(QStringLiteral("g.cid")), levelNameByIdSql(QStringLiteral("g.sid")),
                                 k.feeName, k.termName, k.name, k.feeId, k.termId, k.amount, k.from)
                            .arg(k.outerPlacement ? QStringLiteral("left") : QString(), where,
                                 k.positiveOnly ? QStringLiteral("having sum(%1) > 0").arg(k.amount) : QString());
    return readCollectionRows(sql, v, k.kind);
}

QString feeHeadName(bool shortNames)
{
    return shortNames ? QStringLiteral("(select ShortName from FeesMaster where FeesID = g.fid)")
                      : QStringLiteral("(select FeesName from FeesMaster where FeesID = g.fid)");
}

const QString kTermName = QStringLiteral("(select FeesTermName from FeesTermMaster where FeesTermID = g.tid)");

// A kind's code, table (alias sfc) and date column, from its receipt source.
void sourceOf(KindSql& k, school::ReceiptKind kind)
{
    const school::ReceiptSource& s = school::receiptSource(kind);
    if (s.lineCode)
        k.kind = QLatin1String(s.lineCode);
    k.from = QLatin1String(s.table) + QStringLiteral(" as sfc");
    k.dateColumn = school::sourceColumn(s.date, QStringLiteral("sfc"));
    k.cancel = school::liveSourceRow(s, QStringLiteral("sfc"));
}

} // namespace

QList<CollectionRow> collectedSchoolFees(const CollectionRequest& r)
{
    KindSql k;
    sourceOf(k, school::ReceiptKind::SchoolFee);
    k.amount = QStringLiteral("sfc.FeesAmount - coalesce(sfc.Discount, 0)");
    k.feeId = QStringLiteral("sfc.FeesID");
    k.termId = QStringLiteral("sfc.FeesTermID");
    k.feeName = feeHeadName(r.shortNames);
    k.termName = kTermName;
    k.extra = QStringLiteral(" and ") + feeFilterSql(QStringLiteral("sfc.FeesID"), r.filter, k.extraValues);
    k.positiveOnly = true;
    return readKind(r, k);
}

QList<CollectionRow> collectedArrears(const CollectionRequest& r)
{
    KindSql k;
    sourceOf(k, school::ReceiptKind::Arrear);
    k.from += QStringLiteral(" join FeesArrearDetail as fad on sfc.FeesRefno = fad.FeesRefno");
    k.amount = QStringLiteral("sfc.FeesAmount - coalesce(sfc.Discount, 0)");
    k.feeId = QStringLiteral("fad.FeesID");
    k.termId = QStringLiteral("fad.FeesTermID");
    k.feeName = feeHeadName(r.shortNames);
    k.termName = kTermName;
    k.positiveOnly = true;
    return readKind(r, k);
}

namespace {
// Bus, hostel and activity receipts: net of discount, one row per period, kept at any amount.
KindSql periodKind(school::ReceiptKind kind, const char* period, const char* feeName, const char* periodName)
{
    KindSql k;
    sourceOf(k, kind);
    k.amount = QStringLiteral("sfc.FeesAmount - coalesce(sfc.Discount, 0)");
    k.feeId = QStringLiteral("sfc.") + QLatin1String(period);
    k.termId = QStringLiteral("cast(0 as bigint)");
    k.feeName = QStringLiteral("'%1'").arg(QLatin1String(feeName));
    k.termName = QLatin1String(periodName);
    return k;
}
} // namespace

QList<CollectionRow> collectedBus(const CollectionRequest& r)
{
    return readKind(r, periodKind(school::ReceiptKind::Bus, "BusFeesid", "BUS FEE",
                                  "(select BusFeesName from BusFeesPeriod where BusFeesid = g.fid "
                                  "order by Studyyearid, Busid, Areaid limit 1)"));
}

QList<CollectionRow> collectedHostel(const CollectionRequest& r)
{
    return readKind(r, periodKind(school::ReceiptKind::Hostel, "HostelFeesid", "Hostel Fees",
                                  "(select HostelFeesName from HostelFeesPeriod where HostelFeesid = g.fid "
                                  "order by Studyyearid, Roomid limit 1)"));
}

QList<CollectionRow> collectedActivity(const CollectionRequest& r)
{
    return readKind(r, periodKind(school::ReceiptKind::Activity, "ActivityFeesPeriodID", "Activity Fees",
                                  "(select ActivityFeesName from ActivityFeesPeriod where ActivityFeesPeriodid = g.fid "
                                  "order by Studyyearid limit 1)"));
}

QList<CollectionRow> collectedOtherFees(const CollectionRequest& r)
{
    KindSql k;
    sourceOf(k, school::ReceiptKind::OtherFee);
    k.outerPlacement = true;
    k.name = QStringLiteral("coalesce(sed.StudentName, sfc.OtherFeesDet)");
    k.amount = QStringLiteral("sfc.FeesAmount");
    k.feeId = QStringLiteral("sfc.OtherFeesid");
    k.termId = QStringLiteral("cast(0 as bigint)");
    k.feeName = r.shortNames ? QStringLiteral("'O.FEE'") : QStringLiteral("'OTHER FEES'");
    k.termName = r.shortNames ? QStringLiteral("(select ShortName from OtherFeesMaster where OtherFeesID = g.fid)")
                              : QStringLiteral("(select OtherFeesName from OtherFeesMaster where OtherFeesID = g.fid)");
    k.extra = QStringLiteral(" and ") + idListSql(QStringLiteral("sfc.OtherFeesid"), r.otherFeeIds, k.extraValues);
    return readKind(r, k);
}

QList<CollectionRow> collectedTcFees(const CollectionRequest& r)
{
    KindSql k;
    sourceOf(k, school::ReceiptKind::Certificate);
    k.kind = QStringLiteral("AT");
    k.amount = QStringLiteral("coalesce(sfc.TCFee, 0) + coalesce(sfc.OtherFee, 0)");
    k.feeId = QStringLiteral("cast(999 as bigint)");
    k.termId = QStringLiteral("cast(999 as bigint)");
    k.feeName = k.termName = QStringLiteral("cast(? as text)");
    k.nameValues = {r.tcCaption, r.tcCaption};
    return readKind(r, k);
}

QList<CollectionRow> gatherCollections(const CollectionRequest& r)
{
    QList<CollectionRow> out;
    if (r.schoolFees)
        out += collectedSchoolFees(r);
    if (r.arrears)
        out += collectedArrears(r);
    if (r.bus && r.filter.bus)
        out += collectedBus(r);
    if (r.hostel && r.filter.hostel)
        out += collectedHostel(r);
    if (r.activity && r.filter.activity)
        out += collectedActivity(r);
    if (r.otherFees)
        out += collectedOtherFees(r);
    if (r.tcFees && r.allowTc)
        out += collectedTcFees(r);
    return out;
}

QList<CollectionRow> allStudentFees(const CollectionRequest& r)
{
    QVariantList v{r.workingYear};
    const QString filter = feeFilterSql(QStringLiteral("sfd.FeesID"), r.filter, v);
    const QString levels = levelFilterSql(QStringLiteral("sed"), r.levels, v);
    const QString sql = (QStringLiteral(
        "select sed.StudentNo, sed.StudentName, coalesce(%1, ''), coalesce(%2, ''), sed.ClassID, sed.SectionID, "
        "  sed.Studyyearid, sfd.FeesID, sfd.FeesTermID, "
        "  coalesce((select FeesName from FeesMaster where FeesID = sfd.FeesID), ''), "
        "  coalesce((select FeesTermName from FeesTermMaster where FeesTermID = sfd.FeesTermID), ''), "
        "  cast(sum(coalesce(p.paid, 0)) as text) "
        "from StudentEduDet as sed "
        "join StudentFeesDetail as sfd on sfd.StudentNo = sed.StudentNo and sfd.Studyyearid = sed.Studyyearid "
        "left join lateral (select sum(c.FeesAmount) as paid from StudentFeesCollection as c "
        "                   where c.StudentNo = sfd.StudentNo and c.FeesRefno = sfd.FeesRefno "
        "                     and c.Studyyearid = sfd.Studyyearid and ") + school::liveRow("c") + QStringLiteral(") as p on true "
        "where sed.Studyyearid = ? and ") + activeRow("sed") + QStringLiteral(" and ") + school::liveRow("sfd") + QStringLiteral(" and %3%4 "
        "group by sed.StudentNo, sed.StudentName, sed.ClassID, sed.SectionID, sed.Studyyearid, sfd.FeesID, sfd.FeesTermID"))
                            .arg(classNameSql(QStringLiteral("sed")), sectionNameSql(QStringLiteral("sed")), filter,
                                 levels);
    return readCollectionRows(sql, v, QStringLiteral("SF"));
}

} // namespace vx::feereports
