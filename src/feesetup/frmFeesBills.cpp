/*
 * Runs the receipt-book window: three tabs above one shared grid. The first tab creates or edits a
 * book, the second assigns ticked fees to a book, and the third loads a book's receipts and
 * renumbers them. Save passes the first two to service functions and clears the form on success;
 * the third has its own Load and Update buttons, which work on a register held in memory. Changing
 * the tab or clearing the form goes through ViewGrid, which drops that register, so it must be
 * loaded again before an Update or a reprint.
 */
#include "feesetup/frmFeesBills.h"
#include "feesetup/FeesBillsService.h"

#include "core/DateText.h"
#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "output/PrintRequest.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/TickList.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vx::feesetup {

namespace {

// The values are tab positions compared with currentIndex(), so they must follow the order of the
// addTab calls in the constructor.
enum Tab { BookTab = 0, PlanTab = 1, RegisterTab = 2 };

// A book can be picked or typed. NoInsert keeps typed text out of the list, and the handlers read
// the combo's text rather than the chosen item's key, so both ways lead to the same lookup by
// name. The limit of 50 matches the name box on the first tab.
QComboBox* bookCombo(QWidget* owner, const char* name)
{
    auto* combo = named(new QComboBox(owner), name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setMaxLength(50);
    return combo;
}

QLineEdit* boundedEdit(QWidget* owner, const char* name, int length)
{
    QLineEdit* edit = makeEdit(owner, name);
    edit->setMaxLength(length);
    return edit;
}

// a register row's own document, the fee receipt when it names none
QString entryTypeOf(const QString& code)
{
    return code.isEmpty() ? QStringLiteral("SF") : code;
}

} // namespace

frmFeesBills::frmFeesBills(QWidget* parent)
    : ListMasterWindow(parent, "frmFeesBills", "Fees Bill")
{
    SSTFeesBill = named(new QTabWidget(this), "SSTFeesBill");
    auto* bookPage = new QWidget(SSTFeesBill);
    auto* planPage = new QWidget(SSTFeesBill);
    auto* registerPage = new QWidget(SSTFeesBill);
    SSTFeesBill->addTab(bookPage, QStringLiteral("Fees Bill"));
    SSTFeesBill->addTab(planPage, QStringLiteral("Fees Bill Plan"));
    SSTFeesBill->addTab(registerPage, QStringLiteral("Bill No Generation"));

    txtFeesBillsID = makeEdit(bookPage, "txtFeesBillsID");
    txtFeesBillsName = boundedEdit(bookPage, "txtFeesBillsName", 50);
    txtBillPrefix = boundedEdit(bookPage, "txtBillPrefix", 5);
    txtBillNo = makeEdit(bookPage, "txtBillNo");
    txtPrinthead = boundedEdit(bookPage, "txtPrinthead", 100);
    txtPrintLine1 = boundedEdit(bookPage, "txtPrintLine1", 100);
    txtPrintLine2 = boundedEdit(bookPage, "txtPrintLine2", 100);
    txtPrintLine3 = boundedEdit(bookPage, "txtPrintLine3", 100);
    auto* bookForm = new QGridLayout(bookPage);
    bookForm->addWidget(makeLabel(bookPage, "lblFeesBillsID", "Fees Bill ID"), 0, 0);
    bookForm->addWidget(txtFeesBillsID, 0, 1);
    bookForm->addWidget(makeLabel(bookPage, "lblFeesBillsName", "Fees Bill Name"), 1, 0);
    bookForm->addWidget(txtFeesBillsName, 1, 1, 1, 3);
    bookForm->addWidget(makeLabel(bookPage, "lblBillPrefix", "Bill Prefix"), 2, 0);
    bookForm->addWidget(txtBillPrefix, 2, 1);
    bookForm->addWidget(makeLabel(bookPage, "lblBillNo", "Bill No"), 2, 2);
    bookForm->addWidget(txtBillNo, 2, 3);
    bookForm->addWidget(makeLabel(bookPage, "lblPrinthead", "Print Head"), 3, 0);
    bookForm->addWidget(txtPrinthead, 3, 1, 1, 3);
    bookForm->addWidget(makeLabel(bookPage, "lblPrintLine1", "Print Line 1"), 4, 0);
    bookForm->addWidget(txtPrintLine1, 4, 1, 1, 3);
    bookForm->addWidget(makeLabel(bookPage, "lblPrintLine2", "Print Line 2"), 5, 0);
    bookForm->addWidget(txtPrintLine2, 5, 1, 1, 3);
    bookForm->addWidget(makeLabel(bookPage, "lblPrintLine3", "Print Line 3"), 6, 0);
    bookForm->addWidget(txtPrintLine3, 6, 1, 1, 3);

    cboFeesBill = bookCombo(planPage, "cboFeesBill");
    lstFeesDetail = named(new QListWidget(planPage), "lstFeesDetail");
    auto* planForm = new QGridLayout(planPage);
    planForm->addWidget(makeLabel(planPage, "lblFeesBill", "Fees Bill "), 0, 0);
    planForm->addWidget(cboFeesBill, 0, 1);
    planForm->addWidget(makeLabel(planPage, "lblFeesDetail", "Fees Detail"), 1, 0, Qt::AlignTop);
    planForm->addWidget(lstFeesDetail, 1, 1);

    cboFeesBillnew = bookCombo(registerPage, "cboFeesBillnew");
    cmdLoad = makeButton(registerPage, "cmdLoad", "Load");
    cmdUpdate = makeButton(registerPage, "cmdUpdate", "Update");
    auto* registerForm = new QGridLayout(registerPage);
    registerForm->addWidget(makeLabel(registerPage, "lblFeesBillnew", "Fees Bill "), 0, 0);
    registerForm->addWidget(cboFeesBillnew, 0, 1);
    registerForm->addWidget(cmdLoad, 1, 0);
    registerForm->addWidget(cmdUpdate, 1, 1, Qt::AlignLeft);
    registerForm->setRowStretch(2, 1);
    // Load and Update let their DbErrors escape, so the wrapper here is what turns a refusal into
    // a message; an exception must not leave a Qt slot.
    connect(cmdLoad, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdLoad_Click(); }); });
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdUpdate_Click(); }); });

    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Save, "Save"}, {MasterButton::Cancel, "&Cancel"},
                                              {MasterButton::Print, "&Print"}, {MasterButton::Exit, "E&xit"},
                                              {MasterButton::Excel, "&Excel"}, {MasterButton::Edit, "E&dit"}});
    // The grid sits outside the tab widget and serves all three tabs, which is why its contents
    // and row keys depend on what filled it last.
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(SSTFeesBill);
    outer->addWidget(msfView, 1);
    outer->addLayout(buttons);

    // Connected after the pages are added: adding the first page already changes the current
    // index, and that would run ViewGrid in the middle of construction.
    connect(SSTFeesBill, &QTabWidget::currentChanged, this,
            [this](int) { runShowingErrors([this] { SSTFeesBill_Click(); }); });

    finishLoad(txtFeesBillsName, txtFeesBillsName, {720, 560});
    // Enter on these three is answered by eventFilter below, which needs both the exemption from
    // the shared key handling and the filter itself.
    for (QWidget* w : {static_cast<QWidget*>(SSTFeesBill->tabBar()), static_cast<QWidget*>(txtBillNo),
                       static_cast<QWidget*>(lstFeesDetail)}) {
        eventHandler()->keepEnterKey(w);
        w->installEventFilter(this);
    }
    // The filter goes on the grid's inner view, the object eventFilter compares with for the P
    // key.
    msfView->view()->installEventFilter(this);
}

bool frmFeesBills::eventFilter(QObject* watched, QEvent* event)
{
    if (isPlainEnterKey(event)) {
        if (watched == SSTFeesBill->tabBar()) {
            if (SSTFeesBill->currentIndex() == BookTab)
                txtFeesBillsName->setFocus();
            else
                cboFeesBill->setFocus();
            return true;
        }
        // These are the last entries of their tabs, so Enter moves on to Save. Returning true
        // stops the key from reaching the widget as well.
        if (watched == txtBillNo || watched == lstFeesDetail) {
            cmdSave->setFocus();
            return true;
        }
    }
    // The test is on the key code, so "p" and "P" both count. The key is consumed even when no
    // register is loaded; reprintCurrent then simply returns.
    if (watched == msfView->view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_P) {
        runShowingErrors([this] { reprintCurrent(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Puts the window back to entering a new book. Resetting m_editId matters most: while it holds an
// id, the next save is sent as an edit of that book. The lists are read again so that books and
// fees added since then appear.
void frmFeesBills::ClearForm()
{
    ClearFormControls(this);
    m_editId = 0;
    txtFeesBillsID->setEnabled(false);
    // Only a proposal: a new book takes its id again when it is saved.
    txtFeesBillsID->setText(QString::number(GetMaxId(gConn(), QStringLiteral("FeesBills"), QStringLiteral("FeesBillsID"))));

    for (QComboBox* combo : {cboFeesBill, cboFeesBillnew}) {
        QSqlQuery books = runQuery(QStringLiteral("select FeesBillsName, FeesBillsID from FeesBills order by FeesBillsID"));
        FillComboFromRecordset(combo, books, 0, 1);
    }

    // The tick list joins three sources in a fixed order: fee heads by id, the fixed fee names,
    // then other fees by id. Only the name is kept, and saveAssignments passes that text on.
    QStringList fees;
    QSqlQuery heads = runQuery(QStringLiteral("select FeesName from FeesMaster order by FeesID"));
    while (nextRow(heads))
        fees << heads.value(0).toString();
    fees << fixedFeeNames();
    QSqlQuery others = runQuery(QStringLiteral("select OtherFeesName from OtherFeesMaster order by OtherFeesID"));
    while (nextRow(others))
        fees << others.value(0).toString();
    fillTickList(lstFeesDetail, fees);
    ViewGrid();
}

// The register is dropped before anything else because its grid rows are keyed by position in it.
// Once cleared, the P key cannot print a receipt for a row that now shows a book or an assignment.
// The plan and register tabs both list the fee assignments here; register rows appear only through
// showRegister.
void frmFeesBills::ViewGrid()
{
    m_register.clear();
    if (SSTFeesBill->currentIndex() == BookTab) {
        if (FillGridFromSql(msfView, bookListSql(), {gStudyYearId.toInt()}, 350, -1, 0, false))
            FitGridColumns(msfView, 7000);
        return;
    }
    QSqlQuery q = runQuery(feeAssignmentSql());
    // No assignment: the grid keeps what it shows.
    if (!nextRow(q))
        return;
    FillGridWithSubTotals(msfView, q, 0, 0, {}, 350, 7000, -1);
}

void frmFeesBills::SSTFeesBill_Click() { ViewGrid(); }

// The row key is taken as a FeesBillsID, which holds for the book list only. After a Load the keys
// are positions in the register, so the other tabs are turned away first.
void frmFeesBills::cmdEdit_Click()
{
    if (SSTFeesBill->currentIndex() != BookTab)
        return;
    const QVariant key = currentRowKey();
    if (!key.isValid())
        return;
    const qint64 id = key.toLongLong();
    QSqlQuery q = runQuery(QStringLiteral("select FeesBillsID, FeesBillsName, PrintHead, PrintLine1, PrintLine2, PrintLine3 "
                                          "from FeesBills where FeesBillsID = ?"),
                           {id});
    if (!nextRow(q))
        return;
    txtFeesBillsID->setText(q.value(0).toString());
    txtFeesBillsName->setText(q.value(1).toString());
    txtPrinthead->setText(q.value(2).toString());
    txtPrintLine1->setText(q.value(3).toString());
    txtPrintLine2->setText(q.value(4).toString());
    txtPrintLine3->setText(q.value(5).toString());
    // Set only once the book's row has been found, so a book deleted in the meantime leaves the
    // form and its mode as they were.
    m_editId = id;
    // Name and heading lines belong to the book, but prefix and last number are kept per study
    // year, hence the second lookup with the working year.
    QSqlQuery n = runQuery(QStringLiteral("select FeesBillNo, FeesBillPrefix from FeesBillsNum "
                                          "where FeesBillsID = ? and StudyYearid = ? limit 1"),
                           {id, gStudyYearId.toInt()});
    if (nextRow(n)) {
        txtBillNo->setText(n.value(0).toString());
        txtBillPrefix->setText(n.value(1).toString());
    }
    txtFeesBillsName->setFocus();
}

bool frmFeesBills::cmdSave_Click()
{
    bool saved = false;
    switch (SSTFeesBill->currentIndex()) {
    case BookTab:
        saved = saveBook();
        break;
    case PlanTab:
        saved = saveAssignments();
        break;
    // The register tab has nothing for Save to write; its changes go through Update. Either
    // message ends in false, so the form is not cleared.
    default:
        if (cboFeesBillnew->currentText().trimmed().isEmpty())
            msgInfo(QStringLiteral("Select Fees Bill Name"));
        else
            msgInfo(QStringLiteral("Nothing to save"));
        return false;
    }
    if (!saved)
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    // Clearing has its own error wrapper and its outcome is ignored: the entry is already written,
    // so a failed refill must not make the save report false.
    runShowingErrors([this] { clearForEntry(); });
    return true;
}

bool frmFeesBills::saveBook()
{
    if (txtFeesBillsName->text().trimmed().isEmpty()) {
        msgInfo(QStringLiteral("Enter Fees Bill Name"));
        return false;
    }
    FeesBookInput book;
    book.editId = m_editId;
    book.name = txtFeesBillsName->text();
    book.printHead = txtPrinthead->text();
    book.printLine1 = txtPrintLine1->text();
    book.printLine2 = txtPrintLine2->text();
    book.printLine3 = txtPrintLine3->text();
    book.prefix = txtBillPrefix->text();
    book.billNo = leadingNumber(txtBillNo->text());
    book.studyYearId = gStudyYearId.toInt();
    if (!OpenConnection())
        return false;
    // Each pass is one attempt to save. Say 80 is typed and the service throws LowerBillNoError
    // with 120 stored: the user is asked, Yes puts 120 into acceptedLastBillNo, and the save runs
    // again. Should that attempt throw with 125, the question returns with the new figure, because
    // the consent covers only the number that was shown.
    for (;;) {
        std::optional<qint64> lower;
        const bool ok = runShowingErrors([&] {
            // Caught inside the wrapped call, so a lower number becomes a question instead of an
            // error message. Then ok stays true and lower holds the stored number; other errors
            // make ok false and end the save.
            try {
                saveFeesBook(gConn(), book);
            } catch (const LowerBillNoError& e) {
                lower = e.stored();
            }
        });
        if (!ok)
            return false;
        if (!lower)
            return true;
        // No is the default button, so pressing Enter by habit does not lower the number.
        if (msgAsk(lowerBillNoQuestion(*lower), QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return false;
        book.acceptedLastBillNo = *lower;
    }
}

bool frmFeesBills::saveAssignments()
{
    const QString bookName = cboFeesBill->currentText();
    if (bookName.trimmed().isEmpty()) {
        msgInfo(QStringLiteral("Select Fees Bill Name"));
        return false;
    }
    QStringList fees;
    for (int i = 0; i < lstFeesDetail->count(); ++i) {
        if (lstFeesDetail->item(i)->checkState() == Qt::Checked)
            fees << lstFeesDetail->item(i)->text();
    }
    // An empty selection is refused here, so unticking everything is not a way to remove a book's
    // assignments.
    if (fees.isEmpty()) {
        msgInfo(QStringLiteral("No fee selected; nothing was saved"));
        return false;
    }
    if (!OpenConnection())
        return false;
    // False after a shown error, which makes cmdSave_Click keep the chosen book and the ticks for
    // another try.
    return runShowingErrors([&] { assignFeesToBook(gConn(), bookName, fees, gUserId.toInt()); });
}

void frmFeesBills::cmdLoad_Click()
{
    if (!gCanEdit) {
        msgInfo(QStringLiteral("Access Denied"));
        return;
    }
    if (msgAsk(QStringLiteral("Do You Want to Change the Bill No?")) != QMessageBox::Yes)
        return;
    // The dates limit the register to the working year. A name that matches no book is not an
    // error: it gives an empty register and the message below.
    m_register.load(gConn(), cboFeesBillnew->currentText(), gStudyYearId.toInt(), gYearFromDate, gYearToDate);
    // Shown even when empty, so rows of an earlier book do not stay in the grid.
    showRegister();
    if (m_register.receipts().isEmpty())
        msgInfo(QStringLiteral("No Information to View"));
}

void frmFeesBills::showRegister()
{
    const QList<RegisterReceipt>& receipts = m_register.receipts();
    GridUpdate update(msfView);
    msfView->clear();
    msfView->setCols(6);
    // One row for the captions and one left over at the end: three receipts make five rows, with
    // captions in row 0, receipts in rows 1 to 3 and row 4 blank without a key.
    msfView->setRows(int(receipts.size()) + 2);
    const QStringList captions{QStringLiteral("Tranrefno"), QStringLiteral("FeesBillsid"), QStringLiteral("BillNo"),
                               QStringLiteral("BillingDate"), QStringLiteral("FeesAmount"), QStringLiteral("NewBillNo")};
    for (int c = 0; c < captions.size(); ++c)
        msfView->setTextMatrix(0, c, captions[c]);
    // Grid rows run one ahead of the list: receipt 0 stands in row 1 with key 0. reprintCurrent
    // uses that key as an index, so it must stay the list position and not the row number.
    for (int i = 0; i < receipts.size(); ++i) {
        const RegisterReceipt& r = receipts[i];
        const int row = i + 1;
        msfView->setRowHeight(row, 350);
        msfView->setTextMatrix(row, 0, r.tranRefno);
        msfView->setTextMatrix(row, 1, QString::number(r.bookId));
        msfView->setTextMatrix(row, 2, QString::number(r.billNo));
        msfView->setTextMatrix(row, 3, showDate(r.date));
        msfView->setTextMatrix(row, 4, r.amount.toString());
        msfView->setCellValue(row, 4, QVariant::fromValue(r.amount));
        msfView->setTextMatrix(row, 5, QString::number(r.newBillNo));
        msfView->setRowKey(row, i); // the receipt's place in the register
    }
    FitGridColumns(msfView, 5000);
}

void frmFeesBills::cmdUpdate_Click()
{
    if (!gCanEdit) {
        msgInfo(QStringLiteral("Access Denied"));
        return;
    }
    if (msgAsk(QStringLiteral("Do You Want to Update all Bill No?")) != QMessageBox::Yes)
        return;
    if (!OpenConnection())
        return;
    // Renumbers the register held in memory since the last Load, not the cells of the grid. A
    // refusal, such as a register changed by someone else, leaves this method as an exception, so
    // "Updated" and the reload are skipped.
    m_register.update(school::sessionContext());
    msgInfo(QStringLiteral("Updated"));
    // The grid shows the book as it is stored now.
    m_register.load(gConn(), cboFeesBillnew->currentText(), gStudyYearId.toInt(), gYearFromDate, gYearToDate);
    // Receipts that had numbers 5, 9 and 12 now show 1, 2 and 3 in both number columns, unless
    // others were added since the update.
    showRegister();
}

void frmFeesBills::reprintCurrent()
{
    // Loaded only while register rows are on show, so the P key does nothing over the book list or
    // the assignments.
    if (!m_register.loaded())
        return;
    const QVariant key = msfView->rowKey(msfView->row());
    if (!key.isValid())
        return;
    const qsizetype index = key.toLongLong();
    // The key serves as a list index, so it is checked against the current register before use.
    if (index < 0 || index >= m_register.receipts().size())
        return;
    const RegisterReceipt& r = m_register.receipts()[index];
    submitPrintRequest({r.tranRefno, r.date, r.student, gStudyYearId.toInt(), entryTypeOf(r.entryType)});
}

} // namespace vx::feesetup
