/*
 * Enters and changes day-book vouchers in a grid of lines edited through a floating
 * GridCellEditor. Enter moves along a line by the routes set in the constructor, and eventFilter
 * handles the other fields, the cheque panel and the list of the day's vouchers. cmdEdit_Click
 * shows that list and loadVoucher brings the chosen voucher into the grid; m_loadedRefno then
 * holds its reference, and it is empty for a new voucher. cmdSave_Click turns the rows into
 * VoucherLines, saves them, prints if the settings ask for it and starts a fresh form. Totals,
 * account balances and the voucher number shown before a save are aids for the user and are not
 * part of what is saved.
 */
#include "accounts/frmDayBookEntry.h"

#include "accounts/AccountGrids.h"
#include "accounts/CashBook.h"
#include "accounts/DayBookVouchers.h"
#include "accounts/LiveRows.h"
#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/LookupQueries.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "output/PrintRequest.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::accounts {

namespace {

// The order is the column order of the entry grid, with kCols as the count; captions and widths
// are indexed the same way and must change along with it.
enum Col { kSNo, kAcct, kName, kBalance, kCredit, kDebit, kNarration, kPay, kContra, kChqNo, kChqDate, kDueRefno, kDueNo,
           kNarration2, kCols };

const char* const kCaptions[kCols] = {"S.No", "Account ID", "Account Name", "Balance", "Credit", "Debit", "Narration",
                                      "Pay", "Contra", "Cheque No", "Cheque Date", "DueRefno", "DueNo", "Narration2"};
// Width 0 hides the last five columns. They still carry data for the line, such as the cheque
// number and date that the cheque panel writes and lines() reads.
const int kWidths[kCols] = {700, 1200, 3500, 1300, 1100, 1100, 3500, 900, 1000, 0, 0, 0, 0, 0};

bool isEnter(QEvent* e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const int k = static_cast<QKeyEvent*>(e)->key();
    return k == Qt::Key_Return || k == Qt::Key_Enter;
}

// Gives 0 for events that are not key presses, which eventFilter uses to pass them on at once.
int keyOf(QEvent* e) { return e->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(e)->key() : 0; }

// A typed amount as the entry grid reads it for its totals and routes (anything else is 0).
Money typedOrZero(const QString& text) { return parseTypedMoney(text).value_or(Money()); }

} // namespace

frmDayBookEntry::frmDayBookEntry(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDayBookEntry"));
    setWindowTitle(QStringLiteral("Day Book Entry"));
    txtDBBillNo = makeEdit(this, "txtDBBillNo");
    dtpDBDate = makeDate(this, "dtpDBDate");
    cboPaymentMode = named(new QComboBox(this), "cboPaymentMode");
    cboBank = named(new QComboBox(this), "cboBank");
    cboBank->setEditable(true);
    cboBank->lineEdit()->setMaxLength(kAccountNameLength);
    cboBank->setInsertPolicy(QComboBox::NoInsert);
    fraEntry = named(new QFrame(this), "fraEntry");
    msfEntry = named(new Grid(fraEntry), "msfEntry");
    txtAdd = makeEdit(fraEntry, "txtAdd");
    // The cheque panel floats over the entry frame: it is a child of the frame but not in its
    // layout, so openChequePanel has to size and place it. The voucher list in fraView is kept out
    // of the layout in the same way and covers the frame when shown.
    fraBank = named(new QFrame(fraEntry), "fraBank");
    fraBank->setFrameShape(QFrame::Box);
    fraBank->setAutoFillBackground(true);
    cboContraBank = named(new QComboBox(fraBank), "cboContraBank");
    cboContraBank->setEditable(true);
    cboContraBank->lineEdit()->setMaxLength(kAccountNameLength);
    cboContraBank->setInsertPolicy(QComboBox::NoInsert);
    txtChqNo = makeEdit(fraBank, "txtChqNo");
    txtChqNo->setMaxLength(20);
    dtpChqDate = makeDate(fraBank, "dtpChqDate");
    auto* bankLayout = new QGridLayout(fraBank);
    bankLayout->addWidget(makeLabel(fraBank, "lblContraBank", "Contra Bank"), 0, 0);
    bankLayout->addWidget(cboContraBank, 0, 1);
    bankLayout->addWidget(makeLabel(fraBank, "lblChqNo", "Cheque No"), 1, 0);
    bankLayout->addWidget(txtChqNo, 1, 1);
    bankLayout->addWidget(makeLabel(fraBank, "lblChqDate", "Chq Date:"), 2, 0);
    bankLayout->addWidget(dtpChqDate, 2, 1);
    fraBank->adjustSize();
    fraBank->hide();
    fraView = named(new QFrame(fraEntry), "fraView");
    fraView->setAutoFillBackground(true);
    msfDBView = named(new Grid(fraView), "msfDBView");
    auto* viewLayout = new QVBoxLayout(fraView);
    viewLayout->setContentsMargins(0, 0, 0, 0);
    viewLayout->addWidget(msfDBView);
    fraView->hide();
    auto* entryLayout = new QVBoxLayout(fraEntry);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    entryLayout->addWidget(msfEntry);
    msfSearch = named(new Grid(this), "msfSearch");
    txtCreditTotal = makeEdit(this, "txtCreditTotal");
    txtDebitTotal = makeEdit(this, "txtDebitTotal");
    for (QLineEdit* t : {txtCreditTotal, txtDebitTotal}) {
        QFont f = t->font();
        f.setPointSize(14);
        t->setFont(f);
        // The totals are worked out from the grid, so they cannot be typed.
        t->setReadOnly(true);
    }
    msfView = named(new Grid(this), "msfView");
    cmdEdit = makeButton(this, "cmdEdit", "&Edit - F3");
    cmdSave = makeButton(this, "cmdSave", "Save - F2");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* top = new QGridLayout;
    top->addWidget(makeLabel(this, "lblDBBillNo", "Day Book No"), 0, 0);
    top->addWidget(txtDBBillNo, 0, 1);
    top->addWidget(makeLabel(this, "lblDBDate", "Day Book Date"), 0, 2);
    top->addWidget(dtpDBDate, 0, 3);
    top->addWidget(makeLabel(this, "lblPaymentMode", "Payment Mode"), 0, 4);
    top->addWidget(cboPaymentMode, 0, 5);
    top->addWidget(makeLabel(this, "lblBank", "Bank"), 0, 6);
    top->addWidget(cboBank, 0, 7);
    auto* totals = new QHBoxLayout;
    totals->addWidget(makeLabel(this, "lblCreditTotal", "Credit Total"));
    totals->addWidget(txtCreditTotal);
    totals->addWidget(makeLabel(this, "lblDebitTotal", "Debit Total"));
    totals->addWidget(txtDebitTotal);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdEdit, cmdSave, cmdCancel, cmdPrint, cmdExcel, cmdExit})
        buttons->addWidget(b);
    auto* lower = new QHBoxLayout;
    lower->addWidget(msfSearch, 1);
    lower->addWidget(msfView, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(fraEntry, 3);
    outer->addLayout(totals);
    outer->addLayout(lower, 2);
    outer->addLayout(buttons);

    GridCellEditor::Config cfg;
    cfg.editableCols = {kAcct, kCredit, kDebit, kNarration, kPay, kContra};
    cfg.maxLengths = {{kAcct, kAccountIdLength}, {kNarration, kNarrationLength}, {kPay, kAccountIdLength},
                      {kContra, kAccountNameLength}};
    cfg.saveButton = cmdSave;
    cfg.escape = GridCellEditor::EscapeKind::SaveOnly;
    cfg.rebuild = [this] { SetEntryGridLayout(); };
    cfg.pickList = msfSearch;
    cfg.pickQuery = accountPickQuery({kAcct, kContra});
    cfg.pickActions[kAcct] = pickInto(msfEntry, msfSearch, kName, 1, 0);
    cfg.pickActions[kContra] = pickInto(msfEntry, msfSearch, kPay, 0, 1);
    cfg.emptyCellTexts[kPay] = QStringLiteral("CASH");
    cfg.enterRoutes[kAcct] = [this](const QString& text) { return routeAccount(text); };
    // A credit above zero skips Debit and goes to Narration; empty, zero or unreadable text goes
    // to Debit.
    cfg.enterRoutes[kCredit] = [](const QString& text) { return typedOrZero(text) > Money() ? int(kNarration) : int(kDebit); };
    // Stays in Debit while neither side of the line has an amount. With 500 in Credit and nothing
    // in Debit it moves on to Narration; with both empty it stays.
    cfg.enterRoutes[kDebit] = [this](const QString& text) {
        const bool none = typedOrZero(text) == Money() && typedOrZero(msfEntry->textMatrix(msfEntry->row(), kCredit)) == Money();
        return none ? GridCellEditor::kStay : int(kNarration);
    };
    cfg.enterRoutes[kNarration] = [](const QString&) { return int(kPay); };
    // Text in Pay finishes the line and goes to the next row; an empty Pay leads to Contra, where
    // the account paid against is named.
    cfg.enterRoutes[kPay] = [](const QString& text) { return text.isEmpty() ? int(kContra) : GridCellEditor::kNextRow; };
    cfg.enterRoutes[kContra] = [](const QString&) { return GridCellEditor::kNextRow; };
    // The totals depend on the two amount columns alone, so leaving another column does not
    // recount them.
    cfg.leaveHook = [this](int, int col) {
        if (col == kCredit || col == kDebit)
            recomputeTotals();
    };
    m_editor = new GridCellEditor(msfEntry, txtAdd, cfg, this);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdEdit_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdCancel_Click(); }); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        runShowingErrors([this] {
            ShowPrintDialog(msfView, true, true, QString(), QStringLiteral("Arial"), QString(), QStringLiteral("Arial"),
                            QString(), QStringLiteral("Arial"), 100);
        });
    });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // F2 and F3 work while the focus is on this window or one of its children, so another window
    // open at the same time does not react.
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this, [this] { cmdSave_Click(); });
    f2->setContext(Qt::WidgetWithChildrenShortcut);
    auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this, [this] { runShowingErrors([this] { cmdEdit_Click(); }); });
    f3->setContext(Qt::WidgetWithChildrenShortcut);

    // Without the right to change the date, the date field is disabled further down and cannot
    // take the focus, so the window starts in the cell editor.
    QWidget* first = gCanLockDates ? static_cast<QWidget*>(dtpDBDate) : static_cast<QWidget*>(txtAdd);
    clsEventHandler* handler = finishWindowLoad(this, first, {1100, 720});
    // Enter means something special in these widgets, so it is kept from the general Enter
    // handling and sent through eventFilter.
    for (QWidget* w : std::initializer_list<QWidget*>{dtpDBDate, cboPaymentMode, cboBank, txtAdd, txtChqNo, dtpChqDate,
                                                      cboContraBank, msfDBView->view(), msfSearch->view()}) {
        handler->keepEnterKey(w);
        w->installEventFilter(this);
    }
    fraView->move(0, 0);
    ClearForm();
    const QStringList banks = bankAccountNames();
    FillComboItems(cboBank, banks);
    FillComboItems(cboContraBank, banks);
    dtpDBDate->setEnabled(gCanLockDates);
}

// Brings the form back to a new voucher dated today, with the floating panels hidden and a pending
// cell edit dropped. The grid is emptied before SetEntryGridLayout puts back its captions and
// first row.
void frmDayBookEntry::ClearForm()
{
    ClearFormControls(this);
    m_editor->discard();
    msfEntry->clear();
    msfEntry->setRows(2);
    msfView->clear();
    msfView->setRows(1);
    msfSearch->setRows(2);
    msfSearch->setCols(1);
    msfSearch->clear();
    FillComboItems(cboPaymentMode, {QStringLiteral("CASH"), QStringLiteral("CHEQUE")});
    // With no reference kept, the next save is taken as a new voucher and not as a change to the
    // one loaded before.
    m_loadedRefno.clear();
    dtpDBDate->setDate(QDate::currentDate());
    fraView->hide();
    fraBank->hide();
    // Shows the number expected next, one above the stored one: a stored 41 shows 42, and with
    // nothing stored the default 0 shows 1. It is a preview; after a save the field gets the
    // number the save returned.
    txtDBBillNo->setText(QString::number(leadingNumber(GetAccessSetting(QStringLiteral("DBBillNo"), QStringLiteral("0"))) + 1));
    SetEntryGridLayout();
}

void frmDayBookEntry::SetEntryGridLayout()
{
    GridUpdate update(msfEntry);
    msfEntry->setCols(kCols);
    for (int c = 0; c < kCols; ++c) {
        msfEntry->setTextMatrix(0, c, QString::fromLatin1(kCaptions[c]));
        msfEntry->setColWidth(c, kWidths[c]);
    }
    for (int c : {int(kSNo), int(kBalance), int(kCredit), int(kDebit)})
        msfEntry->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    msfEntry->setColAlignment(kPay, Qt::AlignCenter);
    msfEntry->setRowHeight(0, 500);
    if (msfEntry->rows() < 2)
        msfEntry->setRows(2);
    msfEntry->setRowHeight(1, 500);
    msfEntry->setTextMatrix(1, kSNo, QStringLiteral("1"));
    msfEntry->setTextMatrix(1, kDueRefno, QStringLiteral("1"));
    FitGridColumns(msfEntry, 14500);
}

// Checks the typed account and shows its balance before letting the user go on to Credit. The
// balance is that of the voucher's date and the working year, adjusted by the other lines of this
// voucher. Empty text, an unknown account or a failed balance query keeps the editor in the cell.
int frmDayBookEntry::routeAccount(const QString& text)
{
    QString id;
    if (text.isEmpty() || !confirmAccountCell(txtAdd, msfEntry, kName, &id))
        return GridCellEditor::kStay;
    const int row = msfEntry->row();
    Money balance;
    if (!runShowingErrors([&] { balance = accountBalance(id, dtpDBDate->date(), workingYear()); }))
        return GridCellEditor::kStay;
    // the other lines of this voucher on the same account
    for (int r = 1; r < msfEntry->rows(); ++r) {
        // The current row is left out, so the balance shown is the one before this line's own
        // amount. Ids are compared without regard to case.
        if (r == row || msfEntry->textMatrix(r, kAcct).compare(id, Qt::CaseInsensitive) != 0)
            continue;
        const Money credit = typedOrZero(msfEntry->textMatrix(r, kCredit));
        // Debits raise the balance and credits lower it; if a line has a credit above zero its
        // debit is not looked at. A balance of 1000 with another line crediting 1200 becomes -200.
        balance += credit > Money() ? -credit : typedOrZero(msfEntry->textMatrix(r, kDebit));
    }
    // The sign is shown as a word: -200 appears as 200 with Cr, and 700 with Dr. A zero balance
    // also reads Dr.
    const Money shown = balance < Money() ? -balance : balance;
    msfEntry->setTextMatrix(row, kBalance, shown.toString() + (balance < Money() ? QStringLiteral(" Cr") : QStringLiteral(" Dr")));
    return kCredit;
}

// Adds up the whole grid afresh, so changed or emptied amounts leave no remainder. Text that is
// not an amount counts as 0.
void frmDayBookEntry::recomputeTotals()
{
    Money credit, debit;
    for (int r = 1; r < msfEntry->rows(); ++r) {
        credit += typedOrZero(msfEntry->textMatrix(r, kCredit));
        debit += typedOrZero(msfEntry->textMatrix(r, kDebit));
    }
    txtCreditTotal->setText(credit.toString());
    txtDebitTotal->setText(debit.toString());
}

// Starts at the date if the user may change it, otherwise in the account cell of the last row.
// qMax keeps the editor off the heading row when the grid has no other.
void frmDayBookEntry::focusStart()
{
    if (dtpDBDate->isEnabled()) {
        dtpDBDate->setFocus();
        return;
    }
    m_editor->moveTo(qMax(1, msfEntry->rows() - 1), kAcct);
}

// Copies the grid rows as typed, blank ones included, since blank lines are skipped by the save
// wherever they stand. The date is read in the same dd/MM/yyyy form takeChequePanel writes; an
// empty cell gives an invalid date.
QList<VoucherLine> frmDayBookEntry::lines() const
{
    QList<VoucherLine> out;
    for (int r = 1; r < msfEntry->rows(); ++r) {
        VoucherLine l;
        l.accountId = msfEntry->textMatrix(r, kAcct);
        l.credit = msfEntry->textMatrix(r, kCredit);
        l.debit = msfEntry->textMatrix(r, kDebit);
        l.narration = msfEntry->textMatrix(r, kNarration);
        l.pay = msfEntry->textMatrix(r, kPay);
        l.contra = msfEntry->textMatrix(r, kContra);
        l.chequeNo = msfEntry->textMatrix(r, kChqNo);
        l.chequeDate = QDate::fromString(msfEntry->textMatrix(r, kChqDate), QStringLiteral("dd/MM/yyyy"));
        // a loaded line keeps its Paymode while what decides it is untouched
        const QVariant stored = msfEntry->rowValue(r, QStringLiteral("Paymode"));
        // Pay0, Contra0 and Chq0 hold the values the line was loaded with. If all three still
        // match, the stored Paymode goes along; a changed line leaves it unset so that it is
        // worked out anew. A row typed by hand has no Paymode value and skips this.
        if (stored.isValid() && l.pay == msfEntry->rowValue(r, QStringLiteral("Pay0")).toString()
            && l.contra == msfEntry->rowValue(r, QStringLiteral("Contra0")).toString()
            && l.chequeNo == msfEntry->rowValue(r, QStringLiteral("Chq0")).toString())
            l.storedPaymode = stored.toString();
        out << l;
    }
    return out;
}

// Saves the voucher, then prints, then clears, each under its own error display. The result
// depends on the save alone: once that went through, a failed print or clear is shown but true is
// returned.
bool frmDayBookEntry::cmdSave_Click()
{
    // The cell being typed must be in the grid before lines() reads it.
    m_editor->commit();
    VoucherInput in;
    in.lines = lines();
    in.date = dtpDBDate->date();
    in.loadedRefno = m_loadedRefno;
    if (!OpenConnection())
        return false;
    VoucherSaved saved;
    // On a refusal the grid and m_loadedRefno stay, so the user can correct the lines and save
    // again.
    if (!runShowingErrors([&] { saved = saveVoucher(in); }))
        return false;
    txtDBBillNo->setText(QString::number(saved.voucherNo));
    msgInfo(QStringLiteral("Insert Successfully"));
    runShowingErrors([&] {
        // Printing happens when the setting is Y in either case; a missing setting counts as N.
        // The return leaves this lambda, not the save.
        if (GetAccessSetting(QStringLiteral("VoucherPrint"), QStringLiteral("N")).compare(QLatin1String("Y"), Qt::CaseInsensitive) != 0)
            return;
        PrintRequest request;
        request.tranRefno = saved.tranRefno;
        request.tranDate = in.date;
        request.studyYearId = workingYear();
        request.entryType = QStringLiteral("DB"); // a voucher: no receipt kind
        // A print error is turned into a DbError with the same text, so it is shown the same way
        // as a database error.
        try {
            submitPrintRequest(request);
        } catch (const PrintRequestError& e) {
            throw DbError(QString::fromUtf8(e.what()));
        }
    });
    runShowingErrors([this] {
        ClearForm();
        focusStart();
    });
    return true;
}

void frmDayBookEntry::cmdCancel_Click()
{
    ClearForm();
    focusStart();
}

// Lists the vouchers of the chosen date over the entry grid, for users with the edit right. If the
// fill reports nothing, the entry grid stays in view and a pending cell edit is kept.
void frmDayBookEntry::cmdEdit_Click()
{
    if (!gCanEdit) {
        msgInfo(QStringLiteral("Not Authorised"));
        return;
    }
    const BoundStatement vouchers = dayVouchersStatement(dtpDBDate->date(), workingYear());
    if (!FillGridFromSql(msfDBView, vouchers.sql, vouchers.values, 1000, -1, 0, false))
        return;
    // Columns 0 and 3 are hidden; column 0 holds the voucher reference that the shading below
    // compares.
    const int widths[] = {0, 500, 1500, 0, 7000, 1500, 1500};
    for (int c = 0; c < 7; ++c)
        msfDBView->setColWidth(c, widths[c]);
    FitGridColumns(msfDBView, 14500);
    // the rows of one voucher share a background, every other voucher painted
    QString last;
    bool painted = false;
    // The colour flips when the reference changes and the first voucher is painted: rows A, A, B,
    // C come out painted, painted, plain, painted. The last row is left out and keeps its own
    // background.
    for (int r = 1; r < msfDBView->rows() - 1; ++r) {
        const QString ref = msfDBView->textMatrix(r, 0);
        if (ref != last)
            painted = last.isEmpty() ? true : !painted;
        last = ref;
        if (painted)
            msfDBView->setRowBackColor(r, QColor(170, 255, 170));
    }
    // The cell editor is closed first, as the list is about to cover the grid it floats on.
    m_editor->discard();
    fraView->setGeometry(0, 0, fraEntry->width(), fraEntry->height());
    fraView->show();
    fraView->raise();
    msfDBView->setCurrentCell(1, 1);
    msfDBView->view()->setFocus();
}

// Replaces the entry grid with the voucher chosen in the list. The voucher is checked again first,
// since it may have changed after the list was drawn; a refused one leaves the list open and the
// grid as it was.
void frmDayBookEntry::loadVoucher()
{
    const int row = msfDBView->row();
    const QVariant key = row >= 1 && row < msfDBView->rows() ? msfDBView->rowKey(row) : QVariant();
    if (!key.isValid())
        return;
    const QString ref = key.toString();
    const std::optional<VoucherHead> head = loadableVoucher(ref, workingYear());
    if (!head) {
        msgInfo(QStringLiteral("Please Select Valid Transaction"));
        m_loadedRefno.clear();
        return;
    }
    m_editor->discard();
    const BoundStatement lines = voucherLinesStatement(ref, workingYear());
    if (!FillGridFromSql(msfEntry, lines.sql, lines.values, 500, 0, 0, false))
        return;
    // Kept after the lines are in the grid, so the reference belongs to the lines shown. The next
    // save passes it on as the voucher being changed.
    m_loadedRefno = ref;
    // The fill lays out the grid from the query, so the entry captions and widths are put back
    // over it.
    SetEntryGridLayout();
    txtDBBillNo->setText(QString::number(head->voucherNo));
    dtpDBDate->setDate(head->date);
    // Filling the grid does not go through the cell editor, whose leaveHook would otherwise update
    // the totals.
    recomputeTotals();
    fraView->hide();
    focusStart();
}

// Shows the cash summary of the voucher date in the lower grid, using that day as both start and
// end. Columns 0, 2 and 3 are hidden, and 5 and 6 are the amounts that are totalled and formatted.
void frmDayBookEntry::GetTransaction()
{
    const QDate day = dtpDBDate->date();
    const BoundStatement s = cashSummaryStatement(day, day, {}, workingYear());
    if (!FillGridFromSql(msfView, s.sql, s.values, 500, -1, 0, false))
        return;
    GridUpdate update(msfView);
    for (int c : {0, 2, 3})
        msfView->setColWidth(c, 0);
    msfView->setColWidth(1, 300);
    msfView->setColWidth(4, 3000);
    msfView->setColWidth(5, 1500);
    msfView->setColWidth(6, 1500);
    addTotalAndNetRows(msfView, 4, 4, 5, 6);
    showAmounts(msfView, {5, 6});
    msfView->setColAlignment(5, Qt::AlignRight | Qt::AlignBottom);
    msfView->setColAlignment(6, Qt::AlignRight | Qt::AlignBottom);
}

// Opens the cheque panel for the current line, filled from its hidden cheque cells. A line without
// a cheque date starts with today's.
void frmDayBookEntry::openChequePanel()
{
    const int row = msfEntry->row();
    if (row < 1)
        return;
    // Commit puts the typed text into the grid before the cells are read, and discard then closes
    // the editor so it does not stay open beside the panel.
    m_editor->commit();
    m_editor->discard();
    const QString contra = msfEntry->textMatrix(row, kContra);
    // With no contra account on the line, the bank from the panel's last use stays, which saves
    // retyping it for several cheques on one bank.
    if (!contra.isEmpty())
        cboContraBank->setEditText(contra);
    txtChqNo->setText(msfEntry->textMatrix(row, kChqNo));
    const QDate date = QDate::fromString(msfEntry->textMatrix(row, kChqDate), QStringLiteral("dd/MM/yyyy"));
    dtpChqDate->setDate(date.isValid() ? date : QDate::currentDate());
    fraBank->adjustSize();
    // Lines up the panel's right edge with the cell editor's, but not beyond the left border: an
    // editor ending at 900 puts a 300 wide panel at 600, and one ending at 200 puts it at 0.
    fraBank->move(qMax(0, txtAdd->geometry().right() - fraBank->width()), txtAdd->geometry().top() + msfEntry->twipsToPixelsY(500));
    fraBank->show();
    fraBank->raise();
    cboContraBank->setFocus();
}

// Writes the panel into the grid's current row and sets Pay to CHEQUE, so the line is paid against
// the named bank and not against cash. The date format must match the one lines() and
// openChequePanel read.
void frmDayBookEntry::takeChequePanel()
{
    const int row = msfEntry->row();
    msfEntry->setTextMatrix(row, kContra, cboContraBank->currentText());
    msfEntry->setTextMatrix(row, kChqNo, txtChqNo->text());
    msfEntry->setTextMatrix(row, kChqDate, dtpChqDate->date().toString(QStringLiteral("dd/MM/yyyy")));
    msfEntry->setTextMatrix(row, kPay, QStringLiteral("CHEQUE"));
    fraBank->hide();
    m_editor->moveTo(row, kPay);
}

// Routes the keys of the watched widgets. F4 and Escape are dealt with first, then Enter; a
// handled key returns true so that the widget does not act on it as well, and the rest goes to the
// base class.
bool frmDayBookEntry::eventFilter(QObject* watched, QEvent* event)
{
    const int key = keyOf(event);
    if (key == 0)
        return QWidget::eventFilter(watched, event);
    const bool enter = isEnter(event);
    // Row 0 is the heading, so the editor is sent to row 1 at the least.
    const int row = qMax(1, msfEntry->row());
    if (watched == txtAdd && key == Qt::Key_F4) {
        runShowingErrors([this] { openChequePanel(); });
        return true;
    }
    if (watched == msfDBView->view()) {
        if (enter) {
            runShowingErrors([this] { loadVoucher(); });
            return true;
        }
        if (key == Qt::Key_Escape) {
            fraView->hide();
            m_editor->moveTo(row, kAcct);
            return true;
        }
    }
    // Escape closes the cheque panel without writing to the line; the values reach the grid
    // through Enter on the date.
    if ((watched == cboContraBank || watched == txtChqNo || watched == dtpChqDate) && key == Qt::Key_Escape) {
        fraBank->hide();
        m_editor->moveTo(row, kPay);
        return true;
    }
    // From here on the key is known to be Enter.
    if (!enter)
        return QWidget::eventFilter(watched, event);
    if (watched == dtpDBDate) {
        m_editor->moveTo(row, kAcct);
        return true;
    }
    if (watched == cboPaymentMode) {
        // Only a cheque needs the bank field, so other modes go straight to the lines.
        if (cboPaymentMode->currentText() == QLatin1String("CHEQUE"))
            cboBank->setFocus();
        else
            m_editor->moveTo(row, kAcct);
        return true;
    }
    if (watched == cboBank) {
        // The editor is moved before the summary is read, so the user can go on typing even if
        // that read fails. The summary is loaded when the bank name matches an account.
        m_editor->moveTo(row, kAcct);
        runShowingErrors([this] {
            if (!accountIdByName(cboBank->currentText()).isEmpty())
                GetTransaction();
        });
        return true;
    }
    if (watched == cboContraBank) {
        txtChqNo->setFocus();
        return true;
    }
    if (watched == txtChqNo) {
        dtpChqDate->setFocus();
        return true;
    }
    // The date is the panel's last field, so Enter here accepts the whole panel.
    if (watched == dtpChqDate) {
        takeChequePanel();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::accounts
