#pragma once
// What each student still owes on the school-fee rows of the working year that fell due before
// today, in the columns and groupings the user picks.
#include "output/GroupedReport.h"

namespace vx::feereports {

class frmStFeesPendingRpt : public GroupedReport {
    Q_OBJECT
public:
    explicit frmStFeesPendingRpt(QWidget* parent = nullptr);

protected:
    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override;
    QString heading() const override;
};

} // namespace vx::feereports
