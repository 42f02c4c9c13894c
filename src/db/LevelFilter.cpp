/*
 * Turns the chosen level names into conditions to append after an existing where clause. Names
 * join values in the order of their placeholders, so values for earlier placeholders must already
 * be in the list.
 */
#include "db/LevelFilter.h"
#include "db/Levels.h"

namespace vx {

QString levelFilterSql(const QString& alias, const LevelChoices& choices, QVariantList& values)
{
    QString sql;
    for (int level = LevelYear; level <= LevelSection; ++level) {
        const QString name = levelChoice(choices, level);
        if (name.trimmed().isEmpty())
            continue;
        sql += QStringLiteral(" and %1.%2 = %3").arg(alias, levelColumn(level), levelIdByNameSql(level));
        values << name;
    }
    return sql;
}

QString levelChoice(const LevelChoices& choices, int level)
{
    // The first choice for a level wins.
    for (const LevelChoice& c : choices)
        if (c.level == level)
            return c.name;
    return QString();
}

} // namespace vx
