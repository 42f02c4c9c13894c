#include "ui/Messages.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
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

// The box's icon and its buttons' pictures are built in, and are the pictures the style gives
// (its look-up finds no theme picture for them here): the box looks as a plain message box.
TEST(MessageBox, LooksAsAPlainMessageBox)
{
    const QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel;
    for (const QMessageBox::Icon icon :
         {QMessageBox::Information, QMessageBox::Warning, QMessageBox::Critical, QMessageBox::Question}) {
        SCOPED_TRACE(int(icon));
        const auto ours = makeMessageBox(QStringLiteral("VexaroEdu"), QStringLiteral("Text"), icon, buttons,
                                         QMessageBox::No);
        QMessageBox plain(icon, QStringLiteral("VexaroEdu"), QStringLiteral("Text"), buttons);
        EXPECT_EQ(ours->icon(), icon);
        const auto* ourIcon = ours->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
        const auto* plainIcon = plain.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
        ASSERT_TRUE(ourIcon && plainIcon);
        EXPECT_EQ(ourIcon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  plainIcon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
        for (const QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel}) {
            SCOPED_TRACE(int(b));
            ASSERT_TRUE(ours->button(b) && plain.button(b));
            const QSize size = plain.button(b)->iconSize();
            EXPECT_EQ(ours->button(b)->iconSize(), size);
            EXPECT_EQ(ours->button(b)->icon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                      plain.button(b)->icon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
        EXPECT_EQ(ours->defaultButton(), ours->button(QMessageBox::No));
    }
}
