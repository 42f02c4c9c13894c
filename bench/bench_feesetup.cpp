// Applying a year's new fee structure (ten new heads in two terms for every class: 100,000 dues at
// scale 1) to the working year's students of the school with history, through the fee dues rule,
// against the counter's lock and one set-based insert of the same dues under the same numbers.
// Both are rolled back after their rows are read, outside their time.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "feesetup/FeeStructureRule.h"

#include <cstdio>

using namespace vx;
using namespace vx::bench;

namespace {

constexpr int kRounds = 3;

// Fee heads 11 to 20 and their structure rows of the working year.
void addNewHeads()
{
    execQuery(gConn(), QStringLiteral("insert into FeesMaster (FeesID, Acctid, FeesName, ShortName, InTB, Active, DispOrder) "
                                      "select f, 'FEE' || lpad(f::text, 2, '0'), 'FEE HEAD ' || f, 'F' || f, 'Y', 'Y', f "
                                      "from generate_series(11, 20) f"));
    execQuery(gConn(), QStringLiteral("insert into FeesStructure (FeesTermid, Feesid, FeesAmount, EntryDate, LastDate, Sex, "
                                      "OldStudent, Concessid, ClassID, StudyYearid) "
                                      "select t, f, 300 + 10 * f + c, date '2024-12-01' + 30 * t, date '2024-12-15' + 30 * t, "
                                      "'', '', 0, c, ? from generate_series(11, 20) f, generate_series(1, 12) c, "
                                      "generate_series(1, 2) t"),
              {kWorkingYear});
    execQuery(gConn(), QStringLiteral("analyze FeesMaster; analyze FeesStructure"));
}

QList<qint64> newRows()
{
    QList<qint64> ids;
    QSqlQuery q = execQuery(gConn(), QStringLiteral("select FeesStructureid from FeesStructure where Feesid > 10 "
                                                    "and StudyYearid = ? order by FeesStructureid"),
                            {kWorkingYear});
    while (nextRow(q))
        ids << q.value(0).toLongLong();
    return ids;
}

// The counter's row locked by a statement of its own, as every writer of dues takes it before it
// looks for existing dues: the next statement then sees the dues of a writer it waited for (one
// statement would read them as they stood before the lock was granted). With it, whether every
// listed row is there with its fee head and term, which the apply must refuse otherwise.
// Values: ids, ids.
const char* const kLockAndRows =
    "select (select count(*) from unnest(cast(? as int[])) as ids(id) "
    "  join FeesStructure f on f.FeesStructureid = ids.id join FeesMaster fm on fm.FeesID = f.Feesid "
    "  join FeesTermMaster ft on ft.FeesTermID = f.FeesTermid) = cardinality(cast(? as int[])) "
    "from AccessControl where Accessid = 'FeesRefno' for update";

// The dues every matching student lacks, numbered from the counter in list order and student
// number, in one statement. The existing dues are read once, for the year, the rows' heads and
// terms by their index, and met by a hash; the placements of the year meet the rows by a hash on
// the class, each of the row's concession category; the rows' places come with them from the
// list. A placement without a register number refuses the whole apply: nothing is drawn or
// written. Values: ids, year, year, year.
const char* const kSetBasedDues =
    "with s as (select ids.ord, f.Feesid, f.FeesTermid, f.FeesAmount, f.EntryDate, f.LastDate, f.ClassID, f.Concessid "
    "  from unnest(cast(? as int[])) with ordinality as ids(id, ord) join FeesStructure f on f.FeesStructureid = ids.id), "
    "have as materialized (select d.StudentNo, d.FeesID, d.FeesTermID from StudentFeesDetail d "
    "  where d.Studyyearid = ? and d.FeesID = any(array(select Feesid from s)) "
    "  and d.FeesTermID = any(array(select FeesTermid from s))), "
    "m as (select s.Feesid, s.FeesTermid, s.FeesAmount, s.EntryDate, s.LastDate, e.StudentNo, e.StRefNo, "
    "  row_number() over (order by s.ord, e.StudentNo) as n "
    "  from s join StudentEduDet e on e.Studyyearid = ? and e.ClassID = s.ClassID "
    "  and coalesce(e.Active, '') <> 'N' and (s.Concessid is null or coalesce(e.Concessid, 0) = s.Concessid) "
    "  where not exists (select 1 from have h where h.StudentNo = e.StudentNo and h.FeesID = s.Feesid "
    "  and h.FeesTermID = s.FeesTermid)), "
    "k as (select count(*) as k, count(*) filter (where m.StRefNo is null) as unnumbered from m), "
    "c as (update AccessControl set Value = cast(cast(cast(Value as text) as bigint) + (select k from k) as text) "
    "  where Accessid = 'FeesRefno' and (select unnumbered from k) = 0 "
    "  returning cast(cast(Value as text) as bigint) - (select k from k) as base) "
    "insert into StudentFeesDetail (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, ConAmount, ExcAmount, "
    "  EntryDate, LastDate, Studyyearid, Cancel, Userid, LastUpdate) "
    "select m.StRefNo, m.StudentNo, c.base + m.n, m.Feesid, m.FeesTermid, m.FeesAmount, null, null, m.EntryDate, m.LastDate, ?, "
    "  '', 1, localtimestamp(0) from m, c";

// The new dues, every column of every row (the time written as whether it is the transaction's),
// in number order, and the counter, read before the rollback.
QString newDues()
{
    return queryValue(gConn(), QStringLiteral("select count(*) || ' ' || md5(string_agg(concat_ws('|', StRefNo, StudentNo, FeesRefno, "
                                              "FeesID, FeesTermID, FeesAmount, coalesce(cast(ConAmount as text), '~'), "
                                              "coalesce(cast(ExcAmount as text), '~'), EntryDate, LastDate, Studyyearid, Cancel, "
                                              "Userid, LastUpdate = localtimestamp(0)), ',' order by FeesRefno)) || ' ' || "
                                              "(select string_agg(cast(Value as text), ',') from AccessControl where Accessid = 'FeesRefno') "
                                              "from StudentFeesDetail where FeesID > 10"))
        .toString();
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!openSchool(School::History))
        return 1;
    try {
        addLayer(QStringLiteral("new fee heads"), 1, addNewHeads);
        const QList<qint64> ids = newRows();
        feesetup::FeeApplicationResult result;
        QString applied, inserted;
        // each side's dues are read and rolled back outside its time; each side starts on a fresh
        // checkpoint, so neither pays for the other's rolled-back rows
        WrittenRows left{[] {
            const QString dues = newDues();
            gConn().rollback();
            return dues;
        }};
        const auto [applyMs, insertMs] = pairedRounds(
            kRounds,
            [&] {
                gConn().transaction();
                feesetup::FeeApplication a;
                a.rows = feesetup::ListedRows{ids};
                a.existing = feesetup::ExistingDue::Keep;
                a.studyYearId = kWorkingYear;
                a.userId = 1;
                result = feesetup::applyFeeStructure(gConn(), a);
                left.into = &applied;
            },
            [&] {
                gConn().transaction();
                const QString listed = idArray(ids);
                if (!queryValue(gConn(), QString::fromLatin1(kLockAndRows), {listed, listed}).toBool())
                    throw DbError(QStringLiteral("a listed structure row, its fee head or its term is gone"));
                if (execQuery(gConn(), QString::fromLatin1(kSetBasedDues), {listed, kWorkingYear, kWorkingYear, kWorkingYear})
                        .numRowsAffected() == 0)
                    throw DbError(QStringLiteral("the set-based dues wrote nothing"));
                left.into = &inserted;
            },
            [&] {
                left();
                execQuery(gConn(), QStringLiteral("checkpoint"));
            });
        left();
        std::printf("%lld structure rows, %d dues created\n", static_cast<long long>(ids.size()), result.created);
        if (applied != inserted)
            fail(QStringLiteral("the applied dues (%1) differ from the set-based ones (%2)").arg(applied, inserted));
        // one name at every scale, so that its growth between scales is measured
        report(QStringLiteral("fee structure apply"), applyMs, insertMs, 1.5, QStringLiteral("insert"));
    } catch (const DbError& e) {
        gConn().rollback();
        fail(e.message());
    }
    return exitCode();
}
