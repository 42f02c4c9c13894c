// The quick reports' student lists: the address list under the student filter, birthdays of a
// day, the strength counts (every student under the label shown), and the bio-data and
// mark-sheet tables with photos and their fallback; each report file renders.
#include "feereports/FeeReportFixture.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/ReportFile.h"
#include "support/ReportFolder.h"
#include "txnreports/StudentLists.h"

#include <QFile>
#include <QSqlRecord>

using namespace vx;
using namespace vx::test;
using namespace vx::txnreports;

namespace {

// Checks the student list builders on six made-up students whose sex, caste, birth date and
// placement each cover an edge case. A test fills a QuickStudentFilter or passes the values
// directly, calls a builder, reads the temporary table through rows and then renders the matching
// report from it. Each build replaces the table before it, so a render shows whatever was built
// last. The folder member holds the report files and the photos, and photo must write a file
// before the build that should pick it up.
class StudentListsTest : public FeeReportFixture {
protected:
    // A member rather than a local, so that the files exist before SetUp runs and last for the
    // whole test. photo and render both depend on it.
    ReportFolder folder{"StudentAddress.rpt", "StudentDOB.rpt", "StudentCasteTot.rpt", "StudentStrength.rpt",
                        "StudentBioData.rpt", "Studmark.rpt"};

    void SetUp() override
    {
        // The base set-up must come first, as the students are placed in classes and sections it
        // provides.
        FeeReportFixture::SetUp();
        // sex, caste, birth date; Kavi withdrawn from class X, Zara placed only the year before
        person(1001, "Ravi", "M", "BC", "2010-02-28", 41, 51);
        // Born on 29 February, so that the birthday list can be tried on a leap day.
        person(1002, "Asha", "F", "OC", "2012-02-29", 41, 51);
        // Null sex and null caste, while Devi below has an empty sex: the two forms of a missing
        // value that the counts have to handle.
        person(1003, "Bala", nullptr, nullptr, "2011-03-01", 41, 51);
        person(1004, "Devi", "", "BC", "2011-02-28", 42, 52);
        person(1005, "Kavi", "M", "BC", "2010-02-28", 41, 51, "N");
        // Shares Ravi's birth date but has no placement in the work year, so she must stay out of
        // the lists.
        person(1006, "Zara", "F", "BC", "2010-02-28", 41, 51, "Y", 2);
        // With one father's name for everyone, S/O or D/O in the address list can depend only on
        // the sex stored.
        sql("update StudentDetail set FatherName = 'Mohan', Community = 'Tamil', Pincode = '600001', "
            "Address1 = 'Door 1', City = 'Chennai'");
    }

    static void person(qint64 no, const char* name, const char* sex, const char* caste, const char* born, int cls,
                       int sec, const char* placement = "Y", int year = kWorkYear)
    {
        // Creates the master row and the placement first. The update below changes nothing if the
        // row is not there yet.
        student(no, QLatin1String(name), cls, sec, year, QStringLiteral("Y"), QStringLiteral("9876543210"),
                QLatin1String(placement));
        // A null pointer is bound as SQL NULL and "" as an empty string. Keeping them apart is
        // what makes Bala and Devi different cases.
        sql("update StudentDetail set Sex = ?, Caste = ?, DateofBirth = ? where StudentNo = ?",
            {sex ? QVariant(QLatin1String(sex)) : QVariant(), caste ? QVariant(QLatin1String(caste)) : QVariant(),
             QDate::fromString(QLatin1String(born), Qt::ISODate), no});
    }

    static QStringList rows(const QString& sql)
    {
        QStringList out;
        QSqlQuery q = runQuery(sql);
        while (nextRow(q)) {
            QStringList cells;
            // NULL turns into empty text here, the same as an empty string. Queries that must tell
            // them apart use coalesce or "is null" themselves.
            for (int c = 0; c < q.record().count(); ++c)
                cells << q.value(c).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    static QuickStudentFilter filter()
    {
        // No class, no student and relieved left off, which selects the active students of the
        // work year.
        QuickStudentFilter f;
        f.studyYearId = kWorkYear;
        f.companyName = QStringLiteral("School");
        return f;
    }

    void photo(const QString& file, const QByteArray& bytes)
    {
        QFile f(folder.filePath(QStringLiteral("StudentImg/") + file));
        // ASSERT_TRUE returns from the function it stands in, so this helper has to be void. The
        // file is flushed and closed on leaving, before a builder reads it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    static QString render(const char* file)
    {
        return ReportFile::load(QLatin1String(file)).render(gConn());
    }
};

TEST_F(StudentListsTest, AddressListUnderTheStudentFilter)
{
    struct Case {
        const char* what;
        QString className;
        // No value means no particular student. An empty class name likewise means every class.
        std::optional<qint64> student;
        bool relieved;
        QStringList expected;
    };
    // Class and student must both match: Ravi, 1001, is found in X, but O'Brien together with 1001
    // gives an empty list and not an error. Sno restarts at 1 in each list and follows the name,
    // not the student number. Bala and Devi, without a sex, read D/O.
    const QList<Case> cases{
        {"everyone active, numbered by name", {}, {}, false,
         {"1|Asha|D/O Mohan|1002|AD1002|600001", "2|Bala|D/O Mohan|1003|AD1003|600001",
          "3|Devi|D/O Mohan|1004|AD1004|600001", "4|Ravi|S/O Mohan|1001|AD1001|600001"}},
        {"a class within its level, not the Year entry", QStringLiteral("O'Brien"), {}, false,
         {"1|Devi|D/O Mohan|1004|AD1004|600001"}},
        {"the picked student in his class", QStringLiteral("X"), 1001, false, {"1|Ravi|S/O Mohan|1001|AD1001|600001"}},
        {"a picked student outside the class", QStringLiteral("O'Brien"), 1001, false, {}},
        {"withdrawn only", {}, {}, true, {"1|Kavi|S/O Mohan|1005|AD1005|600001"}},
    };
    for (const Case& c : cases) {
        QuickStudentFilter f = filter();
        f.className = c.className;
        f.studentNo = c.student;
        f.relieved = c.relieved;
        buildStudentAddressList(gConn(), f);
        EXPECT_EQ(rows(QStringLiteral("select Sno, StudentName, FatherName, StudentNo, ApplicationNo, Pincode "
                                      "from StudentList order by Sno")),
                  c.expected)
            << c.what;
    }
    // The withdrawn-only case ran last, so its table is the one rendered and Kavi is the name to
    // look for.
    EXPECT_TRUE(render("StudentAddress.rpt").contains(QStringLiteral("<b>Kavi</b>")));
}

TEST_F(StudentListsTest, BirthdaysOfTheDayAndMonthOfActiveStudents)
{
    struct Case {
        QDate day;
        QStringList expected;
    };
    // Day and month count, the year does not: on 28 February 2025 the list has Devi, born 2011,
    // and Ravi, born 2010. Asha of 29 February is not moved to the 28th in a year without a leap
    // day.
    const QList<Case> cases{
        {QDate(2025, 2, 28), {"School|Devi|O'Brien|B", "School|Ravi|X|A"}}, // not the withdrawn Kavi
        {QDate(2024, 2, 29), {"School|Asha|X|A"}},
        {QDate(2025, 3, 1), {"School|Bala|X|A"}},
    };
    for (const Case& c : cases) {
        buildBirthdayList(gConn(), c.day, kWorkYear, QStringLiteral("School"));
        EXPECT_EQ(rows(QStringLiteral("select Companyname, Studentname, ClassName, SectionName from TempDOB "
                                      "order by Studentname")),
                  c.expected)
            << qPrintable(c.day.toString());
    }
    // Rendered from the last case, 1 March. The date shown is the birth date, not the day asked
    // for.
    EXPECT_TRUE(render("StudentDOB.rpt").contains(QStringLiteral("<td>Bala</td><td>01/03/2011</td>")));
    // A day without birthdays leaves an existing but empty table, with nothing kept from the build
    // before.
    buildBirthdayList(gConn(), QDate(2025, 3, 2), kWorkYear, QStringLiteral("School"));
    EXPECT_EQ(rows(QStringLiteral("select Studentname from TempDOB")), QStringList());
}

TEST_F(StudentListsTest, StrengthCountsEveryStudentUnderTheLabelShown)
{
    // a NULL and an empty sex count with the 'F' as FEMALE; a NULL caste is a line of its own
    buildStrength(gConn(), StrengthBy::Sex, false, kWorkYear, QStringLiteral("School"));
    // Class X has Asha with F and Bala with NULL, so FEMALE is 2, and Ravi makes MALE 1. Devi's
    // empty sex is the one FEMALE in O'Brien.
    EXPECT_EQ(rows(QStringLiteral("select ClassName, Sectionname, Classid, Sectionid, sex, TOTAL, Companyname "
                                  "from TempStudentStrength order by Classid, sex")),
              QStringList({"X|A|41|51|FEMALE|2|School", "X|A|41|51|MALE|1|School", "O'Brien|B|42|52|FEMALE|1|School"}));
    const QString strength = render("StudentStrength.rpt");
    // Matched as one string with its line breaks, so the order of the rows counts too: both labels
    // first, then the section total 2 + 1 = 3.
    EXPECT_TRUE(strength.contains(QStringLiteral("<td>X A</td><td>FEMALE</td><td align=\"right\">2</td></tr>\n"
                                                 "<tr><td>X A</td><td>MALE</td><td align=\"right\">1</td></tr>\n"
                                                 "<tr><td>X A Total</td><td></td><td align=\"right\">3</td>")))
        << qPrintable(strength);
    buildStrength(gConn(), StrengthBy::Sex, true, kWorkYear, QStringLiteral("School"));
    // With the switch on, the withdrawn students are counted instead of the active ones, not in
    // addition, which leaves Kavi alone.
    EXPECT_EQ(rows(QStringLiteral("select ClassName, sex, TOTAL from TempStudentStrength")), QStringList{"X|MALE|1"});

    buildStrength(gConn(), StrengthBy::Caste, false, kWorkYear, QStringLiteral("School"));
    // The null caste is spelled out as text, since rows would show it as empty. Asha with OC and
    // Bala with none stay two lines of 1 each.
    EXPECT_EQ(rows(QStringLiteral("select ClassName, sex, coalesce(CASTE, 'null'), TOTAL from TEMPSTUDENTCASTDET "
                                  "order by Classid, sex, CASTE nulls last")),
              QStringList({"X|FEMALE|OC|1", "X|FEMALE|null|1", "X|MALE|BC|1", "O'Brien|FEMALE|BC|1"}));
    const QString castes = render("StudentCasteTot.rpt");
    // The four lines of 1 add up to the four active students, so the line without a caste is part
    // of the total.
    EXPECT_TRUE(castes.contains(QStringLiteral("<td>Grand Total</td><td></td><td></td><td align=\"right\">4</td>")))
        << qPrintable(castes);

    buildStrength(gConn(), StrengthBy::Community, false, kWorkYear, QStringLiteral("School"));
    // Community counts go into the same table and the same CASTE column. Everyone is Tamil, so
    // Asha and Bala now fall together in one line of 2.
    EXPECT_EQ(rows(QStringLiteral("select ClassName, sex, CASTE, TOTAL from TEMPSTUDENTCASTDET order by Classid, sex")),
              QStringList({"X|FEMALE|Tamil|2", "X|MALE|Tamil|1", "O'Brien|FEMALE|Tamil|1"}));
}

TEST_F(StudentListsTest, BioTablesCarryTheMasterRecordAndPhotos)
{
    const QByteArray own = QByteArray::fromHex("ffd8ffe0") + QByteArray("ravi");
    // Differs from Ravi's bytes only in the tail, so comparing the content tells which of the two
    // files a row received.
    const QByteArray none = QByteArray::fromHex("ffd8ffe0") + QByteArray("nobody");
    QuickStudentFilter f = filter();
    f.className = QStringLiteral("X");
    // neither file: every photo empty, the other columns still there
    buildBioTable(gConn(), BioTable::BioData, f);
    EXPECT_EQ(rows(QStringLiteral("select companyname, StudentNo, StudentName, Class, Section, Caste, StudentPhoto is null "
                                  "from TempBioData order by StudentName")),
              QStringList({"School|1002|Asha|X|A|OC|true", "School|1003|Bala|X|A||true", "School|1001|Ravi|X|A|BC|true"}));

    photo(QStringLiteral("1001.jpg"), own);
    buildBioTable(gConn(), BioTable::BioData, f);
    // Ravi has a file named after his number. The other two stay null while there is no fallback.
    EXPECT_EQ(rows(QStringLiteral("select StudentNo, StudentPhoto is null from TempBioData order by StudentNo")),
              QStringList({"1001|false", "1002|true", "1003|true"}));
    // From here on, a student without a file of his own gets these bytes.
    photo(QStringLiteral("NoPhoto.jpeg"), none);
    // Set for both builds. The bio-data then lists Kavi, who has no file and so shows the
    // fallback, while the mark sheet ignores it.
    f.relieved = true;
    for (BioTable t : {BioTable::BioData, BioTable::MarkSheet}) {
        buildBioTable(gConn(), t, f);
        const QString table = t == BioTable::BioData ? QStringLiteral("TempBioData") : QStringLiteral("StudDetail");
        // Ordered by student number, because the list collected from it is compared in that order.
        QSqlQuery q = runQuery(QStringLiteral("select StudentNo, StudentPhoto from %1 order by StudentNo").arg(table));
        QList<qint64> students;
        while (nextRow(q)) {
            students << q.value(0).toLongLong();
            // Compares bytes, not just presence: 1001 must keep his own photo even though the
            // fallback now exists.
            EXPECT_EQ(q.value(1).toByteArray(), q.value(0).toLongLong() == 1001 ? own : none) << qPrintable(table);
        }
        // the mark sheet lists the active students whatever the switch says
        EXPECT_EQ(students, t == BioTable::BioData ? QList<qint64>{1005} : QList<qint64>({1001, 1002, 1003}));
    }
    // the layout follows the student master, then class, section and photo
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from information_schema.columns "
                                                 "where table_name = 'studdetail' and table_schema like 'pg_temp%'"))
                  .toInt(),
              queryValue(gConn(), QStringLiteral("select count(*) from information_schema.columns "
                                                 "where table_name = 'studentdetail' and table_schema = 'public'"))
                      .toInt()
                  + 4);
    // Uses the mark-sheet table left by the second pass of the loop.
    const QString sheet = render("Studmark.rpt");
    EXPECT_TRUE(sheet.contains(QStringLiteral("<b>Ravi</b>"))) << qPrintable(sheet.left(2000));
    // The photo is embedded in the page as base64, so the HTML needs no image file beside it.
    EXPECT_TRUE(sheet.contains(QStringLiteral("data:image/jpeg;base64,")));
    // The bio-data table still holds the relieved build from the first pass, hence Kavi and not
    // Ravi.
    EXPECT_TRUE(render("StudentBioData.rpt").contains(QStringLiteral("<b>Kavi</b>")));
}

} // namespace
