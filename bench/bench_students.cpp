// On the school with history (5,000 students a year at scale 1): the working year's placement
// save of a listing with one student in ten corrected against one hand-written statement leaving
// the same placements, the promotion of every
// class into the next year and a 3,000-row student list import, each against one hand-written
// statement leaving the same rows.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "students/PlacementService.h"
#include "studentmaint/PromotionService.h"
#include "studentmaint/NewStudents.h"
#include "studentmaint/StudentImport.h"

#include <cstdio>
#include <functional>

using namespace vx;
using namespace vx::bench;

namespace {

constexpr int kRounds = 5;
// the placement save is quick beside the other two: more rounds, so that its median round is not one disk flush
constexpr int kPlacementRounds = 9;
constexpr int kNextYear = kWorkingYear + 1;
constexpr int kImported = 3000;
constexpr qint64 kImportFrom = 8000000;

// The working year's placements as the search lists them, each with what the save checks.
QList<students::PlacementRow> placementRows()
{
    QList<students::PlacementRow> rows;
    QSqlQuery q = execQuery(gConn(),
                            QStringLiteral("select e.StudentNo, e.StudentName, e.RollNo, c.StGroupDetName, s.StGroupDetName, ")
                                + students::placementListedSql(QStringLiteral("e"))
                                + QStringLiteral(" from StudentEduDet e join StGroupDet c on c.StGroupDetId = e.ClassID "
                                                 "join StGroupDet s on s.StGroupDetId = e.SectionID "
                                                 "where e.Studyyearid = ? and c.StGroupDetName like 'CLASS %' "
                                                 "order by e.ClassID, e.SectionID, e.StudentNo"),
                            {kWorkingYear});
    while (nextRow(q)) {
        students::PlacementRow r;
        r.studentNo = q.value(0).toString();
        r.studentName = q.value(1).toString();
        r.rollNo = q.value(2).toString();
        r.levels[3] = q.value(3).toString();
        r.levels[4] = q.value(4).toString();
        r.listed = q.value(5).toString();
        rows << r;
    }
    return rows;
}

// The listing as the office corrects it: every twentieth student to the next section, every
// twentieth from the tenth on another roll number; the rest as listed.
QList<students::PlacementRow> correctedRows(QList<students::PlacementRow> rows)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        students::PlacementRow& r = rows[i];
        if (i % 20 == 0)
            r.levels[4] = QString(QChar(u'A' + (r.levels[4].at(0).unicode() - u'A' + 1) % 4));
        else if (i % 20 == 10)
            r.rollNo = QString::number(r.rollNo.toInt() + 100);
    }
    return rows;
}

// The fastest hand-written SQL leaving the same placements: every listed student's row compared
// with what the listing read (nothing written when one differs), and only the rows that differ
// from the listing updated in place, each only while it is still the version read (its ctid, so a
// row another workstation changes meanwhile is skipped and counted). The name and register number
// come from the register, the class and section by name; the school has one placement a student
// and year and uses only the class and section levels, so the other three are written empty and
// nothing is written when one of them is in use. A listed student the register lacks, or a class
// or section name that is not found, is counted as the save refuses it.
const char* const kPlacementWrite =
    "with r as (select * from unnest(cast(? as bigint[]), cast(? as int[]), cast(? as text[]), cast(? as text[]), "
    "  cast(? as text[])) as r(s, roll, cls, sec, seen)), "
    "o as (select t.ctid as rid, r.s, r.seen, d.StRefNo, d.StudentName, r.roll, c.StGroupDetId as cls, "
    "  x.StGroupDetId as sec, cast(row(t.StudentNo, t.RollNo, t.Yearid, t.SemesterID, t.DepartmentID, t.ClassID, "
    "  t.SectionID) as text) as listed, (t.StRefNo, cast(t.StudentName as text), t.RollNo, t.Yearid, t.SemesterID, "
    "  t.DepartmentID, t.ClassID, t.SectionID, cast(t.Active as text)) is not distinct from (d.StRefNo, "
    "  cast(d.StudentName as text), r.roll, null, null, null, c.StGroupDetId, x.StGroupDetId, 'Y') as same "
    "  from r join StudentDetail as d on d.StudentNo = r.s "
    "  join StGroupDet as c on c.StGroupid = 4 and c.StGroupDetName = r.cls "
    "  join StGroupDet as x on x.StGroupid = 5 and x.StGroupDetName = r.sec "
    "  join StudentEduDet as t on t.StudentNo = r.s and t.Studyyearid = ?), "
    "u as (update StudentEduDet as t set StRefNo = o.StRefNo, StudentName = o.StudentName, RollNo = o.roll, "
    "  Yearid = null, SemesterID = null, DepartmentID = null, ClassID = o.cls, SectionID = o.sec, Active = 'Y', "
    "  Result = null, AttPer = null, totalAtt = null, Userid = 1, "
    "  LastUpdate = localtimestamp(0) from o where not o.same and t.StudentNo = o.s and t.Studyyearid = ? "
    "  and t.ctid = o.rid and not exists (select 1 from o where o.seen <> o.listed) returning 1) "
    "select (select count(*) from o where o.seen <> o.listed) "
    "  + (select count(*) from o where not o.same) - (select count(*) from u) "
    "  + ? - (select count(*) from o) "
    "  + (select count(*) from StGroup where StGroupId in (1, 2, 3) and Active = 'Y')";

QVariantList placementArrays(const QList<students::PlacementRow>& rows)
{
    QList<QVariantList> values;
    for (const students::PlacementRow& r : rows)
        values << QVariantList{r.studentNo.toLongLong(), r.rollNo.toInt(), r.levels[3], r.levels[4], r.listed};
    return columnArrays(values, 5);
}

// Puts the working year's placements back as they were read (the rows the last side changed),
// untimed, so that both sides start from the listing.
void restorePlacements()
{
    execQuery(gConn(), QStringLiteral("update StudentEduDet as t set (StRefNo, StudentName, RollNo, Yearid, SemesterID, "
                                      "DepartmentID, ClassID, SectionID, FeesPlanID, Concessid, Active, Result, AttPer, "
                                      "totalAtt, Userid, LastUpdate) = (o.StRefNo, o.StudentName, o.RollNo, o.Yearid, "
                                      "o.SemesterID, o.DepartmentID, o.ClassID, o.SectionID, o.FeesPlanID, o.Concessid, "
                                      "o.Active, o.Result, o.AttPer, o.totalAtt, o.Userid, o.LastUpdate) "
                                      "from pg_temp.ListedPlacements as o where t.StudentNo = o.StudentNo "
                                      "and t.Studyyearid = o.Studyyearid and cast(t as text) <> cast(o as text)"));
}

// Untimed before each side's round: the rows the round before and its put-back left dead are
// vacuumed and the checkpoint they owe is taken, so that each side at each size starts from the
// same state rather than meeting the autovacuum, a checkpoint or the last rounds' dead versions
// wherever these land.
void settlePlacements()
{
    execQuery(gConn(), QStringLiteral("vacuum analyze StudentEduDet, StudentDetail"));
    execQuery(gConn(), QStringLiteral("checkpoint"));
}

// Every placement of the year, LastUpdate aside.
QString placementsWritten(int year = kWorkingYear)
{
    return queryValue(gConn(), QStringLiteral("select count(*) || ':' || md5(string_agg(concat_ws('|', StRefNo, StudentNo, "
                                              "StudentName, RollNo, Yearid, SemesterID, DepartmentID, ClassID, SectionID, "
                                              "FeesPlanID, Concessid, Active, Result, AttPer, totalAtt, Userid), ',' "
                                              "order by StudentNo, StRefNo)) from StudentEduDet where Studyyearid = ?"),
                      {year})
        .toString();
}

void addNextYear()
{
    execQuery(gConn(), QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate, NewJoin) "
                                      "values (?, '2025-26', '2025-04-01', '2026-03-31', '2025-06-01')"),
              {kNextYear});
}

// Every class to the next one (the last stays).
QList<studentmaint::ClassPair> classPairs()
{
    QList<studentmaint::ClassPair> pairs;
    for (int c = 1; c <= 12; ++c)
        pairs.append({QStringLiteral("CLASS %1").arg(c), QStringLiteral("CLASS %1").arg(std::min(c + 1, 12))});
    return pairs;
}

// The fastest hand-written SQL leaving the same promotion: every active student of the working
// year placed in the next year in one statement (his placement there replaced), CLASS n to
// CLASS n + 1 (the last stays), his other entries, plan and concession carried over, his register
// number and name from the register, no roll number. A student withdrawn in the next year is left
// as he is, and a class with no next class found is counted (the promotion refuses it; nothing is
// kept then). The students' register rows are locked first by a statement of their own, as a
// promotion must (another office's placement of the year is then seen and replaced).
const char* const kPromotionLock =
    "select 1 from StudentDetail where StudentNo in (select StudentNo from StudentEduDet "
    "  where Studyyearid = ? and coalesce(Active, '') <> 'N') order by StudentNo for update";
const char* const kPromotionWrite =
    "with e as materialized (select e.*, n.StGroupDetId as nc from StudentEduDet as e "
    "  join StGroupDet as c on c.StGroupDetId = e.ClassID and c.StGroupDetName like 'CLASS %' "
    "  left join StGroupDet as n on n.StGroupid = 4 "
    "  and n.StGroupDetName = 'CLASS ' || least(cast(substr(c.StGroupDetName, 7) as int) + 1, 12) "
    "  where e.Studyyearid = ? and coalesce(e.Active, '') <> 'N' and not exists (select 1 from StudentEduDet as x "
    "  where x.StudentNo = e.StudentNo and x.Studyyearid = ? and x.Active = 'N')), "
    "gone as (delete from StudentEduDet as t using e where t.Studyyearid = ? and t.StudentNo = e.StudentNo), "
    "ins as (insert into StudentEduDet (StRefNo, StudentNo, StudentName, RollNo, Yearid, SemesterID, DepartmentID, "
    "  ClassID, SectionID, FeesPlanID, Concessid, Studyyearid, Userid, LastUpdate) "
    "select d.StRefNo, e.StudentNo, d.StudentName, null, e.Yearid, e.SemesterID, e.DepartmentID, e.nc, "
    "  e.SectionID, coalesce(e.FeesPlanID, 0), coalesce(e.Concessid, 0), ?, 1, localtimestamp(0) "
    "from e join lateral (select StRefNo, StudentName from StudentDetail where StudentNo = e.StudentNo "
    "  order by StRefNo desc limit 1) as d on true returning ClassID) "
    "select count(*) from ins where ClassID is null";

// A student list of 3,000 rows, numbers after kImportFrom.
studentmaint::Sheet importSheet()
{
    studentmaint::Sheet sheet;
    sheet.columns = studentmaint::kImportColumns;
    for (int c = 0; c < sheet.columns; ++c)
        sheet.titles << QStringLiteral("Col%1").arg(c);
    for (int i = 1; i <= kImported; ++i) {
        QList<studentmaint::SheetCell> row(sheet.columns);
        row[0].text = QString::number(kImportFrom + i);
        row[1].text = QStringLiteral("AD%1").arg(i);
        row[2].text = QStringLiteral("Imported %1").arg(i);
        row[3].text = QStringLiteral("%1 Main Road").arg(i);
        row[6].text = QStringLiteral("Salem");
        row[9].text = QStringLiteral("Father %1").arg(i);
        row[11].text = QStringLiteral("98400%1").arg(i, 5, 10, QLatin1Char('0'));
        row[14].date = QDate(2012, 1, 1).addDays(i % 700);
        row[14].text = row[14].date.toString(QStringLiteral("dd/MM/yyyy"));
        row[15].text = i % 2 ? QStringLiteral("M") : QStringLiteral("F");
        row[26].text = QString::number(i);
        row[31].text = QStringLiteral("CLASS %1").arg(i % 12 + 1);
        row[32].text = QString(QChar(u'A' + i % 4));
        sheet.rows << row;
        sheet.rowNumbers << i + 1;
    }
    return sheet;
}

// The fastest hand-written SQL leaving the same rows as the import of the sheet above: the
// counter drawn once for every row (no register row holds a number past it in this school),
// the register rows (the sheet's empty cells NULL), the applications named, and each student's
// placement, in one statement. Nothing is written when a level the sheet leaves empty (year,
// semester, department) is in use or the register holds one of the sheet's admission numbers
// (compared trimmed and case folded; the register is read once, hashed against the sheet's); the
// statement returns the placements written, fewer than the rows when a class or section is not
// found or nothing was written (the import refuses both).
const char* const kImportWrite =
    "with r as materialized (select * from unnest(cast(? as bigint[]), cast(? as text[]), cast(? as text[]), "
    "  cast(? as text[]), cast(? as text[]), cast(? as text[]), cast(? as text[]), cast(? as text[]), "
    "  cast(? as timestamp[]), cast(? as bigint[]), cast(? as text[]), cast(? as text[])) with ordinality "
    "  as r(no, app, name, addr, city, father, phone, sex, dob, regno, cls, sec, n)), "
    "c as (update AccessControl set Value = cast(cast(cast(Value as text) as bigint) + ? as text) "
    "  where Accessid = 'StudentRefno' returning cast(cast(Value as text) as bigint) - ? as c), "
    "d as (insert into StudentDetail (StRefNo, ApplicationNo, RefAppNo, StudentNo, StudentName, TamStudentName, "
    "  Address1, City, FatherName, FatherTamName, Occupation, ContactNo1, Sex, DateofBirth, DateOfJoin, ClassJoin, "
    "  LastStudied, LastSchool, Percentage, RegNo, AddNo, Active, WordDOB, ClassDet, ConductDet, FROMYEAR, TOYEAR, "
    "  WordDOJ, RTEStudent, StudentQuota, MSNo, GSNo, ComCNo, Userid, LastUpdate, Address2, Address3, State, "
    "  Pincode, MotherName, ContactNo2, BloodGroup, Caste, Community, Religion, Nationality, MarkInd1, MarkInd2) "
    "  select c.c + r.n, r.app, '', r.no, r.name, '', r.addr, r.city, r.father, '', '', r.phone, r.sex, r.dob, ?, "
    "  '', '', '', 0, r.regno, '', 'Y', '', '', '', '', '', '', 'N', '', '', '', '', 1, localtimestamp(0), "
    "  null, null, null, null, null, null, null, null, null, null, null, null, null "
    "  from r cross join c where not exists (select 1 from StudentDetail as h "
    "  where octet_length(cast(h.ApplicationNo as text)) > 0 "
    "  and lower(btrim(cast(h.ApplicationNo as text))) in (select lower(btrim(r.app)) from r where btrim(r.app) <> '')) "
    "  and not exists (select 1 from StGroup where StGroupId in (1, 2, 3) and Active = 'Y') "
    "  returning StRefNo, StudentNo, StudentName), "
    "j as (update StudentApplication set JoinStatus = 'Y' where ApplicationNo = ''), "
    "p as (insert into StudentEduDet (StRefNo, StudentNo, StudentName, ClassID, SectionID, FeesPlanID, Concessid, "
    "  Studyyearid, Userid, LastUpdate) "
    "select d.StRefNo, d.StudentNo, d.StudentName, k.StGroupDetId, x.StGroupDetId, 0, 0, ?, 1, localtimestamp(0) "
    "from d join r on r.no = d.StudentNo "
    "join StGroupDet as k on k.StGroupid = 4 and k.StGroupDetName = r.cls "
    "join StGroupDet as x on x.StGroupid = 5 and x.StGroupDetName = r.sec returning 1) "
    "select count(*) from p";

QVariantList importArrays(const studentmaint::Sheet& sheet, const QDate& joined)
{
    QList<QVariantList> values;
    for (const QList<studentmaint::SheetCell>& r : sheet.rows)
        values << QVariantList{r[0].text.toLongLong(), r[1].text, r[2].text, r[3].text, r[6].text, r[9].text,
                               r[11].text, r[15].text, r[14].date, r[26].text.toLongLong(), r[31].text, r[32].text};
    const qint64 n = sheet.rows.size();
    return columnArrays(values, 12) + QVariantList{n, n, joined, kWorkingYear};
}

// Every row an import of numbers after kImportFrom leaves, LastUpdate aside, and the counter.
QString importWritten()
{
    return queryValue(gConn(),
                      QStringLiteral("select (select Value from AccessControl where Accessid = 'StudentRefno') || ':' "
                                     "|| (select count(*) || ':' || md5(string_agg(cast(to_jsonb(d) - 'lastupdate' as "
                                     "text), ',' order by d.StudentNo)) from StudentDetail as d "
                                     "where d.StudentNo > ? and d.StudentNo <= ?) || ':' "
                                     "|| (select count(*) || ':' || md5(string_agg(cast(to_jsonb(e) - 'lastupdate' as "
                                     "text), ',' order by e.StudentNo)) from StudentEduDet as e "
                                     "where e.StudentNo > ? and e.StudentNo <= ?)"),
                      {kImportFrom, kImportFrom + kImported, kImportFrom, kImportFrom + kImported})
        .toString();
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!openSchool(School::History))
        return 1;
    try {
        addLayer(QStringLiteral("next year"), 1, addNextYear);
        const QList<students::PlacementRow> rows = correctedRows(placementRows());
        const QVariantList arrays = placementArrays(rows);
        execQuery(gConn(), QStringLiteral("create temporary table ListedPlacements as select * from StudentEduDet "
                                          "where Studyyearid = %1")
                               .arg(kWorkingYear));
        QString saved, written;
        WrittenRows placed{[] { return placementsWritten(); }};
        const auto [saveMs, floorMs] = pairedRounds(
            kPlacementRounds,
            [&] {
                students::savePlacements(gConn(), rows, kWorkingYear, 1);
                placed.into = &saved;
            },
            [&] {
                runInTransaction(gConn(), [&] {
                    if (queryValue(gConn(), QString::fromLatin1(kPlacementWrite),
                                   arrays + QVariantList{kWorkingYear, kWorkingYear, qint64(rows.size())})
                            .toInt()
                        != 0)
                        throw DbError(QStringLiteral("the listing has changed"));
                });
                placed.into = &written;
            },
            [&] {
                placed();
                restorePlacements();
                settlePlacements();
            });
        placed();
        restorePlacements();
        std::printf("%lld students listed, %lld of them changed\n", static_cast<long long>(rows.size()),
                    static_cast<long long>((rows.size() + 9) / 10));
        if (saved != written)
            fail(QStringLiteral("placements saved %1, written by hand %2").arg(saved, written));
        report(QStringLiteral("placement save"), saveMs, floorMs, 1.5);

        const QList<studentmaint::ClassPair> pairs = classPairs();
        QString promoted, promotedByHand;
        WrittenRows moved{[] { return placementsWritten(kNextYear); }};
        // each side promotes into an empty next year: what the side before it wrote is cleared
        const auto emptyNextYear = [&] {
            moved();
            execQuery(gConn(), QStringLiteral("delete from StudentEduDet where Studyyearid = ?"), {kNextYear});
            settlePlacements();
        };
        const auto [promoteMs, promoteFloorMs] = pairedRounds(
            kRounds,
            [&] {
                studentmaint::promoteAllClasses(gConn(), kWorkingYear, kNextYear, pairs, 1, false);
                moved.into = &promoted;
            },
            [&] {
                runInTransaction(gConn(), [&] {
                    execQuery(gConn(), QString::fromLatin1(kPromotionLock), {kWorkingYear});
                    if (queryValue(gConn(), QString::fromLatin1(kPromotionWrite),
                                   {kWorkingYear, kNextYear, kNextYear, kNextYear})
                            .toInt()
                        != 0)
                        throw DbError(QStringLiteral("a class has no next class"));
                });
                moved.into = &promotedByHand;
            },
            emptyNextYear);
        moved();
        if (promoted != promotedByHand)
            fail(QStringLiteral("promotion wrote %1, by hand %2").arg(promoted, promotedByHand));
        report(QStringLiteral("promotion of every class"), promoteMs, promoteFloorMs, 1.5);

        const studentmaint::Sheet sheet = importSheet();
        const QVariantList importValues = importArrays(sheet, studentmaint::batchJoinDate(gConn(), kWorkingYear, false));
        const QVariant counter =
            queryValue(gConn(), QStringLiteral("select Value from AccessControl where Accessid = 'StudentRefno'"));
        // the rows of the side just timed are read before they are cleared, outside its time
        QString imported, importedByHand;
        QString* justWritten = nullptr;
        const auto clearImport = [&] {
            if (justWritten)
                *justWritten = importWritten();
            justWritten = nullptr;
            const QVariantList range{kImportFrom, kImportFrom + kImported};
            execQuery(gConn(), QStringLiteral("delete from StudentEduDet where StudentNo > ? and StudentNo <= ?"), range);
            execQuery(gConn(), QStringLiteral("delete from StudentDetail where StudentNo > ? and StudentNo <= ?"), range);
            execQuery(gConn(), QStringLiteral("update AccessControl set Value = ? where Accessid = 'StudentRefno'"),
                      {counter});
        };
        const auto [importMs, importFloorMs] = pairedRounds(
            kRounds,
            [&] {
                studentmaint::importStudents(gConn(), sheet, kWorkingYear, false, 1, false);
                justWritten = &imported;
            },
            [&] {
                runInTransaction(gConn(), [&] {
                    if (queryValue(gConn(), QString::fromLatin1(kImportWrite), importValues).toInt() != kImported)
                        throw DbError(QStringLiteral("the sheet was refused"));
                });
                justWritten = &importedByHand;
            },
            clearImport);
        clearImport();
        if (imported != importedByHand)
            fail(QStringLiteral("import wrote %1, by hand %2").arg(imported, importedByHand));
        report(QStringLiteral("student list import (%1 rows)").arg(kImported), importMs, importFloorMs, 1.5);
        execQuery(gConn(), QStringLiteral("delete from StudentEduDet where Studyyearid = ?"), {kNextYear});
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
