// Code 128 bars drawn on an image read back as the encoder's widths, whole pixels to a module.
#include "core/Code128.h"
#include "output/BarcodeDrawing.h"
#include "support/BarRuns.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {

struct DrawCase {
    const char* text;
    int areaWidth;
    int maxModule;
    int module; // expected pixels per module, 0: nothing drawn
};

class BarcodeDrawingCases : public ::testing::TestWithParam<DrawCase> {};

TEST_P(BarcodeDrawingCases, BarsReadBackAsTheCode)
{
    const DrawCase c = GetParam();
    QImage image(c.areaWidth + 40, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QRect area(20, 10, c.areaWidth, 40);
    bool drawn = false;
    {
        QPainter p(&image);
        drawn = drawCode128(p, area, QString::fromLatin1(c.text), c.maxModule);
    }
    const QList<int> runs = barRuns(image, 30);
    if (c.module == 0) {
        EXPECT_FALSE(drawn);
        EXPECT_TRUE(runs.isEmpty());
        return;
    }
    ASSERT_TRUE(drawn);
    const QList<int> widths = code128Widths(QString::fromLatin1(c.text));
    EXPECT_EQ(inModules(runs, c.module), widths);
    // the bars stand inside the area with at least the quiet zone either side, centred
    int first = 0;
    while (qGray(image.pixel(first, 30)) >= 128)
        ++first;
    int total = 0;
    for (int r : runs)
        total += r;
    const int left = first - area.left();
    const int right = area.right() + 1 - (first + total);
    EXPECT_GE(left, kCode128QuietModules * c.module);
    EXPECT_GE(right, kCode128QuietModules * c.module);
    EXPECT_LE(std::abs(left - right), 1);
    // bars run the area's height, not beyond
    EXPECT_LT(qGray(image.pixel(first, area.top())), 128);
    EXPECT_LT(qGray(image.pixel(first, area.bottom())), 128);
    EXPECT_GE(qGray(image.pixel(first, area.top() - 1)), 128);
    EXPECT_GE(qGray(image.pixel(first, area.bottom() + 1)), 128);
}

// "12100" is 79 modules of bars, 99 with the quiet zones.
INSTANTIATE_TEST_SUITE_P(Widths, BarcodeDrawingCases,
                         ::testing::Values(DrawCase{"12100", 400, 3, 3}, // room for more: capped
                                           DrawCase{"12100", 250, 3, 2}, // the widest whole module that fits
                                           DrawCase{"12100", 99, 3, 1},  // exactly one pixel each
                                           DrawCase{"12100", 98, 3, 0},  // does not fit
                                           DrawCase{"LIB-7 A", 300, 2, 2}, DrawCase{"", 300, 2, 0},
                                           DrawCase{"caf\xe9", 300, 2, 0}));

} // namespace
