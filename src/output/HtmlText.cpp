/*
 * Escapes text for HTML in one pass over its characters, so the ampersand of an entity just
 * written is not escaped again.
 */
#include "output/HtmlText.h"

namespace vx {

QString htmlEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&#39;"); break;
        default:
            // The limit is 255: é (233) is copied as it is, € (8364) becomes &#8364;.
            if (ch.unicode() > 255)
                out += QStringLiteral("&#%1;").arg(ch.unicode());
            else
                out += ch;
        }
    }
    return out;
}

} // namespace vx
