#pragma once
// The grid of open dues on the receipt screens and the certificate window: one typed row per
// due (or receipt line) with its key and Money columns, laid out by a column description, an
// optional total row, the amount to pay (and a discount) typed through a cell editor, and the
// columns fitted inside the grid (FitGridColumns).
//
//     DuesGridLayout l;
//     l.columns = {{DueField::Number, "Sno"}, {DueField::Refno, "BusFeesid"}, {DueField::Balance, "Balance"}};
//     l.total = DueField::Balance;
//     msfFeesDetail->fill(l, rows);
//     const Money owed = msfFeesDetail->total(DueField::Balance);
#include "receipts/DuesRule.h"
#include "receipts/ReceiptSave.h"
#include "core/Money.h"
#include "ui/Grid.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class QLineEdit;

namespace vx {
class GridCellEditor;
}

namespace vx::receipts {

enum class DueField { Number, Year, KindCode, Refno, Fees, Term, EntryDate, LastDate, Balance, Amount, Fine, Discount, Mark };

struct DueColumn {
    DueField field;
    QString caption;
    int width = -1; // twips; -1 the grid's default width, 0 hides the column
    Qt::Alignment alignment = {};
};

struct DuesGridLayout {
    QList<DueColumn> columns;
    std::optional<DueField> total; // a total row adding this column
    int rowHeight = 0;             // twips of every row (0: the grid's own)
    int captionHeight = 0;         // twips of the caption row (0: the grid's own)
    int fitWidth = 0;              // the width FitGridColumns widens the columns to (0: not fitted)
    bool blankRowAtEnd = true;     // an empty row under the rows when there is no total row
    bool arrearsInRed = false;     // an arrear's entry date on red
    // Columns typed through the cell editor (Amount, Discount); see enableTyping.
    QList<DueField> typed;
};

// One due or receipt line as the grid shows it. Fine and Discount show blank when zero.
struct DueRow {
    qint64 key = 0; // the due's FeesRefno or period id; the grid row's key
    int number = 0; // the S.No shown
    int studyYearId = 0;
    QString kindCode; // "SF", "FA", "BF" ...
    QString fees;
    QString term;
    QDate entryDate;
    QDate lastDate;
    Money balance; // what the due still owes
    Money amount;  // what this receipt pays of it
    Money fine;
    Money discount;
    bool marked = false;
    bool arrear = false;
};

// A due listed n-th, paying its whole balance.
DueRow dueRow(const OpenDue& due, int number);
// A receipt line listed as number, of a due owing balance.
DueRow lineRow(const ReceiptLine& line, Money balance, int number);

class OpenDuesGrid : public Grid {
    Q_OBJECT
public:
    explicit OpenDuesGrid(QWidget* parent = nullptr);

    // Lays the grid out and writes the rows (none: the captions and one empty row).
    void fill(const DuesGridLayout& layout, const QList<DueRow>& rows);
    // The captions only (one empty row), as fill with no rows.
    void layOut(const DuesGridLayout& layout) { fill(layout, {}); }
    // One empty cell, no rows (a screen with no student).
    void clearRows();

    int lineCount() const { return int(m_rows.size()); }
    const QList<DueRow>& lines() const { return m_rows; }
    const DueRow& line(int i) const { return m_rows.at(i); }
    // The grid row of line i, and the line of a grid row (-1: a caption, blank or total row).
    static int gridRow(int line) { return line + 1; }
    int lineAt(int row) const { return row >= 1 && row <= m_rows.size() ? row - 1 : -1; }
    // The column showing a field, -1 when the layout has none.
    int column(DueField field) const;
    // The sum of a Money field over the lines.
    Money total(DueField field) const;
    // The total row, -1 when there is none.
    int totalRow() const { return m_layout.total && !m_rows.isEmpty() ? rows() - 1 : -1; }

    // Changes one line's amount, discount or mark: its cell and the total row follow.
    void setAmount(int line, Money amount);
    void setDiscount(int line, Money discount);
    void setMarked(int line, bool marked);
    // The marked total under the Mark column (blank when nothing is marked).
    void showMarkedTotal();

    // The typed columns of the layout take typing through a cell editor: a digit or BackSpace
    // on a line's cell adds to its text (the cursor at its end); text that is no plain amount
    // is refused with "Invalid Amount" and the cell keeps its text; an amount above the line's
    // balance is cut to the balance. Enter or Escape writes the cell and goes to leaveTo.
    void enableTyping(QWidget* leaveTo);
    GridCellEditor* cellEditor() const { return m_editor; }
    QLineEdit* txtAdd() const { return m_txtAdd; }

signals:
    // A typed amount (already cut to the balance) or discount of a line.
    void amountTyped(int line, Money amount);
    void discountTyped(int line, Money discount);

private:
    void writeRow(int line);
    void writeMoney(int row, int col, Money value, bool blankWhenZero);
    void writeTotal();
    // Amount or Discount of one line, its cell and the total.
    void setLineMoney(int line, DueField field, Money value);
    bool typedText(int row, int col, const QString& text);
    void applyTypedFields();

    DuesGridLayout m_layout;
    QList<DueRow> m_rows;
    GridCellEditor* m_editor = nullptr;
    QLineEdit* m_txtAdd = nullptr;
};

} // namespace vx::receipts
