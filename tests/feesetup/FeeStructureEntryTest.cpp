// The fee structure: one row per ticked combination, refusals before anything is written, and
// the list keys U, A and Delete of the window.
#include "FeeSetupSchool.h"
#include "feesetup/FeeStructureService.h"
#include "feesetup/frmFeesStructureNew.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include "db/Connection.h"
#include "school/SessionContext.h"

using namespace vx;
using namespace vx::test;
using namespace vx::feesetup;

namespace {

class FeeStructureEntryTest : public FeeSetupSchool {
protected:
    void SetUp() override
    {
        FeeSetupSchool::SetUp();
        // TERM III gets no row in FeesTermSetting. It serves the refusal for missing term dates
        // and must not appear in the window's term list.
        exec(QStringLiteral("insert into FeesTermMaster (FeesTermID, FeesTermName, Active) values (3, 'TERM III', 'Y')"));
        exec(QStringLiteral("insert into concessMaster (concessid, concessName) values (1, 'STAFF WARD'), (2, 'SIBLING')"));
    }

    // Builds an input that is valid for year 3 when the lists name existing entries. Tests alter
    // single members afterwards; with no concession given, the rows are saved under category 0.
    static FeeStructureInput input(QList<qint64> terms, QList<qint64> fees, QStringList classes, QStringList sections,
                                   QList<qint64> concess = {}, const char* amount = "1500")
    {
        FeeStructureInput in;
        in.termIds = std::move(terms);
        in.feeIds = std::move(fees);
        in.classNames = std::move(classes);
        in.sectionNames = std::move(sections);
        in.concessIds = std::move(concess);
        in.students = StudentKind::Both;
        in.sex = SexKind::Both;
        in.amountText = QString::fromLatin1(amount);
        in.studyYearId = kSchoolYear;
        in.userId = 7;
        return in;
    }

    // Returns the refusal text, or an empty string when the save went through. Only DbError is
    // caught, so another kind of exception still fails the test.
    static QString saveRefusal(const FeeStructureInput& in)
    {
        try {
            saveFeeStructure(gConn(), in);
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }

    // A null class or section is shown as 0, so "42|0" means class VII without a section. The
    // ordering makes whole lists comparable.
    static QStringList structure()
    {
        return rows(QStringLiteral("select FeesTermid, Feesid, coalesce(ClassID, 0), coalesce(SectionID, 0), Concessid, "
                                   "OldStudent, Sex, FeesAmount, to_char(EntryDate, 'YYYY-MM-DD'), "
                                   "to_char(LastDate, 'YYYY-MM-DD') from FeesStructure order by 1, 2, 3, 4, 5"));
    }
};

TEST_F(FeeStructureEntryTest, OneRowPerTickedCombination)
{
    const QStringList two{QStringLiteral("VI"), QStringLiteral("VII")};
    // The lower-case "vi " with its trailing blank must still find section entry 52, not class
    // entry 41 of the same name.
    const QStringList sections{QStringLiteral("A"), QStringLiteral("vi ")};
    const struct Case {
        const char* name;
        FeeStructureInput in;
        const char* counts; // rows, distinct identities, rows without section, rows of category 0
    } cases[] = {
        {"terms x fees x classes x sections", input({1, 2}, {1, 2}, two, sections), "16|16|0|16"},
        {"and two concession categories", input({1, 2}, {1, 2}, two, sections, {1, 2}), "32|32|0|0"},
        {"classes without sections", input({1, 2}, {1, 2}, {QStringLiteral("VI")}, {}), "4|4|4|4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty table, otherwise rows of the previous case would be
        // counted too.
        exec(QStringLiteral("delete from FeesStructure"));
        saveFeeStructure(gConn(), c.in);
        // Equal row and identity counts prove that no combination was stored twice. Two terms, two
        // fees, two classes and two sections give 16 rows; two concession categories double that
        // to 32 and leave none in category 0. One class without sections gives 2 x 2 x 1 = 4 rows
        // with a null section.
        EXPECT_SAME(one(QStringLiteral("select count(*), count(distinct (FeesTermid, Feesid, ClassID, coalesce(SectionID, 0), "
                                       "Concessid)), count(*) filter (where SectionID is null), "
                                       "count(*) filter (where Concessid = 0) from FeesStructure")),
                    QString::fromLatin1(c.counts));
    }
    // the section "VI" resolved within the section level
    EXPECT_EQ(count(QStringLiteral("FeesStructure"), QStringLiteral("SectionID = 52")), 0);
    exec(QStringLiteral("delete from FeesStructure"));
    // The same text is given as class and as section: it must resolve to 41 in the one and 52 in
    // the other. Both for students and sex is stored as two empty texts.
    saveFeeStructure(gConn(), input({1}, {1}, {QStringLiteral("VI")}, {QStringLiteral("VI")}));
    EXPECT_SAME(structure(), QStringList{QStringLiteral("1|1|41|52|0|||1500.00|2024-06-10|2024-07-10")});
}

TEST_F(FeeStructureEntryTest, SavingAgainReplacesTheRowAndKeepsCents)
{
    // The amount carries blanks and a thousands comma, and must be stored as 1500.75.
    FeeStructureInput in = input({1}, {2}, {QStringLiteral("VII")}, {}, {}, " 1,500.75 ");
    in.students = StudentKind::New;
    in.sex = SexKind::Female;
    saveFeeStructure(gConn(), in);
    EXPECT_SAME(structure(), QStringList{QStringLiteral("1|2|42|0|0|N|F|1500.75|2024-06-10|2024-07-10")});
    // The second save must read the term dates afresh: the entry date moves to 20 June while the
    // last date stays.
    exec(QStringLiteral("update FeesTermSetting set EntryDate = '2024-06-20' where FeesTermid = '1'"));
    in.amountText = QStringLiteral("2000");
    saveFeeStructure(gConn(), in);
    EXPECT_SAME(structure(), QStringList{QStringLiteral("1|2|42|0|0|N|F|2000.00|2024-06-20|2024-07-10")});
}

TEST_F(FeeStructureEntryTest, RefusalsComeBeforeAnyRowIsWritten)
{
    // A row of 1500 is stored first for term 1, fee 1 and class VI. The refused inputs cover the
    // same combination at 900, so even a partly written save would change the listing.
    saveFeeStructure(gConn(), input({1}, {1}, {QStringLiteral("VI")}, {}));
    const QStringList before = structure();
    // Starts from a complete input and applies one change, so each refusal can only come from that
    // change.
    const auto without = [](std::function<void(FeeStructureInput&)> change) {
        FeeStructureInput in = input({1, 2}, {1, 2}, {QStringLiteral("VI")}, {}, {}, "900");
        change(in);
        return in;
    };
    const struct Case {
        FeeStructureInput in;
        const char* refusal;
    } cases[] = {
        {without([](FeeStructureInput& in) { in.termIds.clear(); }), "Select Fees Term"},
        {without([](FeeStructureInput& in) { in.feeIds.clear(); }), "Select Fees Name"},
        {without([](FeeStructureInput& in) { in.classNames.clear(); }), "Select Class"},
        {without([](FeeStructureInput& in) { in.students.reset(); }), "Select Old or New Student"},
        {without([](FeeStructureInput& in) { in.sex.reset(); }), "Select Male or Female"},
        {without([](FeeStructureInput& in) { in.amountText = QStringLiteral(" "); }), "Enter Fees Amount"},
        {without([](FeeStructureInput& in) { in.amountText = QStringLiteral("40x"); }), "Invalid Amount"},
        {without([](FeeStructureInput& in) { in.amountText = QStringLiteral("-40"); }), "Invalid Amount"},
        {without([](FeeStructureInput& in) { in.termIds = {1, 2, 3}; }), "No Term Dates for TERM III"},
    };
    // In the last case terms 1 and 2 do have dates and only term 3 lacks them. The unchanged
    // listing shows that no rows of the first two remain.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refusal);
        EXPECT_SAME(saveRefusal(c.in), QString::fromLatin1(c.refusal));
        EXPECT_SAME(structure(), before);
    }
}

// Sets up one structure row of 500 for term 1, fee 1 and class VI, which applies to ARUN, BALA and
// CHITRA. Only ARUN already has a due for it, so one key press can show both what happens to an
// existing due and which are added.
class FeeStructureKeysTest : public FeeStructureEntryTest {
protected:
    void SetUp() override
    {
        FeeStructureEntryTest::SetUp();
        saveFeeStructure(gConn(), input({1}, {1}, {QStringLiteral("VI")}, {}, {}, "500"));
        resetDues();
    }

    static void resetDues()
    {
        exec(QStringLiteral("delete from StudentFeesDetail"));
        due(1001, 41, 1, 1, 3, QStringLiteral("1000"), QStringLiteral("100"));
        // The dates are moved away from the term's own, so a rewritten due can be told from one
        // left alone. The update needs no condition because only due 41 exists here.
        exec(QStringLiteral("update StudentFeesDetail set EntryDate = '2024-01-01', LastDate = '2024-02-01'"));
        // With the counter back at 50, the dues added for the other two students are 51 and 52 in
        // every case.
        setSetting(QStringLiteral("FeesRefno"), QStringLiteral("50"));
    }

    // Row 0 holds the captions, and heading rows between the data have no valid key. The result is
    // -1 when nothing is listed.
    static int firstDataRow(const frmFeesStructureNew& w)
    {
        for (int r = 1; r < w.msfView->rows(); ++r)
            if (w.msfView->rowKey(r).isValid())
                return r;
        return -1;
    }

    // The event is delivered directly to the grid's view, so no keyboard focus is needed, and the
    // handler has finished when this returns.
    static void press(frmFeesStructureNew& w, int key)
    {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w.msfView->view(), &e);
    }
};

// Yes and No swap roles between the keys. U with Yes rewrites amount, exclusion, dates and user of
// due 41 but keeps its concession of 100; U with No only adds what is missing, as A with Yes does.
// A with No changes the amount from 1000 to 500, leaves dates and user alone, and also adds the
// missing dues.
TEST_F(FeeStructureKeysTest, UAndAGiveYesAndNoTheirOwnMeanings)
{
    frmFeesStructureNew w;
    w.show();
    const QString kept = QStringLiteral("41|1000.00|100.00|~|2024-01-01|2024-02-01|~");
    const QStringList added{QStringLiteral("51|500.00|~|~|2024-06-10|2024-07-10|7"),
                            QStringLiteral("52|500.00|~|~|2024-06-10|2024-07-10|7")};
    const struct Case {
        const char* name;
        int key;
        QMessageBox::StandardButton answer;
        QStringList dues;
    } cases[] = {
        {"U yes rewrites", Qt::Key_U, QMessageBox::Yes,
         QStringList{QStringLiteral("41|500.00|100.00|0.00|2024-06-10|2024-07-10|7")} + added},
        {"U no adds the missing", Qt::Key_U, QMessageBox::No, QStringList{kept} + added},
        {"U cancel", Qt::Key_U, QMessageBox::Cancel, {kept}},
        {"A yes adds the missing", Qt::Key_A, QMessageBox::Yes, QStringList{kept} + added},
        {"A no sets amounts", Qt::Key_A, QMessageBox::No,
         QStringList{QStringLiteral("41|500.00|100.00|~|2024-01-01|2024-02-01|~")} + added},
        {"A cancel", Qt::Key_A, QMessageBox::Cancel, {kept}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case has changed the dues and the counter, so both go back before the next
        // key.
        resetDues();
        MessageService::instance().clearShown();
        w.msfView->setCurrentCell(firstDataRow(w), 1);
        // The answer must be queued before the key is pressed, because the question is asked while
        // press() is still running.
        MessageService::instance().queueAnswer(c.answer);
        press(w, c.key);
        EXPECT_SAME(dueRows(), c.dues);
        // Cancel shows the question alone; the other answers are followed by a second message.
        EXPECT_EQ(MessageService::instance().shown().size(), c.answer == QMessageBox::Cancel ? 1 : 2);
    }
    // a heading row asks nothing and applies nothing
    resetDues();
    MessageService::instance().clearShown();
    // The row just above the first data row is a heading, which has no key to act on.
    w.msfView->setCurrentCell(firstDataRow(w) - 1, 1);
    press(w, Qt::Key_U);
    EXPECT_SAME(MessageService::instance().shown(), QStringList());
    EXPECT_SAME(dueRows(), QStringList{kept});
}

TEST_F(FeeStructureKeysTest, UpdateOfARowNobodyMatchesSaysSo)
{
    // DEVI is the active student of class VII, but her sex is not recorded, so a row for girls
    // matches nobody.
    FeeStructureInput girls = input({2}, {2}, {QStringLiteral("VII")}, {}, {}, "70");
    girls.sex = SexKind::Female; // the class's students have no sex recorded
    saveFeeStructure(gConn(), girls);
    frmFeesStructureNew w;
    w.show();
    int row = -1;
    // The loop has no early exit, so it ends on the last row with a key.
    for (int r = 1; r < w.msfView->rows(); ++r)
        if (w.msfView->rowKey(r).isValid())
            row = r; // the last data row: term II
    w.msfView->setCurrentCell(row, 1);
    MessageService::instance().queueAnswer(QMessageBox::No);
    press(w, Qt::Key_U);
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("No Student in this Section"));
    EXPECT_SAME(dueRows(), QStringList{QStringLiteral("41|1000.00|100.00|~|2024-01-01|2024-02-01|~")});
    // The counter is still 50: a run without matching students uses up no due number.
    EXPECT_SAME(setting(QStringLiteral("FeesRefno")), QStringLiteral("50"));
}

TEST_F(FeeStructureKeysTest, TheDeleteServiceChecksTheRightItself)
{
    // The set-up stored a single structure row, so the minimum is simply its number.
    const qint64 id = queryValue(gConn(), QStringLiteral("select min(FeesStructureid) from FeesStructure")).toLongLong();
    const int before = count(QStringLiteral("FeesStructure"));
    gCanDelete = false;
    try {
        // The service is called without the window, so a refusal here cannot come from the key
        // handler. The session context is fetched again for each call, after the right has been
        // changed.
        deleteFeeStructureRow(gConn(), vx::school::sessionContext(), id);
        // Reached only when nothing was thrown; without it a delete that went through would pass
        // this block silently.
        ADD_FAILURE() << "deleted";
    } catch (const DbError& e) {
        EXPECT_SAME(e.message(), QStringLiteral("Access Denied"));
    }
    EXPECT_EQ(count(QStringLiteral("FeesStructure")), before);
    gCanDelete = true;
    deleteFeeStructureRow(gConn(), vx::school::sessionContext(), id);
    EXPECT_EQ(count(QStringLiteral("FeesStructure")), before - 1);
}

TEST_F(FeeStructureKeysTest, DeleteNeedsTheRightAndRemovesTheListedRow)
{
    // A second row is needed to tell whether the delete took the selected row or another one.
    // Afterwards only the row of 70 for term 2 may remain.
    saveFeeStructure(gConn(), input({2}, {2}, {QStringLiteral("VII")}, {}, {}, "70"));
    frmFeesStructureNew w;
    w.show();
    gCanDelete = false;
    w.msfView->setCurrentCell(firstDataRow(w), 1);
    press(w, Qt::Key_Delete);
    EXPECT_EQ(count(QStringLiteral("FeesStructure")), 2);
    gCanDelete = true;
    // The current cell has not moved since the refused press, so the same row is now deleted.
    press(w, Qt::Key_Delete);
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Deleted"));
    EXPECT_SAME(rows(QStringLiteral("select FeesTermid, FeesAmount from FeesStructure")), QStringList{QStringLiteral("2|70.00")});
}

TEST_F(FeeStructureKeysTest, WindowSavesTheTickedCombinationsAndListsThemByTickedIds)
{
    frmFeesStructureNew w;
    w.show();
    // The count is checked first because item(0) is null for an empty list, and reading its text
    // would crash the test.
    EXPECT_SAME(w.lstFeesTerm->count() > 0 ? w.lstFeesTerm->item(0)->text() : QString(), QStringLiteral("TERM I"));
    EXPECT_EQ(w.lstFeesTerm->count(), 2); // TERM III has no dates
    frmFeesStructureNew::tick(w.lstFeesTerm, {QStringLiteral("TERM II")});
    frmFeesStructureNew::tick(w.lstFeesName, {QStringLiteral("LAB FEES")});
    frmFeesStructureNew::tick(w.lstClass, {QStringLiteral("VII")});
    w.txtFeesAmount->setText(QStringLiteral("75.50"));
    // No section is ticked, and the choices of student kind and sex are left as the window sets
    // them, which is enough for the save to be accepted.
    w.cmdSave->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_EQ(count(QStringLiteral("FeesStructure"), QStringLiteral("FeesTermid = 2 and Feesid = 2 and ClassID = 42 "
                                                                    "and FeesAmount = 75.50")),
              1);
    frmFeesStructureNew::tick(w.lstFeesTerm, {QStringLiteral("TERM II")});
    w.cmdView->click();
    QStringList listed;
    // Heading rows are skipped by their missing key, and the amount is read from the last column.
    for (int r = 1; r < w.msfView->rows(); ++r)
        if (w.msfView->rowKey(r).isValid())
            listed << w.msfView->textMatrix(r, w.msfView->cols() - 1);
    EXPECT_SAME(listed, QStringList{QStringLiteral("75.50")});
    // the class column is captioned by the setting
    bool captioned = false;
    // One matching caption in any column is enough, so the test does not fix the column's
    // position.
    for (int c = 0; c < w.msfView->cols(); ++c)
        captioned |= w.msfView->textMatrix(0, c) == w.lblClass->text();
    EXPECT_TRUE(captioned);
}

} // namespace

TEST_F(FeeStructureKeysTest, TickBoxesOfTheListsStandOutOfTheDarkLists)
{
    frmFeesStructureNew w;
    w.resize(1100, 700);
    w.show();
    // Layout and painting are let through first, because the rectangles and pixels below are read
    // from the finished window.
    QApplication::processEvents();
    QListWidget* list = w.lstFeesName;
    // The test stops here if there are fewer than two items, since item(1) would then be null.
    ASSERT_GT(list->count(), 1);
    // Item 1 is ticked and item 0 stays empty, so one picture shows both states.
    list->item(1)->setCheckState(Qt::Checked);
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualItemRect(list->item(0));
    // The style is asked where it draws the check box, instead of assuming a position. This flag
    // tells it that the item has one.
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    const QImage picture = list->viewport()->grab().toImage();
    // Two pixels in from the bottom-left corner lies below the two short items, so this is the
    // bare ground of the list.
    const QColor listColour = picture.pixelColor(list->viewport()->rect().bottomLeft() + QPoint(2, -2));
    // an empty box is light inside on the list's dark ground; a ticked one shows its dark tick
    const QColor emptyBox = picture.pixelColor(box.center());
    // Lightness runs from 0 to 255. With a ground of 40, for example, the inside of the empty box
    // must be above 140.
    EXPECT_GT(emptyBox.lightness() - listColour.lightness(), 100) << emptyBox.name().toStdString();
    // Both items lay out their box alike, so the first box is moved down by the distance between
    // the two item tops.
    const QRect ticked = box.translated(0, list->visualItemRect(list->item(1)).top() - option.rect.top());
    int darkInside = 0;
    // Two pixels are left out on each side so that the frame of the box is not counted as tick.
    // For a box from 10 to 25 the loop visits 12 to 23.
    for (int x = ticked.left() + 2; x < ticked.right() - 1; ++x)
        for (int y = ticked.top() + 2; y < ticked.bottom() - 1; ++y)
            darkInside += picture.pixelColor(x, y).lightness() < 100 ? 1 : 0;
    // An empty light box would give about no dark pixels, so more than three are taken as a
    // visible tick.
    EXPECT_GT(darkInside, 3);
}
