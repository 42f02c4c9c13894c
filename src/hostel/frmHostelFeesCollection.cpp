#include "hostel/frmHostelFeesCollection.h"

#include "db/Connection.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"

namespace vx::hostel {

namespace {

collection::SingleFeeDesign receiptDesign()
{
    collection::SingleFeeDesign d;
    d.windowName = QStringLiteral("frmHostelFeesCollection");
    d.caption = QStringLiteral("Hostel Fees Collection");
    d.kind = collection::ReceiptLineKind::Hostel;
    d.counterKey = QStringLiteral("HostelRecpNo");
    d.entryType = PrintEntryType::HF;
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

QList<collection::OpenDue> frmHostelFeesCollection::pendingDues(qint64 studentNo) const
{
    collection::DuesOptions o = collection::DuesOptions::receipt(collection::YearScope::AllYears, {});
    o.arrears = o.schoolFees = o.bus = o.activity = false;
    return collection::DuesRule(gConn(), m_context).openDues(studentNo, o);
}

void frmHostelFeesCollection::showHistory(qint64 studentNo)
{
    const bool found = FillGridFromSql(
        msfCollectionDet,
        QStringLiteral("select HostelTranno as \"TranNo\", cast(HostelTrandate as date) as \"TranDate\", "
                       "HostelFeesid as \"HostelFeesid\", FeesAmount as \"FeesAmount\" from HostelFeesCollection "
                       "where StudentNo = ? order by HostelTrandate, HostelTranno, HostelFeesid"),
        {studentNo}, 350, -1, 9000, false);
    if (found)
        AddGridTotalRow(msfCollectionDet, {3}, 1);
}

} // namespace vx::hostel
