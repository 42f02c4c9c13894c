#pragma once
// The small school the pictures are taken on with --data, and the windows shown over it.
#include <QString>

class QWidget;

namespace vx::shots {

// Before the start-up: the class and section levels in use, classes I and II, section A and
// four students in I A (long names, so a cut name shows).
void addLevelsAndStudents();

// After the sign-in, through the product's services where there is one: attendance periods,
// the calendar with Sunday off and a day marked; class hours, the timetable's names and staff
// and I A's week; subjects, an exam and the marks of its papers; a salary month worked out;
// a supplier, items, a purchase and an issue; the library's open loans.
void addSchoolData();

// Books, the borrowing rules and two staff members' open loans, one a fortnight late.
void addLibraryLoans();

// The window as an office would have it open over that school: the class, paper, month or dates
// chosen and listed. Nothing for a window without such a step.
void showWithData(const QString& name, QWidget* window);

} // namespace vx::shots
