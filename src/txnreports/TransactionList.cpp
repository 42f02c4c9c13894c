/*
 * Supplies the parts from which a transaction list is put together: its fields and sums, its row
 * statement, its grouping and order, and the entries offered for its filters. The field
 * definitions carry SQL over the row alias y, and transactionListRows scans those texts to tell
 * the statement which columns to compute. Any SQL over y used by the list therefore has to be
 * among the scanned texts, or its column comes back null.
 */
#include "txnreports/TransactionList.h"
#include "db/Levels.h"
#include "db/RowFragments.h"
#include "db/Sql.h"
#include "txnreports/TransactionStatement.h"

#include <QRegularExpression>

namespace vx::txnreports {

// The names serve as column captions and, in lower case, as the columns of y that are summed.
const QStringList& transactionAmounts()
{
    static const QStringList amounts{QStringLiteral("Fees"), QStringLiteral("Fine"), QStringLiteral("Discount")};
    return amounts;
}

ReportColumns transactionListColumns(const QStringList& amounts)
{
    ReportColumns c;
    // The order expression of StudentNo compares numbers as numbers: 9 comes before 10, while A12
    // yields null and follows them, sorted by text. The limit of 18 digits keeps the cast within
    // bigint.
    c.fields = {{QStringLiteral("Detail"), QStringLiteral("Detail")},
                {QStringLiteral("FeesBill"), QStringLiteral("FeesBill")},
                // a text receipt number sorts after the numbers
                {QStringLiteral("BillNo"), QStringLiteral("BillNo"), QStringLiteral("y.billno"),
                 QStringLiteral("y.billkey, y.billno")},
                {QStringLiteral("BillDate"), QStringLiteral("BillDate"),
                 QStringLiteral("to_char(y.trandate, 'DD/MM/YYYY')"), QStringLiteral("y.trandate")},
                {QStringLiteral("StudentNo"), QStringLiteral("StudentNo"), QStringLiteral("y.studentno"),
                 QStringLiteral("y.studentno"),
                 QStringLiteral("(case when y.studentno ~ '^[0-9]{1,18}$' then cast(y.studentno as bigint) end), "
                                "y.studentno")},
                {QStringLiteral("AdmnNo"), QStringLiteral("AdmnNo")},
                {QStringLiteral("RegNo"), QStringLiteral("RegNo")},
                {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
                {QStringLiteral("FeesTerm"), QStringLiteral("FeesTerm")},
                {QStringLiteral("FeesName"), QStringLiteral("FeesName")}};
    c.defaultAlias = QStringLiteral("StudentName");
    for (const QString& amount : amounts)
        c.values.append({amount, QStringLiteral("cast(sum(y.%1) as numeric(15,2))").arg(amount.toLower())});
    // Income is added whatever amounts are passed in, and comes last.
    c.values.append({QStringLiteral("Income"), QStringLiteral("cast(sum(y.income) as numeric(15,2))")});
    return c;
}

BoundSql transactionListRows(const school::SessionContext& session, TransactionFilters filters,
                             const QList<ReportField>& fields, const QList<int>& ticked, bool entryOrder)
{
    // the columns the statement may read: the ticked fields, the amounts and the list's order and
    // grouping
    QStringList texts;
    for (int i : ticked) {
        const ReportField& field = fields[i];
        // A field may have no select text of its own, so its lower-case alias is added as a column
        // name too. BillDate thus contributes billdate from the alias and trandate from its
        // expressions.
        texts << QStringLiteral("y.") + field.alias.toLower() << field.select << field.group << field.order;
    }
    // The order is asked for with keyed false, the fuller form, so the columns of either form are
    // covered.
    texts << transactionListGroup(entryOrder) << transactionListOrder(fields, ticked, false, entryOrder)
          << QStringLiteral("y.fees y.fine y.discount y.income y.sno");
    filters.studyYearId = session.studyYearId;
    // An unset value would mean all columns, so the set is created before names are added.
    filters.readColumns.emplace();
    // Picks the name after each y. in a text: "y.billkey, y.billno" gives billkey and billno. The
    // leading word boundary stops a longer alias that ends in y from matching.
    static const QRegularExpression column(QStringLiteral("\\by\\.(\\w+)"));
    for (const QString& text : texts)
        for (const QRegularExpressionMatch& m : column.globalMatch(text))
            filters.readColumns->insert(m.captured(1).toLower());
    return transactionLines(filters);
}

// Grouping by the reference keeps separate entries apart that otherwise agree in all ticked
// fields.
QStringList transactionListGroup(bool entryOrder)
{
    if (entryOrder)
        return {QStringLiteral("y.tranrefno")};
    return {};
}

// With keyed set, the reference is the most that is returned. Otherwise the order of kinds leads,
// and number and date follow in ticked order: BillDate then BillNo with entryOrder gives
// min(y.sno), y.tranrefno, y.trandate, y.billkey, y.billno.
QStringList transactionListOrder(const QList<ReportField>& fields, const QList<int>& ticked, bool keyed,
                                 bool entryOrder)
{
    QStringList order;
    // The minimum is taken because sno need not be among the grouping columns.
    if (!keyed)
        order << QStringLiteral("min(y.sno)");
    if (entryOrder)
        order << QStringLiteral("y.tranrefno");
    if (keyed)
        return order;
    for (int i : ticked) {
        if (fields[i].alias == QLatin1String("BillNo"))
            order << QStringLiteral("y.billkey, y.billno");
        else if (fields[i].alias == QLatin1String("BillDate"))
            order << QStringLiteral("y.trandate");
    }
    return order;
}

// Ordering by entry id keeps a class 2 entered before a class 10 in front of it, where text order
// would reverse them. Any other caption gives an empty string, so no special order is supplied.
QString transactionClassOrder(const QString& classCaption)
{
    // classes keep the order of their entries while the caption is the plain one
    if (classCaption == QLatin1String("Class"))
        return QStringLiteral("min(y.classorder), y.classname");
    return QString();
}

QSqlQuery feeBookEntries(QSqlDatabase db)
{
    return execQuery(db, QStringLiteral("select FeesBillsName, FeesBillsID from FeesBills order by FeesBillsID"));
}

QSqlQuery termEntries(QSqlDatabase db)
{
    return execQuery(db, QStringLiteral("select FeesTermName, FeesTermID from FeesTermMaster order by FeesTermID"));
}

QSqlQuery feeHeadEntries(QSqlDatabase db)
{
    return execQuery(db, QStringLiteral("select FeesName, FeesID from FeesMaster order by FeesID"));
}

// Like the three lists above, returns the name first and the id second, in id order.
QSqlQuery levelEntries(QSqlDatabase db, int level)
{
    return execQuery(
        db, QStringLiteral("select StGroupDetName, StGroupDetid from StGroupDet where StGroupid = ? order by StGroupDetid"),
        {level});
}

// Lists the year's active placements that also have a StudentDetail record. An empty class or
// section list adds no condition; a filled one is bound as a single array value, so the
// statement's text does not grow with the number of ids.
QSqlQuery placedStudentEntries(QSqlDatabase db, const school::SessionContext& session, const QList<qint64>& classes,
                               const QList<qint64>& sections)
{
    QString sql = QStringLiteral(
        "select e.StudentName, e.StudentNo from StudentEduDet e join StudentDetail sd on sd.StudentNo = e.StudentNo "
        "where e.Studyyearid = ? and ") + activeRow("e");
    QVariantList values{session.studyYearId};
    if (!classes.isEmpty()) {
        sql += QStringLiteral(" and e.ClassID = any(cast(? as bigint[]))");
        values << idArray(classes);
    }
    if (!sections.isEmpty()) {
        sql += QStringLiteral(" and e.SectionID = any(cast(? as bigint[]))");
        values << idArray(sections);
    }
    // The number settles the order of students with the same name.
    sql += QStringLiteral(" order by e.StudentName, e.StudentNo");
    return execQuery(db, sql, values);
}

} // namespace vx::txnreports
