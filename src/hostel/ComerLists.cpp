/*
 * Builds two report windows, the hostel and the activity list, on one shared class. Each subclass
 * passes a ComerListDesign and a row source; FamilyComerList makes the name combo and the columns
 * from the design, refills the combo in clearMember and hands its choice to the report through
 * masterChoices. The subclasses add only their heading and a second pointer to the combo.
 */
#include "hostel/ComerLists.h"

#include "db/Connection.h"
#include "db/Levels.h"
#include "hostel/HostelLists.h"
#include "output/LevelFilterBar.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"

#include <QComboBox>
#include <QLabel>

namespace vx::hostel {

FamilyComerList::FamilyComerList(QWidget* parent, const ComerListDesign& design, const school::ComerListSource& source)
    : school::ComerListReport(parent, design.name, design.title, source), m_design(design)
{
    m_names = named(new QComboBox(Frame2), design.combo);
    m_names->setEditable(true);
    addFilter("Name", m_names);
    setColumns(design.columns);
    // Runs before the subclass points cboHostel or cboActivity at m_names, and a virtual call made
    // from here cannot reach the subclass's heading.
    finishLoad();
}

void FamilyComerList::clearMember()
{
    QSqlQuery q = m_design.names(gConn());
    FillComboFromRecordset(m_names, q, 0, 1);
}

QList<school::ComerMasterChoice> FamilyComerList::masterChoices() const
{
    return {masterChoice(m_names)};
}

frmHostelComerRpt::frmHostelComerRpt(QWidget* parent)
    : FamilyComerList(parent, {"frmHostelComerRpt", "Hostel Comer Report", "cboHostel", hostelComerColumns(), roomNames},
                      hostelComerSource())
{
    cboHostel = m_names;
}

QString frmHostelComerRpt::heading() const
{
    QString h = QStringLiteral(" Hostel Comer List ");
    // Indexed by level - 1, so LevelYear has to be 1 and the levels must follow this order.
    const char* const prefixes[] = {"YEAR : ", "SEMESTER : ", "DEPARTMENT : ", "CLASS : ", "SECTION : "};
    for (int level = LevelYear; level <= LevelSection; ++level)
        if (const QString chosen = levels->chosen(level); !chosen.isEmpty())
            h += QLatin1String(prefixes[level - 1]) + chosen;
    return h;
}

frmActivityComerRpt::frmActivityComerRpt(QWidget* parent)
    : FamilyComerList(parent, {"frmActivityComerRpt", "Activity Comer", "cboActivity", activityComerColumns(), activityNames},
                      activityComerSource())
{
    cboActivity = m_names;
}

QString frmActivityComerRpt::heading() const
{
    // the class and section go with their captions here
    QString h = QStringLiteral(" Activity Comer List ");
    const char* const prefixes[] = {"YEAR : ", "SEMESTER : ", "DEPARTMENT : "};
    for (int level = LevelYear; level <= LevelDepartment; ++level)
        if (const QString chosen = levels->chosen(level); !chosen.isEmpty())
            h += QLatin1String(prefixes[level - 1]) + chosen;
    // A label reading Class with V chosen adds " Class : V"; a level with nothing chosen adds
    // nothing.
    for (int level : {LevelClass, LevelSection})
        if (const QString chosen = levels->chosen(level); !chosen.isEmpty())
            h += QLatin1Char(' ') + levels->label(level)->text() + QStringLiteral(" : ") + chosen;
    return h;
}

} // namespace vx::hostel
