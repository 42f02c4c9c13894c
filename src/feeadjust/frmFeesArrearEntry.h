#pragma once
// Arrear entry: students of a class and section (or the hostel residents) loaded with a fee
// head, term and amount into an entry grid, adjusted, saved (ArrearEntry.h); the saved arrears
// listed with what was collected, and deleted while nothing was.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vx {
class Grid;
class GridCellEditor;
}

namespace vx::feeadjust {

class frmFeesArrearEntry : public QWidget {
    Q_OBJECT
public:
    enum Column {
        ColSNo = 0, ColStudentNo, ColStudentName, ColTerm, ColFees, ColAmount, ColFeesRefno, ColTermId, ColFeesId
    };

    explicit frmFeesArrearEntry(QWidget* parent = nullptr);

    QLabel* lblClass = nullptr;
    QLabel* lblSection = nullptr;
    QComboBox* cboClass = nullptr;
    QComboBox* cboSection = nullptr;
    QComboBox* cboFeesTerm = nullptr;
    QComboBox* cboFeesName = nullptr;
    QLineEdit* txtAmount = nullptr;
    QCheckBox* chkHostelcomer = nullptr;
    QCheckBox* chkOldYear = nullptr;
    QPushButton* cmdLoad = nullptr;
    Grid* msfEntry = nullptr;
    QLineEdit* txtAdd = nullptr;
    QTabWidget* ssvIEW = nullptr;
    Grid* msfSearch = nullptr;
    Grid* msfView = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;

    GridCellEditor* cellEditor() const { return m_editor; }

    void ClearForm();
    void cmdLoad_Click();
    // True when the grid was saved.
    bool cmdSave_Click();
    void cmdView_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void GridSetting();
    bool studentEntered(const QString& text);
    bool feesEntered(const QString& text);
    void listKey(int key);

    GridCellEditor* m_editor = nullptr;
};

} // namespace vx::feeadjust
