/*
 * Follows a picture from its file through a bound bytea update into a table, and then through the
 * logged text of that update back into the table. The fixture points the program folder at a
 * temporary directory and makes a work table with students 1 and 2.
 */
#include "core/Globals.h"
#include "core/Program.h"
#include "core/StudentPhoto.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "db/WorkTable.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// Bitmap-looking bytes holding every byte value: NUL, quote, backslash included.
QByteArray photoDbTestBytes()
{
    // Gives 258 bytes that begin 42 4d 00 in hex, which the check of the logged text relies on.
    QByteArray bytes("BM");
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    return bytes;
}

class PhotoBytesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        setProgramFolder(dir.path());
        createWorkTable(QStringLiteral("TempPhotoRows"), QStringLiteral("StudentNo bigint, Photo bytea"));
        execQuery(gConn(), QStringLiteral("insert into TempPhotoRows (StudentNo) values (1), (2)"));
    }
    void TearDown() override
    {
        gNetSave = false;
        // Reset while dir still exists, since the temporary folder is deleted with the fixture.
        setProgramFolder(QString());
    }
    QByteArray storedPhoto(qint64 studentNo)
    {
        const QVariant v = queryValue(gConn(), QStringLiteral("select Photo from TempPhotoRows where StudentNo = ?"),
                                      {studentNo});
        // The marker keeps a null column apart from a stored but empty picture.
        return v.isNull() ? QByteArray("<null>") : v.toByteArray();
    }
    test::TestDatabase tdb;
    QTemporaryDir dir;
};

} // namespace

TEST_F(PhotoBytesTest, BoundByteaUpdateStoresTheFileUnchangedAndLogsAReplayableStatement)
{
    const QByteArray bytes = photoDbTestBytes();
    QDir().mkpath(studentPhotoFolder());
    QFile f(studentPhotoPath(1));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing writes out what is still buffered before studentPhotoValue reads the file.
    f.close();

    gNetSave = true;
    const QString update = QStringLiteral("update TempPhotoRows set Photo = ? where StudentNo = ?");
    for (qint64 no : {1, 2})
        ExecuteSql(update, {studentPhotoValue(no), no});
    EXPECT_EQ(storedPhoto(1), bytes);
    EXPECT_EQ(storedPhoto(2), QByteArray("<null>")); // neither file: the picture stays empty

    // The logged text, run again, stores the same bytes.
    gNetSave = false;
    // Both updates ran with the flag on; the lowest Sno belongs to student 1's, the one with a
    // picture.
    const QString logged = queryValue(gConn(), QStringLiteral("select Qry from TempNetAdminQry order by Sno limit 1")).toString();
    ASSERT_TRUE(logged.startsWith(QStringLiteral("update TempPhotoRows set Photo = '\\x424d00"))) << logged.left(60).toStdString();
    // Emptied first, so the bytes found afterwards can have come from the replay alone.
    ExecuteSql(QStringLiteral("update TempPhotoRows set Photo = null"));
    ExecuteSql(logged);
    EXPECT_EQ(storedPhoto(1), bytes);
}
