#pragma once
// Stock Detail Report: "Stock Detail", each item's opening, purchases, issues and balance over a
// period, or "Issue Detail", the items issued in it grouped by the ticked columns with their
// summed IssueQty (F5/Esc sort keys).
#include "output/GroupedReport.h"

class QRadioButton;

namespace vx::stock {

class frmStockDetailRpt : public GroupedReport {
    Q_OBJECT
public:
    enum Kind { StockDetail, IssueDetail };

    explicit frmStockDetailRpt(QWidget* parent = nullptr);

    QRadioButton* OptStock = nullptr;
    QRadioButton* OptIssueDet = nullptr;
    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;

protected:
    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override;
    QString heading() const override;
    void clearMember() override;
    bool secondViewChosen() const override;
    void buildSecondView() override;
};

} // namespace vx::stock
