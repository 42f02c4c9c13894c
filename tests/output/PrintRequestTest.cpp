/*
 * Tests how a print job is handed to a separate print program: the request is checked, written as
 * five labelled lines to a fixed file in the user's work folder, and the program is started with
 * that path. Writer and reader are held to the same rules, so what one writes the other reads back
 * unchanged. The order matters to the results: an invalid request leaves no file, while a program
 * that is missing or refused leaves the request written. The fixture gives each test its own cache
 * and program folders and records starts instead of making them.
 */
#include "core/Program.h"
#include "output/PrintRequest.h"
#include "output/RawPrint.h"
#include "output/WorkFiles.h"
#include "ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vx;

namespace {

// Records the program starts instead of starting anything.
class RequestRecorder : public RawPrintBackend {
public:
    QStringList starts; // programs started
    QStringList lastArguments;

    // The printer calls all report failure or nothing, since handing over a request needs only
    // startDetached.
    QList<PrinterDestination> destinations() override { return {}; }
    bool openPrinter(const QString&) override { return false; }
    bool startDocument(const QString&) override { return false; }
    bool writeData(const char*, qint64) override { return false; }
    bool endDocument() override { return false; }
    void abortDocument() override {}
    // Reports success, so the caller goes on as if the program were running.
    bool startDetached(const QString& program, const QStringList& arguments, const QString&) override
    {
        starts << program;
        lastArguments = arguments;
        return true;
    }
};

// The mask keeps the set-id and sticky bits along with the permissions, so a comparison with 0700
// also fails on a stray extra bit. A file that cannot be examined gives -1, which equals no mode.
int requestFileMode(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A failed assertion here leaves only this helper; the calling test carries on.
void setRequestFileMode(const QString& path, int mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0) << path.toStdString();
}

// Returns a marker for a file that cannot be opened, so that it is not mistaken for an empty one.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A valid request that the tests alter one field at a time. The reference is text, so its leading
// zero has to survive.
PrintRequest receiptRequest()
{
    return {QStringLiteral("07123"), QDate(2024, 3, 5), QStringLiteral("1042"), 3, QStringLiteral("SF")};
}

class PrintRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        MessageService::instance().reset();
        // A null value stands for a variable that was not set; TearDown then removes it again
        // instead of leaving it behind empty.
        m_oldCache = qgetenv("XDG_CACHE_HOME");
        // The work folder lies under the user's cache folder, so this must be in place before any
        // test asks for a path.
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
        m_program = m_dir.filePath(QStringLiteral("bin"));
        QDir().mkpath(m_program);
        // mkpath follows the umask: with 002 the folder would get 0775, which is refused as
        // group-writable, and tests that expect a start would fail.
        setRequestFileMode(m_program, 0755);
        setProgramFolder(m_program);
        setRawPrintBackend(&m_recorder);
    }
    void TearDown() override
    {
        setRawPrintBackend(nullptr);
        setProgramFolder(QString());
        if (m_oldCache.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", m_oldCache);
    }

    // An executable file; mode as given.
    QString makeProgram(const QString& path, int mode = 0755)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.close();
        // Set after the file is written, because the mode of a new file depends on the umask and
        // the cases need exact bits.
        setRequestFileMode(path, mode);
        return path;
    }

    QTemporaryDir m_dir;
    QByteArray m_oldCache;
    QString m_program;
    RequestRecorder m_recorder;
};

} // namespace

TEST_F(PrintRequestTest, BytesAreFiveCrLfLinesMonthFirstAndReadBack)
{
    // Dates are month first, so 5 March 2024 is 03/05/2024. The name with %1 and $(x) shows that
    // values are not treated as placeholders, and its trailing blank is kept. An empty student
    // number still gets its line.
    struct Case {
        PrintRequest request;
        QByteArray bytes;
    } cases[] = {
        {receiptRequest(),
         "TranRefno:07123\r\nTranDate:03/05/2024\r\nStudentNo:1042\r\nStudyYearid:3\r\nEntryType:SF\r\n"},
        // an applicant's name is written as held, quotes, commas and non-ASCII letters included
        {{QStringLiteral("12"), QDate(2023, 12, 31), QStringLiteral("O'Brien, Zoë \"Jr\" %1 $(x) "), 17,
          QStringLiteral("AF")},
         "TranRefno:12\r\nTranDate:12/31/2023\r\nStudentNo:O'Brien, Zo\xC3\xAB \"Jr\" %1 $(x) \r\nStudyYearid:17\r\n"
         "EntryType:AF\r\n"},
        {{QStringLiteral("BARCODE"), QDate(2024, 1, 9), QString(), 0, QStringLiteral("BC")},
         "TranRefno:BARCODE\r\nTranDate:01/09/2024\r\nStudentNo:\r\nStudyYearid:0\r\nEntryType:BC\r\n"},
        {{QStringLiteral("AB12345678"), QDate(2024, 2, 29), QStringLiteral("0"), 1, QStringLiteral("OF")},
         "TranRefno:AB12345678\r\nTranDate:02/29/2024\r\nStudentNo:0\r\nStudyYearid:1\r\nEntryType:OF\r\n"},
        {{QStringLiteral("5"), QDate(2025, 11, 1), QStringLiteral("77"), 4, QStringLiteral("DB")},
         "TranRefno:5\r\nTranDate:11/01/2025\r\nStudentNo:77\r\nStudyYearid:4\r\nEntryType:DB\r\n"},
    };
    // Neither day-first nor native digits of the user's locale reach the file.
    const QLocale saved;
    // German writes the day first and Egyptian Arabic has digits of its own, so formatting through
    // the default locale would change the bytes.
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::Arabic, QLocale::Egypt), QLocale(QLocale::German)}) {
        QLocale::setDefault(locale);
        for (const Case& c : cases) {
            EXPECT_EQ(printRequestBytes(c.request), c.bytes) << locale.name().toStdString();
            EXPECT_EQ(parsePrintRequest(c.bytes), c.request) << c.bytes.toStdString();
        }
    }
    // The default locale holds for the whole process. The checks above do not leave the test on
    // failure, so this line is reached and later tests see the old locale.
    QLocale::setDefault(saved);

    // every document the product asks for is two capital letters, read back as written
    for (const char* code : {"SF", "BF", "HF", "OF", "AF", "AR", "TC", "BR", "BC", "BI", "DB"}) {
        PrintRequest r = cases[0].request;
        r.entryType = QString::fromLatin1(code);
        EXPECT_EQ(parsePrintRequest(printRequestBytes(r)), r) << code;
    }
}

TEST_F(PrintRequestTest, WriterRefusesWhatTheReaderWouldRefuseAndWritesNothing)
{
    // Starts from a valid request each time and changes one field, so a refusal can only be due to
    // that field.
    const auto with = [](auto change) {
        PrintRequest r = receiptRequest();
        change(r);
        return r;
    };
    // A reference may have up to ten characters: AB12345678 passes above, and the eleven here do
    // not. A line break inside a value would add a line of its own to the file, which the reader
    // would take for another field.
    const PrintRequest refused[] = {
        with([](PrintRequest& r) { r.tranRefno.clear(); }),
        with([](PrintRequest& r) { r.tranRefno = QStringLiteral("12345678901"); }),
        with([](PrintRequest& r) { r.tranRefno = QStringLiteral("07-123"); }),
        with([](PrintRequest& r) { r.tranRefno = QStringLiteral("07 123"); }),
        with([](PrintRequest& r) { r.tranDate = QDate(); }),
        with([](PrintRequest& r) { r.studentNo = QStringLiteral("10\r\nEntryType:OF"); }),
        with([](PrintRequest& r) { r.studentNo = QStringLiteral("10\n42"); }),
        with([](PrintRequest& r) { r.studyYearId = -1; }),
        with([](PrintRequest& r) { r.entryType = QStringLiteral("sf"); }),
        with([](PrintRequest& r) { r.entryType = QStringLiteral("SF\r\nX"); }),
        with([](PrintRequest& r) { r.entryType.clear(); }),
    };
    // The program is in place, so the empty list of starts at the end is due to the refusals and
    // not to a missing program.
    makeProgram(m_program + QStringLiteral("/VexaroPrint"));
    for (const PrintRequest& r : refused) {
        EXPECT_THROW(submitPrintRequest(r), PrintRequestError) << r.tranRefno.toStdString();
        EXPECT_FALSE(QFile::exists(printRequestPath()));
    }
    EXPECT_TRUE(m_recorder.starts.isEmpty());
}

TEST_F(PrintRequestTest, RequestGoesToAPrivateFolderAndStartsTheProgramWithItsPath)
{
    // A folder left open to others by an earlier run is closed again.
    const QString folder = userWorkFolder();
    // This works only because asking for the work folder has already created it.
    setRequestFileMode(folder, 0777);
    const QString program = makeProgram(m_program + QStringLiteral("/VexaroPrint"));

    submitPrintRequest(receiptRequest());
    const QString path = printRequestPath();
    EXPECT_EQ(path, folder + QStringLiteral("/QDPrint.qdx"));
    EXPECT_FALSE(path.startsWith(m_program));
    EXPECT_EQ(requestFileMode(folder), 0700);
    EXPECT_EQ(fileBytes(path), printRequestBytes(receiptRequest()));
    EXPECT_EQ(m_recorder.starts, QStringList{program});
    // The path is the only argument; the values themselves travel in the file.
    EXPECT_EQ(m_recorder.lastArguments, QStringList{path});
    EXPECT_EQ(readPrintRequest(path), receiptRequest());

    // A second request replaces the first.
    const PrintRequest second{QStringLiteral("9"), QDate(2024, 3, 6), QStringLiteral("Asha K"), 3, QStringLiteral("AF")};
    submitPrintRequest(second);
    // The second request is two bytes shorter than the first, so a file that was not fully
    // replaced would show a leftover tail.
    EXPECT_EQ(fileBytes(path), printRequestBytes(second));
    EXPECT_EQ(m_recorder.starts.size(), 2);
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
}

TEST_F(PrintRequestTest, MissingProgramIsSilentAndTheRequestStaysWritten)
{
    // No program was made in this test, so there is nothing to start, and the caller gets no
    // exception either.
    EXPECT_NO_THROW(submitPrintRequest(receiptRequest()));
    EXPECT_EQ(fileBytes(printRequestPath()), printRequestBytes(receiptRequest()));
    EXPECT_TRUE(m_recorder.starts.isEmpty());
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
}

TEST_F(PrintRequestTest, ProgramThatOthersCanChangeIsNotStarted)
{
    // Write permission for the group (020) or for others (002) is enough to refuse, on the program
    // as well as on its folder. The linked cases keep the program folder itself at 0755, so they
    // are refused only if the link is followed to its target; the sticky bit in 01777 makes no
    // difference.
    struct Case {
        const char* what;
        int programMode;
        int folderMode;
        bool linked; // VexaroPrint is a link to a program in another folder with these modes
    } cases[] = {
        {"group-writable program", 0775, 0755, false},
        {"world-writable program", 0757, 0755, false},
        {"group-writable folder", 0755, 0775, false},
        {"world-writable folder", 0755, 0777, false},
        {"link to a world-writable program", 0757, 0755, true},
        {"link into a world-writable folder", 0755, 01777, true},
    };
    const QString other = m_dir.filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    for (const Case& c : cases) {
        const QString link = m_program + QStringLiteral("/VexaroPrint");
        // Cleared first, because QFile::link fails when the name is taken, and opening a leftover
        // link would write into its target.
        QFile::remove(link);
        if (c.linked) {
            setRequestFileMode(m_program, 0755);
            setRequestFileMode(other, c.folderMode);
            const QString target = makeProgram(other + QStringLiteral("/VexaroPrint"), c.programMode);
            ASSERT_TRUE(QFile::link(target, link));
        } else {
            setRequestFileMode(m_program, c.folderMode);
            makeProgram(link, c.programMode);
        }
        // Removed so that the comparison below proves this pass wrote the request before it
        // refused the program.
        QFile::remove(printRequestPath());
        EXPECT_THROW(submitPrintRequest(receiptRequest()), PrintRequestError) << c.what;
        EXPECT_TRUE(m_recorder.starts.isEmpty()) << c.what;
        EXPECT_EQ(fileBytes(printRequestPath()), printRequestBytes(receiptRequest())) << c.what;
        QFile::remove(other + QStringLiteral("/VexaroPrint"));
    }
    setRequestFileMode(other, 0755);
    setRequestFileMode(m_program, 0755);
}

TEST_F(PrintRequestTest, FolderThatIsALinkIsRefused)
{
    const QString folder = userWorkFolder();
    const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    // The real folder has to go first, as the link is to take its name.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere, folder));
    makeProgram(m_program + QStringLiteral("/VexaroPrint"));

    EXPECT_THROW(submitPrintRequest(receiptRequest()), PrintRequestError);
    // Nothing may be written through the link: the refusal comes before the file is created.
    EXPECT_FALSE(QFile::exists(elsewhere + QStringLiteral("/QDPrint.qdx")));
    EXPECT_TRUE(m_recorder.starts.isEmpty());
}

TEST(PrintRequestReader, MalformedRequestsAreRefused)
{
    const QByteArrayList good{"TranRefno:07123", "TranDate:03/05/2024", "StudentNo:1042", "StudyYearid:3",
                              "EntryType:SF"};
    // Replaces one line and keeps the other four and the line ends, so that a case breaks a single
    // rule.
    const auto with = [&](int line, const QByteArray& text) {
        QByteArrayList lines = good;
        lines[line] = text;
        return lines.join("\r\n") + "\r\n";
    };
    const QByteArray valid = good.join("\r\n") + "\r\n";
    // Shows that the base is accepted; without this the refusals below could all come from a fault
    // in the base.
    ASSERT_NO_THROW(parsePrintRequest(valid));

    // Values must match in full: 3/5/2024 lacks the padding, 02/30/2024 has the right form but is
    // no date, and 3a is not read as 3. Line ends count too, so a missing or an extra one is
    // refused.
    const QByteArray refused[] = {
        "",
        valid.chopped(2),                               // last line without CR LF
        good.join("\n") + "\n",                         // LF only
        valid + "\r\n",                                 // a sixth, empty line
        valid + "TranRefno:1\r\n",                      // six lines
        QByteArrayList(good.mid(0, 4)).join("\r\n") + "\r\n", // four lines
        with(0, "tranrefno:07123"),                     // label case
        with(0, "TranRefno: 07123"),                    // blank after the colon
        with(0, "TranRefno:"),                          // no reference
        with(0, "TranRefno:12345678901"),               // eleven characters
        with(0, "TranRefno:1;drop"),
        with(0, "TranRefno:07'1"),
        with(1, "TranDate:13/05/2024"),                 // day first
        with(1, "TranDate:3/5/2024"),
        with(1, "TranDate:02/30/2024"),
        with(1, "TranDate:2024-03-05"),
        with(1, "TranDate:03/05/2024 "),
        with(2, "StudentNo:10\r42"),                    // lone CR
        with(2, "StudentNo:10\x01"),
        with(2, "StudentNo:\xFF\xFE"),                  // not UTF-8
        with(2, "StudentNo:" + QByteArray(5000, '1')),  // too large
        with(3, "StudyYearid:"),
        with(3, "StudyYearid:-1"),
        with(3, "StudyYearid:3a"),
        with(4, "EntryType:sf"),
        with(4, "EntryType:S1"),
        with(4, "EntryType:"),
        with(4, "EntryType:SFX"),
        with(4, "Entrytype:SF"),
    };
    for (const QByteArray& bytes : refused)
        EXPECT_THROW(parsePrintRequest(bytes), PrintRequestError) << bytes.toStdString();

    // A file that cannot be read raises the same exception type as bad content, so a caller can
    // handle both in one place.
    EXPECT_THROW(readPrintRequest(QStringLiteral("/nonexistent/QDPrint.qdx")), PrintRequestError);
}
