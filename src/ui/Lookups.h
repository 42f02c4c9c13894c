#pragma once
// Shared look-ups of the task windows and the main window's heading and hint text.
#include "db/LookupQueries.h"

#include <QString>
#include <QVariantList>

class QComboBox;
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
// The names of the management accounts; without any the combo is left as it was.
void FillCompanyCombo(QComboBox* combo);

} // namespace vx
