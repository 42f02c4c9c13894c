#pragma once
// Every kind of receipt, described once: the table its rows live in and their columns, what
// writes them, the receipt book and print document it goes with, how it is cancelled and
// renumbered, how lists caption it and which of its rows are live. Table and column names are
// fixed texts of this table, never input; values stay bound.
#include "core/Money.h"
#include "db/Procedure.h"
#include "school/SessionContext.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace vx::school {

enum class ReceiptKind {
    SchoolFee,   // StudentFeesCollection
    Arrear,      // FeesArrearCollection
    Bus,         // BusFeesCollection
    Hostel,      // HostelFeesCollection
    Activity,    // ActivityFeesCollection
    OtherFee,    // OtherFeesCollection
    Advance,     // AdvanceFeesDetail
    Application, // StudentApplication
    Certificate, // StudentRelieve (transfer-certificate fees)
    BookReturn,  // BookReceipt (library late-return fines)
    StockIssue,  // StockIssue (the issue bill of stock items: no money)
};

// How an entry of the kind is cancelled: the cancel procedure over its reference, and for a
// certificate also its relieve undone, for a stock issue also what its lines took from the
// items owed to students given back; a library return is never cancelled.
enum class CancelRule { Procedure, ProcedureAndRelieve, ProcedureAndPendingBack, None };

// How a receipt writes one line of the kind: its writer procedure with the arguments listed, a
// journal pair of its own (Posting.h), or not at all (saved with its own entry).
enum class LineWriter { Procedure, JournalPair, None };

// What a writer argument takes from the line (LineValues) or the session.
enum class LineValue {
    StudentNo, Reference, Number, Date, DueKey, FeesId, Fees, Term, Narration, FeesNarration, Payer, Account,
    PayAccount, PayMode, ChequeNo, ChequeDate, Amount, Fine, Discount, BookId, LineYear, WorkYear, UserId,
    Text, // the argument's own text (null: a null text)
};

struct WriterArg {
    const char* name;
    LineValue value;
    const char* text = nullptr; // LineValue::Text only
};

// How reports show a row of the kind: SQL over the row r, its student sd (StudentDetail), its
// placement se (StudentEduDet) and, for arrears, its due a (FeesArrearDetail). Null: the kind
// has none (amounts read 0, names read the report's caption of the kind).
struct ReceiptReportColumns {
    const char* book = nullptr;     // the receipt book id
    const char* fine = nullptr;
    const char* discount = nullptr;
    const char* feeName = nullptr;  // fee head or period name
    const char* termName = nullptr; // term or period name
    const char* payer = nullptr;    // the payer's name
    const char* payerNo = nullptr;  // the student (for applications the application) number
    const char* feeHead = nullptr;  // the school-fee head id
    const char* term = nullptr;     // the term id
    const char* nameJoins = nullptr; // left joins on unique keys the names read (fm, ft, om, bp, hp, ap)
};

struct ReceiptSource {
    ReceiptKind kind;
    const char* name;         // for messages and test names
    const char* table;
    const char* number;       // the receipt number column
    bool textNumber;          // the number is stored as text (decimal digits)
    const char* date;         // the receipt date column
    const char* amount;       // the amount column; null: none (the issue bill moves no money)
    const char* student;      // the student column (the applicant's name for applications, the loan for returns)
    const char* cancel;       // the column that marks a row cancelled; null: none
    const char* writer;       // the procedure (or statement) that writes a row
    char bookLetter;          // FeesBillsGroup kind of its book's fee; 0: numbered by the counter only
    qint64 bookFeeId;         // the fee its book holds; 0: the row's own fee head
    const char* printType;    // the document its own screen prints
    bool printed;             // the print program has a document for it
    const char* registerType; // the document a book register reprints it with
    int registerRank;         // which kind names a receipt of several sources (lowest wins)
    const char* lineCode;     // the code of its lines on the fee receipt screens; null: none
    const char* listCaption;  // the number column's caption in the cancellation lists
    CancelRule cancelRule;
    bool renumbered;          // carries a book's receipt number (the book register rewrites it)
    bool dayList;             // listed among the day's receipts of the fee screens
    const char* live;         // rows that are receipts, over %1 (alias and dot) and %2 (a live line li); null: liveRow
    const char* registerAlso; // a further condition of the book register's rows, over %1; null: none
    LineWriter lineWriter;
    QList<WriterArg> writerArgs; // LineWriter::Procedure: the writer's arguments in order
    ReceiptReportColumns report = {};
};

// The values of one receipt line. The reference and number are values, or columns of the
// statement that draws them (ProcArg::column).
struct LineValues {
    qint64 studentNo = 0;
    QVariant reference;
    QString referenceColumn;
    QVariant number;
    QString numberColumn;
    QVariant date;
    qint64 dueKey = 0;   // the fee row, period or setting the line settles
    qint64 feesId = 0;   // the fee head (other fees)
    QString fees, term;  // the names the school-fee writers look up
    QString narration;      // the journal's
    QString feesNarration;  // school fees only
    QString payer;          // the payer's detail (other fees)
    QString account;        // the credited account (other fees)
    QString payAccount, payMode;
    QVariant chequeNo, chequeDate;
    Money amount, fine, discount;
    qint64 bookId = 0;
    int lineYear = 0;    // the due's year
};

// The writer's arguments of a line of the kind (LineWriter::Procedure).
QList<ProcArg> writerArgs(const ReceiptSource& source, const LineValues& line, const SessionContext& context);

// Every kind, in the order above.
const QList<ReceiptSource>& receiptSources();
const ReceiptSource& receiptSource(ReceiptKind kind);
// The kinds whose own screen prints this document ("SF", "BF", ...); none for an unknown code.
QList<ReceiptKind> receiptKindsByPrintType(const QString& code);
// The kinds numbered in books of that letter ('S', 'B', 'H', 'A', 'O', 'P').
QList<ReceiptKind> receiptKindsByBookLetter(char letter);
// The kind whose fee-screen line code this is ("SF", "FA", "BF", "HF", "AF", "OF").
const ReceiptSource* receiptSourceByLineCode(const QString& code);

// "alias.column" (or the bare column) of a source's fixed column name.
QString sourceColumn(const char* column, const QString& alias = QString());
// The live-row condition of a source over alias.
QString liveSourceRow(const ReceiptSource& source, const QString& alias = QString());
// Whether the print program has a document for the print type code.
bool printTypeHasDocument(const QString& code);
// The receipt number of a row as a whole number; a text number that is not plain digits is none.
QString receiptNumberSql(const ReceiptSource& source, const QString& alias = QString());
// The renumbering update of a source: rows of reference m.r, book m.b and number m.o get m.n
// from the work table named.
QString renumberSql(const ReceiptSource& source, const QString& mapTable);

} // namespace vx::school
