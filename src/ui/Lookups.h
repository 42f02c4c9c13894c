#pragma once
// Shared look-ups of the task windows and the main window's heading and hint text.
#include "db/LookupQueries.h"

#include <QString>
#include <QVariantList>
#include <functional>

class QComboBox;
class QObject;
class QLabel;
class QListWidget;

namespace vx {

// The main window hands over its heading label (lblHeading) and the hint panel of its status
// bar. Without them the texts are only remembered.
void setMainWindowParts(QLabel* heading, QLabel* hint);
// The heading's current text: the title of the running task or report.
QString mainHeading();
void setMainHeading(const QString& text);
QString mainHint();

// The heading shows the institution name in capitals; the hint is emptied.
void RefreshMainCaption();
// The hint of the active window.
void SetStatusText(const QString& text);

// The entry names of a placement level (1 YEAR .. 5 SECTION), in id order.
void FillComboFromGroup(int groupId, QComboBox* combo);
void FillComboFromGroup(int groupId, QListWidget* list);
// Open windows keep their level lists current: refill runs whenever level entries were added,
// changed or deleted, as long as owner lives.
void onLevelEntriesChanged(QObject* owner, std::function<void()> refill);
// The combo's list is filled again with the level's entries (its text kept) whenever they change.
void followLevelEntries(QComboBox* combo, int groupId);
// Said by the level window after it saved or deleted an entry.
void notifyLevelEntriesChanged();

// The names of the management accounts; without any the combo is left as it was.
void FillCompanyCombo(QComboBox* combo);

} // namespace vx
