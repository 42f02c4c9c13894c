/*
 * Runs a statement for the date box's date and lays the resulting receipts over the screen as a
 * grid that takes the focus. The grid starts hidden, and an event filter on its view turns P and
 * Escape into a reprint and a return to the screen. Reprinting relies on keys the statement leaves
 * on its rows, so a replacement statement must supply them too.
 */
#include "receipts/OtherFeesReceiptList.h"

#include "receipts/OtherFeesLookup.h"
#include "receipts/ReceiptScreenParts.h"
#include "core/Globals.h"
#include "output/PrintEntry.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"
#include "ui/GridUtils.h"
#include "ui/Session.h"

#include <QKeyEvent>
#include <QTableView>

namespace vx::receipts {

namespace {
constexpr int kListRowHeight = 400;
constexpr int kListFitWidth = 14500;
} // namespace

OtherFeesReceiptList::OtherFeesReceiptList(Grid* list, std::function<QDate()> date, QWidget* back,
                                           const QString& entryType, QObject* parent)
    : QObject(parent), m_list(list), m_date(std::move(date)), m_back(back), m_entryType(entryType),
      m_query(otherFeesReceiptList)
{
    m_list->hide();
    m_list->view()->installEventFilter(this);
}

bool OtherFeesReceiptList::show()
{
    bool found = false;
    runShowingErrors([&] {
        // Both functions are called anew on each show, so a changed date or statement takes effect
        // the next time the list is opened.
        const BoundSql q = m_query(m_date());
        found = FillGridFromSql(m_list, q.sql, q.values, kListRowHeight, -1, 0, false);
    });
    if (!found)
        return false;
    FitGridColumns(m_list, kListFitWidth);
    // The total row is added only once receipts were found, and it covers the last column, so a
    // statement must put its amount there.
    AddGridTotalRow(m_list, {m_list->cols() - 1}, 1);
    m_list->show();
    m_list->raise();
    m_list->setCurrentCell(1, 0);
    m_list->view()->setFocus(Qt::OtherFocusReason);
    return true;
}

void OtherFeesReceiptList::hide()
{
    m_list->hide();
}

bool OtherFeesReceiptList::reprintCurrent()
{
    const int r = m_list->row();
    if (r < 1 || r >= m_list->rows())
        return false;
    const QVariant ref = m_list->rowKey(r);
    if (!ref.isValid())
        return false;
    const qint64 student = m_list->rowValue(r, QStringLiteral("StudentNo")).toLongLong();
    const QVariant listed = m_list->rowValue(r, QStringLiteral("TranDate"));
    const QDate date = listed.isValid() && listed.toDate().isValid() ? listed.toDate() : m_date();
    reprintReceipt(ref.toString(), date, QString::number(student), gStudyYearId.toInt(), m_entryType);
    return true;
}

void OtherFeesReceiptList::exportToExcel()
{
    if (show())
        ExportGridToExcel(m_list);
    hide();
}

bool OtherFeesReceiptList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_list->view() || event->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_P:
        // The key is consumed even when nothing is reprinted, so the table view does not use P for
        // its type-to-search.
        reprintCurrent();
        return true;
    case Qt::Key_Escape:
        hide();
        if (m_back)
            m_back->setFocus(Qt::OtherFocusReason);
        return true;
    default:
        return false;
    }
}

} // namespace vx::receipts
