/*
 * Describes the hostel variant of the single-fee receipt screen and fills its list of earlier
 * payments. The design carries showHostelPayments as a callback, so the screen can show a
 * student's payments without knowing the hostel tables.
 */
#include "hostel/HostelReceipt.h"

#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"

namespace vx::hostel {

collection::SingleFeeDesign hostelFeesDesign()
{
    collection::SingleFeeDesign d;
    d.windowName = QStringLiteral("frmHostelFeesCollection");
    d.caption = QStringLiteral("Hostel Fees Collection");
    d.kind = collection::ReceiptLineKind::Hostel;
    d.counterKey = QStringLiteral("HostelRecpNo");
    d.entryType = PrintEntryType::HF;
    d.duesGridName = QStringLiteral("msfHostelFeesDetail");
    d.linesGridName = QStringLiteral("msfPaidFees");
    d.periodCaption = QStringLiteral("HostelFeesid");
    d.linePeriodCaption = QStringLiteral("Hostel Fees Id");
    d.hostelResidents = true;
    d.showPayments = showHostelPayments;
    return d;
}

// There is no condition on the year, so payments of all years are listed together.
void showHostelPayments(Grid* grid, qint64 studentNo)
{
    const bool found = FillGridFromSql(
        grid,
        QStringLiteral("select HostelTranno as \"TranNo\", cast(HostelTrandate as date) as \"TranDate\", "
                       "HostelFeesid as \"HostelFeesid\", FeesAmount as \"FeesAmount\" from HostelFeesCollection "
                       "where StudentNo = ? order by HostelTrandate, HostelTranno, HostelFeesid"),
        {studentNo}, 350, -1, 9000, false);
    // FeesAmount is the last selected column, which is why cols() - 1 is the one totalled; a
    // column selected after it would take its place. An empty list gets no total row.
    if (found)
        AddGridTotalRow(grid, {grid->cols() - 1}, 1);
}

} // namespace vx::hostel
