// The print program's barcode labels: a batch read in list order, drawn 24 to a page with
// bars that read back as the copy number's code, printed to a PDF and then deleted.
#include "receipts/PrintFolders.h"
#include "PrintProgram.h"
#include "core/Code128.h"
#include "installer/ProcTestSupport.h"
#include "library/LabelSheet.h"
#include "library/LibraryDocuments.h"
#include "output/WorkFiles.h"
#include "support/BarRuns.h"
#include "ui/Messages.h"

#include <QPainter>

using namespace vx;
using namespace vx::test;
using library::PrintedLabel;

namespace {

class LabelSheetTest : public ::testing::Test {
protected:
    TestDatabase tdb;

    LabelSheetTest() { library::registerPrintDocuments(); }

    // batch "mine": copies 1 to n of title 5, one label each; copy 3 asked twice; batch "theirs" one row
    static void addBatch(int n)
    {
        exec(QStringLiteral("insert into TempBarcodePrint (SNo, BookId, BookNo, BookName, Qty, Workstation, BatchKey) "
                            "select k, 5, (5100 + k)::text, 'ATLAS', case when k = 3 then 2 else 1 end, 'W1', 'mine' "
                            "from generate_series(1, ?) k"),
             {n});
        exec(QStringLiteral("insert into TempBarcodePrint (SNo, BookId, BookNo, BookName, Qty, Workstation, BatchKey) "
                            "values (1, 9, '9100', 'MAPS', 1, 'W2', 'theirs')"));
    }

    static PrintRequest labelsRequest(const QString& key)
    {
        PrintRequest r;
        r.tranRefno = QStringLiteral("BARCODE");
        r.tranDate = QDate(2024, 7, 20);
        r.studentNo = key;
        r.studyYearId = 3;
        r.entryType = QStringLiteral("BC");
        return r;
    }
};

TEST_F(LabelSheetTest, ABatchReadsInListOrderWithItsQuantities)
{
    exec(QStringLiteral("insert into TempBarcodePrint (SNo, BookId, BookNo, BookName, Qty, Workstation, BatchKey) values "
                        "(2, 7, '7101', null, null, 'W1', 'mine'), (1, 7, '7100', 'O''HARA', 0, 'W1', 'mine')"));
    addBatch(3);
    const QList<PrintedLabel> labels = library::labelBatch(gConn(), QStringLiteral("mine"));
    QStringList got;
    for (const PrintedLabel& l : labels)
        got << QStringLiteral("%1|%2|%3").arg(l.bookId).arg(l.bookNo, l.bookName);
    EXPECT_SAME(got, QStringList({QStringLiteral("5|5101|ATLAS"), QStringLiteral("7|7100|O'HARA"), QStringLiteral("5|5102|ATLAS"),
                                  QStringLiteral("7|7101|"), QStringLiteral("5|5103|ATLAS"),
                                  QStringLiteral("5|5103|ATLAS")}));
    EXPECT_TRUE(library::labelBatch(gConn(), QStringLiteral("none")).isEmpty());
}

// An A4 page at 150 dpi: each label's bars, read across the middle of its cell, are the code of
// its copy number in whole pixels to a module.
TEST_F(LabelSheetTest, EveryLabelOnThePageCarriesItsCopyNumbersBars)
{
    QList<PrintedLabel> labels;
    for (int k = 0; k < 26; ++k)
        labels << PrintedLabel{5, QString::number(5100 + k), QStringLiteral("A TITLE LONGER THAN ANY LABEL IS WIDE %1").arg(k)};
    labels[4].bookNo = QStringLiteral("LIB-12A");
    QImage page(1240, 1754, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        library::drawLabelPage(p, page.rect(), labels);
    }
    if (qEnvironmentVariableIsSet("VX_LABEL_PAGE_PNG"))
        page.save(qEnvironmentVariable("VX_LABEL_PAGE_PNG"));

    const int cellW = page.width() / library::kLabelColumns;
    const int cellH = page.height() / library::kLabelRows;
    for (int i = 0; i < library::kLabelsPerPage; ++i) {
        const int left = (i % library::kLabelColumns) * cellW;
        const int mid = (i / library::kLabelColumns) * cellH + cellH / 2;
        const QList<int> runs = barRuns(page, mid, left, left + cellW);
        ASSERT_FALSE(runs.isEmpty()) << i;
        // every code starts with a bar two modules wide; 0.4 mm at most is 2 pixels here
        const int module = runs.first() / 2;
        EXPECT_EQ(module, 2) << i;
        EXPECT_EQ(inModules(runs, module), code128Widths(labels[i].bookNo)) << i;
    }
}

// The PDF route: 26 labels make two pages; the batch's rows go, another batch's stay.
TEST_F(LabelSheetTest, ABatchPrintsToAPdfAndIsThenDeleted)
{
    PrivateFolders folders;
    QStringList opened;
    setFileOpener([&](const QString& path) {
        opened << path;
        return true;
    });
    addBatch(25);
    print::ReceiptPrintSettings pdf;
    pdf.route = print::ReceiptRoute::Pdf;
    MessageService::instance().setScripted(true);
    MessageService::instance().clearShown();
    const int code = print::printRequestedReceipts(gConn(), labelsRequest(QStringLiteral("mine")), QString(), pdf);
    setFileOpener([](const QString&) { return true; });

    EXPECT_EQ(code, 0);
    EXPECT_SAME(MessageService::instance().lastShown(), QString());
    const QString path = folders.documentsPath() + QStringLiteral("/VexaroEdu/Labels.pdf");
    EXPECT_EQ(opened, QStringList{path});
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page") - bytes.count("/Type /Pages"), 2);
    EXPECT_SAME(rows(QStringLiteral("select BatchKey, count(*) from TempBarcodePrint group by BatchKey")),
                QStringList{QStringLiteral("theirs|1")});

    // the batch is gone: printing it again says so and prints nothing
    MessageService::instance().clearShown();
    QFile::remove(path);
    EXPECT_EQ(print::printRequestedReceipts(gConn(), labelsRequest(QStringLiteral("mine")), QString(), pdf), 1);
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("No labels found for batch mine"));
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
