#pragma once
// Building a window's controls with their specified names.
#include <QString>

class QCheckBox;
class QDateEdit;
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
// A date box shown dd/MM/yyyy with a calendar.
QDateEdit* makeDate(QWidget* owner, const char* name);

} // namespace vx
