#include "feereports/frmStFeesPendingRpt.h"
#include "feereports/StudentFeeLists.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QLabel>

namespace vx::feereports {

frmStFeesPendingRpt::frmStFeesPendingRpt(QWidget* parent)
    : GroupedReport(parent, "frmStFeesPendingRpt", "Student Fees Pending Report", Options{})
{
    setColumns(pendingListColumns());
    finishLoad();
}

BoundSql frmStFeesPendingRpt::innerQuery(const QString& levelSql, const QVariantList& levelValues) const
{
    return pendingListRows(school::sessionContext(), QDate::currentDate(), school::sessionBookFeeFilter(), levelSql,
                           levelValues);
}

QString frmStFeesPendingRpt::heading() const
{
    QString h = QStringLiteral(" Student Fees Pending Report ");
    if (const QString c = levels->chosen(LevelClass); !c.isEmpty())
        h += levels->label(LevelClass)->text() + c;
    if (const QString s = levels->chosen(LevelSection); !s.isEmpty())
        h += levels->label(LevelSection)->text() + s;
    return h;
}

} // namespace vx::feereports
