// Fee adjustments: an arrears save of 3,000 rows against the same procedure calls as one psql
// script, and a conversion over 200 students with two lines each (one cut, one cancelled)
// against hand-written updates and calls. Fails when a receipt's live fee total changes or a
// journal pair is left unbalanced.
#include "BenchSupport.h"
#include "core/Globals.h"
#include "core/Program.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "feeadjust/ArrearEntry.h"
#include "feeadjust/FeeConversion.h"
#include "installer/Installation.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

using namespace vx;
using namespace vx::feeadjust;

namespace {

constexpr int kYear = 1;
constexpr int kStudents = 3000;
constexpr int kCohort = 200;   // students of one conversion
constexpr int kRounds = 3;     // each round converts one cohort and hand-writes another
constexpr qint64 kConvertFirst = 50001;
const double kArrearTarget = 1.5;
const double kConversionTarget = 2.0;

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

collection::CollectionContext benchContext()
{
    collection::CollectionContext c;
    c.userId = 1;
    c.studyYearId = kYear;
    c.yearFrom = QDate(2024, 4, 1);
    c.yearTo = QDate(2025, 3, 31);
    return c;
}

void exec(const QString& sql, const QVariantList& values = {})
{
    execQuery(gConn(), sql, values);
}

// 3,000 students for the arrears; the conversion students in cohorts of 200, each a class of
// its own, with Tuition I of 1000 paid by two cash receipts (700, then 300) and Tuition II open.
void fillSchool()
{
    exec(QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate) "
                        "values (1, '2024-25', '2024-04-01', '2025-03-31')"));
    exec(QStringLiteral("insert into FeesMaster (FeesID, FeesName, Acctid, Active) values "
                        "(1, 'TUITION FEES', 'TUI', 'Y'), (2, 'LAB FEES', 'LAB', 'Y')"));
    exec(QStringLiteral("insert into FeesTermMaster (FeesTermID, FeesTermName, Active) values "
                        "(1, 'TERM I', 'Y'), (2, 'TERM II', 'Y')"));
    exec(QStringLiteral("insert into FeesTermSetting (FeesTermid, EntryDate, LastDate, Studyyearid) values "
                        "('1', '2024-06-01', '2024-06-30', 1), ('2', '2024-10-01', '2024-10-31', 1)"));
    exec(QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid, Active) "
                        "select g, 'CLASS ' || g, 4, 'Y' from generate_series(1, 10) g "
                        "union all select 100 + g, 'COHORT ' || g, 4, 'Y' from generate_series(1, ?) g"),
         {2 * kRounds});
    exec(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName) "
                        "select g, 10000 + g, 'STUDENT ' || g from generate_series(1, ?) g"),
         {kStudents});
    exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid, ClassID, Active) "
                        "select g, 10000 + g, 'STUDENT ' || g, 1, 1 + (g - 1) % 10, 'Y' from generate_series(1, ?) g"),
         {kStudents});
    const int converting = 2 * kRounds * kCohort;
    exec(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName) "
                        "select ? + g, ? + g, 'PUPIL ' || g from generate_series(0, cast(? as int) - 1) g"),
         {kConvertFirst, kConvertFirst, converting});
    exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid, ClassID, Active) "
                        "select ? + g, ? + g, 'PUPIL ' || g, 1, 101 + g / ?, 'Y' from generate_series(0, cast(? as int) - 1) g"),
         {kConvertFirst, kConvertFirst, kCohort, converting});
    // student s: fee rows 2s (Tuition I) and 2s + 1 (Tuition II); receipts 'A<s>' and 'B<s>'
    exec(QStringLiteral("insert into StudentFeesDetail (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, "
                        "EntryDate, LastDate, Studyyearid) "
                        "select s, s, 2 * s + t - 1, 1, t, 1000.00, '2024-06-01', '2024-06-30', 1 "
                        "from generate_series(cast(? as bigint), cast(? as bigint) + cast(? as bigint) - 1) s, generate_series(1, 2) t"),
         {kConvertFirst, kConvertFirst, converting});
    exec(QStringLiteral("insert into StudentFeesCollection (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, TranRefno, "
                        "Tranno, TranDate, FeesAmount, FineAmount, Discount, FeesBillsid, Narration, Studyyearid, RecpType, "
                        "Userid, Cancel) "
                        "select s, s, 2 * s, 1, 1, r.p || (s - ?), (2 * (s - ?) + r.n)::text, r.d, r.a, 0, 0, 0, '', 1, "
                        "'F', 1, 'N' from generate_series(cast(? as bigint), cast(? as bigint) + cast(? as bigint) - 1) s, "
                        "(values ('A', 1, date '2024-06-10', 700.00), ('B', 2, date '2024-06-11', 300.00)) as r(p, n, d, a)"),
         {kConvertFirst, kConvertFirst, kConvertFirst, kConvertFirst, converting});
    exec(QStringLiteral("insert into AccTran (TranRefno, Tranno, Trandate, StudentNo, AcctID, Contra, Amount, TranMode, "
                        "Paymode, Trantype, Narration, StudyYearid, AcctranNo, Userid, Cancel) "
                        "select c.TranRefno, c.Tranno::int, c.TranDate, c.StudentNo, x.a, x.b, c.FeesAmount, 'FR', 'C', "
                        "x.t, '', 1, x.n, 1, '' from StudentFeesCollection c, "
                        "(values ('CASH', 'TUI', 'D', 0), ('TUI', 'CASH', 'C', 1)) as x(a, b, t, n)"));
    exec(QStringLiteral("analyze"));
}

qint64 counterValue(const QString& key)
{
    return queryValue(gConn(), QStringLiteral("select Value from AccessControl where Accessid = ?"), {key}).toLongLong();
}

// ---- arrears

ArrearSave arrearRows()
{
    ArrearSave save;
    for (int i = 1; i <= kStudents; ++i)
        save.rows.append({QString::number(10000 + i), QStringLiteral("TERM I"), QStringLiteral("TUITION FEES"),
                          QStringLiteral("500"), 0});
    return save;
}

// The same calls as one psql script: the counter lock and draw, then one call per row.
QString arrearScript(qint64 firstRefno)
{
    QString script = QStringLiteral(
        "begin;\nselect Value from AccessControl where Accessid = 'FeesRefno' for update;\n"
        "update AccessControl set Value = cast(cast(cast(Value as text) as bigint) + %1 as text) "
        "where Accessid = 'FeesRefno';\n")
                         .arg(kStudents);
    for (int i = 1; i <= kStudents; ++i)
        script += QStringLiteral("select sp_InsertFeesArrearDetail(p_studentno => %1, p_feesrefno => %2, "
                                 "p_feesname => 'TUITION FEES', p_feestermname => 'TERM I', p_feesamount => 500, "
                                 "p_class => '', p_section => '', p_oldyear => 'N', p_studyyearid => 1, p_userid => 1);\n")
                      .arg(10000 + i)
                      .arg(firstRefno + i - 1);
    return script + QStringLiteral("commit;\n");
}

bool benchArrears(double& workMs, double& floorMs)
{
    QTemporaryDir dir;
    const QString scriptPath = dir.filePath(QStringLiteral("arrears.sql"));
    const QStringList psqlArgs{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                               QStringLiteral("-h"), qEnvironmentVariable("VX_PGHOST"), QStringLiteral("-p"),
                               qEnvironmentVariable("VX_PGPORT"), QStringLiteral("-d"), gConn().databaseName(),
                               QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("-f"), scriptPath};
    const ArrearSave rows = arrearRows();
    bool ok = true;
    workMs = floorMs = 1e300;
    for (int round = 0; round < kRounds && ok; ++round) {
        exec(QStringLiteral("delete from FeesArrearDetail"));
        QFile script(scriptPath);
        if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || script.write(arrearScript(counterValue(QStringLiteral("FeesRefno")) + 1).toUtf8()) < 0)
            return false;
        script.close();
        floorMs = std::min(floorMs, bench::bestOf(1, [&] {
            QProcess psql;
            psql.start(QStringLiteral("psql"), psqlArgs);
            ok = psql.waitForFinished(-1) && psql.exitCode() == 0;
            if (!ok)
                std::fprintf(stderr, "%s\n", psql.readAllStandardError().constData());
        }));
        exec(QStringLiteral("delete from FeesArrearDetail"));
        workMs = std::min(workMs, bench::bestOf(1, [&] { saveArrears(gConn(), benchContext(), rows); }));
    }
    const int saved = queryValue(gConn(), QStringLiteral("select count(*) from FeesArrearDetail")).toInt();
    if (saved != kStudents) {
        std::printf("  %d arrears saved of %d\n", saved, kStudents);
        ok = false;
    }
    return ok;
}

// ---- conversion

ConversionSearch cohort(int k)
{
    ConversionSearch s;
    s.className = QStringLiteral("COHORT %1").arg(k);
    s.feesName = QStringLiteral("TUITION FEES");
    s.termName = QStringLiteral("TERM I");
    return s;
}

QList<ConversionTarget> targets()
{
    return {{QStringLiteral("TERM II"), QStringLiteral("TUITION FEES"), Money::fromText(QStringLiteral("1000"))}};
}

// What the conversion does, written by hand for the students of one cohort.
void convertByHand(int k)
{
    const qint64 first = kConvertFirst + (k - 1) * kCohort;
    runInTransaction(gConn(), [&] {
        PreparedQuery fee(gConn(), QStringLiteral("update StudentFeesDetail set FeesAmount = 600 where FeesRefno = ?"));
        PreparedQuery cut(gConn(), QStringLiteral("update StudentFeesCollection set FeesAmount = 600 where TranRefno = ? "
                                                  "and FeesRefno = ? and FeesAmount = 700"));
        PreparedQuery cutCredit(gConn(), QStringLiteral("update AccTran set Amount = 600 where TranRefno = ? "
                                                        "and Amount = 700 and AcctID = 'TUI'"));
        PreparedQuery cutDebit(gConn(), QStringLiteral("update AccTran set Amount = 600 where TranRefno = ? "
                                                       "and Amount = 700 and Contra = 'TUI'"));
        PreparedQuery cancel(gConn(), QStringLiteral("update StudentFeesCollection set Cancel = 'Y' where TranRefno = ? "
                                                     "and FeesRefno = ? and FeesAmount = 300"));
        PreparedQuery cancelCredit(gConn(), QStringLiteral("update AccTran set Cancel = 'Y' where TranRefno = ? "
                                                           "and Amount = 300 and AcctID = 'TUI'"));
        PreparedQuery cancelDebit(gConn(), QStringLiteral("update AccTran set Cancel = 'Y' where TranRefno = ? "
                                                          "and Amount = 300 and Contra = 'TUI'"));
        ProcedureBatch insert(gConn(), QStringLiteral("sp_InsertStudentFeesCollection"));
        for (qint64 s = first; s < first + kCohort; ++s) {
            const QString a = QStringLiteral("A%1").arg(s - kConvertFirst);
            const QString b = QStringLiteral("B%1").arg(s - kConvertFirst);
            fee.run({2 * s});
            cut.run({a, 2 * s});
            cutCredit.run({a});
            cutDebit.run({a});
            cancel.run({b, 2 * s});
            cancelCredit.run({b});
            cancelDebit.run({b});
            const struct {
                const QString& ref;
                qint64 tranno;
                QDate date;
                int amount;
            } lines[] = {{a, 2 * (s - kConvertFirst) + 1, QDate(2024, 6, 10), 100},
                         {b, 2 * (s - kConvertFirst) + 2, QDate(2024, 6, 11), 300}};
            for (const auto& l : lines)
                insert.call({{QStringLiteral("StudentNo"), s}, {QStringLiteral("Feesname"), QStringLiteral("TUITION FEES")},
                             {QStringLiteral("FeesTermName"), QStringLiteral("TERM II")},
                             {QStringLiteral("TranRefno"), l.ref}, {QStringLiteral("FeesRefno"), 2 * s + 1},
                             {QStringLiteral("Tranno"), l.tranno}, {QStringLiteral("Trandate"), l.date},
                             {QStringLiteral("FeesAmount"), l.amount}, {QStringLiteral("FineAmount"), 0},
                             {QStringLiteral("Discount"), 0}, {QStringLiteral("FeesBillsid"), 0},
                             {QStringLiteral("FeesNarration"), QString()}, {QStringLiteral("RecpType"), QStringLiteral("F")},
                             {QStringLiteral("PayAcctid"), QStringLiteral("CASH")},
                             {QStringLiteral("paymode"), QStringLiteral("C")},
                             {QStringLiteral("ChequeNo"), QVariant(QMetaType::fromType<QString>())},
                             {QStringLiteral("ChqDate"), QVariant(QMetaType::fromType<QDate>())},
                             {QStringLiteral("Narration"), QString()}, {QStringLiteral("StudyYearid"), kYear},
                             {QStringLiteral("AccStudyYearid"), kYear}, {QStringLiteral("Userid"), 1}});
        }
    });
}

// Per receipt its live fee total, to compare before and after.
QStringList receiptTotals()
{
    QStringList out;
    QSqlQuery q = execQuery(gConn(), QStringLiteral("select TranRefno, sum(FeesAmount) from StudentFeesCollection "
                                                    "where coalesce(Cancel, '') <> 'Y' group by TranRefno order by 1"));
    while (nextRow(q))
        out << q.value(0).toString() + QLatin1Char('|') + q.value(1).toString();
    return out;
}

int unbalancedPairs()
{
    return queryValue(gConn(),
                      QStringLiteral("select count(*) from (select TranRefno, Tranno, TranMode, Amount, least(AcctID, Contra), "
                                     "greatest(AcctID, Contra), sum(case Trantype when 'D' then 1 else -1 end) as s "
                                     "from AccTran where coalesce(Cancel, '') <> 'Y' group by 1, 2, 3, 4, 5, 6) x "
                                     "where s <> 0"))
        .toInt();
}

bool benchConversion(double& workMs, double& floorMs, double& proposeMs)
{
    const QStringList before = receiptTotals();
    workMs = floorMs = proposeMs = 1e300;
    bool ok = true;
    for (int round = 0; round < kRounds; ++round) {
        const int converted = 2 * round + 1;
        floorMs = std::min(floorMs, bench::bestOf(1, [&] { convertByHand(converted + 1); }));
        ConversionProposal proposal;
        proposeMs = std::min(proposeMs, bench::bestOf(1, [&] {
            proposal = proposeConversion(gConn(), benchContext(), cohort(converted), Money::fromText(QStringLiteral("600")),
                                         targets());
        }));
        if (proposal.cuts.size() != 2 * kCohort || proposal.newLines.size() != 2 * kCohort) {
            std::printf("  cohort %d: %lld cut lines and %lld new lines\n", converted,
                        static_cast<long long>(proposal.cuts.size()), static_cast<long long>(proposal.newLines.size()));
            ok = false;
        }
        workMs = std::min(workMs, bench::bestOf(1, [&] { saveConversion(gConn(), benchContext(), proposal); }));
    }
    if (receiptTotals() != before) {
        std::printf("  a receipt's live fee total changed\n");
        ok = false;
    }
    if (const int unbalanced = unbalancedPairs()) {
        std::printf("  %d journal pairs unbalanced\n", unbalanced);
        ok = false;
    }
    return ok;
}

bool report(const QString& name, double ms, double floorMs, double target)
{
    bench::printRatio(name, ms, floorMs);
    const bool met = floorMs > 0 && ms / floorMs <= target;
    std::printf("  target %.1f: %s\n", target, met ? "ok" : "MISS");
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    MessageService::instance().setScripted(true);
    setEndProgramHook([](int code) { throw ProgramEnded{code}; });
    try {
        if (!createSchool(QStringLiteral("VxBenchAdjust"))) {
            std::fprintf(stderr, "cannot create the bench school\n");
            return 1;
        }
        fillSchool();
        double arrearsMs = 0, arrearsFloor = 0, convertMs = 0, convertFloor = 0, proposeMs = 0;
        const bool arrearsOk = benchArrears(arrearsMs, arrearsFloor);
        const bool conversionOk = benchConversion(convertMs, convertFloor, proposeMs);
        std::printf("%d arrears; conversions of %d students with two lines each\n", kStudents, kCohort);
        report(QStringLiteral("saveArrears"), arrearsMs, arrearsFloor, kArrearTarget);
        report(QStringLiteral("saveConversion"), convertMs, convertFloor, kConversionTarget);
        std::printf("%-32s %10.2f ms\n", "proposeConversion (reads)", proposeMs);
        std::printf("receipt totals and journal pairs: %s\n", arrearsOk && conversionOk ? "kept" : "FAILED");
        return arrearsOk && conversionOk ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    } catch (const ProgramEnded&) {
        return 1;
    }
}
