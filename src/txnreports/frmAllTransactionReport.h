#pragma once
// Receipts of every kind over a date range in the columns and groupings the user picks, with
// named layouts of columns and groupings.
#include "output/GroupedReport.h"
#include "txnreports/TransactionStatement.h"

class QCheckBox;
class QDateEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace vx::txnreports {

class frmAllTransactionReport : public GroupedReport {
    Q_OBJECT
public:
    explicit frmAllTransactionReport(QWidget* parent = nullptr);

    QPushButton* cmdDefault = nullptr;
    QListWidget* lstRptName = nullptr;
    QTabWidget* ssSearch = nullptr;
    QListWidget* lstDetail = nullptr;
    QCheckBox* chkStudyYear = nullptr;
    QCheckBox* chkEntryOrder = nullptr;
    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;
    QListWidget* LstFeesBill = nullptr;
    QListWidget* LstTerm = nullptr;
    QListWidget* lstFeesName = nullptr;
    QListWidget* lstClass = nullptr;
    QListWidget* LstSection = nullptr;
    QListWidget* lstStudentName = nullptr;

    // The choices of the window as the statement takes them.
    TransactionFilters filters() const;
    // Fills lstStudentName with the working year's students of the ticked classes and sections;
    // students still listed stay ticked.
    void refillStudents();

public slots:
    void cmdDefault_Click();
    void applyLayout(const QString& name);
    void deleteLayout(const QString& name);

protected:
    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override;
    QString heading() const override;
    void clearMember() override;
    void beforeBuild() override;
    QString levelFieldOrder(int level) const override;
    QStringList memberGroup() const override;
    QStringList memberOrder(const QList<int>& ticked, bool keyed) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadLayouts();
    QStringList chosenAmounts() const;
    // The value columns: the ticked amounts, then Income.
    void setAmountColumns();
    QString tcFeeName() const;
};

} // namespace vx::txnreports
