/*
 * Takes a receipt for one student's dues of a single kind. Typing in the number box lists matching
 * students, Enter there loads the pending dues, Enter in the amount box spreads the amount over
 * them, and Save hands the resulting lines to saveReceipt. The loaded student, his dues, the
 * spread lines and the amount text they were made for are kept between these steps, and dropping
 * the student drops the rest. The design sets kind, counter and captions; a subclass can replace
 * the dues, the history and the rule the save checks against.
 */
#include "receipts/SingleFeeReceiptScreen.h"

#include "receipts/Allotment.h"
#include "receipts/ReceiptScreenParts.h"
#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QComboBox>
#include <QHash>
#include <tuple>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx::receipts {

namespace {

// School-fee dues by entry date, the fee head's display order, then the fee row.
void sortByDisplayOrder(QList<OpenDue>& dues)
{
    // The display order is read once for all fee heads, so the comparison below runs no queries. A
    // head without an order, or one not found, counts as 0 and comes before the positive orders of
    // the same date.
    QHash<qint64, qint64> order;
    QSqlQuery q = runQuery(QStringLiteral("select FeesID, coalesce(DispOrder, 0) from FeesMaster"));
    while (nextRow(q))
        order.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
    // The fee row number settles ties, so the same dues come out in the same order each time, and
    // with them the rows a part payment reaches. On one date, order 1 precedes order 2 whatever
    // their row numbers.
    std::stable_sort(dues.begin(), dues.end(), [&](const OpenDue& a, const OpenDue& b) {
        return std::tuple(a.entryDate, order.value(a.feesId), a.refno) < std::tuple(b.entryDate, order.value(b.feesId), b.refno);
    });
}

// The number, the key under keyCaption (school fees: the fee and term beside it), then tail.
DuesGridLayout keyedLayout(const QString& numberCaption, const QString& keyCaption, const QString& feesKeyCaption,
                           const QList<DueColumn>& tail)
{
    DuesGridLayout l;
    // An empty keyCaption marks the school-fee form: the key column takes feesKeyCaption, and Fees
    // and Term are added before the tail.
    l.columns = {{DueField::Number, numberCaption}, {DueField::Refno, keyCaption.isEmpty() ? feesKeyCaption : keyCaption}};
    if (keyCaption.isEmpty())
        l.columns << DueColumn{DueField::Fees, QStringLiteral("Fees")} << DueColumn{DueField::Term, QStringLiteral("Term")};
    l.columns << tail;
    l.fitWidth = 8000;
    return l;
}

// The dues list: Sno, the key, (Fees, Term,) EntryDate, LastDate and Balance with a total.
DuesGridLayout duesLayout(const QString& periodIdCaption)
{
    DuesGridLayout l = keyedLayout(QStringLiteral("Sno"), periodIdCaption, QStringLiteral("FeesRefno"),
                                   {{DueField::EntryDate, QStringLiteral("EntryDate")},
                                    {DueField::LastDate, QStringLiteral("LastDate")},
                                    {DueField::Balance, QStringLiteral("Balance")}});
    l.total = DueField::Balance;
    return l;
}

// The spread lines: S.No, the key, (Fees, Term,) Fees Amount.
DuesGridLayout linesLayout(const QString& lineIdCaption)
{
    DuesGridLayout l = keyedLayout(QStringLiteral("S.No"), lineIdCaption, QStringLiteral("Fees Refno"),
                                   {{DueField::Amount, QStringLiteral("Fees Amount")}});
    l.blankRowAtEnd = false;
    return l;
}

} // namespace

SingleFeeReceiptScreen::SingleFeeReceiptScreen(QWidget* parent, const SingleFeeDesign& design)
    : QWidget(parent), m_design(design)
{
    setObjectName(design.windowName);
    setWindowTitle(design.caption);
    // Context and filter are read once here; the searches, the dues and the save then work with
    // these same values.
    m_context = sessionContext();
    m_filter = school::sessionBookFeeFilter();

    txtRecpNo = makeEdit(this, "txtRecpNo");
    txtRecpNo->setReadOnly(true);
    dtpRecpDate = makeDate(this, "dtpRecpDate");
    levels = makeLevelFilters(this);
    txtStudentNo = makeEdit(this, "txtStudentNo");
    txtStudentName = makeEdit(this, "txtStudentName");
    txtStudentName->setMaxLength(60);
    cboPayMode = named(new QComboBox(this), "cboPayMode");
    cboPayMode->setEditable(true);
    txtFeesAmount = makeEdit(this, "txtFeesAmount");
    txtFineAmount = makeEdit(this, "txtFineAmount");
    txtTotal = makeEdit(this, "txtTotal");
    bank = makeBankFields(this);
    msfSearch = named(new Grid(this), "msfSearch");
    msfFeesDetail = new OpenDuesGrid(this);
    // The grids take their object names from the design, so one class can stand in for screens
    // whose grids are named differently.
    msfFeesDetail->setObjectName(design.duesGridName);
    msfFees = new OpenDuesGrid(this);
    msfFees->setObjectName(design.linesGridName);
    msfCollectionDet = named(new Grid(this), "msfCollectionDet");
    cmdSave = makeButton(this, "cmdSave", "Save");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* head = new QHBoxLayout;
    head->addWidget(makeLabel(this, "lblRecpNo", "Receipt No"));
    head->addWidget(txtRecpNo);
    head->addWidget(makeLabel(this, "lblRecpDate", "Receipt Date"));
    head->addWidget(dtpRecpDate);
    head->addLayout(levels.layout, 1);
    auto* student = new QHBoxLayout;
    student->addWidget(makeLabel(this, "lblStudentNo", "Student No"));
    student->addWidget(txtStudentNo);
    student->addWidget(makeLabel(this, "lblStudentName", "Student Name"));
    student->addWidget(txtStudentName, 1);
    auto* fees = new QHBoxLayout;
    const std::pair<const char*, QWidget*> boxes[] = {{"Fees Amount", txtFeesAmount}, {"Fine Amount", txtFineAmount},
                                                      {"Total", txtTotal}, {"Pay Mode", cboPayMode}};
    for (const auto& [label, box] : boxes) {
        fees->addWidget(new QLabel(QString::fromLatin1(label), this));
        fees->addWidget(box);
    }
    auto* buttons = buttonRow({cmdSave, cmdCancel, cmdExit});
    auto* grid = new QGridLayout(this);
    grid->addLayout(head, 0, 0, 1, 2);
    grid->addLayout(student, 1, 0, 1, 2);
    grid->addLayout(fees, 2, 0, 1, 2);
    grid->addWidget(bank.fraBank, 3, 0, 1, 2);
    grid->addWidget(msfFeesDetail, 4, 0);
    grid->addWidget(msfFees, 4, 1);
    grid->addWidget(msfSearch, 5, 0);
    grid->addWidget(msfCollectionDet, 5, 1);
    grid->addLayout(buttons, 6, 0, 1, 2);
    grid->setRowStretch(4, 1);
    grid->setRowStretch(5, 1);
    // Enter walks amount, fine, total, pay mode, the cheque's fields, then Save
    const QList<QWidget*> order{txtFeesAmount, txtFineAmount, txtTotal, cboPayMode, bank.cboBank,
                                bank.txtChequeNo, bank.dtpChequeDt, bank.txtRemarks, cmdSave};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The widgets whose keys eventFilter answers; a branch added there for another widget needs
    // that widget in this list too.
    for (QWidget* w : {static_cast<QWidget*>(txtStudentNo), static_cast<QWidget*>(txtFeesAmount),
                       static_cast<QWidget*>(cboPayMode), static_cast<QWidget*>(msfSearch->view()),
                       static_cast<QWidget*>(bank.txtRemarks)})
        w->installEventFilter(this);
    // textEdited fires for the user's typing only, so a number put in by code, as when the form is
    // cleared, starts no search.
    connect(txtStudentNo, &QLineEdit::textEdited, this, [this] { runShowingErrors([&] { searchStudents(); }); });
    keepTypedAmount(txtFeesAmount);
    keepTypedAmount(txtFineAmount);
    // textChanged, unlike textEdited above, also fires when code sets or clears a box, so the
    // total follows those changes too.
    connect(txtFeesAmount, &QLineEdit::textChanged, this, [this] { refreshTotal(); });
    connect(txtFineAmount, &QLineEdit::textChanged, this, [this] { refreshTotal(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { runShowingErrors([&] { ClearForm(); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    // Replaces a link made in the loop above: the pay mode moves directly behind the fine, which
    // leaves the total box after it in the chain.
    setTabOrder(txtFineAmount, cboPayMode); // amount, fine, pay mode, then Save

    ApplyFormStyle(this);
    ClearForm();
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, firstField());
    // Enter in these four has its own meaning in eventFilter, such as loading the student or
    // spreading the amount.
    for (QWidget* w : {static_cast<QWidget*>(txtStudentNo), static_cast<QWidget*>(txtFeesAmount),
                       static_cast<QWidget*>(cboPayMode), static_cast<QWidget*>(bank.txtRemarks)})
        handler->keepEnterKey(w);
    dtpRecpDate->setEnabled(gCanLockDates);
    resize(980, 640);
}

QWidget* SingleFeeReceiptScreen::firstField() const
{
    // levelShown counts levels from 1 while the combos are indexed from 0, hence i + 1.
    for (int i = 0; i < kLevelCount; ++i)
        if (levelShown(i + 1))
            return levels.combos[i];
    return txtStudentNo;
}

DuesOptions SingleFeeReceiptScreen::duesOptions() const
{
    // All years, so dues left from an earlier year are listed and can be paid here as well.
    return DuesOptions::only({m_design.kind}, YearScope::AllYears, m_filter);
}

// Brings the screen back to its starting state, both at construction and after a save. The general
// clearing comes first, because the payment, date, receipt number and level combos are filled
// again after it.
void SingleFeeReceiptScreen::ClearForm()
{
    ClearFormControls(this);
    m_student.reset();
    m_dues.clear();
    m_rows.clear();
    m_spreadFor.clear();
    msfCollectionDet->clear();
    msfCollectionDet->setRows(1);
    msfCollectionDet->setCols(1);
    msfFees->clearRows();
    msfFeesDetail->clearRows();
    resetPayment(cboPayMode, bank);
    dtpRecpDate->setDate(QDate::currentDate());
    // Only a preview: the number shown is not passed to the save, which gets the counter's design
    // instead. Without a preview the box shows 1.
    const std::optional<qint64> next =
        ReceiptNumbering(gConn(), NumberingDesign{m_design.counterKey, false, false}, m_context).preview();
    txtRecpNo->setText(QString::number(next.value_or(1)));
    refillLevelFilters(levels);
}

// Lines and amount text are dropped together: cmdSave_Click skips the spreading when the text
// matches, so a text left behind would let it save without lines.
void SingleFeeReceiptScreen::clearSpread()
{
    m_rows.clear();
    m_spreadFor.clear();
    msfFees->clearRows();
}

void SingleFeeReceiptScreen::searchStudents()
{
    // a changed number drops the loaded student's dues
    m_student.reset();
    m_dues.clear();
    clearSpread();
    if (txtStudentNo->text().isEmpty()) {
        // A single column also marks the list as empty for eventFilter, which lets the Down key in
        // only when there is more than one.
        msfSearch->clear();
        msfSearch->setRows(2);
        msfSearch->setCols(1);
        return;
    }
    StudentSearchInput input;
    input.text = txtStudentNo->text();
    input.levelNames = levelFilterTexts(levels);
    input.hostelResidents = m_design.hostelResidents;
    showStudentSearch(msfSearch, m_context, input, 350);
}

void SingleFeeReceiptScreen::takeSearchRow()
{
    // Fills the boxes only; the dues are loaded by the next Enter in the number box.
    takeListedStudent(msfSearch, txtStudentNo, txtStudentName);
}

// Loads the student whose number stands in the box, lists his dues and moves on to the amount. An
// unknown number is reported and returns before the student, dues or lines held are touched.
bool SingleFeeReceiptScreen::loadStudent()
{
    const std::optional<PickedStudent> found =
        findStudent(gConn(), m_context, leadingNumber(txtStudentNo->text()), false);
    if (!found) {
        msgInfo(QStringLiteral("Please Select Valid Student No"));
        return false;
    }
    m_student = found;
    // Needed even when the amount box is unchanged: the same amount typed for another student
    // would otherwise match the old spread and save its lines.
    clearSpread();
    txtStudentName->setText(found->name);
    m_dues = pendingDues(found->studentNo);
    QList<DueRow> rows;
    // Numbered from 1 in list order; spreadAmount gives its lines these same numbers, so both
    // grids can be read side by side.
    for (int i = 0; i < m_dues.size(); ++i)
        rows << dueRow(m_dues.at(i), i + 1);
    msfFeesDetail->fill(duesLayout(m_design.periodIdCaption), rows);
    showHistory(found->studentNo);
    txtFeesAmount->setFocus();
    return true;
}

QList<OpenDue> SingleFeeReceiptScreen::pendingDues(qint64 studentNo) const
{
    QList<OpenDue> dues = DuesRule(gConn(), m_context).openDues(studentNo, duesOptions());
    // Only school fees are put in display order; other kinds keep the order the dues rule returns.
    if (m_design.kind == ReceiptLineKind::SchoolFee)
        sortByDisplayOrder(dues);
    return dues;
}

void SingleFeeReceiptScreen::showHistory(qint64 studentNo)
{
    // For the other kinds the history grid is left as ClearForm set it.
    if (m_design.kind == ReceiptLineKind::SchoolFee)
        showPaidFees(msfCollectionDet, DuesRule(gConn(), m_context).paidFees(studentNo, m_filter));
}

// Turns the typed amount into receipt lines in m_rows, and gives true only when the whole spread
// is accepted. It needs a loaded student with at least one due.
bool SingleFeeReceiptScreen::spreadAmount()
{
    // Cleared before the checks, so whichever way the method fails, the save cannot take the
    // earlier lines as current.
    m_spreadFor.clear();
    if (!m_student || m_dues.isEmpty()) {
        msgInfo(QStringLiteral("Please Select Pending Student No"));
        return false;
    }
    const std::optional<Money> typed = typedPaidAmount(txtFeesAmount);
    if (!typed)
        return false;
    QList<AllotLine> lines;
    for (const OpenDue& d : m_dues)
        lines << AllotLine{d.balance, Money(), Money()};
    // The list order decides who is paid first: with balances of 300 and 500, an amount of 450
    // gives shares of 300 and 150.
    const Allotment a = allot(lines, *typed);
    m_rows.clear();
    QList<DueRow> shown;
    for (const PaidShare& share : a.paid) {
        // share.line is an index into m_dues, because lines was built from it one for one;
        // skipping a due above would pair shares with the wrong dues.
        const OpenDue& d = m_dues.at(share.line);
        ReceiptLine l = lineForDue(d, share.amount);
        l.kind = m_design.kind;
        m_rows << l;
        shown << lineRow(l, d.balance, share.line + 1);
    }
    msfFees->fill(linesLayout(m_design.lineIdCaption), shown);
    // The grid is filled before this test, so the user sees how far a refused amount went. The
    // amount text is not remembered, so Save spreads again and meets the same refusal.
    if (!a.ok()) {
        msgInfo(QStringLiteral("Please Enter Valid Fees Amount"));
        txtFeesAmount->setFocus();
        return false;
    }
    m_spreadFor = txtFeesAmount->text().trimmed();
    return true;
}

void SingleFeeReceiptScreen::refreshTotal()
{
    // the boxes keep to the typed-number rule while typed
    const Money fees = typedAmountSoFar(txtFeesAmount->text()).value_or(Money());
    const Money fine = typedAmountSoFar(txtFineAmount->text()).value_or(Money());
    txtTotal->setText((fees + fine).toString());
}

// Saves the spread lines, then runs the follow-up and clears the form. Each failure before the
// commit returns false with the entries still in place for another try.
bool SingleFeeReceiptScreen::cmdSave_Click()
{
    // Compared as text, not as value: changing 500 to 500.00 spreads again, which costs a little
    // work but gives the same lines.
    if (m_spreadFor.isEmpty() || m_spreadFor != txtFeesAmount->text().trimmed()) {
        if (!spreadAmount())
            return false;
    }
    const std::optional<Money> fine = typedOrZero(txtFineAmount);
    if (!fine) {
        msgInfo(QStringLiteral("Invalid Amount"));
        return false;
    }
    ReceiptDraft draft;
    // A student is certain here: a remembered amount text exists only after a spread for a loaded
    // student, and both are dropped together.
    draft.studentNo = m_student->studentNo;
    draft.date = dtpRecpDate->date();
    draft.lines = m_rows;
    if (!draft.lines.isEmpty())
        draft.lines[0].fine = *fine; // the fine posts with the first row, so the total shown is saved
    draft.payment = paymentOf(cboPayMode, bank);
    draft.feeNarration = QStringLiteral(""); // the rows' narration is empty, never NULL
    ReceiptRules rules;
    rules.openDues = duesSource();
    if (!OpenConnection())
        return false;
    SavedReceipt saved;
    // An error from the save is shown and ends the method here, so no print request follows a
    // receipt that was not stored.
    if (!runShowingErrors([&] {
            saved = saveReceipt(gConn(), m_context, NumberingDesign{m_design.counterKey, false, false}, rules, draft);
        }))
        return false;
    ReceiptNotice notice;
    notice.tranRefno = saved.tranRefno;
    notice.date = draft.date;
    notice.studentNo = draft.studentNo;
    notice.printStudent = QString::number(draft.studentNo);
    notice.studyYearId = m_context.studyYearId;
    notice.entryType = school::printType(m_design.kind);
    notice.offerSms = false;
    // Runs after the save, so nothing in it can undo the receipt; from here on the result is true.
    followUpReceipt(notice);
    msgInfo(QStringLiteral("Insert Successfully"));
    // Guarded on its own, since clearing reads the database again and an error there must not make
    // a stored receipt look unsaved.
    runShowingErrors([&] { ClearForm(); });
    firstField()->setFocus();
    return true;
}

bool SingleFeeReceiptScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int k = static_cast<QKeyEvent*>(event)->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    bool handled = false;
    // Everything the keys set off runs inside the guard, because Qt does not support exceptions
    // leaving an event handler.
    runShowingErrors([&] {
        if (watched == txtStudentNo && enter) {
            loadStudent();
            handled = true;
        } else if (watched == txtStudentNo && k == Qt::Key_Down && msfSearch->cols() > 1) {
            // Row 0 or no current row becomes row 1, so Enter in the list has a row to take.
            if (msfSearch->row() < 1)
                msfSearch->setCurrentCell(1, 0);
            msfSearch->view()->setFocus();
            handled = true;
        } else if (watched == msfSearch->view() && enter) {
            takeSearchRow();
            handled = true;
        } else if (watched == txtFeesAmount && enter) {
            // Moves on only after a good spread; a refused amount keeps the user in the box to
            // correct it.
            if (spreadAmount())
                SendKeysEx(QStringLiteral("{tab}"));
            handled = true;
        } else if (watched == cboPayMode && enter) {
            payModeEntered(cboPayMode, bank, cmdSave);
            handled = true;
        } else if (watched == bank.txtRemarks && enter) {
            cmdSave->setFocus();
            handled = true;
        }
    });
    // A handled key stops here and does not reach the widget; everything else takes its normal
    // way.
    return handled || QWidget::eventFilter(watched, event);
}

} // namespace vx::receipts
