// The transfer-certificate window: the student loaded by Enter, his dues, the save with its
// print request, a print failure after the commit, the day's list with its keys, certificates
// of each line's own reference and the receipt the print program makes of it.
#include "MaintFixture.h"

#include "receipts/ReceiptDocument.h"
#include "core/StudentPhoto.h"
#include "db/ReportFile.h"
#include "output/PrintRequest.h"
#include "output/WorkFiles.h"
#include "school/CertificateTables.h"
#include "shell/CancellationService.h"
#include "studentmaint/frmRelieveEntry.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

using namespace vx;
using namespace vx::maint;
using namespace vx::studentmaint;
using namespace vx::school;

namespace {

// Delivers the key synchronously: sendEvent returns after the window has handled it, so the lines
// after a press can check the result at once, and the event may live on the stack. There is no
// release event and no need for the window to be shown.
void press(QWidget* to, int key, const QString& text = QString())
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &e);
}

// Opened without the Text flag, so line ends come back as stored and a test can compare \r\n
// exactly. A file that cannot be opened gives the same empty array as an empty file.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives student 1001 dues from two years and a bus fee, and puts the report files where the
// program looks for them. The helpers split a save in two: load picks the student, fill sets the
// other boxes and leaves the student alone, so a test can do either without the other.
class TcWindowTest : public MaintTest {
protected:
    void SetUp() override
    {
        MaintTest::SetUp();
        gCompanyName = QStringLiteral("Hill School");
        exec(QStringLiteral("insert into FeesMaster (FeesID, FeesName) values (1, 'Tuition Fees')"));
        exec(QStringLiteral("insert into FeesTermMaster (FeesTermID, FeesTermName) values (1, 'Term I')"));
        // a school fee of last year and of this year, a bus period, an arrear (never shown)
        exec(QStringLiteral("insert into StudentFeesDetail (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, "
                            "EntryDate, LastDate, Studyyearid) values (1, 1001, 5, 1, 1, 1000, '2023-06-10', '2023-07-10', 2), "
                            "(1, 1001, 6, 1, 1, 1200, '2024-06-10', '2024-07-10', 3)"));
        // A part payment on reference 6: of the 1200 charged this year, 1000 stays due.
        exec(QStringLiteral("insert into StudentFeesCollection (StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, "
                            "Studyyearid) values (1001, 6, 1, 1, 200, 3)"));
        exec(QStringLiteral("insert into BusFeesPeriod (Busid, Areaid, BusFeesid, BusFeesName, EntryDate, LastDate, "
                            "FeesAmount, Studyyearid) values (1, 1, 501, 'June bus', '2024-06-01', '2024-06-15', 800, 3)"));
        // The student joined Busid 1, Areaid 1 on 1 May, before the June period was entered, so
        // its 800 becomes one of his dues.
        exec(QStringLiteral("insert into BusComer (Busid, Areaid, StudentNo, DateofJoin, Studyyearid) "
                            "values (1, 1, 1001, '2024-05-01', 3)"));
        // If this arrear were counted, the pending total would be 3100.00 and not 2800.00.
        exec(QStringLiteral("insert into FeesArrearDetail (FeesRefno, StudentNo, FeesID, FeesTermID, FeesAmount, EntryDate, "
                            "Studyyearid) values (7, 1001, 1, 1, 300, '2024-04-01', 3)"));
        // QFile::copy does not create missing folders, so Reports has to exist before the loop
        // below.
        QDir(folders->programPath()).mkpath(QStringLiteral("Reports"));
        QDir(folders->programPath()).mkpath(QStringLiteral("StudentImg"));
        for (const char* name : {"StudentTCIssue.rpt", "StudentTCIssueFormat2.rpt", "Conduct.rpt", "coursecompleted.rpt"})
            QFile::copy(QStringLiteral(VX_SOURCE_DIR "/reports/") + QLatin1String(name),
                        folders->programPath() + QStringLiteral("/Reports/") + QLatin1String(name));
    }
    void TearDown() override
    {
        // The company name is a global that outlives the fixture, so it is emptied here and does
        // not reach later tests.
        gCompanyName.clear();
        MaintTest::TearDown();
    }

    // Loads the student by typing his number and pressing Enter.
    static void load(frmRelieveEntry& w, const QString& number)
    {
        // setText alone loads nobody, and it does not emit textEdited as typing does. The Return
        // key that follows is what makes the window look the number up.
        w.txtStudentNo->setText(number);
        press(w.txtStudentNo, Qt::Key_Return);
    }

    // The two dates differ on purpose: 3 June is the receipt date and shows up in print requests
    // and receipts, 1 June is the relieving date and shows up in the list and the certificate
    // wording.
    static void fill(frmRelieveEntry& w, const QString& tcFee)
    {
        w.dtpRecpDate->setDate(QDate(2024, 6, 3));
        w.DtpRelieveDate->setDate(QDate(2024, 6, 1));
        w.txtReason->setText(QStringLiteral("Family moved"));
        w.txtTCNo->setText(QStringLiteral("TC-9"));
        w.cboRelieve->setEditText(QStringLiteral("VI"));
        w.txtTCFees->setText(tcFee);
    }
};

TEST_F(TcWindowTest, EnterLoadsTheStudentWithHisDuesOfEveryYear)
{
    frmRelieveEntry w;
    load(w, QStringLiteral("1001"));
    EXPECT_EQ(w.loadedStudent(), 1001);
    EXPECT_EQ(w.txtStudentName->text(), QStringLiteral("ARUN"));
    EXPECT_EQ(w.lblClassDet[3]->text(), QStringLiteral("CLASS:VI"));
    EXPECT_EQ(w.lblClassDet[4]->text(), QStringLiteral("SECTION:A"));
    // The window is never shown, so isVisible would be false for any label. isVisibleTo asks
    // whether the label would appear if the window did.
    EXPECT_FALSE(w.lblClassDet[0]->isVisibleTo(&w));
    // every year's dues by entry date; no arrears
    EXPECT_SAME(gridRows(w.msfFeesDetail).mid(0, 3),
                (QStringList{QStringLiteral("1,SF,5,TUITION FEES,TERM I,10/06/2023,10/07/2023,1000.00"),
                             QStringLiteral("2,BF,501,BUS FEES,JUNE BUS,01/06/2024,15/06/2024,800.00"),
                             QStringLiteral("3,SF,6,TUITION FEES,TERM I,10/06/2024,10/07/2024,1000.00")}));
    // 1000 of last year, 800 for the bus and 1200 - 200 = 1000 of this year make 2800.00.
    EXPECT_TRUE(gridRows(w.msfFeesDetail).last().contains(QLatin1String("2800.00")));
    EXPECT_EQ(w.txtPendingFees->text(), QStringLiteral("2800.00"));
    // The kind (SF or BF) and the fee reference stay in the grid as columns 1 and 2 with no width:
    // the rows still carry them, the user does not see them.
    EXPECT_EQ(w.msfFeesDetail->colWidth(1), 0);
    EXPECT_EQ(w.msfFeesDetail->colWidth(2), 0);
    // a number that is no active student of the year is refused, the fields kept
    load(w, QStringLiteral("1003x"));
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Select Valid Student No"));
    // The name box still reads ARUN while the loaded number is 0, so the visible fields are no
    // proof that a student is loaded.
    EXPECT_EQ(w.loadedStudent(), 0);
    EXPECT_EQ(w.txtStudentName->text(), QStringLiteral("ARUN"));
}

TEST_F(TcWindowTest, SaveUsesTheLoadedStudentAndWritesTheRequest)
{
    folders->installPrintProgram();
    frmRelieveEntry w;
    EXPECT_EQ(w.txtRecpNo->text(), QStringLiteral("21"));
    fill(w, QStringLiteral("150"));
    // typed but not loaded: nobody is relieved
    w.txtStudentNo->setText(QStringLiteral("1002"));
    // The other boxes are filled and the number is a real one, yet the save is refused, because it
    // goes by the loaded student and not by the text in the box.
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Select Valid Student No"));
    // loaded, then the box edited: dropped again
    load(w, QStringLiteral("1002"));
    w.txtStudentNo->setFocus();
    // A key event with its text goes through the line edit's own typing path, unlike the setText
    // in load. Such an edit must drop the loaded student, or a save could relieve 1002 while the
    // box shows another number.
    press(w.txtStudentNo, Qt::Key_3, QStringLiteral("3"));
    EXPECT_EQ(w.loadedStudent(), 0);
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from StudentRelieve")), QStringLiteral("0"));

    load(w, QStringLiteral("1002"));
    fill(w, QStringLiteral("-150"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Invalid Amount"));
    // No new load is needed here: a save refused for its amount keeps the loaded student, so
    // correcting the fee is enough.
    fill(w, QStringLiteral("150"));
    ASSERT_TRUE(w.cmdSave_Click());
    // The request writes the date month first, so 3 June 2024 is 06/03/2024, and ends its lines
    // with \r\n. The print program reads this form, so the bytes are compared whole.
    EXPECT_EQ(fileBytes(printRequestPath()),
              QByteArray("TranRefno:501\r\nTranDate:06/03/2024\r\nStudentNo:1002\r\nStudyYearid:3\r\nEntryType:TC\r\n"));
    // Three saves were tried and two refused; the print program was started for the good one
    // alone.
    EXPECT_EQ(folders->recorder.started.size(), 1);
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Updated"));
    EXPECT_TRUE(w.txtStudentNo->text().isEmpty());
    EXPECT_EQ(w.loadedStudent(), 0);
    // The refused saves used up no receipt number: 21 went to the saved row and the window now
    // offers 22.
    EXPECT_EQ(w.txtRecpNo->text(), QStringLiteral("22"));
    EXPECT_SAME(rowsOf(QStringLiteral("select StudentNo, RecpNo, Reason, TCNo, RelieveClass, TCFee from StudentRelieve")),
                QStringList{QStringLiteral("1002|21|Family moved|TC-9|VI|150.00")});
    // relieved: Enter no longer finds him
    load(w, QStringLiteral("1002"));
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Select Valid Student No"));
}

TEST_F(TcWindowTest, PrintFailureAfterTheCommitClearsTheWindowAndSavesOnce)
{
    const QString folder = userWorkFolder();
    // QFile::link does not replace something that exists, so the real folder goes first. The link
    // then takes its name and points to the program folder.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile::link(folders->dir.filePath(QStringLiteral("program")), folder));
    frmRelieveEntry w;
    load(w, QStringLiteral("1001"));
    fill(w, QStringLiteral("150"));
    // The save still returns true: the relieving is committed before printing is tried, and a
    // print failure does not undo it.
    ASSERT_TRUE(w.cmdSave_Click());
    const QStringList shown = shownTexts();
    // Guards the at(size - 2) below, which must not be called with an index under 0.
    ASSERT_GE(shown.size(), 2);
    EXPECT_NE(shown.at(shown.size() - 2), QStringLiteral("Updated")); // the print failure, on its own
    EXPECT_EQ(shown.last(), QStringLiteral("Updated"));
    // a second Save finds no loaded student
    fill(w, QStringLiteral("150"));
    // The first save emptied the loaded student even though printing failed, so filling the boxes
    // again cannot relieve him twice.
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from StudentRelieve")), QStringLiteral("1"));
    // Removes the link itself, not the program folder it points to.
    QFile::remove(folder);
}

TEST_F(TcWindowTest, ListKeysActOnTheLinesOwnReference)
{
    frmRelieveEntry w;
    // The two saves get references 501 and 502 with receipts 21 and 22, which the checks below
    // tell apart.
    for (const char* no : {"1001", "1002"}) {
        load(w, QLatin1String(no));
        fill(w, QStringLiteral("100"));
        ASSERT_TRUE(w.cmdSave_Click());
    }
    exec(QStringLiteral("update StudentDetail set FROMYEAR = '2021', TOYEAR = '2024', Medium = 'English' "
                         "where StudentNo = 1002"));
    // Changed after the save, so the list and CLASSNAME show VIII from the student's present
    // class, while RelieveClass keeps the VI typed when he was relieved.
    exec(QStringLiteral("update StudentEduDet set ClassID = 43 where StudentNo = 1002"));
    // The P key takes its receipt date from this box, so it is set again after the saves.
    w.dtpRecpDate->setDate(QDate(2024, 6, 3));
    w.cmdReceipt_Click();
    EXPECT_EQ(w.SSTFeesDetail->currentIndex(), frmRelieveEntry::TabIssued);
    EXPECT_SAME(gridRows(w.msfView, 0),
                (QStringList{QStringLiteral("Tranrefno,RecpNo,DateofRelieve,StudentNo,StudentName,Class,Section,TCFee,OtherFee"),
                             QStringLiteral("501,21,01/06/2024,1001,Arun,VI,A,100.00,0.00"),
                             QStringLiteral("502,22,01/06/2024,1002,Bala,VIII,A,100.00,0.00"), QString()}));

    // T on the second line: that reference's tables; the first format
    w.msfView->setCurrentCell(2, 1);
    // The answer must be queued before the key is sent, because the question is asked and answered
    // inside press. Yes picks the first of the two certificate formats.
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    press(w.msfView->view(), Qt::Key_T, QStringLiteral("t"));
    EXPECT_SAME(rowsOf(QStringLiteral("select StudentNo, STUDENTNAME, TCNo, RelieveClass, CLASSNAME, woRelive from TempTCIssue")),
                QStringList{QStringLiteral("1002|Bala|TC-9|VI|VIII|One - June - Twenty - Twenty-Four")});
    // The course is worked back from the leaving year, one class lower for each year: 2023-2024 in
    // 43, 2022-2023 in 42, 2021-2022 in 41, where the joining year 2021 ends it. SNo 1 is the
    // latest year.
    EXPECT_SAME(rowsOf(QStringLiteral("select FromYear, ToYear, ClassName, Classid, FirstL, Medium, SNo from TempStudyCourse "
                                      "order by SNo")),
                (QStringList{QStringLiteral("2023|2024|VIII|43|English|English|1"),
                             QStringLiteral("2022|2023|VII|42|English|English|2"),
                             QStringLiteral("2021|2022|VI|41|English|English|3")}));
    EXPECT_EQ(gReportFile, QStringLiteral("StudentTCIssue.rpt"));
    // N on the first line: its own reference
    w.msfView->setCurrentCell(1, 1);
    press(w.msfView->view(), Qt::Key_N, QStringLiteral("n"));
    EXPECT_SAME(rowsOf(QStringLiteral("select StudentNo, sex, CLASSNAME, SECTIONNAME from TempConduct")),
                QStringList{QStringLiteral("1001|MALE|VI|A")});
    EXPECT_EQ(gReportFile, QStringLiteral("Conduct.rpt"));
    press(w.msfView->view(), Qt::Key_C, QStringLiteral("c"));
    EXPECT_EQ(gReportFile, QStringLiteral("coursecompleted.rpt"));

    // P reprints the line's receipt with the window's date, with the print right only
    QFile::remove(printRequestPath());
    w.msfView->setCurrentCell(2, 1);
    // The old request file was removed first, so its absence after the key shows that nothing was
    // written without the right.
    gCanPrint = false;
    press(w.msfView->view(), Qt::Key_P, QStringLiteral("p"));
    EXPECT_FALSE(QFile::exists(printRequestPath()));
    gCanPrint = true;
    press(w.msfView->view(), Qt::Key_P, QStringLiteral("p"));
    EXPECT_EQ(fileBytes(printRequestPath()),
              QByteArray("TranRefno:502\r\nTranDate:06/03/2024\r\nStudentNo:1002\r\nStudyYearid:3\r\nEntryType:TC\r\n"));
    // keys on the empty line after the list do nothing
    QFile::remove(printRequestPath());
    // The C key above left a report name here. Without clearing it, the last check could not tell
    // whether a key had opened something.
    gReportFile.clear();
    w.msfView->setCurrentCell(3, 1);
    for (int key : {Qt::Key_P, Qt::Key_T, Qt::Key_N, Qt::Key_C})
        press(w.msfView->view(), key);
    EXPECT_FALSE(QFile::exists(printRequestPath()));
    EXPECT_TRUE(gReportFile.isEmpty());

    // cancelled: out of the list; its receipt says so
    gCanDelete = true;
    shell::cancelEntry(shell::cancelEntryOf(school::ReceiptKind::Certificate), QStringLiteral("501"));
    w.cmdReceipt_Click();
    EXPECT_EQ(w.msfView->rowKey(1).toString(), QStringLiteral("502"));
    EXPECT_FALSE(w.msfView->rowKey(2).isValid());
    // Built by hand with the fields a request file carries, so the receipt can be made without
    // running the print program.
    PrintRequest request;
    request.tranRefno = QStringLiteral("501");
    request.tranDate = QDate(2024, 6, 3);
    request.studentNo = QStringLiteral("1001");
    request.studyYearId = kYear;
    request.entryType = QStringLiteral("TC");
    const QList<receipts::PrintedReceipt> receipts = receipts::receiptsFor(gConn(), request, gCompanyName);
    ASSERT_EQ(receipts.size(), 1);
    const QString text = receipts::receiptText(receipts.first());
    // The receipt shows 3 June day first, 03/06/2024, unlike the request file. One Hundred is the
    // fee of 100 in words.
    for (const char* part : {"Hill School", "*** CANCELLED ***", "Receipt No : 21", "Date : 03/06/2024",
                             "Name : Arun", "TC FEES", "OTHER FEES", "One Hundred"})
        EXPECT_TRUE(text.contains(QLatin1String(part))) << part << "\n" << text.toStdString();
}

TEST_F(TcWindowTest, CertificatesRenderWithPhotoAndCourse)
{
    frmRelieveEntry w;
    load(w, QStringLiteral("1001"));
    // An empty fee is accepted, while -150 is refused in the save test.
    fill(w, QString());
    ASSERT_TRUE(w.cmdSave_Click());
    exec(QStringLiteral("update StudentDetail set FROMYEAR = '2023', TOYEAR = '2024', ConductDet = 'Good' "
                         "where StudentNo = 1001"));
    // The start of a JPEG file followed by plain text. It is no real picture, but the table has to
    // return the same bytes and the page has to embed them as image/jpeg.
    const QByteArray jpeg = QByteArray::fromHex("ffd8ffe0") + QByteArray("picture");
    QFile photo(studentPhotoPath(1001));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write(jpeg);
    // Closing flushes the buffered bytes to disk before the table builder reads the photo.
    photo.close();

    buildTransferCertificateTables({QStringLiteral("501")});
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select STUDENTIMG from TempTCIssue")).toByteArray(), jpeg);
    EXPECT_SAME(rowsOf(QStringLiteral("select FromYear, ToYear, SNo from TempStudyCourse")),
                QStringList{QStringLiteral("2023|2024|1")});
    // The reports read the Temp tables through the connection, so one build serves both formats.
    for (bool first : {true, false}) {
        const QString html = ReportFile::load(certificateReportFile(Certificate::Transfer, first)).render(gConn());
        EXPECT_TRUE(html.contains(QStringLiteral("<b>Arun</b>"))) << html.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("data:image/jpeg;base64,")));
        EXPECT_TRUE(html.contains(QStringLiteral("2023-2024 VI")));
    }
    buildConductTable({QStringLiteral("501")});
    for (Certificate c : {Certificate::Conduct, Certificate::CourseCompleted}) {
        const QString html = ReportFile::load(certificateReportFile(c)).render(gConn());
        EXPECT_TRUE(html.contains(QStringLiteral("<b>Arun</b>"))) << html.toStdString();
    }

    // years that are no numbers: no course for a bad leaving year, only the last year for a bad joining year
    exec(QStringLiteral("update StudentDetail set TOYEAR = 'later' where StudentNo = 1001"));
    // The earlier build left one course row. Counting 0 now also shows that a build replaces the
    // old rows and does not add to them.
    buildTransferCertificateTables({QStringLiteral("501")});
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from TempStudyCourse")), QStringLiteral("0"));
    exec(QStringLiteral("update StudentDetail set TOYEAR = '2024', FROMYEAR = '' where StudentNo = 1001"));
    buildTransferCertificateTables({QStringLiteral("501")});
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from TempStudyCourse")), QStringLiteral("1"));
    // an unknown reference: empty tables, the certificate still opens
    buildTransferCertificateTables({QStringLiteral("999")});
    EXPECT_EQ(valueOf(QStringLiteral("select count(*) from TempTCIssue")), QStringLiteral("0"));
    EXPECT_TRUE(ReportFile::load(certificateReportFile(Certificate::Transfer)).render(gConn()).contains(
        QStringLiteral("No certificate to print.")));
}

} // namespace
