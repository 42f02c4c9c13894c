// The library report: kinds, ticks, filters, the count and sum entries, the keys, and the label
// list with its marks.
#include "LibraryFixture.h"
#include "receipts/PrintFolders.h"
#include "core/Program.h"
#include "library/LabelBatch.h"
#include "library/LibraryReports.h"
#include "library/frmLibraryRpt.h"
#include "ui/Grid.h"
#include "support/GridLines.h"

#include <QLineEdit>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>

using namespace vx;
using namespace vx::test;
using library::BorrowerKind;
using library::frmLibraryRpt;

namespace {

// Runs the report window over a library where two of the three copies are lent, one to a student
// and one to a staff member. A test chooses a kind, ticks fields, sets filters and calls
// cmdView_Click(), which fills msfView or reports that there is nothing to show. Keys on the
// filled grid then act on its current cell: F5 sorts by the column, Space marks a copy in the
// label list. Printing takes the marked copies to a table and leaves a request file that names the
// batch.
class LibraryReportTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        startWindowSession();
        // The doubled quote is one apostrophe in the stored name, so filtering by this publication
        // also proves that the typed text is quoted properly in the query.
        exec(QStringLiteral("insert into PublicationMaster (PublicationName) values ('O''BRIEN PRESS')"));
        exec(QStringLiteral("update BookMaster set publicationid = (select max(PublicationID) from PublicationMaster) "
                            "where BookID = 1"));
        // ASHA borrows 1100 on 15 July, staff RAVI 2100 on 2 August
        issue(BorrowerKind::Student, QStringLiteral("7"), {copy(1, QStringLiteral("1100"))}, QDate(2024, 7, 15));
        issue(BorrowerKind::Staff, QStringLiteral("7"), {copy(2, QStringLiteral("2100"))}, QDate(2024, 8, 2));
    }
    void TearDown() override { shelltest::resetProgramState(); }

    // Sorts as a user does: finds the column by its caption in row 0, makes it current and sends
    // F5. A caption that is not there fails the test, since otherwise the missing key press would
    // go unnoticed.
    static void press(frmLibraryRpt& w, const QString& caption)
    {
        for (int c = 0; c < w.msfView->cols(); ++c)
            if (w.msfView->textMatrix(0, c) == caption) {
                w.msfView->setCol(c);
                w.gridKeyDown(Qt::Key_F5);
                return;
            }
        ADD_FAILURE() << qPrintable(caption);
    }
};

// Each case compares the whole grid, captions and total line included. With BookName ticked, the
// two ALGEBRA copies become one line with Volume 2 and cost 100 + 100 = 200. With Volume alone
// there is nothing to group by, so one line counts all 3. With no ticks the list falls back to
// BookName, one line for each copy.
TEST_F(LibraryReportTest, KindsTicksAndFiltersMakeTheirLists)
{
    const struct {
        int kind;
        QStringList ticks;
        QString title, publication;
        // Left empty when the case expects the message instead of a list.
        QStringList lines;
    } cases[] = {
        // a title without author or category is listed; the count and sum entries group and total
        {frmLibraryRpt::AllBookDetail, {"BookName", "Volume", "BookCost"}, "", "",
         {"SNo|BookName|Volume|BookCost", "1|ALGEBRA|2|200.00", "2|POEMS|1|50.00", "Total||3.00|250.00"}},
        {frmLibraryRpt::AllBookDetail, {"Volume"}, "", "", {"SNo|Volume", "1|3", "Total|3.00"}},
        {frmLibraryRpt::AllBookDetail, {}, "", "", {"SNo|BookName", "1|ALGEBRA", "2|ALGEBRA", "3|POEMS", "Total|"}},
        // copies out are not in stock
        {frmLibraryRpt::BookStockDetail, {"BookNo"}, "", "", {"SNo|BookNo", "1|1101", "Total|"}},
        {frmLibraryRpt::NonReturnBooks, {"BookNo", "StaffStudent", "Name", "ReceiptDate"}, "", "",
         {"SNo|BookNo|StaffStudent|Name|ReceiptDate", "1|1100|STUDENT|ASHA|", "2|2100|STAFF|RAVI|", "Total||||"}},
        // the title filter is a prefix, its wildcards typed are text
        {frmLibraryRpt::AllBookDetail, {"BookNo"}, "alg", "", {"SNo|BookNo", "1|1100", "2|1101", "Total|"}},
        {frmLibraryRpt::AllBookDetail, {"BookNo"}, "%", "", {}},
        {frmLibraryRpt::AllBookDetail, {"BookNo"}, "", "O'BRIEN PRESS", {"SNo|BookNo", "1|1100", "2|1101", "Total|"}},
    };
    for (const auto& c : cases) {
        frmLibraryRpt w;
        // The kind comes before the ticks because choosing it rebuilds the list of fields that
        // tickFields() works on.
        w.chooseReportKind(c.kind);
        w.tickFields(c.ticks);
        w.txtBookTitle->setText(c.title);
        w.cboPublication->setEditText(c.publication);
        MessageService::instance().clearShown();
        w.cmdView_Click();
        if (c.lines.isEmpty()) {
            EXPECT_SAME(shown(), QStringLiteral("No Information to View")) << c.ticks.join(',').toStdString();
            continue;
        }
        EXPECT_SAME(shown(), QString());
        // rows come in the server's order: the serials run 1, 2, ... down the grid, and each row
        // is compared without its own
        QStringList serials, expectedSerials;
        // Turns "2|1101" into "#|1101" and sorts the lines, so two lists compare equal whatever
        // order the server returned. The serials are collected in grid order before the sort, when
        // the caller asks for them.
        auto withoutSerial = [](QStringList lines, QStringList* found) {
            for (QString& line : lines) {
                const QString first = line.section(QLatin1Char('|'), 0, 0);
                // Captions and the total line start with text, which toInt() reads as 0, so they
                // stay as they are.
                if (first.toInt() > 0) {
                    if (found)
                        found->append(first);
                    line = QLatin1Char('#') + line.mid(first.size());
                }
            }
            lines.sort();
            return lines;
        };
        // Only the grid's serials are kept; the expected lines are passed with nullptr because
        // their numbers are rebuilt from the count below.
        const QStringList got = withoutSerial(gridLines(w.msfView), &serials);
        for (int n = 1; n <= serials.size(); ++n)
            expectedSerials << QString::number(n);
        // A gap, a repeat or a swapped pair in the serials fails here, as the next comparison can
        // no longer see it.
        EXPECT_SAME(serials, expectedSerials) << c.kind << " " << c.ticks.join(',').toStdString();
        EXPECT_SAME(got, withoutSerial(c.lines, nullptr)) << c.kind << " " << c.ticks.join(',').toStdString();
    }
}

// The field list must follow the chosen kind on a plain click, and a sort key must survive a
// second F5 and a new query.
TEST_F(LibraryReportTest, KindChosenByMouseRebuildsTheListAndDatesOrderByDate)
{
    frmLibraryRpt w;
    w.show();
    EXPECT_FALSE(w.lstView->findItems(QStringLiteral("IssueDate"), Qt::MatchExactly).size());
    w.OptbookIssue->click(); // as the mouse does: no Enter
    ASSERT_TRUE(w.OptbookIssue->isChecked());
    EXPECT_EQ(w.lstView->findItems(QStringLiteral("IssueDate"), Qt::MatchExactly).size(), 1);
    EXPECT_EQ(w.lstView->findItems(QStringLiteral("ReceiptNo"), Qt::MatchExactly).size(), 0);
    EXPECT_EQ(w.lstView->findItems(QStringLiteral("ISBN"), Qt::MatchExactly).size(), 1) << "no second ISBN";
    EXPECT_SAME(w.lstView->item(w.lstView->count() - 1)->text(), QStringLiteral("BookCost"));

    // 2 August sorts after 15 July though its text sorts first
    w.dtpFromDate->setDate(QDate(2024, 7, 1));
    // The range takes in both issues, 15 July and 2 August.
    w.dtpToDate->setDate(QDate(2024, 8, 31));
    w.tickFields({QStringLiteral("BookNo"), QStringLiteral("IssueDate")});
    w.cmdView_Click();
    press(w, QStringLiteral("IssueDate"));
    EXPECT_SAME(w.sortKeyCaptions(), QStringList{QStringLiteral("IssueDate")});
    QStringList order;
    // Merged rows and rows without a BookNo are passed over, so only the lines of copies are
    // compared.
    for (int r = 1; r < w.msfView->rows(); ++r)
        if (!w.msfView->mergeRow(r) && !w.msfView->textMatrix(r, 1).isEmpty())
            order << w.msfView->textMatrix(r, 0) + QLatin1Char('|') + w.msfView->textMatrix(r, 1) + QLatin1Char('|')
                         + w.msfView->textMatrix(r, 2);
    EXPECT_SAME(order, QStringList({QStringLiteral("1|1100|15/07/2024"), QStringLiteral("2|2100|02/08/2024")}));
    // F5 on the same column again is ignored
    press(w, QStringLiteral("IssueDate"));
    EXPECT_SAME(w.sortKeyCaptions(), QStringList{QStringLiteral("IssueDate")});
    EXPECT_SAME(shown(), QString());

    // one key and no rows: the grid is emptied with the message
    w.txtBookTitle->setText(QStringLiteral("ZZ"));
    // The query is run directly with the IssueDate key still set. No title begins with ZZ, so the
    // two earlier lines must go and just the caption row stay.
    w.QryGen();
    EXPECT_SAME(shown(), QStringLiteral("No Information to View"));
    EXPECT_SAME(gridLines(w.msfView), QStringList{QStringLiteral("SNo|BookNo|IssueDate")});
}

// Column 10 of the label list holds the mark, Y or empty, and the row key holds the title id.
TEST_F(LibraryReportTest, LabelListMarksCopiesWithSpace)
{
    frmLibraryRpt w;
    w.chooseReportKind(frmLibraryRpt::LabelView);
    // title ids 2 and 9 by number, or titles beginning with the text, or copies containing it
    w.txtBookTitle->setText(QStringLiteral("2, x9"));
    w.cmdView_Click();
    EXPECT_SAME(gridLines(w.msfView).mid(1), QStringList{QStringLiteral("1|2|2100|POEMS||||||50.00|")});
    // Found through the copy numbers: 1100 and 1101 contain 110, while 2100 does not. That puts
    // 1101 in row 2, which the steps below rely on.
    w.txtBookTitle->setText(QStringLiteral("110"));
    w.cmdView_Click();
    EXPECT_TRUE(w.labelListShown());
    ASSERT_EQ(w.msfView->textMatrix(2, 2), QStringLiteral("1101"));
    EXPECT_EQ(w.msfView->rowKey(2).toLongLong(), 1);
    w.msfView->setCurrentCell(2, 1);
    w.gridKeyDown(Qt::Key_Space);
    EXPECT_SAME(w.msfView->textMatrix(2, 10), QStringLiteral("Y"));
    w.gridKeyDown(Qt::Key_Space);
    EXPECT_SAME(w.msfView->textMatrix(2, 10), QString());
    // The third press leaves the copy marked, so the new View further down has a mark to drop.
    w.gridKeyDown(Qt::Key_Space);
    // another kind: Space changes nothing; a new View drops the marks
    w.chooseReportKind(frmLibraryRpt::AllBookDetail);
    w.gridKeyDown(Qt::Key_Space);
    w.chooseReportKind(frmLibraryRpt::LabelView);
    w.cmdView_Click();
    EXPECT_SAME(w.msfView->textMatrix(2, 10), QString());

    // A number with letters attached still counts, 7x as 7, while 0, a word and a negative number
    // give no id.
    EXPECT_EQ(library::titleIdsOf(QStringLiteral("12, 0,abc,7x, -3")), (QList<qint64>{12, 7}));
}

// Print writes the marked copies of the last label list, one row each, under this
// workstation only, then the BC request naming the batch.
TEST_F(LibraryReportTest, PrintWritesTheMarkedCopiesAndTheRequest)
{
    PrivateFolders folders;
    // A row of another workstation, which printing must neither delete nor send along.
    exec(QStringLiteral("insert into TempBarcodePrint (SNo, BookId, BookNo, Qty, Workstation, BatchKey) values "
                         "(1, 9, '9100', 1, 'ZZ', 'theirs')"));
    frmLibraryRpt w;
    w.chooseReportKind(frmLibraryRpt::LabelView);
    // No filter is set, so all three copies are listed in rows 1 to 3.
    w.cmdView_Click();
    MessageService::instance().clearShown();
    // Nothing is marked yet: the user is told so, and no request file may appear.
    w.cmdLabelView_Click();
    EXPECT_SAME(shown(), QString::fromLatin1(library::kMarkCopies));
    EXPECT_FALSE(QFile::exists(printRequestPath()));

    // Marks 1100 and 2100 and leaves out 1101 between them. The stored SNo stays the row's number
    // in the list, 1 and 3, and is not renumbered.
    for (int r : {1, 3}) {
        w.msfView->setCurrentCell(r, 1);
        w.gridKeyDown(Qt::Key_Space);
    }
    MessageService::instance().clearShown();
    w.cmdLabelView_Click();
    EXPECT_SAME(shown(), QString());
    const QString mine = workstationTag();
    // The comparison in the order clause is false before true, so this workstation's rows come
    // first.
    EXPECT_SAME(rows(QStringLiteral("select SNo, BookId, BookNo, BookName, AuthorName, Qty, Workstation "
                                    "from TempBarcodePrint order by Workstation = 'ZZ', SNo")),
                QStringList({QStringLiteral("1|1|1100|ALGEBRA|EULER|1|") + mine, QStringLiteral("3|2|2100|POEMS|~|1|") + mine,
                             QStringLiteral("1|9|9100|~|~|1|ZZ")}));
    const PrintRequest request = readPrintRequest(printRequestPath());
    EXPECT_SAME(request.tranRefno, QStringLiteral("BARCODE"));
    EXPECT_EQ(request.entryType, QStringLiteral("BC"));
    // The batch key travels in the request's studentNo. The aggregate joins distinct keys with a
    // comma, so it can only match if both rows carry the same one.
    EXPECT_SAME(one(QStringLiteral("select string_agg(distinct BatchKey, ',') from TempBarcodePrint where Workstation <> 'ZZ'")),
                request.studentNo);

    // another kind's list has no marks to print
    w.chooseReportKind(frmLibraryRpt::AllBookDetail);
    // After this View the grid holds another kind's list, so the marks made above must not be
    // printed again.
    w.cmdView_Click();
    MessageService::instance().clearShown();
    w.cmdLabelView_Click();
    EXPECT_SAME(shown(), QString::fromLatin1(library::kMarkCopies));
}

} // namespace
