#include "school/ReceiptSources.h"

#include "school/RowFragments.h"

namespace vx::school {

namespace {

constexpr const char* kLiveCancel = nullptr; // liveRow over Cancel

using V = LineValue;

// What every collection writer of a due takes after its own columns.
const QList<WriterArg> kPayArgs{{"PayAcctid", V::PayAccount}, {"paymode", V::PayMode}, {"ChequeNo", V::ChequeNo},
                                {"ChqDate", V::ChequeDate}};
const QList<WriterArg> kAmountArgs{{"FeesAmount", V::Amount},    {"FineAmount", V::Fine},
                                   {"Discount", V::Discount},    {"FeesBillsid", V::BookId},
                                   {"StudyYearid", V::LineYear}, {"AccStudyYearid", V::WorkYear},
                                   {"Userid", V::UserId}};

const QList<WriterArg> kArrearArgs = QList<WriterArg>{{"StudentNo", V::StudentNo}, {"TranRefno", V::Reference},
                                                      {"Feesname", V::Fees},       {"FeesTermName", V::Term},
                                                      {"FeesRefno", V::DueKey},    {"Tranno", V::Number},
                                                      {"Trandate", V::Date},       {"Narration", V::Narration}}
    + kPayArgs + kAmountArgs;

const QList<WriterArg> kSchoolFeeArgs = QList<WriterArg>{{"StudentNo", V::StudentNo}, {"TranRefno", V::Reference},
                                                         {"Feesname", V::Fees},       {"FeesTermName", V::Term},
                                                         {"FeesRefno", V::DueKey},    {"Tranno", V::Number},
                                                         {"Trandate", V::Date},       {"Narration", V::Narration},
                                                         {"FeesNarration", V::FeesNarration},
                                                         {"RecpType", V::Text, "F"}}
    + kPayArgs + kAmountArgs;

// A period's collection: bus, hostel and activity name their own key, number and date.
QList<WriterArg> periodArgs(const char* key, const char* number, const char* date)
{
    return QList<WriterArg>{{"StudentNo", V::StudentNo}, {"TranRefno", V::Reference}, {key, V::DueKey},
                            {number, V::Number},         {date, V::Date},             {"Narration", V::Narration}}
        + kPayArgs + kAmountArgs;
}

const QList<WriterArg> kAdvanceArgs = QList<WriterArg>{{"StudentNo", V::StudentNo}, {"TranRefno", V::Reference},
                                                       {"Tranno", V::Number},       {"Trandate", V::Date},
                                                       {"FeesAmount", V::Amount},   {"Narration", V::Narration},
                                                       {"StudyYearid", V::WorkYear}, {"Userid", V::UserId}}
    + kPayArgs;

const QList<WriterArg> kOtherFeeArgs =
    QList<WriterArg>{{"StudentNo", V::StudentNo},   {"TranRefno", V::Reference},  {"OtherFeesid", V::FeesId},
                     {"OtherFeesDet", V::Payer},    {"FeesBillsid", V::BookId},   {"Acctid", V::Account},
                     {"Tranno", V::Number},         {"Trandate", V::Date},        {"FeesAmount", V::Amount},
                     {"Narration", V::Text},        {"StudyYearid", V::WorkYear}, {"AccStudyYearid", V::WorkYear},
                     {"Userid", V::UserId}}
    + kPayArgs;

const char* const kFeeHeadJoins = " left join FeesMaster fm on fm.FeesID = r.FeesID"
                                  " left join FeesTermMaster ft on ft.FeesTermID = r.FeesTermID";
const char* const kArrearHeadJoins = " left join FeesMaster fm on fm.FeesID = a.FeesID"
                                     " left join FeesTermMaster ft on ft.FeesTermID = a.FeesTermID";
// period names through joins on one row per period (a SubPlan per row would keep the reports
// from running in parallel)
const char* const kBusPeriodName = "bp.BusFeesName";
const char* const kBusPeriodJoins = " left join (select BusFeesid, min(BusFeesName) as BusFeesName from BusFeesPeriod "
                                    "group by BusFeesid) bp on bp.BusFeesid = r.BusFeesid";
const char* const kHostelPeriodName = "hp.HostelFeesName";
const char* const kHostelPeriodJoins =
    " left join (select HostelFeesid, min(HostelFeesName) as HostelFeesName from HostelFeesPeriod "
    "group by HostelFeesid) hp on hp.HostelFeesid = r.HostelFeesid";
const char* const kActivityName = "ap.ActivityName";
const char* const kActivityPeriodName = "ap.PeriodName";
const char* const kActivityPeriodJoins =
    " left join (select p.ActivityFeesPeriodid, min(f.ActivityFeesName) as ActivityName, "
    "min(p.ActivityFeesName) as PeriodName from ActivityFeesPeriod p "
    "left join ActivityFees f on f.ActivityFeesid = p.ActivityFeesid group by p.ActivityFeesPeriodid) ap "
    "on ap.ActivityFeesPeriodid = r.ActivityFeesPeriodID";
const char* const kOtherFeeName = "coalesce(om.OtherFeesName, r.OtherFeesDet)";
const char* const kOtherFeeJoins = " left join OtherFeesMaster om on om.OtherFeesID = r.OtherFeesid";

// kind, name, table, number, text number, date, amount, student, cancel column, writer,
// book letter, book fee, print type, printed, register type, register rank, line code,
// list caption, cancel rule, renumbered, day list, live rows, register condition, line writer
// and its arguments, report columns
const QList<ReceiptSource> kSources{
    {ReceiptKind::SchoolFee, "SchoolFee", "StudentFeesCollection", "Tranno", true, "TranDate", "FeesAmount",
     "StudentNo", "Cancel", "sp_InsertStudentFeesCollection", 'S', 0, "SF", true, "SF", 3, "SF", "Tranno",
     CancelRule::Procedure, true, true, kLiveCancel, nullptr, LineWriter::Procedure, kSchoolFeeArgs,
     {"r.FeesBillsid", "r.FineAmount", "r.Discount", "fm.FeesName", "ft.FeesTermName", "sd.StudentName", "sd.StudentNo",
      "r.FeesID", "r.FeesTermID", kFeeHeadJoins}},
    {ReceiptKind::Arrear, "Arrear", "FeesArrearCollection", "Tranno", true, "TranDate", "FeesAmount", "StudentNo",
     "Cancel", "sp_InsertFeesArrearCollection", 'S', 0, "SF", true, "SF", 3, "FA", "Tranno", CancelRule::Procedure,
     true, true, kLiveCancel, nullptr, LineWriter::Procedure, kArrearArgs,
     {"r.FeesBillsid", "r.FineAmount", "r.Discount", "fm.FeesName", "ft.FeesTermName", "sd.StudentName",
      "sd.StudentNo", "a.FeesID", "a.FeesTermID", kArrearHeadJoins}},
    {ReceiptKind::Bus, "Bus", "BusFeesCollection", "BusTranno", false, "BusTrandate", "FeesAmount", "StudentNo",
     "Cancel", "sp_InsertBusFeesCollection", 'B', 101, "BF", true, "SF", 3, "BF", "TranNo", CancelRule::Procedure,
     true, true, kLiveCancel, nullptr, LineWriter::Procedure,
     periodArgs("BusFeesid", "BusTranno", "BusTrandate"),
     {"r.FeesBillsid", "r.FineAmount", "r.Discount", kBusPeriodName, kBusPeriodName, "sd.StudentName", "sd.StudentNo",
      nullptr, nullptr, kBusPeriodJoins}},
    {ReceiptKind::Hostel, "Hostel", "HostelFeesCollection", "HostelTranno", false, "HostelTrandate", "FeesAmount",
     "StudentNo", "Cancel", "sp_InsertHostelFeesCollection", 'H', 102, "HF", true, "SF", 3, "HF", "TranNo",
     CancelRule::Procedure, true, true, kLiveCancel, nullptr, LineWriter::Procedure,
     periodArgs("HostelFeesid", "HostelTranno", "HostelTrandate"),
     {"r.FeesBillsid", "r.FineAmount", "r.Discount", kHostelPeriodName, kHostelPeriodName, "sd.StudentName",
      "sd.StudentNo", nullptr, nullptr, kHostelPeriodJoins}},
    {ReceiptKind::Activity, "Activity", "ActivityFeesCollection", "ActivityTranno", false, "ActivityTrandate",
     "FeesAmount", "StudentNo", "Cancel", "sp_InsertActivityFeesCollection", 'A', 103, "SF", true, "SF", 3, "AF",
     "TranNo", CancelRule::Procedure, true, true, kLiveCancel, nullptr, LineWriter::Procedure,
     periodArgs("ActivityFeesPeriodID", "ActivityTranno", "ActivityTrandate"),
     {"r.FeesBillsid", "r.FineAmount", "r.Discount", kActivityName, kActivityPeriodName, "sd.StudentName",
      "sd.StudentNo", nullptr, nullptr, kActivityPeriodJoins}},
    {ReceiptKind::OtherFee, "OtherFee", "OtherFeesCollection", "Tranno", false, "Trandate", "FeesAmount", "StudentNo",
     "Cancel", "sp_InsertOtherFeesCollection", 'O', 0, "OF", true, "OF", 2, "OF", "TranNo", CancelRule::Procedure,
     true, false, kLiveCancel, nullptr, LineWriter::Procedure, kOtherFeeArgs,
     {"r.FeesBillsid", nullptr, nullptr, kOtherFeeName, kOtherFeeName, "coalesce(sd.StudentName, r.OtherFeesDet)",
      "sd.StudentNo", nullptr, nullptr, kOtherFeeJoins}},
    {ReceiptKind::Advance, "Advance", "AdvanceFeesDetail", "Tranno", false, "Trandate", "FeesAmount", "StudentNo",
     "Cancel", "sp_InsertAdvanceFeesDetail", 0, 0, "AR", true, "AR", 4, nullptr, "Tranno", CancelRule::Procedure,
     false, false, kLiveCancel, nullptr, LineWriter::Procedure, kAdvanceArgs,
     {nullptr, nullptr, nullptr, nullptr, nullptr, "sd.StudentName", "sd.StudentNo"}},
    {ReceiptKind::Application, "Application", "StudentApplication", "RecpNo", false, "DateOfJoin", "ApplicationFee",
     "StudentName", "Cancel", "sp_InsertStudentApplication", 'P', 104, "AF", false, "AF", 0, nullptr, "Tranno",
     CancelRule::Procedure, true, false, kLiveCancel, nullptr, LineWriter::None, {},
     {"r.FeesBillsid", nullptr, nullptr, nullptr, nullptr, "r.StudentName", "r.ApplicationNo"}},
    {ReceiptKind::Certificate, "Certificate", "StudentRelieve", "RecpNo", false, "DOR", "TCFee", "StudentNo",
     "Relieved", "insert into StudentRelieve", 'S', 105, "TC", true, "TC", 1, nullptr, "Tranno",
     CancelRule::ProcedureAndRelieve, true, false, "coalesce(%1Relieved, '') <> 'N'", "coalesce(%1TCFee, 0) <> 0",
     LineWriter::JournalPair, {},
     {"r.FeesBillsid", nullptr, nullptr, nullptr, nullptr, "se.StudentName", "r.StudentNo"}},
    // every row of a return is live: a return is never cancelled
    {ReceiptKind::BookReturn, "BookReturn", "BookReceipt", "RecpNo", false, "RecpDate", "Fine", "BookIssueNo",
     nullptr, "insert into BookReceipt", 0, 0, "BR", true, "BR", 5, nullptr, "RecpNo", CancelRule::None, false,
     false, "%1RecpNo is not null", nullptr, LineWriter::JournalPair, {}},
    // an issue moves items, not money: its header is live while a line is, and its save writes
    // its own rows
    {ReceiptKind::StockIssue, "StockIssue", "StockIssue", "IssueNo", false, "IssueDate", nullptr, "StudentNo",
     nullptr, "insert into StockIssue", 0, 0, "BI", true, "BI", 6, nullptr, "IssueNo",
     CancelRule::ProcedureAndPendingBack, false, false,
     "%1Tranrefno in (select li.Tranrefno from StockIssueDet li where %2)",
     nullptr, LineWriter::None, {}},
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

QList<ProcArg> writerArgs(const ReceiptSource& source, const LineValues& l, const SessionContext& context)
{
    QList<ProcArg> args;
    for (const WriterArg& a : source.writerArgs) {
        const QString name = QLatin1String(a.name);
        QVariant v;
        switch (a.value) {
        case V::StudentNo: v = l.studentNo; break;
        case V::Reference: args << valueOrColumn(name, l.reference, l.referenceColumn); continue;
        case V::Number: args << valueOrColumn(name, l.number, l.numberColumn); continue;
        case V::Date: v = l.date; break;
        case V::DueKey: v = l.dueKey; break;
        case V::FeesId: v = l.feesId; break;
        case V::Fees: v = l.fees; break;
        case V::Term: v = l.term; break;
        case V::Narration: v = l.narration; break;
        case V::FeesNarration: v = l.feesNarration; break;
        case V::Payer: v = l.payer; break;
        case V::Account: v = l.account; break;
        case V::PayAccount: v = l.payAccount; break;
        case V::PayMode: v = l.payMode; break;
        case V::ChequeNo: v = l.chequeNo; break;
        case V::ChequeDate: v = l.chequeDate; break;
        case V::Amount: v = l.amount.toVariant(); break;
        case V::Fine: v = l.fine.toVariant(); break;
        case V::Discount: v = l.discount.toVariant(); break;
        case V::BookId: v = l.bookId; break;
        case V::LineYear: v = l.lineYear; break;
        case V::WorkYear: v = context.studyYearId; break;
        case V::UserId: v = context.userId; break;
        case V::Text: v = a.text ? QString::fromLatin1(a.text) : QString(); break;
        }
        args << ProcArg{name, v};
    }
    return args;
}

QString sourceColumn(const char* column, const QString& alias)
{
    return prefix(alias) + QLatin1String(column);
}

QString liveSourceRow(const ReceiptSource& source, const QString& alias)
{
    if (!source.live)
        return liveRow(alias);
    const QString live = QString::fromLatin1(source.live).arg(prefix(alias));
    return live.contains(QLatin1String("%2")) ? live.arg(liveRow("li")) : live;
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
