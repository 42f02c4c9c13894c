#include "core/Code128.h"

#include <array>

namespace vx {

namespace {

constexpr int kCodeB = 100;
constexpr int kCodeC = 99;
constexpr int kStartB = 104;
constexpr int kStartC = 105;
constexpr int kStop = 106;

// bar, space, bar, space, bar, space widths of symbols 0 to 105, the stop last
constexpr std::array<const char*, 107> kPatterns = {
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

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

int digitsFrom(const QString& text, int i)
{
    int n = 0;
    while (i + n < text.size() && isDigit(text.at(i + n)))
        ++n;
    return n;
}

} // namespace

QList<int> code128Symbols(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126)
            return {};
    if (text.isEmpty())
        return {};
    QList<int> symbols;
    char code = 0;
    const auto underB = [&](QChar c) {
        if (code != 'B') {
            symbols << (symbols.isEmpty() ? kStartB : kCodeB);
            code = 'B';
        }
        symbols << c.unicode() - 32;
    };
    int i = 0;
    while (i < text.size()) {
        const int digits = digitsFrom(text, i);
        if (code == 'C' && digits >= 2) {
            symbols << text.mid(i, 2).toInt();
            i += 2;
            continue;
        }
        const bool first = symbols.isEmpty();
        const bool toEnd = i + digits == text.size();
        const bool packs = digits >= (first || toEnd ? 4 : 6) || (first && toEnd && digits >= 2 && digits % 2 == 0);
        if (code != 'C' && packs) {
            if (digits % 2 != 0)
                underB(text.at(i++));
            symbols << (symbols.isEmpty() ? kStartC : kCodeC);
            code = 'C';
            continue;
        }
        underB(text.at(i++));
    }
    int check = symbols.first();
    for (int k = 1; k < symbols.size(); ++k)
        check += k * symbols.at(k);
    symbols << check % 103 << kStop;
    return symbols;
}

QList<int> code128Widths(const QList<int>& symbols)
{
    QList<int> widths;
    for (const int s : symbols) {
        if (s < 0 || s >= int(kPatterns.size()))
            return {};
        for (const char* p = kPatterns[s]; *p; ++p)
            widths << *p - '0';
    }
    return widths;
}

} // namespace vx
