#include "exams/MarkViews.h"

#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Rights.h"
#include "db/RowFragments.h"
#include "db/Sql.h"
#include "db/StatementCache.h"
#include "exams/ExamValues.h"
#include "exams/GradeBands.h"

#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <algorithm>
#include <numeric>
#include "school/SessionContext.h"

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

// The elements of an array's text as the server writes it ("{301,302}"; empty: none), in turn.
class ArrayText {
public:
    explicit ArrayText(const QString& text) : m_text(text) {}
    bool next(QStringView& element)
    {
        while (m_at < m_text.size() && (m_text[m_at] == u'{' || m_text[m_at] == u',' || m_text[m_at] == u'}'))
            ++m_at;
        const qsizetype start = m_at;
        while (m_at < m_text.size() && m_text[m_at] != u',' && m_text[m_at] != u'}')
            ++m_at;
        element = QStringView(m_text).mid(start, m_at - start);
        return m_at > start;
    }

private:
    QStringView m_text;
    qsizetype m_at = 0;
};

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

MarkView buildMarkView(QSqlDatabase db, MarkViewKind kind, const MarkFilter& filter, int studyYearId)
{
    const bool grade = kind == MarkViewKind::Grade;
    QList<GradeBand> bands;
    if (grade)
        bands = loadGradeBandsApart(db);
    // the names of subjects, sub-exams and placement entries, read once, before the marks (their
    // rows come one by one)
    QHash<int, QString> names[3];
    QSqlQuery n = execQuery(db,
        QStringLiteral("select 0, SubRefID, coalesce(subjectName, '') from subjectMaster union all "
                       "select 1, subExamid, coalesce(subExamName, '') from subExamMaster union all "
                       "select 2, StGroupDetid, coalesce(StGroupDetName, '') from StGroupDet"));
    while (nextRow(n))
        names[n.value(0).toInt()].insert(n.value(1).toInt(), n.value(2).toString());
    const QHash<int, QString>& subjectNames = names[0];
    const QHash<int, QString>& subExamNames = names[1];
    const QHash<int, QString>& levelNames = names[2];
    // one row per exam and student: his marks as arrays of subjects, sub-exams (grade view) and
    // marks (added up below; the server writes arrays faster than one text joined per mark),
    // grouped by student first (it sorts the marks faster that way), and the student as the
    // row shows him, from his first active placement of the year (the birth date read as a
    // date: a timestamp costs a local time conversion per row)
    const BoundSql s = markSelection(
        QStringLiteral("em.Examid, eme.StudentNo, sm.SubRefID, %1 as subExamid, coalesce(eme.Mark, 0) as Mark")
            .arg(grade ? QStringLiteral("sem.subExamid") : QStringLiteral("0")),
        filter, studyYearId, grade);
    QVariantList values = s.values;
    values << studyYearId;
    // kept prepared: the server plans it once, not at each view
    QSqlQuery& q = execCached(
        db,
        QStringLiteral("select a.Examid, coalesce(em.ExamName, ''), a.StudentNo, a.refs, a.subExams, a.marks, "
                       "coalesce(st.applicationNo, ''), coalesce(st.StudentName, ''), cast(st.DateofBirth as date), "
                       "coalesce(st.Sex, ''), st.AttPer, st.totalAtt, st.Result, st.ClassID, st.SectionID, "
                       "coalesce(st.ContactNo1, '') "
                       "from (select x.StudentNo, x.Examid, array_agg(x.SubRefID) as refs, %3 as subExams, "
                       "array_agg(x.Mark) as marks from (%1) as x group by 1, 2) as a "
                       "left join ExamMaster as em on em.Examid = a.Examid "
                       "left join lateral (select sd.applicationNo, sd.StudentName, sd.DateofBirth, sd.Sex, sed.AttPer, "
                       "sed.totalAtt, sed.Result, sed.ClassID, sed.SectionID, sd.ContactNo1 "
                       "from StudentDetail as sd join StudentEduDet as sed on sed.StudentNo = sd.StudentNo "
                       "and sed.Studyyearid = ? and %2 "
                       "where sd.StudentNo = a.StudentNo order by sed.StRefNo limit 1) as st on true "
                       "order by a.Examid, a.StudentNo")
            .arg(s.sql, activeRow("sed"),
                 grade ? QStringLiteral("array_agg(x.subExamid)") : QStringLiteral("null::int[]")),
        values);

    // subjects by name key, each numbered in the order met; a SubRefID's number is found once
    QList<SubjectColumns> subjects;
    QHash<QString, int> subjectByKey;
    QHash<int, int> subjectOfRef;
    struct Mark {
        int subject;
        int subExam;
        Money value;
    };
    QList<MarkViewRow> rows;
    QList<QList<Mark>> marks; // per row
    // per subject array met: its sub-exam array and their marks' subject numbers and sub-exams
    struct MarkKeys {
        QString subExams;
        QList<std::pair<int, int>> keys;
    };
    QHash<QString, MarkKeys> keysOfArrays;
    rows.reserve(std::max(q.size(), 0));
    marks.reserve(rows.capacity());
    while (nextRow(q)) {
        MarkViewRow r;
        r.examId = q.value(0).toInt();
        r.examName = q.value(1).toString();
        r.studentNo = q.value(2).toLongLong();
        r.admissionNo = q.value(6).toString();
        r.studentName = q.value(7).toString();
        r.dateOfBirth = q.value(8).toDate();
        r.sex = q.value(9).toString();
        if (!q.value(10).isNull())
            r.attPer = Money::fromVariant(q.value(10));
        if (!q.value(11).isNull())
            r.totalAtt = Money::fromVariant(q.value(11));
        r.result = q.value(12).isNull() || q.value(12).toString().compare(QLatin1String("P"), Qt::CaseInsensitive) == 0
                       ? QStringLiteral("PROMOTED")
                       : QStringLiteral("FAIL");
        if (!q.value(13).isNull())
            r.className = levelNames.value(q.value(13).toInt());
        if (!q.value(14).isNull())
            r.sectionName = levelNames.value(q.value(14).toInt());
        r.mobile = q.value(15).toString();
        const QString refList = q.value(3).toString();
        const QString subExamList = q.value(4).toString(); // empty in the normal view
        const QString markList = q.value(5).toString();
        // the subjects and sub-exams are found once for arrays met before (a class's students
        // mostly sit the same papers)
        MarkKeys& met = keysOfArrays[refList];
        QList<std::pair<int, int>>& keys = met.keys;
        if (keys.isEmpty() || met.subExams != subExamList) {
            keys.clear();
            ArrayText refs(refList), subExamIds(subExamList);
            for (QStringView refText; refs.next(refText);) {
                QStringView subExamText;
                subExamIds.next(subExamText);
                const int ref = refText.toInt();
                auto known = subjectOfRef.constFind(ref);
                if (known == subjectOfRef.cend()) {
                    const QString name = subjectNames.value(ref);
                    const QString key = nameKey(name);
                    auto index = subjectByKey.constFind(key);
                    if (index == subjectByKey.cend()) {
                        index = subjectByKey.insert(key, static_cast<int>(subjects.size()));
                        subjects.append({name, ref, {}});
                    }
                    SubjectColumns& sc = subjects[*index];
                    if (ref < sc.firstRef) {
                        sc.firstRef = ref;
                        sc.name = name;
                    }
                    known = subjectOfRef.insert(ref, *index);
                }
                const int subExam = subExamText.toInt();
                if (grade && !subjects[*known].subExams.contains(subExam))
                    subjects[*known].subExams.insert(subExam, subExamNames.value(subExam));
                keys.append({*known, subExam});
            }
            met.subExams = subExamList;
        }
        QList<Mark> rowMarks;
        rowMarks.reserve(keys.size());
        ArrayText markTexts(markList);
        for (const auto& [subject, subExam] : keys) {
            QStringView markText;
            markTexts.next(markText);
            rowMarks.append({subject, subExam, Money::parse(markText).value_or(Money())});
        }
        rows.append(std::move(r));
        marks.append(std::move(rowMarks));
    }

    QList<int> order(subjects.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return subjects[a].firstRef != subjects[b].firstRef ? subjects[a].firstRef < subjects[b].firstRef
                                                            : nameKey(subjects[a].name) < nameKey(subjects[b].name);
    });
    MarkView view;
    // per subject: its first column and, in the grade view, its sub-exams in column order
    QList<int> firstCol(subjects.size());
    QList<QList<int>> subExamIds(subjects.size());
    for (int k : order) {
        const SubjectColumns& sc = subjects[k];
        firstCol[k] = static_cast<int>(view.columns.size());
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
    for (qsizetype i = 0; i < rows.size(); ++i) {
        MarkViewRow& r = rows[i];
        r.cells.resize(view.columns.size());
        for (const Mark& m : marks[i]) {
            const int first = firstCol[m.subject];
            const int totalCol = grade ? first + static_cast<int>(subExamIds[m.subject].size()) : first;
            if (grade) {
                MarkCell& c = r.cells[first + static_cast<int>(subExamIds[m.subject].indexOf(m.subExam))];
                c.value = c.value.value_or(Money()) + m.value;
            }
            MarkCell& t = r.cells[totalCol];
            t.value = t.value.value_or(Money()) + m.value;
            r.total += m.value;
        }
        if (grade) {
            for (int k : order) {
                const int totalCol = firstCol[k] + static_cast<int>(subExamIds[k].size());
                MarkCell& g = r.cells[totalCol + 1];
                g.isText = true;
                if (r.cells[totalCol].value)
                    g.text = gradeOf(bands, *r.cells[totalCol].value, GradeDomain::All);
            }
        }
    }
    // by exam name, (grade view) boys first, then name; the rows move once into that order
    QList<int> sorted(rows.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(), [&rows, grade](int i, int j) {
        const MarkViewRow& a = rows[i];
        const MarkViewRow& b = rows[j];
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
    view.rows.reserve(rows.size());
    for (int i : sorted)
        view.rows.append(std::move(rows[i]));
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
        const qsizetype i = col - kLeadCount;
        if (i >= row.cells.size())
            return QString();
        const MarkCell& c = row.cells.at(i);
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
        // numbers and blanks by value, a blank first
        if ((na || ta.isEmpty()) && (nb || tb.isEmpty())) {
            const auto order = na <=> nb;
            return order < 0 ? -1 : order > 0 ? 1 : 0;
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

void writeBackPlacements(QSqlDatabase db, const school::SessionContext& session, const QList<PlacementFigures>& rows)
{
    requireEditRight();
    QList<QVariantList> values;
    for (const PlacementFigures& r : rows) {
        const std::optional<Money> att = r.attPer.trimmed().isEmpty() ? Money() : parseTypedMoney(r.attPer);
        const std::optional<Money> total = r.totalAtt.trimmed().isEmpty() ? Money() : parseTypedMoney(r.totalAtt);
        if (!att || !total)
            throw DbError(QStringLiteral("Invalid Amount"));
        values << QVariantList{r.studentNo, att->toVariant(), total->toVariant(),
                               r.promoted ? QStringLiteral("P") : QStringLiteral("F")};
    }
    runInTransaction(db, [&] {
        for (const QVariantList& v : values)
            executeLogged(db,
                          QStringLiteral("update StudentEduDet set AttPer = ?, totalAtt = ?, Result = ? "
                                         "where StudentNo = ? and Studyyearid = ?"),
                          {v[1], v[2], v[3], v[0], session.studyYearId}, session.logStatements);
    });
}

} // namespace vx::exams
