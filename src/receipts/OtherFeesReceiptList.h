#pragma once
// The day's receipt list of the other-fee receipt screens: F5 lists the receipts of the date
// over the search list, P reprints the current receipt, Escape hides the list, F11 exports it.
// Rows carry their reference and student number as keys; heading, blank and total rows have
// none, so P there does nothing. A list whose rows carry their date ("#TranDate") reprints with
// the receipt's own date, else with the date box's.
#include "db/LookupQueries.h"
#include "output/PrintRequest.h"

#include <QDate>
#include <QObject>
#include <functional>

class QWidget;

namespace vx {
class Grid;
}

namespace vx::receipts {

class OtherFeesReceiptList : public QObject {
    Q_OBJECT
public:
    // date gives the receipt date box's date; back is where Escape puts the focus.
    OtherFeesReceiptList(Grid* list, std::function<QDate()> date, QWidget* back,
                         const QString& entryType, QObject* parent = nullptr);

    // The statement listing a date's receipts (the other-fee receipts by default); keys as
    // otherFeesReceiptList gives them.
    void setQuery(std::function<BoundSql(const QDate&)> query) { m_query = std::move(query); }

    // Lists the date's receipts; false (the list stays as it was) when there are none.
    bool show();
    void hide();
    // The print request of the current row (failures shown); false on a row without a receipt.
    bool reprintCurrent();
    // Lists, exports and hides.
    void exportToExcel();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Grid* m_list;
    std::function<QDate()> m_date;
    QWidget* m_back;
    QString m_entryType;
    std::function<BoundSql(const QDate&)> m_query;
};

} // namespace vx::receipts
