#pragma once
// Placement-level filters of the reports: the entry names chosen per level, turned into bound
// conditions on a placement row.
#include <QList>
#include <QString>
#include <QVariantList>

namespace vx {

struct LevelChoice {
    int level = 0;  // 1 Year .. 5 Section
    QString name;   // the entry name as typed or chosen
};
using LevelChoices = QList<LevelChoice>;

// " and <alias>.<level column> = <the entry of that name within the level>" per choice with a
// name, in level order; each name is appended to values. A name that matches no entry of its
// level gives no rows.
QString levelFilterSql(const QString& alias, const LevelChoices& choices, QVariantList& values);

// The chosen name of a level, or an empty text.
QString levelChoice(const LevelChoices& choices, int level);

} // namespace vx
