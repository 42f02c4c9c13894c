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

constexpr int kRounds = 5;
constexpr int kBatch = 200;
constexpr double kTarget = 1.5;

// 18 register fields and the class and section, grouped by the last two
const QStringList kCaptions{
    "StudentNo", "StudentName", "AdmissionNo", "DoorNo",      "Street",    "Area",     "City",
    "Father Name", "MotherName", "Contact No1", "Contact No2", "Sex",      "Date of Birth", "Date of Join",
    "Caste",     "Community",   "Religion",    "Nationality", "Class",     "Section"};
const char* const kAliases[] = {"studentno", "studentname", "admissionno", "doorno",     "street",
                                "area",      "city",        "fathername",  "mothername", "contactno1",
                                "contactno2", "sex",        "dateofbirth", "dateofjoin", "caste",
                                "community", "religion",    "nationality", "classname",  "sectionname"};

// The leavers' relieve records get references, their register the years and medium of a course.
void addCertificateLayer()
{
    execQuery(gConn(), QStringLiteral("update StudentRelieve set Tranrefno = 'B' || StudentNo, RecpNo = StudentNo "
                                      "where Tranrefno is null"));
    execQuery(gConn(), QStringLiteral("update StudentDetail as s set FROMYEAR = '2016', "
                                      "TOYEAR = cast(2020 + r.StudyYearid as text), Medium = 'ENGLISH' "
                                      "from StudentRelieve as r where r.StudentNo = s.StudentNo"));
    execQuery(gConn(), QStringLiteral("analyze StudentRelieve, StudentDetail"));
}

// Half the batch has a photo of its own (8 KB), the rest take NoPhoto.jpeg.
void writePhotos(const QString& folder, const QList<qint64>& students)
{
    QDir(folder).mkpath(QStringLiteral("StudentImg"));
    QByteArray bytes = QByteArray::fromHex("ffd8ffe0");
    while (bytes.size() < 8192)
        bytes += QByteArray::number(bytes.size());
    const auto write = [&](const QString& name) {
        QFile f(folder + QStringLiteral("/StudentImg/") + name);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    };
    write(QStringLiteral("NoPhoto.jpeg"));
    for (int i = 0; i < students.size(); i += 2)
        write(QString::number(students[i]) + QStringLiteral(".jpg"));
}

// The rows of a work table as one insert of literal rows into another table.
QString literalInsert(const QString& from, const QString& into)
{
    QSqlQuery q = runQuery(QStringLiteral("select * from ") + from);
    const int n = q.record().count();
    QStringList marks;
    for (int c = 0; c < n; ++c)
        marks << QStringLiteral("?");
    const QString row = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    QStringList rows;
    while (nextRow(q)) {
        QVariantList values;
        for (int c = 0; c < n; ++c)
            values << q.value(c);
        rows << renderStatement(row, values);
    }
    return QStringLiteral("insert into %1 values ").arg(into) + rows.join(QLatin1Char(',')) + QLatin1Char(';');
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!openSchool(School::History))
        return 1;
    MessageService::instance().setScripted(true);
    MessageService::instance().clearShown();
    try {
        addLayer(QStringLiteral("certificates"), 1, addCertificateLayer);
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
        const QString bare = QStringLiteral("select ") + select.join(QStringLiteral(", ")) + QStringLiteral(" from (")
                             + rows.sql + QStringLiteral(") as y order by y.classname, y.sectionname, y.studentname");
        int records = 0;
        const auto [reportMs, readMs] = pairedRounds(
            kRounds, [&] { w.QryGen(); },
            [&] {
                QSqlQuery q = runQuery(bare, rows.values);
                QStringList cells;
                records = 0;
                while (nextRow(q)) {
                    ++records;
                    for (int c = 0; c < 20; ++c)
                        cells << q.value(c).toString();
                }
            });
        if (!MessageService::instance().shown().isEmpty())
            fail(QStringLiteral("all-student report: ") + MessageService::instance().shown().join(QStringLiteral("; ")));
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
            refs << q.value(0).toString();
            students << q.value(1).toLongLong();
        }
        QTemporaryDir folder;
        setProgramFolder(folder.path());
        writePhotos(folder.path(), students);
        school::buildCertificateTables(gConn(), vx::school::sessionContext(), school::Certificate::Transfer, refs);
        const int tcRows = queryValue(gConn(), QStringLiteral("select count(*) from TempTCIssue where STUDENTIMG is not null"))
                               .toInt();
        const int courseRows = queryValue(gConn(), QStringLiteral("select count(*) from TempStudyCourse")).toInt();
        if (tcRows != kBatch || courseRows <= kBatch)
            fail(QStringLiteral("TC batch: %1 rows with photos, %2 year rows").arg(tcRows).arg(courseRows));
        const QString script =
            QStringLiteral("drop table if exists pg_temp.floortc; create temporary table floortc as select * from "
                           "TempTCIssue where false; drop table if exists pg_temp.floorcourse; create temporary table "
                           "floorcourse as select * from TempStudyCourse where false; ")
            + literalInsert(QStringLiteral("TempTCIssue"), QStringLiteral("floortc"))
            + literalInsert(QStringLiteral("TempStudyCourse"), QStringLiteral("floorcourse"));
        const auto [batchMs, scriptMs] = pairedRounds(
            kRounds, [&] { school::buildCertificateTables(gConn(), vx::school::sessionContext(), school::Certificate::Transfer, refs); },
            [&] {
                QSqlQuery s(gConn());
                if (!s.exec(script))
                    fail(QStringLiteral("TC floor script: ") + s.lastError().text());
            });
        std::printf("%d certificates with photos, %d year rows\n", tcRows, courseRows);
        std::printf("  of which year rows %.2f ms\n", bestOf(kRounds, [&] { school::buildStudyCourse(gConn(), refs); }));
        report(QStringLiteral("TC batch of 200 (year rows, photos)"), batchMs, scriptMs, kTarget);
        setProgramFolder(QString());
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
