/*
 * Saves one fee receipt: checks the draft, numbers its lines, records each line through a stored
 * procedure and issues or queues the stock that goes with it. saveReceipt does the checks, the
 * numbering plan and the payment lookup before the transaction opens; inside it come the
 * reference, the numbers, the procedure calls and the stock. The draft's lines, the plan's book
 * ids and the drawn numbers are matched by position, so their order must not change on the way.
 * The transaction reference ties the written rows together.
 */
#include "collection/ReceiptSave.h"

#include "db/AccessSettings.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <algorithm>

namespace vx::collection {

namespace {

const QString kPendingStudent = QStringLiteral("Please Select Pending Student No");

// A null that still carries its type, so a missing cheque number is bound as a text null; nullDate
// does the same for the cheque date.
QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

QVariant nullDate()
{
    return QVariant(QMetaType::fromType<QDate>());
}

// The receipt's procedure calls, sent to the server as one statement in the order added; with
// the statement log on each call is logged after it, in the same transaction.
class ReceiptCalls {
public:
    // The context is kept by reference and must outlive this object, as it does in saveReceipt.
    ReceiptCalls(QSqlDatabase db, const CollectionContext& context) : m_db(db), m_context(context), m_calls(db) {}

    void add(const QString& name, const QList<ProcArg>& args)
    {
        m_calls.add(name, args);
        if (!m_context.logStatements)
            return;
        // Rebuilds the call as a select with named parameters for the log: an argument named
        // TranRefno is written as p_tranrefno => ?, with its value kept in the same position.
        QStringList params;
        QVariantList values;
        for (const ProcArg& a : args) {
            params << QStringLiteral("p_%1 => ?").arg(a.name.toLower());
            values << a.value;
        }
        m_logs.append({QStringLiteral("select %1(%2)").arg(name, params.join(QStringLiteral(", "))), values});
    }

    void send()
    {
        m_calls.send();
        // Comes after the calls have run, so a call that throws leaves no log entry.
        for (const auto& [sql, values] : m_logs)
            logStatement(m_db, sql, values);
        m_logs.clear();
    }

private:
    QSqlDatabase m_db;
    const CollectionContext& m_context;
    ProcedureCalls m_calls;
    QList<QPair<QString, QVariantList>> m_logs;
};

// The payment in the form the procedures take, worked out once and used for every line and for the
// discount entry.
struct PayDetails {
    QString account;
    QString mode; // 'Q' cheque, 'C' cash
    QVariant chequeNo;
    QVariant chequeDate;
    QString narration;
};

// Cuts the cheque number to 20 characters and the remarks to 50. Without a cheque the number and
// date become nulls even if the input holds them. A mode other than CHEQUE is stored as C, while
// payAccountId still looks up the bank name for modes other than CASH or blank.
PayDetails payDetails(QSqlDatabase db, const ReceiptPayment& payment)
{
    PayDetails p;
    p.account = payAccountId(db, payment);
    const bool cheque = payment.payMode.trimmed().toUpper() == QLatin1String("CHEQUE");
    p.mode = cheque ? QStringLiteral("Q") : QStringLiteral("C");
    p.chequeNo = cheque ? QVariant(payment.chequeNo.left(20)) : nullText();
    p.chequeDate = cheque && payment.chequeDate.isValid() ? QVariant(payment.chequeDate) : nullDate();
    p.narration = payment.remarks.left(50);
    return p;
}

// Picks the procedure by the line's kind and joins its arguments from up to three groups: those of
// the kind, the payment, and the common amounts and years. The call is queued in calls and goes
// out with send().
void insertLine(ReceiptCalls& calls, const CollectionContext& context, const ReceiptDraft& draft, const ReceiptLine& line,
                const LineNumber& number, const QString& tranRefno, const PayDetails& pay)
{
    const QList<ProcArg> payArgs{{QStringLiteral("PayAcctid"), pay.account},
                                 {QStringLiteral("paymode"), pay.mode},
                                 {QStringLiteral("ChequeNo"), pay.chequeNo},
                                 {QStringLiteral("ChqDate"), pay.chequeDate}};
    // StudyYearid is the line's own year and AccStudyYearid the year of the context, so a due of
    // an earlier year keeps its year when it is paid in this one.
    const QList<ProcArg> common{{QStringLiteral("FeesAmount"), line.amount.toVariant()},
                                {QStringLiteral("FineAmount"), line.fine.toVariant()},
                                {QStringLiteral("Discount"), line.discount.toVariant()},
                                {QStringLiteral("FeesBillsid"), number.bookId},
                                {QStringLiteral("StudyYearid"), line.studyYearId},
                                {QStringLiteral("AccStudyYearid"), context.studyYearId},
                                {QStringLiteral("Userid"), context.userId}};
    QList<ProcArg> args{{QStringLiteral("StudentNo"), draft.studentNo}, {QStringLiteral("TranRefno"), tranRefno}};
    QString proc;
    switch (line.kind) {
    case ReceiptLineKind::SchoolFee:
    case ReceiptLineKind::Arrear:
        // An arrear shares the school fee's arguments but has its own procedure, and goes without
        // FeesNarration and RecpType.
        proc = line.kind == ReceiptLineKind::SchoolFee ? QStringLiteral("sp_InsertStudentFeesCollection")
                                                       : QStringLiteral("sp_InsertFeesArrearCollection");
        args << ProcArg{QStringLiteral("Feesname"), line.fees} << ProcArg{QStringLiteral("FeesTermName"), line.term}
             << ProcArg{QStringLiteral("FeesRefno"), line.dueKey} << ProcArg{QStringLiteral("Tranno"), number.number}
             << ProcArg{QStringLiteral("Trandate"), draft.date}
             << ProcArg{QStringLiteral("Narration"), pay.narration};
        if (line.kind == ReceiptLineKind::SchoolFee)
            args << ProcArg{QStringLiteral("FeesNarration"), draft.feeNarration.left(50)}
                 << ProcArg{QStringLiteral("RecpType"), QStringLiteral("F")};
        break;
    case ReceiptLineKind::Bus:
        proc = QStringLiteral("sp_InsertBusFeesCollection");
        args << ProcArg{QStringLiteral("BusFeesid"), line.dueKey} << ProcArg{QStringLiteral("BusTranno"), number.number}
             << ProcArg{QStringLiteral("BusTrandate"), draft.date} << ProcArg{QStringLiteral("Narration"), pay.narration};
        break;
    case ReceiptLineKind::Hostel:
        proc = QStringLiteral("sp_InsertHostelFeesCollection");
        args << ProcArg{QStringLiteral("HostelFeesid"), line.dueKey}
             << ProcArg{QStringLiteral("HostelTranno"), number.number}
             << ProcArg{QStringLiteral("HostelTrandate"), draft.date}
             << ProcArg{QStringLiteral("Narration"), pay.narration};
        break;
    case ReceiptLineKind::Activity:
        proc = QStringLiteral("sp_InsertActivityFeesCollection");
        args << ProcArg{QStringLiteral("ActivityFeesPeriodID"), line.dueKey}
             << ProcArg{QStringLiteral("ActivityTranno"), number.number}
             << ProcArg{QStringLiteral("ActivityTrandate"), draft.date}
             << ProcArg{QStringLiteral("Narration"), pay.narration};
        break;
    case ReceiptLineKind::OtherFee:
        proc = QStringLiteral("sp_InsertOtherFeesCollection");
        args << ProcArg{QStringLiteral("OtherFeesid"), line.feesId}
             << ProcArg{QStringLiteral("OtherFeesDet"), draft.payer.left(50)}
             << ProcArg{QStringLiteral("FeesBillsid"), number.bookId}
             << ProcArg{QStringLiteral("Acctid"), line.account} << ProcArg{QStringLiteral("Tranno"), number.number}
             << ProcArg{QStringLiteral("Trandate"), draft.date}
             << ProcArg{QStringLiteral("FeesAmount"), line.amount.toVariant()}
             << ProcArg{QStringLiteral("Narration"), QString()}
             << ProcArg{QStringLiteral("StudyYearid"), context.studyYearId}
             << ProcArg{QStringLiteral("AccStudyYearid"), context.studyYearId}
             << ProcArg{QStringLiteral("Userid"), context.userId};
        // Returns without the common group, because FeesAmount, FeesBillsid, both years and Userid
        // are already in args and would be passed twice. Both years are the context's here, not
        // the line's.
        calls.add(proc, args + payArgs);
        return;
    }
    calls.add(proc, args + payArgs + common);
}

// Rows marked R add and the others subtract, with cancelled rows left out: R 10, I 3 and a
// cancelled I 2 give 7. An item without rows gives 0.
qint64 stockBalance(QSqlDatabase db, qint64 itemId)
{
    return queryValue(db,
                      QStringLiteral("select coalesce(sum(case when IssRec = 'R' then Qty else -Qty end), 0) from Stock "
                                     "where itemid = ? and coalesce(cancel, '') <> 'Y'"),
                      {itemId})
        .toLongLong();
}

void insertPending(QSqlDatabase db, const CollectionContext& context, const ReceiptDraft& draft, const QString& ref,
                   const StockLine& item)
{
    executeLogged(db, QStringLiteral("insert into StockPendDet (Tranrefno, StudentNo, Studyyearid, Itemid, Qty, Status) "
                              "values (?, ?, ?, ?, ?, 'P')"),
                  {ref, draft.studentNo, context.studyYearId, item.itemId, item.qty}, context.logStatements);
}

// Returns the issue number, or 0 when the draft has no stock or asks for all of it to be queued as
// pending. It must run inside a transaction, because the row locks taken below last just until the
// transaction ends.
qint64 writeStock(QSqlDatabase db, const CollectionContext& context, const ReceiptDraft& draft, const QString& ref)
{
    if (draft.stockMode == StockMode::None || draft.stock.isEmpty())
        return 0;
    if (draft.stockMode == StockMode::Pending) {
        for (const StockLine& item : draft.stock)
            insertPending(db, context, draft, ref, item);
        return 0;
    }
    const qint64 issueNo = drawCounter(db, QStringLiteral("StockIssueNo"));
    // the items' rows are locked in id order, so concurrent issues read each balance in turn
    QList<qint64> ids;
    for (const StockLine& item : draft.stock)
        ids << item.itemId;
    std::sort(ids.begin(), ids.end());
    for (qint64 id : ids)
        execQuery(db, QStringLiteral("select 1 from ItemMaster where Itemid = ? for update"), {id});
    // The balance is read anew for each line and counts the issues just inserted. With 5 in stock
    // and two lines of 3 for the same item, the first is issued, leaving 2, and the second goes to
    // StockPendDet.
    for (const StockLine& item : draft.stock) {
        if (stockBalance(db, item.itemId) < item.qty) {
            insertPending(db, context, draft, ref, item);
            continue;
        }
        executeLogged(db, QStringLiteral("insert into StockIssueDet (Tranrefno, SNo, Itemid, Qty, StudyYearid) values (?, ?, ?, ?, ?)"),
                  {ref, item.sno, item.itemId, item.qty, context.studyYearId}, context.logStatements);
        executeLogged(db, QStringLiteral("insert into Stock (Tranrefno, Tranno, Trandate, itemid, Qty, IssRec, userid, LastUpdated) "
                                  "values (?, ?, ?, ?, ?, 'I', ?, current_date)"),
                  {ref, issueNo, draft.date, item.itemId, item.qty, context.userId}, context.logStatements);
    }
    // The StockIssueDet rows carry no issue number, so Tranrefno is what links them to this
    // header.
    executeLogged(db, QStringLiteral("insert into StockIssue (Tranrefno, IssueNo, IssueDate, StudentNo, OtherDet, StudyYearid, "
                              "userid, LastUpdated) values (?, ?, ?, ?, '', ?, ?, current_date)"),
                  {ref, issueNo, draft.date, draft.studentNo, context.studyYearId, context.userId}, context.logStatements);
    return issueNo;
}

} // namespace

// Turns an open due into a receipt line. The amount comes from the caller, not from the due; fine,
// discount and account are not set here and keep the defaults of ReceiptLine.
ReceiptLine lineForDue(const OpenDue& due, Money amount)
{
    ReceiptLine l;
    switch (due.kind) {
    case DueKind::Arrear: l.kind = ReceiptLineKind::Arrear; break;
    case DueKind::SchoolFee: l.kind = ReceiptLineKind::SchoolFee; break;
    case DueKind::Bus: l.kind = ReceiptLineKind::Bus; break;
    case DueKind::Hostel: l.kind = ReceiptLineKind::Hostel; break;
    case DueKind::Activity: l.kind = ReceiptLineKind::Activity; break;
    }
    l.dueKey = due.refno;
    l.feesId = due.feesId;
    l.fees = due.fees;
    l.term = due.term;
    l.studyYearId = due.studyYearId;
    l.amount = amount;
    return l;
}

// Gives the kind and fee id under which plan() looks for a book. Bus, hostel and activity lines
// use fixed ids in place of their own feesId. An arrear is looked up as a school fee, so it lands
// in the same book as the fee it belongs to.
NumberingLine numberingLine(const ReceiptLine& line)
{
    switch (line.kind) {
    case ReceiptLineKind::Bus: return {BookFeeKind::Bus, kBusBookFeeId};
    case ReceiptLineKind::Hostel: return {BookFeeKind::Hostel, kHostelBookFeeId};
    case ReceiptLineKind::Activity: return {BookFeeKind::Activity, kActivityBookFeeId};
    case ReceiptLineKind::OtherFee: return {BookFeeKind::Other, line.feesId};
    case ReceiptLineKind::SchoolFee:
    case ReceiptLineKind::Arrear: break;
    }
    return {BookFeeKind::School, line.feesId};
}

// Cash or a blank mode needs no lookup. Otherwise the bank name is matched without regard to case
// or trailing blanks, the lowest id wins among equal names, and BANK is the fallback when nothing
// matches.
QString payAccountId(QSqlDatabase db, const ReceiptPayment& payment)
{
    const QString mode = payment.payMode.trimmed().toUpper();
    if (mode.isEmpty() || mode == QLatin1String("CASH"))
        return QStringLiteral("CASH");
    const QVariant id = queryValue(db,
        QStringLiteral("select Acctid from AccountMaster where rtrim(AcctName)::citext = rtrim(?::text)::citext order by Acctid limit 1"),
        {payment.bankName});
    return id.isValid() && !id.isNull() ? id.toString() : QStringLiteral("BANK");
}

// The query gives a row, meaning locked, when the year has active locks and none is dated before
// the given date. With one lock dated 10 June, 10 June is refused and 11 June passes. The count(*)
// > 0 test keeps a year without active locks open, since HAVING without GROUP BY also judges an
// empty set.
bool dateUnlocked(QSqlDatabase db, int studyYearId, const QDate& date)
{
    const QVariant locked = queryValue(db,
        QStringLiteral("select 1 from LockDetail where LockStatus = 'Y' and StudyYearid = ? having "
                       "count(*) > 0 and count(*) filter (where LockDate < ?) = 0"),
        {studyYearId, date});
    return !locked.isValid();
}

// Throws on the first rule broken and writes nothing, so it can run before the transaction. The
// order of the checks decides which message the user sees.
void checkReceipt(QSqlDatabase db, const CollectionContext& context, const ReceiptRules& rules,
                  const ReceiptDraft& draft)
{
    if (rules.checkYearAndLock) {
        if (!draft.date.isValid() || draft.date < context.yearFrom || draft.date > context.yearTo)
            throw DbError(QStringLiteral("Please Select Valid Year"));
        if (!dateUnlocked(db, context.studyYearId, draft.date))
            throw DbError(QStringLiteral("Please Select Valid Date"));
    }
    // A receipt without lines gets the same message as one without a student.
    if (rules.studentRequired && (draft.studentNo <= 0 || draft.lines.isEmpty()))
        throw DbError(kPendingStudent);
    Money paid;
    bool anyDiscount = !draft.discount.isZero();
    for (const ReceiptLine& line : draft.lines) {
        // Fines stay out of the sum, so the discount is measured against the fee amounts alone:
        // with lines of 300 and 200 and a fine of 50, a discount of 500 passes and 501 is refused.
        paid += line.amount;
        anyDiscount = anyDiscount || !line.discount.isZero();
    }
    // Comes before the range checks, so a user without the right is told that first, even if the
    // figure is also out of range.
    if (anyDiscount && !rules.discountRight)
        throw DbError(QStringLiteral("Access Denied"));
    const QString badDiscount = QStringLiteral("Please Enter Valid Discount");
    if (draft.discount < Money() || draft.discount > paid)
        throw DbError(badDiscount);
    for (const ReceiptLine& line : draft.lines)
        if (line.discount < Money() || line.discount > line.amount)
            throw DbError(badDiscount);
}

SavedReceipt saveReceipt(QSqlDatabase db, const CollectionContext& context, const NumberingDesign& design,
                         const ReceiptRules& rules, const ReceiptDraft& draft)
{
    checkReceipt(db, context, rules, draft);
    QList<NumberingLine> numbering;
    for (const ReceiptLine& line : draft.lines)
        numbering << numberingLine(line);
    const ReceiptNumbering numbers(db, design, context);
    // Planned before the transaction opens, so a fee whose book has no row for the year is refused
    // before a counter moves.
    const NumberingPlan plan = numbers.plan(numbering);
    const PayDetails pay = payDetails(db, draft.payment);

    SavedReceipt saved;
    runInTransaction(db, [&] {
        // Starts from an empty result, so that a repeated run of this body would carry nothing
        // over from the one before.
        saved = SavedReceipt();
        saved.tranRefno = transactionReference(drawCounter(db, QStringLiteral("Tranrefno")));
        saved.numbers = numbers.draw(plan);
        // the lines and the discount pair go to the server in one statement
        ReceiptCalls calls(db, context);
        for (int i = 0; i < draft.lines.size(); ++i)
            insertLine(calls, context, draft, draft.lines.at(i), saved.numbers.at(i), saved.tranRefno, pay);
        // The discount entry below carries the last line's number.
        if (!saved.numbers.isEmpty())
            saved.lastNumber = saved.numbers.constLast().number;
        // The receipt-wide discount gets one accounting entry of its own; discounts on single
        // lines travel with their lines instead. It joins the same batch, so it is sent after the
        // lines.
        if (!draft.discount.isZero())
            calls.add(QStringLiteral("sp_InsertAccTran"),
                       {{QStringLiteral("Tranrefno"), saved.tranRefno},
                        {QStringLiteral("Tranno"), saved.lastNumber},
                        {QStringLiteral("TranDate"), draft.date},
                        {QStringLiteral("StudentNo"), draft.studentNo},
                        {QStringLiteral("DebAccid"), QStringLiteral("000006")},
                        {QStringLiteral("CrdAccid"), pay.account},
                        {QStringLiteral("Paymode"), pay.mode},
                        {QStringLiteral("Tranmode"), QStringLiteral("FD")},
                        {QStringLiteral("Amount"), draft.discount.toVariant()},
                        {QStringLiteral("ChequeNo"), pay.chequeNo},
                        {QStringLiteral("ChqDate"), pay.chequeDate},
                        {QStringLiteral("StudyYearid"), context.studyYearId},
                        {QStringLiteral("Narration"), QStringLiteral("Discount")},
                        {QStringLiteral("Userid"), context.userId}});
        calls.send();
        // Still inside the transaction, so a failure here also undoes the lines and the raised
        // book numbers.
        saved.stockIssueNo = writeStock(db, context, draft, saved.tranRefno);
    });
    return saved;
}

} // namespace vx::collection
