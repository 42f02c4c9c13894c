/*
 * Paints a text as Code 128 bars by scaling its module widths to whole device pixels and centring
 * them in the given area.
 */
#include "output/BarcodeDrawing.h"

#include "core/Code128.h"

#include <QPainter>

namespace vx {

bool drawCode128(QPainter& painter, const QRect& area, const QString& text, int maxModulePixels)
{
    const QList<int> widths = code128Widths(text);
    if (widths.isEmpty() || area.height() <= 0)
        return false;
    int modules = 2 * kCode128QuietModules;
    for (const int w : widths)
        modules += w;
    // An area 250 wide and 120 modules give 2 pixels each; the 10 left over put 5 on either side.
    const int module = std::min(maxModulePixels, area.width() / modules);
    if (module < 1)
        return false;
    int x = area.left() + (area.width() - modules * module) / 2 + kCode128QuietModules * module;
    for (int i = 0; i < widths.size(); ++i) {
        const int w = widths.at(i) * module;
        if (i % 2 == 0) // bars at even places, spaces between
            painter.fillRect(QRect(x, area.top(), w, area.height()), Qt::black);
        x += w;
    }
    return true;
}

} // namespace vx
