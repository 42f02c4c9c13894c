#pragma once
// Standing amounts of the manual heads and the four salary attributes of one member: the member
// is chosen with Enter on the staff list (painted green), amounts typed in place, attributes
// toggled with Space.
#include <QWidget>

class QPushButton;
class QLineEdit;

namespace vx {
class Grid;
class GridCellEditor;
}

namespace vx::staff {

class frmStaffSalaryDetail : public QWidget {
    Q_OBJECT
public:
    explicit frmStaffSalaryDetail(QWidget* parent = nullptr);

    Grid* msfStaffDetail = nullptr;
    Grid* msfSalaryDetail = nullptr;
    QLineEdit* txtAdd = nullptr;
    Grid* msfAttributes = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdExit = nullptr;

    void ClearForm();
    void chooseMember(int row);
    bool cmdSave_Click();
    qint64 chosenStaff() const { return m_staffId; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SalaryDetail();
    void FillAttributes();

    GridCellEditor* m_editor = nullptr;
    qint64 m_staffId = 0;
};

} // namespace vx::staff
