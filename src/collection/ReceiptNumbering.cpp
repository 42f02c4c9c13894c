/*
 * Hands out receipt numbers, either from one counter row in AccessControl or from bill books that
 * count per study year in FeesBillsNum. plan() turns the receipt's lines into one book id per
 * line, with 0 standing for the shared counter, and draw() raises those counters and returns the
 * numbers in the same line order. preview() just reads, so the number it shows can still go to
 * another receipt. draw() belongs in the caller's transaction, so that a rollback undoes the
 * raised books.
 */
#include "collection/ReceiptNumbering.h"

#include "db/AccessSettings.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QMap>
#include <algorithm>

namespace vx::collection {

namespace {

const QString kNoBook = QStringLiteral("Please Select Fees Bills");

// The enum's value is the letter that plan() compares with FeesBillsGroup.FeesType.
QString kindText(BookFeeKind kind)
{
    return QString(QChar::fromLatin1(static_cast<char>(kind)));
}

} // namespace

NumberingDesign NumberingDesign::feeReceipts(bool bookMode)
{
    return NumberingDesign{QStringLiteral("FeesRecpno"), bookMode, false};
}

NumberingDesign NumberingDesign::otherFees(bool bookMode)
{
    return NumberingDesign{QStringLiteral("OtherRecpno"), bookMode, true};
}

// Uses the same OtherRecpno counter as otherFees, so both share one run of numbers. With book mode
// off, preview() returns before it looks at the last flag.
NumberingDesign NumberingDesign::advances()
{
    return NumberingDesign{QStringLiteral("OtherRecpno"), false, true};
}

NumberingDesign NumberingDesign::certificates(bool bookMode)
{
    return NumberingDesign{QStringLiteral("TCRecpNo"), bookMode, false, kCertificateBookFeeId};
}

ReceiptNumbering::ReceiptNumbering(QSqlDatabase db, const NumberingDesign& design, const CollectionContext& context)
    : m_db(std::move(db)), m_design(design), m_context(context)
{
}

// Takes the lowest book id of the design's one fee that has a number row for the study year; 0
// sends the caller to the shared counter.
qint64 ReceiptNumbering::onlyFeeBook() const
{
    const QVariant book = queryValue(m_db,
        QStringLiteral("select g.FeesBillsid from FeesBillsGroup g where g.Feesid = ? and exists "
                       "(select 1 from FeesBillsNum n where n.FeesBillsid = g.FeesBillsid and n.StudyYearid = ?) "
                       "order by g.FeesBillsid limit 1"),
        {m_design.onlyFeeId, m_context.studyYearId});
    return book.isValid() ? book.toLongLong() : 0;
}

std::optional<qint64> ReceiptNumbering::preview() const
{
    const qint64 feeBook = m_design.bookMode && m_design.onlyFeeId != 0 ? onlyFeeBook() : 0;
    // A book may hold two rows for the year. With 7 and 9 this shows 10; draw() raises them to 8
    // and 10 and also takes 10.
    if (feeBook != 0)
        return queryValue(m_db, QStringLiteral("select coalesce(max(FeesBillNo), 0) + 1 from FeesBillsNum "
                                               "where FeesBillsid = ? and StudyYearid = ?"),
                          {feeBook, m_context.studyYearId})
            .toLongLong();
    if (!m_design.bookMode || m_design.onlyFeeId != 0) {
        const QVariant v = queryValue(m_db, QStringLiteral("select Value from AccessControl where Accessid = ?"),
                                      {m_design.counterKey});
        // A missing or blank Value reads as 0, so the number shown is then 1.
        return v.toString().trimmed().toLongLong() + 1;
    }
    const QString otherOnly = m_design.otherFeeBooksOnly
        ? QStringLiteral(" and exists (select 1 from FeesBillsGroup g where g.FeesBillsid = n.FeesBillsid "
                         "and g.FeesType = 'O')")
        : QString();
    // The lines are not known here, so the first book by id stands in for them; a fee kept in
    // another book can get a different number from draw(). Having no book at all for the year is
    // what makes plan() refuse.
    const QVariant v = queryValue(m_db,
        QStringLiteral("select coalesce(n.FeesBillNo, 0) from FeesBills b join FeesBillsNum n "
                       "on n.FeesBillsid = b.FeesBillsid and n.StudyYearid = ?") + otherOnly
            + QStringLiteral(" order by b.FeesBillsid limit 1"),
        {m_context.studyYearId});
    if (!v.isValid())
        return std::nullopt;
    return v.toLongLong() + 1;
}

NumberingPlan ReceiptNumbering::plan(const QList<NumberingLine>& lines) const
{
    NumberingPlan out;
    if (!m_design.bookMode) {
        out.bookIds = QList<qint64>(lines.size(), 0);
        return out;
    }
    if (m_design.onlyFeeId != 0) {
        out.bookIds = QList<qint64>(lines.size(), onlyFeeBook());
        return out;
    }
    if (!preview())
        throw DbError(kNoBook);
    // The fee's lowest book decides: with books 3 and 8 and a year row just for 8, the line is
    // refused. A fee in no book gets 0 and so the shared counter.
    for (const NumberingLine& line : lines) {
        QSqlQuery q = execQuery(m_db,
            QStringLiteral("select g.FeesBillsid, exists (select 1 from FeesBillsNum n where n.FeesBillsid = g.FeesBillsid "
                           "and n.StudyYearid = ?) from FeesBillsGroup g where g.Feesid = ? and g.FeesType = ? "
                           "order by g.FeesBillsid limit 1"),
            {m_context.studyYearId, line.feesId, kindText(line.kind)});
        if (!nextRow(q)) {
            out.bookIds << 0;
            continue;
        }
        if (!q.value(1).toBool())
            throw DbError(kNoBook);
        out.bookIds << q.value(0).toLongLong();
    }
    return out;
}

QList<LineNumber> ReceiptNumbering::draw(const NumberingPlan& plan) const
{
    QList<LineNumber> out;
    if (plan.bookIds.isEmpty())
        return out;
    qint64 counter = 0;
    // All lines without a book share one counter number. For book ids 5, 0, 5, 2, with the counter
    // giving 101, book 2 giving 12 and book 5 giving 31, the lines get 31, 101, 31, 12.
    if (std::any_of(plan.bookIds.begin(), plan.bookIds.end(), [](qint64 b) { return b == 0; }))
        counter = drawCounter(m_db, m_design.counterKey, m_context.logStatements);

    QList<qint64> books;
    for (qint64 b : plan.bookIds)
        if (b != 0 && !books.contains(b))
            books << b;
    // Books are raised once each and in id order, so two receipts saved at the same time lock
    // shared books in the same order and do not deadlock on them.
    std::sort(books.begin(), books.end());
    QMap<qint64, qint64> numbers;
    const QString raise = QStringLiteral(
        "update FeesBillsNum set FeesBillNo = coalesce(FeesBillNo, 0) + 1 where FeesBillsid = ? and StudyYearid = ? "
        "returning FeesBillNo");
    for (qint64 book : books) {
        QSqlQuery q = execQuery(m_db, raise, {book, m_context.studyYearId});
        bool found = false;
        while (nextRow(q)) { // a book with two rows for the year: both rise, the higher counts
            numbers[book] = std::max(numbers.value(book), q.value(0).toLongLong());
            found = true;
        }
        // The book had no row for the year when it was raised. The throw leaves it to the caller's
        // transaction to undo the numbers already drawn.
        if (!found)
            throw DbError(kNoBook);
        if (m_context.logStatements)
            logStatement(m_db, raise, {book, m_context.studyYearId});
    }
    for (qint64 b : plan.bookIds)
        out << LineNumber{b == 0 ? counter : numbers.value(b), b};
    return out;
}

} // namespace vx::collection
