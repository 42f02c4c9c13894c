#include "exams/MarkEntry.h"

#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "exams/ExamValues.h"

#include <QHash>
#include <QSqlQuery>

namespace vx::exams {

namespace {

const QString kPaperOfYear = QStringLiteral(
    "select ExamSubID, coalesce(MaxMark, 0), coalesce(PassMark, 0), ExamDate from ExamSubjectDet "
    "where ExamId = ? and SubExamId = ? and SubRefid = ? and StudyYearid = ? order by ExamSubID limit 1");

QVariantList paperValues(const PaperKey& key, int studyYearId)
{
    return {key.examId, key.subExamId, key.subRefId, studyYearId};
}

} // namespace

std::optional<PaperValues> loadPaper(int studyYearId, const PaperKey& key)
{
    if (!key.complete())
        return std::nullopt;
    QSqlQuery q = runQuery(kPaperOfYear, paperValues(key, studyYearId));
    if (!nextRow(q))
        return std::nullopt;
    return PaperValues{q.value(0).toInt(), Money::fromVariant(q.value(1)), Money::fromVariant(q.value(2)),
                       q.value(3).toDate()};
}

QList<MarkEntryRow> loadMarkEntryRows(int studyYearId, int classId, int sectionId, const PaperKey& key)
{
    const std::optional<PaperValues> paper = loadPaper(studyYearId, key);
    QSqlQuery q = runQuery(
        QStringLiteral("select sd.StudentNo, coalesce(sd.StudentName, ''), m.Mark, coalesce(m.absent, '') "
                       "from StudentEduDet as sed join StudentDetail as sd on sed.StudentNo = sd.StudentNo "
                       "left join lateral (select e.Mark, e.absent from ExamMarkEntry as e "
                       "where e.ExamSubid = ? and e.StudentNo = sd.StudentNo limit 1) as m on true "
                       "where sed.Studyyearid = ? and coalesce(sd.Active, '') <> 'N' and coalesce(sed.Active, '') <> 'N' "
                       "and (? = 0 or sed.ClassID = ?) and (? = 0 or sed.SectionID = ?) "
                       "order by sd.StudentName, sd.StudentNo"),
        {paper ? paper->examSubId : -1, studyYearId, classId, classId, sectionId, sectionId});
    QList<MarkEntryRow> rows;
    while (nextRow(q)) {
        MarkEntryRow row{q.value(0).toLongLong(), q.value(1).toString(), QString()};
        if (q.value(3).toString().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0)
            row.mark = QStringLiteral("A");
        else if (!q.value(2).isNull())
            row.mark = markText(Money::fromVariant(q.value(2)));
        rows << row;
    }
    return rows;
}

QList<SubjectChoice> examSubjects(const SubjectFilter& f)
{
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
    QSqlQuery q = runQuery(sql, values);
    while (nextRow(q))
        out << SubjectChoice{q.value(0).toInt(), q.value(1).toString()};
    return out;
}

QStringList subjectGroups(int classId)
{
    QStringList out;
    QSqlQuery q = runQuery(QStringLiteral("select GroupName from subjectMaster where Classid = ? and GroupName is not null "
                                          "group by GroupName order by GroupName"),
                           {classId});
    while (nextRow(q))
        out << q.value(0).toString();
    return out;
}

QStringList subjectSubGroups(int classId, const QString& group)
{
    QStringList out;
    QSqlQuery q = runQuery(QStringLiteral("select subGroupName from subjectMaster where Classid = ? and GroupName = ?::citext "
                                          "and subGroupName is not null group by subGroupName order by subGroupName"),
                           {classId, group});
    while (nextRow(q))
        out << q.value(0).toString();
    return out;
}

int saveMarks(const school::SessionContext& session, const PaperInput& paper, const QList<MarkRow>& rows)
{
    if (paper.key.examId == 0)
        throw DbError(QStringLiteral("Please Enter Exam Name"));
    if (paper.key.subRefId == 0)
        throw DbError(QStringLiteral("Please Enter the Subject Name"));
    if (paper.key.subExamId == 0)
        throw DbError(QStringLiteral("Please Enter Sub Term Name"));
    const std::optional<Money> maxMark = parseTypedMoney(paper.maxMark);
    const std::optional<Money> passMark = parseTypedMoney(paper.passMark);
    if (!maxMark || !passMark)
        throw DbError(QStringLiteral("Invalid Amount"));
    QList<Mark> marks;
    for (const MarkRow& row : rows) {
        const std::optional<Mark> mark = parseMark(row.mark, *maxMark);
        if (!mark)
            throw DbError(QStringLiteral("Invalid Mark"));
        marks << *mark;
    }
    int number = 0;
    runInTransaction(gConn(), [&] {
        // two workstations saving one new paper make one
        execQuery(gConn(), QStringLiteral("lock table ExamSubjectDet in share row exclusive mode"));
        const QVariant found = queryValue(gConn(), kPaperOfYear, paperValues(paper.key, session.studyYearId));
        if (found.isValid()) {
            number = found.toInt();
        } else {
            do {
                number = static_cast<int>(drawCounter(gConn(), QStringLiteral("ExamSubID"), session.logStatements));
            } while (queryValue(gConn(), QStringLiteral("select 1 from ExamSubjectDet where ExamSubID = ?"), {number})
                         .isValid());
        }
        callProcedureLogged(gConn(), QStringLiteral("sp_InsertExamSubjectDet"),
                            {{QStringLiteral("ExamSubid"), number},
                             {QStringLiteral("Examid"), paper.key.examId},
                             {QStringLiteral("subExamid"), paper.key.subExamId},
                             {QStringLiteral("subRefid"), paper.key.subRefId},
                             {QStringLiteral("MaxMark"), maxMark->toVariant()},
                             {QStringLiteral("PassMark"), passMark->toVariant()},
                             {QStringLiteral("Examdate"), QVariant(paper.examDate.startOfDay())},
                             {QStringLiteral("StudyYearid"), session.studyYearId},
                             {QStringLiteral("userid"), session.userId}},
                            session.logStatements);
        // the listed students' marks replaced at once; a student listed twice keeps the later mark
        QHash<qint64, qsizetype> last;
        for (qsizetype i = 0; i < rows.size(); ++i)
            last.insert(rows[i].studentNo, i);
        QList<qint64> students;
        QVariantList values;
        QVariantList absents;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (last.value(rows[i].studentNo) != i)
                continue;
            students << rows[i].studentNo;
            values << marks[i].value.toVariant();
            absents << (marks[i].absent ? QStringLiteral("Y") : QStringLiteral("N"));
        }
        executeLogged(gConn(), QStringLiteral("delete from ExamMarkEntry where ExamSubid = ? and StudentNo = any(?::bigint[])"),
                      {number, idArray(students)}, session.logStatements);
        executeLogged(gConn(),
                      QStringLiteral("insert into ExamMarkEntry (ExamSubid, StudentNo, Mark, absent) select ?, u.s, u.m, u.a "
                                     "from unnest(?::bigint[], ?::numeric[], ?::text[]) as u(s, m, a)"),
                      {number, idArray(students), arrayText(values), arrayText(absents)}, session.logStatements);
    });
    return number;
}

} // namespace vx::exams
