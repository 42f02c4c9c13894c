#pragma once
// Building a window's controls with their specified names.
#include <QDate>
#include <QDateEdit>
#include <QString>
#include <initializer_list>
#include <utility>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vx {

template <typename T>
T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* makeLabel(QWidget* owner, const char* name, const char* text);
QLineEdit* makeEdit(QWidget* owner, const char* name);
QCheckBox* makeCheck(QWidget* owner, const char* name, const char* text);
// Not an auto-default button: Enter in a box moves the focus instead of pressing it.
QPushButton* makeButton(QWidget* owner, const char* name, const char* text);
// A row with the buttons at its right end, in the given order.
QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons);
// Keys that press the window's buttons wherever the focus is inside it:
// bindKeys(this, {{Qt::Key_F2, cmdSave}, {Qt::Key_F12, cmdExit}}).
void bindKeys(QWidget* window, std::initializer_list<std::pair<Qt::Key, QPushButton*>> keys);
// A date box shown dd/MM/yyyy with a calendar. Typed digits fill the date from its first part
// on, wherever the cursor is: "05032024" and "05/03/2024" both give 5 March 2024. A part not yet
// typed keeps its value (the year until all its digits are typed); a separator ('/', '-', '.' or
// the format's own) closes a part early, so "5/3/2024" works too. Any other key, a click or the
// focus coming back ends the typing; a digit after a complete date starts a new one. Tab and
// Shift+Tab leave the box (the arrow keys move between its parts).
class DateEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

protected:
    // The date a typed date starts from: the one shown.
    virtual QDate typingStart() const;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    bool typeKey(QKeyEvent* event);
    void showTyped();

    QString m_typed; // the keys of the present typing, empty when none
    QDate m_start;
};

DateEdit* makeDate(QWidget* owner, const char* name);

// A date box that may be empty: value() is a null QDate while it shows nothing. Delete empties
// it; typing, the arrows or the calendar set a date again (an empty box starts from today).
// Dates before 1753 cannot be held.
class OptionalDateEdit : public DateEdit {
    Q_OBJECT
public:
    explicit OptionalDateEdit(QWidget* parent = nullptr);
    QDate value() const;
    bool isEmpty() const;
    // A null or earlier date empties the box.
    void setValue(const QDate& date);
    void clear() override;
    void stepBy(int steps) override;
signals:
    // The new value, null when the box was emptied.
    void valueChanged(const QDate& date);
protected:
    QDate typingStart() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};

// makeDate's box with an empty state; it starts empty.
OptionalDateEdit* makeOptionalDate(QWidget* owner, const char* name);

} // namespace vx
