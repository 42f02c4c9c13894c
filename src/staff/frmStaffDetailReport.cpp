/*
 * Builds the staff register report on the shared grouped report and adds a birthday range,
 * qualification rows and an SMS to listed members. One tick in the field list, the qualification
 * switch, steers much of it: adjustTicks copies it to the qualification columns, innerQuery asks
 * for the extra rows, and afterFill tidies them once the grid is filled. The SMS helper works on
 * the same grid and field list.
 */
#include "staff/frmStaffDetailReport.h"

#include "staff/StaffReports.h"
#include "output/LevelFilterBar.h"
#include "ui/ContactListSms.h"
#include "ui/Controls.h"
#include "ui/Grid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace vx::staff {

namespace {

// Register fields, the qualification switch, the qualification columns (not in the list; they
// follow the switch), the SMS flag.
constexpr int kFirstQualificationCol = 19;
// With the first at 19, the hidden entries are 19 to 25, so the order of staffDetailColumns must
// keep them there.
constexpr int kQualificationCols = 7;

GroupedReport::Options staffDetailOptions()
{
    GroupedReport::Options o;
    o.levelFrames = false;
    o.spaceKey = true;
    o.fieldListWidth = 5400;
    return o;
}

} // namespace

frmStaffDetailReport::frmStaffDetailReport(QWidget* parent)
    : GroupedReport(parent, "frmStaffDetailReport", "Staff Detail Report", staffDetailOptions())
{
    addBirthdayRange("Date of Birth  - Date Check", chkDOB, dtpFromDate, DtpToDate, 3200);
    addSmsFrame(fraSMS, txtSMS, cmdSMSSend);
    connect(cmdSMSSend, &QPushButton::clicked, this, &frmStaffDetailReport::cmdSMSSend_Click);
    m_sms = std::make_unique<ContactListSms>(msfView, lstView, false);

    setColumns(staffDetailColumns());
    finishLoad();
}

frmStaffDetailReport::~frmStaffDetailReport() = default;

void frmStaffDetailReport::clearMember()
{
    dtpFromDate->setDate(QDate::currentDate());
    DtpToDate->setDate(QDate::currentDate());
    for (int i = kFirstQualificationCol; i < kFirstQualificationCol + kQualificationCols && i < lstView->count(); ++i)
        lstView->item(i)->setHidden(true);
}

bool frmStaffDetailReport::qualificationsTicked() const
{
    // The switch is found by its text, not its position; a list without it counts as off.
    for (int i = 0; i < lstView->count(); ++i)
        if (lstView->item(i)->text() == kStaffQualifications)
            return lstView->item(i)->checkState() == Qt::Checked;
    return false;
}

void frmStaffDetailReport::adjustTicks()
{
    const bool on = qualificationsTicked();
    // The hidden entries are overwritten in both directions, so they can't keep a tick of their
    // own after the switch goes off.
    for (int i = kFirstQualificationCol; i < kFirstQualificationCol + kQualificationCols && i < lstView->count(); ++i)
        lstView->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    if (!on)
        return;
    // qualification rows follow their staff row in a plain list
    lstView->item(0)->setCheckState(Qt::Checked);
    lstView->item(1)->setCheckState(Qt::Checked);
    setSortKeys({});
}

bool frmStaffDetailReport::fieldOffered(const ReportField& field) const
{
    return field.alias != kStaffQualifications;
}

BoundSql frmStaffDetailReport::innerQuery(const QString& /*levelSql*/, const QVariantList& /*levelValues*/) const
{
    // Left empty when the box is unticked, so the dates then play no part in the query.
    std::optional<BirthdayRange> birthdays;
    if (chkDOB->isChecked())
        birthdays = BirthdayRange{dtpFromDate->date(), DtpToDate->date()};
    return staffDetailRows(birthdays, qualificationsTicked());
}

QString frmStaffDetailReport::listOrder(const QStringList& /*tickedAliases*/) const
{
    return staffDetailOrder();
}

void frmStaffDetailReport::afterFill()
{
    if (!qualificationsTicked())
        return;
    // staff rows numbered on; qualification rows (no key) read as sub-rows
    int n = 1;
    for (int r = 1; r < msfView->rows(); ++r) {
        if (msfView->mergeRow(r) || msfView->textMatrix(r, 0).isEmpty())
            continue;
        // A valid row key marks a staff row. With keys on rows 1 and 4 only, row 1 gets number 1,
        // row 4 gets 2, and rows 2 and 3 lose their first three cells.
        if (msfView->rowKey(r).isValid()) {
            msfView->setTextMatrix(r, 0, QString::number(n++));
            continue;
        }
        for (int c = 0; c < 3 && c < msfView->cols(); ++c)
            msfView->setTextMatrix(r, c, QString());
    }
}

QString frmStaffDetailReport::heading() const
{
    return QStringLiteral("Staff Detail Report");
}

void frmStaffDetailReport::spaceKeyDown()
{
    m_sms->toggleFlag();
}

void frmStaffDetailReport::cmdSMSSend_Click()
{
    // The larger column number wins: contact columns at 7 and 8 give 8.
    const int recipient = qMax(fieldColumn(QStringLiteral("ContactNo1")), fieldColumn(QStringLiteral("ContactNo2")));
    m_sms->send(txtSMS->text(), recipient, fieldColumn(QStringLiteral("SendSMS")));
}

} // namespace vx::staff
