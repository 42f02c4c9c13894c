#pragma once
// Staff Detail Report: the staff register with the ticked columns, optionally only birthdays in a
// range and each member's qualifications as rows under it, grouped by F5 and Esc, and a free-text
// SMS to the flagged rows.
#include "output/GroupedReport.h"

#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;

namespace vx {
class ContactListSms;
}

namespace vx::staff {

class frmStaffDetailReport : public GroupedReport {
    Q_OBJECT
public:
    explicit frmStaffDetailReport(QWidget* parent = nullptr);
    ~frmStaffDetailReport() override;

    QCheckBox* chkDOB = nullptr;
    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* DtpToDate = nullptr;
    QGroupBox* fraSMS = nullptr;
    QLineEdit* txtSMS = nullptr;
    QPushButton* cmdSMSSend = nullptr;

public slots:
    void cmdSMSSend_Click();

protected:
    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override;
    QString heading() const override;
    QString listOrder(const QStringList& tickedAliases) const override;
    bool fieldOffered(const ReportField& field) const override;
    void clearMember() override;
    void adjustTicks() override;
    void afterFill() override;
    void spaceKeyDown() override;

private:
    bool qualificationsTicked() const;

    std::unique_ptr<ContactListSms> m_sms;
};

} // namespace vx::staff
