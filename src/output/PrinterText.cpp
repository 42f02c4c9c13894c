/*
 * Turns text into printable ASCII in two stages. Plain ASCII is returned at once; other text goes
 * through one shared ICU transliterator, and the loop in printableAscii then blanks control
 * characters, spells the signs of kSigns and drops what is left. When ICU cannot create the
 * transliterator, the second stage works on the original text.
 */
#include "output/PrinterText.h"

#include <QMutex>
#include <memory>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace vx {

namespace {

bool plainAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Signs the transliteration leaves alone.
const struct {
    char16_t sign;
    const char* spelling;
} kSigns[] = {
    {u'\u20ac', "EUR"}, {u'\u00a3', "GBP"}, {u'\u00a5', "JPY"}, {u'\u00b0', " deg"}, {u'\u2022', "*"},
    {u'\u00b7', "."},   {u'\u00a7', "S."},  {u'\u00b6', "P."},  {u'\u2122', "TM"},
};

class Transliterator {
public:
    QString toAscii(const QString& text)
    {
        // Held for the creation and the use of the shared object, so threads take turns.
        QMutexLocker lock(&m_mutex);
        if (!m_ready) {
            // Set before the attempt, so a failed creation is not repeated on each call.
            m_ready = true;
            UErrorCode status = U_ZERO_ERROR;
            m_icu.reset(icu::Transliterator::createInstance(
                icu::UnicodeString::fromUTF8("Any-Latin; Latin-ASCII"), UTRANS_FORWARD, status));
            if (U_FAILURE(status))
                m_icu.reset();
        }
        if (!m_icu)
            return text;
        // This constructor copies the text, so transliterating in place leaves the caller's string
        // alone.
        icu::UnicodeString s(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
        m_icu->transliterate(s);
        return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
    }

private:
    QMutex m_mutex;
    bool m_ready = false;
    std::unique_ptr<icu::Transliterator> m_icu;
};

Transliterator& transliterator()
{
    static Transliterator t;
    return t;
}

} // namespace

QString printableAscii(const QString& text)
{
    if (plainAscii(text))
        return text;
    const QString latin = transliterator().toAscii(text);
    QString out;
    out.reserve(latin.size());
    for (const QChar c : latin) {
        const char16_t u = c.unicode();
        // Tabs and line ends become blanks too, so the result is one line.
        if (u < 0x20 || u == 0x7f) {
            out += QLatin1Char(' ');
        } else if (u < 0x7f) {
            out += c;
        } else if (u == 0xa0) {
            out += QLatin1Char(' ');
        } else {
            for (const auto& s : kSigns)
                if (s.sign == u) {
                    out += QLatin1String(s.spelling);
                    break;
                }
        }
    }
    return out;
}

} // namespace vx
