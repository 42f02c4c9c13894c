#pragma once
// Per-user menus: the catalogue MenuHead (the menu's heads in menu order) and the rows of
// UserMenu (the entries each user may see, with an optional caption of the user's own).
#include <QList>
#include <QString>
#include <QSqlDatabase>
#include "school/SessionContext.h"

namespace vx::shell {

struct CatalogueRow {
    QString menuId;
    QString headId;
};
// MenuHead in DispNo order.
QList<CatalogueRow> readMenuCatalogue(QSqlDatabase db);

struct UserMenuRow {
    QString menuId;
    QString menuName;
    QString parentMenuId;
};
QList<UserMenuRow> readUserMenuRows(QSqlDatabase db, int userId);

// True when the table UserMenu exists.
bool userMenuTableExists(QSqlDatabase db);

// True when the user's menus show the entry: the user has a row for it, or has no rows and gets
// the complete menu (as everyone does while UserMenu is missing).
bool userMenusInclude(QSqlDatabase db, int userId, const QString& menuId);

// Writes a complete set of UserMenu rows for the user from the main window's menu (every entry
// with the caption it shows now and the head it stands under), replacing the user's rows.
void RebuildUserMenus(QSqlDatabase db, const school::SessionContext& session, int userId);

inline bool sameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace vx::shell
