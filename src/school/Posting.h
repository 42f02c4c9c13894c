#pragma once
// The journal writer: the only C++ that inserts or changes AccTran rows, or calls a procedure
// that does. Each posting is a pair (sp_InsertAccTran: the debit row, then the credit row) of
// one of the kinds below, whose accounts, narration and date rule are listed once in
// Posting.cpp, or a receipt line written by its kind's procedure (which posts its pair through
// sp_InsertAccTran); the fee conversion's new school-fee lines write the same pairs set-based
// here (feeLineCtes); a cancellation marks every row of a reference (sp_CancelUpdate).
//
// A save opens a Journal inside its transaction, posts, and calls checkBalanced() last:
//
//   runInTransaction(db, [&] {
//       Journal journal(db, context);
//       journal.post(pair);                   // or add(calls, pair) inside a statement of its own
//       journal.checkBalanced();              // every reference it wrote: debits = credits
//   });
//
// An unbalanced reference is a programming fault: DbError, and the caller's rollback undoes all.
#include "core/Money.h"
#include "db/Procedure.h"
#include "school/ReceiptSources.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace vx::school {

// Tranmode: FD receipt discount, TC certificate fee, AF application fee, FR school-fee line
// (written by the collection procedure, by fee conversion here set-based, changed here by it), DB day-book voucher, BR
// library late-return fine.
enum class JournalKind { Discount, Certificate, ApplicationFee, FeeLine, Voucher, BookFine };

// One pair. The reference and number are values, or columns of the statement a receipt save
// sends (ProcArg::column) when they are drawn in it.
struct JournalPair {
    JournalKind kind = JournalKind::Voucher;
    QString tranRefno;
    QString tranRefnoColumn;
    qint64 tranno = 0;
    QString trannoColumn;
    QVariant tranDate;       // a date, or (application fee) the day's start
    qint64 studentNo = 0;    // the student, the application number, 0 for a voucher
    QString payAccount;      // Discount: credited; Certificate: debited
    QString debitAccount;    // Certificate: unused; Voucher: the line's
    QString creditAccount;   // Certificate: the fee's account; Voucher: the line's
    QString paymode;         // 'C' cash, 'Q' cheque, 'J' journal
    QVariant chequeNo, chequeDate;
    Money amount;
    QString narration;       // Certificate and Voucher: the entry's; the others have their own
};

// The statement's procedure and arguments of a pair (what post() and add() send).
QString journalProcedure();
QList<ProcArg> journalArgs(const JournalPair& pair, const SessionContext& context);

// The date rule of receipts and vouchers: within the working year ("Please Select Valid Year")
// and not before the year's entry lock ("Please Select Valid Date").
void checkEntryDate(QSqlDatabase db, const SessionContext& context, const QDate& date);
// Its first half alone: the date lies in the working year, both ends included.
void checkWorkingYear(const SessionContext& context, const QDate& date);

// The next transaction reference (Tranrefno), the workstation tag in front with the statement
// log on. A receipt save draws it with its numbers in one statement: referenceCounter() is the
// key it passes them.
QString drawReference(QSqlDatabase db, const SessionContext& context);
QString referenceCounter();

// Rows written ahead of their reference's draw (a receipt's lines and their journal pairs)
// carry stand-ins: this reference, which names the transaction (its id, in hex) and ends in '#'
// where a drawn reference ends in a digit, so no other running transaction's rows and no drawn
// reference carry it, nor do the rows an earlier save of the session renamed (a look-up of the
// stand-in steps over none of their old index entries); and for the k-th number column of the
// draw, the number -(k + 1).
QString standInReference();
// The CTE name, over the row `drawn` of the draw's statement, that gives table's rows of the
// stand-in reference the drawn reference (referenceColumn) and numbers (numberColumns, in the
// stand-ins' order), returning a row per row. Table and columns are fixed texts, never input.
QString standInUpdate(const QString& name, const QString& table, const QString& numberColumn, bool textNumber,
                      const QString& referenceColumn, const QStringList& numberColumns);

class Journal {
public:
    Journal(QSqlDatabase db, const SessionContext& context);
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    ~Journal();

    // checkEntryDate on the journal's connection and context, each day once.
    void checkEntryDate(const QDate& day);

    // Checks the pair's date by its kind's rule, then writes it now (logged with the context's flag).
    void post(const JournalPair& pair);
    // The same call added to a statement the caller sends; the caller logs it. A reference
    // drawn in that statement is checked there (addBalanceCheck).
    void add(ProcedureCalls& calls, const JournalPair& pair, QList<QPair<QString, QList<ProcArg>>>* log = nullptr);

    // A receipt line of a kind its procedure writes (LineWriter::Procedure): called now
    // (postLine, logged with the context's flag), or added to a statement the caller sends
    // (addLine; the caller logs it). Its reference is checked with the others.
    void postLine(const ReceiptSource& source, const LineValues& line);
    void addLine(ProcedureCalls& calls, const ReceiptSource& source, const LineValues& line,
                 QList<QPair<QString, QList<ProcArg>>>* log = nullptr);

    // Removes every row of a reference (a voucher saved again under a new one).
    void removeReference(const QString& tranRefno);
    // Cancels a reference: its journal rows and every receipt, stock and application row under
    // it (sp_CancelUpdate, the context's user).
    void cancelReference(const QString& tranRefno);

    // Fee conversion's journal, as CTEs ending the caller's statement (feeLineCtes(), after a
    // comma) over two CTEs it writes before them. fee_changes (i: 1, 2, ... in order; r, n,
    // acct, amount, keeps, cancel): each change's live FR pair (the credit row on the head's
    // account acct, then its debit row paid from the credit row's Contra), found by reference,
    // number and amount, re-amounted to keeps or cancelled; changes with the same values take
    // distinct pairs in journal order. fee_posts (change, d, s, acct, amount, narration, o): each
    // new school-fee line's pair as the collection procedure writes it (the debit row on its pay
    // account, then the credit row on the head's account acct) under its change's reference and
    // number, paid as its change's line was. The one-row CTE fee_journal (found, changed,
    // unbalanced) says how many changes' credit rows were found, how many rows were changed and
    // the first noted reference that does not balance (what the CTEs write keeps each reference's
    // balance, so it is read before). The CTEs bind feeLineValues() in order: it notes the
    // references of the changes (references), which the statement reads from its CTEs.
    static QString feeLineCtes();
    QVariantList feeLineValues(const QStringList& references);
    // After the statement, its fee_journal row: every change found with both rows, else
    // DbError(changedMessage); then the balance.
    void checkFeeLines(qint64 found, qint64 changedRows, qsizetype changes, const QVariant& unbalanced,
                       const QString& changedMessage);

    // Receipt renumbering: the journal rows of each (reference, old number) of the work table
    // (columns r, b, o, n) take the new number, unless a line of another book of that reference
    // has the same old number (otherLine: a select of such lines of the map row m).
    void renumber(const QString& mapTable, const QString& otherLine);

    // Every reference posted, noted or changed: its live debits equal its live credits, else
    // DbError. Call last in the transaction.
    void checkBalanced();
    // The same check of the reference a statement draws (its column), added last to that
    // statement (sp_CheckJournalBalanced), so no round trip is made while its counters are held.
    // The caller writes nothing to the journal after it.
    void addBalanceCheck(ProcedureCalls& calls, const QString& tranRefnoColumn);

    // The journal rows of a statement written ahead of its reference's draw (standInReference)
    // take the drawn reference and numbers: standInUpdate over AccTran.
    static QString takeDrawn(const QString& name, const QString& referenceColumn, const QStringList& numberColumns);
    // The reference in that column when the journal rows already under it do not balance
    // (else null), as a term of the draw's statement: it reads them as they were before the
    // statement, so the rows written ahead are checked in their own statement. Then
    // refuseUnbalanced with its value.
    static QString unbalancedBefore(const QString& tranRefnoColumn);
    static void refuseUnbalanced(const QVariant& unbalanced);

private:
    QSqlDatabase m_db;
    SessionContext m_context;
    QStringList m_references;
    QSet<QString> m_noted;    // m_references
    QSet<QString> m_balanced; // of them: checked balanced and not written since
    QList<QDate> m_checkedDates;

    void checkDate(const JournalPair& pair);
    void note(const QString& tranRefno);
    QList<ProcArg> lineArgs(const ReceiptSource& source, const LineValues& line);
};

} // namespace vx::school
