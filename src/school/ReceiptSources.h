#pragma once
// Every kind of receipt, described once: the table its rows live in and their columns, what
// writes them, the receipt book and print document it goes with, how it is cancelled, listed
// and renumbered, how each report shows it and which of its rows are live. The save, the day
// list, the renumbering, the cancellation window, the print program and the reports iterate
// the rows; a new kind is a new row. Table and column names are fixed texts of this table,
// never input; values stay bound.
#include "core/Money.h"
#include "db/LookupQueries.h"
#include "db/Procedure.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace vx::school {

// The built-in kinds; a kind is its row, and tests may add a row of their own under a value
// beyond these.
enum class ReceiptKind : int {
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

// Which allow flag of the bill-book fee filter admits the kind.
enum class BookAllow { Always, Application, Bus, Hostel, Activity, Certificate };
// Which head list of the bill-book fee filter narrows the kind's rows.
enum class HeadFilter { None, SchoolFee, OtherFee };

// The bill-book fee filter chosen with the working year, as typed values.
struct BookFeeFilter {
    QList<qint64> schoolFeeIds; // fee heads of school fees and arrears; empty: every head
    QList<qint64> otherFeeIds;  // other-fee heads; empty: every head
    bool application = true, bus = true, hostel = true, activity = true, certificate = true;

    bool allows(BookAllow allow) const;
    // the ids a head filter narrows by; empty: none
    QList<qint64> heads(HeadFilter filter) const;
};

// The filter of the session (gFeesIdList, gOtherFeesIdList, gAllowBusFees ...). Windows only.
BookFeeFilter sessionBookFeeFilter();

// The columns a document's line reads over the row r and its joins.
struct PrintLine {
    const char* fees;              // caption (upper-cased when printed)
    const char* term = "''";       // term or period
    const char* amount = nullptr;  // null: the kind's amount column
};

// How the kind's rows are printed on the receipts of the print program. A request reads the
// rows of every kind printed on the same document as the kinds of its entry type.
struct ReceiptPrint {
    const char* document = nullptr;   // the document its lines are on ("SF": the fee receipt); null: none of its own
    QList<PrintLine> lines;           // the lines a row prints, in order
    const char* date = nullptr;       // the printed date; null: the kind's date
    const char* joins = "";           // left joins on unique keys the captions read
    const char* fine = nullptr;       // null: 0
    const char* discount = nullptr;   // null: 0
    const char* detail = nullptr;     // the payer's description (no student: the payer); null: none
    const char* lineKey = nullptr;    // orders equal lines; null: none
    bool payment = true;              // pay mode and remarks read from the receipt's journal, else cash
    // rows printed in place of the reference's lines when it has none (a bus concession), their
    // lines as the kind's own
    const char* concessions = nullptr;
};

// How the cancellation window lists the kind. Kinds of one caption share an entry (their
// lists united in table order); the day book is an entry of its own beside them.
enum class CancelDates {
    ByTick,              // the From date, or the range when "Cancel Only" is ticked
    FromOnly,            // always the From date
    FromNarrowedByTick,  // the From date, narrowed again by the tick's dates
};
struct CancelListRequest;
struct CancelListing {
    const char* caption = nullptr;  // the window's entry; null: not listed
    int place = -1;                 // the entry's place among the window's entries
    const char* numberCaption = "Tranno";
    CancelDates dates = CancelDates::ByTick;
    // a list of its own shape; null: the collections' shape (CancelLists.h)
    BoundSql (*statement)(const struct ReceiptSource& source, const CancelListRequest& request) = nullptr;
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
    const char* amount = nullptr;   // the money of a row; null: its amount column
};

// How the collected-fees report gathers the kind: per student, year, fee and term of the
// receipts r (alias sfc and its joins), names read over the grouped g (fid, tid).
struct CollectedColumns {
    const char* code = nullptr;      // the rows' kind code; null: not in the report
    const char* amount = nullptr;
    const char* joins = "";
    const char* feeId = nullptr;
    const char* termId = "cast(0 as bigint)";
    const char* feeName = nullptr;   // the names; null with namedByRequest
    const char* termName = nullptr;
    const char* shortFeeName = nullptr;  // with short names; null: feeName
    const char* shortTermName = nullptr; // with short names; null: termName
    bool namedByRequest = false;     // both names are the request's caption of the kind
    bool positiveOnly = false;       // groups kept only above 0
};

// How the pending report codes and captions the kind's dues.
struct PendingCodes {
    const char* code = nullptr;    // null: no dues in the report
    const char* caption = nullptr;
};

// How the income abstract shows the kind (the day book is a line of its own beside the kinds).
struct AbstractColumns {
    int place = 0;                   // its line; 0: not in the abstract
    const char* code = nullptr;
    const char* head = nullptr;
    const char* summaryHead = nullptr; // the summary's own caption; null: head
    const char* feesName = nullptr;    // the bill and detail views' fee text; null: the report's term name
    bool nameJoins = false;            // the report's name joins are read
    const char* payer = "sd.StudentName";
    const char* detailPayer = nullptr; // the detail view's payer; null: payer
    bool ownPlacement = false;         // the row's own class and section, no student joined
    const char* live = nullptr;        // the rows counted; null: the live rows
};

// How a receipt-line report reaches the student's class and section.
enum class Placement {
    Own,      // the row's own ClassID and SectionID (applications)
    Inner,    // the placement of the row's year, required
    Arrear,   // the arrear due's Classid and Sectionid
    Outer,    // the placement when the payer is a student
    Relieve,  // the placement of the certificate's year, required
};
// What "in TB" asks of a kind's row: that its fee head, or the account behind it, is kept in
// the trial balance.
enum class InTB { None, FeeHead, ArrearHead, BusAccount, ActivityAccount, OtherHead, ApplicationAccount };

// How the receipt-line reports (the all-transaction statement and the quick reports) take the
// kind: its line, placement and the filters that act on it in the statement.
struct ReceiptLineColumns {
    const char* sno = nullptr;        // its place in the lines' order; null: in none of them
    int place = 0;                    // its branch among the kinds'
    const char* detail = nullptr;     // the kind's caption; null: the certificate caption of the filters
    const char* kindCaption = nullptr; // the statement window's kind list; null: not there
    int kindPlace = 0;                // its place in that list
    const char* nameCaption = nullptr; // the names of a kind that has none; null: detail
    const char* noBook = nullptr;     // the book caption of a kind without books
    Placement placement = Placement::Inner;
    const char* rangeDate = nullptr;  // the statement's date; null: the kind's date
    bool books = false, termsAndFees = false, levels = false, students = false;
    bool year = true;                 // the study-year filter acts
    bool activePlacement = false;     // only placements not withdrawn
    bool users = false;
    const char* rowsWith = nullptr;   // only the rows with this (certificates: a fee); null: all
    InTB inTB = InTB::None;           // the quick reports' trial-balance rule
    bool quick = false;               // in the quick reports
    const char* quickHead = nullptr;  // their fixed fee name; null: the kind's names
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
    char bookLetter = 0;      // FeesBillsGroup kind of its book's fee; 0: numbered by the counter only
    qint64 bookFeeId = 0;     // the fee its book holds; 0: the row's own fee head
    const char* printType = nullptr;    // the document its own screen prints
    const char* registerType = nullptr; // the document a book register reprints it with
    int registerRank = 0;     // which kind names a receipt of several sources (lowest wins)
    const char* lineCode = nullptr; // the code of its lines on the fee receipt screens; null: none
    int lineRank = 0;         // its place among a receipt's lines and a student's dues
    // the test that a line's due is there (over the line l: refno, yr, fees, term, and p.sno);
    // null: paid towards no due
    const char* dueTest = nullptr;
    CancelRule cancelRule = CancelRule::Procedure;
    const char* cancelTables = nullptr; // tables the cancel procedure marks for it ("A,B"); null: its table
    bool renumbered = false;  // carries a book's receipt number (the book register rewrites it)
    bool dayList = false;     // listed among the day's receipts of the fee screens
    const char* live = nullptr; // rows that are receipts, over %1 (alias and dot) and %2 (a live line li); null: liveRow
    const char* registerAlso = nullptr; // a further condition of the book register's rows, over %1; null: none
    // a column naming a payer who is no student (lists join his placement outer, of any year)
    const char* payerDetail = nullptr;
    BookAllow allow = BookAllow::Always;
    HeadFilter heads = HeadFilter::None;
    // the texts of the draft its rows store: the payer's detail and the school-fee narration
    const char* payerCaption = nullptr; // its caption in the length refusal; null: not stored
    int payerLength = 0;
    int feeNarrationLength = 0; // 0: not stored
    LineWriter lineWriter = LineWriter::None;
    QList<WriterArg> writerArgs = {}; // LineWriter::Procedure: the writer's arguments in order
    ReceiptPrint print = {};
    CancelListing cancelList = {};
    ReceiptReportColumns report = {};
    CollectedColumns collected = {};
    PendingCodes pending = {};
    AbstractColumns abstract = {};
    ReceiptLineColumns lines = {};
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
// Puts another table in place of the kinds' own, until the guard goes: a test tries a kind of
// its own on a copy of receiptSources() with its row added.
class ReceiptSourcesInUse {
public:
    explicit ReceiptSourcesInUse(QList<ReceiptSource> sources);
    ~ReceiptSourcesInUse();
    ReceiptSourcesInUse(const ReceiptSourcesInUse&) = delete;
    ReceiptSourcesInUse& operator=(const ReceiptSourcesInUse&) = delete;

private:
    QList<ReceiptSource> m_sources;
    const QList<ReceiptSource>* m_previous;
};

// The kind's line code on the fee receipt screens ("SF", "FA", ...); empty for none.
QString lineCode(ReceiptKind kind);
// The document the kind's own screen prints ("SF", "BF", ...).
QString printType(ReceiptKind kind);
// The kinds whose own screen prints this document ("SF", "BF", ...); none for an unknown code.
QList<ReceiptKind> receiptKindsByPrintType(const QString& code);
// The kinds printed on the document of an entry type (every kind of the fee receipt for "BF");
// none when the type's kinds print no lines of their own.
QList<ReceiptKind> printedKinds(const QString& code);
// The kinds numbered in books of that letter ('S', 'B', 'H', 'A', 'O', 'P').
QList<ReceiptKind> receiptKindsByBookLetter(char letter);
// The kind whose fee-screen line code this is ("SF", "FA", "BF", "HF", "AF", "OF").
const ReceiptSource* receiptSourceByLineCode(const QString& code);
// The tables the cancel procedure must mark for the kind.
QStringList cancelTables(const ReceiptSource& source);

// The head column a head filter narrows, over alias ("r.FeesID", "r.OtherFeesid").
QString headColumn(HeadFilter filter, const QString& alias);
// "alias.column" (or the bare column) of a source's fixed column name.
QString sourceColumn(const char* column, const QString& alias = QString());
// The live-row condition of a source over alias.
QString liveSourceRow(const ReceiptSource& source, const QString& alias = QString());
// The money of a row over alias r, as reports count it (0 for none).
QString reportAmount(const ReceiptSource& source);
// The receipt number of a row as a whole number; a text number that is not plain digits is none.
QString receiptNumberSql(const ReceiptSource& source, const QString& alias = QString());
// The renumbering update of a source: rows of reference m.r, book m.b and number m.o get m.n
// from the work table named.
QString renumberSql(const ReceiptSource& source, const QString& mapTable);

} // namespace vx::school
