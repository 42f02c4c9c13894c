#pragma once
// The typed lines of an other-fee receipt: S.No, Fees ID, Fees Name, Amount and the hidden
// account, edited through the floating cell editor. Enter on a Fees ID confirms the head (its
// name and account come from the head), Enter on an Amount goes to the next line; typing in a
// Fees ID lists the heads by name in the search list, whose Enter copies the id back.
// Shared by the receipt screens of other fees, old bills and advances.
#include "collection/OtherFeesReceipt.h"
#include "core/Money.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class QLineEdit;
class QWidget;

namespace vx {
class Grid;
class GridCellEditor;
}

namespace vx::collection {

class OtherFeesEntryGrid : public QObject {
    Q_OBJECT
public:
    enum Column { ColSNo = 0, ColFeesId = 1, ColFeesName = 2, ColAmount = 3, ColAcctId = 4 };

    OtherFeesEntryGrid(Grid* entry, QLineEdit* editor, Grid* searchList, QLineEdit* total, QWidget* saveButton,
                       QObject* parent = nullptr);

    GridCellEditor* cellEditor() const { return m_editor; }
    Grid* grid() const { return m_grid; }

    // The cleared grid: captions, widths, one empty line numbered 1, no total.
    void clear();
    // Opens the editor on the Fees ID of the current line.
    void openFeesId();
    // Writes the open editor's text into its cell (before anything reads the lines).
    void commit();
    // The lines, or the refusal: "Please Select Valid Product" for no line or a line without a
    // confirmed head, "Invalid Amount" for an amount that is not a plain number. Rows left
    // wholly empty are not lines.
    std::optional<QList<OtherFeesLine>> lines(QString* refusal) const;
    // Sum of the amounts that read as plain numbers.
    Money total() const;

private:
    void layout();
    bool confirmHead(const QString& text);
    void dropChangedHeads();
    void showTotal();

    Grid* m_grid;
    QLineEdit* m_total;
    GridCellEditor* m_editor = nullptr;
};

} // namespace vx::collection
