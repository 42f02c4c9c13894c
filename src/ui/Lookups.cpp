/*
 * Fills combos and lists from database queries and holds the main window's heading and hint. Two
 * function-local statics carry the shared state: the labels with their remembered texts, and the
 * list of refill callbacks. A call to notifyLevelEntriesChanged runs the callbacks of owners still
 * alive, and those set up by followLevelEntries query their level again.
 */
#include "ui/Lookups.h"
#include "ui/FormUtils.h"
#include "core/Globals.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPointer>

namespace vx {

namespace {
struct MainParts {
    // QPointer turns null when the label is destroyed; the getters then fall back to the
    // remembered texts.
    QPointer<QLabel> heading;
    QPointer<QLabel> hint;
    QString headingText;
    QString hintText;
};

MainParts& parts()
{
    static MainParts p;
    return p;
}

const QString kGroupEntries =
    QStringLiteral("select StgroupDetName from StgroupDet where Stgroupid = ? order by StGroupDetId");
} // namespace

void setMainWindowParts(QLabel* heading, QLabel* hint)
{
    // Remembered texts are not copied into the new labels, so until the next set the getters
    // return what the labels already hold.
    parts().heading = heading;
    parts().hint = hint;
}

QString mainHeading()
{
    return parts().heading ? parts().heading->text() : parts().headingText;
}

void setMainHeading(const QString& text)
{
    parts().headingText = text;
    if (parts().heading)
        parts().heading->setText(text);
}

QString mainHint()
{
    return parts().hint ? parts().hint->text() : parts().hintText;
}

void RefreshMainCaption()
{
    setMainHeading(gCompanyName.toUpper());
    SetStatusText(QString());
}

void SetStatusText(const QString& text)
{
    parts().hintText = text;
    if (parts().hint)
        parts().hint->setText(text);
}

void FillComboFromGroup(int groupId, QComboBox* combo)
{
    QSqlQuery rs = runQuery(kGroupEntries, {groupId});
    FillComboFromRecordset(combo, rs, 0, -1);
}

void FillComboFromGroup(int groupId, QListWidget* list)
{
    QSqlQuery rs = runQuery(kGroupEntries, {groupId});
    FillComboFromRecordset(list, rs, 0, -1);
}

namespace {
struct LevelListener {
    QPointer<QObject> owner;
    std::function<void()> refill;
};
QList<LevelListener>& levelListeners()
{
    static QList<LevelListener> listeners;
    return listeners;
}
} // namespace

void onLevelEntriesChanged(QObject* owner, std::function<void()> refill)
{
    // Entries of destroyed owners are dropped at each registration, which keeps the list from
    // growing as windows come and go.
    levelListeners().removeIf([](const LevelListener& l) { return l.owner.isNull(); });
    levelListeners().append({owner, std::move(refill)});
}

void followLevelEntries(QComboBox* combo, int groupId)
{
    // The combo is its own owner, so the captured raw pointer is used only while the combo lives.
    onLevelEntriesChanged(combo, [combo, groupId] {
        RefillComboKeepingText(combo, [&] { FillComboFromGroup(groupId, combo); });
    });
}

void notifyLevelEntriesChanged()
{
    const QList<LevelListener> listeners = levelListeners(); // a refill may add listeners
    // The owner is tested right before its call because an earlier refill may have destroyed it.
    for (const LevelListener& l : listeners)
        if (!l.owner.isNull())
            runShowingErrors(l.refill);
}

void FillCompanyCombo(QComboBox* combo)
{
    QSqlQuery rs = runQuery(QStringLiteral("Select CompanyName from CompanyMaster Order by Companyid"));
    // Names are collected before the combo is touched; a NULL name becomes an empty entry.
    QStringList names;
    while (nextRow(rs))
        names << (rs.value(0).isNull() ? QString() : rs.value(0).toString());
    if (names.isEmpty())
        return;
    FillComboItems(combo, names);
}


} // namespace vx
