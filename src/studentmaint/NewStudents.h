#pragma once
// New students written in a batch (quick entry, import): each one's register row through
// SP_InsertStudentDetail and his placement of the year through SP_InsertStudentEduDet, inside
// the caller's transaction. No widgets.
#include "db/Sql.h"
#include "students/PlacementService.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <QSqlDatabase>

namespace vx::studentmaint {

// A refusal that belongs to one row of the caller's list (0-based).
class RowError : public DbError {
public:
    RowError(int row, const QString& message) : DbError(message), m_row(row) {}
    int row() const { return m_row; }

private:
    int m_row;
};

struct NewStudent {
    qint64 studentNo = 0;
    // SP_InsertStudentDetail parameters by name as the procedure names them ("ApplicationNo",
    // "Studentname", "DOB", ...); a missing text is '', a missing date NULL, RegNo 0,
    // Percentage 0, Edit and RTEStudent 'N'.
    QHash<QString, QVariant> detail;
    students::LevelNames levels;
    QString concessName;
};

// Writes the students in order. With afterEach (called with each student's number after his
// placement) every student is written on his own; without it the batch goes as two statements
// and, when one fails, is written again row by row to find the row. A refusal is a RowError
// with the procedure's message; the caller's transaction rolls everything back.
void insertNewStudents(QSqlDatabase db, const QList<NewStudent>& students, int studyYearId, int userId, bool log,
                       const std::function<void(qint64 studentNo)>& afterEach = {});

// Register references drawn as SP_InsertStudentDetail draws them, for a statement over a CTE r
// of the rows to write (numbered n from 1): the CTEs b, h and f, f(ref, n) each row's reference
// (the next numbers after the counter that no register row holds), the counter row locked; f is
// empty when the counter holds no number. referenceCounterSql: the update leaving the counter at
// the last reference drawn, made when the SQL condition holds.
QString newReferencesSql();
QString referenceCounterSql(const QString& when);

// Runs a batch statement that answers one boolean: true when it wrote every row (then logged
// when asked), false when it did not and the caller goes row by row to name the refusal.
bool runBatchStatement(QSqlDatabase db, const QString& sql, const QVariantList& values, bool log);

// The first number from `from` on that no register row holds.
qint64 nextFreeStudentNo(QSqlDatabase db, qint64 from);

// The working year's NewJoin, or 365 days earlier for old students; null when the year has none.
QDate batchJoinDate(QSqlDatabase db, int studyYearId, bool oldStudents);

} // namespace vx::studentmaint
