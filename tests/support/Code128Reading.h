#pragma once
// Reads Code 128 bars back: widths in modules as symbol values, and symbol values as text, so a
// test checks the encoder's output against the symbology's tables.
#include <QList>
#include <QString>

#include <array>

namespace vx::test {

// bar, space, bar, space, bar, space widths of symbols 0 to 105, the stop last
inline constexpr std::array<const char*, 107> kCode128Patterns = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

// The widths of the given symbol values, one pattern after another.
inline QList<int> code128PatternWidths(const QList<int>& symbols)
{
    QList<int> widths;
    for (const int s : symbols)
        for (const char* p = kCode128Patterns.at(s); *p; ++p)
            widths << *p - '0';
    return widths;
}

// The symbol values of widths: six to a symbol, the last seven the stop. Empty when a pattern is
// not in the table.
inline QList<int> code128SymbolsOf(const QList<int>& widths)
{
    if (widths.size() < 7 || (widths.size() - 7) % 6 != 0)
        return {};
    QList<int> symbols;
    for (int at = 0; at < widths.size(); at += 6) {
        const int n = at + 7 == widths.size() ? 7 : 6;
        QString pattern;
        for (int k = 0; k < n; ++k)
            pattern += QChar(u'0' + widths.at(at + k));
        int found = -1;
        for (int v = 0; v < int(kCode128Patterns.size()); ++v)
            if (pattern == QLatin1String(kCode128Patterns.at(v)))
                found = v;
        if (found < 0)
            return {};
        symbols << found;
        if (n == 7)
            break;
    }
    return symbols;
}

// The text of symbols started under code B or C, with their check symbol right; empty otherwise.
inline QString code128TextOf(const QList<int>& symbols)
{
    if (symbols.size() < 3 || symbols.last() != 106)
        return {};
    int check = symbols.first();
    for (int k = 1; k < symbols.size() - 2; ++k)
        check += k * symbols.at(k);
    if (check % 103 != symbols.at(symbols.size() - 2))
        return {};
    char code = symbols.first() == 104 ? 'B' : symbols.first() == 105 ? 'C' : 0;
    if (code == 0)
        return {};
    QString text;
    for (int k = 1; k < symbols.size() - 2; ++k) {
        const int v = symbols.at(k);
        if (v == 99 || v == 100)
            code = v == 99 ? 'C' : 'B';
        else if (code == 'C' && v < 100)
            text += QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
        else if (code == 'B' && v < 95)
            text += QChar(v + 32);
        else
            return {};
    }
    return text;
}

} // namespace vx::test
