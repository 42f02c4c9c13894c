#pragma once
// The attendance of a date range: the absentee list (the ticked columns, one row per group with
// an absent or leave period, TOTAL the share of absent periods) or, with "Present Detail View",
// every student's codes per working day and period with the counts and the percentage.
#include "attendance/AttendanceCounts.h"
#include "output/GroupedReport.h"

class QCheckBox;
class QDateEdit;

namespace vx::attendance {

class frmAttendanceReport : public GroupedReport {
    Q_OBJECT
public:
    explicit frmAttendanceReport(QWidget* parent = nullptr);

    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;
    QCheckBox* chkPresentDetView = nullptr;
    QCheckBox* chkPeriod = nullptr;

    // The periods read at load.
    const QList<AttendancePeriod>& periods() const { return m_periods; }

protected:
    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override;
    QString heading() const override;
    // The present detail view, or the message of a school without periods.
    bool secondViewChosen() const override;
    void buildSecondView() override;
    void clearMember() override;

private:
    void presentView();
    void colourCodes(int firstCol, int lastCol, int firstRow);

    QList<AttendancePeriod> m_periods;
};

} // namespace vx::attendance
