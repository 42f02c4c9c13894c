#pragma once
// Marks of one paper: a paper is an exam, a sub-exam (term) and a subject in one study year,
// numbered ExamSubID from the settings counter of that name.
#include "core/Money.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace vx::exams {

struct PaperKey {
    int examId = 0;
    int subExamId = 0;
    int subRefId = 0;
    bool complete() const { return examId != 0 && subExamId != 0 && subRefId != 0; }
};

// The saved values of a paper.
struct PaperValues {
    int examSubId = 0;
    Money maxMark;
    Money passMark;
    QDate examDate;
};

// The paper of a year, when saved.
std::optional<PaperValues> loadPaper(int studyYearId, const PaperKey& key);

// A student of the entry list with the mark saved in that year's paper ("A" for absent, empty
// when none or no complete paper is chosen).
struct MarkEntryRow {
    qint64 studentNo = 0;
    QString studentName;
    QString mark;
};

// The active students placed in the year in a class and section (0: any), by name.
QList<MarkEntryRow> loadMarkEntryRows(int studyYearId, int classId, int sectionId, const PaperKey& key);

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
    PaperKey key;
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
// Subject Name", "Please Enter Sub Term Name", "Invalid Amount" (maximum or pass mark),
// "Invalid Mark". A new paper draws its number from the counter under the table's lock; a
// refused save leaves the counter as it was.
int saveMarks(const school::SessionContext& session, const PaperInput& paper, const QList<MarkRow>& rows);

} // namespace vx::exams
