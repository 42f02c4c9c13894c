#include "exams/ExamSelectorPanel.h"

#include "db/Levels.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "ui/FormUtils.h"

#include <QComboBox>

namespace vx::exams {

namespace {

void fillKeyed(QComboBox* box, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = runQuery(sql, values);
    FillComboFromRecordset(box, q, 0, 1);
}

} // namespace

void fillLevelBox(QComboBox* box, int level)
{
    fillKeyed(box, QStringLiteral("select StGroupDetName, StGroupDetid from StGroupDet where StGroupid = ? order by StGroupDetid"),
              {level});
}

int levelBoxId(const QComboBox* box, int level)
{
    const QString text = box->currentText();
    if (text.trimmed().isEmpty())
        return 0;
    const int index = box->currentIndex();
    if (index >= 0 && box->itemText(index) == text && box->itemData(index).isValid())
        return box->itemData(index).toInt();
    const QVariant id = queryValue(gConn(), QStringLiteral("select %1").arg(levelIdByNameSql(level)), {text});
    return id.isValid() && !id.isNull() ? id.toInt() : -1;
}

void fillExamBox(QComboBox* box)
{
    fillKeyed(box, QStringLiteral("select ExamName, Examid from ExamMaster order by Examid"), {});
}

void fillSubExamBox(QComboBox* box)
{
    fillKeyed(box, QStringLiteral("select subExamName, subExamid from subExamMaster order by subExamid"), {});
}

int chosenId(const QComboBox* box)
{
    const int index = box->currentIndex();
    if (index < 0 || box->itemText(index) != box->currentText())
        return 0;
    return box->itemData(index).toInt();
}

} // namespace vx::exams
