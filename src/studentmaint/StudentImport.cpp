#include "studentmaint/StudentImport.h"

#include "studentmaint/NewStudents.h"
#include "studentmaint/QuickEntryService.h"
#include "students/PlacementService.h"

#include "db/Connection.h"
#include "db/QueryRows.h"
#include "output/ExcelExport.h"
#include "students/TextValues.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

namespace vx::studentmaint {

namespace {

enum ImportColumn {
    ImpStudentNo = 0,
    ImpAdmissionNo = 1,
    ImpName = 2,
    ImpDob = 14,
    ImpSex = 15,
    ImpRegNo = 26,
    ImpClass = 31,
    ImpSection = 32,
    ImpConcess = 33,
};

// The text columns and the SP_InsertStudentDetail parameter each one fills, with its length.
struct TextColumn {
    int column;
    const char* param;
    int maxLength;
};

constexpr std::array<TextColumn, 30> kTextColumns{{
    {1, "ApplicationNo", 20}, {2, "Studentname", 60}, {3, "Address1", 60},   {4, "Address2", 60},
    {5, "Address3", 60},      {6, "City", 40},        {7, "State", 40},      {8, "Pincode", 10},
    {9, "FatherName", 50},    {10, "MotherName", 50}, {11, "ContactNo1", 20}, {12, "ContactNo2", 20},
    {13, "BloodGroup", 10},   {16, "Caste", 50},      {17, "Community", 50}, {18, "Religion", 50},
    {19, "Nationality", 50},  {20, "AadharNo", 20},   {21, "EMISNo", 30},    {22, "RCard", 50},
    {23, "BankAcName", 50},   {24, "ifscCode", 50},   {25, "BankAcNo", 50},  {27, "Markind1", 60},
    {28, "MarkInd2", 60},     {29, "Ht", 10},         {30, "Wt", 10},        {ImpClass, nullptr, 60},
    {ImpSection, nullptr, 60}, {ImpConcess, nullptr, 50}}};

// Each column's longest text, -1 for a column that is not text.
constexpr std::array<int, kImportColumns> kMaxLengths = [] {
    std::array<int, kImportColumns> l{};
    l.fill(-1);
    for (const TextColumn& c : kTextColumns)
        l[c.column] = c.maxLength;
    return l;
}();

const SheetCell kNoCell;

// A cell of the row, read in place; an empty one past its end.
const SheetCell& cellAt(const QList<SheetCell>& row, int column)
{
    return column < row.size() ? row[column] : kNoCell;
}

// A cell's text trimmed: read in place when it has no blank at either end (most cells), else
// trimmed into spare.
const QString& trimmedCell(const QList<SheetCell>& row, int column, QString& spare)
{
    const QString& text = cellAt(row, column).text;
    if (text.isEmpty() || (!text.front().isSpace() && !text.back().isSpace()))
        return text;
    spare = text.trimmed();
    return spare;
}

QString cellText(const QList<SheetCell>& row, int column)
{
    QString spare;
    return trimmedCell(row, column, spare);
}

// A birth date: the cell's date, else dd/MM/yyyy or yyyy-MM-dd text; nullopt for anything else.
std::optional<QDate> birthDate(const SheetCell& cell)
{
    if (cell.date.isValid())
        return cell.date;
    const QString t = cell.text.trimmed();
    if (t.isEmpty())
        return QDate();
    for (const char* format : {"dd/MM/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

// Whether one cell of a row passes; a student number also unless the earlier rows hold it, when
// they are given.
bool cellPasses(const QList<SheetCell>& row, int column, const QSet<qint64>* earlier)
{
    const int maxLength = kMaxLengths[column];
    if (maxLength < 0 && column != ImpStudentNo && column != ImpDob && column != ImpRegNo)
        return true;
    // a text within its length before trimming is within it after
    const QString& raw = cellAt(row, column).text;
    if (maxLength >= 0 && column != ImpName && raw.size() <= maxLength)
        return true;
    QString spare;
    const QString& t = trimmedCell(row, column, spare);
    switch (column) {
    case ImpStudentNo: {
        const std::optional<qint64> no = students::studentNumber(t);
        return no && *no > 0 && !(earlier && earlier->contains(*no));
    }
    case ImpDob:
        return birthDate(cellAt(row, ImpDob)).has_value();
    case ImpRegNo:
        return t.isEmpty() || students::studentNumber(t).has_value();
    default:
        break;
    }
    return maxLength < 0 || (t.size() <= maxLength && !(column == ImpName && t.isEmpty()));
}

NewStudent studentOf(const QList<SheetCell>& row, const QDate& joined)
{
    NewStudent s;
    s.studentNo = *students::studentNumber(cellText(row, ImpStudentNo));
    for (const TextColumn& c : kTextColumns)
        if (c.param)
            s.detail.insert(QLatin1String(c.param), cellText(row, c.column));
    const QDate dob = *birthDate(cellAt(row, ImpDob));
    s.detail.insert(QStringLiteral("DOB"), dob.isValid() ? QVariant(dob) : QVariant());
    s.detail.insert(QStringLiteral("DOJ"), joined.isValid() ? QVariant(joined) : QVariant());
    const QString sex = cellAt(row, ImpSex).text;
    s.detail.insert(QStringLiteral("Sex"), sex.isEmpty() ? QStringLiteral("M") : sex.left(1));
    const QString regNo = cellText(row, ImpRegNo);
    s.detail.insert(QStringLiteral("RegNo"), regNo.isEmpty() ? qint64(0) : *students::studentNumber(regNo));
    s.levels[3] = cellText(row, ImpClass);
    s.levels[4] = cellText(row, ImpSection);
    s.concessName = cellText(row, ImpConcess);
    return s;
}

// Where a refusal lies: "Sheet1 row 5" (the sheet's own numbering), with a column ", column C".
QString placeText(int sheetRow, std::optional<int> column = std::nullopt)
{
    QString place = QStringLiteral("%1 row %2").arg(kImportSheetName).arg(sheetRow);
    if (column)
        place += QStringLiteral(", column ") + excelColumnName(*column);
    return place;
}

// Whether a column's cells are sent as text: class and section go as their entries' keys.
bool sentAsText(int column)
{
    return column != ImpClass && column != ImpSection;
}

const QString kMale = QStringLiteral("M");

// Names looked up without a copy.
struct TextHash {
    using is_transparent = void;
    size_t operator()(QStringView text) const { return qHash(text); }
};

bool sameValue(const QString& a, const QString& b)
{
    return a.isNull() == b.isNull() && a == b;
}

bool sameValue(qint64 a, qint64 b)
{
    return a == b;
}

bool sameValue(const QDate& a, const QDate& b)
{
    return a == b;
}

// A value bound once for every row: an empty cell NULL.
QVariant boundValue(const QString& text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

QVariant boundValue(qint64 n)
{
    return n;
}

QVariant boundValue(const QDate& date)
{
    return date.isValid() ? QVariant(date) : QVariant(QMetaType::fromType<QDate>());
}

// The sheet's columns as the statement reads them: arrays unnested together into the rows r, and
// values every row shares, bound where they are used.
struct SentRows {
    QStringList arrays, names;
    QVariantList arrayValues;
    QHash<QString, std::pair<QString, QVariant>> shared; // by name: type and value
};

// A statement written in order, each value bound beside the text holding its ?.
struct Statement {
    QString sql;
    QVariantList values;

    void add(const QString& text, const QVariantList& bound = {})
    {
        Q_ASSERT(text.count(QLatin1Char('?')) == bound.size());
        sql += text;
        values += bound;
    }
    // A column of the sheet: r's own, or the value every row shares.
    void column(const SentRows& sent, const QString& name)
    {
        const auto shared = sent.shared.constFind(name);
        if (shared == sent.shared.constEnd())
            add(name);
        else
            add(QStringLiteral("cast(? as %1)").arg(shared->first), {shared->second});
    }
};

// One column as the statement takes it: the value every row shares, bound once, or from the
// first row that differs an array of every row's value.
template <typename T>
class SentColumn {
public:
    SentColumn(QString name, QString type, qsizetype rows)
        : m_name(std::move(name)), m_type(std::move(type)), m_rows(rows)
    {
    }

    void add(const T& value)
    {
        if (m_count == 0)
            m_first = value;
        else if (!m_array && !sameValue(value, m_first)) {
            m_array.emplace(m_rows * 8);
            for (qsizetype i = 0; i < m_count; ++i)
                m_array->add(m_first);
        }
        if (m_array)
            m_array->add(value);
        ++m_count;
    }

    void sendTo(SentRows& sent)
    {
        if (m_array) {
            sent.arrays << QStringLiteral("?::%1[]").arg(m_type);
            sent.names << m_name;
            sent.arrayValues << m_array->take();
        } else {
            sent.shared.insert(m_name, {m_type, boundValue(m_first)});
        }
    }

private:
    QString m_name, m_type;
    qsizetype m_rows, m_count = 0;
    T m_first{};
    std::optional<ArrayTextBuilder> m_array;
};

// The first bad cell of row r, its admission number refused as taken when admissionTaken; with
// numbers, a number an earlier row holds is refused and the row's number then joins them.
std::optional<ImportCheckError> firstBadCellOfRow(const Sheet& sheet, int r, QSet<qint64>* numbers, bool admissionTaken)
{
    const QList<SheetCell>& row = sheet.rows[r];
    if (readsEmpty(row))
        return ImportCheckError(sheet, r, ImpStudentNo, QStringLiteral("Empty Row"));
    for (int column = 0; column < kImportColumns; ++column) {
        if (cellAt(row, column).formulaWithoutValue)
            return ImportCheckError(sheet, r, column, QStringLiteral("Formula without Stored Value"));
        if (column == ImpAdmissionNo && admissionTaken)
            return ImportCheckError(sheet, r, column, kAdmissionNoTaken);
        if (!cellPasses(row, column, numbers))
            return ImportCheckError(sheet, r, column, QStringLiteral("Invalid Data"));
    }
    if (numbers)
        numbers->insert(*students::studentNumber(cellText(row, ImpStudentNo)));
    return std::nullopt;
}

// Thrown inside the transaction of the set-based save when the sheet would be refused.
struct RefusedAtOnce {};

// The sheet's students written at once: the register rows as SP_InsertStudentDetail writes new
// ones (references after the counter, the counter moved, the named applications joined, joined
// on the year's NewJoin, a year earlier for old students) and their placements as
// SP_InsertStudentEduDet writes them, in one statement. Nothing is written and false returned
// when a cell fails its check, a number or admission number is repeated or held by the register
// or a row would be refused (a class, section or level in use not found, a counter without a
// number); a number the register holds fails the statement on the register's unique key.
bool importAtOnce(QSqlDatabase db, const Sheet& sheet, int studyYearId, bool oldStudents, int userId, bool log)
{
    const qsizetype count = sheet.rows.size();
    QList<SentColumn<QString>> texts;
    QList<int> textColumnsSent;
    for (const TextColumn& column : kTextColumns) {
        if (!sentAsText(column.column))
            continue;
        texts.emplaceBack(column.param ? QStringLiteral("p_") + QString::fromLatin1(column.param).toLower()
                                       : QStringLiteral("p_col%1").arg(column.column),
                          QStringLiteral("text"), count);
        textColumnsSent << column.column;
    }
    SentColumn<QString> sexes(QStringLiteral("p_sex"), QStringLiteral("text"), count);
    SentColumn<qint64> regNos(QStringLiteral("p_regno"), QStringLiteral("bigint"), count);
    SentColumn<qint64> classKeys(QStringLiteral("p_k4"), QStringLiteral("bigint"), count);
    SentColumn<qint64> sectionKeys(QStringLiteral("p_k5"), QStringLiteral("bigint"), count);
    SentColumn<QDate> dobs(QStringLiteral("p_dob"), QStringLiteral("timestamp"), count);
    ArrayTextBuilder numberArray(count * 8);
    std::vector<qint64> numbers;
    numbers.reserve(count);
    QStringList admissions;
    admissions.reserve(count);
    bool joining = false; // a row with an application number other than 0 marks its (empty) reference joined
    // class and section names numbered as the placement entries v(k): 1 .. 3 the unnamed year,
    // semester and department
    QList<QVariantList> entries{{1, QString(QLatin1String(""))}, {2, QString(QLatin1String(""))},
                                {3, QString(QLatin1String(""))}};
    std::unordered_map<QString, qint64, TextHash, std::equal_to<>> entryAt[2];
    const auto entryKey = [&](int level, const QString& trimmed) {
        auto& keys = entryAt[level - 4];
        const auto found = keys.find(QStringView(trimmed));
        if (found != keys.end())
            return found->second;
        const QString boxed = students::boxText(trimmed);
        entries.append({level, boxed});
        keys.emplace(boxed, qint64(entries.size()));
        return qint64(entries.size());
    };
    // every cell checked as it is read (numbers repeated and admission numbers after, the
    // register's admission numbers by the statement); an admission number with blanks around is
    // left to the check against the register
    for (qsizetype i = 0; i < count; ++i) {
        const QList<SheetCell>& row = sheet.rows[i];
        if (firstBadCellOfRow(sheet, int(i), nullptr, false))
            return false;
        const QString& admission = cellAt(row, ImpAdmissionNo).text;
        if (!admission.isEmpty() && (admission.front().isSpace() || admission.back().isSpace()))
            return false;
        admissions << admission;
        joining = joining || (!admission.isNull() && admission != QLatin1String("0"));
        QString spare;
        for (qsizetype c = 0; c < texts.size(); ++c)
            texts[c].add(trimmedCell(row, textColumnsSent[c], spare));
        numbers.push_back(*students::studentNumber(cellAt(row, ImpStudentNo).text));
        numberArray.add(numbers.back());
        const QString& sex = cellAt(row, ImpSex).text;
        if (sex.size() == 1)
            sexes.add(sex);
        else
            sexes.add(sex.isEmpty() ? kMale : sex.left(1));
        dobs.add(*birthDate(cellAt(row, ImpDob)));
        const QString& regNo = cellAt(row, ImpRegNo).text;
        regNos.add(QStringView(regNo).trimmed().isEmpty() ? 0 : *students::studentNumber(regNo));
        classKeys.add(entryKey(4, trimmedCell(row, ImpClass, spare)));
        sectionKeys.add(entryKey(5, trimmedCell(row, ImpSection, spare)));
    }
    if (numbers.empty())
        return false;
    const auto [lowest, highest] = std::minmax_element(numbers.begin(), numbers.end());
    const qint64 low = *lowest, high = *highest;
    std::sort(numbers.begin(), numbers.end());
    if (std::adjacent_find(numbers.begin(), numbers.end()) != numbers.end() || firstRepeatedAdmissionNo(admissions))
        return false;

    SentRows sent;
    sent.arrays << QStringLiteral("?::bigint[]");
    sent.names << QStringLiteral("p_studentno");
    sent.arrayValues << numberArray.take();
    for (SentColumn<QString>& column : texts)
        column.sendTo(sent);
    sexes.sendTo(sent);
    regNos.sendTo(sent);
    classKeys.sendTo(sent);
    sectionKeys.sendTo(sent);
    dobs.sendTo(sent);

    // what the procedure writes for the parameters the sheet leaves out
    static const QString columns = QStringLiteral(
        "StRefNo, Active, LastUpdate, StudentNo, ApplicationNo, RefAppNo, StudentName, TamStudentName, Address1, "
        "Address2, Address3, City, State, Pincode, FatherName, FatherTamName, MotherName, Occupation, ContactNo1, "
        "ContactNo2, BloodGroup, Sex, DateofBirth, DateOfJoin, Caste, Community, Religion, Nationality, GroupName, "
        "Medium, MarkInd1, MarkInd2, ClassJoin, RegNo, AddNo, LastStudied, LastSchool, Percentage, WordDOB, ClassDet, "
        "ConductDet, FROMYEAR, TOYEAR, Ht, Wt, WordDOJ, RTEStudent, StudentQuota, MSNo, AadharNo, GSNo, EMISNo, "
        "ComCNo, ComCDate, RCard, BankAcName, ifscCode, BankAcNo, Userid");
    static const QStringList picked = QStringLiteral(
        "case when refs.held = 0 then refs.c + r.n else refs.ref[r.n] end|'Y'|localtimestamp(0)|p_studentno|"
        "p_applicationno|''|p_studentname|''|p_address1|p_address2|p_address3|p_city|p_state|p_pincode|"
        "p_fathername|''|p_mothername|''|p_contactno1|p_contactno2|p_bloodgroup|p_sex|p_dob|p_doj|p_caste|p_community|"
        "p_religion|p_nationality|''|''|p_markind1|p_markind2|''|p_regno|''|''|''|0|''|''|''|"
        "''|''|p_ht|p_wt|''|'N'|''|''|p_aadharno|''|p_emisno|''|null|p_rcard|p_bankacname|"
        "p_ifsccode|p_bankacno|p_userid").split(QLatin1Char('|'));
    sent.shared.insert(QStringLiteral("p_userid"), {QStringLiteral("int"), userId});
    Statement st;
    // each row's own values in r
    st.add(QStringLiteral("with r as materialized (select * from unnest(%1) with ordinality as u(%2, n)), ")
               .arg(sent.arrays.join(QStringLiteral(", ")), sent.names.join(QStringLiteral(", "))),
           sent.arrayValues);
    st.add(newReferencesSql());
    // each row's reference by its place: the numbers after the counter when no register row holds
    // one past it, else drawn around those held
    st.add(QStringLiteral(", refs as materialized (select h.c, h.held, case when h.held > 0 then (select "
                          " array_agg(f.ref order by f.n) from f where f.n <= ?) end as ref from h), "),
           {qint64(count)});
    st.add(QStringLiteral("v as materialized (select x.k, x.wanted, case when x.wanted then ")
               + students::placementEntryIdSql(QStringLiteral("x.level"), QStringLiteral("x.name"))
               + QStringLiteral(" end as id from (select x.*, ")
               + students::placementEntryWantedSql(QStringLiteral("x.level"), QStringLiteral("x.name"))
               + QStringLiteral(" as wanted from unnest(?::int[], ?::cvarchar_60[]) with ordinality "
                                "as x(level, name, k)) as x), "),
           columnArrays(entries, 2));
    // every row has its reference, an admission number no register row holds, and its entries
    // found; the register's numbers counted, not probed (an exists would loop over the register
    // for each row), the sheet's hashed only when the register holds any
    st.add(QStringLiteral("ok as (select coalesce((select held = 0 or cardinality(ref) = ? from refs), false) "
                          " and (select count(*) from ")
               + registerAdmissionKeysSql() + QStringLiteral(" as held where held.no in (select ")
               + admissionKeySql(QStringLiteral("a.no"))
               + QStringLiteral(" from (select cast("),
           {qint64(count)});
    st.column(sent, QStringLiteral("p_applicationno"));
    st.add(QStringLiteral(" as text) as no from r) as a where btrim(a.no) <> '')) = 0 "
                          " and not exists (select 1 from v where v.wanted and v.id is null) as go), "
                          "ins as (insert into StudentDetail (")
           + columns + QStringLiteral(") select "));
    for (qsizetype i = 0; i < picked.size(); ++i) {
        if (i > 0)
            st.add(QStringLiteral(", "));
        if (picked[i] == QLatin1String("p_doj")) // joined on the year's NewJoin, a year earlier for old students
            st.add(QStringLiteral("(select cast(cast(y.NewJoin as date) - cast(? as int) as timestamp) "
                                  "from StudyYear as y where y.Studyyearid = ? limit 1)"),
                   {oldStudents ? 365 : 0, studyYearId});
        else if (picked[i].startsWith(QLatin1String("p_")))
            st.column(sent, picked[i]);
        else
            st.add(picked[i]);
    }
    st.add(QStringLiteral(" from r cross join refs where (select go from ok) "
                          " returning StRefNo, StudentNo, StudentName), "
                          "counter as (update AccessControl set Value = cast(case when refs.held = 0 "
                          " then refs.c + ? else refs.ref[?] end as text) "
                          " from refs where Accessid = 'StudentRefno' and (select go from ok)), "
                          // a row with an application number other than 0 marks its (empty) reference joined
                          "joined as (update StudentApplication set JoinStatus = 'Y' where (select go from ok) and ? "
                          " and ApplicationNo = ''), "
                          // a placement of the year the student already has gives way, his plan and
                          // concession kept; looked for only among the numbers between the sheet's
                          // lowest and highest
                          "gone as (delete from StudentEduDet as e where (select go from ok) and e.Studyyearid = ? "
                          " and e.StudentNo between ? and ? and e.StudentNo in (select p_studentno from r) "
                          " returning e.StudentNo, e.StRefNo, e.FeesPlanID, e.Concessid), "
                          "p as (select distinct on (StudentNo) * from gone order by StudentNo, StRefNo desc), "
                          "placed as (insert into StudentEduDet (StRefNo, StudentNo, StudentName, RollNo, Yearid, "
                          " SemesterID, DepartmentID, ClassID, SectionID, FeesPlanID, Concessid, Studyyearid, Userid, "
                          " LastUpdate) "
                          " select i.StRefNo, i.StudentNo, i.StudentName, null, (select id from v where k = 1), "
                          " (select id from v where k = 2), (select id from v where k = 3), c.id, s.id, "
                          " coalesce(p.FeesPlanID, 0), coalesce(case when coalesce(rtrim("),
           {qint64(count), qint64(count), joining, studyYearId, low, high});
    st.column(sent, QStringLiteral("p_col33"));
    st.add(QStringLiteral("), '') = '' then p.Concessid else (select concessid from concessMaster "
                          " where concessName = cast("));
    st.column(sent, QStringLiteral("p_col33"));
    st.add(QStringLiteral(" as cvarchar_50) order by concessid desc limit 1) end, 0), ?, ?, localtimestamp(0) "
                          " from ins as i join r on r.p_studentno = i.StudentNo join v as c on c.k = "),
           {studyYearId, userId});
    st.column(sent, QStringLiteral("p_k4"));
    st.add(QStringLiteral(" join v as s on s.k = "));
    st.column(sent, QStringLiteral("p_k5"));
    st.add(QStringLiteral(" left join p on p.StudentNo = i.StudentNo) select (select go from ok)"));
    return runBatchStatement(db, st.sql, st.values, log);
}

QStringList admissionNumbers(const Sheet& sheet)
{
    QStringList numbers;
    numbers.reserve(sheet.rows.size());
    for (const QList<SheetCell>& row : sheet.rows)
        numbers << cellAt(row, ImpAdmissionNo).text;
    return numbers;
}

// The first bad cell in sheet order, the admission number of row takenAdmission refused as taken.
std::optional<ImportCheckError> firstBadCell(const Sheet& sheet, std::optional<qsizetype> takenAdmission)
{
    QSet<qint64> numbers;
    for (int r = 0; r < sheet.rows.size(); ++r)
        if (std::optional<ImportCheckError> bad = firstBadCellOfRow(sheet, r, &numbers, takenAdmission == r))
            return bad;
    return std::nullopt;
}

} // namespace

ImportCheckError::ImportCheckError(const Sheet& sheet, int row, int column, const QString& what)
    : DbError(QStringLiteral("%1 (%2)").arg(what, placeText(sheet.rowNumbers.value(row), column))), m_row(row),
      m_column(column)
{
}

Sheet loadImportSheet(const QString& path)
{
    Sheet sheet = readXlsSheet(path, kImportSheetName);
    if (sheet.columns < kImportColumns)
        throw SheetError(QStringLiteral("%1 needs %2 columns (A to AH)").arg(kImportSheetName).arg(kImportColumns));
    return sheet;
}

void checkImportSheet(QSqlDatabase db, const Sheet& sheet)
{
    if (sheet.rows.isEmpty())
        throw DbError(QStringLiteral("No Students to Import"));
    if (const std::optional<ImportCheckError> bad = firstBadCell(sheet, firstTakenAdmissionNo(db, admissionNumbers(sheet))))
        throw *bad;
}

QList<NewStudent> importedStudents(const Sheet& sheet, const QDate& joined)
{
    QList<NewStudent> students;
    for (const QList<SheetCell>& row : sheet.rows)
        students << studentOf(row, joined);
    return students;
}

int importStudents(QSqlDatabase db, const Sheet& sheet, int studyYearId, bool oldStudents, int userId, bool log)
{
    if (sheet.rows.isEmpty())
        checkImportSheet(db, sheet);
    // at once; a refusal checks the sheet with the register and sends it row by row, which
    // names the cell or the row
    try {
        runInTransaction(db, [&] {
            if (!importAtOnce(db, sheet, studyYearId, oldStudents, userId, log))
                throw RefusedAtOnce{};
        });
        return int(sheet.rows.size());
    } catch (const RefusedAtOnce&) {
    } catch (const DbError& e) {
        if (e.connectionLost())
            throw;
    }
    checkImportSheet(db, sheet);
    const QList<NewStudent> students = importedStudents(sheet, batchJoinDate(db, studyYearId, oldStudents));
    runInTransaction(db, [&] {
        try {
            insertNewStudents(db, students, studyYearId, userId, log);
        } catch (const RowError& e) {
            throw DbError(QStringLiteral("%1 (%2)").arg(e.message(), placeText(sheet.rowNumbers.value(e.row()))));
        }
    });
    return int(students.size());
}

} // namespace vx::studentmaint
