// The stock issue window's road: a bundle filled for a student, lines checked as they are
// typed, the save with its bill request, the day's list with a reprint and an edit.
#include "StockFixture.h"
#include "core/Program.h"
#include "output/PrintRequest.h"
#include "stock/frmStockIssueEntry.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/KeyInput.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>

using namespace vx;
using namespace vx::test;
using namespace vx::stock;

namespace {

// Drives the stock issue window through typed keys and direct calls to its handlers, and reads the
// outcome from the entry grid, the message service, the stock tables and the print request file.
// Each test begins with seeded receipts, one student and a bundle for that student's class, then
// builds its own window on top. The first test is one long chain: the issue it saves is the one it
// later reprints, loads and replaces, so its steps cannot be reordered.
class StockIssueWindowTest : public StockFixture {
protected:
    void SetUp() override
    {
        StockFixture::SetUp();
        // These receipts are the stock in hand that the typed quantities are checked against: 5 of
        // item 1 and 10 of item 2.
        sql("insert into Stock (Tranno, Trandate, itemid, Qty, IssRec, Tranrefno) values "
            "(1, '2024-06-01', 1, 5, 'R', 'P1'), (1, '2024-06-01', 2, 10, 'R', 'P1')");
        sql("insert into StudentDetail (StRefNo, StudentNo, StudentName) values (1, 245, 'Asha')");
        sql("insert into StudentEduDet (StRefNo, StudentNo, StudentName, ClassID, Studyyearid) values (1, 245, 'Asha', 41, 3)");
        // Item 2 comes before item 1 here, and the first test expects the filled lines in that
        // same order rather than by item id.
        sql("insert into StockBulkDet (Classid, Itemid, Feesid, Qty) values (41, 2, 12, 3), (41, 1, 12, 1)");
        // A request file left by an earlier run would otherwise be read as if this test had
        // written it.
        QFile::remove(printRequestPath());
    }

    static QStringList lineTexts(const Grid* g)
    {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r)
            out << QStringList{g->textMatrix(r, 0), g->textMatrix(r, 1), g->textMatrix(r, 2), g->textMatrix(r, 3)}.join('|');
        return out;
    }
};

TEST_F(StockIssueWindowTest, BundleTypedLineSaveReprintAndEdit)
{
    frmStockIssueEntry w;
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Stock Issue Entry"));
    EXPECT_EQ(w.txtIssueNo->text(), QStringLiteral("1"));
    EXPECT_TRUE(w.OptBulkIssue->isChecked());
    w.DtpIssueDate->setDate(QDate(2024, 6, 5));
    w.cboClass->setEditText(QStringLiteral("X"));
    w.txtStudentNo->setFocus();
    // The keys go to whichever widget has the focus, so the student box is focused first. Enter
    // loads the student, fills the bundle and leaves the editor open on a blank third line.
    typeKeyScript(QStringLiteral("245<Enter>"));
    EXPECT_EQ(w.txtStudentName->text(), QStringLiteral("ASHA"));
    EXPECT_EQ(lineTexts(w.msfEntry), (QStringList{"1|2|Pencil|3", "2|1|Note Book|1", "3|||"}));
    EXPECT_EQ(w.editor()->openRow(), 3);

    // more than is in hand, then an item typed with a quantity that fits
    typeKeyScript(QStringLiteral("1<Enter>9<Enter>"));
    // Only 5 of item 1 were received, so 9 is refused, and the editor stays on the quantity cell
    // for another try.
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Select Valid / Stock Product"));
    EXPECT_EQ(w.editor()->openCol(), int(frmStockIssueEntry::kQty));
    // The refused 9 is cleared so that the next keys make up the whole quantity.
    w.txtAdd->clear();
    typeKeyScript(QStringLiteral("2<Enter>"));
    EXPECT_EQ(w.editor()->openRow(), 4);

    EXPECT_TRUE(w.cmdSave_Click());
    // A successful save proposes the next issue number and empties the student box, ready for
    // another issue.
    EXPECT_EQ(w.txtIssueNo->text(), QStringLiteral("2"));
    EXPECT_TRUE(w.txtStudentNo->text().isEmpty());
    EXPECT_EQ(rowsOf("select Sno || ':' || Itemid || ':' || Qty from StockIssueDet order by Sno"),
              (QStringList{"1:2:3", "2:1:1", "3:1:2"}));
    const PrintRequest saved = readPrintRequest(printRequestPath());
    // The reference is kept to find out later whether the edit gave the issue a new one.
    const QString ref = rowsOf("select Tranrefno from StockIssue").value(0);
    // The whole file is compared byte for byte, so field order, CRLF line ends and the month-first
    // date all matter: 5 June is written 06/05/2024.
    EXPECT_EQ(printRequestBytes(saved), QByteArray("TranRefno:") + ref.toUtf8()
                                            + "\r\nTranDate:06/05/2024\r\nStudentNo:245\r\nStudyYearid:3\r\nEntryType:BI\r\n");

    // the day's list: P asks for the same bill with no student, E loads it
    QFile::remove(printRequestPath());
    // The list shows one day's issues, so the date is set to the day the issue was saved under.
    w.DtpIssueDate->setDate(QDate(2024, 6, 5));
    w.cmdPrint_Click();
    // The next keys are meant for the list, so the test stops here if it is not open.
    ASSERT_TRUE(w.fraView->isVisible());
    typeKeyScript(QStringLiteral("p"));
    const PrintRequest again = readPrintRequest(printRequestPath());
    EXPECT_EQ(again.tranRefno, saved.tranRefno);
    EXPECT_EQ(again.tranDate, saved.tranDate);
    EXPECT_TRUE(again.studentNo.isEmpty());
    EXPECT_EQ(again.entryType, QStringLiteral("BI"));
    typeKeyScript(QStringLiteral("e"));
    ASSERT_TRUE(w.editMode());
    EXPECT_EQ(w.txtStudentNo->text(), QStringLiteral("245"));
    // All three saved lines come back, followed by a new blank line for further entries.
    EXPECT_EQ(lineTexts(w.msfEntry), (QStringList{"1|2|Pencil|3", "2|1|Note Book|1", "3|1|Note Book|2", "4|||"}));
    w.editor()->moveTo(1, frmStockIssueEntry::kQty);
    w.txtAdd->clear();
    // Ten is all that was ever received of item 2, and this issue already took 3. It is accepted
    // only because the issue's own 3 does not count against it; otherwise just 7 would be left.
    typeKeyScript(QStringLiteral("10<Enter>"));
    EXPECT_TRUE(w.cmdSave_Click());
    EXPECT_FALSE(w.editMode());
    // Saving an edit leaves a single issue, now under number 2 and with a new reference, so the
    // edit replaces the first record instead of changing it in place.
    EXPECT_EQ(rowsOf("select IssueNo from StockIssue"), QStringList{"2"});
    EXPECT_NE(rowsOf("select Tranrefno from StockIssue").value(0), ref);
    // A sum of 10 rather than 13 shows that the earlier lines went away with the old reference.
    EXPECT_EQ(rowsOf("select sum(Qty) from StockIssueDet where Itemid = 2"), QStringList{"10"});
}

// At an office laptop's width the student's long name, class and section show whole beside the
// boxes, and the class and section boxes keep room for a name.
TEST_F(StockIssueWindowTest, ClassAndSectionFitAtALaptopsWidth)
{
    sql("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) values (51, 'A', 5)");
    sql("update StudentEduDet set SectionID = 51 where StudentNo = 245");
    const QString longName = QStringLiteral("ARUNACHALAM BALASUBRAMANIAN");
    // The name is stored in both student tables, so both are changed to keep them in step.
    sql("update StudentDetail set StudentName = ? where StudentNo = 245", {longName});
    sql("update StudentEduDet set StudentName = ? where StudentNo = 245", {longName});
    const bool shown[] = {gShowClass, gShowSection};
    gShowClass = gShowSection = true;
    frmStockIssueEntry w;
    w.resize(1100, 660); // the window in the main window at 1366x768
    w.show();
    QApplication::setActiveWindow(&w);
    w.cboClass->addItem(QStringLiteral("LKG - LOWER KINDERGARTEN"));
    // The class is renamed after the window was built, yet the label below shows the new name, so
    // that text is read when the student is loaded.
    sql("update StGroupDet set StGroupDetName = 'VIII STANDARD' where StGroupDetId = 41");
    w.cboSection->addItem(QStringLiteral("A"));
    w.txtStudentNo->setText(QStringLiteral("245"));
    w.txtStudentNo->setFocus();
    pressKey(Qt::Key_Return);
    // Lets pending layout work finish before any width is measured.
    QApplication::processEvents();
    // Setting VX_GRAB to a file path saves a picture of the window there; the checks do not depend
    // on it.
    if (qEnvironmentVariableIsSet("VX_GRAB"))
        w.grab().save(qEnvironmentVariable("VX_GRAB"));
    EXPECT_EQ(w.lblClassDet4->text() + ' ' + w.lblClassDet5->text(), QStringLiteral("CLASS:VIII STANDARD SECTION:A"));
    ASSERT_EQ(w.txtStudentName->text(), longName);
    // The 8 pixels allow for the space a line edit keeps around its text.
    EXPECT_GE(w.txtStudentName->contentsRect().width() - 8, w.txtStudentName->fontMetrics().horizontalAdvance(longName));
    for (const QWidget* label : {static_cast<QWidget*>(w.lblClassDet4), static_cast<QWidget*>(w.lblClassDet5)}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_GE(label->width(), label->sizeHint().width());
        // The label's right edge is converted to window coordinates, because a label can have its
        // full width and still run past the window's border.
        EXPECT_LE(label->mapTo(&w, QPoint(label->width(), 0)).x(), w.width());
    }
    for (const QComboBox* box : {w.cboClass, w.cboSection}) {
        SCOPED_TRACE(box->objectName().toStdString());
        EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(QStringLiteral("XXXXXXXX")));
    }
    gShowClass = shown[0];
    gShowSection = shown[1];
}

TEST_F(StockIssueWindowTest, OthersSkipTheStudentAndAnEmptyIssueIsRefused)
{
    frmStockIssueEntry w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.OptOthers->setChecked(true);
    w.txtStudentNo->setFocus();
    // With the others option chosen, focus given to the student box passes on to the box for the
    // receiver's details.
    EXPECT_EQ(QApplication::focusWidget(), w.txtOtherDet);
    typeKeyScript(QStringLiteral("LAB<Enter>"));
    EXPECT_EQ(lineTexts(w.msfEntry), QStringList{"1|||"});
    EXPECT_EQ(w.editor()->openCol(), int(frmStockIssueEntry::kItemId));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Nothing to save"));
    // The counter is still 0, so a refused save uses up no issue number.
    EXPECT_EQ(rowsOf("select Value from AccessControl where lower(Accessid) = 'stockissueno'"), QStringList{"0"});
}

} // namespace
