#include "core/Globals.h"
#include "ui/Messages.h"
#include "core/Program.h"
#include "output/RawPrint.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// Records what would go to the print system.
class RecordingBackend : public RawPrintBackend {
public:
    QList<PrinterDestination> dests;
    QStringList printers{QStringLiteral("LX300")};
    QStringList calls;
    QList<qint64> writes;
    QByteArray data;
    int failWrites = 0; // the next n writes fail
    QString program;
    QStringList arguments;

    QList<PrinterDestination> destinations() override { return dests; }
    bool openPrinter(const QString& printer) override
    {
        calls << QStringLiteral("open ") + printer;
        return printers.contains(printer);
    }
    bool startDocument(const QString& documentName) override
    {
        calls << QStringLiteral("start ") + documentName;
        return true;
    }
    bool writeData(const char* bytes, qint64 size) override
    {
        if (failWrites > 0) {
            --failWrites;
            return false;
        }
        writes << size;
        data.append(bytes, size);
        return true;
    }
    bool endDocument() override
    {
        calls << QStringLiteral("end");
        return true;
    }
    void abortDocument() override { calls << QStringLiteral("abort"); }
    bool startDetached(const QString& p, const QStringList& args, const QString&) override
    {
        program = p;
        arguments = args;
        return true;
    }
};

class RawPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MessageService::instance().reset();
        setRawPrintBackend(&backend);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { setRawPrintBackend(nullptr); }

    QString makeFile(const QString& name, qint64 size)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes(size, '\0');
        for (qint64 i = 0; i < size; ++i)
            bytes[i] = char(i % 251); // every byte value, form feeds and escapes included
        f.write(bytes);
        return path;
    }

    RecordingBackend backend;
    QTemporaryDir dir;
};

} // namespace

TEST_F(RawPrintTest, FileGoesOutUnchangedInBlocksOf16384)
{
    struct Case {
        qint64 size;
        QList<qint64> writes;
    } cases[] = {
        {32768, {16384, 16384}},
        {16385, {16384, 1}},
        {100, {100}},
        {0, {}},
    };
    for (const Case& c : cases) {
        backend.writes.clear();
        backend.data.clear();
        backend.calls.clear();
        const QString file = makeFile(QStringLiteral("CTR07"), c.size);
        PrintFileRaw(file, QStringLiteral("LX300"), QString());
        EXPECT_EQ(backend.writes, c.writes) << c.size;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(backend.data, f.readAll()) << c.size;
        EXPECT_EQ(backend.calls, (QStringList{QStringLiteral("open LX300"), QStringLiteral("start CTR07"),
                                              QStringLiteral("end")}));
    }
    EXPECT_TRUE(MessageService::instance().shown().isEmpty());
}

TEST_F(RawPrintTest, TitleGoesInFrontOfTheDocumentName)
{
    PrintFileRaw(makeFile(QStringLiteral("CTR07"), 10), QStringLiteral("LX300"), QStringLiteral("Fees"));
    EXPECT_EQ(backend.calls.value(1), QStringLiteral("start Fees: CTR07"));
}

TEST_F(RawPrintTest, EmptyFileNameIsRefused)
{
    PrintFileRaw(QString(), QStringLiteral("LX300"), QString());
    EXPECT_EQ(MessageService::instance().shown(),
              QStringList{QStringLiteral(" Pls Check ! DEFAULT_PRINTER_FILE_OBJECT ")});
    EXPECT_TRUE(backend.calls.isEmpty());
}

TEST_F(RawPrintTest, FailedWriteIsRetriedAndAPersistentFailureGivesUp)
{
    const QString file = makeFile(QStringLiteral("CTR07"), 20000);
    backend.failWrites = 1;
    PrintFileRaw(file, QStringLiteral("LX300"), QString());
    EXPECT_EQ(MessageService::instance().shown(), QStringList{QStringLiteral("UnConditional Parameter Error ")});
    EXPECT_EQ(backend.writes, (QList<qint64>{16384, 3616}));

    MessageService::instance().reset();
    backend.writes.clear();
    backend.calls.clear();
    backend.failWrites = 1000;
    PrintFileRaw(file, QStringLiteral("LX300"), QString());
    EXPECT_EQ(MessageService::instance().shown().size(), 3);
    EXPECT_TRUE(backend.writes.isEmpty());
    EXPECT_EQ(backend.calls.last(), QStringLiteral("abort"));
}

TEST_F(RawPrintTest, PrinterThatCannotBeOpenedGoesToLpWithAnArgumentList)
{
    const QString file = makeFile(QStringLiteral("CTR07 $(x)"), 10);
    const QString printer = QStringLiteral("Office; rm -rf ~");

    MessageService::instance().queueAnswer(QMessageBox::Yes);
    PrintFileRaw(file, printer, QString());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Local Printer => Yes , Network Printer => No"));
    EXPECT_EQ(backend.program, QStringLiteral("lp"));
    EXPECT_EQ(backend.arguments, (QStringList{QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-t"),
                                              QStringLiteral("CTR07 $(x)"), QStringLiteral("--"), file}));

    MessageService::instance().queueAnswer(QMessageBox::No);
    PrintFileRaw(file, printer, QString());
    EXPECT_EQ(backend.arguments,
              (QStringList{QStringLiteral("-o"), QStringLiteral("raw"), QStringLiteral("-t"), QStringLiteral("CTR07 $(x)"),
                           QStringLiteral("-d"), printer, QStringLiteral("--"), file}));
    EXPECT_TRUE(backend.writes.isEmpty());
}

TEST_F(RawPrintTest, PrinterListAndDefaultSelection)
{
    backend.dests = {{QStringLiteral("LX300"), QStringLiteral("usb://Epson/LX-300"), false},
                     {QStringLiteral("Office"), QStringLiteral("smb://clerk:pa55@server/office"), false},
                     {QStringLiteral("Off"), QStringLiteral("socket://10.0.0.9:9100"), false}};
    // No secret of a device URI reaches the list.
    EXPECT_EQ(printerEntries(), (QStringList{QStringLiteral("LX300 on usb://Epson/LX-300"),
                                             QStringLiteral("Office on smb://server/office"),
                                             QStringLiteral("Off on socket://10.0.0.9:9100")}));

    QComboBox combo;
    combo.addItems(printerEntries());
    combo.setCurrentIndex(0);
    SelectDefaultPrinter(&combo); // no default printer: unchanged
    EXPECT_EQ(combo.currentIndex(), 0);

    // A default whose name begins another printer's name takes the first such entry.
    backend.dests[2].isDefault = true;
    SelectDefaultPrinter(&combo);
    EXPECT_EQ(combo.currentIndex(), 1);

    backend.dests[2].isDefault = false;
    backend.dests[0].isDefault = true;
    SelectDefaultPrinter(&combo);
    EXPECT_EQ(combo.currentIndex(), 0);
}

TEST_F(RawPrintTest, WorkFileIsInAWritableFolder)
{
    qputenv("node-id", "WS07");
    gPrintFolder.clear();
    const QString file = printWorkFile();
    EXPECT_TRUE(file.endsWith(QStringLiteral("/CTR07"))) << file.toStdString();
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    f.remove();
    gPrintFolder = dir.path();
    EXPECT_EQ(printWorkFile(), dir.path() + QStringLiteral("/CTR07"));
    gPrintFolder.clear();
    qunsetenv("node-id");
}
