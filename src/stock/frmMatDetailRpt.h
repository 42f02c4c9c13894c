#pragma once
// Material Detail Report: the grouped report of the material register in its kinds (every unit,
// the units held, the units written off as damaged or wasted) with the count of units and the
// cost summed unit by unit, and the fixed list of the units out for service.
#include "output/GroupedReport.h"

class QGroupBox;
class QRadioButton;

namespace vx::stock {

class frmMatDetailRpt : public GroupedReport {
    Q_OBJECT
public:
    enum Kind { MaterialList, CurrentStock, ServiceMaterial, Wastage };

    explicit frmMatDetailRpt(QWidget* parent = nullptr);

    QGroupBox* Frame2 = nullptr;
    QRadioButton* OptMaterial = nullptr;
    QRadioButton* OptCurrentStock = nullptr;
    QRadioButton* OptService = nullptr;
    QRadioButton* OptWastage = nullptr;

protected:
    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override;
    QString heading() const override;
    void clearMember() override;
    void reportKindChosen(int kind) override;
    bool secondViewChosen() const override;
    void buildSecondView() override;
    QStringList memberOrder(const QList<int>& ticked, bool keyed) const override;
};

} // namespace vx::stock
