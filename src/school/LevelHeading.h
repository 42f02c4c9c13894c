#pragma once
// The level part of the all-fees report headings.
#include <QString>

namespace vx {
class LevelFilterBar;
}

namespace vx::school {

// For each chosen level: lead + "YEAR : ", "SEMESTER : ", "DEPARTMENT : " and the name, then
// " <class caption> : <name>" and " <section caption> : <name>".
QString levelHeading(const LevelFilterBar* levels, const QString& lead);

} // namespace vx::school
