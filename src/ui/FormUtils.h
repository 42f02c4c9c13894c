#pragma once
// Small shared helpers for entry forms.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/Money.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QSqlQuery;
class QWidget;

namespace vx {

// Loads a combo box or list from rows of a query: the text of column textCol, the item data
// the number in column dataCol (-1 for none). A combo is left with no current item and no text
// (a window that wants an entry chosen chooses it), also when the read fails part-way.
void FillComboFromRecordset(QComboBox* combo, QSqlQuery& rs, int textCol, int dataCol);
void FillComboFromRecordset(QListWidget* list, QSqlQuery& rs, int textCol, int dataCol);
// Replaces the items of a combo box, leaving no current item and no text.
void FillComboItems(QComboBox* combo, const QStringList& texts);

// Runs fill, which replaces the combo's items, and keeps the text the combo showed (its item
// chosen again when the new list holds it).
void RefillComboKeepingText(QComboBox* combo, const std::function<void()>& fill);

// An amount box that keeps to the typed-number rule while the user types: a change that leaves
// text other than a plain amount shows refusal and puts back the text before the change.
// Empty is allowed; a digit-group comma being typed ("1," on the way to "1,500") waits for the
// next key. Text set by the window is not checked.
void keepTypedAmount(QLineEdit* box, const QString& refusal = QStringLiteral("Invalid Amount"));
// The amount of text that keepTypedAmount lets stand: empty is 0, a plain amount, or one whose
// digit groups are still being typed ("1," or "1,5" on the way to "1,500"); nothing for other text.
std::optional<Money> typedAmountSoFar(const QString& text);

// Empties the text boxes (not masked ones) and editable combo boxes (no entry chosen) and
// unticks the check boxes of a window.
void ClearFormControls(QWidget* form);

} // namespace vx
