#pragma once
// Marks of one paper: a paper is an exam, a sub-exam (term) and a subject in one study year,
// numbered ExamSubID from the settings counter of that name.
#include "core/Money.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::exams {

struct PaperKey {
    int examId = 0;
    int subExamId = 0;
    int subRefId = 0;
    bool complete() const { return examId != 0 && subExamId != 0 && subRefId != 0; }
    bool operator==(const PaperKey&) const = default;
};

// What chooses an entry list: the class and section as level ids (0: any) and the paper.
struct MarkListChoice {
    int classId = 0;
    int sectionId = 0;
    PaperKey key;
    bool operator==(const MarkListChoice&) const = default;
};

// The saved values of a paper.
struct PaperValues {
    int examSubId = 0;
    Money maxMark;
    Money passMark;
    QDate examDate;
};

// A student's stored mark rows in a paper as a list read them: how many, the lowest mark and
// the lowest absent flag (none: no row, or a null column).
struct StoredMark {
    int rows = 0;
    std::optional<Money> mark;
    std::optional<QString> absent;
    bool operator==(const StoredMark&) const = default;
};

// A student of the entry list with the mark saved in that year's paper ("A" for absent, empty
// when none or no complete paper is chosen) and the rows it was read from.
struct MarkEntryRow {
    qint64 studentNo = 0;
    QString studentName;
    QString mark;
    StoredMark stored;
};

// An entry list as shown, kept for its save.
struct MarkList {
    bool listed = false;
    MarkListChoice choice;
    std::optional<PaperValues> paper; // the paper of the working year, when saved then
    QList<MarkEntryRow> rows;
};

// The active students placed in the year in the chosen class and section (0: any), by name,
// with the chosen paper's values and marks of that year.
MarkList listMarks(QSqlDatabase db, int studyYearId, const MarkListChoice& choice);

// The exam subjects of a placement, by SubRefID: subjects per class or per section narrow by
// the level id (0: none chosen), a group and sub-group by name.
struct SubjectChoice {
    int subRefId = 0;
    QString name;
};
struct SubjectFilter {
    bool perClass = false;
    int classId = 0;
    bool perSection = false;
    int sectionId = 0;
    QString group;
    QString subGroup;
};
QList<SubjectChoice> examSubjects(const SubjectFilter& filter);
// The subject groups of a class and the sub-groups of a group there, by name.
QStringList subjectGroups(int classId);
QStringList subjectSubGroups(int classId, const QString& group);

struct PaperInput {
    MarkListChoice choice; // as the boxes are at save
    QString maxMark;
    QString passMark;
    QDate examDate;
};

struct MarkRow {
    qint64 studentNo = 0;
    QString mark; // as typed: "A", empty or a number
};

// Saves the paper of the working year and the listed students' marks in one transaction and
// returns its number. Refusals, in this order: "Please Enter Exam Name", "Please Enter the
// Subject Name", "Please Enter Sub Term Name", kListChangedRefusal (nothing listed, the boxes
// changed since, or a student not on the list), "Invalid Amount" (maximum or pass mark),
// "Invalid Mark" (a pass mark above the maximum, a mark), kMarksChangedRefusal. Under the lock
// of the paper (a new one: of the table) the stored rows of the listed students are compared
// with what the list read; only marks and paper values that differ are written, and the
// paper's user and time are stamped when anything was. A new paper draws its number from the
// counter; a refused save leaves the counter as it was.
int saveMarks(QSqlDatabase db, const school::SessionContext& session, const MarkList& listed, const PaperInput& paper,
              const QList<MarkRow>& rows);

extern const QString kListChangedRefusal;
extern const QString kMarksChangedRefusal;

} // namespace vx::exams
