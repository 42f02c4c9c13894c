#pragma once
// School-fee receipts of the working year between two dates, net of discount, in the columns
// and groupings the user picks; or, with "Fees Detail Report", each fee row's amount, what was
// paid on it and the balance.
#include "output/GroupedReport.h"

class QCheckBox;
class QDateEdit;

namespace vx::feereports {

class frmFeesCollectionRpt : public GroupedReport {
    Q_OBJECT
public:
    explicit frmFeesCollectionRpt(QWidget* parent = nullptr);

    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;
    QCheckBox* chkFeesDetaiReport = nullptr;
    QCheckBox* chkPendingDet = nullptr;

protected:
    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override;
    QString heading() const override;
    bool secondViewChosen() const override;
    void buildSecondView() override;
    void clearMember() override;

private:
    QString headingTail() const;
};

} // namespace vx::feereports
