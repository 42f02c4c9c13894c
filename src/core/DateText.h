#pragma once
// Dates as the windows show them.
#include <QDate>
#include <QString>

namespace vx {

// "dd/MM/yyyy" of a date, as QDate::toString(u"dd/MM/yyyy") writes it, empty for an invalid
// one; written digit by digit rather than through the format (a grid writes one per row).
QString dmyText(QDate date);

} // namespace vx
