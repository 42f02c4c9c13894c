/*
 * Runs the activity master window on top of FamilyMaster, which supplies the tab strip and the
 * shared behaviour. The overrides here tell the base what to list, which field takes the focus and
 * how to save the tab that is showing. The member m_editId decides between adding and rewriting:
 * ClearForm sets it to 0, Edit sets it to the loaded activity, and saveTab passes it on. The
 * account boxes follow the typing through the event filter, which proposes an account name when
 * the activity name is left and an account id when the account name is left.
 */
#include "hostel/frmActivityFees.h"

#include "accounts/LiveRows.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "school/IncomeAccounts.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/TickList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vx::hostel {

// Builds the activity and period pages here and leaves the assembling of the three tabs to
// buildTabs. The closing finishTabbedLoad comes last, when the widgets it is given exist and the
// event filters are in place.
frmActivityFees::frmActivityFees(QWidget* parent)
    : FamilyMaster(parent, "frmActivityFees", "Activity Fees Detail", "SSTActivityFees", Family::Activity)
{
    SSTActivityFees = tabStrip();

    auto* master = new QWidget(SSTActivityFees);
    txtActivityFeesID = makeEdit(master, "txtActivityFeesID");
    txtActivityFeesID->setReadOnly(true);
    txtActivityFeesID->setFocusPolicy(Qt::NoFocus); // shown only
    txtActivityFeesName = makeEdit(master, "txtActivityFeesName");
    txtActivityFeesName->setMaxLength(50);
    txtActivityFeesAmt = makeEdit(master, "txtActivityFeesAmt");
    txtActivityAcctid = makeEdit(master, "txtActivityAcctid");
    txtActivityAcctid->setReadOnly(true);
    txtActivityAcctid->setFocusPolicy(Qt::NoFocus); // shown only
    cboAcctName = named(new QComboBox(master), "cboAcctName");
    // Must come before the next line: a combo box has no line edit until it is editable, and
    // lineEdit() would return null.
    cboAcctName->setEditable(true);
    cboAcctName->lineEdit()->setMaxLength(50);
    chkActive = makeCheck(master, "chkActive", "Active");
    auto* account = new QHBoxLayout;
    account->addWidget(txtActivityAcctid);
    account->addWidget(cboAcctName, 1);
    auto* form = new QFormLayout(master);
    form->addRow(QStringLiteral("Activity Fees ID"), txtActivityFeesID);
    form->addRow(QStringLiteral("Activity Fees Name"), txtActivityFeesName);
    form->addRow(QStringLiteral("Fees Amount"), txtActivityFeesAmt);
    form->addRow(QStringLiteral("Account ID"), account);
    form->addRow(QString(), chkActive);

    auto* periods = new QWidget(SSTActivityFees);
    lstActivityname = makeChoiceList(periods, "lstActivityname");
    lstActivityFeesName = makeChoiceList(periods, "lstActivityFeesName");
    auto* lists = new QGridLayout(periods);
    lists->addWidget(new QLabel(QStringLiteral("Activity Name"), periods), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("Fees Name"), periods), 0, 1);
    lists->addWidget(lstActivityname, 1, 0);
    lists->addWidget(lstActivityFeesName, 1, 1);
    buildTabs(master, "Activity Fees Master", periods, "Activity Fees Detail", "Activity Fees Setting",
              "txtActivitySetName",
              {{MasterButton::Save, "Save"},
               {MasterButton::Edit, "E&dit"},
               {MasterButton::Cancel, "&Cancel"},
               {MasterButton::Print, "&Print"},
               {MasterButton::Excel, "&Excel"},
               {MasterButton::Exit, "E&xit"}});
    txtActivityFeesName->installEventFilter(this);
    cboAcctName->installEventFilter(this);
    finishTabbedLoad({chkActive, lstActivityFeesName, setting.lastDate}, {820, 640});
}

// The casts are needed because the branches yield unrelated pointer types, for which the
// conditional operator finds no common type. Any tab other than the first two falls to the setting
// name.
QWidget* frmActivityFees::tabField(int tab) const
{
    return tab == TabActivities ? static_cast<QWidget*>(txtActivityFeesName)
         : tab == TabPeriods    ? static_cast<QWidget*>(lstActivityname)
                                : static_cast<QWidget*>(setting.name);
}

// Refills the list on each visit, so an activity just added or made inactive on the first tab is
// taken into account. The refill also clears the ticks set earlier.
void frmActivityFees::tabChosen(int tab)
{
    if (tab == TabPeriods)
        fillTargets(lstActivityname, Family::Activity, true);
}

// Brings the window back to adding a new activity. The generic clearing goes first, since the
// lines after it put ids, lists and dates into the controls it empties.
void frmActivityFees::ClearForm()
{
    ClearFormControls(this);
    m_editId = 0;
    // Both ids shown are previews: saveTab passes neither to the save, which settles the real ones
    // inside its transaction.
    txtActivityFeesID->setText(
        QString::number(GetMaxId(gConn(), QStringLiteral("ActivityFees"), QStringLiteral("ActivityFeesid"))));
    txtActivityAcctid->setText(school::nextAccountId(gConn()));
    fillTargets(lstActivityname, Family::Activity, false);
    fillSettings(lstActivityFeesName, Family::Activity, gStudyYearId.toInt());
    QSqlQuery accounts = runQuery(QStringLiteral("select AcctName from AccountMaster where AcctGroupid in (5, 20) "
                                                 "order by AcctName"));
    FillComboFromRecordset(cboAcctName, accounts, 0, -1);
    for (QDateEdit* d : {setting.entryDate, setting.lastDate})
        d->setDate(QDate::currentDate());
    ViewGrid();
}

// The account name comes from a subquery with limit 1 instead of a join, so an activity appears
// exactly once, with an empty account if none matches.
QString frmActivityFees::masterListSql() const
{
    return QStringLiteral("select a.ActivityFeesid as \"#key\", a.ActivityFeesid as \"ActivityFeesid\", "
                          "a.ActivityFeesName as \"ActivityFeesName\", a.FeesAmount as \"FeesAmount\", a.Acctid as \"Acctid\", "
                          "a.Active as \"Active\", (select AcctName from AccountMaster where Acctid = a.Acctid limit 1) "
                          "as \"Account\" from ActivityFees as a order by a.ActivityFeesid");
}

// Loads the listed activity from the database rather than from the grid cells. If no row is
// current or the activity has been deleted meanwhile, it returns before touching m_editId, and the
// form stays as it was.
void frmActivityFees::cmdEdit_Click()
{
    if (SSTActivityFees->currentIndex() != TabActivities)
        return;
    const QVariant key = currentRowKey();
    if (!key.isValid())
        return;
    QSqlQuery q = runQuery(QStringLiteral("select a.ActivityFeesName, cast(a.FeesAmount as text), a.Acctid, a.Active, "
                                          "(select AcctName from AccountMaster where Acctid = a.Acctid limit 1) "
                                          "from ActivityFees as a where a.ActivityFeesid = ?"),
                           {key});
    if (!nextRow(q))
        return;
    m_editId = key.toLongLong();
    txtActivityFeesID->setText(QString::number(m_editId));
    txtActivityFeesName->setText(q.value(0).toString().trimmed());
    // The amount is fetched as text and parsed by Money, so it does not pass through a
    // floating-point value. A null amount leaves the box empty instead of showing zero.
    txtActivityFeesAmt->setText(q.value(1).isNull() ? QString() : Money::fromText(q.value(1).toString()).toString());
    txtActivityAcctid->setText(q.value(2).toString());
    // Anything but "N", null included, counts as active, the same rule as in fillTargets.
    chkActive->setChecked(q.value(3).toString() != QLatin1String("N"));
    cboAcctName->setEditText(q.value(4).toString());
    txtActivityFeesName->setFocus();
}

// An account id that already exists wins, so leaving the name box of a loaded activity keeps its
// account. With an unused id, "Swimming" proposes "Swimming A/C". The result is cut to 50
// characters: a name of 48 plus the 4 of the suffix would make 52, more than saveActivity accepts.
void frmActivityFees::proposeAccount()
{
    const QString name = txtActivityFeesName->text().trimmed();
    if (name.isEmpty())
        return;
    const QString byId = txtActivityAcctid->text().trimmed().isEmpty()
        ? QString()
        : queryValue(gConn(), QStringLiteral("select AcctName from AccountMaster where Acctid = ? limit 1"),
                     {txtActivityAcctid->text().trimmed()})
              .toString();
    cboAcctName->setEditText(byId.isEmpty() ? (name + QStringLiteral(" A/C")).left(50) : byId);
}

void frmActivityFees::saveTab(int tab)
{
    const MasterContext context = sessionMasterContext();
    switch (tab) {
    case TabActivities: {
        // saveActivity makes the same check, but testing here reports the missing name before the
        // amount text is parsed.
        if (txtActivityFeesName->text().trimmed().isEmpty())
            throw DbError(QStringLiteral("Enter Activiry Name"));
        ActivityInput a;
        a.editId = m_editId;
        a.name = txtActivityFeesName->text();
        a.amount = accounts::typedStoredAmount(txtActivityFeesAmt->text());
        a.accountName = cboAcctName->currentText();
        a.active = chkActive->isChecked();
        // The account may have been found by name or newly created, so the box takes the id the
        // save returns in place of the proposed one.
        txtActivityAcctid->setText(saveActivity(gConn(), context, a).accountId);
        break;
    }
    case TabPeriods: {
        // The amount stays at its default of zero, so the periods follow the ticked settings.
        // Activities are handed over by name and settings by id, as PeriodsInput expects.
        PeriodsInput p;
        p.family = Family::Activity;
        p.targets = tickedTexts(lstActivityname);
        p.settingIds = tickedIds(lstActivityFeesName);
        savePeriods(gConn(), context, p);
        break;
    }
    default: saveSetting(gConn(), context, settingInput(Family::Activity, setting)); break;
    }
}

// On the periods tab the focus goes to the list of settings, not to the activity list that
// tabField names for it; the other tabs use tabField.
void frmActivityFees::cmdCancel_Click()
{
    ClearForm();
    const int tab = SSTActivityFees->currentIndex();
    (tab == TabPeriods ? static_cast<QWidget*>(lstActivityFeesName) : tabField(tab))->setFocus();
}

// Only watches and passes every event on to the base class. The lookups query the database and may
// throw, and an exception must not escape through Qt's event delivery, so both run inside
// runShowingErrors. A blank account name leaves the id as it is.
bool frmActivityFees::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtActivityFeesName)
            runShowingErrors([this] { proposeAccount(); });
        else if (watched == cboAcctName && !cboAcctName->currentText().trimmed().isEmpty())
            runShowingErrors([this] { txtActivityAcctid->setText(school::proposedAccountId(gConn(), cboAcctName->currentText())); });
    }
    return FamilyMaster::eventFilter(watched, event);
}

} // namespace vx::hostel
