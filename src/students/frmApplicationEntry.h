#pragma once
#include <QPointer>
// Admission applications of the working study year: the applicant's particulars, the placement
// asked for and the application fee, saved with its receipt; the year's applications listed by
// admission status; P on a listed application prints its receipt again.
#include "students/LevelControls.h"

#include <QList>
#include <QPair>
#include <QWidget>
#include <array>

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vx {
class Grid;
}

namespace vx::students {

class frmApplicationEntry : public QWidget {
    Q_OBJECT
public:
    explicit frmApplicationEntry(QWidget* parent = nullptr);

    QDateEdit* dtpRecpDate = nullptr;
    QLineEdit* txtRecpNo = nullptr;
    QLineEdit* txtApplicationNo = nullptr;
    QLineEdit* txtStudentName = nullptr;
    QLineEdit* txtApplicationFees = nullptr;
    QTabWidget* SSTDet = nullptr;
    QLineEdit* txtAddr1 = nullptr;
    QLineEdit* txtAddr2 = nullptr;
    QLineEdit* txtAddr3 = nullptr;
    QLineEdit* txtCity = nullptr;
    QLineEdit* txtState = nullptr;
    QLineEdit* txtPincode = nullptr;
    QLineEdit* txtFatherName = nullptr;
    QLineEdit* txtOccupation = nullptr;
    QLineEdit* txtContactno1 = nullptr;
    QLineEdit* txtContactNo2 = nullptr;
    QLineEdit* txtLastStudied = nullptr;
    QLineEdit* txtLastSchool = nullptr;
    QLineEdit* TxtPercentage = nullptr;
    QDateEdit* dtpDOB = nullptr;
    QComboBox* cboSex = nullptr;
    QLineEdit* txtNationality = nullptr;
    QLineEdit* txtReligion = nullptr;
    QLineEdit* txtCommunity = nullptr;
    QLineEdit* txtCaste = nullptr;
    QComboBox* cboYear = nullptr;
    QComboBox* cboSemester = nullptr;
    QComboBox* cboDepartment = nullptr;
    QComboBox* cboClass = nullptr;
    QComboBox* cboSection = nullptr;
    QLabel* lblClass = nullptr;
    QLabel* lblSection = nullptr;
    Grid* msfSearch = nullptr;
    Grid* msfView = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;

    // The fields with a suggestion list and the StudentApplication column each one suggests
    // from, for the field suggestions over msfSearch.
    QList<QPair<QLineEdit*, QString>> suggestionFields() const;

    void ClearForm();
    void GridView();
    void SetSearchOption();
    // True when the application was saved.
    bool cmdSave_Click();
    // The key P on the list: the receipt of the current row again.
    void reprintCurrentRow();
    // The receipt book kept with the preview (the tag of txtRecpNo).
    int previewBookId() const { return m_previewBook; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QComboBox*, 5> levelCombos() const;
    bool enterKey(QObject* watched);

    // Down in a suggestion field moves into msfSearch; Enter there takes the value back.
    bool suggestionKey(QObject* watched, int key);

    LevelControls m_levels;
    QPointer<QLineEdit> m_suggestTarget;
    std::array<QFrame*, 5> m_frames{};
    bool m_bookMode = false;
    int m_previewBook = 0;
};

} // namespace vx::students
