/*
 * Turns marking keys into changes of a student's code text and derives from that text whether it
 * must be stored and what the absentee message lists. No state is kept: applyMarkingKey edits the
 * caller's text in place, the other functions only read.
 */
#include "attendance/AttendanceCodes.h"

#include <Qt>

namespace vx::attendance {

QChar cycledCode(QChar code)
{
    switch (code.unicode()) {
    case 'P': return QLatin1Char('A');
    case 'A': return QLatin1Char('O');
    case 'O': return QLatin1Char('L');
    case 'L': return QLatin1Char('P');
    default: return code;
    }
}

bool applyMarkingKey(QString& codes, int at, int key)
{
    // The index is checked before the key, so an index outside the text makes even U return false.
    if (at < 0 || at >= codes.size())
        return false;
    switch (key) {
    case Qt::Key_Space: codes[at] = cycledCode(codes[at]); return true;
    case Qt::Key_L: codes[at] = QLatin1Char('L'); return true;
    case Qt::Key_P: codes[at] = QLatin1Char('P'); return true;
    case Qt::Key_A: codes[at] = QLatin1Char('A'); return true;
    case Qt::Key_F: {
        // O and H have no next code and give a null character: the row stays as it is, yet the key
        // counts as handled. On the A of PAP the row becomes PPP.
        const QChar next = codes[at] == QLatin1Char('A')   ? QLatin1Char('P')
                           : codes[at] == QLatin1Char('P') ? QLatin1Char('L')
                           : codes[at] == QLatin1Char('L') ? QLatin1Char('A')
                                                           : QChar();
        if (!next.isNull())
            codes.fill(next);
        return true;
    }
    case Qt::Key_U: codes.fill(QLatin1Char('P')); return true;
    default: return false;
    }
}

bool needsRow(const QString& codes)
{
    for (QChar c : codes)
        if (c == QLatin1Char('A') || c == QLatin1Char('L') || c == QLatin1Char('H') || c == QLatin1Char('O'))
            return true;
    return false;
}

QString absenteeDetail(const QList<AttendancePeriod>& periods, const QString& codes)
{
    QStringList parts;
    // Stops at the shorter of the two, so codes and periods of different length are not read past
    // their end.
    for (int i = 0; i < periods.size() && i < codes.size(); ++i) {
        if (codes[i] == QLatin1Char('A'))
            parts << periods[i].name + QStringLiteral(" - Absent");
        else if (codes[i] == QLatin1Char('L'))
            parts << periods[i].name + QStringLiteral(" - Leave");
    }
    return parts.join(QLatin1Char(','));
}

} // namespace vx::attendance
