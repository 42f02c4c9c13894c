/*
 * Decides which counter or receipt book numbers each line of a receipt, then raises those numbers.
 * A plan holds one book id per line, with 0 standing for the counter, and the draw turns it into a
 * single chained statement that yields one row or none. The statement's text, its bound values and
 * the reading of its row all follow one order: reference, counter, books by ascending id. The
 * NumberDraw that built a statement must therefore also be used to read its row.
 */
#include "receipts/ReceiptNumbering.h"

#include "db/AccessSettings.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/StatementCache.h"
#include "school/Posting.h"
#include "school/ReceiptSources.h"

#include <QMap>
#include <algorithm>

namespace vx::receipts {

namespace {

const QString kNoBook = QStringLiteral("Please Select Fees Bills");

// A book letter as FeesBillsGroup stores it; none matches no book.
QString letterText(char letter)
{
    return letter == 0 ? QStringLiteral("") : QString(QChar::fromLatin1(letter));
}

// Raises one book's number for the year; values: the book, the year.
const QString kBookDraw = QStringLiteral("update FeesBillsNum set FeesBillNo = coalesce(FeesBillNo, 0) + 1 "
                                         "where FeesBillsid = ? and StudyYearid = ?");

// The distinct number columns of the draw's lines, in order.
QStringList numberColumns(const NumberDraw& d)
{
    QStringList out;
    for (const QString& c : d.lineColumns)
        if (!out.contains(c))
            out << c;
    return out;
}

// "drawn.b0" -> "b0"
QString columnName(const QString& qualified)
{
    return qualified.section(QLatin1Char('.'), -1);
}

} // namespace

// Gives a one-row select with the draw's own column names, so that the same insert text works
// against it as against the real drawn row.
AheadWrite ReceiptNumbering::ahead(const NumberDraw& d)
{
    if (d.referenceColumn.isEmpty())
        throw DbError(QStringLiteral("Rows are written ahead of a draw only under its reference"));
    AheadWrite w;
    w.numberColumns = numberColumns(d);
    QStringList columns{QStringLiteral("cast(%1 as text) as %2").arg(school::standInReference(), columnName(d.referenceColumn))};
    for (int k = 0; k < w.numberColumns.size(); ++k)
        columns << QStringLiteral("cast(%1 as bigint) as %2").arg(-(k + 1)).arg(columnName(w.numberColumns.at(k)));
    w.from = QStringLiteral("(select %1) as drawn").arg(columns.join(QStringLiteral(", ")));
    return w;
}

std::optional<qint64> drawBookNumber(QSqlDatabase db, qint64 bookId, int studyYearId, bool log)
{
    QSqlQuery q = execQuery(db, kBookDraw + QStringLiteral(" returning FeesBillNo"), {bookId, studyYearId});
    // No row came back, so nothing was raised and nothing is logged.
    if (!nextRow(q))
        return std::nullopt;
    if (log)
        logStatement(db, kBookDraw, {bookId, studyYearId});
    return q.value(0).toLongLong();
}

NumberingDesign NumberingDesign::feeReceipts(bool bookMode)
{
    // The values follow the field order of NumberingDesign: counterKey, bookMode,
    // otherFeeBooksOnly, then onlyFeeId, which stays 0 when left out.
    return NumberingDesign{QStringLiteral("FeesRecpno"), bookMode, false};
}

NumberingDesign NumberingDesign::otherFees(bool bookMode)
{
    return NumberingDesign{QStringLiteral("OtherRecpno"), bookMode, true};
}

NumberingDesign NumberingDesign::advances()
{
    return NumberingDesign{QStringLiteral("OtherRecpno"), false, true};
}

NumberingDesign NumberingDesign::certificates(bool bookMode)
{
    return NumberingDesign{QStringLiteral("TCRecpNo"), bookMode, false,
                           school::receiptSource(school::ReceiptKind::Certificate).bookFeeId};
}

ReceiptNumbering::ReceiptNumbering(QSqlDatabase db, const NumberingDesign& design, const CollectionContext& context)
    : m_db(std::move(db)), m_design(design), m_context(context)
{
}

// The year row is part of the search here, so a lower book without one is passed over; plan()'s
// query instead picks the lowest book first and then refuses if it has no row.
qint64 ReceiptNumbering::onlyFeeBook() const
{
    const QVariant book = queryValue(m_db,
        QStringLiteral("select g.FeesBillsid from FeesBillsGroup g where g.Feesid = ? and exists "
                       "(select 1 from FeesBillsNum n where n.FeesBillsid = g.FeesBillsid and n.StudyYearid = ?) "
                       "order by g.FeesBillsid limit 1"),
        {m_design.onlyFeeId, m_context.studyYearId});
    return book.isValid() ? book.toLongLong() : 0;
}

QString ReceiptNumbering::otherBooksOnlySql() const
{
    // The text relies on the enclosing query naming FeesBillsNum n, and it carries no placeholder,
    // so adding it does not shift the bound values.
    return m_design.otherFeeBooksOnly
        ? QStringLiteral(" and exists (select 1 from FeesBillsGroup g where g.FeesBillsid = n.FeesBillsid "
                         "and g.FeesType = 'O')")
        : QString();
}

// Only reads, so the number is not reserved: another save may take it before this one draws.
std::optional<qint64> ReceiptNumbering::preview() const
{
    const qint64 feeBook = m_design.bookMode && m_design.onlyFeeId != 0 ? onlyFeeBook() : 0;
    // The maximum agrees with the draw when a book has two rows for the year: with 7 and 9 both
    // rise, and the higher, 10, counts.
    if (feeBook != 0)
        return queryValue(m_db, QStringLiteral("select coalesce(max(FeesBillNo), 0) + 1 from FeesBillsNum "
                                               "where FeesBillsid = ? and StudyYearid = ?"),
                          {feeBook, m_context.studyYearId})
            .toLongLong();
    // Also reached in book mode when the design's single fee has no book with a year row; the
    // counter then numbers the receipt, as in plan().
    if (!m_design.bookMode || m_design.onlyFeeId != 0) {
        const QVariant v = queryValue(m_db, QStringLiteral("select Value from AccessControl where Accessid = ?"),
                                      {m_design.counterKey});
        // A missing, empty or non-numeric setting reads as 0 and shows 1.
        return v.toString().trimmed().toLongLong() + 1;
    }
    const QString otherOnly = otherBooksOnlySql();
    const QVariant v = queryValue(m_db,
        QStringLiteral("select coalesce(n.FeesBillNo, 0) from FeesBills b join FeesBillsNum n "
                       "on n.FeesBillsid = b.FeesBillsid and n.StudyYearid = ?") + otherOnly
            + QStringLiteral(" order by b.FeesBillsid limit 1"),
        {m_context.studyYearId});
    // Only a missing row ends here: an existing row with a null number is read as 0 and shows 1.
    if (!v.isValid())
        return std::nullopt;
    return v.toLongLong() + 1;
}

// The result has one entry per line in the same order, since callers match lines and numbers by
// index.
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
    // Without lines there is nothing to number, but a screen without a book for the year is still
    // refused.
    if (lines.isEmpty()) {
        if (!preview())
            throw DbError(kNoBook);
        return out;
    }
    // every line's book in one statement, in the lines' order, each row also telling whether the
    // screen has a book for the year (as preview reads it)
    QVariantList fees, kinds;
    // The two lists are unnested side by side, so entry i of both must describe the same line.
    for (const NumberingLine& line : lines) {
        fees << line.feesId;
        kinds << letterText(line.bookLetter);
    }
    // asked by every receipt save: kept prepared
    QSqlQuery& q = execCached(m_db,
        QStringLiteral("select k.FeesBillsid, k.numbered, exists (select 1 from FeesBills b join FeesBillsNum n "
                       "  on n.FeesBillsid = b.FeesBillsid and n.StudyYearid = cast(? as int)%1) "
                       "from unnest(cast(? as bigint[]), cast(? as text[])) "
                       "with ordinality as l(fee, kind, i) "
                       "left join lateral (select g.FeesBillsid, exists (select 1 from FeesBillsNum n "
                       "  where n.FeesBillsid = g.FeesBillsid and n.StudyYearid = ?) as numbered "
                       "  from FeesBillsGroup g where g.Feesid = l.fee and g.FeesType = cast(l.kind as citext) "
                       "  order by g.FeesBillsid limit 1) as k on true "
                       "order by l.i")
            .arg(otherBooksOnlySql()),
        {m_context.studyYearId, arrayText(fees), arrayText(kinds), m_context.studyYearId});
    // The left join returns a row for every line, with a null book where the fee is in none, and
    // l.i keeps the rows in line order.
    while (nextRow(q)) {
        // This column is the same in each row and is tested first, so the refusal holds even when
        // every line would fall to the counter.
        if (!q.value(2).toBool())
            throw DbError(kNoBook);
        if (q.value(0).isNull()) {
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
    // With nothing to draw, the statement would have no columns to select.
    if (plan.bookIds.isEmpty())
        return {};
    const NumberDraw d = drawStatement(plan);
    QSqlQuery q = execQuery(m_db, d.with + QStringLiteral(" select ") + d.columns + QStringLiteral(" from drawn"), d.values);
    return drawn(q, d).lines;
}

// Only builds text and values; the numbers rise when the caller runs it. For a plan of books 7, 0,
// 3, 7 the counter is needed, books become 3, 7, and the lines read drawn.b1, drawn.cn, drawn.b0,
// drawn.b1.
NumberDraw ReceiptNumbering::drawStatement(const NumberingPlan& plan, const QString& referenceKey,
                                           const QString& referencePrefix) const
{
    NumberDraw d;
    d.referenceKey = referenceKey;
    d.lineBooks = plan.bookIds;
    d.counter = std::any_of(plan.bookIds.begin(), plan.bookIds.end(), [](qint64 b) { return b == 0; });
    for (qint64 b : plan.bookIds)
        if (b != 0 && !d.books.contains(b))
            d.books << b;
    // One fixed order for all saves: if one took book 3 then 7 and another 7 then 3, each could
    // wait for the other's row.
    std::sort(d.books.begin(), d.books.end());

    QStringList ctes, columns, present;
    QString previous; // each update starts only once the one before has its row
    // PostgreSQL sets no order among updates in one with clause; reading the previous one's row
    // forces it. An update that finds no row also stops all those after it.
    auto afterPrevious = [&] {
        return previous.isEmpty() ? QString() : QStringLiteral(" and exists (select 1 from %1)").arg(previous);
    };
    auto counter = [&](const QString& name, const QString& key) {
        ctes << QStringLiteral("%1 as (%2%3 returning cast(Value as text) as v)").arg(name, counterDrawSql(), afterPrevious());
        // Values are appended in the same order as the updates, because the placeholders are
        // positional.
        d.values << qint64(1) << key;
        present << QStringLiteral("exists (select 1 from %1)").arg(name);
        previous = name;
    };
    if (!referenceKey.isEmpty()) {
        counter(QStringLiteral("r"), referenceKey);
        columns << QStringLiteral("cast(? as text) || (select max(cast(v as bigint)) from r) as ref");
        d.referenceColumn = QStringLiteral("drawn.ref");
    }
    if (d.counter) {
        counter(QStringLiteral("c"), m_design.counterKey);
        columns << QStringLiteral("(select max(cast(v as bigint)) from c) as cn");
    }
    // each book its own update, in ascending id after the one before; a book with two rows for the
    // year: both rise, the higher counts
    for (int i = 0; i < d.books.size(); ++i) {
        const QString name = QStringLiteral("b%1").arg(i);
        ctes << QStringLiteral("%1 as (%2%3 returning FeesBillNo as n)").arg(name, kBookDraw, afterPrevious());
        d.values << d.books.at(i) << m_context.studyYearId;
        columns << QStringLiteral("(select max(n) from %1) as %1").arg(name);
        present << QStringLiteral("exists (select 1 from %1)").arg(name);
        previous = name;
    }
    QStringList read;
    // Takes the alias as the last word of the column, so each entry must end in its name: "... as
    // b0" is read back as drawn.b0.
    for (const QString& c : columns)
        read << QStringLiteral("drawn.") + c.section(QLatin1Char(' '), -1);
    for (qint64 b : plan.bookIds)
        d.lineColumns << (b == 0 ? QStringLiteral("drawn.cn") : QStringLiteral("drawn.b%1").arg(d.books.indexOf(b)));
    d.columns = read.join(QStringLiteral(", "));
    // Requires a row from every update, so a partly successful draw gives no row at all.
    ctes << QStringLiteral("drawn as (select %1 where %2)")
                .arg(columns.join(QStringLiteral(", ")), present.join(QStringLiteral(" and ")));
    d.with = QStringLiteral("with ") + ctes.join(QStringLiteral(", "));
    // The prefix's placeholder is in drawn, the last part of the with clause, so its value comes
    // after all others. It must not be null, as joining null to the number would make the whole
    // reference null.
    if (!referenceKey.isEmpty())
        d.values << (referencePrefix.isNull() ? QStringLiteral("") : referencePrefix); // drawn's only bound value
    return d;
}

// Moves to the statement's first row and leaves it there, so a caller that selected more columns
// after the draw's own can still read them.
DrawnNumbers ReceiptNumbering::drawn(QSqlQuery& row, const NumberDraw& d) const
{
    // The counters are checked in draw order, so that a counter at fault can be reported before
    // the book message, which remains for the other cases.
    if (!nextRow(row)) {
        if (!d.referenceKey.isEmpty())
            checkCounter(m_db, d.referenceKey);
        if (d.counter)
            checkCounter(m_db, m_design.counterKey);
        throw DbError(kNoBook);
    }
    DrawnNumbers out;
    // Advances only past columns the statement really has, so an absent reference or counter
    // shifts the rest to the left.
    int column = 0;
    if (!d.referenceKey.isEmpty())
        out.reference = row.value(column++).toString();
    const qint64 counter = d.counter ? row.value(column++).toLongLong() : 0;
    QMap<qint64, qint64> numbers;
    for (qint64 b : d.books)
        numbers[b] = row.value(column++).toLongLong();
    // Every planned line gets an entry, and lines of one book repeat its number.
    for (qint64 b : d.lineBooks)
        out.lines << LineNumber{b == 0 ? counter : numbers.value(b), b};
    // Logged as separate plain updates in draw order, without the conditions that chain them, and
    // only once the row shows that all were drawn.
    if (m_context.logStatements) {
        if (!d.referenceKey.isEmpty())
            logStatement(m_db, counterDrawSql(), {qint64(1), d.referenceKey});
        if (d.counter)
            logStatement(m_db, counterDrawSql(), {qint64(1), m_design.counterKey});
        for (qint64 b : d.books)
            logStatement(m_db, kBookDraw, {b, m_context.studyYearId});
    }
    return out;
}

} // namespace vx::receipts
