#pragma once
// Income and expense of every kind of transaction over a date range: summary, month and date
// views; Enter on a line opens the finer view of it, Esc goes back.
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
    bool show(AbstractView view, const QString& kind, int month, int year);
    void formatView();

    clsEventHandler* m_handler = nullptr;
    std::optional<AbstractView> m_shown; // the view on the screen
    QString m_kind;                      // remembered by the drill-down
};

} // namespace vx::txnreports
