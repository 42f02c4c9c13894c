/*
 * Lists students with their marks for one exam paper and saves edited marks against that list.
 * listMarks records the choice, the paper's values and each student's stored row count, mark and
 * flag; saveMarks needs that same list back, because it refuses the save when any of these no
 * longer agrees. Inside one transaction it locks the paper, sorts the marks into updates,
 * replacements and inserts, and lets writeMarks compare and write in a single statement. A paper
 * not stored yet gets a new number, and its own row after its marks. The remaining functions read
 * the subjects and groups to choose from.
 */
#include "exams/MarkEntry.h"

#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/Numbering.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/RowFragments.h"
#include "db/Sql.h"
#include "db/StatementCache.h"
#include "exams/ExamValues.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include "school/SessionContext.h"

namespace vx::exams {

// Used both when the choice differs from the listed one and when a row names a student who was not
// listed.
const QString kListChangedRefusal = QStringLiteral(
    "The class, section, exam, sub term or subject was changed after the list was shown: list the students again");
// Used when the paper's own values differ from the list and when a listed student's stored rows
// do.
const QString kMarksChangedRefusal =
    QStringLiteral("These marks were changed at another workstation after you listed them: list them again");

namespace {

// Should several papers fit the key, the lowest ExamSubID is taken each time, so listing and
// saving meet the same one. Nothing may follow the limit, as saveMarks appends "for update" to
// this text.
const QString kPaperOfYear = QStringLiteral(
    "select ExamSubID, coalesce(MaxMark, 0), coalesce(PassMark, 0), ExamDate from ExamSubjectDet "
    "where ExamId = ? and SubExamId = ? and SubRefid = ? and StudyYearid = ? order by ExamSubID limit 1");

QVariantList paperValues(const PaperKey& key, int studyYearId)
{
    // In the order of the question marks in kPaperOfYear.
    return {key.examId, key.subExamId, key.subRefId, studyYearId};
}

std::optional<PaperValues> readPaper(QSqlDatabase db, const QString& sql, int studyYearId, const PaperKey& key)
{
    // Works for the plain and the locking form of kPaperOfYear, which share their parameters and
    // columns.
    QSqlQuery& q = execCached(db, sql, paperValues(key, studyYearId));
    if (!nextRow(q))
        return std::nullopt;
    return PaperValues{q.value(0).toInt(), Money::fromVariant(q.value(1)), Money::fromVariant(q.value(2)),
                       q.value(3).toDate()};
}

// A listed student's saved mark and how it is written: 'U' updates his one stored row, 'R'
// replaces his rows by one, 'I' inserts it.
struct MarkWrite {
    qint64 studentNo = 0;
    Mark mark;
    char kind = 'U';
};

bool sameMark(const StoredMark& was, const Mark& now)
{
    // A student without a row is never the same, so an empty cell is stored as 0 and "N" on the
    // first save. A stored null mark or a lower case flag differs too and is written anew.
    const QString flag = now.absent ? QStringLiteral("Y") : QStringLiteral("N");
    return was.rows == 1 && was.mark == now.value && was.absent == flag;
}

// One statement, after the paper's lock: with check, the listed students' stored rows are
// compared with what the list read (c, go) and nothing is written when one differs; then the
// marks that differ and, with stamp, the paper's values, user and time. Only the parts with work
// are sent. Returns whether the rows were as read.
bool writeMarks(QSqlDatabase db, const school::SessionContext& session, int number, bool check,
                const QList<QVariantList>& read, const QList<MarkWrite>& writes, const QVariantList& stamp)
{
    // Holds the paper's number as one row, so that later parts can use k.p without binding it
    // again. Question marks are filled by position: each part that has them must add its values in
    // the same order as the parts are joined, here number, read, writes, stamp.
    QStringList parts{QStringLiteral("k as (select ?::int as p)")};
    QVariantList values{number};
    QString from = QStringLiteral("k"), guard;
    // The lateral count yields a row even for a student with no stored marks, and "is distinct
    // from" treats two nulls as equal, so (0, null, null) matches itself. A student listed as (1,
    // 45, N) who now has (1, 47, N) makes go.ok false.
    if (check) {
        parts << QStringLiteral("c as (select n.*, x.cn, x.cm, x.ca "
                                "from unnest(?::bigint[], ?::int[], ?::numeric[], ?::text[]) as n(s, rn, rm, ra) "
                                "cross join k cross join lateral (select count(*)::int as cn, min(e.Mark) as cm, "
                                "min(e.absent::text) as ca from ExamMarkEntry as e "
                                "where e.ExamSubid = k.p and e.StudentNo = n.s) as x)")
              << QStringLiteral("go as (select not exists (select 1 from c "
                                "where (c.cn, c.cm, c.ca) is distinct from (c.rn, c.rm, c.ra)) as ok)");
        values << columnArrays(read, 4);
        // Each writing part joins go and carries the guard, so one changed student stops all of
        // them.
        from += QStringLiteral(", go");
        guard = QStringLiteral(" and go.ok");
    }
    QList<QVariantList> rows;
    QSet<char> kinds;
    for (const MarkWrite& w : writes) {
        rows << QVariantList{w.studentNo, w.mark.value.toVariant(), w.mark.absent ? QStringLiteral("Y") : QStringLiteral("N"),
                             QString(QLatin1Char(w.kind))};
        kinds.insert(w.kind);
    }
    if (!rows.isEmpty()) {
        // Evaluated once, for up to three parts that read it.
        parts << QStringLiteral("w as materialized (select * from unnest(?::bigint[], ?::numeric[], ?::text[], ?::text[]) "
                                "as w(s, m, a, kind))");
        values << columnArrays(rows, 4);
    }
    // PostgreSQL runs a writing part of a with clause even if the final select does not read it,
    // and all parts see the rows as they were before the statement. The comparison in c is
    // therefore not disturbed by these writes.
    if (kinds.contains('U'))
        parts << QStringLiteral("upd as (update ExamMarkEntry as e set Mark = w.m, absent = w.a from w, %1 "
                                "where e.ExamSubid = k.p and e.StudentNo = w.s and w.kind = 'U'%2)")
                     .arg(from, guard);
    if (kinds.contains('R'))
        parts << QStringLiteral("del as (delete from ExamMarkEntry as e using w, %1 "
                                "where e.ExamSubid = k.p and e.StudentNo = w.s and w.kind = 'R'%2)")
                     .arg(from, guard);
    // Takes 'R' as well as 'I': a replacement is the delete above plus this insert.
    if (kinds.contains('R') || kinds.contains('I'))
        parts << QStringLiteral("ins as (insert into ExamMarkEntry (ExamSubid, StudentNo, Mark, absent) "
                                "select k.p, w.s, w.m, w.a from w, %1 where w.kind <> 'U'%2)")
                     .arg(from, guard);
    // The stamp holds maximum, pass mark, date and user, in that order.
    if (!stamp.isEmpty()) {
        parts << QStringLiteral("pap as (update ExamSubjectDet as d set MaxMark = ?, PassMark = ?, ExamDate = ?, "
                                "userid = ?, LastUpdated = localtimestamp(0) from %1 where d.ExamSubID = k.p%2)")
                     .arg(from, guard);
        values << stamp;
    }
    // Only k is there: no comparison was asked for and there is nothing to write, as for a new
    // paper saved without students.
    if (parts.size() == 1)
        return true;
    const QString sql = QStringLiteral("with %1 select %2")
                            .arg(parts.join(QStringLiteral(", ")), check ? QStringLiteral("ok from go") : QStringLiteral("true"));
    // False comes from go.ok, and the guard has then kept every part from writing. The statement
    // is logged only once it has taken effect.
    if (!cachedValue(db, sql, values).toBool())
        return false;
    if (session.logStatements)
        logStatement(db, sql, values);
    return true;
}

} // namespace

MarkList listMarks(QSqlDatabase db, int studyYearId, const MarkListChoice& choice)
{
    MarkList list;
    list.listed = true;
    list.choice = choice;
    // Without a complete key, or when no paper is stored for it, list.paper stays empty and the
    // students are still listed.
    if (choice.key.complete())
        list.paper = readPaper(db, kPaperOfYear, studyYearId, choice.key);
    // A class or section of 0 means no restriction, which is why each is bound twice. With no
    // paper, -1 is bound as its number, so students come back with a count of 0 unless rows are
    // stored under -1. A student with several rows shows the lowest mark, and the count of them
    // later makes the save replace them.
    QSqlQuery q = execQuery(
        db,
        QStringLiteral("select sd.StudentNo, coalesce(sd.StudentName, ''), m.n, m.mark, m.absent "
                       "from StudentEduDet as sed join StudentDetail as sd on sed.StudentNo = sd.StudentNo "
                       "cross join lateral (select count(*)::int as n, min(e.Mark) as mark, min(e.absent::text) as absent "
                       "from ExamMarkEntry as e where e.ExamSubid = ? and e.StudentNo = sd.StudentNo) as m "
                       "where sed.Studyyearid = ? and %1 and %2 "
                       "and (? = 0 or sed.ClassID = ?) and (? = 0 or sed.SectionID = ?) "
                       "order by sd.StudentName, sd.StudentNo")
            .arg(activeRow("sd"), activeRow("sed")),
        {list.paper ? list.paper->examSubId : -1, studyYearId, choice.classId, choice.classId, choice.sectionId,
         choice.sectionId});
    while (nextRow(q)) {
        MarkEntryRow row{q.value(0).toLongLong(), q.value(1).toString(), QString(), {q.value(2).toInt()}};
        // Null stays unset instead of becoming 0, because saveMarks sends these values back for an
        // exact comparison.
        if (!q.value(3).isNull())
            row.stored.mark = Money::fromVariant(q.value(3));
        if (!q.value(4).isNull())
            row.stored.absent = q.value(4).toString();
        // The absent flag goes before the mark, which an absent student has as 0. With neither
        // flag nor mark the cell stays empty; the texts written here are ones parseMark reads
        // back.
        if (row.stored.absent && row.stored.absent->compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
            row.mark = QStringLiteral("A");
        else if (row.stored.mark)
            row.mark = markText(*row.stored.mark);
        list.rows << row;
    }
    return list;
}

QList<SubjectChoice> examSubjects(QSqlDatabase db, const SubjectFilter& f)
{
    // A null ExamPaper counts as an exam subject; only "N" is left out. Each condition below is
    // added together with its value, which keeps the question marks and values in step.
    QString sql = QStringLiteral("select SubRefID, coalesce(subjectName, '') from subjectMaster "
                                 "where coalesce(ExamPaper, '') <> 'N'");
    QVariantList values;
    if (f.perClass) {
        sql += QStringLiteral(" and Classid = ?");
        values << f.classId;
    }
    if (f.perSection) {
        sql += QStringLiteral(" and Sectionid = ?");
        values << f.sectionId;
    }
    if (!f.group.isEmpty()) {
        sql += QStringLiteral(" and GroupName = ?::citext");
        values << f.group;
    }
    if (!f.subGroup.isEmpty()) {
        sql += QStringLiteral(" and subGroupName = ?::citext");
        values << f.subGroup;
    }
    sql += QStringLiteral(" order by SubRefID");
    QList<SubjectChoice> out;
    QSqlQuery q = execQuery(db, sql, values);
    while (nextRow(q))
        out << SubjectChoice{q.value(0).toInt(), q.value(1).toString()};
    return out;
}

QStringList subjectGroups(QSqlDatabase db, int classId)
{
    QStringList out;
    QSqlQuery q = execQuery(db, QStringLiteral("select GroupName from subjectMaster where Classid = ? and GroupName is not null "
                                          "group by GroupName order by GroupName"),
                           {classId});
    while (nextRow(q))
        out << q.value(0).toString();
    return out;
}

QStringList subjectSubGroups(QSqlDatabase db, int classId, const QString& group)
{
    QStringList out;
    // The cast to citext makes the group match regardless of case.
    QSqlQuery q = execQuery(db, QStringLiteral("select subGroupName from subjectMaster where Classid = ? and GroupName = ?::citext "
                                          "and subGroupName is not null group by subGroupName order by subGroupName"),
                           {classId, group});
    while (nextRow(q))
        out << q.value(0).toString();
    return out;
}

int saveMarks(QSqlDatabase db, const school::SessionContext& session, const MarkList& listed, const PaperInput& paper,
              const QList<MarkRow>& rows)
{
    const PaperKey& key = paper.choice.key;
    if (key.examId == 0)
        throw DbError(QStringLiteral("Please Enter Exam Name"));
    if (key.subRefId == 0)
        throw DbError(QStringLiteral("Please Enter the Subject Name"));
    if (key.subExamId == 0)
        throw DbError(QStringLiteral("Please Enter Sub Term Name"));
    // The choice compared covers more than the paper's key, so marks listed for one class cannot
    // be saved under another.
    if (!listed.listed || listed.choice != paper.choice)
        throw DbError(kListChangedRefusal);
    const std::optional<Money> maxMark = parseTypedMoney(paper.maxMark);
    const std::optional<Money> passMark = parseTypedMoney(paper.passMark);
    if (!maxMark || !passMark)
        throw DbError(QStringLiteral("Invalid Amount"));
    if (*passMark > *maxMark)
        throw DbError(QStringLiteral("Invalid Mark"));
    // Keeps what the list read for each student, both to recognise unlisted students and to
    // compare with the stored rows.
    QHash<qint64, StoredMark> read;
    for (const MarkEntryRow& r : listed.rows)
        read.insert(r.studentNo, r.stored);
    // a student listed twice keeps the later mark
    QHash<qint64, qsizetype> last;
    // Notes the last row of each student: one at rows 0 and 3 keeps row 3.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!read.contains(rows[i].studentNo))
            throw DbError(kListChangedRefusal);
        last.insert(rows[i].studentNo, i);
    }
    QList<std::pair<qint64, Mark>> saved;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Runs on every row, so an invalid mark refuses the save even where a later row of the
        // same student replaces it.
        const std::optional<Mark> mark = parseMark(rows[i].mark, *maxMark);
        if (!mark)
            throw DbError(QStringLiteral("Invalid Mark"));
        if (last.value(rows[i].studentNo) == i)
            saved.append({rows[i].studentNo, *mark});
    }
    int number = 0;
    runInTransaction(db, [&] {
        // the paper's row lock; a new paper under the table lock, so two workstations make one
        const QString locked = kPaperOfYear + QStringLiteral(" for update");
        std::optional<PaperValues> found = readPaper(db, locked, session.studyYearId, key);
        // Read again under the table lock, because another workstation may have stored the paper
        // since the first read.
        if (!found) {
            lockTable(db, QStringLiteral("ExamSubjectDet"));
            found = readPaper(db, locked, session.studyYearId, key);
        }
        // A paper that was listed must still be there with the same number, values and date. If
        // none was listed but one is found now, this test passes and the comparison in writeMarks
        // decides: the list read 0 rows, so a mark stored since for a student being saved refuses
        // the save.
        if (listed.paper
            && (!found || found->examSubId != listed.paper->examSubId || found->maxMark != listed.paper->maxMark
                || found->passMark != listed.paper->passMark || found->examDate != listed.paper->examDate))
            throw DbError(kMarksChangedRefusal);
        if (found) {
            number = found->examSubId;
        } else {
            // Draws again while the number already belongs to a paper.
            do {
                number = static_cast<int>(drawCounter(db, QStringLiteral("ExamSubID"), session.logStatements));
            } while (queryValue(db, QStringLiteral("select 1 from ExamSubjectDet where ExamSubID = ?"), {number}).isValid());
        }
        // what the list read, and the marks that differ from it (a new paper's number may carry
        // rows of an older paper: each student's are replaced)
        QList<QVariantList> wasRead;
        QList<MarkWrite> writes;
        for (const auto& [studentNo, mark] : saved) {
            // The student is known to be in read, as the rows were checked against it above, so
            // the look-up adds no empty entry.
            const StoredMark& was = read[studentNo];
            wasRead << QVariantList{studentNo, was.rows, was.mark ? was.mark->toVariant() : QVariant(),
                                    was.absent ? QVariant(*was.absent) : QVariant()};
            // For a found paper, a differing mark with 1 stored row is updated, with 0 inserted,
            // and with 2 or more replaced by one.
            if (!found)
                writes.append({studentNo, mark, 'R'});
            else if (!sameMark(was, mark))
                writes.append({studentNo, mark, was.rows == 1 ? 'U' : was.rows == 0 ? 'I' : 'R'});
        }
        const QVariant examDate(paper.examDate.startOfDay());
        // A changed mark alone is enough to renew the paper's user and time. If neither marks nor
        // paper values differ, the stamp stays empty and only the comparison is sent.
        const bool paperChanged = found
                                  && (!writes.isEmpty() || found->maxMark != *maxMark || found->passMark != *passMark
                                      || found->examDate != paper.examDate);
        const QVariantList stamp = paperChanged ? QVariantList{maxMark->toVariant(), passMark->toVariant(), examDate,
                                                               session.userId}
                                                : QVariantList();
        // Called even without writes, so an unchanged save still fails if the stored rows have
        // moved on. A new paper is not compared, since its number was not the one listed.
        if (!writeMarks(db, session, number, found.has_value(), wasRead, writes, stamp))
            throw DbError(kMarksChangedRefusal);
        // The stamp is empty for a new paper; its values, user and year are stored through this
        // call instead, in the same transaction as the marks.
        if (!found)
            callProcedureLogged(db, QStringLiteral("sp_InsertExamSubjectDet"),
                                {{QStringLiteral("ExamSubid"), number},
                                 {QStringLiteral("Examid"), key.examId},
                                 {QStringLiteral("subExamid"), key.subExamId},
                                 {QStringLiteral("subRefid"), key.subRefId},
                                 {QStringLiteral("MaxMark"), maxMark->toVariant()},
                                 {QStringLiteral("PassMark"), passMark->toVariant()},
                                 {QStringLiteral("Examdate"), examDate},
                                 {QStringLiteral("StudyYearid"), session.studyYearId},
                                 {QStringLiteral("userid"), session.userId}},
                                session.logStatements);
    });
    return number;
}

} // namespace vx::exams
