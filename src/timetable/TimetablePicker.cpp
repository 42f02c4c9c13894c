/*
 * Fills combo boxes with names and ids and turns the shown text back into an id.
 */
#include "timetable/TimetablePicker.h"

#include "db/Sql.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"

#include <QComboBox>

namespace vx::timetable {

QComboBox* makePickList(QWidget* owner, const char* name)
{
    auto* c = named(new QComboBox(owner), name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

void fillPickList(QComboBox* box, const QString& sql)
{
    QSqlQuery q = runQuery(sql);
    FillComboFromRecordset(box, q, 0, 1);
    box->setCurrentIndex(-1);
}

int pickedId(const QComboBox* box)
{
    // Looked up by text because typing in an editable box does not move its current index.
    const int i = box->findText(box->currentText(), Qt::MatchFixedString);
    return i < 0 ? 0 : box->itemData(i).toInt();
}

} // namespace vx::timetable
