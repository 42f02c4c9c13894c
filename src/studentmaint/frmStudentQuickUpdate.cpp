/*
 * Edits one chosen column of the student register in a grid, for the class and section picked in
 * the filter bar and the working year. View turns the chosen name into a column description, lists
 * the students with it and then remembers it in m_column. The cell editor changes the value
 * column, and Save hands the rows with their keys, stored values and shown values to
 * saveQuickUpdate. m_column ties Save to the last successful View: clearing the form or starting a
 * new listing resets it, and without it Save refuses.
 */
#include "studentmaint/frmStudentQuickUpdate.h"

#include "studentmaint/PromotionService.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::studentmaint {

namespace {
// Grid columns in display order. The width and title tables of GridSet are indexed by these
// values, so a new column goes before UpdCount and needs an entry in both tables at the same
// place.
enum UpdCol { UpdSNo, UpdStudentNo, UpdAdmissionNo, UpdName, UpdValue, UpdCount };
}

frmStudentQuickUpdate::frmStudentQuickUpdate(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStudentQuickUpdate"));
    setWindowTitle(QStringLiteral("Student Detail Quick Update"));
    auto* levelHolder = new QWidget(this);
    levelHolder->setMinimumSize(twipsPx(5 * 2175 + 30), twipsPx(900));
    m_levels = new LevelFilterBar(levelHolder, false);
    cboParticulars = named(new QComboBox(this), "cboParticulars");
    cboParticulars->setEditable(true);
    // A name may be typed, but typing adds nothing to the list; cmdView_Click looks the text up
    // and turns down an unknown one.
    cboParticulars->setInsertPolicy(QComboBox::NoInsert);
    cboParticulars->setMinimumWidth(180);
    txtSameValue = makeEdit(this, "txtSameValue");
    txtSameValue->setMaxLength(100);
    chkAdmissionNo = makeCheck(this, "chkAdmissionNo", "Order by Admission No");
    cmdView = makeButton(this, "cmdView", "View");
    msfEntry = named(new Grid(this), "msfEntry");
    msfEntry->setMinimumSize(980, 340);
    // Stays hidden here because it is lent to the GridCellEditor below as its typing box.
    txtAdd = makeEdit(this, "txtAdd");
    txtAdd->hide();
    cmdSave = makeButton(this, "cmdSave", "&Save-F2");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* choice = new QGridLayout;
    choice->addWidget(makeLabel(this, "lblParticulars", "Particulars"), 0, 0);
    choice->addWidget(cboParticulars, 1, 0);
    choice->addWidget(makeLabel(this, "lblSameValue", "Same Value"), 0, 1);
    choice->addWidget(txtSameValue, 1, 1);
    choice->addWidget(chkAdmissionNo, 1, 2);
    choice->addWidget(cmdView, 1, 3);
    choice->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(levelHolder);
    layout->addLayout(choice);
    layout->addWidget(msfEntry, 1);
    layout->addLayout(buttonRow({cmdSave, cmdCancel, cmdExit}));

    GridCellEditor::Config cfg;
    // Just the value column takes input, so the key columns that identify the student stay as
    // listed.
    cfg.editableCols = {UpdValue};
    cfg.enter = GridCellEditor::EnterRule::DownColumn;
    cfg.escape = GridCellEditor::EscapeKind::SaveOnly;
    cfg.deleteRows = false;
    cfg.saveButton = cmdSave;
    m_editor = new GridCellEditor(msfEntry, txtAdd, cfg, this);

    connect(cmdView, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdView_Click(); }); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    ApplyFormStyle(this);
    m_levels->loadCaptions();
    // Must come after the editor is created, since ClearForm starts by calling
    // m_editor->discard().
    runShowingErrors([this] { ClearForm(); });
    m_levels->SetSearchOption();
    auto* handler = new clsEventHandler(this);
    QWidget* first = m_levels->firstCombo();
    handler->ClassInit(this, first ? static_cast<QWidget*>(first) : cboParticulars);
    handler->keepEnterKey(txtAdd);
    auto* f2 = new QShortcut(QKeySequence(Qt::Key_F2), this);
    // F2 fires while the focus is in this form or one of its children, so it does not clash with
    // the same key in another open form.
    f2->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f2, &QShortcut::activated, this, [this] { cmdSave_Click(); });
    resize(1000, 600);
}

// Writes into row 1, so callers size the grid to two rows first. The heading of the value column
// is left blank.
void frmStudentQuickUpdate::GridSet()
{
    static const int widths[UpdCount] = {500, 1700, 2000, 4000, 2000};
    static const char* const titles[UpdCount] = {"SNo", "StudentNo", "AdmissionNo", "StudentName", ""};
    msfEntry->setCols(UpdCount);
    for (int c = 0; c < UpdCount; ++c) {
        msfEntry->setTextMatrix(0, c, QLatin1String(titles[c]));
        msfEntry->setColWidth(c, widths[c]);
        msfEntry->setColAlignment(c, c == UpdSNo ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    msfEntry->setRowHeightMin(400);
    msfEntry->setTextMatrix(1, UpdSNo, QStringLiteral("1"));
    FitGridColumns(msfEntry, 14500);
}

void frmStudentQuickUpdate::ClearForm()
{
    // An open cell edit is dropped before the grid is emptied, so it cannot land in the new blank
    // row.
    m_editor->discard();
    ClearFormControls(this);
    m_levels->fillCombos();
    msfEntry->clear();
    msfEntry->setRows(2);
    GridSet();
    m_column.reset();
    txtAdd->hide();
    cboParticulars->clear();
    for (const QuickUpdateColumn& c : quickUpdateColumns())
        cboParticulars->addItem(QLatin1String(c.name));
    // Adding the first entry to an empty combo selects it; going back to -1 leaves no column
    // chosen until the user picks one.
    cboParticulars->setCurrentIndex(-1);
}

void frmStudentQuickUpdate::cmdView_Click()
{
    const std::optional<QuickUpdateColumn> column = quickUpdateColumn(cboParticulars->currentText());
    if (!column) {
        msgInfo(kInvalidParticulars);
        cboParticulars->setFocus();
        return;
    }
    // Stays unset when the box is empty or the question is answered No; the list is loaded either
    // way. The text is cut to the column's length: with a maxLength of 20, a text of 30 characters
    // gives its first 20.
    std::optional<QString> same;
    if (!txtSameValue->text().isEmpty() && msgAsk(QStringLiteral("Do you want Change the Same Value?")) == QMessageBox::Yes)
        same = txtSameValue->text().left(column->maxLength);
    // Done after the checks, so an unknown column name leaves the present list and its edits
    // alone. The column is reset before the query, so a failing fill cannot leave Save working
    // with the previous one.
    m_editor->discard();
    m_column.reset();
    const BoundSql sql = quickUpdateListSql(*column, m_levels->chosen(LevelClass), m_levels->chosen(LevelSection),
                                            chkAdmissionNo->isChecked(), same, gStudyYearId.toInt());
    if (!FillGridFromSql(msfEntry, sql.sql, sql.values, 400, UpdSNo, 14500, true)) {
        msfEntry->clear();
        msfEntry->setRows(2);
        GridSet();
        return;
    }
    msfEntry->setRows(msfEntry->rows() - 1); // the fill's empty last row
    // From here Save writes to this column, even if another name is picked in the combo before
    // saving.
    m_column = column;
    m_editor->setMaxLength(UpdValue, column->maxLength);
    m_editor->moveTo(1, UpdValue);
}

bool frmStudentQuickUpdate::cmdSave_Click()
{
    // Brings the text still open in the typing box into the grid, otherwise the last cell typed
    // would be missing from the rows read below.
    m_editor->commit();
    QList<QuickUpdateRow> rows;
    for (int r = 1; r < msfEntry->rows(); ++r) {
        // Rows without a key belong to no student, such as the blank row of an empty grid.
        if (!msfEntry->rowKey(r).isValid())
            continue;
        rows.append({msfEntry->rowKey(r).toLongLong(), msfEntry->rowValue(r, QStringLiteral("Stored")).toString(),
                     msfEntry->textMatrix(r, UpdValue)});
    }
    if (!m_column || rows.isEmpty()) {
        msgInfo(kNothingToSave);
        return false;
    }
    if (!OpenConnection())
        return false;
    // On an error the form is left as it is, so the edits are still there for another try.
    if (!runShowingErrors([&] { saveQuickUpdate(gConn(), *m_column, rows, gNetSave); }))
        return false;
    msgInfo(QStringLiteral("Updated"));
    cmdCancel_Click();
    return true;
}

void frmStudentQuickUpdate::cmdCancel_Click()
{
    runShowingErrors([this] { ClearForm(); });
    if (QWidget* first = m_levels->firstCombo())
        first->setFocus();
    else
        cboParticulars->setFocus();
}

} // namespace vx::studentmaint
