#pragma once
// Stock issues: a header, lines and one 'I' stock row per line in one transaction, each line
// taken from the balance in hand and, when it was filled from an owed item, from that pending
// row. An edit gives back what the old issue took and writes it again under a new reference and
// number.
#include "db/LookupQueries.h"
#include "output/PrintRequest.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace vx::stock {

inline const QString kValidStockProduct = QStringLiteral("Please Select Valid / Stock Product");

struct IssueLineInput {
    int sno = 0;
    qint64 itemId = 0;
    QString qty;          // as typed
    qint64 stockPendId = 0; // the pending row the line was filled from; 0 for none
};

struct IssueInput {
    QDate issueDate;
    qint64 studentNo = 0; // 0: another receiver
    QString otherDet;
    QList<IssueLineInput> lines;
    QString editRefno; // the loaded issue; empty for a new one
};

struct IssueSaved {
    QString tranRefno;
    qint64 issueNo = 0;
};

// Refused before anything is written: no line ("Nothing to save"), a quantity that is not a
// whole number above 0 ("Invalid Amount"); inside the transaction, under the item and pending-row
// locks: an unknown item, more of an item than is in hand over all its lines, or more than a
// pending row still owes ("Please Select Valid / Stock Product"); an edited issue gone meanwhile
// ("Please Select Valid Transaction") or made by a fee receipt ("Cancel the Fees Receipt
// instead").
IssueSaved saveStockIssue(QSqlDatabase db, const school::SessionContext& session, const IssueInput& input);

// The issue made by a fee receipt of that reference: it goes with the receipt.
bool issuedByFeeReceipt(QSqlDatabase db, const QString& tranRefno);

struct IssueLineRow {
    qint64 itemId = 0;
    QString itemName;
    qint64 qty = 0;
    qint64 stockPendId = 0;
};
// The bundle of a class (level-4 name) with a fee, items in hand only, in bundle order.
QList<IssueLineRow> bulkItems(QSqlDatabase db, const QString& className);
// What the student still owes in the year, items in hand only, in pending-row order.
QList<IssueLineRow> pendingItems(QSqlDatabase db, qint64 studentNo, int studyYearId);
// The item, when it exists and (checkStock) has at least qty in hand.
std::optional<IssueLineRow> issuableItem(QSqlDatabase db, qint64 itemId, qint64 qty, bool checkStock);

struct IssueStudent {
    qint64 studentNo = 0;
    QString name; // in capitals
    QString className;
    QString sectionName;
};
// A student placed and not withdrawn in the year.
std::optional<IssueStudent> findIssueStudent(QSqlDatabase db, qint64 studentNo, int studyYearId);

// The issue bill's print request: after a save the issue date and the receiving student, on a
// reprint the listed day and no student.
PrintRequest issueBillRequest(const QString& tranRefno, const QDate& date, const QString& studentNo, int studyYearId);

// The day's issues to students of the year: key Tranrefno, then StudentNo, StudentName,
// Classname, SectionName, IssueNo, IssueDate, Qty.
BoundSql stockIssueDayList(const QDate& day, int studyYearId);
// Earlier receivers' names beginning with text.
BoundSql otherReceiverSearch(const QString& text);

struct LoadedIssue {
    QString tranRefno;
    qint64 issueNo = 0;
    QDate issueDate;
    qint64 studentNo = 0;
    QString studentName;
    QString otherDet;
    QList<IssueLineRow> lines;
};
// A saved issue with its live lines (pending row numbers kept); nullopt when it has none.
std::optional<LoadedIssue> loadStockIssue(QSqlDatabase db, const QString& tranRefno);

} // namespace vx::stock
