// Creating a year's dues from the fee structure (3,000 students in 60 sections) against a psql
// script of the same procedure calls in one transaction.
#include "BenchSupport.h"
#include "core/Globals.h"
#include "core/Program.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "feesetup/FeeStructureRule.h"
#include "installer/Installation.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace vx;

namespace {

constexpr int kYear = 1;
constexpr int kStudents = 3000;
constexpr int kClasses = 10;
constexpr int kSections = 6;

QString server()
{
    const QString host = qEnvironmentVariable("VX_PGHOST");
    const QString port = qEnvironmentVariable("VX_PGPORT");
    return port.isEmpty() ? host : host + QLatin1Char(',') + port;
}

// A school database made by the installer, dropped first when an earlier run left it.
bool createSchool(const QString& prefix)
{
    SettingsFile s;
    s.exists = true;
    s.prefix = prefix;
    s.companyName = QStringLiteral("Bench School");
    s.server = server();
    s.folder = QStringLiteral("/tmp");
    s.kind = QStringLiteral("W");
    install::Installation inst;
    inst.setSettings(s);
    inst.connectMaster();
    execQuery(inst.conn(), QStringLiteral("drop database if exists ") + quoteIdent(serverDbName(inst.schoolDbName()))
                               + QStringLiteral(" with (force)"));
    if (!inst.run())
        return false;
    ConnectionParams p;
    p.server = s.server;
    p.database = inst.schoolDbName();
    QSqlDatabase db = configureConnection(kMainConnection, p);
    return db.open();
}

void fillSchool()
{
    execQuery(gConn(), QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate, NewJoin) "
                                      "values (1, '2026-27', '2026-04-01', '2027-03-31', '2026-06-01')"));
    execQuery(gConn(), QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid, Active) "
                                      "select g, 'CLASS ' || g, 4, 'Y' from generate_series(1, ?) g "
                                      "union all select 100 + g, 'SECTION ' || g, 5, 'Y' from generate_series(1, ?) g"),
              {kClasses, kSections});
    execQuery(gConn(), QStringLiteral("insert into FeesMaster (FeesID, FeesName, Active) values "
                                      "(1, 'TUITION FEES', 'Y'), (2, 'LAB FEES', 'Y')"));
    execQuery(gConn(), QStringLiteral("insert into FeesTermMaster (FeesTermID, FeesTermName, Active) values "
                                      "(1, 'TERM I', 'Y'), (2, 'TERM II', 'Y')"));
    execQuery(gConn(), QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, Sex, DateOfJoin) "
                                      "select g, 10000 + g, 'STUDENT ' || g, case when g % 2 = 0 then 'M' else 'F' end, "
                                      "date '2020-06-01' from generate_series(1, ?) g"),
              {kStudents});
    execQuery(gConn(), QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid, ClassID, "
                                      "SectionID, Concessid, Active) "
                                      "select g, 10000 + g, 'STUDENT ' || g, 1, 1 + (g - 1) % ?, "
                                      "101 + ((g - 1) / ?) % ?, 0, 'Y' from generate_series(1, ?) g"),
              {kClasses, kClasses, kSections, kStudents});
    // the year's structure: every fee head in every term for every class
    execQuery(gConn(), QStringLiteral("insert into FeesStructure (FeesTermid, Feesid, FeesAmount, EntryDate, LastDate, "
                                      "OldStudent, Sex, ClassID, Concessid, StudyYearid) "
                                      "select t, f, 1000 + 10 * c + f, date '2026-06-10' + 120 * (t - 1), "
                                      "date '2026-07-10' + 120 * (t - 1), '', '', c, 0, 1 "
                                      "from generate_series(1, 2) t, generate_series(1, 2) f, generate_series(1, ?) c"),
              {kClasses});
    execQuery(gConn(), QStringLiteral("analyze"));
}

QList<qint64> structureIds()
{
    QList<qint64> ids;
    QSqlQuery q = execQuery(gConn(), QStringLiteral("select FeesStructureid from FeesStructure order by FeesStructureid"));
    while (nextRow(q))
        ids << q.value(0).toLongLong();
    return ids;
}

// The same calls as one psql script: one transaction, numbers written out, rolled back.
QString callScript()
{
    QString script = QStringLiteral("begin;\n");
    QSqlQuery q = execQuery(gConn(), QStringLiteral(
        "select e.StudentNo, fm.FeesName, ftm.FeesTermName, fs.FeesAmount, fs.EntryDate::date, fs.LastDate::date "
        "from FeesStructure fs join FeesMaster fm on fm.FeesID = fs.Feesid "
        "join FeesTermMaster ftm on ftm.FeesTermID = fs.FeesTermid "
        "join StudentEduDet e on e.ClassID = fs.ClassID and e.Studyyearid = fs.StudyYearid "
        "order by fs.FeesStructureid, e.StudentNo"));
    int n = 0;
    while (nextRow(q))
        script += QStringLiteral("select sp_InsertStudentFeesDetail(p_studentno => %1, p_feesrefno => %2, "
                                 "p_feesname => '%3', p_feestermname => '%4', p_feesamount => %5, "
                                 "p_entrydate => '%6', p_lastdate => '%7', p_studyyearid => 1, p_userid => 1);\n")
                      .arg(q.value(0).toString())
                      .arg(++n)
                      .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                           q.value(4).toDate().toString(Qt::ISODate), q.value(5).toDate().toString(Qt::ISODate));
    return script + QStringLiteral("rollback;\n");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    MessageService::instance().setScripted(true);
    setEndProgramHook([](int code) { throw ProgramEnded{code}; });
    const QString prefix = QStringLiteral("VxBenchFees");
    try {
        if (!createSchool(prefix)) {
            std::fprintf(stderr, "cannot create the bench school\n");
            return 1;
        }
        fillSchool();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }

    QTemporaryDir dir;
    const QString scriptPath = dir.filePath(QStringLiteral("dues.sql"));
    QFile script(scriptPath);
    if (!script.open(QIODevice::WriteOnly) || script.write(callScript().toUtf8()) < 0)
        return 1;
    script.close();
    const QStringList psqlArgs{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                               QStringLiteral("-h"), qEnvironmentVariable("VX_PGHOST"), QStringLiteral("-p"),
                               qEnvironmentVariable("VX_PGPORT"), QStringLiteral("-d"), gConn().databaseName(),
                               QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-f"), scriptPath};
    bool psqlOk = true;
    const double floorMs = bench::bestOf(3, [&] {
        QProcess psql;
        psql.start(QStringLiteral("psql"), psqlArgs);
        psqlOk = psql.waitForFinished(-1) && psql.exitCode() == 0;
        if (!psqlOk)
            std::fprintf(stderr, "%s\n", psql.readAllStandardError().constData());
    });

    const QList<qint64> ids = structureIds();
    feesetup::FeeApplicationResult result;
    const double applyMs = bench::bestOf(3, [&] {
        gConn().transaction();
        feesetup::FeeApplication a;
        a.rows = feesetup::ListedRows{ids};
        a.existing = feesetup::ExistingDue::Keep;
        a.studyYearId = kYear;
        a.userId = 1;
        result = feesetup::applyFeeStructure(gConn(), a);
        gConn().rollback();
    });
    std::printf("%d students, %lld structure rows, %d dues created\n", kStudents, static_cast<long long>(ids.size()),
                result.created);
    if (!psqlOk)
        return 1;
    bench::printRatio(QStringLiteral("A: applying all dues"), applyMs, floorMs);
    return 0;
}
