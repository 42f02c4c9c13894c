#pragma once
// The register of one receipt book in a study year, and its renumbering 1, 2, 3 ... in date
// order. Load keeps the register in memory; Update rewrites every stored receipt number of it
// in one transaction. No widgets: refusals are DbErrors with the message to show.
#include "core/Money.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace vx::feesetup {

// One receipt of the book: every source row of one reference, book, number and date.
struct RegisterReceipt {
    QString tranRefno;
    qint64 bookId = 0;
    qint64 billNo = 0;
    QDate date;
    Money amount;
    qint64 newBillNo = 0;  // its position in the register
    QString entryType;     // the document to reprint: "AF", "TC", "OF" or "SF"
    QString student;       // student number, or the applicant's name for "AF"

    bool operator==(const RegisterReceipt&) const = default;
};

class ReceiptRegister {
public:
    // The register of the books of that name (case and trailing blanks ignored) for the study
    // year: receipts not cancelled whose date lies within from..to, by date, number, reference.
    // The register is read, and later rewritten, on db.
    void load(QSqlDatabase db, const QString& bookName, int studyYearId, const QDate& from, const QDate& to);
    void clear();
    bool loaded() const { return m_loaded; }
    const QList<RegisterReceipt>& receipts() const { return m_receipts; }

    // Gives every receipt of the loaded register its new number in every table that stores it,
    // in one transaction, and returns the receipts renumbered. Refusals: "Access Denied" (no
    // edit right), "Nothing to update"
    // (no register, or an empty one), "The Bill No list has changed, Load again" (the register
    // read again under the book's locks differs from the loaded one).
    int update(const school::SessionContext& session);

private:
    // The register and its digest (its receipts, numbers and dates, hashed as a set).
    QList<RegisterReceipt> read(QString* digest) const;
    // The digest alone: the numbers read again without sending them.
    QString digest() const;

    QSqlDatabase m_db;
    bool m_loaded = false;
    QList<qint64> m_bookIds;
    int m_year = 0;
    QDate m_from, m_to;
    QList<RegisterReceipt> m_receipts;
    QString m_digest;
};

inline constexpr const char* kRegisterChanged = "The Bill No list has changed, Load again";
inline constexpr const char* kNothingToUpdate = "Nothing to update";

} // namespace vx::feesetup
