#pragma once
// The bus user list: the year's bus enrolments with their dues, payments, concessions and
// balance, grouped by the ticked fields; narrowed by bus and area.
#include "school/ComerListReport.h"

class QComboBox;

namespace vx::transport {

class frmBusComerRpt : public school::ComerListReport {
    Q_OBJECT
public:
    explicit frmBusComerRpt(QWidget* parent = nullptr);

    QComboBox* cboBus = nullptr;
    QComboBox* cboArea = nullptr;

protected:
    QList<school::ComerMasterChoice> masterChoices() const override;
    QString heading() const override;
    void clearMember() override;
};

} // namespace vx::transport
