// The manual summary window: the percentage follows both boxes, a save needs a looked-up student,
// and the print's work table carries the photo or its fallback.
#include "AttendanceFixture.h"
#include "attendance/ManualAttendanceReport.h"
#include "attendance/frmManualAttenance.h"
#include "core/Program.h"
#include "core/StudentPhoto.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace vx;
using namespace vx::test;
using namespace vx::attendance;

namespace {

using ManualAttendanceWindowTest = AttendanceFixture;

QByteArray storedPhoto()
{
    return queryValue(gConn(), QStringLiteral("select StudentImg from TempManualAttendDetail")).toByteArray();
}

TEST_F(ManualAttendanceWindowTest, PercentageFollowsTheBoxesAndSaveNeedsALookedUpStudent)
{
    frmManualAttenance w;
    w.TxtWorkDays->setText(QStringLiteral("60"));
    w.Txtattendance->setText(QStringLiteral("45"));
    EXPECT_EQ(w.TxtPercentage->text(), QStringLiteral("75.00"));
    w.Txtattendance->setText(QStringLiteral("0"));
    EXPECT_EQ(w.TxtPercentage->text(), QString()); // not kept from before
    w.Txtattendance->setText(QStringLiteral("70"));
    EXPECT_EQ(w.TxtPercentage->text(), QStringLiteral("116.67"));

    w.txtStudentNo->setText(QStringLiteral("101"));
    EXPECT_FALSE(w.cmdSave_Click()); // typed, not looked up
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Select Valid Student No"));
    w.txtStudentNo->setText(QStringLiteral("999"));
    EXPECT_FALSE(w.lookUpStudent());
    w.txtStudentNo->setText(QStringLiteral("0101"));
    ASSERT_TRUE(w.lookUpStudent());
    EXPECT_EQ(w.txtStudentName->text(), QStringLiteral("Asha"));
    w.txtStudentNo->setText(QStringLiteral("101"));
    w.cboYearName->setCurrentText(QStringLiteral("2024-25"));
    ASSERT_TRUE(w.cmdSave_Click()) << MessageService::instance().lastShown().toStdString();
    EXPECT_EQ(firstColumn(QStringLiteral("select StudentNo || '|' || Percentage from ManualAttendDetail")),
              QStringList{"101|116.67"});
}

TEST_F(ManualAttendanceWindowTest, PrintCarriesThePhotoOrTheFallback)
{
    QTemporaryDir dir;
    setProgramFolder(dir.path());
    run("insert into ManualAttendDetail (StudentNo, Studyyearid, StudyYearName, WorkingDays, Attendance, Percentage) "
        "values (101, 3, '2024-25', '60', '45', 75)");
    EXPECT_EQ(buildManualAttendanceReport(101), 1);
    EXPECT_TRUE(storedPhoto().isEmpty()); // neither file
    QDir().mkpath(studentPhotoFolder());
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(noPhotoPath(), QByteArray("\xff\xd8\xff" "fallback", 11));
    buildManualAttendanceReport(101);
    EXPECT_TRUE(storedPhoto().endsWith("fallback"));
    write(studentPhotoPath(101), QByteArray("\xff\xd8\xff" "own", 6));
    buildManualAttendanceReport(101);
    EXPECT_TRUE(storedPhoto().endsWith("own"));
    EXPECT_EQ(buildManualAttendanceReport(102), 0);
    setProgramFolder(QString());
}

} // namespace
