/*
 * Builds check lists on a plain QListWidget and reads the ticks back. Each fill ends in
 * makeTickable, because new entries have no check box until a check state is set. The ticks live
 * only in the items, so filling again loses them.
 */
#include "ui/TickList.h"

#include "db/Sql.h"
#include "ui/FormUtils.h"

#include <QListWidget>

namespace vx {

void makeTickable(QListWidget* list)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* item = list->item(i);
        // The flag lets the user change the tick; the state set next makes the box appear.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void fillTickList(QListWidget* list, const QString& sql, const QVariantList& values, int textCol, int dataCol)
{
    QSqlQuery q = runQuery(sql, values);
    fillTickList(list, q, textCol, dataCol);
}

void fillTickList(QListWidget* list, QSqlQuery& rows, int textCol, int dataCol)
{
    FillComboFromRecordset(list, rows, textCol, dataCol);
    makeTickable(list);
}

void fillTickList(QListWidget* list, const QStringList& texts)
{
    list->clear();
    list->addItems(texts);
    makeTickable(list);
}

void tickAll(QListWidget* list, bool on)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QStringList tickedTexts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

QList<qint64> tickedIds(const QListWidget* list)
{
    QList<qint64> out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->data(Qt::UserRole).toLongLong();
    return out;
}

} // namespace vx
