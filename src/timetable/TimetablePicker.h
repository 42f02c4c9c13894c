#pragma once
// The pick lists of the timetable windows: editable combo boxes of names with their ids.
#include <QString>

class QComboBox;
class QWidget;

namespace vx::timetable {

// An editable combo box that adds nothing typed to its list.
QComboBox* makePickList(QWidget* owner, const char* name);
// Fills it from a statement of name and id, nothing chosen.
void fillPickList(QComboBox* box, const QString& sql);
// The id of the entry whose name the box shows (letter case ignored); 0 for none.
int pickedId(const QComboBox* box);

} // namespace vx::timetable
