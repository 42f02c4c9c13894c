#pragma once
// New students entered in a batch with number, admission number and name, placed together in
// one class of the working year, optionally with the fee structure's dues. No widgets.
#include "students/PlacementService.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <QSqlDatabase>

namespace vx::studentmaint {

inline constexpr int kQuickAdmissionNoLength = 20; // StudentDetail.ApplicationNo
inline constexpr int kQuickNameLength = 60;        // StudentDetail.StudentName

struct QuickEntryRow {
    QString studentNo;   // the number shown
    QString admissionNo;
    QString name;
};

struct QuickEntry {
    QList<QuickEntryRow> rows;   // grid order; rows without number or name are passed over
    students::LevelNames levels; // the batch's placement
    std::optional<QChar> sex;    // 'M' or 'F'
    bool oldStudents = false;
    bool updateFees = false;
};

// The number the first row proposes: the StudentNo counter plus one, past numbers the register holds.
qint64 firstQuickEntryNo(QSqlDatabase db);
// The number a new row proposes after the row above.
qint64 nextQuickEntryNo(QSqlDatabase db, qint64 above);

// "Select Male or Female" without a sex; "Nothing to save" without a row to save; RowErrors
// naming the row: "AdmissionNo can hold at most 20 characters" (and "StudentName ... 60"),
// "Admission No is Already Exists" for an admission number that the register or an earlier row
// of the batch holds (trimmed, any case). Then one transaction: each row's
// register row (born on the save day, joined on the batch's join date) and placement, with
// updateFees the dues of the year's structure rows of his concession category and class, and the
// counter StudentNo raised to the highest number saved. Returns the students saved.
int saveQuickEntry(QSqlDatabase db, const QuickEntry& entry, int studyYearId, int userId, bool log);

inline const QString kAdmissionNoTaken = QStringLiteral("Admission No is Already Exists");

// Whether the register holds that admission number (trimmed, any case).
bool admissionNoTaken(QSqlDatabase db, const QString& admissionNo);

// The first of a batch's admission numbers that the register or an earlier number of the batch
// holds (trimmed, any case; empty ones pass): its index, or nullopt. One statement.
std::optional<qsizetype> firstTakenAdmissionNo(QSqlDatabase db, const QStringList& admissionNos);
// The first that an earlier number of the batch holds, without reading the register.
std::optional<qsizetype> firstRepeatedAdmissionNo(const QStringList& admissionNos);
// SQL: the key an admission number (an expression) is compared by: trimmed of blanks, lowered.
// registerAdmissionKeysSql: a subquery of the key (no) of every register row's admission number.
QString admissionKeySql(const QString& no);
QString registerAdmissionKeysSql();

} // namespace vx::studentmaint
