#pragma once
// Receipt books (FeesBills), their last number and prefix per study year (FeesBillsNum) and the
// book each fee is numbered in (FeesBillsGroup). No widgets: refusals are DbErrors with the
// message to show.
#include "db/Sql.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace vx::feesetup {

struct FeesBookInput {
    qint64 editId = 0; // the book loaded by Edit, kept under its id; 0 saves a new book
    QString name;      // trimmed before it is looked up or stored
    QString printHead, printLine1, printLine2, printLine3;
    QString prefix;
    qint64 billNo = 0; // the last number issued in the working year
    // The stored last number the user agreed to go below; without it a lower number is refused
    // with LowerBillNoError.
    std::optional<qint64> acceptedLastBillNo;
    int studyYearId = 0;
};

// A Bill No below the book's stored last number of the year, not yet agreed to.
class LowerBillNoError : public DbError {
public:
    explicit LowerBillNoError(qint64 stored);
    qint64 stored() const { return m_stored; }
private:
    qint64 m_stored;
};

// The question a window asks before saving a lower number again with acceptedLastBillNo.
QString lowerBillNoQuestion(qint64 stored);

// Saves the book and its number row of the year in one transaction of the main connection and
// gives its id. A new book takes the next id under a lock of FeesBills; an edited book is
// updated in place (key columns kept), and so is its number row, inserted only when missing.
// Refusals: "Enter Fees Bill Name", "<caption> can hold at most N characters" (a text longer
// than its column), "This Name is Already Exists" (another book of the name, ignoring case and
// trailing blanks), "Invalid Amount" (a Bill No its int column cannot hold), LowerBillNoError.
qint64 saveFeesBook(const FeesBookInput& book);

// Assigns each fee, by the name the fee list shows, to the named book (one transaction; the
// procedure moves a fee from whichever book held it). Refusals: "Select Fees Bill Name", a name
// longer than 50 characters ("Fees Bill can hold at most 50 characters") and the procedure's
// messages.
void assignFeesToBook(const QString& bookName, const QStringList& feeNames, int userId);

// Fixed names of the fees that are not heads, in the order the fee list shows them.
QStringList fixedFeeNames();

// The listings: books with the number row of the year (values: the year), and the assignments
// (book name, fee name) ordered by book name.
QString bookListSql();
QString feeAssignmentSql();

} // namespace vx::feesetup
