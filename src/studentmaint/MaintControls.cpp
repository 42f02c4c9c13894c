/*
 * Builds the framed pair of radio buttons and hands both back through the pointer arguments, which
 * must not be null; owner is the frame's parent, and the frame is the parent of the buttons.
 */
#include "studentmaint/MaintControls.h"

#include "ui/Controls.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace vx::studentmaint {

QGroupBox* makeOldNewChoice(QWidget* owner, QRadioButton** oldStudent, QRadioButton** newStudent)
{
    auto* box = named(new QGroupBox(owner), "fraOldNew");
    *oldStudent = named(new QRadioButton(QStringLiteral("Old Student"), box), "OptOldStudent");
    *newStudent = named(new QRadioButton(QStringLiteral("New Student"), box), "OptNewStudent");
    auto* row = new QHBoxLayout(box);
    row->addWidget(*oldStudent);
    row->addWidget(*newStudent);
    return box;
}

} // namespace vx::studentmaint
