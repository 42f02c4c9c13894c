// A tabbed master over one list: Save saves the current tab only, the list follows the tab,
// Enter walks a tab's fields to Save and Enter on the tab strip goes to the tab's first field.
#include "output/TabbedMasterWindow.h"
#include "db/Sql.h"
#include "support/TestDb.h"
#include "ui/Controls.h"
#include "ui/Grid.h"
#include "ui/KeyInput.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::test;

namespace {

// Names (a name and its city) and places (a code shown first, then the place typed first), each
// tab saving into its own table.
class TwoTabs : public TabbedMasterWindow {
public:
    // The values double as tab indexes, so they must keep the order of the addTab calls: names is
    // 0 and places is 1. The recorded events show the same numbers, as in "chosen 1".
    enum Tab { TabNames, TabPlaces };

    QLineEdit* txtName = nullptr;
    QLineEdit* txtCity = nullptr;
    // This field sits first on the places tab, but ClearForm, saveTab and tabField all leave it
    // out. That lets a test tell "the field tabField names" apart from "the first widget on the
    // page".
    QLineEdit* txtCode = nullptr;
    QLineEdit* txtPlace = nullptr;
    // Log of the tabChosen and fillTabList calls in the order they came. Tests compare the whole
    // list, so they clear it before the step they want to look at.
    QStringList events;

    TwoTabs() : TabbedMasterWindow(nullptr, "TwoTabs", "Two Tabs", "SSTTwo")
    {
        auto* names = new QWidget(tabStrip());
        txtName = makeEdit(names, "txtName");
        txtCity = makeEdit(names, "txtCity");
        auto* nameForm = new QFormLayout(names);
        nameForm->addRow(QStringLiteral("Name"), txtName);
        nameForm->addRow(QStringLiteral("City"), txtCity);
        auto* places = new QWidget(tabStrip());
        txtCode = makeEdit(places, "txtCode");
        txtPlace = makeEdit(places, "txtPlace");
        auto* placeForm = new QFormLayout(places);
        placeForm->addRow(QStringLiteral("Code"), txtCode);
        placeForm->addRow(QStringLiteral("Place"), txtPlace);
        tabStrip()->addTab(names, QStringLiteral("&Names"));
        tabStrip()->addTab(places, QStringLiteral("&Places"));
        // The pages are added before the list and buttons, and finishTabbedLoad comes last because
        // the load runs ClearForm, which uses the edits and refills the list. Inside this
        // constructor body virtual calls already reach the overrides below, which is how "list 0"
        // gets into the log.
        addTabsListAndButtons({{MasterButton::Save, "&Save"}, {MasterButton::Cancel, "&Cancel"},
                               {MasterButton::Print, "&Print"}, {MasterButton::Excel, "&Excel"},
                               {MasterButton::Exit, "E&xit"}});
        // One field per tab, in tab order: the last one on each page. Enter on either of them is
        // expected to go to Save.
        finishTabbedLoad({txtCity, txtPlace}, {500, 400});
    }

    // Empties the edits of both tabs, not just the current one, and then refreshes the list. It
    // runs at load, and the edits it touches must exist by then.
    void ClearForm() override
    {
        for (QLineEdit* box : {txtName, txtCity, txtPlace})
            box->clear();
        ViewGrid();
    }
    void cmdEdit_Click() override {}

protected:
    // Reads only the edits of the tab it is given. The empty check throws before the insert, so a
    // refused save writes nothing; the window is expected to show the text of the error and return
    // false from cmdSave_Click.
    void saveTab(int tab) override
    {
        if (tab == TabNames) {
            if (txtName->text().isEmpty())
                throw DbError(QStringLiteral("Enter Name"));
            runQuery(QStringLiteral("insert into TabNames values (?, ?)"), {txtName->text(), txtCity->text()});
        } else {
            if (txtPlace->text().isEmpty())
                throw DbError(QStringLiteral("Enter Place"));
            runQuery(QStringLiteral("insert into TabPlaces values (?)"), {txtPlace->text()});
        }
    }
    // The field that gets the focus when a tab is chosen, when Cancel is pressed and when Enter is
    // pressed on the strip. For places it is the second field on the page.
    QWidget* tabField(int tab) const override { return tab == TabNames ? txtName : txtPlace; }
    // The quoted aliases become the grid's headings, which listed() returns as its first entry.
    // The order by keeps the expected lists stable.
    TabList tabList(int tab) const override
    {
        return {tab == TabNames ? QStringLiteral("select Name as \"Name\", City as \"City\" from TabNames order by Name")
                                : QStringLiteral("select Place as \"Place\" from TabPlaces order by Place"),
                {}};
    }
    // Logs first and then calls the base, so the list is really filled and the grid can be checked
    // along with the log.
    void fillTabList(int tab) override
    {
        events << QStringLiteral("list %1").arg(tab);
        TabbedMasterWindow::fillTabList(tab);
    }
    void tabChosen(int tab) override { events << QStringLiteral("chosen %1").arg(tab); }
};

class TabbedMasterWindowTest : public ::testing::Test {
protected:
    // The message service is one shared instance, so it is reset before and after each test to
    // keep messages from leaking between them.
    void SetUp() override
    {
        MessageService::instance().reset();
        MessageService::instance().setScripted(true);
        ExecuteSql(QStringLiteral("create temporary table TabNames (Name text, City text)"));
        ExecuteSql(QStringLiteral("create temporary table TabPlaces (Place text)"));
        // One place exists from the start, so a tab that lists or writes the wrong table shows up
        // against the empty names table.
        ExecuteSql(QStringLiteral("insert into TabPlaces values ('Harbour')"));
    }
    void TearDown() override { MessageService::instance().reset(); }

    // Returns the first column only. names() therefore joins its two columns with a bar, and both
    // callers sort so that the order of inserts does not matter.
    static QStringList rows(const QString& sql)
    {
        QStringList out;
        QSqlQuery q = runQuery(sql);
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    static QStringList names() { return rows(QStringLiteral("select Name || '|' || City from TabNames order by 1")); }
    static QStringList places() { return rows(QStringLiteral("select Place from TabPlaces order by 1")); }

    // Takes in the heading row and the blank row at the end of the grid, so a list with one place
    // reads "Place", "Harbour", "".
    static QStringList listed(const Grid* grid)
    {
        QStringList out;
        for (int r = 0; r < grid->rows(); ++r)
            out << grid->textMatrix(r, 0);
        return out;
    }

    // As a member it is built before SetUp creates the tables and destroyed after TearDown has
    // run.
    TestDatabase tdb;
};

TEST_F(TabbedMasterWindowTest, SaveWritesOnlyTheCurrentTabAndListsIt)
{
    const struct Case {
        TwoTabs::Tab tab;
        QStringList names;
        QStringList places;
        QStringList listed;
    } cases[] = {
        {TwoTabs::TabPlaces, {}, {"Harbour", "Mill"}, {"Place", "Harbour", "Mill", ""}},
        {TwoTabs::TabNames, {"Asha|Pune"}, {"Harbour"}, {"Name", "Asha", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        // Both rounds share the same temporary tables, so rows saved by the round before have to
        // go. The seeded place stays.
        ExecuteSql(QStringLiteral("delete from TabNames"));
        ExecuteSql(QStringLiteral("delete from TabPlaces where Place <> 'Harbour'"));
        TwoTabs w;
        w.show();
        // QApplication::focusWidget() looks at the active window, so the focus check below needs
        // this window to be active.
        QApplication::setActiveWindow(&w);
        // A new window starts on names, and choosing the current index again signals no change.
        // Going to places first makes the names round a real tab change.
        w.tabStrip()->setCurrentIndex(TwoTabs::TabPlaces);
        w.tabStrip()->setCurrentIndex(c.tab);
        // Both tabs are filled, so saving the wrong tab, or both, would leave a row that the two
        // table checks catch.
        w.txtName->setText(QStringLiteral("Asha"));
        w.txtCity->setText(QStringLiteral("Pune"));
        w.txtPlace->setText(QStringLiteral("Mill"));
        MessageService::instance().clearShown();
        EXPECT_TRUE(w.cmdSave_Click());
        EXPECT_EQ(MessageService::instance().shown(), QStringList{"Insert Successfully"});
        EXPECT_EQ(names(), c.names);
        EXPECT_EQ(places(), c.places);
        // every tab's fields are cleared, the list shows the saved row, the tab strip has the focus
        EXPECT_TRUE(w.txtName->text().isEmpty() && w.txtCity->text().isEmpty() && w.txtPlace->text().isEmpty());
        EXPECT_EQ(listed(w.msfView), c.listed);
        // After a save the focus is on the strip, not in a field; the Cancel test below expects
        // the field instead.
        EXPECT_EQ(QApplication::focusWidget(), w.tabStrip()->tabBar());
    }
}

TEST_F(TabbedMasterWindowTest, RefusalKeepsTheFieldsAndWritesNothing)
{
    // The window is not shown here, since nothing in this test depends on focus.
    TwoTabs w;
    w.tabStrip()->setCurrentIndex(TwoTabs::TabPlaces);
    w.txtName->setText(QStringLiteral("Asha")); // another tab's field does not count
    MessageService::instance().clearShown();
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_EQ(MessageService::instance().shown(), QStringList{"Enter Place"});
    // The name is still there, so a refusal does not run ClearForm, which would have emptied both
    // tabs.
    EXPECT_EQ(w.txtName->text(), QStringLiteral("Asha"));
    EXPECT_TRUE(names().isEmpty());
    EXPECT_EQ(places(), QStringList{"Harbour"});
}

TEST_F(TabbedMasterWindowTest, ChoosingATabRefillsTheListAndCancelStaysOnIt)
{
    TwoTabs w;
    w.show();
    QApplication::setActiveWindow(&w);
    EXPECT_EQ(w.events, QStringList{"list 0"}); // the load's ClearForm
    w.events.clear();
    w.tabStrip()->setCurrentIndex(TwoTabs::TabPlaces);
    // The order matters: tabChosen runs before the list is filled for the new tab.
    EXPECT_EQ(w.events, (QStringList{"chosen 1", "list 1"}));
    EXPECT_EQ(listed(w.msfView), (QStringList{"Place", "Harbour", ""}));
    EXPECT_EQ(QApplication::focusWidget(), w.txtPlace);

    w.txtPlace->setText(QStringLiteral("Mill"));
    // The focus is moved off the field first, because it was already there. Without this the check
    // after Cancel would pass even if Cancel left the focus alone.
    w.cmdSave->setFocus();
    w.cmdCancel->click();
    EXPECT_TRUE(w.txtPlace->text().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w.txtPlace);
    EXPECT_EQ(listed(w.msfView), (QStringList{"Place", "Harbour", ""}));

    // The row goes in behind the window's back, so it can only appear if choosing the tab reads
    // the table again.
    ExecuteSql(QStringLiteral("insert into TabNames values ('Ravi', 'Goa')"));
    w.tabStrip()->setCurrentIndex(TwoTabs::TabNames);
    EXPECT_EQ(QApplication::focusWidget(), w.txtName);
    EXPECT_EQ(listed(w.msfView), (QStringList{"Name", "Ravi", ""}));
}

TEST_F(TabbedMasterWindowTest, EnterWalksToSaveAndTheTabStripToTheFirstField)
{
    TwoTabs w;
    w.show();
    QApplication::setActiveWindow(&w);
    QTabBar* strip = w.tabStrip()->tabBar();
    // The cases hold pointers to widgets of w, so w has to be built first and stay alive through
    // the loop.
    const struct Case {
        const char* name;
        TwoTabs::Tab tab;
        QWidget* from;
        QWidget* to;
    } cases[] = {
        {"a field moves on", TwoTabs::TabNames, w.txtName, w.txtCity},
        {"last field of names", TwoTabs::TabNames, w.txtCity, w.cmdSave},
        {"last field of places", TwoTabs::TabPlaces, w.txtPlace, w.cmdSave},
        {"strip on places, past the code", TwoTabs::TabPlaces, strip, w.txtPlace},
        {"strip on names", TwoTabs::TabNames, strip, w.txtName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.tabStrip()->setCurrentIndex(c.tab);
        // With a name and a place filled in, a save started by Enter would get past the empty
        // checks and leave a row for the last two checks to find.
        w.txtName->setText(QStringLiteral("Asha"));
        w.txtPlace->setText(QStringLiteral("Mill"));
        // This comes after the tab change, because choosing a tab moves the focus to that tab's
        // field by itself.
        c.from->setFocus();
        // Lets pending focus events be handled before the key is sent.
        QApplication::processEvents();
        pressKey(Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(QApplication::focusWidget(), c.to);
    }
    EXPECT_TRUE(names().isEmpty()) << "Enter moves to Save, it does not save";
    EXPECT_EQ(places(), QStringList{"Harbour"});
}

} // namespace
