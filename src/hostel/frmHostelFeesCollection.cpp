/*
 * Adapts the general single-fee receipt screen to hostel fees. The design passed to the base
 * constructor sets the captions, grid names, receipt counter and line kind, and the two overrides
 * supply the student's open dues and earlier payments.
 */
#include "hostel/frmHostelFeesCollection.h"

#include "db/Connection.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"

namespace vx::hostel {

namespace {

// A free function rather than a member, because the design is needed as a base constructor
// argument, before this object's own part exists.
receipts::SingleFeeDesign receiptDesign()
{
    receipts::SingleFeeDesign d;
    d.windowName = QStringLiteral("frmHostelFeesCollection");
    d.caption = QStringLiteral("Hostel Fees Collection");
    d.kind = receipts::ReceiptLineKind::Hostel;
    d.counterKey = QStringLiteral("HostelRecpNo");
    d.periodIdCaption = QStringLiteral("HostelFeesid");
    d.lineIdCaption = QStringLiteral("Hostel Fees Id");
    d.duesGridName = QStringLiteral("msfHostelFeesDetail");
    d.linesGridName = QStringLiteral("msfPaidFees");
    d.hostelResidents = true;
    return d;
}

} // namespace

frmHostelFeesCollection::frmHostelFeesCollection(QWidget* parent)
    : SingleFeeReceiptScreen(parent, receiptDesign())
{
}

QList<receipts::OpenDue> frmHostelFeesCollection::pendingDues(qint64 studentNo) const
{
    receipts::DuesOptions o = receipts::DuesOptions::receipt(receipts::YearScope::AllYears, {});
    // Switches off the other kinds of due, so the receipt offers hostel fees alone, from all
    // years.
    o.arrears = o.schoolFees = o.bus = o.activity = false;
    return receipts::DuesRule(gConn(), m_context).openDues(studentNo, o);
}

void frmHostelFeesCollection::showHistory(qint64 studentNo)
{
    const bool found = FillGridFromSql(
        msfCollectionDet,
        QStringLiteral("select HostelTranno as \"TranNo\", cast(HostelTrandate as date) as \"TranDate\", "
                       "HostelFeesid as \"HostelFeesid\", FeesAmount as \"FeesAmount\" from HostelFeesCollection "
                       "where StudentNo = ? order by HostelTrandate, HostelTranno, HostelFeesid"),
        {studentNo}, 350, -1, 9000, false);
    // Column 3, counted from 0, is FeesAmount. Without payments no total row is added.
    if (found)
        AddGridTotalRow(msfCollectionDet, {3}, 1);
}

} // namespace vx::hostel
