// The student list import: the sheet read from an .xls workbook, the row checks, the students
// written all or none, and the window that loads before it imports.
#include "MaintFixture.h"
#include "SheetWriter.h"
#include "support/SaveOutcome.h"

#include "studentmaint/StudentImport.h"
#include "studentmaint/frmExcelImport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include "db/Connection.h"

using namespace vx;
using namespace vx::maint;
using namespace vx::studentmaint;
using vx::test::SaveOutcome;
using vx::test::saveOutcome;

namespace {

// Titles A to AH; one quoted.
QVariantList titles()
{
    // The cells not renamed below stay Col1, Col3 and so on, so a title names its zero-based
    // index. Index 9 carries an apostrophe because the first test checks that the title comes back
    // from the workbook unchanged.
    QVariantList t;
    for (int c = 0; c < kImportColumns; ++c)
        t << QStringLiteral("Col%1").arg(c);
    t[0] = QStringLiteral("StudentNo");
    t[2] = QStringLiteral("Name");
    t[9] = QStringLiteral("Father's Name");
    return t;
}

// A good row: number, admission number, name, the birth date, sex, the class and section.
QVariantList student(const QVariant& number, const QString& name)
{
    // Starts as 34 invalid QVariants, so a column not set below is an empty cell. The list index
    // is the sheet column counted from zero: 0 is A, 26 is AA and 33 is AH.
    QVariantList r(kImportColumns);
    r[0] = number;
    // The admission number comes from the first three letters of the name, so Anand gets AD-Ana.
    // Students placed in one sheet need names that differ in those letters, or the import refuses
    // the second one as a duplicate.
    r[1] = QStringLiteral("AD-") + name.left(3);
    r[2] = name;
    r[3] = QStringLiteral("12, O'Neil Street");
    r[9] = QStringLiteral("D'Souza");
    r[14] = QDate(2014, 3, 5);
    // Stored as f, while an empty sex cell is stored as M; the rows expected in the first test
    // show both.
    r[15] = QStringLiteral("female");
    r[26] = 55;
    // These names are looked up, not stored: VI becomes class 41, A becomes section 51, and Staff
    // Ward becomes concession 2. They have to match what the fixtures insert, or a good row would
    // be refused or placed elsewhere.
    r[31] = QStringLiteral("VI");
    r[32] = QStringLiteral("A");
    r[33] = QStringLiteral("Staff Ward");
    return r;
}

// The row is taken by value, so the caller's good row stays good and calls can be nested to change
// two cells. The column must lie inside the row, as the index is not checked here.
QVariantList with(QVariantList row, int col, const QVariant& v)
{
    row[col] = v;
    return row;
}

// Takes each test through a real workbook file, from writing to loading to importing, so cell
// types such as numbers, dates and formulas are covered. The temporary directory belongs to the
// fixture object, which is new for each test.
class ImportTest : public MaintTest {
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        // The base class has to run first, since it prepares the database that the insert below
        // writes to. If the directory cannot be made, the fatal assertion stops the set-up and the
        // test body does not run.
        MaintTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        exec(QStringLiteral("insert into concessMaster (concessid, concessName) values (2, 'Staff Ward')"));
    }

    // Puts the titles on sheet row 1, so rows[0] becomes sheet row 2. Sheet1 comes second in the
    // workbook, behind Notes, so a loader that took the first sheet instead of looking for the
    // name would fail. Callers that loop pass a numbered file name to give each case its own
    // workbook.
    QString book(const SheetRows& rows, const QString& file = QStringLiteral("list.xls"))
    {
        SheetRows all{titles()};
        all += rows;
        return writeWorkbook(dir, file, {{QStringLiteral("Notes"), {{QStringLiteral("ignored")}}},
                                         {QStringLiteral("Sheet1"), all}});
    }

    // Gives one text per imported student, columns joined by a bar. The limit of 2000 leaves out
    // the seeded students 1001 to 1003, and the inner join drops a student without a placement, so
    // a half-written student shows as a missing line. Null dates become the word null to stay
    // visible in the comparison.
    static QStringList imported()
    {
        return rowsOf(QStringLiteral(
            "select s.StudentNo, s.ApplicationNo, s.StudentName, s.Address1, s.FatherName, coalesce(s.DateofBirth::date::text, "
            "'null'), s.Sex, s.RegNo, s.DateOfJoin::date, coalesce(s.ComCDate::text, 'null'), e.ClassID, e.SectionID, "
            "e.Concessid from StudentDetail as s join StudentEduDet as e on e.StudentNo = s.StudentNo "
            "where s.StudentNo > 2000 order by s.StudentNo"));
    }
};

TEST_F(ImportTest, SheetOneIsReadWithItsCellsAndImported)
{
    // The inner call empties the birth date and the outer one the sex. Import has to accept both,
    // giving a null date and M.
    const QVariantList noDate = with(with(student(QStringLiteral("2002"), QStringLiteral("Bhavani")), 14, QVariant()), 15,
                                     QVariant());
    const Sheet sheet = loadImportSheet(book({student(2001, QStringLiteral("Anand O'Brien")), noDate,
                                              with(student(2003, QStringLiteral("Charu")), 14, QStringLiteral("2013-01-31"))}));
    EXPECT_EQ(sheet.titles.value(9), QStringLiteral("Father's Name"));
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(sheet.rows[0][0].text, QStringLiteral("2001")); // a whole number without decimals
    // A true date cell is given twice: as day-first text for showing and as a QDate. The text date
    // of the third student, 2013-01-31, must end up in the database as a date too.
    EXPECT_EQ(sheet.rows[0][14].text, QStringLiteral("05/03/2014"));
    EXPECT_EQ(sheet.rows[0][14].date, QDate(2014, 3, 5));
    // These are the row numbers as a spreadsheet user sees them, with the titles on row 1.
    // Messages quote them, while code that indexes sheet.rows counts from zero.
    EXPECT_EQ(sheet.rowNumbers, (QList<int>{2, 3, 4}));
    // The result is the number of students written. With old students off, the join date is the
    // NewJoin of the working year, which is the 2024-06-01 in the rows expected below.
    EXPECT_EQ(importStudents(gConn(), sheet, kYear, false, kClerk, false), 3);
    EXPECT_SAME(imported(),
                (QStringList{QStringLiteral("2001|AD-Ana|Anand O'Brien|12, O'Neil Street|D'Souza|2014-03-05|f|55|2024-06-01|null|41|51|2"),
                             QStringLiteral("2002|AD-Bha|Bhavani|12, O'Neil Street|D'Souza|null|M|55|2024-06-01|null|41|51|2"),
                             QStringLiteral("2003|AD-Cha|Charu|12, O'Neil Street|D'Souza|2013-01-31|f|55|2024-06-01|null|41|51|2")}));
    // the number counter stays; a second import is refused at its first row and changes nothing:
    // by its admission numbers, and with new ones by the register's student numbers
    EXPECT_SAME(settingOf(QStringLiteral("StudentNo")), QStringLiteral("1003"));
    // AD-Ana becomes NAD-Ana, which no student holds. The copy therefore gets past the admission
    // number check and is stopped by student number 2001 instead, which shows that both checks
    // guard a repeated import. The sheet itself is left unchanged for the first case.
    Sheet renumbered = sheet;
    for (QList<SheetCell>& row : renumbered.rows)
        row[1].text.prepend(QLatin1Char('N'));
    // The admission number refusal names a cell, while the student number refusal names just the
    // row.
    const std::pair<Sheet, QString> again[] = {
        {sheet, QStringLiteral("Admission No is Already Exists (Sheet1 row 2, column B)")},
        {renumbered, QStringLiteral("This Student No is Already Exists (Sheet1 row 2)")},
    };
    for (const auto& [s, message] : again) {
        try {
            importStudents(gConn(), s, kYear, true, kClerk, false);
            ADD_FAILURE() << "imported twice";
        } catch (const DbError& e) {
            EXPECT_SAME(e.message(), message);
        }
    }
    EXPECT_EQ(imported().size(), 3);
}

TEST_F(ImportTest, FirstBadRowIsNamedWithItsColumn)
{
    // Stands first in each sheet below, so the row with the fault has index 1 in sheet.rows and is
    // row 3 in the message. A check that always blamed the first row would fail.
    const QVariantList good = student(2001, QStringLiteral("Anand"));
    const QVariantList next = student(2002, QStringLiteral("Bala"));
    struct Case {
        const char* name;
        QVariantList bad;
        int column;
        const char* letter;
    };
    // Each case spoils one cell of an otherwise good row, so the column reported can have one
    // cause. The repeated number puts 2001 in the second row, where the first row already has it,
    // and the later row is the one named. Texts of 21 and 61 characters are refused for the
    // admission number and the class name. 31/02/2014 has the right form but is no day of the
    // calendar.
    const Case cases[] = {
        {"number zero", with(next, 0, 0), 0, "A"},
        {"number with letters", with(next, 0, QStringLiteral("20a")), 0, "A"},
        {"number repeated in the sheet", with(next, 0, 2001), 0, "A"},
        {"no name", with(next, 2, QStringLiteral("  ")), 2, "C"},
        {"admission number too long", with(next, 1, QString(21, QLatin1Char('9'))), 1, "B"},
        {"registration number with letters", with(next, 26, QStringLiteral("55b")), 26, "AA"},
        {"birth date that is no date", with(next, 14, QStringLiteral("31/02/2014")), 14, "O"},
        {"class name too long", with(next, 31, QString(61, QLatin1Char('V'))), 31, "AF"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Sheet sheet = loadImportSheet(book({good, c.bad}, QStringLiteral("bad%1.xls").arg(++n)));
        try {
            // Calls the check by itself, without importing, so the refusal has to come from
            // reading the sheet against the rules and not from a failed write.
            checkImportSheet(gConn(), sheet);
            ADD_FAILURE() << "passed";
        } catch (const ImportCheckError& e) {
            EXPECT_SAME(e.message(), QStringLiteral("Invalid Data (Sheet1 row 3, column %1)").arg(QLatin1String(c.letter)));
            // The exception counts rows from zero without the titles, so its row 1 is sheet row 3
            // in the text. Mixing the two numberings would send a user two rows away from the
            // fault.
            EXPECT_EQ(e.row(), 1);
            EXPECT_EQ(e.column(), c.column);
        }
    }
    // text dates in either order pass
    for (const char* date : {"05/03/2014", "2014-03-05"})
        EXPECT_NO_THROW(checkImportSheet(gConn(), loadImportSheet(book({with(next, 14, QString::fromLatin1(date))},
                                                              QStringLiteral("date%1.xls").arg(++n)))));
}

TEST_F(ImportTest, RowsThatReadNothingFormulasAndTakenAdmissionNumbersAreRefused)
{
    // The stored value has capitals and a trailing blank, while the sheets below give reg-7 and
    // Reg-7. They still have to count as the same admission number, so the comparison must ignore
    // case and outer blanks on both sides.
    exec(QStringLiteral("update StudentDetail set ApplicationNo = 'REG-7 ' where StudentNo = 1002"));
    const QVariantList good = student(2001, QStringLiteral("Anand"));
    const QVariantList next = student(2002, QStringLiteral("Bala"));
    // Two rows that can look empty but are treated differently: cells that are there and hold
    // nothing, and cells that hold a formula with no stored result. The first may be skipped at
    // the end of a sheet; the second must be refused, as its values cannot be known.
    QVariantList blanks, formulas;
    for (int c = 0; c < kImportColumns; ++c) {
        blanks << blankCell();
        formulas << formulaCell(QStringLiteral("1+%1").arg(c));
    }
    struct Case {
        const char* name;
        SheetRows rows;
        QString message;
        // Stays at -1 when the refusal concerns the whole sheet and has no cell to go to. Such a
        // refusal must arrive as a plain DbError, which the second handler below confirms.
        int row = -1, column = -1; // the cell the window goes to
    };
    // An empty row counts as a fault just when a student follows it. With two rows left out
    // between students, the first of them is named, sheet row 3. In the row made of formulas the
    // leftmost cell, column A, is named. The admission number with blanks and other capitals, "
    // ad-ANA ", collides with the AD-Ana that the good row gets from Anand.
    const Case cases[] = {
        {"titles only", {}, QStringLiteral("No Students to Import")},
        {"rows that read empty only", {blanks, blanks}, QStringLiteral("No Students to Import")},
        {"a blank row between students", {good, blanks, next}, QStringLiteral("Empty Row (Sheet1 row 3, column A)"), 1, 0},
        {"a missing row between students", {good, {}, {}, next}, QStringLiteral("Empty Row (Sheet1 row 3, column A)"), 1,
         0},
        {"a formula birth date", {good, with(next, 14, formulaCell(QStringLiteral("DATE(2014,3,5)")))},
         QStringLiteral("Formula without Stored Value (Sheet1 row 3, column O)"), 1, 14},
        {"a formula name", {with(good, 2, formulaCell(QStringLiteral("\"An\"&\"and\"")))},
         QStringLiteral("Formula without Stored Value (Sheet1 row 2, column C)"), 0, 2},
        {"a row of formulas", {good, formulas}, QStringLiteral("Formula without Stored Value (Sheet1 row 3, column A)"), 1,
         0},
        {"an admission number twice in the sheet", {good, with(next, 1, QStringLiteral(" ad-ANA "))},
         QStringLiteral("Admission No is Already Exists (Sheet1 row 3, column B)"), 1, 1},
        {"an admission number the register holds", {good, with(next, 1, QStringLiteral("reg-7"))},
         QStringLiteral("Admission No is Already Exists (Sheet1 row 3, column B)"), 1, 1},
        {"the only row's admission number the register holds", {with(good, 1, QStringLiteral("Reg-7"))},
         QStringLiteral("Admission No is Already Exists (Sheet1 row 2, column B)"), 0, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading stands outside the try block on purpose: these sheets have to load without an
        // exception, and the refusal has to come from the import. An exception here would fail the
        // test.
        const Sheet sheet = loadImportSheet(book(c.rows, QStringLiteral("refused%1.xls").arg(++n)));
        try {
            importStudents(gConn(), sheet, kYear, false, kClerk, false);
            ADD_FAILURE() << "imported";
        } catch (const ImportCheckError& e) {
            // This handler has to come before the one for DbError, because handlers are tried in
            // order and a cell refusal must be checked together with its row and column.
            EXPECT_SAME(e.message(), c.message);
            EXPECT_EQ(e.row(), c.row);
            EXPECT_EQ(e.column(), c.column);
        } catch (const DbError& e) {
            EXPECT_SAME(e.message(), c.message);
            EXPECT_EQ(c.row, -1);
        }
        // In several cases the first row is good, so an empty result shows that it was not kept
        // when the second was refused. The deletes that follow stop a case that wrongly imports
        // from making the later ones fail too.
        EXPECT_SAME(imported(), QStringList());
        exec(QStringLiteral("delete from StudentEduDet where StudentNo > 2000"));
        exec(QStringLiteral("delete from StudentDetail where StudentNo > 2000"));
    }
    // rows that read empty after the last student are no rows
    const Sheet trailing = loadImportSheet(book({good, next, blanks, {}, blanks}, QStringLiteral("trailing.xls")));
    // The three empty rows at the end give neither a row nor an Empty Row refusal, unlike the same
    // rows between students.
    EXPECT_EQ(trailing.rowNumbers, (QList<int>{2, 3}));
    EXPECT_EQ(importStudents(gConn(), trailing, kYear, false, kClerk, false), 2);
}

TEST_F(ImportTest, UnreadableAndShortSheetsAreRefused)
{
    // Closed before the load so that its bytes are on disk. The content is plain text under an
    // .xls name, so the loader has to judge the file by what it holds.
    QFile junk(dir.filePath(QStringLiteral("junk.xls")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    junk.close();
    // One small sheet serves two cases. Under the name Data it is refused because there is no
    // Sheet1; under the name Sheet1 it is found and then refused for having two columns instead of
    // 34.
    SheetRows narrow{{QStringLiteral("StudentNo"), QStringLiteral("Name")}, {2001, QStringLiteral("Anand")}};
    const std::pair<QString, QString> cases[] = {
        {junk.fileName(), QStringLiteral("Cannot read Sheet1 of this file")},
        {dir.filePath(QStringLiteral("missing.xls")), QStringLiteral("Cannot read Sheet1 of this file")},
        {writeWorkbook(dir, QStringLiteral("other.xls"), {{QStringLiteral("Data"), narrow}}),
         QStringLiteral("Cannot read Sheet1 of this file")},
        {writeWorkbook(dir, QStringLiteral("narrow.xls"), {{QStringLiteral("Sheet1"), narrow}}),
         QStringLiteral("Sheet1 needs 34 columns (A to AH)")},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path.toStdString());
        try {
            loadImportSheet(path);
            ADD_FAILURE() << "read";
        } catch (const SheetError& e) {
            EXPECT_SAME(e.message(), message);
        }
    }
}

TEST_F(ImportTest, WindowImportsOnlyALoadThatPassed)
{
    // Puts the year level, which the base fixture turns off, in use. The sheet gives no year, so
    // the load can pass while the later import is refused, and the test needs that difference.
    exec(QStringLiteral("update StGroup set Active = 'Y' where StGroupId = 1"));
    frmExcelImport w;
    EXPECT_FALSE(w.cmdImport->isEnabled());
    // refused loads: the message, and the cell the grid goes to (the titles alone have none)
    struct Refused {
        // Rows here are grid rows, where the titles take row 0. Sheet row 3 is therefore grid row
        // 2, and sheet row 2 is grid row 1.
        SheetRows rows;
        QString message;
        int row = -1, column = -1;
    };
    const Refused refused[] = {
        {{student(2001, QStringLiteral("Anand")), with(student(2002, QString()), 2, QString())},
         QStringLiteral("Invalid Data (Sheet1 row 3, column C)"), 2, 2},
        {{with(student(2001, QStringLiteral("Anand")), 14, formulaCell(QStringLiteral("DATE(2014,3,5)")))},
         QStringLiteral("Formula without Stored Value (Sheet1 row 2, column O)"), 1, 14},
        {{}, QStringLiteral("No Students to Import")},
    };
    int n = 0;
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.message.toStdString());
        w.txtFileName->setText(book(r.rows, QStringLiteral("refused%1.xls").arg(++n)));
        // The click handler is called directly and returns whether the load passed. Import has to
        // stay disabled after each refusal, yet the column list is filled with 34 entries even
        // then, as the titles were read.
        EXPECT_FALSE(w.cmdLoad_Click());
        EXPECT_EQ(MessageService::instance().lastShown(), r.message);
        if (r.row >= 0) {
            EXPECT_EQ(w.msfDataLoad->row(), r.row);
            EXPECT_EQ(w.msfDataLoad->col(), r.column);
        }
        EXPECT_FALSE(w.cmdImport->isEnabled());
        EXPECT_EQ(w.lstStudentCol->count(), kImportColumns);
    }

    w.txtFileName->setText(book({student(2001, QStringLiteral("Anand"))}, QStringLiteral("two.xls")));
    ASSERT_TRUE(w.cmdLoad_Click());
    EXPECT_TRUE(w.cmdImport->isEnabled());
    EXPECT_EQ(w.msfView->textMatrix(1, 2), QStringLiteral("Anand"));
    // the year level is in use and the sheet names none: refused with its row, nothing kept
    EXPECT_FALSE(w.cmdImport_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Select Valid Year (Sheet1 row 2)"));
    exec(QStringLiteral("update StGroup set Active = 'N' where StGroupId = 1"));
    // Old students get an earlier join date: 2023-06-02 here, where new students of the working
    // year would get 2024-06-01.
    w.OptOldStudent->setChecked(true);
    ASSERT_TRUE(w.cmdImport_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Updated"));
    EXPECT_SAME(valueOf(QStringLiteral("select DateOfJoin::date from StudentDetail where StudentNo = 2001")),
                QStringLiteral("2023-06-02"));
    // A successful import uses up the load, so the button cannot write the same sheet twice.
    EXPECT_FALSE(w.cmdImport->isEnabled());
}

// A sheet built in memory, its rows numbered from 2 below the titles.
Sheet sheetOf(const QList<QStringList>& rows)
{
    // Skips the workbook and fills the structure directly, which lets the tests below choose the
    // text of each cell. A row may have fewer than 34 texts, and the rest stay empty, but it must
    // not have more, because the cells are indexed without a check.
    Sheet sheet;
    sheet.columns = kImportColumns;
    for (int c = 0; c < kImportColumns; ++c)
        sheet.titles << QStringLiteral("Col%1").arg(c);
    for (const QStringList& texts : rows) {
        QList<SheetCell> row(kImportColumns);
        for (int c = 0; c < texts.size(); ++c)
            row[c].text = texts[c];
        // The date is set beside the text, as the loader does for a date cell. A missing or empty
        // text gives an invalid date, and the cell then keeps none. 05/03/2014 is read day first,
        // as 5 March.
        const QDate dob = QDate::fromString(texts.value(14), QStringLiteral("dd/MM/yyyy"));
        if (dob.isValid())
            row[14].date = dob;
        sheet.rows << row;
        // The row has already been added, so the first one sees a size of 1 and gets number 2.
        sheet.rowNumbers << int(sheet.rows.size()) + 1;
    }
    return sheet;
}

// Every cell of a row: number, admission number, name, the 34 columns as a sheet gives them.
QStringList fullRow(const QString& number, const QString& name)
{
    // The filler texts t4, t5 and so on differ by column, so a value written to the wrong column
    // shows up when the stored rows are compared.
    QStringList r;
    for (int c = 0; c < kImportColumns; ++c)
        r << QStringLiteral("t%1").arg(c);
    r[0] = number;
    r[1] = QStringLiteral("AD") + number;
    r[2] = name;
    // Holds the characters that have a meaning inside SQL strings, array literals or JSON:
    // apostrophe, double quote, comma, braces and backslash. If a batch statement failed to escape
    // one, the stored address would differ or the statement would break.
    r[3] = QStringLiteral("12, O'Neil \"Main\" St {x} \\ 4");
    r[8] = QStringLiteral("600001");
    r[13] = QStringLiteral("B+");
    r[14] = QStringLiteral("05/03/2014");
    r[15] = QStringLiteral("Female");
    r[26] = QStringLiteral(" 77 ");
    r[29] = QStringLiteral("120");
    r[30] = QStringLiteral("30");
    r[31] = QStringLiteral("VII");
    r[32] = QStringLiteral("B");
    r[33] = QStringLiteral("Staff Ward");
    return r;
}

// Only the number, name, class and section: every other cell empty.
QStringList bareRow(const QString& number, const QString& name, const QString& cls = QStringLiteral("VI"),
                    const QString& section = QStringLiteral("A"))
{
    // The admission number stays empty too. Two such rows can stand in one sheet, so empty
    // admission numbers do not count as duplicates of each other.
    QStringList r(kImportColumns);
    r[0] = number;
    r[2] = name;
    r[31] = cls;
    r[32] = section;
    return r;
}

// count full rows numbered from first: enough of them make the logged statement longer than
// 8,000 characters
QList<QStringList> fullRows(int first, int count)
{
    QList<QStringList> out;
    // fullRows(2001, 150) gives numbers 2001 to 2150 with names Student 0 to Student 149. The
    // admission numbers follow the student numbers and so stay distinct.
    for (int i = 0; i < count; ++i)
        out << fullRow(QString::number(first + i), QStringLiteral("Student %1").arg(i));
    return out;
}

// Compares two ways of writing the same students: the batch statement of the import and the stored
// procedures called for each student. The procedures act as the reference, so a rule changed in
// one way and not the other makes the rows differ.
class ImportBothWaysTest : public MaintTest {
protected:
    void SetUp() override
    {
        MaintTest::SetUp();
        exec(QStringLiteral("insert into concessMaster (concessid, concessName) values (2, 'Staff Ward'), (3, 'Sibling')"));
        exec(QStringLiteral("insert into StudentApplication (ApplicationNo, RecpNo, JoinStatus) values "
                            "('AP-1', 1, 'N'), ('', 3, 'N')"));
    }

    // What writing new students leaves, and the student number counter.
    static QStringList everyRow() { return newStudentRows() << settingOf(QStringLiteral("StudentNo")); }
};

TEST_F(ImportBothWaysTest, SheetIsWrittenAsTheProceduresWriteItRowByRow)
{
    // The counter is set to 10 before each way, so in the third case two new references counted
    // straight on would meet the held 12. The last case tests how existing placements are matched:
    // 2002 and 2009 are in the sheet, 2003 lies between them but is not, and 2005 has a placement
    // in year 2. A match by number range, or one that ignores the year, would touch rows it must
    // leave.
    const struct {
        const char* what;
        QList<QStringList> rows;
        bool oldStudents;
        QString setUp; // run before each way
    } cases[] = {
        {"every column filled, texts with quotes, commas, braces and a backslash",
         {fullRow(QStringLiteral("2001"), QStringLiteral("Anand")), fullRow(QStringLiteral("2002"), QStringLiteral("Bala"))},
         false, QString()},
        {"empty cells: no birth date, sex, registration number or concession; names in another case",
         {bareRow(QStringLiteral("2001"), QStringLiteral("Anand")),
          bareRow(QStringLiteral("2002"), QStringLiteral("Bala"), QStringLiteral("vii"), QStringLiteral("b")),
          fullRow(QStringLiteral("2003"), QStringLiteral("Charu"))},
         true, QString()},
        {"references past the counter already held, a placement of the year kept by number",
         {bareRow(QStringLiteral("2001"), QStringLiteral("Anand")), fullRow(QStringLiteral("2002"), QStringLiteral("Bala"))},
         false,
         QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, Active) values (12, 5012, 'HELD', 'Y'); "
                        "insert into StudentEduDet (StRefNo, StudentNo, StudentName, ClassID, SectionID, FeesPlanID, "
                        "Concessid, Studyyearid) values (99, 2001, 'OLD', 43, 52, 9, 3, 3)")},
        {"a sheet whose logged statement is longer than 8,000 characters", fullRows(2001, 150), false, QString()},
        {"one row, its cells every row shares",
         {fullRow(QStringLiteral("2001"), QStringLiteral("Anand"))}, false, QString()},
        {"numbers out of order, placements of the year kept for the lowest and the highest, another year's left",
         {fullRow(QStringLiteral("2005"), QStringLiteral("Esai")), bareRow(QStringLiteral("2002"), QStringLiteral("Bala")),
          fullRow(QStringLiteral("2009"), QStringLiteral("Ilan")), bareRow(QStringLiteral("2004"), QStringLiteral("Dev"))},
         false,
         QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, ClassID, SectionID, FeesPlanID, "
                        "Concessid, Studyyearid) values (97, 2002, 'LOW', 43, 52, 8, 3, 3), "
                        "(98, 2009, 'HIGH', 43, 52, 9, 0, 3), (96, 2003, 'BETWEEN', 43, 52, 7, 3, 3), "
                        "(95, 2005, 'OTHER YEAR', 43, 52, 6, 3, 2)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Sheet sheet = sheetOf(c.rows);
        // Runs before each way so that both start from the same tables and the same counter. The
        // case's own rows go in last, because their student numbers lie above 2000 and the deletes
        // would remove them.
        const auto reset = [&] {
            exec(QStringLiteral("delete from StudentEduDet where StudentNo > 2000"));
            exec(QStringLiteral("delete from StudentDetail where StudentNo > 2000"));
            exec(QStringLiteral("update StudentApplication set JoinStatus = 'N'"));
            shelltest::setSetting(QStringLiteral("StudentRefno"), QStringLiteral("10"));
            if (!c.setUp.isEmpty())
                exec(c.setUp);
        };
        reset();
        // Emptied so that the count below covers this import alone.
        exec(QStringLiteral("delete from TempNetAdminQry"));
        const SaveOutcome imported = saveOutcome(
            [&] { EXPECT_EQ(importStudents(gConn(), sheet, kYear, c.oldStudents, kClerk, true), sheet.rows.size()); }, everyRow);
        // at once: one statement writes the register rows and their placements
        const QStringList logged = rowsOf(QStringLiteral("select Qry from TempNetAdminQry order by Sno"));
        // Has to be fatal, because the next line reads the first entry.
        ASSERT_EQ(logged.size(), 1);
        EXPECT_TRUE(logged[0].contains(QLatin1String("StudentEduDet"))) << logged[0].toStdString();
        reset();
        const SaveOutcome byProcedure = saveOutcome(
            [&] {
                // The students and the join date come from the same sheet through the import's own
                // functions, so the two ways differ just in how they write. The callback does
                // nothing; passing one is what selects the row by row way.
                const QList<NewStudent> students = importedStudents(sheet, batchJoinDate(gConn(), kYear, c.oldStudents));
                runInTransaction(gConn(),
                                 [&] { insertNewStudents(gConn(), students, kYear, kClerk, false, [](qint64) {}); });
            },
            everyRow);
        // Both messages must be empty before the rows are compared, or two equal refusals would
        // pass as a match.
        EXPECT_SAME(imported.message, QString());
        EXPECT_SAME(byProcedure.message, QString());
        EXPECT_SAME(imported.rows, byProcedure.rows);
    }
}

TEST_F(ImportBothWaysTest, ARefusedRowIsNamedAndNothingIsWritten)
{
    const struct {
        const char* what;
        QStringList bad; // the sheet's second row, its row 3
        QString message;
    } cases[] = {
        {"a class that is none", bareRow(QStringLiteral("2002"), QStringLiteral("Bala"), QStringLiteral("XI")),
         QStringLiteral("Please Select Valid Class (Sheet1 row 3)")},
        {"a section that is none", bareRow(QStringLiteral("2002"), QStringLiteral("Bala"), QStringLiteral("VI"), QStringLiteral("Z")),
         QStringLiteral("Please Select Valid Section (Sheet1 row 3)")},
        {"a number the register holds", bareRow(QStringLiteral("1002"), QStringLiteral("Bala")),
         QStringLiteral("This Student No is Already Exists (Sheet1 row 3)")},
    };
    shelltest::setSetting(QStringLiteral("StudentRefno"), QStringLiteral("10"));
    // Taken once, after the counter is set, and used for each case. That works because a refusal
    // must leave the students, placements, applications and both counters as they were.
    const QStringList before = everyRow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The bad row stands between two good ones. Student 2001 could be written before the fault
        // is met, so finding the earlier rows unchanged shows that it was undone.
        const Sheet sheet = sheetOf({fullRow(QStringLiteral("2001"), QStringLiteral("Anand")), c.bad,
                                     bareRow(QStringLiteral("2003"), QStringLiteral("Charu"))});
        const SaveOutcome refused =
            saveOutcome([&] { importStudents(gConn(), sheet, kYear, false, kClerk, false); }, everyRow);
        EXPECT_SAME(refused.message, c.message);
        EXPECT_SAME(refused.rows, before);
    }
}

} // namespace
