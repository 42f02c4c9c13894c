#pragma once
// What the print program prints for a stock issue: the committed rows of its reference, the
// receiver (a student with class and section, or the name typed for another receiver) and each
// line's item and quantity. Reads only, values bound.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::stock {

struct IssuedItem {
    QString itemName; // empty for an item no longer kept
    qint64 qty = 0;
    bool cancelled = false;
    bool operator==(const IssuedItem&) const = default;
};

struct IssueDocument {
    qint64 issueNo = 0;
    QDate issueDate;
    qint64 studentNo = 0; // 0: another receiver
    QString receiver;     // the student's name, or the other receiver as typed
    QString className;    // the student's class and section in the issue's year
    QString sectionName;
    QList<IssuedItem> items; // in line order
};

// The issue saved under the reference; none when it has no StockIssue row.
std::optional<IssueDocument> issueDocument(QSqlDatabase db, const QString& tranRefno);

} // namespace vx::stock
