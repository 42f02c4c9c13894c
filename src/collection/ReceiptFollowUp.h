#pragma once
// What a receipt screen does after its save committed: the SMS to the student's own contact
// (asked "Send Sms?" while the SMS database is open), then the print request. A failure is
// shown and the rest still runs; the receipt stays saved and the screen clears afterwards.
#include "core/Money.h"
#include "output/PrintRequest.h"

#include <QDate>
#include <QString>

namespace vx::collection {

struct ReceiptNotice {
    QString tranRefno;
    QDate date;
    qint64 studentNo = 0;  // 0: no SMS
    QString printStudent;  // the request's StudentNo text
    QString name, className, sectionName;
    Money total;
    int studyYearId = 0;
    PrintEntryType entryType = PrintEntryType::SF;
    bool offerSms = true;
};

void followUpReceipt(const ReceiptNotice& notice);

// The print request of a listed receipt (the day lists' P key); failures are shown.
void reprintReceipt(const QString& tranRefno, const QDate& date, const QString& studentNo, int studyYearId,
                    PrintEntryType entryType);

} // namespace vx::collection
