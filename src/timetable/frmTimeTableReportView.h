#pragma once
// The timetable views: a class's week or a staff member's week with the substitutions of a date
// laid over it, the free hours of a week day, and the date's additional classes.
#include "timetable/WeekGrid.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vx {
class Grid;
}

namespace vx::timetable {

class frmTimeTableReportView : public QWidget {
    Q_OBJECT
public:
    explicit frmTimeTableReportView(QWidget* parent = nullptr);

    QLabel* lblClass = nullptr;
    QLabel* lblSection = nullptr;
    QComboBox* cboClass = nullptr;
    QComboBox* cboSection = nullptr;
    QComboBox* cboStaff = nullptr;
    QComboBox* cboDays = nullptr;
    QDateEdit* DtpDate = nullptr;
    QRadioButton* optTimeTableView = nullptr;
    QRadioButton* OptStaffView = nullptr;
    QRadioButton* OptFreeHours = nullptr;
    QRadioButton* OptAddtional = nullptr;
    Grid* msfView = nullptr;
    Grid* msfFreeView = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExit = nullptr;

    void ClearForm();
    void cmdView_Click();
    // The grid shown (Excel and Print take it).
    Grid* shownGrid() const;

private:
    // Lays out the week grid of the chosen day (or every working day); false without periods.
    bool SetEntryGrid();
    void placeEntries(const QList<struct ViewEntry>& entries);
    void FreeHours();
    void AdditionalDet();

    WeekLayout m_week;
};

} // namespace vx::timetable
