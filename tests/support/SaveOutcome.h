#pragma once
// What a save left behind, for comparing two ways of writing the same rows: its refusal (empty
// when it went through) and the rows read afterwards.
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace vx::test {

struct SaveOutcome {
    QString message;
    QStringList rows;
    bool operator==(const SaveOutcome&) const = default;
};

inline SaveOutcome saveOutcome(const std::function<void()>& save, const std::function<QStringList()>& read)
{
    SaveOutcome o;
    try {
        save();
    } catch (const DbError& e) {
        o.message = e.message();
    }
    o.rows = read();
    return o;
}

// The message of the DbError a step throws; empty when it goes through.
inline QString refusalOf(const std::function<void()>& step)
{
    return saveOutcome(step, [] { return QStringList(); }).message;
}

// The first column of every row of a statement, as text.
inline QStringList firstColumn(const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q = runQuery(sql, values);
    QStringList out;
    while (nextRow(q))
        out << q.value(0).toString();
    return out;
}

} // namespace vx::test
