// Level entries: the save's refusals and effects, the delete rule and the window's main road.
#include "StudentsFixture.h"

#include "students/LevelService.h"
#include "students/frmStGroupDet.h"
#include "receipts/AllFeesReceiptScreen.h"
#include "feesetup/frmFeesStructureNew.h"
#include "students/frmStudentDetail.h"
#include "ui/Grid.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>

using namespace vx;
using namespace vx::students;
using namespace vx::studenttest;

namespace {

// Checks the level entries stored in StGroupDet, first through the service functions and then
// through the window built on them. The table-driven cases pass one input to saveLevelEntry and
// compare the table with a snapshot or an expected row. The delete tests call deleteLevelEntry
// directly and read back which ids are left. The window tests call the handlers of frmStGroupDet
// in the order a user would, with the answer to the delete question queued beforehand, and the
// last one watches three other open windows follow the changes.
QStringList entries()
{
    // A null Inword reads as empty, so an entry saved without one compares as "6|A|5||Y". The
    // order by id puts a newly added entry last, which the window test relies on when it takes
    // entries().last().
    return rowsOf(QStringLiteral("select StGroupDetId, StGroupDetName, StGroupid, coalesce(Inword, ''), Active "
                                 "from StGroupDet order by StGroupDetId"));
}

struct LevelSaveCase {
    const char* name;
    LevelEntryInput input;
    const char* refusal; // nullptr: saved
    // Null in the refusal cases, and read only once the save has gone through.
    const char* changedRow; // the row written, "id|name|level|inword|active"
};

// Both add cases expect id 6, so each case has to start from the same five entries, untouched by
// the case before it.
class LevelSaveTest : public StudentsTest, public ::testing::WithParamInterface<LevelSaveCase> {};

} // namespace

TEST_P(LevelSaveTest, RefusesOrWrites)
{
    const LevelSaveCase& c = GetParam();
    const QStringList before = entries();
    try {
        saveLevelEntry(c.input, 7);
        // A failed ASSERT leaves the test here, so a refusal case that was saved never reaches the
        // row check with its null changedRow.
        ASSERT_EQ(c.refusal, nullptr) << "saved although refused";
    } catch (const DbError& e) {
        ASSERT_NE(c.refusal, nullptr) << e.message().toStdString();
        EXPECT_EQ(e.message(), QString::fromUtf8(c.refusal));
        // The whole table is compared, so a refusal that had already written something would show
        // up.
        EXPECT_EQ(entries(), before);
        return;
    }
    const QStringList after = entries();
    EXPECT_TRUE(after.contains(QString::fromUtf8(c.changedRow))) << after.join(QLatin1Char('\n')).toStdString();
}

// The input reads level, name, inword, id, where id 0 adds an entry and any other id edits that
// one. The lambda turns each case's name into the test name, so names must be unique and without
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelSaveTest,
    ::testing::Values(
        LevelSaveCase{"EmptyLevel", {QStringLiteral("  "), QStringLiteral("VIII"), {}, 0}, "Enter GroupName", nullptr},
        LevelSaveCase{"EmptyName", {QStringLiteral("CLASS"), QStringLiteral(" "), {}, 0}, "Please Enter the Name", nullptr},
        LevelSaveCase{"UnknownLevel", {QStringLiteral("HOUSE"), QStringLiteral("Red"), {}, 0}, "Invalid Group Name", nullptr},
        LevelSaveCase{"EditToUnknownLevel", {QStringLiteral("HOUSE"), QStringLiteral("VI"), {}, kClassVI},
                      "Invalid Group Name", nullptr},
        LevelSaveCase{"EditOfDeletedEntry", {QStringLiteral("CLASS"), QStringLiteral("IX"), {}, 99},
                      "This entry no longer exists; nothing was saved", nullptr},
        // next id of the whole table, level by name in any case, names trimmed
        LevelSaveCase{"AddTrimmed", {QStringLiteral("class "), QStringLiteral(" VIII "), QStringLiteral("Eight"), 0},
                      nullptr, "6|VIII|4|Eight|Y"},
        // a name held already, in the same level, is stored again
        LevelSaveCase{"AddDuplicateName", {QStringLiteral("SECTION"), QStringLiteral("A"), {}, 0}, nullptr, "6|A|5||Y"},
        // an edit renames and moves the entry to another level
        LevelSaveCase{"EditMoves", {QStringLiteral("SECTION"), QStringLiteral("C"), QStringLiteral("See"), kClassVII},
                      nullptr, "3|C|5|See|Y"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StudentsTest, DeleteRefusedForClassOrSectionInAnyYearDoneForYearEntries)
{
    // a withdrawn student's placement of an earlier year still holds VI and B
    place(1003, 1, kClassVI, kSectionB, QStringLiteral("N"), 2);
    // Both placements' year column now points at the 2024 entry, yet the delete of that entry
    // below must still succeed: only use as class or section holds an entry back.
    exec(QStringLiteral("update StudentEduDet set Yearid = ?"), {kYear2024});
    for (int id : {kClassVI, kSectionB}) {
        try {
            deleteLevelEntry(id);
            ADD_FAILURE() << "deleted " << id;
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Should not Delete This Record"));
        }
    }
    deleteLevelEntry(kYear2024);
    deleteLevelEntry(kClassVII);
    // Ids 1 (the year) and 3 (class VII, never placed) are gone; VI, A and B remain.
    EXPECT_EQ(rowsOf(QStringLiteral("select StGroupDetId from StGroupDet order by 1")),
              (QStringList{"2", "4", "5"}));
}

TEST_F(StudentsTest, DeleteOfAnEntryNeedsTheDeleteRight)
{
    // The previous test shows that this year entry can be deleted, so the refusal here comes from
    // the missing right alone.
    gCanDelete = false;
    try {
        deleteLevelEntry(kYear2024);
        ADD_FAILURE() << "deleted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Access Denied"));
    }
    EXPECT_EQ(rowsOf(QStringLiteral("select StGroupDetId from StGroupDet order by 1")),
              (QStringList{"1", "2", "3", "4", "5"}));
}

TEST_F(StudentsTest, LevelWindowListsFiltersSavesEditsAndDeletes)
{
    frmStGroupDet w;
    // only the levels in use are offered; the list shows every level's entries
    ASSERT_EQ(w.cboStGroupName->count(), 2);
    EXPECT_EQ(w.cboStGroupName->itemText(0), QStringLiteral("CLASS"));
    EXPECT_EQ(gridRows(w.msfView).first(), QStringLiteral("1,2024,YEAR,,YES"));
    EXPECT_EQ(gridRows(w.msfView).size(), 6); // five entries and the empty row

    w.cboStGroupName->setEditText(QStringLiteral("SECTION"));
    w.GridView();
    // The first column is the entry's id, not a running number: A stays 4 when the list is
    // filtered.
    EXPECT_EQ(gridRows(w.msfView), (QStringList{"4,A,SECTION,,YES", "5,B,SECTION,,YES", ""}));

    // an empty name touches nothing
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Please Enter the Name"));

    w.txtStGroupDet->setText(QStringLiteral("C"));
    w.txtinword->setText(QStringLiteral("See"));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_TRUE(w.cboStGroupName->currentText().isEmpty());
    // The save cleared the level, so the list is unfiltered again: six entries and the empty row.
    EXPECT_EQ(gridRows(w.msfView).size(), 7);

    // Edit takes the entry by its row key; the save after it also says "Insert Successfully"
    w.msfView->setRow(6);
    w.cmdEdit_Click();
    ASSERT_TRUE(w.editMode());
    EXPECT_EQ(w.cboStGroupName->currentText(), QStringLiteral("SECTION"));
    EXPECT_EQ(w.txtStGroupDet->text(), QStringLiteral("C"));
    w.txtStGroupDet->setText(QStringLiteral("D"));
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_FALSE(w.editMode());
    // Still id 6: the edit rewrote the entry instead of adding a seventh.
    EXPECT_EQ(entries().last(), QStringLiteral("6|D|5|See|Y"));

    // Delete: nothing without the right; the empty row is passed over; Yes deletes
    w.msfView->setRow(6);
    gCanDelete = false;
    w.deleteCurrentEntry();
    EXPECT_EQ(entries().size(), 6);
    gCanDelete = true;
    w.msfView->setRow(7);
    w.deleteCurrentEntry();
    EXPECT_EQ(entries().size(), 6);
    // Queued only now, because the two calls above must end without asking; the question comes up
    // inside deleteCurrentEntry, so its answer has to be waiting.
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    w.msfView->setRow(6);
    w.deleteCurrentEntry();
    EXPECT_EQ(MessageService::instance().lastShown(), QStringLiteral("Do You Want to Delete?"));
    EXPECT_EQ(entries().size(), 5);
}

TEST_F(StudentsTest, OpenWindowsListNewEntriesAtOnceAndKeepWhatWasChosen)
{
    frmStudentDetail student;
    receipts::AllFeesReceiptScreen receipt;
    feesetup::frmFeesStructureNew structure;
    student.levelCombos[3]->setEditText(QStringLiteral("VI"));
    receipt.levels.combos[3]->setEditText(QStringLiteral("VII"));
    feesetup::frmFeesStructureNew::tick(structure.lstClass, {QStringLiteral("VI")});
    // One flag per list, in the order student entry, student view, receipt, fee structure; "1"
    // means the name is offered there.
    const auto lists = [&](const char* entry) {
        const QString name = QString::fromLatin1(entry);
        return QStringList{QString::number(student.levelCombos[3]->findText(name) >= 0),
                           QString::number(student.cboClassView->findText(name) >= 0),
                           QString::number(receipt.levels.combos[3]->findText(name) >= 0),
                           QString::number(!structure.lstClass->findItems(name, Qt::MatchExactly).isEmpty())};
    };
    // The name must be missing everywhere first, or the ones after the save would prove nothing.
    ASSERT_EQ(lists("VIII"), (QStringList{"0", "0", "0", "0"}));

    frmStGroupDet levels;
    levels.cboStGroupName->setEditText(QStringLiteral("CLASS"));
    levels.txtStGroupDet->setText(QStringLiteral("VIII"));
    ASSERT_TRUE(levels.cmdSave_Click());
    EXPECT_EQ(lists("VIII"), (QStringList{"1", "1", "1", "1"}));
    EXPECT_EQ(student.levelCombos[3]->currentText(), QStringLiteral("VI"));
    EXPECT_EQ(receipt.levels.combos[3]->currentText(), QStringLiteral("VII"));
    const QList<QListWidgetItem*> vi = structure.lstClass->findItems(QStringLiteral("VI"), Qt::MatchExactly);
    // Exactly one match also shows that refilling the list did not add VI a second time.
    ASSERT_EQ(vi.size(), 1);
    EXPECT_EQ(vi.first()->checkState(), Qt::Checked);

    // a deleted entry leaves the lists the same way
    levels.msfView->setRow(levels.msfView->rows() - 2);
    // Stops the test before the queued Yes could delete some other entry.
    ASSERT_EQ(levels.msfView->textMatrix(levels.msfView->row(), 1), QStringLiteral("VIII"));
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    levels.deleteCurrentEntry();
    EXPECT_EQ(lists("VIII"), (QStringList{"0", "0", "0", "0"}));
}
