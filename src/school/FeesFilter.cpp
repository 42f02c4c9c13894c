/*
 * Works out which receipt books a pressed key selects and turns their fees into SQL conditions.
 * windowsKeyFor translates the Qt key; Getkeys looks for the resulting pair in the list from
 * loadFeesBillsKeys and stores the books, their fee ids and the allowed kinds in shared globals.
 * GetFeesFilter and GetOtherFeesFilter only read those globals, so they give the result of the
 * last Getkeys call.
 */
#include "school/FeesFilter.h"
#include "db/Connection.h"

#include "db/AccessSettings.h"
#include "school/FeeIdList.h"
#include "core/Globals.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QHash>

namespace vx::school {

namespace {

// Qt keys (without modifiers) and their virtual-key codes.
const QHash<int, int>& keyTable()
{
    // Built on the first call and shared by later ones.
    static const QHash<int, int> table = [] {
        QHash<int, int> t;
        // Qt numbers A to Z as 65 to 90 and 0 to 9 as 48 to 57, the same as the virtual-key codes,
        // so these map to themselves.
        for (int k = Qt::Key_A; k <= Qt::Key_Z; ++k)
            t.insert(k, k);
        for (int k = Qt::Key_0; k <= Qt::Key_9; ++k)
            t.insert(k, k);
        // Both numberings run without gaps from F1 to F24: F12 gives 112 + 11 = 123.
        for (int n = 0; n < 24; ++n)
            t.insert(Qt::Key_F1 + n, 112 + n);
        // Qt reports a shifted character as a key of its own, so both characters of one physical
        // key need an entry: Shift+1 arrives as Key_Exclam on a US layout and must give 49, the
        // code of the 1 key.
        const std::pair<int, int> others[] = {
            {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9}, {Qt::Key_Backtab, 9}, {Qt::Key_Return, 13},
            {Qt::Key_Enter, 13}, {Qt::Key_Shift, 16}, {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},
            {Qt::Key_Pause, 19}, {Qt::Key_CapsLock, 20}, {Qt::Key_Escape, 27}, {Qt::Key_Space, 32},
            {Qt::Key_PageUp, 33}, {Qt::Key_PageDown, 34}, {Qt::Key_End, 35}, {Qt::Key_Home, 36},
            {Qt::Key_Left, 37}, {Qt::Key_Up, 38}, {Qt::Key_Right, 39}, {Qt::Key_Down, 40},
            {Qt::Key_Print, 44}, {Qt::Key_Insert, 45}, {Qt::Key_Delete, 46}, {Qt::Key_Menu, 93},
            {Qt::Key_NumLock, 144}, {Qt::Key_ScrollLock, 145},
            // US layout punctuation, unshifted and shifted
            {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186}, {Qt::Key_Equal, 187}, {Qt::Key_Plus, 187},
            {Qt::Key_Comma, 188}, {Qt::Key_Less, 188}, {Qt::Key_Minus, 189}, {Qt::Key_Underscore, 189},
            {Qt::Key_Period, 190}, {Qt::Key_Greater, 190}, {Qt::Key_Slash, 191}, {Qt::Key_Question, 191},
            {Qt::Key_QuoteLeft, 192}, {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219},
            {Qt::Key_BraceLeft, 219}, {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220},
            {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222},
            {Qt::Key_QuoteDbl, 222}, {Qt::Key_Exclam, 49}, {Qt::Key_At, 50}, {Qt::Key_NumberSign, 51},
            {Qt::Key_Dollar, 52}, {Qt::Key_Percent, 53}, {Qt::Key_AsciiCircum, 54},
            {Qt::Key_Ampersand, 55}, {Qt::Key_Asterisk, 56}, {Qt::Key_ParenLeft, 57},
            {Qt::Key_ParenRight, 48},
        };
        for (const auto& [qt, vk] : others)
            t.insert(qt, vk);
        return t;
    }();
    return table;
}

// Keys of the numeric keypad.
const QHash<int, int>& keypadTable()
{
    static const QHash<int, int> table = [] {
        QHash<int, int> t;
        // Keypad digits have codes apart from the main row: keypad 5 gives 96 + 5 = 101, the 5
        // above the letters 53.
        for (int n = 0; n <= 9; ++n)
            t.insert(Qt::Key_0 + n, 96 + n);
        t.insert(Qt::Key_Asterisk, 106);
        t.insert(Qt::Key_Plus, 107);
        t.insert(Qt::Key_Minus, 109);
        t.insert(Qt::Key_Period, 110);
        t.insert(Qt::Key_Slash, 111);
        t.insert(Qt::Key_Enter, 13);
        return t;
    }();
    return table;
}

// An empty id list means no restriction, not no fees, because idFilter then returns no condition.
void resetFilter()
{
    gFeesBillsIdList.clear();
    gFeesIdList.clear();
    gOtherFeesIdList.clear();
    gAllowBusFees = true;
    gAllowHostelFees = true;
    gAllowActivityFees = true;
    gAllowTcFee = true;
    gAllowApplicationFee = true;
}

// The Feesid values of the selected books' rows of one kind, joined by ",".
QString feesOfKind(const QString& feeType)
{
    // The server splits the bound text and casts it to int[], so gFeesBillsIdList may hold only
    // whole numbers between its commas. With no book selected no row matches.
    QStringList ids;
    QSqlQuery q = runQuery(QStringLiteral("select Feesid from FeesBillsGroup "
                                          "where FeesBillsid = any(string_to_array(?, ',')::int[]) and Feestype = ? "
                                          "and Feesid is not null"),
                           {gFeesBillsIdList, feeType});
    while (nextRow(q))
        ids << QString::number(q.value(0).toLongLong());
    return ids.join(QLatin1Char(','));
}

// The list written again from the numbers it holds, so only digits and commas reach the SQL.
QString idListText(const QString& list)
{
    QStringList ids;
    for (const qint64 id : feeIdList(list))
        ids << QString::number(id);
    return ids.join(QLatin1Char(','));
}

// For example "3, 07," on column Feesid with alias a and withAnd gives " and a.Feesid in (3,7)";
// without an alias the column stands alone. A caller that passes withAnd must already have a
// condition in front.
QString idFilter(const QString& text, const QString& column, const QString& tableAlias, bool withAnd)
{
    // Blank text must leave before the list is built, since "in ()" is a syntax error in
    // PostgreSQL.
    if (text.trimmed().isEmpty())
        return QString();
    const QString list = idListText(text);
    QString s;
    if (withAnd)
        s += QStringLiteral(" and ");
    if (!tableAlias.isEmpty())
        s += tableAlias + QLatin1Char('.');
    return s + column + QStringLiteral(" in (") + list + QLatin1Char(')');
}

} // namespace

std::optional<WindowsKey> windowsKeyFor(int qtKey, Qt::KeyboardModifiers modifiers)
{
    WindowsKey key;
    // A keypad key missing from the keypad table falls back to the main one, so keypad Left still
    // gives 37.
    const QHash<int, int>& table = (modifiers & Qt::KeypadModifier) && keypadTable().contains(qtKey)
        ? keypadTable()
        : keyTable();
    auto it = table.constFind(qtKey);
    if (it == table.constEnd())
        return std::nullopt;
    key.code = *it;
    // Each modifier adds its own power of two, so every combination has a distinct sum: Ctrl+Alt
    // gives 2 + 4 = 6. Other modifiers, such as Meta, are ignored.
    if (modifiers & Qt::ShiftModifier)
        key.shift += 1;
    if (modifiers & Qt::ControlModifier)
        key.shift += 2;
    if (modifiers & Qt::AltModifier)
        key.shift += 4;
    return key;
}

QList<WindowsKey> loadFeesBillsKeys()
{
    QList<WindowsKey> keys;
    // union all keeps a pair that is both a first and a second pair, so it can be listed twice;
    // Getkeys then selects the same books again.
    QSqlQuery q = runQuery(QStringLiteral(
        "select * from (select coalesce(keyvalue,13) as Keyvalue, coalesce(Shiftkey,0) as Shiftkey from FeesBills "
        "group by coalesce(keyvalue,13), coalesce(Shiftkey,0) order by 1, 2) a "
        "union all "
        "select * from (select coalesce(comkeyvalue,13), coalesce(comShiftkey,0) from FeesBills "
        "group by coalesce(comkeyvalue,13), coalesce(comShiftkey,0) order by 1, 2) b"));
    while (nextRow(q))
        keys.append({q.value(0).toInt(), q.value(1).toInt()});
    return keys;
}

// A later entry that matches and finds books replaces the filter of an earlier one. The book query
// compares first pairs only, so an entry that finds no book is passed over and leaves the filter
// as it was.
void Getkeys(const QList<WindowsKey>& keyList, int keyCode, int shift)
{
    resetFilter();
    // The reset has run by now, so with the login switched off nothing of an earlier key's filter
    // remains.
    if (GetAccessSetting(QStringLiteral("FeesBillsLogin"), QStringLiteral("N")) == QLatin1String("N"))
        return;
    for (const WindowsKey& key : keyList) {
        if (key.code != keyCode || key.shift != shift)
            continue;
        QStringList books;
        QSqlQuery q = runQuery(QStringLiteral("select Feesbillsid from FeesBills "
                                              "where coalesce(keyvalue,0) = ? and coalesce(Shiftkey,0) = ? "
                                              "order by Feesbillsid"),
                               {key.code, key.shift});
        while (nextRow(q))
            books << QString::number(q.value(0).toLongLong());
        if (books.isEmpty())
            continue;
        // resetFilter also clears the book list, so the books are assigned after it; and they must
        // be assigned before feesOfKind and CheckFeeType, which both read gFeesBillsIdList.
        resetFilter();
        gFeesBillsIdList = books.join(QLatin1Char(','));
        gFeesIdList = feesOfKind(QStringLiteral("S"));
        gOtherFeesIdList = feesOfKind(QStringLiteral("O"));
        gAllowBusFees = CheckFeeType(QStringLiteral("B"));
        gAllowHostelFees = CheckFeeType(QStringLiteral("H"));
        gAllowActivityFees = CheckFeeType(QStringLiteral("A"));
        gAllowTcFee = CheckFeeType(QStringLiteral("T"));
        gAllowApplicationFee = CheckFeeType(QStringLiteral("P"));
    }
}

bool CheckFeeType(const QString& feeType)
{
    // The query selects a constant, so a valid value means that a row exists.
    return queryValue(gConn(),
                      QStringLiteral("select 1 as chk from FeesBillsGroup "
                                     "where FeesBillsid = any(string_to_array(?, ',')::int[]) and Feestype = ?"),
                      {gFeesBillsIdList, feeType})
        .isValid();
}

QString GetFeesFilter(const QString& tableAlias, bool withAnd)
{
    return idFilter(gFeesIdList, QStringLiteral("Feesid"), tableAlias, withAnd);
}

QString GetOtherFeesFilter(const QString& tableAlias, bool withAnd)
{
    return idFilter(gOtherFeesIdList, QStringLiteral("otherFeesid"), tableAlias, withAnd);
}

} // namespace vx::school
