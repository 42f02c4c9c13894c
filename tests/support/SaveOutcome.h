#pragma once
// What a save left behind, for comparing two ways of writing the same rows: its refusal (empty
// when it went through) and the rows read afterwards.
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

} // namespace vx::test
