/*
 * Builds and runs the program's main window: a menu bar made from the menu table, a toolbar, a
 * status bar and the area that holds the child windows. Start-up comes in two halves, first the
 * connection, settings and log-in, then the working year, colours and captions, and a failure in
 * either ends the program. A menu click or toolbar button first tests that its menus allow it and
 * then goes through runEntry, which opens the window named in the menu table or runs one of a few
 * special handlers. The signed-in user, the rights and the working year are program-wide globals,
 * so the status panels must be refreshed after they change. An event filter on the whole
 * application settles Alt+letter keys that both the menu bar and the active child window claim.
 */
#include "shell/MDIVexaroEdu.h"
#include "ui/Session.h"
#include "ui/BackupPrompt.h"
#include "ui/BuiltInIcons.h"

#include "db/AccessSettings.h"
#include "db/Backup.h"
#include "db/Connection.h"
#include "core/Globals.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "core/Program.h"
#include "db/Sql.h"
#include "ui/Styling.h"
#include "school/DateLock.h"
#include "shell/MenuTable.h"
#include "shell/UserMenus.h"
#include "shell/WindowRegistry.h"
#include "shell/frmLogin.h"
#include "shell/frmYearSelect.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDate>
#include <QDateTime>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include "school/SessionContext.h"

namespace vx::shell {

namespace {

// Set by the constructor and cleared by the destructor. logInAtStartUp also reads it to learn
// whether a main window exists yet.
MDIVexaroEdu* gMainWindow = nullptr;

// Shown when the ProjectHead and MARKETINGHEAD settings have no stored value.
const QString kProjectHeadDefault = QStringLiteral("Vexaro - Education");
const QString kMarketingHeadDefault = QStringLiteral("Cont:044-40000000");

// The toolbar: button, picture key, tip, the entry it stands for and the menus that must be
// visible for it to work.
struct ToolbarButton {
    // Serves as the button's object name and as its key in m_buttons, so the connect calls and the
    // click handlers must spell it the same way, capitals included.
    const char* name;
    const char* picture;
    const char* tip;
    // The menu entry handed to runEntry. It is empty for the first three buttons, whose click
    // handlers do their own work instead.
    const char* entry;
    // Every menu named here must be visible or the click does nothing; an empty list lets the
    // button work without any menu.
    QStringList menus;
};

const QList<ToolbarButton>& toolbarButtons()
{
    // The order is the order on screen: buildToolbar puts the first three to the left of the
    // heading and the rest to its right, so a new button added among the first three moves another
    // one across. The list is static because toolbarButton hands out pointers into it.
    static const QList<ToolbarButton> buttons = {
        {"cmdQuickRpt", "RPT", "VIEW QUICK REPORT", "",
         {QStringLiteral("mnuReports"), QStringLiteral("mnuStFees"), QStringLiteral("mnuTotalTransactionRpt")}},
        {"CmdChangeyear", "YEAR", "CHANGE THE YEAR", "", {}},
        {"cmdLock", "LOCK", "ENTRY DATE LOCK", "", {}},
        {"cmdApplication", "APPL", "NEW APPLICATION ENTRY", "mnuApplicationEntry",
         {QStringLiteral("mnuApplicationEntry"), QStringLiteral("mnuStudentEntry"), QStringLiteral("mnuStudentEntryHead")}},
        {"cmdStudentEntry", "STUDENT", "Student Entry", "MnuStudentDetailMaster",
         {QStringLiteral("mnuStudentEntry"), QStringLiteral("mnuStudentEntryHead")}},
        {"cmdFeescollection", "FEES", "Student Fees Collection Entry", "mnuStudentFeesCollection",
         {QStringLiteral("mnuStudentFeesCollection"), QStringLiteral("mnuTransaction")}},
        {"cmdOtherFeesCollection", "OTHERFEE", "Student Other Fees Collection Entry", "mnuOtherFeesCollection",
         {QStringLiteral("mnuOtherFeesCollection"), QStringLiteral("mnuTransaction")}},
        {"cmdBusComer", "BUS", "Bus Comer Entry", "mnuBusComer",
         {QStringLiteral("mnuBusComer"), QStringLiteral("mnuStudentAddtHead"), QStringLiteral("mnuStudentEntry")}},
        {"cmdActivityComer", "SPL", "Activity Comer Entry", "mnuActivityComerDetail",
         {QStringLiteral("mnuActivityComerDetail"), QStringLiteral("mnuStudentEntry"),
          QStringLiteral("mnuStudentAddtHead")}},
        {"cmdDayBookEntry", "DAYBOOK", "Day Book Entry", "mnuDayBookEntry",
         {QStringLiteral("mnuDayBookEntry"), QStringLiteral("mnuTransaction")}},
        {"cmdRelieve", "RELIEVE", "STUDENT TC ENTRY", "mnuStudentRelieveEntry",
         {QStringLiteral("mnuStudentRelieveEntry"), QStringLiteral("mnuStudentEntry"),
          QStringLiteral("mnuStudentEntryHead")}},
    };
    return buttons;
}

// ImageList1: the picture of each key, made from the style's standard pictures (built in where
// there are: ui/BuiltInIcons.h) when first asked
// for (the log-in window needs two of them, the main window's toolbar the rest).
QIcon standardImage(const QString& key)
{
    static const std::pair<const char*, QStyle::StandardPixmap> pictures[] = {
        {"RPT", QStyle::SP_FileDialogDetailedView}, {"YEAR", QStyle::SP_BrowserReload},
        {"LOCK", QStyle::SP_DialogApplyButton},     {"APPL", QStyle::SP_FileIcon},
        {"STUDENT", QStyle::SP_DirHomeIcon},        {"FEES", QStyle::SP_DialogSaveButton},
        {"OTHERFEE", QStyle::SP_DriveFDIcon},       {"BUS", QStyle::SP_DriveNetIcon},
        {"SPL", QStyle::SP_DesktopIcon},            {"DAYBOOK", QStyle::SP_FileDialogContentsView},
        {"RELIEVE", QStyle::SP_ArrowForward},       {"VIEW", QStyle::SP_FileDialogContentsView},
        {"EXCEL", QStyle::SP_FileDialogListView},   {"EXIT", QStyle::SP_DialogCloseButton},
        {"PRINT", QStyle::SP_ComputerIcon},         {"SAVE", QStyle::SP_DialogSaveButton},
        {"CANCEL", QStyle::SP_DialogCancelButton},  {"EDIT", QStyle::SP_FileDialogDetailedView},
        {"OK", QStyle::SP_DialogOkButton},
    };
    // Each picture is made once and then shared by later calls. A key missing from the table gives
    // an empty icon and is not remembered, so it is looked up again each time.
    static QHash<QString, QIcon> loaded;
    if (const auto it = loaded.constFind(key); it != loaded.constEnd())
        return *it;
    for (const auto& [name, pixmap] : pictures) {
        if (key == QLatin1String(name))
            return *loaded.insert(key, builtInIconStyle()->standardIcon(pixmap));
    }
    return QIcon();
}

// The pointer is into the static list and stays valid for the whole run. An unknown name gives
// null, which runToolbarEntry tests but the handlers that read menus directly do not, so their
// names must stay in the list.
const ToolbarButton* toolbarButton(const QString& name)
{
    for (const ToolbarButton& b : toolbarButtons()) {
        if (name == QLatin1String(b.name))
            return &b;
    }
    return nullptr;
}

// The heading: a long title is cut short with "..." on screen (text() keeps all of it) and
// never makes the main window wider.
class HeadingLabel : public QLabel {
public:
    using QLabel::QLabel;
    // A plain label asks for at least the width of its text, which would set a lower limit on the
    // window's width. Only the height is kept from the label's own hint.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect room = contentsRect();
        painter.setFont(font());
        painter.setPen(palette().color(foregroundRole()));
        // The cut is worked out anew at each paint from the present width, so widening the window
        // brings more of the title back without any change to text().
        painter.drawText(room, static_cast<int>(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
    }
};

// A control of a child window that an Alt+letter reaches: a button, a label's buddy, a group
// box or a tab.
struct MnemonicTarget {
    QWidget* widget;
    // The index of the tab to select when widget is a tab bar, and -1 for other controls.
    int tab;
};

// Null is allowed and gives false, which lets mnemonicTargets pass a label's buddy without first
// testing that it has one.
bool takesKeys(const QWidget* w) { return w && w->isVisible() && w->isEnabled(); }

// Collects the controls in root, at any depth, whose caption marks this key. Children that are
// windows of their own are skipped, as are hidden or disabled controls. A label stands for its
// buddy, so the buddy is the target and must be usable too. A tab bar can appear several times,
// once for each matching tab.
QList<MnemonicTarget> mnemonicTargets(QWidget* root, const QKeySequence& key)
{
    QList<MnemonicTarget> out;
    for (QWidget* c : root->findChildren<QWidget*>()) {
        if (c->isWindow() || !takesKeys(c))
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            if (QKeySequence::mnemonic(b->text()) == key)
                out.append({b, -1});
        } else if (auto* l = qobject_cast<QLabel*>(c)) {
            if (takesKeys(l->buddy()) && QKeySequence::mnemonic(l->text()) == key)
                out.append({l->buddy(), -1});
        } else if (auto* g = qobject_cast<QGroupBox*>(c)) {
            if (QKeySequence::mnemonic(g->title()) == key)
                out.append({g, -1});
        } else if (auto* t = qobject_cast<QTabBar*>(c)) {
            for (int i = 0; i < t->count(); ++i) {
                if (t->isTabEnabled(i) && t->isTabVisible(i) && QKeySequence::mnemonic(t->tabText(i)) == key)
                    out.append({t, i});
            }
        }
    }
    return out;
}

// Focuses the widget itself if it can take the focus, else its first usable descendant that the
// Tab key reaches. The focus chain is a ring through the whole window, so the walk stops at the
// first widget outside w; without that test it would run on into unrelated controls.
void focusWithin(QWidget* w)
{
    if (w->focusPolicy() != Qt::NoFocus) {
        w->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    for (QWidget* next = w->nextInFocusChain(); next && w->isAncestorOf(next); next = next->nextInFocusChain()) {
        if (takesKeys(next) && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::ShortcutFocusReason);
            return;
        }
    }
}

// One target is acted on as Qt acts on a mnemonic; several only take the focus in turn.
void activateMnemonic(const QList<MnemonicTarget>& targets)
{
    // The list must not be empty, since targets.first() is read below; eventFilter returns before
    // the call when nothing matched. With several targets the one after the focused one is chosen:
    // of three, focus in the last (index 2) gives (2 + 1) % 3 = 0, the first again. With the focus
    // elsewhere, next stays 0.
    if (targets.size() > 1) {
        const QWidget* focus = QApplication::focusWidget();
        qsizetype next = 0;
        for (qsizetype i = 0; i < targets.size(); ++i) {
            if (targets[i].widget == focus || targets[i].widget->isAncestorOf(focus))
                next = (i + 1) % targets.size();
        }
        focusWithin(targets[next].widget);
        return;
    }
    const MnemonicTarget& t = targets.first();
    if (auto* tabs = qobject_cast<QTabBar*>(t.widget)) {
        tabs->setCurrentIndex(t.tab);
    } else if (auto* b = qobject_cast<QAbstractButton*>(t.widget)) {
        // click() does not move the focus. Moving it first lets the field being left finish its
        // focus-out handling before the button's own work starts.
        if (b->focusPolicy() != Qt::NoFocus)
            b->setFocus(Qt::ShortcutFocusReason);
        b->click();
    } else if (auto* g = qobject_cast<QGroupBox*>(t.widget); g && g->isCheckable()) {
        g->setChecked(!g->isChecked());
    } else {
        focusWithin(t.widget);
    }
}

} // namespace

MDIVexaroEdu::MDIVexaroEdu(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIVexaroEdu"));
    gMainWindow = this;

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("MDIArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // buildToolbar makes its strip as a child of centralWidget(), so this has to come before it.
    setCentralWidget(central);

    buildMenus();
    buildToolbar();
    // The strip was made by buildToolbar and is found again by its object name; it goes above the
    // child window area, which takes the remaining height.
    layout->addWidget(findChild<QWidget*>(QStringLiteral("Picture1")));
    layout->addWidget(m_mdi, 1);
    buildStatusBar();

    // Needs lblHeading from buildToolbar and the fifth panel from buildStatusBar, so it can only
    // run after both. These parts and the hooks below refer to this window, which is why the
    // destructor takes them back.
    setMainWindowParts(lblHeading, m_panels[4]);
    setButtonImageProvider(standardImage);
    setBusyPointerHook([this](bool busy) {
        if (busy)
            setCursor(Qt::WaitCursor);
        else
            unsetCursor();
    });
    // Installed on the application, not on one widget, so that a key is seen before whichever
    // control has the focus gets it.
    qApp->installEventFilter(this);
}

// The shared parts and hooks are cleared only if this is still the current main window. Otherwise,
// destroying an older window would strip them from the newer one.
MDIVexaroEdu::~MDIVexaroEdu()
{
    if (gMainWindow == this) {
        gMainWindow = nullptr;
        setMainWindowParts(nullptr, nullptr);
        setButtonImageProvider({});
        setBusyPointerHook({});
    }
}

MDIVexaroEdu* MDIVexaroEdu::instance() { return gMainWindow; }

void MDIVexaroEdu::buildMenus()
{
    // Holds the latest head seen at each level, so the table must list a head before the items
    // under it. An item of level 3 goes into parents[2], the last level 2 head; an item of level 1
    // goes straight on the menu bar. With four slots, a head can be at level 3 at the deepest.
    QMenu* parents[4] = {nullptr, nullptr, nullptr, nullptr};
    for (const MenuItem& item : menuTable()) {
        const QString name = item.nameText();
        QMenu* parent = item.level > 1 ? parents[item.level - 1] : nullptr;
        QAction* action = nullptr;
        switch (item.kind) {
        case MenuKind::Head: {
            QMenu* menu = parent ? parent->addMenu(item.captionText()) : menuBar()->addMenu(item.captionText());
            menu->setObjectName(name);
            parents[item.level] = menu;
            m_menus.insert(name, menu);
            action = menu->menuAction();
            break;
        }
        case MenuKind::Separator:
            // There is no menu bar case here as there is for heads and entries: a separator in the
            // table has to stand at level 2 or deeper, under a head.
            action = parent->addSeparator();
            action->setText(item.captionText());
            break;
        case MenuKind::Entry:
            action = parent ? parent->addAction(item.captionText()) : menuBar()->addAction(item.captionText());
            if (*item.shortcut)
                action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
            // An entry's own action does not show that a head above it was hidden or disabled, so
            // the whole path is tested at the moment of the click.
            connect(action, &QAction::triggered, this, [this, name] {
                if (isReachable(name))
                    runEntry(name);
            });
            break;
        }
        action->setObjectName(name);
        // One action is added for each table row, so the position in m_items equals the row number
        // in menuTable(). isReachable depends on this; skipping a row here would make it test the
        // wrong actions.
        m_items.append(action);
        m_byName.insert(name, action);
    }
}

void MDIVexaroEdu::buildToolbar()
{
    auto* strip = new QWidget(centralWidget());
    strip->setObjectName(QStringLiteral("Picture1"));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(2, 2, 2, 2);
    QFont buttonFont(QStringLiteral("Verdana"), 8);
    buttonFont.setBold(true);
    auto makeButton = [&](const ToolbarButton& b) {
        auto* button = new QToolButton(strip);
        const QString name = QString::fromLatin1(b.name);
        button->setObjectName(name);
        button->setFont(buttonFont);
        button->setIcon(imageList1(QString::fromLatin1(b.picture)));
        button->setToolTip(QString::fromLatin1(b.tip));
        button->setIconSize(QSize(28, 28));
        m_buttons.insert(name, button);
        row->addWidget(button);
        return button;
    };
    const QList<ToolbarButton>& buttons = toolbarButtons();
    // The first three go in before the heading; the loop further down starts at 3 and adds the
    // others after it.
    for (int i = 0; i < 3; ++i)
        makeButton(buttons[i]);

    QFont labelFont(QStringLiteral("Calibri"), 14);
    labelFont.setBold(true);
    lblHeading = new HeadingLabel(strip);
    // Ignored makes the layout disregard the text's preferred width as well. Together with the
    // zero minimum width in HeadingLabel, the heading just takes whatever room the buttons leave.
    lblHeading->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    lblHeading->setFont(labelFont);
    lblHeading->setAlignment(Qt::AlignCenter);
    row->addWidget(lblHeading, 1);
    lblMarketingHead = new QLabel(strip);
    lblMarketingHead->setObjectName(QStringLiteral("lblMarketingHead"));
    lblMarketingHead->setFont(QFont(QStringLiteral("Calibri"), 10));
    row->addWidget(lblMarketingHead);
    for (int i = 3; i < buttons.size(); ++i)
        makeButton(buttons[i]);

    // value() gives null for a name that is not in m_buttons, so a misspelt name here leaves its
    // button without an effect.
    connect(m_buttons.value(QStringLiteral("cmdQuickRpt")), &QToolButton::clicked, this, &MDIVexaroEdu::cmdQuickRpt_Click);
    connect(m_buttons.value(QStringLiteral("CmdChangeyear")), &QToolButton::clicked, this, &MDIVexaroEdu::CmdChangeyear_Click);
    connect(m_buttons.value(QStringLiteral("cmdLock")), &QToolButton::clicked, this, &MDIVexaroEdu::cmdLock_Click);
    connect(m_buttons.value(QStringLiteral("cmdApplication")), &QToolButton::clicked, this, &MDIVexaroEdu::cmdApplication_Click);
    connect(m_buttons.value(QStringLiteral("cmdStudentEntry")), &QToolButton::clicked, this, &MDIVexaroEdu::cmdStudentEntry_Click);
    connect(m_buttons.value(QStringLiteral("cmdFeescollection")), &QToolButton::clicked, this, &MDIVexaroEdu::cmdFeescollection_Click);
    connect(m_buttons.value(QStringLiteral("cmdOtherFeesCollection")), &QToolButton::clicked, this,
            &MDIVexaroEdu::cmdOtherFeesCollection_Click);
    connect(m_buttons.value(QStringLiteral("cmdBusComer")), &QToolButton::clicked, this, &MDIVexaroEdu::cmdBusComer_Click);
    connect(m_buttons.value(QStringLiteral("cmdActivityComer")), &QToolButton::clicked, this, &MDIVexaroEdu::cmdActivityComer_Click);
    connect(m_buttons.value(QStringLiteral("cmdDayBookEntry")), &QToolButton::clicked, this, &MDIVexaroEdu::cmdDayBookEntry_Click);
    connect(m_buttons.value(QStringLiteral("cmdRelieve")), &QToolButton::clicked, this, &MDIVexaroEdu::cmdRelieve_Click);
}

void MDIVexaroEdu::buildStatusBar()
{
    SB1 = statusBar();
    SB1->setObjectName(QStringLiteral("SB1"));
    // The panels are numbered from 1 in their names and in panelText and setPanelText, but from 0
    // in m_panels: panel 5 is m_panels[4]. Only that last one stretches with the window.
    for (int i = 1; i <= 5; ++i) {
        auto* panel = new QLabel(SB1);
        panel->setObjectName(QStringLiteral("SB1Panel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setMinimumWidth(i == 5 ? 300 : 110);
        SB1->addPermanentWidget(panel, i == 5 ? 1 : 0);
        m_panels.append(panel);
    }
    // Panel 3 is a clock kept by the status bar itself.
    auto* clock = new QTimer(this);
    clock->setObjectName(QStringLiteral("SB1Clock"));
    auto tick = [this] { m_panels[2]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss"))); };
    connect(clock, &QTimer::timeout, this, tick);
    // Fills the clock at once; the timer's first tick comes only a second later.
    tick();
    clock->start(1000);
}

QString MDIVexaroEdu::panelText(int panel) const
{
    // Panel numbers start at 1. A number out of range reads as empty text here and is ignored by
    // setPanelText.
    return panel >= 1 && panel <= m_panels.size() ? m_panels[panel - 1]->text() : QString();
}

void MDIVexaroEdu::setPanelText(int panel, const QString& text)
{
    if (panel >= 1 && panel <= m_panels.size())
        m_panels[panel - 1]->setText(text);
}

QIcon MDIVexaroEdu::imageList1(const QString& key) const { return standardImage(key); }

// An unknown name gives null, as it does for subMenu and toolButton, so callers that use the
// result directly rely on the name being in the menu table.
QAction* MDIVexaroEdu::menuAction(const QString& name) const { return m_byName.value(name); }

QMenu* MDIVexaroEdu::subMenu(const QString& name) const { return m_menus.value(name); }

QToolButton* MDIVexaroEdu::toolButton(const QString& name) const { return m_buttons.value(name); }

bool MDIVexaroEdu::isReachable(const QString& name) const
{
    const MenuItem* item = findMenuItem(name);
    if (!item)
        return false;
    // Walk back through the table to each head above the item.
    const auto table = menuTable();
    // The row number comes from the distance between pointers, so findMenuItem must return an item
    // of the same table that menuTable() gives.
    int index = static_cast<int>(item - table.data());
    int level = item->level;
    for (int i = index; i >= 0; --i) {
        const MenuItem& it = table[i];
        // Only the item itself and the nearest head of each lower level count. For an entry of
        // level 3, the walk back passes over its siblings, tests the closest head of level 2, then
        // passes over everything until the head of level 1, and ends there. One hidden or disabled
        // action on that path makes the entry unreachable.
        if (i != index && !(it.kind == MenuKind::Head && it.level < level))
            continue;
        QAction* a = m_items.value(i);
        if (!a || !a->isVisible() || !a->isEnabled())
            return false;
        level = it.level;
        if (level == 1)
            break;
    }
    return true;
}

// ---- Start-up ----------------------------------------------------------------------------

QString MDIVexaroEdu::mainCaption(const QString& companyName, const QString& version, const QString& projectHead)
{
    return companyName + QStringLiteral("        Version : ") + version + QString(18, QLatin1Char(' ')) + projectHead;
}

namespace {
// A start-up step: a failure shows its message and ends the program.
void runStartUpStep(const std::function<void()>& step)
{
    try {
        step();
    } catch (const DbError& e) {
        // Database failures get their wording from failureMessage, other exceptions show their own
        // text. Both end the program with code 1, so the steps after a failed one do not run.
        msgError(failureMessage(e));
        endProgram(1);
    } catch (const std::exception& e) {
        msgError(QString::fromUtf8(e.what()));
        endProgram(1);
    }
}
} // namespace

// The order matters: the second half reads the user and the settings that the first half leaves in
// the globals.
void MDIVexaroEdu::MDIForm_Load()
{
    logInAtStartUp();
    finishStartUp();
}

QStringList MDIVexaroEdu::startUpSettingKeys()
{
    // logInAtStartUp reads its settings from the result for these keys alone. A key used there but
    // not listed here would silently get its default value.
    return {QStringLiteral("NetSave"), QStringLiteral("CLOUDSMSDB"), QStringLiteral("CLOUDSMSDBUN"),
            QStringLiteral("CLOUDSMSDBPWD"), QStringLiteral("CLOUDSMSUSERID"), QStringLiteral("CLOUDSMSPWD"),
            QStringLiteral("WORDFORMAT"), QStringLiteral("WOUserPassword")};
}

void MDIVexaroEdu::logInAtStartUp()
{
    ReadSettingsFile();
    if (!gMainWindow) {
        // no main window yet: the wait pointer of a start-up backup, the log-in window's pictures
        setBusyPointerHook([](bool) {});
        setButtonImageProvider(standardImage);
    }
    // The backup question is asked while the connection opened ahead is still opening; the
    // answer is acted on once it is open and the start-up settings are read. A connection that
    // fails still ends the program with its message.
    std::optional<bool> backUp;
    std::unique_ptr<frmLogin> login;
    if (mainConnectionOpeningAhead()) {
        // The log-in window (unused when the school has no log-in) is made while the window
        // system maps the question, else once it is answered.
        QTimer makeLogin;
        // A timer of 0 ms fires once events are being handled, which happens while the question
        // waits for its answer.
        makeLogin.setSingleShot(true);
        QObject::connect(&makeLogin, &QTimer::timeout, [&login] { login = frmLogin::makeAhead(); });
        makeLogin.start(0);
        backUp = askToBackUp();
        // Stopped so that a timeout still pending cannot make a second log-in window later. If the
        // question was answered before the timer fired, login is still empty and the window is
        // made now.
        makeLogin.stop();
        if (!login)
            login = frmLogin::makeAhead();
    }
    if (!OpenConnection())
        endProgram(1);
    // login is captured by reference because a std::function must be copyable and a unique_ptr is
    // not. That holds because the step runs to its end before login goes out of scope.
    runStartUpStep([backUp, &login] {
        InitOrdinalWords();
        // the start-up's settings in one round trip, read ahead where the connection opened
        const QHash<QString, QString> settings = GetAccessSettings(startUpSettingKeys());
        // Only an exact "Y" turns this on; a missing setting counts as "N".
        gNetSave = settings.value(QStringLiteral("NetSave"), QStringLiteral("N")) == QLatin1String("Y");
        gSmsServer = settings.value(QStringLiteral("CLOUDSMSDB"));
        gSmsDbUser = settings.value(QStringLiteral("CLOUDSMSDBUN"));
        gSmsDbPassword = settings.value(QStringLiteral("CLOUDSMSDBPWD"));
        gSmsAccountId = settings.value(QStringLiteral("CLOUDSMSUSERID"));
        gSmsAccountPassword = settings.value(QStringLiteral("CLOUDSMSPWD"));
        gWordFormat = settings.value(QStringLiteral("WORDFORMAT"), QStringLiteral("1"));

        // backUp has three states. Unset means the question was not asked ahead, and
        // BackupDatabase(0) is called; true passes 6, the same value mnuExit_Click passes after a
        // Yes; false makes no backup.
        if (!backUp)
            BackupDatabase(0);
        else if (*backUp)
            BackupDatabase(6);

        // Cleared before either branch. The branch without a log-in does not set it again, so
        // there the fixed user below is named but not marked as authenticated.
        setUserAuthenticated(false);
        if (settings.value(QStringLiteral("WOUserPassword"), QStringLiteral("N")) == QLatin1String("N")) {
            runLoginMadeAhead(std::move(login));
        } else {
            gUserId = QStringLiteral("1");
            gUserName = QStringLiteral("Admin");
            gCanAdd = gCanEdit = gCanView = gCanDelete = gCanPrint = gCanDiscount = gCanLockDates = false;
        }
    });
}

void MDIVexaroEdu::finishStartUp()
{
    runStartUpStep([this] {
        // An SMS database that cannot be opened leaves SMS off.
        OpenSmsConnection();
        // Comes before the captions and panels because they show the chosen year. It returns only
        // when a working year is set; otherwise it ends the program.
        chooseWorkingYear(true);

        LoadGroupLevelFlags();
        SetUserEntryModules();
        LoadUserColors();
        RefreshMainCaption();
        refreshStatusPanels();

        // The free-query window is for the signed-in built-in administrator only.
        QAction* adminUse = menuAction(QStringLiteral("mnuAdminUse"));
        adminUse->setVisible(isAuthenticatedAdministrator());
        adminUse->setEnabled(isAuthenticatedAdministrator());

        if (GetAccessSetting(QStringLiteral("WOUserPassword"), QStringLiteral("N")) == QLatin1String("Y"))
            mnuStudentFeesCollection_Click();

        const QString version = QStringLiteral(VX_VERSION);
        // A difference from the stored version only shows the message; the start-up goes on.
        if (GetAccessSetting(QStringLiteral("Version"), QStringLiteral("1.0.0")) != version)
            msgInfo(QStringLiteral("Version is Not Match Call Administrator"));

        setWindowTitle(mainCaption(gCompanyName, version, GetAccessSetting(QStringLiteral("ProjectHead"), kProjectHeadDefault)));

        // This is the one button that is hidden. The others stay on the toolbar and do nothing
        // when their menus are not visible.
        if (!menuAction(QStringLiteral("MnuStudentDetailMaster"))->isVisible())
            m_buttons.value(QStringLiteral("cmdStudentEntry"))->hide();

        lblMarketingHead->setText(GetAccessSetting(QStringLiteral("MARKETINGHEAD"), kMarketingHeadDefault));
    });
}

namespace {
bool anyStudyYear() { return queryValue(gConn(), QStringLiteral("select 1 from StudyYear limit 1")).isValid(); }
} // namespace

void MDIVexaroEdu::chooseWorkingYear(bool atStartUp)
{
    // Cleared so that a year id found after the window closes can only come from a choice made in
    // this start-up. A later change of year leaves the present values in place when the window
    // opens.
    if (atStartUp) {
        gStudyYearId.clear();
        gStudyYearName.clear();
    }
    // Without any year the list would be an empty box: the user is told at once instead.
    if (!atStartUp || anyStudyYear())
        showYearWindow();
    // A change of year during work ends here whatever was chosen; the steps below, which may end
    // the program, are for start-up only.
    if (!atStartUp || !gStudyYearId.isEmpty())
        return;
    // No working year: the program does not go on without one. A user with the study-year
    // entry may create one here (a fresh installation has no year yet), then choose it.
    msgInfo(QStringLiteral("Please Create the Study Year"));
    // The right is settled here because frmStudyYear is opened with CheckedByCaller, which leaves
    // the check to this method.
    const bool mayCreate = isAuthenticatedAdministrator()
        || userMenusInclude(gConn(), gUserId.trimmed().toInt(), QStringLiteral("mnuStudyYear"));
    // The database is asked again after the window closes, since opening it does not mean that a
    // year was saved. Without one, or if no year is chosen in the second list, the program ends
    // below.
    if (mayCreate && runWindowModal(QStringLiteral("frmStudyYear"), WindowAccess::CheckedByCaller) && anyStudyYear()) {
        showYearWindow();
        if (!gStudyYearId.isEmpty())
            return;
    }
    endProgram(1);
}

void MDIVexaroEdu::refreshStatusPanels()
{
    // Panel 3 is left out because the clock timer writes it.
    setPanelText(1, gUserName);
    setPanelText(2, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    setPanelText(4, gStudyYearName);
}

// ---- Menu entries ------------------------------------------------------------------------

void MDIVexaroEdu::runEntry(const QString& name)
{
    // Names that are not entries, such as heads and separators, are ignored. Whether the menus
    // allow the entry is not tested here: the menu click does it with isReachable and the toolbar
    // with allVisible, so a new caller has to do the same.
    const MenuItem* item = findMenuItem(name);
    if (!item || item->kind != MenuKind::Entry)
        return;
    if (name == QLatin1String("mnuExit")) {
        mnuExit_Click();
        return;
    }
    if (name == QLatin1String("mnuFormColor")) {
        mnuFormColor_Click();
        return;
    }
    if (name == QLatin1String("mnuStudentFeesCollection")) {
        mnuStudentFeesCollection_Click();
        return;
    }
    // Hiding the action in finishStartUp covers only the menu; this test holds for any caller of
    // runEntry.
    if (name == QLatin1String("mnuAdminUse") && !isAuthenticatedAdministrator()) {
        msgInfo(QStringLiteral("Access Denied"));
        return;
    }
    // An entry without a heading in the table leaves the previous heading on screen.
    if (item->heading)
        setMainHeading(QString::fromLatin1(item->heading));
    showWindow(QString::fromLatin1(item->window), WindowAccess::CheckedByCaller);
}

void MDIVexaroEdu::mnuStudentFeesCollection_Click()
{
    setMainHeading(QStringLiteral("Student Fees Collection"));
    QString window = QStringLiteral("frmAllFeesCollection");
    try {
        // A missing setting counts as "N" and opens the window named by kSchoolFeesWindow; only
        // "Y" keeps frmAllFeesCollection.
        if (GetAccessSetting(QStringLiteral("AllCollection"), QStringLiteral("N")) != QLatin1String("Y"))
            window = QString::fromLatin1(kSchoolFeesWindow);
    } catch (const DbError& e) {
        msgError(failureMessage(e));
        return;
    }
    showWindow(window, WindowAccess::CheckedByCaller);
}

void MDIVexaroEdu::mnuExit_Click()
{
    const auto answer = msgAsk(QStringLiteral("Close With Backup => yes \n With Out Backup => No"),
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    // Cancel keeps the program running. No skips the backup and ends with code 0; after a Yes, a
    // failed backup shows its message and ends with code 1.
    if (answer == QMessageBox::Cancel)
        return;
    if (answer == QMessageBox::Yes) {
        try {
            BackupDatabase(6);
        } catch (const DbError& e) {
            msgError(failureMessage(e));
            endProgram(1);
        }
    }
    endProgram(0);
}

void MDIVexaroEdu::mnuFormColor_Click() { getCommColor(colourDialog()); }

QColorDialog* MDIVexaroEdu::colourDialog()
{
    // Made at first use and then kept, with this window as its owner, so the back colour and the
    // font colour are picked in the same dialog.
    if (!CommonDialog1) {
        CommonDialog1 = new QColorDialog(this);
        CommonDialog1->setObjectName(QStringLiteral("CommonDialog1"));
        CommonDialog1->setOption(QColorDialog::DontUseNativeDialog);
        CommonDialog1->setCurrentColor(Qt::black);
    }
    return CommonDialog1;
}

void MDIVexaroEdu::saveUserColor(UserColor which, const QString& question)
{
    if (execModal(colourDialog()) == QDialog::Accepted)
        m_commColor = colourDialog()->selectedColor();
    if (msgAsk(question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return;
    try {
        // The shell:: prefix is needed because this method has the same name as the free function
        // and would hide it.
        shell::saveUserColor(gConn(), school::sessionContext(), gUserId.toInt(), which, colorText(m_commColor));
        LoadUserColors();
    } catch (const DbError& e) {
        msgError(failureMessage(e));
    }
}

void MDIVexaroEdu::getCommColor(QColorDialog* dialog)
{
    // The argument is not needed: saveUserColor gets the same dialog from colourDialog(). Back and
    // font colours are asked for and saved one after the other, each with its own question.
    Q_UNUSED(dialog);
    saveUserColor(UserColor::Back, QStringLiteral("Do U want to Save this Form Back Color?"));
    saveUserColor(UserColor::Font, QStringLiteral("Do U want to Save this Form Font Color?"));
}

void MDIVexaroEdu::closeEvent(QCloseEvent* event)
{
    // The child windows close first, each with its own closing step.
    m_mdi->closeAllSubWindows();
    closeOpenWindows();
    event->accept();
    MDIForm_Unload();
}

bool MDIVexaroEdu::eventFilter(QObject* watched, QEvent* event)
{
    // The filter sees every event of the application, so anything that is not a key event is
    // passed on before more work is done.
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    const int k = keyEvent->key();
    const bool letter = (k >= Qt::Key_A && k <= Qt::Key_Z) || (k >= Qt::Key_0 && k <= Qt::Key_9);
    auto* w = qobject_cast<QWidget*>(watched);
    QMdiSubWindow* sub = m_mdi->activeSubWindow();
    // The keypad flag is masked out so that Alt with a keypad digit counts like the same digit on
    // the main row. The other tests limit this to controls inside the active child window; dialogs
    // and the toolbar keep Qt's normal handling.
    if (!letter || (keyEvent->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier || !w || w->window() != this
        || !sub || (sub != w && !sub->isAncestorOf(w)))
        return QMainWindow::eventFilter(watched, event);
    const QKeySequence key(QKeyCombination(Qt::AltModifier, Qt::Key(k)));
    // Only letters that a visible, enabled title on the menu bar also uses are handled here. For
    // other letters no such clash exists, and Qt's own mnemonics do the work.
    bool menuUsesIt = false;
    for (QAction* a : menuBar()->actions())
        menuUsesIt = menuUsesIt || (a->isVisible() && a->isEnabled() && QKeySequence::mnemonic(a->text()) == key);
    QWidget* window = windowOf(sub);
    if (!menuUsesIt || !window)
        return QMainWindow::eventFilter(watched, event);
    const QList<MnemonicTarget> targets = mnemonicTargets(window, key);
    if (targets.isEmpty())
        return QMainWindow::eventFilter(watched, event);
    // The override keeps the key from the menu's shortcut; the key press then acts here.
    event->accept();
    // One key press can arrive twice, first as ShortcutOverride and then as KeyPress. If a menu
    // title and a button "&Save" both use Alt+S, accepting the override stops the menu from
    // opening, and the KeyPress that follows clicks the button. Acting on both events would click
    // it twice.
    if (event->type() == QEvent::KeyPress)
        activateMnemonic(targets);
    return true;
}

// quit() only asks the event loop to end, so closeEvent still returns normally after this call.
void MDIVexaroEdu::MDIForm_Unload() { QCoreApplication::quit(); }

// ---- Toolbar -----------------------------------------------------------------------------

bool MDIVexaroEdu::allVisible(const QStringList& menus) const
{
    // An empty list gives true, and a name missing from the menu table gives false. Only
    // visibility counts here, while isReachable also requires the actions to be enabled.
    for (const QString& m : menus) {
        QAction* a = menuAction(m);
        if (!a || !a->isVisible())
            return false;
    }
    return true;
}

void MDIVexaroEdu::runToolbarEntry(const QString& button, const QStringList& menus)
{
    const ToolbarButton* b = toolbarButton(button);
    if (!b || !allVisible(menus))
        return;
    runEntry(QString::fromLatin1(b->entry));
}

void MDIVexaroEdu::cmdQuickRpt_Click()
{
    // This window has no menu entry in the button table, so it is opened directly instead of
    // through runEntry, under the same visibility rule.
    if (allVisible(toolbarButton(QStringLiteral("cmdQuickRpt"))->menus))
        showWindow(QStringLiteral("frmStudentIndFeesDet"), WindowAccess::CheckedByCaller);
}

void MDIVexaroEdu::CmdChangeyear_Click()
{
    // The panels are refreshed afterwards because panel 4 still shows the name of the earlier
    // year.
    chooseWorkingYear(false);
    refreshStatusPanels();
}

void MDIVexaroEdu::cmdLock_Click()
{
    if (msgAsk(QStringLiteral("Do You want Lock Today Date"), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    try {
        // The school:: prefix picks the function that takes the connection and the session
        // context, not the one of the same name in shell. The date is today's date on this
        // workstation.
        school::lockEntryDate(gConn(), school::sessionContext(), QDate::currentDate());
    } catch (const DbError& e) {
        msgError(failureMessage(e));
    }
}

// The one name becomes the method's name, with _Click added, and the text looked up in the button
// list. It must therefore match a name in toolbarButtons() exactly, since the result of the lookup
// is used without a null test.
#define VX_TOOLBAR_ENTRY(handler)                                                                 \
    void MDIVexaroEdu::handler##_Click()                                                          \
    {                                                                                             \
        runToolbarEntry(QStringLiteral(#handler), toolbarButton(QStringLiteral(#handler))->menus); \
    }
VX_TOOLBAR_ENTRY(cmdApplication)
VX_TOOLBAR_ENTRY(cmdStudentEntry)
VX_TOOLBAR_ENTRY(cmdFeescollection)
VX_TOOLBAR_ENTRY(cmdOtherFeesCollection)
VX_TOOLBAR_ENTRY(cmdBusComer)
VX_TOOLBAR_ENTRY(cmdActivityComer)
VX_TOOLBAR_ENTRY(cmdDayBookEntry)
VX_TOOLBAR_ENTRY(cmdRelieve)
#undef VX_TOOLBAR_ENTRY

} // namespace vx::shell
