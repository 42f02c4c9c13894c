#pragma once
// Dates as the windows show them.
#include <QDate>
#include <QString>

namespace vx {

// Dates are shown dd/MM/yyyy, as QDate::toString(u"dd/MM/yyyy") writes them; empty for an
// invalid one. Written digit by digit rather than through the format (a grid writes one a row).
QString showDate(QDate date);

} // namespace vx
