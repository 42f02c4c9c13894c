#include "hostel/ComerLists.h"

#include "db/SqlValues.h"
#include "db/HostelStudents.h"
#include "db/Levels.h"
#include "db/Sql.h"
#include "output/LevelFilterBar.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"

#include <QComboBox>
#include <QLabel>

namespace vx::hostel {

namespace {

// Student, name, the master's name, join and relieve dates (shown dd/MM/yyyy, grouped by date).
QList<ReportField> comerFields(const QString& masterCaption, const QString& joinedCaption)
{
    return {{QStringLiteral("StudentNo"), QStringLiteral("StudentNo")},
            {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
            {masterCaption, masterCaption},
            {joinedCaption, joinedCaption, QStringLiteral("to_char(y.joined, 'DD/MM/YYYY')"), QStringLiteral("y.joined"), {}},
            {QStringLiteral("RelieveDate"), QStringLiteral("RelieveDate"), QStringLiteral("to_char(y.relieved, 'DD/MM/YYYY')"),
             QStringLiteral("y.relieved"), {}}};
}

// Dues, paid less discount, discount and the balance before the discount is taken off.
QList<ReportValue> comerValues()
{
    return {{QStringLiteral("FeesAmount"), QStringLiteral("sum(y.feesamount)")},
            {QStringLiteral("FeesPaid"), QStringLiteral("sum(y.feespaid - y.discount)")},
            {QStringLiteral("Discount"), QStringLiteral("sum(y.discount)")},
            {QStringLiteral("Balance"), QStringLiteral("sum(y.feesamount - y.feespaid)")}};
}

ComerListDesign hostelList()
{
    return {"frmHostelComerRpt", "Hostel Comer Report", "cboHostel", QStringLiteral("RoomName"), QStringLiteral("doj"),
            QStringLiteral("select RoomName, Roomid from HostelRooms order by RoomName, Roomid"), QStringLiteral("Roomid"),
            QStringLiteral("select Roomid from HostelRooms where ") + sameName(QStringLiteral("RoomName"))};
}

ComerListDesign activityList()
{
    return {"frmActivityComerRpt", "Activity Comer", "cboActivity", QStringLiteral("ActivityFeesName"),
            QStringLiteral("DateofJoin"),
            QStringLiteral("select ActivityFeesName, ActivityFeesid from ActivityFees order by ActivityFeesName, ActivityFeesid"),
            QStringLiteral("ActivityFeesid"),
            QStringLiteral("select ActivityFeesid from ActivityFees where ") + sameName(QStringLiteral("ActivityFeesName"))};
}

} // namespace

school::ComerListSource hostelComerSource()
{
    school::ComerListSource s;
    s.enrolments = QStringLiteral("HostelComers");
    s.studentNo = hostelComerStudentNoSql(QStringLiteral("b"));
    s.masters = {QStringLiteral("Roomid")};
    s.periodMasters = {QStringLiteral("Roomid")};
    s.joined = QStringLiteral("DOJ");
    s.relieveDate = QStringLiteral("DOR");
    s.relievedFlag = QStringLiteral("Relieved");
    s.periods = QStringLiteral("HostelFeesPeriod");
    s.periodId = QStringLiteral("HostelFeesid");
    s.paid = QStringLiteral("HostelFeesCollection");
    s.paidPeriodId = QStringLiteral("HostelFeesid");
    s.nameColumns = QStringLiteral("r.RoomName as roomname");
    s.nameJoins = QStringLiteral(" left join HostelRooms as r on r.Roomid = b.Roomid ");
    return s;
}

school::ComerListSource activityComerSource()
{
    school::ComerListSource s;
    s.enrolments = QStringLiteral("ActivityFeesDetail");
    s.studentNo = QStringLiteral("b.StudentNo");
    s.masters = {QStringLiteral("ActivityFeesid")};
    s.periodMasters = {QStringLiteral("ActivityFeesid")};
    s.joined = QStringLiteral("DateOfJoin");
    s.relieveDate = QStringLiteral("DOR");
    s.relievedFlag = QStringLiteral("Relieved");
    s.periods = QStringLiteral("ActivityFeesPeriod");
    s.periodId = QStringLiteral("ActivityFeesPeriodid");
    s.paid = QStringLiteral("ActivityFeesCollection");
    s.paidPeriodId = QStringLiteral("ActivityFeesPeriodID");
    s.nameColumns = QStringLiteral("a.ActivityFeesName as activityfeesname");
    s.nameJoins = QStringLiteral(" left join ActivityFees as a on a.ActivityFeesid = b.ActivityFeesid ");
    return s;
}

FamilyComerList::FamilyComerList(QWidget* parent, const ComerListDesign& design, const school::ComerListSource& source)
    : school::ComerListReport(parent, design.name, design.title, source), m_design(design)
{
    m_names = named(new QComboBox(Frame2), design.combo);
    m_names->setEditable(true);
    addFilter("Name", m_names);
    setFields(comerFields(design.masterCaption, design.joinedCaption), QStringLiteral("StudentName"));
    setValues(comerValues());
    finishLoad();
}

void FamilyComerList::clearMember()
{
    QSqlQuery q = runQuery(m_design.namesSql);
    FillComboFromRecordset(m_names, q, 0, 1);
}

QString FamilyComerList::masterFilter(QVariantList& values) const
{
    return idFilter(m_names, m_design.idColumn, m_design.byNameSql, values);
}

frmHostelComerRpt::frmHostelComerRpt(QWidget* parent)
    : FamilyComerList(parent, hostelList(), hostelComerSource())
{
    cboHostel = m_names;
}

QString frmHostelComerRpt::heading() const
{
    QString h = QStringLiteral(" Hostel Comer List ");
    const char* const prefixes[] = {"YEAR : ", "SEMESTER : ", "DEPARTMENT : ", "CLASS : ", "SECTION : "};
    for (int level = LevelYear; level <= LevelSection; ++level)
        if (const QString chosen = levels->chosen(level); !chosen.isEmpty())
            h += QLatin1String(prefixes[level - 1]) + chosen;
    return h;
}

frmActivityComerRpt::frmActivityComerRpt(QWidget* parent)
    : FamilyComerList(parent, activityList(), activityComerSource())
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
    for (int level : {LevelClass, LevelSection})
        if (const QString chosen = levels->chosen(level); !chosen.isEmpty())
            h += QLatin1Char(' ') + levels->label(level)->text() + QStringLiteral(" : ") + chosen;
    return h;
}

} // namespace vx::hostel
