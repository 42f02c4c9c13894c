#pragma once
// The ledger of every account of the working year but cash, for the report AccFinalRpt.rpt:
// per account an opening line (when it has openings) and its postings per day, contra account,
// side, cheque and narration. No widgets.
#include "core/Money.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::accounts {

struct AllLedgerAccount {
    QString acctId;
    QString name;
    std::optional<int> displayOrder;
    std::optional<int> groupId;
    QString groupName;
    Money amount; // postings of either side plus openings' Credit less Debit (a selector only)
};

struct AllLedgerLine {
    QString acctId;
    QDate billDate;    // null on the opening line
    QString tranMode;  // "Cr" when the line's credit is above zero, else "Db"
    QString detail;    // the contra account's name; "Opening Balance"
    Money credit;
    Money debit;
    QString chequeNo;
    QDate chequeDate;
    QString narration; // "Opening Balance" on the opening line
};

struct AllLedger {
    QList<AllLedgerAccount> accounts; // report order: display order, name, id
    QList<AllLedgerLine> lines;       // report order: per account the opening, then by day
};

AllLedger allLedger(QSqlDatabase db, int studyYearId);

// Writes TempAccFinal and TempAccFinalView (Accfinalno numbering the lines in report order).
void writeAllLedgerTables(QSqlDatabase db, const AllLedger& ledger, const QString& companyName, const QDate& from,
                          const QDate& to);

} // namespace vx::accounts
