// Saved layouts of the all-student report: save with the keys' captions and columns, apply in
// another window (ticks, keys, the report run), names refused or kept apart, Cancel, an
// over-long column list, Delete with the right after a question.
#include "feereports/FeeReportFixture.h"
#include "core/Globals.h"
#include "ui/Messages.h"
#include "studentreports/frmAllStudentDetailRpt.h"
#include "ui/Grid.h"

#include <QInputDialog>
#include <QKeyEvent>
#include <QListWidget>

using namespace vx;
using namespace vx::test;
using namespace vx::studentreports;

namespace {

// Drives report windows through their click and key handlers, then compares the list, the grid,
// the shown messages and the DefaultRpt table. The name prompt is answered by a handler queued
// beforehand, so each typeName call must come before the cmdDefault_Click that opens the prompt. A
// saved layout travels from one window to the next through the table: the second window lists it
// because it is built after the save.
void typeName(const QString& name, bool accept = true)
{
    // Captures by value, because the handler runs after typeName has returned. The null check is a
    // plain if, since a fatal assertion cannot be used in a lambda that returns a value.
    MessageService::instance().queueDialog([=](QDialog* d) {
        auto* box = qobject_cast<QInputDialog*>(d);
        EXPECT_TRUE(box);
        if (box) {
            EXPECT_EQ(box->labelText(), "Enter the Report Name");
            EXPECT_EQ(box->windowTitle(), "Default Report");
            box->setTextValue(name);
        }
        // The text is set even when the prompt is rejected, so a cancelled case proves that a
        // typed name is dropped.
        return accept ? QDialog::Accepted : QDialog::Rejected;
    });
}

QStringList listed(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Gives the ticked captions in list order, not in the order in which they were ticked.
QStringList tickedItems(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            out << list->item(i)->text();
    return out;
}

class SavedLayoutsWindowTest : public FeeReportFixture {
protected:
    void SetUp() override
    {
        FeeReportFixture::SetUp();
        student(1001, "Asha", 41, 51);
        student(1002, "Binu", 42, 52);
    }

    // Looks the caption up in the header row, so the report must have been run first. With no
    // match, F5 acts on whichever column is already current.
    static void keyOn(frmAllStudentDetailRpt& w, const QString& caption)
    {
        for (int c = 0; c < w.msfView->cols(); ++c)
            if (w.msfView->textMatrix(0, c) == caption)
                w.msfView->setCol(c);
        w.gridKeyDown(Qt::Key_F5);
    }
};

TEST_F(SavedLayoutsWindowTest, SaveApplyAndDelete)
{
    frmAllStudentDetailRpt w;
    w.tickFields({"StudentName", "City", "Class", "Section", "SendSMS"});
    w.cmdView_Click();
    keyOn(w, "Class");
    keyOn(w, "Section");
    typeName("By class");
    w.cmdDefault_Click();
    EXPECT_EQ(listed(w.lstRptName), QStringList{"By class"});
    const QVariantList row = [] {
        QSqlQuery q = runQuery("select FormName, ColName, GroupCol, GroupCol1, Ordercol, Ordercol1 from DefaultRpt");
        q.next();
        QVariantList out;
        for (int i = 0; i < 6; ++i)
            out << q.value(i).toString();
        return out;
    }();
    // The order columns count from one: Class is third among the ticked fields and Section fourth,
    // hence 3 and 4.
    EXPECT_EQ(row, (QVariantList{"AllStudentDetail", "StudentName,City,Class,Section,SendSMS", "Class", "Section",
                                 "3", "4"}));

    frmAllStudentDetailRpt other;
    // Fatal on mismatch, because selecting row 0 below needs an entry to be there.
    ASSERT_EQ(listed(other.lstRptName), QStringList{"By class"});
    other.lstRptName->setCurrentRow(0);
    other.lstRptName_DblClick();
    EXPECT_EQ(tickedItems(other.lstView), (QStringList{"StudentName", "City", "Class", "Section", "SendSMS"}));
    EXPECT_EQ(other.sortKeyCaptions(), (QStringList{"Class", "Section"}));
    // The grid is filled without a cmdView_Click, so the double click itself ran the report.
    EXPECT_EQ(other.msfView->textMatrix(1, 0), "O'Brien");
    EXPECT_EQ(MessageService::instance().shown(), QStringList());

    // Delete: a layout every user shares goes only with the delete right, after a question
    const auto pressDelete = [&] {
        MessageService::instance().clearShown();
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QCoreApplication::sendEvent(other.lstRptName, &del);
    };
    const auto layoutsLeft = [] {
        QSqlQuery left = runQuery("select count(*) from DefaultRpt");
        // A failed read gives -1, which cannot be mistaken for an empty table.
        return left.next() ? left.value(0).toInt() : -1;
    };
    gCanDelete = false;
    pressDelete();
    // No answer is queued for this press: the refusal comes before any question.
    EXPECT_EQ(MessageService::instance().shown(), QStringList{"Access Denied"});
    EXPECT_EQ(layoutsLeft(), 1);
    gCanDelete = true;
    MessageService::instance().queueAnswer(QMessageBox::No);
    pressDelete();
    EXPECT_EQ(MessageService::instance().shown(), QStringList{"Do You Want to Delete?"});
    EXPECT_EQ(layoutsLeft(), 1);
    EXPECT_EQ(listed(other.lstRptName), QStringList{"By class"});
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    pressDelete();
    // The flag is global, so it is put back for the tests that follow.
    gCanDelete = false;
    EXPECT_TRUE(listed(other.lstRptName).isEmpty());
    EXPECT_EQ(layoutsLeft(), 0);
}

TEST_F(SavedLayoutsWindowTest, NamesCancelAndAnOverLongList)
{
    frmAllStudentDetailRpt w;
    w.cmdView_Click();
    typeName("Plain");
    w.cmdDefault_Click();
    // case and trailing blanks make no new name; wildcards are plain characters
    for (const char* name : {"PLAIN", "Plain  "}) {
        typeName(name);
        w.cmdDefault_Click();
    }
    typeName("P%");
    w.cmdDefault_Click();
    typeName("Pl_in");
    w.cmdDefault_Click();
    typeName("Ignored", false);
    w.cmdDefault_Click();
    // Read as patterns, P% and Pl_in would both match Plain and be refused as duplicates. The
    // cancelled name leaves neither an entry nor a message.
    EXPECT_EQ(listed(w.lstRptName), (QStringList{"Plain", "P%", "Pl_in"}));
    EXPECT_EQ(MessageService::instance().shown(), (QStringList{"Already Entered", "Already Entered"}));
    QSqlQuery q = runQuery("select ColName from DefaultRpt where RptName = 'Plain'");
    ASSERT_TRUE(q.next());
    // Nothing was ticked by the test, yet the layout holds StudentName.
    EXPECT_EQ(q.value(0).toString(), "StudentName");

    MessageService::instance().clearShown();
    // Set before the window is built. The long name and a tick on every field together make the
    // column list too long.
    setSetting("ClassName", QString(45, QChar('C')));
    frmAllStudentDetailRpt wide;
    QStringList all;
    for (int i = 0; i < wide.lstView->count(); ++i)
        all << wide.lstView->item(i)->text();
    wide.tickFields(all);
    typeName("Everything");
    wide.cmdDefault_Click();
    EXPECT_EQ(MessageService::instance().shown(), QStringList{"The layout is too long to save"});
    EXPECT_EQ(listed(wide.lstRptName), (QStringList{"Plain", "P%", "Pl_in"}));
}

} // namespace
