// The one layout of TempFeesDetail that the fee ledger and the student detail report fill.
#include "school/FeesDetailTable.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::school;

namespace {

// Creates TempFeesDetail, reads its columns back from the PostgreSQL catalogue and compares them
// with one expected string, then tries values at the column limits and a second creation. The
// table belongs to the session's temporary schema, so the helpers must use the same connection
// that created it.
QString feesDetailLayout()
{
    QSqlQuery q = execQuery(gConn(), QStringLiteral(
        "select a.attname || ' ' || format_type(a.atttypid, a.atttypmod) from pg_attribute a "
        "where a.attrelid = 'pg_temp.tempfeesdetail'::regclass and a.attnum > 0 and not a.attisdropped "
        "order by a.attnum"));
    QStringList columns;
    while (nextRow(q))
        columns << q.value(0).toString();
    return columns.join(QStringLiteral(", "));
}

void addFeesDetailLine(const QVariant& studentNo, const QString& name, const QString& billNo)
{
    // There is no column list, so the values fill the table in its own order, and a column added
    // or moved there has to be followed here.
    execQuery(gConn(),
              QStringLiteral("insert into TempFeesDetail values ('School', 1, 'SCHOOL FEE', ?, ?, 7, 'Tuition', "
                             "'Term 1', 'I', 'A', 100, ?, '2024-06-03', 40, 60)"),
              {studentNo, name, billNo});
}

TEST(FeesDetailTable, OneLayoutRebuiltEmptyWithTextBillNumbersAndLongNames)
{
    test::TestDatabase tdb;
    createFeesDetailTable(gConn());
    EXPECT_EQ(feesDetailLayout(),
              QStringLiteral("companyname citext, sno integer, detail cvarchar_50, studentno bigint, "
                             "studentname cvarchar_60, feesrefno integer, feesname cvarchar_60, termname cvarchar_60, "
                             "classname cvarchar_60, sectionname cvarchar_60, feesamount numeric(15,2), "
                             "billno cvarchar_10, billdate timestamp(0) without time zone, feespaid numeric(15,2), "
                             "balance numeric(15,2)"));

    // Each value sits at a limit: 5000000000 is too large for a 32-bit integer, the name fills all
    // 60 characters and the bill number all 10. The next bill number has 11 and must be refused.
    addFeesDetailLine(qint64(5000000000), QString(60, QLatin1Char('N')), QStringLiteral("A/1234-567"));
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select BillNo from TempFeesDetail where StudentNo = 5000000000"))
                  .toString(),
              QStringLiteral("A/1234-567"));
    EXPECT_THROW(addFeesDetailLine(1, QStringLiteral("Asha"), QStringLiteral("A/1234-5678")), DbError);

    // The line added above is still stored, so a count of zero proves that the second call starts
    // afresh.
    createFeesDetailTable(gConn());
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from TempFeesDetail")).toInt(), 0);
    EXPECT_EQ(feesDetailCaption(FeesDetailKind::OldArrear), QStringLiteral("OLD FEE ARREAR"));
}

} // namespace
