// The mark list's normal and grade views of one class (selection, pivot, grades and the grid
// fill offscreen) against one hand-written query giving the same per-student subject totals and
// totals, and a class's mark save for one paper against the same writes by hand. On top of the
// school with history: ten exam subjects a class, three sub-exams, one exam and every placed
// student's marks in every year, grade bands over the subject totals.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "core/Globals.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "exams/ExamSelectorPanel.h"
#include "exams/MarkEntry.h"
#include "exams/MarkViews.h"
#include "exams/frmExamMarkList.h"
#include "school/SessionContext.h"
#include "ui/Grid.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QHash>
#include <QRadioButton>
#include <cstdio>

using namespace vx;
using namespace vx::bench;

namespace {

constexpr int kRounds = 7;
constexpr double kTarget = 1.5;
constexpr int kClass = 3;

// Subjects c * 100 + k of class c; papers numbered per year, class, subject and sub-exam; marks
// 20 + (s + k + t) % 80 for every student placed in the year.
void addExamLayer()
{
    const char* const statements[] = {
        "insert into ExamMaster (ExamName, Userid) values ('ANNUAL', 1)",
        "insert into subExamMaster (subExamName, Userid) values ('T1', 1), ('T2', 1), ('T3', 1)",
        "insert into subjectMaster (SubRefID, subjectName, GroupName, subGroupName, ExamPaper, Classid) "
        "select c * 100 + k, 'SUBJECT ' || k, 'CORE', 'G' || (k % 3), 'Y', c "
        "from generate_series(1, 12) c, generate_series(1, 10) k",
        "insert into ExamSubjectDet (ExamSubID, ExamId, SubExamId, SubRefid, MaxMark, PassMark, StudyYearid, userid) "
        "select row_number() over (order by y, c, k, t), 1, t, c * 100 + k, 100, 35, y, 1 "
        "from generate_series(1, 5) y, generate_series(1, 12) c, generate_series(1, 10) k, generate_series(1, 3) t",
        "insert into ExamMarkEntry (ExamSubid, StudentNo, Mark, absent) "
        "select d.ExamSubID, e.StudentNo, 20 + (e.StudentNo + d.SubRefid + d.SubExamId) % 80, 'N' "
        "from ExamSubjectDet d join StudentEduDet e on e.Studyyearid = d.StudyYearid and e.ClassID = d.SubRefid / 100",
        "update AccessControl set Value = (select max(ExamSubID) from ExamSubjectDet)::text where Accessid = 'ExamSubID'",
        "insert into MarkGrade (Gradeid, GradeName, SubGroupName, Final, FromMark, ToMark) values "
        "(1, 'C', '', 'N', 0, 149.99), (2, 'B', '', 'N', 150, 199.99), (3, 'A', '', 'N', 200, 300)",
    };
    runInTransaction(gConn(), [&] {
        for (const char* s : statements)
            execQuery(gConn(), QLatin1String(s));
    });
}

// Per student of the class in the working year: the subject totals in SubRefid order and the
// total, "85.00|...|850.00".
QHash<qint64, QString> rawTotals()
{
    QSqlQuery q = execQuery(
        gConn(),
        QStringLiteral("select x.StudentNo, string_agg(x.s::text, '|' order by x.ref) || '|' || sum(x.s)::text "
                       "from (select m.StudentNo, d.SubRefid as ref, sum(m.Mark) as s from ExamMarkEntry m "
                       "join ExamSubjectDet d on d.ExamSubID = m.ExamSubid and d.StudyYearid = ? "
                       "join StudentEduDet e on e.StudentNo = m.StudentNo and e.Studyyearid = ? and e.ClassID = ? "
                       "and coalesce(e.Active, '') <> 'N' "
                       "join StudentDetail sd on sd.StudentNo = m.StudentNo and coalesce(sd.Active, '') <> 'N' "
                       "join subjectMaster sm on sm.SubRefID = d.SubRefid and sm.Classid = ? "
                       "group by m.StudentNo, d.SubRefid) as x group by x.StudentNo"),
        {kWorkingYear, kWorkingYear, kClass, kClass}, RowFetch::AllAtOnce);
    QHash<qint64, QString> out;
    while (nextRow(q))
        out.insert(q.value(0).toLongLong(), q.value(1).toString());
    return out;
}

// The grid's subject totals (the columns named by subject, or "-Tot" in the grade view) and the
// Total of each student row.
QHash<qint64, QString> gridTotals(const Grid* g, bool grade)
{
    QList<int> cols;
    for (int c = 7; c < g->cols() - 3; ++c) {
        const QString h = g->textMatrix(0, c);
        if (h == QLatin1String("Total") || (grade ? h.endsWith(QLatin1String("-Tot")) : !h.contains(QLatin1Char('-'))))
            cols << c;
    }
    QHash<qint64, QString> out;
    for (int r = 1; r < g->rows(); ++r) {
        if (!g->rowKey(r).isValid())
            continue;
        QStringList values;
        for (int c : cols)
            values << Money::fromText(g->textMatrix(r, c)).toString();
        out.insert(g->rowKey(r).toLongLong(), values.join(QLatin1Char('|')));
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!openSchool(School::History))
        return 1;
    MessageService::instance().clearShown();
    MessageService::instance().setScripted(true);
    try {
        addLayer(QStringLiteral("exam marks"), 1, [] {
            addExamLayer();
            execQuery(gConn(), QStringLiteral("analyze ExamMarkEntry, ExamSubjectDet, subjectMaster"));
        });
        gStudyYearId = QString::number(kWorkingYear);
        gUserId = QStringLiteral("1");
        gShowClass = gShowSection = true;
        const QHash<qint64, QString> raw = rawTotals();
        std::printf("%d students a year; %lld students in class %d\n", studentsPerYear(), qint64(raw.size()), kClass);

        exams::frmExamMarkList w;
        w.selectors->cboClass->setCurrentIndex(w.selectors->cboClass->findText(QStringLiteral("CLASS %1").arg(kClass)));
        w.OptNormalView->setChecked(true);
        const auto [normalMs, normalFloor] = bestOfBoth(kRounds, [&] { w.cmdView_Click(); }, [&] { rawTotals(); });
        if (!sameTotals("Normal view", gridTotals(w.msfView, false), raw))
            fail(QStringLiteral("Normal view: the totals differ from the raw SQL"));
        const double buildMs = bestOf(kRounds, [&] {
            exams::buildMarkView(exams::MarkViewKind::Normal, w.selectors->filter(), kWorkingYear);
        });
        std::printf("  of which selection and pivot %.2f ms\n", buildMs);
        printTarget(QStringLiteral("Normal view"), normalMs, normalFloor, kTarget);

        w.OptNormalView->setChecked(false);
        w.OptGradeView->setChecked(true);
        const auto [gradeMs, gradeFloor] = bestOfBoth(kRounds, [&] { w.cmdView_Click(); }, [&] { rawTotals(); });
        if (!sameTotals("Grade view", gridTotals(w.msfView, true), raw))
            fail(QStringLiteral("Grade view: the totals differ from the raw SQL"));
        const double gradeBuildMs = bestOf(kRounds, [&] {
            exams::buildMarkView(exams::MarkViewKind::Grade, w.selectors->filter(), kWorkingYear);
        });
        std::printf("  of which selection, pivot and grades %.2f ms\n", gradeBuildMs);
        printTarget(QStringLiteral("Grade view"), gradeMs, gradeFloor, kTarget);

        // one paper of the class: every student's mark saved again
        QList<exams::MarkRow> rows;
        QList<qint64> students;
        for (auto it = raw.cbegin(); it != raw.cend(); ++it) {
            rows.append({it.key(), QString::number(30 + it.key() % 70)});
            students << it.key();
        }
        const exams::PaperInput paper{{1, 1, kClass * 100 + 1}, QStringLiteral("100"), QStringLiteral("35"), kYearFrom};
        school::SessionContext session = school::sessionContext();
        const QVariantList marks{idArray(students), arrayText([&] {
                                     QVariantList v;
                                     for (const exams::MarkRow& r : rows)
                                         v << r.mark;
                                     return v;
                                 }())};
        int number = 0;
        const auto [saveMs, saveFloor] = bestOfBoth(
            kRounds, [&] { number = exams::saveMarks(session, paper, rows); },
            [&] {
                runInTransaction(gConn(), [&] {
                    execQuery(gConn(), QStringLiteral("lock table ExamSubjectDet in share row exclusive mode"));
                    const QVariant id = queryValue(gConn(),
                                                   QStringLiteral("select ExamSubID from ExamSubjectDet where ExamId = 1 and "
                                                                  "SubExamId = 1 and SubRefid = ? and StudyYearid = ?"),
                                                   {kClass * 100 + 1, kWorkingYear});
                    execQuery(gConn(), QStringLiteral("update ExamSubjectDet set MaxMark = 100, PassMark = 35 where ExamSubID = ?"),
                              {id});
                    execQuery(gConn(), QStringLiteral("delete from ExamMarkEntry where ExamSubid = ? and StudentNo = any(?::bigint[])"),
                              {id, marks[0]});
                    execQuery(gConn(), QStringLiteral("insert into ExamMarkEntry (ExamSubid, StudentNo, Mark, absent) "
                                                      "select ?, s, m, 'N' from unnest(?::bigint[], ?::numeric[]) as u(s, m)"),
                              {id, marks[0], marks[1]});
                });
            });
        const QVariant saved = queryValue(gConn(),
                                          QStringLiteral("select count(*) || '|' || sum(Mark) from ExamMarkEntry where ExamSubid = ?"),
                                          {number});
        Money expected;
        for (const exams::MarkRow& r : rows)
            expected += Money::fromText(r.mark);
        if (saved.toString() != QStringLiteral("%1|%2").arg(rows.size()).arg(expected.toString()))
            fail(QStringLiteral("Mark save: the paper holds %1").arg(saved.toString()));
        printTarget(QStringLiteral("Mark save of a class"), saveMs, saveFloor, kTarget);
        if (!MessageService::instance().shown().isEmpty())
            fail(QStringLiteral("the window said: %1").arg(MessageService::instance().lastShown()));
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
