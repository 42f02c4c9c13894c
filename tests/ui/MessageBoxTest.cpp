#include "ui/Messages.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

using namespace vx;

// A box is wide enough for its whole title in the frame's bold title font, beside the frame's
// icon and its three buttons, whatever the length of its text.
TEST(MessageBox, WideEnoughForItsTitle)
{
    struct Case {
        const char* title;
        const char* text;
    } cases[] = {
        {"Vexaro - Installation", "Updated"},
        {"VexaroEdu", "Updated"},
        {"Vexaro - Installation of the school's certificate store", "Updated"},
        {"Vexaro - Installation", "The printer LX300 is not available. Name an installed printer."},
    };
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const QString title = QString::fromUtf8(c.title);
        const auto box = makeMessageBox(title, QString::fromUtf8(c.text), QMessageBox::Information, QMessageBox::Ok,
                                        QMessageBox::Ok);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        QCoreApplication::processEvents();
        EXPECT_EQ(box->windowTitle(), title);
        EXPECT_GE(box->width(), metrics.horizontalAdvance(title) + 3 * 32) << box->width();
        EXPECT_EQ(box->text(), QString::fromUtf8(c.text));
        EXPECT_NE(box->defaultButton(), nullptr);
        box->close();
    }
}
