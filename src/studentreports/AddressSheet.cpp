/*
 * Reads students' address fields and arranges them three abreast as lines of text.
 * studentAddresses builds a query whose conditions and bound values grow side by side, so they
 * must be added in the same order. addressBands works on that result alone and keeps its order
 * from left to right, then down.
 */
#include "studentreports/AddressSheet.h"
#include "db/RowFragments.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

namespace vx::studentreports {

QList<StudentAddress> studentAddresses(const school::SessionContext& ctx, const LevelChoices& levels,
                                       const std::optional<QList<qint64>>& only)
{
    QVariantList v{ctx.studyYearId};
    QString sql = QStringLiteral(
        "select s.StudentName, case when upper(s.Sex) = 'M' then 'S/O' else 'D/O' end || ' ' || coalesce(s.FatherName, ''), "
        "  s.Address1, s.Address2, s.Address3, s.City, s.ContactNo1 "
        "from StudentDetail as s join StudentEduDet as e on e.StudentNo = s.StudentNo and e.Studyyearid = ? "
        "where ") + activeRow("e");
    sql += levelFilterSql(QStringLiteral("e"), levels, v);
    if (only) {
        // The list travels as one array value, so the SQL text is the same for any number of
        // students.
        sql += QStringLiteral(" and s.StudentNo = any(cast(? as bigint[]))");
        v << idArray(*only);
    }
    sql += QStringLiteral(" order by s.StudentName, s.StudentNo");
    QSqlQuery q = runQuery(sql, v);
    QList<StudentAddress> out;
    while (nextRow(q))
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                    q.value(4).toString(), q.value(5).toString(), q.value(6).toString()});
    return out;
}

QList<std::array<QString, 3>> addressBands(const QList<StudentAddress>& students)
{
    QList<std::array<QString, 3>> lines;
    for (qsizetype first = 0; first < students.size(); first += 3) {
        const qsizetype at = lines.size();
        lines.resize(at + 8);
        for (int k = 0; k < 3 && first + k < students.size(); ++k) {
            const StudentAddress& s = students[first + k];
            const QString fields[] = {s.name, s.parent, s.address1, s.address2, s.address3, s.city, s.contact};
            for (int line = 0; line < 7; ++line)
                lines[at + line][k] = fields[line];
        }
    }
    return lines;
}

} // namespace vx::studentreports
