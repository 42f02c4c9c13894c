#include "ui/Controls.h"

#include <QShortcut>

#include <algorithm>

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

namespace {

// The day, month and year parts in the order the format shows them, with their digit counts.
struct DatePart {
    QDateTimeEdit::Section section;
    int digits;
};

QList<DatePart> dateParts(const QDateTimeEdit* box)
{
    QList<DatePart> parts;
    for (int i = 0; i < box->sectionCount(); ++i) {
        const QDateTimeEdit::Section s = box->sectionAt(i);
        if (s == QDateTimeEdit::DaySection || s == QDateTimeEdit::MonthSection)
            parts.append({s, 2});
        else if (s == QDateTimeEdit::YearSection)
            parts.append({s, box->displayFormat().contains(QLatin1String("yyyy")) ? 4 : 2});
    }
    return parts;
}

bool isDateSeparator(QChar c, const QString& format)
{
    return c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.')
           || (!c.isLetterOrNumber() && !c.isSpace() && format.contains(c));
}

// The typed keys split into the parts they fill; a digit beyond a full part goes to the next,
// a separator closes the part being typed. Digits after the last full part are dropped.
QStringList typedParts(const QString& typed, const QList<DatePart>& parts, const QString& format)
{
    QStringList texts(parts.size());
    int at = 0;
    for (QChar c : typed) {
        if (at >= parts.size())
            break;
        if (isDateSeparator(c, format)) {
            if (!texts[at].isEmpty())
                ++at;
            continue;
        }
        if (texts[at].size() == parts[at].digits && ++at >= parts.size())
            break;
        texts[at] += c;
    }
    return texts;
}

// The date the typed parts give over start: a month or day out of range is brought into it,
// a year counts once all its digits are there (a two-digit year in start's century).
QDate typedDate(const QStringList& texts, const QList<DatePart>& parts, const QDate& start)
{
    int day = start.day(), month = start.month(), year = start.year();
    for (int i = 0; i < parts.size(); ++i) {
        const QString& t = texts[i];
        if (t.isEmpty())
            continue;
        const int n = t.toInt();
        switch (parts[i].section) {
        case QDateTimeEdit::DaySection:
            day = n;
            break;
        case QDateTimeEdit::MonthSection:
            month = n;
            break;
        default:
            if (t.size() == parts[i].digits && (n > 0 || parts[i].digits == 2)) // there is no year 0
                year = parts[i].digits == 4 ? n : start.year() - start.year() % 100 + n;
            break;
        }
    }
    month = std::clamp(month, 1, 12);
    day = std::clamp(day, 1, QDate(year, month, 1).daysInMonth());
    return QDate(year, month, day);
}

} // namespace

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    lineEdit()->installEventFilter(this);
}

QDate DateEdit::typingStart() const { return date(); }

bool DateEdit::typeKey(QKeyEvent* event)
{
    if (event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return false;
    const QString text = event->text();
    if (text.size() != 1)
        return false;
    const QChar c = text.at(0);
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digit && !isDateSeparator(c, displayFormat()))
        return false;
    const QList<DatePart> parts = dateParts(this);
    if (parts.isEmpty())
        return false;
    if (!m_typed.isEmpty()) {
        const QStringList texts = typedParts(m_typed, parts, displayFormat());
        if (digit && texts.last().size() == parts.last().digits)
            m_typed.clear(); // a complete date: the digit begins the next one
    }
    if (m_typed.isEmpty()) {
        if (!digit)
            return true; // nothing typed yet: a separator does nothing
        m_start = typingStart();
    }
    m_typed += c;
    showTyped();
    return true;
}

void DateEdit::showTyped()
{
    const QList<DatePart> parts = dateParts(this);
    const QStringList texts = typedParts(m_typed, parts, displayFormat());
    setDate(typedDate(texts, parts, m_start));
    // the cursor after the part being typed
    int at = 0;
    for (int i = 0; i < texts.size(); ++i)
        if (!texts[i].isEmpty())
            at = i;
    setCurrentSection(parts[at].section);
    lineEdit()->deselect();
    lineEdit()->setCursorPosition(lineEdit()->cursorPosition() + texts[at].size());
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    if (typeKey(event)) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier && !m_typed.isEmpty()) {
        m_typed.chop(1);
        if (m_typed.isEmpty())
            setDate(m_start);
        else
            showTyped();
        event->accept();
        return;
    }
    if (!(event->key() >= Qt::Key_Shift && event->key() <= Qt::Key_ScrollLock))
        m_typed.clear(); // any other key ends the typing; a lone modifier does not
    QDateEdit::keyPressEvent(event);
}

void DateEdit::focusInEvent(QFocusEvent* event)
{
    m_typed.clear();
    QDateEdit::focusInEvent(event);
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lineEdit() && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        m_typed.clear();
    return QDateEdit::eventFilter(watched, event);
}

bool DateEdit::focusNextPrevChild(bool next)
{
    return QWidget::focusNextPrevChild(next); // not the date edit's own move between parts
}

DateEdit* makeDate(QWidget* owner, const char* name)
{
    return named(new DateEdit(owner), name);
}

namespace {
// The box's minimum, shown as blank text: the empty state.
const QDate kNoDateShown(1752, 12, 31);
} // namespace

OptionalDateEdit::OptionalDateEdit(QWidget* parent) : DateEdit(parent)
{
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
    DateEdit::stepBy(steps);
}

void OptionalDateEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        clear();
        event->accept();
        return;
    }
    DateEdit::keyPressEvent(event);
}

// Typing into an empty box writes over today's date.
QDate OptionalDateEdit::typingStart() const
{
    return isEmpty() ? QDate::currentDate() : date();
}

void OptionalDateEdit::mousePressEvent(QMouseEvent* event)
{
    DateEdit::mousePressEvent(event);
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
