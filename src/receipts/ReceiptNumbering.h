#pragma once
// Receipt numbers of every receipt screen: one counter (FeesRecpno, OtherRecpno, ...) or, in book
// mode, the receipt book of each line's fee for the working year.
//
// A screen uses it in two steps:
//   ReceiptNumbering numbering(db, design, context);
//   const NumberingPlan plan = numbering.plan(lines);   // before the transaction: may refuse
//   ... runInTransaction: draw Tranrefno first, then
//   const QList<LineNumber> numbers = numbering.draw(plan); // counter, then books by ascending id
// `draw` raises each number with `update ... returning`, so concurrent saves queue on the same
// rows in the same order and never share or skip a number; `drawStatement` gives the same draws
// with the reference as part of a save's own statement. `saveReceipt` (ReceiptSave.h) does
// both steps for the screens; other callers need only this header.
#include "receipts/CollectionContext.h"

#include <QList>
#include <QSqlQuery>
#include <QVariant>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::receipts {

struct NumberingDesign {
    QString counterKey = QStringLiteral("FeesRecpno"); // counter mode, and fees in no book
    bool bookMode = false;                              // MultiFeesBills 'Y'
    // Books that count as "the screen's books" for the preview and the no-book refusal:
    // those holding kind 'O' fees (other-fees screen), else every book with a year row.
    bool otherFeeBooksOnly = false;
    // Non-zero: only the books holding this fee id, of any kind, and of them the lowest with a
    // number row for the year; without such a book the counter numbers the receipt (no refusal).
    qint64 onlyFeeId = 0;

    // The all-kinds and school-fee screens (FeesRecpno); the other-fees screen (OtherRecpno).
    static NumberingDesign feeReceipts(bool bookMode);
    static NumberingDesign otherFees(bool bookMode);
    // Advance receipts: always the OtherRecpno counter, shared with the other-fee receipts.
    static NumberingDesign advances();
    // Transfer-certificate receipts: the books of the certificate kind's fee, else TCRecpNo.
    static NumberingDesign certificates(bool bookMode);
};

// The fee a line is numbered by: the book letter of its kind (the FeesBillsGroup kind under which
// a book holds the fee: 'S' school fees and arrears, 'B', 'H', 'A', 'O' ...) and the fee id;
// letter 0: the counter.
struct NumberingLine {
    char bookLetter = 'S';
    qint64 feesId = 0;
};

// The book of each line (0: the counter), fixed before the transaction.
struct NumberingPlan {
    QList<qint64> bookIds;
};

struct LineNumber {
    qint64 number = 0;
    qint64 bookId = 0; // FeesBillsid stored with the line
    bool operator==(const LineNumber&) const = default;
};

// A statement's draws (ReceiptNumbering::drawStatement): `with` names the row `drawn`, which
// is there only when every counter and book was drawn; the reference first, then the counter,
// then the books by ascending id, each update waiting on the one before.
struct NumberDraw {
    QString with;
    QVariantList values;      // bound values of `with`
    QString columns;          // drawn's columns read back: the reference, the counter, the books
    QString referenceColumn;  // empty without a reference key
    QStringList lineColumns;  // per planned line: the column holding its number
    QString referenceKey;
    bool counter = false;
    QList<qint64> books;      // ascending
    QList<qint64> lineBooks;  // the plan's
};

// Rows written ahead of their draw under its stand-ins (school::standInReference): a save's
// statement selects from `from` in place of drawn, and the draw's statement gives the rows the
// drawn values (school::standInUpdate over numberColumns).
struct AheadWrite {
    QString from;              // `(select ...) as drawn`: the stand-ins under the draw's column names
    QStringList numberColumns; // the draw's distinct number columns, in the stand-ins' order
};

struct DrawnNumbers {
    QString reference;
    QList<LineNumber> lines;
};

// One book's number for the year raised and returned (logged with log); none when the book has
// no number row for the year.
std::optional<qint64> drawBookNumber(QSqlDatabase db, qint64 bookId, int studyYearId, bool log);

class ReceiptNumbering {
public:
    ReceiptNumbering(QSqlDatabase db, const NumberingDesign& design, const CollectionContext& context);

    // The next number as the screen shows it before a save: the counter's, or the first of the
    // screen's books'. Nothing in book mode without a book for the year.
    std::optional<qint64> preview() const;

    // Book mode: each line's book, lowest FeesBillsid of its fee id and kind. Refuses with
    // "Please Select Fees Bills" when the screen has no book for the year or a line's book has
    // no number row for it. Counter mode: every line 0.
    NumberingPlan plan(const QList<NumberingLine>& lines) const;

    // Inside the save's transaction: the counter when a line needs it (once per receipt), then
    // each planned book once, by ascending id. Lines of one book share its number.
    QList<LineNumber> draw(const NumberingPlan& plan) const;

    // The same draws, after the counter referenceKey when given (its number prefixed by
    // referencePrefix), as the head of a statement that goes on with `select <columns>, ...
    // from drawn`: a save writes its rows in the statement that draws their numbers.
    NumberDraw drawStatement(const NumberingPlan& plan, const QString& referenceKey = QString(),
                             const QString& referencePrefix = QString()) const;
    // The numbers from such a statement's row (NumberDraw::columns first), the draws logged when
    // the context's NetSave flag is on; without a row, throws why nothing was drawn.
    DrawnNumbers drawn(QSqlQuery& row, const NumberDraw& draw) const;
    // The stand-ins of a draw with a reference key, for rows written ahead of it.
    static AheadWrite ahead(const NumberDraw& draw);

private:
    // onlyFeeId: the lowest of its books with a number row for the year, else 0.
    qint64 onlyFeeBook() const;
    // the condition on FeesBillsNum n that limits the screen's books ('' for all)
    QString otherBooksOnlySql() const;

    QSqlDatabase m_db;
    NumberingDesign m_design;
    CollectionContext m_context;
};

} // namespace vx::receipts
