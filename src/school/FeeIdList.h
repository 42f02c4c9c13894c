#pragma once
// The fee-id lists of the bill-book filter (gFeesIdList, gOtherFeesIdList): ids joined by ",".
#include <QList>
#include <QString>

namespace vx::school {

// The ids of a list, in order. Blanks around an id and trailing commas are ignored; an empty or
// blank list is no id. Anything else that is not a whole number of at least 0 ("3,,7", "x",
// "-1", "3) or (1=1") is refused with DbError "The fee filter holds "<part>", which is not a fee
// id", so a damaged filter never widens or breaks a statement.
QList<qint64> feeIdList(const QString& list);

} // namespace vx::school
