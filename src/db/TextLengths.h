#pragma once
// Typed text against the column that stores it. A service lists the texts it stores with their
// captions and column lengths and checks them before it writes anything: text that does not fit
// is refused, never cut.
//
//   checkTextLengths({{QStringLiteral("Area name"), name, 50},
//                     {QStringLiteral("Account Name"), account, kAccountNameLength}});
#include <QList>
#include <QString>

namespace vx {

// One text as it will be stored, the caption of its field as the window shows it and the
// length of its column.
struct StoredText {
    QString caption;
    QString text;
    int length = 0;
};

// "<caption> can hold at most <length> characters"
QString textTooLongMessage(const QString& caption, int length);

// The characters of text as the server counts them: a surrogate pair is one.
qsizetype storedLength(const QString& text);

// Throws DbError(textTooLongMessage) for the first text longer than its length.
void checkTextLengths(const QList<StoredText>& texts);

} // namespace vx
