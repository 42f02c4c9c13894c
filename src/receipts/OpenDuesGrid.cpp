/*
 * Keeps a list of due rows and the grid cells that show them in step. fill stores the layout and
 * the rows first and then draws from those copies; later changes go to the stored row before its
 * cell and the total are rewritten, so totals are summed from the rows and not from cell text.
 * Typed text takes the same path: the cell editor calls typedText, which parses it, updates the
 * line through setAmount or setDiscount and then emits the signal. Grid row 0 holds the captions,
 * so line i sits in grid row i + 1, and lineAt answers -1 for any row that holds no line.
 */
#include "receipts/OpenDuesGrid.h"

#include "core/DateText.h"
#include "core/TypedNumber.h"
#include "school/ReceiptSources.h"
#include "ui/GridCellEditor.h"
#include "ui/GridTotals.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"

#include <QLineEdit>

namespace vx::receipts {

namespace {

const QColor kMarkedRow(135, 206, 250);
const QColor kUnmarkedRow(255, 255, 255);
const QColor kArrearDate(255, 0, 0);
constexpr int kMostColumns = 32; // hooks are laid for the columns a layout may have

bool isMoney(DueField f)
{
    return f == DueField::Balance || f == DueField::Amount || f == DueField::Fine || f == DueField::Discount;
}

// Fields that are not Money give zero through the default branch, so total() of such a field is
// zero too.
Money moneyField(const DueRow& r, DueField f)
{
    switch (f) {
    case DueField::Balance:
        return r.balance;
    case DueField::Amount:
        return r.amount;
    case DueField::Fine:
        return r.fine;
    case DueField::Discount:
        return r.discount;
    default:
        return {};
    }
}

} // namespace

DueRow dueRow(const OpenDue& due, int number)
{
    DueRow r;
    r.key = due.refno;
    r.number = number;
    r.studyYearId = due.studyYearId;
    r.kindCode = school::lineCode(due.kind);
    r.fees = due.fees;
    r.term = due.term;
    r.entryDate = due.entryDate;
    r.lastDate = due.lastDate;
    r.balance = due.balance;
    // The amount starts at the whole balance: a due owing 500 is listed as paying 500 until
    // setAmount lowers it. Fine and discount stay zero.
    r.amount = due.balance;
    r.arrear = due.kind == ReceiptKind::Arrear;
    return r;
}

// Entry date, last date and the arrear flag are not set here, so a receipt line never gets the red
// date cell, whatever its kind.
DueRow lineRow(const ReceiptLine& line, Money balance, int number)
{
    DueRow r;
    r.key = line.dueKey;
    r.number = number;
    r.studyYearId = line.studyYearId;
    const char* code = school::receiptSource(line.kind).lineCode;
    // A kind without a line code is shown as SF; the null test must come before fromLatin1 is
    // used.
    r.kindCode = code ? QString::fromLatin1(code) : QStringLiteral("SF");
    r.fees = line.fees;
    r.term = line.term;
    r.balance = balance;
    r.amount = line.amount;
    r.fine = line.fine;
    r.discount = line.discount;
    return r;
}

OpenDuesGrid::OpenDuesGrid(QWidget* parent)
    : Grid(parent)
{
}

int OpenDuesGrid::column(DueField field) const
{
    for (int c = 0; c < m_layout.columns.size(); ++c)
        if (m_layout.columns.at(c).field == field)
            return c;
    return -1;
}

Money OpenDuesGrid::total(DueField field) const
{
    Money sum;
    for (const DueRow& r : m_rows)
        sum += moneyField(r, field);
    return sum;
}

void OpenDuesGrid::fill(const DuesGridLayout& layout, const QList<DueRow>& rows)
{
    // An open edit belongs to a line of the old list, so it is dropped before the rows are
    // replaced.
    if (m_editor)
        m_editor->discard();
    // These must be set before the drawing below, because writeRow, column and applyTypedFields
    // read the members and not the parameters.
    m_layout = layout;
    m_rows = rows;
    {
        GridUpdate update(this);
        clear();
        setCols(int(layout.columns.size()));
        setRows(int(rows.size()) + (layout.blankRowAtEnd ? 2 : 1));
        for (int c = 0; c < layout.columns.size(); ++c) {
            const DueColumn& col = layout.columns.at(c);
            setTextMatrix(0, c, col.caption);
            setColWidth(c, col.width >= 0 ? col.width : kDefaultColWidth);
            if (col.alignment)
                setColAlignment(c, col.alignment);
        }
        if (layout.captionHeight > 0)
            setRowHeight(0, layout.captionHeight);
        // The parameter rows hides the method of that name, hence this->rows(). The caption row is
        // skipped, as it has its own height.
        for (int r = 1; layout.rowHeight > 0 && r < this->rows(); ++r)
            setRowHeight(r, layout.rowHeight);
        for (int i = 0; i < rows.size(); ++i)
            writeRow(i);
        // A layout may name a total field that it does not show as a column; column then gives -1
        // and no total row is asked for.
        const int totalCol = layout.total ? column(*layout.total) : -1;
        if (totalCol >= 0 && !rows.isEmpty())
            AddGridTotalRow(this, {totalCol}, 1);
    }
    if (layout.fitWidth > 0)
        FitGridColumns(this, layout.fitWidth);
    // The typed fields may sit in other columns under the new layout, so the editor's column list
    // is rebuilt on each fill.
    applyTypedFields();
}

void OpenDuesGrid::clearRows()
{
    if (m_editor)
        m_editor->discard();
    // With layout and lines emptied, lineAt gives -1 for every row, so the editor's editableRow
    // refuses typing although its column list is not rebuilt here.
    m_layout = {};
    m_rows.clear();
    clear();
    setRows(1);
    setCols(1);
}

// Writes both the text and the Money value of a cell; a blanked zero gets empty text only.
void OpenDuesGrid::writeMoney(int row, int col, Money value, bool blankWhenZero)
{
    if (blankWhenZero && value.isZero()) {
        setTextMatrix(row, col, QString());
        return;
    }
    setTextMatrix(row, col, value.toString());
    setCellValue(row, col, QVariant::fromValue(value));
}

void OpenDuesGrid::writeRow(int line)
{
    const DueRow& d = m_rows.at(line);
    const int r = gridRow(line);
    setRowKey(r, d.key);
    for (int c = 0; c < m_layout.columns.size(); ++c) {
        const DueField f = m_layout.columns.at(c).field;
        if (isMoney(f)) {
            writeMoney(r, c, moneyField(d, f), f == DueField::Fine || f == DueField::Discount);
            continue;
        }
        QString text;
        switch (f) {
        case DueField::Number:
            text = QString::number(d.number);
            break;
        case DueField::Year:
            text = QString::number(d.studyYearId);
            break;
        case DueField::KindCode:
            text = d.kindCode;
            break;
        case DueField::Refno:
            text = QString::number(d.key);
            break;
        case DueField::Fees:
            text = d.fees;
            break;
        case DueField::Term:
            text = d.term;
            break;
        case DueField::EntryDate:
            text = showDate(d.entryDate);
            break;
        case DueField::LastDate:
            text = showDate(d.lastDate);
            break;
        case DueField::Mark:
            text = d.marked ? QStringLiteral("Y") : QString();
            break;
        default:
            break;
        }
        setTextMatrix(r, c, text);
        if (f == DueField::EntryDate && d.arrear && m_layout.arrearsInRed)
            setCellBackColor(r, c, kArrearDate);
    }
}

void OpenDuesGrid::writeTotal()
{
    if (!m_layout.total || m_rows.isEmpty())
        return;
    // Sums all lines again instead of adding a difference, so repeated edits cannot make the total
    // drift. It writes to the last grid row, where totalRow() also places it.
    const int c = column(*m_layout.total);
    if (c >= 0)
        writeMoney(rows() - 1, c, total(*m_layout.total), false);
}

void OpenDuesGrid::setAmount(int line, Money amount)
{
    setLineMoney(line, DueField::Amount, amount);
}

void OpenDuesGrid::setDiscount(int line, Money discount)
{
    setLineMoney(line, DueField::Discount, discount);
}

// Expects Amount or Discount: any field other than Amount would be stored as the discount. A line
// number out of range is ignored.
void OpenDuesGrid::setLineMoney(int line, DueField field, Money value)
{
    if (line < 0 || line >= m_rows.size())
        return;
    DueRow& r = m_rows[line];
    (field == DueField::Amount ? r.amount : r.discount) = value;
    if (const int c = column(field); c >= 0)
        writeMoney(gridRow(line), c, value, false);
    // An unset total compares unequal to every field, so a layout without one skips this.
    if (m_layout.total == field)
        writeTotal();
}

// Does not refresh the marked total; showMarkedTotal has to be called after the marks change.
void OpenDuesGrid::setMarked(int line, bool marked)
{
    if (line < 0 || line >= m_rows.size())
        return;
    m_rows[line].marked = marked;
    if (const int c = column(DueField::Mark); c >= 0)
        setTextMatrix(gridRow(line), c, marked ? QStringLiteral("Y") : QString());
    setRowBackColor(gridRow(line), marked ? kMarkedRow : kUnmarkedRow);
}

void OpenDuesGrid::showMarkedTotal()
{
    const int c = column(DueField::Mark);
    // The marked sum goes into the last grid row, which is a total row only when the layout has a
    // total and there are lines.
    if (c < 0 || m_rows.isEmpty() || !m_layout.total)
        return;
    Money marked;
    bool any = false;
    for (const DueRow& r : m_rows)
        if (r.marked) {
            // Adds balances, not amounts: marked dues owing 300 and 200 show 500 even if less is
            // being paid.
            marked += r.balance;
            any = true;
        }
    if (any)
        writeMoney(rows() - 1, c, marked, false);
    else
        setTextMatrix(rows() - 1, c, QString());
}

void OpenDuesGrid::enableTyping(QWidget* leaveTo)
{
    // A second call changes nothing, so the first leaveTo stays in force.
    if (m_editor)
        return;
    m_txtAdd = new QLineEdit(this);
    m_txtAdd->setObjectName(QStringLiteral("txtAdd"));
    GridCellEditor::Config cfg;
    cfg.enter = GridCellEditor::EnterRule::DownColumn;
    cfg.deleteRows = false;
    cfg.escape = GridCellEditor::EscapeKind::Commit;
    cfg.saveButton = leaveTo;
    cfg.typingOpens = true;
    cfg.selectOnEnter = false;
    cfg.editableRow = [this](int row) { return lineAt(row) >= 0; };
    // Hooks are set once, while fill may change the layout later. They are therefore keyed by
    // column number and look up the field when they run.
    for (int c = 0; c < kMostColumns; ++c) {
        cfg.textHooks.insert(c, [this, c](int row, const QString& text) { return typedText(row, c, text); });
        // Enter, like Escape, writes the cell and leaves the grid
        cfg.enterHooks.insert(c, [this](const QString&) {
            m_editor->pressEscape();
            return false;
        });
    }
    cfg.leaveHook = [this](int row, int col) {
        const int l = lineAt(row);
        if (l < 0 || col >= m_layout.columns.size())
            return;
        const DueField f = m_layout.columns.at(col).field;
        // typedText leaves the text as it was typed; leaving the cell rewrites it from the stored
        // Money in its usual form, with a zero discount blank.
        writeMoney(row, col, moneyField(m_rows.at(l), f), f == DueField::Discount && m_rows.at(l).discount.isZero());
    };
    m_editor = new GridCellEditor(this, m_txtAdd, cfg, this);
    applyTypedFields();
}

void OpenDuesGrid::applyTypedFields()
{
    if (!m_editor)
        return;
    QList<int> cols;
    for (DueField f : m_layout.typed)
        if (column(f) > 0)
            cols << column(f);
    m_editor->setEditableCols(cols);
}

bool OpenDuesGrid::typedText(int row, int col, const QString& text)
{
    const int l = lineAt(row);
    if (l < 0 || col >= m_layout.columns.size())
        return false;
    // Emptied text counts as zero and not as an error, so a cell can be cleared while typing.
    const std::optional<Money> typed = text.isEmpty() ? std::optional<Money>(Money()) : parseTypedMoney(text);
    if (!typed) {
        msgInfo(QStringLiteral("Invalid Amount")); // the cell keeps what it held
        return false;
    }
    if (m_layout.columns.at(col).field == DueField::Discount) {
        setDiscount(l, *typed);
        emit discountTyped(l, *typed);
        // setDiscount has just written the formatted value; the typed text is put back so that the
        // next key continues what the user sees.
        setTextMatrix(row, col, text);
        setCellValue(row, col, QVariant::fromValue(*typed));
        return true;
    }
    // a typed line pays at most what its due still owes
    const Money amount = qMin(*typed, m_rows.at(l).balance);
    // The line and the total are updated before the signal goes out, so a slot reads the new sums.
    setAmount(l, amount);
    emit amountTyped(l, amount);
    if (amount == *typed) {
        setTextMatrix(row, col, text);
        setCellValue(row, col, QVariant::fromValue(amount));
    } else {
        // After a cut the editor must show the cut figure: 750 typed against a balance of 500
        // stores 500, and the cell text setAmount wrote replaces the 750.
        m_txtAdd->setText(textMatrix(row, col));
    }
    return true;
}

} // namespace vx::receipts
