#include "hostel/ComerLists.h"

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

QComboBox* masterCombo(QWidget* owner, const char* name)
{
    auto* combo = named(new QComboBox(owner), name);
    combo->setEditable(true);
    return combo;
}

// The fill of a master combo: names with their ids.
void fillMasters(QComboBox* combo, const QString& sql)
{
    QSqlQuery q = runQuery(sql);
    FillComboFromRecordset(combo, q, 0, 1);
}

} // namespace

ComerListSource hostelComerSource()
{
    ComerListSource s;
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

ComerListSource activityComerSource()
{
    ComerListSource s;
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

frmHostelComerRpt::frmHostelComerRpt(QWidget* parent)
    : ComerListReport(parent, "frmHostelComerRpt", "Hostel Comer Report", hostelComerSource())
{
    cboHostel = masterCombo(Frame2, "cboHostel");
    addFilter("Name", cboHostel);
    setFields(comerFields(QStringLiteral("RoomName"), QStringLiteral("doj")), QStringLiteral("StudentName"));
    setValues(comerValues());
    finishLoad();
}

void frmHostelComerRpt::clearMember()
{
    fillMasters(cboHostel, QStringLiteral("select RoomName, Roomid from HostelRooms order by RoomName, Roomid"));
}

QString frmHostelComerRpt::masterFilter(QVariantList& values) const
{
    return idFilter(cboHostel, QStringLiteral("Roomid"),
                    QStringLiteral("select Roomid from HostelRooms where rtrim(RoomName)::citext = rtrim(?::text)::citext"),
                    values);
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
    : ComerListReport(parent, "frmActivityComerRpt", "Activity Comer", activityComerSource())
{
    cboActivity = masterCombo(Frame2, "cboActivity");
    addFilter("Name", cboActivity);
    setFields(comerFields(QStringLiteral("ActivityFeesName"), QStringLiteral("DateofJoin")), QStringLiteral("StudentName"));
    setValues(comerValues());
    finishLoad();
}

void frmActivityComerRpt::clearMember()
{
    fillMasters(cboActivity,
                QStringLiteral("select ActivityFeesName, ActivityFeesid from ActivityFees "
                               "order by ActivityFeesName, ActivityFeesid"));
}

QString frmActivityComerRpt::masterFilter(QVariantList& values) const
{
    return idFilter(cboActivity, QStringLiteral("ActivityFeesid"),
                    QStringLiteral("select ActivityFeesid from ActivityFees "
                                   "where rtrim(ActivityFeesName)::citext = rtrim(?::text)::citext"),
                    values);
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
