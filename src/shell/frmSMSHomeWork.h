#pragma once
// Homework SMS: lists the students of a class, takes the day's homework per subject in a small
// grid with an in-place editor, queues one free-text message per ticked student and logs the
// send in SmsSendList. The second tab lists the logged sends of a date range.
#include <QWidget>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace vx {
class Grid;
}

namespace vx::shell {

class frmSMSHomeWork : public QWidget {
    Q_OBJECT
public:
    explicit frmSMSHomeWork(QWidget* parent = nullptr);

    QTabWidget* SSSmsTab = nullptr;

    // Send SmS
    QGroupBox* fraYear = nullptr;
    QGroupBox* fraSemester = nullptr;
    QGroupBox* fraDepartment = nullptr;
    QGroupBox* fraClass = nullptr;
    QGroupBox* fraSection = nullptr;
    QComboBox* cboYear = nullptr;
    QComboBox* cboSemester = nullptr;
    QComboBox* cboDepartment = nullptr;
    QComboBox* cboClass = nullptr;
    QComboBox* cboSection = nullptr;
    QLabel* lblClass = nullptr;
    QLabel* lblSection = nullptr;
    QPushButton* cmdView = nullptr;
    Grid* msfView = nullptr;
    Grid* msfsmsSubject = nullptr;
    QLineEdit* txtAdd = nullptr;
    QLineEdit* txtsmsNo = nullptr;
    QPlainTextEdit* txtSMS = nullptr;
    QLineEdit* txtHeader = nullptr;
    QLineEdit* txtFooter = nullptr;
    QPlainTextEdit* txtSendSms = nullptr;
    QLabel* lblLength = nullptr;
    QPushButton* cmdSMSSend = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;

    // Sms Send Report
    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;
    QComboBox* cboSendClass = nullptr;
    QComboBox* cboSendSection = nullptr;
    QPushButton* cmdSendView = nullptr;
    Grid* msfSendView = nullptr;
    QPushButton* cmdSendPrint = nullptr;
    QPushButton* cmdSendExcel = nullptr;
    QPushButton* cmdSendExit = nullptr;

    void ClearForm();
    void SetSearchOption();
    // Student list and homework grid; false when no student was found.
    bool QryGen();
    void SmsSetting();
    // The log row of one send.

    void cmdView_Click();
    // The number of messages queued (0 when the send stopped or failed).
    int cmdSMSSend_Click();
    void cmdSendView_Click();
    void cmdPrint_Click();
    void cmdExcel_Click();
    void cmdExit_Click();
    void cmdSendPrint_Click();
    void cmdSendExcel_Click();
    void cmdSendExit_Click();

    void txtHeader_Change();
    void txtFooter_Change();
    void txtSendSms_Change();

    // Space toggles SendSMS of the current row, A ticks every row, U clears every row.
    void msfView_KeyDown(int key);
    // Opens the editor on a HomeWork cell.
    void msfsmsSubject_EnterCell();
    // Writes the editor back into its cell, then composes the message.
    void msfsmsSubject_LeaveCell();
    // Enter, arrows and Esc in the editor; true when the key was used.
    bool txtAdd_KeyDown(int key);

    // The homework row the editor is open on, or -1.
    int editRow() const { return m_editRow; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Leaves the edited cell, makes (row, col) current and enters it.
    void moveSubjectCell(int row, int col);
    void resetGrid(Grid* grid);
    void closeEditor();
    void setSendSmsColumn(const QString& value, int row);

    int m_editRow = -1;
    bool m_subjectsShown = false;
};

} // namespace vx::shell
