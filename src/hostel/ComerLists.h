#pragma once
// The resident and participant lists: the year's hostel and activity enrolments with their dues
// (periods of the room or activity from joining until relieving), what was paid less discount,
// the discount and the balance, grouped by the ticked fields; narrowed by room or activity.
#include "school/ComerListReport.h"

class QComboBox;

namespace vx::hostel {

// What distinguishes the two lists besides their tables.
struct ComerListDesign {
    const char* name;
    const char* title;
    const char* combo;      // cboHostel, cboActivity
    QString masterCaption;  // RoomName, ActivityFeesName
    QString joinedCaption;  // doj, DateofJoin
    QString namesSql;       // the combo's names with their ids
    QString idColumn;       // the enrolment's column of that id
    QString byNameSql;      // the ids of a typed name (one bound value)
};

class FamilyComerList : public school::ComerListReport {
    Q_OBJECT
protected:
    FamilyComerList(QWidget* parent, const ComerListDesign& design, const school::ComerListSource& source);

    QString masterFilter(QVariantList& values) const override;
    void clearMember() override;

    QComboBox* m_names = nullptr;

private:
    ComerListDesign m_design;
};

class frmHostelComerRpt : public FamilyComerList {
    Q_OBJECT
public:
    explicit frmHostelComerRpt(QWidget* parent = nullptr);

    QComboBox* cboHostel = nullptr;

protected:
    QString heading() const override;
};

class frmActivityComerRpt : public FamilyComerList {
    Q_OBJECT
public:
    explicit frmActivityComerRpt(QWidget* parent = nullptr);

    QComboBox* cboActivity = nullptr;

protected:
    QString heading() const override;
};

// The registers as the enrolment list reads them.
school::ComerListSource hostelComerSource();
school::ComerListSource activityComerSource();

} // namespace vx::hostel
