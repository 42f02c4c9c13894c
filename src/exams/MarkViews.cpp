/*
 * Turns the flat mark selection into a table with one row per exam and student and its columns
 * made from the subjects met. Name tables are read first, then one grouped query delivers each
 * row's marks as parallel arrays. While reading, marks are kept against subject numbers, because
 * the columns are known only after the last row. The columns are then laid out, the marks added
 * into their cells, and the rows sorted. The heading, text and sort functions work on the finished
 * view by grid column, and the last function writes typed attendance and results back to the
 * placements.
 */
#include "exams/MarkViews.h"

#include "core/DateText.h"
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

// Only trailing blanks are dropped, so "Maths" and "MATHS " share the key "maths", while a leading
// blank makes a different subject.
QString nameKey(const QString& name)
{
    QString k = name;
    while (!k.isEmpty() && k.back().isSpace())
        k.chop(1);
    return k.toCaseFolded();
}

// A subject can cover several SubRefIDs with one name key. firstRef is the lowest of them met so
// far and name is the spelling that belongs to it; the map keeps sub-exams in id order, which
// becomes their column order.
struct SubjectColumns {
    QString name;
    int firstRef = 0;
    QMap<int, QString> subExams; // id -> name
};

// Must equal the number of entries in markViewLeadColumns() and the fixed cases in markViewText(),
// since the pivot columns are counted from here.
const int kLeadCount = 7;

// The elements of an array's text as the server writes it ("{301,302}"; empty: none), in turn.
class ArrayText {
public:
    // Holds a view and no copy, so the string passed in must outlive this object.
    explicit ArrayText(const QString& text) : m_text(text) {}
    // Returns false with an empty element once the text is used up. "{301,302}" gives 301, then
    // 302, then false; an empty text gives false at once.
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

// A whole number of an array's text; plain digits are read here, anything else by Qt.
int arrayInt(QStringView text)
{
    // Nine digits make at most 999999999, which fits an int, so the loop below can't overflow. An
    // empty text gives 0 through Qt.
    if (text.isEmpty() || text.size() > 9)
        return text.toInt();
    int n = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return text.toInt();
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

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
    // The first column picks the hash (0 subjects, 1 sub-exams, 2 placement entries), so its
    // numbers must match the indexes used below.
    QSqlQuery& n = execCached(db,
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
    // The selection's text stands before the placement subquery in the statement, so its values
    // come first and the year for that subquery is added last.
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
    // the last row's arrays of subjects and sub-exams and their marks' subject numbers and
    // sub-exams
    QString lastRefs, lastSubExams;
    QList<std::pair<int, int>> keys;
    // size() is -1 when the driver can't tell the number of rows, and the max turns that into 0.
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
        // each value read once: a read makes the value again
        const QVariant attPer = q.value(10), totalAtt = q.value(11), result = q.value(12);
        // A null figure stays unset, so its cell is blank and differs from a stored 0.
        if (!attPer.isNull())
            r.attPer = Money::fromVariant(attPer);
        if (!totalAtt.isNull())
            r.totalAtt = Money::fromVariant(totalAtt);
        // Null and "P" in either case count as promoted; any other stored value, an empty text
        // included, shows FAIL.
        r.result = result.isNull() || result.toString().compare(QLatin1String("P"), Qt::CaseInsensitive) == 0
                       ? QStringLiteral("PROMOTED")
                       : QStringLiteral("FAIL");
        const QVariant classId = q.value(13), sectionId = q.value(14);
        if (!classId.isNull())
            r.className = levelNames.value(classId.toInt());
        if (!sectionId.isNull())
            r.sectionName = levelNames.value(sectionId.toInt());
        r.mobile = q.value(15).toString();
        const QString refList = q.value(3).toString();
        const QString subExamList = q.value(4).toString(); // empty in the normal view
        const QString markList = q.value(5).toString();
        // the subjects and sub-exams are found again only when the arrays differ from the last
        // row's (the server hands a student's marks in no set order)
        if (keys.isEmpty() || refList != lastRefs || subExamList != lastSubExams) {
            // keys holds one pair of subject number and sub-exam per array position, so a row with
            // the same arrays as the last only has its marks parsed. A class with refs {301,302}
            // throughout resolves them once and reuses the pairs.
            keys.clear();
            ArrayText refs(refList), subExamIds(subExamList);
            for (QStringView refText; refs.next(refText);) {
                QStringView subExamText;
                // Both arrays come from the same grouped rows, so they are stepped together. In
                // the normal view the sub-exam text is empty, this call yields nothing, and the
                // sub-exam becomes 0.
                subExamIds.next(subExamText);
                const int ref = arrayInt(refText);
                auto known = subjectOfRef.constFind(ref);
                if (known == subjectOfRef.cend()) {
                    const QString name = subjectNames.value(ref);
                    const QString key = nameKey(name);
                    // A new SubRefID whose name key is known joins that subject: 301 "Maths" and
                    // 340 "MATHS " get one number, and their marks add up in one column.
                    auto index = subjectByKey.constFind(key);
                    if (index == subjectByKey.cend()) {
                        index = subjectByKey.insert(key, static_cast<int>(subjects.size()));
                        subjects.append({name, ref, {}});
                    }
                    // Taken after the append, which may move the list's elements and would leave
                    // an earlier reference dangling.
                    SubjectColumns& sc = subjects[*index];
                    // Refs arrive in no set order, so the lowest one takes over both place and
                    // spelling: if 305 is met before 301, the subject ends up sorted and named by
                    // 301.
                    if (ref < sc.firstRef) {
                        sc.firstRef = ref;
                        sc.name = name;
                    }
                    known = subjectOfRef.insert(ref, *index);
                }
                const int subExam = arrayInt(subExamText);
                if (grade && !subjects[*known].subExams.contains(subExam))
                    subjects[*known].subExams.insert(subExam, subExamNames.value(subExam));
                keys.append({*known, subExam});
            }
            lastRefs = refList;
            lastSubExams = subExamList;
        }
        QList<Mark> rowMarks;
        rowMarks.reserve(keys.size());
        ArrayText markTexts(markList);
        for (const auto& [subject, subExam] : keys) {
            QStringView markText;
            markTexts.next(markText);
            // Text that can't be parsed counts as 0, and the query turns a null mark into 0 too.
            // Such a mark still fills its cell, unlike a subject without any mark row.
            rowMarks.append({subject, subExam, Money::parse(markText).value_or(Money())});
        }
        rows.append(std::move(r));
        marks.append(std::move(rowMarks));
    }

    // The subjects themselves stay where they are, because the stored marks refer to them by
    // index; only this list of indexes is sorted.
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
        // In the grade view, MATHS with sub-exams T1 and T2 followed by SCIENCE with T1 gives
        // MATHS columns 0 to 3 (T1, T2, Tot, Grd) and SCIENCE columns 4 to 6. The first columns
        // are 0 and 4, and MATHS has its total at 0 + 2 = 2.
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
    // a value's text is made once and shared by every cell showing it
    QHash<qint64, QString> valueTexts;
    const auto textOf = [&valueTexts](Money value) {
        auto known = valueTexts.constFind(value.cents());
        if (known == valueTexts.cend())
            known = valueTexts.insert(value.cents(), markText(value));
        return *known;
    };
    for (qsizetype i = 0; i < rows.size(); ++i) {
        MarkViewRow& r = rows[i];
        r.cells.resize(view.columns.size());
        // Each mark goes into its subject's total and the row total, and in the grade view into
        // its sub-exam cell too. T1 40 and T2 45 give cells 40 and 45, Tot 85, and 85 towards the
        // row. Starting from an unset value keeps cells without marks blank instead of 0.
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
        // Texts are made only now, when no further mark can change a sum.
        for (MarkCell& c : r.cells)
            if (c.value)
                c.text = textOf(*c.value);
        if (grade) {
            for (int k : order) {
                const int totalCol = firstCol[k] + static_cast<int>(subExamIds[k].size());
                // The grade cell sits right after the total. It is marked as text even when there
                // is no total to grade, and then stays blank.
                MarkCell& g = r.cells[totalCol + 1];
                g.isText = true;
                if (r.cells[totalCol].value)
                    g.text = gradeOf(bands, *r.cells[totalCol].value, GradeDomain::All);
            }
        }
    }
    // by exam name, (grade view) boys first, then name; the exam names (a few) and sexes are
    // ranked once, so a comparison of two rows compares their names alone beyond two numbers,
    // and the rows move once into that order
    QStringList examNames;
    QHash<QString, int> examRank;
    for (const MarkViewRow& r : rows)
        if (!examRank.contains(r.examName)) {
            // The 0 only marks the name as seen; the real rank is set after the names are sorted.
            examRank.insert(r.examName, 0);
            examNames << r.examName;
        }
    std::stable_sort(examNames.begin(), examNames.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    // Names that differ only in case share a rank: "Term 1", "TERM 1" and "Term 2" get 0, 0 and 1,
    // so the rows of the first two are sorted together.
    for (int i = 0, rank = 0; i < examNames.size(); ++i) {
        if (i > 0 && examNames[i].compare(examNames[i - 1], Qt::CaseInsensitive) != 0)
            ++rank;
        examRank[examNames[i]] = rank;
    }
    struct SortRanks {
        int exam = 0;
        int sex = 0;
    };
    QList<SortRanks> ranks;
    ranks.reserve(rows.size());
    for (const MarkViewRow& r : rows) {
        // boys first, girls next, no sex last
        const int sex = !grade                                                         ? 0
                        : r.sex.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0 ? 0
                        : r.sex.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0 ? 1
                        : r.sex.isEmpty()                                             ? 3
                                                                                      : 2;
        // The normal view gives every row the same sex rank, so there the order goes straight from
        // exam to name.
        ranks.append({examRank.value(r.examName), sex});
    }
    QList<int> sorted(rows.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    std::stable_sort(sorted.begin(), sorted.end(), [&rows, &ranks](int i, int j) {
        if (ranks[i].exam != ranks[j].exam)
            return ranks[i].exam < ranks[j].exam;
        if (ranks[i].sex != ranks[j].sex)
            return ranks[i].sex < ranks[j].sex;
        // The student number separates students of the same name. Rows still equal, one student in
        // two exams of equal rank, keep the query's order by exam id.
        const int byName = rows[i].studentName.compare(rows[j].studentName, Qt::CaseInsensitive);
        return byName != 0 ? byName < 0 : rows[i].studentNo < rows[j].studentNo;
    });
    // Moving waits until the sort is done, because the comparison reads the rows. Each index
    // occurs once in sorted, so no row is taken twice.
    view.rows.reserve(rows.size());
    for (int i : sorted)
        view.rows.append(std::move(rows[i]));
    return view;
}

int markViewColumnCount(const MarkView& view)
{
    // The 4 is the number of tail columns: three pivot columns give 7 + 3 + 4 = 14.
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
    // SNo has no text in the view data. The numbers here follow the order of
    // markViewLeadColumns().
    switch (col) {
    case 0: return QString();
    case 1: return QString::number(row.examId);
    case 2: return row.examName;
    case 3: return row.admissionNo;
    case 4: return QString::number(row.studentNo);
    case 5: return row.studentName;
    case 6: return showDate(row.dateOfBirth);
    default: break;
    }
    if (col < kLeadCount + pivot) {
        // A row with fewer cells than the view has columns shows blanks for the rest.
        const qsizetype i = col - kLeadCount;
        if (i >= row.cells.size())
            return QString();
        const MarkCell& c = row.cells.at(i);
        if (c.isText || !c.value)
            return c.text;
        // A null text means none was made for this value yet, so it is formatted here;
        // buildMarkView() normally fills it.
        return c.text.isNull() ? markText(*c.value) : c.text;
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
    // A column number alone could point at something else after a change of view: a key taken as
    // column 8 "SCIENCE" in the normal view is dropped where column 8 reads "MATHS-T2". If no key
    // is left, the rows keep their order.
    QList<int> keys;
    for (const MarkSortKey& k : {first, second}) {
        if (k.set() && markViewHeading(view, k.col) == k.heading)
            keys << k.col;
    }
    if (keys.isEmpty())
        return;
    auto compare = [&view](const MarkViewRow& a, const MarkViewRow& b, int col) {
        // Birth dates are compared as dates and not by their shown text, whose order need not
        // follow the calendar.
        if (col == 6)
            return a.dateOfBirth < b.dateOfBirth ? -1 : b.dateOfBirth < a.dateOfBirth ? 1 : 0;
        const QString ta = markViewText(view, a, col);
        const QString tb = markViewText(view, b, col);
        // Other columns are compared by what the grid shows, so the sort needs no knowledge of
        // each column's type. Text that doesn't parse leaves the number unset.
        const std::optional<Money> na = ta.isEmpty() ? std::nullopt : Money::parse(ta);
        const std::optional<Money> nb = tb.isEmpty() ? std::nullopt : Money::parse(tb);
        // numbers and blanks by value, a blank first
        if ((na || ta.isEmpty()) && (nb || tb.isEmpty())) {
            // An unset optional orders below any value, which puts blanks first: blank, 9, 85,
            // where plain text would put 85 before 9.
            const auto order = na <=> nb;
            return order < 0 ? -1 : order > 0 ? 1 : 0;
        }
        // Reached as soon as one side is neither blank nor a number, such as a name or a grade.
        return ta.compare(tb, Qt::CaseInsensitive);
    };
    std::stable_sort(view.rows.begin(), view.rows.end(), [&](const MarkViewRow& a, const MarkViewRow& b) {
        // The second key is asked only when the first finds two rows equal. When both do, the
        // stable sort leaves them in their previous order, the one from buildMarkView() on a fresh
        // view.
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
    // All figures are parsed before the transaction starts, so one bad entry in the last row
    // throws before any placement is touched.
    QList<QVariantList> values;
    for (const PlacementFigures& r : rows) {
        // Blank input becomes 0 here; an unset result can therefore only mean that the typed text
        // was refused.
        const std::optional<Money> att = r.attPer.trimmed().isEmpty() ? Money() : parseTypedMoney(r.attPer);
        const std::optional<Money> total = r.totalAtt.trimmed().isEmpty() ? Money() : parseTypedMoney(r.totalAtt);
        if (!att || !total)
            throw DbError(QStringLiteral("Invalid Amount"));
        // The student number is stored first but bound fourth below, following the placeholders of
        // the update.
        values << QVariantList{r.studentNo, att->toVariant(), total->toVariant(),
                               r.promoted ? QStringLiteral("P") : QStringLiteral("F")};
    }
    // One transaction covers the whole list, so a failing update takes the earlier ones back with
    // it. The update matches by student and year.
    runInTransaction(db, [&] {
        for (const QVariantList& v : values)
            executeLogged(db,
                          QStringLiteral("update StudentEduDet set AttPer = ?, totalAtt = ?, Result = ? "
                                         "where StudentNo = ? and Studyyearid = ?"),
                          {v[1], v[2], v[3], v[0], session.studyYearId}, session.logStatements);
    });
}

} // namespace vx::exams
