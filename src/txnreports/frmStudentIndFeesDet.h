#pragma once
// "Quick Reports": the filters and buttons of the ready-made reports over students, fees,
// receipts and the cash day book. Each button fills its work table through a service and opens
// the report viewer; the fee ledger's list view shows in the grid frame over the window.
#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace vx {
class DateEdit;
class Grid;
class clsEventHandler;
}

namespace vx::txnreports {

struct FeeLedgerRequest;
struct QuickStudentFilter;
enum class BioTable;

class frmStudentIndFeesDet : public QWidget {
    Q_OBJECT
public:
    explicit frmStudentIndFeesDet(QWidget* parent = nullptr);

    // transaction band
    QGroupBox* Frame3 = nullptr;
    DateEdit* DtpDate = nullptr;
    DateEdit* dtpToDate = nullptr;
    QLabel* lblClasss = nullptr;
    QComboBox* cboSingleClass = nullptr;
    QComboBox* cboBillBook = nullptr;
    QComboBox* cboUser = nullptr;
    QCheckBox* chkInTB = nullptr;
    QCheckBox* chkAllYears = nullptr;
    QCheckBox* chkRelieveStudent = nullptr;
    QPushButton* cmdDOB = nullptr;
    QPushButton* cmdTodayTrans = nullptr;
    QPushButton* cmdBillNoSummary = nullptr;
    QPushButton* cmdAccTran = nullptr;
    QPushButton* cmdFeesSummary = nullptr;

    // student band
    QGroupBox* Frame2 = nullptr;
    QLabel* lblClass = nullptr;
    QComboBox* cboClass = nullptr;
    QLabel* lblSection = nullptr;
    QComboBox* cboSection = nullptr;
    QCheckBox* chkEntryDate = nullptr;
    DateEdit* dtpEntFromDate = nullptr;
    DateEdit* dtpEntryDate = nullptr;
    QListWidget* lstFeesName = nullptr;
    QComboBox* cboStudentName = nullptr;
    QPushButton* cmdFeesDetail = nullptr;
    QPushButton* cmdFeesListView = nullptr;
    QPushButton* cmdStudentFees = nullptr;
    QPushButton* cmdAllTermReport = nullptr;
    QPushButton* cmdFullFees = nullptr;
    QPushButton* cmdFullFeesSummary = nullptr;
    QPushButton* cmdBioData = nullptr;
    QPushButton* cmdAddress = nullptr;
    QPushButton* cmdCaste = nullptr;
    QPushButton* cmdStudentStrength = nullptr;
    QPushButton* cmdFullFeesTermWise = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdsemmarksheet = nullptr;

    // grid frame
    QFrame* fraView = nullptr;
    Grid* msfView = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdViewExit = nullptr;

public slots:
    void cmdAccTran_Click();
    void cmdBillNoSummary_Click();
    void cmdFeesSummary_Click();
    void cmdTodayTrans_Click();
    void cmdFeesDetail_Click();
    void cmdAllTermReport_Click();
    void cmdAddress_Click();
    void cmdDOB_Click();
    // asks "Caste=Yes or Community= No" first
    void cmdCaste_Click();
    void cmdStudentStrength_Click();
    void cmdStudentFees_Click();
    void cmdFullFeesSummary_Click();
    void cmdFeesListView_Click();
    void cmdPrint_Click();
    void cmdExcel_Click();
    void cmdViewExit_Click();
    // Rebuilds the student list from the working year's placements of the chosen class and section.
    void cboStudentName_GotFocus();

    // The ids of the ticked fee heads; none ticked: nullopt.
    std::optional<QList<qint64>> FeesidDet() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ClearForm();
    // The picked student: nullopt with no filter (an empty list or text); false when the text
    // names no entry of the list (the user was asked to choose).
    bool pickedStudent(std::optional<qint64>& studentNo);
    // The student filter of the lists and the ledgers' request; false as pickedStudent.
    bool studentFilter(QuickStudentFilter& filter);
    bool ledgerRequest(FeeLedgerRequest& request);
    bool buildLedger();
    void bioTable(BioTable table);
    void showReport(const QString& file);

    clsEventHandler* handler = nullptr;
};

} // namespace vx::txnreports
