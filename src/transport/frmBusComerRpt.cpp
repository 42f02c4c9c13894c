/*
 * Sets up the bus user list with two extra filters, bus and area, on top of the general list
 * report. The combos are filled from the master tables by clearMember and read back through
 * masterChoices.
 */
#include "transport/frmBusComerRpt.h"

#include "db/Connection.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "transport/BusLists.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"

#include <QComboBox>

namespace vx::transport {

frmBusComerRpt::frmBusComerRpt(QWidget* parent)
    : school::ComerListReport(parent, "frmBusComerRpt", "Bus Comer List", busComerSource())
{
    // Both combos must be created before clearMember or masterChoices runs, since those use the
    // pointers unchecked.
    cboBus = named(new QComboBox(Frame2), "cboBus");
    cboBus->setEditable(true);
    cboArea = named(new QComboBox(Frame2), "cboArea");
    cboArea->setEditable(true);
    addFilter("Bus", cboBus);
    addFilter("Area", cboArea);
    setColumns(busComerColumns());
    finishLoad();
}

void frmBusComerRpt::clearMember()
{
    QSqlQuery buses = busNames(gConn());
    FillComboFromRecordset(cboBus, buses, 0, 1);
    QSqlQuery areas = areaNames(gConn());
    FillComboFromRecordset(cboArea, areas, 0, 1);
}

QList<school::ComerMasterChoice> frmBusComerRpt::masterChoices() const
{
    // Bus first, then area, the same order as the addFilter calls.
    return {masterChoice(cboBus), masterChoice(cboArea)};
}

QString frmBusComerRpt::heading() const
{
    QString h = QStringLiteral(" Bus Comer List ");
    // Five entries for the levels from year to section, read at level - 1, so LevelYear must be 1
    // and the levels consecutive.
    const char* const prefixes[] = {"YEAR : ", "SEMESTER : ", "DEPARTMENT : ", "CLASS : ", "SECTION : "};
    for (int level = LevelYear; level <= LevelSection; ++level)
        if (const QString chosen = levels->chosen(level); !chosen.isEmpty())
            h += QLatin1String(prefixes[level - 1]) + chosen;
    return h;
}

} // namespace vx::transport
