#include "school/ReceiptSources.h"

#include "school/RowFragments.h"

namespace vx::school {

namespace {

constexpr const char* kLiveCancel = nullptr; // liveRow over Cancel

// kind, name, table, number, text number, date, amount, student, cancel column, writer,
// book letter, book fee, print type, printed, register type, register rank, line code,
// list caption, cancel rule, renumbered, day list, live rows, register condition
const QList<ReceiptSource> kSources{
    {ReceiptKind::SchoolFee, "SchoolFee", "StudentFeesCollection", "Tranno", true, "TranDate", "FeesAmount",
     "StudentNo", "Cancel", "sp_InsertStudentFeesCollection", 'S', 0, "SF", true, "SF", 3, "SF", "Tranno",
     CancelRule::Procedure, true, true, kLiveCancel, nullptr},
    {ReceiptKind::Arrear, "Arrear", "FeesArrearCollection", "Tranno", true, "TranDate", "FeesAmount", "StudentNo",
     "Cancel", "sp_InsertFeesArrearCollection", 'S', 0, "SF", true, "SF", 3, "FA", "Tranno", CancelRule::Procedure,
     true, true, kLiveCancel, nullptr},
    {ReceiptKind::Bus, "Bus", "BusFeesCollection", "BusTranno", false, "BusTrandate", "FeesAmount", "StudentNo",
     "Cancel", "sp_InsertBusFeesCollection", 'B', 101, "BF", true, "SF", 3, "BF", "TranNo", CancelRule::Procedure,
     true, true, kLiveCancel, nullptr},
    {ReceiptKind::Hostel, "Hostel", "HostelFeesCollection", "HostelTranno", false, "HostelTrandate", "FeesAmount",
     "StudentNo", "Cancel", "sp_InsertHostelFeesCollection", 'H', 102, "HF", true, "SF", 3, "HF", "TranNo",
     CancelRule::Procedure, true, true, kLiveCancel, nullptr},
    {ReceiptKind::Activity, "Activity", "ActivityFeesCollection", "ActivityTranno", false, "ActivityTrandate",
     "FeesAmount", "StudentNo", "Cancel", "sp_InsertActivityFeesCollection", 'A', 103, "SF", true, "SF", 3, "AF",
     "TranNo", CancelRule::Procedure, true, true, kLiveCancel, nullptr},
    {ReceiptKind::OtherFee, "OtherFee", "OtherFeesCollection", "Tranno", false, "Trandate", "FeesAmount", "StudentNo",
     "Cancel", "sp_InsertOtherFeesCollection", 'O', 0, "OF", true, "OF", 2, "OF", "TranNo", CancelRule::Procedure,
     true, false, kLiveCancel, nullptr},
    {ReceiptKind::Advance, "Advance", "AdvanceFeesDetail", "Tranno", false, "Trandate", "FeesAmount", "StudentNo",
     "Cancel", "sp_InsertAdvanceFeesDetail", 0, 0, "AR", true, "AR", 4, nullptr, "Tranno", CancelRule::Procedure,
     false, false, kLiveCancel, nullptr},
    {ReceiptKind::Application, "Application", "StudentApplication", "RecpNo", false, "DateOfJoin", "ApplicationFee",
     "StudentName", "Cancel", "sp_InsertStudentApplication", 'P', 104, "AF", false, "AF", 0, nullptr, "Tranno",
     CancelRule::Procedure, true, false, kLiveCancel, nullptr},
    {ReceiptKind::Certificate, "Certificate", "StudentRelieve", "RecpNo", false, "DOR", "TCFee", "StudentNo",
     "Relieved", "insert into StudentRelieve", 'S', 105, "TC", true, "TC", 1, nullptr, "Tranno",
     CancelRule::ProcedureAndRelieve, true, false, "coalesce(%1Relieved, '') <> 'N'", "coalesce(%1TCFee, 0) <> 0"},
};

QString prefix(const QString& alias)
{
    return alias.isEmpty() ? QString() : alias + QLatin1Char('.');
}

} // namespace

const QList<ReceiptSource>& receiptSources()
{
    return kSources;
}

const ReceiptSource& receiptSource(ReceiptKind kind)
{
    for (const ReceiptSource& s : kSources)
        if (s.kind == kind)
            return s;
    Q_UNREACHABLE();
}

QList<ReceiptKind> receiptKindsByPrintType(const QString& code)
{
    QList<ReceiptKind> out;
    for (const ReceiptSource& s : kSources)
        if (code.compare(QLatin1String(s.printType), Qt::CaseInsensitive) == 0)
            out << s.kind;
    return out;
}

bool printTypeHasDocument(const QString& code)
{
    for (ReceiptKind k : receiptKindsByPrintType(code))
        if (receiptSource(k).printed)
            return true;
    return false;
}

QList<ReceiptKind> receiptKindsByBookLetter(char letter)
{
    QList<ReceiptKind> out;
    for (const ReceiptSource& s : kSources)
        if (letter != 0 && s.bookLetter == letter)
            out << s.kind;
    return out;
}

const ReceiptSource* receiptSourceByLineCode(const QString& code)
{
    for (const ReceiptSource& s : kSources)
        if (s.lineCode && code.compare(QLatin1String(s.lineCode), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

QString sourceColumn(const char* column, const QString& alias)
{
    return prefix(alias) + QLatin1String(column);
}

QString liveSourceRow(const ReceiptSource& source, const QString& alias)
{
    if (!source.live)
        return liveRow(alias);
    return QString::fromLatin1(source.live).arg(prefix(alias));
}

QString receiptNumberSql(const ReceiptSource& s, const QString& alias)
{
    const QString col = sourceColumn(s.number, alias);
    if (!s.textNumber)
        return QStringLiteral("cast(%1 as bigint)").arg(col);
    return QStringLiteral("(case when trim(%1) ~ '^[0-9]{1,18}$' then cast(trim(%1) as bigint) end)").arg(col);
}

QString renumberSql(const ReceiptSource& s, const QString& mapTable)
{
    const QString newNumber = s.textNumber ? QStringLiteral("cast(m.n as text)") : QStringLiteral("m.n");
    return QStringLiteral("update %1 t set %2 = %3 from %4 m "
                          "where t.TranRefno = m.r and t.FeesBillsid = m.b and %5 = m.o")
        .arg(QLatin1String(s.table), QLatin1String(s.number), newNumber, mapTable,
             receiptNumberSql(s, QStringLiteral("t")));
}

} // namespace vx::school
