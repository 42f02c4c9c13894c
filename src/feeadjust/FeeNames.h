#pragma once
// Fee heads and terms named by the user: names match ignoring case and trailing blanks; of two
// heads or terms with one name the lowest id is taken.
#include <QString>

namespace vx::feeadjust {

// True when a filter text names something (not empty or blank).
bool hasText(const QString& text);

// "(select FeesID from FeesMaster where ... limit 1)" with one bound value, the name; NULL when none.
QString feeIdByNameSql();
// The same for FeesTermMaster.
QString termIdByNameSql();

} // namespace vx::feeadjust
