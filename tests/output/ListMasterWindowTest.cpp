// A master window's Print and Excel buttons print and export its own list.
#include "core/Program.h"
#include "output/ListMasterWindow.h"
#include "output/PrintEntry.h"
#include "output/frmPrinter.h"
#include "ui/Grid.h"
#include "ui/Messages.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// The overrides do nothing, so whatever the test sees on Print and Excel comes from
// ListMasterWindow itself.
class PlainList : public ListMasterWindow {
public:
    PlainList() : ListMasterWindow(nullptr, "PlainList", "Plain List")
    {
        addListAndButtons({{MasterButton::Save, "&Save"}, {MasterButton::Cancel, "&Cancel"},
                           {MasterButton::Print, "&Print"}, {MasterButton::Excel, "&Excel"},
                           {MasterButton::Exit, "E&xit"}});
    }
    void ClearForm() override {}
    bool cmdSave_Click() override { return false; }
    void cmdEdit_Click() override {}
};

} // namespace

TEST(ListMasterWindowTest, PrintAndExcelTakeTheWindowsList)
{
    QTemporaryDir dir;
    setProgramFolder(dir.path());
    MessageService::instance().reset();
    MessageService::instance().setScripted(true);
    PlainList w;
    w.msfView->setCols(2);
    w.msfView->setRows(2);
    w.msfView->setTextMatrix(0, 0, QStringLiteral("Name"));
    w.msfView->setTextMatrix(1, 0, QStringLiteral("North"));

    bool shown = false;
    // Queued before the click because the click opens the dialog; the handler notes the dialog's
    // type and gives 0 as its result.
    MessageService::instance().queueDialog([&](QDialog* d) {
        shown = qobject_cast<frmPrinter*>(d) != nullptr;
        return 0;
    });
    // gPrintGrid is shared by the whole program. Cleared here, it can only match the list below if
    // this click set it.
    gPrintGrid.clear();
    w.cmdPrint->click();
    EXPECT_TRUE(shown);
    EXPECT_EQ(gPrintGrid.data(), w.msfView);

    // the list as a workbook in the temporary folder
    QTemporaryDir temp;
    // Qt takes the temporary folder from TMPDIR on Unix. Pointing it at a new, empty folder lets
    // the count of one workbook prove that this click wrote it; the old value goes back straight
    // after.
    const QByteArray oldTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temp.path()));
    w.cmdExcel->click();
    qputenv("TMPDIR", oldTemp);
    EXPECT_EQ(QDir(temp.path()).entryList({QStringLiteral("Report_*.xlsx")}, QDir::Files).size(), 1);
    setProgramFolder(QString());
    MessageService::instance().reset();
}
