#pragma once
// Text messages are not sent by the program: each one is queued as a row of SendDetail in the
// SMS database, which an outside sender empties.
#include <QString>

namespace vx {

// Queues one message when the SMS connection is open and the mobile number has exactly
// 10 characters. With a template id the text is the active SmsDetail template's heading, CR LF
// and its body in capitals with the placeholders replaced; without one it is messageText as given.
// Returns true when a row was queued. Database errors pass to the caller as DbError.
bool QueueSms(const QString& mobile, const QString& templateId, const QString& studentName,
              const QString& className, const QString& sectionName, const QString& amount,
              const QString& messageText, const QString& detail, const QString& attDate,
              const QString& examName);

} // namespace vx
