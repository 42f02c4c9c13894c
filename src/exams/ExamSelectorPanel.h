#pragma once
// Selector pieces of the examination windows: level boxes keyed by entry id, exam and sub-exam
// pick lists.
#include <QString>

class QComboBox;

namespace vx::exams {

// Fills a box with the entries of a placement level, each keyed by its id.
void fillLevelBox(QComboBox* box, int level);
// The level id a box names: its chosen entry, else the entry of its text within the level;
// 0 for an empty box, -1 for a name the level lacks.
int levelBoxId(const QComboBox* box, int level);
// Exams (ExamMaster) or sub-exams (subExamMaster) keyed by id, in id order, none chosen.
void fillExamBox(QComboBox* box);
void fillSubExamBox(QComboBox* box);
// The chosen item's id (0 when none or the text names no item).
int chosenId(const QComboBox* box);

} // namespace vx::exams
