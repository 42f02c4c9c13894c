#include "ui/Controls.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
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

// A date typed by keys fills the whole box, wherever the click left the cursor.
TEST(DateTyping, TypedDateFillsTheBoxFromAnyCursorPlace)
{
    struct Case {
        const char* format;
        const char* typed;
        QDate expected;
    } cases[] = {
        {"dd/MM/yyyy", "05032024", QDate(2024, 3, 5)},
        {"dd/MM/yyyy", "05/03/2024", QDate(2024, 3, 5)},
        {"dd/MM/yyyy", "5/3/2024", QDate(2024, 3, 5)},
        {"dd/MM/yyyy", "1508", QDate(2026, 8, 15)},            // the year not typed stays
        {"dd/MM/yyyy", "150820", QDate(2026, 8, 15)},          // nor a year half typed
        {"dd/MM/yyyy", "05030000", QDate(2026, 3, 5)},         // no year 0: the year stays
        {"dd/MM/yyyy", "31022024", QDate(2024, 2, 29)},        // a day past the month's end: its last
        {"dd/MM/yyyy", "0503202406042025", QDate(2025, 4, 6)}, // a second date after a complete one
        {"dd-MM-yyyy", "05-03-2024", QDate(2024, 3, 5)},
        {"dd-MM-yyyy", "05032024", QDate(2024, 3, 5)},
    };
    enum Place { Start, Middle, End };
    QWidget window;
    QDateEdit* box = makeDate(&window, "dtpEntryDate");
    OptionalDateEdit* optional = makeOptionalDate(&window, "dtpDOB");
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(box);
    layout->addWidget(optional);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    for (QDateEdit* target : {static_cast<QDateEdit*>(box), static_cast<QDateEdit*>(optional)}) {
        auto* edit = target->findChild<QLineEdit*>();
        for (const Case& c : cases) {
            for (Place place : {Start, Middle, End}) {
                SCOPED_TRACE(testing::Message() << target->objectName().toStdString() << " " << c.format << " typed "
                                                << c.typed << " at " << place);
                target->setDisplayFormat(QString::fromLatin1(c.format));
                if (target == optional)
                    optional->clear(); // empty: typing starts from today
                else
                    target->setDate(QDate(2026, 12, 15));
                const QDate start = target == optional ? QDate::currentDate() : QDate(2026, 12, 15);
                const QRect r = edit->rect();
                const QPoint at = place == Start ? QPoint(r.left() + 2, r.center().y())
                                  : place == Middle ? r.center()
                                                    : QPoint(r.right() - 2, r.center().y());
                QTest::mouseClick(edit, Qt::LeftButton, {}, at);
                QTest::keyClicks(target, QString::fromLatin1(c.typed));
                QDate expected = c.expected;
                if (expected.year() == 2026) // the year kept from where the box started
                    expected = QDate(start.year(), expected.month(), expected.day());
                EXPECT_EQ(target->date().toString(Qt::ISODate), expected.toString(Qt::ISODate));
                // leaving the box keeps the date
                target->clearFocus();
                EXPECT_EQ(target->date().toString(Qt::ISODate), expected.toString(Qt::ISODate));
            }
        }
    }
}

// Tab and Shift+Tab leave a date box from whichever part the cursor is in, the empty optional
// box too; the parts are reached by the arrow keys.
TEST(DateTyping, TabLeavesTheBoxWhereverTheCursorIs)
{
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    QDateEdit* box = makeDate(&window, "dtpEntryDate");
    OptionalDateEdit* optional = makeOptionalDate(&window, "dtpDOB");
    QLineEdit* after = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    for (QWidget* w : {static_cast<QWidget*>(before), static_cast<QWidget*>(box), static_cast<QWidget*>(optional),
                       static_cast<QWidget*>(after)})
        layout->addWidget(w);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    box->setDate(QDate(2024, 3, 5));
    for (const QDateTimeEdit::Section part : {QDateTimeEdit::DaySection, QDateTimeEdit::MonthSection,
                                              QDateTimeEdit::YearSection}) {
        SCOPED_TRACE(static_cast<int>(part));
        box->setFocus(Qt::TabFocusReason);
        box->setCurrentSection(part);
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), optional);
        box->setFocus(Qt::TabFocusReason);
        box->setCurrentSection(part);
        QTest::keyClick(box, Qt::Key_Tab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), before);
    }
    ASSERT_TRUE(optional->isEmpty());
    optional->setFocus(Qt::TabFocusReason);
    QTest::keyClick(optional, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    optional->setFocus(Qt::TabFocusReason);
    QTest::keyClick(optional, Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), box);
    EXPECT_EQ(box->date(), QDate(2024, 3, 5));
}
