// Saving the placement of 3,000 students, promoting 3,000 students of every class into the next
// year and importing a 3,000-row student list, each against the same procedure calls sent as one
// script.
#include "BenchSupport.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "installer/Procedures.h"
#include "installer/SchemaTexts.h"
#include "students/PlacementService.h"
#include "studentmaint/PromotionService.h"
#include "studentmaint/StudentImport.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>

using namespace vx;

namespace {

const QString kBenchDb = QStringLiteral("vxbench_students");
constexpr int kStudents = 3000;
constexpr int kYear = 1;
constexpr int kNextYear = 2;
constexpr qint64 kImportFrom = 500000;
constexpr double kPromotionTarget = 1.5;
constexpr double kImportTarget = 2.0;

bool reopen(const QString& database)
{
    gConn().close();
    qputenv("VX_BENCH_DB", database.toUtf8());
    return bench::openBenchConnection();
}

void createSchool()
{
    QSqlDatabase db = gConn();
    execQuery(db, QStringLiteral("create extension if not exists citext"));
    QStringList texts;
    for (const install::TableText& t : install::tableTexts())
        texts << t.sql;
    install::ensureTextTypes(db, texts);
    for (const install::TableText& t : install::tableTexts())
        execQuery(db, t.sql);
    install::InstallProcedures(db);
    execQuery(db, QStringLiteral("insert into StGroup (StGroupId, StGroupName, Active) values (1, 'YEAR', 'N'), "
                                 "(2, 'SEMESTER', 'N'), (3, 'DEPARTMENT', 'N'), (4, 'CLASS', 'Y'), (5, 'SECTION', 'Y')"));
    execQuery(db, QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) "
                                 "select g, 'Class ' || g, 4 from generate_series(1, 12) g "
                                 "union all select 100 + g, chr(64 + g), 5 from generate_series(1, 5) g"));
    execQuery(db, QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, Active) "
                                 "select g, 10000 + g, 'Student ' || g, 'Y' from generate_series(1, ?) g"),
              {kStudents});
    execQuery(db, QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate, NewJoin) values "
                                 "(1, '2024-25', '2024-04-01', '2025-03-31', '2024-06-01'), "
                                 "(2, '2025-26', '2025-04-01', '2026-03-31', '2025-06-01')"));
    execQuery(db, QStringLiteral("insert into AccessControl (Accessid, AccessName, Value) values "
                                 "('StudentRefno', 'Student Ref No', '100000')"));
}

// Every class to the next one (the last stays).
QList<studentmaint::ClassPair> classPairs()
{
    QList<studentmaint::ClassPair> pairs;
    for (int c = 1; c <= 12; ++c)
        pairs.append({QStringLiteral("Class %1").arg(c), QStringLiteral("Class %1").arg(std::min(c + 1, 12))});
    return pairs;
}

// The promotion's calls as one script: each student of the year, his section, to the next class.
QString promotionScript()
{
    QString sql = QStringLiteral("begin;\n");
    QSqlQuery q = execQuery(gConn(), QStringLiteral("select e.StudentNo, c.StGroupDetName, s.StGroupDetName from StudentEduDet e "
                                                    "join StGroupDet c on c.StGroupDetid = e.ClassID "
                                                    "join StGroupDet s on s.StGroupDetid = e.SectionID "
                                                    "where e.Studyyearid = ? order by e.ClassID, e.SectionID, e.StudentNo"),
                            {kYear});
    while (nextRow(q)) {
        const int next = std::min(q.value(1).toString().mid(6).toInt() + 1, 12);
        sql += QStringLiteral("select SP_InsertStudentEduDet(p_studentno => %1, p_rollno => null, p_yearname => '', "
                              "p_semester => '', p_department => '', p_class => 'Class %2', p_section => '%3', "
                              "p_feesplanname => '', p_concessname => '', p_studyyearid => %4, p_userid => 1);\n")
                   .arg(q.value(0).toString())
                   .arg(next)
                   .arg(q.value(2).toString())
                   .arg(kNextYear);
    }
    return sql + QStringLiteral("commit;\n");
}

// A student list of 3,000 rows, numbers from kImportFrom.
studentmaint::Sheet importSheet()
{
    studentmaint::Sheet sheet;
    sheet.columns = studentmaint::kImportColumns;
    for (int c = 0; c < sheet.columns; ++c)
        sheet.titles << QStringLiteral("Col%1").arg(c);
    for (int i = 1; i <= kStudents; ++i) {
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
        row[31].text = QStringLiteral("Class %1").arg(i % 12 + 1);
        row[32].text = QString(QChar(u'A' + i % 5));
        sheet.rows << row;
        sheet.rowNumbers << i + 1;
    }
    return sheet;
}

// The import's calls as one script: per row the register row, then the placement.
QString importScript(const studentmaint::Sheet& sheet)
{
    QString sql = QStringLiteral("begin;\n");
    for (const QList<studentmaint::SheetCell>& r : sheet.rows) {
        sql += QStringLiteral(
                   "select SP_InsertStudentDetail(p_studentno => %1, p_applicationno => '%2', p_refappno => '', "
                   "p_studentname => '%3', p_tamstudentname => '', p_address1 => '%4', p_address2 => '', p_address3 => '', "
                   "p_city => '%5', p_state => '', p_pincode => '', p_fathername => '%6', p_fathertamname => '', "
                   "p_mothername => '', p_occupation => '', p_contactno1 => '%7', p_contactno2 => '', p_bloodgroup => '', "
                   "p_sex => '%8', p_dob => '%9', p_doj => '2024-06-01', p_caste => '', p_community => '', "
                   "p_religion => '', p_nationality => '', p_groupname => '', p_medium => '', p_markind1 => '', "
                   "p_markind2 => '', p_classjoin => '', p_regno => %10, p_addno => '', p_laststudied => '', "
                   "p_lastschool => '', p_percentage => 0, p_worddob => '', p_classdet => '', p_conductdet => '', "
                   "p_edit => 'N', p_fromyear => '', p_toyear => '', p_ht => '', p_wt => '', p_worddoj => '', "
                   "p_rtestudent => 'N', p_studentquota => '', p_msno => '', p_aadharno => '', p_gsno => '', "
                   "p_emisno => '', p_comcno => '', p_comcdate => null, p_rcard => '', p_bankacname => '', "
                   "p_ifsccode => '', p_bankacno => '', p_userid => 1);\n")
                   .arg(r[0].text, r[1].text, r[2].text, r[3].text, r[6].text, r[9].text, r[11].text, r[15].text,
                        r[14].date.toString(Qt::ISODate))
                   .arg(r[26].text);
        sql += QStringLiteral("select SP_InsertStudentEduDet(p_studentno => %1, p_rollno => null, p_yearname => '', "
                              "p_semester => '', p_department => '', p_class => '%2', p_section => '%3', "
                              "p_feesplanname => '', p_concessname => '', p_studyyearid => %4, p_userid => 1);\n")
                   .arg(r[0].text, r[31].text, r[32].text)
                   .arg(kYear);
    }
    return sql + QStringLiteral("commit;\n");
}

void runScript(const QString& script)
{
    QSqlQuery q(gConn());
    if (!q.exec(script))
        throw DbError::from(q.lastError());
}

// The best times of work and floor over rounds runs of each, reset (untimed) before every run.
std::pair<double, double> bestOfReset(int rounds, const std::function<void()>& reset, const std::function<void()>& work,
                                      const std::function<void()>& floor)
{
    double bestWork = 1e300, bestFloor = 1e300;
    for (int i = 0; i < rounds; ++i) {
        reset();
        bestFloor = std::min(bestFloor, bench::bestOf(1, floor));
        reset();
        bestWork = std::min(bestWork, bench::bestOf(1, work));
    }
    return {bestWork, bestFloor};
}

void printTarget(double ms, double floorMs, double target)
{
    const double ratio = floorMs > 0 ? ms / floorMs : 0.0;
    std::printf("%-32s target %.2f: %s\n", "", target, ratio <= target ? "ok" : "MISS");
}

QList<students::PlacementRow> placementRows()
{
    QList<students::PlacementRow> rows;
    for (int i = 1; i <= kStudents; ++i) {
        students::PlacementRow r;
        r.studentNo = QString::number(10000 + i);
        r.studentName = QStringLiteral("Student %1").arg(i);
        r.rollNo = QString::number(i % 60 + 1);
        r.levels[3] = QStringLiteral("Class %1").arg(i % 12 + 1);
        r.levels[4] = QString(QChar(u'A' + i % 5));
        rows << r;
    }
    return rows;
}

// The same calls as one script of literal values (generated here, never typed).
QString placementScript(const QList<students::PlacementRow>& rows)
{
    QString sql = QStringLiteral("begin;\n");
    for (const students::PlacementRow& r : rows) {
        sql += QStringLiteral("select SP_InsertStudentEduDet(p_studentno => %1, p_rollno => %2, p_yearname => '', "
                              "p_semester => '', p_department => '', p_class => '%3', p_section => '%4', "
                              "p_feesplanname => '', p_concessname => '', p_studyyearid => %5, p_userid => 1);\n")
                   .arg(r.studentNo, r.rollNo, r.levels[3], r.levels[4])
                   .arg(kYear);
    }
    return sql + QStringLiteral("commit;\n");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    MessageService::instance().setScripted(true);
    const QString adminDb = qEnvironmentVariable("VX_BENCH_DB", QStringLiteral("postgres"));
    if (!bench::openBenchConnection())
        return 1;
    int code = 0;
    try {
        execQuery(gConn(), QStringLiteral("drop database if exists ") + quoteIdent(kBenchDb));
        execQuery(gConn(), QStringLiteral("create database ") + quoteIdent(kBenchDb));
        if (!reopen(kBenchDb))
            return 1;
        createSchool();
        const QList<students::PlacementRow> rows = placementRows();
        const QString script = placementScript(rows);
        const double floorMs = bench::bestOf(5, [&] {
            QSqlQuery q(gConn());
            if (!q.exec(script))
                throw DbError::from(q.lastError());
        });
        const double saveMs = bench::bestOf(5, [&] { students::savePlacements(rows, kYear, 1); });
        std::printf("%d students placed\n", kStudents);
        bench::printRatio(QStringLiteral("savePlacements"), saveMs, floorMs);

        const QString promotion = promotionScript();
        const QList<studentmaint::ClassPair> pairs = classPairs();
        const auto [promoteMs, promoteFloorMs] = bench::bestOfBoth(
            5, [&] { studentmaint::promoteAllClasses(kYear, kNextYear, pairs, 1, false); }, [&] { runScript(promotion); });
        std::printf("%d students promoted\n", kStudents);
        bench::printRatio(QStringLiteral("promoteAllClasses"), promoteMs, promoteFloorMs);
        printTarget(promoteMs, promoteFloorMs, kPromotionTarget);

        const studentmaint::Sheet sheet = importSheet();
        const QString import = importScript(sheet);
        const auto [importMs, importFloorMs] = bestOfReset(
            5,
            [] {
                execQuery(gConn(), QStringLiteral("delete from StudentEduDet where StudentNo > ?"), {kImportFrom});
                execQuery(gConn(), QStringLiteral("delete from StudentDetail where StudentNo > ?"), {kImportFrom});
            },
            [&] { studentmaint::importStudents(sheet, kYear, false, 1, false); }, [&] { runScript(import); });
        std::printf("%d students imported\n", kStudents);
        bench::printRatio(QStringLiteral("importStudents"), importMs, importFloorMs);
        printTarget(importMs, importFloorMs, kImportTarget);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        code = 1;
    }
    if (reopen(adminDb))
        execQuery(gConn(), QStringLiteral("drop database if exists ") + quoteIdent(kBenchDb));
    return code;
}
