#pragma once
// The mark list views built in C++ from the mark selection: one row per student and exam,
// keyed by both. The normal view has a column per subject (its total over the sub-exams); the
// grade view per subject a column per sub-exam ("MATHS-T1"), then "-Tot" and "-Grd". Subjects
// are keyed by name (case and trailing blanks ignored), in SubRefid order; sub-exams by id.
#include "core/Money.h"
#include "exams/MarkSelection.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vx::exams {

enum class MarkViewKind { Normal, Grade };

// A pivot cell: a mark or total (none when the student has no mark for it) with its text as
// shown, or a grade's text.
struct MarkCell {
    std::optional<Money> value;
    QString text;
    bool isText = false;
};

struct MarkViewRow {
    int examId = 0;
    QString examName;
    QString admissionNo;
    qint64 studentNo = 0;
    QString studentName;
    QDate dateOfBirth;
    QString sex;
    QString className;
    QString sectionName;
    QString mobile;
    QList<MarkCell> cells; // one per pivot column
    Money total;
    std::optional<Money> attPer;
    std::optional<Money> totalAtt;
    QString result; // "PROMOTED" or "FAIL"
};

struct MarkView {
    QStringList columns; // the pivot columns
    QList<MarkViewRow> rows;
};

// The fixed columns before and after the pivot columns, as the grid shows them.
QStringList markViewLeadColumns();  // SNo, Examid, Examname, AdmissionNo, StudentNo, StudentName, DateofBirth
QStringList markViewTailColumns();  // Total, AttPer, TotalAtt, Result

// Builds a view. Rows: by exam name, then (grade view) boys first, the rest after, then name;
// the grade view stops with "Grade bands overlap at <value>" on overlapping stored bands.
MarkView buildMarkView(QSqlDatabase db, MarkViewKind kind, const MarkFilter& filter, int studyYearId);

// The grid's columns: the lead ones, the pivot ones, the tail ones.
int markViewColumnCount(const MarkView& view);
QString markViewHeading(const MarkView& view, int col);
// The cell text of a view row in a grid column, as the grid shows it.
QString markViewText(const MarkView& view, const MarkViewRow& row, int col);

// A sort key: a grid column and its heading when it was taken.
struct MarkSortKey {
    int col = 0;
    QString heading;
    bool set() const { return !heading.isEmpty(); }
};
// Sorts rows by up to two keys: numbers by value (none first), dates by date, text ignoring
// case. A key whose column has another heading in this view (taken from another view) is
// ignored.
void sortMarkView(MarkView& view, const MarkSortKey& first, const MarkSortKey& second);

// Attendance and result typed on a normal or grade view, written back to the student's
// placement of the working year.
struct PlacementFigures {
    qint64 studentNo = 0;
    QString attPer;   // digits
    QString totalAtt; // digits
    bool promoted = false;
};
// Needs the edit right ("Access Denied"). All rows or none; empty figures are 0, others must be
// plain numbers ("Invalid Amount").
void writeBackPlacements(QSqlDatabase db, const school::SessionContext& session, const QList<PlacementFigures>& rows);

} // namespace vx::exams
