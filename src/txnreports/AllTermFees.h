#pragma once
// The all-term fees report: per student of the working year each fee head and term, and each bus
// he rides, with what was due, collected and the balance, left in the connection's
// TempAllFeesDetail by sp_AllTermFeesDetail for "AllTermReport.rpt".
#include <QString>
#include <optional>
#include <QSqlDatabase>

namespace vx::txnreports {

struct AllTermRequest {
    int studyYearId = 0;
    QString className, sectionName; // entry names within their level; empty: every entry
    std::optional<qint64> studentNo; // the picked student; none: every student
};

void buildAllTermFees(QSqlDatabase db, const AllTermRequest& request);

} // namespace vx::txnreports
