#pragma once
// Selector pieces of the examination windows: level boxes keyed by entry id, exam and sub-exam
// pick lists.
#include "exams/MarkSelection.h"

#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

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


// The selectors of the mark lists and reports: class, section, exam, subject, an optional sex
// box and the student list whose ticked students narrow the selection, then the window's
// options (a group named optionsName) and its View button. The subject list (the exam subjects
// of the class) and the student list are refilled when they take the focus.
class MarkSelectorPanel : public QWidget {
    Q_OBJECT
public:
    MarkSelectorPanel(QWidget* parent, bool withSex, const char* optionsName);

    // An option button of the window, added under the others.
    QRadioButton* addOption(const char* name, const char* caption);
    QPushButton* cmdView = nullptr;

    QLabel* lblClass = nullptr;
    QLabel* lblSection = nullptr;
    QComboBox* cboClass = nullptr;
    QComboBox* cboSection = nullptr;
    QComboBox* cboExam = nullptr;
    QComboBox* cboSubject = nullptr;
    QComboBox* cboMale = nullptr; // null without the sex box
    QListWidget* lstStudentName = nullptr;

    // Empties the boxes and refills the class, section, exam and sex lists.
    void clear();
    void fillSubjects();
    void fillStudents(int studyYearId);
    MarkFilter filter() const;
    // " Student Exam Mark List" with "CLASS : x" and "SECTION : y" when chosen.
    QString heading() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* m_options = nullptr;
};

} // namespace vx::exams
