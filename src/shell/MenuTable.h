#pragma once
// The main menu as one table: every item in menu order (each head followed by its own items).
// The menu bar, the per-user menus, the menu editor and the toolbar all read this table.
// Item names are stored in MenuHead and UserMenu: never rename, remove or move an item
// without the matching change to those rows.
#include <QString>
#include <span>

namespace vx::shell {

enum class MenuKind { Head, Entry, Separator };

struct MenuItem {
    int level;            // 1 = top level
    MenuKind kind;
    const char* name;     // the action's objectName
    const char* caption;  // "&" marks the access key
    const char* shortcut; // "" for none
    const char* heading;  // written into lblHeading before the window opens; nullptr leaves it
    const char* window;   // the window the entry opens; "" for the two entries without one

    QString nameText() const { return QString::fromLatin1(name); }
    QString captionText() const { return QString::fromLatin1(caption); }
};

std::span<const MenuItem> menuTable();

// The item of that name (exact spelling), or nullptr.
const MenuItem* findMenuItem(const QString& name);

// The window the fees collection entry opens instead of frmAllFeesCollection when the
// setting AllCollection is not exactly "Y".
inline constexpr const char* kSchoolFeesWindow = "frmFeesCollection";

} // namespace vx::shell
