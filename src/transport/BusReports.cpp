#include "transport/BusReports.h"

#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "school/SessionContext.h"
#include "transport/BusLists.h"
#include "ui/Controls.h"

#include <QDateEdit>
#include <QLabel>

namespace vx::transport {

namespace {

GroupedReport::Options reportOptions()
{
    GroupedReport::Options o;
    o.fieldListWidth = 7590;
    return o;
}

QDateEdit* datePicker(QWidget* owner, const char* name, const char* labelName, const char* caption, int top)
{
    placeTwips(makeLabel(owner, labelName, caption), 7650, top + 30, 1400, 300);
    QDateEdit* d = makeDate(owner, name);
    placeTwips(d, 9060, top, 1755, 345);
    return d;
}

} // namespace

frmBusFeesCollectionRpt::frmBusFeesCollectionRpt(QWidget* parent)
    : GroupedReport(parent, "frmBusFeesCollectionRpt", "Bus Fees Collection Report", reportOptions())
{
    dtpFromDate = datePicker(Frame1, "dtpFromDate", "Label6", "From Date", 945);
    dtpToDate = datePicker(Frame1, "dtpToDate", "Label7", "To Date", 1455);
    setColumns(busCollectionColumns());
    finishLoad();
}

void frmBusFeesCollectionRpt::clearMember()
{
    dtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
}

BoundSql frmBusFeesCollectionRpt::innerQuery(const QString& levelSql, const QVariantList& levelValues) const
{
    return busCollectionRows(school::sessionContext(), dtpFromDate->date(), dtpToDate->date(), levelSql, levelValues);
}

QString frmBusFeesCollectionRpt::heading() const
{
    QString h = QStringLiteral(" Bus Fees Collection Report") + QStringLiteral(" From date :")
              + dtpFromDate->date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" To Date :")
              + dtpToDate->date().toString(QStringLiteral("dd/MM/yyyy"));
    const char* const prefixes[] = {"YEAR : ", "SEMESTER : ", "DEPARTMENT : "};
    for (int level = LevelYear; level <= LevelDepartment; ++level)
        if (const QString chosen = levels->chosen(level); !chosen.isEmpty())
            h += QLatin1String(prefixes[level - 1]) + chosen;
    if (const QString c = levels->chosen(LevelClass); !c.isEmpty())
        h += levels->label(LevelClass)->text() + QStringLiteral(" : ") + c;
    if (const QString s = levels->chosen(LevelSection); !s.isEmpty())
        h += levels->label(LevelSection)->text() + QStringLiteral("  : ") + s;
    return h;
}

frmBusFeesPendingRpt::frmBusFeesPendingRpt(QWidget* parent)
    : GroupedReport(parent, "frmBusFeesPendingRpt", "Bus Fees Pending Report", reportOptions())
{
    DtpPendingDate = datePicker(Frame1, "DtpPendingDate", "Label6", "Pending Date", 945);
    setColumns(busPendingColumns());
    finishLoad();
}

void frmBusFeesPendingRpt::clearMember()
{
    DtpPendingDate->setDate(QDate::currentDate());
}

BoundSql frmBusFeesPendingRpt::innerQuery(const QString& levelSql, const QVariantList& levelValues) const
{
    return busPendingRows(school::sessionContext(), DtpPendingDate->date(), levelSql, levelValues,
                          busPeriodShown(tickedAliases()));
}

QString frmBusFeesPendingRpt::heading() const
{
    QString h = QStringLiteral("Bus Fees Pending Report");
    const char* const prefixes[] = {"YEAR : ", "SEMESTER : ", "DEPARTMENT : "};
    for (int level = LevelYear; level <= LevelDepartment; ++level)
        if (const QString chosen = levels->chosen(level); !chosen.isEmpty())
            h += QLatin1String(prefixes[level - 1]) + chosen;
    if (const QString c = levels->chosen(LevelClass); !c.isEmpty())
        h += levels->label(LevelClass)->text() + QStringLiteral(": ") + c;
    if (const QString s = levels->chosen(LevelSection); !s.isEmpty())
        h += levels->label(LevelSection)->text() + QStringLiteral(" : ") + s;
    return h + QStringLiteral(" Pending Date : ") + DtpPendingDate->date().toString(QStringLiteral("dd-MM-yyyy"));
}

} // namespace vx::transport
