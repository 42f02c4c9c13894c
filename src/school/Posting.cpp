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

// A live row's amount on its side; a reference whose two sums differ does not balance.
const QString kUnbalanced = QStringLiteral(
    "select TranRefno from AccTran where TranRefno = any(cast(? as citext[])) and ") + liveRow() + QStringLiteral(" "
    "group by TranRefno having coalesce(sum(Amount) filter (where Trantype = 'D'), 0) "
    "<> coalesce(sum(Amount) filter (where Trantype = 'C'), 0) order by 1 limit 1");

// The live FR rows of a school-fee line: the credit row on the head's account, then its debit
// row paid from the credit row's Contra. Each finds exactly one row by its stored values.
QString feeLineSql(bool credit, bool cancel)
{
    const QString set = cancel ? QStringLiteral("Cancel = 'Y'") : QStringLiteral("Amount = ?");
    if (credit)
        return (QStringLiteral("update AccTran set %1 where ctid = (select ctid from AccTran where TranRefno = ? "
                              "and Tranno = ? and AcctID = ? and Amount = ? and TranMode = 'FR' and Trantype = 'C' "
                              "and ") + liveRow() + QStringLiteral(" order by AcctranNo, ctid limit 1 for update) "
                              "returning Contra, Paymode, ChequeNo, ChqDate"))
            .arg(set);
    return (QStringLiteral("update AccTran set %1 where ctid = (select ctid from AccTran where TranRefno = ? "
                          "and Tranno = ? and AcctID = ? and Contra = ? and Amount = ? and TranMode = 'FR' "
                          "and Trantype = 'D' and ") + liveRow() + QStringLiteral(" order by AcctranNo, ctid limit 1 for update) "
                          "returning 1"))
        .arg(set);
}

} // namespace

struct Journal::Statements {
    explicit Statements(QSqlDatabase db)
        : keepCredit(db, feeLineSql(true, false)), keepDebit(db, feeLineSql(false, false)),
          cancelCredit(db, feeLineSql(true, true)), cancelDebit(db, feeLineSql(false, true))
    {
    }
    PreparedQuery keepCredit, keepDebit, cancelCredit, cancelDebit;
};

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
    if (!m_references.contains(tranRefno))
        m_references << tranRefno;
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

FeeLinePay Journal::changeFeeLine(const QString& tranRefno, int tranno, const QString& headAccount, Money amount,
                                  Money keeps, bool cancel, const QString& changedMessage)
{
    if (!m_statements)
        m_statements = std::make_unique<Statements>(m_db);
    PreparedQuery& credit = cancel ? m_statements->cancelCredit : m_statements->keepCredit;
    PreparedQuery& debit = cancel ? m_statements->cancelDebit : m_statements->keepDebit;
    const QVariantList set = cancel ? QVariantList() : QVariantList{keeps.toVariant()};
    auto runOne = [&](PreparedQuery& statement, const QVariantList& values) -> QSqlQuery& {
        QSqlQuery& q = statement.run(values);
        if (!nextRow(q))
            throw DbError(changedMessage);
        if (m_context.logStatements)
            logStatement(m_db, statement.sql(), values);
        return q;
    };
    FeeLinePay pay;
    {
        QSqlQuery& q = runOne(credit, set + QVariantList{tranRefno, tranno, headAccount, amount.toVariant()});
        pay.account = q.value(0).toString();
        pay.mode = q.value(1).toString();
        pay.chequeNo = q.value(2).isNull() ? QVariant(QMetaType::fromType<QString>()) : q.value(2);
        pay.chequeDate = q.value(3).isNull() ? QVariant(QMetaType::fromType<QDate>())
                                             : QVariant(q.value(3).toDateTime().date());
    }
    runOne(debit, set + QVariantList{tranRefno, tranno, pay.account, headAccount, amount.toVariant()});
    note(tranRefno);
    return pay;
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
    if (m_references.isEmpty())
        return;
    QVariantList refs;
    for (const QString& r : m_references)
        refs << r;
    const QVariant unbalanced = queryValue(m_db, kUnbalanced, {arrayText(refs)});
    if (unbalanced.isValid())
        throw DbError(QStringLiteral("The journal of reference %1 does not balance; nothing was saved")
                          .arg(unbalanced.toString()));
}

} // namespace vx::school
