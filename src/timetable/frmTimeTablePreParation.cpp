/*
 * Builds the eight-tab window for the timetable masters and passes what each tab holds to the save
 * functions. Every override takes a tab number and casts it to PreparationTab, so the tabs must be
 * added in the order of that enum. ClearForm proposes new ids and refills the tick lists and the
 * staff grid. On the allotment tab, choosing a staff row loads that person's class-sections, and
 * m_staffRow ties the two grids together. Typed periods pass through the cell editor, which checks
 * them and keeps the staff row's total current until saveTab reads the rows.
 */
#include "timetable/frmTimeTablePreParation.h"

#include "timetable/TimetableMasters.h"

#include "school/RowFragments.h"
#include "school/SessionContext.h"
#include "shell/WindowRegistry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Session.h"
#include "ui/TickList.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::timetable {

namespace {

// Background of the subject heading rows in the class-section grid, which sets them apart from the
// rows that take an allotment.
const QColor kSubjectBack(240, 240, 255);

// The widget gets its object name here, and the owner deletes it through Qt's parent link. Ticks
// are read back through tickedIds when a tab is saved.
QListWidget* makeTickList(QWidget* owner, const char* name)
{
    auto* list = named(new QListWidget(owner), name);
    list->setMinimumHeight(90);
    return list;
}

// A caption over a control, as one column of a tab.
QVBoxLayout* captioned(QWidget* owner, const char* caption, QWidget* control)
{
    // The layout is created without a parent, so the caller must add it to another layout, which
    // then owns it. Stretch 1 gives the control the spare height and leaves the label at its
    // natural size.
    auto* box = new QVBoxLayout;
    box->addWidget(new QLabel(QString::fromLatin1(caption), owner));
    box->addWidget(control, 1);
    return box;
}

// A tab of id, name and the Active box.
QWidget* nameTab(const char* frame, std::initializer_list<std::pair<const char*, QWidget*>> rows)
{
    // The tab starts without a parent and belongs to the tab widget once addTab receives it. The
    // fields were created as children of the window, so they are moved to the tab before being
    // laid out. An empty caption, as for the Active box, leaves the label side of the row blank.
    auto* tab = named(new QWidget, frame);
    auto* form = new QFormLayout(tab);
    for (const auto& [caption, field] : rows) {
        field->setParent(tab);
        form->addRow(QString::fromLatin1(caption), field);
    }
    return tab;
}

// The three pick queries offer only rows of status 1. The lists that tabList shows for the same
// tables have no such filter, so an inactive class can still be seen there but not ticked.
const QString kClassList = QStringLiteral("select ClassName, Classid from ClassMaster where Status = 1 order by Classid");
const QString kSectionList =
    QStringLiteral("select SectionName, Sectionid from SectionMaster where Status = 1 order by Sectionid");
const QString kSubjectList =
    QStringLiteral("select SubjectName, Subjectid from SubjectDetail where Status = 1 order by Subjectid");

// Blank text, text that is not a number and a number too large for int all give 0, so callers
// never have to handle a failed conversion. For example " 12 " gives 12, while "" and "4a" give 0.
int digits(const QString& text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

// The order of the steps matters: first the tabs in enum order, then the shared list and buttons,
// then the cell editor, which needs both the grid and cmdSave, and last finishTabbedLoad.
frmTimeTablePreParation::frmTimeTablePreParation(QWidget* parent)
    : TabbedMasterWindow(parent, "frmTimeTablePreParation", "Time Table Preparation", "SSTTimeTable")
{
    SSTTimeTable = tabStrip();

    txtClassID = makeEdit(this, "txtClassID");
    txtClassName = makeEdit(this, "txtClassName");
    chkStatus = makeCheck(this, "chkStatus", "Active");
    SSTTimeTable->addTab(nameTab("fraClass", {{"Class ID", txtClassID}, {"Class Name", txtClassName}, {"", chkStatus}}),
                         QStringLiteral("Class Detail"));

    txtSectionID = makeEdit(this, "txtSectionID");
    txtSectionName = makeEdit(this, "txtSectionName");
    chkSectionStatus = makeCheck(this, "chkSectionStatus", "Active");
    SSTTimeTable->addTab(nameTab("fraSection",
                                 {{"Section ID", txtSectionID}, {"Section Name", txtSectionName}, {"", chkSectionStatus}}),
                         QStringLiteral("Section Detail"));

    auto* classSectionTab = named(new QWidget, "fraClassSection");
    lstClassName = makeTickList(classSectionTab, "lstClassName");
    lstSectionName = makeTickList(classSectionTab, "lstSectionName");
    auto* cs = new QHBoxLayout(classSectionTab);
    cs->addLayout(captioned(classSectionTab, "Class", lstClassName));
    cs->addLayout(captioned(classSectionTab, "Section", lstSectionName));
    SSTTimeTable->addTab(classSectionTab, QStringLiteral("Class and Section "));

    txtSubjectid = makeEdit(this, "txtSubjectid");
    txtSubjectName = makeEdit(this, "txtSubjectName");
    chkSubjectStatus = makeCheck(this, "chkSubjectStatus", "Active");
    SSTTimeTable->addTab(nameTab("fraSubject",
                                 {{"Subject ID", txtSubjectid}, {"Subject Name", txtSubjectName}, {"", chkSubjectStatus}}),
                         QStringLiteral("Subject Master"));

    auto* classSubjectTab = named(new QWidget, "fraClassSubject");
    LstSubClassName = makeTickList(classSubjectTab, "LstSubClassName");
    lstSubjectName = makeTickList(classSubjectTab, "lstSubjectName");
    txtPeriod = makeEdit(classSubjectTab, "txtPeriod");
    // Accepts up to three digits, so 0 to 999 or nothing at all; a blank box is saved as 0 through
    // digits(). The edit box owns the validator.
    txtPeriod->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), txtPeriod));
    auto* periodBox = new QVBoxLayout;
    periodBox->addWidget(new QLabel(QStringLiteral("Total Period"), classSubjectTab));
    periodBox->addWidget(txtPeriod);
    periodBox->addStretch(1);
    auto* csub = new QHBoxLayout(classSubjectTab);
    csub->addLayout(captioned(classSubjectTab, "Class", LstSubClassName));
    csub->addLayout(captioned(classSubjectTab, "Subject", lstSubjectName));
    csub->addLayout(periodBox);
    SSTTimeTable->addTab(classSubjectTab, QStringLiteral("Class and Subject Detail"));

    auto* staffSubjectTab = named(new QWidget, "fraStaffSubject");
    lstStaffName = makeTickList(staffSubjectTab, "lstStaffName");
    lstStaffSubject = makeTickList(staffSubjectTab, "lstStaffSubject");
    auto* ss = new QHBoxLayout(staffSubjectTab);
    ss->addLayout(captioned(staffSubjectTab, "Staff", lstStaffName));
    ss->addLayout(captioned(staffSubjectTab, "Subject", lstStaffSubject));
    SSTTimeTable->addTab(staffSubjectTab, QStringLiteral("Staff Subject"));

    auto* allotTab = named(new QWidget, "fraAllotment");
    msfStaffDetail = named(new Grid(allotTab), "msfStaffDetail");
    msfClassSection = named(new Grid(allotTab), "msfClassSection");
    txtAdd = makeEdit(allotTab, "txtAdd");
    // txtAdd is not placed in any layout. It is handed to the grid's cell editor below, so it
    // stays hidden until that needs it.
    txtAdd->hide();
    auto* al = new QHBoxLayout(allotTab);
    al->addLayout(captioned(allotTab, "Staff Detail", msfStaffDetail), 2);
    al->addLayout(captioned(allotTab, "Class Detail", msfClassSection), 3);
    SSTTimeTable->addTab(allotTab, QStringLiteral("Staff and Class Detail"));

    auto* combineTab = named(new QWidget, "fraCombine");
    txtCCid = makeEdit(combineTab, "txtCCid");
    // The combined class id is for display only: saveTab does not pass it on, so typing over it
    // would have no effect.
    txtCCid->setReadOnly(true);
    txtCcName = makeEdit(combineTab, "txtCcName");
    chkccActive = makeCheck(combineTab, "chkccActive", "Active");
    lstccClass = makeTickList(combineTab, "lstccClass");
    lstCCSection = makeTickList(combineTab, "lstCCSection");
    lstccSubject = makeTickList(combineTab, "lstccSubject");
    auto* ccForm = new QFormLayout;
    ccForm->addRow(QStringLiteral("Combine ID"), txtCCid);
    ccForm->addRow(QStringLiteral("Combine Name"), txtCcName);
    ccForm->addRow(QString(), chkccActive);
    auto* cc = new QHBoxLayout(combineTab);
    cc->addLayout(ccForm);
    cc->addLayout(captioned(combineTab, "Class", lstccClass));
    cc->addLayout(captioned(combineTab, "Section", lstCCSection));
    cc->addLayout(captioned(combineTab, "Subject", lstccSubject));
    SSTTimeTable->addTab(combineTab, QStringLiteral("Combine Class"));

    cmdTimeTable = makeButton(this, "cmdTimeTable", "Time Table Preparation");
    QHBoxLayout* buttons = addTabsListAndButtons({{MasterButton::Save, "&Save"},
                                                  {MasterButton::Cancel, "&Cancel"},
                                                  {MasterButton::Print, "&Print"},
                                                  {MasterButton::Excel, "&Excel"},
                                                  {MasterButton::Exit, "E&xit"}},
                                                 3, 2);
    // The stretch goes in at position 0, which pushes the buttons to the right; the timetable
    // button is then appended as the last of them.
    buttons->insertStretch(0, 1);
    buttons->addWidget(cmdTimeTable);
    connect(cmdTimeTable, &QPushButton::clicked, this,
            [] { shell::showWindow(QStringLiteral("frmTimetableEntry"), shell::WindowAccess::CheckedByCaller); });

    // Typing is limited to the Alloted column of the class-section grid. The class-teacher column
    // is not edited as text but toggled in eventFilter.
    GridCellEditor::Config cfg;
    cfg.editableCols = {ColAlloted};
    cfg.enter = GridCellEditor::EnterRule::DownColumn;
    cfg.deleteRows = false;
    cfg.saveButton = cmdSave;
    cfg.typingOpens = true;
    // Only class-section rows carry a row key. Subject headings have none, so this test keeps the
    // editor off them.
    cfg.editableRow = [this](int row) { return msfClassSection->rowKey(row).isValid(); };
    // Runs with the text as it would become, before it is in the grid. The limits come from the
    // row values stored by loadClassSections, not from the cells, because a Planned of 0 is shown
    // as blank there.
    cfg.textHooks[ColAlloted] = [this](int row, const QString& text) {
        const bool fits = allotmentFits(text, msfClassSection->rowValue(row, QStringLiteral("Periods")).toInt(),
                                        msfClassSection->rowValue(row, QStringLiteral("Planned")).toInt());
        if (fits) // a refused key leaves the text and so the total as they were
            showAlloted(row, text);
        return fits;
    };
    // Row -1 matches no grid row, so the total is taken again from the cells alone. This removes
    // any part of it that came from text still being typed.
    cfg.leaveHook = [this](int, int) { showAlloted(-1, QString()); };
    m_editor = new GridCellEditor(msfClassSection, txtAdd, cfg, this);
    // Key presses arrive at the inner view, not at the Grid around it, so the filter goes there.
    // Qt runs the filter installed last first, so this window sees Space before any filter the
    // editor has put on the same view.
    msfClassSection->view()->installEventFilter(this);
    connect(msfStaffDetail, &Grid::currentCellChanged, this,
            [this](int row, int) { runShowingErrors([this, row] { loadClassSections(row); }); });
    // a click on the current row when nothing is loaded for it yet
    connect(msfStaffDetail, &Grid::cellClicked, this, [this](int row, int) {
        // Without this test each click on the loaded row would load it again and throw away the
        // allotments typed so far. After fillStaffGrid m_staffRow is -1, so the first click on any
        // staff row does load.
        if (row != m_staffRow)
            runShowingErrors([this, row] { loadClassSections(row); });
    });

    // This comes after the editor and the connections are in place. ClearForm uses m_editor
    // without a null check, so nothing that leads to ClearForm may run earlier.
    finishTabbedLoad({chkStatus, chkSectionStatus, lstSectionName, chkSubjectStatus, txtPeriod, lstStaffSubject,
                      msfClassSection->view()},
                     {1200, 660});
    // Enter in the cell editor has its own meaning, moving down the Alloted column, so the form's
    // key handler has to leave it alone in this box.
    eventHandler()->keepEnterKey(txtAdd);
}

// Brings all tabs back to the state for a new entry, not just the open one, and reads the
// proposals and lists again so that they include what was saved last.
void frmTimeTablePreParation::ClearForm()
{
    ClearFormControls(this);
    // An open cell edit is dropped before the grids are rebuilt, since the row it belongs to is
    // about to go.
    m_editor->discard();
    // The proposed numbers are kept beside the text boxes because the user can overwrite the
    // boxes. saveTab passes both, so the save can tell an accepted proposal from an id that was
    // typed.
    m_classProposal = proposeNameMasterId(NameMaster::Class);
    m_sectionProposal = proposeNameMasterId(NameMaster::Section);
    m_subjectProposal = proposeNameMasterId(NameMaster::Subject);
    txtClassID->setText(QString::number(m_classProposal));
    txtSectionID->setText(QString::number(m_sectionProposal));
    txtSubjectid->setText(QString::number(m_subjectProposal));
    txtCCid->setText(QString::number(proposeCombinedClassId()));
    chkStatus->setChecked(true);
    chkSectionStatus->setChecked(true);
    chkSubjectStatus->setChecked(true);
    // Each group of lists shares one query: classes appear on three tabs, sections on two and
    // subjects on three. A list added to a tab has to join its group here or it stays empty.
    for (QListWidget* l : {lstClassName, LstSubClassName, lstccClass})
        fillTickList(l, kClassList, {}, 0, 1);
    for (QListWidget* l : {lstSectionName, lstCCSection})
        fillTickList(l, kSectionList, {}, 0, 1);
    for (QListWidget* l : {lstSubjectName, lstStaffSubject, lstccSubject})
        fillTickList(l, kSubjectList, {}, 0, 1);
    // The two conditions come from liveRow and activeRow, both written for the alias s, so the
    // alias in the query must stay the same as the one passed to them.
    fillTickList(lstStaffName,
                 QStringLiteral("select s.StaffName, s.Staffid from StaffDetail as s where %1 and %2 order by s.Staffid")
                     .arg(school::liveRow("s"), activeRow("s")),
                 {}, 0, 1);
    fillStaffGrid();
    // Row -1 means no staff member, which leaves the class-section grid with its caption row only
    // until a staff row is chosen.
    loadClassSections(-1);
    ViewGrid();
}

void frmTimeTablePreParation::fillStaffGrid()
{
    // The loads are read before the grid is touched, so a query that fails with an exception
    // leaves the old contents standing.
    const QList<StaffLoad> staff = staffLoads();
    GridUpdate update(msfStaffDetail);
    // Clearing and resizing can move the current cell. With signals blocked, that does not start
    // loadClassSections against a half-built staff grid.
    const QSignalBlocker quiet(msfStaffDetail);
    msfStaffDetail->clear();
    msfStaffDetail->setFixedCols(0);
    msfStaffDetail->setCols(4);
    msfStaffDetail->setRows(int(staff.size()) + 1);
    msfStaffDetail->setFixedRows(1);
    msfStaffDetail->setRowCells(0, {QStringLiteral("Staffid"), QStringLiteral("StaffName"), QStringLiteral("Planned"),
                                    QStringLiteral("Alloted")},
                                {});
    // Row 0 holds the captions, so staff member i goes to row i + 1: the first of the list is on
    // row 1. The row key carries the staff id, which loadClassSections and saveTab read back.
    for (int i = 0; i < staff.size(); ++i) {
        const StaffLoad& s = staff[i];
        // Planned is optional: no value gives a blank cell, while a value of 0 is shown as "0".
        // The Alloted cell starts blank and is filled by showAlloted.
        msfStaffDetail->setRowCells(i + 1, {QString::number(s.staffId), s.name,
                                            s.planned ? QString::number(*s.planned) : QString(), QString()},
                                    {});
        msfStaffDetail->setRowKey(i + 1, s.staffId);
    }
    msfStaffDetail->setRowHeightMin(400);
    FitGridColumns(msfStaffDetail, 7000);
    // The remembered row number refers to the old contents, so it is reset and the next click or
    // move loads afresh.
    m_staffRow = -1;
}

// Rebuilds the class-section grid as blocks, a subject heading followed by its class-sections. Row
// 0 or below, or a row without a key, leaves the captions only and m_staffRow at -1. The headings
// rely on the lines of one subject coming together from classSectionLines; a subject that came
// back later would get a second heading.
void frmTimeTablePreParation::loadClassSections(int staffRow)
{
    // The open edit goes first, because the rows it points at are removed next.
    m_editor->discard();
    GridUpdate update(msfClassSection);
    msfClassSection->clear();
    msfClassSection->setFixedCols(0);
    msfClassSection->setCols(ClassSectionCols);
    msfClassSection->setRows(1);
    // The captions follow the order of ClassSectionCol. ClassSectionCols is its last entry and so
    // equals the number of columns; a new column needs a place in the enum, here and in the row
    // cells below.
    msfClassSection->setRowCells(0, {QStringLiteral("SubjectName"), QStringLiteral("ClassSectionId"),
                                     QStringLiteral("ClassName"), QStringLiteral("SectionName"), QStringLiteral("Periods"),
                                     QStringLiteral("Planned"), QStringLiteral("Alloted"), QStringLiteral("c.Staff"),
                                     QStringLiteral("Subjectid")},
                                 {});
    m_staffRow = -1;
    const QVariant staff = staffRow > 0 ? msfStaffDetail->rowKey(staffRow) : QVariant();
    QList<ClassSectionLine> lines;
    if (staff.isValid()) {
        m_staffRow = staffRow;
        lines = classSectionLines(staff.toInt());
    }
    QString subject;
    // r is the next free grid row and moves on for headings as well as lines. Two Maths lines and
    // one Science line give the Maths heading on row 1, its lines on 2 and 3, the Science heading
    // on 4 and its line on 5.
    int r = 1;
    for (const ClassSectionLine& l : lines) {
        // The test for row 1 forces a heading over the first line even if its subject name is
        // empty, which would otherwise equal the still empty variable.
        if (r == 1 || l.subjectName != subject) {
            subject = l.subjectName;
            msfClassSection->setRows(r + 1);
            // The subject name is written across the whole row and the row is merged, so it reads
            // as one heading. It gets no row key, and that is how the editor, the total and the
            // save recognise it.
            msfClassSection->fillRow(r, subject, kSubjectBack, Qt::AlignLeft | Qt::AlignVCenter);
            msfClassSection->setMergeRow(r++, true);
        }
        msfClassSection->setRows(r + 1);
        msfClassSection->setRowCells(r, {QString(), QString::number(l.classSectionId), l.className, l.sectionName,
                                         QString::number(l.periods), l.planned ? QString::number(l.planned) : QString(),
                                         QString(), l.classStaff, QString::number(l.subjectId)},
                                     {});
        // The key marks this as a row that takes an allotment and holds the class-section id for
        // the save. Subject, periods and planned are stored as row values too, so that checking
        // and saving need not parse the cells.
        msfClassSection->setRowKey(r, l.classSectionId);
        msfClassSection->setRowValue(r, QStringLiteral("Subjectid"), l.subjectId);
        msfClassSection->setRowValue(r, QStringLiteral("Periods"), l.periods);
        msfClassSection->setRowValue(r, QStringLiteral("Planned"), l.planned);
        ++r;
    }
    msfClassSection->setRowHeightMin(400);
    // The id columns are only for the program. The subject column can be hidden as well, because
    // the name already stands in the heading row. The widths are set before the fit, so the
    // visible columns share the room.
    msfClassSection->setColWidth(ColSubject, 0);
    msfClassSection->setColWidth(ColClassSectionId, 0);
    msfClassSection->setColWidth(ColSubjectId, 0);
    FitGridColumns(msfClassSection, 7000);
    // The Alloted cells have just been made blank, so a total left over from earlier typing in
    // this staff row is removed too.
    if (m_staffRow > 0)
        msfStaffDetail->setTextMatrix(m_staffRow, 3, QString());
}

// Adds up the Alloted column and writes the sum into the staff row. For the row being edited it
// takes the text passed in, as the cell does not hold it yet: with 3, blank and 4 in the cells and
// the last being changed to 5, the total is 3 + 0 + 5 = 8.
void frmTimeTablePreParation::showAlloted(int editedRow, const QString& editedText)
{
    if (m_staffRow <= 0)
        return;
    int total = 0;
    for (int r = 1; r < msfClassSection->rows(); ++r) {
        // Subject headings are merged rows whose text fills the cells, so they are left out by
        // their missing key.
        if (!msfClassSection->rowKey(r).isValid())
            continue;
        total += digits(r == editedRow ? editedText : msfClassSection->textMatrix(r, ColAlloted));
    }
    // A total of 0 is shown as a blank cell, the same look as a staff member with nothing typed.
    msfStaffDetail->setTextMatrix(m_staffRow, 3, total > 0 ? QString::number(total) : QString());
}

void frmTimeTablePreParation::toggleClassStaff(int row)
{
    // A subject heading has no class-section to be class teacher of, so it is left as it is.
    if (!msfClassSection->rowKey(row).isValid())
        return;
    const bool on = msfClassSection->textMatrix(row, ColClassStaff) == QLatin1String("Y");
    msfClassSection->setTextMatrix(row, ColClassStaff, on ? QString() : QStringLiteral("Y"));
}

bool frmTimeTablePreParation::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == msfClassSection->view() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space && msfClassSection->col() == ColClassStaff) {
        toggleClassStaff(msfClassSection->row());
        // The key is used up here, even on a heading row where the toggle does nothing. Otherwise
        // it would go on to the view and the editor, where typing can open a cell.
        return true;
    }
    return TabbedMasterWindow::eventFilter(watched, event);
}

// The field belonging to a tab, or nullptr for the two tabs that name none. Callers must allow for
// the null, which is also the answer to a number outside the enum.
QWidget* frmTimeTablePreParation::tabField(int tab) const
{
    switch (static_cast<PreparationTab>(tab)) {
    case PreparationTab::Class: return txtClassName;
    case PreparationTab::Section: return txtSectionName;
    case PreparationTab::ClassSection: return lstClassName;
    case PreparationTab::Subject: return txtSubjectName;
    case PreparationTab::ClassSubject: return LstSubClassName;
    case PreparationTab::StaffSubject: return lstStaffName;
    case PreparationTab::Allotment:
    case PreparationTab::Combine: return nullptr;
    }
    return nullptr;
}

// The query and sizes of the list under a tab, read by fillTabList. The quoted aliases become the
// column captions. The inner joins leave out a link row whose class, section, subject or staff row
// is gone. Ordering by class or staff first keeps rows of one group together, which the grouped
// lists depend on.
TabList frmTimeTablePreParation::tabList(int tab) const
{
    switch (static_cast<PreparationTab>(tab)) {
    case PreparationTab::Class:
        return {QStringLiteral("select Classid as \"ClassID\", ClassName as \"ClassName\", Status as \"Status\" "
                               "from ClassMaster order by Classid"),
                {}, 400, 7000};
    case PreparationTab::Section:
        return {QStringLiteral("select Sectionid as \"SectionID\", SectionName as \"SectionName\", Status as \"Status\" "
                               "from SectionMaster order by Sectionid"),
                {}, 400, 7000};
    case PreparationTab::Subject:
        return {QStringLiteral("select Subjectid as \"SubjectID\", SubjectName as \"SubjectName\", Status as \"Status\" "
                               "from SubjectDetail order by Subjectid"),
                {}, 400, 7000};
    case PreparationTab::ClassSection:
        return {QStringLiteral("select cs.ClassSectionid as \"ClassSectionid\", cm.ClassName as \"ClassName\", "
                               "sm.SectionName as \"SectionName\" from ClassSection as cs "
                               "join ClassMaster as cm on cm.Classid = cs.Classid "
                               "join SectionMaster as sm on sm.Sectionid = cs.Sectionid order by cm.Classid, sm.Sectionid"),
                {}, 400, 7000};
    case PreparationTab::ClassSubject:
        return {QStringLiteral("select c.ClassSubjectid as \"ClassSubjectid\", cm.ClassName as \"ClassName\", "
                               "sd.SubjectName as \"SubjectName\", c.Periods as \"Periods\" from ClassSubject as c "
                               "join ClassMaster as cm on cm.Classid = c.Classid "
                               "join SubjectDetail as sd on sd.Subjectid = c.Subjectid order by cm.Classid, sd.Subjectid"),
                {}, 400, 7000};
    case PreparationTab::StaffSubject:
        return {QStringLiteral("select ss.StaffSubjectid as \"StaffSubjectid\", st.StaffName as \"StaffName\", "
                               "sd.SubjectName as \"SubjectName\" from StaffSubject as ss "
                               "join StaffDetail as st on st.Staffid = ss.Staffid "
                               "join SubjectDetail as sd on sd.Subjectid = ss.Subjectid order by st.Staffid, sd.Subjectid"),
                {}, 400, 7000};
    case PreparationTab::Allotment:
        return {QStringLiteral("select cm.ClassName || ' - ' || sm.SectionName as \"ClassSectionName\", "
                               "a.StaffClassSubjectID as \"StaffClassSubjectid\", st.StaffName as \"StaffName\", "
                               "sd.SubjectName as \"SubjectName\", a.NoofPeriods as \"NoofPeriods\", "
                               "case when a.ClassStaff = 'Y' then 'Yes' else '' end as \"ClassStaff\" "
                               "from StaffClassSubject as a "
                               "join ClassSection as cs on cs.ClassSectionid = a.ClassSectionid "
                               "join ClassMaster as cm on cm.Classid = cs.Classid "
                               "join SectionMaster as sm on sm.Sectionid = cs.Sectionid "
                               "join StaffSubject as ss on ss.StaffSubjectid = a.StaffSubjectid "
                               "join StaffDetail as st on st.Staffid = ss.Staffid "
                               "join SubjectDetail as sd on sd.Subjectid = ss.Subjectid "
                               "order by cm.Classid, sm.Sectionid, sd.Subjectid, a.StaffClassSubjectID"),
                {}, 400, 7000};
    case PreparationTab::Combine: break;
    }
    // The combine tab has no query, and fillTabList returns for it before using this empty result.
    return {};
}

void frmTimeTablePreParation::fillTabList(int tab)
{
    const TabList list = tabList(tab);
    switch (static_cast<PreparationTab>(tab)) {
    case PreparationTab::Combine: return; // the list keeps what it shows
    case PreparationTab::ClassSubject:
    case PreparationTab::StaffSubject:
        // These two lists are grouped on column 1, the class or staff name. Column 0 is the link
        // row's own id, which differs on every row and would give no groups.
        FillGridWithSubTotals(msfView, list.sql, list.values, 1, -1, {}, list.rowHeight, list.fitWidth, -1);
        return;
    case PreparationTab::Allotment:
        // Grouped on column 0, the joined class and section name. The fit width is passed as 0 and
        // the fitting done afterwards, once the id column is hidden, so that the visible columns
        // get its share.
        FillGridWithSubTotals(msfView, list.sql, list.values, 0, -1, {}, list.rowHeight, 0, -1);
        msfView->setColWidth(1, 0);
        FitGridColumns(msfView, list.fitWidth);
        return;
    default: TabbedMasterWindow::fillTabList(tab);
    }
}

// Passes the fields of the given tab to its save function; no values are checked here.
void frmTimeTablePreParation::saveTab(int tab)
{
    const school::SessionContext session = school::sessionContext();
    switch (static_cast<PreparationTab>(tab)) {
    case PreparationTab::Class:
        saveNameMaster(session, NameMaster::Class,
                       {txtClassID->text(), m_classProposal, txtClassName->text(), chkStatus->isChecked()});
        return;
    case PreparationTab::Section:
        saveNameMaster(session, NameMaster::Section,
                       {txtSectionID->text(), m_sectionProposal, txtSectionName->text(), chkSectionStatus->isChecked()});
        return;
    case PreparationTab::Subject:
        saveNameMaster(session, NameMaster::Subject,
                       {txtSubjectid->text(), m_subjectProposal, txtSubjectName->text(), chkSubjectStatus->isChecked()});
        return;
    case PreparationTab::ClassSection: saveClassSections(session, tickedIds(lstClassName), tickedIds(lstSectionName)); return;
    case PreparationTab::ClassSubject:
        // A blank Total Period arrives as 0.
        saveClassSubjects(session, tickedIds(LstSubClassName), tickedIds(lstSubjectName), digits(txtPeriod->text()));
        return;
    case PreparationTab::StaffSubject: saveStaffSubjects(session, tickedIds(lstStaffName), tickedIds(lstStaffSubject)); return;
    case PreparationTab::Allotment: {
        // Text still open in the cell editor is not in the grid yet. Without the commit, the
        // allotment typed last would be missing from the rows read below.
        m_editor->commit();
        QList<Allotment> rows;
        // Rows with a blank Alloted cell are passed too, with 0 periods, so the save sees every
        // class-section shown and not only the filled ones.
        for (int r = 1; r < msfClassSection->rows(); ++r)
            if (msfClassSection->rowKey(r).isValid())
                rows << Allotment{msfClassSection->rowKey(r).toInt(),
                                  msfClassSection->rowValue(r, QStringLiteral("Subjectid")).toInt(),
                                  digits(msfClassSection->textMatrix(r, ColAlloted)),
                                  msfClassSection->textMatrix(r, ColClassStaff) == QLatin1String("Y")};
        // With no staff row loaded the variant is invalid and toInt gives 0. The grid then has
        // only its captions, so the save receives staff id 0 and an empty list.
        const QVariant staff = m_staffRow > 0 ? msfStaffDetail->rowKey(m_staffRow) : QVariant();
        saveAllotments(session, staff.toInt(), rows);
        return;
    }
    case PreparationTab::Combine:
        saveCombinedClass(session, txtCcName->text(), tickedIds(lstccClass), tickedIds(lstCCSection),
                          tickedIds(lstccSubject));
        return;
    }
}

} // namespace vx::timetable
