#pragma once
// The marks messages: the SMS view of the mark list (subject totals with class, section, mobile
// number and a send flag per student and exam) and the queueing of the flagged rows.
#include "exams/MarkViews.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vx::exams {

// The SMS view's grid: SNo, Examid, Examname, StudentNo, StudentName, Class, Section, MobileNo,
// the subject columns, Total, SendSMS. Marks below 0 show "A".
int smsViewColumnCount(const MarkView& view);
QString smsViewHeading(const MarkView& view, int col);
QString smsViewText(const MarkView& view, const MarkViewRow& row, int col);
inline constexpr int kSmsFirstMarkCol = 8;

// "MATHS:85 SCIENCE:90 Total:175": each heading, a colon and its cell text as shown.
QString marksDetail(const QStringList& headings, const QStringList& cells);

struct MarksMessage {
    QString mobile;
    QString studentName;
    QString className;
    QString sectionName;
    QString examName;
    QString detail;
};
// Queues the messages through the MARKDET template (numbers of other than 10 characters and a
// closed SMS connection queue nothing); returns how many were queued.
int queueMarksSms(const QList<MarksMessage>& messages);

} // namespace vx::exams
