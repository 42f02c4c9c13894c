#pragma once
// Writing back the listed fee rows of students: each row is rewritten through
// sp_InsertStudentFeesDetail under its own number (concession and exclusion kept), all in one
// transaction. No number is drawn and no row is removed.
#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QSqlDatabase>

namespace vx::feesetup {

struct StudentFeeRow {
    qint64 studentNo = 0;
    qint64 feesRefno = 0;
    QString feesName;
    QString termName;
    Money amount;
    QDate entryDate; // null: written as NULL
    QDate lastDate;
};

// Refuses an empty list with "Nothing to save"; a procedure's refusal rolls every row back.
void saveStudentFeeRows(QSqlDatabase db, const QList<StudentFeeRow>& rows, int studyYearId, int userId);

} // namespace vx::feesetup
