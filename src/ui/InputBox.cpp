/*
 * Runs a stack-held text dialog through execModal, so a scripted run with no queued handler counts
 * as cancelled and yields an empty text.
 */
#include "ui/InputBox.h"
#include "ui/Messages.h"

#include <QInputDialog>

namespace vx {

QString InputBox(const QString& prompt, const QString& title)
{
    QInputDialog dialog;
    dialog.setObjectName(QStringLiteral("InputBox"));
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    if (execModal(&dialog) != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

} // namespace vx
