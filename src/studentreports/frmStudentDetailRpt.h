#pragma once
// Student Detail Report: one student, picked by level and name, as a fees ledger (or, for the
// bio-data option, a sheet of four text cells).
#include "studentreports/LevelReportWindow.h"

#include <optional>

class QComboBox;
class QFrame;
class QMdiSubWindow;
class QGroupBox;
class QRadioButton;

namespace vx::studentreports {

class frmStudentDetailRpt : public LevelReportWindow {
    Q_OBJECT
public:
    explicit frmStudentDetailRpt(QWidget* parent = nullptr);

    QFrame* fraStudent = nullptr;
    QComboBox* cboStudentName = nullptr;
    QGroupBox* Frame2 = nullptr;
    QRadioButton* OptBioData = nullptr;
    QRadioButton* OptFeesDetail = nullptr;

public slots:
    void cmdView_Click();
    // Refills the picker from the level choices and selects the first student.
    void cboStudentName_GotFocus();
    // Each time the window becomes active: the level frames laid out again for the levels in
    // use, the focus on the first filter.
    void Form_Activate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void showLedger(std::optional<qint64> studentNo);
    void showBioData(qint64 studentNo);

    QMdiSubWindow* m_frame = nullptr; // the main window's frame around this one, once shown there
};

} // namespace vx::studentreports
