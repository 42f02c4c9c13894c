/*
 * Marks grid rows with "Y" and queues one text message for each marked, keyed row with a
 * ten-character number. Sending checks the columns first, then asks if so configured, then queues;
 * each early exit returns 0.
 */
#include "ui/ContactListSms.h"
#include "db/SmsQueue.h"
#include "ui/Grid.h"
#include "ui/Messages.h"
#include "ui/Session.h"

#include <QWidget>

namespace vx {

ContactListSms::ContactListSms(Grid* grid, QWidget* fieldList, bool askFirst)
    : m_grid(grid), m_fieldList(fieldList), m_askFirst(askFirst)
{
}

void ContactListSms::toggleFlag()
{
    const int r = m_grid->row();
    const int c = m_grid->cols() - 1;
    // Row 0 is never flagged, and a grid without columns gives c = -1.
    if (r < 1 || r >= m_grid->rows() || c < 0)
        return;
    m_grid->setTextMatrix(r, c, m_grid->textMatrix(r, c) == QLatin1String("Y") ? QString() : QStringLiteral("Y"));
}

int ContactListSms::send(const QString& text, int recipientCol, int flagCol)
{
    const auto refuse = [&](const char* message) {
        msgInfo(QLatin1String(message));
        if (m_fieldList)
            m_fieldList->setFocus();
        return 0;
    };
    if (recipientCol < 0 || recipientCol >= m_grid->cols())
        return refuse("Please Select Contact No1 or Contact No2");
    if (flagCol < 0 || flagCol >= m_grid->cols())
        return refuse("Please Select Send SMS Option");
    if (m_askFirst && msgAsk(QStringLiteral("Send Sms?")) != QMessageBox::Yes)
        return 0;
    // Declared outside the lambda so that the count reached before an error is still returned.
    int queued = 0;
    runShowingErrors([&] {
        for (int r = 1; r < m_grid->rows(); ++r) {
            if (!m_grid->rowKey(r).isValid() || m_grid->textMatrix(r, flagCol) != QLatin1String("Y"))
                continue;
            const QString mobile = m_grid->textMatrix(r, recipientCol);
            if (mobile.size() != 10)
                continue;
            // Counts only the messages for which QueueSms returns true; a false result just moves
            // on to the next row.
            if (QueueSms(mobile, {}, {}, {}, {}, {}, text, {}, {}, {}))
                ++queued;
        }
    });
    return queued;
}

} // namespace vx
