#include "receipts/StudentLock.h"
#include "db/RowFragments.h"

#include "db/Sql.h"
#include "db/StatementCache.h"

#include <algorithm>

namespace vx::receipts {

namespace {

QString studentArray(QList<qint64>& studentNos)
{
    std::sort(studentNos.begin(), studentNos.end());
    studentNos.erase(std::unique(studentNos.begin(), studentNos.end()), studentNos.end());
    QVariantList values;
    for (qint64 no : studentNos)
        values << no;
    return arrayText(values);
}

// One index look-up a student, in the array's (number) order: a filter over the whole array
// would read the whole table once a class is locked.
void lockStudentArray(QSqlDatabase db, const QString& students)
{
    execCached(db, QStringLiteral("select 1 from unnest(cast(? as bigint[])) as s(no) cross join lateral "
                                 "(select 1 from StudentDetail as d where d.StudentNo = s.no for update) as d"),
              {students});
}

} // namespace

void lockStudents(QSqlDatabase db, QList<qint64> studentNos)
{
    lockStudentArray(db, studentArray(studentNos));
}

namespace {

// the first student of the bound array who may not pay in the bound year
QString refusedPayerQuery()
{
    return QStringLiteral("select s.no from unnest(cast(? as bigint[])) as s(no) "
                          "where not exists (select 1 from StudentEduDet as e where e.StudentNo = s.no "
                          "  and e.Studyyearid = ? and ") + activeRow("e") + QStringLiteral(") "
                          "and not exists (select 1 from StudentRelieve as r where r.StudentNo = s.no "
                          "  and r.Relieved = 'Y' and r.LongLeave = 'Y') "
                          "limit 1");
}

} // namespace

void lockPayingStudents(QSqlDatabase db, const CollectionContext& context, QList<qint64> studentNos)
{
    const QString students = studentArray(studentNos);
    lockStudentArray(db, students);
    // a statement of its own: it sees what the writers it waited for committed
    const QVariant refused = queryValue(db, refusedPayerQuery(), {students, context.studyYearId});
    if (refused.isValid())
        throw DbError(QString::fromLatin1(kMayNotPay));
}

QString refusedPayerSql(const CollectionContext& context, QList<qint64> studentNos, QVariantList& values)
{
    values << studentArray(studentNos) << context.studyYearId;
    return QStringLiteral("(") + refusedPayerQuery() + QStringLiteral(")");
}

} // namespace vx::receipts
