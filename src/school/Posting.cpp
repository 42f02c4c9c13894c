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
    // a return's fine is taken in cash on the day the copies come back, whatever the year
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

// The live journal rows of the references are read once (ar). Each fee line change (k: i its
// place, m its rank among equal changes) finds the FR rows of its values there: the credit rows
// on the head's account and the debit rows paid to it (y: r1 a credit row's rank in journal
// order; r2 a credit row's rank among those paid from the same account, a debit row's among
// those paid from its account). The change takes the m-th credit row and the debit row paid from
// that row's account of the same rank there: so equal changes take distinct pairs in journal
// order. Both rows of every pair are changed by one update (u); then the new lines' pairs (l, as
// sp_InsertAccTran writes them: a blank cheque number clears the cheque and its date) are
// written paid as their change's credit row (w). The balance (b) is read before these writes;
// each keeps a reference's balance: a pair's two rows change alike and a new pair adds as much
// on either side. Returns each change whose credit row was found, how many rows were changed and
// the first reference that does not balance.
const QString kConvertFeeLines = QStringLiteral(
    "with k as (select k.*, row_number() over (partition by k.n, k.amount, k.r, k.acct order by k.i) as m "
    "  from unnest(cast(? as citext[]), cast(? as int[]), cast(? as citext[]), cast(? as numeric[]), "
    "  cast(? as numeric[]), cast(? as boolean[])) with ordinality as k(r, n, acct, amount, keeps, cancel, i)), "
    "ar as materialized (select x.ctid as row, x.* from AccTran x where x.TranRefno = any(cast(? as citext[])) "
    "  and ") + liveRow("x") + QStringLiteral("), "
    "y as (select k.i, k.m, k.keeps, k.cancel, x.row, x.Trantype = 'C' as credit, x.AcctID, x.Contra, "
    "  x.Paymode, x.ChequeNo, x.ChqDate, "
    "  row_number() over (partition by k.i, x.Trantype = 'C' order by x.AcctranNo, x.row) as r1, "
    "  row_number() over (partition by k.i, x.Trantype = 'C', "
    "   lower(case when x.Trantype = 'C' then x.Contra else x.AcctID end) collate \"C\" "
    "   order by x.AcctranNo, x.row) as r2 "
    "  from k join ar x on x.TranRefno = k.r and x.Tranno = k.n and x.Amount = k.amount and x.TranMode = 'FR' "
    "  and ((x.Trantype = 'C' and x.AcctID = k.acct) or (x.Trantype = 'D' and x.Contra = k.acct))), "
    "p as (select y.*, "
    "  max(y.Contra) filter (where y.credit and y.r1 = y.m) over (partition by y.i) as pay, "
    "  max(y.r2) filter (where y.credit and y.r1 = y.m) over (partition by y.i) as rank from y), "
    "s as (select * from p where (p.credit and p.r1 = p.m) or (not p.credit and p.AcctID = p.pay and p.r2 = p.rank)), "
    "u as (update AccTran a set Amount = case when s.cancel then a.Amount else s.keeps end, "
    "  Cancel = case when s.cancel then 'Y' else a.Cancel end from s where a.ctid = s.row returning 1), "
    "c as (select * from s where s.credit), "
    "l as (select * from unnest(cast(? as int[]), cast(? as citext[]), cast(? as int[]), cast(? as date[]), "
    "  cast(? as bigint[]), cast(? as citext[]), cast(? as numeric[]), cast(? as citext[])) with ordinality "
    "  as l(change, r, n, d, s, acct, amount, narration, o)), "
    "w as (insert into AccTran (TranRefno, Tranno, Trandate, StudentNo, AcctID, Contra, Amount, TranMode, Paymode, "
    "  Trantype, ChequeNo, ChqDate, Narration, StudyYearid, Cancel, Userid, LastUpdate, AcctranNo) "
    "  select l.r, l.n, l.d, l.s, case t.no when 0 then c.Contra else l.acct end, "
    "  case t.no when 0 then l.acct else c.Contra end, l.amount, 'FR', cast(c.Paymode as cvarchar_1), t.side, "
    "  case when rtrim(c.ChequeNo) = '' then null else c.ChequeNo end, "
    "  case when rtrim(c.ChequeNo) = '' then null else cast(c.ChqDate as date) end, "
    "  cast(l.narration as cvarchar_50), ?, '', ?, localtimestamp(0), t.no "
    "  from l join c on c.i = l.change cross join (values (0, 'D'), (1, 'C')) as t(no, side) order by l.o, t.no), "
    "b as (") + unbalancedOf(QStringLiteral("ar")) + QStringLiteral(") "
    "select c.i, (select count(*) from u), (select TranRefno from b) from c order by c.i");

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

void checkEntryDate(QSqlDatabase db, const SessionContext& context, const QDate& date)
{
    if (!date.isValid() || !context.yearFrom.isValid() || date < context.yearFrom || date > context.yearTo)
        throw DbError(QStringLiteral("Please Select Valid Year"));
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

void Journal::removeReference(const QString& tranRefno)
{
    executeLogged(m_db, QStringLiteral("delete from AccTran where TranRefno = ?"), {tranRefno}, m_context.logStatements);
}

void Journal::convertFeeLines(const QList<FeeLineChange>& changes, const QList<FeeLinePost>& posts,
                              const QString& changedMessage)
{
    if (changes.isEmpty())
        return;
    QList<QVariantList> rows;
    for (const FeeLineChange& c : changes)
        rows.append({c.tranRefno, c.tranno, c.headAccount.isNull() ? QVariant() : QVariant(c.headAccount),
                     c.amount.toVariant(), c.keeps.toVariant(), c.cancel});
    QList<QVariantList> lines;
    for (const FeeLinePost& l : posts)
        lines.append({l.change + 1, l.tranRefno, l.tranno, l.date, l.studentNo, l.headAccount, l.amount.toVariant(),
                      l.narration});
    for (const FeeLineChange& c : changes)
        note(c.tranRefno);
    for (const FeeLinePost& l : posts)
        note(l.tranRefno);
    QVariantList references;
    for (const QString& r : m_references)
        references << r;
    const QVariantList values = columnArrays(rows, 6) + QVariantList{arrayText(references)} + columnArrays(lines, 8)
                                + QVariantList{m_context.studyYearId, m_context.userId};
    QSqlQuery q = execQuery(m_db, kConvertFeeLines, values, RowFetch::AllAtOnce);
    qsizetype found = 0;
    QVariant unbalanced;
    while (nextRow(q)) {
        // every credit row in order, and with the debit rows two rows a change
        if (q.value(0).toLongLong() != ++found || q.value(1).toLongLong() != 2 * changes.size())
            throw DbError(changedMessage);
        unbalanced = q.value(2);
    }
    if (found != changes.size())
        throw DbError(changedMessage);
    if (!unbalanced.isNull())
        throw DbError(QStringLiteral("The journal of reference %1 does not balance; nothing was saved")
                          .arg(unbalanced.toString()));
    if (m_context.logStatements)
        logStatement(m_db, kConvertFeeLines, values);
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
