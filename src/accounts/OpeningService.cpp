/*
 * Loads and replaces the opening balances of one unit for a study year. openingUnit turns the unit
 * name into an id, loadOpenings fills the grid for that id, and saveOpenings checks the edited
 * entries and then deletes and rewrites the unit's rows in one transaction. The caller must pass
 * back the id it loaded with, since the save compares it with the name given then.
 */
#include "accounts/OpeningService.h"

#include "accounts/AccountFields.h"
#include "accounts/LiveRows.h"
#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/TextLengths.h"

#include <QDate>

namespace vx::accounts {

namespace {

// Rows of one unit; unit 0 also takes the rows that name none.
const QString kUnitRows = QStringLiteral("coalesce(Companyid, 0) = ?");

} // namespace

int openingUnit(const QString& unitName)
{
    if (unitName.trimmed().isEmpty())
        return 0;
    // No match gives an empty value, which toInt turns into 0, the same result as a blank name.
    return queryValue(gConn(),
                      QStringLiteral("select Companyid from Companymaster where %1 order by Companyid limit 1")
                          .arg(sameName(QStringLiteral("CompanyName"))),
                      {unitName})
        .toInt();
}

QList<OpeningLine> loadOpenings(int unitId, int studyYearId)
{
    // This select and the delete in saveOpenings share kUnitRows and neither looks at Cancel, so
    // the rows shown are the rows replaced. Entries whose account is gone have a NULL name and
    // come first.
    QSqlQuery q = runQuery(QStringLiteral("select o.Acctid, (select m.AcctName from AccountMaster m where m.Acctid = o.Acctid "
                                          "order by m.AcctName limit 1) as n, o.Credit, o.Debit, o.Narration "
                                          "from AccountOpening o where o.StudyYearid = ? and %1 "
                                          "order by n nulls first, o.Entryorder, o.Acctid")
                               .arg(kUnitRows),
                           {studyYearId, unitId});
    QList<OpeningLine> lines;
    while (nextRow(q))
        lines << OpeningLine{q.value(0).toString(), q.value(1).toString(), Money::fromVariant(q.value(2)),
                             Money::fromVariant(q.value(3)), q.value(4).toString()};
    return lines;
}

bool OpeningEntry::isBlank() const
{
    // Text in one field is enough to make a row count, so an amount without an account is refused
    // in saveOpenings, not silently skipped.
    return accountId.trimmed().isEmpty() && credit.trimmed().isEmpty() && debit.trimmed().isEmpty()
        && narration.trimmed().isEmpty();
}

void saveOpenings(const QString& unitName, int loadedUnit, const QList<OpeningEntry>& entries)
{
    QList<StoredText> narrations;
    for (const OpeningEntry& e : entries)
        if (!e.isBlank())
            narrations.append({QStringLiteral("Narration"), e.narration, kNarrationLength});
    checkTextLengths(narrations);
    runInTransaction(gConn(), [&] {
        // If the name was changed after loading, the rows on screen belong to another unit than
        // the one named, so nothing is written.
        if (openingUnit(unitName) != loadedUnit)
            throw DbError(QStringLiteral("Please View the Account Group before Saving"));
        struct Row {
            QString acct;
            Money credit, debit;
            QString narration;
        };
        QList<Row> rows;
        for (const OpeningEntry& e : entries) {
            if (e.isBlank())
                continue;
            QString acct;
            // The blank test comes first to spare the lookup; a hit leaves the master's id in
            // acct.
            if (e.accountId.trimmed().isEmpty() || !accountNameById(e.accountId, &acct))
                throw DbError(QStringLiteral("Please Enter Valid Account Name"));
            rows << Row{acct, typedStoredAmount(e.credit), typedStoredAmount(e.debit), e.narration};
        }
        if (rows.isEmpty())
            throw DbError(QStringLiteral("Please Enter Account Detail"));
        const int year = workingYear();
        // The delete waits until all entries have passed their checks. For unit 0 it also removes
        // rows with a NULL Companyid, and the inserts below write them back with 0.
        execQuery(gConn(), QStringLiteral("delete from AccountOpening where StudyYearid = ? and %1").arg(kUnitRows),
                  {year, loadedUnit});
        int order = 0;
        for (const Row& r : rows)
            execQuery(gConn(),
                      QStringLiteral("insert into AccountOpening (Acctid, Debit, Credit, Narration, Entryorder, Companyid, "
                                     "Cancel, StudyYearid, userid, LastUpdated) values (?, ?, ?, ?, ?, ?, '', ?, ?, ?)"),
                      {r.acct, r.debit.toVariant(), r.credit.toVariant(), r.narration, ++order, loadedUnit, year,
                       gUserId.toInt(), QDate::currentDate()});
    });
}

} // namespace vx::accounts
