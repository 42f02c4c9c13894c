/*
 * Fills, refills and clears the controls of entry forms and checks amounts while they are typed.
 * The recordset fills read rows with nextRow and take item numbers through itemData, which throws
 * on null; the combo versions end in clearCurrentItem. keepTypedAmount hangs two slots on a line
 * edit and leaves the judgement of a text to typedAmountSoFar.
 */
#include "ui/FormUtils.h"
#include "core/TypedNumber.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTextEdit>

namespace vx {

namespace {
QVariant itemData(const QSqlQuery& rs, int dataCol)
{
    const QVariant v = rs.value(dataCol);
    // A null number stops the fill instead of passing for an item with number 0.
    if (v.isNull())
        throw DbError(QStringLiteral("Invalid use of Null"));
    return v.toLongLong();
}

// Qt makes the first item added to an empty combo its current one; a fill chooses none.
void clearCurrentItem(QComboBox* combo)
{
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
}
} // namespace

void FillComboFromRecordset(QComboBox* combo, QSqlQuery& rs, int textCol, int dataCol)
{
    combo->clear();
    // A scope guard, because itemData can throw in the loop and the combo must lose its current
    // item then too.
    const auto noCurrentItem = qScopeGuard([combo] { clearCurrentItem(combo); });
    while (nextRow(rs)) {
        combo->addItem(rs.value(textCol).isNull() ? QString() : rs.value(textCol).toString());
        if (dataCol != -1)
            combo->setItemData(combo->count() - 1, itemData(rs, dataCol));
    }
}

void RefillComboKeepingText(QComboBox* combo, const std::function<void()>& fill)
{
    const QString text = combo->currentText();
    fill();
    const int index = combo->findText(text);
    // findText gives -1 for a text not in the new list, so nothing is chosen; an editable combo
    // still shows the text.
    combo->setCurrentIndex(index);
    if (combo->isEditable())
        combo->setEditText(text);
}

std::optional<Money> typedAmountSoFar(const QString& text)
{
    if (text.trimmed().isEmpty())
        return Money();
    if (const std::optional<Money> m = parseTypedMoney(text))
        return m;
    QString plain = text;
    plain.remove(QLatin1Char(','));
    // "1,5" is parsed again as "15"; without a comma a second try could not differ from the first.
    return plain != text ? parseTypedMoney(plain) : std::nullopt;
}

void keepTypedAmount(QLineEdit* box, const QString& refusal)
{
    // the last text that stood, kept on the box
    static const char* const kAccepted = "vxTypedAmount";
    box->setProperty(kAccepted, box->text());
    QObject::connect(box, &QLineEdit::textChanged, box, [box](const QString& text) {
        // Runs for text set in code too, so a valid amount put there by the window becomes the one
        // to go back to.
        if (typedAmountSoFar(text))
            box->setProperty(kAccepted, text);
    });
    QObject::connect(box, &QLineEdit::textEdited, box, [box, refusal](const QString& text) {
        if (typedAmountSoFar(text))
            return;
        msgInfo(refusal);
        // From "12" the edit "12x" returns to "12"; setText does not emit textEdited, so this slot
        // is not entered again.
        box->setText(box->property(kAccepted).toString());
    });
}

void FillComboItems(QComboBox* combo, const QStringList& texts)
{
    combo->clear();
    combo->addItems(texts);
    clearCurrentItem(combo);
}

void FillComboFromRecordset(QListWidget* list, QSqlQuery& rs, int textCol, int dataCol)
{
    list->clear();
    while (nextRow(rs)) {
        auto* item = new QListWidgetItem(rs.value(textCol).isNull() ? QString() : rs.value(textCol).toString());
        // The list owns the item before itemData can throw, so nothing leaks.
        list->addItem(item);
        if (dataCol != -1)
            item->setData(Qt::UserRole, itemData(rs, dataCol));
    }
}

void ClearFormControls(QWidget* form)
{
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // A combo without an edit field keeps its choice.
            if (combo->isEditable()) {
                combo->setCurrentIndex(-1);
                combo->setEditText(QString());
            }
        } else if (auto* line = qobject_cast<QLineEdit*>(w)) {
            // line edits inside combo boxes and spin boxes belong to them; masked boxes stay
            QWidget* parent = line->parentWidget();
            if ((!parent || !(qobject_cast<QComboBox*>(parent) || parent->inherits("QAbstractSpinBox")))
                && line->inputMask().isEmpty())
                line->clear();
        } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
            text->clear();
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
            plain->clear();
        } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
            check->setChecked(false);
        }
    }
}

} // namespace vx
