/*
 * Runs a five-tab window over one shared list and carries values between its boxes and the service
 * calls that load, save and delete the transport masters. The current tab decides which list is
 * shown, which save runs and whether a row can be edited or deleted. Editing exists for areas and
 * buses: cmdEdit_Click loads the row and keeps its id, saveTab hands that id on, and ClearForm or
 * a tab change sets it back to 0. Fares take another path, typed in the list itself and stored by
 * Insert. A refused save moves the focus and passes the DbError on to the caller.
 */
#include "transport/frmBusMaster.h"
#include "db/RowFragments.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Rights.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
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
#include <QPushButton>
#include <QShortcut>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::transport {

namespace {

// Zero-based position in the area list. The cell editor, its digit filter and the Insert save
// share it, so it has to follow the column order of the area list query.
constexpr int kFareCol = 2; // Areaid, AreaName, AreaAmount, Active

// The caption is read as Latin-1, so characters outside that set would not come out right.
QLineEdit* addField(QFormLayout* form, QWidget* owner, const char* name, const char* caption)
{
    QLineEdit* box = makeEdit(owner, name);
    form->addRow(QString::fromLatin1(caption), box);
    return box;
}

QListWidget* checkList(QWidget* owner, const char* name)
{
    return named(new QListWidget(owner), name);
}

QLabel* caption(QWidget* owner, const char* text)
{
    return new QLabel(QString::fromLatin1(text), owner);
}

// Built during static initialisation, because it calls activeRow(). Areaid breaks ties, so areas
// with equal names keep a fixed order.
const QString kActiveAreas = QStringLiteral(
    "select AreaName from AreaMaster where ") + activeRow() + QStringLiteral(" order by AreaName, Areaid");
const QString kEveryArea = QStringLiteral("select AreaName from AreaMaster order by AreaName, Areaid");
const QString kBuses = QStringLiteral("select BusName from BusMaster order by Busid");

} // namespace

frmBusMaster::frmBusMaster(QWidget* parent)
    : TabbedMasterWindow(parent, "frmBusMaster", "Bus Master Setting", "SSTBus")
{
    SSTBus = tabStrip();

    auto* areaTab = new QWidget;
    auto* areaForm = new QFormLayout(areaTab);
    txtAreaID = addField(areaForm, areaTab, "txtAreaID", "Area ID");
    txtAreaID->setReadOnly(true);
    txtAreaName = addField(areaForm, areaTab, "txtAreaName", "Area name");
    txtAreaName->setMaxLength(50);
    txtAreaAmount = addField(areaForm, areaTab, "txtAreaAmount", "Amount");
    ChkAreaActive = makeCheck(areaTab, "ChkAreaActive", "Active");
    areaForm->addRow(QString(), ChkAreaActive);
    areaForm->addRow(makeLabel(areaTab, "lblAreaNote", "* Note :Press Insert to Update the Amount in Particular Area"));

    auto* busTab = new QWidget;
    auto* busGrid = new QGridLayout(busTab);
    auto* busForm = new QFormLayout;
    txtBusName = addField(busForm, busTab, "txtBusName", "Bus Name");
    txtBusName->setMaxLength(50);
    txtNoOfSeats = addField(busForm, busTab, "txtNoOfSeats", "No of Seats");
    cboAcctName = named(new QComboBox(busTab), "cboAcctName");
    cboAcctName->setEditable(true);
    cboAcctName->lineEdit()->setMaxLength(50); // AcctName
    busForm->addRow(QStringLiteral("Account Name"), cboAcctName);
    txtBusAcctID = addField(busForm, busTab, "txtBusAcctID", "Account ID");
    auto* datesForm = new QFormLayout;
    // The position in this table is the index in busDates and in the dates arrays of BusInput and
    // BusRow, so moving a line here would store a date under another meaning.
    const std::pair<const char*, const char*> dates[] = {
        {"DtpInsurDt", "Insurance Date"}, {"DtpFCDate", "FC Date"},     {"dtpLiftTaxDate", "Life Tax Date"},
        {"DtpRoadTaxDate", "Road Tax Date"}, {"DtpGreenTax", "Green Tax"}, {"DtpPermit", "Permit "},
        {"DtpEmission", "Emission "},     {"DtpServiceDate", "Service Date"}};
    for (int i = 0; i < 8; ++i) {
        busDates[i] = makeOptionalDate(busTab, dates[i].first);
        datesForm->addRow(QString::fromLatin1(dates[i].second), busDates[i]);
    }
    busGrid->addLayout(busForm, 0, 0);
    busGrid->addLayout(datesForm, 0, 1);

    auto* periodTab = new QWidget;
    auto* periodGrid = new QGridLayout(periodTab);
    lstBusFeesSetting = checkList(periodTab, "lstBusFeesSetting");
    lstAreaName = checkList(periodTab, "lstAreaName");
    lstBusName = checkList(periodTab, "lstBusName");
    periodGrid->addWidget(caption(periodTab, "Area name"), 0, 0);
    periodGrid->addWidget(caption(periodTab, "Bus Name"), 0, 1);
    periodGrid->addWidget(caption(periodTab, "Bus Fees Setting"), 0, 2);
    periodGrid->addWidget(lstAreaName, 1, 0);
    periodGrid->addWidget(lstBusName, 1, 1);
    periodGrid->addWidget(lstBusFeesSetting, 1, 2);
    auto* periodForm = new QFormLayout;
    txtBusFeesName = addField(periodForm, periodTab, "txtBusFeesName", "Fees Name");
    txtBusFeesName->setMaxLength(50);
    txtFeesAmt = addField(periodForm, periodTab, "txtFeesAmt", "Fees");
    dtpEntryDate = makeDate(periodTab, "dtpEntryDate");
    periodForm->addRow(QStringLiteral("Entry Date"), dtpEntryDate);
    dtpLastDate = makeDate(periodTab, "dtpLastDate");
    periodForm->addRow(QStringLiteral("Last Date"), dtpLastDate);
    periodGrid->addLayout(periodForm, 1, 3);
    periodGrid->setRowStretch(1, 1);

    auto* travelTab = new QWidget;
    auto* travelForm = new QFormLayout(travelTab);
    cboBusName = named(new QComboBox(travelTab), "cboBusName");
    cboBusName->setEditable(true);
    travelForm->addRow(QStringLiteral("Bus Name"), cboBusName);
    LstTravelArea = checkList(travelTab, "LstTravelArea");
    travelForm->addRow(QStringLiteral("Area name"), LstTravelArea);

    auto* setTab = new QWidget;
    auto* setForm = new QFormLayout(setTab);
    txtBusSetName = addField(setForm, setTab, "txtBusSetName", "Fees Name");
    txtBusSetName->setMaxLength(50);
    dtpSetEntryDate = makeDate(setTab, "dtpSetEntryDate");
    setForm->addRow(QStringLiteral("Entry Date"), dtpSetEntryDate);
    DtpSetLastDate = makeDate(setTab, "DtpSetLastDate");
    setForm->addRow(QStringLiteral("Last Date"), DtpSetLastDate);

    // The pages must be added in the order of the MasterTab values: currentTab() casts the page
    // index straight to that enum, and a page put in between would shift the cases after it.
    SSTBus->addTab(areaTab, QStringLiteral("&Area Master"));
    SSTBus->addTab(busTab, QStringLiteral("Bus Master"));
    SSTBus->addTab(periodTab, QStringLiteral("Bus &Fees Period"));
    SSTBus->addTab(travelTab, QStringLiteral("Bus &Travel Area"));
    SSTBus->addTab(setTab, QStringLiteral("B&us Period Set"));

    QHBoxLayout* buttons = addTabsListAndButtons({{MasterButton::Edit, "E&dit-F3"},
                                                  {MasterButton::Save, "&Save-F2"},
                                                  {MasterButton::Cancel, "&Cancel"},
                                                  {MasterButton::Print, "&Print"},
                                                  {MasterButton::Excel, "&Excel"},
                                                  {MasterButton::Exit, "E&xit"}},
                                                 2, 3);
    // The stretch in front takes the spare width, which keeps the buttons at the right end.
    buttons->insertStretch(0, 1);
    // the fare of an area is typed on the list and saved by Insert
    txtFare = makeEdit(this, "txtFare");
    // The editor may change the fare column alone and may not delete rows, since Delete on this
    // list is answered by eventFilter. The filter lets digits through, so 1250 can be typed but
    // 12.50 cannot, and Enter stays on the cell instead of moving on.
    GridCellEditor::Config fare;
    fare.editableCols = {kFareCol};
    fare.deleteRows = false;
    fare.saveButton = msfView->view(); // Escape gives the list back its cursor
    fare.filters[kFareCol] = GridCellEditor::acceptOnly(QStringLiteral("0123456789"));
    fare.enterRoutes[kFareCol] = [](const QString&) { return GridCellEditor::kStay; };
    m_fareEditor = new GridCellEditor(msfView, txtFare, fare, this);
    // The fare box and the list are watched for Insert and Delete, the bus name and account name
    // for losing the focus. Both txtFare and the list must exist by now.
    for (QWidget* w : {static_cast<QWidget*>(txtFare), static_cast<QWidget*>(txtBusName),
                       static_cast<QWidget*>(cboAcctName), static_cast<QWidget*>(msfView->view())})
        w->installEventFilter(this);
    // The action is captured by value because key and action refer to pairs in a temporary list
    // that is gone after the loop, while the shortcuts live as long as the form. The context
    // limits F2 and F3 to times when the focus is inside this form.
    for (const auto& [key, action] : {std::pair<Qt::Key, std::function<void()>>{Qt::Key_F2, [this] { cmdSave_Click(); }},
                                      std::pair<Qt::Key, std::function<void()>>{Qt::Key_F3, [this] { cmdEdit_Click(); }}}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [action] { runShowingErrors(action); });
    }
    // ClearForm puts today into the date boxes of the bus and period tabs but does not name these
    // two, so they get their starting value here.
    dtpSetEntryDate->setDate(QDate::currentDate());
    DtpSetLastDate->setDate(QDate::currentDate());
    // One widget for each tab, in the order of the tabs.
    finishTabbedLoad({ChkAreaActive, busDates[7], lstBusFeesSetting, LstTravelArea, DtpSetLastDate}, {900, 680});
    eventHandler()->keepEnterKey(txtFare);
}

// Meaningful once the constructor has added the pages; an empty tab widget reports index -1, which
// is no page.
MasterTab frmBusMaster::currentTab() const
{
    return static_cast<MasterTab>(SSTBus->currentIndex());
}

// Refills the choices of the period and travel tabs together, whichever tab is showing. The last
// two arguments of fillTickList pick the text column and the id column, with -1 for no id. The
// period sets do carry an id, which saveTab later reads through tickedIds.
void frmBusMaster::fillLists(bool everyArea)
{
    fillTickList(lstAreaName, everyArea ? kEveryArea : kActiveAreas, {}, 0, -1);
    fillTickList(LstTravelArea, everyArea ? kEveryArea : kActiveAreas, {}, 0, -1);
    fillTickList(lstBusName, kBuses, {}, 0, -1);
    QSqlQuery buses = runQuery(kBuses);
    FillComboFromRecordset(cboBusName, buses, 0, -1);
    fillTickList(lstBusFeesSetting,
                 QStringLiteral("select BusFeesName, BusFeesSetID from BusFeesSetting where Studyyearid = ? "
                                "order by BusFeesSetID"),
                 {gStudyYearId.toInt()}, 0, 1);
}

// Empties the boxes first and proposes values afterwards; the other way round the new area id and
// today's dates would be wiped again.
void frmBusMaster::ClearForm()
{
    ClearFormControls(this);
    fillLists(false);
    txtAreaID->setText(QString::number(proposeAreaId()));
    // The combo offers the accounts of groups 5 and 20, but it is editable, so a name outside that
    // list can be typed too.
    QSqlQuery accounts = runQuery(QStringLiteral("select AcctName, Acctid from AccountMaster "
                                                 "where AcctGroupid in (5, 20) order by AcctName, Acctid"));
    FillComboFromRecordset(cboAcctName, accounts, 0, -1);
    ViewGrid();
    // From here a save counts as a new row. The account id box is opened again because editing a
    // bus locks it, and showAccountId leaves a locked box alone.
    m_edit = false;
    m_editAreaId = 0;
    m_editBusId = 0;
    txtBusAcctID->setReadOnly(false);
    dtpEntryDate->setDate(QDate::currentDate());
    dtpLastDate->setDate(QDate::currentDate());
    // Bus dates start at today, not empty, so a date the user does not touch goes to saveBus as
    // today.
    for (OptionalDateEdit* d : busDates)
        d->setValue(QDate::currentDate());
}

// The switch has no default; the return after it covers an index outside the enum.
QWidget* frmBusMaster::tabField(int tab) const
{
    switch (static_cast<MasterTab>(tab)) {
    case MasterTab::Area: return txtAreaName;
    case MasterTab::Bus: return txtBusName;
    case MasterTab::Period: return lstAreaName;
    case MasterTab::Travel: return cboBusName;
    case MasterTab::FeeSet: return txtBusSetName;
    }
    return txtAreaName;
}

// A null pointer stands for leaving the focus alone; the other tabs use the same box as tabField.
QWidget* frmBusMaster::chosenTabField(int tab) const
{
    return static_cast<MasterTab>(tab) == MasterTab::FeeSet ? nullptr : tabField(tab);
}

void frmBusMaster::tabChosen(int)
{
    // a tab change ends edit mode
    m_edit = false;
    // The ids go together with the flag, so a row loaded on one tab cannot become the target of a
    // save on another.
    m_editAreaId = 0;
    m_editBusId = 0;
    txtBusAcctID->setReadOnly(false);
    if (currentTab() == MasterTab::Period || currentTab() == MasterTab::Travel) {
        // The list is rebuilt with inactive areas included, so the ticks are noted first and set
        // again by text. Two areas with the same name would both come back ticked.
        const QStringList areas = tickedTexts(lstAreaName);
        fillLists(true);
        for (int i = 0; i < lstAreaName->count(); ++i)
            if (areas.contains(lstAreaName->item(i)->text()))
                lstAreaName->item(i)->setCheckState(Qt::Checked);
    }
    // Column 2 means a fare in the area list alone; on the other tabs an empty list switches cell
    // editing off.
    m_fareEditor->setEditableCols(currentTab() == MasterTab::Area ? QList<int>{kFareCol} : QList<int>{});
}

TabList frmBusMaster::tabList(int tab) const
{
    const BoundSql list = masterListSql(school::sessionContext(), static_cast<MasterTab>(tab));
    return {list.sql, list.values, static_cast<MasterTab>(tab) == MasterTab::Bus ? 400 : 350, 6000};
}

// An open fare edit is dropped before the grid changes, so its text cannot land in a cell of the
// next list. Areas, buses and period sets then use the plain list of the base class, while periods
// and travel areas are filled here with subtotals.
void frmBusMaster::fillTabList(int tab)
{
    m_fareEditor->discard();
    msfView->clear();
    msfView->setRows(1);
    msfView->setCols(1);
    const MasterTab shown = static_cast<MasterTab>(tab);
    if (shown != MasterTab::Period && shown != MasterTab::Travel) {
        TabbedMasterWindow::fillTabList(tab);
        return;
    }
    const TabList list = tabList(tab);
    QSqlQuery q = runQuery(list.sql, list.values);
    // An empty result leaves the single blank cell set up above. Otherwise the query already
    // stands on its first row when the grid is filled.
    if (!nextRow(q))
        return;
    const bool period = shown == MasterTab::Period;
    // The period list has one more column in front, so its grouping columns are 1 and 2 where the
    // travel list uses 0 and 1. That first column stays in the grid at width 0.
    FillGridWithSubTotals(msfView, q, period ? 1 : 0, period ? 2 : 1, {}, 350, 0, -1);
    if (period)
        msfView->setColWidth(0, 0);
    FitGridColumns(msfView, period ? 6000 : 7000);
}

// Collects the boxes of one tab into the input of its service call. Where a DbError is caught, it
// is only to place the focus; the bare throw passes the same error on, so the caller still learns
// that nothing was accepted.
void frmBusMaster::saveTab(int tab)
{
    switch (static_cast<MasterTab>(tab)) {
    case MasterTab::Area: {
        AreaInput a;
        // An id of 0 tells saveArea that no existing area is being edited.
        a.editId = m_edit ? m_editAreaId : 0;
        a.name = txtAreaName->text();
        a.amount = txtAreaAmount->text();
        a.active = ChkAreaActive->isChecked();
        // A refused amount sends the cursor to the amount box, and whatever else is refused sends
        // it to the name.
        try {
            saveArea(school::sessionContext(), a);
        } catch (const DbError& e) {
            (refusedField(e) == MasterField::AreaAmount ? txtAreaAmount : txtAreaName)->setFocus();
            throw;
        }
        return;
    }
    case MasterTab::Bus: {
        BusInput b;
        b.editId = m_edit ? m_editBusId : 0;
        b.name = txtBusName->text();
        b.seats = txtNoOfSeats->text();
        b.account = cboAcctName->currentText();
        for (int i = 0; i < 8; ++i)
            b.dates[i] = busDates[i]->value();
        // The account travels by name; the text of txtBusAcctID is not sent. saveBus returns the
        // id that belongs to the name, and the box then shows it.
        txtBusAcctID->setText(saveBus(school::sessionContext(), b));
        return;
    }
    case MasterTab::Period: {
        // Periods have no edit id, because cmdEdit_Click does not load them. Areas and buses are
        // handed over by name, the ticked sets by id.
        PeriodInput p;
        p.areas = tickedTexts(lstAreaName);
        p.buses = tickedTexts(lstBusName);
        p.name = txtBusFeesName->text();
        p.amount = txtFeesAmt->text();
        p.entryDate = dtpEntryDate->date();
        p.lastDate = dtpLastDate->date();
        p.sets = tickedIds(lstBusFeesSetting);
        savePeriods(school::sessionContext(), p);
        return;
    }
    case MasterTab::Travel:
        try {
            saveTravelAreas(school::sessionContext(), cboBusName->currentText(), tickedTexts(LstTravelArea));
        } catch (const DbError& e) {
            // The focus moves when the bus name is the refused field; for other errors it stays
            // where the user left it.
            if (refusedField(e) == MasterField::BusName)
                cboBusName->setFocus();
            throw;
        }
        return;
    // The name box gets the focus on every DbError here, whichever field was refused.
    case MasterTab::FeeSet:
        try {
            saveFeeSet(school::sessionContext(), txtBusSetName->text(), dtpSetEntryDate->date(), DtpSetLastDate->date());
        } catch (const DbError&) {
            txtBusSetName->setFocus();
            throw;
        }
        return;
    }
}

// Reads the row again from the database by its key instead of copying the grid cells. With no
// current row, or with a row that has gone in the meantime, it returns before touching boxes or
// edit state. On the other three tabs it does nothing.
void frmBusMaster::cmdEdit_Click()
{
    const QVariant key = currentRowKey();
    if (!key.isValid())
        return;
    if (currentTab() == MasterTab::Area) {
        const std::optional<AreaRow> area = loadArea(key.toInt());
        if (!area)
            return;
        txtAreaID->setText(QString::number(area->id));
        txtAreaName->setText(area->name);
        txtAreaAmount->setText(area->amount);
        ChkAreaActive->setChecked(area->active);
        m_edit = true;
        m_editAreaId = area->id;
        m_editBusId = 0;
        txtAreaName->setFocus();
    } else if (currentTab() == MasterTab::Bus) {
        const std::optional<BusRow> bus = loadBus(key.toInt());
        if (!bus)
            return;
        cboAcctName->setEditText(bus->accountName);
        txtBusAcctID->setText(bus->accountId);
        txtBusName->setText(bus->name);
        txtNoOfSeats->setText(QString::number(bus->seats));
        for (int i = 0; i < 8; ++i)
            busDates[i]->setValue(bus->dates[i]);
        // The box is locked before the focus moves. Leaving cboAcctName runs showAccountId, which
        // would otherwise replace the id just loaded.
        txtBusAcctID->setReadOnly(true);
        m_edit = true;
        m_editBusId = bus->id;
        m_editAreaId = 0;
        txtBusName->setFocus();
    }
}

void frmBusMaster::cmdCancel_Click()
{
    ClearForm();
    SSTBus->setFocus();
}

// Areas and buses cannot be deleted from this window. The list is reloaded after a delete that
// went through; an exception skips ViewGrid and leaves the list as it was.
void frmBusMaster::deleteCurrentRow()
{
    const QVariant key = currentRowKey();
    const MasterTab tab = currentTab();
    if (!key.isValid() || tab == MasterTab::Area || tab == MasterTab::Bus)
        return;
    requireDeleteRight(); // refused before the question
    if (!askToDelete() || !OpenConnection())
        return;
    switch (tab) {
    case MasterTab::Period: deletePeriod(key.toLongLong()); break;
    case MasterTab::Travel:
        // A link is named by two values, the row key and the Area column, so the travel list query
        // must keep a column called Area.
        deleteTravelArea(key.toLongLong(), msfView->rowValue(msfView->row(), QStringLiteral("Area")).toLongLong());
        break;
    case MasterTab::FeeSet: deleteFeeSet(key.toLongLong()); break;
    case MasterTab::Area:
    case MasterTab::Bus: return;
    }
    ViewGrid();
}

// Returns false, with nothing saved, off the area tab, without a current row or without a
// connection.
bool frmBusMaster::saveFareOfCurrentRow()
{
    const int row = msfView->row();
    const QVariant key = currentRowKey();
    if (currentTab() != MasterTab::Area || !key.isValid() || !OpenConnection())
        return false;
    // The typed text has to reach the grid cell first, since the amount is read from the cell;
    // without commit() the old fare would be stored again.
    m_fareEditor->commit();
    updateAreaAmount(key.toInt(), msfView->textMatrix(row, kFareCol));
    msgInfo(QStringLiteral("Updated"));
    ViewGrid();
    // The reload may return fewer rows than before. If the cursor was on row 7 and the grid now
    // has 6 rows, it goes to row 5.
    m_fareEditor->moveTo(qMin(row, msfView->rows() - 1), kFareCol);
    return true;
}

// Works only while the account id is empty, so an account already settled is not renamed. A bus
// called "Route 5" proposes "Route 5 A/C"; once showAccountId has filled the id, a later change of
// the bus name no longer alters it.
void frmBusMaster::proposeAccountName()
{
    if (txtBusAcctID->text().isEmpty() && !txtBusName->text().trimmed().isEmpty())
        cboAcctName->setEditText(txtBusName->text().trimmed() + QStringLiteral(" A/C"));
}

// Proposes an id for the typed name every time the account box is left, except while a bus is
// being edited and the id box is locked.
void frmBusMaster::showAccountId()
{
    if (!cboAcctName->currentText().trimmed().isEmpty() && !txtBusAcctID->isReadOnly())
        txtBusAcctID->setText(proposeAccountId(cboAcctName->currentText()));
}

bool frmBusMaster::eventFilter(QObject* watched, QEvent* event)
{
    // The event goes on to the base class after the proposal, so the widget still handles its own
    // loss of focus.
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtBusName)
            runShowingErrors([&] { proposeAccountName(); });
        else if (watched == cboAcctName)
            runShowingErrors([&] { showAccountId(); });
        return TabbedMasterWindow::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return TabbedMasterWindow::eventFilter(watched, event);
    const int k = static_cast<QKeyEvent*>(event)->key();
    bool handled = false;
    // Errors are shown inside the filter, because exceptions must not pass through Qt's event
    // dispatch.
    runShowingErrors([&] {
        if (watched == msfView->view() || watched == txtFare) {
            // Delete inside the fare box has to keep editing the text, so it counts as a row
            // delete on the list alone. Insert works from both places.
            if (k == Qt::Key_Delete && watched != txtFare) {
                deleteCurrentRow();
                handled = true;
            } else if (k == Qt::Key_Insert) {
                saveFareOfCurrentRow();
                handled = true;
            }
        }
    });
    return handled || TabbedMasterWindow::eventFilter(watched, event);
}

} // namespace vx::transport
