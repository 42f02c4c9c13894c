/*
 * Fills a Grid from SQL queries or cross-tab results: plain lists, lists under two caption rows,
 * and lists grouped with sub-totals. A plain or split fill first collects its rows in a Texts,
 * then writes captions, rows and column widths; a grouped fill instead walks the query once
 * through Records, writing headings, details and totals as the group keys change. Layout decides
 * which result columns are shown and which travel hidden with the row. The Fill functions run
 * their work inside trapped(), so an error ends in a message and a false or void return, while
 * BindGridToSql lets it pass to its caller.
 */
#include "ui/GridFill.h"
#include "ui/Session.h"
#include "core/Globals.h"
#include "ui/Grid.h"
#include "ui/GridTotals.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "core/DateText.h"
#include "core/Money.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/CrossTab.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlField>
#include <QSqlRecord>
#include <QTime>
#include <functional>
#include <stdexcept>
#include <vector>

namespace vx {

namespace {
// Counts shown columns times records. With 10 shown columns 35000 records still pass and the next
// one trips the limit. Only the plain, split and cross-tab fills test it; the grouped fills and
// BindGridToSql do not.
constexpr int kMaxCells = 350000;
constexpr int kMaxTwips = 32767; // widths are kept within 16 bits

const QColor kHeadingBack(240, 240, 255);
const QColor kHeading2Back(200, 200, 255);
const QColor kSubTotal2Back(200, 255, 255);
const QColor kSubTotalBack(252, 250, 211);
const QColor kGrandTotalBack(150, 200, 255);
constexpr Qt::Alignment kHeadingAlign = Qt::AlignHCenter | Qt::AlignTop;

QString trimNumber(QString s)
{
    // Only plain decimal text is trimmed: in a form such as "1e+20" the last zero belongs to the
    // exponent, and cutting it would change the number. "2.500" becomes "2.5", and "2.000" loses
    // its zeros and then the bare point to become "2".
    if (s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && !s.contains(QLatin1Char('E'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

// An exact numeric's text as an amount shows: at least two decimals, and only the further ones
// that are not zero ("1500" reads "1500.00", "1500.5000" "1500.50", "0.125" "0.125").
QString amountText(QString s)
{
    s = s.trimmed();
    // Skips a leading minus, so that the test below looks at the first digit of a negative amount.
    const qsizetype digits = s.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (s.size() <= digits || !s.at(digits).isDigit())
        return s; // NaN and the like stay as they are
    qsizetype dot = s.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        dot = s.size();
        s += QLatin1Char('.');
    }
    // The difference counts the point plus the decimals, so 3 means two decimals. For "1500.5000"
    // the point is at 4 and the size is 9, and two zeros go before 7 - 4 = 3 stops the loop. For
    // "7" the point was just added at 1, so the next loop appends two zeros.
    while (s.size() - dot > 3 && s.endsWith(QLatin1Char('0')))
        s.chop(1);
    while (s.size() - dot < 3)
        s += QLatin1Char('0');
    // Drops the sign only from an exact zero; "-0.001" keeps its sign because its third decimal
    // was kept above.
    if (s == QLatin1String("-0.00"))
        s = QStringLiteral("0.00");
    return s;
}

// Multiplies in 64 bits so that a very long text cannot overflow, then caps at the largest whole
// number of characters that fits: at 130 twips that is 252 * 130 = 32760, at 125 twips 262 * 125 =
// 32750.
int widthFor(int chars, int twipsPerChar)
{
    return qMin(qint64(chars) * twipsPerChar, qint64(kMaxTwips / twipsPerChar * twipsPerChar));
}

// The columns of a result: the shown ones become grid columns; "#key" and "#name" are kept as
// the row's key and named values.
struct Layout {
    QList<QMetaType> types; // of every column of the result
    QList<int> shown;       // the result column of each grid column
    QStringList captions;   // of the shown columns
    int keyCol = -1;
    QList<std::pair<int, QString>> named;
    QList<bool> twoDecimals; // of the shown columns: amounts written "#0.00" as they are read
};

// Splits the columns by name: "#key" gives the row key, another name starting with '#' becomes a
// named value without the '#', the rest are shown. Since hidden columns take no grid column, grid
// and result numbers differ: for "#key", "Name", "Amount" the list shown is {1, 2}, and Amount is
// grid column 1. The numbers in twoDecimalCols are grid columns.
Layout layoutOf(const QSqlRecord& rec, const QList<int>& twoDecimalCols = {})
{
    Layout l;
    for (int c = 0; c < rec.count(); ++c) {
        l.types << rec.field(c).metaType();
        const QString name = rec.fieldName(c);
        if (!name.startsWith(QLatin1Char('#'))) {
            l.shown << c;
            l.captions << name;
        } else if (name == QLatin1String("#key")) {
            l.keyCol = c;
        } else {
            l.named.append({c, name.mid(1)});
        }
    }
    // The flags stay an empty list when no column is asked for, which readRow() tests before it
    // indexes them. Column numbers outside the shown range are ignored.
    if (!twoDecimalCols.isEmpty()) {
        l.twoDecimals.resize(l.shown.size());
        for (int c : twoDecimalCols)
            if (c >= 0 && c < l.shown.size())
                l.twoDecimals[c] = true;
    }
    return l;
}

// The types the driver gives smallint, integer, bigint and oid columns.
bool isWholeNumberType(QMetaType type)
{
    const int id = type.id();
    return id == QMetaType::Int || id == QMetaType::UInt || id == QMetaType::LongLong || id == QMetaType::ULongLong;
}

// One record as the grid keeps it.
struct RowRead {
    // Both lists run parallel to Layout::shown, so index i is grid column i in each. A shown text
    // column has an invalid entry in values, and its text alone carries the content.
    QStringList texts;
    QList<QVariant> values; // typed values of the shown columns
    QVariant key;
    QList<std::pair<QString, QVariant>> named;
};

// Reads the query's current record without moving it. Texts and values are indexed by grid column,
// while the query and the types are indexed by result column, so each access goes through l.shown.
RowRead readRow(const QSqlQuery& q, const Layout& l)
{
    RowRead row;
    row.texts.reserve(l.shown.size());
    row.values.reserve(l.shown.size());
    for (qsizetype i = 0; i < l.shown.size(); ++i) {
        const int c = l.shown[i];
        const QVariant v = q.value(c);
        QVariant value = GridValue(v, l.types[c]);
        // Applies only where the value really parsed as Money; a null or another type in a flagged
        // column falls through to GridText(). Without the flag an amount such as "0.125" keeps its
        // third decimal.
        if (!l.twoDecimals.isEmpty() && l.twoDecimals[i] && value.metaType() == QMetaType::fromType<Money>()) {
            // the exact text read is kept when it is written so already
            const Money m = value.value<Money>();
            QString read = v.toString();
            row.texts << (m.isWrittenAs(read) ? std::move(read) : m.toString());
        } else {
            row.texts << GridText(v, l.types[c]);
        }
        row.values << std::move(value);
    }
    // The key and the named values are never shown, so keepText is true here: without it a text
    // key would come back as an invalid value and be lost.
    if (l.keyCol != -1)
        row.key = GridValue(q.value(l.keyCol), l.types[l.keyCol], true);
    for (const auto& [c, name] : l.named)
        row.named.append({name, GridValue(q.value(c), l.types[c], true)});
    return row;
}

// The row must exist already. Named values are cleared first, because a name that this record does
// not set would otherwise stay from an earlier use of the row.
void putRow(Grid* grid, int r, const RowRead& row)
{
    grid->clearRowValues(r);
    grid->setRowCells(r, row.texts, row.values);
    grid->setRowKey(r, row.key);
    for (const auto& [name, value] : row.named)
        grid->setRowValue(r, name, value);
}

// Positions a query on its first record to read; false when there is none.
bool firstRecord(QSqlQuery& q)
{
    // Refuses a statement that failed or is no SELECT, so that it is reported as an error and not
    // taken for an empty result.
    if (!q.isActive() || !q.isSelect())
        throw DbError(QStringLiteral("The statement returns no rows."));
    // A forward-only query cannot be rewound: if it already stands on a record, reading begins
    // there, otherwise it steps to the first one. A scrollable query is always put back to its
    // first record, even when it was partly read before.
    if (q.isForwardOnly())
        return q.isValid() || nextRow(q);
    return q.first();
}

// The rows to show: read ahead from records, or made one at a time into a buffer.
struct Texts {
    // Filled by readTexts(); it stays empty when make is set, and then count holds the number of
    // rows.
    std::vector<RowRead> rows;
    qsizetype count = 0;
    std::function<void(qsizetype, RowRead&)> make;
    bool overLimit = false;

    qsizetype size() const { return make ? count : qsizetype(rows.size()); }
    // In the make form the result is the caller's buffer, which the next call overwrites, so a row
    // must be used up before the next one is asked for.
    const RowRead& at(qsizetype i, RowRead& buffer) const
    {
        if (!make)
            return rows[size_t(i)];
        make(i, buffer);
        return buffer;
    }
};

// The records from the current one on; reading stops once they hold more than kMaxCells cells.
Texts readTexts(QSqlQuery& q, bool have, const Layout& layout)
{
    Texts out;
    const qint64 nc = layout.shown.size();
    while (have) {
        out.rows.push_back(readRow(q, layout));
        // Tested after the record is stored, so the row that crosses the limit is still in the
        // list; the callers then show a message instead of any rows.
        if (qint64(out.rows.size()) * nc > kMaxCells) {
            out.overLimit = true;
            break;
        }
        have = nextRow(q);
    }
    return out;
}

// Shows the message of an error trapped by a fill.
template <typename F>
bool trapped(F&& body)
{
    // Stays false when the body throws, so the caller sees an error in the same way as an empty or
    // oversized result.
    bool filled = false;
    runShowingErrors([&] { filled = body(); });
    return filled;
}

// True when the records hold no row, after "No Information to View" when asked to say so.
bool nothingToShow(const Texts& texts, bool showEmptyMsg)
{
    // A cross-tab over the limit has no rows in its Texts, so overLimit is tested as well;
    // otherwise it would be announced as empty.
    if (texts.size() > 0 || texts.overLimit)
        return false;
    if (showEmptyMsg)
        msgInfo(QStringLiteral("No Information to View"));
    return true;
}

// Puts the rows from firstRow on, with one empty row below them; widths grow to the longest
// text of each column; serial numbers count from 1.
void putRows(Grid* grid, const Texts& texts, int firstRow, int rowHeight, int serialCol, QList<int>& widths)
{
    // Row firstRow must exist on entry. Each pass fills row r and then adds the next one, which
    // leaves the empty row at the end: three records from row 1 fill rows 1 to 3, and row 4 stays
    // empty. The reserve below counts that row too.
    int r = firstRow;
    RowRead buffer;
    grid->reserveRows(firstRow + int(texts.size()) + 1);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const RowRead& row = texts.at(i, buffer);
        putRow(grid, r, row);
        // Measures the record's own text, before a serial number may replace it in the cell. Each
        // row must therefore hold at least as many texts as there are widths.
        for (int c = 0; c < widths.size(); ++c)
            widths[c] = qMax(widths[c], int(row.texts.at(c).size()));
        grid->setRowHeight(r, rowHeight);
        if (serialCol != -1)
            grid->setTextMatrix(r, serialCol, QString::number(i + 1));
        ++r;
        grid->setRows(r + 1);
    }
}

// Shows rows already read under one caption row (see FillGridFromSql).
bool showRows(Grid* grid, const QStringList& captions, const Texts& texts, int rowHeight, int serialCol, int fitWidth,
              bool showEmptyMsg)
{
    const int nc = int(captions.size());
    // Returns before the grid is touched, so an empty result leaves it as resetGrid() made it, one
    // row by one column.
    if (nothingToShow(texts, showEmptyMsg))
        return false;

    grid->setRowHeight(0, rowHeight);
    grid->setRows(2);
    grid->setRowHeight(1, rowHeight);
    grid->setCols(nc);
    // At this point the grid has its size but no captions. The fill gives up here with false, so
    // too large a result shows an empty frame and the message.
    if (texts.overLimit) {
        msgInfo(QStringLiteral("Please Use Sort Option"));
        return false;
    }

    QList<int> widths(nc, 0);
    for (int c = 0; c < nc; ++c) {
        grid->setTextMatrix(0, c, captions.at(c));
        widths[c] = qMax(widths[c], int(captions.at(c).size()));
    }
    putRows(grid, texts, 1, rowHeight, serialCol, widths);
    // Widths are known only after all the rows are in, since putRows() raises them to the longest
    // text. Fitting to fitWidth comes last because it works from these widths.
    for (int c = 0; c < grid->cols(); ++c)
        grid->setColWidth(c, widthFor(widths[c], 130));
    if (fitWidth > 0)
        FitGridColumns(grid, fitWidth);
    return true;
}

bool fillRows(Grid* grid, QSqlQuery& q, int rowHeight, int serialCol, int fitWidth, bool showEmptyMsg,
              const QList<int>& twoDecimalCols = {})
{
    GridUpdate update(grid);
    // The columns come from the query's record description, so they are known before any record is
    // read. firstRecord() then positions the query, and readTexts() goes on from there.
    const Layout layout = layoutOf(q.record(), twoDecimalCols);
    const Texts texts = readTexts(q, firstRecord(q), layout);
    return showRows(grid, layout.captions, texts, rowHeight, serialCol, fitWidth, showEmptyMsg);
}

// How a two-row caption is written: columns before splitFrom show their name whole (in row 1,
// or in row 0 with the tilde form), later ones split at '~': the first part in row 0, the second
// (the last with the tilde form) in row 1; a name without '~' is refused, or with the tilde form
// shown in row 0 only.
struct SplitHeader {
    int splitFrom = 0;
    bool tilde = false;
};

// Writes the two caption rows; returns the length of each row-0 text.
QList<int> splitCaptions(Grid* grid, const QStringList& captions, const SplitHeader& h)
{
    // Only row 0 is measured. In the form without the tilde flag a whole name goes to row 1 and
    // its entry stays 0, which does no harm because that form uses fixed widths.
    QList<int> top(captions.size(), 0);
    for (int c = 0; c < captions.size(); ++c) {
        const QString& name = captions.at(c);
        if (c >= h.splitFrom) {
            const QStringList parts = name.split(QLatin1Char('~'));
            // Ends the fill through trapped() with a message and false; the captions to the left
            // are already written by then.
            if (!h.tilde && parts.size() < 2)
                throw std::out_of_range("Subscript out of range");
            grid->setTextMatrix(0, c, parts.first());
            // The two forms differ with more than one '~': "Jan~Net~Qty" puts "Jan" in row 0 in
            // both, but row 1 gets "Qty" with the tilde flag and "Net" without it.
            grid->setTextMatrix(1, c, parts.size() < 2 ? QString() : h.tilde ? parts.last() : parts[1]);
            top[c] = int(parts.first().size());
        } else if (h.tilde) {
            grid->setTextMatrix(0, c, name);
            top[c] = int(name.size());
        } else {
            grid->setTextMatrix(1, c, name);
        }
    }
    return top;
}

// Shows rows already read under two caption rows; data from row 2, one empty row below.
// Widths: in the tilde form 130 twips per character of row 0 and the data, else fixed.
bool showSplitRows(Grid* grid, const QStringList& captions, const Texts& texts, const SplitHeader& h, int rowHeight,
                   int serialCol, int fitWidth, bool showEmptyMsg)
{
    const bool tildeWidths = h.tilde;
    const int nc = int(captions.size());
    if (nothingToShow(texts, showEmptyMsg))
        return false;
    grid->setRowHeight(0, rowHeight);
    // Two caption rows and the first data row, which putRows() needs to find in place when it
    // starts at row 2.
    grid->setRows(3);
    if (h.tilde)
        grid->setRowHeight(1, rowHeight);
    grid->setFixedRows(2);
    // Columns split from names such as "Jan~Qty" and "Jan~Value" repeat the same first part in row
    // 0, so that row is marked for merging.
    grid->setMergeRow(0, true);
    grid->setRowHeight(2, rowHeight);
    grid->setCols(nc);
    if (texts.overLimit) {
        msgInfo(QStringLiteral("Please Use Sort Option"));
        return false;
    }
    QList<int> widths = splitCaptions(grid, captions, h);
    // The fixed form gives a split column 500 twips and a whole one 2000, whatever the data holds;
    // the widths that putRows() collects below are then not used.
    if (!tildeWidths)
        for (int c = 0; c < nc; ++c) {
            if (c >= h.splitFrom)
                grid->setCellAlignment(0, c, Qt::AlignCenter);
            grid->setColWidth(c, c >= h.splitFrom ? 500 : 2000);
        }
    putRows(grid, texts, 2, rowHeight, serialCol, widths);
    if (tildeWidths)
        for (int c = 0; c < nc; ++c)
            grid->setColWidth(c, widthFor(widths[c], 130));
    if (fitWidth > 0)
        FitGridColumns(grid, fitWidth);
    if (tildeWidths)
        grid->setHighLight(Grid::HighLight::WithFocus);
    return true;
}

void resetGrid(Grid* grid);

bool fillSplitFromSql(Grid* grid, const QString& sql, const QVariantList& values, const SplitHeader& header,
                      int rowHeight, int serialCol, int fitWidth, bool showEmptyMsg)
{
    return trapped([&] {
        GridUpdate update(grid);
        // Done before the statement runs, so after a failing query the grid is blank and does not
        // go on showing the previous result.
        resetGrid(grid);
        QSqlQuery q = runQuery(sql, values);
        const Layout layout = layoutOf(q.record());
        const Texts texts = readTexts(q, firstRecord(q), layout);
        return showSplitRows(grid, layout.captions, texts, header, rowHeight, serialCol, fitWidth, showEmptyMsg);
    });
}

// The rows of a cross-tab as a fill reads them: the base cells, the amounts, the total.
Texts crossTabTexts(const CrossTabResult& result, QStringList& captions, const QString& totalCaption)
{
    captions = result.baseCaptions + result.columns;
    captions << totalCaption;
    Texts out;
    const qint64 nc = captions.size();
    // Tested up front from the counts, before any row is made. With overLimit set and make left
    // empty, the callers show only the message.
    if (qint64(result.rows.size()) * nc > kMaxCells) {
        out.overLimit = true;
        return out;
    }
    out.count = result.rows.size();
    // amounts repeat across a cross-tab: one shared text per amount
    out.make = [&result, nc, shown = QHash<qint64, QString>()](qsizetype i, RowRead& row) mutable {
        const CrossTabRow& r = result.rows.at(i);
        row.texts.clear();
        row.values.clear();
        row.texts.reserve(nc);
        row.values.reserve(nc);
        for (int c = 0; c < r.cells.size(); ++c) {
            row.texts << GridText(r.cells.at(c), result.baseTypes.value(c));
            row.values << GridValue(r.cells.at(c), result.baseTypes.value(c));
        }
        // as an exact numeric column reads: two decimals, the amount as value
        auto amount = [&](const Money& m) {
            // The lookup inserts a null string for an amount seen for the first time, and the test
            // below fills it. Later cells with the same cents share that string and are not
            // formatted again.
            QString& text = shown[m.cents()];
            if (text.isNull())
                text = m.toString();
            row.texts << text;
            row.values << QVariant::fromValue(m);
        };
        for (const Money& m : r.amounts)
            amount(m);
        amount(r.total);
        row.key = r.key;
    };
    return out;
}

// Shrinks the grid to one blank cell before a plain, split or cross-tab fill. The grouped fills
// and BindGridToSql set the row count themselves.
void resetGrid(Grid* grid)
{
    grid->setRows(1);
    grid->setCols(1);
    grid->clear();
}

// Sums of the summed columns of one group.
struct Sums {
    explicit Sums(int n) : values(n) {}
    // Entry k belongs to sumCols[k], not to grid column k. With sumCols {4, -1, 6} the sum of
    // column 6 is in entry 2, and entry 1 is left unused.
    QList<Money> values;
};

// The records of a grouped fill; columns are numbered as the grid shows them. Each record is
// read once: its texts and values serve the group keys, the sums and the row.
class Records {
public:
    // Reads one record ahead, so that eof(), text() and row() can be used at once. The query is
    // held by reference and must outlive this object, and nobody else may move it meanwhile,
    // because amount() asks it about the current record.
    Records(QSqlQuery& q, const QList<int>& twoDecimalCols) : m_q(q), m_layout(layoutOf(q.record(), twoDecimalCols))
    {
        m_eof = !firstRecord(q);
        read();
    }
    bool eof() const { return m_eof; }
    int size() const { return m_q.size(); } // -1 when the driver does not know
    void moveNext()
    {
        m_eof = !nextRow(m_q);
        read();
    }
    const Layout& layout() const { return m_layout; }
    // Refers to storage that moveNext() overwrites, as text() does; copy what must survive the
    // step to the next record.
    const RowRead& row() const { return m_row; }
    const QString& text(int c) const { return m_row.texts.at(column(c)); }
    Money amount(int c) const
    {
        const int i = column(c);
        const QVariant& v = m_row.values.at(i);
        // An invalid value can also come from a text column or a number that did not parse, so the
        // query is asked whether it is truly null. A null in a summed column ends the whole fill
        // with a message; other cases go to moneyOf() together with the text.
        if (!v.isValid() && m_q.isNull(m_layout.shown[i]))
            throw std::runtime_error("Invalid use of Null");
        return moneyOf(v, m_row.texts.at(i));
    }

private:
    void read()
    {
        if (!m_eof)
            m_row = readRow(m_q, m_layout);
    }
    int column(int c) const
    {
        // Checks the group and sum columns given by the caller, so a wrong number ends in a
        // message through trapped() and not in a read outside the row.
        if (c < 0 || c >= m_layout.shown.size())
            throw std::out_of_range("Item cannot be found in the collection corresponding to the requested name or ordinal.");
        return c;
    }

    QSqlQuery& m_q;
    Layout m_layout;
    RowRead m_row;
    bool m_eof = true;
};

// An entry of -1 means no column; a list holding only such entries counts as having no sums.
bool anySum(const QList<int>& sumCols)
{
    for (int c : sumCols)
        if (c != -1)
            return true;
    return false;
}

// Keeps the grid's present columns and its row 0, and blanks only row 1.
void emptyResult(Grid* grid)
{
    msgInfo(QStringLiteral("No Information to View"));
    grid->setRows(2);
    grid->setRow(1);
    for (int c = 0; c < grid->cols(); ++c)
        grid->setTextMatrix(1, c, QString());
    grid->clearRowValues(1);
}

// Writes the captions; returns the caption lengths.
QList<int> prepareCaptions(Grid* grid, const Layout& layout)
{
    const int nc = int(layout.captions.size());
    grid->setCols(nc);
    QList<int> longest(nc, 0);
    for (int c = 0; c < nc; ++c) {
        grid->setTextMatrix(0, c, layout.captions.at(c));
        longest[c] = int(layout.captions.at(c).size());
    }
    return longest;
}

// Takes r as the existing row to write and leaves it on a fresh empty row below; detailRow() and
// totalRow() pass r on in the same way. Every cell gets the key and the row is marked for merging,
// so it reads as one heading.
void headingRow(Grid* grid, int& r, const QString& key, const QColor& back, int rowHeight)
{
    grid->clearRowValues(r);
    grid->fillRow(r, key, back, kHeadingAlign);
    grid->setMergeRow(r, true);
    grid->setRowHeight(r, rowHeight);
    ++r;
    grid->setRows(r + 1);
}

void detailRow(Grid* grid, int& r, Records& rs, QList<int>& longest, const QList<int>& sumCols,
               std::initializer_list<Sums*> sums, int rowHeight)
{
    grid->setMergeRow(r, false);
    grid->setRowHeight(r, rowHeight);
    const RowRead& row = rs.row();
    putRow(grid, r, row);
    for (int c = 0; c < grid->cols(); ++c) {
        longest[c] = qMax(longest[c], int(row.texts.at(c).size()));
        // Compares by position in sumCols, so a column listed twice adds to both of its entries.
        // Each amount goes into every open group level passed in sums.
        for (int k = 0; k < sumCols.size(); ++k)
            if (sumCols[k] != -1 && sumCols[k] == c) {
                const Money value = rs.amount(c);
                for (Sums* s : sums)
                    s->values[k] += value;
            }
    }
    ++r;
    grid->setRows(r + 1);
    // Must stay last: row refers to the current record and amount() queries it, so moving on
    // earlier would mix two records.
    rs.moveNext();
}

// Writes the amount both as text and as a typed cell value, as the detail rows have it.
void writeSums(Grid* grid, int r, const QList<int>& sumCols, const Sums& sums)
{
    for (int k = 0; k < sumCols.size(); ++k)
        if (sumCols[k] != -1) {
            grid->setTextMatrix(r, sumCols[k], sums.values[k].toString());
            grid->setCellValue(r, sumCols[k], QVariant::fromValue(sums.values[k]));
        }
}

// Writes the sums of a total row; with at least one summed column also its label and colour.
void totalRow(Grid* grid, int& r, const QList<int>& sumCols, const Sums& sums, int labelCol, const QString& label,
              const QColor& back, int rowHeight)
{
    grid->clearRowValues(r);
    writeSums(grid, r, sumCols, sums);
    // Without summed columns r does not advance, so the next heading takes this same row and no
    // empty total row appears.
    if (!anySum(sumCols))
        return;
    grid->setRowHeight(r, rowHeight);
    // Comes after the sums, so the label's text wins if labelCol is itself a summed column.
    grid->setTextMatrix(r, labelCol, label);
    grid->setRowBackColor(r, back);
    ++r;
    grid->setRows(r + 1);
}

void setWidths(Grid* grid, const QList<int>& longest)
{
    // The lengths come from captions and detail rows only; headings and total labels do not widen
    // a column.
    for (int c = 0; c < grid->cols(); ++c)
        grid->setColWidth(c, widthFor(longest[c], 125));
}

void subTotals(Grid* grid, QSqlQuery& q, int groupCol, int labelCol, const QList<int>& sumCols, int rowHeight,
               int fitWidth, int serialCol, const QList<int>& twoDecimalCols)
{
    GridUpdate update(grid);
    Records rs(q, twoDecimalCols);
    if (rs.eof()) {
        emptyResult(grid);
        return;
    }
    int r = 1;
    // a heading, the row and a total a row when each row is a group of its own
    grid->reserveRows(3 * qMax(rs.size(), 0) + 3);
    grid->setRowHeightMin(rowHeight);
    grid->setRows(2);
    grid->setRowHeight(1, rowHeight);
    QList<int> longest = prepareCaptions(grid, rs.layout());
    Sums grand(int(sumCols.size()));
    while (!rs.eof()) {
        // A copy, because text() returns a reference into the row that detailRow() replaces; with
        // a reference the comparison below would always match. A group is a run of equal keys, so
        // the records must arrive sorted by this column: A, A, B, A gives three groups, with A
        // shown twice.
        const QString key = rs.text(groupCol);
        Sums group(int(sumCols.size()));
        headingRow(grid, r, key, kHeadingBack, rowHeight);
        while (!rs.eof() && rs.text(groupCol) == key)
            detailRow(grid, r, rs, longest, sumCols, {&group}, rowHeight);
        // The grand total is built from finished groups: a group of 10 and 20 adds 30 here once,
        // and detailRow() never touches grand.
        for (int k = 0; k < sumCols.size(); ++k)
            grand.values[k] += group.values[k];
        totalRow(grid, r, sumCols, group, labelCol, key + QStringLiteral(" Total:"), kSubTotalBack, rowHeight);
    }
    setWidths(grid, longest);
    // Leaves the row that r stands on blank before the grand total. With records A, A, B and a
    // summed column, A takes rows 1 to 4 and B rows 5 to 7, row 8 stays blank and the grand total
    // lands in row 9.
    ++r;
    grid->setRows(r + 1);
    grid->setRowHeight(r, rowHeight);
    writeSums(grid, r, sumCols, grand);
    if (anySum(sumCols)) {
        grid->setTextMatrix(r, labelCol, QStringLiteral("Grand Total:"));
        grid->setRowBackColor(r, kGrandTotalBack);
    }
    // The key is already in the headings, so its column is hidden. This must follow setWidths(),
    // which gives every column a width again.
    grid->setColWidth(groupCol, 0);
    grid->setHighLight(Grid::HighLight::WithFocus);
    if (fitWidth != 0)
        FitGridColumns(grid, fitWidth);
    if (serialCol != -1)
        RenumberGridGroups(grid, serialCol, false);
}

void subTotalsEx(Grid* grid, QSqlQuery& q, int groupCol1, int groupCol2, int labelCol, const QList<int>& sumCols,
                 int rowHeight, int serialCol, const QList<int>& twoDecimalCols)
{
    GridUpdate update(grid);
    Records rs(q, twoDecimalCols);
    if (rs.eof()) {
        emptyResult(grid);
        return;
    }
    int r = 1;
    // a heading, the row and a total a row when each row is a group of its own
    grid->reserveRows(3 * qMax(rs.size(), 0) + 3);
    grid->setRows(2);
    grid->setRowHeight(1, rowHeight);
    QList<int> longest = prepareCaptions(grid, rs.layout());
    const int n = int(sumCols.size());
    Sums grand(n);
    while (!rs.eof()) {
        const QString key1 = rs.text(groupCol1);
        Sums first(n);
        headingRow(grid, r, key1, kHeadingBack, rowHeight);
        while (!rs.eof() && rs.text(groupCol1) == key1) {
            const QString key2 = rs.text(groupCol2);
            Sums second(n);
            headingRow(grid, r, key2, kHeading2Back, rowHeight);
            // Compares the outer key as well: with records (A, X) and (B, X) the inner key does
            // not change, yet the inner group must end where A ends.
            while (!rs.eof() && rs.text(groupCol1) == key1 && rs.text(groupCol2) == key2)
                detailRow(grid, r, rs, longest, sumCols, {&first, &second}, rowHeight);
            totalRow(grid, r, sumCols, second, labelCol, key2 + QStringLiteral(" Total: "), kSubTotal2Back, rowHeight);
        }
        // Takes the outer sums only. Each record is already in both first and second, so adding
        // second too would count it twice.
        for (int k = 0; k < n; ++k)
            grand.values[k] += first.values[k];
        totalRow(grid, r, sumCols, first, labelCol, key1 + QStringLiteral(" Total: "), kSubTotalBack, rowHeight);
    }
    setWidths(grid, longest);
    // Without summed columns nothing is added below the last group. Otherwise one blank row is
    // left: a single record takes rows 1 to 5 (two headings, the row, two totals), row 6 is blank
    // and row 7 holds the grand total.
    if (anySum(sumCols)) {
        ++r;
        grid->setRows(r + 1);
        writeSums(grid, r, sumCols, grand);
        for (int c : sumCols)
            if (c != -1)
                grid->setColAlignment(c, Qt::AlignRight | Qt::AlignBottom);
        grid->setRowHeight(r, rowHeight);
        grid->setTextMatrix(r, labelCol, QStringLiteral(" Grand Total: "));
        grid->setRowBackColor(r, kGrandTotalBack);
    }
    grid->setColWidth(groupCol1, 0);
    grid->setColWidth(groupCol2, 0);
    grid->setHighLight(Grid::HighLight::WithFocus);
    if (serialCol != -1)
        RenumberGridGroups(grid, serialCol, false);
}
} // namespace

// Chooses the form by the column's declared type, not by the type the value arrived in; a null or
// invalid value gives an empty text.
QString GridText(const QVariant& value, QMetaType type)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (type.id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // A column declared floating can hold a true double or an exact numeric sent as text. A
        // double is written with 15 significant digits, which hides binary noise: 0.1 + 0.2 reads
        // "0.3".
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return trimNumber(QString::number(value.toDouble(), 'g', 15));
        // numeric arrives as its exact text: an amount
        return amountText(value.toString());
    case QMetaType::QDate:
        return showDate(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight is taken as a pure date, so such a value shows no time part.
        if (dt.time() == QTime(0, 0))
            return showDate(dt.date());
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

// Gives the typed value kept beside the shown text. Whole numbers of every size become qint64, so
// values of different integer columns have one type. Anything that does not convert gives an
// invalid value, and the cell then has only its text.
QVariant GridValue(const QVariant& value, QMetaType type, bool keepText)
{
    if (!value.isValid() || value.isNull())
        return QVariant();
    if (isWholeNumberType(type)) {
        bool ok = false;
        const qint64 n = value.toLongLong(&ok);
        return ok ? QVariant(n) : QVariant();
    }
    switch (type.id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // numeric arrives as its exact text; a floating column stays a double
        if (value.typeId() == QMetaType::QString) {
            const std::optional<Money> m = Money::parse(value.toString());
            return m ? QVariant::fromValue(*m) : QVariant();
        }
        return QVariant(value.toDouble());
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QTime:
        return value.toTime();
    case QMetaType::Bool:
        return value.toBool();
    default:
        // Text is dropped by default because a shown cell already holds it; row keys and named
        // values have no cell, so they ask to keep it.
        return keepText ? QVariant(value.toString()) : QVariant();
    }
}

QString GridText(const QSqlQuery& query, int col)
{
    // Looks the column type up for one cell. The fills use the types stored once in Layout
    // instead.
    return GridText(query.value(col), query.record().field(col).metaType());
}

bool FillGridFromSql(Grid* grid, const QString& sql, const QVariantList& values, int rowHeight, int serialCol,
                     int fitWidth, bool showEmptyMsg, const QList<int>& twoDecimalCols)
{
    return trapped([&] {
        resetGrid(grid);
        QSqlQuery q = runQuery(sql, values);
        return fillRows(grid, q, rowHeight, serialCol, fitWidth, showEmptyMsg, twoDecimalCols);
    });
}

bool FillGridFromRecordset(Grid* grid, QSqlQuery& rs, int rowHeight, int serialCol, int fitWidth, bool showEmptyMsg)
{
    // Returns true only when rows were shown; an empty result, one over the limit and an error all
    // give false. A forward-only query is read on from where it stands, a scrollable one from its
    // first record.
    return trapped([&] {
        resetGrid(grid);
        return fillRows(grid, rs, rowHeight, serialCol, fitWidth, showEmptyMsg);
    });
}

bool FillGridFromSqlSplit(Grid* grid, const QString& sql, const QVariantList& values, int splitFromCol,
                          int rowHeight, int serialCol, int fitWidth, bool showEmptyMsg)
{
    return fillSplitFromSql(grid, sql, values, {splitFromCol, false}, rowHeight, serialCol, fitWidth, showEmptyMsg);
}

bool FillGridFromCrossTab(Grid* grid, const CrossTabResult& result, const QString& totalCaption, int rowHeight,
                          int serialCol, int fitWidth, bool showEmptyMsg)
{
    return trapped([&] {
        GridUpdate update(grid);
        resetGrid(grid);
        QStringList captions;
        const Texts texts = crossTabTexts(result, captions, totalCaption);
        return showRows(grid, captions, texts, rowHeight, serialCol, fitWidth, showEmptyMsg);
    });
}

bool FillGridTilde(Grid* grid, const QString& sql, const QVariantList& values, int leadingWhole, int rowHeight,
                   int serialCol, int fitWidth, bool showEmptyMsg)
{
    // leadingWhole is the number of columns at the left whose name is shown whole in row 0;
    // splitting at '~' starts with the next column.
    return fillSplitFromSql(grid, sql, values, {leadingWhole, true}, rowHeight, serialCol, fitWidth, showEmptyMsg);
}

bool FillGridTilde(Grid* grid, const CrossTabResult& result, const QString& totalCaption, int leadingWhole,
                   int rowHeight, int serialCol, int fitWidth, bool showEmptyMsg)
{
    return trapped([&] {
        // Covers the reset and the writing of all rows, and ends when the body returns or throws.
        GridUpdate update(grid);
        resetGrid(grid);
        QStringList captions;
        const Texts texts = crossTabTexts(result, captions, totalCaption);
        return showSplitRows(grid, captions, texts, {leadingWhole, true}, rowHeight, serialCol, fitWidth,
                             showEmptyMsg);
    });
}

void FillGridWithSubTotals(Grid* grid, QSqlQuery& rs, int groupCol, int labelCol, const QList<int>& sumCols,
                           int rowHeight, int fitWidth, int serialCol, const QList<int>& twoDecimalCols)
{
    trapped([&] {
        subTotals(grid, rs, groupCol, labelCol, sumCols, rowHeight, fitWidth, serialCol, twoDecimalCols);
        // trapped() needs a bool from its body; the value is not used here.
        return true;
    });
}

void FillGridWithSubTotals(Grid* grid, const QString& sql, const QVariantList& values, int groupCol, int labelCol,
                           const QList<int>& sumCols, int rowHeight, int fitWidth, int serialCol)
{
    trapped([&] {
        QSqlQuery q = runQuery(sql, values);
        // No two-decimal columns are passed, so amounts keep further decimals that are not zero,
        // such as "0.125".
        subTotals(grid, q, groupCol, labelCol, sumCols, rowHeight, fitWidth, serialCol, {});
        return true;
    });
}

void FillGridWithSubTotalsEx(Grid* grid, QSqlQuery& rs, int groupCol1, int groupCol2, int labelCol,
                             const QList<int>& sumCols, int rowHeight, int serialCol,
                             const QList<int>& twoDecimalCols)
{
    trapped([&] {
        subTotalsEx(grid, rs, groupCol1, groupCol2, labelCol, sumCols, rowHeight, serialCol, twoDecimalCols);
        return true;
    });
}

void FillGridWithSubTotalsEx(Grid* grid, const QString& sql, const QVariantList& values, int groupCol1,
                             int groupCol2, int labelCol, const QList<int>& sumCols, int rowHeight, int serialCol)
{
    trapped([&] {
        QSqlQuery q = runQuery(sql, values);
        subTotalsEx(grid, q, groupCol1, groupCol2, labelCol, sumCols, rowHeight, serialCol, {});
        return true;
    });
}

void BindGridToSql(Grid* grid, const QString& sql, const QVariantList& values, int fitWidth)
{
    // Runs before the grid is touched and outside trapped(): if the statement fails, the exception
    // reaches the caller and the grid keeps its content.
    QSqlQuery q = runQuery(sql, values);
    GridUpdate update(grid);
    if (!firstRecord(q)) {
        grid->setRows(2);
        grid->setCols(1);
        grid->clear();
        return;
    }
    const Layout layout = layoutOf(q.record());
    grid->setRows(1);
    grid->clear();
    QList<int> longest = prepareCaptions(grid, layout);
    grid->setRowHeightMin(350);
    int r = 1;
    // firstRecord() already stands on the first record, so the body runs before the first step.
    // The row is added just before it is filled, so no empty row follows the last one, unlike in
    // putRows().
    do {
        grid->setRows(r + 1);
        const RowRead row = readRow(q, layout);
        putRow(grid, r, row);
        for (int c = 0; c < grid->cols(); ++c)
            longest[c] = qMax(longest[c], int(row.texts.at(c).size()));
        ++r;
    } while (nextRow(q));
    for (int c = 0; c < grid->cols(); ++c)
        grid->setColWidth(c, widthFor(longest[c], 130));
    if (fitWidth != 0)
        FitGridColumns(grid, fitWidth);
}

} // namespace vx
