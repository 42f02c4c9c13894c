/*
 * Checks where student photos are stored, how one is looked up, how a chosen file is copied in and
 * how many are packed into one block of bytes. Each test runs with the program folder set to its
 * own temporary folder, so the paths under test lead to files the test wrote itself. Lookup goes
 * from the student's own file to the shared NoPhoto.jpeg and then to nothing. The picture format
 * is judged from the bytes, since a stored file is named .jpg whatever it holds.
 */
#include "core/Program.h"
#include "core/StudentPhoto.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx;

namespace {

QByteArray photoTestImage(const char* format, QRgb colour)
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Creates the folder first, so a test can write straight into StudentImg. The ASSERT leaves only
// this helper, and the calling test goes on.
void writePhotoTestFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray readPhotoTestFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The program folder is global state, so TearDown sets it back to an empty string before the
// temporary folder goes away with the fixture object.
class StudentPhotoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        setProgramFolder(dir.path());
    }
    void TearDown() override { setProgramFolder(QString()); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(StudentPhotoTest, PathsLieInStudentImgOfTheProgramFolder)
{
    EXPECT_EQ(studentPhotoPath(1042), dir.path() + QStringLiteral("/StudentImg/1042.jpg"));
    EXPECT_EQ(noPhotoPath(), dir.path() + QStringLiteral("/StudentImg/NoPhoto.jpeg"));
}

TEST_F(StudentPhotoTest, OwnPhotoElseNoPhotoElseNothing)
{
    // The two pictures differ in format as well as colour, so path, bytes and format each show
    // which file was read.
    const QByteArray own = photoTestImage("BMP", qRgb(200, 0, 0));
    const QByteArray stand = photoTestImage("JPEG", qRgb(0, 0, 200));
    struct Case {
        const char* name;
        bool ownFile;
        bool noPhotoFile;
        const char* readFrom; // "own", "none" or "NoPhoto"
    } cases[] = {
        {"both", true, true, "own"},
        {"own only", true, false, "own"},
        {"NoPhoto only", false, true, "NoPhoto"},
        {"neither", false, false, "none"},
    };
    for (const Case& c : cases) {
        // Clears what the case before left behind, or the "neither" case would still find files.
        QDir(studentPhotoFolder()).removeRecursively();
        if (c.ownFile)
            writePhotoTestFile(studentPhotoPath(7), own);
        if (c.noPhotoFile)
            writePhotoTestFile(noPhotoPath(), stand);
        const StudentPhoto photo = readStudentPhoto(7);
        const QVariant value = studentPhotoValue(7);
        const QString from = QString::fromLatin1(c.readFrom);
        if (from == QLatin1String("own")) {
            EXPECT_EQ(photo.path, studentPhotoPath(7)) << c.name;
            EXPECT_EQ(photo.bytes, own) << c.name;
            EXPECT_EQ(photo.format, QByteArray("bmp")) << c.name;
        } else if (from == QLatin1String("NoPhoto")) {
            EXPECT_EQ(photo.path, noPhotoPath()) << c.name;
            EXPECT_EQ(photo.bytes, stand) << c.name;
            EXPECT_EQ(photo.format, QByteArray("jpeg")) << c.name;
        } else {
            EXPECT_TRUE(photo.path.isEmpty()) << c.name;
            EXPECT_TRUE(photo.bytes.isEmpty()) << c.name;
        }
        EXPECT_EQ(value.isNull(), from == QLatin1String("none")) << c.name;
        // Even with no picture the value keeps the type QByteArray; it is a null of that type, not
        // an untyped QVariant.
        EXPECT_EQ(value.typeId(), QMetaType::QByteArray) << c.name;
        if (!value.isNull()) {
            EXPECT_EQ(value.toByteArray(), photo.bytes) << c.name;
        }
    }
}

// An unsupported kind such as GIF, a single byte that could begin a BMP, and empty input all give
// an empty format name.
TEST_F(StudentPhotoTest, FormatComesFromTheContent)
{
    struct Case {
        QByteArray bytes;
        const char* format;
    } cases[] = {
        {photoTestImage("JPEG", qRgb(1, 2, 3)), "jpeg"},
        {photoTestImage("BMP", qRgb(1, 2, 3)), "bmp"},
        {photoTestImage("PNG", qRgb(1, 2, 3)), "png"},
        {QByteArray("GIF89a..."), ""},
        {QByteArray("B"), ""},
        {QByteArray(), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(imageFormatOf(c.bytes), QByteArray(c.format)) << c.bytes.left(8).toHex().constData();
}

TEST_F(StudentPhotoTest, ChosenBitmapIsCopiedUnchangedUnderJpgAndReadAsBitmap)
{
    const QByteArray bitmap = photoTestImage("BMP", qRgb(10, 200, 30));
    const QString chosen = dir.filePath(QStringLiteral("chosen.BMP"));
    writePhotoTestFile(chosen, bitmap);
    // The folder must not exist yet, so that the copy is shown to create it.
    ASSERT_FALSE(QDir(studentPhotoFolder()).exists());

    EXPECT_EQ(copyStudentPhoto(chosen, 55), PhotoCopy::Copied);
    EXPECT_EQ(readPhotoTestFile(studentPhotoPath(55)), bitmap);

    const StudentPhoto photo = readStudentPhoto(55);
    ASSERT_EQ(photo.format, QByteArray("bmp"));
    const QImage image = QImage::fromData(photo.bytes, photo.format.constData());
    ASSERT_FALSE(image.isNull());
    // An exact pixel can be compared because BMP is lossless; JPEG could change the colour
    // slightly.
    EXPECT_EQ(image.pixel(0, 0), qRgb(10, 200, 30));
}

// The two JPEGs differ in colour, so comparing the bytes shows that the first file is still there.
// The caller learns of it from Kept and not from an exception.
TEST_F(StudentPhotoTest, ExistingPhotoIsNeverReplaced)
{
    const QByteArray first = photoTestImage("JPEG", qRgb(0, 0, 0));
    writePhotoTestFile(studentPhotoPath(9), first);
    const QString chosen = dir.filePath(QStringLiteral("new.jpg"));
    writePhotoTestFile(chosen, photoTestImage("JPEG", qRgb(255, 255, 255)));

    EXPECT_EQ(copyStudentPhoto(chosen, 9), PhotoCopy::Kept);
    EXPECT_EQ(readPhotoTestFile(studentPhotoPath(9)), first);
}

TEST_F(StudentPhotoTest, FailedCopySaysWhereAndWritesNothing)
{
    try {
        copyStudentPhoto(dir.filePath(QStringLiteral("missing.jpg")), 12);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("The photo could not be copied to ")))
            << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(studentPhotoPath(12)));
}

TEST_F(StudentPhotoTest, PackHoldsEachPictureOnceAndEveryStudentOnce)
{
    const QByteArray own3 = photoTestImage("BMP", qRgb(3, 3, 3));
    const QByteArray own5 = photoTestImage("PNG", qRgb(5, 5, 5));
    const QByteArray stand = photoTestImage("JPEG", qRgb(9, 9, 9));
    // The starts count from 1, as SQL substring positions do, so one is taken off for mid.
    const auto pictureOf = [](const StudentPhotoPack& pack, qsizetype i) {
        return pack.bytes.mid(pack.starts[i] - 1, pack.lengths[i]);
    };

    // neither file: nobody listed, the bytes empty but not null (they bind as empty, not NULL)
    StudentPhotoPack pack = packStudentPhotos({3, 4});
    EXPECT_TRUE(pack.students.isEmpty());
    EXPECT_FALSE(pack.bytes.isNull());

    writePhotoTestFile(studentPhotoPath(3), own3);
    writePhotoTestFile(studentPhotoPath(5), own5);
    writePhotoTestFile(noPhotoPath(), stand);
    // Student 3 is asked for twice and listed once, at the first place, so the request order is
    // otherwise kept. Students 4, 6 and 8 have no file of their own and get the bytes of
    // NoPhoto.jpeg.
    pack = packStudentPhotos({4, 3, 6, 3, 5, 8});
    ASSERT_EQ(pack.students, (QList<qint64>{4, 3, 6, 5, 8}));
    const QList<QByteArray> expected{stand, own3, stand, own5, stand};
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(pictureOf(pack, i), expected[i]) << pack.students[i];
    // NoPhoto.jpeg once for all three without a photo
    EXPECT_EQ(pack.bytes.size(), own3.size() + own5.size() + stand.size());

    // an empty photo file is an empty picture
    writePhotoTestFile(studentPhotoPath(6), QByteArray());
    // The file exists, so student 6 no longer falls back to NoPhoto.jpeg, although it is there;
    // the result is a length of 0.
    pack = packStudentPhotos({6});
    ASSERT_EQ(pack.students, QList<qint64>{6});
    EXPECT_EQ(pack.lengths[0], 0);
}
