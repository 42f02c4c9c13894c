#include "students/StudentLookups.h"
#include "db/RowFragments.h"

#include "db/Connection.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "ui/FieldAutoComplete.h"

#include <QSqlQuery>

namespace vx::students {

namespace {

// One name column per level in use ("L1" .. "L5": windows write the captions), each read by a
// join (a look-up per row costs more than the rest of the row).
LevelNameColumns shownLevelNames()
{
    return vx::levelNameColumns({LevelYear, LevelSemester, LevelDepartment, LevelClass, LevelSection},
                                QStringLiteral("e"), 0, QStringLiteral("L"));
}

// The placements of the year with their level names; conditions appended join the student's
// register row.
QString currentPlacement()
{
    return QStringLiteral(" from StudentEduDet as e") + shownLevelNames().joins
        + QStringLiteral(" join StudentDetail as s on s.StudentNo = e.StudentNo and e.StudyYearid = ? and ")
        + activeRow("e");
}

// The list's sort keys, led by the levels' ids, named "#o1".. in select order.
struct SortKeys {
    QString select; // "e.ClassID as \"#o1\", ..., s.StRefNo as \"#o3\", "
    QString order;  // "\"#o1\" nulls first, ..., \"#o3\""
};

SortKeys listSortKeys()
{
    QStringList keys;
    for (int l = LevelYear; l <= LevelSection; ++l) {
        if (levelShown(l))
            keys << QStringLiteral("e.") + levelColumn(l);
    }
    const int levels = int(keys.size());
    // the register's case-blind name order, each name folded once rather than at every comparison
    keys << QStringLiteral("lower(cast(s.StudentName as text))") << QStringLiteral("s.StRefNo");
    SortKeys out;
    QStringList order;
    for (int k = 0; k < keys.size(); ++k) {
        const QString name = QStringLiteral("\"#o%1\"").arg(k + 1);
        out.select += keys[k] + QStringLiteral(" as ") + name + QStringLiteral(", ");
        order << name + (k < levels ? QStringLiteral(" nulls first") : QString());
    }
    out.order = order.join(QStringLiteral(", "));
    return out;
}

// The placed students' rows in the list's order: `columns` (names as given by `names`) and the
// sort keys are selected in an inner query that sorts with its keys first, and the outer query,
// a plain projection that keeps that order, leaves the keys out. Sorted after the text columns, each comparison would walk those columns of
// both rows to reach the keys: most of the sort's time, the more so as the year grows.
QString sortedPlacements(const QString& columns, const QString& names, const QString& conditions)
{
    const SortKeys keys = listSortKeys();
    return QStringLiteral("select ") + names + QStringLiteral(" from (select ") + keys.select + columns
        + currentPlacement() + conditions + QStringLiteral(" order by ") + keys.order + QStringLiteral(") as l");
}

} // namespace

BoundSql studentListSql(const QString& className, const QString& sectionName, const QString& namePrefix,
                        int studyYearId)
{
    const LevelNameColumns levels = shownLevelNames();
    BoundSql out;
    out.values << studyYearId;
    QString conditions;
    if (!className.isEmpty()) {
        conditions += QStringLiteral(" and e.ClassID = ") + levelIdByNameSql(LevelClass);
        out.values << className;
    }
    if (!sectionName.isEmpty()) {
        conditions += QStringLiteral(" and e.SectionID = ") + levelIdByNameSql(LevelSection);
        out.values << sectionName;
    }
    if (!namePrefix.isEmpty()) {
        conditions += QStringLiteral(" and s.StudentName like ?");
        out.values << likePrefix(namePrefix);
    }
    out.sql = sortedPlacements(
        QStringLiteral("s.StudentNo as \"#key\", 0 as \"TotalNo\", 0 as \"Class No\", s.StudentNo as \"StudentNo\", "
                       "s.ApplicationNo as \"Admission No\", s.StudentName as \"StudentName\", e.RollNo as \"RollNo\"")
            + levels.select,
        QStringLiteral("\"#key\", \"TotalNo\", \"Class No\", \"StudentNo\", \"Admission No\", \"StudentName\", \"RollNo\"")
            + levels.names,
        conditions);
    return out;
}

BoundSql nameSearchSql(const QString& namePrefix, int studyYearId)
{
    const LevelNameColumns levels = shownLevelNames();
    return {sortedPlacements(QStringLiteral("s.StudentNo as \"#key\", s.StudentNo as \"StudentNo\", "
                                            "s.ApplicationNo as \"Admission No\", s.StudentName as \"StudentName\"")
                                 + levels.select,
                             QStringLiteral("\"#key\", \"StudentNo\", \"Admission No\", \"StudentName\"") + levels.names,
                             QStringLiteral(" and s.StudentName like ?")),
            {studyYearId, likePrefix(namePrefix)}};
}

BoundSql casteSuggestionsSql(const QString& typed)
{
    return {QStringLiteral("select distinct Caste as \"Caste\" from StudentDetail where Caste like ? and ") + activeRow() + QStringLiteral(" "
                           "union select distinct Comname from Castemaster where Comname like ? order by 1"),
            {likePrefix(typed), likePrefix(typed)}};
}

BoundSql communitySuggestionsSql(const QString& typed, const QString& caste)
{
    BoundSql out;
    out.sql = QStringLiteral("select distinct Community as \"Community\" from StudentDetail where Community like ? "
                             "and ") + activeRow();
    out.values << likePrefix(typed);
    if (!caste.isEmpty()) {
        out.sql += QStringLiteral(" and Caste = ?");
        out.values << caste;
    }
    out.sql += QStringLiteral(" union select distinct CasteName from Castemaster where CasteName like ?");
    out.values << likePrefix(typed);
    if (!caste.isEmpty()) {
        out.sql += QStringLiteral(" and ComName = ?");
        out.values << caste;
    }
    out.sql += QStringLiteral(" order by 1");
    return out;
}

BoundSql areaSuggestionsSql(const QString& typed)
{
    return {QStringLiteral("select AreaName as \"AreaName\" from AreaMaster where AreaName like ? order by AreaName"),
            {likePrefix(typed)}};
}

BoundSql roomSuggestionsSql(const QString& typed)
{
    return {QStringLiteral("select RoomNo as \"RoomNo\" from HostelRooms where RoomNo like ? order by RoomNo"),
            {likePrefix(typed)}};
}

std::optional<qint64> studentByAdmissionNo(QSqlDatabase db, const QString& admissionNo)
{
    const QVariant v = queryValue(db,
        QStringLiteral("select StudentNo from StudentDetail where ApplicationNo = ? and ") + activeRow() + QStringLiteral(" "
                       "order by StRefNo limit 1"),
        {admissionNo});
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

std::optional<ApplicationFill> applicationFill(QSqlDatabase db, const QString& applicationNo, int studyYearId)
{
    QSqlQuery q = execQuery(db, 
        QStringLiteral("select StudentName, Address1, Address2, Address3, City, State, Pincode, FatherName, Mothername, "
                       "Occupation, ContactNo1, Contactno2, Sex, Caste, Community, Religion, Nationality, DateofBirth, "
                       "DateofJoin, %1, %2, %3, %4, %5 from StudentApplication as e "
                       "where ApplicationNo = ? and coalesce(JoinStatus, '') <> 'Y' and Studyyearid = ? limit 1")
            .arg(levelNameByIdSql(QStringLiteral("e.Yearid")), levelNameByIdSql(QStringLiteral("e.Semesterid")),
                 levelNameByIdSql(QStringLiteral("e.Departmentid")), levelNameByIdSql(QStringLiteral("e.Classid")),
                 levelNameByIdSql(QStringLiteral("e.Sectionid"))),
        {applicationNo, studyYearId});
    if (!nextRow(q))
        return std::nullopt;
    ApplicationFill f;
    QString* texts[] = {&f.studentName, &f.address1, &f.address2, &f.address3, &f.city, &f.state,
                        &f.pincode, &f.fatherName, &f.motherName, &f.occupation, &f.contactNo1, &f.contactNo2,
                        &f.sex, &f.caste, &f.community, &f.religion, &f.nationality};
    int i = 0;
    for (QString* t : texts)
        *t = q.value(i++).toString();
    f.dob = q.value(i++).toDate();
    f.doj = q.value(i++).toDate();
    for (QString& level : f.levels)
        level = q.value(i++).toString();
    return f;
}

bool isDuplicate(QSqlDatabase db, DuplicateColumn column, const QString& value, std::optional<qint64> exceptStudent)
{
    if (value.isEmpty())
        return false;
    const QString name = column == DuplicateColumn::ApplicationNo ? QStringLiteral("ApplicationNo")
                       : column == DuplicateColumn::AadharNo      ? QStringLiteral("AadharNo")
                                                                  : QStringLiteral("EMISNo");
    QString sql = QStringLiteral("select 1 from StudentDetail where %1 = ? and %1 <> ''").arg(name);
    QVariantList values{value};
    if (exceptStudent) {
        sql += QStringLiteral(" and StudentNo <> ?");
        values << *exceptStudent;
    }
    return queryValue(db, sql + QStringLiteral(" limit 1"), values).isValid();
}

} // namespace vx::students
