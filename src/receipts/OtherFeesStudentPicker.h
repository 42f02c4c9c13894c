#pragma once
// The student picker of the other-fee receipt screens: level frames with their combos, the
// student number and name boxes, the placement labels, and the search list it shares with the
// entry grid's head search. Focus on the number box and every change of its text list the
// matching students; Down moves into the list, Enter there takes the row's student into the
// boxes, Enter in the number box loads the student. Editing the box after a load drops the
// loaded student, so a receipt is never saved under another number than the one shown.
#include "receipts/OtherFeesLookup.h"
#include "receipts/ReceiptScreenParts.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace vx {
class Grid;
}

namespace vx::receipts {

class OtherFeesStudentPicker : public QWidget {
    Q_OBJECT
public:
    OtherFeesStudentPicker(QWidget* parent, Grid* searchList);

    // fraYear/cboYear .. fraSection/cboSection, lblClass, lblSection
    LevelFilters levels;
    QLineEdit* txtStudentNo = nullptr;
    QLineEdit* txtStudentName = nullptr;
    QLabel* lblClassDet[6] = {}; // 1 .. 5

    // Where the focus goes instead when the number box is entered (the other-detail box while
    // "Other Detail" is chosen); nullptr keeps it in the box.
    void setFocusRedirect(std::function<QWidget*()> redirect) { m_redirect = std::move(redirect); }
    // The list serves only the student box (no entry grid shares it): Enter there takes the row
    // however the list got the focus.
    void setListServesOnlyStudent(bool only) { m_listOnlyStudent = only; }

    // Empties the boxes and the list, resets the labels and refills the level combos.
    void clear();
    // The student loaded by Enter, while the number box still shows his number.
    std::optional<OtherFeesStudent> loadedStudent() const { return m_loaded; }
    // True when the number box holds text that is not the loaded student.
    bool hasUnloadedText() const;

    // The box's own keys, also callable by the window.
    void search();
    void loadStudent();
    void takeListRow();

signals:
    void studentLoaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LevelNames chosenLevels() const;
    void resetLabels();
    void clearList();

    Grid* m_list;
    std::optional<OtherFeesStudent> m_loaded;
    std::function<QWidget*()> m_redirect;
    bool m_listServesStudent = false;
    bool m_listOnlyStudent = false;
};

} // namespace vx::receipts
