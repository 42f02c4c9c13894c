/*
 * Sends a list of student fee rows to the database, one stored-procedure call per row, with the
 * same study year and user on each.
 */
#include "feesetup/StudentFeeRowsService.h"

#include "db/Connection.h"
#include "db/Procedure.h"
#include "db/Sql.h"
#include "db/SqlValues.h"

namespace vx::feesetup {


void saveStudentFeeRows(QSqlDatabase db, const QList<StudentFeeRow>& rows, int studyYearId, int userId)
{
    // Tested before the transaction opens, so an empty list is not reported as a save that wrote
    // nothing.
    if (rows.isEmpty())
        throw DbError(QStringLiteral("Nothing to save"));
    runInTransaction(db, [&] {
        // If the third of five calls throws, the loop ends there and the first two are undone.
        for (const StudentFeeRow& r : rows)
            callProcedure(db, QStringLiteral("sp_InsertStudentFeesDetail"),
                          {{QStringLiteral("StudentNo"), r.studentNo},
                           {QStringLiteral("FeesRefno"), r.feesRefno},
                           {QStringLiteral("FeesName"), r.feesName},
                           {QStringLiteral("FeesTermname"), r.termName},
                           {QStringLiteral("FeesAmount"), r.amount.toVariant()},
                           {QStringLiteral("EntryDate"), dateOrNull(r.entryDate)},
                           {QStringLiteral("LastDate"), dateOrNull(r.lastDate)},
                           {QStringLiteral("StudyYearid"), studyYearId},
                           {QStringLiteral("Userid"), userId}});
    });
}

} // namespace vx::feesetup
