// Applying a year's new fee structure (ten new heads in two terms for every class: 100,000 dues at
// scale 1) to the working year's students of the school with history, through the fee dues rule,
// against one set-based insert of the same dues under the same numbers. Both are rolled back.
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

// The dues every matching student lacks, numbered from the counter in list order and student
// number, in one statement. The existing dues are read once, for the rows' year, heads and terms by
// their index, and met by a hash. Values: ids, year, ids, year.
const char* const kSetBasedDues =
    "with s as (select FeesStructureid, Feesid, FeesTermid, FeesAmount, EntryDate, LastDate, ClassID, StudyYearid "
    "  from FeesStructure where FeesStructureid = any(cast(? as int[]))), "
    "have as materialized (select d.StudentNo, d.FeesID, d.FeesTermID from StudentFeesDetail d "
    "  where d.Studyyearid = ? and d.FeesID = any(array(select Feesid from s)) "
    "  and d.FeesTermID = any(array(select FeesTermid from s))), "
    "m as (select s.Feesid, s.FeesTermid, s.FeesAmount, s.EntryDate, s.LastDate, e.StudentNo, e.StRefNo, "
    "  row_number() over (order by array_position(cast(? as int[]), s.FeesStructureid), e.StudentNo) as n "
    "  from s join StudentEduDet e on e.Studyyearid = s.StudyYearid and e.ClassID = s.ClassID "
    "  and coalesce(e.Active, '') <> 'N' "
    "  where not exists (select 1 from have h where h.StudentNo = e.StudentNo and h.FeesID = s.Feesid "
    "  and h.FeesTermID = s.FeesTermid)), "
    "c as (update AccessControl set Value = cast(cast(cast(Value as text) as bigint) + (select count(*) from m) as text) "
    "  where Accessid = 'FeesRefno' returning cast(cast(Value as text) as bigint) - (select count(*) from m) as base) "
    "insert into StudentFeesDetail (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, ConAmount, ExcAmount, "
    "  EntryDate, LastDate, Studyyearid, Cancel, Userid, LastUpdate) "
    "select m.StRefNo, m.StudentNo, c.base + m.n, m.Feesid, m.FeesTermid, m.FeesAmount, null, null, m.EntryDate, m.LastDate, ?, "
    "  '', 1, localtimestamp(0) from m, c";

// A fingerprint of the new dues (count, amounts, numbers, students, placements, dates, year, one due
// a student, head and term), read before the rollback.
QString newDues()
{
    return queryValue(gConn(), QStringLiteral("select count(*) || ' ' || sum(FeesAmount) || ' ' || sum(FeesRefno) || ' ' || "
                                              "sum(StudentNo * FeesID) || ' ' || sum(FeesRefno * FeesTermID) || ' ' || sum(cast(StRefNo as bigint) * FeesRefno) || ' ' || "
                                              "sum(FeesAmount * FeesRefno) || ' ' || count(distinct (StudentNo, FeesID, FeesTermID)) || ' ' || "
                                              "min(EntryDate) || ' ' || max(LastDate) || ' ' || min(Studyyearid) || max(Studyyearid) "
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
        const auto [applyMs, insertMs] = bestOfBoth(
            kRounds,
            [&] {
                gConn().transaction();
                feesetup::FeeApplication a;
                a.rows = feesetup::ListedRows{ids};
                a.existing = feesetup::ExistingDue::Keep;
                a.studyYearId = kWorkingYear;
                a.userId = 1;
                result = feesetup::applyFeeStructure(gConn(), a);
                applied = newDues();
                gConn().rollback();
            },
            [&] {
                gConn().transaction();
                execQuery(gConn(), QString::fromLatin1(kSetBasedDues), {idArray(ids), kWorkingYear, idArray(ids), kWorkingYear});
                inserted = newDues();
                gConn().rollback();
            },
            // each side starts on a fresh checkpoint, so neither pays for the other's rolled-back rows
            [] { execQuery(gConn(), QStringLiteral("checkpoint")); });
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
