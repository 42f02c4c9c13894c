/*
 * Passes one report request to the stored procedure, which does the actual calculation.
 */
#include "txnreports/AllTermFees.h"

#include "db/Procedure.h"

namespace vx::txnreports {

void buildAllTermFees(QSqlDatabase db, const AllTermRequest& request)
{
    // Without a picked student the number goes as a null typed LongLong, so the parameter keeps
    // its integer type.
    callProcedure(db, QStringLiteral("sp_AllTermFeesDetail"),
                  {{QStringLiteral("@CLASSNAME"), request.className.trimmed()},
                   {QStringLiteral("@SECTIONNAME"), request.sectionName.trimmed()},
                   {QStringLiteral("@StudentName"), QString()},
                   {QStringLiteral("@STUDYYEARID"), request.studyYearId},
                   {QStringLiteral("@StudentNo"), request.studentNo ? QVariant(*request.studentNo) : QVariant(QMetaType(QMetaType::LongLong))}});
}

} // namespace vx::txnreports
