#pragma once
// All Student Detail Report: the year's students with any of the register fields, optionally
// only those whose birthday falls in a range, with photos, grouped by up to two columns, and a
// free-text SMS to the flagged rows.
#include "output/GroupedReport.h"

#include "db/SavedReportLayouts.h"

#include <memory>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;

namespace vx {
class ContactListSms;
}

namespace vx::studentreports {

class frmAllStudentDetailRpt : public GroupedReport {
    Q_OBJECT
public:
    explicit frmAllStudentDetailRpt(QWidget* parent = nullptr);
    ~frmAllStudentDetailRpt() override;

    QListWidget* lstRptName = nullptr;
    QPushButton* cmdDefault = nullptr;
    QCheckBox* chkDOB = nullptr;
    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* DtpToDate = nullptr;
    QGroupBox* fraSMS = nullptr;
    QLineEdit* txtSMS = nullptr;
    QPushButton* cmdSMSSend = nullptr;

public slots:
    void cmdSMSSend_Click();
    // Saved layouts: Add Default, a double click on a name, Delete on a name.
    void cmdDefault_Click();
    void lstRptName_DblClick();
    void lstRptName_KeyDown(int key);
    void LoadDefaultRpt();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override;
    QString heading() const override;
    QString listOrder(const QStringList& tickedAliases) const override;
    void clearMember() override;
    void adjustTicks() override;
    void afterFill() override;
    void spaceKeyDown() override;

private:
    SavedReportLayouts layouts() const;

    std::unique_ptr<ContactListSms> m_sms;
};

} // namespace vx::studentreports
