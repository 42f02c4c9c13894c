#pragma once
// Relieving a student of the working year with a transfer certificate: the student found by
// number, name or admission number, his open dues, the certificate data and fees, the save with
// its receipt; the certificates of a receipt date listed, reprinted (P) and printed (T, N, C).
#include "receipts/CollectionContext.h"
#include "receipts/OpenDuesGrid.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vx {
class Grid;
class LevelFilterBar;
}


namespace vx::studentmaint {

class frmRelieveEntry : public QWidget {
    Q_OBJECT
public:
    explicit frmRelieveEntry(QWidget* parent = nullptr);

    QLineEdit* txtStudentNo = nullptr;
    QLineEdit* txtStudentName = nullptr;
    QLabel* lblClassDet[5] = {};
    QLineEdit* txtRecpNo = nullptr;
    QDateEdit* dtpRecpDate = nullptr;
    QDateEdit* DtpRelieveDate = nullptr;
    QDateEdit* dtpTCApplDate = nullptr;
    QDateEdit* DtpTCIssueDate = nullptr;
    QComboBox* cboRelieve = nullptr;
    QCheckBox* chkLongLeave = nullptr;
    QLineEdit* txtTCNo = nullptr;
    QLineEdit* txtReason = nullptr;
    QLineEdit* txtOtherFees = nullptr;
    QLineEdit* txtTCFees = nullptr;
    QLineEdit* txtPendingFees = nullptr;
    QTabWidget* SSTFeesDetail = nullptr;
    receipts::OpenDuesGrid* msfFeesDetail = nullptr;
    Grid* msfCollectionDet = nullptr;
    Grid* msfFees = nullptr;
    Grid* msfSearch = nullptr;
    Grid* msfView = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdReceipt = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;
    LevelFilterBar* levels() const { return m_levels; }

    enum Tab { TabPending, TabLastPaid, TabCurrentPaid, TabStudentList, TabIssued };

    void ClearForm();
    void SetSearchOption();
    // Enter in "Student No": loads the student of the typed number.
    void selectStudent();
    // True when the certificate was saved.
    bool cmdSave_Click();
    // "&Print": the list of the receipt date, shown.
    void cmdReceipt_Click();
    void ViewGrid();
    // The keys of the list: P reprint, T, N, C certificates.
    void listKey(int key);
    qint64 loadedStudent() const { return m_loaded; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class SearchOwner { None, StudentNo, Reason, TcNo };
    void GridSetting();
    void fillStudentFeesBalance(qint64 studentNo);
    void searchStudents(bool typing);
    void takeSearchLine();
    void printCertificate(int key, const QString& tranRefno);

    LevelFilterBar* m_levels = nullptr;
    receipts::CollectionContext m_context;
    bool m_bookMode = false;
    qint64 m_loaded = 0;
    SearchOwner m_owner = SearchOwner::None;
};

} // namespace vx::studentmaint
