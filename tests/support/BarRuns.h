#pragma once
// Reads bars back from a picture: the run lengths of dark and light pixels along one row, from
// the first dark pixel to the last.
#include <QImage>
#include <QList>

namespace vx::test {

inline QList<int> barRuns(const QImage& image, int y, int fromX = 0, int toX = -1)
{
    if (toX < 0)
        toX = image.width();
    QList<int> runs;
    bool dark = false;
    int last = -1;
    for (int x = fromX; x < toX; ++x) {
        const bool d = qGray(image.pixel(x, y)) < 128;
        if (runs.isEmpty() && !d)
            continue;
        if (runs.isEmpty() || d != dark) {
            runs << 0;
            dark = d;
        }
        ++runs.last();
        if (d)
            last = runs.size();
    }
    runs.resize(std::max<qsizetype>(last, 0)); // drop the light run after the last bar
    return runs;
}

// The runs in modules of the given pixel width; empty when a run is not a whole number of them.
inline QList<int> inModules(const QList<int>& runs, int module)
{
    QList<int> widths;
    for (const int r : runs) {
        if (module <= 0 || r % module != 0)
            return {};
        widths << r / module;
    }
    return widths;
}

} // namespace vx::test
