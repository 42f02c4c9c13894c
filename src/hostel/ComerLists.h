#pragma once
// The resident and participant lists: the year's hostel and activity enrolments with their dues
// (periods of the room or activity from joining until relieving), what was paid less discount,
// the discount and the balance, grouped by the ticked fields; narrowed by room or activity.
#include "school/ComerListReport.h"

#include <QSqlDatabase>
#include <QSqlQuery>

class QComboBox;

namespace vx::hostel {

// What distinguishes the two lists besides their registers.
struct ComerListDesign {
    const char* name;
    const char* title;
    const char* combo; // cboHostel, cboActivity
    ReportColumns columns;
    QSqlQuery (*names)(QSqlDatabase db); // the combo's names with their ids
};

class FamilyComerList : public school::ComerListReport {
    Q_OBJECT
protected:
    FamilyComerList(QWidget* parent, const ComerListDesign& design, const school::ComerListSource& source);

    QList<school::ComerMasterChoice> masterChoices() const override;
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

} // namespace vx::hostel
