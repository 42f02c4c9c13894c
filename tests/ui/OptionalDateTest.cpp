#include "ui/Controls.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

using namespace vx;

namespace {

void pressDateKey(QWidget* target, int key, const QString& text = QString())
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

void typeDateText(QWidget* target, const QString& text)
{
    for (QChar c : text)
        pressDateKey(target, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_Slash, QString(c));
}

QString shownDateText(OptionalDateEdit* box)
{
    return box->findChild<QLineEdit*>()->text().trimmed();
}

} // namespace

TEST(OptionalDate, StartsEmptyAndRoundTripsValues)
{
    QWidget window;
    OptionalDateEdit* box = makeOptionalDate(&window, "dtpComCdate");
    EXPECT_EQ(box->objectName(), QStringLiteral("dtpComCdate"));
    EXPECT_TRUE(box->isEmpty());
    EXPECT_TRUE(box->value().isNull());

    struct Case {
        QDate set;
        QDate read; // null: empty
        const char* shown;
    } cases[] = {
        {QDate(2004, 3, 5), QDate(2004, 3, 5), "05/03/2004"},
        {QDate(), QDate(), ""},
        {QDate(1753, 1, 1), QDate(1753, 1, 1), "01/01/1753"},
        {QDate(1900, 5, 1), QDate(1900, 5, 1), "01/05/1900"},
        {QDate(1752, 12, 31), QDate(), ""}, // too early to hold: empty, never a made-up date
        {QDate(2099, 12, 31), QDate(2099, 12, 31), "31/12/2099"},
    };
    for (const Case& c : cases) {
        box->setValue(QDate(2010, 10, 10)); // a filled box first: every case changes it
        box->setValue(c.set);
        EXPECT_EQ(box->value(), c.read) << c.set.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(box->isEmpty(), c.read.isNull()) << c.set.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(shownDateText(box), QString::fromLatin1(c.shown)) << c.set.toString(Qt::ISODate).toStdString();
    }
}

TEST(OptionalDate, UserClearsAndSetsIt)
{
    QWidget window;
    OptionalDateEdit* box = makeOptionalDate(&window, "dtpDOB");
    window.show();
    box->setFocus();
    QList<QDate> changes;
    QObject::connect(box, &OptionalDateEdit::valueChanged, [&](const QDate& d) { changes << d; });

    box->setValue(QDate(2004, 3, 5));
    pressDateKey(box, Qt::Key_Delete);
    EXPECT_TRUE(box->value().isNull());
    EXPECT_EQ(shownDateText(box), QString());

    // The arrows on an empty box start from today, not from the hidden minimum.
    pressDateKey(box, Qt::Key_Up);
    EXPECT_EQ(box->value(), QDate::currentDate());

    // Typing into an empty box fills it section by section, as in a filled one.
    pressDateKey(box, Qt::Key_Delete);
    typeDateText(box, QStringLiteral("15082004"));
    EXPECT_EQ(box->value(), QDate(2004, 8, 15)) << shownDateText(box).toStdString();

    // Picking in the calendar.
    box->clear();
    emit box->calendarWidget()->clicked(QDate(1998, 8, 21));
    EXPECT_EQ(box->value(), QDate(1998, 8, 21));

    ASSERT_GE(changes.size(), 4);
    EXPECT_EQ(changes.at(0), QDate(2004, 3, 5));
    EXPECT_TRUE(changes.at(1).isNull()); // emptied: a null date, never the hidden minimum
    EXPECT_EQ(changes.at(2), QDate::currentDate());
    EXPECT_EQ(changes.last(), QDate(1998, 8, 21));
}
