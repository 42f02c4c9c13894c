#pragma once
// Placement levels: 1 Year, 2 Semester, 3 Department, 4 Class, 5 Section. Every window that
// shows, enters or filters placements uses these: a level is shown only while its flag is set,
// class and section captions come from the settings, names resolve within their own level.
#include <QList>
#include <QPair>
#include <QString>

namespace vx {

enum Level : int { LevelYear = 1, LevelSemester, LevelDepartment, LevelClass, LevelSection };
inline constexpr int kLevelCount = 5;
// The longest entry name (StGroupDetName).
inline constexpr int kLevelNameLength = 60;

// The column aliases of the level names in list statements, by level - 1 (fixed, unlike the
// class and section captions).
inline constexpr const char* kLevelAliases[kLevelCount] = {"Year", "Semester", "Department", "Class", "Section"};

// gShowYear .. gShowSection (placement) and gSubYear .. gSubSection (subjects).
bool levelShown(int level);
bool levelSubActive(int level);

// "Year", "Semester", "Department", then the settings ClassName and SectionName (defaults
// "Class", "Section"), read once per call: windows take them when they load.
QString levelCaption(int level);

// The placement column of a level in StudentEduDet, FeesStructure and the like:
// "Yearid", "SemesterID", "DepartmentID", "ClassID", "SectionID". Fixed texts, never input.
QString levelColumn(int level);

// A statement fragment with one bound value (the entry name, trimmed on both sides) giving the
// entry's id within the level, or NULL: "(select StGroupDetid from StGroupDet where ...)".
QString levelIdByNameSql(int level);

// A statement fragment naming the entry of an id expression (a fixed column such as
// "s.ClassID"), or NULL: "(select StGroupDetName from StGroupDet where StGroupDetid = ...)".
QString levelNameByIdSql(const QString& idExpression);

// The same name through a join, for statements over many rows: " left join StGroupDet as
// <alias> on <alias>.StGroupDetid = <id expression>"; the name is <alias>.StGroupDetName.
QString levelNameJoinSql(const QString& alias, const QString& idExpression);

// The names of the shown levels among `levels` as list columns read from a placement row
// (alias `placement`), numbered from firstCol: the select part (", g<level>.StGroupDetName as
// \"<namePrefix><level>\""), its joins, the columns, their captions (set after a fill) and an
// order over the names ("g4.StGroupDetName, g5.StGroupDetName"; empty when no level is shown).
struct LevelNameColumns {
    QString select;
    QString names; // the columns' names as select names them (", \"L4\", \"L5\"")
    QString joins;
    QString order;
    QList<int> cols;
    QList<QPair<int, QString>> captions;
};
LevelNameColumns levelNameColumns(const QList<int>& levels, const QString& placement, int firstCol,
                                  const QString& namePrefix = QStringLiteral("Level"));

} // namespace vx
