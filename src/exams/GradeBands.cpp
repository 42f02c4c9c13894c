/*
 * Stores grade bands and finds the grade of a value, in memory with gradeOf or inside a query with
 * gradeSql. Both look-ups count the two bounds as part of the band, ignore case in sub-group names
 * and let the first band win, which is the lowest id when the list comes from the loaders here.
 * Saving replaces the row under a table lock and then tests it against the other bands; the
 * checking functions run the same test over all stored bands.
 */
#include "exams/GradeBands.h"

#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Numbering.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/StatementCache.h"
#include "db/TextLengths.h"
#include "exams/ExamValues.h"

#include <QSqlQuery>

#include <limits>
#include "school/SessionContext.h"

namespace vx::exams {

namespace {

bool inDomain(const GradeBand& b, GradeDomain domain, const QString& subGroup)
{
    switch (domain) {
    case GradeDomain::All:
        return true;
    case GradeDomain::SubGroup:
        // Bands without a sub-group carry an empty text, so an empty name must be kept from
        // matching them.
        return !subGroup.isEmpty() && b.subGroup.compare(subGroup, Qt::CaseInsensitive) == 0;
    case GradeDomain::Final:
        return b.final;
    }
    return false;
}

GradeBand bandOf(const QSqlQuery& q)
{
    // The indexes follow the order of kBandColumns, so the two change together. A Final other than
    // exactly "Y" reads as not final.
    return {q.value(0).toInt(),           q.value(1).toString(),
            q.value(2).toString(),        q.value(3).toString() == QLatin1String("Y"),
            Money::fromVariant(q.value(4)), Money::fromVariant(q.value(5))};
}

const QString kBandColumns =
    QStringLiteral("Gradeid, coalesce(GradeName, ''), coalesce(SubGroupName, ''), coalesce(Final, ''), "
                   "coalesce(FromMark, 0), coalesce(ToMark, 0)");

// The lowest value two stored bands share (reversed bands hold none); %1 narrows the first band.
const QString kOverlapSql = QStringLiteral(
    "select greatest(a.FromMark, b.FromMark) from MarkGrade as a join MarkGrade as b "
    "on a.Gradeid <> b.Gradeid and a.FromMark <= a.ToMark and b.FromMark <= b.ToMark "
    "and a.FromMark <= b.ToMark and b.FromMark <= a.ToMark %1"
    "order by 1 limit 1");

// A narrowing must end in a space, as the query goes straight on with "order by". Bounds are
// inclusive: 0 to 40 and 40 to 60 report 40, while 0 to 39.99 and 40 to 60 report nothing.
void refuseOverlap(QSqlDatabase db, const QString& narrowing, const QVariantList& values)
{
    const QVariant at = queryValue(db, kOverlapSql.arg(narrowing), values);
    if (at.isValid() && !at.isNull())
        throw DbError(QStringLiteral("Grade bands overlap at %1").arg(markText(Money::fromVariant(at))));
}

} // namespace

QString gradeOf(const QList<GradeBand>& bands, Money value, GradeDomain domain, const QString& subGroup)
{
    for (const GradeBand& b : bands) {
        if (inDomain(b, domain, subGroup) && b.from <= value && value <= b.to)
            return b.name;
    }
    return QString();
}

QString gradeSql(const QString& valueExpr, GradeDomain domain, const QString& subGroupExpr)
{
    // A null value meets no band, so the sub-select then yields null.
    QString where = QStringLiteral("g.FromMark <= %1 and %1 <= g.ToMark").arg(valueExpr);
    if (domain == GradeDomain::SubGroup)
        where += QStringLiteral(" and g.SubGroupName <> '' and g.SubGroupName = %1::citext").arg(subGroupExpr);
    else if (domain == GradeDomain::Final)
        where += QStringLiteral(" and g.Final = 'Y'");
    return QStringLiteral("(select g.GradeName from MarkGrade as g where %1 order by g.Gradeid limit 1)").arg(where);
}

QList<GradeBand> loadGradeBands(QSqlDatabase db)
{
    QList<GradeBand> bands;
    // No overlap test here: if two bands share a value, the order by id decides which one gradeOf
    // returns.
    QSqlQuery q = execQuery(db, QStringLiteral("select %1 from MarkGrade order by Gradeid").arg(kBandColumns));
    while (nextRow(q))
        bands << bandOf(q);
    return bands;
}

void checkBandsApart(QSqlDatabase db)
{
    refuseOverlap(db, QString(), {});
}

QList<GradeBand> loadGradeBandsApart(QSqlDatabase db)
{
    // the bands and the lowest value two of them share, in one statement kept prepared (each
    // mark view reads them)
    QList<GradeBand> bands;
    // The overlap sub-select does not depend on the row, so column 6, after the six of
    // kBandColumns, holds the same value throughout and the first row already decides. An empty
    // table gives no rows and an empty list.
    QSqlQuery& q = execCached(db, 
        QStringLiteral("select %1, (%2) from MarkGrade order by Gradeid").arg(kBandColumns, kOverlapSql.arg(QString())));
    while (nextRow(q)) {
        if (!q.value(6).isNull())
            throw DbError(QStringLiteral("Grade bands overlap at %1").arg(markText(Money::fromVariant(q.value(6)))));
        bands << bandOf(q);
    }
    return bands;
}

int saveGradeBand(QSqlDatabase db, const school::SessionContext& session, const GradeBandInput& band)
{
    if (band.name.isEmpty())
        throw DbError(QStringLiteral(" Enter Grade Name"));
    int id = 0;
    if (band.typedId) {
        const QString idText = band.idText.trimmed();
        // An empty id means 0. A number above 2147483647 is refused because the cast to int below
        // could not hold it.
        const std::optional<qint64> typed = idText.isEmpty() ? std::optional<qint64>(0) : parseTypedQuantity(idText);
        if (!typed || *typed > std::numeric_limits<int>::max())
            throw DbError(QStringLiteral("Invalid Grade ID"));
        id = static_cast<int>(*typed);
    }
    const std::optional<Money> from = parseTypedMoney(band.fromMark);
    const std::optional<Money> to = parseTypedMoney(band.toMark);
    if (!from || !to)
        throw DbError(QStringLiteral("Invalid Amount"));
    // Equal bounds pass and make a band of a single value.
    if (*from > *to)
        throw DbError(QStringLiteral("From Mark cannot be above To Mark"));
    checkTextLengths({{QStringLiteral("Grade Name"), band.name, 30},
                      {QStringLiteral("Sub Group"), band.subGroup, kBandSubGroupLength}});
    runInTransaction(db, [&] {
        // Locked before the next number is drawn and the overlap tested, since both rest on what
        // the table holds at that moment.
        lockTable(db, QStringLiteral("MarkGrade"));
        if (!band.typedId)
            id = nextNumber(db, QStringLiteral("MarkGrade"), QStringLiteral("Gradeid"));
        // Deleting first lets one insert serve new and replaced bands, and keeps the band's old
        // bounds out of the overlap test.
        executeLogged(db, QStringLiteral("delete from MarkGrade where Gradeid = ?"), {id}, session.logStatements);
        executeLogged(db,
                      QStringLiteral("insert into MarkGrade (Gradeid, GradeName, SubGroupName, Final, FromMark, ToMark) "
                                     "values (?, ?, ?, ?, ?, ?)"),
                      {id, band.name, band.subGroup, band.final ? QStringLiteral("Y") : QStringLiteral("N"),
                       from->toVariant(), to->toVariant()},
                      session.logStatements);
        // Comes after the insert because the query compares stored rows. It looks only at pairs
        // with this band, so an overlap between two others does not stop the save.
        refuseOverlap(db, QStringLiteral("where a.Gradeid = ? "), {id});
    });
    return id;
}

std::optional<GradeBand> loadGradeBand(QSqlDatabase db, int id)
{
    // Not tested for overlap, so an overlapping band can still be loaded and its bounds corrected.
    QSqlQuery q = execQuery(db, QStringLiteral("select %1 from MarkGrade where Gradeid = ?").arg(kBandColumns), {id});
    if (!nextRow(q))
        return std::nullopt;
    return bandOf(q);
}

QStringList bandSubGroups(QSqlDatabase db)
{
    // Longer names are left out because saveGradeBand checks its sub-group against the same
    // length.
    QStringList out;
    QSqlQuery q = execQuery(db, QStringLiteral("select distinct subGroupName from subjectMaster "
                                          "where coalesce(subGroupName, '') <> '' and length(subGroupName) <= ? "
                                          "order by 1"),
                           {kBandSubGroupLength});
    while (nextRow(q))
        out << q.value(0).toString();
    return out;
}

} // namespace vx::exams
