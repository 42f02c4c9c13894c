#include "txnreports/TransactionStatement.h"

#include "core/Globals.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/FeeIdList.h"

namespace vx::txnreports {

using school::ReceiptKind;

namespace {

// The statement: which filters act on which kind, and how it is joined.
const QList<LineKind> kKinds{
    {ReceiptKind::Application, "0.5", "APPLICATION FEE", nullptr, Placement::Own, nullptr,
     Allow::Application, FeeFilterOn::None, true, false, true, false},
    {ReceiptKind::SchoolFee, "1", "STUDENT FEES", nullptr, Placement::Inner, nullptr, Allow::Always,
     FeeFilterOn::SchoolFee, true, true, true, true},
    {ReceiptKind::Advance, "2", "FEES ADVANCE", "FEES ADVANCE", Placement::Inner, nullptr,
     Allow::Always, FeeFilterOn::None, false, false, true, true},
    {ReceiptKind::Arrear, "1", "STUDENT FEES ARREAR", nullptr, Placement::Arrear, nullptr,
     Allow::Always, FeeFilterOn::None, false, false, false, false},
    {ReceiptKind::Bus, "2", "BUS FEES", nullptr, Placement::Inner, nullptr, Allow::Bus, FeeFilterOn::None,
     true, false, true, true},
    {ReceiptKind::Hostel, "3", "HOSTEL FEES", nullptr, Placement::Inner, nullptr, Allow::Hostel,
     FeeFilterOn::None, true, false, true, true},
    {ReceiptKind::Activity, "4", "ACTIVITY FEES", nullptr, Placement::Inner, nullptr,
     Allow::Activity, FeeFilterOn::None, true, false, true, true},
    {ReceiptKind::OtherFee, "4", "OTHER FEES", nullptr, Placement::Outer, nullptr, Allow::Always,
     FeeFilterOn::OtherFee, false, false, false, false},
    {ReceiptKind::Certificate, "5", nullptr, nullptr, Placement::Relieve, "RecpDate", Allow::Certificate,
     FeeFilterOn::None, false, false, true, true, true, false, InTB::None, false, nullptr, true},
};

} // namespace

BookFeeFilter sessionBookFeeFilter()
{
    BookFeeFilter f;
    f.schoolFeeIds = school::feeIdList(gFeesIdList);
    f.otherFeeIds = school::feeIdList(gOtherFeesIdList);
    f.application = gAllowApplicationFee;
    f.bus = gAllowBusFees;
    f.hostel = gAllowHostelFees;
    f.activity = gAllowActivityFees;
    f.certificate = gAllowTcFee;
    return f;
}

const QList<TransactionKind>& transactionKinds()
{
    // the kind list's order
    static const QList<TransactionKind> kinds{
        {ReceiptKind::Application, "Application Fee"}, {ReceiptKind::SchoolFee, "Student Fee"},
        {ReceiptKind::Arrear, "Fees Arrear"},          {ReceiptKind::OtherFee, "Other Fee"},
        {ReceiptKind::Bus, "Bus Fee"},                 {ReceiptKind::Hostel, "Hostel Fee"},
        {ReceiptKind::Activity, "Activity Fee"},       {ReceiptKind::Certificate, "TC Fee"},
        {ReceiptKind::Advance, "Advance Fee"},
    };
    return kinds;
}

QList<ReceiptKind> activeKinds(const TransactionFilters& f)
{
    return activeKinds(kKinds, f);
}

BoundSql transactionLines(const TransactionFilters& f)
{
    return receiptLines(kKinds, f);
}

QMap<QString, Money> transactionIncome(QSqlDatabase db, const TransactionFilters& f)
{
    const BoundSql lines = transactionLines(f);
    QSqlQuery q = execQuery(db,
                            QStringLiteral("select y.detail, sum(y.income) from (") + lines.sql
                                + QStringLiteral(") as y group by y.detail"),
                            lines.values);
    QMap<QString, Money> out;
    while (nextRow(q))
        out[q.value(0).toString()] = Money::fromVariant(q.value(1));
    return out;
}

} // namespace vx::txnreports
