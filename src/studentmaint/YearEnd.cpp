/*
 * Computes what a study year hands on to the next one and stores it. closingBalances turns the
 * account figures of the closing year into rows plus one balancing row. carryForward checks both
 * years, then within one transaction computes those rows, deletes the next year's openings and
 * inserts the new ones in bulk. Running it again therefore replaces the earlier rows instead of
 * adding to them.
 */
#include "studentmaint/YearEnd.h"

#include "accounts/TrialBalance.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

namespace vx::studentmaint {

namespace {

constexpr int kBalancingGroup = 10;
constexpr int kYearEndUser = 999;

bool balanceSheetAccount(const accounts::AccountFigures& f)
{
    return !f.hasGroup() || f.ledger == QLatin1String("B");
}

} // namespace

QList<CarriedBalance> closingBalances(QSqlDatabase db, int closingYearId)
{
    QSqlQuery q = execQuery(db, QStringLiteral("select FromDate, ToDate from StudyYear where Studyyearid = ? limit 1"),
                            {closingYearId});
    QDate from, to(9999, 12, 31);
    if (nextRow(q)) {
        if (!q.value(1).isNull())
            to = q.value(1).toDate();
        from = q.value(0).toDate();
    }
    // A year that is not found, has no start date or starts after its end gets a range of one day,
    // the end date.
    if (!from.isValid() || from > to)
        from = to;
    QList<CarriedBalance> out;
    Money credits, debits;
    const QList<accounts::AccountFigures> figures =
        accounts::accountFigures(db, from, to, closingYearId, accounts::FigureOptions{true});
    for (const accounts::AccountFigures& f : figures) {
        const accounts::MoneyPair closing = (f.opening + f.range).net();
        if (closing.isZero() || !balanceSheetAccount(f))
            continue;
        out.append({f.acctId, f.groupId, closing.credit, closing.debit});
        credits += closing.credit;
        debits += closing.debit;
    }
    // Credits 500 and debits 800 give -300, so the balancing row gets 300 credit and both sides
    // come to 800. A zero result still appends the row, with zero amounts.
    const Money result = credits - debits;
    CarriedBalance balancing{QString::fromLatin1(kTempProfitAndLoss), kBalancingGroup, Money(), Money()};
    if (result < Money())
        balancing.credit = -result;
    else
        balancing.debit = result;
    out.append(balancing);
    return out;
}

int openingRowCount(QSqlDatabase db, int studyYearId)
{
    return queryValue(db, QStringLiteral("select count(*) from AccountOpening where StudyYearid = ?"), {studyYearId}).toInt();
}

int carryForward(QSqlDatabase db, std::optional<int> closingYearId, std::optional<int> nextYearId, bool log)
{
    const auto exists = [&](std::optional<int> id) {
        return id && queryValue(db, QStringLiteral("select 1 from StudyYear where Studyyearid = ?"), {*id}).isValid();
    };
    if (!exists(closingYearId) || !exists(nextYearId) || *closingYearId == *nextYearId)
        throw DbError(QStringLiteral("Please Select Valid Year"));
    int written = 0;
    runInTransaction(db, [&] {
        // The balances are computed before the delete, and a failure in either leaves the
        // transaction unfinished.
        const QList<CarriedBalance> rows = closingBalances(db, *closingYearId);
        const QString remove = QStringLiteral("delete from AccountOpening where StudyYearid = ?");
        execQuery(db, remove, {*nextYearId});
        if (log)
            logStatement(db, remove, {*nextYearId});
        QList<QVariantList> values;
        // The order is account, debit, credit, to match x(a, d, c) below; CarriedBalance itself
        // holds credit first.
        for (const CarriedBalance& r : rows)
            values << QVariantList{r.acctId, r.debit.toVariant(), r.credit.toVariant()};
        const QString insert = QStringLiteral(
            "insert into AccountOpening (Acctid, Debit, Credit, Narration, Entryorder, StudyYearid, Cancel, userid, "
            "LastUpdated) select a, d, c, '', 0, ?, '', ?, localtimestamp(0) "
            "from unnest(?::text[], ?::numeric[], ?::numeric[]) as x(a, d, c)");
        // Bound in placeholder order: year, user, then one array per column.
        QVariantList bound{*nextYearId, kYearEndUser};
        bound += columnArrays(values, 3);
        execQuery(db, insert, bound);
        if (log)
            logStatement(db, insert, bound);
        written = int(rows.size());
    });
    return written;
}

} // namespace vx::studentmaint
