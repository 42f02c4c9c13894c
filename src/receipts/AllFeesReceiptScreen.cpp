/*
 * Takes a student's fee payment from finding the student to the saved receipt. loadStudent reads
 * the open dues into m_dues with parallel marks in m_marks, takeMarkedDues turns the marked ones
 * into m_lines, and allotAmount divides the typed amount over those lines into m_paid, which is
 * what gets saved. The lists must be filled in that order, because each is built from the one
 * before. m_allottedStamp remembers the inputs of the last good allotment, so that a save can tell
 * whether m_paid still matches the screen. Enter, Escape and the marking keys are handled in
 * eventFilter, which calls the same methods as the mouse and buttons. A separate path lists the
 * day's receipts in msfView for reprinting or export.
 */
#include "receipts/AllFeesReceiptScreen.h"

#include "receipts/ReceiptScreenParts.h"
#include "receipts/ReceiptList.h"
#include "receipts/ReceiptStock.h"
#include "core/Globals.h"
#include "core/StudentPhoto.h"
#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QStackedLayout>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vx::receipts {

namespace {

// Both arrays follow the order of the levels, which count from 1, so they are read with level - 1.
// Reordering one without the other would put the wrong prefix on a student's placement.
const char* const kLevelNames[] = {"Year", "Semester", "Department", "Class", "Section"};
const char* const kLevelPrefix[] = {"YEAR:", "SEMESTER:", "DEPARTMENT:", "CLASS:", "SECTION:"};

// A kind without a line code of its own (a null pointer) is written as SF. allotmentStamp uses the
// result to tell lines of different kinds apart.
QString kindCode(ReceiptLineKind kind)
{
    const char* code = school::receiptSource(kind).lineCode;
    return code ? QString::fromLatin1(code) : QStringLiteral("SF");
}

// Dues list: SNo, Studyyearid, FeesType, FeesRefno, Fees, Term, Entry Date, Last Date, Balance, Add.
DuesGridLayout markingLayout()
{
    DuesGridLayout l;
    l.columns = {{DueField::Number, QStringLiteral("SNo")},        {DueField::Year, QStringLiteral("Studyyearid"), 0},
                 {DueField::KindCode, QStringLiteral("FeesType"), 0}, {DueField::Refno, QStringLiteral("FeesRefno"), 0},
                 {DueField::Fees, QStringLiteral("Fees")},         {DueField::Term, QStringLiteral("Term")},
                 {DueField::EntryDate, QStringLiteral("Entry Date")}, {DueField::LastDate, QStringLiteral("Last Date")},
                 {DueField::Balance, QStringLiteral("Balance")},   {DueField::Mark, QStringLiteral("Add")}};
    l.total = DueField::Balance;
    l.rowHeight = 400;
    l.fitWidth = 14500;
    l.arrearsInRed = true;
    return l;
}

// Opens a combo's list once the focus has settled on it.
void dropDownOnFocus(QComboBox* combo)
{
    // The call is queued so that the popup opens after the focus event has been dealt with. Focus
    // may have moved on or the combo been hidden by then, hence the check inside. With the combo
    // as context object, Qt drops the call if the combo is destroyed first.
    QMetaObject::invokeMethod(
        combo,
        [combo] {
            if (combo->hasFocus() && combo->isVisible())
                combo->showPopup();
        },
        Qt::QueuedConnection);
}

// What an amount box holds so far (its text keeps to the typed-number rule while typed).
Money boxMoney(const QLineEdit* box)
{
    // Empty or unfinished text counts as zero, so the running total can be worked out after each
    // keystroke without a message.
    return typedAmountSoFar(box->text()).value_or(Money());
}


} // namespace

// Order matters here: buildLayout must create the widgets before ClearForm and the loops below
// touch them. The filter and the all-years setting are read once, so a changed setting takes
// effect when the screen is opened again.
AllFeesReceiptScreen::AllFeesReceiptScreen(QWidget* parent, const QString& name, const QString& caption)
    : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    m_context = sessionContext();
    m_filter = school::sessionBookFeeFilter();
    m_allYears = GetAccessSetting(QStringLiteral("AllPendingFees"), QStringLiteral("N")) == QLatin1String("Y");
    buildLayout();
    ApplyFormStyle(this, StyleAll & ~StyleParts(StyleFont));
    ClearForm();
    for (int level = LevelYear; level <= LevelSection; ++level)
        lblClassDet[level]->setVisible(levelShown(level));
    m_handler = new clsEventHandler(this);
    m_handler->ClassInit(this, gCanLockDates ? static_cast<QWidget*>(dtpRecpDate) : levels.combos[3]);
    // Enter in these four boxes has its own meaning in eventFilter (load, allot, spread the fine,
    // go on from the pay mode), so the general handler must leave the key alone.
    for (QWidget* w : {static_cast<QWidget*>(txtStudentNo), static_cast<QWidget*>(txtFeesAmount),
                       static_cast<QWidget*>(txtFineAmount), static_cast<QWidget*>(cboPayMode)})
        m_handler->keepEnterKey(w);
    msfSelectGrid->setToolTip(QStringLiteral(
        "Press A - Select All, U - Un Select All , Space or Double Click - Select/DeSelect Particular , "));
    // Without this right the date stays at the day set by ClearForm, and the focus code falls back
    // to a level combo because a disabled field cannot take focus.
    dtpRecpDate->setEnabled(gCanLockDates);
    txtDiscount->setEnabled(gCanDiscount);
    txtDiscPer->setEnabled(gCanDiscount);
    resize(1000, 700);
}

// Creates the widgets, lays them out, then installs the event filters and connects the signals.
// The object names are part of the contract: setAmountCaption finds its label by name.
void AllFeesReceiptScreen::buildLayout()
{
    txtRecpNo = makeEdit(this, "txtRecpNo");
    dtpRecpDate = makeDate(this, "dtpRecpDate");
    chkLongLeave = makeCheck(this, "chkLongLeave", "Long Leave");
    levels = makeLevelFilters(this);
    txtStudentNo = makeEdit(this, "txtStudentNo");
    txtStudentName = makeEdit(this, "txtStudentName");
    txtStudentName->setMaxLength(60);
    ImgStudentImg = makeLabel(this, "ImgStudentImg", "");
    ImgStudentImg->setFixedSize(100, 110);
    ImgStudentImg->setScaledContents(true);
    // Index 0 is the caption of the last-paid amount and sits in the button row; the student's
    // placement uses 1 to kLevelCount. That is why the loops over this array start at 1.
    lblClassDet[0] = makeLabel(this, "lblClassDet(0)", "Last Fees:");
    for (int i = 1; i <= kLevelCount; ++i) {
        const QByteArray n = "lblClassDet(" + QByteArray::number(i) + ")";
        lblClassDet[i] = makeLabel(this, n.constData(), kLevelNames[i - 1]);
    }
    txtFeesAmount = makeEdit(this, "txtFeesAmount");
    txtFineAmount = makeEdit(this, "txtFineAmount");
    txtDiscPer = makeEdit(this, "txtDiscPer");
    txtDiscount = makeEdit(this, "txtDiscount");
    txtTotal = makeEdit(this, "txtTotal");
    txtNarration = makeEdit(this, "txtNarration");
    txtNarration->setMaxLength(50);
    txtBalance = makeEdit(this, "txtBalance");
    cboPayMode = named(new QComboBox(this), "cboPayMode");
    cboPayMode->setEditable(true);
    bank = makeBankFields(this);
    lblLastFees = makeLabel(this, "lblLastFees", "0.00");
    cmdSave = makeButton(this, "cmdSave", "&Save - F2");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel-F3");
    cmdReceipt = makeButton(this, "cmdReceipt", "&Print-F5");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel-F11");
    cmdExit = makeButton(this, "cmdExit", "E&xit-F12");
    fraFeesSelect = named(new QFrame(this), "fraFeesSelect");
    fraFeesSelect->setFrameShape(QFrame::Box);
    msfSelectGrid = named(new OpenDuesGrid(fraFeesSelect), "msfSelectGrid");
    txtSelectTotFees = makeEdit(fraFeesSelect, "txtSelectTotFees");
    txtSelectFee = makeEdit(fraFeesSelect, "txtSelectFee");
    txtSelectTotFees->setReadOnly(true);
    txtSelectFee->setReadOnly(true);
    SSTFeesDetail = named(new QTabWidget(this), "SSTFeesDetail");
    // The tab page and the grids made without a parent below get one when addTab takes them over,
    // and the tab widget then deletes them with itself.
    auto* tab0 = new QWidget;
    msfFeesBills = named(new Grid(tab0), "msfFeesBills");
    msfFeesDetail = named(new OpenDuesGrid(tab0), "msfFeesDetail");
    auto* tab0Layout = new QVBoxLayout(tab0);
    tab0Layout->addWidget(msfFeesBills);
    tab0Layout->addWidget(msfFeesDetail, 3);
    msfFeesBills->setVisible(false);
    msfCollectionDet = named(new Grid, "msfCollectionDet");
    msfFees = named(new OpenDuesGrid, "msfFees");
    msfSearch = named(new Grid, "msfSearch");
    msfView = named(new Grid, "msfView");
    msfBookEntry = named(new Grid, "msfBookEntry");
    SSTFeesDetail->addTab(tab0, QStringLiteral("Fees Selected Details"));
    SSTFeesDetail->addTab(msfCollectionDet, QStringLiteral("Fees Last Paid Detail"));
    SSTFeesDetail->addTab(msfFees, QStringLiteral("Current Fees Paid Detail"));
    SSTFeesDetail->addTab(msfSearch, QStringLiteral("Student List"));
    SSTFeesDetail->addTab(msfView, QStringLiteral("Last Bill Details"));
    SSTFeesDetail->addTab(msfBookEntry, QStringLiteral("Book Issue Detail"));

    auto* top = new QHBoxLayout;
    top->addWidget(makeLabel(this, "lblRecpNo", "Receipt No"));
    top->addWidget(txtRecpNo);
    txtRecpNo->setMaximumWidth(140);
    top->addWidget(makeLabel(this, "lblRecpDate", "Date"));
    top->addWidget(dtpRecpDate);
    top->addLayout(levels.layout, 1);
    top->addWidget(chkLongLeave);
    auto* student = new QGridLayout;
    student->addWidget(makeLabel(this, "lblStudentNo", "Student No"), 0, 0);
    student->addWidget(txtStudentNo, 0, 1);
    student->addWidget(makeLabel(this, "lblStudentName", "Student Name"), 0, 2);
    student->addWidget(txtStudentName, 0, 3);
    auto* placement = new QHBoxLayout;
    for (int i = 1; i <= kLevelCount; ++i)
        placement->addWidget(lblClassDet[i]);
    student->addLayout(placement, 1, 0, 1, 4);
    auto* amounts = m_amounts = new QGridLayout;
    // each caption is named after its box: lbl + the box's name without its txt/cbo
    const std::pair<const char*, QWidget*> boxes[] = {
        {"Fees Amount", txtFeesAmount}, {"Fine", txtFineAmount}, {"%", txtDiscPer}, {"Discount", txtDiscount},
        {"Total", txtTotal}, {"Narration", txtNarration}, {"Balance", txtBalance}, {"Pay Mode", cboPayMode}};
    int col = 0;
    for (const auto& [label, box] : boxes) {
        // For example txtFeesAmount gives lblFeesAmount, the name under which setAmountCaption
        // looks the label up later. Renaming the box would silently break that lookup.
        const QByteArray name = "lbl" + box->objectName().mid(3).toLatin1();
        amounts->addWidget(makeLabel(this, name.constData(), label), 0, col);
        amounts->addWidget(box, 1, col++);
    }
    auto* select = new QGridLayout(fraFeesSelect);
    select->addWidget(msfSelectGrid, 0, 0, 1, 4);
    select->addWidget(new QLabel(QStringLiteral("Total"), fraFeesSelect), 1, 0);
    select->addWidget(txtSelectTotFees, 1, 1);
    select->addWidget(new QLabel(QStringLiteral("Selected"), fraFeesSelect), 1, 2);
    select->addWidget(txtSelectFee, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lblClassDet[0]);
    buttons->addWidget(lblLastFees);
    buttons->addStretch(1);
    for (QPushButton* b : {cmdSave, cmdCancel, cmdReceipt, cmdExcel, cmdExit})
        buttons->addWidget(b);
    auto* grid = new QGridLayout(this);
    grid->addLayout(top, 0, 0, 1, 2);
    grid->addLayout(student, 1, 0);
    grid->addWidget(ImgStudentImg, 1, 1, 2, 1);
    grid->addLayout(amounts, 2, 0);
    grid->addWidget(bank.fraBank, 3, 0, 1, 2);
    // the dues panel stands in place of the tabs while it is shown
    m_duesArea = new QStackedLayout;
    m_duesArea->addWidget(SSTFeesDetail);
    m_duesArea->addWidget(fraFeesSelect);
    grid->addLayout(m_duesArea, 4, 0, 1, 2);
    grid->addLayout(buttons, 5, 0, 1, 2);
    grid->setRowStretch(4, 1);

    // Key and focus events arrive at the inner view, not at the grid around it, so the filter is
    // installed there and eventFilter compares with view().
    for (Grid* g : std::initializer_list<Grid*>{msfSelectGrid, msfSearch, msfFeesDetail, msfView})
        g->view()->installEventFilter(this);
    // txtDiscount is watched for losing focus, the two level combos for gaining it, and the others
    // for Enter and the status hints.
    for (QWidget* w : {static_cast<QWidget*>(txtStudentNo), static_cast<QWidget*>(txtFeesAmount),
                       static_cast<QWidget*>(txtFineAmount), static_cast<QWidget*>(txtDiscount),
                       static_cast<QWidget*>(cboPayMode), static_cast<QWidget*>(levels.combos[LevelClass - 1]),
                       static_cast<QWidget*>(levels.combos[LevelSection - 1])})
        w->installEventFilter(this);
    for (QLineEdit* box : {txtFeesAmount, txtFineAmount, txtDiscPer, txtDiscount})
        keepTypedAmount(box);
    // The second argument tells flipDue whether the click fell in the Term column, where the terms
    // of the dues come into play.
    connect(msfSelectGrid, &Grid::cellDoubleClicked, this, [this](int row, int col) {
        runShowingErrors([&] { flipDue(row, col == msfSelectGrid->column(DueField::Term)); });
    });
    // the amount (and, with the right, the discount) of a line is typed on its cell
    msfFeesDetail->enableTyping(txtFeesAmount);
    connect(msfFeesDetail, &OpenDuesGrid::amountTyped, this, [this](int line, Money amount) { setLineAmount(line, amount); });
    connect(msfFeesDetail, &OpenDuesGrid::discountTyped, this,
            [this](int line, Money discount) { setLineDiscount(line, discount); });
    // textEdited fires for the user's typing but not for setText, so filling the box from the
    // search list does not start a search by itself. takeSearchRow therefore calls searchStudents
    // on its own.
    connect(txtStudentNo, &QLineEdit::textEdited, this, [this] { runShowingErrors([&] { searchStudents(true); }); });
    // textChanged, unlike textEdited, also fires for setText, so the total follows when
    // allotAmount or a typed line amount writes into these boxes.
    for (QLineEdit* box : {txtFeesAmount, txtFineAmount, txtDiscount})
        connect(box, &QLineEdit::textChanged, this, [this] { refreshTotal(); });
    // A percentage is turned into a discount amount on the current fees amount, and setting that
    // text refreshes the total through the connection above. When no discount can be worked out,
    // the discount box keeps its value.
    connect(txtDiscPer, &QLineEdit::textEdited, this, [this] {
        if (const std::optional<Money> d = discountForPercent(txtDiscPer->text(), boxMoney(txtFeesAmount)))
            txtDiscount->setText(d->toString());
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdReceipt, &QPushButton::clicked, this, [this] { runShowingErrors([&] { cmdReceipt_Click(); }); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { runShowingErrors([&] { cmdExcel_Click(); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // The function keys run the same actions as the buttons, so a change to a button's action has
    // to be made in both places.
    const std::pair<Qt::Key, std::function<void()>> keys[] = {
        {Qt::Key_F2, [this] { cmdSave_Click(); }},
        {Qt::Key_F3, [this] { cmdCancel_Click(); }},
        {Qt::Key_F5, [this] { runShowingErrors([&] { cmdReceipt_Click(); }); }},
        {Qt::Key_F11, [this] { runShowingErrors([&] { cmdExcel_Click(); }); }},
        {Qt::Key_F12, [this] { close(); }}};
    for (const auto& [key, action] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // Limits the key to the time when focus is inside this screen; with Qt's default
        // window-wide context, another screen in the same window would compete for F2 or F12.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    }
}

// loadStudent reads the open dues with these options: either the dues of all years or those of the
// working year, under the same filter as the paid fees and the day list.
DuesOptions AllFeesReceiptScreen::duesOptions() const
{
    return DuesOptions::receipt(m_allYears ? YearScope::AllYears : YearScope::WorkingYear, m_filter);
}

// Hands over the rules and the numbering design but not the number shown in txtRecpNo.
// cmdSave_Click calls this inside runShowingErrors, so a database error may simply be thrown from
// here.
SavedReceipt AllFeesReceiptScreen::saveDraft(const ReceiptDraft& draft)
{
    ReceiptRules rules;
    rules.discountRight = gCanDiscount;
    return saveReceipt(gConn(), m_context, NumberingDesign::feeReceipts(m_bookMode), rules, draft);
}

// The list follows the date in the date box, not today's date, so earlier days can be listed by
// changing the box.
BoundSql AllFeesReceiptScreen::dayListSql() const
{
    return dayReceiptsSql(dtpRecpDate->date(), m_filter);
}

// Brings the screen back to its empty state; runs at construction, on cancel and after a save. The
// general clearing comes first because the steps below put starting values such as the date and
// the next number back into the cleared controls.
void AllFeesReceiptScreen::ClearForm()
{
    ClearFormControls(this);
    ImgStudentImg->clear();
    m_student.reset();
    m_dues.clear();
    m_marks.clear();
    m_lines.clear();
    m_paid.clear();
    m_stock.clear();
    // An empty stamp means there is no valid allotment, so the next save has to allot again.
    m_allottedStamp.clear();
    showDuesPanel(false);
    // The grids are laid out empty, so that their captions are there before a student is chosen
    // and setAmountCaption has a header cell to write to.
    msfFeesDetail->layOut(linesLayout(false));
    msfFees->layOut(linesLayout(true));
    // the payments list's empty layout; a student's look-up fills it with his payments
    msfCollectionDet->clear();
    msfCollectionDet->setRows(1);
    const char* paidCaptions[] = {"S.No", "Recp No", "Recp Date", "Fees", "Term", "Fees Amount"};
    msfCollectionDet->setCols(6);
    for (int c = 0; c < 6; ++c)
        msfCollectionDet->setTextMatrix(0, c, QString::fromLatin1(paidCaptions[c]));
    FitGridColumns(msfCollectionDet, 14500);
    msfBookEntry->clear();
    msfBookEntry->setRows(1);
    resetPayment(cboPayMode, bank);
    dtpRecpDate->setDate(QDate::currentDate());
    for (int i = 1; i <= kLevelCount; ++i)
        lblClassDet[i]->clear();
    // Read again at each clearing, so a changed setting applies from the next receipt on. It must
    // come before the numbering and showBooks, which both depend on it.
    m_bookMode = GetAccessSetting(QStringLiteral("MultiFeesBills"), QStringLiteral("N")) == QLatin1String("Y");
    // A preview for the user; the draft passed to saveReceipt does not contain this number. In the
    // absence of a number the box stays empty and the user is asked to choose the fees bills.
    const std::optional<qint64> next =
        ReceiptNumbering(gConn(), NumberingDesign::feeReceipts(m_bookMode), m_context).preview();
    if (next)
        txtRecpNo->setText(QString::number(*next));
    else
        msgInfo(QStringLiteral("Please Select Fees Bills"));
    showBooks();
    refillLevelFilters(levels);
}

void AllFeesReceiptScreen::showBooks()
{
    // book mode only: the year's books with their last numbers
    msfFeesBills->setVisible(m_bookMode);
    msfFeesBills->clear();
    msfFeesBills->setRows(1);
    msfFeesBills->setCols(1);
    if (!m_bookMode)
        return;
    // The join leaves out books that have no number row for the working year, and a null number
    // counts as 0. The #key column becomes the row key, so the cells are 0 id, 1 name, 2 number
    // and 3 Updated; markReceiptBooks relies on these positions.
    FillGridFromSql(msfFeesBills,
                    QStringLiteral("select b.FeesBillsid as \"#key\", b.FeesBillsid as \"FeesBillsid\", "
                                   "b.FeesBillsName as \"FeesBillsName\", coalesce(n.FeesBillNo, 0) as \"FeesBillNo\", "
                                   "'' as \"Updated\" from FeesBills b join FeesBillsNum n on n.FeesBillsid = b.FeesBillsid "
                                   "and n.StudyYearid = ? order by b.FeesBillsid"),
                    {m_context.studyYearId}, 350, -1, 0, false);
}

// Shows beforehand which books the receipt will draw numbers from. It works on m_paid, so it has
// to run after the allotment has filled that list.
void AllFeesReceiptScreen::markReceiptBooks()
{
    if (!m_bookMode)
        return;
    // the books the paid lines will number from, each once with its next number
    QList<NumberingLine> lines;
    for (const ReceiptLine& p : m_paid)
        lines << numberingLine(p);
    NumberingPlan plan;
    try {
        plan = ReceiptNumbering(gConn(), NumberingDesign::feeReceipts(true), m_context).plan(lines);
    } catch (const DbError&) {
        return; // the save says why
    }
    for (int r = 1; r < msfFeesBills->rows(); ++r) {
        const QVariant book = msfFeesBills->rowKey(r);
        // Rows without a key do not stand for a book and stay as they are.
        if (!book.isValid())
            continue;
        const bool used = plan.bookIds.contains(book.toLongLong());
        // The cell's value keeps the last used number while its text may show the next one. With
        // last = 120 a used book shows 121, and the value is put back to 120 after the text is
        // set. A second allotment thus starts from 120 again instead of climbing to 122, and a
        // book no longer used goes back to showing 120.
        const qint64 last = msfFeesBills->cellValue(r, 2).toLongLong();
        msfFeesBills->setTextMatrix(r, 2, QString::number(used ? last + 1 : last));
        msfFeesBills->setCellValue(r, 2, last);
        msfFeesBills->setTextMatrix(r, 3, used ? QStringLiteral("Y") : QString());
    }
}

void AllFeesReceiptScreen::showDuesPanel(bool show)
{
    m_duesArea->setCurrentWidget(show ? static_cast<QWidget*>(fraFeesSelect) : SSTFeesDetail);
}

// The dues panel has to go first, otherwise the tab would change unseen behind it.
void AllFeesReceiptScreen::showTab(QWidget* page)
{
    showDuesPanel(false);
    SSTFeesDetail->setCurrentWidget(page);
}

bool AllFeesReceiptScreen::duesPanelShown() const
{
    return m_duesArea->currentWidget() == fraFeesSelect;
}

void AllFeesReceiptScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Qt sends this event both when the window gains and when it loses activation; the
    // isActiveWindow check keeps the first case, so the focus is not moved while the user is
    // leaving.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()
        && GetAccessSetting(QStringLiteral("FeesStNoFocus"), QStringLiteral("N")) == QLatin1String("Y"))
        txtStudentNo->setFocus();
}

// Asked in two places: linesLayout, which opens the Discount cells for typing, and
// setLineDiscount, which refuses the value. Both must agree, or a typed discount would appear in
// the grid and be ignored.
bool AllFeesReceiptScreen::lineDiscountAllowed() const
{
    return gCanDiscount;
}

// The caption is stored for layouts made later by linesLayout and also written into the label and
// the two grids that are already laid out, so old and new headers agree.
void AllFeesReceiptScreen::setAmountCaption(const QString& caption)
{
    m_amountCaption = caption;
    if (auto* label = findChild<QLabel*>(QStringLiteral("lblFeesAmount")))
        label->setText(caption);
    for (OpenDuesGrid* g : {msfFeesDetail, msfFees})
        g->setTextMatrix(0, g->column(DueField::Amount), caption);
}

// Puts the cursor where the next receipt starts: the student number if the setting asks for it,
// otherwise the date, or the level combo when the date is locked.
void AllFeesReceiptScreen::focusAfterClear()
{
    if (GetAccessSetting(QStringLiteral("FeesStNoFocus"), QStringLiteral("N")) == QLatin1String("Y"))
        txtStudentNo->setFocus();
    else if (dtpRecpDate->isEnabled())
        dtpRecpDate->setFocus();
    else
        levels.combos[3]->setFocus();
}

void AllFeesReceiptScreen::cmdCancel_Click()
{
    runShowingErrors([&] { ClearForm(); });
    if (dtpRecpDate->isEnabled())
        dtpRecpDate->setFocus();
    else
        levels.combos[3]->setFocus();
}

// Fills the student list from the number typed so far, the level filters and the long-leave box.
// The typing flag is passed on to the search and also allows the shortcut for an empty box.
void AllFeesReceiptScreen::searchStudents(bool typing)
{
    if (typing && txtStudentNo->text().isEmpty()) {
        txtStudentName->clear();
        msfSearch->clear();
        msfSearch->setRows(2);
        // One column marks the list as empty: the Down key in eventFilter enters the list only
        // when it has more than one column.
        msfSearch->setCols(1);
        return;
    }
    // a changed number drops the loaded student and his dues
    m_student.reset();
    m_dues.clear();
    m_lines.clear();
    m_paid.clear();
    m_allottedStamp.clear();
    StudentSearchInput input;
    input.text = txtStudentNo->text();
    input.longLeave = chkLongLeave->isChecked();
    input.typing = typing;
    input.levelNames = levelFilterTexts(levels);
    input.busUsers = m_busUsersOnly;
    if (showStudentSearch(msfSearch, m_context, input, 450))
        showTab(msfSearch);
}

void AllFeesReceiptScreen::takeSearchRow()
{
    if (!takeListedStudent(msfSearch, txtStudentNo, txtStudentName))
        return;
    // The search must come before loadStudent, because it resets m_student and the lists; the
    // other way round it would throw away the student just loaded.
    searchStudents(true); // the list searched again with the full number
    loadStudent();
}

// Returns true when the student exists and has open dues, which are then shown for marking.
// Without open dues it returns false, yet the name, placement, photo and earlier payments are
// already on the screen.
bool AllFeesReceiptScreen::loadStudent()
{
    SetStatusText(QString());
    const qint64 number = leadingNumber(txtStudentNo->text());
    const std::optional<PickedStudent> found = findStudent(gConn(), m_context, number, chkLongLeave->isChecked());
    if (!found) {
        msgInfo(QStringLiteral("Please Select Valid Student No"));
        return false;
    }
    m_student = found;
    txtStudentName->setText(found->name);
    for (int level = LevelYear; level <= LevelSection; ++level)
        if (levelShown(level))
            lblClassDet[level]->setText(QString::fromLatin1(kLevelPrefix[level - 1]) + found->levelNames.value(level - 1));
    const StudentPhoto photo = readStudentPhoto(found->studentNo);
    QPixmap picture;
    if (!photo.bytes.isEmpty())
        picture.loadFromData(photo.bytes, photo.format.constData());
    // Without a photo the pixmap is null, and setting it removes the picture of the student shown
    // before.
    ImgStudentImg->setPixmap(picture);

    DuesRule rule(gConn(), m_context);
    // Shown before the check for open dues, so the earlier payments can be seen even when nothing
    // is left to pay.
    showPaidFees(msfCollectionDet, rule.paidFees(found->studentNo, m_filter));
    m_dues = rule.openDues(found->studentNo, duesOptions());
    // m_marks has one entry for each due at the same index. Whatever changes the size of m_dues
    // has to rebuild it, as flipDue and takeMarkedDues read both lists side by side.
    m_marks = QList<bool>(m_dues.size(), false);
    if (m_dues.isEmpty()) {
        msgInfo(QStringLiteral("Please Select Valid Student"));
        txtStudentNo->setFocus();
        txtStudentNo->selectAll();
        return false;
    }
    showDues();
    showDuesPanel(true);
    // Row 0 holds the captions, so the first due is in row 1; flipDue subtracts 1 for the same
    // reason.
    msfSelectGrid->setCurrentCell(1, 0);
    msfSelectGrid->view()->setFocus();
    return true;
}

void AllFeesReceiptScreen::showDues()
{
    QList<DueRow> rows;
    for (int i = 0; i < m_dues.size(); ++i)
        rows << dueRow(m_dues.at(i), i + 1);
    msfSelectGrid->fill(markingLayout(), rows);
    refreshMarkedTotal();
}

// Must run after each change to the marks, since the marked sum is worked out from m_marks and not
// from the grid. With nothing marked the box is left blank instead of showing a zero.
void AllFeesReceiptScreen::refreshMarkedTotal()
{
    msfSelectGrid->showMarkedTotal();
    const bool any = m_marks.contains(true);
    txtSelectTotFees->setText(msfSelectGrid->total(DueField::Balance).toString());
    QList<Money> balances;
    for (const OpenDue& d : m_dues)
        balances << d.balance;
    txtSelectFee->setText(any ? markedTotal(balances, m_marks).toString() : QString());
}

void AllFeesReceiptScreen::flipDue(int row, bool termColumn)
{
    // Grid row 3 is due 2. The caption row gives -1 and a row below the last due gives an index
    // past the list; both leave the marks alone.
    const int index = row - 1;
    if (index >= 0 && index < m_dues.size()) {
        QStringList terms;
        for (const OpenDue& d : m_dues)
            terms << d.term;
        // One flip may change more than a single mark, as the terms of the dues are passed along,
        // so the loop below writes the marks back to the grid for the whole list.
        m_marks = flipMarks(m_marks, terms, index, termColumn);
        for (int i = 0; i < m_dues.size(); ++i)
            msfSelectGrid->setMarked(i, m_marks.at(i));
        msfSelectGrid->setCol(msfSelectGrid->column(termColumn ? DueField::Term : DueField::Fees));
    }
    refreshMarkedTotal();
}

void AllFeesReceiptScreen::markAll(bool mark)
{
    for (int i = 0; i < m_dues.size(); ++i) {
        m_marks[i] = mark;
        msfSelectGrid->setMarked(i, mark);
    }
    if (!m_dues.isEmpty())
        msfSelectGrid->setCurrentCell(1, msfSelectGrid->column(DueField::Fees));
    refreshMarkedTotal();
}

// Builds m_lines afresh from the marked dues, so amounts and discounts typed on earlier lines are
// replaced. With nothing marked it returns to the dues grid and keeps the old lines.
bool AllFeesReceiptScreen::takeMarkedDues()
{
    SetStatusText(QString());
    if (!m_student || m_dues.isEmpty()) {
        msgInfo(QStringLiteral("Please Select Pending Student No"));
        return false;
    }
    if (!m_marks.contains(true)) {
        msfSelectGrid->view()->setFocus();
        return false;
    }
    DuesRule rule(gConn(), m_context);
    m_lines.clear();
    QList<DueRow> rows;
    for (int i = 0; i < m_dues.size(); ++i) {
        if (!m_marks.at(i))
            continue;
        const OpenDue& d = m_dues.at(i);
        // Each line starts with the full balance as its amount; a part payment is typed later on
        // the line or in the amount box.
        ReceiptLine l = lineForDue(d, d.balance);
        // The late fine is worked out for the date in the receipt's date box at this moment, so
        // the date should be set before the dues are taken. No fine counts as zero.
        l.fine = rule.lateFine(d.kind, d.refno, dtpRecpDate->date(), m_filter).value_or(Money());
        m_lines << l;
        // With dues 2 and 4 marked, m_lines has the indexes 0 and 1, while the numbers passed to
        // the rows are 2 and 4, their places in the dues list. The line index and the shown number
        // must not be mixed up.
        rows << lineRow(l, d.balance, i + 1);
    }
    DuesGridLayout layout = linesLayout(false);
    layout.total = DueField::Amount;
    layout.fitWidth = 14500;
    msfFeesDetail->fill(layout, rows);
    showDuesPanel(false);
    Money total;
    for (const ReceiptLine& l : m_lines)
        total += l.amount;
    QString text = total.toString();
    if (m_plainAmount) {
        // Turns 1500.00 into 1500 and 1250.50 into 1250.5. This relies on toString writing
        // decimals: the point is what stops the loop from eating the zeros of the whole number.
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    txtFeesAmount->setText(text);
    txtFeesAmount->setFocus();
    showTab(SSTFeesDetail->widget(0));
    return true;
}

// Receives an amount typed on a line and keeps m_lines, the grid and the amount box in step. Since
// the stamp contains these amounts, a real change makes an earlier allotment out of date and the
// next save allots again.
void AllFeesReceiptScreen::setLineAmount(int line, Money amount)
{
    if (line < 0 || line >= m_lines.size())
        return;
    m_lines[line].amount = amount;
    msfFeesDetail->setAmount(line, amount);
    txtFeesAmount->setText(msfFeesDetail->total(DueField::Amount).toString());
}

void AllFeesReceiptScreen::setLineDiscount(int line, Money discount)
{
    // The right is checked here as well as in the layout, so a discount cannot enter m_lines by
    // another path.
    if (line < 0 || line >= m_lines.size() || !lineDiscountAllowed())
        return;
    m_lines[line].discount = discount;
    msfFeesDetail->setDiscount(line, discount);
    txtDiscount->setText(msfFeesDetail->total(DueField::Discount).toString());
}

// Joins the inputs of the allotment into one text to compare, for example
// 1500|SF:12:1000:0|SF:15:500:50 for a paid amount of 1500 on two lines. Fines are left out on
// purpose of the comparison: cmdSave_Click checks the fine box on its own, without a new
// allotment.
QString AllFeesReceiptScreen::allotmentStamp() const
{
    QStringList parts{txtFeesAmount->text().trimmed()};
    for (const ReceiptLine& l : m_lines)
        parts << QStringLiteral("%1:%2:%3:%4").arg(kindCode(l.kind)).arg(l.dueKey).arg(l.amount.toString(), l.discount.toString());
    return parts.join(QLatin1Char('|'));
}

bool AllFeesReceiptScreen::allotmentCurrent() const
{
    // The test for an empty stamp keeps a cleared or failed allotment from being taken as current.
    return !m_allottedStamp.isEmpty() && m_allottedStamp == allotmentStamp();
}

// Divides the typed amount over m_lines and shows the result in msfFees. Returns true only when
// the allotment holds; the results of a refused one remain visible, but without a stamp they
// cannot be saved.
bool AllFeesReceiptScreen::allotAmount()
{
    SetStatusText(QString());
    // Cleared before anything can fail, so that each early return leaves the allotment marked as
    // not done.
    m_allottedStamp.clear();
    if (!m_student) {
        msgInfo(QStringLiteral("Please Select Pending Student No"));
        return false;
    }
    const std::optional<Money> typed = typedPaidAmount(txtFeesAmount);
    if (!typed)
        return false;
    QList<AllotLine> lines;
    for (const ReceiptLine& l : m_lines)
        lines << AllotLine{l.amount, l.fine, l.discount};
    const Allotment a = allot(lines, *typed);
    m_paid.clear();
    for (const PaidShare& share : a.paid) {
        ReceiptLine l = m_lines.at(share.line);
        l.amount = share.amount;
        m_paid << l;
    }
    showPaid();
    // Here the totals go from the lines to the boxes. Later edits in the boxes go the other way,
    // through spreadFineBox and spreadDiscountBox.
    txtFineAmount->setText(a.fineTotal.toString());
    txtDiscount->setText(a.discountTotal.toString());
    const StockMode mode = sessionStockMode();
    // The items depend on which fees are being paid, so they are looked up from m_paid after each
    // allotment. Without stock handling the query is skipped and the list is empty.
    m_stock = mode == StockMode::None ? QList<StockLine>()
                                      : linkedStockItems(gConn(), m_context, m_student->studentNo, m_paid, m_filter);
    msfBookEntry->clear();
    msfBookEntry->setCols(5);
    msfBookEntry->setRows(m_stock.size() + 1);
    const char* stockCaptions[] = {"S.No", "ItemID", "ItemName", "Qty", "FeesName"};
    for (int c = 0; c < 5; ++c)
        msfBookEntry->setTextMatrix(0, c, QString::fromLatin1(stockCaptions[c]));
    for (int i = 0; i < m_stock.size(); ++i) {
        const StockLine& s = m_stock.at(i);
        msfBookEntry->setTextMatrix(i + 1, 0, QString::number(s.sno));
        msfBookEntry->setTextMatrix(i + 1, 1, QString::number(s.itemId));
        msfBookEntry->setTextMatrix(i + 1, 2, s.itemName);
        msfBookEntry->setTextMatrix(i + 1, 3, QString::number(s.qty));
        msfBookEntry->setTextMatrix(i + 1, 4, s.feesName);
    }
    if (!a.ok()) {
        msgInfo(QStringLiteral("Please Enter Valid Fees Amount"));
        txtFeesAmount->setFocus();
        return false;
    }
    // Taken after the check, from the same texts and lines the allotment used. Any later change to
    // the amount box, a line amount or a line discount makes the comparison fail.
    m_allottedStamp = allotmentStamp();
    markReceiptBooks();
    FitGridColumns(msfFees, 14500);
    showTab(msfFees);
    return true;
}

// Describes both line grids, so their columns stay alike. The paid version differs in one caption
// and has no cells to type in, since its figures come from the allotment.
DuesGridLayout AllFeesReceiptScreen::linesLayout(bool paid) const
{
    // S.No, Fees Refno, Fees, Term, Fees Amount, Fees Type, Fees Fine, Discount, StudyYearid
    DuesGridLayout l;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    l.columns = {{DueField::Number, QStringLiteral("S.No"), 500},
                 {DueField::Refno, QStringLiteral("Fees Refno"), 0},
                 {DueField::Fees, QStringLiteral("Fees"), 2500, left},
                 {DueField::Term, QStringLiteral("Term"), 2500, left},
                 {DueField::Amount, m_amountCaption, 1500, Qt::AlignRight | Qt::AlignVCenter},
                 {DueField::KindCode, QStringLiteral("Fees Type"), 0},
                 {DueField::Fine, paid ? QStringLiteral("Fees fine") : QStringLiteral("Fees Fine"), 1500},
                 {DueField::Discount, QStringLiteral("Discount"), 1500},
                 {DueField::Year, QStringLiteral("StudyYearid"), 0}};
    l.rowHeight = 400;
    l.captionHeight = 400;
    if (!paid)
        l.typed = lineDiscountAllowed() ? QList<DueField>{DueField::Amount, DueField::Discount}
                                        : QList<DueField>{DueField::Amount};
    return l;
}

void AllFeesReceiptScreen::showPaid()
{
    QList<DueRow> rows;
    for (const ReceiptLine& p : m_paid) {
        int n = 0;
        Money balance;
        // A paid line is matched to its selected line by kind, key and study year together. The
        // match supplies the row number and the balance; if the selected grid has fewer rows than
        // m_lines, the paid amount stands in for the balance.
        for (int i = 0; i < m_lines.size(); ++i)
            if (m_lines.at(i).kind == p.kind && m_lines.at(i).dueKey == p.dueKey && m_lines.at(i).studyYearId == p.studyYearId) {
                n = i + 1;
                balance = i < msfFeesDetail->lineCount() ? msfFeesDetail->line(i).balance : p.amount;
            }
        rows << lineRow(p, balance, n);
    }
    DuesGridLayout layout = linesLayout(true);
    layout.blankRowAtEnd = false;
    msfFees->fill(layout, rows);
}

// Distributes an edited fine over the paid lines, replacing their single fines. Only m_paid
// changes, and fines are not part of the stamp, so the allotment stays current.
bool AllFeesReceiptScreen::spreadFineBox()
{
    const std::optional<Money> typed = typedOrZero(txtFineAmount);
    if (!typed) {
        msgInfo(QStringLiteral("Invalid Amount"));
        return false;
    }
    QList<Money> fines;
    for (const ReceiptLine& p : m_paid)
        fines << p.fine;
    fines = spreadFine(fines, *typed);
    for (int i = 0; i < m_paid.size(); ++i)
        m_paid[i].fine = fines.at(i);
    showPaid();
    return true;
}

// Distributes an edited discount over the paid lines. m_lines is left as it is, so the allotment
// stamp stays valid and cmdSave_Click does not allot again over the new shares.
bool AllFeesReceiptScreen::spreadDiscountBox()
{
    const std::optional<Money> typed = typedOrZero(txtDiscount);
    if (!typed) {
        msgInfo(QStringLiteral("Please Enter Valid Discount"));
        return false;
    }
    Money current, paid;
    QList<Money> amounts;
    for (const ReceiptLine& p : m_paid) {
        current += p.discount;
        paid += p.amount;
        amounts << p.amount;
    }
    // An unchanged sum leaves the single discounts alone. With 100 on the first line and 0 on the
    // second, a box showing 100 must not be spread over both.
    if (*typed == current)
        return true;
    // The discount may equal the paid amount but not exceed it: with 1000 and 500 paid, 1500
    // passes and 1501 is refused.
    if (*typed > paid) {
        msgInfo(QStringLiteral("Please Enter Valid Discount"));
        return false;
    }
    const QList<Money> shares = spreadDiscount(amounts, *typed);
    for (int i = 0; i < m_paid.size(); ++i)
        m_paid[i].discount = shares.at(i);
    showPaid();
    return true;
}

void AllFeesReceiptScreen::refreshTotal()
{
    txtTotal->setText(receiptTotal(boxMoney(txtFeesAmount), boxMoney(txtFineAmount), boxMoney(txtDiscount)).toString());
}

// Saves from m_paid after making sure it agrees with the screen. Each refusal returns false before
// the form is cleared, so the entries stay for correction.
bool AllFeesReceiptScreen::cmdSave_Click()
{
    if (!m_student || m_lines.isEmpty()) {
        msgInfo(QStringLiteral("Please Select Pending Student No"));
        return false;
    }
    // If the amount or the lines changed since the last allotment, it is done again. Otherwise
    // m_paid is kept, and only a fine or discount edited in its box is spread anew.
    if (!allotmentCurrent()) {
        if (!allotAmount())
            return false;
    } else {
        Money fines, discounts;
        for (const ReceiptLine& p : m_paid) {
            fines += p.fine;
            discounts += p.discount;
        }
        // Unreadable text gives an empty optional, which differs from any sum, so spreadFineBox is
        // called and reports the error. The discount check below works the same way.
        if (typedOrZero(txtFineAmount) != fines && !spreadFineBox())
            return false;
        if (typedOrZero(txtDiscount) != discounts && !spreadDiscountBox())
            return false;
    }
    ReceiptDraft draft;
    draft.studentNo = m_student->studentNo;
    draft.date = dtpRecpDate->date();
    draft.lines = m_paid;
    draft.payment = paymentOf(cboPayMode, bank);
    draft.feeNarration = txtNarration->text();
    // The draft's discount is summed from the lines rather than taken from the box, so it agrees
    // with the lines stored beside it.
    for (const ReceiptLine& p : m_paid)
        draft.discount += p.discount;
    draft.stockMode = m_stock.isEmpty() ? StockMode::None : sessionStockMode();
    draft.stock = m_stock;
    Money total;
    // For example, 1000 paid with a fine of 50 and a discount of 100 adds 950. The sum is made
    // before saving because afterSave clears m_paid.
    for (const ReceiptLine& p : m_paid)
        total += p.amount + p.fine - p.discount;
    if (!OpenConnection())
        return false;
    SavedReceipt saved;
    // When the save throws, the error is shown and the method stops here, so the form is kept and
    // nothing is followed up.
    if (!runShowingErrors([&] { saved = saveDraft(draft); }))
        return false;
    afterSave(saved, total);
    return true;
}

// Collects what the follow-up needs while the form still holds it, and clears the form afterwards.
// Moving ClearForm up would lose the student, the name and the placement.
void AllFeesReceiptScreen::afterSave(const SavedReceipt& saved, Money total)
{
    ReceiptNotice notice;
    notice.tranRefno = saved.tranRefno;
    notice.date = dtpRecpDate->date();
    notice.studentNo = m_student ? m_student->studentNo : 0;
    notice.printStudent = QString::number(notice.studentNo);
    notice.name = txtStudentName->text();
    // These labels carry the prefix that loadStudent wrote, such as CLASS:, and are blank for a
    // level that is not shown.
    notice.className = lblClassDet[LevelClass]->text();
    notice.sectionName = lblClassDet[LevelSection]->text();
    notice.total = total;
    notice.studyYearId = m_context.studyYearId;
    notice.entryType = school::printType(school::ReceiptKind::SchoolFee);
    followUpReceipt(notice);
    lblLastFees->setText(total.toString());
    runShowingErrors([&] { ClearForm(); });
    focusAfterClear();
}

// Lists the receipts of the date in the date box with a total under the last column, and puts the
// focus into the list so that P can reprint a row.
void AllFeesReceiptScreen::cmdReceipt_Click()
{
    const BoundSql b = dayListSql();
    msfView->setVisible(true);
    if (!FillGridFromSql(msfView, b.sql, b.values, 400, -1, 0, false))
        return;
    FitGridColumns(msfView, 14500);
    AddGridTotalRow(msfView, {msfView->cols() - 1}, 1);
    msfView->setCurrentCell(1, 0);
    showTab(msfView);
    msfView->view()->setFocus();
    msfView->setToolTip(QStringLiteral("Press P - Make a Receipt Print"));
    SetStatusText(QStringLiteral("Press P - Make a Receipt Print"));
}

void AllFeesReceiptScreen::reprintCurrent()
{
    // Works on the current row of the day list. The row key is the receipt's reference; a row
    // without one cannot be reprinted and is passed over.
    const int row = msfView->row();
    const QVariant ref = msfView->rowKey(row);
    if (!ref.isValid())
        return;
    reprintReceipt(ref.toString(), dtpRecpDate->date(), msfView->rowValue(row, QStringLiteral("StudentNo")).toString(),
                   m_context.studyYearId, school::printType(school::ReceiptKind::SchoolFee));
}

void AllFeesReceiptScreen::cmdExcel_Click()
{
    // Runs the day list first, so the export follows the date now in the box and not an earlier
    // list.
    cmdReceipt_Click();
    ExportGridToExcel(msfView);
}

// Handles focus and keys for the watched widgets. Returning true keeps a key from the widget
// itself; focus events are always passed on, so the widgets still draw and track their focus.
bool AllFeesReceiptScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Before an allotment there are no paid lines to spread a discount over, so the check waits
    // until m_paid is filled.
    if (event->type() == QEvent::FocusOut && watched == txtDiscount && !m_paid.isEmpty()) {
        runShowingErrors([&] { spreadDiscountBox(); });
        return false;
    }
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (watched == cboPayMode && cboPayMode->currentText().isEmpty())
            cboPayMode->setCurrentIndex(0);
        else if ((watched == levels.combos[LevelClass - 1] || watched == levels.combos[LevelSection - 1])
                 && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            dropDownOnFocus(static_cast<QComboBox*>(watched));
        else if (watched == txtStudentNo)
            SetStatusText(QStringLiteral("Press Down Arrow Key - To Select the Student"));
        else if (watched == msfSelectGrid->view())
            SetStatusText(QStringLiteral("Press Spacebar Key - To Select Fees Paid Detail / Press ESC - Quit"));
        else if (watched == msfFeesDetail->view())
            SetStatusText(QStringLiteral("Change The Fees Amount / To Remove -> Press BackSpace"));
        else if (watched == txtFeesAmount)
            SetStatusText(QStringLiteral("Press ESC - to Change Fees Amount"));
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const int k = key->key();
    const bool enter = k == Qt::Key_Return || k == Qt::Key_Enter;
    bool handled = false;
    // A return inside the lambda would not leave the filter, so the outcome is carried out in
    // handled. If an action throws before setting it, the key goes on to the normal handling.
    runShowingErrors([&] {
        if (watched == txtStudentNo) {
            if (enter) {
                loadStudent();
                handled = true;
            } else if (k == Qt::Key_Down && msfSearch->cols() > 1) {
                msfSearch->view()->setFocus();
                handled = true;
            }
        } else if (watched == msfSearch->view() && enter) {
            takeSearchRow();
            handled = true;
        } else if (watched == msfSelectGrid->view()) {
            // Assumed handled and taken back in the last branch, so arrow keys and the like still
            // reach the grid and move the selection.
            handled = true;
            if (k == Qt::Key_Space)
                flipDue(msfSelectGrid->row(), msfSelectGrid->col() == msfSelectGrid->column(DueField::Term));
            else if (k == Qt::Key_A)
                markAll(true);
            else if (k == Qt::Key_U)
                markAll(false);
            else if (enter)
                takeMarkedDues();
            else if (k == Qt::Key_Escape) {
                // Leaves the panel without touching m_marks or m_dues.
                showDuesPanel(false);
                txtStudentNo->setFocus();
            } else
                handled = false;
        } else if (watched == msfFeesDetail->view()) {
            // a digit or BackSpace opens the line's cell editor (the grid's own)
            if (enter) {
                txtFeesAmount->setFocus();
                handled = true;
            }
        } else if (watched == txtFeesAmount) {
            if (enter) {
                // The cursor moves on only after a successful allotment; after a refusal the user
                // stays in the box to correct the amount.
                if (allotAmount())
                    SendKeysEx(QStringLiteral("{tab}"));
                handled = true;
            } else if (k == Qt::Key_Escape) {
                // Escape leads from the total to the Amount cell of the first line, where a single
                // line can be changed; setLineAmount then writes the new total back into this box.
                showTab(SSTFeesDetail->widget(0));
                msfFeesDetail->setCurrentCell(1, msfFeesDetail->column(DueField::Amount));
                msfFeesDetail->view()->setFocus();
                handled = true;
            }
        } else if (watched == txtFineAmount && enter) {
            if (spreadFineBox())
                SendKeysEx(QStringLiteral("{tab}"));
            handled = true;
        } else if (watched == cboPayMode && enter) {
            payModeEntered(cboPayMode, bank, cmdSave);
            handled = true;
        } else if (watched == msfView->view()) {
            if (k == Qt::Key_P) {
                reprintCurrent();
                handled = true;
            } else if (k == Qt::Key_Escape) {
                focusAfterClear();
                SetStatusText(QString());
                handled = true;
            }
        }
    });
    return handled || QWidget::eventFilter(watched, event);
}

} // namespace vx::receipts
