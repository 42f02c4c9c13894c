#pragma once
// What the print program prints for a return: the committed BookReceipt rows of its reference,
// each copy with its title, borrower and fine. Reads only, values bound.
#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::library {

struct ReturnedCopy {
    QString bookNo;
    QString bookName; // empty for a title no longer catalogued
    QString borrower; // the borrower's name, empty when none is found
    Money fine;
    bool operator==(const ReturnedCopy&) const = default;
};

struct ReturnDocument {
    qint64 recpNo = 0;
    QDate recpDate;
    QList<ReturnedCopy> copies; // by issue, title and copy number
    Money total() const;
};

// The return saved under the reference; none when it has no BookReceipt rows.
std::optional<ReturnDocument> returnDocument(QSqlDatabase db, const QString& tranRefno);

} // namespace vx::library
