#pragma once
// Placement of students per study year: the batch save of the placement window, its search, the
// look-up of a typed student number and the pick-list queries. No widgets.
#include "db/LookupQueries.h"

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace vx::students {

using LevelNames = std::array<QString, 5>; // year, semester, department, class, section

// One row of the entry grid as typed.
struct PlacementRow {
    QString studentNo;
    QString studentName; // filled by the look-up
    QString rollNo;
    LevelNames levels;
    // The student's placement of the year as the window read it (the search's or the look-up's
    // placementListedSql), empty when he had no active one.
    QString listed;
};

// A text of the placement row t: student, roll number and level ids. The window keeps it for
// each row it lists, and the save compares it with the row as it stands.
QString placementListedSql(const QString& t);

// The rows a save sends: every row but the last when the last has no student name.
QList<PlacementRow> placementRowsToSend(const QList<PlacementRow>& rows);

// One placement to write, as SP_InsertStudentEduDet takes it: no student number for a cell that
// is none, no roll number for NULL, names of the levels, fee plan and concession (empty: kept
// from the student's placement of the year), and the placement as it was read (placementListedSql,
// empty: none active; no value: not checked, for students the caller has just registered).
struct PlacementWrite {
    std::optional<qint64> studentNo;
    std::optional<int> rollNo;
    LevelNames levels;
    QString feesPlan, concession;
    std::optional<QString> listed;
};

// Leaves, in the caller's transaction, the placements SP_InsertStudentEduDet leaves row by row,
// in one statement: every row or a refusal (the first refusing row's message), a student sent
// twice placed by his last row. Only students whose placement differs are written: a single row
// of the year is updated in place, several are replaced by one; a student who already stands as
// sent keeps his row untouched. A student whose placement is no longer the one read, or is
// changed by another workstation while the statement runs, is refused with kPlacementChanged
// (his number) before anything stays written; students read without an active placement are
// locked first (receipts::lockStudents), so two workstations never both place one anew. With
// log set the statement is written to the statement log.
void writePlacements(const QList<PlacementWrite>& rows, int studyYearId, int userId, bool log);
inline const QString kPlacementChanged = QStringLiteral("The Placement of Student No %1 has changed, press Search");

// How SP_InsertStudentEduDet looks a level name up, for every writer of placements: whether the
// entry is wanted (named, or its level in use) and the entry found (the highest of the name
// within its level). level and name are SQL expressions, the name of the procedure's type.
QString placementEntryWantedSql(const QString& level, const QString& name);
QString placementEntryIdSql(const QString& level, const QString& name);
// The procedure's message for a refusal code: 0 the student, 1 .. 5 a level.
QString placementRefusal(int code);

// Replaces each sent row's placement for the study year as SP_InsertStudentEduDet does row by
// row, set-based in one transaction (writePlacements, each row checked against its listed
// placement): all rows or none, the first refusing row's message, a student sent twice placed by
// his last row, fee plan and concession kept from his placement. Roll numbers take their leading
// number ("12A" is 12, "" is 0; one beyond the int column is refused with "Invalid Roll No");
// level names are trimmed; a student cell that is no number is refused with the procedure's
// "Please Select Valid Student". Returns the rows sent (0: nothing written).
int savePlacements(const QList<PlacementRow>& rows, int studyYearId, int userId);
inline const QString kNothingToSave = QStringLiteral("There is no row to save; nothing was saved");

// A typed student number: his active placement of the year (placed true, every field), else
// the register row of an active student (name only), else nothing. Text that is not a whole
// number finds nobody.
struct StudentLookup {
    bool placed = false;
    QString name;
    QString rollNo;
    LevelNames levels;
    QString listed; // placementListedSql of the placement, empty when not placed
};
std::optional<StudentLookup> lookUpStudent(const QString& studentNo, int studyYearId);

// The active placements of the year matching the level filters (empty: any), each name resolved
// within its level: SNo, StudentNo, StudentName, RollNo and the five level names, ordered by the
// level ids and the name; each row's placementListedSql as its value "Listed".
BoundSql placementSearchSql(const LevelNames& filters, int studyYearId);

// The pick list: students by the start of the name (placement not withdrawn) or of the number
// (column 1), entries of a level by the start of the name (columns 4 to 8), nothing otherwise.
std::optional<BoundSql> placementPickSql(int col, const QString& text);

// Whether the text is a student number (digits, blanks around allowed).
std::optional<qint64> studentNumber(QStringView text);
inline std::optional<qint64> studentNumber(const QString& text)
{
    return studentNumber(QStringView(text));
}

} // namespace vx::students
