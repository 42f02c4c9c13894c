/*
 * Maintains the accounts on one tab and lists the account groups on the other. ViewGrid fills the
 * list of the tab in front; on the account tab it can be narrowed to names starting with the typed
 * text. cmdEdit_Click loads the account of the current row and keeps its id in m_editId, which
 * cmdSave_Click passes to saveAccount; an empty id means no account is loaded. The event filter
 * walks Enter from field to field and refreshes the group choices. Editing and saving act on the
 * account tab alone, while print and Excel take the list in front.
 */
#include "accounts/frmAccountMaster.h"
#include "accounts/AccountGrids.h"

#include "accounts/AccountMasterService.h"
#include "db/Connection.h"
#include "db/LookupQueries.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "ui/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include "school/SessionContext.h"

namespace vx::accounts {

namespace {

// The event type is checked first, since the cast to QKeyEvent is valid just for key events. Both
// the main Return key and the keypad Enter count.
bool isEnterKey(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

frmAccountMaster::frmAccountMaster(QWidget* parent)
    : MasterWindow(parent, "frmAccountMaster", "Account Master Entry")
{
    SSTAccount = named(new QTabWidget(this), "SSTAccount");
    auto* accountPage = new QWidget(SSTAccount);
    auto* groupPage = new QWidget(SSTAccount);
    SSTAccount->addTab(accountPage, QStringLiteral("Account Master"));
    SSTAccount->addTab(groupPage, QStringLiteral("Account Group"));

    txtAccountID = makeEdit(accountPage, "txtAccountID");
    txtAccountID->setMaxLength(kAccountIdLength);
    txtAccountName = makeEdit(accountPage, "txtAccountName");
    txtAccountName->setMaxLength(50);
    CboGroup = named(new QComboBox(accountPage), "CboGroup");
    CboGroup->setEditable(true);
    CboGroup->lineEdit()->setMaxLength(50); // AcctGroupName
    CboGroup->setInsertPolicy(QComboBox::NoInsert);
    chkTrialBalance = makeCheck(accountPage, "chkTrialBalance", "Trial Balance");
    msfGroupView = named(new Grid(groupPage), "msfGroupView");

    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Edit, "Edit"}, {MasterButton::Save, "Save"},
                                              {MasterButton::Cancel, "&Cancel"}, {MasterButton::Print, "&Print"},
                                              {MasterButton::Excel, "&Excel"}, {MasterButton::Exit, "E&xit"}});
    // The account list is the base class's own grid under a second name: msfAccView and msfView
    // are the same object. It is renamed and moved into the first tab, so base class code that
    // uses msfView works on the account list.
    msfAccView = msfView;
    msfAccView->setObjectName(QStringLiteral("msfAccView"));
    msfAccView->setParent(accountPage);

    auto* form = new QGridLayout(accountPage);
    form->addWidget(makeLabel(accountPage, "lblAccountID", "Account No"), 0, 0);
    form->addWidget(txtAccountID, 0, 1);
    form->addWidget(makeLabel(accountPage, "lblAccountName", "Account Name"), 1, 0);
    form->addWidget(txtAccountName, 1, 1);
    form->addWidget(makeLabel(accountPage, "lblGroup", "Group"), 2, 0);
    form->addWidget(CboGroup, 2, 1);
    form->addWidget(chkTrialBalance, 3, 1);
    form->addWidget(msfAccView, 4, 0, 1, 2);
    form->setRowStretch(4, 1);
    auto* groupLayout = new QVBoxLayout(groupPage);
    groupLayout->addWidget(msfGroupView);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(SSTAccount, 1);
    outer->addLayout(buttons);

    // A tab change reloads the list now in front without a name filter, so text left in the name
    // field does not narrow it.
    connect(SSTAccount, &QTabWidget::currentChanged, this, [this](int index) {
        runShowingErrors([&] {
            ViewGrid(QString());
            if (index == 0)
                txtAccountName->setFocus();
        });
    });
    // Typing narrows the list to matching names. Emptying the field leaves the list as it was, and
    // a full reload comes from ClearForm or a tab change.
    connect(txtAccountName, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            ViewGrid(text);
    });
    CboGroup->installEventFilter(this);

    finishLoad(txtAccountName, txtAccountName, {720, 560});
    // For these widgets Enter is handled in eventFilter, so they are taken out of the general
    // Enter handling and watched here instead.
    for (QWidget* w : {static_cast<QWidget*>(SSTAccount->tabBar()), static_cast<QWidget*>(txtAccountName),
                       static_cast<QWidget*>(CboGroup), static_cast<QWidget*>(chkTrialBalance)}) {
        eventHandler()->keepEnterKey(w);
        w->installEventFilter(this);
    }
}

// Does two jobs: it refills the group choices when CboGroup gets the focus, and it moves the focus
// on Enter from name to group to trial balance to Save. A handled Enter returns true and goes no
// further; other events, the focus event included, pass on to the base class.
bool frmAccountMaster::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == CboGroup && event->type() == QEvent::FocusIn) {
        runShowingErrors([this] {
            // Refilling the combo changes its text, so the typed text is kept and put back.
            // Reading the groups at this moment offers those added since the window was opened.
            const QString typed = CboGroup->currentText();
            QSqlQuery q = runQuery(QStringLiteral("select AcctGroupName from AccountGroup order by displayOrder, AcctGroupid"));
            FillComboFromRecordset(CboGroup, q, 0, -1);
            CboGroup->setCurrentIndex(-1);
            CboGroup->setEditText(typed);
        });
    }
    if (isEnterKey(event)) {
        // Enter on the tab bar goes into the page in front: the name field or the group list.
        if (watched == SSTAccount->tabBar()) {
            if (SSTAccount->currentIndex() == 0)
                txtAccountName->setFocus();
            else
                msfGroupView->setFocus();
            return true;
        }
        if (watched == txtAccountName) {
            CboGroup->setFocus();
            return true;
        }
        if (watched == CboGroup) {
            chkTrialBalance->setFocus();
            return true;
        }
        if (watched == chkTrialBalance) {
            cmdSave->setFocus();
            return true;
        }
    }
    return MasterWindow::eventFilter(watched, event);
}

// The id shown is a preview and its field is disabled, so it cannot be typed. The preview and the
// tick for the trial balance are set after ClearFormControls, which would otherwise wipe them.
// Emptying m_editId makes the next save one of a new account.
void frmAccountMaster::ClearForm()
{
    msfAccView->clear();
    msfGroupView->clear();
    ClearFormControls(this);
    txtAccountID->setText(nextAccountIdPreview());
    txtAccountID->setEnabled(false);
    m_editId.clear();
    chkTrialBalance->setChecked(true);
    ViewGrid(QString());
}

// On the group tab the prefix is ignored and the groups are listed by display order. On the
// account tab an empty prefix lists all accounts.
void frmAccountMaster::ViewGrid(const QString& prefix)
{
    if (SSTAccount->currentIndex() == 1) {
        // The stored one-letter codes are turned into words regardless of case, and an unknown or
        // missing code shows as empty. The parent name is looked up through GroupUnder, which
        // holds the parent's id as text.
        if (FillGridFromSql(msfGroupView,
                            QStringLiteral(
                                "select g.AcctGroupid as \"#key\", g.displayOrder as \"Sno\", g.AcctGroupid as \"AcctGroupid\", "
                                "g.AcctGroupName as \"AcctGroupName\", "
                                "(select u.AcctGroupName from AccountGroup u where cast(u.AcctGroupid as text) = "
                                "rtrim(g.GroupUnder) order by u.AcctGroupid limit 1) as \"MajorGroup\", "
                                "case upper(g.GroupLedger) when 'B' then 'Balance Sheet' when 'T' then 'Trading' "
                                "when 'P' then 'Profit and Loss' else '' end as \"GroupLedger\", "
                                "case upper(g.GroupType) when 'A' then 'ASSETS' when 'E' then 'EXPENTITURE' "
                                "when 'L' then 'LIABLITIES' when 'I' then 'INCOME' else '' end as \"GroupType\" "
                                "from AccountGroup g order by g.displayOrder, g.AcctGroupid"),
                            {}, 350, -1, 0, false))
            FitGridColumns(msfGroupView, 8500);
        return;
    }
    // The left join keeps accounts in the list when their group is missing; their group name is
    // then empty.
    QString sql = QStringLiteral("select m.Acctid as \"#key\", m.Acctid as \"Acctid\", m.AcctName as \"AcctName\", "
                                 "g.AcctGroupName as \"GroupName\" from AccountMaster m "
                                 "left join AccountGroup g on g.AcctGroupid = m.AcctGroupid ");
    QVariantList values;
    if (!prefix.isEmpty()) {
        sql += QStringLiteral("where m.AcctName like ? ");
        // The wildcard is added after escaping, so it keeps its meaning while the typed text is
        // matched as plain characters: Sal is bound as Sal%.
        values << escapeLike(prefix) + QLatin1Char('%');
    }
    // The id decides between equal names, which keeps the order stable from one load to the next.
    sql += QStringLiteral("order by m.AcctName, m.Acctid");
    if (FillGridFromSql(msfAccView, sql, values, 350, -1, 0, false))
        FitGridColumns(msfAccView, 8500);
}

void frmAccountMaster::cmdEdit_Click()
{
    if (SSTAccount->currentIndex() != 0)
        return;
    const int row = msfAccView->row();
    // Row 0 is the heading and cannot be edited.
    if (row < 1 || row >= msfAccView->rows())
        return;
    const QVariant key = msfAccView->rowKey(row);
    if (!key.isValid())
        return;
    // A missing trial balance flag is read as Y, so such an account counts as included.
    QSqlQuery q = runQuery(QStringLiteral("select m.Acctid, m.AcctName, g.AcctGroupName, coalesce(m.InTB, 'Y') "
                                          "from AccountMaster m left join AccountGroup g on g.AcctGroupid = m.AcctGroupid "
                                          "where m.Acctid = ?"),
                           {key.toString()});
    if (!nextRow(q))
        return;
    m_editId = q.value(0).toString();
    txtAccountID->setText(m_editId);
    // Setting the name fires textChanged, so the list is also narrowed to names starting with the
    // loaded one. The row key was read before that and the values come from a separate query, so
    // the refill does not disturb them.
    txtAccountName->setText(q.value(1).toString());
    CboGroup->setEditText(q.value(2).toString());
    // Anything but N, in either case, ticks the box: Y, y and an empty text all count as included.
    chkTrialBalance->setChecked(q.value(3).toString().compare(QLatin1String("N"), Qt::CaseInsensitive) != 0);
    txtAccountName->setFocus();
}

// Does nothing on the group tab, where there is no form. The group is passed by the name in the
// combo, typed or picked, and its check is left to the service.
bool frmAccountMaster::cmdSave_Click()
{
    if (SSTAccount->currentIndex() != 0)
        return false;
    AccountInput in;
    in.editId = m_editId;
    in.name = txtAccountName->text();
    in.groupName = CboGroup->currentText();
    in.inTrialBalance = chkTrialBalance->isChecked();
    if (!OpenConnection())
        return false;
    QString id;
    // A refusal keeps the form filled and puts the cursor back in the name field, so the entry can
    // be corrected.
    if (!runShowingErrors([&] { id = saveAccount(gConn(), school::sessionContext(), in); })) {
        txtAccountName->setFocus();
        return false;
    }
    msgInfo(QStringLiteral("Insert Successfully"));
    // The account is stored by now, so an error while clearing is shown but the result stays true.
    runShowingErrors([this] { clearForEntry(); });
    return true;
}

// Gives print and Excel the list the user is looking at.
Grid* frmAccountMaster::listInFront() const { return SSTAccount->currentIndex() == 1 ? msfGroupView : msfAccView; }

void frmAccountMaster::cmdPrint_Click() { ShowPrintDialog(listInFront()); }

void frmAccountMaster::cmdExcel_Click() { ExportGridToExcel(listInFront()); }

} // namespace vx::accounts
