/*
 * Turns text into Code 128 bar widths through the core module, then draws those widths as an
 * in-memory BMP. Unencodable text gives an empty list, which the drawing passes on as an empty
 * array.
 */
#include "core/Code128.h"

#include "core/CoreModule.h"

#include <QtEndian>

namespace vx {

namespace {

void putLe32(QByteArray& bytes, int at, quint32 v) { qToLittleEndian(v, bytes.data() + at); }
void putLe16(QByteArray& bytes, int at, quint16 v) { qToLittleEndian(v, bytes.data() + at); }

} // namespace

QList<int> code128Widths(const QString& text)
{
    if (text.isEmpty())
        return {};
    for (const QChar c : text)
        if (c.unicode() < 32 || c.unicode() > 126)
            return {};
    // libzint is reached through the core module, loaded on first use
    return coreModule().code128Widths(text.toLatin1());
}

QByteArray code128Bitmap(const QString& text, int modulePixels, int height)
{
    const QList<int> widths = code128Widths(text);
    if (widths.isEmpty() || modulePixels < 1 || height < 1)
        return {};
    // one row of pixels, repeated: 3 bytes a pixel, each row padded to 4 bytes
    QByteArray row;
    row.append(kCode128QuietModules * modulePixels * 3, char(0xFF));
    // Widths alternate starting with a bar, so even positions are black and odd ones white.
    for (int i = 0; i < widths.size(); ++i)
        row.append(widths.at(i) * modulePixels * 3, i % 2 == 0 ? char(0) : char(0xFF));
    row.append(kCode128QuietModules * modulePixels * 3, char(0xFF));
    const int width = int(row.size() / 3);
    // The width is taken above, before this padding. "A" takes 46 modules plus 20 quiet ones: at
    // one pixel each that is 198 bytes, padded by 2 to 200.
    row.append((4 - row.size() % 4) % 4, char(0));

    constexpr int kHeader = 54;
    QByteArray bmp(kHeader, char(0));
    bmp[0] = 'B';
    bmp[1] = 'M';
    putLe32(bmp, 2, quint32(kHeader + row.size() * height));
    putLe32(bmp, 10, kHeader);
    putLe32(bmp, 14, 40);
    putLe32(bmp, 18, quint32(width));
    // A positive height means rows stored bottom-up, which makes no difference here because all
    // rows are equal.
    putLe32(bmp, 22, quint32(height));
    putLe16(bmp, 26, 1);
    putLe16(bmp, 28, 24);
    putLe32(bmp, 34, quint32(row.size() * height));
    putLe32(bmp, 38, 2835); // 72 dpi
    putLe32(bmp, 42, 2835);
    for (int y = 0; y < height; ++y)
        bmp.append(row);
    return bmp;
}

} // namespace vx
