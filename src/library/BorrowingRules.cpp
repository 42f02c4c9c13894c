/*
 * Stores the library's borrowing limits, one general row and one row per class, and supplies the
 * query that lists them. Both saves check the numbers first, then lock the table, delete the old
 * row and insert the new one in a single transaction. Replacing the row this way needs no test for
 * whether a rule already exists.
 */
#include "library/BorrowingRules.h"

#include "core/TypedNumber.h"
#include "library/TypedAmounts.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

namespace vx::library {

namespace {

// This lock mode conflicts with itself and with row writes, while plain reads go on. Without it
// two saves at the same time could both delete the old row and both insert, leaving two rows for
// one rule. It lasts until the transaction ends, so it has to be taken inside one.
void lockRules(QSqlDatabase db)
{
    executeLogged(db, QStringLiteral("lock table LibraryCond in share row exclusive mode"), {}, false);
}

// Zero is accepted for the counts and for the fine; the fine may also equal kLargestStoredAmount.
void checkRule(std::initializer_list<int> numbers, Money finePerDay)
{
    for (int n : numbers)
        if (n < 0)
            throw DbError(QLatin1String(kInvalidAmount));
    if (finePerDay < Money() || finePerDay > kLargestStoredAmount)
        throw DbError(QLatin1String(kInvalidAmount));
}

} // namespace

void saveGeneralRule(QSqlDatabase db, const school::SessionContext& context, const GeneralRule& rule, bool classChosen)
{
    if (!classChosen)
        throw DbError(QStringLiteral("Select Class Name"));
    checkRule({rule.staffBooks, rule.studentBooks, rule.staffDays, rule.studentDays}, rule.finePerDay);
    runInTransaction(db, [&] {
        lockRules(db);
        executeLogged(db, QStringLiteral("delete from LibraryCond where Classid is null"), {}, context.logStatements);
        executeLogged(db, QStringLiteral("insert into LibraryCond (StaffBooks, StudentBooks, StaffDays, StudentDays, "
                                         "FinePerDay) values (?, ?, ?, ?, ?)"),
                      {rule.staffBooks, rule.studentBooks, rule.staffDays, rule.studentDays, rule.finePerDay.toVariant()},
                      context.logStatements);
    });
}

bool saveClassRule(QSqlDatabase db, const school::SessionContext& context, const ClassRule& rule)
{
    const QString name = rule.className.trimmed();
    if (name.isEmpty())
        return false;
    checkRule({rule.studentBooks, rule.studentDays}, rule.finePerDay);
    // The same name can exist at other levels, so the search is limited to level 4; among equal
    // names the lowest id wins.
    const QVariant classId = queryValue(db, QStringLiteral("select StGroupDetid from StGroupDet where StGroupDetName = ? "
                                                           "and StGroupid = 4 order by StGroupDetid limit 1"),
                                        {name});
    if (classId.isNull())
        return false;
    runInTransaction(db, [&] {
        lockRules(db);
        // The row leaves StaffBooks and StaffDays unset, since a class rule carries student limits
        // only.
        executeLogged(db, QStringLiteral("delete from LibraryCond where Classid = ?"), {classId}, context.logStatements);
        executeLogged(db, QStringLiteral("insert into LibraryCond (StudentBooks, StudentDays, Classid, FinePerDay) "
                                         "values (?, ?, ?, ?)"),
                      {rule.studentBooks, rule.studentDays, classId, rule.finePerDay.toVariant()}, context.logStatements);
    });
    return true;
}

BoundSql rulesSql()
{
    // A subquery finds the class name, so the general row, whose Classid is null, stays in the
    // list with an empty name. PostgreSQL sorts nulls last by default, hence the explicit nulls
    // first.
    return {QStringLiteral("select (select g.StGroupDetName from StGroupDet g where g.StGroupDetid = c.Classid) "
                           "as \"Classname\", c.StudentBooks as \"StudentBooks\", c.StudentDays as \"StudentDays\", "
                           "c.StaffBooks as \"StaffBooks\", c.StaffDays as \"StaffDays\", c.FinePerDay as \"FinePerDay\" "
                           "from LibraryCond c order by c.Classid nulls first"),
            {}};
}

} // namespace vx::library
