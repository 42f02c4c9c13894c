// The bonafide certificate: its work tables, the photo bytes and the rendered report file.
#include "StudentFixture.h"

#include "receipts/CollectionContext.h"
#include "core/Program.h"
#include "core/StudentPhoto.h"
#include "db/ReportFile.h"
#include "students/BonafideCertificate.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

using namespace vx;
using namespace vx::test;
using namespace vx::students;

namespace {

// Builds the certificate's work tables for seeded students, checks their rows and then renders the
// report from them. Photo files have to be written before the build, which copies their bytes into
// TempBono, and the report is rendered on the connection that built the tables. Each build
// replaces the rows of the one before, which the tests rely on when they build several times.
QByteArray pictureBytes(const char* format, Qt::GlobalColor colour)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A failed open ends only this helper, not the calling test. The file closes on return, so the
// bytes are on disk before the next build reads them.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Student 81 has fees and a bus place, while 82 is inactive and owes nothing. Both are placed in
// the current school year; photos are left to each test.
class BonafideTest : public StudentSchool {
protected:
    void SetUp() override
    {
        StudentSchool::SetUp();
        // Both folders must exist first, since neither copying nor opening a file creates them.
        QDir(programDir.path()).mkpath(QStringLiteral("Reports"));
        QDir(programDir.path()).mkpath(QStringLiteral("StudentImg"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VX_SOURCE_DIR "/reports/Bonofide.rpt"),
                                programDir.filePath(QStringLiteral("Reports/Bonofide.rpt"))));
        gCompanyName = QStringLiteral("Hill School");
        addStudent(81, 1, QStringLiteral("Ravi"), kSchoolYear, 41, 51);
        addStudent(82, 2, QStringLiteral("Mala"), kSchoolYear, 42, 52);
        exec(QStringLiteral("update StudentDetail set Active = 'N', WordDOB = 'First - May - Two Thousand Ten' "
                            "where StudentNo = 82"));
        // school fee of 1000 less 100 concession, 400 paid and 500 cancelled: 500 open
        exec(QStringLiteral("insert into StudentFeesDetail (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, "
                            "ConAmount, EntryDate, LastDate, Studyyearid) values "
                            "(1, 81, 5, 1, 1, 1000, 100, '2024-06-10', '2024-07-10', 3), "
                            "(1, 81, 6, 2, 1, 300, 0, '2024-06-10', '2024-07-10', 3), "
                            "(1, 81, 7, 1, 1, 999, 0, '2023-06-10', '2023-07-10', 2)"));
        // The cancelled 500 does not count as paid, which leaves 1000 - 100 - 400 = 500. The 300
        // paid with a null Cancel does count, so that fee is settled and gets no row. The 999
        // belongs to year 2 and stays out.
        exec(QStringLiteral("insert into StudentFeesCollection (StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, "
                            "Studyyearid, Cancel) values (81, 5, 1, 1, 400, 3, 'N'), (81, 5, 1, 1, 500, 3, 'Y'), "
                            "(81, 6, 2, 1, 300, 3, null)"));
        // a single-trip bus enrolment owes half of the period
        exec(QStringLiteral("insert into BusFeesPeriod (Busid, Areaid, BusFeesid, BusFeesName, EntryDate, LastDate, FeesAmount, "
                            "Studyyearid) values (1, 1, 501, 'June bus', '2024-06-01', '2024-06-15', 801, 3)"));
        // The single trip halves the period's 801 to 400.50.
        exec(QStringLiteral("insert into BusComer (Busid, Areaid, StudentNo, DateofJoin, SingleTrip, Studyyearid) "
                            "values (1, 1, 81, '2024-05-01', 'Y', 3)"));
    }

    void TearDown() override
    {
        // The name is global and would otherwise reach later tests.
        gCompanyName.clear();
        StudentSchool::TearDown();
    }

    static void build(qint64 student)
    {
        buildBonafideTables(student, receipts::sessionContext(), school::BookFeeFilter{});
    }
};

TEST_F(BonafideTest, WorkTablesHoldParticularsPhotoAndOpenDues)
{
    // a bitmap saved under the .jpg name
    const QByteArray bmp = pictureBytes("BMP", Qt::red);
    // Written before the build. The report later announces image/bmp, so the picture type follows
    // the bytes and not the file name.
    writeBytes(studentPhotoPath(81), bmp);
    build(81);
    EXPECT_SAME(rows(QStringLiteral("select StudentNo, StudentName, CLASSNAME, SECTIONNAME, StudyYearid from TempBono")),
                QStringList{QStringLiteral("81|Ravi|VI|A|3")});
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select STUDENTIMG from TempBono")).toByteArray(), bmp);
    // RowNo follows the entry date and not SNo: the bus fee of 1 June comes before the school fee
    // of 10 June.
    EXPECT_SAME(rows(QStringLiteral("select SNo, FeesType, FeesRefno, Fees, Term, to_char(EntryDate, 'YYYY-MM-DD'), "
                                    "Balance, StudentNo from TempFeesDet order by RowNo")),
                (QStringList{QStringLiteral("2|BF|501|BUS FEES|JUNE BUS|2024-06-01|400.50|81"),
                             QStringLiteral("1|SF|5|TUITION FEES|TERM I|2024-06-10|500.00|81")}));

    const QString html = ReportFile::load(QString::fromLatin1(kBonafideReport)).render(gConn());
    EXPECT_TRUE(html.contains(QStringLiteral("<b>Ravi</b>"))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("VI A during the year")));
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"data:image/bmp;base64,") + QString::fromLatin1(bmp.toBase64())));
    // The last date is printed day first, so 2024-07-10 reads 10/07/2024.
    EXPECT_TRUE(html.contains(QStringLiteral("<td>TUITION FEES</td><td>TERM I</td><td>10/07/2024</td><td align=\"right\">500.00</td>")));
    // The total of both dues: 500.00 + 400.50.
    EXPECT_TRUE(html.contains(QStringLiteral("<b>900.50</b>")));
}

TEST_F(BonafideTest, WithdrawnStudentWithoutPhotoPrintsWithNoPhotoAndNoDues)
{
    const QByteArray jpeg = pictureBytes("JPEG", Qt::gray);
    // Student 82 has no photo file, so the build falls back to this shared picture.
    writeBytes(noPhotoPath(), jpeg);
    build(82);
    EXPECT_SAME(rows(QStringLiteral("select StudentNo, CLASSNAME, SECTIONNAME, WordDOB from TempBono")),
                QStringList{QStringLiteral("82|VII|B|First - May - Two Thousand Ten")});
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select STUDENTIMG from TempBono")).toByteArray(), jpeg);
    EXPECT_EQ(count(QStringLiteral("TempFeesDet")), 0);
    const QString html = ReportFile::load(QString::fromLatin1(kBonafideReport)).render(gConn());
    EXPECT_TRUE(html.contains(QStringLiteral("data:image/jpeg;base64,")));
    EXPECT_TRUE(html.contains(QStringLiteral("Nothing is due.")));

    // neither file: no picture at all; a student placed in no year gives no particulars
    QFile::remove(noPhotoPath());
    // Added without a year, class or section.
    addStudent(83, 3, QStringLiteral("Unplaced"));
    build(83);
    // Zero also shows that the row of student 82 from the build before has gone.
    EXPECT_EQ(count(QStringLiteral("TempBono")), 0);
    build(82);
    // The -1 stands for a null picture; an empty one would give 0.
    EXPECT_SAME(one(QStringLiteral("select coalesce(length(STUDENTIMG), -1) from TempBono")), QStringLiteral("-1"));
}

TEST_F(BonafideTest, WorkTablesBelongToTheConnectionThatBuiltThem)
{
    build(81);
    // A name of its own keeps this connection apart from the others Qt has registered.
    const QString name = uniqueName(QStringLiteral("other"));
    {
        // The inner block ends this handle's life before removeDatabase, which expects no copies
        // of the connection to be left.
        QSqlDatabase other = tdb.openSecondConnection(name);
        // another workstation's print builds its own tables and never sees these
        EXPECT_FALSE(QSqlQuery(other).exec(QStringLiteral("select 1 from TempBono")));
        // The same table name causes no clash, because a temporary table belongs to its session.
        execQuery(other, QStringLiteral("create temporary table TempBono (StudentNo bigint)"));
        execQuery(other, QStringLiteral("insert into TempBono values (82)"));
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Still 81, so the 82 inserted on the other connection went to a separate table.
    EXPECT_SAME(rows(QStringLiteral("select StudentNo from TempBono")), QStringList{QStringLiteral("81")});
}

} // namespace
