#include "core/Code128.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "core/Globals.h"
#include "ui/Messages.h"
#include "core/Program.h"
#include "db/ReportFile.h"
#include "db/Sql.h"
#include "db/WorkTable.h"
#include "output/frmCRViewer.h"
#include "support/BarRuns.h"
#include "support/Code128Reading.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QRegularExpression>
#include <QUrl>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QThread>
#include <gtest/gtest.h>

using namespace vx;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A program folder holding Reports/FeeList.rpt, and the work table it reads.
class ReportViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageService::instance().reset();
        ASSERT_TRUE(m_dir.isValid());
        setProgramFolder(m_dir.path());
        QFile::remove(frmCRViewer::crvIniPath()); // the work folder outlives the test
        QDir(m_dir.path()).mkpath(QStringLiteral("Reports"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VX_SOURCE_DIR "/tests/output/Reports/FeeList.rpt"),
                                m_dir.filePath(QStringLiteral("Reports/FeeList.rpt"))));
        gCompanyName = QStringLiteral("Test & Co School");
        gConnMode = QStringLiteral("W");
        gReportFile = QStringLiteral("FeeList.rpt");
    }
    void TearDown() override
    {
        if (frmCRViewer::instance())
            frmCRViewer::instance()->close();
        flushDeletes();
        setProgramFolder(QString());
        gReportFile.clear();
        gCompanyName.clear();
    }

    void fillWorkTable()
    {
        createWorkTable(QStringLiteral("TempFeeList"),
                        QStringLiteral("ClassName cvarchar_20, StudentName cvarchar_100, Amount numeric(19,4)"));
        execQuery(gConn(), QStringLiteral("insert into TempFeeList values (?, ?, ?), (?, ?, ?), (?, ?, ?)"),
                  {QStringLiteral("7A"), QStringLiteral("Asha"), QStringLiteral("1500.5"),
                   QStringLiteral("7A"), QStringLiteral("<b>Ravi</b>"), QStringLiteral("100"),
                   QStringLiteral("8B"), QStringLiteral("Zoe"), QStringLiteral("250000")});
    }

    void switchOutsideViewer(const QString& value)
    {
        test::ensureSetting(QStringLiteral("EXTERNALCRV"), value);
        SetAccessSetting(QStringLiteral("EXTERNALCRV"), value);
    }

    test::TestDatabase m_db;
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ReportViewerTest, ReportFileRendersTheWorkTableRows)
{
    fillWorkTable();
    frmCRViewer* form = frmCRViewer::ShowReportViewer();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(MessageService::instance().shown().isEmpty()) << MessageService::instance().lastShown().toStdString();
    EXPECT_TRUE(form->hasReport());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Report Viewer"));
    EXPECT_EQ(form->reportHtml(),
              QStringLiteral("<h2>Test &amp; Co School</h2>\n"
                             "<h3>Fee List</h3>\n"
                             "<p><b>Class 7A</b></p>\n"
                             "<table>\n"
                             "<tr><td>&lt;b&gt;Ravi&lt;/b&gt;</td><td align=\"right\">100.00</td></tr>\n"
                             "<tr><td>Asha</td><td align=\"right\">1500.50</td></tr>\n"
                             "<tr><td>Total (2)</td><td align=\"right\">1600.50</td></tr>\n"
                             "</table>\n"
                             "<p><b>Class 8B</b></p>\n"
                             "<table>\n"
                             "<tr><td>Zoe</td><td align=\"right\">250000.00</td></tr>\n"
                             "<tr><td>Total (1)</td><td align=\"right\">250000.00</td></tr>\n"
                             "</table>\n"
                             "\n" // the skipped "No rows" block leaves an empty line
                             "<p>Grand total: 2,51,600.50\n"
                             "(Two Lakhs Fifty-One Thousand Six Hundred And Paise Fifty Only)</p>\n"))
        << "[" << form->reportHtml().toStdString() << "]";
    EXPECT_TRUE(form->CRV1->toPlainText().contains(QStringLiteral("<b>Ravi</b>")));
    EXPECT_TRUE(form->cmdPrint->isEnabled());
}

TEST_F(ReportViewerTest, EmptyWorkTableShowsTheEmptyBranch)
{
    createWorkTable(QStringLiteral("TempFeeList"),
                    QStringLiteral("ClassName cvarchar_20, StudentName cvarchar_100, Amount numeric(19,4)"));
    const QString html = ReportFile::load(QStringLiteral("FeeList.rpt")).render(gConn());
    EXPECT_TRUE(html.contains(QStringLiteral("<p>No rows</p>")));
    EXPECT_TRUE(html.contains(QStringLiteral("Grand total: 0.00")));
}

TEST_F(ReportViewerTest, MissingReportFileShowsItsMessageAndAnEmptyViewer)
{
    gReportFile = QStringLiteral("Nope.rpt");
    frmCRViewer* form = frmCRViewer::ShowReportViewer();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(MessageService::instance().shown(),
              QStringList{QStringLiteral("Report file not found: %1/Reports/Nope.rpt").arg(m_dir.path())});
    EXPECT_FALSE(form->hasReport());
    EXPECT_TRUE(form->CRV1->toPlainText().isEmpty());
    EXPECT_FALSE(form->cmdPrint->isEnabled());
    EXPECT_TRUE(form->isVisible());
}

TEST_F(ReportViewerTest, MissingWorkTableAndEmptyReportName)
{
    frmCRViewer* form = frmCRViewer::ShowReportViewer();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(MessageService::instance().shown().size(), 1);
    EXPECT_TRUE(MessageService::instance().lastShown().contains(QStringLiteral("tempfeelist")));
    EXPECT_FALSE(form->hasReport());
    form->close();
    flushDeletes();

    MessageService::instance().reset();
    gReportFile.clear();
    form = frmCRViewer::ShowReportViewer();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
    EXPECT_FALSE(form->hasReport());
}

TEST_F(ReportViewerTest, SecondReportWaitsUntilTheViewerIsClosed)
{
    fillWorkTable();
    frmCRViewer* first = frmCRViewer::ShowReportViewer();
    ASSERT_NE(first, nullptr);
    const QString html = first->reportHtml();
    gReportFile = QStringLiteral("Nope.rpt");
    EXPECT_EQ(frmCRViewer::ShowReportViewer(), first);
    EXPECT_EQ(first->reportHtml(), html);
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());

    first->cmdExit->click();
    flushDeletes();
    EXPECT_EQ(frmCRViewer::instance(), nullptr);
    frmCRViewer* second = frmCRViewer::ShowReportViewer();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->hasReport());
    EXPECT_EQ(MessageService::instance().shown().size(), 1);
}

TEST_F(ReportViewerTest, QueriesOnlyRead)
{
    fillWorkTable();
    auto render = [](const char* sql) {
        return ReportFile::parse(QStringLiteral("[query q]\n%1\n[template]\n{{#q}}[{{x}}]{{/q}}\n").arg(QLatin1String(sql)))
            .render(gConn());
    };
    const char* const refused[] = {
        "delete from TempFeeList",
        "with d as (delete from TempFeeList returning 1 as x) select x from d",
        "select 1; drop table TempFeeList",
        "select 1; commit; delete from TempFeeList",
        "select 'a'; delete from TempFeeList",
        "select 'a\\'; delete from TempFeeList; --'",
        "select $a$ x $a$; delete from TempFeeList",
        "select 1 /* /* */ ; delete from TempFeeList",
        "select 'unterminated",
    };
    for (const char* sql : refused) {
        EXPECT_ANY_THROW(render(sql)) << sql;
        EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from TempFeeList")).toInt(), 3) << sql;
    }
    struct Accepted {
        const char* sql;
        const char* html;
    } accepted[] = {
        {"select ';' as x;", "[;]\n"},
        {"select 'it''s; fine' as x -- ; delete", "[it&#39;s; fine]\n"},
        {"select $$;$$ as x", "[;]\n"},
        {"select E'\\'; x' as x", "[&#39;; x]\n"},
        {"select x from (values (1), (2)) v(x) /* ; */", "[1][2]\n"},
    };
    for (const Accepted& a : accepted) {
        QString html;
        EXPECT_NO_THROW(html = render(a.sql)) << a.sql;
        EXPECT_EQ(html, QString::fromLatin1(a.html)) << a.sql;
    }
}

TEST_F(ReportViewerTest, MalformedReportFilesNameTheFault)
{
    const char* const files[] = {
        "[query]\nselect 1\n[template]\n",               // query without a name
        "[query q colour=red]\nselect 1\n[template]\n",  // unknown option
        "[query q]\nselect 1\n",                          // no template
        "[query q]\n[template]\n",                        // empty query
        "select 1\n[template]\n",                         // text outside a section
        "[query q]\nselect 1\n[query Q]\nselect 2\n[template]\n",
    };
    for (const char* text : files)
        EXPECT_THROW(ReportFile::parse(QString::fromLatin1(text)), ReportError) << text;
    const ReportFile bad = ReportFile::parse(QStringLiteral("[template]\n{{#open}}\n"));
    EXPECT_THROW(bad.render(gConn()), ReportError);
}

TEST_F(ReportViewerTest, SavesAndPrintsAsPdf)
{
    fillWorkTable();
    frmCRViewer* form = frmCRViewer::ShowReportViewer();
    ASSERT_NE(form, nullptr);
    const QString pdf = m_dir.filePath(QStringLiteral("fees.pdf"));
    MessageService::instance().queueDialog([&](QDialog* d) {
        auto* dialog = qobject_cast<QFileDialog*>(d);
        EXPECT_NE(dialog, nullptr);
        dialog->selectFile(pdf);
        return int(QDialog::Accepted);
    });
    form->cmdSavePdf->click();
    EXPECT_TRUE(readAll(pdf).startsWith("%PDF")) << pdf.toStdString();
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());

    // the print dialog comes from the output module and is shown through the message service
    QString printDialog;
    MessageService::instance().queueDialog([&](QDialog* d) {
        printDialog = QString::fromLatin1(d->metaObject()->className());
        return int(QDialog::Rejected);
    });
    form->cmdPrint->click();
    EXPECT_EQ(printDialog, QStringLiteral("QPrintDialog"));
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
}

TEST_F(ReportViewerTest, OutsideViewerGetsCrvFileIniAndTheWindowGoes)
{
    const QString marker = m_dir.filePath(QStringLiteral("crv-ran"));
    // the viewer runs in the work folder that holds crvFile.ini
    writeFile(frmCRViewer::crvProgramPath(), "#!/bin/sh\ncat crvFile.ini >> '" + QFile::encodeName(marker) + "'\n");
    QFile::setPermissions(frmCRViewer::crvProgramPath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    struct Case {
        const char* kind;
        const char* setting;
    } cases[] = {{"W", "Y"}, {"T", "N"}};
    for (const Case& c : cases) {
        QFile::remove(marker);
        gConnMode = QString::fromLatin1(c.kind);
        switchOutsideViewer(QString::fromLatin1(c.setting));
        EXPECT_EQ(frmCRViewer::ShowReportViewer(), nullptr) << c.kind;
        flushDeletes();
        EXPECT_EQ(frmCRViewer::instance(), nullptr);
        EXPECT_EQ(readAll(frmCRViewer::crvIniPath()), QByteArray("FeeList.rpt\r\n"));
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(marker) && timer.elapsed() < 10000)
            QThread::msleep(20);
        QThread::msleep(100);
        EXPECT_EQ(readAll(marker), QByteArray("FeeList.rpt\r\n")) << c.kind; // started once
    }
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());

    // Without the program the ini file is still written and the failure is named.
    QFile::remove(frmCRViewer::crvProgramPath());
    gReportFile = QStringLiteral("Other.rpt");
    EXPECT_EQ(frmCRViewer::ShowReportViewer(), nullptr);
    EXPECT_EQ(readAll(frmCRViewer::crvIniPath()), QByteArray("Other.rpt\r\n"));
    EXPECT_EQ(MessageService::instance().shown(),
              QStringList{QStringLiteral("Cannot start the outside report viewer %1").arg(frmCRViewer::crvProgramPath())});
}

// The outside viewer is started under the check the print program has.
TEST_F(ReportViewerTest, OutsideViewerThatOthersCanChangeIsNotStarted)
{
    const QString program = frmCRViewer::crvProgramPath();
    const QString marker = m_dir.filePath(QStringLiteral("crv-ran"));
    writeFile(program, "#!/bin/sh\ntouch '" + QFile::encodeName(marker) + "'\n");
    switchOutsideViewer(QStringLiteral("Y"));
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const auto everybody = ownerOnly | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
        | QFile::WriteOther | QFile::ExeOther;
    struct Case {
        QFileDevice::Permissions programMode, folderMode;
    } cases[] = {{everybody, ownerOnly}, {ownerOnly, everybody}};
    for (const Case& c : cases) {
        MessageService::instance().reset();
        QFile::setPermissions(program, c.programMode);
        QFile::setPermissions(m_dir.path(), c.folderMode);
        EXPECT_EQ(frmCRViewer::ShowReportViewer(), nullptr);
        flushDeletes();
        EXPECT_EQ(MessageService::instance().shown(),
                  QStringList{QStringLiteral("The outside report viewer %1 was not started: other users can change it")
                                  .arg(program)});
        EXPECT_EQ(readAll(frmCRViewer::crvIniPath()), QByteArray("FeeList.rpt\r\n"));
    }
    QFile::setPermissions(m_dir.path(), ownerOnly);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(ReportViewerTest, SwitchIsReadAgainAtActivation)
{
    fillWorkTable();
    writeFile(frmCRViewer::crvProgramPath(), "#!/bin/sh\n");
    QFile::setPermissions(frmCRViewer::crvProgramPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    switchOutsideViewer(QStringLiteral("N"));
    frmCRViewer* form = frmCRViewer::ShowReportViewer();
    ASSERT_NE(form, nullptr);
    form->Form_Activate();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(QFile::exists(frmCRViewer::crvIniPath()));

    switchOutsideViewer(QStringLiteral("Y"));
    form->Form_Activate();
    flushDeletes();
    EXPECT_EQ(frmCRViewer::instance(), nullptr);
    EXPECT_EQ(readAll(frmCRViewer::crvIniPath()), QByteArray("FeeList.rpt\r\n"));
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
}

TEST_F(ReportViewerTest, ByteaPicturesBecomeImagesOfTheReport)
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QByteArray bmp;
    {
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
    }
    createWorkTable(QStringLiteral("TempPicture"), QStringLiteral("No int, Img bytea"));
    execQuery(gConn(), QStringLiteral("insert into TempPicture values (1, ?), (2, ?), (3, null)"),
              {bmp, QByteArray("not a picture")});
    const ReportFile report = ReportFile::parse(QStringLiteral("[query pics]\nselect No, Img from TempPicture order by No\n"
                                                               "[template]\n{{#pics}}<img src=\"{{img}}\">|{{/pics}}"));
    const QString html = report.render(gConn());
    // a bitmap is named by its content; bytes that are no picture and NULL give an empty address
    EXPECT_EQ(html, QStringLiteral("<img src=\"data:image/bmp;base64,%1\">|<img src=\"\">|<img src=\"\">|")
                        .arg(QString::fromLatin1(bmp.toBase64())));

    QTextBrowser browser;
    browser.setHtml(html);
    const QImage shown = browser.document()
                             ->resource(QTextDocument::ImageResource,
                                        QUrl(QStringLiteral("data:image/bmp;base64,") + QString::fromLatin1(bmp.toBase64())))
                             .value<QPixmap>()
                             .toImage();
    EXPECT_EQ(shown.size(), QSize(6, 4));
}

// The Barcode section shows its text's Code 128 bars as a picture: "12" is start C, 12, check 14
// and the stop; a field's escaped "&" is encoded as itself; text without a code shows nothing.
TEST_F(ReportViewerTest, BarcodeSectionShowsTheBarsOfItsText)
{
    using vx::test::barRuns;
    using vx::test::inModules;
    createWorkTable(QStringLiteral("TempCopy"), QStringLiteral("No int, BookNo text"));
    execQuery(gConn(), QStringLiteral("insert into TempCopy values (1, '12'), (2, 'A&B'), (3, ?), (4, ''), (5, null)"),
              {QStringLiteral("caf\u00e9")});
    const ReportFile report = ReportFile::parse(QStringLiteral("[query copies]\nselect No, BookNo from TempCopy order by No\n"
                                                               "[template]\n{{#copies}}[{{#Barcode}} {{bookno}} {{/Barcode}}]{{/copies}}"));
    const QString html = report.render(gConn());

    static const QRegularExpression img(QStringLiteral("<img src=\"(data:image/bmp;base64,([A-Za-z0-9+/=]+))\">"));
    QList<QImage> pictures;
    QStringList addresses;
    for (const QRegularExpressionMatch& m : img.globalMatch(html)) {
        addresses << m.captured(1);
        pictures << QImage::fromData(QByteArray::fromBase64(m.captured(2).toLatin1()), "BMP");
    }
    EXPECT_EQ(QString(html).replace(img, QStringLiteral("bars")), QStringLiteral("[bars][bars][][][]"));
    ASSERT_EQ(pictures.size(), 2);
    for (const QImage& p : pictures)
        ASSERT_FALSE(p.isNull());

    // two pixels to a module, the quiet zone before the first bar, every row alike
    const QImage& twelve = pictures.at(0);
    EXPECT_EQ(inModules(barRuns(twelve, twelve.height() / 2), 2),
              (QList<int>{2, 1, 1, 2, 3, 2, /**/ 1, 1, 2, 2, 3, 2, /**/ 1, 2, 2, 2, 3, 1, /**/ 2, 3, 3, 1, 1, 1, 2}));
    EXPECT_EQ(barRuns(twelve, 0), barRuns(twelve, twelve.height() - 1));
    EXPECT_GE(qGray(twelve.pixel(2 * kCode128QuietModules - 1, 0)), 128);
    EXPECT_LT(qGray(twelve.pixel(2 * kCode128QuietModules, 0)), 128);
    EXPECT_EQ(twelve.width(), 2 * (2 * kCode128QuietModules + 46));
    const QImage& amp = pictures.at(1);
    EXPECT_EQ(vx::test::code128TextOf(vx::test::code128SymbolsOf(inModules(barRuns(amp, amp.height() / 2), 2))),
              QStringLiteral("A&B"));

    // the viewer shows the picture
    QTextBrowser browser;
    browser.setHtml(html);
    const QImage shown =
        browser.document()->resource(QTextDocument::ImageResource, QUrl(addresses.at(0))).value<QPixmap>().toImage();
    EXPECT_EQ(shown.size(), twelve.size());
}
