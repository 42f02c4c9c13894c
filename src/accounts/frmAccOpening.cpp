/*
 * Lets the user view and type the opening balances of one account group for the working year.
 * ViewGrid reads the stored lines of the unit named in the combo into the entry grid and adds an
 * empty row for typing; a GridCellEditor floats over that grid and decides where Enter goes next.
 * cmdSave_Click collects the rows as typed and hands them to saveOpenings together with
 * m_loadedUnit, the unit whose rows the grid was filled from. After a save, ClearForm reloads the
 * grid, so what is shown again comes from the database.
 */
#include "accounts/frmAccOpening.h"

#include "accounts/AccountGrids.h"
#include "accounts/LiveRows.h"
#include "accounts/OpeningService.h"
#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/LookupQueries.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "school/SessionContext.h"

namespace vx::accounts {

namespace {

// The order is the column order of the grid, and kOpCols counts the columns. The caption and width
// arrays below are indexed by the same values, so a new column needs an entry at the same place in
// both.
enum OpeningCol { kOpSNo, kOpAcct, kOpName, kOpCredit, kOpDebit, kOpNarration, kOpCols };
const char* const kOpeningCaptions[kOpCols] = {"S.No", "Account ID", "Account Name", "Credit", "Debit", "Narration"};
const int kOpeningWidths[kOpCols] = {700, 1700, 3500, 1500, 1500, 2500};

QString openingAmountText(Money m) { return m.toString(); }

} // namespace

frmAccOpening::frmAccOpening(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAccOpening"));
    setWindowTitle(QStringLiteral("Account Opening"));
    cboCompany = named(new QComboBox(this), "cboCompany");
    cboCompany->setEditable(true);
    cboCompany->lineEdit()->setMaxLength(50); // CompanyName
    cboCompany->setInsertPolicy(QComboBox::NoInsert);
    View = makeButton(this, "View", "View");
    msfEntry = named(new Grid(this), "msfEntry");
    txtAdd = makeEdit(this, "txtAdd");
    msfSearch = named(new Grid(this), "msfSearch");
    cmdSave = makeButton(this, "cmdSave", "Save");
    cmdEdit = makeButton(this, "cmdEdit", "Edit");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* top = new QHBoxLayout;
    top->addWidget(makeLabel(this, "Label1", "Account Group"));
    top->addWidget(cboCompany, 1);
    top->addWidget(View);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdSave, cmdEdit, cmdCancel, cmdPrint, cmdExcel, cmdExit})
        buttons->addWidget(b);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addWidget(msfEntry, 3);
    outer->addWidget(msfSearch, 1);
    outer->addLayout(buttons);

    GridCellEditor::Config cfg;
    cfg.editableCols = {kOpAcct, kOpCredit, kOpDebit, kOpNarration};
    cfg.maxLengths = {{kOpAcct, kAccountIdLength}, {kOpNarration, kNarrationLength}};
    cfg.saveButton = cmdSave;
    cfg.escape = GridCellEditor::EscapeKind::SaveOnly;
    cfg.rebuild = [this] { SetEntryGrid(); };
    cfg.pickList = msfSearch;
    cfg.pickQuery = accountPickQuery({kOpAcct});
    cfg.pickActions[kOpAcct] = pickInto(msfEntry, msfSearch, kOpName, 1, 0);
    // Text that reads as money is rewritten in the form Money prints. Blank or unreadable text is
    // returned as typed, so the user still sees the entry instead of a zero.
    const auto amountFormat = [](const QString& text) {
        const std::optional<Money> m = parseTypedMoney(text);
        return m && !text.trimmed().isEmpty() ? openingAmountText(*m) : text;
    };
    cfg.commitFormats[kOpCredit] = amountFormat;
    cfg.commitFormats[kOpDebit] = amountFormat;
    cfg.enterRoutes[kOpAcct] = [this](const QString& text) { return routeAccount(text); };
    // A credit above zero jumps to Narration and skips Debit, since a line carries one side: 250
    // goes to Narration, while empty, 0 or unreadable text goes to Debit.
    cfg.enterRoutes[kOpCredit] = [](const QString& text) {
        return parseTypedMoney(text).value_or(Money()) > Money() ? int(kOpNarration) : int(kOpDebit);
    };
    // Debit is the last chance for an amount, so Enter stays in the cell until it holds one above
    // zero.
    cfg.enterRoutes[kOpDebit] = [](const QString& text) {
        return parseTypedMoney(text).value_or(Money()) > Money() ? int(kOpNarration) : GridCellEditor::kStay;
    };
    cfg.enterRoutes[kOpNarration] = [](const QString&) { return GridCellEditor::kNextRow; };
    m_editor = new GridCellEditor(msfEntry, txtAdd, cfg, this);

    connect(View, &QPushButton::clicked, this, [this] {
        runShowingErrors([this] {
            ViewGrid();
            editLastRow();
        });
    });
    // Not wrapped in runShowingErrors like its neighbours, because cmdSave_Click does that itself
    // around the steps that need it.
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        runShowingErrors([this] {
            ClearForm();
            editLastRow();
        });
    });
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        runShowingErrors([this] {
            // Text still in the floating editor is not yet in the grid, so it is committed before
            // the grid is printed; the Excel button does the same.
            m_editor->commit();
            ShowPrintDialog(msfEntry, true, true, QString(), QStringLiteral("Arial"), QString(), QStringLiteral("Arial"),
                            QString(), QStringLiteral("Arial"), 100);
        });
    });
    connect(cmdExcel, &QPushButton::clicked, this, [this] {
        runShowingErrors([this] {
            m_editor->commit();
            ExportGridToExcel(msfEntry);
        });
    });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    clsEventHandler* handler = finishWindowLoad(this, msfEntry, {1000, 640});
    // Enter in the cell editor and in the pick list must reach their own handling, such as the
    // enterRoutes above, rather than the window's general Enter handling.
    handler->keepEnterKey(txtAdd);
    handler->keepEnterKey(msfSearch->view());
    ClearForm();
    editLastRow();
}

// Resets the controls, drops a pending cell edit and refills the combo with nothing chosen.
// ViewGrid comes last because it reads the combo text to find the unit to load.
void frmAccOpening::ClearForm()
{
    ClearFormControls(this);
    m_editor->discard();
    FillCompanyCombo(cboCompany);
    cboCompany->setCurrentIndex(-1);
    cboCompany->setEditText(QString());
    ViewGrid();
}

// Sets captions, widths and alignment without removing rows, so it can run over a filled grid; the
// cell editor also uses it as its rebuild step. At least one row below the heading is kept, and
// row 1 gets the number 1 when it has none.
void frmAccOpening::SetEntryGrid()
{
    GridUpdate update(msfEntry);
    msfEntry->setCols(kOpCols);
    for (int c = 0; c < kOpCols; ++c) {
        msfEntry->setTextMatrix(0, c, QString::fromLatin1(kOpeningCaptions[c]));
        msfEntry->setColWidth(c, kOpeningWidths[c]);
    }
    msfEntry->setColAlignment(kOpCredit, Qt::AlignRight | Qt::AlignVCenter);
    msfEntry->setColAlignment(kOpDebit, Qt::AlignRight | Qt::AlignVCenter);
    msfEntry->setRowHeight(0, 350);
    if (msfEntry->rows() < 2)
        msfEntry->setRows(2);
    if (msfEntry->textMatrix(1, kOpSNo).isEmpty())
        msfEntry->setTextMatrix(1, kOpSNo, QStringLiteral("1"));
    FitGridColumns(msfEntry, 14500);
}

// Both database reads come before the grid and m_loadedUnit change. If one throws, the old rows
// stay together with the unit they belong to, though a pending cell edit is already dropped.
void frmAccOpening::ViewGrid()
{
    m_editor->discard();
    const int unit = openingUnit(gConn(), cboCompany->currentText());
    const QList<OpeningLine> lines = loadOpenings(gConn(), unit, workingYear());
    m_loadedUnit = unit;
    GridUpdate update(msfEntry);
    msfEntry->clear();
    msfEntry->setCols(kOpCols);
    // The heading and the empty entry row account for the extra two: 3 stored lines give 5 rows,
    // with the lines in rows 1 to 3 and typing in row 4.
    msfEntry->setRows(int(lines.size()) + 2);
    int r = 1;
    for (const OpeningLine& l : lines) {
        msfEntry->setTextMatrix(r, kOpSNo, QString::number(r));
        msfEntry->setTextMatrix(r, kOpAcct, l.accountId);
        msfEntry->setTextMatrix(r, kOpName, l.accountName);
        msfEntry->setTextMatrix(r, kOpCredit, openingAmountText(l.credit));
        msfEntry->setTextMatrix(r, kOpDebit, openingAmountText(l.debit));
        msfEntry->setTextMatrix(r, kOpNarration, l.narration);
        msfEntry->setRowHeight(r, 350);
        ++r;
    }
    // The loop leaves r one past the last stored line, which is the empty entry row.
    msfEntry->setTextMatrix(r, kOpSNo, QString::number(r));
    msfEntry->setRowHeight(r, 350);
    SetEntryGrid();
}

void frmAccOpening::editLastRow() { m_editor->moveTo(msfEntry->rows() - 1, kOpAcct); }

// Enter on the account cell moves to Credit once confirmAccountCell accepts the account; empty or
// refused text keeps the editor where it is.
int frmAccOpening::routeAccount(const QString& text)
{
    if (text.isEmpty() || !confirmAccountCell(txtAdd, msfEntry, kOpName))
        return GridCellEditor::kStay;
    return kOpCredit;
}

bool frmAccOpening::cmdSave_Click()
{
    // The cell being typed must be in the grid before the rows are read below.
    m_editor->commit();
    QList<OpeningEntry> entries;
    // Rows are passed on as typed, the empty entry row included; nothing is checked or converted
    // here.
    for (int r = 1; r < msfEntry->rows(); ++r)
        entries << OpeningEntry{msfEntry->textMatrix(r, kOpAcct), msfEntry->textMatrix(r, kOpCredit),
                                msfEntry->textMatrix(r, kOpDebit), msfEntry->textMatrix(r, kOpNarration)};
    if (!OpenConnection())
        return false;
    // The service gets both the name now in the combo and the unit loaded into the grid, as the
    // combo can change without a new View.
    if (!runShowingErrors([&] { saveOpenings(gConn(), school::sessionContext(), cboCompany->currentText(), m_loadedUnit, entries); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    // The reload has its own error display: the save is already done, so a failure here does not
    // change the true result.
    runShowingErrors([this] {
        ClearForm();
        editLastRow();
    });
    return true;
}

} // namespace vx::accounts
