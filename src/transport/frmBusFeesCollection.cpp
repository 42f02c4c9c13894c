/*
 * Fits the single-fee receipt screen to bus fees. The design names the receipt kind and counter,
 * while the dues and history come from the BusReceiptDues queries.
 */
#include "transport/frmBusFeesCollection.h"
#include "transport/BusReceiptDues.h"

#include "db/Connection.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"

namespace vx::transport {

namespace {

receipts::SingleFeeDesign receiptDesign()
{
    receipts::SingleFeeDesign d;
    d.windowName = QStringLiteral("frmBusFeesCollection");
    d.caption = QStringLiteral("Bus Fees Collection");
    d.kind = receipts::ReceiptLineKind::Bus;
    d.counterKey = QStringLiteral("BusRecpno");
    d.periodIdCaption = QStringLiteral("BusFeesid");
    d.lineIdCaption = QStringLiteral("Bus Fees Id");
    return d;
}

} // namespace

frmBusFeesCollection::frmBusFeesCollection(QWidget* parent)
    : SingleFeeReceiptScreen(parent, receiptDesign())
{
}

QList<receipts::OpenDue> frmBusFeesCollection::pendingDues(qint64 studentNo) const
{
    return busReceiptDues(gConn(), studentNo);
}

receipts::OpenDuesSource frmBusFeesCollection::duesSource() const
{
    // Works on the connection it is passed, not gConn(), and captures nothing from the window, so
    // it can be run without depending on this object.
    return [](QSqlDatabase db, const receipts::CollectionContext&, qint64 studentNo) {
        return busReceiptDues(db, studentNo);
    };
}

void frmBusFeesCollection::showHistory(qint64 studentNo)
{
    const BoundSql history = busReceiptHistorySql(studentNo, m_context.studyYearId);
    // The total row is added only when the fill reports success. Column 3, counted from 0, is
    // FeesAmount, after TranNo, TranDate and BusFeesid.
    if (FillGridFromSql(msfCollectionDet, history.sql, history.values, 350, -1, 9000, false))
        AddGridTotalRow(msfCollectionDet, {3}, 1);
}

} // namespace vx::transport
