#pragma once
// The bus collection and pending reports: grouped lists over one statement each.
#include "output/GroupedReport.h"

class QDateEdit;

namespace vx::transport {

// Bus fees received between two dates of the working year, net of each line's discount.
class frmBusFeesCollectionRpt : public GroupedReport {
    Q_OBJECT
public:
    explicit frmBusFeesCollectionRpt(QWidget* parent = nullptr);
    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;

protected:
    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override;
    QString heading() const override;
    void clearMember() override;
};

// What students owe for the bus in the working year as of a date.
class frmBusFeesPendingRpt : public GroupedReport {
    Q_OBJECT
public:
    explicit frmBusFeesPendingRpt(QWidget* parent = nullptr);
    QDateEdit* DtpPendingDate = nullptr;

protected:
    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override;
    QString heading() const override;
    void clearMember() override;
};

} // namespace vx::transport
