/*
 * Runs the steps after a stored receipt: an optional text message, then the print request, which
 * reprints share. The message has its own error guard, so a failed lookup or queueing does not
 * stop the print.
 */
#include "collection/ReceiptFollowUp.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/SmsQueue.h"
#include "db/Sql.h"
#include "ui/Messages.h"
#include "ui/Session.h"

namespace vx::collection {

void followUpReceipt(const ReceiptNotice& notice)
{
    // The tests run left to right, so the question appears only once the others have passed.
    if (notice.offerSms && notice.studentNo > 0 && gSmsConnOpen && msgAsk(QStringLiteral("Send Sms?")) == QMessageBox::Yes) {
        runShowingErrors([&] {
            const QString mobile = queryValue(gConn(), QStringLiteral("select ContactNo1 from StudentDetail where StudentNo = ?"),
                                              {notice.studentNo})
                                       .toString();
            QueueSms(mobile, QStringLiteral("PAIDDET"), notice.name, notice.className, notice.sectionName,
                     notice.total.toString(), QString(), QString(), QString(), QString());
        });
    }
    reprintReceipt(notice.tranRefno, notice.date, notice.printStudent, notice.studyYearId, notice.entryType);
}

void reprintReceipt(const QString& tranRefno, const QDate& date, const QString& studentNo, int studyYearId,
                    PrintEntryType entryType)
{
    try {
        // Only PrintRequestError becomes a message here; any other exception goes on to the
        // caller.
        submitPrintRequest(PrintRequest{tranRefno, date, studentNo, studyYearId, entryType});
    } catch (const PrintRequestError& e) {
        msgError(QString::fromUtf8(e.what()));
    }
}

} // namespace vx::collection
