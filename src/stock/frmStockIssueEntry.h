#pragma once
// Stock issue: lines filled from a class bundle, from what a student is still owed, or typed one
// by one for a student or another receiver; Save writes the issue and asks for its bill. Edit
// and Print show the day's issues: P reprints a bill, E loads an issue for editing.
#include "stock/StockIssueService.h"
#include "ui/MasterWindow.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vx {
class GridCellEditor;
class PickList;
}

namespace vx::stock {

class frmStockIssueEntry : public MasterWindow {
    Q_OBJECT
public:
    enum Col { kSNo, kItemId, kItemName, kQty, kPendId, kCols };

    explicit frmStockIssueEntry(QWidget* parent = nullptr);

    QLineEdit* txtIssueNo = nullptr;
    QDateEdit* DtpIssueDate = nullptr;
    QLabel* lblClass = nullptr;
    QLabel* lblSection = nullptr;
    QComboBox* cboClass = nullptr;
    QComboBox* cboSection = nullptr;
    QRadioButton* OptBulkIssue = nullptr;
    QRadioButton* OptPendingIssue = nullptr;
    QRadioButton* OptIndividual = nullptr;
    QRadioButton* OptOthers = nullptr;
    QLineEdit* txtStudentNo = nullptr;
    QLineEdit* txtStudentName = nullptr;
    QLabel* lblClassDet4 = nullptr;
    QLabel* lblClassDet5 = nullptr;
    QLineEdit* txtOtherDet = nullptr;
    Grid* msfEntry = nullptr;
    Grid* msfSearch = nullptr;
    QFrame* fraView = nullptr;
    QLineEdit* txtAdd = nullptr;

    GridCellEditor* editor() const { return m_editor; }

    void ClearForm() override;
    bool cmdSave_Click() override;
    void cmdEdit_Click() override { BillView(); }
    void cmdPrint_Click() override { BillView(); }
    void cmdExcel_Click() override {}
    void BillView();
    // Enter in the student number or Others box: the lines of the mode, then the editor.
    void fillLines();
    // Enter in the student number box: the lines, then the student's name and placement.
    void takeStudent();
    // P on the day's list: the bill of the current row again.
    void reprint();
    // E on the day's list: the issue of the current row for editing.
    void loadIssue();

    bool editMode() const { return !m_editRefno.isEmpty(); }
    IssueInput input() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GridSetting();
    void showLines(const QList<IssueLineRow>& rows);
    bool confirmItem(const QString& text);
    bool confirmQty(const QString& text);

    GridCellEditor* m_editor = nullptr;
    PickList* m_picker = nullptr;
    QString m_editRefno;
};

} // namespace vx::stock
