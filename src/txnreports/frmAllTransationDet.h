#pragma once
// Income and expense of every kind of transaction over a date range: summary, month, date, bill
// and detail views; Enter on a line opens the finer view of it, Esc goes back.
#include "txnreports/IncomeAbstract.h"

#include <QWidget>

class QDateEdit;
class QPushButton;
class QRadioButton;

namespace vx {
class Grid;
class clsEventHandler;
}

namespace vx::txnreports {

class frmAllTransationDet : public QWidget {
    Q_OBJECT
public:
    explicit frmAllTransationDet(QWidget* parent = nullptr);

    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;
    QRadioButton* OptSummary = nullptr;
    QRadioButton* OptMonthView = nullptr;
    QRadioButton* OptDateView = nullptr;
    QRadioButton* OptBillView = nullptr;
    QRadioButton* OptDetail = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;
    Grid* msfView = nullptr;

    void cmdView_Click();
    // Enter (Qt::Key_Return) and Esc (Qt::Key_Escape) on the grid's current row.
    void gridKeyDown(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AbstractView chosenView() const;
    void choose(AbstractView view);
    // Fills the grid; false when the view had no line (the grid keeps what it showed).
    bool show(AbstractView view, const QString& kind, int month, int year, std::optional<QDate> day = std::nullopt,
              const QString& reference = QString());
    void fillDocuments(AbstractView view, const QList<AbstractRow>& rows);
    void formatView();

    clsEventHandler* m_handler = nullptr;
    std::optional<AbstractView> m_shown; // the view on the screen
    // remembered by the drill-down
    QString m_kind;
    int m_month = 0, m_year = 0;
    std::optional<QDate> m_day;
};

} // namespace vx::txnreports
