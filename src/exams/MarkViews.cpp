#include "exams/MarkViews.h"

#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "exams/ExamValues.h"
#include "exams/GradeBands.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <algorithm>

namespace vx::exams {

namespace {

QString nameKey(const QString& name)
{
    QString k = name;
    while (!k.isEmpty() && k.back().isSpace())
        k.chop(1);
    return k.toCaseFolded();
}

struct SubjectColumns {
    QString name;
    int firstRef = 0;
    QMap<int, QString> subExams; // id -> name
};

const int kLeadCount = 7;

} // namespace

QStringList markViewLeadColumns()
{
    return {QStringLiteral("SNo"),       QStringLiteral("Examid"),      QStringLiteral("Examname"),
            QStringLiteral("AdmissionNo"), QStringLiteral("StudentNo"), QStringLiteral("StudentName"),
            QStringLiteral("DateofBirth")};
}

QStringList markViewTailColumns()
{
    return {QStringLiteral("Total"), QStringLiteral("AttPer"), QStringLiteral("TotalAtt"), QStringLiteral("Result")};
}

MarkView buildMarkView(MarkViewKind kind, const MarkFilter& filter, int studyYearId)
{
    const bool grade = kind == MarkViewKind::Grade;
    QList<GradeBand> bands;
    if (grade) {
        checkBandsApart();
        bands = loadGradeBands();
    }
    // the marks summed per exam, student, subject (and sub-exam) on the server, in cents; names
    // are read once
    const BoundSql s = markSelection(
        QStringLiteral("em.Examid, eme.StudentNo, sm.SubRefID, %1 as subExamid, coalesce(eme.Mark, 0) as Mark")
            .arg(grade ? QStringLiteral("sem.subExamid") : QStringLiteral("0")),
        filter, studyYearId, grade);
    QSqlQuery q = execQuery(gConn(),
                            QStringLiteral("select x.Examid, x.StudentNo, x.SubRefID, x.subExamid, "
                                           "(sum(x.Mark) * 100)::bigint from (%1) as x group by 1, 2, 3, 4")
                                .arg(s.sql),
                            s.values, RowFetch::AllAtOnce);
    QHash<int, QString> subjectNames;
    QSqlQuery sn = execQuery(gConn(), QStringLiteral("select SubRefID, coalesce(subjectName, '') from subjectMaster"), {},
                             RowFetch::AllAtOnce);
    while (nextRow(sn))
        subjectNames.insert(sn.value(0).toInt(), sn.value(1).toString());
    QHash<int, QString> subExamNames;
    if (grade) {
        QSqlQuery se = runQuery(QStringLiteral("select subExamid, coalesce(subExamName, '') from subExamMaster"));
        while (nextRow(se))
            subExamNames.insert(se.value(0).toInt(), se.value(1).toString());
    }

    QHash<QString, SubjectColumns> subjects;
    struct Mark {
        QString subject;
        int subExam;
        Money value;
    };
    QMap<QPair<int, qint64>, MarkViewRow> rows;
    QHash<QPair<int, qint64>, QList<Mark>> marks;
    QList<qint64> students;
    QHash<int, QString> subjectKeys; // SubRefID -> key
    while (nextRow(q)) {
        const QPair<int, qint64> key(q.value(0).toInt(), q.value(1).toLongLong());
        if (!rows.contains(key)) {
            MarkViewRow r;
            r.examId = key.first;
            r.studentNo = key.second;
            rows.insert(key, r);
            students << key.second;
        }
        const int ref = q.value(2).toInt();
        auto known = subjectKeys.constFind(ref);
        if (known == subjectKeys.cend()) {
            const QString name = subjectNames.value(ref);
            known = subjectKeys.insert(ref, nameKey(name));
            SubjectColumns& sc = subjects[*known];
            if (sc.name.isEmpty() || ref < sc.firstRef) {
                sc.firstRef = ref;
                sc.name = name;
            }
        }
        const int subExam = q.value(3).toInt();
        if (grade)
            subjects[*known].subExams.insert(subExam, subExamNames.value(subExam));
        marks[key].append({*known, subExam, Money::fromCents(q.value(4).toLongLong())});
    }

    // what the rows show of each student and exam
    struct Student {
        QString admissionNo, name, sex, className, sectionName, mobile, result;
        QDate dateOfBirth;
        std::optional<Money> attPer, totalAtt;
    };
    QHash<qint64, Student> studentRows;
    if (!students.isEmpty()) {
        QSqlQuery st = execQuery(
            gConn(),
            QStringLiteral("select distinct on (sd.StudentNo) sd.StudentNo, coalesce(sd.applicationNo, ''), "
                           "coalesce(sd.StudentName, ''), sd.DateofBirth, coalesce(sd.Sex, ''), sed.AttPer, sed.totalAtt, "
                           "sed.Result, coalesce(%1, ''), coalesce(%2, ''), coalesce(sd.ContactNo1, '') "
                           "from StudentDetail as sd join StudentEduDet as sed on sed.StudentNo = sd.StudentNo "
                           "and sed.Studyyearid = ? and coalesce(sed.Active, '') <> 'N' "
                           "where sd.StudentNo = any(?::bigint[]) order by sd.StudentNo, sed.StRefNo")
                .arg(levelNameByIdSql(QStringLiteral("sed.ClassID")), levelNameByIdSql(QStringLiteral("sed.SectionID"))),
            {studyYearId, idArray(students)}, RowFetch::AllAtOnce);
        while (nextRow(st)) {
            Student d;
            d.admissionNo = st.value(1).toString();
            d.name = st.value(2).toString();
            d.dateOfBirth = st.value(3).toDate();
            d.sex = st.value(4).toString();
            if (!st.value(5).isNull())
                d.attPer = Money::fromVariant(st.value(5));
            if (!st.value(6).isNull())
                d.totalAtt = Money::fromVariant(st.value(6));
            d.result = st.value(7).isNull() || st.value(7).toString().compare(QLatin1String("P"), Qt::CaseInsensitive) == 0
                           ? QStringLiteral("PROMOTED")
                           : QStringLiteral("FAIL");
            d.className = st.value(8).toString();
            d.sectionName = st.value(9).toString();
            d.mobile = st.value(10).toString();
            studentRows.insert(st.value(0).toLongLong(), d);
        }
    }
    QHash<int, QString> examNames;
    QSqlQuery ex = runQuery(QStringLiteral("select Examid, coalesce(ExamName, '') from ExamMaster"));
    while (nextRow(ex))
        examNames.insert(ex.value(0).toInt(), ex.value(1).toString());
    for (MarkViewRow& r : rows) {
        const Student d = studentRows.value(r.studentNo);
        r.examName = examNames.value(r.examId);
        r.admissionNo = d.admissionNo;
        r.studentName = d.name;
        r.dateOfBirth = d.dateOfBirth;
        r.sex = d.sex;
        r.className = d.className;
        r.sectionName = d.sectionName;
        r.mobile = d.mobile;
        r.attPer = d.attPer;
        r.totalAtt = d.totalAtt;
        r.result = d.result;
    }

    QList<QString> order = subjects.keys();
    std::sort(order.begin(), order.end(), [&](const QString& a, const QString& b) {
        return subjects[a].firstRef != subjects[b].firstRef ? subjects[a].firstRef < subjects[b].firstRef : a < b;
    });
    MarkView view;
    // per subject: its first column and, in the grade view, the columns of its sub-exams
    QHash<QString, int> firstCol;
    QHash<QString, QList<int>> subExamIds;
    for (const QString& k : order) {
        const SubjectColumns& sc = subjects[k];
        firstCol.insert(k, static_cast<int>(view.columns.size()));
        if (grade) {
            for (auto it = sc.subExams.cbegin(); it != sc.subExams.cend(); ++it) {
                view.columns << sc.name + QLatin1Char('-') + it.value();
                subExamIds[k] << it.key();
            }
            view.columns << sc.name + QStringLiteral("-Tot") << sc.name + QStringLiteral("-Grd");
        } else {
            view.columns << sc.name;
        }
    }
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        MarkViewRow& r = it.value();
        r.cells.resize(view.columns.size());
        for (const Mark& m : marks.value(it.key())) {
            const int first = firstCol.value(m.subject);
            const int totalCol = grade ? first + static_cast<int>(subExamIds.value(m.subject).size()) : first;
            if (grade) {
                MarkCell& c = r.cells[first + static_cast<int>(subExamIds.value(m.subject).indexOf(m.subExam))];
                c.value = c.value.value_or(Money()) + m.value;
            }
            MarkCell& t = r.cells[totalCol];
            t.value = t.value.value_or(Money()) + m.value;
            r.total += m.value;
        }
        if (grade) {
            for (const QString& k : order) {
                const int totalCol = firstCol.value(k) + static_cast<int>(subExamIds.value(k).size());
                MarkCell& g = r.cells[totalCol + 1];
                g.isText = true;
                if (r.cells[totalCol].value)
                    g.text = gradeOf(bands, *r.cells[totalCol].value, GradeDomain::All);
            }
        }
        view.rows << r;
    }
    std::stable_sort(view.rows.begin(), view.rows.end(), [grade](const MarkViewRow& a, const MarkViewRow& b) {
        const int byExam = a.examName.compare(b.examName, Qt::CaseInsensitive);
        if (byExam != 0)
            return byExam < 0;
        if (grade) {
            // boys first, girls next, no sex last
            auto rank = [](const QString& sex) {
                return sex.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0   ? 0
                       : sex.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0 ? 1
                       : sex.isEmpty()                                             ? 3
                                                                                   : 2;
            };
            if (rank(a.sex) != rank(b.sex))
                return rank(a.sex) < rank(b.sex);
        }
        const int byName = a.studentName.compare(b.studentName, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : a.studentNo < b.studentNo;
    });
    return view;
}

int markViewColumnCount(const MarkView& view)
{
    return kLeadCount + static_cast<int>(view.columns.size()) + 4;
}

QString markViewHeading(const MarkView& view, int col)
{
    const int pivot = static_cast<int>(view.columns.size());
    if (col < 0 || col >= markViewColumnCount(view))
        return QString();
    if (col < kLeadCount)
        return markViewLeadColumns().at(col);
    if (col < kLeadCount + pivot)
        return view.columns.at(col - kLeadCount);
    return markViewTailColumns().at(col - kLeadCount - pivot);
}

QString markViewText(const MarkView& view, const MarkViewRow& row, int col)
{
    const int pivot = static_cast<int>(view.columns.size());
    switch (col) {
    case 0: return QString();
    case 1: return QString::number(row.examId);
    case 2: return row.examName;
    case 3: return row.admissionNo;
    case 4: return QString::number(row.studentNo);
    case 5: return row.studentName;
    case 6: return row.dateOfBirth.isValid() ? row.dateOfBirth.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    default: break;
    }
    if (col < kLeadCount + pivot) {
        const MarkCell& c = row.cells.value(col - kLeadCount);
        return c.isText ? c.text : c.value ? markText(*c.value) : QString();
    }
    switch (col - kLeadCount - pivot) {
    case 0: return markText(row.total);
    case 1: return row.attPer ? markText(*row.attPer) : QString();
    case 2: return row.totalAtt ? markText(*row.totalAtt) : QString();
    case 3: return row.result;
    default: return QString();
    }
}

void sortMarkView(MarkView& view, const MarkSortKey& first, const MarkSortKey& second)
{
    QList<int> keys;
    for (const MarkSortKey& k : {first, second}) {
        if (k.set() && markViewHeading(view, k.col) == k.heading)
            keys << k.col;
    }
    if (keys.isEmpty())
        return;
    auto compare = [&view](const MarkViewRow& a, const MarkViewRow& b, int col) {
        if (col == 6)
            return a.dateOfBirth < b.dateOfBirth ? -1 : b.dateOfBirth < a.dateOfBirth ? 1 : 0;
        const QString ta = markViewText(view, a, col);
        const QString tb = markViewText(view, b, col);
        const std::optional<Money> na = ta.isEmpty() ? std::nullopt : Money::parse(ta);
        const std::optional<Money> nb = tb.isEmpty() ? std::nullopt : Money::parse(tb);
        if ((na || ta.isEmpty()) && (nb || tb.isEmpty())) {
            if (!na || !nb)
                return na ? 1 : nb ? -1 : 0;
            return *na < *nb ? -1 : *na > *nb ? 1 : 0;
        }
        return ta.compare(tb, Qt::CaseInsensitive);
    };
    std::stable_sort(view.rows.begin(), view.rows.end(), [&](const MarkViewRow& a, const MarkViewRow& b) {
        for (int k : keys) {
            const int c = compare(a, b, k);
            if (c != 0)
                return c < 0;
        }
        return false;
    });
}

void writeBackPlacements(const school::SessionContext& session, const QList<PlacementFigures>& rows)
{
    QList<QVariantList> values;
    for (const PlacementFigures& r : rows) {
        const std::optional<Money> att = r.attPer.trimmed().isEmpty() ? Money() : parseTypedMoney(r.attPer);
        const std::optional<Money> total = r.totalAtt.trimmed().isEmpty() ? Money() : parseTypedMoney(r.totalAtt);
        if (!att || !total)
            throw DbError(QStringLiteral("Invalid Amount"));
        values << QVariantList{r.studentNo, att->toVariant(), total->toVariant(),
                               r.promoted ? QStringLiteral("P") : QStringLiteral("F")};
    }
    runInTransaction(gConn(), [&] {
        for (const QVariantList& v : values)
            executeLogged(gConn(),
                          QStringLiteral("update StudentEduDet set AttPer = ?, totalAtt = ?, Result = ? "
                                         "where StudentNo = ? and Studyyearid = ?"),
                          {v[1], v[2], v[3], v[0], session.studyYearId}, session.logStatements);
    });
}

} // namespace vx::exams
