#pragma once
// The enrolment window: a student and a master (area and bus, room, activity) picked through one
// search grid, a join date and Save; the year's enrolments listed and grouped, Delete on a row to
// relieve it, M for the batch relieve and F5 for the second order where the register has them.
// Everything that reads or writes goes through an EnrolmentRegister; the window only gathers,
// calls and shows.
//
//     frmBusComer::frmBusComer(QWidget* parent)
//         : ComerEntryScreen(parent, busComerDesign(), std::make_unique<BusRegister>(gConn(), ...)) {}
//
// Print and Excel hand msfView to the output layer, which the window supplies.
#include "school/EnrolmentRegister.h"

#include <QWidget>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {
class Grid;
class clsEventHandler;
} // namespace vx

namespace vx::school {

// Names and captions of the window's parts. Parts left empty (nullptr) are not built.
struct ComerScreenDesign {
    const char* name = "";
    const char* caption = "";
    const char* masterBox = "txtAreaName";
    const char* masterLabel = "Area Name";
    const char* dependentBox = nullptr;  // an editable combo of the master's choices (cboBus)
    const char* dependentLabel = nullptr;
    const char* optionBox = nullptr;     // a check box sent with the join (ChkSingleTrip)
    const char* optionLabel = nullptr;
    const char* placesBox = nullptr;     // free places, shown on Enter in the last pick (txtSeats)
    const char* placesLabel = nullptr;
    bool classFilters = false;           // cboClass and cboSection narrow the student search
    bool nameFilter = false;             // txtStudentNameSearch filters the list
    bool alternateOrder = false;         // F5 on the list switches the order
    const char* hint = nullptr;          // the status hint while the window is open
    const char* relieveCaption = "Relieve From Transportion";
    const char* relieveDateLabel = "Relieve Date";
    const char* relieveQuestion = "Do you Want to Relieve this Student?";
    const char* relieveMasterBox = nullptr; // the master's name in the relieve panel (txtRelActivity)
    const char* relieveMasterLabel = nullptr;
    bool batch = false;                  // M on the list opens the batch relieve
    const char* batchCaption = "Multiple Releave";
    const char* batchDateLabel = "Releave Date";
    const char* batchQuestion = "Do You Want Multi Delete?";
};

class ComerEntryScreen : public QWidget {
    Q_OBJECT
public:
    ComerEntryScreen(QWidget* parent, const ComerScreenDesign& design, std::unique_ptr<EnrolmentRegister> reg);
    ~ComerEntryScreen() override;

    QComboBox* cboClass = nullptr;
    QComboBox* cboSection = nullptr;
    QLabel* lblClass = nullptr;
    QLabel* lblSection = nullptr;
    QLineEdit* txtStudentNo = nullptr;
    QLineEdit* txtStudentName = nullptr;
    QLineEdit* txtMaster = nullptr;
    QComboBox* cboDependent = nullptr;
    QDateEdit* dtpDOJ = nullptr;
    QCheckBox* chkOption = nullptr;
    QLineEdit* txtPlaces = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;
    Grid* msfSearch = nullptr;
    Grid* msfView = nullptr;
    QLineEdit* txtStudentNameSearch = nullptr;
    QGroupBox* fraReleave = nullptr;
    QLineEdit* txtReleaveStudent = nullptr;
    QLineEdit* txtRelMaster = nullptr;
    QDateEdit* dtpCancelDate = nullptr;
    QLineEdit* txtReason = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdReleaveCancel = nullptr;
    QGroupBox* fraDelete = nullptr;
    QDateEdit* DtpMultiDel = nullptr;
    Grid* msfMultiDel = nullptr;
    QPushButton* cmdMultiUpdate = nullptr;
    QPushButton* cmdMultiExit = nullptr;

    void ClearForm();
    // The list of the year, filtered by a student name prefix.
    void ViewGrid(const QString& nameFilter);

    // The student box: typing searches, Enter looks the number up, Down goes to the search grid.
    void searchStudents();
    bool lookUpStudent();
    void searchMasters();
    // Enter in the search grid: the current row into the box the grid serves.
    void pickFromSearch();
    // The dependent pick taking the focus: its choices for the master.
    void refillDependent();
    void showFreePlaces();
    // True when the register took the join.
    bool cmdSave_Click();
    void cmdCancel_Click();

    // Delete on the list (asks first); Update and Exit of the relieve panel.
    void relieveCurrentRow();
    bool cmdUpdate_Click();
    void cmdReleaveCancel_Click();
    // F5 on the list.
    void switchOrder();
    // M on the list; Space on a batch row; Update and Exit of the batch frame.
    void openBatch();
    void flipBatchRow(int row);
    bool cmdMultiUpdate_Click();
    void cmdMultiExit_Click();

    // The student the look-up or the search grid found for the number shown.
    std::optional<qint64> foundStudent() const { return m_student; }
    bool alternateOrder() const { return m_alternateOrder; }
    EnrolmentRegister& enrolments() { return *m_register; }

protected:
    // The print dialog and the spreadsheet export of msfView.
    virtual void cmdPrint_Click();
    virtual void cmdExcel_Click();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class SearchShows { Nothing, Students, Masters };
    void buildLayout();
    void resetSearch();
    QWidget* firstField() const;
    std::optional<EnrolmentKey> keyOfRow(const Grid* grid, int row) const;
    void fillList(Grid* grid, const EnrolmentListLayout& layout);

    ComerScreenDesign m_design;
    std::unique_ptr<EnrolmentRegister> m_register;
    clsEventHandler* m_handler = nullptr;
    SearchShows m_searchShows = SearchShows::Nothing;
    QWidget* m_searchTarget = nullptr;
    std::optional<qint64> m_student;
    std::optional<EnrolmentKey> m_relieving;
    bool m_alternateOrder = false;
};

} // namespace vx::school
