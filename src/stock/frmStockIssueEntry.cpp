/*
 * Enters stock issues to a student or another receiver, and reprints or reloads the issues of a
 * day. The issue mode decides where the lines come from: the class's bulk items, the student's
 * pending items, or typing. Filled lines pass through showLines, which keeps the id of a pending
 * line as a hidden value on its row; input() reads it back for saving. A non-empty m_editRefno
 * marks a loaded issue under edit, and both the item checks and the save depend on it. Saving
 * stores the issue first, then requests the bill, then clears the window.
 */
#include "stock/frmStockIssueEntry.h"
#include "stock/StockItemPick.h"

#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/Sql.h"
#include "output/PrintRequest.h"
#include "school/SessionContext.h"
#include "school/StudentSearch.h"
#include "stock/PurchaseService.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/SearchPicker.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::stock {

namespace {

// Name of the value kept on a grid row for the owed line it came from. Writers and the reader in
// input() must use the same key, or the link to the owed line is lost.
const QString kPendKey = QStringLiteral("StockPendid");
constexpr int kIssueRowHeight = 400;

// Gives 0 for an event that is not a key press, which eventFilter takes as the sign to pass it on.
int issueKeyOf(QEvent* e) { return e->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(e)->key() : 0; }

} // namespace

// Creates the widgets, arranges them, and then attaches the editor, the picker and the event
// filters, each of which needs widgets made earlier.
frmStockIssueEntry::frmStockIssueEntry(QWidget* parent)
    : MasterWindow(parent, "frmStockIssueEntry", "Stock Issue Entry")
{
    txtIssueNo = makeEdit(this, "txtIssueNo");
    txtIssueNo->setReadOnly(true);
    DtpIssueDate = makeDate(this, "DtpIssueDate");
    lblClass = makeLabel(this, "lblClass", "Class");
    lblSection = makeLabel(this, "lblSection", "Section");
    cboClass = named(new QComboBox(this), "cboClass");
    cboSection = named(new QComboBox(this), "cboSection");
    for (QComboBox* c : {cboClass, cboSection}) {
        c->setEditable(true);
        // Text typed into the class or section box is used as it stands and is not added to the
        // list.
        c->setInsertPolicy(QComboBox::NoInsert);
    }
    // The four buttons share this box as parent, which makes them exclusive: checking one unchecks
    // the others, so fillLines can test them one after another.
    auto* modes = named(new QGroupBox(QStringLiteral("Issue :"), this), "fraIssue");
    OptBulkIssue = named(new QRadioButton(QStringLiteral("Bulk"), modes), "OptBulkIssue");
    OptPendingIssue = named(new QRadioButton(QStringLiteral("Pending"), modes), "OptPendingIssue");
    OptIndividual = named(new QRadioButton(QStringLiteral("Individual"), modes), "OptIndividual");
    OptOthers = named(new QRadioButton(QStringLiteral("Others"), modes), "OptOthers");
    OptBulkIssue->setChecked(true);
    auto* modeLayout = new QHBoxLayout(modes);
    for (QRadioButton* b : {OptBulkIssue, OptPendingIssue, OptIndividual, OptOthers})
        modeLayout->addWidget(b);
    txtStudentNo = makeEdit(this, "txtStudentNo");
    txtStudentNo->setMaxLength(18);
    txtStudentName = makeEdit(this, "txtStudentName");
    txtStudentName->setReadOnly(true);
    lblClassDet4 = makeLabel(this, "lblClassDet4", "");
    lblClassDet5 = makeLabel(this, "lblClassDet5", "");
    txtOtherDet = makeEdit(this, "txtOtherDet");
    txtOtherDet->setMaxLength(50);

    auto* entryArea = new QWidget(this);
    msfEntry = named(new Grid(entryArea), "msfEntry");
    txtAdd = makeEdit(entryArea, "txtAdd");
    txtAdd->hide();
    auto* entryLayout = new QVBoxLayout(entryArea);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    entryLayout->addWidget(msfEntry);
    msfSearch = named(new Grid(this), "msfSearch");

    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Save, "Save"}, {MasterButton::Cancel, "&Cancel"},
                                              {MasterButton::Edit, "&Edit"}, {MasterButton::Print, "&Print"},
                                              {MasterButton::Excel, "Excel"}, {MasterButton::Exit, "E&xit"}});
    cmdExcel->hide();
    // The panel is a child of entryArea but is not added to its layout, so it can lie over the
    // entry grid. BillView gives it its size each time it opens.
    fraView = named(new QFrame(entryArea), "fraView");
    fraView->setAutoFillBackground(true);
    fraView->setFrameShape(QFrame::Box);
    auto* viewLayout = new QVBoxLayout(fraView);
    viewLayout->setContentsMargins(2, 2, 2, 2);
    viewLayout->addWidget(msfView, 1);
    viewLayout->addWidget(makeLabel(fraView, "lblViewHint", "Print - Press P    Edit - Press E"));
    fraView->hide();

    // the boxes keep room for a name (the student's name box for a long one); the student's class
    // and section have a column of their own
    cboClass->setMinimumContentsLength(12);
    cboSection->setMinimumContentsLength(8);
    for (QComboBox* c : {cboClass, cboSection})
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    txtStudentName->setMinimumWidth(txtStudentName->fontMetrics().horizontalAdvance(QStringLiteral("X").repeated(30)));
    for (QLabel* l : {lblClassDet4, lblClassDet5})
        l->setMinimumWidth(l->fontMetrics().horizontalAdvance(QStringLiteral("SECTION:XXXXXXXX")));
    auto* placement = new QHBoxLayout;
    placement->addWidget(lblClassDet4);
    placement->addWidget(lblClassDet5);
    placement->addStretch(1);
    auto* head = new QGridLayout;
    head->addWidget(makeLabel(this, "lblIssueNo", "No"), 0, 0);
    head->addWidget(txtIssueNo, 0, 1);
    head->addWidget(makeLabel(this, "lblIssueDate", "Date"), 0, 2);
    head->addWidget(DtpIssueDate, 0, 3);
    head->addWidget(lblClass, 0, 4);
    head->addWidget(cboClass, 0, 5);
    head->addWidget(lblSection, 0, 6);
    head->addWidget(cboSection, 0, 7);
    head->addWidget(modes, 1, 0, 1, 8);
    head->addWidget(makeLabel(this, "lblStudentNo", "Student No"), 2, 0);
    head->addWidget(txtStudentNo, 2, 1);
    head->addWidget(makeLabel(this, "lblStudentName", "Student Name"), 2, 2);
    head->addWidget(txtStudentName, 2, 3, 1, 2);
    head->addLayout(placement, 2, 5, 1, 3);
    head->addWidget(makeLabel(this, "lblOtherDet", "Others"), 3, 0);
    head->addWidget(txtOtherDet, 3, 1, 1, 4);
    head->setColumnStretch(3, 1);
    head->setColumnStretch(5, 2);
    head->setColumnStretch(7, 1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(entryArea, 3);
    middle->addWidget(msfSearch, 2);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(head);
    outer->addLayout(middle, 1);
    outer->addLayout(buttons);

    GridCellEditor::Config cfg;
    cfg.editableCols = {kItemId, kQty};
    cfg.rebuild = [this] { GridSetting(); };
    cfg.saveButton = cmdSave;
    cfg.escape = GridCellEditor::EscapeKind::SaveOnly;
    cfg.renumberOnLeave = true;
    cfg.maxLengths = {{kItemId, 9}, {kQty, 9}};
    // Both hooks decide whether Enter accepts the cell. The item hook also fills in the name; the
    // quantity hook reads the item id from the same row, so the id has to be there first.
    cfg.enterHooks[kItemId] = [this](const QString& text) { return confirmItem(text); };
    cfg.enterHooks[kQty] = [this](const QString& text) { return confirmQty(text); };
    // a line typed over is no longer the owed line it was filled from
    cfg.textHooks[kItemId] = [this](int row, const QString&) {
        msfEntry->setRowValue(row, kPendKey, QVariant());
        return true;
    };
    m_editor = new GridCellEditor(msfEntry, txtAdd, cfg, this);

    m_picker = new PickList(msfSearch, this);
    m_picker->attach(
        txtStudentNo,
        [this](const QString& t) {
            school::StudentSearchOptions o;
            o.studyYearId = school::workingYear();
            o.currentOnly = false;
            o.upperName = true;
            o.levelColumns = {1, 2, 3, 4, 5};
            // The list of level names counts from zero, so level 4, the class, sits at index 3 and
            // level 5, the section, at index 4. They carry whatever the two boxes show at the time
            // of the search.
            o.levelNames[3] = cboClass->currentText();
            o.levelNames[4] = cboSection->currentText();
            return school::studentSearchSql(t.toUpper(), o);
        },
        [this](int row) {
            // Column 0 of a result row is the student number and column 1 the name. The focus goes
            // back to the number box, where Enter then runs takeStudent.
            m_picker->setQuietly(txtStudentNo, msfSearch->textMatrix(row, 0));
            txtStudentName->setText(msfSearch->textMatrix(row, 1));
            txtStudentNo->setFocus();
        });
    m_picker->attach(txtOtherDet, otherReceiverSearch);
    // a picked item is no longer the owed line the row was filled from
    StockItemPick(*m_picker, *m_editor, kItemId, [this](int row) { msfEntry->setRowValue(row, kPendKey, QVariant()); });
    // An emptied number takes the name with it, so the name of an earlier student does not stay
    // beside a blank number.
    connect(txtStudentNo, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            txtStudentName->clear();
    });

    for (QWidget* w : std::initializer_list<QWidget*>{txtStudentNo, txtOtherDet, msfView->view()})
        w->installEventFilter(this);
    lblClass->setText(GetAccessSetting(QStringLiteral("ClassName"), QStringLiteral("Class")));
    lblSection->setText(GetAccessSetting(QStringLiteral("SectionName"), QStringLiteral("Section")));
    finishLoad(DtpIssueDate, DtpIssueDate, {1100, 680});
    for (QWidget* w : std::initializer_list<QWidget*>{txtStudentNo, txtOtherDet, txtAdd, msfView->view(), msfSearch->view()})
        eventHandler()->keepEnterKey(w);
}

// Sets up headings, widths and the number of the last row without clearing any lines, so showLines
// and the editor's rebuild can call it on a filled grid.
void frmStockIssueEntry::GridSetting()
{
    GridUpdate update(msfEntry);
    msfEntry->setRowHeightMin(kIssueRowHeight);
    if (msfEntry->rows() < 2)
        msfEntry->setRows(2);
    msfEntry->setCols(kCols);
    msfEntry->setFixedRows(1);
    const char* captions[] = {"S.No", "ItemID", "ItemName", "Qty", "StockPendid"};
    // The width of 0 keeps the StockPendid column out of sight. Captions and widths must both have
    // an entry for each column up to kCols.
    const int widths[] = {500, 1500, 5000, 1500, 0};
    for (int c = 0; c < kCols; ++c) {
        msfEntry->setTextMatrix(0, c, QString::fromLatin1(captions[c]));
        msfEntry->setColWidth(c, widths[c]);
    }
    msfEntry->setColAlignment(kQty, Qt::AlignRight | Qt::AlignVCenter);
    // Row 0 is the heading, so a row's index is also its serial number: with 5 rows the last one
    // is row 4 and gets the number 4.
    msfEntry->setTextMatrix(msfEntry->rows() - 1, kSNo, QString::number(msfEntry->rows() - 1));
    FitGridColumns(msfEntry, 14500);
}

// Returns the window to a new issue dated today. The cell editor is discarded before the grid is
// cleared, so that no open edit is left over a row that is gone.
void frmStockIssueEntry::ClearForm()
{
    ClearFormControls(this);
    m_editor->discard();
    msfEntry->clear();
    msfEntry->setRows(2);
    GridSetting();
    m_picker->clear();
    DtpIssueDate->setDate(QDate::currentDate());
    lblClassDet4->clear();
    lblClassDet5->clear();
    // An empty reference ends edit mode; without this the next save would carry the reference of
    // the issue loaded before.
    m_editRefno.clear();
    fraView->hide();
    // Shows the number after the stored one: a setting of 41 gives 42, and a setting that is not
    // there falls back to 0 and gives 1. After a save, cmdSave_Click replaces it with the number
    // that saveStockIssue returned.
    txtIssueNo->setText(QString::number(leadingNumber(GetAccessSetting(QStringLiteral("StockIssueNo"), QStringLiteral("0"))) + 1));
    FillComboFromGroup(4, cboClass);
    FillComboFromGroup(5, cboSection);
    // Blanked after the fill, so that no class or section narrows the student search until one is
    // chosen.
    cboClass->setEditText(QString());
    cboSection->setEditText(QString());
}

// Replaces all lines of the grid with the given ones; lines typed before are lost.
void frmStockIssueEntry::showLines(const QList<IssueLineRow>& rows)
{
    m_editor->discard();
    GridUpdate update(msfEntry);
    msfEntry->clear();
    // One row for the headings and one blank row for further typing: 3 lines make 5 rows, with the
    // lines in rows 1 to 3 and row 4 free. GridSetting numbers the free row at the end.
    msfEntry->setRows(int(rows.size()) + 2);
    for (int i = 0; i < rows.size(); ++i) {
        const int r = i + 1;
        msfEntry->setTextMatrix(r, kSNo, QString::number(r));
        msfEntry->setTextMatrix(r, kItemId, QString::number(rows.at(i).itemId));
        msfEntry->setTextMatrix(r, kItemName, rows.at(i).itemName);
        msfEntry->setTextMatrix(r, kQty, QString::number(rows.at(i).qty));
        // Only a line that came from an owed one gets the value. For the others input() reads an
        // invalid QVariant, which converts to 0.
        if (rows.at(i).stockPendId > 0)
            msfEntry->setRowValue(r, kPendKey, rows.at(i).stockPendId);
    }
    GridSetting();
}

// Bulk and Pending replace the lines; in the other two modes the grid keeps what it holds. In each
// mode the cursor ends in the item column of the last row, ready for the next item.
void frmStockIssueEntry::fillLines()
{
    if (OptBulkIssue->isChecked())
        showLines(bulkItems(cboClass->currentText()));
    else if (OptPendingIssue->isChecked())
        showLines(pendingItems(leadingNumber(txtStudentNo->text()), school::workingYear()));
    m_editor->moveTo(msfEntry->rows() - 1, kItemId);
}

// Runs on Enter in the student number box. The lines are filled first, which in Pending mode
// already uses the typed number, and then the student is looked up for the working year to show
// name, class and section.
void frmStockIssueEntry::takeStudent()
{
    fillLines();
    const std::optional<IssueStudent> s = findIssueStudent(leadingNumber(txtStudentNo->text()), school::workingYear());
    if (!s) {
        msgInfo(QStringLiteral("Please Select Valid Student No"));
        return;
    }
    txtStudentName->setText(s->name);
    // A level that is not shown leaves its label empty, without even the prefix.
    lblClassDet4->setText(levelShown(4) ? QStringLiteral("CLASS:") + s->className : QString());
    lblClassDet5->setText(levelShown(5) ? QStringLiteral("SECTION:") + s->sectionName : QString());
}

// Checks the item alone, so it asks with quantity 0; confirmQty asks again with the real one. The
// last argument is true for a new issue and false while a loaded one is edited.
bool frmStockIssueEntry::confirmItem(const QString& text)
{
    std::optional<IssueLineRow> item;
    if (!runShowingErrors([&] { item = issuableItem(leadingNumber(text), 0, !editMode()); }))
        return false;
    if (!item) {
        msgInfo(kValidStockProduct);
        return false;
    }
    msfEntry->setTextMatrix(msfEntry->row(), kItemName, item->itemName);
    return true;
}

// Refuses a quantity of 0 without a message and before any query. Otherwise it asks for the row's
// item again with the typed quantity: 5 typed beside item 12 asks whether 5 of item 12 can be
// issued.
bool frmStockIssueEntry::confirmQty(const QString& text)
{
    const qint64 qty = leadingNumber(text);
    if (qty == 0)
        return false;
    std::optional<IssueLineRow> item;
    const qint64 itemId = leadingNumber(msfEntry->textMatrix(msfEntry->row(), kItemId));
    if (!runShowingErrors([&] { item = issuableItem(itemId, qty, !editMode()); }))
        return false;
    if (!item) {
        msgInfo(kValidStockProduct);
        return false;
    }
    return true;
}

// Collects the window's contents without changing anything. An empty editRefno means a new issue.
IssueInput frmStockIssueEntry::input() const
{
    IssueInput in;
    in.issueDate = DtpIssueDate->date();
    in.studentNo = leadingNumber(txtStudentNo->text());
    in.otherDet = txtOtherDet->text();
    in.editRefno = m_editRefno;
    for (int r = 1; r < msfEntry->rows(); ++r) {
        // A row is skipped only when both id and quantity are blank. A half-filled row, such as a
        // quantity without an item, is passed on to saveStockIssue and not dropped silently.
        if (msfEntry->textMatrix(r, kItemId).trimmed().isEmpty() && msfEntry->textMatrix(r, kQty).trimmed().isEmpty())
            continue;
        in.lines << IssueLineInput{int(leadingNumber(msfEntry->textMatrix(r, kSNo))),
                                   leadingNumber(msfEntry->textMatrix(r, kItemId)), msfEntry->textMatrix(r, kQty),
                                   msfEntry->rowValue(r, kPendKey).toLongLong()};
    }
    return in;
}

// Returns false, with the entry left as it was, when the connection or the save fails. Once the
// issue is stored it returns true, whatever happens to the print request or the clearing, so that
// the caller does not treat a stored issue as unsaved.
bool frmStockIssueEntry::cmdSave_Click()
{
    // Must come before input(), which reads the cells and not the floating editor.
    m_editor->commit();
    if (!OpenConnection())
        return false;
    const IssueInput in = input();
    IssueSaved saved;
    if (!runShowingErrors([&] { saved = saveStockIssue(school::sessionContext(), in); }))
        return false;
    txtIssueNo->setText(QString::number(saved.issueNo));
    // the issue is saved: a failed request is shown and the window clears all the same
    try {
        // Sent before ClearForm, because the bill still needs the student number from its box.
        submitPrintRequest(issueBillRequest(saved.tranRefno, in.issueDate, txtStudentNo->text(), school::workingYear()));
    } catch (const PrintRequestError& e) {
        msgInfo(QString::fromUtf8(e.what()));
    }
    runShowingErrors([this] {
        ClearForm();
        txtIssueNo->setFocus();
    });
    return true;
}

// Shows the issues of the chosen date over the entry grid. A failed fill or a grid of two rows or
// fewer hides the panel and leaves the entry lines alone.
void frmStockIssueEntry::BillView()
{
    m_editor->commit();
    const BoundSql day = stockIssueDayList(DtpIssueDate->date(), school::workingYear());
    if (!FillGridFromSql(msfView, day.sql, day.values, kIssueRowHeight, -1, 0, false) || msfView->rows() <= 2) {
        fraView->hide();
        return;
    }
    FitGridColumns(msfView, 14500);
    // The floating editor belongs to the grid about to be covered, so it is put away before the
    // panel opens.
    m_editor->discard();
    QWidget* area = msfEntry->parentWidget();
    fraView->setGeometry(0, 0, area->width(), area->height());
    fraView->show();
    fraView->raise();
    // Puts the current cell on the first row below the headings, so that P and E have a row to act
    // on at once.
    msfView->setCurrentCell(1, 1);
    msfView->view()->setFocus();
}

// Requests the bill again for the row under the cursor, with the issue date taken from the date
// box and no student number.
void frmStockIssueEntry::reprint()
{
    const QVariant key = currentRowKey();
    if (!key.isValid())
        return;
    try {
        submitPrintRequest(issueBillRequest(key.toString(), DtpIssueDate->date(), QString(), school::workingYear()));
    } catch (const PrintRequestError& e) {
        // Rethrown as a DbError so that the runShowingErrors call in eventFilter shows it like a
        // database error.
        throw DbError(QString::fromUtf8(e.what()));
    }
}

// Loads the issue under the cursor for editing. The checks come before the first change to the
// window, so an issue that is refused or not found leaves the entered lines in place.
void frmStockIssueEntry::loadIssue()
{
    const QVariant key = currentRowKey();
    if (!key.isValid())
        return;
    // An issue made by a fee receipt is not edited here; the user is told to cancel the receipt,
    // and the day list stays open.
    if (issuedByFeeReceipt(key.toString())) {
        msgInfo(QStringLiteral("Cancel the Fees Receipt instead"));
        return;
    }
    const std::optional<LoadedIssue> issue = loadStockIssue(key.toString());
    if (!issue) {
        GridSetting();
        return;
    }
    showLines(issue->lines);
    txtIssueNo->setText(QString::number(issue->issueNo));
    DtpIssueDate->setDate(issue->issueDate);
    m_picker->setQuietly(txtStudentNo, QString::number(issue->studentNo));
    txtStudentName->setText(issue->studentName);
    // From here on the window is in edit mode: the item checks pass false as their last argument,
    // and the next save carries this reference.
    m_editRefno = issue->tranRefno;
    fraView->hide();
    m_editor->moveTo(msfEntry->rows() - 1, kItemId);
}

// Handles the keys of the student box, the other receiver box and the day list. Keys not dealt
// with here go to the base class.
bool frmStockIssueEntry::eventFilter(QObject* watched, QEvent* event)
{
    // In Others mode the student box hands its focus to the receiver box. Returning false lets the
    // student box still process its own focus event.
    if (watched == txtStudentNo && event->type() == QEvent::FocusIn && OptOthers->isChecked()) {
        txtOtherDet->setFocus();
        return false;
    }
    const int key = issueKeyOf(event);
    if (key == 0)
        return MasterWindow::eventFilter(watched, event);
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (watched == msfView->view()) {
        if (key == Qt::Key_P) {
            runShowingErrors([this] { reprint(); });
            return true;
        }
        if (key == Qt::Key_E) {
            runShowingErrors([this] { loadIssue(); });
            return true;
        }
        // Closes the day list without loading anything and returns to the last entry row.
        if (key == Qt::Key_Escape) {
            fraView->hide();
            m_editor->moveTo(msfEntry->rows() - 1, kItemId);
            return true;
        }
    }
    if (watched == txtStudentNo && enter) {
        runShowingErrors([this] { takeStudent(); });
        return true;
    }
    // Another receiver has no student to look up, so Enter here only fills the lines for the
    // chosen mode.
    if (watched == txtOtherDet && enter) {
        runShowingErrors([this] { fillLines(); });
        return true;
    }
    return MasterWindow::eventFilter(watched, event);
}

} // namespace vx::stock
