// The mark list's normal and grade views of one class (selection, pivot, grades and the grid
// fill offscreen) against one hand-written query giving the same per-student subject totals and
// totals, and a class's mark save of one paper (a correction of some marks) against the fastest
// hand-written SQL leaving the same rows. On top of the school with history: ten exam subjects
// a class, three sub-exams, one exam and every placed student's marks in every year, grade
// bands over the subject totals.
#include "BenchSchool.h"
#include "BenchSupport.h"

#include "core/Globals.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/StatementCache.h"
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
#include <algorithm>
#include <cstdio>

using namespace vx;
using namespace vx::bench;

namespace {

constexpr int kRounds = 7;
// Untimed runs of each side before a view's timed rounds: past the server's choice of a plan for
// each statement (it plans the first five runs of a prepared statement for their values) and the
// grid's first fit of the view's columns, so both sides are timed warm.
constexpr int kWarmUps = 6;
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
// total, "85.00|...|850.00". The class's students are chosen first, apart (offset 0): left to the
// planner, it looked each mark's student up after the marks were read. Kept prepared on the
// connection, as the product keeps the view's statement.
QHash<qint64, QString> rawTotals()
{
    QSqlQuery& q = execCached(
        gConn(),
        QStringLiteral("select x.StudentNo, string_agg(x.s::text, '|' order by x.ref) || '|' || sum(x.s)::text "
                       "from (select m.StudentNo, d.SubRefid as ref, sum(m.Mark) as s from ExamMarkEntry m "
                       "join ExamSubjectDet d on d.ExamSubID = m.ExamSubid and d.StudyYearid = ? "
                       "join subjectMaster sm on sm.SubRefID = d.SubRefid and sm.Classid = ? "
                       "join (select e.StudentNo from StudentEduDet e "
                       "join StudentDetail sd on sd.StudentNo = e.StudentNo and coalesce(sd.Active, '') <> 'N' "
                       "where e.Studyyearid = ? and e.ClassID = ? and coalesce(e.Active, '') <> 'N' offset 0) as e "
                       "on e.StudentNo = m.StudentNo "
                       "group by m.StudentNo, d.SubRefid) as x group by x.StudentNo"),
        {kWorkingYear, kClass, kWorkingYear, kClass});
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

// The fastest hand-written SQL leaving the same rows as a mark save, in one transaction: the
// paper's row locked by a statement of its own (a statement reads the marks as they stood when it
// began, so marks read in the locking statement would miss another office's save it waited for),
// its values read there and compared with the listed ones; then one statement that compares each
// student's stored rows with what the list read (how many, the mark, the absent flag: the paper's
// rows grouped by student in one pass) and, only when none differs, updates the marks that differ
// from the listed ones, inserts those listed without a row and writes the paper's values and stamp
// when they or a mark changed. Nothing is written when another office changed a listed mark or the
// paper since the list was read. Bench marks are one row per student, so a listed student with two
// rows is refused rather than replaced. Both kept prepared on the connection, as the product keeps
// its statements.
const char* const kMarkSaveFloorLock =
    "select ExamSubID, coalesce(MaxMark, 0), coalesce(PassMark, 0), ExamDate from ExamSubjectDet "
    "where ExamId = ? and SubExamId = ? and SubRefid = ? and StudyYearid = ? order by ExamSubID limit 1 for update";
const char* const kMarkSaveFloor =
    "with p as (select cast(? as int) as ExamSubID), "
    "n as (select * from unnest(cast(? as int[]), cast(? as numeric[]), cast(? as text[]), cast(? as int[]), "
    "  cast(? as numeric[]), cast(? as text[])) as n(s, m, a, rn, rm, ra)), "
    "x as (select e.StudentNo, count(*) as cn, min(e.Mark) as cm, min(cast(e.absent as text)) as ca "
    "  from ExamMarkEntry as e, p where e.ExamSubid = p.ExamSubID group by e.StudentNo), "
    "go as (select coalesce(bool_and((coalesce(x.cn, 0), x.cm, x.ca) is not distinct from (n.rn, n.rm, n.ra)), true) "
    "  as ok from n left join x on x.StudentNo = n.s), "
    "c as (select n.* from n, go where go.ok and (n.rn = 0 or (n.rm, n.ra) is distinct from (n.m, n.a))), "
    "u as (update ExamMarkEntry as e set Mark = c.m, absent = c.a from c, p where e.ExamSubid = p.ExamSubID "
    "  and e.StudentNo = c.s and c.rn = 1), "
    "i as (insert into ExamMarkEntry (ExamSubid, StudentNo, Mark, absent) select p.ExamSubID, c.s, c.m, c.a from c, p "
    "  where c.rn = 0), "
    "v as (select cast(? as numeric) as mx, cast(? as numeric) as ps, cast(? as timestamp) as dt, cast(? as int) as u), "
    "pap as (update ExamSubjectDet as d set MaxMark = v.mx, PassMark = v.ps, ExamDate = v.dt, userid = v.u, "
    "  LastUpdated = localtimestamp(0) from p, v, go where go.ok and d.ExamSubID = p.ExamSubID "
    "  and ((d.MaxMark, d.PassMark, d.ExamDate) is distinct from (v.mx, v.ps, v.dt) or exists (select 1 from c))) "
    "select ok from go";

} // namespace

int main(int argc, char** argv)
{
    BenchApplication app(argc, argv);
    if (!openSchoolWithLayer(QStringLiteral("exam marks"), 1, addExamLayer,
                             QStringLiteral("ExamMarkEntry, ExamSubjectDet, subjectMaster")))
        return 1;
    try {
        gStudyYearId = QString::number(kWorkingYear);
        gUserId = QStringLiteral("1");
        gShowClass = gShowSection = true;
        const QHash<qint64, QString> raw = rawTotals();
        std::printf("%d students a year; %lld students in class %d\n", studentsPerYear(), qint64(raw.size()), kClass);

        exams::frmExamMarkList w;
        w.selectors->cboClass->setCurrentIndex(w.selectors->cboClass->findText(QStringLiteral("CLASS %1").arg(kClass)));
        w.OptNormalView->setChecked(true);
        const auto warmUp = [&] {
            for (int i = 0; i < kWarmUps; ++i) {
                w.cmdView_Click();
                rawTotals();
            }
        };
        warmUp();
        const auto [normalMs, normalFloor] = pairedRounds(kRounds, [&] { w.cmdView_Click(); }, [&] { rawTotals(); });
        if (!sameTotals("Normal view", gridTotals(w.msfView, false), raw))
            fail(QStringLiteral("Normal view: the totals differ from the raw SQL"));
        const double buildMs = bestOf(kRounds, [&] {
            exams::buildMarkView(gConn(), exams::MarkViewKind::Normal, w.selectors->filter(), kWorkingYear);
        });
        std::printf("  of which selection and pivot %.2f ms\n", buildMs);
        printTarget(QStringLiteral("Normal view"), normalMs, normalFloor, kTarget);

        w.OptNormalView->setChecked(false);
        w.OptGradeView->setChecked(true);
        warmUp();
        const auto [gradeMs, gradeFloor] = pairedRounds(kRounds, [&] { w.cmdView_Click(); }, [&] { rawTotals(); });
        if (!sameTotals("Grade view", gridTotals(w.msfView, true), raw))
            fail(QStringLiteral("Grade view: the totals differ from the raw SQL"));
        const double gradeBuildMs = bestOf(kRounds, [&] {
            exams::buildMarkView(gConn(), exams::MarkViewKind::Grade, w.selectors->filter(), kWorkingYear);
        });
        std::printf("  of which selection, pivot and grades %.2f ms\n", gradeBuildMs);
        printTarget(QStringLiteral("Grade view"), gradeMs, gradeFloor, kTarget);

        // one paper of the class listed and saved with a correction: a mark changed for every
        // tenth student, every twenty-fifth made absent, every twentieth's missing row added
        const int subRef = kClass * 100 + 1;
        const exams::PaperInput paper{{kClass, 0, {1, 1, subRef}}, QStringLiteral("100"), QStringLiteral("35"), kYearFrom};
        const int number = queryValue(gConn(),
                                      QStringLiteral("select ExamSubID from ExamSubjectDet where ExamId = 1 and "
                                                     "SubExamId = 1 and SubRefid = ? and StudyYearid = ?"),
                                      {subRef, kWorkingYear})
                               .toInt();
        // students by their place in the class (their numbers share residues: a class's are one
        // in twelve, which would leave some corrections out)
        QList<qint64> students = raw.keys();
        std::sort(students.begin(), students.end());
        QList<exams::MarkRow> rows;
        QHash<qint64, QVariantList> wanted; // the floor's new marks by student
        QList<qint64> missing;              // their rows deleted before each side, the save adds them
        Money expected;
        for (int place = 0; place < students.size(); ++place) {
            const qint64 s = students.at(place);
            const int base = int(20 + (s + subRef + 1) % 80);
            const bool absent = place % 25 == 7;
            const int mark = absent ? 0 : place % 10 == 3 ? (base + 7) % 100 : base;
            if (place % 20 == 11)
                missing << s;
            rows.append({s, absent ? QStringLiteral("A") : QString::number(mark)});
            wanted.insert(s, {s, mark, absent ? QStringLiteral("Y") : QStringLiteral("N")});
            expected += Money::fromCents(mark * 100);
        }
        const auto restore = [&] {
            execQuery(gConn(),
                      QStringLiteral("with d as (delete from ExamMarkEntry where ExamSubid = ? "
                                     "and StudentNo = any(cast(? as int[]))) "
                                     "update ExamMarkEntry set Mark = 20 + (StudentNo + ? + 1) % 80, absent = 'N' "
                                     "where ExamSubid = ? and StudentNo <> all(cast(? as int[])) "
                                     "and (Mark, absent) is distinct from (20 + (StudentNo + ? + 1) % 80, 'N')"),
                      {number, idArray(missing), subRef, number, idArray(missing), subRef});
        };
        // every column of the paper's row (its time aside) and of its marks
        const auto rowsLeft = [&] {
            return queryValue(gConn(),
                              QStringLiteral("select (select concat_ws('|', ExamSubID, ExamId, SubExamId, SubRefid, MaxMark, "
                                             "PassMark, ExamDate, StudyYearid, userid) from ExamSubjectDet where ExamSubID = ?) "
                                             "|| ':' || (select count(*) || ':' || sum(Mark) || ':' || md5(string_agg(concat_ws("
                                             "'|', ExamSubid, StudentNo, Mark, absent), ',' order by StudentNo)) "
                                             "from ExamMarkEntry where ExamSubid = ?)"),
                              {number, number})
                .toString();
        };
        school::SessionContext session = school::sessionContext();
        exams::MarkList listed;
        QString saved, written;
        WrittenRows left{rowsLeft};
        restore();
        exams::saveMarks(gConn(), session, exams::listMarks(gConn(), kWorkingYear, paper.choice), paper, rows);
        const auto byHand = [&] {
            // each listed student's new mark beside what the list read of his rows
            QList<QVariantList> listedMarks;
            for (const exams::MarkEntryRow& r : listed.rows) {
                const auto mark = wanted.constFind(r.studentNo);
                if (mark == wanted.cend())
                    continue;
                if (r.stored.rows > 1)
                    throw DbError(QStringLiteral("by hand: a listed student has two marks"));
                listedMarks << (*mark + QVariantList{r.stored.rows,
                                                     r.stored.mark ? r.stored.mark->toVariant() : QVariant(),
                                                     r.stored.absent ? QVariant(*r.stored.absent) : QVariant()});
            }
            runInTransaction(gConn(), [&] {
                QSqlQuery& lock = execCached(gConn(), QString::fromLatin1(kMarkSaveFloorLock),
                                             {1, 1, subRef, kWorkingYear});
                if (!nextRow(lock) || !listed.paper || lock.value(0).toInt() != listed.paper->examSubId
                    || Money::fromVariant(lock.value(1)) != listed.paper->maxMark
                    || Money::fromVariant(lock.value(2)) != listed.paper->passMark
                    || lock.value(3).toDate() != listed.paper->examDate)
                    throw DbError(QStringLiteral("by hand: the paper changed since the list was read"));
                const QVariant paperNo = lock.value(0);
                if (!cachedValue(gConn(), QString::fromLatin1(kMarkSaveFloor),
                                 QVariantList{paperNo} + columnArrays(listedMarks, 6)
                                     + QVariantList{QStringLiteral("100"), QStringLiteral("35"),
                                                    QVariant(kYearFrom.startOfDay()), 1})
                         .toBool())
                    throw DbError(QStringLiteral("by hand: a mark changed since the list was read"));
            });
        };
        const auto [saveMs, saveFloor] = pairedRounds(
            kRounds,
            [&] {
                exams::saveMarks(gConn(), session, listed, paper, rows);
                left.into = &saved;
            },
            [&] {
                byHand();
                left.into = &written;
            },
            [&] {
                left();
                restore();
                listed = exams::listMarks(gConn(), kWorkingYear, paper.choice);
            });
        left();
        const QString expectedTail = QStringLiteral(":%1:%2:").arg(rows.size()).arg(expected.toString());
        if (saved != written || !saved.contains(expectedTail))
            fail(QStringLiteral("Mark save: the product left %1, the floor %2").arg(saved, written));
        // a mark changed at another office after the listing: both sides refuse and write nothing
        restore();
        listed = exams::listMarks(gConn(), kWorkingYear, paper.choice);
        const auto withMark = std::find_if(listed.rows.cbegin() + listed.rows.size() / 2, listed.rows.cend(),
                                           [](const exams::MarkEntryRow& r) { return r.stored.rows == 1; });
        if (withMark == listed.rows.cend())
            throw DbError(QStringLiteral("Mark save: no listed student with a mark"));
        execQuery(gConn(), QStringLiteral("update ExamMarkEntry set Mark = Mark + 1 where ExamSubid = ? and StudentNo = ?"),
                  {number, withMark->studentNo});
        const QString before = rowsLeft();
        for (const bool product : {true, false}) {
            bool refused = false;
            try {
                if (product)
                    exams::saveMarks(gConn(), session, listed, paper, rows);
                else
                    byHand();
            } catch (const DbError&) {
                refused = true;
            }
            if (!refused || rowsLeft() != before)
                fail(QStringLiteral("Mark save: the %1 wrote over a mark changed since the listing")
                         .arg(QLatin1String(product ? "product" : "floor")));
        }
        printTarget(QStringLiteral("Mark save of a class"), saveMs, saveFloor, kTarget);
        if (!MessageService::instance().shown().isEmpty())
            fail(QStringLiteral("the window said: %1").arg(MessageService::instance().lastShown()));
    } catch (const DbError& e) {
        fail(e.message());
    }
    return exitCode();
}
