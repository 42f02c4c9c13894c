#include "ui/Controls.h"

#include <QCheckBox>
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

QDateEdit* makeDate(QWidget* owner, const char* name)
{
    auto* d = named(new QDateEdit(owner), name);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

} // namespace vx
