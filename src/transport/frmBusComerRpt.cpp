#include "transport/frmBusComerRpt.h"

#include "db/Levels.h"
#include "db/Sql.h"
#include "output/LevelFilterBar.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"

#include <QComboBox>

namespace vx::transport {

school::ComerListSource busComerSource()
{
    school::ComerListSource s;
    s.enrolments = QStringLiteral("BusComer");
    s.studentNo = QStringLiteral("b.StudentNo");
    s.masters = {QStringLiteral("Busid"), QStringLiteral("Areaid")};
    s.periodMasters = {QStringLiteral("Busid"), QStringLiteral("Areaid")};
    s.joined = QStringLiteral("DateofJoin");
    s.relieveDate = QStringLiteral("CancelDate");
    s.relievedFlag = QStringLiteral("Cancel");
    s.singleTrip = QStringLiteral("SingleTrip");
    s.periods = QStringLiteral("BusFeesPeriod");
    s.periodId = QStringLiteral("BusFeesid");
    s.paid = QStringLiteral("BusFeesCollection");
    s.paidPeriodId = QStringLiteral("BusFeesid");
    s.conceded = QStringLiteral("BusFeesConcession");
    s.concededPeriodId = QStringLiteral("BusFeesid");
    s.nameColumns = QStringLiteral("bm.BusName as busname, am.AreaName as areaname");
    s.nameJoins = QStringLiteral(" left join BusMaster as bm on bm.Busid = b.Busid "
                                 "left join AreaMaster as am on am.Areaid = b.Areaid ");
    return s;
}

frmBusComerRpt::frmBusComerRpt(QWidget* parent)
    : school::ComerListReport(parent, "frmBusComerRpt", "Bus Comer List", busComerSource())
{
    cboBus = named(new QComboBox(Frame2), "cboBus");
    cboBus->setEditable(true);
    cboArea = named(new QComboBox(Frame2), "cboArea");
    cboArea->setEditable(true);
    addFilter("Bus", cboBus);
    addFilter("Area", cboArea);
    const QString dateOrder = QStringLiteral("y.joined");
    setFields({{QStringLiteral("StudentNo"), QStringLiteral("StudentNo")},
               {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
               {QStringLiteral("ContactNo1"), QStringLiteral("ContactNo1")},
               {QStringLiteral("BusName"), QStringLiteral("BusName")},
               {QStringLiteral("AreaName"), QStringLiteral("AreaName")},
               {QStringLiteral("DateofJoin"), QStringLiteral("DateofJoin"),
                QStringLiteral("to_char(y.joined, 'DD/MM/YYYY')"), QStringLiteral("y.joined"), {}},
               {QStringLiteral("RelieveDate"), QStringLiteral("RelieveDate"),
                QStringLiteral("to_char(y.relieved, 'DD/MM/YYYY')"), QStringLiteral("y.relieved"), {}}},
              QStringLiteral("StudentName"));
    setValues({{QStringLiteral("FeesAmount"), QStringLiteral("sum(y.feesamount)")},
               {QStringLiteral("FeesPaid"), QStringLiteral("sum(y.feespaid)")},
               {QStringLiteral("FeesConcession"), QStringLiteral("sum(y.feesconcession)")},
               {QStringLiteral("Balance"), QStringLiteral("sum(y.feesamount - y.feespaid - y.feesconcession)")}});
    finishLoad();
}

void frmBusComerRpt::clearMember()
{
    QSqlQuery buses = runQuery(QStringLiteral("select BusName, Busid from BusMaster order by BusName, Busid"));
    FillComboFromRecordset(cboBus, buses, 0, 1);
    QSqlQuery areas = runQuery(QStringLiteral("select AreaName, Areaid from AreaMaster order by AreaName, Areaid"));
    FillComboFromRecordset(cboArea, areas, 0, 1);
}

QString frmBusComerRpt::masterFilter(QVariantList& values) const
{
    return idFilter(cboBus, QStringLiteral("Busid"), QStringLiteral("select Busid from BusMaster where BusName = ?"),
                       values)
         + idFilter(cboArea, QStringLiteral("Areaid"),
                       QStringLiteral("select Areaid from AreaMaster where AreaName = ?"), values);
}

QString frmBusComerRpt::heading() const
{
    QString h = QStringLiteral(" Bus Comer List ");
    const char* const prefixes[] = {"YEAR : ", "SEMESTER : ", "DEPARTMENT : ", "CLASS : ", "SECTION : "};
    for (int level = LevelYear; level <= LevelSection; ++level)
        if (const QString chosen = levels->chosen(level); !chosen.isEmpty())
            h += QLatin1String(prefixes[level - 1]) + chosen;
    return h;
}

} // namespace vx::transport
