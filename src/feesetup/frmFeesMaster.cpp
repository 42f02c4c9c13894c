/*
 * Runs one window over six fee setup tables, where the current tab's index picks the list query,
 * the field to focus and the save branch. The page order in the constructor, kGridQueries,
 * tabField and the Tab enum therefore have to agree. ClearForm resets the fields, forgets the
 * record being edited and reloads the list. Edit on the first two tabs puts a row's id into
 * m_editTermId or m_editHeadId, and saveTab hands that id to the service with the field values.
 * Focus events refill two of the combos and propose an account for a fee head.
 */
#include "feesetup/frmFeesMaster.h"
#include "db/RowFragments.h"

#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/QueryRows.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "feesetup/FeeMasterService.h"
#include "feesetup/FeeRowFilterPanel.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Messages.h"
#include "ui/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vx::feesetup {

namespace {

// The query must select the shown text as its first column; dataCol names the column kept as item
// data, and -1 is passed on when there is none.
void fillCombo(QComboBox* combo, const QString& sql, int dataCol = -1)
{
    QSqlQuery rs = runQuery(sql);
    FillComboFromRecordset(combo, rs, 0, dataCol);
}

// An amount box: empty is 0, otherwise a plain number or nothing.
std::optional<Money> typedAmount(const QLineEdit* box)
{
    const QString text = box->text().trimmed();
    // The empty box is settled before parsing, so an empty optional always means mistyped text and
    // callers can tell it from a plain 0.
    return text.isEmpty() ? std::optional<Money>(Money()) : parseTypedMoney(text);
}

// A number of days: empty is 0, otherwise a plain whole number or nothing.
std::optional<qint64> typedDays(const QLineEdit* box)
{
    const QString text = box->text().trimmed();
    return text.isEmpty() ? std::optional<qint64>(0) : parseTypedQuantity(text);
}

// The tab index is simply the order of the calls. The fields arrive as children of the window, and
// the form layout moves them under the new page, so they show and hide with their tab. An empty
// label keeps a check box in the field column.
QWidget* page(QTabWidget* tabs, const char* caption, std::initializer_list<std::pair<const char*, QWidget*>> fields)
{
    auto* w = new QWidget(tabs);
    auto* form = new QFormLayout(w);
    for (const auto& [label, field] : fields)
        form->addRow(QString::fromLatin1(label), field);
    tabs->addTab(w, QString::fromLatin1(caption));
    return w;
}

// Indexed by tab, so the order follows the Tab enum. Only the first two queries select "#key", the
// column behind the row keys that cmdEdit_Click needs to load a record. The term dates query is
// the only one with a placeholder, which tabList binds. The inner selects must give one row at
// most, hence the limit 1 on the account name.
const char* const kGridQueries[] = {
    "select FeesTermID as \"#key\", FeesTermID as \"FeesTermID\", FeesTermName as \"FeesTermName\", "
    "FeesPlanid as \"FeesPlanid\", Active as \"Active\", Userid as \"Userid\", LastUpdate as \"LastUpdate\" "
    "from FeesTermMaster order by FeesTermID",
    "select a.FeesID as \"#key\", a.FeesID as \"Feesid\", a.Acctid as \"Acctid\", a.FeesName as \"FeesName\", "
    "a.ShortName as \"ShortName\", cast(a.DefAmount as numeric(15, 2)) as \"DefAmount\", a.InTB as \"InTB\", a.Active as \"Active\", "
    "a.DispOrder as \"DispOrder\", (select AcctName from AccountMaster where Acctid = a.Acctid limit 1) as \"Account\" "
    "from FeesMaster as a order by a.FeesID",
    "select (select FeesName from FeesMaster where FeesID = f.FeesID) as \"FeesName\", f.FromDay as \"FromDay\", "
    "f.ToDay as \"ToDay\", f.FinePer as \"FinePer\", f.FineAmt as \"FineAmt\" from FeesFineMaster as f "
    "order by f.FeesID, f.FromDay, f.ToDay",
    "select (select FeesTermName from FeesTermMaster where cast(FeesTermID as text) = btrim(cast(f.FeesTermid as text))) "
    "as \"FeesTerm\", cast(f.EntryDate as date) as \"Entrydate\", cast(f.LastDate as date) as \"LastDate\" "
    "from FeesTermSetting as f where f.Studyyearid = ? order by f.EntryDate, f.FeesTermSetID",
    "select FeesPlanId as \"FeesPlanId\", FeesPlanName as \"FeesPlanName\" from FeesPlan order by FeesPlanId",
    "select concessid as \"concessid\", concessName as \"concessName\", userid as \"userid\", "
    "LastUpdated as \"LastUpdated\" from concessMaster order by concessid",
};

} // namespace

frmFeesMaster::frmFeesMaster(QWidget* parent)
    : TabbedMasterWindow(parent, "frmFeesMaster", "Fees Master", "SSTFees")
{
    SSTFees = tabStrip();
    txtFeesTermName = makeEdit(this, "txtFeesTermName");
    txtFeesTermName->setMaxLength(50);
    cboFeesPlan = makeEditableCombo(this, "cboFeesPlan", 50);
    chkFeesTermActive = makeCheck(this, "chkFeesTermActive", "Active");
    txtFeesName = makeEdit(this, "txtFeesName");
    txtFeesName->setMaxLength(50);
    txtFeesAmt = makeEdit(this, "txtFeesAmt");
    txtShortName = makeEdit(this, "txtShortName");
    txtShortName->setMaxLength(10);
    txtDispOrder = makeEdit(this, "txtDispOrder");
    cboAcctName = makeEditableCombo(this, "cboAcctName", 50);
    txtBusAcctID = makeEdit(this, "txtBusAcctID");
    txtBusAcctID->setMaxLength(7); // Acctid
    chkTrialBalance = makeCheck(this, "chkTrialBalance", "Trial Balance");
    chkFeesMasterActive = makeCheck(this, "chkFeesMasterActive", "Active");
    cboFeesName = makeEditableCombo(this, "cboFeesName", 60);
    txtFromDay = makeEdit(this, "txtFromDay");
    txtToDay = makeEdit(this, "txtToDay");
    txtFinePer = makeEdit(this, "txtFinePer");
    txtFineAmt = makeEdit(this, "txtFineAmt");
    cboFeesTerm = makeEditableCombo(this, "cboFeesTerm", 50);
    dtpEntryDate = makeDate(this, "dtpEntryDate");
    dtpLastDate = makeDate(this, "dtpLastDate");
    txtFeesPlanName = makeEdit(this, "txtFeesPlanName");
    txtFeesPlanName->setMaxLength(50);
    txtConcessName = makeEdit(this, "txtConcessName");
    txtConcessName->setMaxLength(50);

    // These six calls fix the tab indexes from 0 to 5; a page added or moved here needs the same
    // change in the Tab enum, kGridQueries, tabField and the list given to finishTabbedLoad.
    page(SSTFees, "Fees &Terms", {{"Fees Term Name", txtFeesTermName}, {"Fees Plan", cboFeesPlan}, {"", chkFeesTermActive}});
    page(SSTFees, "Fees &Master",
         {{"Fees Name", txtFeesName}, {"Fees Amount", txtFeesAmt}, {"Short Name", txtShortName},
          {"Display Order", txtDispOrder}, {"Account Name", cboAcctName}, {"Account ID", txtBusAcctID},
          {"", chkTrialBalance}, {"", chkFeesMasterActive}});
    page(SSTFees, "Fees &Fine",
         {{"Fees Name", cboFeesName}, {"From Day", txtFromDay}, {"To Day", txtToDay}, {"Fine %", txtFinePer},
          {"Fine Amount", txtFineAmt}});
    page(SSTFees, "Fees Te&rm Setting", {{"Fees Term", cboFeesTerm}, {"Entry Date", dtpEntryDate}, {"Last Date", dtpLastDate}});
    page(SSTFees, "Fees Plan &Detail", {{"Fees Plan Name", txtFeesPlanName}});
    page(SSTFees, "Concession Plan", {{"Concession Name", txtConcessName}});

    addTabsListAndButtons({{MasterButton::Edit, "&Edit"},
                           {MasterButton::Save, "Save"},
                           {MasterButton::Cancel, "&Cancel"},
                           {MasterButton::Print, "&Print"},
                           {MasterButton::Excel, "E&xcel"},
                           {MasterButton::Exit, "E&xit"}});

    // eventFilter acts only for these four: the fee name and account boxes when they lose focus,
    // the other two combos when they gain it.
    for (QWidget* w : {static_cast<QWidget*>(txtFeesName), static_cast<QWidget*>(cboAcctName),
                       static_cast<QWidget*>(cboFeesName), static_cast<QWidget*>(cboFeesTerm)})
        w->installEventFilter(this);
    // One widget per tab, in tab order, each being the last field on its page.
    finishTabbedLoad({chkFeesTermActive, chkFeesMasterActive, txtFineAmt, dtpLastDate, txtFeesPlanName, txtConcessName},
                     {900, 620});
}

QWidget* frmFeesMaster::tabField(int tab) const
{
    QWidget* const fields[] = {txtFeesTermName, txtFeesName, cboFeesName, cboFeesTerm, txtFeesPlanName, txtConcessName};
    // An index outside 0 to 5, such as the -1 a tab strip reports when no tab is current, gives
    // null instead of reading past the array.
    return tab >= 0 && tab < 6 ? fields[tab] : nullptr;
}

QWidget* frmFeesMaster::fieldAfterSave(int tab) const { return tabField(tab); }

void frmFeesMaster::ClearForm()
{
    ClearFormControls(this);
    // The dates and ticks are set after the general clear, so today's date and the ticked boxes
    // are what a new entry starts with.
    for (QDateEdit* d : {dtpEntryDate, dtpLastDate}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setDate(QDate::currentDate());
    }
    chkTrialBalance->setChecked(true);
    chkFeesMasterActive->setChecked(true);
    chkFeesTermActive->setChecked(true);
    fillCombo(cboFeesPlan, QStringLiteral("select FeesPlanName from FeesPlan order by FeesPlanId"));
    // The pattern admits ids of 1 to 18 digits only. The largest, eighteen nines, still fits a
    // 64-bit integer, while empty ids, ids with letters and 19-digit ids are left out of the
    // combo.
    fillCombo(cboAcctName,
              QStringLiteral("select AcctName, Acctid from AccountMaster where AcctGroupid in (5, 20) "
                             "and Acctid ~ '^[0-9]{1,18}$' order by AcctName"),
              1);
    // Without this reset, a save after Cancel would still pass the id of the record last loaded by
    // Edit.
    m_editTermId = 0;
    m_editHeadId = 0;
    ViewGrid();
}

TabList frmFeesMaster::tabList(int tab) const
{
    QVariantList values;
    // Values must match the placeholders of the chosen query, so the study year is bound for the
    // term dates tab alone. The tab has to be 0 to 5, because it indexes the array directly.
    if (tab == TabTermDates)
        values << gStudyYearId.toInt();
    return {QString::fromLatin1(kGridQueries[tab]), values, 350, 14500};
}

// Loads the selected row on the terms and fee head tabs. On the fine and term dates tabs it only
// moves to the first field, and on the last two it does nothing.
void frmFeesMaster::cmdEdit_Click()
{
    const int tab = SSTFees->currentIndex();
    if (tab == TabFine || tab == TabTermDates) {
        tabField(tab)->setFocus();
        return;
    }
    if (tab != TabTerms && tab != TabHeads)
        return;
    // A row without a key has no record behind it, so nothing is loaded and the fields keep what
    // they hold.
    const QVariant key = msfView->rowKey(msfView->row());
    if (!key.isValid())
        return;
    if (tab == TabTerms) {
        QSqlQuery q = runQuery(QStringLiteral("select FeesTermName, Active from FeesTermMaster where FeesTermID = ?"), {key});
        if (!nextRow(q))
            return;
        // The id is taken only once the record was found; if it has been deleted since the list
        // was filled, the earlier editing state stays.
        m_editTermId = key.toLongLong();
        txtFeesTermName->setText(q.value(0).toString().trimmed());
        // Only an exact "Y" ticks the box; "N", "y" and null all leave it unticked.
        chkFeesTermActive->setChecked(q.value(1).toString() == QLatin1String("Y"));
        txtFeesTermName->setFocus();
        return;
    }
    QSqlQuery q = runQuery(QStringLiteral("select f.FeesName, f.ShortName, f.InTB, f.Active, f.DispOrder, f.Acctid, "
                                          "(select AcctName from AccountMaster where Acctid = f.Acctid limit 1) "
                                          "from FeesMaster as f where f.FeesID = ?"),
                           {key});
    if (!nextRow(q))
        return;
    m_editHeadId = key.toLongLong();
    txtFeesName->setText(q.value(0).toString().trimmed());
    txtShortName->setText(q.value(1).toString());
    chkTrialBalance->setChecked(q.value(2).toString() == QLatin1String("Y"));
    chkFeesMasterActive->setChecked(q.value(3).toString() == QLatin1String("Y"));
    // A null order would convert to 0, so it is shown as an empty box to keep it apart from a real
    // 0.
    txtDispOrder->setText(q.value(4).isNull() ? QString() : QString::number(q.value(4).toLongLong()));
    // A loaded id also keeps eventFilter from replacing the account name with the default one when
    // the fee name box loses focus.
    txtBusAcctID->setText(q.value(5).toString());
    if (!q.value(6).isNull())
        cboAcctName->setEditText(q.value(6).toString());
    txtFeesName->setFocus();
}

// Rejects bad input by throwing DbError before the service is called, so the caller has to catch
// it. Edit ids are passed for terms and fee heads only.
void frmFeesMaster::saveTab(int tab)
{
    const int user = gUserId.toInt();
    switch (tab) {
    case TabTerms:
        saveFeeTerm({m_editTermId, txtFeesTermName->text(), cboFeesPlan->currentText(), chkFeesTermActive->isChecked(), user});
        break;
    case TabHeads: {
        FeeHeadInput head;
        head.editId = m_editHeadId;
        head.name = txtFeesName->text();
        head.shortName = txtShortName->text();
        const std::optional<Money> amount = typedAmount(txtFeesAmt);
        if (!amount)
            throw DbError(QStringLiteral("Invalid Amount"));
        head.defAmount = *amount;
        head.inTrialBalance = chkTrialBalance->isChecked();
        head.dispOrder = leadingNumber(txtDispOrder->text());
        head.accountName = cboAcctName->currentText();
        head.active = chkFeesMasterActive->isChecked();
        head.userId = user;
        // The account travels by name; the id typed in the box is not sent, and the box then shows
        // the id that saveFeeHead returns.
        txtBusAcctID->setText(saveFeeHead(head));
        break;
    }
    case TabFine: {
        const std::optional<Money> percent = typedAmount(txtFinePer);
        const std::optional<Money> amount = typedAmount(txtFineAmt);
        const std::optional<qint64> fromDay = typedDays(txtFromDay);
        const std::optional<qint64> toDay = typedDays(txtToDay);
        // Mistyped numbers are reported here only when a fee is named. With "abc" as percent and
        // no fee name, the percent becomes 0 below and saveFineSlab receives the empty name; with
        // a fee name the same text throws.
        if (!cboFeesName->currentText().trimmed().isEmpty() && (!percent || !amount || !fromDay || !toDay))
            throw DbError(QStringLiteral("Invalid Amount"));
        saveFineSlab({cboFeesName->currentText(), fromDay.value_or(0), toDay.value_or(0), percent.value_or(Money()),
                      amount.value_or(Money()), user});
        break;
    }
    case TabTermDates:
        saveTermDates({cboFeesTerm->currentText(), dtpEntryDate->date(), dtpLastDate->date(), gStudyYearId.toInt(), user});
        break;
    case TabPlans:
        saveFeePlan(txtFeesPlanName->text());
        break;
    // Concessions are the one tab left for this branch.
    default:
        saveConcessionCategory(txtConcessName->text(), user);
        break;
    }
}

void frmFeesMaster::cmdCancel_Click()
{
    ClearForm();
    const int tab = SSTFees->currentIndex();
    // Tabs 0 to 3 get the focus back on their first field; on plans and concessions it stays where
    // it is.
    if (tab <= TabTermDates)
        tabField(tab)->setFocus();
}

bool frmFeesMaster::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == cboFeesName)
            runShowingErrors([this] {
                // Queried again at each focus, so a fee head saved meanwhile on another tab can be
                // picked without reopening the window.
                fillCombo(cboFeesName, QStringLiteral("select FeesName from FeesMaster where ") + activeRow() + QStringLiteral(" "
                                                      "order by FeesID"));
            });
        else if (watched == cboFeesTerm)
            runShowingErrors([this] {
                fillCombo(cboFeesTerm, QStringLiteral("select FeesTermName from FeesTermMaster "
                                                      "where ") + activeRow() + QStringLiteral(" order by FeesTermID"));
            });
    } else if (event->type() == QEvent::FocusOut) {
        // The default account name is offered only while no account id is set. It fills the name
        // alone; the id follows when the account combo itself loses focus.
        if (watched == txtFeesName && txtBusAcctID->text().trimmed().isEmpty() && !txtFeesName->text().trimmed().isEmpty())
            cboAcctName->setEditText(defaultAccountName(txtFeesName->text()));
        else if (watched == cboAcctName && !cboAcctName->currentText().trimmed().isEmpty())
            runShowingErrors([this] { txtBusAcctID->setText(proposedAccountId(cboAcctName->currentText())); });
    }
    // The event is never swallowed here, so the widgets still do their own focus handling.
    return TabbedMasterWindow::eventFilter(watched, event);
}

} // namespace vx::feesetup
