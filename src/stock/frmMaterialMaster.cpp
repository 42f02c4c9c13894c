/*
 * Runs a window of four tabs: a material kind with its units, the write-off or service issue of
 * one unit, the return of units from service, and the list of held units. A save looks at the open
 * tab, copies its fields into an input value and hands that to the matching service function, then
 * clears the form and reads the lists again. Editing a row of the held list loads its whole kind
 * into the first tab and sets m_editId, which makes the next save an edit until ClearForm sets it
 * back to 0.
 */
#include "stock/frmMaterialMaster.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Rights.h"
#include "db/Sql.h"
#include "school/SessionContext.h"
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

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vx::stock {

namespace {

// Key of the row value that marks a unit read from the database: cmdEdit_Click sets it, and the
// editor's hook on the number column reads it.
const QString kLoaded = QStringLiteral("loaded");
const QString kInserted = QStringLiteral("Insert Successfully");
constexpr int kEntryRowHeight = 400;

// The id of the entry the picker's text names; 0 when the text is not an entry of its list.
qint64 chosenId(const QComboBox* c)
{
    // In an editable combo the index can stay on an entry while other text is typed over it, so
    // index and text have to agree before the id counts.
    const int i = c->currentIndex();
    if (i < 0 || c->itemText(i) != c->currentText() || c->currentText().isEmpty())
        return 0;
    return c->itemData(i).toLongLong();
}

// The box is editable so that text can be typed, but NoInsert keeps Enter from adding that text to
// the list as an entry without an id.
QComboBox* makePicker(QWidget* owner, const char* name)
{
    auto* c = named(new QComboBox(owner), name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

} // namespace

frmMaterialMaster::frmMaterialMaster(QWidget* parent)
    : ListMasterWindow(parent, "frmMaterialMaster", "Material Master Details")
{
    SSTMaterialMaster = named(new QTabWidget(this), "SSTMaterialMaster");

    // tab 0: a kind and its units
    auto* kindPage = new QWidget(SSTMaterialMaster);
    txtMatID = makeEdit(kindPage, "txtMatID");
    // For display only: a save takes the id from m_editId and not from this box.
    txtMatID->setEnabled(false);
    txtMatMasterName = makeEdit(kindPage, "txtMatMasterName");
    txtMatHeadName = makeEdit(kindPage, "txtMatHeadName");
    txtMatDeptName = makeEdit(kindPage, "txtMatDeptName");
    txtMatSupplierName = makeEdit(kindPage, "txtMatSupplierName");
    for (QLineEdit* e : {txtMatMasterName, txtMatHeadName, txtMatDeptName, txtMatSupplierName})
        e->setMaxLength(50);
    msfSearch = named(new Grid(kindPage), "msfSearch");
    auto* entryArea = new QWidget(kindPage);
    msfEntry = named(new Grid(entryArea), "msfEntry");
    // This box and the date box below stay out of the layout, because the cell editor lays them
    // over the cell being edited. They share the grid's parent for that reason.
    txtAdd = makeEdit(entryArea, "txtAdd");
    txtAdd->hide();
    DtpDate = makeDate(entryArea, "DtpDate");
    DtpDate->hide();
    auto* entryLayout = new QVBoxLayout(entryArea);
    entryLayout->setContentsMargins(0, 0, 0, 0);
    entryLayout->addWidget(msfEntry);
    auto* kindGrid = new QGridLayout(kindPage);
    kindGrid->addWidget(makeLabel(kindPage, "lblMatID", "Material ID"), 0, 0);
    kindGrid->addWidget(txtMatID, 0, 1);
    kindGrid->addWidget(makeLabel(kindPage, "lblMatMasterName", "Material Name"), 1, 0);
    kindGrid->addWidget(txtMatMasterName, 1, 1);
    kindGrid->addWidget(makeLabel(kindPage, "lblMatHeadName", "Head Name"), 2, 0);
    kindGrid->addWidget(txtMatHeadName, 2, 1);
    kindGrid->addWidget(makeLabel(kindPage, "lblMatDeptName", "Department"), 3, 0);
    kindGrid->addWidget(txtMatDeptName, 3, 1);
    kindGrid->addWidget(makeLabel(kindPage, "lblMatSupplierName", "Supplier Name"), 4, 0);
    kindGrid->addWidget(txtMatSupplierName, 4, 1);
    kindGrid->addWidget(msfSearch, 0, 2, 5, 1);
    kindGrid->addWidget(entryArea, 5, 0, 1, 3);
    kindGrid->setColumnStretch(1, 1);
    kindGrid->setColumnStretch(2, 1);
    kindGrid->setRowStretch(5, 1);
    SSTMaterialMaster->addTab(kindPage, QStringLiteral("Material Master"));

    // tab 1: write-off or service issue of one unit
    auto* issuePage = new QWidget(SSTMaterialMaster);
    txtIssueNo = makeEdit(issuePage, "txtIssueNo");
    txtIssueNo->setReadOnly(true);
    DtpIssueDate = makeDate(issuePage, "DtpIssueDate");
    cboMatHeadName = makePicker(issuePage, "cboMatHeadName");
    cboMatDeptName = makePicker(issuePage, "cboMatDeptName");
    cboMatLocationName = makePicker(issuePage, "cboMatLocationName");
    cboMatMasterName = makePicker(issuePage, "cboMatMasterName");
    cboMatNo = makePicker(issuePage, "cboMatNo");
    auto* kinds = named(new QGroupBox(issuePage), "fraType");
    OptDemage = named(new QRadioButton(QStringLiteral("Demage"), kinds), "OptDemage");
    OptWastage = named(new QRadioButton(QStringLiteral("Wastage"), kinds), "OptWastage");
    OptService = named(new QRadioButton(QStringLiteral("Service"), kinds), "OptService");
    auto* kindsLayout = new QHBoxLayout(kinds);
    for (QRadioButton* b : {OptDemage, OptWastage, OptService})
        kindsLayout->addWidget(b);
    txtRemarks = makeEdit(issuePage, "txtRemarks");
    txtRemarks->setMaxLength(50);
    DtpDueDate = makeDate(issuePage, "DtpDueDate");
    auto* issueGrid = new QGridLayout(issuePage);
    // The rows appear in this order; a null caption leaves the label out, as the group box of
    // option buttons needs none.
    const std::pair<const char*, QWidget*> issueFields[] = {
        {"Issue No", txtIssueNo},        {"Issue Date", DtpIssueDate},        {"Head Name", cboMatHeadName},
        {"Department", cboMatDeptName},  {"Location", cboMatLocationName},     {"Material Name", cboMatMasterName},
        {"Mat. No", cboMatNo},           {nullptr, kinds},                     {"Particulars", txtRemarks},
        {"Due Date", DtpDueDate}};
    int r = 0;
    for (const auto& [caption, field] : issueFields) {
        if (caption)
            issueGrid->addWidget(new QLabel(QString::fromLatin1(caption), issuePage), r, 0);
        issueGrid->addWidget(field, r, 1);
        ++r;
    }
    issueGrid->setColumnStretch(2, 1);
    issueGrid->setRowStretch(r, 1);
    SSTMaterialMaster->addTab(issuePage, QStringLiteral("Material Demage / Wastage / Issued"));

    // tab 2: units back from service
    auto* returnPage = new QWidget(SSTMaterialMaster);
    txtRecpNo = makeEdit(returnPage, "txtRecpNo");
    txtRecpNo->setReadOnly(true);
    dtpRecpDate = makeDate(returnPage, "dtpRecpDate");
    cmdView = makeButton(returnPage, "cmdView", "View");
    msfPendingServiceList = named(new Grid(returnPage), "msfPendingServiceList");
    auto* returnGrid = new QGridLayout(returnPage);
    returnGrid->addWidget(makeLabel(returnPage, "lblRecpNo", "Receipt No"), 0, 0);
    returnGrid->addWidget(txtRecpNo, 0, 1);
    returnGrid->addWidget(makeLabel(returnPage, "lblRecpDate", "Receipt Date"), 0, 2);
    returnGrid->addWidget(dtpRecpDate, 0, 3);
    returnGrid->addWidget(cmdView, 0, 4);
    returnGrid->addWidget(msfPendingServiceList, 1, 0, 1, 6);
    returnGrid->setColumnStretch(5, 1);
    returnGrid->setRowStretch(1, 1);
    SSTMaterialMaster->addTab(returnPage, QStringLiteral("Service Stock Return"));

    // Has to come before bindKeys and the editor's configuration, which both take the buttons.
    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Save, "&Save - F2"}, {MasterButton::Edit, "E&dit - F3"},
                                              {MasterButton::Cancel, "&Cancel-F4"}, {MasterButton::Print, "&Print-F5"},
                                              {MasterButton::Excel, "&Excel-F11"}, {MasterButton::Exit, "E&xit-F12"}});
    // tab 3: the held units
    auto* viewPage = new QWidget(SSTMaterialMaster);
    msfView->setParent(viewPage);
    msfView->setToolTip(QStringLiteral("Press Enter to Edit"));
    auto* viewLayout = new QVBoxLayout(viewPage);
    viewLayout->addWidget(msfView);
    SSTMaterialMaster->addTab(viewPage, QStringLiteral("View"));

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(SSTMaterialMaster, 1);
    outer->addLayout(buttons);
    bindKeys(this, {{Qt::Key_F2, cmdSave}, {Qt::Key_F3, cmdEdit}, {Qt::Key_F4, cmdCancel}, {Qt::Key_F12, cmdExit}});

    GridCellEditor::Config cfg;
    // The serial number column is left out, as GridSetting numbers the rows itself.
    cfg.editableCols = {kMatNo, kRemarks, kCost, kPurNo, kPurDate, kWarranty, kWarDate, kLocation, kIncharge};
    cfg.rebuild = [this] { GridSetting(); };
    cfg.saveButton = cmdSave;
    cfg.escape = GridCellEditor::EscapeKind::SaveOnly;
    cfg.maxLengths = {{kMatNo, 20}, {kRemarks, 50}, {kCost, 16}, {kPurNo, 15},
                      {kWarranty, 1}, {kLocation, 50}, {kIncharge, 50}};
    // Small letters are let through here and turned into capitals by kindInput, so the service
    // gets Y or N.
    cfg.filters[kWarranty] = GridCellEditor::acceptOnly(QStringLiteral("YNyn"));
    cfg.dateCols = {kPurDate, kWarDate};
    cfg.dateEditor = DtpDate;
    // a new unit is offered the previous unit's details, never its number
    cfg.aboveCols = {kRemarks, kCost, kPurNo, kPurDate, kWarranty, kWarDate, kLocation, kIncharge};
    // a loaded unit keeps its number: a changed one would be a second unit
    cfg.textHooks[kMatNo] = [this](int row, const QString&) { return !msfEntry->rowValue(row, kLoaded).toBool(); };
    m_editor = new GridCellEditor(msfEntry, txtAdd, cfg, this);

    m_picker = new PickList(msfSearch, this);
    // Each name box searches its own table; table is captured by value, since the loop variable is
    // gone when the search runs.
    const std::pair<QLineEdit*, MatName> nameBoxes[] = {{txtMatMasterName, MatName::Material},
                                                        {txtMatHeadName, MatName::Head},
                                                        {txtMatDeptName, MatName::Dept},
                                                        {txtMatSupplierName, MatName::Supplier}};
    for (const auto& [box, table] : nameBoxes)
        m_picker->attach(box, [table](const QString& t) { return matNameSearch(table, t); });
    // One text box edits all text cells of the grid, so the open column decides which table is
    // searched; columns other than location and incharge get a query without rows.
    m_picker->attach(
        txtAdd,
        [this](const QString& t) {
            const int col = m_editor->openCol();
            if (col == kLocation || col == kIncharge)
                return matNameSearch(col == kLocation ? MatName::Location : MatName::Incharge, t);
            return BoundSql{QStringLiteral("select 0 where false"), {}};
        },
        [this](int row) {
            const QString name = msfSearch->textMatrix(row, 0);
            const int col = m_editor->openCol();
            // The editor may have no open cell by the time a pick arrives; the name then goes to
            // the location column. Row 0 is the heading, so the lowest row is 1.
            m_editor->moveTo(qMax(1, msfEntry->row()), col > 0 ? col : kLocation);
            m_picker->setQuietly(txtAdd, name);
            txtAdd->setFocus();
        });

    // a picker changed: those below it no longer follow
    const QList<QComboBox*> pickers{cboMatHeadName, cboMatDeptName, cboMatLocationName, cboMatMasterName, cboMatNo};
    for (int i = 0; i < pickers.size(); ++i) {
        // A new department, at index 1, empties location, material and number but leaves the head
        // alone. The blocker keeps each emptied picker from starting the same clearing again for
        // those below it.
        connect(pickers.at(i), &QComboBox::currentTextChanged, this, [pickers, i] {
            for (int j = i + 1; j < pickers.size(); ++j) {
                QSignalBlocker block(pickers.at(j));
                pickers.at(j)->clear();
            }
        });
        // The head picker depends on no other and is filled by ClearForm; the rest are filled when
        // they get the focus, which eventFilter has to see.
        if (i > 0)
            pickers.at(i)->installEventFilter(this);
    }
    connect(cmdView, &QPushButton::clicked, this, [this] { runShowingErrors([this] { viewPending(); }); });
    for (QWidget* w : std::initializer_list<QWidget*>{SSTMaterialMaster->tabBar(), msfView->view(), msfPendingServiceList->view(),
                                                      txtMatSupplierName})
        w->installEventFilter(this);

    finishLoad(SSTMaterialMaster, txtMatMasterName, {1100, 660});
    // Enter has a meaning of its own on these, such as editing a row or jumping to Save, so the
    // window's general key handler has to leave it to them.
    for (QWidget* w : std::initializer_list<QWidget*>{SSTMaterialMaster->tabBar(), txtAdd, DtpDate, msfSearch->view(),
                                                      msfView->view(), txtMatSupplierName, cboMatNo})
        eventHandler()->keepEnterKey(w);
    SSTMaterialMaster->setCurrentIndex(kViewTab);
}

// Sets headings, widths and serial numbers without touching the other cells, so it can run after a
// load and again as the cell editor's rebuild step. The captions and widths follow the column
// constants: a new column needs an entry in both arrays, or the loop up to kCols reads past their
// end.
void frmMaterialMaster::GridSetting()
{
    GridUpdate update(msfEntry);
    msfEntry->setRowHeightMin(kEntryRowHeight);
    if (msfEntry->rows() < 2)
        msfEntry->setRows(2);
    msfEntry->setCols(kCols);
    msfEntry->setFixedRows(1);
    const char* captions[] = {"S.No",         "Mat.No",    "Remarks",  "Cost",       "Pur.No",
                              "Pur.Date",     "Warranty Y/N", "War. Date", "Location", "Incharge By"};
    const int widths[] = {500, 1500, 2500, 1500, 1000, 1500, 1500, 1200, 1500, 1500};
    for (int c = 0; c < kCols; ++c) {
        msfEntry->setTextMatrix(0, c, QString::fromLatin1(captions[c]));
        msfEntry->setColWidth(c, widths[c]);
    }
    msfEntry->setColAlignment(kCost, Qt::AlignRight | Qt::AlignVCenter);
    for (int row = 1; row < msfEntry->rows(); ++row)
        msfEntry->setTextMatrix(row, kSNo, QString::number(row));
    FitGridColumns(msfEntry, 14500);
}

void frmMaterialMaster::ClearForm()
{
    // Comes first, since it would otherwise wipe the dates and numbers set further down. The open
    // cell is then discarded before the grid is emptied, so its text does not end up in the new
    // blank row.
    ClearFormControls(this);
    m_editor->discard();
    msfEntry->clear();
    msfEntry->setRows(2);
    GridSetting();
    m_picker->clear();
    for (QDateEdit* d : {DtpIssueDate, DtpDueDate, dtpRecpDate})
        d->setDate(QDate::currentDate());
    for (QRadioButton* b : {OptDemage, OptWastage, OptService}) {
        // A button in an exclusive group cannot be unchecked by code while it is the checked one,
        // so the rule is lifted for a moment. With none checked, writeOffInput reports the kind
        // Issued.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    // The three numbers are proposals for the user to see; no save reads them back from the boxes.
    txtMatID->setText(QString::number(proposeKindId(gConn())));
    txtIssueNo->setText(QString::number(proposeWriteOffNo(gConn())));
    txtRecpNo->setText(QString::number(proposeReturnNo()));
    {
        // Filling the list changes the current text, which would set off the clearing of the lower
        // pickers; they are emptied explicitly below instead.
        QSignalBlocker block(cboMatHeadName);
        const BoundSql heads = headPicker();
        QSqlQuery q = runQuery(heads.sql, heads.values);
        FillComboFromRecordset(cboMatHeadName, q, 0, 1);
    }
    for (QComboBox* c : {cboMatDeptName, cboMatLocationName, cboMatMasterName, cboMatNo})
        c->clear();
    m_editId = 0;
    ViewGrid();
}

void frmMaterialMaster::ViewGrid()
{
    const BoundSql list = heldUnitList();
    if (!FillGridFromSql(msfView, list.sql, list.values, kEntryRowHeight, -1, 14500, false) || msfView->rows() < 2)
        return;
    // rows banded by head
    const QColor band(201, 239, 232);
    // The colour changes whenever column 1 differs from the row above: heads A, A, B, C give
    // coloured, coloured, plain, coloured. The query therefore has to deliver the units of one
    // head together.
    bool plain = false;
    for (int row = 1; row < msfView->rows(); ++row) {
        // A row without a key stands for no unit, so the banding ends there.
        if (msfView->rowKey(row).isNull())
            break;
        if (row > 1 && msfView->textMatrix(row, 1) != msfView->textMatrix(row - 1, 1))
            plain = !plain;
        if (!plain)
            msfView->setRowBackColor(row, band);
    }
}

// Text that is not an entry of its picker's list counts as 0, the same as an empty picker.
MatPickFilter frmMaterialMaster::pickFilter() const
{
    return {chosenId(cboMatHeadName), chosenId(cboMatDeptName), chosenId(cboMatLocationName), chosenId(cboMatMasterName)};
}

void frmMaterialMaster::fillPicker(QComboBox* picker)
{
    // The filter is read before the list is refilled, so it rests on what the pickers hold at this
    // moment.
    const MatPickFilter f = pickFilter();
    const BoundSql s = picker == cboMatDeptName       ? deptPicker(f)
                       : picker == cboMatLocationName ? locationPicker(f)
                       : picker == cboMatMasterName   ? materialPicker(f)
                       : picker == cboMatNo           ? unitPicker(f)
                                                      : headPicker();
    // Refilling disturbs the picker's text for a moment. Without the blocker, merely moving the
    // focus into a picker would empty all those below it.
    QSignalBlocker block(picker);
    RefillComboKeepingText(picker, [&] {
        QSqlQuery q = runQuery(s.sql, s.values);
        FillComboFromRecordset(picker, q, 0, 1);
    });
}

MatKindInput frmMaterialMaster::kindInput() const
{
    MatKindInput in;
    in.editId = m_editId;
    in.material = txtMatMasterName->text();
    in.head = txtMatHeadName->text();
    in.dept = txtMatDeptName->text();
    in.supplier = txtMatSupplierName->text();
    for (int row = 1; row < msfEntry->rows(); ++row) {
        // The material number decides whether a row is a unit: a row without one is left out, even
        // if its other cells are filled.
        if (msfEntry->textMatrix(row, kMatNo).trimmed().isEmpty())
            continue;
        MatUnitInput u;
        // The grid row is kept, not the place in the list: with rows 1 and 3 filled, the second
        // unit still carries 3.
        u.row = row;
        // The pointers stand in column order starting at kMatNo, so column c goes to cells[c -
        // kMatNo]. cmdEdit_Click writes the cells back through an array of the same order, and the
        // two have to change together.
        QString* cells[] = {&u.matNo, &u.remarks, &u.cost, &u.purNo, &u.purDate, &u.warranty, &u.warrantyDate, &u.location, &u.incharge};
        for (int c = kMatNo; c < kCols; ++c)
            *cells[c - kMatNo] = msfEntry->textMatrix(row, c);
        u.warranty = u.warranty.toUpper();
        in.units << u;
    }
    return in;
}

WriteOffInput frmMaterialMaster::writeOffInput() const
{
    WriteOffInput in;
    in.kind = OptDemage->isChecked()    ? WriteOff::Damage
              : OptWastage->isChecked() ? WriteOff::Wastage
              : OptService->isChecked() ? WriteOff::Service
                                        : WriteOff::Issued;
    // The entries of the number picker carry the id of the kind, so a unit is named by that id
    // together with its number text. When the text is not in the list, both stay empty and the
    // service gets 0 and no number.
    in.kindId = chosenId(cboMatNo);
    in.matNo = in.kindId ? cboMatNo->currentText() : QString();
    in.issueDate = DtpIssueDate->date();
    in.dueDate = DtpDueDate->date();
    in.remarks = txtRemarks->text();
    return in;
}

// Returns true only after a completed save. The input is gathered first and captured by value, so
// the actual save works on a fixed copy of the form.
bool frmMaterialMaster::cmdSave_Click()
{
    const int tab = SSTMaterialMaster->currentIndex();
    if (tab == kViewTab)
        return false;
    QWidget* next = nullptr;
    std::function<void()> save;
    if (tab == kKindTab) {
        // Brings the text of a cell still open into the grid; kindInput reads only the grid and
        // would miss it.
        m_editor->commit();
        if (txtMatMasterName->text().isEmpty()) {
            msgInfo(QStringLiteral("Please Enter Master Name"));
            txtMatMasterName->setFocus();
            return false;
        }
        const MatKindInput in = kindInput();
        save = [in] { saveMaterialKind(gConn(), school::sessionContext(), in); };
        next = txtMatMasterName;
    } else if (tab == kIssueTab) {
        const WriteOffInput in = writeOffInput();
        save = [in] { saveWriteOff(gConn(), school::sessionContext(), in); };
        next = DtpIssueDate;
    } else {
        QStringList marked;
        // The last column holds the mark that markPending sets. The row's key is collected, not
        // its visible text.
        for (int row = 1; row < msfPendingServiceList->rows(); ++row)
            if (msfPendingServiceList->textMatrix(row, msfPendingServiceList->cols() - 1) == QLatin1String("Y"))
                marked << msfPendingServiceList->rowKey(row).toString();
        const QDate day = dtpRecpDate->date();
        save = [marked, day] { saveServiceReturn(gConn(), school::sessionContext(), marked, day); };
        next = dtpRecpDate;
    }
    // On a failure the form stays as typed, so the user can correct it and save again.
    if (!OpenConnection() || !runShowingErrors(save))
        return false;
    msgInfo(kInserted);
    // Runs apart from the save, which is already done by now: an error while reading the lists
    // again is shown, but the result is still true.
    runShowingErrors([&] {
        ClearForm();
        if (tab == kReturnTab)
            viewPending();
    });
    next->setFocus();
    return true;
}

void frmMaterialMaster::cmdEdit_Click()
{
    if (!gCanEdit) {
        msgInfo(QStringLiteral("Access Denied"));
        return;
    }
    if (SSTMaterialMaster->currentIndex() != kViewTab)
        return;
    // The key is the id of the kind, so all the units loaded for that kind come into the entry
    // grid, not just the one on the chosen row.
    const QVariant key = currentRowKey();
    if (!key.isValid() || key.isNull())
        return;
    std::optional<LoadedMatKind> kind;
    if (!runShowingErrors([&] { kind = loadMaterialKind(gConn(), key.toLongLong()); }) || !kind)
        return;
    // An open cell is dropped, so its text cannot be written into the rows loaded below.
    m_editor->discard();
    {
        GridUpdate update(msfEntry);
        msfEntry->clear();
        // One row more for the heading and one left blank for a new unit: 3 units make 5 rows,
        // with the units in rows 1 to 3 and row 4 free.
        msfEntry->setRows(int(kind->units.size()) + 2);
        for (int i = 0; i < kind->units.size(); ++i) {
            const MatUnitRow& u = kind->units.at(i);
            const QString cells[] = {u.matNo, u.remarks, u.cost, u.purNo, u.purDate, u.warranty, u.warrantyDate, u.location, u.incharge};
            for (int c = kMatNo; c < kCols; ++c)
                msfEntry->setTextMatrix(i + 1, c, cells[c - kMatNo]);
            msfEntry->setRowValue(i + 1, kLoaded, true);
        }
    }
    GridSetting();
    txtMatID->setText(QString::number(kind->id));
    // The names are set quietly, so that loading a kind does not open the search list as typing
    // does.
    m_picker->setQuietly(txtMatMasterName, kind->material);
    m_picker->setQuietly(txtMatHeadName, kind->head);
    m_picker->setQuietly(txtMatDeptName, kind->dept);
    m_picker->setQuietly(txtMatSupplierName, kind->supplier);
    m_editId = kind->id;
    SSTMaterialMaster->setCurrentIndex(kKindTab);
    txtMatMasterName->setFocus();
}

void frmMaterialMaster::viewPending()
{
    const BoundSql list = pendingServiceList();
    if (!FillGridFromSql(msfPendingServiceList, list.sql, list.values, kEntryRowHeight, 1, 14500, true))
        return;
    if (msfPendingServiceList->rows() > 2)
        msfPendingServiceList->setRows(msfPendingServiceList->rows() - 1);
    msfPendingServiceList->view()->setFocus();
}

// Switches the mark of the current row on or off. The Y in the last column is what cmdSave_Click
// reads, and the colour only shows it; the heading and rows with an empty first cell cannot be
// marked.
void frmMaterialMaster::markPending()
{
    Grid* g = msfPendingServiceList;
    const int row = g->row();
    if (row < 1 || row >= g->rows() || g->textMatrix(row, 0).isEmpty())
        return;
    const int last = g->cols() - 1;
    const bool marked = g->textMatrix(row, last) == QLatin1String("Y");
    g->setTextMatrix(row, last, marked ? QString() : QStringLiteral("Y"));
    g->setRowBackColor(row, marked ? QColor(255, 255, 255) : QColor(135, 206, 250));
    g->setCol(3);
}

bool frmMaterialMaster::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // The list is read anew each time the picker gets the focus, so it fits the pickers above
        // it. False lets the picker handle the focus event itself as well.
        if (auto* picker = qobject_cast<QComboBox*>(watched)) {
            runShowingErrors([&] { fillPicker(picker); });
            return false;
        }
    }
    if (event->type() != QEvent::KeyPress)
        return ListMasterWindow::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // In the branches below, true means the key is used up, so the same press does not reach the
    // widget as well.
    if (watched == msfView->view() && enter) {
        cmdEdit_Click();
        return true;
    }
    if (watched == msfPendingServiceList->view()) {
        if (key == Qt::Key_Space) {
            markPending();
            return true;
        }
        if (key == Qt::Key_Escape) {
            cmdSave->setFocus();
            return true;
        }
    }
    // Enter on the tab strip: the first field of the entry tabs
    if (watched == SSTMaterialMaster->tabBar() && enter) {
        const int tab = SSTMaterialMaster->currentIndex();
        // These two tabs have a fixed first field; on the others the focus simply moves to the
        // next widget.
        if (tab == kKindTab || tab == kIssueTab) {
            (tab == kKindTab ? static_cast<QWidget*>(txtMatMasterName) : DtpIssueDate)->setFocus();
            return true;
        }
        focusNextChild();
        return true;
    }
    if (watched == cboMatNo && enter) {
        cmdSave->setFocus();
        return true;
    }
    // The supplier is the last box above the unit grid, so Enter goes on to the number cell of the
    // current row, or of row 1 when the grid stands on its heading.
    if (watched == txtMatSupplierName && enter) {
        m_editor->moveTo(qMax(1, msfEntry->row()), kMatNo);
        return true;
    }
    return ListMasterWindow::eventFilter(watched, event);
}

} // namespace vx::stock
