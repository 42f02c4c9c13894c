#include "studentreports/frmNewJoinRpt.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace vx::studentreports {

namespace {

QList<ReportField> joinReportFields(const QList<JoinField>& fields)
{
    QList<ReportField> out;
    for (const JoinField& f : fields)
        out.append({QLatin1String(f.caption), QLatin1String(f.alias)});
    return out;
}

GroupedReport::Options joinOptions()
{
    GroupedReport::Options o;
    o.runningNumbers = true;
    o.classAndSectionOnly = true;
    o.fieldListWidth = 7500;
    return o;
}

} // namespace

frmNewJoinRpt::frmNewJoinRpt(QWidget* parent)
    : GroupedReport(parent, "frmNewJoinRpt", "Application , New Join and Relieve Student Report", joinOptions())
{
    fraKind = named(new QGroupBox(Frame1), "fraKind");
    placeTwips(fraKind, 4400, 15, 6400, 870);
    OptApplication = named(new QRadioButton(QStringLiteral("Application"), fraKind), "OptApplication");
    placeTwips(OptApplication, 120, 120, 1700, 330);
    OptNewJoin = named(new QRadioButton(QStringLiteral("New Join"), fraKind), "OptNewJoin");
    placeTwips(OptNewJoin, 1900, 120, 1500, 330);
    OptRelieve = named(new QRadioButton(QStringLiteral("Relieve"), fraKind), "OptRelieve");
    placeTwips(OptRelieve, 3500, 120, 1300, 330);
    chkLongLeave = makeCheck(fraKind, "chkLongLeave", "Long Leave Only");
    placeTwips(chkLongLeave, 3500, 480, 2800, 330);
    addDateRange(dtpFromDate, dtpToDate);

    QList<ReportField> before = joinReportFields(joinFieldsBeforeLevels());
    setFields(before, QStringLiteral("StudentName"), joinReportFields(joinFieldsAfterLevels()));
    finishLoad();
}

void frmNewJoinRpt::clearMember()
{
    dtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
}

JoinListChoice frmNewJoinRpt::choice() const
{
    JoinListChoice c;
    if (OptApplication->isChecked())
        c.kind = JoinListKind::Application;
    else if (OptNewJoin->isChecked())
        c.kind = JoinListKind::NewJoin;
    else if (OptRelieve->isChecked())
        c.kind = JoinListKind::Relieve;
    c.from = dtpFromDate->date();
    c.to = dtpToDate->date();
    c.longLeaveOnly = chkLongLeave->isChecked();
    return c;
}

QList<ReportField> frmNewJoinRpt::leadingColumns() const
{
    if (!OptApplication->isChecked())
        return {};
    return {{QStringLiteral("Status"), QStringLiteral("Status")}};
}

bool frmNewJoinRpt::fieldOffered(const ReportField& field) const
{
    if (!OptApplication->isChecked())
        return true;
    // items the application list has no column for are left out of its statement
    for (const QList<JoinField>* list : {&joinFieldsBeforeLevels(), &joinFieldsAfterLevels()})
        for (const JoinField& f : *list)
            if (field.alias == QLatin1String(f.alias))
                return f.application;
    return true; // class and section
}

BoundSql frmNewJoinRpt::innerQuery(const QString& levelSql, const QVariantList& levelValues) const
{
    return joinListRows(choice(), school::sessionContext().studyYearId, levelSql, levelValues);
}

QString frmNewJoinRpt::heading() const
{
    return joinListHeading(choice(), levels->label(LevelClass)->text(), levels->chosen(LevelClass),
                           levels->label(LevelSection)->text(), levels->chosen(LevelSection));
}

} // namespace vx::studentreports
