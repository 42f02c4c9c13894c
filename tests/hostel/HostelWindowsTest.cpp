// The main roads of the hostel windows by keyboard, offscreen, with messages recorded.
#include "HostelFixture.h"
#include "receipts/SingleFeeReceiptScreen.h"
#include "core/Program.h"
#include "hostel/frmHostelFeesCollection.h"
#include "hostel/frmActivityFees.h"
#include "hostel/frmHostelMaster.h"
#include "ui/Grid.h"
#include "ui/KeyInput.h"
#include "ui/TickList.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>

using namespace vx;
using namespace vx::test;
using namespace vx::hostel;

namespace {

class HostelWindowsTest : public HostelFixture {
protected:
    void SetUp() override
    {
        HostelFixture::SetUp();
        MessageService::instance().reset();
        MessageService::instance().setScripted(true);
        setSetting(QStringLiteral("Accountid"), QStringLiteral("40"));
    }

    template <typename W>
    static void activate(W& w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
    }

    static void enterText(const QString& text)
    {
        typeText(text);
        pressKey(Qt::Key_Return);
    }

    static QWidget* focused() { return QApplication::focusWidget(); }
};

TEST_F(HostelWindowsTest, RoomAndItsPeriodsByKeyboard)
{
    frmHostelMaster w;
    activate(w);
    EXPECT_SAME(w.txtRoomID->text(), QStringLiteral("8")); // after the fixture's room 7
    EXPECT_SAME(w.txtHostelAcctid->text(), QStringLiteral("41"));
    w.SSTHostel->tabBar()->setFocus();
    pressKey(Qt::Key_Return);
    ASSERT_EQ(focused(), w.txtRoomNo);
    enterText(QStringLiteral("A1"));
    enterText(QStringLiteral("North"));
    enterText(QStringLiteral("1,500"));
    enterText(QStringLiteral("4"));
    ASSERT_EQ(focused(), w.cmdSave);
    pressKey(Qt::Key_Return);
    EXPECT_SAME(shown(), QStringLiteral("Insert Successfully"));
    EXPECT_SAME(one(QStringLiteral("select RoomNo || '|' || RoomName || '|' || Members || '|' || RoomAmount || '|' || Acctid "
                                   "from HostelRooms where Roomid = 8")),
                QStringLiteral("A1|North|4|1500.00|41"));
    EXPECT_SAME(w.txtRoomID->text(), QStringLiteral("9"));
    EXPECT_SAME(w.msfView->textMatrix(2, 1), QStringLiteral("A1"));

    // the fee detail tab: the new room, a typed period
    ASSERT_EQ(focused(), w.SSTHostel->tabBar());
    pressKey(Qt::Key_Right);
    ASSERT_EQ(w.SSTHostel->currentIndex(), frmHostelMaster::TabPeriods);
    ASSERT_EQ(focused(), w.lstRoomNo);
    pressKey(Qt::Key_End);
    pressKey(Qt::Key_Space);
    EXPECT_SAME(tickedTexts(w.lstRoomNo), QStringList{QStringLiteral("A1")});
    pressKey(Qt::Key_Return);
    ASSERT_EQ(focused(), w.lstHostelFeesSetting);
    pressKey(Qt::Key_Return);
    enterText(QStringLiteral("Admission"));
    w.dtpEntryDate->setDate(QDate(2024, 5, 1));
    pressKey(Qt::Key_Return);
    pressKey(Qt::Key_Return);
    ASSERT_EQ(focused(), w.txtFeesAmt);
    enterText(QStringLiteral("12a"));
    pressKey(Qt::Key_Return);
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Invalid Amount"));
    EXPECT_EQ(count(QStringLiteral("HostelFeesPeriod"), QStringLiteral("Roomid = 8")), 0);
    w.txtFeesAmt->setFocus();
    w.txtFeesAmt->clear();
    enterText(QStringLiteral("700"));
    pressKey(Qt::Key_Return);
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    EXPECT_SAME(one(QStringLiteral("select HostelFeesName || '|' || cast(EntryDate as date) || '|' || FeesAmount "
                                   "from HostelFeesPeriod where Roomid = 8")),
                QStringLiteral("Admission|2024-05-01|700.00"));
    EXPECT_SAME(w.msfView->textMatrix(0, 2), QStringLiteral("HostelFeesName"));
}

TEST_F(HostelWindowsTest, ActivityEditKeepsItsId)
{
    exec(QStringLiteral("delete from ActivityFees"));
    frmActivityFees w;
    activate(w);
    w.cmdEdit_Click(); // an empty list: nothing to load
    EXPECT_EQ(w.editId(), 0);
    EXPECT_TRUE(w.txtActivityFeesName->text().isEmpty());

    w.txtActivityFeesName->setFocus();
    enterText(QStringLiteral("Chess"));
    EXPECT_SAME(w.cboAcctName->currentText(), QStringLiteral("Chess A/C")); // proposed on leaving the name
    enterText(QStringLiteral("250"));
    ASSERT_EQ(focused(), w.cboAcctName);
    pressKey(Qt::Key_Return);
    EXPECT_SAME(w.txtActivityAcctid->text(), QStringLiteral("41"));
    ASSERT_EQ(focused(), w.chkActive);
    pressKey(Qt::Key_Space);
    pressKey(Qt::Key_Return);
    ASSERT_EQ(focused(), w.cmdSave);
    pressKey(Qt::Key_Return);
    EXPECT_SAME(shown(), QStringLiteral("Insert Successfully"));

    w.msfView->setCurrentCell(1, 1);
    w.cmdEdit_Click();
    EXPECT_EQ(w.editId(), 1);
    EXPECT_SAME(w.cboAcctName->currentText(), QStringLiteral("Chess A/C"));
    EXPECT_TRUE(w.chkActive->isChecked());
    w.txtActivityFeesName->setText(QStringLiteral("Chess Club"));
    w.chkActive->setChecked(false);
    ASSERT_TRUE(w.cmdSave_Click());
    EXPECT_SAME(rows(QStringLiteral("select ActivityFeesid, ActivityFeesName, FeesAmount, Acctid, Active from ActivityFees")),
                QStringList{QStringLiteral("1|Chess Club|250.00|41|N")});
    // the detail tab offers active activities only
    w.SSTActivityFees->setCurrentIndex(frmActivityFees::TabPeriods);
    EXPECT_EQ(w.lstActivityname->count(), 0);
}

TEST_F(HostelWindowsTest, ReceiptByKeyboard)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    setProgramFolder(dir.path());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
    stay(QStringLiteral("2024-05-01"));
    frmHostelFeesCollection w;
    activate(w);
    w.dtpRecpDate->setDate(QDate(2024, 7, 20));
    w.txtStudentNo->setFocus();
    typeText(QStringLiteral("10"));
    pressKey(Qt::Key_Down);
    ASSERT_EQ(focused(), w.msfSearch->view());
    pressKey(Qt::Key_Return);
    EXPECT_SAME(w.txtStudentNo->text(), QStringLiteral("1001"));
    pressKey(Qt::Key_Return);
    ASSERT_EQ(focused(), w.txtFeesAmount);
    enterText(QStringLiteral("4000"));
    EXPECT_SAME(w.msfFees->textMatrix(2, 2), QStringLiteral("1000.00"));
    ASSERT_EQ(focused(), w.txtFineAmount);
    pressKey(Qt::Key_Return);
    ASSERT_EQ(focused(), w.cboPayMode);
    enterText(QStringLiteral("CASH"));
    ASSERT_EQ(focused(), w.cmdSave);
    pressKey(Qt::Key_Return);
    EXPECT_SAME(shown(), QStringLiteral("Insert Successfully"));
    EXPECT_SAME(rows(QStringLiteral("select HostelFeesid, FeesAmount from HostelFeesCollection order by HostelFeesid")),
                (QStringList{QStringLiteral("601|3000.00"), QStringLiteral("602|1000.00")}));
    setProgramFolder(QString());
    qunsetenv("XDG_CACHE_HOME");
}

} // namespace
