/*
 * Follows a print request to its output: receiptsFor() gathers the rows of a reference into
 * PrintedReceipts, which are then laid out as plain text or HTML, or sent by printReceipts() to a
 * PDF file or a printer. The database tests share the rows SetUp() inserts, while the text tests
 * build a receipt by hand. The tables of bad requests and failing routes are checked at two
 * levels, as the exception of the inner call and as exit code 1 with a shown message.
 * MessageService keeps the last message between calls, so it is cleared before each run that
 * checks it.
 */
#include "receipts/ReceiptDocument.h"
#include "PrintProgram.h"
#include "installer/ProcTestSupport.h"
#include "PrintFolders.h"
#include "output/WorkFiles.h"
#include "ui/Messages.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace vx;
using namespace vx::receipts;
using namespace vx::print;
using namespace vx::test;

namespace {

// Date, student and year are the same for whatever reference is asked. T200 is dated a day later
// and belongs to student 0, and it is still found, so a difference in date or student must not
// hide a receipt.
PrintRequest receiptRequest(const QString& ref, const QString& type)
{
    PrintRequest r;
    r.tranRefno = ref;
    r.tranDate = QDate(2024, 6, 15);
    r.studentNo = QStringLiteral("1001");
    r.studyYearId = 3;
    r.entryType = type;
    return r;
}

// A school-fee line in book 1 and a bus line in book 2 under one reference, paid by cheque;
// an other-fee receipt of an outside payer; a cancelled other-fee receipt of a student.
class ReceiptDocumentTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so this is built before SetUp() and
    // destroyed after the test, and rows added by one test are not shared through the fixture.
    TestDatabase tdb;

    void SetUp() override
    {
        addStudent(1001, 1, QStringLiteral("Ravi Kumar"), 3);
        addFeeHead(1, QStringLiteral("Tuition Fees"), QStringLiteral("TUIT"));
        addTerm(1, QStringLiteral("Term I"));
        // Book 1 has an empty second line and a null third one, book 2 only nulls. Neither may
        // leave a blank line, so the headings come out with two lines and one.
        exec(QStringLiteral("insert into FeesBills (FeesBillsID, FeesBillsName, PrintHead, PrintLine1, PrintLine2, PrintLine3) "
                            "values (1, 'School', 'Model School', 'Main Road', '', null), (2, 'Bus', 'Model School Transport', "
                            "null, null, null)"));
        // Two rows carry the same BusFeesid 501 under different names. A plain join from the
        // collection would return the payment twice; the receipt must keep one line, named June
        // bus.
        exec(QStringLiteral("insert into BusFeesPeriod (Busid, Areaid, BusFeesid, BusFeesName, FeesAmount, Studyyearid) "
                            "values (1, 1, 501, 'June bus', 800.00, 3), (2, 1, 501, 'June bus again', 800.00, 3)"));
        exec(QStringLiteral("insert into StudentFeesCollection (StudentNo, FeesRefno, FeesID, FeesTermID, TranRefno, Tranno, "
                            "TranDate, FeesAmount, FineAmount, Discount, FeesBillsid, Studyyearid, Cancel) values "
                            "(1001, 41, 1, 1, 'T100', '5', '2024-06-15', 1000.10, 25.00, 100.00, 1, 3, 'N')"));
        // Shares reference T100 with the school fee but has its own number, 9, and book, 2. Fine
        // and discount are zero, which the text must leave out.
        exec(QStringLiteral("insert into BusFeesCollection (BusFeesid, TranRefNo, StudentNo, BusTranno, BusTrandate, "
                            "FeesAmount, FineAmount, Discount, FeesBillsid, Studyyearid, Cancel) values "
                            "(501, 'T100', 1001, 9, '2024-06-15', 800.20, 0, 0, 2, 3, 'N')"));
        exec(QStringLiteral("insert into AccountMaster (Acctid, AcctName) values ('B01', 'City Bank')"));
        // The one journal row of T100. Its debit account B01 supplies the bank name and its pay
        // mode Q prints as CHEQUE; both receipts of the reference take their payment details from
        // it.
        call(QStringLiteral("sp_InsertAccTran"),
             {{QStringLiteral("Tranrefno"), QStringLiteral("T100")}, {QStringLiteral("Tranno"), 5},
              {QStringLiteral("TranDate"), QDate(2024, 6, 15)}, {QStringLiteral("StudentNo"), 1001},
              {QStringLiteral("DebAccid"), QStringLiteral("B01")}, {QStringLiteral("CrdAccid"), QStringLiteral("TUIT")},
              {QStringLiteral("Paymode"), QStringLiteral("Q")}, {QStringLiteral("Tranmode"), QStringLiteral("FR")},
              {QStringLiteral("Amount"), QStringLiteral("1000.10")}, {QStringLiteral("ChequeNo"), QStringLiteral("445566")},
              {QStringLiteral("ChqDate"), QDate(2024, 6, 14)}, {QStringLiteral("StudyYearid"), 3},
              {QStringLiteral("Narration"), QStringLiteral("June dues")}, {QStringLiteral("Userid"), 7}});
        exec(QStringLiteral("insert into OtherFeesMaster (OtherFeesID, Acctid, OtherFeesName) values (11, 'OF1', 'Hall Rent'), "
                            "(12, 'OF2', 'Donation')"));
        // T200 has student 0, so the payer's name comes from OtherFeesDet; T300 leaves that empty
        // and the name comes from student 1001. Book 0 is not among the books inserted above, so
        // the heading falls back to the institution name passed in.
        exec(QStringLiteral("insert into OtherFeesCollection (TranRefNo, StudentNo, OtherFeesid, OtherFeesDet, Tranno, Trandate, "
                            "FeesAmount, FeesBillsid, Studyyearid, Cancel) values "
                            "('T200', 0, 11, 'Lions Club', 3, '2024-06-16', 1500.00, 0, 3, 'N'), "
                            "('T200', 0, 12, 'Lions Club', 3, '2024-06-16', 250.50, 0, 3, 'N'), "
                            "('T300', 1001, 12, '', 4, '2024-06-16', 75.00, 0, 3, 'Y')"));
    }

    // The institution name differs from both book headings, so a test can tell which of them was
    // used.
    static QList<PrintedReceipt> receipts(const QString& ref, const QString& type)
    {
        return receiptsFor(gConn(), receiptRequest(ref, type), QStringLiteral("Model Institution"));
    }
};

TEST_F(ReceiptDocumentTest, TwoBooksPrintAsTwoReceipts)
{
    const QList<PrintedReceipt> rs = receipts(QStringLiteral("T100"), QStringLiteral("SF"));
    ASSERT_EQ(rs.size(), 2);

    // The school-fee receipt comes before the bus receipt, and the checks below rely on that
    // order.
    const PrintedReceipt& fees = rs[0];
    EXPECT_EQ(fees.heading, (QStringList{QStringLiteral("Model School"), QStringLiteral("Main Road")}));
    EXPECT_EQ(fees.tranno, QStringLiteral("5"));
    EXPECT_EQ(fees.tranDate, QDate(2024, 6, 15));
    EXPECT_EQ(fees.payer, QStringLiteral("Ravi Kumar"));
    ASSERT_EQ(fees.lines.size(), 1);
    // Captions are stored in mixed case and printed in capitals: Tuition Fees becomes TUITION
    // FEES.
    EXPECT_EQ(fees.lines[0].fees, QStringLiteral("TUITION FEES"));
    EXPECT_EQ(fees.lines[0].term, QStringLiteral("TERM I"));
    EXPECT_EQ(fees.total(), Money::fromCents(92510)); // 1000.10 + 25.00 - 100.00

    const PrintedReceipt& bus = rs[1];
    EXPECT_EQ(bus.heading, QStringList{QStringLiteral("Model School Transport")});
    EXPECT_EQ(bus.tranno, QStringLiteral("9"));
    ASSERT_EQ(bus.lines.size(), 1); // two period rows of one id give one line
    EXPECT_EQ(bus.lines[0].fees + QLatin1Char('|') + bus.lines[0].term, QStringLiteral("BUS FEES|JUNE BUS"));
    // 800.20 once; counting both period rows would give 1600.40.
    EXPECT_EQ(bus.total(), Money::fromCents(80020));

    const QString feesText = receiptText(fees);
    // Each piece is looked for anywhere in the text, so the order and spacing between pieces are
    // not fixed here. Of the amount in words, only the start of 925.10 is checked.
    for (const char* piece : {"Model School", "Main Road", "Receipt No : 5", "Date : 15/06/2024",
                              "Student No : 1001  Name : Ravi Kumar", "TUITION FEES - TERM I", "1000.10", "Fine",
                              "25.00", "Discount", "100.00", "925.10", "Rupees Nine Hundred",
                              "Paid by : CHEQUE No. 445566 Dt. 14/06/2024 City Bank", "Remarks : June dues"})
        EXPECT_TRUE(feesText.contains(QLatin1String(piece))) << piece << "\n" << feesText.toStdString();
    const QString busText = receiptText(bus);
    EXPECT_FALSE(busText.contains(QLatin1String("Fine"))) << busText.toStdString();
    EXPECT_FALSE(busText.contains(QLatin1String("Discount")));
    EXPECT_FALSE(busText.contains(QLatin1String("CANCELLED")));

    // the bus screen's request finds the same rows
    EXPECT_EQ(receipts(QStringLiteral("T100"), QStringLiteral("BF")), rs);

    const QString html = receiptsHtml(rs);
    // Two receipts need a single break, between them; a second one would print a blank page.
    EXPECT_EQ(html.count(QLatin1String("page-break-before")), 1);
    EXPECT_TRUE(html.contains(QLatin1String("Model School Transport")));
}

// Rows this backend has read from a table so far (sequential and index reads), and its index scans.
QPair<qint64, qint64> tableReads(const QString& table)
{
    // PostgreSQL holds back a session's table counters for a while before publishing them. Without
    // the forced flush, the figures read next could lack the latest reads, and the differences
    // taken by the test would be wrong.
    exec(QStringLiteral("select pg_stat_force_next_flush()"));
    // The rows read in sequential scans and the entries read from the table's indexes are added
    // up, so a read counts whichever plan was chosen. The sum over the indexes is null for a table
    // without any, hence the coalesce.
    QSqlQuery q = execQuery(gConn(),
                            QStringLiteral("select coalesce(t.seq_tup_read, 0) + coalesce((select sum(i.idx_tup_read) "
                                           "from pg_stat_user_indexes i where i.relid = t.relid), 0), coalesce(t.idx_scan, 0) "
                                           "from pg_stat_user_tables t where t.relname = ?"),
                            {table.toLower()});
    // A table without a statistics row counts as never read.
    return q.next() ? qMakePair(q.value(0).toLongLong(), q.value(1).toLongLong()) : qMakePair(qint64(0), qint64(0));
}

TEST_F(ReceiptDocumentTest, PaymentIsReadOnceAReferenceWithOnlyItsOwnBank)
{
    // Makes the account table large enough to tell the plans apart: a full scan reads over 3000
    // rows, a look-up by key reads one.
    exec(QStringLiteral("insert into AccountMaster (Acctid, AcctName) select 'X' || g, 'Other ' || g "
                        "from generate_series(1, 3000) g"));
    // Gives the planner the new size; with figures for a tiny table it could choose a sequential
    // scan, and the count below would fail.
    exec(QStringLiteral("analyze AccountMaster"));
    // Makes each look at the statistics fetch current values. With caching, a second look in the
    // same transaction could repeat the first and every difference would be 0.
    exec(QStringLiteral("set stats_fetch_consistency = none"));
    const auto journal = tableReads(QStringLiteral("AccTran"));
    const auto accounts = tableReads(QStringLiteral("AccountMaster"));
    const QList<PrintedReceipt> rs = receipts(QStringLiteral("T100"), QStringLiteral("SF"));
    const auto journalAfter = tableReads(QStringLiteral("AccTran"));
    const auto accountsAfter = tableReads(QStringLiteral("AccountMaster"));
    // Put back before the first assertion, since a failing ASSERT leaves the function at once.
    exec(QStringLiteral("reset stats_fetch_consistency"));
    ASSERT_EQ(rs.size(), 2);
    for (const PrintedReceipt& r : rs)
        EXPECT_EQ(r.payMode + QLatin1Char('|') + r.bank + QLatin1Char('|') + r.remarks,
                  QStringLiteral("CHEQUE|City Bank|June dues"));
    // two receipts of one reference: one journal look-up, one account row
    EXPECT_EQ(journalAfter.second - journal.second, 1);
    // The first member counts rows read, not scans, so reading the whole account table would show
    // up here as thousands.
    EXPECT_LE(accountsAfter.first - accounts.first, 1);
}

TEST_F(ReceiptDocumentTest, OutsidePayerAndCancelledReceipt)
{
    const QList<PrintedReceipt> outside = receipts(QStringLiteral("T200"), QStringLiteral("OF"));
    ASSERT_EQ(outside.size(), 1);
    EXPECT_EQ(outside[0].heading, QStringList{QStringLiteral("Model Institution")});
    EXPECT_EQ(outside[0].studentNo, 0);
    EXPECT_EQ(outside[0].payer, QStringLiteral("Lions Club"));
    EXPECT_EQ(outside[0].lines.size(), 2);
    // 1500.00 + 250.50 = 1750.50, both lines of the reference on one receipt.
    EXPECT_EQ(outside[0].total(), Money::fromCents(175050));
    const QString text = receiptText(outside[0]);
    EXPECT_TRUE(text.contains(QLatin1String("Received from : Lions Club"))) << text.toStdString();
    // No journal row was entered for T200, and a receipt without one counts as paid in cash.
    EXPECT_TRUE(text.contains(QLatin1String("Paid by : CASH")));
    EXPECT_FALSE(text.contains(QLatin1String("CANCELLED")));

    const QList<PrintedReceipt> cancelled = receipts(QStringLiteral("T300"), QStringLiteral("OF"));
    // A cancelled receipt is still returned and printed, but marked as such in both the text and
    // the HTML.
    ASSERT_EQ(cancelled.size(), 1);
    EXPECT_TRUE(cancelled[0].cancelled());
    EXPECT_EQ(cancelled[0].payer, QStringLiteral("Ravi Kumar"));
    EXPECT_TRUE(receiptText(cancelled[0]).contains(QLatin1String("CANCELLED")));
    EXPECT_TRUE(receiptsHtml(cancelled).contains(QLatin1String("CANCELLED")));

    // An unknown reference gives an empty list rather than an exception; printRequestedReceipts()
    // is what turns that into a message.
    EXPECT_TRUE(receipts(QStringLiteral("T999"), QStringLiteral("OF")).isEmpty());
}

TEST_F(ReceiptDocumentTest, RefusesMalformedRequestsAndTypesWithoutDocument)
{
    QTemporaryDir dir;
    // Each request departs from a good one in a single point: the EntryType line is missing, the
    // reference holds a quote, the date has the day first so that 15 stands as the month, or the
    // type contains a digit.
    const struct {
        const char* bytes;
        const char* message;
    } cases[] = {
        {"TranRefno:T100\r\nTranDate:06/15/2024\r\nStudentNo:1001\r\nStudyYearid:3\r\n", "five lines"},
        {"TranRefno:T100'--\r\nTranDate:06/15/2024\r\nStudentNo:1001\r\nStudyYearid:3\r\nEntryType:SF\r\n", "reference"},
        {"TranRefno:T100\r\nTranDate:15/06/2024\r\nStudentNo:1001\r\nStudyYearid:3\r\nEntryType:SF\r\n", "date"},
        {"TranRefno:T100\r\nTranDate:06/15/2024\r\nStudentNo:1001\r\nStudyYearid:3\r\nEntryType:Z9\r\n", "entry type"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QStringLiteral("QDPrint.qdx"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        try {
            receiptsForRequestFile(gConn(), path, QString());
            ADD_FAILURE() << "accepted " << c.bytes;
        } catch (const PrintRequestError& e) {
            // The exception must name the part that is wrong, while the message shown by the
            // program is checked only for its common beginning.
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(c.message))) << e.what();
        }
        MessageService::instance().clearShown();
        EXPECT_EQ(runPrintProgram(path), 1);
        EXPECT_TRUE(MessageService::instance().lastShown().startsWith(QLatin1String("Invalid print request")))
            << MessageService::instance().lastShown().toStdString();
    }

    // a voucher, or a type no kind or area prints: well formed, but there is nothing to print
    for (const QString& type : {QStringLiteral("DB"), QStringLiteral("ZZ")}) {
        // A different exception from the one for Z9 above: ZZ passes the format check and fails
        // only when a document is looked for.
        EXPECT_THROW(receipts(QStringLiteral("T100"), type), ReceiptDocumentError);
        const QString path = dir.filePath(QStringLiteral("issue.qdx"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Written by the same function that makes real requests, so the format is sound and only
        // the type can cause the refusal.
        f.write(printRequestBytes(receiptRequest(QStringLiteral("T100"), type)));
        f.close();
        MessageService::instance().clearShown();
        EXPECT_EQ(runPrintProgram(path), 1);
        EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("There is no document for entry type ") + type);
    }
}

TEST_F(ReceiptDocumentTest, RoutesWritePdfAndRawText)
{
    const QList<PrintedReceipt> rs = receipts(QStringLiteral("T100"), QStringLiteral("SF"));
    QTemporaryDir dir;
    QFile ini(dir.filePath(QStringLiteral("VexaroPrint.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\nRoute=PDF\nPdfFolder=" + dir.path().toUtf8() + "\n");
    ini.close();
    const ReceiptPrintSettings pdf = readReceiptPrintSettings(ini.fileName());
    ASSERT_EQ(pdf.route, ReceiptRoute::Pdf);
    const QString written = printReceipts(rs, pdf);
    // Both receipts of T100 are handed over together and one path comes back, named after their
    // reference.
    EXPECT_EQ(written, dir.filePath(QStringLiteral("Receipt-T100.pdf")));
    QFile out(written);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // A PDF file begins with these four bytes; the page content is not checked.
    EXPECT_TRUE(out.read(4) == "%PDF");

    // A missing settings file is no error and leaves the HTML route as the default.
    EXPECT_EQ(readReceiptPrintSettings(dir.filePath(QStringLiteral("missing.ini"))).route, ReceiptRoute::Html);

    // From here on the recorder stands in for the print system, so the raw route reaches no real
    // printer.
    PrivateFolders folders;
    ReceiptPrintSettings raw;
    raw.route = ReceiptRoute::Raw;
    raw.printer = QStringLiteral("LX300");
    EXPECT_NO_THROW(printReceipts(rs, raw));
    // every receipt, the last one too, ends with a form feed
    const QList<QByteArray> pages = folders.recorder.data.split('\f');
    // Two form feeds cut the data into three parts: receipt 5, receipt 9 and an empty rest.
    // Without the last form feed there would be two parts, and the final page would stay in the
    // printer.
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[0].contains("Receipt No : 5"));
    EXPECT_TRUE(pages[1].contains("Receipt No : 9"));
    EXPECT_TRUE(pages[2].isEmpty());
}

TEST_F(ReceiptDocumentTest, EveryRouteThatPrintsNothingSaysWhyAndFails)
{
    const QList<PrintedReceipt> rs = receipts(QStringLiteral("T100"), QStringLiteral("SF"));
    PrivateFolders folders;
    // A plain file in the place of a folder: no folder can be made beneath it, whatever rights the
    // user running the test has.
    QFile blocker(folders.dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const PrinterDestination lx300{QStringLiteral("LX300"), {}, true};
    // An empty printer name asks for the default printer, and the third member of a destination
    // says whether it is the default. That separates having no printer at all from having one that
    // is not the default.
    const struct {
        const char* what;
        QList<PrinterDestination> printers;
        ReceiptRoute route;
        QString printer;
        bool writes;
        QString pdfFolder;
        QString message;
    } cases[] = {
        {"no printer at all", {}, ReceiptRoute::Html, {}, true, {}, QStringLiteral("No printer is available")},
        {"no default printer", {{QStringLiteral("LX300"), {}, false}}, ReceiptRoute::Html, {}, true, {},
         QStringLiteral("No default printer is set")},
        {"unknown printer", {lx300}, ReceiptRoute::Html, QStringLiteral("Missing"), true, {},
         QStringLiteral("The printer Missing is not available")},
        {"raw, no printer", {}, ReceiptRoute::Raw, {}, true, {}, QStringLiteral("No printer is available")},
        {"raw, unknown printer", {lx300}, ReceiptRoute::Raw, QStringLiteral("Missing"), true, {},
         QStringLiteral("The printer Missing is not available")},
        {"raw, printer refuses the data", {lx300}, ReceiptRoute::Raw, {}, false, {},
         QStringLiteral("The receipt could not be sent to the printer LX300")},
        {"pdf folder cannot be made", {}, ReceiptRoute::Pdf, {}, true, blocker.fileName() + QStringLiteral("/sub"),
         QStringLiteral("Cannot write ") + blocker.fileName() + QStringLiteral("/sub/Receipt-T100.pdf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        folders.recorder.printers = c.printers;
        // With writes off, the recorder still opens the printer and starts the document, so the
        // failure comes from sending the data.
        folders.recorder.writes = c.writes;
        ReceiptPrintSettings settings;
        settings.route = c.route;
        settings.printer = c.printer;
        settings.pdfFolder = c.pdfFolder;
        try {
            printReceipts(rs, settings);
            ADD_FAILURE() << "printed";
        } catch (const PrintRequestError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(c.message)) << e.what();
        }
        MessageService::instance().clearShown();
        // Runs the same settings through the outer function, which must catch the exception, show
        // its text and return 1.
        EXPECT_EQ(printRequestedReceipts(gConn(), receiptRequest(QStringLiteral("T100"), QStringLiteral("SF")),
                                         QStringLiteral("Model Institution"), settings),
                  1);
        EXPECT_TRUE(MessageService::instance().lastShown().startsWith(c.message))
            << MessageService::instance().lastShown().toStdString();
    }
    // The recorder's data is never cleared between cases, so this covers all of them: no route may
    // have sent a part of a receipt before failing.
    EXPECT_TRUE(folders.recorder.data.isEmpty());

    MessageService::instance().clearShown();
    EXPECT_EQ(printRequestedReceipts(gConn(), receiptRequest(QStringLiteral("T999"), QStringLiteral("SF")), QString(),
                                     ReceiptPrintSettings{}),
              1);
    // The settings are plain defaults here; the message is about the missing receipt and names the
    // reference, not a printer.
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("No receipt found for reference T999"));
}

TEST_F(ReceiptDocumentTest, PdfGoesToTheDocumentsFolderAndIsNamedWhenItCannotBeOpened)
{
    PrivateFolders folders;
    QStringList opened;
    // Plays a desktop that has no program for the file. The lambda holds a reference to the local
    // list, so it must be replaced before this function ends.
    setFileOpener([&](const QString& path) {
        opened << path;
        return false;
    });
    ReceiptPrintSettings pdf;
    pdf.route = ReceiptRoute::Pdf;
    MessageService::instance().clearShown();
    const int code = printRequestedReceipts(gConn(), receiptRequest(QStringLiteral("T100"), QStringLiteral("SF")),
                                            QStringLiteral("Model Institution"), pdf);
    // Replaced before any check, because a failing ASSERT would return early and leave an opener
    // that refers to a destroyed list.
    setFileOpener([](const QString&) { return true; });

    // No PdfFolder is set, so the file goes to a VexaroEdu folder inside the documents folder,
    // which PrivateFolders redirects through user-dirs.dirs.
    const QString path = folders.documentsPath() + QStringLiteral("/VexaroEdu/Receipt-T100.pdf");
    // The file was written, so the run counts as a success even though it could not be opened; the
    // user is told where it lies.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(opened, QStringList{path});
    EXPECT_EQ(MessageService::instance().lastShown(),
              QStringLiteral("The receipt could not be opened. It was written to ") + path);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.read(4) == "%PDF");
}

// VexaroPrint reads its settings from the folder VexaroEdu writes the request into, whatever
// each program is called.
TEST(PrintProgramFolderTest, BothProgramsShareOneWorkFolder)
{
    // Must exist before the paths are asked for, as it points XDG_CACHE_HOME to the temporary
    // folder.
    PrivateFolders folders;
    // The application name is shared by the whole test process, so it is kept here and restored
    // before the checks.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("VexaroEdu"));
    const QString request = printRequestPath();
    QCoreApplication::setApplicationName(QStringLiteral("VexaroPrint"));
    const QString ini = receiptPrintSettingsPath();
    QCoreApplication::setApplicationName(name);
    EXPECT_EQ(QFileInfo(request).absolutePath(), QFileInfo(ini).absolutePath());
    // The folder is named VexaroEdu although the settings path was asked for under the name
    // VexaroPrint, so it cannot come from the application name.
    EXPECT_EQ(QFileInfo(ini).absolutePath(), folders.dir.filePath(QStringLiteral("cache/VexaroEdu")));
}

// A cash receipt of an outside payer with one line and no student number set, so the text names
// the payer after Received from. Fine, discount, bank and remarks keep their defaults.
PrintedReceipt handMadeReceipt(const QString& fees, const QString& term, qint64 cents)
{
    PrintedReceipt r;
    r.tranRefno = QStringLiteral("T1");
    r.tranno = QStringLiteral("7");
    r.tranDate = QDate(2024, 6, 15);
    r.heading = {QStringLiteral("Model School")};
    r.payer = QStringLiteral("Lions Club");
    r.payMode = QStringLiteral("CASH");
    PrintedLine line;
    line.fees = fees;
    line.term = term;
    line.amount = Money::fromCents(cents);
    r.lines = {line};
    return r;
}

TEST(ReceiptTextTest, CharactersTheLinePrinterLacksAreSpelledInAscii)
{
    PrintedReceipt r = handMadeReceipt(QStringLiteral("Parents \u2013 Caf\u00e9 Fund"), {}, 150000);
    r.payer = QStringLiteral("Zo\u00eb \u00d1\u00fa\u00f1ez");
    r.remarks = QStringLiteral("\u201cJune\u201d \u20b9500 notes \u20ac5");
    const QString text = receiptText(r);
    // Allows printable ASCII, 0x20 to 0x7e, and line ends. A form feed would fail here, so the
    // page end seen on the raw route is not part of receiptText().
    for (const QChar c : text)
        EXPECT_TRUE(c.unicode() < 0x7f && (c.unicode() >= 0x20 || c == u'\r' || c == u'\n')) << int(c.unicode());
    EXPECT_FALSE(text.contains(QLatin1Char('?'))) << text.toStdString();
    for (const char* piece : {"Parents - Cafe Fund", "Received from : Zoe Nunez", "Remarks : \"June\" Rs500 notes EUR5"})
        EXPECT_TRUE(text.contains(QLatin1String(piece))) << piece << "\n" << text.toStdString();
}

TEST(ReceiptTextTest, LongFeeCaptionWrapsUnderItself)
{
    const QString fees = QStringLiteral("DEVELOPMENT AND INFRASTRUCTURE MAINTENANCE FUND FOR THE SCIENCE LABORATORIES");
    const QStringList lines = receiptText(handMadeReceipt(fees, QStringLiteral("TERM I"), 100000)).split(QStringLiteral("\r\n"));
    // Finds the first fee line by its number: two blanks, the 1 and two more blanks, five columns
    // before the caption starts.
    const qsizetype first = lines.indexOf(QRegularExpression(QStringLiteral("^  1  .*")));
    ASSERT_GE(first, 0);
    EXPECT_TRUE(lines[first].endsWith(QStringLiteral(" 1000.00"))) << lines[first].toStdString();
    // Takes the 14 columns of the amount off the right and the five of the number off the left,
    // leaving the first part of the caption.
    QString caption = lines[first].chopped(14).mid(5);
    for (qsizetype i = first + 1; !lines[i].startsWith(QLatin1Char('-')); ++i)
        caption += QLatin1Char(' ') + lines[i];
    // simplified() folds the indents and padding to single blanks, so the comparison shows that no
    // word was lost, doubled or split by wrapping.
    EXPECT_EQ(caption.simplified(), fees + QStringLiteral(" - TERM I"));
    for (const QString& l : lines)
        EXPECT_LE(l.size(), 64) << l.toStdString();
}

TEST(ReceiptTextTest, TotalInWords)
{
    // Amounts are in paise. 50 has no rupee part, so only the paise are named, but 0 still reads
    // Rupees Zero. 12345650 is 123456.50, grouped the Indian way as 1 lakh, 23 thousand, 456.
    const std::pair<qint64, const char*> cases[] = {{0, "Rupees Zero Only"},
                                                    {50, "Paise Fifty Only"},
                                                    {1250, "Rupees Twelve And Paise Fifty Only"},
                                                    {100000, "Rupees One Thousand Only"},
                                                    {12345650, "Rupees One Lakh Twenty-Three Thousand Four Hundred and "
                                                               "Fifty-Six And Paise Fifty Only"}};
    for (const auto& [cents, words] : cases) {
        SCOPED_TRACE(words);
        const PrintedReceipt r = handMadeReceipt(QStringLiteral("TUITION FEES"), {}, cents);
        // Must match a whole line, so extra words before or after would fail. The last amount
        // takes more than 64 characters and is still expected on one line, so the words are not
        // wrapped like a fee caption.
        EXPECT_TRUE(receiptText(r).split(QStringLiteral("\r\n")).contains(QLatin1String(words)))
            << receiptText(r).toStdString();
        EXPECT_TRUE(receiptsHtml({r}).contains(QStringLiteral("<p>%1</p>").arg(QLatin1String(words))));
    }
}

} // namespace
