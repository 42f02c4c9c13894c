/*
 * Joins the chosen levels into one heading text; only year, semester and department take the lead,
 * while class and section use their on-screen captions.
 */
#include "school/LevelHeading.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"

#include <QLabel>

namespace vx::school {

QString levelHeading(const LevelFilterBar* levels, const QString& lead)
{
    QString h;
    const char* const words[] = {"YEAR : ", "SEMESTER : ", "DEPARTMENT : "};
    // Indexing by level - 1 needs these levels numbered 1 to 3 in the order of words.
    for (int level = LevelYear; level <= LevelDepartment; ++level)
        if (const QString t = levels->chosen(level); !t.isEmpty())
            h += lead + QLatin1String(words[level - 1]) + t;
    for (int level : {LevelClass, LevelSection})
        if (const QString t = levels->chosen(level); !t.isEmpty())
            h += QLatin1Char(' ') + levels->label(level)->text() + QStringLiteral(" : ") + t;
    return h;
}

} // namespace vx::school
