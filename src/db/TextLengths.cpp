/*
 * Counts texts in code points and throws on the first one over its limit, so one call can guard
 * several fields at once.
 */
#include "db/TextLengths.h"
#include "db/Sql.h"

namespace vx {

QString textTooLongMessage(const QString& caption, int length)
{
    return QStringLiteral("%1 can hold at most %2 characters").arg(caption).arg(length);
}

qsizetype storedLength(const QString& text)
{
    qsizetype n = text.size();
    // An emoji outside the BMP is two QChars: size() gives 2 and its low surrogate brings that
    // back to 1.
    for (QChar c : text)
        if (c.isLowSurrogate())
            --n;
    return n;
}

void checkTextLengths(const QList<StoredText>& texts)
{
    for (const StoredText& t : texts)
        if (storedLength(t.text) > t.length)
            throw DbError(textTooLongMessage(t.caption, t.length));
}

} // namespace vx
