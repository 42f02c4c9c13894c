/*
 * Builds a check-box tree from the main window's menu and turns its ticks into one user's stored
 * menu rows and back. The constructor fills the tree once from the menu catalogue and the live
 * actions; cmdView_Click then loads a user's rows as ticks, and cmdSave_Click gathers the ticked
 * leaves under a user's id. Both look the user up from the combo text at the moment of the click.
 * The nodes are shared through m_nodes, and m_internal is raised around changes made by code so
 * that the itemChanged handler reacts to the user's own ticks.
 */
#include "shell/frmUserMenuSetting.h"
#include "db/RowFragments.h"
#include "shell/AdminServices.h"
#include "ui/Session.h"
#include "db/Connection.h"

#include "core/Globals.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/FormUtils.h"
#include "db/Sql.h"
#include "ui/Styling.h"
#include "shell/MDIVexaroEdu.h"
#include "shell/UserMenus.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vx::shell {

namespace {
constexpr int kKeyRole = Qt::UserRole;
// The caption given at build time, kept apart from the shown text so that cmdView_Click can undo a
// name stored for the user viewed before.
constexpr int kBuiltTextRole = Qt::UserRole + 1;
constexpr int kPictureRole = Qt::UserRole + 2;
} // namespace

QString nodeText(const QString& caption)
{
    if (caption.toUpper() == QLatin1String("E&XIT"))
        return caption;
    // QString::remove edits in place, so it works on a copy; "&Fees" becomes "Fees".
    QString t = caption;
    return t.remove(QLatin1Char('&'));
}

frmUserMenuSetting::frmUserMenuSetting(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmUserMenuSetting"));
    setWindowTitle(QStringLiteral("User Wise Access Level Setting"));

    auto* label = new QLabel(QStringLiteral("User Name"), this);
    label->setObjectName(QStringLiteral("lblUserName"));
    cboUser = new QComboBox(this);
    cboUser->setObjectName(QStringLiteral("cboUser"));
    cboUser->setEditable(true);
    cboUser->setInsertPolicy(QComboBox::NoInsert);
    cmdView = new QPushButton(QStringLiteral("&View"), this);
    cmdView->setObjectName(QStringLiteral("cmdView"));
    cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    CmdExit = new QPushButton(QStringLiteral("Exit"), this);
    CmdExit->setObjectName(QStringLiteral("CmdExit"));
    TreRights = new QTreeWidget(this);
    TreRights->setObjectName(QStringLiteral("TreRights"));
    TreRights->setHeaderHidden(true);
    // Disabled until cmdView_Click, so no tick can be set by hand before a user has been asked
    // for.
    TreRights->setEnabled(false);
    TreRights->installEventFilter(this);

    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(cboUser, 1);
    top->addWidget(cmdView);
    top->addWidget(cmdSave);
    top->addWidget(CmdExit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(TreRights, 1);

    connect(cmdView, &QPushButton::clicked, this, &frmUserMenuSetting::cmdView_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmUserMenuSetting::cmdSave_Click);
    connect(CmdExit, &QPushButton::clicked, this, &frmUserMenuSetting::CmdExit_Click);
    // A change to an item's text or icon raises itemChanged just as a tick does, so m_internal is
    // needed to tell the user's tick from the code's own writes.
    connect(TreRights, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        if (!m_internal)
            TreRights_NodeCheck(item);
    });

    ApplyFormStyle(this);

    // An empty catalogue ends the constructor here, before the user list is filled, and loaded()
    // stays false.
    const QList<CatalogueRow> catalogue = readMenuCatalogue();
    if (catalogue.isEmpty())
        return;
    for (const CatalogueRow& r : catalogue)
        m_heads << r.menuId;

    MDIVexaroEdu* main = MDIVexaroEdu::instance();
    const QList<QAction*> items = main ? main->menuItems() : QList<QAction*>();
    m_internal = true;

    // Heads as the main window shows them.
    int c = 0;
    // One cursor walks the catalogue while the actions pass by, so both must be in the same order:
    // c moves on only at a match, and a catalogue row without an action keeps the rows after it
    // from being compared.
    for (QAction* a : items) {
        if (c >= catalogue.size())
            break;
        const CatalogueRow& row = catalogue[c];
        if (!sameName(row.menuId, a->objectName()))
            continue;
        if (a->isVisible()) {
            // A row that names itself as its head becomes a top-level node. Another row goes under
            // its head, and is dropped if that head got no node, for instance because it is
            // hidden.
            if (!sameName(row.menuId, row.headId)) {
                if (QTreeWidgetItem* parentNode = node(row.headId))
                    addNode(parentNode, a->objectName(), a->text());
            } else {
                addNode(nullptr, row.menuId, nodeText(a->text()));
            }
        }
        ++c;
    }

    // Entries under visible heads.
    const int n = m_heads.size();
    // The empty name in front makes heads[i] the next head and heads[i - 1] the current one. With
    // heads A and B the list is "", A, B, "": at A, i becomes 2 and entries go under A; at B it
    // becomes 3, which is n + 1, and the entries after B are skipped.
    QStringList heads{QString()};
    heads << m_heads << QString();
    bool headVisible = false;
    int i = 1;
    for (QAction* a : items) {
        const QString name = a->objectName();
        if (sameName(name, heads[i])) {
            headVisible = a->isVisible();
            ++i;
            continue;
        }
        if (sameName(name, heads[i - 1]) || i >= n + 1 || a->text() == QLatin1String("-") || !a->isVisible()
            || !headVisible)
            continue;
        if (QTreeWidgetItem* parentNode = node(heads[i - 1]))
            addNode(parentNode, name, nodeText(a->text()));
    }
    m_internal = false;
    TreRights->expandToDepth(0);

    QSqlQuery q = runQuery(QStringLiteral("select Username from userMaster where ") + activeRow() + QStringLiteral(" "
                                          "and userid <> 999 order by userid"));
    FillComboFromRecordset(cboUser, q, 0, -1);
    m_loaded = true;
    resize(520, 600);
}

// The item is already in the tree when its data is written, so the writes raise itemChanged; the
// constructor holds m_internal up while it calls this. Picture 1 gives the plain icon, which stays
// until a tick is set or cleared by hand.
QTreeWidgetItem* frmUserMenuSetting::addNode(QTreeWidgetItem* parent, const QString& key, const QString& text)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreRights);
    item->setText(0, text);
    item->setData(0, kKeyRole, key);
    item->setData(0, kBuiltTextRole, text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    setPicture(item, 1);
    m_nodes.append(item);
    return item;
}

// Maps 7 to the apply icon, 6 to the cancel icon and anything else to the file icon. Both writes
// raise itemChanged, so callers keep m_internal up.
void frmUserMenuSetting::setPicture(QTreeWidgetItem* node, int picture)
{
    node->setData(0, kPictureRole, picture);
    const QStyle::StandardPixmap pixmap = picture == 7   ? QStyle::SP_DialogApplyButton
                                          : picture == 6 ? QStyle::SP_DialogCancelButton
                                                         : QStyle::SP_FileIcon;
    node->setIcon(0, style()->standardIcon(pixmap));
}

QString frmUserMenuSetting::nodeKey(const QTreeWidgetItem* node) { return node->data(0, kKeyRole).toString(); }

// Searches in the order of adding and returns the first match, or nullptr, which the constructor
// uses to skip entries whose head has no node.
QTreeWidgetItem* frmUserMenuSetting::node(const QString& key) const
{
    for (QTreeWidgetItem* n : m_nodes) {
        if (sameName(nodeKey(n), key))
            return n;
    }
    return nullptr;
}

bool frmUserMenuSetting::isHead(const QString& key) const { return m_heads.contains(key); }

// Callers treat any negative result as no user. A DbError is not turned into -1 but passes through
// to the two callers, which both catch it.
int frmUserMenuSetting::findUser()
{
    const QVariant id = queryValue(gConn(), QStringLiteral("select userid from usermaster where username = ?"),
                                   {cboUser->currentText()});
    if (!id.isValid()) {
        msgInfo(QStringLiteral("Pls Enter the Valid User Name"));
        return -1;
    }
    return id.toInt();
}

void frmUserMenuSetting::cmdView_Click()
{
    if (cboUser->currentText().isEmpty()) {
        msgInfo(QStringLiteral("Pls Select The User Name"));
        return;
    }
    TreRights->setEnabled(true);
    try {
        const int userId = findUser();
        if (userId < 0)
            return;
        // Read before anything is cleared, so a failed read leaves the ticks as they were.
        const QList<UserMenuRow> rows = readUserMenuRows(userId);
        m_internal = true;
        for (QTreeWidgetItem* n : m_nodes) {
            n->setCheckState(0, Qt::Unchecked);
            n->setText(0, n->data(0, kBuiltTextRole).toString());
        }
        for (QTreeWidgetItem* n : m_nodes) {
            // The loop does not stop at a match, so with two rows for one key the last non-empty
            // name is shown. That text is what cmdSave_Click stores again, so a user's own name
            // for an entry survives viewing and saving.
            for (const UserMenuRow& r : rows) {
                if (r.menuId != nodeKey(n))
                    continue;
                n->setCheckState(0, Qt::Checked);
                if (!r.menuName.isEmpty())
                    n->setText(0, r.menuName);
            }
        }
        // Saving stores leaves only, so a parent's tick is worked out here from its ticked
        // children.
        for (QTreeWidgetItem* n : m_nodes) {
            if (n->checkState(0) == Qt::Checked && n->parent())
                n->parent()->setCheckState(0, Qt::Checked);
        }
        m_internal = false;
    } catch (const DbError& e) {
        // Without this reset, ticks made by the user after a failure would be ignored.
        m_internal = false;
        msgError(failureMessage(e));
        return;
    }
    TreRights->setFocus();
}

// Passes a head's new state down the tree; a plain entry changes just its own icon and leaves its
// head's tick alone.
void frmUserMenuSetting::TreRights_NodeCheck(QTreeWidgetItem* node)
{
    m_internal = true;
    const QString key = nodeKey(node);
    if (isHead(key))
        cascade(node, key);
    setPicture(node, node->checkState(0) == Qt::Checked ? 7 : 6);
    m_internal = false;
}

// Copies n's state to the nodes whose parent has headKey, then calls itself for each child that is
// a head: ticking A, with sub-head B and entry X under B, ticks B and then X. headKey must be n's
// own key; with another key nothing happens.
void frmUserMenuSetting::cascade(QTreeWidgetItem* n, const QString& headKey)
{
    if (headKey != nodeKey(n))
        return;
    const Qt::CheckState state = n->checkState(0);
    const int picture = state == Qt::Checked ? 7 : 6;
    if (n->childCount() > 0) {
        for (QTreeWidgetItem* c : m_nodes) {
            if (!c->parent() || nodeKey(c->parent()) != headKey)
                continue;
            c->setCheckState(0, state);
            setPicture(c, picture);
            if (isHead(nodeKey(c)))
                cascade(c, nodeKey(c));
        }
    }
    setPicture(n, picture);
}

void frmUserMenuSetting::cmdSave_Click()
{
    if (cboUser->currentText().isEmpty()) {
        msgInfo(QStringLiteral("Pls Enter The User Name"));
        return;
    }
    int userId = -1;
    try {
        // The name is looked up again here, so ticks viewed for one user and saved after another
        // name is chosen go to that other user.
        userId = findUser();
    } catch (const DbError& e) {
        msgError(failureMessage(e));
        return;
    }
    if (userId < 0)
        return;
    QList<UserMenuRow> rows;
    for (QTreeWidgetItem* n : m_nodes) {
        // A head whose entries are all hidden here has no parent key to store under.
        if (n->childCount() > 0 || n->checkState(0) != Qt::Checked || !n->parent()
            || nodeKey(n).toUpper() == QLatin1String("MNUEXIT"))
            continue;
        // With X ticked under head A, the row is X's key, its shown text and A's key.
        rows.append({nodeKey(n), n->text(0), nodeKey(n->parent())});
    }
    if (!OpenConnection())
        return;
    const bool saved = runShowingErrors([&] { saveUserMenus(userId, rows); });
    if (!saved)
        return;
    msgInfo(QStringLiteral("User Access Level Updated"));
    cboUser->setFocus();
    TreRights->update();
}

void frmUserMenuSetting::CmdExit_Click() { close(); }

// Runs for the Exit button too, since CmdExit_Click goes through close().
void frmUserMenuSetting::closeEvent(QCloseEvent* event)
{
    RefreshMainCaption();
    QWidget::closeEvent(event);
}

// Esc in the tree moves on to Save; returning true keeps the key from the tree itself.
bool frmUserMenuSetting::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == TreRights && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        cmdSave->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::shell
