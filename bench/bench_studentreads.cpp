// Reading one student on the school with history against the same reads on the new school: his
// dues as the all-kinds receipt screen loads them, his ledger (dues and payments of every year)
// and his register row as the student master loads it. Students with five years of history.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "receipts/DuesRule.h"
#include "receipts/StudentSearch.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "students/StudentSave.h"

#include <cstdio>

using namespace vx;
using namespace vx::bench;

namespace {

constexpr int kRounds = 11;
constexpr int kStudents = 20; // read in each timed run

// Working-year students of every kind placed since the first year of the school.
QList<qint64> studentsWithHistory()
{
    QList<qint64> out;
    QSqlQuery q = execQuery(gConn(),
        QStringLiteral("select e.StudentNo from StudentEduDet e where e.Studyyearid = ? and e.StudentNo % 20 = 0 "
                       "and exists (select 1 from StudentEduDet f where f.StudentNo = e.StudentNo "
                       "and f.Studyyearid = (select min(Studyyearid) from StudyYear)) "
                       "order by e.StudentNo limit ?"),
        {kWorkingYear, kStudents});
    while (nextRow(q))
        out << q.value(0).toLongLong();
    if (out.size() < kStudents)
        throw DbError(QStringLiteral("too few students with history"));
    return out;
}

QList<qint64>& students()
{
    static QList<qint64> list;
    return list;
}

void setUp() { students() = studentsWithHistory(); }

Sides sides()
{
    Sides s;
    s.insert(QStringLiteral("dues"), {setUp, [] {
                 const receipts::DuesRule rule(gConn(), workingYearContext());
                 const auto options = receipts::DuesOptions::receipt(receipts::YearScope::WorkingYear, {});
                 for (qint64 no : students()) {
                     if (!receipts::findStudent(gConn(), workingYearContext(), no, false))
                         throw DbError(QStringLiteral("student %1 not found").arg(no));
                     rule.paidFees(no, {});
                     if (rule.openDues(no, options).isEmpty())
                         throw DbError(QStringLiteral("student %1 owes nothing").arg(no));
                 }
             }});
    s.insert(QStringLiteral("ledger"), {setUp, [] {
                 const receipts::DuesRule rule(gConn(), workingYearContext());
                 const auto options = receipts::DuesOptions::receipt(receipts::YearScope::AllYears, {});
                 for (qint64 no : students()) {
                     rule.openDues(no, options);
                     rule.paidFees(no, {});
                 }
             }});
    s.insert(QStringLiteral("detail"), {setUp, [] {
                 for (qint64 no : students())
                     if (!students::loadStudent(no, kWorkingYear))
                         throw DbError(QStringLiteral("student %1 not loaded").arg(no));
             }});
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    int code = 0;
    if (runSideIfAsked(argc, argv, sides(), code))
        return code;
    if (!openSchool(School::New) || !openSchool(School::History))
        return 1;
    std::printf("%d students a year; %d students read a run\n", studentsPerYear(), kStudents);
    reportGrowth(argv[0],
                 {{"dues", "student dues load (all-kinds screen)"},
                  {"ledger", "student ledger (every year)"},
                  {"detail", "student detail load"}},
                 kRounds);
    return exitCode();
}
