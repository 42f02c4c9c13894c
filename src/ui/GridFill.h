#pragma once
// Filling grids from queries. Captions come from the query's column names (alias headings
// with double quotes); every value becomes cell text through GridText.
//
// Keyed rows: a column aliased "#key" is not shown; its value becomes the row's key
// (Grid::rowKey), and a column aliased "#Name" becomes the row's value "Name" (Grid::rowValue).
// Shown cells keep their typed value beside the text (Grid::cellValue, see GridValue). Windows
// take ids and amounts from these, never from the cell text:
//
//     select Userid as "#key", 0 as "SNo", UserName as "UserName" from UserMaster ...
//     const qint64 id = grid->rowKey(grid->row()).toLongLong(); // invalid (0) on other rows
//
// Column numbers (serialCol, groupCol, sumCols ...) count the shown columns only.
#include <QList>
#include <QMetaType>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace vx {

class Grid;
struct CrossTabResult;

// The cell text of a database value: NULL is empty; numeric (an amount) shows two decimals
// ("1500" reads "1500.00", "1500.5" reads "1500.50"; further decimals only when not zero, "0.125");
// whole numbers show none; a floating number drops trailing zeros ("1500.5"); a date reads
// dd/MM/yyyy, a timestamp the same with " HH:mm:ss" unless its time is midnight. type is the
// column's type.
QString GridText(const QVariant& value, QMetaType type);
// The typed value of a database value: NULL is invalid, whole numbers qint64, numeric (read as
// its exact text) Money to the cent (halves away from zero; invalid beyond 15 whole digits),
// floating numbers double, dates QDate, timestamps QDateTime. Text is kept only with keepText
// (keys and named values); a shown text cell has no value.
QVariant GridValue(const QVariant& value, QMetaType type, bool keepText = false);
// The text of column col of the query's current row.
QString GridText(const QSqlQuery& query, int col);

// Runs the query on the main connection and shows it: captions in row 0, one row per record
// of height rowHeight (twips), one empty row at the end (rows = records + 2), each column 130
// twips per character of its longest text. serialCol (-1 none) gets 1, 2, 3 ...; fitWidth > 0
// widens the columns to that total. Returns false, after its message, when nothing was found
// ("No Information to View", only with showEmptyMsg), when the result has more than 350000
// cells ("Please Use Sort Option") or when the query fails (its message; the grid keeps what
// was filled). The amounts (Money values) of twoDecimalCols are written "#0.00" as they are read,
// rounded to the cent, instead of GridText's further decimals.
bool FillGridFromSql(Grid* grid, const QString& sql, const QVariantList& values, int rowHeight, int serialCol,
                     int fitWidth, bool showEmptyMsg, const QList<int>& twoDecimalCols = {});
// The same for a query the caller has run; it is read from its current position to the end.
bool FillGridFromRecordset(Grid* grid, QSqlQuery& rs, int rowHeight, int serialCol, int fitWidth,
                           bool showEmptyMsg);

// Two caption rows: from column splitFromCol on, a column named "upper~lower" shows upper in
// row 0 (equal neighbours merged) and lower in row 1; earlier columns show their name in row 1.
// Ordinary columns are 2000 twips wide, split columns 500. Errors as FillGridFromSql.
bool FillGridFromSqlSplit(Grid* grid, const QString& sql, const QVariantList& values, int splitFromCol,
                          int rowHeight, int serialCol, int fitWidth, bool showEmptyMsg);

// The cross-tab fills (db/CrossTab.h): the base captions, one column per cross-tab column and
// the total column under totalCaption; amounts are numeric cells (GridText, Money values), the
// row key is the base row's key. Limits, messages and widths as FillGridFromSql.
bool FillGridFromCrossTab(Grid* grid, const CrossTabResult& result, const QString& totalCaption, int rowHeight,
                          int serialCol, int fitWidth, bool showEmptyMsg);

// Tilde header: the first leadingWhole columns show their whole name in row 0; every later
// column named "A~B~C" shows its first part in row 0 (equal neighbours merged) and its last part
// in row 1 (a name without '~' leaves row 1 empty). Data from row 2, one empty row below; each
// column 130 twips per character of its longest row-0 or data text. Errors as FillGridFromSql.
bool FillGridTilde(Grid* grid, const QString& sql, const QVariantList& values, int leadingWhole, int rowHeight,
                   int serialCol, int fitWidth, bool showEmptyMsg);
bool FillGridTilde(Grid* grid, const CrossTabResult& result, const QString& totalCaption, int leadingWhole,
                   int rowHeight, int serialCol, int fitWidth, bool showEmptyMsg);

// Grouped list from records sorted by groupCol: a merged heading row per group, its records,
// and with sum columns (-1 none) a "<key> Total:" row per group in labelCol and a
// "Grand Total:" row, amounts "#0.00". The grouping column is hidden, serialCol (-1 none)
// numbered within each group, fitWidth (0 none) fitted. Any error shows its message and stops
// the fill where it is. twoDecimalCols as FillGridFromSql.
void FillGridWithSubTotals(Grid* grid, QSqlQuery& rs, int groupCol, int labelCol, const QList<int>& sumCols,
                           int rowHeight, int fitWidth, int serialCol, const QList<int>& twoDecimalCols = {});
void FillGridWithSubTotals(Grid* grid, const QString& sql, const QVariantList& values, int groupCol,
                           int labelCol, const QList<int>& sumCols, int rowHeight, int fitWidth, int serialCol);
// Two levels: groupCol1 and, within it, groupCol2, each with its heading and sub-total.
void FillGridWithSubTotalsEx(Grid* grid, QSqlQuery& rs, int groupCol1, int groupCol2, int labelCol,
                             const QList<int>& sumCols, int rowHeight, int serialCol,
                             const QList<int>& twoDecimalCols = {});
void FillGridWithSubTotalsEx(Grid* grid, const QString& sql, const QVariantList& values, int groupCol1,
                             int groupCol2, int labelCol, const QList<int>& sumCols, int rowHeight, int serialCol);

// Shows the rows of a query (captions in row 0, rows at least 350 twips high); no rows leave
// 2 empty rows and 1 column. fitWidth (0 none) widens the columns. Errors reach the caller.
void BindGridToSql(Grid* grid, const QString& sql, const QVariantList& values, int fitWidth);

} // namespace vx
