#pragma once
// Study years: add a year, change the name and dates of one, list them all. A new year takes
// its id when it is saved, under a table lock, so two workstations never save the same id.
#include <QWidget>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace vx {
class Grid;
}

namespace vx::shell {

class frmStudyYear : public QWidget {
    Q_OBJECT
public:
    explicit frmStudyYear(QWidget* parent = nullptr);

    QLineEdit* txtStudyYearID = nullptr;
    QLineEdit* txtStudyYearName = nullptr;
    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;
    QDateEdit* DtpNewJoin = nullptr;
    Grid* msfView = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExit = nullptr;

    void ClearForm();
    void ViewGrid();
    void cmdEdit_Click();
    // True when a row was written.
    bool cmdSave_Click();
    void cmdCancel_Click();
    void cmdExcel_Click();
    void cmdPrint_Click();
    void cmdExit_Click();

    bool editMode() const { return m_edit; }

private:
    bool m_edit = false;
};

} // namespace vx::shell
