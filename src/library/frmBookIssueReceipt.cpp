/*
 * Runs the window where copies are lent on one tab and taken back on the other. Enter in a box
 * starts a look-up, which adds a row to that tab's entry grid, opens a pick list when several
 * records match, or, for a late return, waits in the Total box for the fine to be confirmed. The
 * entry grids hold the work in progress: saving reads them back and passes them to saveIssue or
 * saveReturn. The picked ids kept between a pick and the next Enter tell equal book numbers apart,
 * and they must be dropped once the text is edited or the row is added.
 */
#include "library/frmBookIssueReceipt.h"

#include "core/Globals.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "library/LoanService.h"
#include "library/TypedAmounts.h"
#include "output/PrintRequest.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridUtils.h"
#include "ui/GridFill.h"
#include "ui/Messages.h"
#include "ui/SearchPicker.h"
#include "ui/Session.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::library {

namespace {

// NoFocus also takes the box out of the Tab order, so Enter and Tab move between the boxes that
// accept input. Code can still set its text.
QLineEdit* shownOnly(QLineEdit* box)
{
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// Leaves the grid with its caption row alone, so entries start at row 1. Captions and widths are
// read by the same index and must be equally long. A width of 0 hides a column that carries an id.
void headerOnly(Grid* g, const QStringList& captions, const QList<int>& widths, int rightCol)
{
    g->clear();
    g->setCols(int(captions.size()));
    g->setRows(1);
    g->setFixedRows(1);
    g->setRowHeightMin(400);
    for (int c = 0; c < captions.size(); ++c) {
        g->setTextMatrix(0, c, captions[c]);
        // Hidden columns must bypass the fitting, which would widen them to their caption.
        if (widths[c] == 0)
            g->setColWidth(c, 0);
        else
            FitGridColumnToText(g, c, widths[c]); // never narrower than the caption
        g->setColAlignment(c, c == rightCol ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// The open loans with every caption, name and book whole.
void fitLoanColumns(Grid* g)
{
    // Columns of width 0 are skipped so that they stay hidden.
    for (int c = 0; c < g->cols(); ++c)
        if (g->colWidth(c) != 0)
            FitGridColumnToText(g, c, g->colWidth(c));
}

// Continues from the serial in the last row instead of counting rows: a last row with 3 gives 4.
// With the caption row alone it starts at 1.
int nextSerial(const Grid* g)
{
    return g->rows() > 1 ? g->textMatrix(g->rows() - 1, 0).toInt() + 1 : 1;
}

// Drops zeros after the decimal point, and then the point itself: "12.50" becomes "12.5" and
// "12.00" becomes "12". The test for a point keeps a whole "100" from being cut to "1".
QString plainDecimal(Money m)
{
    QString t = m.toString();
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t;
}

} // namespace

// Builds both tabs, then the pick lists and the signals that depend on their boxes. The widgets
// must exist before a PickList is attached or an event filter installed.
frmBookIssueReceipt::frmBookIssueReceipt(QWidget* parent)
    : ListMasterWindow(parent, "frmBookIssueReceipt", "Library Book Issue and Receipt")
{
    SSTBookIssRecp = named(new QTabWidget(this), "SSTBookIssRecp");

    auto* issue = new QWidget(SSTBookIssRecp);
    txtIssueNo = shownOnly(makeEdit(issue, "txtIssueNo"));
    DtpIssueDate = makeDate(issue, "DtpIssueDate");
    optStudent = named(new QRadioButton(QStringLiteral("Student"), issue), "optStudent");
    OptStaff = named(new QRadioButton(QStringLiteral("Staff"), issue), "OptStaff");
    txtID = makeEdit(issue, "txtID");
    txtID->setMaxLength(10);
    txtName = shownOnly(makeEdit(issue, "txtName"));
    txtIssueBookNo = makeEdit(issue, "txtIssueBookNo");
    txtIssueBookNo->setMaxLength(11); // a scanner's extra character
    txtIssueBookName = shownOnly(makeEdit(issue, "txtIssueBookName"));
    msfSearch = named(new Grid(issue), "msfSearch");
    msfBookIssueDet = named(new Grid(issue), "msfBookIssueDet");
    auto* issueForm = new QGridLayout;
    issueForm->addWidget(makeLabel(issue, "lblIssueNo", "Issue No"), 0, 0);
    issueForm->addWidget(txtIssueNo, 0, 1);
    issueForm->addWidget(makeLabel(issue, "lblIssueDate", "Issue Date"), 0, 2);
    issueForm->addWidget(DtpIssueDate, 0, 3);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(optStudent);
    kinds->addWidget(OptStaff);
    kinds->addStretch(1);
    issueForm->addLayout(kinds, 1, 1, 1, 3);
    issueForm->addWidget(makeLabel(issue, "lblName", "Name"), 2, 0);
    issueForm->addWidget(txtID, 2, 1);
    issueForm->addWidget(txtName, 2, 2, 1, 3);
    issueForm->addWidget(makeLabel(issue, "lblIssueBookNo", "Book No"), 3, 0);
    issueForm->addWidget(txtIssueBookNo, 3, 1);
    issueForm->addWidget(txtIssueBookName, 3, 2, 1, 3);
    issueForm->setColumnStretch(4, 1);
    auto* issueGrids = new QHBoxLayout;
    issueGrids->addWidget(msfBookIssueDet, 1);
    issueGrids->addWidget(msfSearch, 1);
    auto* issueLayout = new QVBoxLayout(issue);
    issueLayout->addLayout(issueForm);
    issueLayout->addLayout(issueGrids, 1);
    SSTBookIssRecp->addTab(issue, QStringLiteral("Book Issue"));

    auto* back = new QWidget(SSTBookIssRecp);
    txtRecpNo = shownOnly(makeEdit(back, "txtRecpNo"));
    dtpRecpDate = makeDate(back, "dtpRecpDate");
    txtRecpBookNo = makeEdit(back, "txtRecpBookNo");
    txtRecpBookNo->setMaxLength(11);
    txtRecpBookName = shownOnly(makeEdit(back, "txtRecpBookName"));
    txtLateDays = shownOnly(makeEdit(back, "txtLateDays"));
    txtFine = shownOnly(makeEdit(back, "txtFine"));
    txtTotal = makeEdit(back, "txtTotal");
    txtTotal->setMaxLength(15);
    msfRecpSearch = named(new Grid(back), "msfRecpSearch");
    msfBookRecpDet = named(new Grid(back), "msfBookRecpDet");
    auto* backForm = new QGridLayout;
    backForm->addWidget(makeLabel(back, "lblRecpNo", "Receipt No"), 0, 0);
    backForm->addWidget(txtRecpNo, 0, 1);
    backForm->addWidget(makeLabel(back, "lblRecpDate", "Receipt Date"), 0, 2);
    backForm->addWidget(dtpRecpDate, 0, 3);
    backForm->addWidget(makeLabel(back, "lblRecpBookNo", "Book No"), 1, 0);
    backForm->addWidget(txtRecpBookNo, 1, 1);
    backForm->addWidget(txtRecpBookName, 1, 2, 1, 5);
    backForm->addWidget(makeLabel(back, "lblLateDays", "Late Days"), 2, 0);
    backForm->addWidget(txtLateDays, 2, 1);
    backForm->addWidget(makeLabel(back, "lblFine", "Fine"), 2, 2);
    backForm->addWidget(txtFine, 2, 3);
    backForm->addWidget(makeLabel(back, "lblTotal", "Total"), 2, 4);
    backForm->addWidget(txtTotal, 2, 5);
    // the room left goes after the boxes, so every label stays beside its box
    backForm->setColumnStretch(6, 1);
    auto* backGrids = new QHBoxLayout;
    backGrids->addWidget(msfBookRecpDet, 1);
    backGrids->addWidget(msfRecpSearch, 1);
    auto* backLayout = new QVBoxLayout(back);
    backLayout->addLayout(backForm);
    backLayout->addLayout(backGrids, 1);
    SSTBookIssRecp->addTab(back, QStringLiteral("Book Receive Entry"));

    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Exit, "E&xit"}, {MasterButton::Save, "Save"},
                                              {MasterButton::Cancel, "&Cancel"}, {MasterButton::Print, "&Print"},
                                              {MasterButton::Excel, "&Excel"}});
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(SSTBookIssRecp, 3);
    outer->addWidget(msfView, 2);
    outer->addLayout(buttons);
    bindKeys(this, {{Qt::Key_F2, cmdSave}});

    // One pick list serves both the borrower box and the book number box, sharing the msfSearch
    // grid. The column numbers read after a pick therefore depend on which box the search was for.
    m_issuePicks = new PickList(msfSearch, this);
    m_issuePicks->attach(
        txtID,
        [this](const QString& t) {
            // The kind is read when the search text is built, so switching between student and
            // staff changes the next search without attaching again.
            return kind() == BorrowerKind::Staff ? staffSearchSql(t)
                                                 : studentSearchSql(t, school::workingYear(), {1, 2, 3, 4, 5});
        },
        [this](int row) {
            m_issuePicks->setQuietly(txtID, msfSearch->textMatrix(row, 0));
            txtName->setText(msfSearch->textMatrix(row, 1));
            txtID->setFocus();
        });
    m_issuePicks->attach(txtIssueBookNo, copySearchSql, [this](int row) { takeCopy(row); });
    m_returnPicks = new PickList(msfRecpSearch, this);
    m_returnPicks->attach(txtRecpBookNo, openLoanSearchSql, [this](int row) { takeLoan(row); });
    // Qt emits textEdited for the user's typing and not for setText, so a picked title id survives
    // the program filling the box and is dropped once the number is edited by hand.
    connect(txtIssueBookNo, &QLineEdit::textEdited, this, [this] { m_pickedBookId = 0; });
    // Same rule for returns: after an edit, the issue and title of the earlier pick no longer
    // belong to the number in the box.
    connect(txtRecpBookNo, &QLineEdit::textEdited, this, [this] {
        m_loanPicked = false;
        m_loanBookId = m_loanIssueNo = 0;
    });
    // The list below the tabs depends on the open tab. Errors are shown inside the slot because an
    // exception must not travel through Qt's event loop.
    connect(SSTBookIssRecp, &QTabWidget::currentChanged, this, [this] { runShowingErrors([this] { ViewGrid(); }); });
    // These are the boxes whose Enter key eventFilter handles. The same four are listed again
    // below for keepEnterKey; a box added to one list needs the other and a branch in eventFilter.
    for (QWidget* w : std::initializer_list<QWidget*>{txtID, txtIssueBookNo, txtRecpBookNo, txtTotal})
        w->installEventFilter(this);

    // Read once, when the window is built; a change to the setting shows in windows opened later.
    m_dropLast = GetAccessSetting(QStringLiteral("REPLACELASTDIGI"), QStringLiteral("N")) == QLatin1String("Y");
    finishLoad(DtpIssueDate, DtpIssueDate, {980, 640});
    for (QWidget* w : std::initializer_list<QWidget*>{txtID, txtIssueBookNo, txtRecpBookNo, txtTotal})
        eventHandler()->keepEnterKey(w);
}

// Student is the fallback when neither button is checked; ClearForm checks Staff, so that is the
// starting state.
BorrowerKind frmBookIssueReceipt::kind() const
{
    return OptStaff->isChecked() ? BorrowerKind::Staff : BorrowerKind::Student;
}

// The column positions are shared with addIssueRow, addReturnRow, the duplicate tests and the
// save, which address cells by number. Book No must stay in column 1 of both grids, as the save
// reads it there.
void frmBookIssueReceipt::setGrids()
{
    headerOnly(msfBookIssueDet, {QStringLiteral("S.No"), QStringLiteral("Book No"), QStringLiteral("Book Name"),
                                 QStringLiteral("BookID"), QStringLiteral("Book Cost")},
               {500, 1500, 3200, 0, 1500}, 4);
    headerOnly(msfBookRecpDet, {QStringLiteral("S.No"), QStringLiteral("Book No"), QStringLiteral("Book Name"),
                                QStringLiteral("BookID"), QStringLiteral("IssueNo"), QStringLiteral("Fine")},
               {500, 1500, 3200, 0, 0, 1500}, 5);
}

// Returns the window to an empty entry on both tabs, so unsaved rows of the other tab go as well.
// The general clearing comes first because the dates, numbers and kind set afterwards would be
// wiped by it.
void frmBookIssueReceipt::ClearForm()
{
    ClearFormControls(this);
    DtpIssueDate->setDate(QDate::currentDate());
    dtpRecpDate->setDate(QDate::currentDate());
    // A preview of the next number: a stored 41 shows 42. Nothing is reserved, so another save may
    // take it first; the number that counts is the one drawn during the save.
    txtIssueNo->setText(QString::number(GetAccessSetting(QStringLiteral("BookIssueNo"), QStringLiteral("0")).toLongLong() + 1));
    txtRecpNo->setText(QString::number(GetAccessSetting(QStringLiteral("BookRecpNo"), QStringLiteral("0")).toLongLong() + 1));
    OptStaff->setChecked(true);
    m_issuePicks->clear();
    m_returnPicks->clear();
    m_pickedBookId = m_loanBookId = m_loanIssueNo = 0;
    m_loanPicked = false;
    m_pending.reset();
    setGrids();
    // Comes last because it reads the borrower box and the kind, which must already be reset.
    ViewGrid();
}

// Refills the lower list: all open loans on the return tab, one borrower's loans on the issue tab.
// On the issue tab it also applies the loan limit, so it can ask a question and empty the borrower
// box. It runs on a tab change too, and the question can then come up again.
void frmBookIssueReceipt::ViewGrid()
{
    msfView->clear();
    msfView->setRows(1);
    msfView->setCols(1);
    if (SSTBookIssRecp->currentIndex() == ReturnPage) {
        const BoundSql all = allOpenLoansSql();
        // The grid is filled when the query has at least one row; otherwise it stays as emptied
        // above.
        if (queryValue(gConn(), QStringLiteral("select exists (") + all.sql + QStringLiteral(")"), all.values).toBool())
            FillGridWithSubTotals(msfView, all.sql, all.values, 0, -1, {}, 350, 7000, -1);
        fitLoanColumns(msfView);
        return;
    }
    // Uses findBorrower and not requireBorrower: a blank or unknown number simply leaves the list
    // empty here, while lookUpBorrower is the one that refuses it.
    const std::optional<Borrower> b = txtID->text().trimmed().isEmpty()
        ? std::nullopt
        : findBorrower(gConn(), kind(), txtID->text());
    if (!b)
        return;
    const int held = openLoanCount(gConn(), b->kind, b->number);
    if (held == 0)
        return;
    const BoundSql loans = borrowerLoansSql(b->kind, b->number);
    FillGridWithSubTotals(msfView, loans.sql, loans.values, 0, -1, {}, 350, 7000, -1);
    fitLoanColumns(msfView);
    const int limit = loanLimit(ruleOf(gConn(), b->kind, b->number, school::workingYear()));
    // Reaching the limit is enough: with a limit of 10, holding 9 passes silently and holding 10
    // brings the message.
    if (held < limit)
        return;
    const QString text = QStringLiteral("Already Issued Books - %1").arg(held);
    // Staff may go past the limit after a Yes, with No as the preset answer. Students get the
    // message and no choice. In both refusals the borrower number is cleared, while the list of
    // loans stays visible.
    if (b->kind == BorrowerKind::Staff) {
        if (msgAsk(text + QStringLiteral(" - Continue to Issue?"), QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            != QMessageBox::Yes)
            txtID->clear();
    } else {
        msgInfo(text);
        txtID->clear();
    }
}

// An unknown number throws before anything changes, so the name, the list and the focus stay as
// they were and eventFilter's wrapper shows the text.
void frmBookIssueReceipt::lookUpBorrower()
{
    const Borrower b = requireBorrower(gConn(), kind(), txtID->text());
    txtName->setText(b.name);
    ViewGrid();
    m_issuePicks->clear();
    focusNextChild();
}

// Fills the boxes from the search row (number, title, title id in columns 0 to 2) without adding
// the copy. The next Enter runs lookUpCopy, which uses the id kept here to find that title's copy.
void frmBookIssueReceipt::takeCopy(int row)
{
    m_issuePicks->setQuietly(txtIssueBookNo, msfSearch->textMatrix(row, 0));
    txtIssueBookName->setText(msfSearch->textMatrix(row, 1));
    m_pickedBookId = msfSearch->textMatrix(row, 2).toLongLong();
    txtIssueBookNo->setFocus();
}

void frmBookIssueReceipt::addIssueRow(const FoundCopy& c)
{
    const int r = msfBookIssueDet->rows();
    // Must be read before the grid grows. Afterwards the last row would be the new blank one,
    // whose text counts as 0, and the serial would be 1 each time.
    const int serial = nextSerial(msfBookIssueDet);
    msfBookIssueDet->setRows(r + 1);
    msfBookIssueDet->setTextMatrix(r, 0, QString::number(serial));
    msfBookIssueDet->setTextMatrix(r, 1, c.copy.bookNo);
    msfBookIssueDet->setTextMatrix(r, 2, c.bookName);
    msfBookIssueDet->setTextMatrix(r, 3, QString::number(c.copy.bookId));
    msfBookIssueDet->setTextMatrix(r, 4, c.cost.toString());
    // The title id is stored as the row's key too; the duplicate test and the save read it from
    // there, not from the hidden column.
    msfBookIssueDet->setRowKey(r, c.copy.bookId);
}

// Resolves the typed or picked number to copies and acts on how many are left: none gives a
// message, several open the pick list, exactly one goes into the grid.
void frmBookIssueReceipt::lookUpCopy()
{
    const bool picked = m_pickedBookId != 0;
    const QString number = lookupNumber(txtIssueBookNo->text(), m_dropLast, picked);
    QList<FoundCopy> found = findCopies(gConn(), number, m_pickedBookId);
    // Takes out copies already in the grid, using the same title id and case-blind number test as
    // the save. Listing one twice would make saveIssue refuse the whole issue.
    for (int r = 1; r < msfBookIssueDet->rows(); ++r)
        found.removeIf([&](const FoundCopy& c) {
            return msfBookIssueDet->rowKey(r).toLongLong() == c.copy.bookId
                && msfBookIssueDet->textMatrix(r, 1).compare(c.copy.bookNo, Qt::CaseInsensitive) == 0;
        });
    if (found.isEmpty()) {
        msgInfo(QLatin1String(kInvalidCopy));
        txtIssueBookNo->setFocus();
        return;
    }
    // The same number can belong to several titles. The pick list takes over, and choosing there
    // sets the title id that narrows the next look-up.
    if (found.size() > 1) {
        BoundSql sql = copySearchSql(number);
        m_issuePicks->show(txtIssueBookNo, sql);
        m_issuePicks->enter(txtIssueBookNo);
        return;
    }
    addIssueRow(found.first());
    m_issuePicks->setQuietly(txtIssueBookNo, QString());
    txtIssueBookName->clear();
    // Reset by hand, since clearing the box from code emits no textEdited. A leftover id would tie
    // the next number to the previous title.
    m_pickedBookId = 0;
    m_issuePicks->clear();
    txtIssueBookNo->setFocus();
}

// Keeps the issue and title id beside the number, as the number alone may match several open
// loans. The columns read are those of the open-loan search, which differ from the copy search.
// The row is added later, by lookUpLoan or confirmFine.
void frmBookIssueReceipt::takeLoan(int row)
{
    m_loanIssueNo = msfRecpSearch->textMatrix(row, 0).toLongLong();
    m_returnPicks->setQuietly(txtRecpBookNo, msfRecpSearch->textMatrix(row, 2));
    txtRecpBookName->setText(msfRecpSearch->textMatrix(row, 3));
    m_loanBookId = msfRecpSearch->textMatrix(row, 4).toLongLong();
    m_loanPicked = true;
    txtRecpBookNo->setFocus();
}

// The open loans that match the number box, less those already in the grid. Both lookUpLoan and
// confirmFine use it, so they agree on which loan is meant. An empty number gives an empty list
// without a query.
QList<OpenLoan> frmBookIssueReceipt::loansTyped() const
{
    const QString number = lookupNumber(txtRecpBookNo->text(), m_dropLast, m_loanPicked);
    if (number.isEmpty())
        return {};
    QList<OpenLoan> loans = findOpenLoans(gConn(), number, m_loanBookId, m_loanIssueNo);
    // a loan already in the grid is not added twice
    for (int r = 1; r < msfBookRecpDet->rows(); ++r)
        loans.removeIf([&](const OpenLoan& l) {
            // All three parts must match, so a loan of the same copy under another issue number
            // stays available.
            return msfBookRecpDet->rowValue(r, QStringLiteral("issueNo")).toLongLong() == l.issueNo
                && msfBookRecpDet->rowKey(r).toLongLong() == l.copy.bookId
                && msfBookRecpDet->textMatrix(r, 1).compare(l.copy.bookNo, Qt::CaseInsensitive) == 0;
        });
    return loans;
}

// Finds the loan and works out its fine. A single loan with nothing to pay is added at once; one
// with a fine waits in the Total box until confirmFine takes it. No matching loan ends quietly,
// without a message.
void frmBookIssueReceipt::lookUpLoan()
{
    const QList<OpenLoan> loans = loansTyped();
    if (loans.isEmpty())
        return;
    // Several loans match: the list offers these loans, and the pick stores the issue and title id
    // that leave one on the next Enter.
    if (loans.size() > 1) {
        const QString number = lookupNumber(txtRecpBookNo->text(), m_dropLast, m_loanPicked);
        m_returnPicks->show(txtRecpBookNo, openLoansOfCopySql(number, m_loanBookId, m_loanIssueNo));
        m_returnPicks->enter(txtRecpBookNo);
        return;
    }
    const OpenLoan& loan = loans.first();
    const LoanRule rule = ruleOf(gConn(), loan.kind, loan.borrowerNo, school::workingYear());
    if (!rule.found) {
        // no rule: the amount the Total box already holds, if any
        if (const std::optional<Money> fine = typedFine())
            addReturnRow(loan, txtTotal->text().trimmed(), *fine);
        return;
    }
    // Unset days count as 0 allowed. With 7 days allowed, a copy issued on the 1st and returned on
    // the 12th is 11 - 7 - 1 = 3 days late.
    txtLateDays->setText(QString::number(lateDays(loan.issueDate, dtpRecpDate->date(), rule.days.value_or(0))));
    // This box shows the rate per day; the amount to pay goes into the Total box below.
    txtFine->setText(rule.finePerDay ? plainDecimal(*rule.finePerDay) : QString());
    const Money total = lateFine(rule, loan.issueDate, dtpRecpDate->date());
    txtTotal->setText(plainDecimal(total));
    // Nothing to pay, so no confirmation is needed; the fine column stays blank while the stored
    // fine is 0.
    if (total.isZero()) {
        addReturnRow(loan, QString(), Money());
        return;
    }
    m_pending = loan;
    // The proposed amount is selected so that typing replaces it. Enter in this box leads to
    // confirmFine.
    txtTotal->setFocus();
    txtTotal->selectAll();
}

// An empty box gives an amount of 0, which is a value; no value means the text was refused, with
// the message shown and the focus already set.
std::optional<Money> frmBookIssueReceipt::typedFine()
{
    const std::optional<Money> fine = typedAmount(txtTotal->text());
    if (!fine) {
        msgInfo(QLatin1String(kInvalidAmount));
        txtTotal->setFocus();
    }
    return fine;
}

// Takes the amount as it stands, whether proposed or changed by the user, and looks the loan up
// again from the number box, so a loan that is no longer open adds no row.
void frmBookIssueReceipt::confirmFine()
{
    const std::optional<Money> fine = typedFine();
    if (!fine)
        return;
    const QList<OpenLoan> loans = loansTyped();
    // With none the entry stays as it is; with several, lookUpLoan opens the pick list so that the
    // user decides.
    if (loans.size() != 1) {
        if (loans.size() > 1)
            lookUpLoan();
        return;
    }
    addReturnRow(loans.first(), txtTotal->text().trimmed(), *fine);
}

// shownFine is display text and fine is the amount to be saved; they are passed apart so that the
// cell can stay blank for 0 and keep the form typed by the user.
void frmBookIssueReceipt::addReturnRow(const OpenLoan& loan, const QString& shownFine, Money fine)
{
    const int r = msfBookRecpDet->rows();
    // Read before setRows for the same reason as in addIssueRow: the new last row has no serial
    // yet.
    const int serial = nextSerial(msfBookRecpDet);
    msfBookRecpDet->setRows(r + 1);
    msfBookRecpDet->setTextMatrix(r, 0, QString::number(serial));
    msfBookRecpDet->setTextMatrix(r, 1, loan.copy.bookNo);
    msfBookRecpDet->setTextMatrix(r, 2, loan.bookName);
    msfBookRecpDet->setTextMatrix(r, 3, QString::number(loan.copy.bookId));
    msfBookRecpDet->setTextMatrix(r, 4, QString::number(loan.issueNo));
    msfBookRecpDet->setTextMatrix(r, 5, shownFine);
    msfBookRecpDet->setRowKey(r, loan.copy.bookId);
    // The save reads the issue number and fine from these row values, so the visible cells do not
    // have to be parsed back into numbers.
    msfBookRecpDet->setRowValue(r, QStringLiteral("issueNo"), loan.issueNo);
    msfBookRecpDet->setRowValue(r, QStringLiteral("fine"), QVariant::fromValue(fine));
    clearReturnEntry();
}

// Drops the picked issue and title along with the texts; kept, they would limit the next number to
// the loan just added. Focus returns to the number box, ready for the next copy.
void frmBookIssueReceipt::clearReturnEntry()
{
    m_returnPicks->setQuietly(txtRecpBookNo, QString());
    for (QLineEdit* box : {txtRecpBookName, txtFine, txtTotal, txtLateDays})
        box->clear();
    m_loanPicked = false;
    m_loanBookId = m_loanIssueNo = 0;
    m_pending.reset();
    m_returnPicks->clear();
    txtRecpBookNo->setFocus();
}

// Carries the reference, by which the printed document reads its rows back. It must therefore run
// after saveReturn has committed them.
void frmBookIssueReceipt::writeReturnRequest(const QString& tranRefno)
{
    PrintRequest r;
    r.tranRefno = tranRefno;
    r.tranDate = QDate::currentDate();
    r.studentNo = QStringLiteral("1");
    r.studyYearId = school::workingYear();
    r.entryType = school::printType(school::ReceiptKind::BookReturn);
    submitPrintRequest(r);
}

// Saves the open tab's entry and leaves the other tab's rows out of it. True means the save itself
// succeeded, even if the print request or the clearing afterwards showed an error.
bool frmBookIssueReceipt::cmdSave_Click()
{
    if (!OpenConnection())
        return false;
    const school::SessionContext context = school::sessionContext();
    if (SSTBookIssRecp->currentIndex() == IssuePage) {
        IssueInput in;
        in.kind = kind();
        in.borrower = txtID->text();
        in.issueDate = DtpIssueDate->date();
        // Starts at 1 because row 0 holds the captions. An empty grid gives an empty list, which
        // saveIssue refuses.
        for (int r = 1; r < msfBookIssueDet->rows(); ++r)
            in.copies << CopyKey{msfBookIssueDet->rowKey(r).toLongLong(), msfBookIssueDet->textMatrix(r, 1)};
        qint64 issueNo = 0;
        if (!runShowingErrors([&] { issueNo = saveIssue(gConn(), context, in); })) {
            // Looks the borrower up again to decide where the focus goes: to the borrower box if
            // that was the cause, otherwise it is left alone.
            if (!findBorrower(gConn(), in.kind, in.borrower))
                txtID->setFocus();
            return false;
        }
        // Replaces the preview with the number really drawn, visible while the message is open;
        // ClearForm then shows the next preview.
        txtIssueNo->setText(QString::number(issueNo));
        msgInfo(QStringLiteral("Insert Successfully"));
        // Wrapped on its own, so an error while reloading the window does not turn a finished save
        // into a failed one.
        runShowingErrors([this] { ClearForm(); });
        DtpIssueDate->setFocus();
        return true;
    }
    ReturnInput in;
    in.receiptDate = dtpRecpDate->date();
    for (int r = 1; r < msfBookRecpDet->rows(); ++r)
        in.copies << ReturnCopy{msfBookRecpDet->rowValue(r, QStringLiteral("issueNo")).toLongLong(),
                                {msfBookRecpDet->rowKey(r).toLongLong(), msfBookRecpDet->textMatrix(r, 1)},
                                msfBookRecpDet->rowValue(r, QStringLiteral("fine")).value<Money>()};
    SavedReturn saved;
    QString refusal;
    const bool done = runShowingErrors([&] {
        try {
            saved = saveReturn(gConn(), context, in);
        } catch (const DbError& e) {
            // Keeps the text for the focus decision below and throws on, because runShowingErrors
            // still has to show the message and report the failure.
            refusal = e.message();
            throw;
        }
    });
    if (!done) {
        // Both texts concern the receipt date, so the focus goes there. The match is on the exact
        // words; changing a text where it is thrown must be repeated here.
        if (refusal == QLatin1String("Please Select Valid Year") || refusal == QLatin1String(kInvalidReturnDate))
            dtpRecpDate->setFocus();
        return false;
    }
    txtRecpNo->setText(QString::number(saved.recpNo));
    // saved: a failed request is shown on its own and the window clears all the same
    runShowingErrors([&] { writeReturnRequest(saved.tranRefno); });
    msgInfo(QStringLiteral("Insert Successfully"));
    runShowingErrors([this] { ClearForm(); });
    SSTBookIssRecp->setCurrentIndex(ReturnPage);
    dtpRecpDate->setFocus();
    return true;
}

// Handles Enter and Escape for the entry boxes and passes the rest to the base class. Returning
// true ends the key press here, so Enter runs the look-up alone and the look-up decides where the
// focus goes. Each look-up is wrapped so that its refusals are shown and do not leave the event
// handler as exceptions.
bool frmBookIssueReceipt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isPlainEnterKey(event)) {
            if (watched == txtID) {
                runShowingErrors([this] { lookUpBorrower(); });
                return true;
            }
            if (watched == txtIssueBookNo) {
                runShowingErrors([this] { lookUpCopy(); });
                return true;
            }
            if (watched == txtRecpBookNo) {
                runShowingErrors([this] { lookUpLoan(); });
                return true;
            }
            if (watched == txtTotal) {
                runShowingErrors([this] { confirmFine(); });
                return true;
            }
        }
        // Escape in a book number box means the list of copies is complete and moves on to the
        // Save button; in the other boxes it keeps its usual effect.
        if (key->key() == Qt::Key_Escape && (watched == txtIssueBookNo || watched == txtRecpBookNo)) {
            cmdSave->setFocus();
            return true;
        }
    }
    return ListMasterWindow::eventFilter(watched, event);
}

} // namespace vx::library
