#include "school/Posting.h"
#include "school/RowFragments.h"

#include "db/AccessSettings.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/DateLock.h"

#include <QMetaType>

namespace vx::school {

namespace {

// Where a row's account comes from.
enum class From { Fixed, Pay, Own };

struct Account {
    From from;
    const char* fixed = nullptr;
};

// Every kind's pair, once: Tranmode, the debit and credit accounts, the narration (nullptr: the
// pair's own) and whether the entry date rule applies (the working year, the entry lock).
struct KindRule {
    JournalKind kind;
    const char* tranMode;
    Account debit, credit;
    const char* narration;
    bool entryDate;
};

constexpr KindRule kKinds[] = {
    {JournalKind::Discount, "FD", {From::Fixed, "000006"}, {From::Pay}, "Discount", true},
    {JournalKind::Certificate, "TC", {From::Pay}, {From::Own}, nullptr, true},
    {JournalKind::ApplicationFee, "AF", {From::Fixed, "CASH"}, {From::Fixed, "APPFEES"}, "APPLICATION FEES", false},
    // written by the collection procedure (pay account to the head's account); changed in place
    {JournalKind::FeeLine, "FR", {From::Pay}, {From::Own}, nullptr, false},
    {JournalKind::Voucher, "DB", {From::Own}, {From::Own}, nullptr, true},
    // a return's fine is taken in cash on the day the copies come back; the return keeps that
    // day within the working year itself
    {JournalKind::BookFine, "BR", {From::Fixed, "CASH"}, {From::Fixed, "FINE"}, nullptr, false},
};

const KindRule& ruleOf(JournalKind kind)
{
    for (const KindRule& r : kKinds)
        if (r.kind == kind)
            return r;
    throw DbError(QStringLiteral("Unknown journal kind"));
}

QString accountOf(const Account& a, const QString& pay, const QString& own)
{
    switch (a.from) {
    case From::Fixed: return QString::fromLatin1(a.fixed);
    case From::Pay: return pay;
    case From::Own: break;
    }
    return own;
}

// The first reference of the live journal rows (from) whose debits and credits differ.
QString unbalancedOf(const QString& from)
{
    return QStringLiteral("select TranRefno from %1 group by TranRefno "
                          "having coalesce(sum(Amount) filter (where Trantype = 'D'), 0) "
                          "<> coalesce(sum(Amount) filter (where Trantype = 'C'), 0) order by 1 limit 1")
        .arg(from);
}

// Of the references (array bound).
const QString kUnbalanced =
    unbalancedOf(QStringLiteral("AccTran where TranRefno = any(cast(? as citext[])) and ") + liveRow());

// The live journal rows of the references are read once, a look-up a reference (j_ar; frc,
// frd: an FR credit, debit row). Each fee line change (j_k: m its rank among equal changes)
// takes the m-th, in journal order, of the FR credit rows of its values on the head's account
// (j_y: r1; r2 its rank among those paid from the same account), and of the FR debit rows of its
// values paid to the head from that account the one of the same rank (j_d): so equal changes
// take distinct pairs in journal order. Both rows of every pair are changed by one update (j_u);
// then the new lines' pairs (as sp_InsertAccTran writes them: a blank cheque number clears the
// cheque and its date) are written under their change's receipt and paid as its credit row
// (j_w). The balance (j_b) is read before these writes; each keeps a reference's balance: a
// pair's two rows change alike and a new pair adds as much on either side.
const QString kFeeLineCtes = QStringLiteral(
    "j_k as (select k.*, row_number() over (partition by k.n, k.amount, k.r, k.acct order by k.i) as m "
    "  from fee_changes as k), "
    "j_ar as materialized (select x.ctid as row, x.TranRefno, x.Tranno, x.Amount, x.Trantype, x.AcctID, x.Contra, "
    "  x.Paymode, x.ChequeNo, x.ChqDate, x.AcctranNo, x.TranMode = 'FR' and x.Trantype = 'C' as frc, "
    "  x.TranMode = 'FR' and x.Trantype = 'D' as frd "
    "  from (select r from fee_changes union select unnest(cast(? as citext[]))) as refs "
    "  join AccTran as x on x.TranRefno = refs.r where ") + liveRow("x") + QStringLiteral("), "
    "j_y as (select k.i, k.m, k.r, k.n, k.amount, k.acct, x.row, x.Contra, x.Paymode, x.ChequeNo, x.ChqDate, "
    "  row_number() over (partition by k.i order by x.AcctranNo, x.row) as r1, "
    "  row_number() over (partition by k.i, lower(x.Contra) collate \"C\" order by x.AcctranNo, x.row) as r2 "
    "  from j_k as k join j_ar as x on x.TranRefno = k.r and x.Tranno = k.n and x.Amount = k.amount "
    "  and x.frc and x.AcctID = k.acct), "
    "j_c as (select * from j_y as y where y.r1 = y.m), "
    "j_d as (select * from (select c.i, c.r2, x.row, "
    "  row_number() over (partition by c.i order by x.AcctranNo, x.row) as r3 "
    "  from j_c as c join j_ar as x on x.TranRefno = c.r and x.Tranno = c.n and x.Amount = c.amount "
    "  and x.frd and x.Contra = c.acct and x.AcctID = c.Contra) as d where d.r3 = d.r2), "
    "j_u as (update AccTran a set Amount = case when k.cancel then a.Amount else k.keeps end, "
    "  Cancel = case when k.cancel then 'Y' else a.Cancel end "
    "  from (select i, row from j_c union all select i, row from j_d) as s join fee_changes as k on k.i = s.i "
    "  where a.ctid = s.row returning 1), "
    "j_w as (insert into AccTran (TranRefno, Tranno, Trandate, StudentNo, AcctID, Contra, Amount, TranMode, Paymode, "
    "  Trantype, ChequeNo, ChqDate, Narration, StudyYearid, Cancel, Userid, LastUpdate, AcctranNo) "
    "  select c.r, c.n, l.d, l.s, case t.no when 0 then c.Contra else l.acct end, "
    "  case t.no when 0 then l.acct else c.Contra end, l.amount, 'FR', cast(c.Paymode as cvarchar_1), t.side, "
    "  case when rtrim(c.ChequeNo) = '' then null else c.ChequeNo end, "
    "  case when rtrim(c.ChequeNo) = '' then null else cast(c.ChqDate as date) end, "
    "  cast(l.narration as cvarchar_50), ?, '', ?, localtimestamp(0), t.no "
    "  from fee_posts as l join j_c as c on c.i = l.change cross join (values (0, 'D'), (1, 'C')) as t(no, side) "
    "  order by l.o, t.no), "
    "j_b as (") + unbalancedOf(QStringLiteral("j_ar")) + QStringLiteral("), "
    "fee_journal as (select (select count(*) from j_c) as found, (select count(*) from j_u) as changed, "
    "  (select TranRefno from j_b) as unbalanced)");

} // namespace

QString journalProcedure()
{
    return QStringLiteral("sp_InsertAccTran");
}

QList<ProcArg> journalArgs(const JournalPair& p, const SessionContext& context)
{
    const KindRule& rule = ruleOf(p.kind);
    const QString narration = rule.narration ? QString::fromLatin1(rule.narration) : p.narration;
    const bool fixedPay = p.kind == JournalKind::ApplicationFee; // cash, no cheque
    return {valueOrColumn(QStringLiteral("Tranrefno"), p.tranRefno, p.tranRefnoColumn),
            valueOrColumn(QStringLiteral("Tranno"), p.tranno, p.trannoColumn),
            {QStringLiteral("TranDate"), p.tranDate},
            {QStringLiteral("StudentNo"), p.studentNo},
            {QStringLiteral("DebAccid"), accountOf(rule.debit, p.payAccount, p.debitAccount)},
            {QStringLiteral("CrdAccid"), accountOf(rule.credit, p.payAccount, p.creditAccount)},
            {QStringLiteral("Paymode"), fixedPay ? QStringLiteral("C") : p.paymode},
            {QStringLiteral("Tranmode"), QString::fromLatin1(rule.tranMode)},
            {QStringLiteral("Amount"), p.amount.toVariant()},
            {QStringLiteral("ChequeNo"), fixedPay ? QVariant() : p.chequeNo},
            {QStringLiteral("ChqDate"), fixedPay ? QVariant() : p.chequeDate},
            {QStringLiteral("StudyYearid"), context.studyYearId},
            {QStringLiteral("Narration"), narration},
            {QStringLiteral("Userid"), context.userId}};
}

void checkWorkingYear(const SessionContext& context, const QDate& date)
{
    if (!date.isValid() || !context.yearFrom.isValid() || date < context.yearFrom || date > context.yearTo)
        throw DbError(QStringLiteral("Please Select Valid Year"));
}

void checkEntryDate(QSqlDatabase db, const SessionContext& context, const QDate& date)
{
    checkWorkingYear(context, date);
    if (!school::IsDateUnlocked(db, context.studyYearId, date))
        throw DbError(QStringLiteral("Please Select Valid Date"));
}

QString referenceCounter()
{
    return QStringLiteral("Tranrefno");
}

QString drawReference(QSqlDatabase db, const SessionContext& context)
{
    return transactionReference(drawCounter(db, referenceCounter(), context.logStatements), context.logStatements);
}

QString standInReference()
{
    return QStringLiteral("cast('#' || to_hex(txid_current() % 4294967296) || '#' as cvarchar_10)");
}

QString standInUpdate(const QString& name, const QString& table, const QString& numberColumn, bool textNumber,
                      const QString& referenceColumn, const QStringList& numberColumns)
{
    const QString column = QStringLiteral("t.") + numberColumn;
    QString cases;
    for (int k = 0; k < numberColumns.size(); ++k)
        cases += textNumber ? QStringLiteral(" when '%1' then cast(%2 as text)").arg(-(k + 1)).arg(numberColumns.at(k))
                            : QStringLiteral(" when %1 then %2").arg(-(k + 1)).arg(numberColumns.at(k));
    const QString current = textNumber ? QStringLiteral("cast(%1 as text)").arg(column) : column;
    const QString number = cases.isEmpty() ? QString()
                                           : QStringLiteral(", %1 = case %2%3 else %2 end").arg(numberColumn, current, cases);
    return QStringLiteral("%1 as (update %2 as t set TranRefno = cast(%3 as cvarchar_10)%4 from drawn "
                          "where t.TranRefno = %5 returning 1)")
        .arg(name, table, referenceColumn, number, standInReference());
}

QString Journal::takeDrawn(const QString& name, const QString& referenceColumn, const QStringList& numberColumns)
{
    return standInUpdate(name, QStringLiteral("AccTran"), QStringLiteral("Tranno"), false, referenceColumn,
                         numberColumns);
}

QString Journal::unbalancedBefore(const QString& tranRefnoColumn)
{
    return QStringLiteral("(") + unbalancedOf(QStringLiteral("AccTran where TranRefno = cast(%1 as cvarchar_10) and ")
                                                  .arg(tranRefnoColumn) + liveRow())
         + QStringLiteral(")");
}

void Journal::refuseUnbalanced(const QVariant& unbalanced)
{
    if (!unbalanced.isNull())
        throw DbError(QStringLiteral("The journal of reference %1 does not balance; nothing was saved")
                          .arg(unbalanced.toString()));
}

Journal::Journal(QSqlDatabase db, const SessionContext& context) : m_db(std::move(db)), m_context(context) {}

Journal::~Journal() = default;

void Journal::note(const QString& tranRefno)
{
    m_balanced.remove(tranRefno);
    if (!m_noted.contains(tranRefno)) {
        m_noted.insert(tranRefno);
        m_references << tranRefno;
    }
}

void Journal::checkDate(const JournalPair& pair)
{
    if (!ruleOf(pair.kind).entryDate)
        return;
    const QDate day = pair.tranDate.metaType().id() == QMetaType::QDateTime ? pair.tranDate.toDateTime().date()
                                                                            : pair.tranDate.toDate();
    checkEntryDate(day);
}

void Journal::checkEntryDate(const QDate& day)
{
    if (m_checkedDates.contains(day))
        return;
    school::checkEntryDate(m_db, m_context, day);
    m_checkedDates << day;
}

void Journal::post(const JournalPair& pair)
{
    checkDate(pair);
    callProcedureLogged(m_db, journalProcedure(), journalArgs(pair, m_context), m_context.logStatements);
    note(pair.tranRefno);
}

void Journal::add(ProcedureCalls& calls, const JournalPair& pair, QList<QPair<QString, QList<ProcArg>>>* log)
{
    checkDate(pair);
    const QList<ProcArg> args = journalArgs(pair, m_context);
    calls.add(journalProcedure(), args);
    if (log)
        log->append({journalProcedure(), args});
    if (pair.tranRefnoColumn.isEmpty())
        note(pair.tranRefno);
}

QList<ProcArg> Journal::lineArgs(const ReceiptSource& source, const LineValues& line)
{
    if (source.lineWriter != LineWriter::Procedure)
        throw DbError(QStringLiteral("%1 lines are not written by a procedure").arg(QLatin1String(source.name)));
    if (line.referenceColumn.isEmpty())
        note(line.reference.toString());
    return writerArgs(source, line, m_context);
}

void Journal::postLine(const ReceiptSource& source, const LineValues& line)
{
    const QList<ProcArg> args = lineArgs(source, line);
    callProcedureLogged(m_db, QLatin1String(source.writer), args, m_context.logStatements);
}

void Journal::addLine(ProcedureCalls& calls, const ReceiptSource& source, const LineValues& line,
                      QList<QPair<QString, QList<ProcArg>>>* log)
{
    const QList<ProcArg> args = lineArgs(source, line);
    calls.add(QLatin1String(source.writer), args);
    if (log)
        log->append({QLatin1String(source.writer), args});
}

void Journal::cancelReference(const QString& tranRefno)
{
    callProcedureLogged(m_db, QStringLiteral("sp_CancelUpdate"),
                        {{QStringLiteral("Tranrefno"), tranRefno}, {QStringLiteral("Userid"), m_context.userId}},
                        m_context.logStatements);
    note(tranRefno);
}

void Journal::removeReference(const QString& tranRefno)
{
    executeLogged(m_db, QStringLiteral("delete from AccTran where TranRefno = ?"), {tranRefno}, m_context.logStatements);
}

QString Journal::feeLineCtes()
{
    return kFeeLineCtes;
}

QVariantList Journal::feeLineValues(const QStringList& references)
{
    // the references noted before; the statement reads its own
    QVariantList others;
    const QSet<QString> own(references.begin(), references.end());
    for (const QString& r : m_references)
        if (!own.contains(r))
            others << r;
    for (const QString& r : references)
        note(r);
    return {arrayText(others), m_context.studyYearId, m_context.userId};
}

void Journal::checkFeeLines(qint64 found, qint64 changedRows, qsizetype changes, const QVariant& unbalanced,
                            const QString& changedMessage)
{
    // every change's credit row, and with the debit rows two rows a change
    if (found != changes || changedRows != 2 * changes)
        throw DbError(changedMessage);
    refuseUnbalanced(unbalanced);
    m_balanced = m_noted;
}

void Journal::renumber(const QString& mapTable, const QString& otherLine)
{
    // each map row is checked once, and its journal rows are found through the reference index
    execQuery(m_db, QStringLiteral("update AccTran a set Tranno = m.n "
                                   "from (select r, o, n from %1 m where not exists (%2)) m "
                                   "where a.TranRefno = m.r and a.Tranno = m.o")
                        .arg(mapTable, otherLine));
}

void Journal::addBalanceCheck(ProcedureCalls& calls, const QString& tranRefnoColumn)
{
    calls.add(QStringLiteral("sp_CheckJournalBalanced"), {ProcArg{QStringLiteral("TranRefno"), QVariant(), tranRefnoColumn}});
}

void Journal::checkBalanced()
{
    QVariantList refs;
    for (const QString& r : m_references)
        if (!m_balanced.contains(r))
            refs << r;
    if (refs.isEmpty())
        return;
    const QVariant unbalanced = queryValue(m_db, kUnbalanced, {arrayText(refs)});
    if (unbalanced.isValid())
        throw DbError(QStringLiteral("The journal of reference %1 does not balance; nothing was saved")
                          .arg(unbalanced.toString()));
}

} // namespace vx::school
