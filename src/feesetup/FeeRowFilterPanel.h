#pragma once
// The filter panel of the fee-row windows (student fee rows, concessions): level frames
// fraYear .. fraSection with cboYear .. cboSection (only levels in use are shown), txtStudentNo,
// the student picker cboStudentName in fraStudent (refilled from the filters whenever it takes
// the focus, first entry chosen, each entry's data its StudentNo as qint64), cboTerm, cboFees
// and ChkNewStudent, in that tab order. The window reads filter() and runs feeRowStatement().
//
//     m_filters = new FeeRowFilterPanel(this);
//     ...
//     const BoundSql q = feeRowStatement(kColumns, m_filters->filter());
//     if (FillGridFromSql(msfEntry, q.sql, q.values, 350, 0, 0, false)) bandRowsByStudent(...);
#include "feesetup/FeeRowSelection.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace vx {
class Grid;
}

namespace vx::feesetup {

class FeeRowFilterPanel : public QWidget {
    Q_OBJECT
public:
    explicit FeeRowFilterPanel(QWidget* parent);

    QFrame* fraYear = nullptr;
    QFrame* fraSemester = nullptr;
    QFrame* fraDepartment = nullptr;
    QFrame* fraClass = nullptr;
    QFrame* fraSection = nullptr;
    QComboBox* cboYear = nullptr;
    QComboBox* cboSemester = nullptr;
    QComboBox* cboDepartment = nullptr;
    QComboBox* cboClass = nullptr;
    QComboBox* cboSection = nullptr;
    QLabel* lblClass = nullptr;
    QLabel* lblSection = nullptr;
    QLineEdit* txtStudentNo = nullptr;
    QFrame* fraStudent = nullptr;
    QComboBox* cboStudentName = nullptr;
    QComboBox* cboTerm = nullptr;
    QComboBox* cboFees = nullptr;
    QCheckBox* ChkNewStudent = nullptr;

    // Empties every filter; refills the level lists and the fee and term lists.
    void clear();
    // Shows the frames of the levels in use only (the others close up).
    void SetSearchOption();
    // The combo of the first level in use, or nullptr.
    QComboBox* firstLevelCombo() const;
    // Rebuilds the picker from the level names and the student number; chooses the first entry.
    void refreshStudentPicker();
    // The filters as typed, for the working year. Picker text that is no entry of the picker
    // selects nobody; an empty picker with a typed number selects that number.
    FeeRowFilter filter() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QString, 5> levelNames() const;
    QComboBox* levelCombo(int level) const;
};

// An editable combo box that adds nothing to its list when Enter is pressed and takes at most
// maxLength characters (the column its names come from).
QComboBox* makeEditableCombo(QWidget* owner, const char* name, int maxLength);

// Bands the rows of a filled grid by the student of column studentCol: the first student's rows
// tinted RGB(201, 239, 232) with black text in columns 0 .. lastTintedCol, the next student's
// plain, and so on.
void bandRowsByStudent(Grid* grid, int studentCol, int lastTintedCol);

} // namespace vx::feesetup
