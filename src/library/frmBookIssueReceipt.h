#pragma once
// Library Book Issue and Receipt: lending copies to a student or member of staff (Book Issue)
// and taking them back with the late fine (Book Receive Entry); below the tabs the borrower's
// loans, or every open loan on the return page.
#include "library/LoanLists.h"
#include "output/ListMasterWindow.h"

class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace vx {
class DateEdit;
class PickList;
}

namespace vx::library {

class frmBookIssueReceipt : public ListMasterWindow {
    Q_OBJECT
public:
    explicit frmBookIssueReceipt(QWidget* parent = nullptr);

    enum Page { IssuePage = 0, ReturnPage = 1 };

    QTabWidget* SSTBookIssRecp = nullptr;
    QLineEdit* txtIssueNo = nullptr;
    DateEdit* DtpIssueDate = nullptr;
    QRadioButton* optStudent = nullptr;
    QRadioButton* OptStaff = nullptr;
    QLineEdit* txtID = nullptr;
    QLineEdit* txtName = nullptr;
    QLineEdit* txtIssueBookNo = nullptr;
    QLineEdit* txtIssueBookName = nullptr;
    Grid* msfSearch = nullptr;
    Grid* msfBookIssueDet = nullptr;

    QLineEdit* txtRecpNo = nullptr;
    DateEdit* dtpRecpDate = nullptr;
    QLineEdit* txtRecpBookNo = nullptr;
    QLineEdit* txtRecpBookName = nullptr;
    QLineEdit* txtLateDays = nullptr;
    QLineEdit* txtFine = nullptr;
    QLineEdit* txtTotal = nullptr;
    Grid* msfRecpSearch = nullptr;
    Grid* msfBookRecpDet = nullptr;

    void ClearForm() override;
    bool cmdSave_Click() override;
    void cmdEdit_Click() override {}

    // Enter in the number boxes.
    void lookUpBorrower();
    void lookUpCopy();
    void lookUpLoan();
    void confirmFine();
    // The loans list of the page shown.
    void ViewGrid();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BorrowerKind kind() const;
    void setGrids();
    void addIssueRow(const FoundCopy& copy);
    // fine as confirmed; shownFine the text the fine column shows (empty for none)
    void addReturnRow(const OpenLoan& loan, const QString& shownFine, Money fine);
    // The Total box's amount (0 when empty), or "Invalid Amount" shown and none.
    std::optional<Money> typedFine();
    void clearReturnEntry();
    void takeLoan(int row);
    void takeCopy(int row);
    QList<OpenLoan> loansTyped() const;
    void writeReturnRequest(const QString& tranRefno);

    PickList* m_issuePicks = nullptr;
    PickList* m_returnPicks = nullptr;
    bool m_dropLast = false;       // REPLACELASTDIGI
    qint64 m_pickedBookId = 0;     // the copy picked from the search grid
    qint64 m_loanBookId = 0;       // the loan picked: its title and issue
    qint64 m_loanIssueNo = 0;
    bool m_loanPicked = false;
    std::optional<OpenLoan> m_pending; // a loan waiting in the Total box
};

} // namespace vx::library
