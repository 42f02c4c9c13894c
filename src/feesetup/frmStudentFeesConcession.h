#pragma once
// Concessions and exclusions typed into a grid of the working year's fee rows, saved together;
// and the report of the rows that carry either.
#include "feesetup/FeeRowFilterPanel.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace vx {
class Grid;
class GridCellEditor;
class clsEventHandler;
} // namespace vx

namespace vx::feesetup {

class frmStudentFeesConcession : public QWidget {
    Q_OBJECT
public:
    // Entry grid columns.
    enum Col { ColSNo = 0, ColStudentNo, ColStudentName, ColFeesRefno, ColFeesName, ColFeesTerm, ColEntryDate,
               ColLastDate, ColFeesAmount, ColConcession, ColExclusion, ColPaid, ColPayable, ColCount };

    // Throws DbError "Please Enter Fees Master" when there is no fee head.
    explicit frmStudentFeesConcession(QWidget* parent = nullptr);

    FeeRowFilterPanel* filters = nullptr; // levels, student, term, fee, new students
    QPushButton* cmdSearch = nullptr;
    Grid* msfEntry = nullptr;
    QLineEdit* txtAdd = nullptr;
    Grid* msfView = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;

    GridCellEditor* editor() const { return m_editor; }

    void ClearForm();
    void cmdSearch_Click();
    // True when the listed rows were written.
    bool cmdSave_Click();
    // True when the report shows rows.
    bool cmdView_Click();
    void cmdPrint_Click();
    void cmdExcel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setGrid();
    void SetFocusFunc();
    bool amountTyped(int row, int col, const QString& text);
    void amountLeft(int row, int col);

    GridCellEditor* m_editor = nullptr;
    clsEventHandler* m_handler = nullptr;
};

} // namespace vx::feesetup
