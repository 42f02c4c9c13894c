#pragma once
// The bill-book fee filter chosen with the working year, and the key codes it is keyed by.
//
// FeesBills stores Windows virtual-key codes (13 Enter, 112 F1 ...) and a shift state
// (1 Shift + 2 Ctrl + 4 Alt). Keys pressed in Qt are compared with them only through
// windowsKeyFor().
#include <QList>
#include <QString>
#include <Qt>
#include <optional>

namespace vx::school {

// The receipt books selected with the working year: FeesBillsID values joined by ",".
inline QString gFeesBillsIdList;

struct WindowsKey {
    int code = 0;  // virtual-key code
    int shift = 0; // 1 Shift + 2 Ctrl + 4 Alt
    bool operator==(const WindowsKey&) const = default;
};

// The virtual-key code and shift state of a Qt key with its modifiers; nullopt for a key the
// table does not know.
std::optional<WindowsKey> windowsKeyFor(int qtKey, Qt::KeyboardModifiers modifiers);

// The key list: every distinct first key pair of FeesBills, then every distinct second pair,
// a missing code counting as 13 and a missing shift state as 0.
QList<WindowsKey> loadFeesBillsKeys();

// Computes the filter for a key: resets it (no book, empty lists, every kind allowed), and
// when FeesBillsLogin is not "N" selects the books whose first key pair is that key.
void Getkeys(const QList<WindowsKey>& keyList, int keyCode, int shift);

// True when the selected books hold a FeesBillsGroup row of that kind.
bool CheckFeeType(const QString& feeType);

// " and a.Feesid in (3,7)" and the like; empty when no school-fee restriction is in force.
// The list is parsed into numbers and written again, so only digits and commas reach the SQL;
// a list holding anything else throws DbError. tableAlias comes from code only.
QString GetFeesFilter(const QString& tableAlias, bool withAnd);
QString GetOtherFeesFilter(const QString& tableAlias, bool withAnd);

} // namespace vx::school
