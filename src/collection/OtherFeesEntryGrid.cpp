/*
 * Keeps the typed lines of a receipt consistent while the floating editor changes them. Confirming
 * a Fees ID stores the head's id as a hidden row value beside its name and account. Each later
 * change of the cell is compared with that value, and a mismatch removes the name and account.
 * Changes of amounts refresh the total box. Callers run commit before lines, because lines reads
 * only the cells and not an open editor.
 */
#include "collection/OtherFeesEntryGrid.h"

#include "receipts/OtherFeesLookup.h"
#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "ui/Grid.h"
#include "ui/FormUtils.h"
#include "ui/GridCellEditor.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "ui/Session.h"

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTableView>

namespace vx::collection {

using namespace receipts;

namespace {
constexpr int kLineHeight = 450;
const QString kFeesIdValue = QStringLiteral("FeesId");
const QString kInvalidProduct = QStringLiteral("Please Select Valid Product");

// The line number and the account do not count, so a fresh line that holds only its S.No is still
// empty.
bool rowEmpty(const Grid* g, int r)
{
    for (int c : {OtherFeesEntryGrid::ColFeesId, OtherFeesEntryGrid::ColFeesName, OtherFeesEntryGrid::ColAmount})
        if (!g->textMatrix(r, c).trimmed().isEmpty())
            return false;
    return true;
}
} // namespace

OtherFeesEntryGrid::OtherFeesEntryGrid(Grid* entry, QLineEdit* editor, Grid* searchList, QLineEdit* total,
                                       QWidget* saveButton, QObject* parent)
    : QObject(parent), m_grid(entry), m_total(total)
{
    layout();
    GridCellEditor::Config cfg;
    cfg.editableCols = {ColFeesId, ColAmount};
    cfg.rebuild = [this] { layout(); };
    cfg.escape = GridCellEditor::EscapeKind::SaveOnly;
    cfg.saveButton = saveButton;
    cfg.enterHooks[ColFeesId] = [this](const QString& text) { return confirmHead(text); };
    // an amount cell holds a plain amount while it is typed; anything else is taken back
    cfg.textHooks[ColAmount] = [](int, const QString& text) {
        if (typedAmountSoFar(text))
            return true;
        msgInfo(QStringLiteral("Invalid Amount"));
        return false;
    };
    cfg.pickList = searchList;
    // Only a non-empty Fees ID text starts a search; for other columns and an empty text there is
    // no query.
    cfg.pickQuery = [](int col, const QString& text) -> std::optional<GridCellEditor::PickQuery> {
        if (col != ColFeesId || text.isEmpty())
            return std::nullopt;
        const BoundSql q = otherFeeHeadSearch(text);
        return GridCellEditor::PickQuery{q.sql, q.values};
    };
    m_editor = new GridCellEditor(m_grid, editor, cfg, this);
    // whenever the editor writes a Fees ID or an Amount back into its cell
    connect(m_grid->view()->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                // A change is reported as a block of cells, so the test asks whether the block
                // spans the column. A block over columns 0 to 4 triggers both steps, one over Fees
                // Name alone neither.
                if (from.column() <= ColFeesId && to.column() >= ColFeesId)
                    dropChangedHeads();
                if (from.column() <= ColAmount && to.column() >= ColAmount)
                    showTotal();
            });
}

// Can be run again over a filled grid: existing lines stay, and only a grid of fewer than two rows
// is enlarged to captions plus one line. The account column has width 0, which hides it but keeps
// its text readable for lines.
void OtherFeesEntryGrid::layout()
{
    GridUpdate update(m_grid);
    m_grid->setCols(5);
    if (m_grid->rows() < 2)
        m_grid->setRows(2);
    m_grid->setFixedRows(1);
    m_grid->setFixedCols(1);
    const char* captions[] = {"S.No", "Fees ID", "Fees Name", "Amount", "Acctid"};
    const int widths[] = {500, 1500, 4000, 1500, 0};
    for (int c = 0; c < 5; ++c) {
        m_grid->setTextMatrix(0, c, QString::fromLatin1(captions[c]));
        m_grid->setColWidth(c, widths[c]);
    }
    FitGridColumns(m_grid, 9000);
    m_grid->setRowHeight(0, kLineHeight);
    m_grid->setRowHeight(1, kLineHeight);
    m_grid->setTextMatrix(1, ColSNo, QStringLiteral("1"));
}

void OtherFeesEntryGrid::clear()
{
    // The open editor is dropped first, so its text cannot be written into the cleared grid.
    m_editor->discard();
    m_grid->clear();
    m_grid->setRows(2);
    layout();
    m_grid->setCurrentCell(1, ColFeesId);
    m_total->clear();
}

void OtherFeesEntryGrid::openFeesId()
{
    m_editor->moveTo(qMax(1, m_grid->row()), ColFeesId);
}

// Checks the heads and the total itself, so both are right even if writing the editor's text
// changed no cell.
void OtherFeesEntryGrid::commit()
{
    m_editor->commit();
    dropChangedHeads();
    showTotal();
}

// Looks up the head by the number the text begins with. If the lookup fails or finds nothing, the
// row is left as it was and false is returned.
bool OtherFeesEntryGrid::confirmHead(const QString& text)
{
    std::optional<OtherFeeHead> head;
    if (!runShowingErrors([&] { head = findOtherFeeHead(gConn(), leadingNumber(text)); }))
        return false;
    if (!head) {
        msgInfo(kInvalidProduct);
        return false;
    }
    const int r = m_grid->row();
    m_grid->setTextMatrix(r, ColFeesName, head->name);
    m_grid->setTextMatrix(r, ColAcctId, head->acctId);
    // This id is the proof of confirmation that dropChangedHeads and lines compare with the cell.
    m_grid->setRowValue(r, kFeesIdValue, head->id);
    return true;
}

// A Fees ID changed after its head was confirmed loses the head's name and account.
void OtherFeesEntryGrid::dropChangedHeads()
{
    for (int r = 1; r < m_grid->rows(); ++r) {
        const QVariant confirmed = m_grid->rowValue(r, kFeesIdValue);
        const QString text = m_grid->textMatrix(r, ColFeesId);
        // With head 12 confirmed, a cell still reading 12 is kept; retyped to 15 or emptied, it
        // loses the stored id, the name and the account.
        if (confirmed.isValid() && leadingNumber(text) == confirmed.toLongLong() && !text.trimmed().isEmpty())
            continue;
        if (confirmed.isValid() || !m_grid->textMatrix(r, ColFeesName).isEmpty()) {
            m_grid->setRowValue(r, kFeesIdValue, QVariant());
            m_grid->setTextMatrix(r, ColFeesName, QString());
            m_grid->setTextMatrix(r, ColAcctId, QString());
        }
    }
}

// An amount that cannot be read is left out of the sum here, while lines refuses the whole receipt
// for it.
Money OtherFeesEntryGrid::total() const
{
    Money sum;
    for (int r = 1; r < m_grid->rows(); ++r)
        if (const std::optional<Money> m = parseTypedMoney(m_grid->textMatrix(r, ColAmount)))
            sum += *m;
    return sum;
}

void OtherFeesEntryGrid::showTotal()
{
    m_total->setText(total().toString());
}

// Stops at the first bad line and sets refusal only when it returns nothing. The head is compared
// with the cell once more, so a changed id is refused even if its name is still shown.
std::optional<QList<OtherFeesLine>> OtherFeesEntryGrid::lines(QString* refusal) const
{
    QList<OtherFeesLine> out;
    for (int r = 1; r < m_grid->rows(); ++r) {
        if (rowEmpty(m_grid, r))
            continue;
        const QVariant id = m_grid->rowValue(r, kFeesIdValue);
        if (!id.isValid() || leadingNumber(m_grid->textMatrix(r, ColFeesId)) != id.toLongLong()) {
            *refusal = kInvalidProduct;
            return std::nullopt;
        }
        // an empty amount is 0, refused as the save refuses it
        const QString typed = m_grid->textMatrix(r, ColAmount).trimmed();
        const std::optional<Money> amount = typed.isEmpty() ? std::optional<Money>(Money()) : parseTypedMoney(typed);
        if (!amount) {
            *refusal = QStringLiteral("Invalid Amount");
            return std::nullopt;
        }
        out.append({id.toLongLong(), m_grid->textMatrix(r, ColAcctId), *amount});
    }
    if (out.isEmpty()) {
        *refusal = kInvalidProduct;
        return std::nullopt;
    }
    return out;
}

} // namespace vx::collection
