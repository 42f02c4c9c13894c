#pragma once
// Students who owe fees of any kind as of a date: a term-and-fee cross-tab of one study year or
// of all years (per student or per class and section, or of relieved students), a fee-kind
// view per student with SMS marks or per class and section; pending-fee reminders by SMS.
//
// Another window may drive it: create it unseen (shell::windowInstance), set the level combos
// (found by object name), call cmdView_Click and read msfView, whose column 1 holds the student
// number in the one-year and all-years views (0 in caption, empty and totals rows).
#include "feereports/PendingReport.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace vx {
class Grid;
class LevelFilterBar;
class clsEventHandler;
} // namespace vx

namespace vx::feereports {

class FrmAllFeesPending : public QWidget {
    Q_OBJECT
public:
    explicit FrmAllFeesPending(QWidget* parent = nullptr);

    LevelFilterBar* levels = nullptr;
    QComboBox* cboStudyYear = nullptr;
    QRadioButton* optStudentWise = nullptr;
    QRadioButton* OptClassWise = nullptr;
    QRadioButton* OptSMSView = nullptr;
    QRadioButton* OptRelieve = nullptr;
    QRadioButton* optAllyear = nullptr;
    QRadioButton* OptSummary = nullptr;
    QCheckBox* chkFeesDetail = nullptr;
    QCheckBox* chkOldFeesDetail = nullptr;
    QCheckBox* chkBusFeesDetail = nullptr;
    QCheckBox* chkHostelFees = nullptr;
    QCheckBox* chkActivityFees = nullptr;
    QListWidget* LstTerm = nullptr;
    QListWidget* lstFeesName = nullptr;
    QDateEdit* dtpEntryDate = nullptr;
    QLineEdit* txtMaxBalance = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdSendSms = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;
    Grid* msfView = nullptr;

    // The view the grid was last built as (none before the first build).
    std::optional<PendingView> builtView() const { return m_built; }

public slots:
    // Builds the view the options choose; errors are shown and the grid keeps its content.
    void cmdView_Click();
    // Queues a reminder per marked student of the SMS view (one transaction of the SMS database).
    void cmdSendSms_Click();
    void cmdPrint_Click();
    void cmdExcel_Click();
    void cmdExit_Click();

public:
    // Space: marks or unmarks the current row in the fee-kind views.
    void gridKeyDown(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ClearForm();
    PendingRequest request();
    void build(PendingView view);
    void finishTermFee(PendingView view);
    void finishKinds(PendingView view);
    QString heading() const;

    clsEventHandler* m_handler = nullptr;
    std::optional<PendingView> m_built;
};

} // namespace vx::feereports
