#pragma once
// Application, New Join and Relieve Student Report: the working year's new joins, relieved
// students or applications in a period, by class and section, with the fields ticked.
#include "output/GroupedReport.h"
#include "studentreports/JoinLists.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QRadioButton;

namespace vx::studentreports {

class frmNewJoinRpt : public GroupedReport {
    Q_OBJECT
public:
    explicit frmNewJoinRpt(QWidget* parent = nullptr);

    QGroupBox* fraKind = nullptr;
    QRadioButton* OptApplication = nullptr;
    QRadioButton* OptNewJoin = nullptr;
    QRadioButton* OptRelieve = nullptr;
    QCheckBox* chkLongLeave = nullptr;
    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;

protected:
    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override;
    QString heading() const override;
    void clearMember() override;
    QList<ReportField> leadingColumns() const override;
    bool fieldOffered(const ReportField& field) const override;

private:
    JoinListChoice choice() const;
};

} // namespace vx::studentreports
