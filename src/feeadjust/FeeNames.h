#pragma once
// Fee heads and terms named by the user: names match ignoring case and trailing blanks; of two
// heads or terms with one name the lowest id is taken.
#include <QList>
#include <QString>

namespace vx::feeadjust {

// True when a filter text names something (not empty or blank).
bool hasText(const QString& text);
// A bound int[] or bigint[] value ('{3,7}') of the ids.
QString idArray(const QList<qint64>& ids);

// "(select FeesID from FeesMaster where ... limit 1)" with one bound value, the name; NULL when none.
QString feeIdByNameSql();
// The same for FeesTermMaster.
QString termIdByNameSql();

} // namespace vx::feeadjust
