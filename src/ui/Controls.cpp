#include "ui/Controls.h"

#include <QShortcut>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vx {

QLabel* makeLabel(QWidget* owner, const char* name, const char* text)
{
    return named(new QLabel(QString::fromLatin1(text), owner), name);
}

QLineEdit* makeEdit(QWidget* owner, const char* name)
{
    return named(new QLineEdit(owner), name);
}

QCheckBox* makeCheck(QWidget* owner, const char* name, const char* text)
{
    return named(new QCheckBox(QString::fromLatin1(text), owner), name);
}

QPushButton* makeButton(QWidget* owner, const char* name, const char* text)
{
    auto* b = named(new QPushButton(QString::fromLatin1(text), owner), name);
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

void bindKeys(QWidget* window, std::initializer_list<std::pair<Qt::Key, QPushButton*>> keys)
{
    for (const auto& [key, button] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), window);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    }
}

QDateEdit* makeDate(QWidget* owner, const char* name)
{
    auto* d = named(new QDateEdit(owner), name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

namespace {
// The box's minimum, shown as blank text: the empty state.
const QDate kNoDateShown(1752, 12, 31);
} // namespace

OptionalDateEdit::OptionalDateEdit(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setMinimumDate(kNoDateShown);
    setSpecialValueText(QStringLiteral(" "));
    setDate(kNoDateShown);
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate& d) { emit valueChanged(d == kNoDateShown ? QDate() : d); });
}

QDate OptionalDateEdit::value() const
{
    return isEmpty() ? QDate() : date();
}

bool OptionalDateEdit::isEmpty() const
{
    return date() == kNoDateShown;
}

void OptionalDateEdit::setValue(const QDate& date)
{
    setDate(date.isValid() && date > kNoDateShown ? date : kNoDateShown);
}

void OptionalDateEdit::clear()
{
    setDate(kNoDateShown);
}

void OptionalDateEdit::stepBy(int steps)
{
    if (isEmpty()) {
        setDate(QDate::currentDate());
        return;
    }
    QDateEdit::stepBy(steps);
}

void OptionalDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        clear();
        event->accept();
        return;
    }
    // Typing into an empty box writes over today's date from the day on.
    if (isEmpty() && !event->text().isEmpty() && event->text().at(0).isDigit()) {
        setDate(QDate::currentDate());
        setSelectedSection(QDateTimeEdit::DaySection);
    }
    QDateEdit::keyPressEvent(event);
}

void OptionalDateEdit::mousePressEvent(QMouseEvent* event)
{
    QDateEdit::mousePressEvent(event);
    // The calendar of an empty box opens on this month, with nothing chosen yet.
    if (isEmpty() && calendarWidget()) {
        const QDate today = QDate::currentDate();
        calendarWidget()->setCurrentPage(today.year(), today.month());
    }
}

OptionalDateEdit* makeOptionalDate(QWidget* owner, const char* name)
{
    return named(new OptionalDateEdit(owner), name);
}

} // namespace vx
