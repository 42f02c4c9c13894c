/*
 * Moves fees paid above a new, lower amount to other fee heads and terms, in steps: Search fixes
 * the selection in m_search, Excess Fees shows what was overpaid, View works out a full proposal
 * against the target list, and Save applies it. Later steps work from m_search, not from the
 * filter boxes, so edits to those count only after another Search. The proposal is held in
 * m_proposal and the grids merely display it; Save takes that stored object. A new search, a new
 * excess listing or a new view drops it, so an outdated proposal cannot be saved.
 */
#include "feeadjust/frmFeesConvert.h"
#include "db/RowFragments.h"

#include "receipts/CollectionContext.h"
#include "core/DateText.h"
#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/Sql.h"
#include "feesetup/FeeRowFilterPanel.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::feeadjust {

namespace {
constexpr int kConvertFitWidth = 12500; // the lists across the window
constexpr int kConvertRowHeight = 400;
// Row value under which addTarget keeps a target's amount as Money and from which targets() reads
// it back, so the displayed text never has to be parsed again.
const QString kCapValue = QStringLiteral("Cap");

QComboBox* convertCombo(QWidget* owner, const char* name)
{
    QComboBox* combo = feesetup::makeEditableCombo(owner, name, 60); // level, fee, term and student names
    combo->setMinimumWidth(110);
    return combo;
}

// Stacks a label over its field in a small container. The layout is installed on the container, so
// both widgets become its children, whatever parent they were created with.
QWidget* captioned(QWidget* owner, QLabel* label, QWidget* field)
{
    auto* box = new QWidget(owner);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(label);
    v->addWidget(field);
    return box;
}

// One row per entry of rows under the captions; amounts keep their Money values.
struct Cell {
    // The implicit constructors let rows be written as mixed lists. Text cells leave value
    // invalid, which tells fillGrid to write the text alone; numbers and amounts carry the typed
    // value as well.
    QString text;
    QVariant value;
    Cell(const QString& t) : text(t) {}
    Cell(qint64 n) : text(QString::number(n)), value(n) {}
    Cell(Money m) : text(m.toString()), value(QVariant::fromValue(m)) {}
};

// Rebuilds a grid from scratch: the captions decide the column count, so no row may hold more
// cells than there are captions, and widths are matched by position.
void fillGrid(Grid* g, const QStringList& captions, const QList<QList<Cell>>& rows, const QList<int>& widths,
              bool trailingRow, int fitWidth = 0)
{
    GridUpdate update(g);
    g->clear();
    g->setCols(int(captions.size()));
    // One row is the heading, and trailingRow adds a blank one at the end: three entries give 5
    // rows with it and 4 without.
    g->setRows(int(rows.size()) + (trailingRow ? 2 : 1));
    g->setFixedRows(1);
    g->setFixedCols(0);
    g->setRowHeightMin(kConvertRowHeight);
    for (int c = 0; c < captions.size(); ++c)
        g->setTextMatrix(0, c, captions[c]);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            g->setTextMatrix(r + 1, c, rows[r][c].text);
            if (rows[r][c].value.isValid())
                g->setCellValue(r + 1, c, rows[r][c].value);
        }
    // A missing or negative width falls back to 900, while an explicit 0 is kept and hides the
    // column.
    for (int c = 0; c < captions.size(); ++c)
        g->setColWidth(c, c < widths.size() && widths[c] >= 0 ? widths[c] : 900);
    if (fitWidth > 0)
        FitGridColumns(g, fitWidth);
}

// Leaves only the heading row; with an empty caption list the grid has no columns either.
void emptyGrid(Grid* g, const QStringList& captions)
{
    fillGrid(g, captions, {}, {}, false);
}

// The caption lists run parallel to the cell lists built in showExcess and showProposal. Adding or
// moving a column means changing both, along with the widths passed to fillGrid where there are
// any.
const QStringList kExcessCaptions{QStringLiteral("SNo"), QStringLiteral("StudentNo"), QStringLiteral("StudentName"),
                                  QStringLiteral("FeesRefno"), QStringLiteral("FeesName"), QStringLiteral("FeesTermName"),
                                  QStringLiteral("FeesAmount"), QStringLiteral("NewFees"), QStringLiteral("Balance")};
const QStringList kNewFeesCaptions{QStringLiteral("SNo"), QStringLiteral("StudentNo"), QStringLiteral("StudentName"),
                                   QStringLiteral("FeesRefno"), QStringLiteral("FeesName"),
                                   QStringLiteral("FeesTermName"), QStringLiteral("Entry Date"),
                                   QStringLiteral("Last Date"), QStringLiteral("OldFees"), QStringLiteral("NewFees")};
const QStringList kCutCaptions{QStringLiteral("FeesRefno"), QStringLiteral("Feesid"), QStringLiteral("FeesTermID"),
                               QStringLiteral("CurrentFees"), QStringLiteral("Tranrefno"), QStringLiteral("NewFees")};
const QStringList kNewLineCaptions{QStringLiteral("FeesRefno"), QStringLiteral("Feesid"), QStringLiteral("FeesTermID"),
                                   QStringLiteral("Tranrefno"), QStringLiteral("Amount"), QStringLiteral("Col_FeesRefno"),
                                   QStringLiteral("Col_Feesid"), QStringLiteral("Col_FeesTermID"),
                                   QStringLiteral("StudentNo"), QStringLiteral("FeesName"), QStringLiteral("FeesTerm")};
} // namespace

// Builds the filter row, the target panel on the left and the result grids on the right, then
// wires them up. ClearForm comes last because it touches nearly all of these widgets.
frmFeesConvert::frmFeesConvert(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmFeesConvert"));
    setWindowTitle(QStringLiteral("Fees Conversion"));

    lblClass = makeLabel(this, "lblClass", "Class");
    lblSection = makeLabel(this, "lblSection", "Section");
    lblClass->setText(levelCaption(LevelClass));
    lblSection->setText(levelCaption(LevelSection));
    cboClass = convertCombo(this, "cboClass");
    cboSection = convertCombo(this, "cboSection");
    txtStudentNo = makeEdit(this, "txtStudentNo");
    cboStudentName = convertCombo(this, "cboStudentName");
    cboStudentName->setMinimumWidth(200);
    cboTerm = convertCombo(this, "cboTerm");
    cboFees = convertCombo(this, "cboFees");
    cmdSearch = makeButton(this, "cmdSearch", "Search");
    txtFeesAmount = makeEdit(this, "txtFeesAmount");
    txtFeesAmount->setAlignment(Qt::AlignRight);
    cmdLoad = makeButton(this, "cmdLoad", "Excess Fees");
    cboUpdateTerm = convertCombo(this, "cboUpdateTerm");
    cboUpdateFees = convertCombo(this, "cboUpdateFees");
    txtUpdateFeesAmt = makeEdit(this, "txtUpdateFeesAmt");
    txtUpdateFeesAmt->setAlignment(Qt::AlignRight);
    msfUpdate = named(new Grid(this), "msfUpdate");
    msfUpdate->setMinimumWidth(300);
    cmdView = makeButton(this, "cmdView", "View Conversion Detail");
    cmdSave = makeButton(this, "cmdSave", "Save");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");
    msfFeesDetail = named(new Grid(this), "msfFeesDetail");
    msfFeesColleciton = named(new Grid(this), "msfFeesColleciton");
    msfReUpdate = named(new Grid(this), "msfReUpdate");
    msfCollectionUpdate = named(new Grid(this), "msfCollectionUpdate");
    msfNewcollection = named(new Grid(this), "msfNewcollection");

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(captioned(this, lblClass, cboClass));
    filterRow->addWidget(captioned(this, lblSection, cboSection));
    filterRow->addWidget(captioned(this, makeLabel(this, "lblStudentNo", "Student No"), txtStudentNo));
    filterRow->addWidget(captioned(this, makeLabel(this, "lblStudentName", "StudentName"), cboStudentName), 1);
    filterRow->addWidget(captioned(this, makeLabel(this, "lblTerm", "Term"), cboTerm));
    filterRow->addWidget(captioned(this, makeLabel(this, "lblFees", "Fees"), cboFees));
    filterRow->addWidget(cmdSearch, 0, Qt::AlignBottom);

    auto* left = new QVBoxLayout;
    left->addWidget(makeLabel(this, "lblFeesAmount", "Fees Amount"));
    left->addWidget(txtFeesAmount);
    left->addWidget(cmdLoad);
    auto* targetBox = named(new QGroupBox(this), "fraUpdate");
    auto* targetGrid = new QGridLayout(targetBox);
    targetGrid->addWidget(makeLabel(targetBox, "lblUpdateTerm", "Term"), 0, 0);
    targetGrid->addWidget(cboUpdateTerm, 0, 1);
    targetGrid->addWidget(makeLabel(targetBox, "lblUpdateFees", "Fees"), 1, 0);
    targetGrid->addWidget(cboUpdateFees, 1, 1);
    targetGrid->addWidget(makeLabel(targetBox, "lblUpdateFeesAmt", "Fees Amount"), 2, 0);
    targetGrid->addWidget(txtUpdateFeesAmt, 2, 1);
    left->addWidget(targetBox);
    left->addWidget(msfUpdate, 1);
    left->addWidget(cmdView);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdSave, cmdCancel, cmdExit})
        buttons->addWidget(b);
    left->addLayout(buttons);

    auto* right = new QGridLayout;
    right->addWidget(msfFeesDetail, 0, 0, 1, 2);
    right->addWidget(msfFeesColleciton, 1, 0, 1, 2);
    // The new fee amounts span two rows on the left, beside the cut collection lines and the new
    // lines stacked on the right; the four rows share the height equally.
    right->addWidget(msfReUpdate, 2, 0, 2, 1);
    right->addWidget(msfCollectionUpdate, 2, 1);
    right->addWidget(msfNewcollection, 3, 1);
    for (int r = 0; r < 4; ++r)
        right->setRowStretch(r, 1);
    right->setColumnStretch(0, 1);
    right->setColumnStretch(1, 1);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 0);
    body->addLayout(right, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(filterRow);
    outer->addLayout(body, 1);
    resize(1150, 720);

    // The tab order is set by hand to follow the working order: filters, Search, new amount,
    // Excess Fees, target entry, View, Save.
    setTabOrder(cboClass, cboSection);
    setTabOrder(cboSection, txtStudentNo);
    setTabOrder(txtStudentNo, cboStudentName);
    setTabOrder(cboStudentName, cboTerm);
    setTabOrder(cboTerm, cboFees);
    setTabOrder(cboFees, cmdSearch);
    setTabOrder(cmdSearch, txtFeesAmount);
    setTabOrder(txtFeesAmount, cmdLoad);
    setTabOrder(cmdLoad, cboUpdateTerm);
    setTabOrder(cboUpdateTerm, cboUpdateFees);
    setTabOrder(cboUpdateFees, txtUpdateFeesAmt);
    setTabOrder(txtUpdateFeesAmt, cmdView);
    setTabOrder(cmdView, cmdSave);

    connect(cmdSearch, &QPushButton::clicked, this, [this] { cmdSearch_Click(); });
    connect(cmdLoad, &QPushButton::clicked, this, [this] { cmdLoad_Click(); });
    connect(cmdView, &QPushButton::clicked, this, [this] { cmdView_Click(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
    // Picking a name only fills in the student number. The search uses that number alone, so a
    // name typed without being picked does not narrow it.
    connect(cboStudentName, &QComboBox::activated, this, [this](int i) {
        if (i >= 0)
            txtStudentNo->setText(QString::number(cboStudentName->itemData(i).toLongLong()));
    });
    txtUpdateFeesAmt->installEventFilter(this);
    msfUpdate->view()->installEventFilter(this);

    ApplyFormStyle(this, StyleAll & ~StyleParts(StyleFont));
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, cboClass);
    // Enter in this box adds a target through eventFilter, so the shared handler is told to leave
    // the key alone.
    handler->keepEnterKey(txtUpdateFeesAmt);
    ClearForm();
}

// Resets the whole form, including the remembered search and proposal, and reads the lists again.
// After this, Excess Fees and View do nothing until Search has been pressed.
void frmFeesConvert::ClearForm()
{
    ClearFormControls(this);
    runShowingErrors([&] {
        FillComboFromGroup(LevelClass, cboClass);
        FillComboFromGroup(LevelSection, cboSection);
        QSqlQuery fees = runQuery(QStringLiteral("select FeesName from FeesMaster order by FeesID"));
        FillComboFromRecordset(cboFees, fees, 0, -1);
        // The target combos copy the items just read for the filter combos, so both offer the same
        // names without a second query.
        for (int i = 0; i < cboFees->count(); ++i)
            cboUpdateFees->addItem(cboFees->itemText(i));
        QSqlQuery terms = runQuery(QStringLiteral("select FeesTermName from FeesTermMaster order by FeesTermID"));
        FillComboFromRecordset(cboTerm, terms, 0, -1);
        for (int i = 0; i < cboTerm->count(); ++i)
            cboUpdateTerm->addItem(cboTerm->itemText(i));
        // Students of the current study year, with the number in the second column; it becomes the
        // item data that the name combo's handler puts into txtStudentNo.
        QSqlQuery students = runQuery(QStringLiteral("select s.StudentName, s.StudentNo from StudentEduDet as s "
                                                     "join StudentDetail as sd on sd.StudentNo = s.StudentNo "
                                                     "where s.StudyYearid = ? and ") + activeRow("s") + QStringLiteral(" "
                                                     "order by s.StudentName, s.StudentNo"),
                                      {gStudyYearId.toInt()});
        FillComboFromRecordset(cboStudentName, students, 0, 1);
    });
    // Adding the first item to an empty combo makes that item current, so both are blanked again;
    // otherwise the first term and fee head would look chosen.
    for (QComboBox* c : {cboUpdateFees, cboUpdateTerm}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    setGrid();
    m_search = ConversionSearch();
    m_searched = false;
    for (Grid* g : {msfFeesDetail, msfFeesColleciton, msfReUpdate})
        emptyGrid(g, {});
    clearProposal();
}

// Empties the target list and sets up its headings. With only the heading row left, targets()
// returns an empty list.
void frmFeesConvert::setGrid()
{
    GridUpdate update(msfUpdate);
    msfUpdate->clear();
    msfUpdate->setRowHeightMin(400);
    msfUpdate->setCols(4);
    msfUpdate->setRows(1);
    msfUpdate->setFixedRows(1);
    msfUpdate->setFixedCols(0);
    const char* captions[] = {"SNo", "Term", "Fees", "Amount"};
    const int widths[] = {450, 1000, 1400, 1000};
    for (int c = 0; c < 4; ++c) {
        msfUpdate->setTextMatrix(0, c, QString::fromLatin1(captions[c]));
        msfUpdate->setColWidth(c, widths[c]);
    }
}

// Drops the proposal together with the two grids that show its collection changes, so nothing
// stays on screen that Save would no longer apply.
void frmFeesConvert::clearProposal()
{
    m_proposal.reset();
    emptyGrid(msfCollectionUpdate, kCutCaptions);
    emptyGrid(msfNewcollection, kNewLineCaptions);
}

// Reads the new fee amount; when conversionAmount rejects the text the error is reported here and
// the caller gets no value, so it just has to stop.
std::optional<Money> frmFeesConvert::typedNewAmount()
{
    std::optional<Money> amount;
    if (!runShowingErrors([&] { amount = conversionAmount(txtFeesAmount->text()); }))
        return std::nullopt;
    return amount;
}

void frmFeesConvert::cmdSearch_Click()
{
    ConversionSearch s;
    s.className = cboClass->currentText();
    s.sectionName = cboSection->currentText();
    s.studentNo = leadingNumber(txtStudentNo->text());
    s.feesName = cboFees->currentText();
    s.termName = cboTerm->currentText();
    // The criteria are remembered before the query runs, so an empty or failed result still counts
    // as the current search for Excess Fees and View.
    m_search = s;
    m_searched = true;
    // a new search makes what was proposed for the last one stale
    clearProposal();
    const BoundSql q = conversionSearchStatement(s, gStudyYearId.toInt());
    // With nothing to show, the grid is cut back to a heading and one blank row of a single
    // column, and the row and column adjustments below are skipped.
    if (!FillGridFromSql(msfFeesDetail, q.sql, q.values, 350, 0, 0, false)) {
        msfFeesDetail->clear();
        msfFeesDetail->setRows(2);
        msfFeesDetail->setCols(1);
        return;
    }
    GridUpdate update(msfFeesDetail);
    msfFeesDetail->setRows(msfFeesDetail->rows() - 1);
    // Banding runs after the last row has been dropped, so that row takes no part in it; the
    // student number is expected in column 1.
    feesetup::bandRowsByStudent(msfFeesDetail, 1, msfFeesDetail->cols() - 1);
    if (msfFeesDetail->cols() > 3)
        msfFeesDetail->setColWidth(3, 0);
    FitGridColumns(msfFeesDetail, kConvertFitWidth);
}

// Shared by Excess Fees and the proposal, so both show overpayments in the same layout. The new
// amount is the same on every row, while the paid amount and surplus come from the row itself.
void frmFeesConvert::showExcess(const QList<ExcessRow>& rows, Money newAmount)
{
    QList<QList<Cell>> cells;
    int n = 0;
    for (const ExcessRow& e : rows)
        cells.append({Cell(qint64(++n)), Cell(e.studentNo), Cell(e.studentName), Cell(e.feesRefno), Cell(e.feesName),
                      Cell(e.termName), Cell(e.paid), Cell(newAmount), Cell(e.surplus)});
    fillGrid(msfFeesColleciton, kExcessCaptions, cells, {500, 1000, 2500, 900, 1500, 1200, 1000, 1000, 1000}, true,
             kConvertFitWidth);
}

// Shows who paid more than the new amount without proposing anything. The amount is checked first,
// so a bad one is reported even before any search; a missing search ends quietly.
void frmFeesConvert::cmdLoad_Click()
{
    const std::optional<Money> amount = typedNewAmount();
    if (!amount || !m_searched)
        return;
    // The old proposal goes only once the input is usable, because the excess grid it shared is
    // about to be refilled.
    clearProposal();
    QList<ConvertedRow> rows;
    if (!runShowingErrors([&] { rows = readConvertedRows(gConn(), receipts::sessionContext(), m_search); }))
        return;
    showExcess(excessRows(rows, *amount), *amount);
}

// Adds the typed term, fee head and amount to the target list and moves the focus back to the term
// for the next one. On bad input it shows a message and leaves the typed values for correction.
bool frmFeesConvert::addTarget()
{
    const QString term = cboUpdateTerm->currentText().trimmed();
    const QString fees = cboUpdateFees->currentText().trimmed();
    const std::optional<Money> cap = parseTypedMoney(txtUpdateFeesAmt->text());
    const auto listed = [](QComboBox* c, const QString& text) {
        // The combos are editable, so typed text has to match a listed name. MatchFixedString
        // ignores case, and blank text is refused outright.
        return !text.isEmpty() && c->findText(text, Qt::MatchFixedString) >= 0;
    };
    if (!listed(cboUpdateTerm, term) || !listed(cboUpdateFees, fees) || !cap || cap->isZero()) {
        msgInfo(QStringLiteral("Invalid Amount"));
        return false;
    }
    // The old row count is both the index of the new row and its serial number: with only the
    // heading present it is 1, so the first target becomes row 1 with number 1.
    const int r = msfUpdate->rows();
    msfUpdate->setRows(r + 1);
    msfUpdate->setTextMatrix(r, 0, QString::number(r));
    msfUpdate->setTextMatrix(r, 1, term);
    msfUpdate->setTextMatrix(r, 2, fees);
    msfUpdate->setTextMatrix(r, 3, cap->toString());
    msfUpdate->setCellValue(r, 3, QVariant::fromValue(*cap));
    msfUpdate->setRowValue(r, kCapValue, QVariant::fromValue(*cap));
    txtUpdateFeesAmt->clear();
    cboUpdateTerm->setFocus(Qt::OtherFocusReason);
    return true;
}

// Returns the targets in the order they stand in the list, skipping the heading row.
QList<ConversionTarget> frmFeesConvert::targets() const
{
    QList<ConversionTarget> out;
    for (int r = 1; r < msfUpdate->rows(); ++r)
        out.append({msfUpdate->textMatrix(r, 1), msfUpdate->textMatrix(r, 2),
                    msfUpdate->rowValue(r, kCapValue).value<Money>()});
    return out;
}

// Spreads one proposal over four grids: new fee amounts, excess, collection lines to cut and new
// lines. It only displays; the caller stores the proposal.
void frmFeesConvert::showProposal(const ConversionProposal& p)
{
    QList<QList<Cell>> fees;
    int n = 0;
    for (const NewAmount& a : p.newAmounts)
        fees.append({Cell(qint64(++n)), Cell(a.studentNo), Cell(a.studentName), Cell(a.feesRefno), Cell(a.feesName),
                     Cell(a.termName), Cell(showDate(a.entryDate)), Cell(showDate(a.lastDate)), Cell(a.oldAmount),
                     Cell(a.newAmount)});
    // The zero widths hide fee name, term name and the two dates, which are still filled in.
    fillGrid(msfReUpdate, kNewFeesCaptions, fees, {450, 900, 1700, 900, 0, 0, 0, 0, 1000, 1000}, true);
    showExcess(p.excess, p.newAmount);
    QList<QList<Cell>> cuts;
    for (const CutLine& c : p.cuts)
        cuts.append({Cell(c.feesRefno), Cell(c.line.feesId), Cell(c.line.termId), Cell(c.line.amount),
                     Cell(c.line.tranRefno), Cell(c.keeps)});
    fillGrid(msfCollectionUpdate, kCutCaptions, cuts, {}, false);
    QList<QList<Cell>> lines;
    for (const NewLine& l : p.newLines) {
        // A new line refers to the cut it is paid from by its index in p.cuts, so that list must
        // keep its order and at() needs the index in range. The source line's reference, ids and
        // student are taken from there.
        const CutLine& c = p.cuts.at(l.cut);
        lines.append({Cell(l.feesRefno), Cell(l.feesId), Cell(l.termId), Cell(c.line.tranRefno), Cell(l.amount),
                      Cell(c.feesRefno), Cell(c.line.feesId), Cell(c.line.termId), Cell(c.studentNo), Cell(l.feesName),
                      Cell(l.termName)});
    }
    fillGrid(msfNewcollection, kNewLineCaptions, lines, {}, false);
}

// Works out the conversion for the remembered search and the listed targets. The previous proposal
// is dropped before anything is checked, so a failure at any point leaves nothing for Save to
// apply.
void frmFeesConvert::cmdView_Click()
{
    clearProposal();
    const std::optional<Money> amount = typedNewAmount();
    if (!amount || !m_searched)
        return;
    ConversionProposal proposal;
    bool invalidTargets = false;
    const bool ok = runShowingErrors([&] {
        try {
            proposal = proposeConversion(gConn(), receipts::sessionContext(), m_search, *amount, targets());
        } catch (const DbError& e) {
            // The error is caught only to note whether the targets were the cause, then rethrown
            // so that runShowingErrors reports it like any other.
            invalidTargets = e.message() == kInvalidFeesAdded;
            throw;
        }
    });
    if (!ok) {
        // Rejected targets are removed so they can be entered afresh; after other errors the list
        // is kept.
        if (invalidTargets)
            setGrid();
        return;
    }
    showProposal(proposal);
    // Stored only after the calculation succeeded and the grids were filled, so Save applies what
    // was last displayed.
    m_proposal = proposal;
}

// Applies the stored proposal and never recalculates it from the boxes. If saving fails the
// proposal is kept, so Save can be pressed again.
bool frmFeesConvert::cmdSave_Click()
{
    if (!m_proposal) {
        msgInfo(QStringLiteral("Nothing to save"));
        return false;
    }
    if (!OpenConnection())
        return false;
    if (!runShowingErrors([&] { saveConversion(gConn(), receipts::sessionContext(), *m_proposal); }))
        return false;
    // a proposal is applied once
    clearProposal();
    emptyGrid(msfReUpdate, {});
    emptyGrid(msfFeesColleciton, {});
    msgInfo(QStringLiteral("Insert Successfully"));
    // Refreshes the fee list after the change. This reads the filter boxes anew, so it also picks
    // up edits made to them since the last search.
    cmdSearch_Click();
    return true;
}

void frmFeesConvert::cmdCancel_Click()
{
    ClearForm();
    cboClass->setFocus(Qt::OtherFocusReason);
}

// Handles Enter in the target amount box and Delete in the target list; everything else goes to
// the base class.
bool frmFeesConvert::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtUpdateFeesAmt && isPlainEnterKey(event)) {
        // Enter is consumed even when the target is refused, so the focus stays in the box after
        // the message.
        addTarget();
        return true;
    }
    if (watched == msfUpdate->view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // Below three rows there is at most the heading and one target, so cutting back to one row
        // empties the list whichever row is current. With more, the current row is removed unless
        // it is the heading.
        if (msfUpdate->rows() < 3)
            msfUpdate->setRows(1);
        else if (msfUpdate->row() >= 1)
            msfUpdate->removeRow(msfUpdate->row());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::feeadjust
