#pragma once
// The attendance of a date range: the absentee list (the ticked columns, one row per group with
// an absent or leave period, TOTAL the share of absent periods) or, with "Present Detail View",
// every student's codes per working day and period with the counts and the percentage.
#include "attendance/AttendanceCounts.h"
#include "attendance/AttendanceMessages.h"
#include "output/GroupedReport.h"

class QCheckBox;
class QDateEdit;
class QPushButton;

namespace vx::attendance {

class frmAttendanceReport : public GroupedReport {
    Q_OBJECT
public:
    explicit frmAttendanceReport(QWidget* parent = nullptr);

    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;
    QCheckBox* chkPresentDetView = nullptr;
    QCheckBox* chkPeriod = nullptr;
    QPushButton* cmdSMSView = nullptr;
    QPushButton* cmdSendSms = nullptr;
    QPushButton* cmdPeriodView = nullptr;
    QPushButton* cmdperiodSms = nullptr;

    // What the grid was built as; the senders and Space act only on their own view.
    enum class MessageView { None, Absence, Period };
    MessageView messageView() const { return m_view; }

    // The absence list with its send flags (message mode on).
    void smsView();
    // The presence pivot of every placement with class, section and contact (message mode on).
    void periodView();
    // The senders; each returns the number queued (0 on another view).
    int cmdSendSms_Click();
    int cmdperiodSms_Click();
    // Space on the absence list: the current row's send flag.
    void toggleSend();

    // The periods read at load.
    const QList<AttendancePeriod>& periods() const { return m_periods; }

protected:
    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override;
    QString heading() const override;
    // The present detail view, or the message of a school without periods.
    bool secondViewChosen() const override;
    void buildSecondView() override;
    void clearMember() override;
    QStringList memberGroup() const override;
    // Absent and leave cells of the period columns coloured.
    void afterFill() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void presentView();
    // The pivot under two heading rows (day over period) with its counts; false, after "No
    // Information to View", without a student.
    bool showPresence(const PresenceTable& table, PresenceKind kind);
    void colourCodes(int firstCol, int lastCol, int firstRow);

    QList<AttendancePeriod> m_periods;
    MessageView m_view = MessageView::None;
    QList<AbsenceListRow> m_absence;
    PresenceTable m_periodTable;
    bool m_classWise = false;
};

} // namespace vx::attendance
