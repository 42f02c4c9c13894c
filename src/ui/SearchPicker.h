#pragma once
// A pick list: boxes that fill one search grid with the rows beginning with their text. Down in a
// box enters the grid when it has a row; Enter there writes column 0 back into the box that
// opened it and reports the row (its key and cells) to that box's pick handler.
//
//   m_picker = new PickList(msfSearch, this);
//   m_picker->attach(txtAuthor, [](const QString& t) { return nameSearchSql(t); });
//   m_picker->attach(txtIssueBookNo, copySearchSql, [this](int row) { takeCopy(row); });
#include "db/LookupQueries.h"

#include <QHash>
#include <QObject>
#include <functional>

class QLineEdit;

namespace vx {

class Grid;

class PickList : public QObject {
    Q_OBJECT
public:
    using Query = std::function<BoundSql(const QString& text)>;
    using Picked = std::function<void(int row)>;

    PickList(Grid* grid, QObject* parent);

    // The box searches through query on every change of its text (trimmed; empty clears the
    // grid). onPick, when given, takes the picked row instead of the plain write-back.
    void attach(QLineEdit* box, Query query, Picked onPick = {});
    // The box that last entered the grid.
    QLineEdit* origin() const { return m_origin; }
    // Writes text into a box without searching.
    void setQuietly(QLineEdit* box, const QString& text);
    // Two empty rows, one column.
    void clear();
    // Shows the rows of sql (captions in row 0) now, with box as the origin.
    void show(QLineEdit* box, const BoundSql& sql);
    // Enters the grid from box when it holds a row.
    bool enter(QLineEdit* box);
    Grid* grid() const { return m_grid; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search(QLineEdit* box);
    void pick();

    struct Entry {
        Query query;
        Picked onPick;
    };
    Grid* m_grid;
    QHash<QLineEdit*, Entry> m_boxes;
    QLineEdit* m_origin = nullptr;
    bool m_quiet = false;
};

} // namespace vx
