/*
 * Lays a built mark view out as the SMS grid and hands chosen rows to the SMS queue. Heading, text
 * and column count work from the same column arithmetic: eight lead columns, the view's own
 * columns, then two closing ones. A change to one of them has to be made in the others.
 */
#include "exams/MarkSms.h"

#include "db/SmsQueue.h"
#include "exams/ExamValues.h"

namespace vx::exams {

namespace {

// Indexed directly by grid column, so its length must stay equal to kSmsFirstMarkCol.
const QStringList kSmsLead{QStringLiteral("SNo"),         QStringLiteral("Examid"),   QStringLiteral("Examname"),
                           QStringLiteral("StudentNo"),   QStringLiteral("StudentName"), QStringLiteral("Class"),
                           QStringLiteral("Section"),     QStringLiteral("MobileNo")};

QString shownMark(const std::optional<Money>& value)
{
    if (!value)
        return QString();
    return *value < Money() ? QStringLiteral("A") : markText(*value);
}

} // namespace

int smsViewColumnCount(const MarkView& view)
{
    // The 2 stands for Total and SendSMS: with three subjects the marks are columns 8 to 10, Total
    // is 11, SendSMS 12, and the count is 13.
    return kSmsFirstMarkCol + static_cast<int>(view.columns.size()) + 2;
}

QString smsViewHeading(const MarkView& view, int col)
{
    const int pivot = static_cast<int>(view.columns.size());
    if (col < 0 || col >= smsViewColumnCount(view))
        return QString();
    if (col < kSmsFirstMarkCol)
        return kSmsLead.at(col);
    if (col < kSmsFirstMarkCol + pivot)
        return view.columns.at(col - kSmsFirstMarkCol);
    return col == kSmsFirstMarkCol + pivot ? QStringLiteral("Total") : QStringLiteral("SendSMS");
}

QString smsViewText(const MarkView& view, const MarkViewRow& row, int col)
{
    const int pivot = static_cast<int>(view.columns.size());
    switch (col) {
    case 0: return QString();
    case 1: return QString::number(row.examId);
    case 2: return row.examName;
    case 3: return QString::number(row.studentNo);
    case 4: return row.studentName;
    case 5: return row.className;
    case 6: return row.sectionName;
    case 7: return row.mobile;
    default: break;
    }
    // value() gives an empty cell for a row with fewer cells than the view has columns, which then
    // shows blank.
    if (col < kSmsFirstMarkCol + pivot)
        return shownMark(row.cells.value(col - kSmsFirstMarkCol).value);
    if (col == kSmsFirstMarkCol + pivot)
        return shownMark(row.total);
    return QStringLiteral("Y");
}

QString marksDetail(const QStringList& headings, const QStringList& cells)
{
    QStringList parts;
    // Cells are matched to headings by position; a missing cell leaves the heading with nothing
    // after its colon.
    for (qsizetype i = 0; i < headings.size(); ++i)
        parts << headings[i] + QLatin1Char(':') + cells.value(i);
    return parts.join(QLatin1Char(' '));
}

int queueMarksSms(const QList<MarksMessage>& messages)
{
    int queued = 0;
    for (const MarksMessage& m : messages) {
        if (QueueSms(m.mobile, QStringLiteral("MARKDET"), m.studentName, m.className, m.sectionName, QString(), QString(),
                     m.detail, QString(), m.examName))
            ++queued;
    }
    return queued;
}

} // namespace vx::exams
