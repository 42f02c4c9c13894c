// The certificate work tables: year rows of the course of study as a table of cases (normal,
// empty or text years, one year apart, a joining year of 0), two students and a duplicate in one
// batch, course-completed year rows of their own reference, photos with their fallback in every
// row of a student, and each certificate rendered with its picture.
#include "feereports/FeeReportFixture.h"
#include "core/StudentPhoto.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/ReportFile.h"
#include "school/CertificateTables.h"
#include "support/ReportFolder.h"

#include <QFile>
#include <QSqlRecord>
#include "school/SessionContext.h"

using namespace vx;
using namespace vx::test;
using namespace vx::school;

namespace {

class CertificateTablesTest : public FeeReportFixture {
protected:
    ReportFolder folder{"StudentTCIssue.rpt", "StudentTCIssueFormat2.rpt", "Conduct.rpt", "coursecompleted.rpt"};

    void SetUp() override
    {
        FeeReportFixture::SetUp();
        // The year rows step down one class per earlier year, so the classes below V must exist: a
        // student leaving V in 2016 was in IV in 2014-2015.
        sql("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) values "
            "(12, 'II', 4), (13, 'III', 4), (14, 'IV', 4), (15, 'V', 4)");
        relieved("R1", 1001, "Asha", 15);
        relieved("R2", 1002, "Binu", 14);
    }
    // Stores a student together with the relieve row whose reference the builders are given. The
    // years 2010 to 2016 are placeholders that tests about year rows replace through years().
    static void relieved(const char* ref, qint64 no, const char* name, int cls)
    {
        student(no, QLatin1String(name), cls, 51, kWorkYear, "Y", "9876543210", "N");
        sql("update StudentDetail set Medium = 'English', Sex = 'F', FROMYEAR = '2010', TOYEAR = '2016' "
            "where StudentNo = ?",
            {no});
        sql("insert into StudentRelieve (Tranrefno, StudentNo, DOR, RecpDate, Relieved, RecpNo, Studyyearid) "
            "values (?, ?, '2024-06-20', '2024-06-20', 'Y', 1, 3)",
            {QLatin1String(ref), no});
    }
    // Takes the years as text, so that empty and non-numeric values can be stored as well.
    static void years(qint64 no, const QString& from, const QString& to)
    {
        sql("update StudentDetail set FROMYEAR = ?, TOYEAR = ? where StudentNo = ?", {from, to, no});
    }
    // Joins the cells of a row with '|'. A null cell comes out as empty text, so a test that must
    // tell null from empty has to ask for "is null" in its query.
    static QStringList rows(const char* sql)
    {
        QStringList out;
        QSqlQuery q = runQuery(QLatin1String(sql));
        while (nextRow(q)) {
            QStringList cells;
            for (int c = 0; c < q.record().count(); ++c)
                cells << q.value(c).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Reads the whole table, not one student's part, so rows left over from an earlier build would
    // show up in the comparison.
    static QStringList course()
    {
        return rows("select FromYear, ToYear, ClassName, Classid, StudentNo, SNo from TempStudyCourse order by SNo");
    }
    // Opening for writing truncates, so a second call for the same name replaces the picture. The
    // file is closed when f goes out of scope, which puts the bytes on disk before the tables are
    // built.
    void photo(const QString& file, const QByteArray& bytes)
    {
        QFile f(folder.filePath(QStringLiteral("StudentImg/") + file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

TEST_F(CertificateTablesTest, YearRowsOfOneStudent)
{
    // The leaving year anchors the rows: 2016 with class V gives 2015-2016 V, then one class and
    // one year down until the joining year 2012 is reached. Without a usable joining year just the
    // last year remains; without a usable leaving year there are no rows.
    struct Case {
        const char* from;
        const char* to;
        QStringList rows;
    } cases[] = {
        {"2012", "2016",
         {"2015|2016|V|15|1001|1", "2014|2015|IV|14|1001|2", "2013|2014|III|13|1001|3", "2012|2013|II|12|1001|4"}},
        {"2015", "2016", {"2015|2016|V|15|1001|1"}}, // one year apart
        {"", "2016", {"2015|2016|V|15|1001|1"}},
        {"ten", "2016", {"2015|2016|V|15|1001|1"}},
        {"0", "2016", {"2015|2016|V|15|1001|1"}}, // no loop back towards year 0
        {"2012", "later", {}},
        {"2012", "", {}},
    };
    // The cases share one database, so each build has to clear the rows of the one before;
    // otherwise the last two cases would not find an empty table.
    for (const Case& c : cases) {
        years(1001, QLatin1String(c.from), QLatin1String(c.to));
        buildTransferCertificateTables(gConn(), vx::school::sessionContext(), {QStringLiteral("R1")});
        EXPECT_EQ(course(), c.rows) << c.from << " " << c.to;
    }
    years(1001, QStringLiteral("2015"), QStringLiteral("2016"));
    buildTransferCertificateTables(gConn(), vx::school::sessionContext(), {QStringLiteral("r1")}); // references compare without case
    EXPECT_EQ(rows("select FirstL, Medium from TempStudyCourse"), QStringList{"English|English"});
}

TEST_F(CertificateTablesTest, BatchOfTwoStudentsAndADuplicate)
{
    years(1001, QStringLiteral("2013"), QStringLiteral("2016"));
    years(1002, QStringLiteral("2014"), QStringLiteral("2016"));
    // R1 comes twice and R9 belongs to no student: the first must not double the year rows, the
    // second must add nothing and not stop the batch.
    buildTransferCertificateTables(gConn(), vx::school::sessionContext(), {QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R1"),
                                    QStringLiteral("R9")});
    // the last years first, then each student's earlier years; the duplicate adds none
    EXPECT_EQ(course(), (QStringList{"2015|2016|V|15|1001|1", "2015|2016|IV|14|1002|2", "2014|2015|IV|14|1001|3",
                                     "2013|2014|III|13|1001|4", "2014|2015|III|13|1002|5"}));
    // Unlike the year rows, the certificate rows do repeat: a reference given twice yields two
    // certificates, in the order asked for.
    EXPECT_EQ(rows("select StudentNo from TempTCIssue"), (QStringList{"1001", "1002", "1001"}));
    EXPECT_EQ(rows("select sex, CLASSNAME, Toyear from TempTCIssue limit 1"), QStringList{"FEMALE|V|2016"});
}

TEST_F(CertificateTablesTest, CourseCompletedBuildsYearRowsOfItsOwnReference)
{
    // Leaves year rows of student 1002 behind, so the course-completed build below has something
    // foreign to replace.
    buildCertificateTables(gConn(), vx::school::sessionContext(), Certificate::Transfer, {QStringLiteral("R2")});
    years(1001, QStringLiteral("2014"), QStringLiteral("2016"));
    buildCertificateTables(gConn(), vx::school::sessionContext(), Certificate::CourseCompleted, {QStringLiteral("R1")});
    EXPECT_EQ(course(), (QStringList{"2015|2016|V|15|1001|1", "2014|2015|IV|14|1001|2"}));
    // The course-completed certificate fills TempConduct besides the year rows, so it shares that
    // table with the conduct certificate.
    EXPECT_EQ(rows("select StudentNo from TempConduct"), QStringList{"1001"});
    const QString html = ReportFile::load(certificateReportFile(Certificate::CourseCompleted)).render(gConn());
    EXPECT_TRUE(html.contains(QStringLiteral("2014-2015 IV"))) << html.toStdString();
    // the conduct certificate alone leaves the year rows as they were
    buildCertificateTables(gConn(), vx::school::sessionContext(), Certificate::Conduct, {QStringLiteral("R2")});
    EXPECT_EQ(rows("select StudentNo from TempConduct"), QStringList{"1002"});
    // Two rows are those of student 1001 from the build before; TempConduct has moved on to 1002
    // meanwhile.
    EXPECT_EQ(course().size(), 2);
}

TEST_F(CertificateTablesTest, PhotosWithTheirFallbackInEveryRowAndEachCertificateRenders)
{
    // Both pictures begin with the JPEG start bytes and differ in the text after them, so a row
    // holding the wrong picture is noticed.
    const QByteArray own = QByteArray::fromHex("ffd8ffe0") + QByteArray("asha");
    const QByteArray none = QByteArray::fromHex("ffd8ffe0") + QByteArray("nobody");
    // neither file: no picture, the certificate still opens
    buildTransferCertificateTables(gConn(), vx::school::sessionContext(), {QStringLiteral("R2")});
    // Has to run before the photo files are written below: with neither file there the column is
    // null, not an empty picture.
    EXPECT_EQ(rows("select STUDENTIMG is null from TempTCIssue"), QStringList{"true"});
    EXPECT_TRUE(ReportFile::load(certificateReportFile(Certificate::Transfer)).render(gConn()).contains(
        QStringLiteral("<b>Binu</b>")));

    photo(QStringLiteral("1001.jpg"), own);
    photo(QStringLiteral("NoPhoto.jpeg"), none);
    // Student 1001 appears twice around 1002, which shows that the picture reaches the repeated
    // row too and that 1002 gets the fallback, not a neighbour's photo.
    const QStringList batch{QStringLiteral("R1"), QStringLiteral("R2"), QStringLiteral("R1")};
    for (Certificate c : {Certificate::Transfer, Certificate::Conduct}) {
        buildCertificateTables(gConn(), vx::school::sessionContext(), c, batch);
        const QString table = c == Certificate::Transfer ? QStringLiteral("TempTCIssue") : QStringLiteral("TempConduct");
        QSqlQuery q = runQuery(QStringLiteral("select StudentNo, STUDENTIMG from ") + table);
        int n = 0;
        while (nextRow(q)) {
            ++n;
            EXPECT_EQ(q.value(1).toByteArray(), q.value(0).toLongLong() == 1001 ? own : none) << table.toStdString();
        }
        // Without the count, an empty table would skip the loop and pass unnoticed.
        EXPECT_EQ(n, 3);
    }
    for (Certificate c : {Certificate::Transfer, Certificate::Conduct, Certificate::CourseCompleted}) {
        buildCertificateTables(gConn(), vx::school::sessionContext(), c, batch);
        // The flag takes part in choosing the report file, so both of its values are rendered for
        // each certificate.
        for (bool first : {true, false}) {
            const QString html = ReportFile::load(certificateReportFile(c, first)).render(gConn());
            EXPECT_TRUE(html.contains(QStringLiteral("<b>Asha</b>"))) << html.toStdString();
            EXPECT_TRUE(html.contains(QStringLiteral("data:image/jpeg;base64,")));
        }
    }
}

TEST_F(CertificateTablesTest, PhotoBytesComeBackExactly)
{
    // bytes an escaping or text round trip would change
    const QByteArray awkward = QByteArray::fromHex("ffd8ff00") + QByteArray("\\x'\"{},\n\\") + QByteArray(1, '\0')
                               + QByteArray::fromHex("80fe");
    // An existing but empty file must be stored as an empty picture, in contrast to a missing one,
    // which gives null.
    const struct {
        const char* name;
        QByteArray own;
        QByteArray none;
    } cases[] = {
        {"awkward bytes", awkward, QByteArray("plain")},
        {"empty files", QByteArray(""), QByteArray("")},
    };
    for (const auto& c : cases) {
        photo(QStringLiteral("1001.jpg"), c.own);
        photo(QStringLiteral("NoPhoto.jpeg"), c.none);
        // The fallback student stands before and after the one with an own photo, so switching
        // between the two pictures is checked in both directions.
        buildTransferCertificateTables(gConn(), vx::school::sessionContext(), {QStringLiteral("R2"), QStringLiteral("R1"), QStringLiteral("R2")});
        QSqlQuery q = runQuery(QStringLiteral("select StudentNo, STUDENTIMG, STUDENTIMG is null from TempTCIssue"));
        int n = 0;
        while (nextRow(q)) {
            ++n;
            // Asked of the database separately, because QByteArray treats a null and an empty
            // array as equal and the byte comparison below would accept either.
            EXPECT_FALSE(q.value(2).toBool()) << c.name;
            EXPECT_EQ(q.value(1).toByteArray(), q.value(0).toLongLong() == 1001 ? c.own : c.none) << c.name;
        }
        EXPECT_EQ(n, 3) << c.name;
    }
}

} // namespace
