#pragma once
// Cancellation of saved entries: lists the saved entries of one kind by date and cancels the
// selected one as a whole transaction (every row carrying its reference). A certificate also
// makes its student active again; a stock issue gives its quantities back to the pending rows.
#include "ui/Lookups.h"

#include <QDate>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;

namespace vx {
class Grid;
}

namespace vx::shell {

class frmCancelForm : public QWidget {
    Q_OBJECT
public:
    // The kinds, by their index in cboModule.
    enum Kind {
        KindStudentFees = 0,
        KindBusFees = 1,
        KindHostelFees = 2,
        KindOtherFees = 3,
        KindDayBook = 4,
        KindApplication = 5,
        KindTc = 6,
        KindActivityFees = 7,
        KindStockIssue = 8,
        KindAdvanceFees = 9,
    };

    // What a list is built from: the kind (-1 none), the dates and the tick.
    struct ListRequest {
        int kind = -1;
        QDate from;
        QDate to;
        bool cancelOnly = false;
    };

    explicit frmCancelForm(QWidget* parent = nullptr);

    QComboBox* cboModule = nullptr;
    QDateEdit* DtpDate = nullptr;
    QDateEdit* dtpToDate = nullptr;
    QCheckBox* chkCancelOnly = nullptr;
    Grid* msfView = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;

    void ClearForm();
    void cmdView_Click();
    // True when an entry was cancelled.
    bool cmdCancel_Click();
    void cmdPrint_Click();
    void cmdExcel_Click();
    void cmdExit_Click();

    // The lists of the ten kinds, built from the window's present choice.
    void StudentFeesCollection();
    void BusFeesCollection();
    void HostelFeesCollection();
    void OtherFeesCollection();
    void DayBookEntry();
    void ApplicationEntry();
    void TCEntry();
    void ActivityFeesCollection();
    void StockIssue();
    void AdvanceFeesCollection();

    // The list statement of a request (empty sql for no kind).
    static BoundSql listStatement(const ListRequest& request);
    // The request of the list on show (kind -1 before the first View).
    const ListRequest& shownList() const { return m_list; }

private:
    ListRequest currentRequest() const;
    void showList(const ListRequest& request);
    void viewKind(int kind);
    QString currentReference() const;

    ListRequest m_list;
};

} // namespace vx::shell
