// Saving the placement of 3,000 students against the same procedure calls sent as one script.
#include "BenchSupport.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "students/PlacementService.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QStringList>
#include <cstdio>

using namespace vx;

namespace {

const QString kBenchDb = QStringLiteral("vxbench_students");
constexpr int kStudents = 3000;
constexpr int kYear = 1;

void createSchool()
{
    QSqlDatabase db = gConn();
    execQuery(db, QStringLiteral("insert into StGroup (StGroupId, StGroupName, Active) values (1, 'YEAR', 'N'), "
                                 "(2, 'SEMESTER', 'N'), (3, 'DEPARTMENT', 'N'), (4, 'CLASS', 'Y'), (5, 'SECTION', 'Y')"));
    execQuery(db, QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) "
                                 "select g, 'Class ' || g, 4 from generate_series(1, 12) g "
                                 "union all select 100 + g, chr(64 + g), 5 from generate_series(1, 5) g"));
    execQuery(db, QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, Active) "
                                 "select g, 10000 + g, 'Student ' || g, 'Y' from generate_series(1, ?) g"),
              {kStudents});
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
    return bench::runOnOwnDatabase(kBenchDb, [] {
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
        return 0;
    });
}
