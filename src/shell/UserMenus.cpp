/*
 * Decides which menu items a user sees, from the heads in MenuHead and the user's rows in
 * UserMenu. RebuildUserMenus writes a full set of rows from the current menu; SetUserEntryModules
 * reads the rows back and shows, hides and renames the main window's actions, rebuilding first
 * where rows are needed. Both walk the menu items and the catalogue side by side with one index,
 * so the DispNo order of MenuHead must follow the order of the heads in the menu.
 */
#include "shell/UserMenus.h"

#include "core/Globals.h"
#include "ui/Messages.h"
#include "core/Program.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "shell/MDIVexaroEdu.h"
#include "shell/MenuTable.h"

#include <QAction>
#include <QSet>
#include "school/SessionContext.h"
#include "db/Connection.h"

namespace vx::shell {

namespace {

// One menu item as the per-user procedures see it.
struct Item {
    QString name;
    QString caption;
};

// Captions come from the live actions when there is a main window, so a rebuild stores texts that
// SetUserEntryModules has already changed. Without a main window the fixed menu table serves.
QList<Item> currentItems()
{
    QList<Item> items;
    if (MDIVexaroEdu* main = MDIVexaroEdu::instance()) {
        for (QAction* a : main->menuItems())
            items.append({a->objectName(), a->text()});
    } else {
        for (const MenuItem& m : menuTable())
            items.append({m.nameText(), m.captionText()});
    }
    return items;
}

bool isSeparatorCaption(const QString& caption) { return caption == QLatin1String("-"); }

} // namespace

QList<CatalogueRow> readMenuCatalogue(QSqlDatabase db)
{
    QList<CatalogueRow> rows;
    QSqlQuery q = execQuery(db, QStringLiteral("select Menuid, Headid from MenuHead order by DispNo"));
    while (nextRow(q))
        rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}

QList<UserMenuRow> readUserMenuRows(QSqlDatabase db, int userId)
{
    QList<UserMenuRow> rows;
    QSqlQuery q = execQuery(db, QStringLiteral("select Menuid, MenuName, Parentmenuid from UserMenu where Userid = ?"), {userId});
    while (nextRow(q))
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return rows;
}

bool userMenuTableExists(QSqlDatabase db)
{
    // to_regclass gives null for an unknown table where a plain select would fail. The name is in
    // lower case because PostgreSQL folds unquoted names that way.
    return queryValue(db, QStringLiteral("select to_regclass('usermenu') is not null")).toBool();
}

bool userMenusInclude(QSqlDatabase db, int userId, const QString& menuId)
{
    if (!userMenuTableExists(db))
        return true;
    return queryValue(db,
                      QStringLiteral("select exists (select 1 from UserMenu where Userid = ? and Menuid = ?) "
                                     "or not exists (select 1 from UserMenu where Userid = ?)"),
                      {userId, menuId, userId})
        .toBool();
}

void RebuildUserMenus(QSqlDatabase db, const school::SessionContext& session, int userId)
{
    const QList<CatalogueRow> catalogue = readMenuCatalogue(db);
    // Inside a transaction that is already open, commit and rollback stay with whoever began it.
    const bool ownTransaction = !gInTrans && db.transaction();
    try {
        executeLogged(db, QStringLiteral("Delete from UserMenu where Userid = ?"), {userId}, session.logStatements);
        if (!catalogue.isEmpty()) {
            // Heads H[1..n] and an empty H[n+1]; H[0] stands before the first head.
            QStringList heads{QString()};
            for (const CatalogueRow& r : catalogue)
                heads << r.menuId;
            // The closing empty name keeps heads[i] in range once i has reached n + 1.
            heads << QString();
            const int n = catalogue.size();
            int i = 1;
            for (const Item& item : currentItems()) {
                // i is the next head expected, so heads[i - 1] is the one the item stands under.
                // With heads A and B and the items A, x, B: A moves i to 2, x is stored under
                // heads[1] = A, and B moves i to 3, past n = 2, after which no row is written. A
                // head out of catalogue order would not be matched here and would be stored as an
                // entry.
                if (i <= n && sameName(item.name, heads[i]))
                    ++i;
                if (!sameName(item.name, heads[i]) && !sameName(item.name, heads[i - 1]) && i <= n
                    && !isSeparatorCaption(item.caption)) {
                    executeLogged(db, QStringLiteral("Insert Into userMenu(userid, Menuid, MenuName, ParentMenuid) values (?, ?, ?, ?)"), {userId, item.name, item.caption, heads[i - 1]}, session.logStatements);
                }
            }
        }
        // A failed commit throws into the handler below, so the delete is rolled back too and the
        // user keeps the old rows.
        if (ownTransaction && !db.commit())
            throw DbError::from(db);
    } catch (...) {
        if (ownTransaction)
            db.rollback();
        throw;
    }
}

// A failed read or rebuild is thrown on: start-up shows it and ends, and no menu is granted.
void MDIVexaroEdu::SetUserEntryModules()
{
    QSqlDatabase db = gConn();
    const school::SessionContext session = school::sessionContext();
    if (!userMenuTableExists(db)) {
        msgInfo(QStringLiteral("Please Run The Installation"));
        return;
    }

    const int userId = gUserId.trimmed().toInt();
    // Each user's rows are rebuilt at most once per start-up.
    QSet<int> rebuilt;
    auto rebuild = [&rebuilt, db, &session](int id) {
        // The false answer also ends the loop below: a further pass needs a fresh rebuild, so a
        // menu that stays empty cannot keep it running.
        if (rebuilt.contains(id))
            return false;
        rebuilt.insert(id);
        RebuildUserMenus(db, session, id);
        return true;
    };

    if (!queryValue(db, QStringLiteral("select 1 from userMenu where userid = 999")).isValid())
        rebuild(999);
    // User 999 gets new rows at each log-in, so items added to the menu appear without any edit of
    // UserMenu.
    if (userId == 999)
        rebuild(999);

    for (;;) {
        const QList<CatalogueRow> catalogue = readMenuCatalogue(db);
        if (catalogue.isEmpty()) {
            close();
            endProgram(1);
        }
        // Read anew on each pass, since a rebuild has just replaced the rows.
        const QList<UserMenuRow> rows = readUserMenuRows(db, userId);

        const int n = catalogue.size();
        QStringList heads{QString()};
        for (const CatalogueRow& r : catalogue)
            heads << r.menuId;
        heads << QString();
        QList<bool> shown(n + 2, false);

        // Heads: shown when the user has an entry under the head or, for a top-level head,
        // under one of its second-level heads.
        auto headGranted = [&](const QString& name) {
            for (const CatalogueRow& c : catalogue) {
                // Only one step of Headid is followed: an entry under a third-level head shows
                // that head and its parent, but not the top-level head above them.
                if (!sameName(c.menuId, name) && !sameName(c.headId, name))
                    continue;
                for (const UserMenuRow& r : rows) {
                    if (sameName(r.parentMenuId, c.menuId))
                        return true;
                }
            }
            return false;
        };
        int i = 1;
        for (QAction* a : m_items) {
            if (i <= n && sameName(a->objectName(), heads[i])) {
                const bool granted = headGranted(a->objectName());
                a->setVisible(granted);
                a->setEnabled(granted);
                shown[i] = granted;
                ++i;
            }
        }

        // Entries under a shown head: visible when the user has a row, with its caption.
        i = 1;
        for (QAction* a : m_items) {
            if (isSeparatorCaption(a->text()))
                continue;
            if (i <= n && sameName(a->objectName(), heads[i])) {
                ++i;
                continue;
            }
            // shown[0] stays false, so items before the first head are left as they are. So are
            // entries under a hidden head, which cannot be reached through it.
            if (i > n + 1 || !shown[i - 1])
                continue;
            const UserMenuRow* row = nullptr;
            for (const UserMenuRow& r : rows) {
                if (sameName(r.menuId, a->objectName())) {
                    row = &r;
                    break;
                }
            }
            a->setVisible(row != nullptr);
            a->setEnabled(row != nullptr);
            // An empty MenuName leaves the caption the item has now.
            if (row && !row->menuName.isEmpty())
                a->setText(row->menuName);
        }

        QAction* master = menuAction(QStringLiteral("mnuMaster"));
        if (userId == 999 && (!master->isVisible() || !master->isEnabled()) && rebuild(999))
            continue;
        bool anyShown = false;
        for (int h = 1; h <= n + 1; ++h)
            anyShown = anyShown || shown[h];
        // A user with no rows, or with rows that match no head, gets the complete menu written and
        // one more pass to apply it.
        if (!anyShown && rebuild(userId))
            continue;
        break;
    }

    // Done last, because the passes above may have hidden this item.
    QAction* exitAction = menuAction(QStringLiteral("mnuExit"));
    exitAction->setVisible(true);
    exitAction->setEnabled(true);
}

} // namespace vx::shell
