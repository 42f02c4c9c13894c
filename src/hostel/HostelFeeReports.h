#pragma once
// The hostel fee reports of the working year on the grouped report template (no sort keys):
// what was collected between two dates, and what residents still owe.
#include "output/GroupedReport.h"

class QDateEdit;

namespace vx::hostel {

// Hostel receipts of the working year dated between the two days (both included), not
// cancelled, on periods of the year, for students placed in the year; PaidAmount per group.
class frmHostelFeesCollectionRpt : public GroupedReport {
    Q_OBJECT
public:
    explicit frmHostelFeesCollectionRpt(QWidget* parent = nullptr);

    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;

protected:
    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override;
    QString heading() const override;
    void clearMember() override;
};

// Per resident and period of the working year: the period's amount when the stay (same room and
// year, not marked relieved) began on or before its entry date, less the year's valid payments
// on it; groups whose balance is not zero. Periods yet to come count.
class frmHostelFeesPendingRpt : public GroupedReport {
    Q_OBJECT
public:
    explicit frmHostelFeesPendingRpt(QWidget* parent = nullptr);

protected:
    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override;
    QString heading() const override;
};

} // namespace vx::hostel
