#pragma once
// The text of the label that names a control (its buddy), empty when none does.
#include <QLabel>
#include <QWidget>

namespace vx::test {

inline QString captionOf(const QWidget* field)
{
    for (const QLabel* l : field->window()->findChildren<QLabel*>())
        if (l->buddy() == field)
            return l->text();
    return QString();
}

} // namespace vx::test
