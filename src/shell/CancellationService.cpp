#include "shell/CancellationService.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Rights.h"
#include "db/Sql.h"
#include "school/Posting.h"
#include "school/ReceiptSources.h"
#include "school/StockPending.h"
#include "school/RowFragments.h"

#include <QList>
#include <QMap>
#include <QPair>

namespace vx::shell {

namespace {

// The day book's entry, beside the receipt kinds'.
const char* const kDayBookCaption = "DayBook Entry";
constexpr int kDayBookPlace = 4;

} // namespace

QList<CancelEntry> cancelEntries()
{
    QMap<int, CancelEntry> byPlace;
    byPlace.insert(kDayBookPlace, {QString::fromLatin1(kDayBookCaption), {}});
    for (const school::ReceiptSource& s : school::receiptSources()) {
        if (!s.cancelList.caption)
            continue;
        CancelEntry& e = byPlace[s.cancelList.place];
        e.caption = QString::fromLatin1(s.cancelList.caption);
        e.kinds << s.kind;
    }
    return byPlace.values();
}

int cancelEntryOf(school::ReceiptKind kind)
{
    const QList<CancelEntry> entries = cancelEntries();
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).kinds.contains(kind))
            return i;
    return -1;
}

BoundSql cancelListStatement(const CancelListRequest& r)
{
    const QList<CancelEntry> entries = cancelEntries();
    if (r.entry < 0 || r.entry >= entries.size())
        return {};
    const CancelEntry& e = entries.at(r.entry);
    if (e.kinds.isEmpty())
        return school::dayBookCancelList(r);
    BoundSql out;
    for (school::ReceiptKind k : e.kinds) {
        const BoundSql b = school::cancelList(school::receiptSource(k), r);
        out.sql += (out.sql.isEmpty() ? QString() : QStringLiteral(" union all ")) + b.sql;
        out.values += b.values;
    }
    return out;
}

void requireCancelRight()
{
    requireDeleteRight();
}

void cancelEntry(int entry, const QString& tranRefNo)
{
    requireCancelRight();
    const QString ref = tranRefNo.trimmed();
    if (ref.isEmpty())
        throw DbError(QStringLiteral("No entry selected; nothing was cancelled"));
    const QList<CancelEntry> entries = cancelEntries();
    if (entry < 0 || entry >= entries.size())
        throw DbError(QStringLiteral("No entry selected; nothing was cancelled"));
    // the kinds of one entry share their rule; the day book's is the procedure
    const QList<school::ReceiptKind>& kinds = entries.at(entry).kinds;
    const school::CancelRule rule =
        kinds.isEmpty() ? school::CancelRule::Procedure : school::receiptSource(kinds.first()).cancelRule;
    runInTransaction(gConn(), [&] {
        // The lines still live before this cancel, summed per pending row. The lock
        // makes a second cancel of the same issue wait and then find none live.
        QList<QPair<qint64, qint64>> giveBack;
        if (rule == school::CancelRule::ProcedureAndPendingBack) {
            queryValue(gConn(),
                       QStringLiteral("select count(*) from (select 1 from StockIssueDet "
                                      "where Tranrefno = ? for update) as l"),
                       {ref});
            giveBack = school::pendingTakenBy(gConn(), ref);
        }
        school::Journal journal(gConn(), school::sessionContext());
        journal.cancelReference(ref);
        if (rule == school::CancelRule::ProcedureAndRelieve) {
            // What the certificate did, undone once: its placement of the certificate's own year
            // active again; the student master's Active is not the certificate's to change.
            ExecuteSql(QStringLiteral("update StudentEduDet as e set Active = 'Y' from StudentRelieve as r "
                                      "where r.Tranrefno = ? and coalesce(r.Relieved, '') = 'Y' "
                                      "and e.StudentNo = r.StudentNo and e.Studyyearid = r.StudyYearid"),
                       {ref});
            ExecuteSql(QStringLiteral("update StudentRelieve set Relieved = 'N' where Tranrefno = ?"), {ref});
        }
        school::givePendingBack(gConn(), giveBack, gNetSave);
        journal.checkBalanced();
    });
}

} // namespace vx::shell
