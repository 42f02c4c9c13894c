#include "ui/GridFill.h"
#include "ui/Session.h"
#include "core/Globals.h"
#include "ui/Grid.h"
#include "ui/GridTotals.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "core/Money.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <QSqlRecord>
#include <QTime>
#include <stdexcept>
#include <vector>

namespace vx {

namespace {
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

int widthFor(int chars, int twipsPerChar)
{
    return qMin(qint64(chars) * twipsPerChar, qint64(kMaxTwips / twipsPerChar * twipsPerChar));
}

QList<QMetaType> columnTypes(const QSqlRecord& rec)
{
    QList<QMetaType> types;
    for (int c = 0; c < rec.count(); ++c)
        types << rec.field(c).metaType();
    return types;
}

// Positions a query on its first record to read; false when there is none.
bool firstRecord(QSqlQuery& q)
{
    if (!q.isActive() || !q.isSelect())
        throw DbError(QStringLiteral("The statement returns no rows."));
    if (q.isForwardOnly())
        return q.isValid() || nextRow(q);
    return q.first();
}

// The cell texts of the records from the current one on; reading stops once they hold more
// than kMaxCells cells.
struct Texts {
    std::vector<QStringList> rows;
    bool overLimit = false;
};

Texts readTexts(QSqlQuery& q, bool have, const QList<QMetaType>& types)
{
    Texts out;
    const qint64 nc = types.size();
    while (have) {
        QStringList row;
        row.reserve(nc);
        for (int c = 0; c < nc; ++c)
            row << GridText(q.value(c), types[c]);
        out.rows.push_back(std::move(row));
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
    bool filled = false;
    runShowingErrors([&] { filled = body(); });
    return filled;
}

bool fillRows(Grid* grid, QSqlQuery& q, int rowHeight, int serialCol, int fitWidth, bool showEmptyMsg)
{
    GridUpdate update(grid);
    const QSqlRecord rec = q.record();
    const QList<QMetaType> types = columnTypes(rec);
    const int nc = rec.count();
    const Texts texts = readTexts(q, firstRecord(q), types);
    if (texts.rows.empty()) {
        if (showEmptyMsg)
            msgInfo(QStringLiteral("No Information to View"));
        return false;
    }

    grid->setRowHeight(0, rowHeight);
    int r = 1;
    grid->setRows(r + 1);
    grid->setRowHeight(1, rowHeight);
    grid->setCols(nc);
    if (texts.overLimit) {
        msgInfo(QStringLiteral("Please Use Sort Option"));
        return false;
    }

    QList<int> widths(nc, 0);
    for (int c = 0; c < nc; ++c) {
        grid->setTextMatrix(0, c, rec.fieldName(c));
        widths[c] = qMax(widths[c], int(rec.fieldName(c).size()));
    }
    for (const QStringList& row : texts.rows) {
        for (int c = 0; c < nc; ++c) {
            grid->setTextMatrix(r, c, row.at(c));
            widths[c] = qMax(widths[c], int(row.at(c).size()));
        }
        grid->setRowHeight(r, rowHeight);
        if (serialCol != -1)
            grid->setTextMatrix(r, serialCol, QString::number(r));
        ++r;
        grid->setRows(r + 1);
    }
    for (int c = 0; c < grid->cols(); ++c)
        grid->setColWidth(c, widthFor(widths[c], 130));
    if (fitWidth > 0)
        FitGridColumns(grid, fitWidth);
    return true;
}

void resetGrid(Grid* grid)
{
    grid->setRows(1);
    grid->setCols(1);
    grid->clear();
}

// Sums of the summed columns of one group.
struct Sums {
    explicit Sums(int n) : values(n) {}
    QList<Money> values;
};

class Records {
public:
    explicit Records(QSqlQuery& q) : m_q(q), m_types(columnTypes(q.record())) { m_eof = !firstRecord(q); }
    bool eof() const { return m_eof; }
    void moveNext() { m_eof = !nextRow(m_q); }
    QString text(int c) const
    {
        if (c < 0 || c >= m_types.size())
            throw std::out_of_range("Item cannot be found in the collection corresponding to the requested name or ordinal.");
        return GridText(m_q.value(c), m_types[c]);
    }
    Money amount(int c) const
    {
        if (m_q.value(c).isNull())
            throw std::runtime_error("Invalid use of Null");
        return cellAmount(text(c));
    }

private:
    QSqlQuery& m_q;
    QList<QMetaType> m_types;
    bool m_eof = true;
};

bool anySum(const QList<int>& sumCols)
{
    for (int c : sumCols)
        if (c != -1)
            return true;
    return false;
}

void emptyResult(Grid* grid)
{
    msgInfo(QStringLiteral("No Information to View"));
    grid->setRows(2);
    grid->setRow(1);
    for (int c = 0; c < grid->cols(); ++c)
        grid->setTextMatrix(1, c, QString());
}

// Writes the captions; returns the caption lengths.
QList<int> prepareCaptions(Grid* grid, const QSqlRecord& rec)
{
    grid->setCols(rec.count());
    QList<int> longest(rec.count(), 0);
    for (int c = 0; c < rec.count(); ++c) {
        grid->setTextMatrix(0, c, rec.fieldName(c));
        longest[c] = int(rec.fieldName(c).size());
    }
    return longest;
}

void headingRow(Grid* grid, int& r, const QString& key, const QColor& back, int rowHeight)
{
    for (int c = 0; c < grid->cols(); ++c) {
        grid->setTextMatrix(r, c, key);
        grid->setCellBackColor(r, c, back);
        grid->setCellAlignment(r, c, kHeadingAlign);
    }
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
    for (int c = 0; c < grid->cols(); ++c) {
        const QString text = rs.text(c);
        grid->setTextMatrix(r, c, text);
        longest[c] = qMax(longest[c], int(text.size()));
        for (int k = 0; k < sumCols.size(); ++k)
            if (sumCols[k] != -1 && sumCols[k] == c) {
                const Money value = rs.amount(c);
                for (Sums* s : sums)
                    s->values[k] += value;
            }
    }
    ++r;
    grid->setRows(r + 1);
    rs.moveNext();
}

// Writes the sums of a total row; with at least one summed column also its label and colour.
void totalRow(Grid* grid, int& r, const QList<int>& sumCols, const Sums& sums, int labelCol, const QString& label,
              const QColor& back, int rowHeight)
{
    for (int k = 0; k < sumCols.size(); ++k)
        if (sumCols[k] != -1)
            grid->setTextMatrix(r, sumCols[k], sums.values[k].toString());
    if (!anySum(sumCols))
        return;
    grid->setRowHeight(r, rowHeight);
    grid->setTextMatrix(r, labelCol, label);
    grid->setRowBackColor(r, back);
    ++r;
    grid->setRows(r + 1);
}

void setWidths(Grid* grid, const QList<int>& longest)
{
    for (int c = 0; c < grid->cols(); ++c)
        grid->setColWidth(c, widthFor(longest[c], 125));
}

void subTotals(Grid* grid, QSqlQuery& q, int groupCol, int labelCol, const QList<int>& sumCols, int rowHeight,
               int fitWidth, int serialCol)
{
    GridUpdate update(grid);
    Records rs(q);
    if (rs.eof()) {
        emptyResult(grid);
        return;
    }
    int r = 1;
    grid->setRowHeightMin(rowHeight);
    grid->setRows(2);
    grid->setRowHeight(1, rowHeight);
    QList<int> longest = prepareCaptions(grid, q.record());
    Sums grand(int(sumCols.size()));
    while (!rs.eof()) {
        const QString key = rs.text(groupCol);
        Sums group(int(sumCols.size()));
        headingRow(grid, r, key, kHeadingBack, rowHeight);
        while (!rs.eof() && rs.text(groupCol) == key)
            detailRow(grid, r, rs, longest, sumCols, {&group}, rowHeight);
        for (int k = 0; k < sumCols.size(); ++k)
            grand.values[k] += group.values[k];
        totalRow(grid, r, sumCols, group, labelCol, key + QStringLiteral(" Total:"), kSubTotalBack, rowHeight);
    }
    setWidths(grid, longest);
    ++r;
    grid->setRows(r + 1);
    grid->setRowHeight(r, rowHeight);
    for (int k = 0; k < sumCols.size(); ++k)
        if (sumCols[k] != -1)
            grid->setTextMatrix(r, sumCols[k], grand.values[k].toString());
    if (anySum(sumCols)) {
        grid->setTextMatrix(r, labelCol, QStringLiteral("Grand Total:"));
        grid->setRowBackColor(r, kGrandTotalBack);
    }
    grid->setColWidth(groupCol, 0);
    grid->setHighLight(Grid::HighLight::WithFocus);
    if (fitWidth != 0)
        FitGridColumns(grid, fitWidth);
    if (serialCol != -1)
        RenumberGridGroups(grid, serialCol, false);
}

void subTotalsEx(Grid* grid, QSqlQuery& q, int groupCol1, int groupCol2, int labelCol, const QList<int>& sumCols,
                 int rowHeight, int serialCol)
{
    GridUpdate update(grid);
    Records rs(q);
    if (rs.eof()) {
        emptyResult(grid);
        return;
    }
    int r = 1;
    grid->setRows(2);
    grid->setRowHeight(1, rowHeight);
    QList<int> longest = prepareCaptions(grid, q.record());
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
            while (!rs.eof() && rs.text(groupCol1) == key1 && rs.text(groupCol2) == key2)
                detailRow(grid, r, rs, longest, sumCols, {&first, &second}, rowHeight);
            totalRow(grid, r, sumCols, second, labelCol, key2 + QStringLiteral(" Total: "), kSubTotal2Back, rowHeight);
        }
        for (int k = 0; k < n; ++k)
            grand.values[k] += first.values[k];
        totalRow(grid, r, sumCols, first, labelCol, key1 + QStringLiteral(" Total: "), kSubTotalBack, rowHeight);
    }
    setWidths(grid, longest);
    if (anySum(sumCols)) {
        ++r;
        grid->setRows(r + 1);
        for (int k = 0; k < n; ++k)
            if (sumCols[k] != -1) {
                grid->setTextMatrix(r, sumCols[k], grand.values[k].toString());
                grid->setColAlignment(sumCols[k], Qt::AlignRight | Qt::AlignBottom);
            }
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

QString GridText(const QVariant& value, QMetaType type)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (type.id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return trimNumber(QString::number(value.toDouble(), 'g', 15));
        return trimNumber(value.toString().trimmed());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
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

QString GridText(const QSqlQuery& query, int col)
{
    return GridText(query.value(col), query.record().field(col).metaType());
}

bool FillGridFromSql(Grid* grid, const QString& sql, const QVariantList& values, int rowHeight, int serialCol,
                     int fitWidth, bool showEmptyMsg)
{
    return trapped([&] {
        resetGrid(grid);
        QSqlQuery q = runQuery(sql, values);
        return fillRows(grid, q, rowHeight, serialCol, fitWidth, showEmptyMsg);
    });
}

bool FillGridFromRecordset(Grid* grid, QSqlQuery& rs, int rowHeight, int serialCol, int fitWidth, bool showEmptyMsg)
{
    return trapped([&] {
        resetGrid(grid);
        return fillRows(grid, rs, rowHeight, serialCol, fitWidth, showEmptyMsg);
    });
}

bool FillGridFromSqlSplit(Grid* grid, const QString& sql, const QVariantList& values, int splitFromCol,
                          int rowHeight, int serialCol, int fitWidth, bool showEmptyMsg)
{
    return trapped([&] {
        GridUpdate update(grid);
        resetGrid(grid);
        QSqlQuery q = runQuery(sql, values);
        const QSqlRecord rec = q.record();
        const QList<QMetaType> types = columnTypes(rec);
        const int nc = rec.count();
        const Texts texts = readTexts(q, firstRecord(q), types);
        if (texts.rows.empty()) {
            if (showEmptyMsg)
                msgInfo(QStringLiteral("No Information to View"));
            return false;
        }
        grid->setRowHeight(0, rowHeight);
        grid->setRows(3);
        grid->setFixedRows(2);
        grid->setMergeRow(0, true);
        grid->setRowHeight(2, rowHeight);
        grid->setCols(nc);
        if (texts.overLimit) {
            msgInfo(QStringLiteral("Please Use Sort Option"));
            return false;
        }
        for (int c = 0; c < nc; ++c) {
            const QString name = rec.fieldName(c);
            if (c >= splitFromCol) {
                const QStringList parts = name.split(QLatin1Char('~'));
                if (parts.size() < 2)
                    throw std::out_of_range("Subscript out of range");
                grid->setTextMatrix(0, c, parts[0]);
                grid->setCellAlignment(0, c, Qt::AlignCenter);
                grid->setTextMatrix(1, c, parts[1]);
                grid->setColWidth(c, 500);
            } else {
                grid->setTextMatrix(1, c, name);
                grid->setColWidth(c, 2000);
            }
        }
        int r = 2;
        for (const QStringList& row : texts.rows) {
            for (int c = 0; c < nc; ++c)
                grid->setTextMatrix(r, c, row.at(c));
            grid->setRowHeight(r, rowHeight);
            if (serialCol != -1)
                grid->setTextMatrix(r, serialCol, QString::number(r - 1));
            ++r;
            grid->setRows(r + 1);
        }
        if (fitWidth > 0)
            FitGridColumns(grid, fitWidth);
        return true;
    });
}

void FillGridWithSubTotals(Grid* grid, QSqlQuery& rs, int groupCol, int labelCol, const QList<int>& sumCols,
                           int rowHeight, int fitWidth, int serialCol)
{
    trapped([&] {
        subTotals(grid, rs, groupCol, labelCol, sumCols, rowHeight, fitWidth, serialCol);
        return true;
    });
}

void FillGridWithSubTotals(Grid* grid, const QString& sql, const QVariantList& values, int groupCol, int labelCol,
                           const QList<int>& sumCols, int rowHeight, int fitWidth, int serialCol)
{
    trapped([&] {
        QSqlQuery q = runQuery(sql, values);
        subTotals(grid, q, groupCol, labelCol, sumCols, rowHeight, fitWidth, serialCol);
        return true;
    });
}

void FillGridWithSubTotalsEx(Grid* grid, QSqlQuery& rs, int groupCol1, int groupCol2, int labelCol,
                             const QList<int>& sumCols, int rowHeight, int serialCol)
{
    trapped([&] {
        subTotalsEx(grid, rs, groupCol1, groupCol2, labelCol, sumCols, rowHeight, serialCol);
        return true;
    });
}

void FillGridWithSubTotalsEx(Grid* grid, const QString& sql, const QVariantList& values, int groupCol1,
                             int groupCol2, int labelCol, const QList<int>& sumCols, int rowHeight, int serialCol)
{
    trapped([&] {
        QSqlQuery q = runQuery(sql, values);
        subTotalsEx(grid, q, groupCol1, groupCol2, labelCol, sumCols, rowHeight, serialCol);
        return true;
    });
}

void BindGridToSql(Grid* grid, const QString& sql, const QVariantList& values, int fitWidth)
{
    QSqlQuery q = runQuery(sql, values);
    GridUpdate update(grid);
    if (!firstRecord(q)) {
        grid->setRows(2);
        grid->setCols(1);
        grid->clear();
        return;
    }
    const QSqlRecord rec = q.record();
    const QList<QMetaType> types = columnTypes(rec);
    grid->setRows(1);
    grid->clear();
    QList<int> longest = prepareCaptions(grid, rec);
    grid->setRowHeightMin(350);
    int r = 1;
    do {
        grid->setRows(r + 1);
        for (int c = 0; c < rec.count(); ++c) {
            const QString text = GridText(q.value(c), types[c]);
            grid->setTextMatrix(r, c, text);
            longest[c] = qMax(longest[c], int(text.size()));
        }
        ++r;
    } while (nextRow(q));
    for (int c = 0; c < grid->cols(); ++c)
        grid->setColWidth(c, widthFor(longest[c], 130));
    if (fitWidth != 0)
        FitGridColumns(grid, fitWidth);
}

} // namespace vx
