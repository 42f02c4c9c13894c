#pragma once
// A free-text SMS to the people a report grid lists: the user shows a contact column and the
// flag column, unflags rows with Space, types the text and presses SEND; each flagged data row
// (a keyed row) whose number has exactly 10 characters gets one queued message.
#include <QString>

class QWidget;

namespace vx {

class Grid;

class ContactListSms {
public:
    // askFirst: "Send Sms?" before queuing. fieldList takes the focus when a column is missing.
    ContactListSms(Grid* grid, QWidget* fieldList, bool askFirst = true);

    // Space: the last cell of the current row becomes empty when it holds "Y", else "Y".
    void toggleFlag();

    // The shown columns of the recipient (the right one when both contact columns are shown)
    // and of the flag, -1 when not shown. Each message is its own insert: a failing one stops
    // the sending with its error shown, and those queued before it stay queued.
    // Returns the number queued.
    int send(const QString& text, int recipientCol, int flagCol);

private:
    Grid* m_grid;
    QWidget* m_fieldList;
    bool m_askFirst;
};

} // namespace vx
