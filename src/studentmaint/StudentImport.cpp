#include "studentmaint/StudentImport.h"

#include "studentmaint/NewStudents.h"
#include "studentmaint/QuickEntryService.h"
#include "students/PlacementService.h"

#include "db/Connection.h"
#include "db/QueryRows.h"
#include "output/ExcelExport.h"
#include "students/TextValues.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <optional>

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

const QList<TextColumn>& textColumns()
{
    static const QList<TextColumn> columns{
        {1, "ApplicationNo", 20}, {2, "Studentname", 60}, {3, "Address1", 60},   {4, "Address2", 60},
        {5, "Address3", 60},      {6, "City", 40},        {7, "State", 40},      {8, "Pincode", 10},
        {9, "FatherName", 50},    {10, "MotherName", 50}, {11, "ContactNo1", 20}, {12, "ContactNo2", 20},
        {13, "BloodGroup", 10},   {16, "Caste", 50},      {17, "Community", 50}, {18, "Religion", 50},
        {19, "Nationality", 50},  {20, "AadharNo", 20},   {21, "EMISNo", 30},    {22, "RCard", 50},
        {23, "BankAcName", 50},   {24, "ifscCode", 50},   {25, "BankAcNo", 50},  {27, "Markind1", 60},
        {28, "MarkInd2", 60},     {29, "Ht", 10},         {30, "Wt", 10},        {ImpClass, nullptr, 60},
        {ImpSection, nullptr, 60}, {ImpConcess, nullptr, 50}};
    return columns;
}

// Each column's longest text, -1 for a column that is not text.
const std::array<int, kImportColumns>& maxLengths()
{
    static const std::array<int, kImportColumns> lengths = [] {
        std::array<int, kImportColumns> l;
        l.fill(-1);
        for (const TextColumn& c : textColumns())
            l[c.column] = c.maxLength;
        return l;
    }();
    return lengths;
}

// A cell of the row, read in place; an empty one past its end.
const SheetCell& cellAt(const QList<SheetCell>& row, int column)
{
    static const SheetCell none;
    return column < row.size() ? row[column] : none;
}

QString cellText(const QList<SheetCell>& row, int column)
{
    const QString& text = cellAt(row, column).text;
    // most cells have no blank at either end: shared as they are
    if (text.isEmpty() || (!text.front().isSpace() && !text.back().isSpace()))
        return text;
    return text.trimmed();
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

// Whether one cell of a row passes.
bool cellPasses(const QList<SheetCell>& row, int column, const QSet<qint64>& earlier)
{
    const int maxLength = maxLengths()[column];
    if (maxLength < 0 && column != ImpStudentNo && column != ImpDob && column != ImpRegNo)
        return true;
    // a text within its length before trimming is within it after
    const QString& raw = cellAt(row, column).text;
    if (maxLength >= 0 && column != ImpName && raw.size() <= maxLength)
        return true;
    const QString t = cellText(row, column);
    switch (column) {
    case ImpStudentNo: {
        const std::optional<qint64> no = students::studentNumber(t);
        return no && *no > 0 && !earlier.contains(*no);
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
    for (const TextColumn& c : textColumns())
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

// One column's cells, listed only from the first that differs from the others: a column every
// row shares is bound once.
struct ColumnCells {
    QStringList cells; // the first alone while every cell is the same
    qsizetype count = 0;
    bool varying = false;

    void add(const QString& cell, qsizetype rows)
    {
        if (count > 0 && !varying && (cell.isNull() != cells.first().isNull() || cell != cells.first())) {
            varying = true;
            cells.reserve(rows);
            for (qsizetype i = 1; i < count; ++i)
                cells << cells.first();
        }
        if (count == 0 || varying)
            cells << cell;
        ++count;
    }
};

// A value bound once for every row: an empty cell NULL.
QVariant importBound(const QString& text)
{
    return text.isNull() ? QVariant() : QVariant(text);
}

QVariant importBound(qint64 n)
{
    return n;
}

// The first bad cell of row r, its admission number refused as taken when admissionTaken; the
// row's number then joins the earlier ones.
std::optional<ImportCheckError> firstBadCellOfRow(const Sheet& sheet, int r, QSet<qint64>& numbers, bool admissionTaken)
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
    numbers.insert(*students::studentNumber(cellText(row, ImpStudentNo)));
    return std::nullopt;
}

// Thrown inside the transaction of the set-based save when the sheet would be refused.
struct RefusedAtOnce {};

// The sheet's students written at once: the register rows as SP_InsertStudentDetail writes new
// ones (references after the counter, the counter moved, the named applications joined) and
// their placements as SP_InsertStudentEduDet writes them, in one statement. Nothing is written
// and false returned when a cell fails its check, an admission number is held by the register
// or a row would be refused (a class, section or level in use not found, a counter without a
// number); a number the register holds fails the statement on the register's unique key.
bool importAtOnce(const Sheet& sheet, int studyYearId, const QDate& joined, int userId, bool log)
{
    const qsizetype count = sheet.rows.size();
    // the cells of each text column; a column every row shares is bound once
    QList<ColumnCells> texts(textColumns().size());
    QStringList admissions;
    admissions.reserve(count);
    QList<qint64> numbers, regNos;
    QStringList sexes;
    QVariantList dobs;
    // class and section names numbered as the placement entries v(k): 1 .. 3 the unnamed year,
    // semester and department
    QList<QVariantList> entries{{1, QString(QLatin1String(""))}, {2, QString(QLatin1String(""))},
                                {3, QString(QLatin1String(""))}};
    QHash<QPair<int, QString>, int> entryAt;
    QList<qint64> classKeys, sectionKeys;
    const auto entryKey = [&](int level, const QString& name) {
        const QPair<int, QString> key{level, students::boxText(name)};
        int& at = entryAt[key];
        if (at == 0) {
            entries.append({level, key.second});
            at = int(entries.size());
        }
        return qint64(at);
    };
    // every cell checked as it is read (the register's admission numbers by the statement); an
    // admission number with blanks around is left to the check against the register
    QSet<qint64> earlier;
    earlier.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QList<SheetCell>& row = sheet.rows[i];
        if (firstBadCellOfRow(sheet, int(i), earlier, false))
            return false;
        if (cellText(row, ImpAdmissionNo) != cellAt(row, ImpAdmissionNo).text)
            return false;
        admissions << cellText(row, ImpAdmissionNo);
        for (qsizetype c = 0; c < texts.size(); ++c)
            if (sentAsText(textColumns()[c].column))
                texts[c].add(cellText(row, textColumns()[c].column), count);
        numbers << *students::studentNumber(cellText(row, ImpStudentNo));
        const QString sex = cellAt(row, ImpSex).text;
        sexes << (sex.isEmpty() ? QStringLiteral("M") : sex.left(1));
        const QDate dob = *birthDate(cellAt(row, ImpDob));
        dobs << (dob.isValid() ? QVariant(dob) : QVariant());
        const QString regNo = cellText(row, ImpRegNo);
        regNos << (regNo.isEmpty() ? 0 : *students::studentNumber(regNo));
        classKeys << entryKey(4, cellText(row, ImpClass));
        sectionKeys << entryKey(5, cellText(row, ImpSection));
    }
    if (firstRepeatedAdmissionNo(admissions))
        return false;
    QStringList shared, arrays, names;
    QVariantList sharedValues, arrayValues;
    const auto add = [&](const QString& name, const QString& type, const auto& column, auto same, auto text) {
        const bool once = std::all_of(column.begin(), column.end(), [&](const auto& v) { return same(v, column.first()); });
        if (once) {
            shared << QStringLiteral("cast(? as %1) as %2").arg(type, name);
            sharedValues << importBound(column.first());
        } else {
            arrays << QStringLiteral("?::%1[]").arg(type);
            names << name;
            arrayValues << text(column);
        }
    };
    const auto sameText = [](const QString& a, const QString& b) { return a.isNull() == b.isNull() && a == b; };
    const auto textArray = [](const QStringList& l) { return arrayText(l); };
    const auto sameValue = [](qint64 a, qint64 b) { return a == b; };
    const auto idArrayOf = [](const QList<qint64>& l) { return idArray(l); };
    arrays << QStringLiteral("?::bigint[]");
    names << QStringLiteral("p_studentno");
    arrayValues << idArray(numbers);
    for (qsizetype c = 0; c < texts.size(); ++c) {
        const TextColumn& column = textColumns()[c];
        if (!sentAsText(column.column))
            continue;
        const QString name = column.param ? QStringLiteral("p_") + QString::fromLatin1(column.param).toLower()
                                          : QStringLiteral("p_col%1").arg(column.column);
        if (texts[c].varying) {
            arrays << QStringLiteral("?::text[]");
            names << name;
            arrayValues << arrayText(texts[c].cells);
        } else {
            shared << QStringLiteral("cast(? as text) as %1").arg(name);
            sharedValues << importBound(texts[c].cells.value(0));
        }
    }
    add(QStringLiteral("p_sex"), QStringLiteral("text"), sexes, sameText, textArray);
    add(QStringLiteral("p_regno"), QStringLiteral("bigint"), regNos, sameValue, idArrayOf);
    add(QStringLiteral("p_k4"), QStringLiteral("bigint"), classKeys, sameValue, idArrayOf);
    add(QStringLiteral("p_k5"), QStringLiteral("bigint"), sectionKeys, sameValue, idArrayOf);
    if (std::all_of(dobs.begin(), dobs.end(), [&](const QVariant& d) { return d == dobs.first(); })) {
        shared << QStringLiteral("cast(? as timestamp) as p_dob");
        sharedValues << (dobs.first().isNull() ? QVariant(QMetaType::fromType<QDate>()) : dobs.first());
    } else {
        arrays << QStringLiteral("?::timestamp[]");
        names << QStringLiteral("p_dob");
        arrayValues << arrayText(dobs);
    }
    shared << QStringLiteral("cast(? as timestamp) as p_doj") << QStringLiteral("cast(? as int) as p_userid")
           << QStringLiteral("cast(? as bigint) as p_rows");

    // a row with an application number other than 0 marks its (empty) reference joined
    const bool joining = std::any_of(admissions.begin(), admissions.end(),
                                     [](const QString& a) { return !a.isNull() && a != QLatin1String("0"); });
    // what the procedure writes for the parameters the sheet leaves out
    static const QString columns = QStringLiteral(
        "StRefNo, Active, LastUpdate, StudentNo, ApplicationNo, RefAppNo, StudentName, TamStudentName, Address1, "
        "Address2, Address3, City, State, Pincode, FatherName, FatherTamName, MotherName, Occupation, ContactNo1, "
        "ContactNo2, BloodGroup, Sex, DateofBirth, DateOfJoin, Caste, Community, Religion, Nationality, GroupName, "
        "Medium, MarkInd1, MarkInd2, ClassJoin, RegNo, AddNo, LastStudied, LastSchool, Percentage, WordDOB, ClassDet, "
        "ConductDet, FROMYEAR, TOYEAR, Ht, Wt, WordDOJ, RTEStudent, StudentQuota, MSNo, AadharNo, GSNo, EMISNo, "
        "ComCNo, ComCDate, RCard, BankAcName, ifscCode, BankAcNo, Userid");
    static const QString picked = QStringLiteral(
        "case when refs.held = 0 then refs.c + r.n else refs.ref[r.n] end, 'Y', localtimestamp(0), p_studentno, "
        "p_applicationno, '', p_studentname, '', p_address1, p_address2, p_address3, p_city, p_state, p_pincode, "
        "p_fathername, '', p_mothername, '', p_contactno1, p_contactno2, p_bloodgroup, p_sex, p_dob, p_doj, p_caste, p_community, "
        "p_religion, p_nationality, '', '', p_markind1, p_markind2, '', p_regno, '', '', '', 0, '', '', '', "
        "'', '', p_ht, p_wt, '', 'N', '', '', p_aadharno, '', p_emisno, '', null, p_rcard, p_bankacname, "
        "p_ifsccode, p_bankacno, p_userid");
    const QString sql =
        // the rows' own values in r, the values every row shares in one row once
        QStringLiteral("with r as materialized (select * from unnest(%1) with ordinality as u(%2, n)), "
                       "once as materialized (select %3), ")
            .arg(arrays.join(QStringLiteral(", ")), names.join(QStringLiteral(", ")), shared.join(QStringLiteral(", ")))
        + newReferencesSql()
        // each row's reference by its place: the numbers after the counter when no register row
        // holds one past it, else drawn around those held
        + QStringLiteral(", refs as materialized (select h.c, h.held, case when h.held > 0 then (select "
                         " array_agg(f.ref order by f.n) from f where f.n <= (select p_rows from once)) end as ref from h), "
                         "v as materialized (select x.k, x.wanted, case when x.wanted then ")
        + students::placementEntryIdSql(QStringLiteral("x.level"), QStringLiteral("x.name"))
        + QStringLiteral(" end as id from (select x.*, ")
        + students::placementEntryWantedSql(QStringLiteral("x.level"), QStringLiteral("x.name"))
        + QStringLiteral(
              " as wanted from unnest(?::int[], ?::cvarchar_60[]) with ordinality as x(level, name, k)) as x), "
              // every row has its reference, an admission number no register row holds, and its entries found
              "ok as (select coalesce((select held = 0 or cardinality(ref) = (select p_rows from once) from refs), false) "
              // counted, not probed (an exists would loop over the register for each row); the
              // sheet's numbers are hashed only when the register holds any
              " and (select count(*) from ")
        + registerAdmissionKeysSql() + QStringLiteral(" as held where held.no in (select ")
        + admissionKeySql(QStringLiteral("p_applicationno"))
        + QStringLiteral(" from r cross join once where btrim(p_applicationno) <> '')) = 0 "
              " and not exists (select 1 from v where v.wanted and v.id is null) as go), "
              "ins as (insert into StudentDetail (")
        + columns + QStringLiteral(") select ") + picked
        + QStringLiteral(" from r cross join once cross join refs where (select go from ok) "
                         " returning StRefNo, StudentNo, StudentName), "
                         "counter as (update AccessControl set Value = cast(case when refs.held = 0 "
                         " then refs.c + (select p_rows from once) else refs.ref[(select p_rows from once)] end as text) "
                         " from refs where Accessid = 'StudentRefno' and (select go from ok)), "
                         "joined as (update StudentApplication set JoinStatus = 'Y' where (select go from ok) and ? "
              " and ApplicationNo = ''), "
              // a placement of the year the student already has gives way, his plan and concession kept
              // found by the student's index, whatever the size of the year
              "gone as (delete from StudentEduDet as e where (select go from ok) "
              " and e.StudentNo = any(array(select p_studentno from r)) and e.Studyyearid = ? "
              " returning e.StudentNo, e.StRefNo, e.FeesPlanID, e.Concessid), "
              "p as (select distinct on (StudentNo) * from gone order by StudentNo, StRefNo desc), "
              "placed as (insert into StudentEduDet (StRefNo, StudentNo, StudentName, RollNo, Yearid, SemesterID, "
              " DepartmentID, ClassID, SectionID, FeesPlanID, Concessid, Studyyearid, Userid, LastUpdate) "
              " select i.StRefNo, i.StudentNo, i.StudentName, null, (select id from v where k = 1), "
              " (select id from v where k = 2), (select id from v where k = 3), c.id, s.id, coalesce(p.FeesPlanID, 0), "
              " coalesce(case when coalesce(rtrim(p_col33), '') = '' then p.Concessid else (select concessid "
              "  from concessMaster where concessName = cast(p_col33 as cvarchar_50) order by concessid desc limit 1) "
              "  end, 0), ?, ?, localtimestamp(0) "
              " from ins as i join r on r.p_studentno = i.StudentNo cross join once join v as c on c.k = p_k4 "
              " join v as s on s.k = p_k5 left join p on p.StudentNo = i.StudentNo) "
              "select (select go from ok)");
    const QVariantList values = arrayValues + sharedValues
                              + QVariantList{joined.isValid() ? QVariant(joined) : QVariant(QMetaType::fromType<QDate>()),
                                             userId, qint64(count)}
                              + columnArrays(entries, 2)
                              + QVariantList{joining, studyYearId, studyYearId, userId};
    return runBatchStatement(sql, values, log);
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
        if (std::optional<ImportCheckError> bad = firstBadCellOfRow(sheet, r, numbers, takenAdmission == r))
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

void checkImportSheet(const Sheet& sheet)
{
    if (sheet.rows.isEmpty())
        throw DbError(QStringLiteral("No Students to Import"));
    if (const std::optional<ImportCheckError> bad = firstBadCell(sheet, firstTakenAdmissionNo(admissionNumbers(sheet))))
        throw *bad;
}

QList<NewStudent> importedStudents(const Sheet& sheet, const QDate& joined)
{
    QList<NewStudent> students;
    for (const QList<SheetCell>& row : sheet.rows)
        students << studentOf(row, joined);
    return students;
}

int importStudents(const Sheet& sheet, int studyYearId, bool oldStudents, int userId, bool log)
{
    if (sheet.rows.isEmpty())
        checkImportSheet(sheet);
    const QDate joined = batchJoinDate(studyYearId, oldStudents);
    // at once; a refusal checks the sheet with the register and sends it row by row, which
    // names the cell or the row
    try {
        runInTransaction(gConn(), [&] {
            if (!importAtOnce(sheet, studyYearId, joined, userId, log))
                throw RefusedAtOnce{};
        });
        return int(sheet.rows.size());
    } catch (const RefusedAtOnce&) {
    } catch (const DbError& e) {
        if (e.connectionLost())
            throw;
    }
    checkImportSheet(sheet);
    const QList<NewStudent> students = importedStudents(sheet, joined);
    runInTransaction(gConn(), [&] {
        try {
            insertNewStudents(students, studyYearId, userId, log);
        } catch (const RowError& e) {
            throw DbError(QStringLiteral("%1 (%2)").arg(e.message(), placeText(sheet.rowNumbers.value(e.row()))));
        }
    });
    return int(students.size());
}

} // namespace vx::studentmaint
