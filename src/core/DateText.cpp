/*
 * Formats a date as dd/MM/yyyy by computing each digit, leaving years that do not fit four digits
 * to Qt.
 */
#include "core/DateText.h"

namespace vx {

QString showDate(QDate date)
{
    if (!date.isValid())
        return QString();
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (year < 1 || year > 9999)
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    const char16_t text[10] = {
        char16_t(u'0' + day / 10),   char16_t(u'0' + day % 10),           u'/',
        char16_t(u'0' + month / 10), char16_t(u'0' + month % 10),         u'/',
        char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10), char16_t(u'0' + year / 10 % 10),
        char16_t(u'0' + year % 10),
    };
    // The array has no terminating zero, so the length is passed explicitly.
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

} // namespace vx
