#pragma once
// What was collected for every fee kind: one row per student and study year, one column per
// term and fee (or per fee, or per term), row totals and a totals row; or, with "All Student",
// every school-fee due of the working year's students with what was paid on it.
#include "feereports/CollectionReport.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QPushButton;
class QRadioButton;

namespace vx {
class Grid;
class LevelFilterBar;
class clsEventHandler;
} // namespace vx

namespace vx::feereports {

class frmAllFeesCollectionRpt : public QWidget {
    Q_OBJECT
public:
    explicit frmAllFeesCollectionRpt(QWidget* parent = nullptr);

    LevelFilterBar* levels = nullptr;
    QRadioButton* OptCollectionOnly = nullptr;
    QRadioButton* OptAllStudent = nullptr;
    QCheckBox* chkFeesDetail = nullptr;
    QCheckBox* chkOldFeesDetail = nullptr;
    QCheckBox* chkBusFeesDetail = nullptr;
    QCheckBox* chkHostelFees = nullptr;
    QCheckBox* chkActivityFees = nullptr;
    QCheckBox* chkOtherFeesDetail = nullptr;
    QCheckBox* CHKTCFees = nullptr;
    QCheckBox* chkWithOutTerm = nullptr;
    QCheckBox* ChkWOFees = nullptr;
    QCheckBox* ChkStudyYear = nullptr;
    QCheckBox* chkDateCheck = nullptr;
    QDateEdit* DtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;
    Grid* msfView = nullptr;

public slots:
    void cmdView_Click();
    void cmdPrint_Click();
    void cmdExcel_Click();
    void cmdExit_Click();

private:
    void ClearForm();
    void QryGen();
    QString heading() const;

    clsEventHandler* m_handler = nullptr;
};

} // namespace vx::feereports
