#pragma once
// Lists where several entries are chosen by ticking them (classes, fees, terms, buses ...):
// filled from a query or from texts, every entry with an empty check box.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QListWidget;
class QSqlQuery;

namespace vx {

// Every entry tickable and none ticked.
void makeTickable(QListWidget* list);
// The rows of the query: column textCol as the text, column dataCol (-1: none) as the entry's
// number (Qt::UserRole); then tickable.
void fillTickList(QListWidget* list, const QString& sql, const QVariantList& values, int textCol, int dataCol);
// The same from a query a service ran.
void fillTickList(QListWidget* list, QSqlQuery& rows, int textCol, int dataCol);
// The texts as entries, tickable.
void fillTickList(QListWidget* list, const QStringList& texts);

void tickAll(QListWidget* list, bool on);
// The ticked entries' texts and numbers, in list order.
QStringList tickedTexts(const QListWidget* list);
QList<qint64> tickedIds(const QListWidget* list);

} // namespace vx
