#pragma once
// The day book: cash opening, the lines of every other account and the cash at the end, as a
// Summary of the period or per day (Date View, Detail View).
#include "accounts/AccountGrids.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QRadioButton;

namespace vx::accounts {

class frmDayBookReport : public AccountReportWindow {
    Q_OBJECT
public:
    explicit frmDayBookReport(QWidget* parent = nullptr);

    QRadioButton* OptSummary = nullptr;
    QRadioButton* OptDetail = nullptr;
    QRadioButton* OptDateView = nullptr;
    QComboBox* cboCompany = nullptr;
    QCheckBox* chkTrialBalance = nullptr;
    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;

    // False when nothing was shown.
    bool cmdView_Click() override;
};

} // namespace vx::accounts
