#pragma once
// The address sheet: the working year's active students (optionally only some of them), by
// name, three side by side in bands of seven address lines and an empty one.
#include "db/LevelFilter.h"
#include "school/SessionContext.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <optional>

namespace vx::studentreports {

struct StudentAddress {
    QString name;
    QString parent; // "S/O " or "D/O " and the father's name
    QString address1;
    QString address2;
    QString address3;
    QString city;
    QString contact;
};

// Ordered by name, then number. only: these student numbers alone (an empty list: nobody).
QList<StudentAddress> studentAddresses(QSqlDatabase db, const school::SessionContext& ctx, const LevelChoices& levels,
                                       const std::optional<QList<qint64>>& only);

// Eight lines per band of three students: the seven address lines, then an empty one.
QList<std::array<QString, 3>> addressBands(const QList<StudentAddress>& students);

} // namespace vx::studentreports
