#pragma once
// The cancellation window: lists the saved entries of one kind by date and cancels the
// selected one through the cancellation service (CancellationService.h).
#include "shell/CancellationService.h"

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
    using ListRequest = CancelListRequest;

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

    // The request of the list on show (entry -1 before the first View).
    const ListRequest& shownList() const { return m_list; }

private:
    ListRequest currentRequest() const;
    void showList(const ListRequest& request);
    QString currentReference() const;

    ListRequest m_list;
};

} // namespace vx::shell
