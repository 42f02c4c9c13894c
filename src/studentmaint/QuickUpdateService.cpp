/*
 * Lets one column of StudentDetail be listed for a class and edited for many students together. A
 * typed name is first matched to an entry of the fixed column list, and that entry then steers
 * both the listing query and the save. The listing gives each student's stored text beside an
 * editable value. The save compares the two, checks the changed rows and writes them together.
 */
#include "studentmaint/QuickUpdateService.h"
#include "db/RowFragments.h"

#include "studentmaint/PromotionService.h"
#include "students/PlacementService.h"

#include "db/Connection.h"
#include "db/LevelFilter.h"
#include "db/Levels.h"
#include "db/Sql.h"
#include "db/TextLengths.h"

namespace vx::studentmaint {

const QList<QuickUpdateColumn>& quickUpdateColumns()
{
    // Built on the first call and kept, so the returned reference stays valid. The names go into
    // SQL text as they stand, so each must be a real StudentDetail column.
    static const QList<QuickUpdateColumn> columns{
        {"StudentName", 60, false}, {"ApplicationNo", 20, false}, {"FatherName", 50, false},
        {"Occupation", 50, false},  {"MotherName", 50, false},    {"Sex", 1, false},
        {"ContactNo1", 20, false},  {"ContactNo2", 20, false},    {"BloodGroup", 10, false},
        {"Caste", 60, false},       {"Community", 60, false},     {"Religion", 60, false},
        {"Nationality", 60, false}, {"ClassJoin", 20, false},     {"ClassDet", 100, false},
        {"MarkInd1", 60, false},    {"MarkInd2", 60, false},      {"Regno", 18, true},
        {"AddNo", 25, false},       {"MSNo", 20, false},          {"GSNo", 50, false},
        {"EMISNo", 30, false},      {"AadharNo", 20, false},      {"conductDet", 100, false},
        {"Fromyear", 20, false},    {"ToYear", 20, false},        {"GroupName", 100, false},
        {"Medium", 20, false},      {"Ht", 10, false},            {"Wt", 10, false}};
    return columns;
}

// Returns a copy of the entry in its listed spelling, so " regno " gives Regno with wholeNumber
// set.
std::optional<QuickUpdateColumn> quickUpdateColumn(const QString& name)
{
    for (const QuickUpdateColumn& c : quickUpdateColumns())
        if (name.trimmed().compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return c;
    return std::nullopt;
}

BoundSql quickUpdateListSql(const QuickUpdateColumn& column, const QString& className, const QString& sectionName,
                            bool byAdmissionNo, const std::optional<QString>& sameValue, int studyYearId)
{
    // the column's name comes from the fixed list above, never from the typed text
    const QString stored = QStringLiteral("coalesce(cast(sd.%1 as text), '')").arg(QLatin1String(column.name));
    // Values are bound by position, so each must be appended in the order its ? appears:
    // sameValue, then the year, then the level filter's.
    BoundSql b;
    b.sql = QStringLiteral("select sd.StudentNo as \"#key\", %1 as \"#Stored\", 0 as \"SNo\", sd.StudentNo as \"StudentNo\", "
                           "sd.ApplicationNo as \"AdmissionNo\", sd.StudentName as \"StudentName\", ")
                .arg(stored);
    if (sameValue) {
        b.sql += QStringLiteral("cast(? as text)");
        b.values << *sameValue;
    } else {
        b.sql += stored;
    }
    b.sql += QStringLiteral(" as \"%1\" from StudentDetail as sd join StudentEduDet as e on e.StudentNo = sd.StudentNo "
                            "where e.Studyyearid = ? and %2")
                 .arg(QLatin1String(column.name), activeRow("e"));
    b.values << studyYearId;
    b.sql += levelFilterSql(QStringLiteral("e"), {{LevelClass, className.trimmed()}, {LevelSection, sectionName.trimmed()}},
                            b.values);
    // StudentNo breaks ties, so students with equal names or admission numbers keep a fixed order.
    b.sql += byAdmissionNo ? QStringLiteral(" order by sd.ApplicationNo, sd.StudentNo")
                           : QStringLiteral(" order by sd.StudentName, sd.StudentNo");
    return b;
}

// Every changed row is checked before the transaction opens, so one bad value throws with nothing
// written.
int saveQuickUpdate(const QuickUpdateColumn& column, const QList<QuickUpdateRow>& rows, bool log)
{
    QList<QVariantList> changed;
    for (const QuickUpdateRow& r : rows) {
        const QString value = r.value.trimmed();
        // Only the edited side is trimmed: a stored "Ravi " left untouched still counts as changed
        // and is written as "Ravi".
        if (value == r.stored)
            continue;
        QVariant bound = value;
        if (column.wholeNumber) {
            // An emptied number is bound as null, since '' is no bigint.
            if (value.isEmpty())
                bound = QVariant();
            else if (const std::optional<qint64> n = students::studentNumber(value))
                bound = *n;
            else
                throw DbError(QStringLiteral("Invalid Reg No for Student No %1").arg(r.studentNo));
        } else {
            checkTextLengths({{QLatin1String(column.name), value, column.maxLength}});
        }
        changed << QVariantList{r.studentNo, bound};
    }
    if (changed.isEmpty())
        throw DbError(kNothingToSave);
    const QString type = column.wholeNumber ? QStringLiteral("bigint") : QStringLiteral("text");
    // unnest pairs the two arrays by position, one student number with one value. For Ht the text
    // reads "set Ht = x.v from unnest(?::bigint[], ?::text[])".
    const QString sql = QStringLiteral("update StudentDetail as sd set %1 = x.v from unnest(?::bigint[], ?::%2[]) "
                                       "as x(no, v) where sd.StudentNo = x.no")
                            .arg(QLatin1String(column.name), type);
    const QVariantList values = columnArrays(changed, 2);
    int written = 0;
    // The log entry shares the update's transaction, so both are kept or undone together.
    runInTransaction(gConn(), [&] {
        written = execQuery(gConn(), sql, values).numRowsAffected();
        if (log)
            logStatement(gConn(), sql, values);
    });
    return written;
}

} // namespace vx::studentmaint
