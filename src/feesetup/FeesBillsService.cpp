/*
 * Keeps receipt books, their running number per study year and the fees numbered in them. Saving a
 * book validates its texts and number first, then settles the id, the name and the number row
 * under locks in one transaction, so a refusal at the last step also undoes the book's own
 * changes. A lower number is refused with an exception that carries the stored one, which the
 * caller can send back as agreement. The listings are plain SQL texts for the caller to run.
 */
#include "feesetup/FeesBillsService.h"

#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/TextLengths.h"

namespace vx::feesetup {

namespace {

// FeesBillsName, and the procedure parameters that find a book or fee by name.
constexpr int kBookNameLength = 50;
constexpr int kPrefixLength = 5;
constexpr int kPrintLineLength = 100;

// True when another book than exceptId bears the name (case and trailing blanks ignored).
bool bookNameTaken(const QString& name, qint64 exceptId)
{
    return queryValue(gConn(),
                      QStringLiteral("select 1 from FeesBills where lower(rtrim(FeesBillsName)) = lower(rtrim(?)) "
                                     "and FeesBillsID <> ? limit 1"),
                      {name, exceptId})
        .isValid();
}

} // namespace

// The base class gets the full question as its message, so code that catches just DbError still
// has a text to show, while stored() gives the number to send back.
LowerBillNoError::LowerBillNoError(qint64 stored)
    : DbError(lowerBillNoQuestion(stored)), m_stored(stored)
{
}

QString lowerBillNoQuestion(qint64 stored)
{
    return QStringLiteral("The last Bill No of this book is %1. Save a lower Bill No?").arg(stored);
}

qint64 saveFeesBook(const FeesBookInput& book)
{
    const QString name = book.name.trimmed();
    if (name.isEmpty())
        throw DbError(QStringLiteral("Enter Fees Bill Name"));
    checkTextLengths({{QStringLiteral("Fees Bill Name"), name, kBookNameLength},
                      {QStringLiteral("Bill Prefix"), book.prefix, kPrefixLength},
                      {QStringLiteral("Print Head"), book.printHead, kPrintLineLength},
                      {QStringLiteral("Print Line 1"), book.printLine1, kPrintLineLength},
                      {QStringLiteral("Print Line 2"), book.printLine2, kPrintLineLength},
                      {QStringLiteral("Print Line 3"), book.printLine3, kPrintLineLength}});
    if (book.billNo < 0 || book.billNo > kLargestStoredQuantity)
        throw DbError(QStringLiteral("Invalid Amount"));
    qint64 id = book.editId;
    runInTransaction(gConn(), [&] {
        // Held to the commit: two workstations adding books take ids one after the other, and
        // the name check sees the other's book.
        execQuery(gConn(), QStringLiteral("lock table FeesBills in share row exclusive mode"));
        // An edited book whose row has gone leaves exists false and is inserted again under its
        // old id.
        bool exists = false;
        if (id > 0)
            exists = queryValue(gConn(), QStringLiteral("select 1 from FeesBills where FeesBillsID = ? for update"), {id})
                         .isValid();
        else
            id = GetMaxId(gConn(), QStringLiteral("FeesBills"), QStringLiteral("FeesBillsID"));
        if (bookNameTaken(name, id))
            throw DbError(QStringLiteral("This Name is Already Exists"));

        // The order matches the columns of both statements; the id is added last for the update's
        // where and first for the insert.
        const QVariantList texts{name, book.printHead, book.printLine1, book.printLine2, book.printLine3};
        if (exists)
            execQuery(gConn(),
                      QStringLiteral("update FeesBills set FeesBillsName = ?, PrintHead = ?, PrintLine1 = ?, "
                                     "PrintLine2 = ?, PrintLine3 = ? where FeesBillsID = ?"),
                      texts + QVariantList{id});
        else
            execQuery(gConn(),
                      QStringLiteral("insert into FeesBills (FeesBillsID, FeesBillsName, PrintHead, PrintLine1, "
                                     "PrintLine2, PrintLine3) values (?, ?, ?, ?, ?, ?)"),
                      QVariantList{id} + texts);

        // Receipts draw their numbers through this row: it is locked, checked and updated in
        // place, never deleted.
        const QVariant stored = queryValue(
            gConn(),
            QStringLiteral("select max(FeesBillNo) from (select FeesBillNo from FeesBillsNum "
                           "where FeesBillsID = ? and StudyYearid = ? for update) n having count(*) > 0"),
            {id, book.studyYearId});
        // The having clause keeps three cases apart: no number row gives no value at all, a row
        // whose number is null gives a null that counts as 0, and otherwise the highest number is
        // returned. Without it max would yield null in the first two alike, and a missing row
        // would never be inserted.
        if (stored.isValid()) {
            const qint64 last = stored.isNull() ? 0 : stored.toLongLong();
            // Agreement holds for one exact number. With 120 stored, a Bill No of 100 is refused
            // until acceptedLastBillNo is 120; if the stored number has risen to 121 meanwhile,
            // 120 no longer matches and the question comes again with 121.
            if (book.billNo < last && book.acceptedLastBillNo != last)
                throw LowerBillNoError(last);
            execQuery(gConn(),
                      QStringLiteral("update FeesBillsNum set FeesBillNo = ?, FeesBillPrefix = ? "
                                     "where FeesBillsID = ? and StudyYearid = ?"),
                      {book.billNo, book.prefix, id, book.studyYearId});
        } else {
            execQuery(gConn(),
                      QStringLiteral("insert into FeesBillsNum (FeesBillsID, FeesBillNo, FeesBillPrefix, StudyYearid) "
                                     "values (?, ?, ?, ?)"),
                      {id, book.billNo, book.prefix, book.studyYearId});
        }
    });
    return id;
}

void assignFeesToBook(const QString& bookName, const QStringList& feeNames, int userId)
{
    const QString book = bookName.trimmed();
    if (book.isEmpty())
        throw DbError(QStringLiteral("Select Fees Bill Name"));
    QList<StoredText> names{{QStringLiteral("Fees Bill"), book, kBookNameLength}};
    for (const QString& fee : feeNames)
        names.append({QStringLiteral("Fees Detail"), fee.trimmed(), kBookNameLength});
    checkTextLengths(names);
    runInTransaction(gConn(), [&] {
        for (const QString& fee : feeNames)
            callProcedure(QStringLiteral("sp_InsertFeesBillsGroup"),
                          {{QStringLiteral("@FeesBillsName"), book},
                           {QStringLiteral("@FeesName"), fee.trimmed()},
                           {QStringLiteral("@userid"), userId}});
    });
}

// feeAssignmentSql spells the same five names for its types P, T, B, H and A; a name changed here
// must be changed there too, or the assignments no longer match the fee list.
QStringList fixedFeeNames()
{
    return {QStringLiteral("APPLICATION FEES"), QStringLiteral("TC FEES"), QStringLiteral("BUS FEES"),
            QStringLiteral("HOSTEL FEES"), QStringLiteral("ACTIVITY FEES")};
}

// The year belongs to the join condition: a book without a number row for that year is still
// listed, with prefix and number empty, where a test in a where clause would drop it.
QString bookListSql()
{
    return QStringLiteral(
        "select b.FeesBillsID as \"#key\", b.FeesBillsID as \"FeesBillsid\", b.FeesBillsName as \"FeesBillsName\", "
        "n.FeesBillPrefix as \"Prefix\", n.FeesBillNo as \"BillNo\" "
        "from FeesBills b left join FeesBillsNum n on n.FeesBillsID = b.FeesBillsID and n.StudyYearid = ? "
        "order by b.FeesBillsID");
}

// FeesType decides what Feesid refers to: S looks in FeesMaster, O in OtherFeesMaster, and the
// other five types have a fixed name and ignore the id. The inner join leaves out books with no
// fee assigned.
QString feeAssignmentSql()
{
    return QStringLiteral(
        "select b.FeesBillsName as \"FeesBillsName\", "
        "case g.FeesType when 'S' then (select FeesName from FeesMaster where FeesID = g.Feesid) "
        "when 'O' then (select OtherFeesName from OtherFeesMaster where OtherFeesID = g.Feesid) "
        "when 'B' then 'BUS FEES' when 'H' then 'HOSTEL FEES' when 'P' then 'APPLICATION FEES' "
        "when 'T' then 'TC FEES' when 'A' then 'ACTIVITY FEES' end as \"FeesName\" "
        "from FeesBills b join FeesBillsGroup g on g.FeesBillsID = b.FeesBillsID "
        "order by b.FeesBillsName, b.FeesBillsID, g.FeesType, g.Feesid");
}

} // namespace vx::feesetup
