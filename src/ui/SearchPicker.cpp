/*
 * Lets several line edits share one search grid. Each text change runs that box's query, fills the
 * grid and records the box as the origin; Down moves the focus into the grid and records the
 * origin again. Enter in the grid then gives the current row to the origin's handler, or writes
 * column 0 back. Both keys arrive through one event filter, installed on the grid's view and on
 * each attached box.
 */
#include "ui/SearchPicker.h"

#include "ui/EventHandler.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Session.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace vx {

PickList::PickList(Grid* grid, QObject* parent) : QObject(parent), m_grid(grid)
{
    m_grid->view()->installEventFilter(this);
    clear();
}

void PickList::attach(QLineEdit* box, Query query, Picked onPick)
{
    m_boxes.insert(box, {std::move(query), std::move(onPick)});
    box->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, this, [this, box] {
        if (!m_quiet)
            runShowingErrors([&] { search(box); });
    });
}

void PickList::setQuietly(QLineEdit* box, const QString& text)
{
    // setText emits textChanged before it returns, so the flag covers exactly that signal; without
    // it a write-back would start a new search.
    m_quiet = true;
    box->setText(text);
    m_quiet = false;
}

void PickList::clear()
{
    m_grid->clear();
    m_grid->setCols(1);
    m_grid->setRows(2);
}

void PickList::show(QLineEdit* box, const BoundSql& sql)
{
    m_origin = box;
    BindGridToSql(m_grid, sql.sql, sql.values, 7000);
}

void PickList::search(QLineEdit* box)
{
    const QString text = box->text().trimmed();
    if (text.isEmpty()) {
        clear();
        return;
    }
    show(box, m_boxes.value(box).query(text));
}

bool PickList::enter(QLineEdit* box)
{
    // Row 0 holds the captions, so a hit needs two rows; a cleared grid also has two, and its
    // empty cell (1, 0) tells it apart.
    if (m_grid->rows() < 2 || m_grid->textMatrix(1, 0).isEmpty())
        return false;
    m_origin = box;
    m_grid->setCurrentCell(1, 0);
    m_grid->view()->setFocus();
    return true;
}

void PickList::pick()
{
    const int row = m_grid->row();
    if (!m_origin || row < 1 || row >= m_grid->rows() || m_grid->textMatrix(row, 0).isEmpty())
        return;
    // A copy, so the handler outlives any change it makes to m_boxes.
    const Entry entry = m_boxes.value(m_origin);
    if (entry.onPick) {
        entry.onPick(row);
    } else {
        setQuietly(m_origin, m_grid->textMatrix(row, 0));
        m_origin->setFocus();
    }
}

bool PickList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (box && m_boxes.contains(box) && key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier)
            return enter(box);
        if (watched == m_grid->view() && isPlainEnterKey(event)) {
            runShowingErrors([this] { pick(); });
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vx
