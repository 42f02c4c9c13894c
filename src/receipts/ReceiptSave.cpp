#include "receipts/ReceiptSave.h"

#include "receipts/ReceiptWrite.h"
#include "receipts/StudentLock.h"
#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/LookupQueries.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/StatementCache.h"
#include "db/TextLengths.h"
#include "school/Posting.h"
#include "school/RowFragments.h"
#include "school/StockBalance.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <QSqlRecord>
#include <algorithm>
#include <optional>

namespace vx::receipts {

namespace {

const QString kPendingStudent = QStringLiteral("Please Select Pending Student No");
const QString kInvalidAmount = QStringLiteral("Invalid Amount");

QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

QVariant nullDate()
{
    return QVariant(QMetaType::fromType<QDate>());
}

// A text column's value: '' rather than NULL.
QString storedText(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

bool isCheque(const ReceiptPayment& payment)
{
    return payment.payMode.trimmed().toUpper() == QLatin1String("CHEQUE");
}

bool hasLine(const ReceiptDraft& draft, ReceiptLineKind kind)
{
    return std::any_of(draft.lines.begin(), draft.lines.end(), [&](const ReceiptLine& l) { return l.kind == kind; });
}

// The texts the receipt stores, each where it is stored.
void checkReceiptTexts(const ReceiptDraft& draft)
{
    QList<StoredText> texts;
    if (isCheque(draft.payment))
        texts.append({QStringLiteral("Cheque No"), draft.payment.chequeNo, 20});
    texts.append({QStringLiteral("Remarks"), draft.payment.remarks, 50});
    // what the kinds of its lines store of the draft's texts
    for (const school::ReceiptSource& s : school::receiptSources()) {
        if (!hasLine(draft, s.kind))
            continue;
        if (s.feeNarrationLength > 0)
            texts.append({QStringLiteral("Narration"), draft.feeNarration, s.feeNarrationLength});
        if (s.payerCaption)
            texts.append({QLatin1String(s.payerCaption), draft.payer, s.payerLength});
    }
    checkTextLengths(texts);
}

// The receipt's procedure calls, sent to the server in the statement that draws the receipt's
// numbers; with the statement log on each call is logged after it, the drawn values in place.
class ReceiptCalls {
public:
    ReceiptCalls(QSqlDatabase db, const CollectionContext& context) : m_db(db), m_context(context), m_calls(db) {}

    void add(const QString& name, const QList<ProcArg>& args)
    {
        m_calls.add(name, args);
        if (m_context.logStatements)
            m_logs.append({name, args});
    }

    // a journal pair, written by the journal service into this statement
    void post(school::Journal& journal, const school::JournalPair& pair)
    {
        journal.add(m_calls, pair, m_context.logStatements ? &m_logs : nullptr);
    }

    // a receipt line its kind's procedure writes, through the journal service
    void line(school::Journal& journal, const school::ReceiptSource& source, const school::LineValues& values)
    {
        journal.addLine(m_calls, source, values, m_context.logStatements ? &m_logs : nullptr);
    }

    ProcedureCalls& procedures() { return m_calls; }

    // ahead of the draw, under its stand-ins; kept prepared: a receipt of the same lines' kinds
    // sends the same text again
    void sendAhead(const AheadWrite& ahead) { m_calls.sendKept(QString(), {}, QString(), ahead.from); }

    // drawn: the drawn values by their column
    void log(const QHash<QString, QVariant>& drawn)
    {
        for (const auto& [name, args] : m_logs)
            logProcedureCall(m_db, name, args, drawn);
        m_logs.clear();
    }

private:
    QSqlDatabase m_db;
    const CollectionContext& m_context;
    ProcedureCalls m_calls;
    QList<QPair<QString, QList<ProcArg>>> m_logs;
};

struct PayDetails {
    QString account;
    QString mode; // 'Q' cheque, 'C' cash
    QVariant chequeNo;
    QVariant chequeDate;
    QString narration;
};

PayDetails payDetails(QSqlDatabase db, const ReceiptPayment& payment)
{
    PayDetails p;
    p.account = GetPayModeAccountId(db, payment.payMode, payment.bankName);
    const bool cheque = isCheque(payment);
    p.mode = cheque ? QStringLiteral("Q") : QStringLiteral("C");
    p.chequeNo = cheque ? QVariant(payment.chequeNo) : nullText();
    p.chequeDate = cheque && payment.chequeDate.isValid() ? QVariant(payment.chequeDate) : nullDate();
    p.narration = storedText(payment.remarks);
    return p;
}

// A journal pair of the receipt, its reference and number columns of the statement's row.
school::JournalPair journalPair(school::JournalKind kind, const ReceiptDraft& draft, const PayDetails& pay, Money amount,
                                const QString& refColumn, const QString& numberColumn, const QString& account = QString())
{
    school::JournalPair p;
    p.kind = kind;
    p.tranRefnoColumn = refColumn;
    p.trannoColumn = numberColumn; // none: number 0
    p.tranDate = draft.date;
    p.studentNo = draft.studentNo;
    p.payAccount = pay.account;
    p.creditAccount = account;
    p.paymode = pay.mode;
    p.chequeNo = pay.chequeNo;
    p.chequeDate = pay.chequeDate;
    p.amount = amount;
    p.narration = storedText(draft.payer);
    return p;
}

// A line in the statement that draws the receipt's reference and numbers: its kind's writer with
// the drawn values as columns of the statement's row, or its own journal pair.
void insertLine(ReceiptCalls& calls, school::Journal& journal, const ReceiptDraft& draft,
                const ReceiptLine& line, qint64 bookId, const QString& numberColumn, const QString& refColumn,
                const PayDetails& pay)
{
    const school::ReceiptSource& source = school::receiptSource(line.kind);
    switch (source.lineWriter) {
    case school::LineWriter::None:
        throw DbError(QStringLiteral("%1 lines are saved with their own entry, not by a receipt").arg(QLatin1String(source.name)));
    case school::LineWriter::JournalPair:
        calls.post(journal, journalPair(school::JournalKind::Certificate, draft, pay, line.amount, refColumn,
                                        numberColumn, line.account));
        return;
    case school::LineWriter::Procedure: break;
    }
    school::LineValues v;
    v.studentNo = draft.studentNo;
    v.referenceColumn = refColumn;
    v.numberColumn = numberColumn;
    v.date = draft.date;
    v.dueKey = line.dueKey;
    v.feesId = line.feesId;
    v.fees = line.fees;
    v.term = line.term;
    v.narration = pay.narration;
    v.feesNarration = storedText(draft.feeNarration);
    v.payer = storedText(draft.payer);
    v.account = line.account;
    v.payAccount = pay.account;
    v.payMode = pay.mode;
    v.chequeNo = pay.chequeNo;
    v.chequeDate = pay.chequeDate;
    v.amount = line.amount;
    v.fine = line.fine;
    v.discount = line.discount;
    v.bookId = bookId;
    v.lineYear = line.studyYearId;
    calls.line(journal, source, v);
}

void insertPending(QSqlDatabase db, const CollectionContext& context, const ReceiptDraft& draft, const QString& ref,
                   const StockLine& item)
{
    executeLogged(db, QStringLiteral("insert into StockPendDet (Tranrefno, StudentNo, Studyyearid, Itemid, Qty, Status) "
                              "values (?, ?, ?, ?, ?, 'P')"),
                  {ref, draft.studentNo, context.studyYearId, item.itemId, item.qty}, context.logStatements);
}

qint64 writeStock(QSqlDatabase db, const CollectionContext& context, const ReceiptDraft& draft, const QString& ref)
{
    if (draft.stockMode == StockMode::None || draft.stock.isEmpty())
        return 0;
    if (draft.stockMode == StockMode::Pending) {
        for (const StockLine& item : draft.stock)
            insertPending(db, context, draft, ref, item);
        return 0;
    }
    const qint64 issueNo = drawCounter(db, QStringLiteral("StockIssueNo"), context.logStatements);
    // the items are locked first, so concurrent issues read each balance in turn
    QList<qint64> ids;
    for (const StockLine& item : draft.stock)
        ids << item.itemId;
    school::lockItems(db, ids);
    for (const StockLine& item : draft.stock) {
        if (school::stockBalance(db, item.itemId) < item.qty) {
            insertPending(db, context, draft, ref, item);
            continue;
        }
        executeLogged(db, QStringLiteral("insert into StockIssueDet (Tranrefno, SNo, Itemid, Qty, StudyYearid) values (?, ?, ?, ?, ?)"),
                  {ref, item.sno, item.itemId, item.qty, context.studyYearId}, context.logStatements);
        executeLogged(db, QStringLiteral("insert into Stock (Tranrefno, Tranno, Trandate, itemid, Qty, IssRec, userid, LastUpdated) "
                                  "values (?, ?, ?, ?, ?, 'I', ?, current_date)"),
                  {ref, issueNo, draft.date, item.itemId, item.qty, context.userId}, context.logStatements);
    }
    executeLogged(db, QStringLiteral("insert into StockIssue (Tranrefno, IssueNo, IssueDate, StudentNo, OtherDet, StudyYearid, "
                              "userid, LastUpdated) values (?, ?, ?, ?, '', ?, ?, current_date)"),
                  {ref, issueNo, draft.date, draft.studentNo, context.studyYearId, context.userId}, context.logStatements);
    return issueNo;
}

// The first line (its index in the JSON list) whose due is not there, by its kind's test
// (school/ReceiptSources.h); only the kinds the draft has are planned. Values: the lines as
// JSON, then the student.
QString missingDueSql(const QList<ReceiptLineKind>& kinds)
{
    QString when;
    for (ReceiptLineKind k : kinds) {
        const school::ReceiptSource& s = school::receiptSource(k);
        when += QStringLiteral(" when l.kind = '%1' then %2").arg(QLatin1String(s.name), QLatin1String(s.dueTest));
    }
    return QStringLiteral("select l.i from json_to_recordset(cast(? as json)) as l(i int, kind text, refno bigint, yr int, "
                          "fees text, term text) "
                          "cross join (select cast(? as bigint) as sno) as p "
                          "where not case%1 else false end "
                          "order by l.i limit 1")
        .arg(when);
}

// The first line whose due is not there as a query of the check statement (NULL when none),
// its values appended; empty when no line pays towards a due.
QString missingDueQuery(const ReceiptDraft& draft, QVariantList& values)
{
    QJsonArray lines;
    QList<ReceiptLineKind> kinds;
    for (int i = 0; i < draft.lines.size(); ++i) {
        const ReceiptLine& line = draft.lines.at(i);
        const school::ReceiptSource& s = school::receiptSource(line.kind);
        if (!s.dueTest)
            continue; // paid towards no due
        if (!kinds.contains(line.kind))
            kinds << line.kind;
        // a due's number, else the head the line pays
        lines.append(QJsonObject{{QStringLiteral("i"), i},
                                 {QStringLiteral("kind"), QLatin1String(s.name)},
                                 {QStringLiteral("refno"), hasDues(line.kind) ? line.dueKey : line.feesId},
                                 {QStringLiteral("yr"), line.studyYearId},
                                 {QStringLiteral("fees"), line.fees},
                                 {QStringLiteral("term"), line.term}});
    }
    if (lines.isEmpty())
        return {};
    values << QString::fromUtf8(QJsonDocument(lines).toJson(QJsonDocument::Compact)) << draft.studentNo;
    return QStringLiteral("(") + missingDueSql(kinds) + QStringLiteral(")");
}

// Under the student's lock, in one statement of its own (it sees what the writers the lock
// waited for committed): whether he may pay ("Please Select Valid Student No"), then, unless
// the screen has its own dues rule, whether every line's due is there (kDuesChanged) and no due
// is settled beyond its open balance as DuesRule gives it over the lines' dues alone. A screen's
// own rule decides alone: a due it does not list settles nothing.
void checkUnderLock(QSqlDatabase db, const CollectionContext& context, const ReceiptRules& rules,
                    const ReceiptDraft& draft)
{
    QList<Settling> settled;
    DuesOptions options = DuesOptions::only({}, YearScope::AllYears, BookFeeFilter());
    for (const ReceiptLine& line : draft.lines) {
        if (!hasDues(line.kind))
            continue;
        settled.append({draft.studentNo, line.kind, line.dueKey, line.studyYearId, line.amount});
        if (!options.refnos.contains(line.dueKey))
            options.refnos << line.dueKey;
        options.want(line.kind);
    }
    const bool ownRule = static_cast<bool>(rules.openDues);
    QVariantList values;
    const QString balances = !ownRule && !settled.isEmpty()
                                 ? DuesRule(db, context).balancesWith(draft.studentNo, options, values)
                                 : QString();
    const QString payer = draft.studentNo > 0 ? refusedPayerSql(context, {draft.studentNo}, values) : QString();
    const QString missing = !ownRule ? missingDueQuery(draft, values) : QString();
    if (balances.isEmpty() && payer.isEmpty() && missing.isEmpty())
        return;
    QString sql = balances + QStringLiteral("select 0, %1, %2, 0, 0, cast(0 as bigint), cast(null as text)")
                                 .arg(payer.isEmpty() ? QStringLiteral("false") : payer + QStringLiteral(" is not null"),
                                      missing.isEmpty() ? QStringLiteral("cast(null as int)") : missing);
    if (!balances.isEmpty())
        sql += QStringLiteral(" union all select 1, false, cast(null as int), kind, yr, cast(refno as bigint), "
                              "cast(bal as text) from balances");
    // sent on every save: kept prepared, so the server plans it once per session
    QSqlQuery& q = execCached(db, sql, values);
    bool refusedPayer = false, missingDue = false;
    QList<OpenDue> open;
    while (nextRow(q)) {
        if (q.value(0).toInt() == 0) {
            refusedPayer = q.value(1).toBool();
            missingDue = !q.value(2).isNull();
            continue;
        }
        OpenDue d;
        d.kind = static_cast<ReceiptKind>(q.value(3).toInt());
        d.studyYearId = q.value(4).toInt();
        d.refno = q.value(5).toLongLong();
        d.balance = Money::fromText(q.value(6).toString());
        open.append(d);
    }
    if (refusedPayer)
        throw DbError(QString::fromLatin1(kMayNotPay));
    if (missingDue)
        throw DbError(QString::fromLatin1(kDuesChanged));
    if (settled.isEmpty())
        return;
    checkWithinOpen(settled, ownRule ? rules.openDues(db, context, draft.studentNo) : open);
}

// One statement: the reference and numbers drawn, and the rows written ahead under the draw's
// stand-ins (the lines' tables and the journal) given them. Refuses, nothing kept, unless each
// line's row took them.
DrawnNumbers drawAndNumber(QSqlDatabase db, const ReceiptNumbering& numbers, const NumberDraw& draw,
                           const AheadWrite& ahead, const ReceiptDraft& draft)
{
    QString with = draw.with;
    QStringList tail; // after the drawn columns: each line table's renumbered rows, the balance
    QList<int> expected;
    QList<ReceiptLineKind> kinds;
    for (const ReceiptLine& line : draft.lines) {
        const school::ReceiptSource& s = school::receiptSource(line.kind);
        if (s.lineWriter != school::LineWriter::Procedure)
            continue;
        const qsizetype at = kinds.indexOf(line.kind);
        if (at >= 0) {
            ++expected[at];
            continue;
        }
        const QString name = QStringLiteral("u%1").arg(kinds.size());
        with += QStringLiteral(", ") + school::standInUpdate(name, QLatin1String(s.table), QLatin1String(s.number),
                                                            s.textNumber, draw.referenceColumn, ahead.numberColumns);
        tail << QStringLiteral("(select count(*) from %1)").arg(name);
        kinds << line.kind;
        expected << 1;
    }
    // the journal's rows are renumbered too (a line may post none, so they are not counted)
    with += QStringLiteral(", ") + school::Journal::takeDrawn(QStringLiteral("uj"), draw.referenceColumn, ahead.numberColumns);
    // the rows already under the drawn reference, if any, must balance: the rows written ahead
    // were checked balanced in their own statement
    tail << school::Journal::unbalancedBefore(draw.referenceColumn);
    QSqlQuery& q = execCached(db, with + QStringLiteral(" select ") + draw.columns + QStringLiteral(", ")
                                      + tail.join(QStringLiteral(", ")) + QStringLiteral(" from drawn"),
                              draw.values);
    const DrawnNumbers drawn = numbers.drawn(q, draw);
    const int first = q.record().count() - int(tail.size());
    bool all = true;
    for (int i = 0; i < kinds.size(); ++i)
        all = all && q.value(first + i).toLongLong() == expected.at(i);
    school::Journal::refuseUnbalanced(q.value(first + int(kinds.size())));
    if (!all)
        throw DbError(QStringLiteral("The receipt's rows did not take reference %1; nothing was saved").arg(drawn.reference));
    return drawn;
}

} // namespace

ReceiptLine lineForDue(const OpenDue& due, Money amount)
{
    ReceiptLine l;
    l.kind = due.kind;
    l.dueKey = due.refno;
    l.feesId = due.feesId;
    l.fees = due.fees;
    l.term = due.term;
    l.studyYearId = due.studyYearId;
    l.amount = amount;
    return l;
}

NumberingLine numberingLine(const ReceiptLine& line)
{
    const school::ReceiptSource& s = school::receiptSource(line.kind);
    if (s.bookLetter == 0)
        return {0, 0}; // no book: the counter
    return {s.bookLetter, s.bookFeeId != 0 ? s.bookFeeId : line.feesId};
}

void checkReceipt(QSqlDatabase db, const CollectionContext& context, const ReceiptRules& rules,
                  const ReceiptDraft& draft)
{
    checkReceiptTexts(draft);
    if (rules.checkYearAndLock) {
        school::checkEntryDate(db, context, draft.date);
    }
    if (rules.studentRequired && (draft.studentNo <= 0 || draft.lines.isEmpty()))
        throw DbError(kPendingStudent);
    auto storable = [](Money m) { return m >= Money() && m <= kLargestStoredAmount; };
    if (!storable(draft.discount))
        throw DbError(kInvalidAmount);
    Money paid;
    bool anyDiscount = !draft.discount.isZero();
    for (const ReceiptLine& line : draft.lines) {
        if (!storable(line.amount) || !storable(line.fine) || !storable(line.discount))
            throw DbError(kInvalidAmount);
        paid += line.amount;
        anyDiscount = anyDiscount || !line.discount.isZero();
    }
    if (anyDiscount && !rules.discountRight)
        throw DbError(QStringLiteral("Access Denied"));
    const QString badDiscount = QStringLiteral("Please Enter Valid Discount");
    if (draft.discount > paid)
        throw DbError(badDiscount);
    Money lineDiscounts;
    for (const ReceiptLine& line : draft.lines) {
        if (line.discount > line.amount)
            throw DbError(badDiscount);
        lineDiscounts += line.discount;
    }
    // the rows carry the line discounts, the books the receipt's: they must agree
    if (lineDiscounts != draft.discount)
        throw DbError(kInvalidAmount);
}

SavedReceipt saveReceipt(QSqlDatabase db, const CollectionContext& context, const NumberingDesign& design,
                         const ReceiptRules& rules, const ReceiptDraft& draft)
{
    checkReceipt(db, context, rules, draft);
    QList<NumberingLine> numbering;
    for (const ReceiptLine& line : draft.lines)
        numbering << numberingLine(line);
    const ReceiptNumbering numbers(db, design, context);
    const NumberingPlan plan = numbers.plan(numbering);
    const PayDetails pay = payDetails(db, draft.payment);

    const NumberDraw draw =
        numbers.drawStatement(plan, school::referenceCounter(), transactionReferencePrefix(context.logStatements));
    const QString lastColumn = draw.lineColumns.isEmpty() ? QString() : draw.lineColumns.constLast();

    SavedReceipt saved;
    runInTransaction(db, [&] {
        saved = SavedReceipt();
        // the student's row before any counter: every writer that takes both takes them in this
        // order, and the checks run before the counters are held
        if (draft.studentNo > 0)
            lockStudents(db, {draft.studentNo});
        checkUnderLock(db, context, rules, draft);
        // the lines and the discount pair are written ahead of the draw, so the counters are
        // held only while the rows take their numbers
        ReceiptCalls calls(db, context);
        school::Journal journal(db, context);
        for (int i = 0; i < draft.lines.size(); ++i)
            insertLine(calls, journal, draft, draft.lines.at(i), plan.bookIds.at(i), draw.lineColumns.at(i),
                       draw.referenceColumn, pay);
        if (!draft.discount.isZero())
            calls.post(journal, journalPair(school::JournalKind::Discount, draft, pay, draft.discount,
                                            draw.referenceColumn, lastColumn));
        // every line and pair of the reference is in this statement: it is checked balanced last
        journal.addBalanceCheck(calls.procedures(), draw.referenceColumn);
        const AheadWrite ahead = ReceiptNumbering::ahead(draw);
        calls.sendAhead(ahead);
        const DrawnNumbers drawn = drawAndNumber(db, numbers, draw, ahead, draft);
        saved.tranRefno = drawn.reference;
        saved.numbers = drawn.lines;
        if (!saved.numbers.isEmpty())
            saved.lastNumber = saved.numbers.constLast().number;
        QHash<QString, QVariant> values{{draw.referenceColumn, saved.tranRefno}};
        for (int i = 0; i < saved.numbers.size(); ++i)
            values.insert(draw.lineColumns.at(i), saved.numbers.at(i).number);
        calls.log(values);
        saved.stockIssueNo = writeStock(db, context, draft, saved.tranRefno);
        if (draft.alsoWrite)
            draft.alsoWrite(db, saved);
    });
    return saved;
}

} // namespace vx::receipts
