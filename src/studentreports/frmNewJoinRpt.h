#pragma once
// Application, New Join and Relieve Student Report: the working year's new joins, relieved
// students or applications in a period, by class and section, with the fields ticked; its
// certificate side lists relieve records and prints transfer, conduct and course-completed
// certificates, one or a ticked batch.
#include "output/GroupedReport.h"
#include "school/CertificateTables.h"
#include "studentreports/JoinLists.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QRadioButton;

namespace vx::studentreports {

class frmNewJoinRpt : public GroupedReport {
    Q_OBJECT
public:
    explicit frmNewJoinRpt(QWidget* parent = nullptr);

    QGroupBox* fraKind = nullptr;
    QRadioButton* OptApplication = nullptr;
    QRadioButton* OptNewJoin = nullptr;
    QRadioButton* OptRelieve = nullptr;
    QCheckBox* chkLongLeave = nullptr;
    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;
    QGroupBox* fraCertificate = nullptr;
    QComboBox* cboStudyYear = nullptr;
    QComboBox* cboReason = nullptr;
    QPushButton* cmdTcPrintView = nullptr;
    QPushButton* cmdTCPrint = nullptr;
    QPushButton* cmdAddressPrint = nullptr;

public slots:
    // The TC print view: the relieve records of the period, all ticked.
    void cmdTcPrintView_Click();
    // Transfer certificates of the ticked records, one batch.
    void cmdTCPrint_Click();
    // The address labels of the students the kind, period, class and section select.
    void cmdAddressPrint_Click();

public:
    // The grid's certificate keys: N conduct, C course completed, T transfer, of the current
    // row of the TC print view; Space ticks and unticks it.
    void certificateKeyDown(int key);

protected:
    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override;
    QString heading() const override;
    void clearMember() override;
    QList<ReportField> leadingColumns() const override;
    bool fieldOffered(const ReportField& field) const override;
    void beforeBuild() override;
    void spaceKeyDown() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    JoinListChoice choice() const;
    // The reference of a row of the TC print view, else empty.
    QString tcReference(int row) const;
    void printCertificates(school::Certificate certificate, const QStringList& tranRefnos);

    bool m_tcView = false; // the grid shows the TC print view
};

} // namespace vx::studentreports
