/*
 * Enters new purchases and reopens stored ones: a header, item lines, add/less lines and a totals
 * row. The two grids are the working store: the cell editors write into them, input() reads them
 * into a PurchaseInput, and recalculate() sends that through calculatePurchase and writes the
 * results back. Saving commits the open cells, recalculates and passes a fresh input() to
 * savePurchase. BillView shows the purchases of the receipt date over the item grid, and
 * FuncBillEdit loads the chosen one into the same controls. m_editRefno is empty for a new
 * purchase and holds the stored reference while one is edited.
 */
#include "stock/frmPurchase.h"
#include "stock/StockItemPick.h"

#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "ui/SearchPicker.h"
#include "ui/Session.h"
#include "school/SessionContext.h"

#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::stock {

namespace {

constexpr int kRowHeight = 360;
// Key of a value kept with an item row rather than in a column. True means the per cent decides
// the line's discount, false means the typed value does.
const QString kPercentLine = QStringLiteral("FromPercent");

// Empty text stays empty instead of becoming a zero, because blankRow counts a zero as content and
// the row would then be taken for a purchase line.
QString shown2(const QString& text)
{
    return text.trimmed().isEmpty() ? QString() : fixed2(cellNumber(text));
}

// Sets up the heading row and the column widths and leaves the other cells alone, so it can be run
// again on a filled grid. Both lists need one entry for each column, in the same order.
void setCaptions(Grid* g, std::initializer_list<const char*> captions, std::initializer_list<int> widths)
{
    g->setCols(int(captions.size()));
    int c = 0;
    for (const char* t : captions)
        g->setTextMatrix(0, c++, QString::fromLatin1(t));
    c = 0;
    for (int w : widths) {
        if (w == 0)
            g->setColWidth(c, 0);
        else
            FitGridColumnToText(g, c, w); // never narrower than the caption
        ++c;
    }
    // Only a grid that is too short is changed, so existing lines survive. Row 1 has to exist
    // because its height is set below and the callers write the first serial number there.
    if (g->rows() < 2)
        g->setRows(2);
    g->setFixedRows(1);
    g->setRowHeight(0, kRowHeight);
    g->setRowHeight(1, kRowHeight);
}

// Looks only at the columns it is given. The serial number is not among them, so a row that has
// nothing but its number counts as blank; so does one holding only spaces.
bool blankRow(const Grid* g, int row, std::initializer_list<int> cols)
{
    for (int c : cols)
        if (!g->textMatrix(row, c).trimmed().isEmpty())
            return false;
    return true;
}

// Gives 0 for events that are not key presses, which eventFilter uses to pass them straight on.
int keyOf(QEvent* e) { return e->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(e)->key() : 0; }

} // namespace

frmPurchase::frmPurchase(QWidget* parent)
    : MasterWindow(parent, "frmPurchase", "Purchase Entry")
{
    txtRecpNo = makeEdit(this, "txtRecpNo");
    dtpRecpDate = makeDate(this, "dtpRecpDate");
    txtPartyName = makeEdit(this, "txtPartyName");
    txtPartyName->setMaxLength(50);
    txtInvNo = makeEdit(this, "txtInvNo");
    txtInvNo->setMaxLength(10);
    dtpInvDate = makeDate(this, "dtpInvDate");

    auto* itemArea = new QWidget(this);
    msfPurchase = named(new Grid(itemArea), "msfPurchase");
    // The edit box shares its parent with the grid but stays out of the layout, so it can be laid
    // over a cell without taking space of its own. txtDiscAdd and msfDiscount are paired the same
    // way.
    txtAdd = makeEdit(itemArea, "txtAdd");
    txtAdd->hide();
    auto* itemLayout = new QVBoxLayout(itemArea);
    itemLayout->setContentsMargins(0, 0, 0, 0);
    itemLayout->addWidget(msfPurchase);

    auto* otherArea = new QWidget(this);
    msfDiscount = named(new Grid(otherArea), "msfDiscount");
    txtDiscAdd = makeEdit(otherArea, "txtDiscAdd");
    txtDiscAdd->hide();
    auto* otherLayout = new QVBoxLayout(otherArea);
    otherLayout->setContentsMargins(0, 0, 0, 0);
    otherLayout->addWidget(msfDiscount);

    msfTotal = named(new Grid(this), "msfTotal");
    msfSearch = named(new Grid(this), "msfSearch");

    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Save, "Save"}, {MasterButton::Edit, "Edit"},
                                              {MasterButton::Cancel, "&Cancel"}, {MasterButton::Print, "&Print"},
                                              {MasterButton::Excel, "&Excel"}, {MasterButton::Exit, "E&xit"}});
    // the day list lies over the item grid while it is shown
    fraView = named(new QFrame(itemArea), "fraView");
    // The frame needs its own background, as a plain child widget would let the item grid show
    // through.
    fraView->setAutoFillBackground(true);
    fraView->setFrameShape(QFrame::Box);
    auto* viewLayout = new QVBoxLayout(fraView);
    viewLayout->setContentsMargins(2, 2, 2, 2);
    // Adding the list to this layout makes the frame its parent, so showing or hiding fraView
    // takes the list along.
    viewLayout->addWidget(msfView, 1);
    viewLayout->addWidget(makeLabel(fraView, "lblViewHint", "Edit - Press E"));
    fraView->hide();

    auto* head = new QGridLayout;
    head->addWidget(makeLabel(this, "lblRecpNo", "Recp No:"), 0, 0);
    head->addWidget(txtRecpNo, 0, 1);
    head->addWidget(makeLabel(this, "lblRecpDate", "Recp Date:"), 0, 2);
    head->addWidget(dtpRecpDate, 0, 3);
    head->addWidget(makeLabel(this, "lblPartyName", "Party Name:"), 1, 0);
    head->addWidget(txtPartyName, 1, 1, 1, 3);
    head->addWidget(makeLabel(this, "lblInvNo", "Inv. No:"), 0, 4);
    head->addWidget(txtInvNo, 0, 5);
    head->addWidget(makeLabel(this, "lblInvDate", "Inv Date:"), 1, 4);
    head->addWidget(dtpInvDate, 1, 5);
    head->setColumnStretch(6, 1);
    msfTotal->setMinimumHeight(60);
    msfTotal->setMaximumHeight(70);
    auto* lower = new QHBoxLayout;
    lower->addWidget(otherArea, 3);
    lower->addWidget(msfSearch, 2);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(head);
    outer->addWidget(itemArea, 3);
    outer->addWidget(msfTotal);
    outer->addLayout(lower, 2);
    outer->addLayout(buttons);

    GridCellEditor::Config items;
    items.editableCols = {kItemId, kQty, kRate, kDiscPer, kDiscVal};
    items.rebuild = [this] { SetEntryGrid(); };
    items.saveButton = cmdSave;
    items.maxLengths = {{kItemId, 9}, {kQty, 9}, {kRate, 15}, {kDiscPer, 6}, {kDiscVal, 15}};
    items.enterHooks[kItemId] = [this](const QString& text) { return confirmItem(text); };
    for (int c : {int(kQty), int(kRate), int(kDiscPer), int(kDiscVal)})
        items.commitFormats[c] = shown2;
    // the line's discount follows what was typed last: the per cent or the value
    items.textHooks[kDiscPer] = [this](int row, const QString&) {
        msfPurchase->setRowValue(row, kPercentLine, true);
        return true;
    };
    items.textHooks[kDiscVal] = [this](int row, const QString&) {
        msfPurchase->setRowValue(row, kPercentLine, false);
        return true;
    };
    // Only the columns from Qty onwards feed the amounts, so leaving the item ID starts no
    // recalculation.
    items.leaveHook = [this](int, int col) {
        if (col >= kQty)
            recalculate();
    };
    m_items = new GridCellEditor(msfPurchase, txtAdd, items, this);

    GridCellEditor::Config others;
    others.editableCols = {kOtherId, kPercent, kValue};
    others.rebuild = [this] { SetDiscountGrid(); };
    others.saveButton = cmdSave;
    others.maxLengths = {{kOtherId, 9}, {kPercent, 6}, {kValue, 15}};
    // Signs are kept out of these cells, because whether a line adds or takes away comes from the
    // head's type and not from a minus.
    for (int c : {int(kOtherId), int(kPercent), int(kValue)})
        others.filters[c] = [](QChar ch) { return ch != QLatin1Char('-') && ch != QLatin1Char('+') && ch != QLatin1Char('*'); };
    others.enterHooks[kOtherId] = [this](const QString& text) { return confirmHead(text); };
    // typing one of "%" and "Value" empties the other, so the other is worked out again
    others.textHooks[kPercent] = [this](int row, const QString&) {
        msfDiscount->setTextMatrix(row, kValue, QString());
        return true;
    };
    others.textHooks[kValue] = [this](int row, const QString&) {
        msfDiscount->setTextMatrix(row, kPercent, QString());
        return true;
    };
    others.leaveHook = [this](int, int) { recalculate(); };
    m_others = new GridCellEditor(msfDiscount, txtDiscAdd, others, this);
    // textEdited is sent for typing only and not for setText, so writing the capitals back does
    // not call this again. setText moves the cursor to the end, hence the saved position: without
    // it, typing in the middle of a text would jump.
    connect(txtDiscAdd, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != text.toUpper()) {
            const int pos = txtDiscAdd->cursorPosition();
            txtDiscAdd->setText(text.toUpper());
            txtDiscAdd->setCursorPosition(pos);
        }
    });
    // Deleting a line changes the totals without a cell being left, so the leave hooks alone would
    // miss it.
    for (Grid* g : {msfPurchase, msfDiscount})
        connect(g->view()->model(), &QAbstractItemModel::rowsRemoved, this, [this] { recalculate(); });

    m_picker = new PickList(msfSearch, this);
    m_picker->attach(txtPartyName, supplierSearch);
    StockItemPick(*m_picker, *m_items, kItemId);
    m_picker->attach(
        txtDiscAdd,
        [this](const QString& t) {
            // One edit box serves ID, per cent and value. Only the ID is searched for; in the
            // other columns this query yields no rows, so typing an amount offers no heads.
            return m_others->openCol() == kOtherId ? otherHeadSearch(t) : BoundSql{QStringLiteral("select 0 where false"), {}};
        },
        [this](int row) {
            const QString id = msfSearch->textMatrix(row, 0);
            // qMax keeps the target off the heading row when no line is current. The same guard is
            // used wherever the form moves into a grid.
            m_others->moveTo(qMax(1, msfDiscount->row()), kOtherId);
            m_picker->setQuietly(txtDiscAdd, id);
            txtDiscAdd->setFocus();
        });

    // eventFilter handles keys for these four widgets; a shortcut on another one needs that widget
    // added here too.
    for (QWidget* w : std::initializer_list<QWidget*>{dtpInvDate, txtAdd, msfView->view(), msfDiscount->view()})
        w->installEventFilter(this);
    finishLoad(txtRecpNo, txtRecpNo, {1200, 700});
    for (QWidget* w : std::initializer_list<QWidget*>{dtpInvDate, txtAdd, txtDiscAdd, msfView->view(), msfSearch->view()})
        eventHandler()->keepEnterKey(w);
}

// Writes the headings, widths and alignment of all three grids and keeps their lines. It also
// serves as the item editor's rebuild step, so it must stay harmless on a half-filled grid.
void frmPurchase::SetEntryGrid()
{
    GridUpdate update(msfPurchase);
    setCaptions(msfPurchase, {"S.No", "Item ID", "Product Name", "Qty", "Rate", "DiscPer", "DiscVal", "Amount"},
                {700, 1200, 2500, 700, 1300, 1000, 1000, 1200});
    for (int c : {int(kQty), int(kRate), int(kDiscPer), int(kDiscVal), int(kAmount)})
        msfPurchase->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    FitGridColumns(msfPurchase, 14500);
    msfPurchase->setTextMatrix(1, kSNo, QStringLiteral("1"));
    {
        GridUpdate totals(msfTotal);
        msfTotal->setRows(2);
        setCaptions(msfTotal, {"Qty", "Amount", "Add", "Less", "Net"}, {700, 1200, 700, 700, 1200});
        for (int c = 0; c < 5; ++c)
            msfTotal->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        FitGridColumns(msfTotal, 14500);
    }
    SetDiscountGrid();
}

void frmPurchase::SetDiscountGrid()
{
    GridUpdate update(msfDiscount);
    setCaptions(msfDiscount, {"S.No", "ID", "Name", "%", "Value", "Net Amount", "OtherType"},
                {500, 1000, 2500, 800, 1000, 1000, 500});
    for (int c : {int(kPercent), int(kValue), int(kNet)})
        msfDiscount->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // The first line is numbered here because a cleared grid has lost its number; on a loaded grid
    // row 1 already holds the same value.
    msfDiscount->setTextMatrix(1, kOSNo, QStringLiteral("1"));
}

// Brings the form back to an empty new purchase. The open cells are discarded before the grids are
// cleared, so that unfinished text does not end up in them, and SetEntryGrid comes last to put
// headings and first numbers back.
void frmPurchase::ClearForm()
{
    ClearFormControls(this);
    m_items->discard();
    m_others->discard();
    for (Grid* g : {msfPurchase, msfDiscount, msfTotal}) {
        g->clear();
        g->setRows(2);
    }
    m_picker->clear();
    const QDate today = QDate::currentDate();
    dtpRecpDate->setDate(today);
    dtpInvDate->setDate(today);
    hideView();
    // A proposal only: the stored last number plus one, so 41 gives 42 and a missing setting gives
    // 1. cmdSave_Click shows the number that the save really returned.
    txtRecpNo->setText(QString::number(leadingNumber(GetAccessSetting(QStringLiteral("PurRecpNo"), QStringLiteral("0"))) + 1));
    // Without this the next save would still carry the reference of the purchase edited before.
    m_editRefno.clear();
    SetEntryGrid();
}

// Checks the item ID when Enter is pressed and fills in the rest of the row. A failed lookup shows
// its error, an unknown item shows the message, and both return false with the row untouched.
bool frmPurchase::confirmItem(const QString& text)
{
    std::optional<ItemFound> item;
    if (!runShowingErrors([&] { item = findItem(leadingNumber(text)); }))
        return false;
    if (!item) {
        msgInfo(QStringLiteral("Please Select Valid Product"));
        return false;
    }
    const int row = msfPurchase->row();
    msfPurchase->setTextMatrix(row, kProduct, item->name);
    // The item's purchase rate is only a default for an empty or zero cell. A rate already typed
    // stays, even when another item is chosen for the row.
    if (cellNumber(msfPurchase->textMatrix(row, kRate)) == 0)
        msfPurchase->setTextMatrix(row, kRate, fixed2(item->purRate));
    return true;
}

// Looks up the add/less head and fills its name and type into the current row. The type matters
// beyond display, since input() reads it to tell additions from deductions. A zero or unknown ID
// is refused without a message; a failed lookup shows its error.
bool frmPurchase::confirmHead(const QString& text)
{
    const qint64 id = leadingNumber(text);
    if (id == 0)
        return false;
    std::optional<HeadFound> head;
    if (!runShowingErrors([&] { head = findOtherHead(id); }) || !head)
        return false;
    const int row = msfDiscount->row();
    msfDiscount->setTextMatrix(row, kOtherName, head->name);
    msfDiscount->setTextMatrix(row, kOtherType, head->type);
    return true;
}

// Reads the form into the structure used for both calculating and saving. It sees only what is in
// the cells, so text still in an open editor must be committed first. Lines keep their grid order,
// which recalculate() relies on.
PurchaseInput frmPurchase::input() const
{
    PurchaseInput in;
    in.party = txtPartyName->text();
    in.invNo = txtInvNo->text();
    in.invDate = dtpInvDate->date();
    in.recpDate = dtpRecpDate->date();
    in.editRefno = m_editRefno;
    for (int r = 1; r < msfPurchase->rows(); ++r) {
        // Skips the empty line kept at the end for the next entry, and blank lines in between. The
        // product name is not tested because it is filled in from the ID.
        if (blankRow(msfPurchase, r, {kItemId, kQty, kRate, kDiscPer, kDiscVal}))
            continue;
        PurchaseItemInput l;
        l.sno = int(leadingNumber(msfPurchase->textMatrix(r, kSNo)));
        l.itemId = msfPurchase->textMatrix(r, kItemId);
        l.qty = msfPurchase->textMatrix(r, kQty);
        l.rate = cellNumber(msfPurchase->textMatrix(r, kRate));
        l.discPer = cellNumber(msfPurchase->textMatrix(r, kDiscPer));
        l.discVal = cellNumber(msfPurchase->textMatrix(r, kDiscVal));
        l.discFromPercent = msfPurchase->rowValue(r, kPercentLine).toBool();
        in.lines << l;
    }
    for (int r = 1; r < msfDiscount->rows(); ++r) {
        if (blankRow(msfDiscount, r, {kOtherId, kPercent, kValue}))
            continue;
        // The last field is true only for type "A". A line with another type, or with none because
        // its head was not confirmed, goes on as not an addition.
        in.others << PurchaseOtherInput{int(leadingNumber(msfDiscount->textMatrix(r, kOSNo))),
                                        leadingNumber(msfDiscount->textMatrix(r, kOtherId)),
                                        cellNumber(msfDiscount->textMatrix(r, kPercent)),
                                        cellNumber(msfDiscount->textMatrix(r, kValue)),
                                        msfDiscount->textMatrix(r, kOtherType) == QLatin1String("A")};
    }
    return in;
}

// Works out the figures and writes them back by position: entry i of itemRows is the grid row of
// entry i in the input. With rows 1 and 3 filled and row 2 blank, itemRows is 1, 3 and the second
// result goes to row 3. The blank tests here must therefore match those in input() exactly, or
// results land on the wrong rows.
void frmPurchase::recalculate()
{
    const PurchaseInput in = input();
    QList<int> itemRows, otherRows;
    QList<PurchaseLine> lines;
    for (int r = 1; r < msfPurchase->rows(); ++r) {
        if (blankRow(msfPurchase, r, {kItemId, kQty, kRate, kDiscPer, kDiscVal}))
            continue;
        itemRows << r;
    }
    // The closing 0 is the place for the amount, which is read back after calculatePurchase; for
    // the add/less lines it is the net.
    for (const PurchaseItemInput& l : in.lines)
        lines << PurchaseLine{cellNumber(l.qty), l.rate, l.discPer, l.discVal, l.discFromPercent, 0};
    for (int r = 1; r < msfDiscount->rows(); ++r)
        if (!blankRow(msfDiscount, r, {kOtherId, kPercent, kValue}))
            otherRows << r;
    QList<OtherLine> others;
    for (const PurchaseOtherInput& o : in.others)
        others << OtherLine{o.percent, o.value, o.addition, 0};
    const PurchaseTotals t = calculatePurchase(lines, others);
    for (int i = 0; i < itemRows.size(); ++i) {
        const int r = itemRows.at(i);
        // The discount mode is stored along with the value, so filling in a value worked out from
        // the per cent does not turn the line into one ruled by its value.
        msfPurchase->setRowValue(r, kPercentLine, lines.at(i).discFromPercent);
        msfPurchase->setTextMatrix(r, kDiscVal, plainDecimal(lines.at(i).discVal));
        msfPurchase->setTextMatrix(r, kAmount, plainDecimal(lines.at(i).amount));
    }
    for (int i = 0; i < otherRows.size(); ++i) {
        const int r = otherRows.at(i);
        const OtherLine& o = others.at(i);
        // Cells whose figure did not change are left alone, so the user's own typing is not
        // reformatted. If 10 per cent is typed, the value cell was emptied and reads as 0; a
        // result of 50 differs and is written, while the per cent stays as typed.
        if (o.percent != in.others.at(i).percent)
            msfDiscount->setTextMatrix(r, kPercent, fixed2(o.percent));
        // The test for an empty cell covers a result of zero, which equals the 0 read from the
        // blank and would otherwise never be shown.
        if (o.value != in.others.at(i).value || msfDiscount->textMatrix(r, kValue).isEmpty())
            msfDiscount->setTextMatrix(r, kValue, fixed2(o.value));
        msfDiscount->setTextMatrix(r, kNet, fixed2(o.net));
    }
    // The order must follow the captions of msfTotal: Qty, Amount, Add, Less, Net.
    const Micro cells[] = {t.qty, t.amount, t.add, t.less, t.net};
    for (int c = 0; c < 5; ++c)
        msfTotal->setTextMatrix(1, c, fixed2(cells[c]));
}

bool frmPurchase::cmdSave_Click()
{
    // Text still in an open editor is not in the grid yet, so both commits have to come before
    // recalculate() and input(); otherwise the last typed cell would be missing from the save.
    m_items->commit();
    m_others->commit();
    recalculate();
    if (txtPartyName->text().isEmpty()) {
        msgInfo(QStringLiteral("Enter Party Name"));
        return false;
    }
    if (!OpenConnection())
        return false;
    PurchaseSaved saved;
    // On an error the form is left filled, so the user can correct it and save again.
    if (!runShowingErrors([&] { saved = savePurchase(school::sessionContext(), input()); }))
        return false;
    // Shown before the message, because ClearForm replaces it with the next proposal right
    // afterwards.
    txtRecpNo->setText(QString::number(saved.recpNo));
    msgInfo(QStringLiteral("Insert Successfully"));
    // The purchase is already stored at this point, so an error while clearing is shown but the
    // method still returns true.
    runShowingErrors([this] {
        ClearForm();
        txtRecpNo->setFocus();
    });
    return true;
}

void frmPurchase::BillView()
{
    // The typed cell is kept first, since the list is about to cover the item grid and the editor
    // is closed below.
    m_items->commit();
    const BoundSql day = purchaseDayList(dtpRecpDate->date());
    const bool found = FillGridFromSql(msfView, day.sql, day.values, 350, -1, 0, false) && msfView->rows() > 2;
    if (!found) {
        hideView();
        return;
    }
    FitGridColumns(msfView, 14500);
    m_items->discard();
    QWidget* area = msfPurchase->parentWidget();
    // The frame is in no layout, so it is given the size of the area by hand each time it opens.
    fraView->setGeometry(0, 0, area->width(), area->height());
    fraView->show();
    fraView->raise();
    // A current row and the focus let E act on the first purchase at once, without a click.
    msfView->setCurrentCell(1, 1);
    msfView->view()->setFocus();
}

void frmPurchase::hideView()
{
    fraView->hide();
}

void frmPurchase::FuncBillEdit()
{
    const QVariant key = currentRowKey();
    // A row without a key is ignored, and the list stays open.
    if (!key.isValid() || key.toString().isEmpty())
        return;
    const std::optional<LoadedPurchase> p = loadPurchase(key.toString());
    if (!p) {
        m_editRefno.clear();
        return;
    }
    // Open cells are dropped only after the purchase was found, so a failed load leaves the
    // current entry as it was.
    m_items->discard();
    m_others->discard();
    m_picker->setQuietly(txtPartyName, p->party);
    txtRecpNo->setText(QString::number(p->recpNo));
    dtpRecpDate->setDate(p->recpDate);
    txtInvNo->setText(p->invNo);
    // QDateEdit ignores an invalid date and would go on showing the previous one, so a purchase
    // without an invoice date takes its receipt date.
    dtpInvDate->setDate(p->invDate.isValid() ? p->invDate : p->recpDate);
    {
        GridUpdate update(msfPurchase);
        msfPurchase->clear();
        // Two rows more than items: the heading and an empty line for the next entry. Three items
        // give five rows, with the items in 1 to 3 and the empty line in 4.
        msfPurchase->setRows(int(p->items.size()) + 2);
        for (int i = 0; i < p->items.size(); ++i) {
            const LoadedPurchase::Item& it = p->items.at(i);
            const int r = i + 1;
            msfPurchase->setRowHeight(r, kRowHeight);
            msfPurchase->setTextMatrix(r, kSNo, QString::number(r));
            msfPurchase->setTextMatrix(r, kItemId, QString::number(it.itemId));
            msfPurchase->setTextMatrix(r, kProduct, it.itemName);
            msfPurchase->setTextMatrix(r, kQty, fixed2(it.qty));
            msfPurchase->setTextMatrix(r, kRate, fixed2(it.rate));
            msfPurchase->setTextMatrix(r, kDiscPer, fixed2(it.discPer));
            msfPurchase->setTextMatrix(r, kDiscVal, fixed2(it.discVal));
            // Restores which discount cell rules the line, so that the recalculation below works
            // from the same one as before.
            msfPurchase->setRowValue(r, kPercentLine, it.discFromPercent);
        }
        const int last = int(p->items.size()) + 1;
        msfPurchase->setRowHeight(last, kRowHeight);
        msfPurchase->setTextMatrix(last, kSNo, QString::number(last));
    }
    SetEntryGrid();
    {
        GridUpdate update(msfDiscount);
        msfDiscount->clear();
        msfDiscount->setRows(int(p->others.size()) + 2);
        for (int i = 0; i < p->others.size(); ++i) {
            const LoadedPurchase::Other& o = p->others.at(i);
            const int r = i + 1;
            msfDiscount->setRowHeight(r, kRowHeight);
            msfDiscount->setTextMatrix(r, kOSNo, QString::number(r));
            msfDiscount->setTextMatrix(r, kOtherId, QString::number(o.otherId));
            msfDiscount->setTextMatrix(r, kOtherName, o.name);
            msfDiscount->setTextMatrix(r, kPercent, fixed2(o.percent));
            msfDiscount->setTextMatrix(r, kValue, fixed2(o.value));
            msfDiscount->setTextMatrix(r, kOtherType, o.type);
        }
        const int last = int(p->others.size()) + 1;
        msfDiscount->setRowHeight(last, kRowHeight);
        msfDiscount->setTextMatrix(last, kOSNo, QString::number(last));
    }
    // SetEntryGrid has already laid out this grid, but it was cleared again since, so its headings
    // are written once more.
    SetDiscountGrid();
    // Item amounts, net figures and totals are not filled from the loaded purchase; they come from
    // this call, after both grids are complete.
    recalculate();
    hideView();
    // From here input() carries the reference, so a save concerns this purchase instead of a new
    // one.
    m_editRefno = p->tranRefno;
    m_items->moveTo(msfPurchase->rows() - 1, kItemId);
}

// Returning true ends the key here, so the widget itself never sees it; everything else goes on to
// MasterWindow.
bool frmPurchase::eventFilter(QObject* watched, QEvent* event)
{
    const int key = keyOf(event);
    if (key == 0)
        return MasterWindow::eventFilter(watched, event);
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == msfView->view()) {
        if (key == Qt::Key_E) {
            // Errors from loading are shown here, because Qt does not support exceptions passing
            // out of an event handler.
            runShowingErrors([this] { FuncBillEdit(); });
            return true;
        }
        if (key == Qt::Key_Escape) {
            // Leaving the list this way changes nothing on the form; the cursor goes back to the
            // item line it was on.
            hideView();
            m_items->moveTo(qMax(1, msfPurchase->row()), kItemId);
            return true;
        }
    }
    if (watched == dtpInvDate && enter) {
        m_items->moveTo(qMax(1, msfPurchase->row()), kItemId);
        return true;
    }
    if (watched == msfDiscount->view()) {
        // the pad's minus and times, and Esc, leave the add/less grid for Save
        const bool pad = static_cast<QKeyEvent*>(event)->modifiers().testFlag(Qt::KeypadModifier);
        // The keypad flag is required for minus and times, so the same characters from the main
        // keys do not leave the grid.
        if (key == Qt::Key_Escape || (pad && (key == Qt::Key_Minus || key == Qt::Key_Asterisk))) {
            // Commit before discard: the first keeps the typed text, the second closes the editor.
            // The other way round the text would be lost.
            m_others->commit();
            m_others->discard();
            cmdSave->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (key == Qt::Key_Delete) {
            // The totals follow by way of the rowsRemoved connection made in the constructor.
            m_others->deleteRow();
            return true;
        }
    }
    // Esc in the item editor moves on to the add/less lines, and Esc in that grid moves on to
    // Save, so the whole form can be worked from the keyboard.
    if (watched == txtAdd && key == Qt::Key_Escape) {
        m_items->commit();
        m_items->discard();
        m_others->moveTo(qMax(1, msfDiscount->row()), kOtherId);
        return true;
    }
    return MasterWindow::eventFilter(watched, event);
}

} // namespace vx::stock
