#pragma once
// The resident and participant lists: the year's hostel and activity enrolments with their dues
// (periods of the room or activity from joining until relieving), what was paid less discount,
// the discount and the balance, grouped by the ticked fields; narrowed by room or activity.
#include "output/ComerListReport.h"

class QComboBox;

namespace vx::hostel {

class frmHostelComerRpt : public ComerListReport {
    Q_OBJECT
public:
    explicit frmHostelComerRpt(QWidget* parent = nullptr);

    QComboBox* cboHostel = nullptr;

protected:
    QString masterFilter(QVariantList& values) const override;
    QString heading() const override;
    void clearMember() override;
};

class frmActivityComerRpt : public ComerListReport {
    Q_OBJECT
public:
    explicit frmActivityComerRpt(QWidget* parent = nullptr);

    QComboBox* cboActivity = nullptr;

protected:
    QString masterFilter(QVariantList& values) const override;
    QString heading() const override;
    void clearMember() override;
};

// The registers as the enrolment list reads them.
ComerListSource hostelComerSource();
ComerListSource activityComerSource();

} // namespace vx::hostel
