#pragma once
// Staff Attendance Report: the stored absence days between two dates with the ticked columns,
// grouped by them with the days of absence totalled; F5 and Esc group the list.
#include "output/GroupedReport.h"

class QDateEdit;

namespace vx::staff {

class frmStaffAttendanceRpt : public GroupedReport {
    Q_OBJECT
public:
    explicit frmStaffAttendanceRpt(QWidget* parent = nullptr);

    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;

protected:
    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override;
    QString heading() const override;
    QStringList memberGroup() const override;
    void clearMember() override;
};

} // namespace vx::staff
