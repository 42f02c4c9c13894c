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

const QString kQualificationDet = QStringLiteral("QualificationDet");

// Register fields, the qualification switch, the qualification columns (not in the list; they
// follow the switch), the SMS flag.
constexpr int kFirstQualificationCol = 19;
constexpr int kQualificationCols = 7;

GroupedReport::Options staffDetailOptions()
{
    GroupedReport::Options o;
    o.levelFrames = false;
    o.spaceKey = true;
    o.fieldListWidth = 5400;
    return o;
}

QList<ReportField> staffDetailFields()
{
    const char* const fields[][2] = {
        {"StaffID", "StaffID"},         {"StaffName", "StaffName"},     {"DoorNo", "DoorNo"},
        {"Street", "Street"},           {"Area", "Area"},               {"City", "City"},
        {"Pincode", "Pincode"},         {"FatherName", "FatherName"},   {"Occupation", "Occupation"},
        {"Contact No1", "ContactNo1"},  {"Contact No2", "ContactNo2"},  {"Sex", "Sex"},
        {"Date of Birth", "DateofBirth"}, {"Date of Join", "DateofJoin"}, {"Qualification", "Qualification"},
        {"Salary", "Salary"},           {"Signature", "Signature"},     {"Remarks", "Remarks"},
        {"QualificationDet", "QualificationDet"},
        {"Det Qualification", "DetQualification"}, {"Studied", "Studied"}, {"Percentage", "Percentage"},
        {"TC", "TC"},                   {"Marksheet", "Marksheet"},     {"Provisional", "Provisional"},
        {"Convocation", "Convocation"}, {"SendSMS", "SendSMS"},
    };
    QList<ReportField> out;
    for (const auto& f : fields)
        out.append({QLatin1String(f[0]), QLatin1String(f[1])});
    return out;
}

} // namespace

frmStaffDetailReport::frmStaffDetailReport(QWidget* parent)
    : GroupedReport(parent, "frmStaffDetailReport", "Staff Detail Report", staffDetailOptions())
{
    addBirthdayRange("Date of Birth  - Date Check", chkDOB, dtpFromDate, DtpToDate, 3200);
    addSmsFrame(fraSMS, txtSMS, cmdSMSSend);
    connect(cmdSMSSend, &QPushButton::clicked, this, &frmStaffDetailReport::cmdSMSSend_Click);
    m_sms = std::make_unique<ContactListSms>(msfView, lstView, false);

    setFields(staffDetailFields(), QStringLiteral("StaffName"));
    setRowKey(QStringLiteral("RowKey"));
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
    for (int i = 0; i < lstView->count(); ++i)
        if (lstView->item(i)->text() == kQualificationDet)
            return lstView->item(i)->checkState() == Qt::Checked;
    return false;
}

void frmStaffDetailReport::adjustTicks()
{
    const bool on = qualificationsTicked();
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
    return field.alias != kQualificationDet;
}

BoundSql frmStaffDetailReport::innerQuery(const QString& /*levelSql*/, const QVariantList& /*levelValues*/) const
{
    std::optional<BirthdayRange> birthdays;
    if (chkDOB->isChecked())
        birthdays = BirthdayRange{dtpFromDate->date(), DtpToDate->date()};
    return staffDetailRows(birthdays, qualificationsTicked());
}

QString frmStaffDetailReport::listOrder(const QStringList& /*tickedAliases*/) const
{
    return QStringLiteral("y.staffid, y.staffname, y.kind");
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
    const int recipient = qMax(fieldColumn(QStringLiteral("ContactNo1")), fieldColumn(QStringLiteral("ContactNo2")));
    m_sms->send(txtSMS->text(), recipient, fieldColumn(QStringLiteral("SendSMS")));
}

} // namespace vx::staff
