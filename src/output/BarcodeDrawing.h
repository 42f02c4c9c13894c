#pragma once
// Code 128 bars drawn with a painter: labels on a printer, a PDF page or an image.
#include <QRect>
#include <QString>

class QPainter;

namespace vx {

// Draws the bars of text over the whole height of area, centred across it with its quiet
// zones. Each module is a whole number of device pixels, the widest that fits but at most
// maxModulePixels, so no bar is smeared. False (nothing drawn) when the text has no code or its
// bars do not fit even one pixel to a module.
bool drawCode128(QPainter& painter, const QRect& area, const QString& text, int maxModulePixels);

} // namespace vx
