#pragma once
// Controls the student maintenance windows share.
class QGroupBox;
class QRadioButton;
class QWidget;

namespace vx::studentmaint {

// The batch's "Old Student" / "New Student" choice (OptOldStudent, OptNewStudent) in a frame of
// its own, neither chosen.
QGroupBox* makeOldNewChoice(QWidget* owner, QRadioButton** oldStudent, QRadioButton** newStudent);

} // namespace vx::studentmaint
