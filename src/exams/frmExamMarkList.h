#pragma once
// The mark list: selectors, the view chosen by its option and the grid of one row per student
// and exam. On the normal and grade views the two attendance columns take digits, Space in the
// result column toggles it, Enter writes the three back to the placements; F5 and Esc set and
// drop the two sort keys and rebuild the normal view. The SMS view's flagged rows are queued
// by Send SMS.
#include "exams/MarkViews.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vx {
class Grid;
class GridCellEditor;
}

namespace vx::exams {

class MarkSelectorPanel;

class frmExamMarkList : public QWidget {
    Q_OBJECT
public:
    enum class Shown { Nothing, Normal, Grade, Sms };

    explicit frmExamMarkList(QWidget* parent = nullptr);

    MarkSelectorPanel* selectors = nullptr;
    QRadioButton* OptGradeView = nullptr;
    QRadioButton* OptNormalView = nullptr;
    QRadioButton* OptStatement = nullptr;
    QRadioButton* OptSMS = nullptr;
    Grid* msfView = nullptr;
    QLineEdit* txtAtt = nullptr; // the attendance columns' cell editor
    QPushButton* cmdView = nullptr;
    QPushButton* cmdSendSms = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;

    void ClearForm();
    void cmdView_Click();
    // The normal view with the sort keys.
    void ViewmarkList();
    void viewmarkList1();
    void ViewmarkListSMS();
    // Queues the marks messages of the SMS view's flagged rows; returns how many were queued.
    int cmdSendSms_Click();
    Shown shown() const { return m_shown; }
    const MarkSortKey& firstKey() const { return m_first; }
    const MarkSortKey& secondKey() const { return m_second; }
    GridCellEditor* attendanceEditor() const { return m_attEditor; }

    // The grid's keys, also callable by tests.
    void sortByCurrentColumn();  // F5
    void dropLastSortKey();      // Esc
    void toggleResult();         // Space in the result column
    void toggleSendFlag();       // Space in the SMS view
    bool writeBack();            // Enter

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showView(MarkView view, Shown kind);

    MarkView m_view;
    Shown m_shown = Shown::Nothing;
    MarkSortKey m_first;
    MarkSortKey m_second;
    GridCellEditor* m_attEditor = nullptr;
};

} // namespace vx::exams
