/*
 * Maps level numbers 1 to 5 to their flags, captions, placement columns and SQL for entry names.
 * Functions taking a level check its range before using it as an index, and levelNameColumns
 * combines the others into matching select, join and order parts for a list.
 */
#include "db/Levels.h"

#include "db/SqlValues.h"
#include "core/Globals.h"
#include "db/AccessSettings.h"

#include <QStringList>
#include <stdexcept>

namespace vx {

namespace {
// Keeps the level - 1 array lookups within their five elements; 0 and 6 both throw.
void checkLevel(int level)
{
    if (level < 1 || level > kLevelCount)
        throw std::out_of_range("Subscript out of range");
}
} // namespace

bool levelShown(int level)
{
    checkLevel(level);
    // The array is filled from the globals on each call, so a flag changed later is seen.
    const bool flags[] = {gShowYear, gShowSemester, gShowDepartment, gShowClass, gShowSection};
    return flags[level - 1];
}

bool levelSubActive(int level)
{
    checkLevel(level);
    const bool flags[] = {gSubYear, gSubSemester, gSubDepartment, gSubClass, gSubSection};
    return flags[level - 1];
}

QString levelCaption(int level)
{
    checkLevel(level);
    switch (level) {
    case LevelYear:
        return QStringLiteral("Year");
    case LevelSemester:
        return QStringLiteral("Semester");
    case LevelDepartment:
        return QStringLiteral("Department");
    case LevelClass:
        return GetAccessSetting(QStringLiteral("ClassName"), QStringLiteral("Class"));
    // After checkLevel only LevelSection can reach the default.
    default:
        return GetAccessSetting(QStringLiteral("SectionName"), QStringLiteral("Section"));
    }
}

QString levelColumn(int level)
{
    checkLevel(level);
    // The order must follow the Level enum, as the level is the index.
    static const char* const columns[] = {"Yearid", "SemesterID", "DepartmentID", "ClassID", "SectionID"};
    return QString::fromLatin1(columns[level - 1]);
}

// StGroupid holds the level number, so the same name under another level isn't picked; of two
// within the level, the lowest id wins.
QString levelIdByNameSql(int level)
{
    checkLevel(level);
    return QStringLiteral("(select StGroupDetid from StGroupDet where StGroupid = %1 and %2 order by StGroupDetid limit 1)")
        .arg(QString::number(level), sameName(QStringLiteral("StGroupDetName")));
}

QString levelNameByIdSql(const QString& idExpression)
{
    return QStringLiteral("(select StGroupDetName from StGroupDet where StGroupDetid = %1)").arg(idExpression);
}

// A left join keeps rows whose id is NULL or has no entry; their name is NULL.
QString levelNameJoinSql(const QString& alias, const QString& idExpression)
{
    return QStringLiteral(" left join StGroupDet as %1 on %1.StGroupDetid = %2").arg(alias, idExpression);
}

// Only shown levels take a column number, so the numbers stay contiguous: with levels 4 and 5,
// firstCol 3 and level 4 hidden, level 5 gets column 3. The caller's select must already hold
// firstCol columns when counting starts at 0.
LevelNameColumns levelNameColumns(const QList<int>& levels, const QString& placement, int firstCol,
                                  const QString& namePrefix)
{
    LevelNameColumns l;
    QStringList order;
    int col = firstCol;
    for (int level : levels) {
        if (!levelShown(level))
            continue;
        const QString alias = QStringLiteral("g%1").arg(level);
        const QString name = QStringLiteral("\"%1%2\"").arg(namePrefix).arg(level);
        l.select += QStringLiteral(", %1.StGroupDetName as ").arg(alias) + name;
        l.names += QStringLiteral(", ") + name;
        // Each level joins StGroupDet under its own alias, such as g4 and g5, so several can stand
        // in one statement.
        l.joins += levelNameJoinSql(alias, placement + QLatin1Char('.') + levelColumn(level));
        order << alias + QStringLiteral(".StGroupDetName");
        l.cols << col;
        l.captions.append({col++, levelCaption(level)});
    }
    l.order = order.join(QStringLiteral(", "));
    return l;
}

} // namespace vx
