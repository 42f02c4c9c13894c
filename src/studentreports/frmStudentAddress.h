#pragma once
// Student Address View: the address sheet of the working year's active students, three across,
// all of them or only those the all-fees pending report lists (feereports/PendingReport.h).
#include "studentreports/LevelReportWindow.h"

class QRadioButton;

namespace vx::studentreports {

class frmStudentAddress : public LevelReportWindow {
    Q_OBJECT
public:
    explicit frmStudentAddress(QWidget* parent = nullptr);

    QRadioButton* optAllStudent = nullptr;
    QRadioButton* optPendingStudent = nullptr;

public slots:
    void cmdView_Click();

private:
    // The students the pending report lists for these levels ("No Information to View" when
    // none).
    QList<qint64> pendingStudents() const;
};

} // namespace vx::studentreports
