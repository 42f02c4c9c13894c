#pragma once
// Small shared helpers for entry forms.
#include <QDate>
#include <QString>
#include <QStringList>

class QComboBox;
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

// Empties the text boxes (not masked ones) and editable combo boxes (no entry chosen) and
// unticks the check boxes of a window.
void ClearFormControls(QWidget* form);

// Dates are shown dd/MM/yyyy.
QString showDate(const QDate& date);

} // namespace vx
