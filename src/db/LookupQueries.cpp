#include "db/LookupQueries.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

namespace vx {

void LoadGroupLevelFlags()
{
    bool* show[] = {&gShowYear, &gShowSemester, &gShowDepartment, &gShowClass, &gShowSection};
    bool* sub[] = {&gSubYear, &gSubSemester, &gSubDepartment, &gSubClass, &gSubSection};
    QSqlQuery rs = runQuery(QStringLiteral("Select StGroupId from StGroup where coalesce(Active,'') <> 'N'"));
    while (nextRow(rs)) {
        const int id = rs.value(0).toInt();
        if (id >= 1 && id <= 5)
            *show[id - 1] = true;
    }
    rs = runQuery(QStringLiteral(
        "Select StGroupId from StGroup where coalesce(SubActive,'') <> 'N' and coalesce(Active,'') <> 'N'"));
    while (nextRow(rs)) {
        const int id = rs.value(0).toInt();
        if (id >= 1 && id <= 5)
            *sub[id - 1] = true;
    }
}

QString GetAccountId(const QString& accountName)
{
    QSqlQuery rs = runQuery(QStringLiteral("select Acctid from Accountmaster where AcctName = ?"), {accountName});
    if (!nextRow(rs) || rs.value(0).isNull())
        return QString();
    return rs.value(0).toString();
}

bool isCashPayMode(const QString& payMode)
{
    const QString mode = payMode.trimmed();
    return mode.isEmpty() || mode.compare(QLatin1String("CASH"), Qt::CaseInsensitive) == 0;
}

QString GetPayModeAccountId(QSqlDatabase db, const QString& payMode, const QString& accountName)
{
    if (isCashPayMode(payMode))
        return QStringLiteral("CASH");
    const QVariant id = queryValue(db,
        QStringLiteral("select Acctid from AccountMaster where rtrim(AcctName)::citext = rtrim(?::text)::citext "
                       "order by Acctid limit 1"),
        {accountName});
    return id.isValid() && !id.isNull() ? id.toString() : QStringLiteral("BANK");
}

QString escapeLike(const QString& text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

BoundSql BuildStudentSearchSql(const QString& searchText, const QString& className, const QString& sectionName)
{
    struct Level {
        bool shown;
        const char* idColumn;
        const char* caption;
    };
    const Level levels[] = {
        {gShowYear, "Yearid", "Year"},
        {gShowSemester, "Semesterid", "Semester"},
        {gShowDepartment, "Departmentid", "Department"},
        {gShowClass, "Classid", "Class"},
        {gShowSection, "Sectionid", "Section"},
    };
    BoundSql out;
    QString& sql = out.sql;
    sql = QStringLiteral("select s.StudentNo as \"#key\",s.StudentNo as \"StudentNo\",s.StudentName as \"StudentName\",s.RollNo as \"RollNo\" ");
    for (const Level& l : levels)
        if (l.shown)
            sql += QStringLiteral(" ,(select StGroupDetName From StGroupDet where StGroupDetid = s.%1) as \"%2\"")
                       .arg(QLatin1String(l.idColumn), QLatin1String(l.caption));
    sql += QStringLiteral(" From StudentEduDet s "
                          " Inner join StudentDetail as sd"
                          " on s.StudentNo = sd.StudentNo"
                          " and   coalesce(s.Active,'') <> 'N'"
                          " and   s.Studyyearid = ?");
    out.values << gStudyYearId;
    const QString pattern = escapeLike(searchText) + QLatin1Char('%');
    sql += QStringLiteral(" where (s.StudentName ilike ? or cast(s.StudentNo as text) ilike ?)");
    out.values << pattern << pattern;
    if (!className.isEmpty()) {
        sql += QStringLiteral(
            " and s.Classid in (select stGroupDetid from StGroupDet where StGroupDetName = ?)");
        out.values << className;
    }
    if (!sectionName.isEmpty()) {
        sql += QStringLiteral(
            " and s.Sectionid in (select stGroupDetid from StGroupDet where StGroupDetName = ?)");
        out.values << sectionName;
    }
    sql += QStringLiteral(" Order by s.Classid,s.Sectionid,s.StudentName");
    return out;
}

ProcArg GetUserIdParam()
{
    return ProcArg{QStringLiteral("@Userid"), gUserId};
}

void LoadUserColors()
{
    bool ok = false;
    const qint64 userId = gUserId.trimmed().toLongLong(&ok);
    if (!ok)
        return;
    QSqlQuery rs = runQuery(QStringLiteral("select BackColor,ForeColor from usermaster where userid = ?"), {userId});
    if (!nextRow(rs))
        return;
    gBackColor = rs.value(0).isNull() ? QString() : rs.value(0).toString();
    gForeColor = rs.value(1).isNull() ? QString() : rs.value(1).toString();
}

} // namespace vx
