// Saving the placement of the working year's students of the school with history (5,000 at
// scale 1) through the placement save against the same procedure calls sent as one script.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "students/PlacementService.h"

#include <QStringList>
#include <cstdio>

using namespace vx;
using namespace vx::bench;

namespace {

constexpr int kRounds = 5;

// The working year's placements as the grid would hold them.
QList<students::PlacementRow> placementRows()
{
    QList<students::PlacementRow> rows;
    QSqlQuery q = execQuery(gConn(),
                            QStringLiteral("select e.StudentNo, e.StudentName, e.RollNo, c.StGroupDetName, s.StGroupDetName "
                                           "from StudentEduDet e join StGroupDet c on c.StGroupDetId = e.ClassID "
                                           "join StGroupDet s on s.StGroupDetId = e.SectionID "
                                           "where e.Studyyearid = ? order by e.ClassID, e.SectionID, e.StudentNo"),
                            {kWorkingYear});
    while (nextRow(q)) {
        students::PlacementRow r;
        r.studentNo = q.value(0).toString();
        r.studentName = q.value(1).toString();
        r.rollNo = q.value(2).toString();
        r.levels[3] = q.value(3).toString();
        r.levels[4] = q.value(4).toString();
        rows << r;
    }
    return rows;
}

// The same calls as one script of literal values (generated here from the school's own rows).
QString placementScript(const QList<students::PlacementRow>& rows)
{
    QString sql = QStringLiteral("begin;\n");
    for (const students::PlacementRow& r : rows)
        sql += QStringLiteral("select SP_InsertStudentEduDet(p_studentno => %1, p_rollno => %2, p_yearname => '', "
                              "p_semester => '', p_department => '', p_class => '%3', p_section => '%4', "
                              "p_feesplanname => '', p_concessname => '', p_studyyearid => %5, p_userid => 1);\n")
                   .arg(r.studentNo, r.rollNo, r.levels[3], r.levels[4])
                   .arg(kWorkingYear);
    return sql + QStringLiteral("commit;\n");
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!openSchool(School::History))
        return 1;
    try {
        const QList<students::PlacementRow> rows = placementRows();
        const QString script = placementScript(rows);
        const auto [saveMs, scriptMs] = bestOfBoth(
            kRounds, [&] { students::savePlacements(rows, kWorkingYear, 1); },
            [&] {
                QSqlQuery q(gConn());
                if (!q.exec(script))
                    throw DbError::from(q.lastError());
            });
        std::printf("%lld students placed\n", static_cast<long long>(rows.size()));
        report(QStringLiteral("placement save"), saveMs, scriptMs, 1.2, QStringLiteral("script"));
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
