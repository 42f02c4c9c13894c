/*
 * Saves a grid of quickly typed students as one batch and supplies the checks and numbers that the
 * grid needs. A save first looks for an admission number repeated in the batch or held by the
 * register, then goes through the rows in grid order, refusing the first bad one by its grid
 * index. Only then does a transaction open, in which insertNewStudents writes the students, fee
 * dues follow when asked for, and the student number counter is raised. The admission check is
 * shared: its SQL key expression is applied to both sides of the register lookup.
 */
#include "studentmaint/QuickEntryService.h"

#include "studentmaint/NewStudents.h"
#include "studentmaint/PromotionService.h"

#include "db/Connection.h"
#include "db/Levels.h"
#include "db/Sql.h"
#include "db/TextLengths.h"
#include "feesetup/FeeStructureRule.h"
#include "students/StudentSave.h"

#include <algorithm>
#include <vector>

namespace vx::studentmaint {

namespace {

// the rows the save takes: a number and a name
bool rowToSave(const QuickEntryRow& r)
{
    // A row lacking either one is passed over silently, not refused, so half-filled grid rows
    // don't stop a save.
    return !r.name.trimmed().isEmpty() && !r.studentNo.trimmed().isEmpty();
}

} // namespace

qint64 firstQuickEntryNo(QSqlDatabase db)
{
    return students::proposeStudentNo(db);
}

qint64 nextQuickEntryNo(QSqlDatabase db, qint64 above)
{
    // The search starts one past the given number, so with 100 given and 101 held by the register
    // the answer is 102.
    return nextFreeStudentNo(db, above + 1);
}

bool admissionNoTaken(QSqlDatabase db, const QString& admissionNo)
{
    // With a single number no repeat is possible, so only the register can make this true; a blank
    // number is never taken.
    return firstTakenAdmissionNo(db, {admissionNo}).has_value();
}

QString admissionKeySql(const QString& no)
{
    // citext's equality as lowered text: a join over it then sorts or hashes plain text
    return QStringLiteral("lower(btrim(cast(%1 as text)))").arg(no);
}

QString registerAdmissionKeysSql()
{
    // a blank number, matching none, is passed over before it is lowered
    return QStringLiteral("(select %1 as no from StudentDetail as s where octet_length(cast(s.ApplicationNo as text)) > 0)")
        .arg(admissionKeySql(QStringLiteral("s.ApplicationNo")));
}

namespace {

// An admission number as it is compared: trimmed, case folded. Plain ASCII is folded as it is
// read (which is what folding does to it), so a sheet's numbers are compared without a copy.
class AdmissionKey {
public:
    explicit AdmissionKey(const QString& admissionNo) : m_ascii(QStringView(admissionNo).trimmed())
    {
        // One character outside ASCII sends the whole number through Unicode folding into a copy;
        // otherwise the key stays a view and at() folds it.
        if (std::any_of(m_ascii.begin(), m_ascii.end(), [](QChar c) { return c.unicode() >= 128; })) {
            m_folded = m_ascii.toString().toCaseFolded();
            m_ascii = {};
            m_plain = false;
        }
    }
    bool isEmpty() const { return size() == 0; }
    qsizetype size() const { return m_plain ? m_ascii.size() : m_folded.size(); }
    char16_t at(qsizetype i) const
    {
        if (!m_plain)
            return m_folded.at(i).unicode();
        const char16_t u = m_ascii.at(i).unicode();
        return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
    }
    // FNV-1a over the folded text
    quint64 hash() const
    {
        quint64 h = 14695981039346656037ull;
        for (qsizetype i = 0; i < size(); ++i)
            h = (h ^ at(i)) * 1099511628211ull;
        return h;
    }
    // Both sides are read through at(), so a plain key and a folded one compare correctly with
    // each other.
    bool operator==(const AdmissionKey& other) const
    {
        if (size() != other.size())
            return false;
        for (qsizetype i = 0; i < size(); ++i)
            if (at(i) != other.at(i))
                return false;
        return true;
    }

private:
    // Points into the caller's string, which must outlive the key and stay unchanged.
    QStringView m_ascii;
    QString m_folded;
    bool m_plain = true;
};

} // namespace

std::optional<qsizetype> firstRepeatedAdmissionNo(const QStringList& admissionNos)
{
    // the keys in order of their hash, then of place: a repeat follows an equal key of its group
    std::vector<AdmissionKey> keys;
    keys.reserve(admissionNos.size());
    std::vector<std::pair<quint64, qsizetype>> order;
    order.reserve(admissionNos.size());
    for (qsizetype i = 0; i < admissionNos.size(); ++i) {
        keys.emplace_back(admissionNos[i]);
        // Blank numbers may repeat freely and are left out of the order, but their keys stay in
        // the vector so that an index still means a place in the list.
        if (!keys.back().isEmpty())
            order.emplace_back(keys.back().hash(), i);
    }
    std::sort(order.begin(), order.end());
    std::optional<qsizetype> first;
    for (size_t begin = 0, end = 0; begin < order.size(); begin = end) {
        end = begin + 1;
        while (end < order.size() && order[end].first == order[begin].first)
            ++end;
        bool found = false;
        // Equal hashes only nominate candidates; the texts decide. Places ascend within a group,
        // so the first match is the group's earliest repeat, and the smallest over all groups
        // wins: for "A1", "B2", "a1 ", "b2" the result is 2.
        for (size_t j = begin + 1; j < end && !found; ++j)
            for (size_t k = begin; k < j && !found; ++k)
                if (keys[order[k].second] == keys[order[j].second]) {
                    found = true;
                    if (!first || order[j].second < *first)
                        first = order[j].second;
                }
    }
    return first;
}

std::optional<qsizetype> firstTakenAdmissionNo(QSqlDatabase db, const QStringList& admissionNos)
{
    std::optional<qsizetype> first = firstRepeatedAdmissionNo(admissionNos);
    // With nothing but blanks there is nothing to look up, so the query is spared.
    if (std::all_of(admissionNos.begin(), admissionNos.end(), [](const QString& no) { return no.trimmed().isEmpty(); }))
        return first;
    const QVariant held = queryValue(
        db,
        QStringLiteral("select min(a.ord) - 1 from unnest(?::text[]) with ordinality as a(no, ord) join ")
            + registerAdmissionKeysSql() + QStringLiteral(" as held on held.no = ")
            + admissionKeySql(QStringLiteral("a.no")) + QStringLiteral(" where btrim(a.no) <> ''"),
        {arrayText(admissionNos)});
    // Ordinality counts from 1, hence the minus 1 in the query; null means the register holds none
    // of them. The earlier of the two places is kept, so the row named is the first one at fault
    // for either reason.
    if (!held.isNull() && (!first || held.toLongLong() < *first))
        first = held.toLongLong();
    return first;
}

int saveQuickEntry(QSqlDatabase db, const QuickEntry& entry, int studyYearId, int userId, bool log)
{
    if (!entry.sex)
        throw DbError(QStringLiteral("Select Male or Female"));
    QList<NewStudent> students;
    QList<int> gridRows;
    QStringList admissions;
    // Filtered by the same test as the loop below, so that a place in this list equals a place in
    // students.
    for (const QuickEntryRow& r : entry.rows)
        if (rowToSave(r))
            admissions << r.admissionNo;
    const std::optional<qsizetype> taken = firstTakenAdmissionNo(db, admissions);
    const QDate joined = batchJoinDate(db, studyYearId, entry.oldStudents);
    for (int i = 0; i < entry.rows.size(); ++i) {
        const QuickEntryRow& r = entry.rows[i];
        if (!rowToSave(r))
            continue;
        const std::optional<qint64> no = students::studentNumber(r.studentNo);
        if (!no)
            throw RowError(i, QStringLiteral("Please Enter Student No"));
        try {
            checkTextLengths({{QStringLiteral("AdmissionNo"), r.admissionNo.trimmed(), kQuickAdmissionNoLength},
                              {QStringLiteral("StudentName"), r.name.trimmed(), kQuickNameLength}});
        } catch (const DbError& e) {
            // Rethrown with the grid index so the caller can tell which row is too long.
            throw RowError(i, e.message());
        }
        // The size of students is the current row's place among the saved rows: with grid row 1
        // blank, grid row 2 is reached at size 1 and matches a taken place of 1.
        if (taken == students.size())
            throw RowError(i, kAdmissionNoTaken);
        NewStudent s;
        s.studentNo = *no;
        s.detail.insert(QStringLiteral("ApplicationNo"), r.admissionNo.trimmed());
        s.detail.insert(QStringLiteral("Studentname"), r.name.trimmed());
        s.detail.insert(QStringLiteral("Sex"), QString(*entry.sex));
        s.detail.insert(QStringLiteral("DOB"), QDate::currentDate());
        s.detail.insert(QStringLiteral("DOJ"), joined.isValid() ? QVariant(joined) : QVariant());
        s.levels = entry.levels;
        students << s;
        gridRows << i;
    }
    if (students.isEmpty())
        throw DbError(kNothingToSave);

    runInTransaction(db, [&] {
        std::optional<qint64> classId;
        // The levels are indexed from 0, so 3 is the class. A blank or unknown class name leaves
        // classId empty, and the dues are then added without a class.
        if (!entry.levels[3].trimmed().isEmpty()) {
            const QVariant id = queryValue(db, QStringLiteral("select ") + levelIdByNameSql(LevelClass),
                                           {entry.levels[3]});
            if (!id.isNull())
                classId = id.toLongLong();
        }
        // Passed even when no fees are wanted, so the students are always written one by one; each
        // one's dues join the same transaction and roll back with it.
        const auto dues = [&](qint64 studentNo) {
            if (entry.updateFees)
                feesetup::addStudentFeeDues(db, studentNo, classId, studyYearId, userId);
        };
        try {
            insertNewStudents(db, students, studyYearId, userId, log, dues);
        } catch (const RowError& e) {
            // insertNewStudents counts within students, so its index is turned back into the
            // grid's: with grid rows 0 and 2 saved, its row 1 is grid row 2.
            throw RowError(gridRows.value(e.row()), e.message());
        }
        qint64 highest = 0;
        for (const NewStudent& s : students)
            highest = std::max(highest, s.studentNo);
        // The counter only moves up: with 120 as the highest number saved, a Value of 100 becomes
        // 120 and one of 150 stays. The number is bound twice, as text to store and as an integer
        // to compare.
        const QString raise = QStringLiteral("update AccessControl set Value = ? where Accessid = 'StudentNo' "
                                             "and btrim(cast(Value as text)) ~ '^[0-9]{1,18}$' "
                                             "and cast(btrim(cast(Value as text)) as bigint) < ?");
        const QVariantList values{QString::number(highest), highest};
        execQuery(db, raise, values);
        if (log)
            logStatement(db, raise, values);
    });
    return int(students.size());
}

} // namespace vx::studentmaint
