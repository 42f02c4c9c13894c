#pragma once
// Every school-fee due of the chosen students with amount, paid, discount and balance, grouped
// as the user picks; or, with "All Report", one row per student with the school-fee and bus-fee
// position as of a date under a two-row caption.
#include "output/GroupedReport.h"

class QCheckBox;
class QDateEdit;

namespace vx::feereports {

class frmStudentDetFeesRpt : public GroupedReport {
    Q_OBJECT
public:
    explicit frmStudentDetFeesRpt(QWidget* parent = nullptr);

    QDateEdit* dtpDate = nullptr;
    QCheckBox* chkAllReport = nullptr;

protected:
    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override;
    QString heading() const override;
    bool secondViewChosen() const override;
    void buildSecondView() override;
};

} // namespace vx::feereports
