#pragma once
// "Student Personal and Official Details": enters a new student, loads and changes a saved one,
// lists the working year's students (admission-number change, withdrawal, bonafide certificate)
// and helps with suggestions while typing. The rules are in StudentSave.h and StudentLookups.h.
#include "output/ListMasterWindow.h"

#include <QHash>
#include <QPointer>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace vx {
class OptionalDateEdit;
}

namespace vx::students {

struct StudentInput;

class frmStudentDetail : public ListMasterWindow {
    Q_OBJECT
public:
    explicit frmStudentDetail(QWidget* parent = nullptr);

    // The text box of a register column's field by its control name ("txtCity").
    QLineEdit* field(const QString& controlName) const;

    QLineEdit* txtRefAppNo = nullptr;
    QLineEdit* txtApplicationNo = nullptr;
    QLineEdit* txtStudentNo = nullptr;
    QLineEdit* txtStudentName = nullptr;
    QLineEdit* txtRegNo = nullptr;
    QLineEdit* txtPercentage = nullptr;
    QLabel* ImgStudentImg = nullptr;
    QLabel* Picture1 = nullptr;
    QPushButton* cmdImgUpdate = nullptr;
    Grid* msfSearch = nullptr;
    QTabWidget* SSTDet = nullptr;
    QComboBox* cboSex = nullptr;
    OptionalDateEdit* dtpDOB = nullptr;
    OptionalDateEdit* dtpDOJ = nullptr;
    OptionalDateEdit* dtpComCdate = nullptr;
    QCheckBox* ChkRtestu = nullptr;
    QComboBox* cboFeesPlan = nullptr;
    QComboBox* cboConcess = nullptr;
    std::array<QGroupBox*, 5> levelFrames{};  // fraYear .. fraSection
    std::array<QComboBox*, 5> levelCombos{};  // cboYear .. cboSection
    QLabel* lblClass = nullptr;
    QLabel* lblSection = nullptr;
    QComboBox* cboRelieveClass = nullptr;
    QCheckBox* chkActive = nullptr;
    QCheckBox* chkBusComer = nullptr;
    QComboBox* cboBus = nullptr;
    QLineEdit* txtAreaName = nullptr;
    QCheckBox* chkSingleTrip = nullptr;
    QDateEdit* DtpBusDoJ = nullptr;
    QCheckBox* chkHostelcomer = nullptr;
    QLineEdit* txtRoomNo = nullptr;
    QDateEdit* dtpHostelJoin = nullptr;
    QCheckBox* chkUpdateFees = nullptr;
    QLineEdit* txtSearchStudentName = nullptr;
    QComboBox* cboClassView = nullptr;
    QComboBox* cboSectionView = nullptr;
    QPushButton* cmdView = nullptr;

    void ClearForm() override;
    // Loads the student to load, else the list's current student.
    void cmdEdit_Click() override;
    // True when the student was stored.
    bool cmdSave_Click() override;
    void cmdImgUpdate_Click();
    // The working year's students of the two view combos and the name filter.
    void GridView();

    // List keys on the current row: withdrawal, bonafide certificate, admission number.
    void withdrawCurrentStudent();
    void printBonafide();
    void storeAdmissionNo();
    // The picture chosen for the next save.
    const QString& chosenPhoto() const { return m_photoFile; }
    bool editMode() const { return m_edit; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTabs();
    // A box of a register text under its caption (studentTextColumns).
    QLineEdit* addText(QWidget* page, QFormLayout* form, const char* control);
    StudentInput gather(bool& ok) const;
    void showStudent(const StudentInput& in);
    void showPhoto(const QString& path);
    void fillBusList();
    void applyFromApplication(const QString& applicationNo);
    void checkDuplicate(QLineEdit* box);
    void suggest(QLineEdit* box);
    void nameSearch();
    void downIntoSuggestions(QWidget* from);
    void takeSuggestion();
    bool enterKey(QWidget* w);
    bool listKey(int key, const QString& text);
    void generalStep();
    void showTab(int index, QWidget* focus);
    QWidget* firstLevelCombo() const;
    QWidget* nextLevelCombo(int level) const;
    QVariant currentListStudent() const;

    QHash<QString, QLineEdit*> m_fields;        // register text fields by control name
    QHash<QLineEdit*, QString> m_suggestColumn; // fields with earlier-value suggestions
    bool m_edit = false;
    bool m_filling = false;
    bool m_quietDates = false;
    bool m_nameSearch = false;
    bool m_checking = false;
    qint64 m_loadedNo = 0;
    std::optional<qint64> m_toLoad;
    QPointer<QWidget> m_target; // the field the suggestion list serves
    QString m_photoFile;
};

} // namespace vx::students
