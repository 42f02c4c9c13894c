// The student reports on the school with history: the all-student report (20 fields, grouped by
// class and section) into a grid against reading its bare query, and a batch of 200 transfer
// certificates with their year rows and photos against the same rows inserted by one SQL script.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "core/Globals.h"
#include "core/Program.h"
#include "db/Connection.h"
#include "db/LevelFilter.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/CertificateTables.h"
#include "studentreports/AllStudentDetail.h"
#include "studentreports/frmAllStudentDetailRpt.h"
#include "ui/Grid.h"
#include "ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include "school/SessionContext.h"

using namespace vx;
using namespace vx::bench;

namespace {

// Rounds given to pairedRounds for both comparisons, and to bestOf for the year rows timed alone.
constexpr int kRounds = 5;
constexpr int kBatch = 200;
// The limit handed to report() with both pairs of timings, the all-student report and the
// certificate batch.
constexpr double kTarget = 1.5;

// 18 register fields and the class and section, grouped by the last two
const QStringList kCaptions{
    "StudentNo", "StudentName", "AdmissionNo", "DoorNo",      "Street",    "Area",     "City",
    "Father Name", "MotherName", "Contact No1", "Contact No2", "Sex",      "Date of Birth", "Date of Join",
    "Caste",     "Community",   "Religion",    "Nationality", "Class",     "Section"};
// The same 20 fields in the same order as kCaptions, by their column names in the report's query:
// "Father Name" is fathername, "Class" is classname. A field added or dropped must change both
// lists, the loop bound of 20 in the bare read and the check for 21 grid columns.
const char* const kAliases[] = {"studentno", "studentname", "admissionno", "doorno",     "street",
                                "area",      "city",        "fathername",  "mothername", "contactno1",
                                "contactno2", "sex",        "dateofbirth", "dateofjoin", "caste",
                                "community", "religion",    "nationality", "classname",  "sectionname"};

// The leavers' relieve records get references, their register the years and medium of a course.
void addCertificateLayer()
{
    // Only records without a reference are filled, so references already there stay. Student 1040
    // gets B1040 as reference and 1040 as receipt number.
    execQuery(gConn(), QStringLiteral("update StudentRelieve set Tranrefno = 'B' || StudentNo, RecpNo = StudentNo "
                                      "where Tranrefno is null"));
    // Both years are stored as text, and TOYEAR follows the year of leaving: a relieve record of
    // study year 3 gives 2016 to 2023, a course of seven years. These two values decide how many
    // year rows a certificate gets.
    execQuery(gConn(), QStringLiteral("update StudentDetail as s set FROMYEAR = '2016', "
                                      "TOYEAR = cast(2020 + r.StudyYearid as text), Medium = 'ENGLISH' "
                                      "from StudentRelieve as r where r.StudentNo = s.StudentNo"));
    // The updates above change many rows, so the planner's statistics are renewed before the timed
    // joins on the reference are planned.
    execQuery(gConn(), QStringLiteral("analyze StudentRelieve, StudentDetail"));
}

// Half the batch has a photo of its own (8 KB), the rest take NoPhoto.jpeg.
void writePhotos(const QString& folder, const QList<qint64>& students)
{
    QDir(folder).mkpath(QStringLiteral("StudentImg"));
    // Four fixed bytes, then the array's present size appended as digits until the limit. The
    // steps grow from one digit to four (4 to 10, 100, 1000) and land on exactly 8192. Every
    // picture has these same bytes; only the file names differ.
    QByteArray bytes = QByteArray::fromHex("ffd8ffe0");
    while (bytes.size() < 8192)
        bytes += QByteArray::number(bytes.size());
    const auto write = [&](const QString& name) {
        QFile f(folder + QStringLiteral("/StudentImg/") + name);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    };
    write(QStringLiteral("NoPhoto.jpeg"));
    // Every second student of the batch, beginning with the first, gets a file named by his
    // number: 100 files for a batch of 200. For the others the missing file is what leads to the
    // shared picture.
    for (int i = 0; i < students.size(); i += 2)
        write(QString::number(students[i]) + QStringLiteral(".jpg"));
}

// The fastest honest SQL of a transfer certificate batch: the references' students read, their
// photos read from the folder and packed into one value (a picture read once however many share
// it), both tables made again in one round trip, then one statement writing the certificate rows
// with their photos and the year rows, generated from each student's years.
class TcFloor {
public:
    // The kept path ends in a slash, so a file name can be appended directly.
    explicit TcFloor(const QString& folder) : m_folder(folder + QStringLiteral("/StudentImg/")) {}

    // Needs TempTCIssue and TempStudyCourse to exist on this connection, because its own tables
    // copy their columns; main builds the certificates once before the first call. Numbers, starts
    // and lengths are filled side by side, one entry per student, and say where in the pack his
    // picture lies.
    void run(const QStringList& refs)
    {
        QVariantList refValues;
        for (const QString& ref : refs)
            refValues << ref;
        const QString refArray = arrayText(refValues);
        QSqlQuery tables(gConn());
        // Dropping first lets every round start from empty tables. The pg_temp prefix limits the
        // drop to this session's temporary tables.
        if (!tables.exec(QStringLiteral("drop table if exists pg_temp.floortc, pg_temp.floorcourse; "
                                        "create temporary table floortc (like TempTCIssue); "
                                        "create temporary table floorcourse (like TempStudyCourse)")))
            fail(QStringLiteral("TC floor tables: ") + tables.lastError().text());
        QVariantList numbers, starts, lengths;
        QByteArray pack("");
        // A length of -1 means the shared picture has not been read yet; its start counts only
        // after that.
        int noPhotoAt = 0, noPhotoLength = -1;
        // Uses the same joins as the rows in kWrite, so every student written there has an entry
        // in the pack. Distinct matters: a student who came back twice would be packed twice, and
        // the join on his number would then double his certificate.
        QSqlQuery q = runQuery(QStringLiteral("select distinct S.StudentNo from unnest(?::text[]) as r(ref) "
                                              "join StudentRelieve as S on S.Tranrefno = cast(r.ref as citext) "
                                              "join StudentEduDet as E on E.StudentNo = S.StudentNo and E.StudyYearid = S.StudyYearid "
                                              "join StudentDetail as SD on SD.StudentNo = S.StudentNo"),
                               {refArray});
        while (nextRow(q)) {
            const qint64 no = q.value(0).toLongLong();
            QFile own(m_folder + QString::number(no) + QStringLiteral(".jpg"));
            int at = 0, length = 0;
            if (own.open(QIODevice::ReadOnly)) {
                const QByteArray bytes = own.readAll();
                // SQL's substring counts bytes from 1, hence the added one. With pictures of 8192
                // bytes the first starts at 1, the second at 8193 and the third at 16385.
                at = int(pack.size()) + 1;
                length = int(bytes.size());
                pack += bytes;
            } else {
                // The first student without a picture of his own appends the shared one to the
                // pack; those after him only repeat its start and length.
                if (noPhotoLength < 0) {
                    QFile none(m_folder + QStringLiteral("NoPhoto.jpeg"));
                    if (!none.open(QIODevice::ReadOnly))
                        fail(QStringLiteral("TC floor: no NoPhoto.jpeg"));
                    const QByteArray bytes = none.readAll();
                    noPhotoAt = int(pack.size()) + 1;
                    noPhotoLength = int(bytes.size());
                    pack += bytes;
                }
                at = noPhotoAt;
                length = noPhotoLength;
            }
            numbers << no;
            starts << at;
            lengths << length;
        }
        // The values follow the order of the question marks in kWrite: references, student
        // numbers, starts, lengths, pack. Moving a part of that SQL with a mark in it means moving
        // its value here.
        runQuery(kWrite, {refArray, arrayText(numbers), arrayText(starts), arrayText(lengths), pack});
    }

private:
    // One statement fills both tables: tc writes the certificates in the order of the references,
    // although nothing reads from it, and the final insert writes the year rows. Each student's
    // first row with a whole number in TOYEAR gives his years. For 2016 to 2023 in class id 12,
    // part 0 is 2022-2023 with class 12; part 1 counts back from 2021-2022 with class 11 to
    // 2016-2017 with class 6. Without a usable FROMYEAR only part 0 remains. Serial numbers run
    // through all last years first, then the earlier years student by student.
    static inline const QString kWrite = QStringLiteral(
        "with r as materialized (select r.ord, S.*, E.ClassID as eclass, E.SectionID as esection, "
        "  SD.StudentName as sdname, SD.FatherName as sdfather, SD.DateofBirth as sddob, SD.DateOfJoin as sddoj, "
        "  SD.WordDOB as sdworddob, SD.WordDOJ as sdworddoj, SD.MarkInd1 as sdmark1, SD.MarkInd2 as sdmark2, "
        "  SD.Caste as sdcaste, SD.Community as sdcommunity, SD.Religion as sdreligion, SD.Nationality as sdnation, "
        "  SD.ConductDet as sdconduct, SD.ClassDet as sdclassdet, SD.ApplicationNo as sdappl, SD.Sex as sdsex, "
        "  SD.FROMYEAR as sdfrom, SD.TOYEAR as sdto, SD.Medium as sdmedium "
        "  from unnest(?::text[]) with ordinality as r(ref, ord) "
        "  join StudentRelieve as S on S.Tranrefno = cast(r.ref as citext) "
        "  join StudentEduDet as E on E.StudentNo = S.StudentNo and E.StudyYearid = S.StudyYearid "
        "  join StudentDetail as SD on SD.StudentNo = S.StudentNo), "
        "tc as (insert into floortc select r.StudentNo, r.sdname, r.TCApplDate, r.TcIssueDate, r.RecpDate, r.DOR, "
        "  r.woRelive, r.Reason, r.sdfather, r.sddob, r.sddoj, r.sdworddob, r.sdworddoj, r.sdmark1, r.sdmark2, "
        "  r.sdcaste, r.sdcommunity, r.sdreligion, r.sdnation, r.sdconduct, r.sdclassdet, r.sdappl, "
        "  case when r.sdsex = 'M' then 'MALE' else 'FEMALE' end, r.RecpNo, r.sdfrom, r.sdto, r.sdmedium, r.eclass, "
        "  (select StGroupDetName from StGroupDet where StGroupDetid = r.eclass), "
        "  (select StGroupDetName from StGroupDet where StGroupDetid = r.esection), r.TCNo, r.RelieveClass, "
        "  substring(b.pack from p.at for p.len) "
        "  from r left join unnest(?::bigint[], ?::int[], ?::int[]) as p(no, at, len) on p.no = r.StudentNo, "
        "  (select ?::bytea as pack) as b order by r.ord), "
        "s as (select * from (select distinct on (r.StudentNo) r.StudentNo as no, r.ord, r.eclass as c, "
        "  r.sdmedium as m, case when btrim(r.sdto) ~ '^[-+]?[0-9]+$' then cast(btrim(r.sdto) as int) end as t, "
        "  case when btrim(r.sdfrom) ~ '^[-+]?[0-9]+$' then cast(btrim(r.sdfrom) as int) end as fr "
        "  from r order by r.StudentNo, r.ord) as d where t is not null), "
        "y as (select 0 as part, s.ord, 0 as k, s.t - 1 as f, s.t as t, s.c, s.m, s.no from s "
        "  union all select 1, s.ord, s.t - g, g - 1, g, s.c - (s.t - g), s.m, s.no "
        "  from s, generate_series(s.t - 1, s.fr + 1, -1) as g where s.fr > 0) "
        "insert into floorcourse select y.f, cast(y.t as text), "
        "  (select StGroupDetName from StGroupDet where StGroupDetid = y.c), y.c, y.m, y.m, y.no, "
        "  cast(row_number() over (order by y.part, y.ord, y.k) as int) from y");
    QString m_folder;
};

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!openSchool(School::History))
        return 1;
    MessageService::instance().setScripted(true);
    // Emptied here because the check after the report's rounds takes any message shown as a
    // failure.
    MessageService::instance().clearShown();
    try {
        // Must come before the batch is chosen, since that select passes over relieve records
        // without a reference.
        addLayer(QStringLiteral("certificates"), 1, addCertificateLayer);
        // The year is set twice, as text in the global and as a number in the session below; both
        // must name the same year, or the two sides would read different students.
        gStudyYearId = QString::number(kWorkingYear);
        gShowYear = gShowSemester = gShowDepartment = false;
        gShowClass = gShowSection = true;

        // the all-student report
        studentreports::frmAllStudentDetailRpt w;
        w.tickFields(kCaptions);
        w.setSortKeys({QStringLiteral("Class"), QStringLiteral("Section")});
        school::SessionContext session;
        session.studyYearId = kWorkingYear;
        const BoundSql rows = studentreports::allStudentRows(session, std::nullopt, QString(), {});
        QStringList select;
        for (const char* alias : kAliases)
            select << QStringLiteral("y.") + QLatin1String(alias);
        // Wraps the report's own row query, cutting it to the 20 fields and sorting by class,
        // section and name. No marks are added, so rows.values still fits.
        const QString bare = QStringLiteral("select ") + select.join(QStringLiteral(", ")) + QStringLiteral(" from (")
                             + rows.sql + QStringLiteral(") as y order by y.classname, y.sectionname, y.studentname");
        int records = 0;
        const auto [reportMs, readMs] = pairedRounds(
            kRounds, [&] { w.QryGen(); },
            [&] {
                QSqlQuery q = runQuery(bare, rows.values);
                QStringList cells;
                // Set back in each round, so the printed figure is the count of one read and not
                // the sum of all rounds.
                records = 0;
                while (nextRow(q)) {
                    ++records;
                    for (int c = 0; c < 20; ++c)
                        cells << q.value(c).toString();
                }
            });
        if (!MessageService::instance().shown().isEmpty())
            fail(QStringLiteral("all-student report: ") + MessageService::instance().shown().join(QStringLiteral("; ")));
        // The grid must have one column more than the 20 ticked fields, and the sort keys must
        // still be the two set above; otherwise the timing would belong to a different report.
        if (w.sortKeyCaptions() != QStringList{QStringLiteral("Class"), QStringLiteral("Section")} || w.msfView->cols() != 21)
            fail(QStringLiteral("all-student report: not grouped by class and section with 20 fields"));
        std::printf("%d placed students, %d grid rows\n", records, w.msfView->rows());
        report(QStringLiteral("all-student report (20 fields, two keys)"), reportMs, readMs, kTarget);

        // 200 transfer certificates in one batch
        QStringList refs;
        QList<qint64> students;
        QSqlQuery q = runQuery(QStringLiteral("select Tranrefno, StudentNo from StudentRelieve "
                                              "where Tranrefno is not null order by StudentNo limit ?"),
                               {kBatch});
        while (nextRow(q)) {
            // Both lists are filled from the same row, so an index means the same leaver in each.
            refs << q.value(0).toString();
            students << q.value(1).toLongLong();
        }
        // Deleted with its contents when the try block ends, so the photos must be used within it.
        QTemporaryDir folder;
        setProgramFolder(folder.path());
        writePhotos(folder.path(), students);
        // An untimed first build. It supplies the tables counted next and the ones TcFloor copies
        // its columns from.
        school::buildCertificateTables(gConn(), vx::school::sessionContext(), school::Certificate::Transfer, refs);
        const int tcRows = queryValue(gConn(), QStringLiteral("select count(*) from TempTCIssue where STUDENTIMG is not null"))
                               .toInt();
        const int courseRows = queryValue(gConn(), QStringLiteral("select count(*) from TempStudyCourse")).toInt();
        // Every certificate needs a photo, and there must be more year rows than certificates: one
        // row each would mean that only the last years were written and no earlier ones.
        if (tcRows != kBatch || courseRows <= kBatch)
            fail(QStringLiteral("TC batch: %1 rows with photos, %2 year rows").arg(tcRows).arg(courseRows));
        TcFloor floor(folder.path());
        const auto [batchMs, floorMs] = pairedRounds(
            kRounds, [&] { school::buildCertificateTables(gConn(), vx::school::sessionContext(), school::Certificate::Transfer, refs); },
            [&] { floor.run(refs); });
        // Compares what the last round of each side left behind, so it has to follow the timed
        // rounds. Both differences are counted before the test, and the message gives both even if
        // only one table differs.
        if (const int tc = differingRows(QStringLiteral("TempTCIssue"), QStringLiteral("floortc")),
            course = differingRows(QStringLiteral("TempStudyCourse"), QStringLiteral("floorcourse"));
            tc || course)
            fail(QStringLiteral("TC batch: %1 certificate rows and %2 year rows differ from the floor's").arg(tc).arg(course));
        std::printf("%d certificates with photos, %d year rows\n", tcRows, courseRows);
        // Timed alone, outside the paired rounds, and printed without a limit to meet.
        std::printf("  of which year rows %.2f ms\n", bestOf(kRounds, [&] { school::buildStudyCourse(gConn(), refs); }));
        report(QStringLiteral("TC batch of 200 (year rows, photos)"), batchMs, floorMs, kTarget);
        setProgramFolder(QString());
    } catch (const DbError& e) {
        // A database error at any point in the block skips the measurements still to come and is
        // recorded as a failure with its message.
        fail(e.message());
    }
    return exitCode();
}
