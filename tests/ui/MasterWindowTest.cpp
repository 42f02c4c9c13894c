/*
 * Drives MasterWindow through a small subclass, clicking its buttons and reading the counters,
 * focus and messages that result. The subclass builds its fields, list and button row in its
 * constructor, and the base class routes each click to a virtual handler. Messages land in the
 * shared MessageService, so the tests that use it reset it first.
 */
#include "ui/MasterWindow.h"
#include "db/Sql.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/Grid.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// A master window with two fields whose handlers count their calls; Save fails.
class SampleMaster : public MasterWindow {
public:
    // Qt's focus chain follows the order of creation by default, so the fields are made before the
    // buttons. finishLoad comes last because loading calls ClearForm, which uses txtName. Called
    // from this body, the virtual call reaches the override here; from the base constructor it
    // would not.
    explicit SampleMaster(std::initializer_list<MasterButtonDef> buttons)
        : MasterWindow(nullptr, "frmSample", "Sample Master")
    {
        txtCode = makeEdit(this, "txtCode");
        txtName = makeEdit(this, "txtName");
        QHBoxLayout* row = addListAndButtons(buttons);
        auto* grid = new QGridLayout(this);
        grid->addWidget(txtCode, 0, 0);
        grid->addWidget(txtName, 1, 0);
        grid->addWidget(msfView, 2, 0);
        grid->addLayout(row, 3, 0);
        finishLoad(txtCode, txtName, {400, 300});
    }
    void ClearForm() override
    {
        ++clears;
        txtName->clear();
    }
    bool cmdSave_Click() override { throw DbError(QStringLiteral("Refused by the rules")); }
    void cmdEdit_Click() override { ++edits; }
    void cmdPrint_Click() override { ++prints; }
    void cmdExcel_Click() override { ++exports; }

    QLineEdit* txtCode = nullptr;
    QLineEdit* txtName = nullptr;
    int clears = 0, edits = 0, prints = 0, exports = 0;
};

// The array behind a namespace-scope initializer_list lives as long as the list, so tests can pass
// it on. Excel stands before Print, and the focus order must follow.
const std::initializer_list<MasterButtonDef> kStudyYearRow{
    {MasterButton::Save, "&Save"},   {MasterButton::Edit, "E&dit"},  {MasterButton::Cancel, "&Cancel"},
    {MasterButton::Excel, "&Excel"}, {MasterButton::Print, "&Print"}, {MasterButton::Exit, "E&xit"}};

} // namespace

TEST(MasterWindowTest, ButtonsCarryTheirNamesCaptionsAndOrderAndFollowTheFields)
{
    MessageService::instance().reset();
    SampleMaster w(kStudyYearRow);
    EXPECT_EQ(w.objectName(), QStringLiteral("frmSample"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Sample Master"));
    EXPECT_EQ(w.msfView->objectName(), QStringLiteral("msfView"));
    EXPECT_EQ(w.clears, 1); // the load clears once

    const QList<QPushButton*> order{w.cmdSave, w.cmdEdit, w.cmdCancel, w.cmdExcel, w.cmdPrint, w.cmdExit};
    const QStringList names{"cmdSave", "cmdEdit", "cmdCancel", "cmdExcel", "cmdPrint", "cmdExit"};
    const QStringList captions{"&Save", "E&dit", "&Cancel", "&Excel", "&Print", "E&xit"};
    for (int i = 0; i < order.size(); ++i) {
        EXPECT_EQ(order[i]->objectName(), names[i]);
        EXPECT_EQ(order[i]->text(), captions[i]);
    }
    // Enter moves from the last field to the grid, then along the buttons in their order.
    w.show();
    EXPECT_EQ(nextFocusControl(w.txtName), w.msfView->view());
    EXPECT_EQ(nextFocusControl(w.cmdSave), w.cmdEdit);
    EXPECT_EQ(nextFocusControl(w.cmdExcel), w.cmdPrint);
}

TEST(MasterWindowTest, ButtonsRunTheirHandlersAndAFailureIsShown)
{
    MessageService::instance().reset();
    SampleMaster w(kStudyYearRow);
    w.show();
    // focusWidget() reports the focus of the active window, so the check after Cancel depends on
    // this.
    QApplication::setActiveWindow(&w);
    w.txtName->setText(QStringLiteral("typed"));

    // The DbError must be caught on the way out of the click and shown as a message, with the
    // typed text kept for another try.
    w.cmdSave->click();
    EXPECT_EQ(MessageService::instance().shown(), QStringList{"Refused by the rules"});
    EXPECT_EQ(w.txtName->text(), QStringLiteral("typed"));

    w.cmdEdit->click();
    w.cmdPrint->click();
    w.cmdExcel->click();
    EXPECT_EQ(w.edits, 1);
    EXPECT_EQ(w.prints, 1);
    EXPECT_EQ(w.exports, 1);

    // The second clear: one came from loading, one from Cancel.
    w.cmdCancel->click();
    EXPECT_EQ(w.clears, 2);
    EXPECT_TRUE(w.txtName->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w.txtName);

    // The window is on the stack and is read again below, so Exit may hide it but not delete it.
    w.cmdExit->click();
    EXPECT_FALSE(w.isVisible());
}

TEST(MasterWindowTest, ARowWithoutEveryButtonIsRefused)
{
    // Save is named twice and the other five buttons of kStudyYearRow not at all; the constructor
    // throws, so no window comes into being.
    EXPECT_THROW(SampleMaster({{MasterButton::Save, "Save"}, {MasterButton::Save, "Save"}}), std::logic_error);
}
