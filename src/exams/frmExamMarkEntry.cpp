/*
 * Takes the marks of one exam paper from the keyboard and saves them. The constructor builds the
 * controls and the cell editor on the Mark column, and eventFilter drives the rest from focus
 * changes: leaving the class fills the groups, leaving a group fills the sub-groups, entering the
 * subject box fills the subjects, and leaving the sub-term box lists the students. FillStudentList
 * keeps its result in m_list, which cmdSave_Click hands to saveMarks together with the grid's
 * rows, so listing has to come before saving. A successful save empties the form for the next
 * paper.
 */
#include "exams/frmExamMarkEntry.h"

#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "exams/ExamSelectorPanel.h"
#include "exams/ExamValues.h"
#include "exams/MarkEntry.h"
#include "output/PrintEntry.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vx::exams {

namespace {

// One text for both checks of the Mark column, the one made while typing and the one made when a
// cell is committed.
const QString kInvalidMark = QStringLiteral("Invalid Mark");

QComboBox* pickBox(QWidget* owner, const char* name, bool editable)
{
    auto* box = named(new QComboBox(owner), name);
    box->setEditable(editable);
    // An editable box would otherwise add the typed text to its list on Enter. NoInsert keeps the
    // list to what the fill methods put there.
    if (editable)
        box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(150);
    return box;
}

} // namespace

frmExamMarkEntry::frmExamMarkEntry(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmExamMarkEntry"));
    lblClass = makeLabel(this, "lblClass", "Class");
    lblSection = makeLabel(this, "lblSection", "Section");
    cboClass = pickBox(this, "cboClass", true);
    cboSection = pickBox(this, "cboSection", true);
    cboExam = pickBox(this, "cboExam", false);
    cboSubject = pickBox(this, "cboSubject", false);
    cboSubExam = pickBox(this, "cboSubExam", false);
    cboGroupname = pickBox(this, "cboGroupname", true);
    cboSubGroupName = pickBox(this, "cboSubGroupName", true);
    txtMaxMark = makeEdit(this, "txtMaxMark");
    txtPassMark = makeEdit(this, "txtPassMark");
    DtpExamDate = makeDate(this, "DtpExamDate");
    DtpExamDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    msfEntry = named(new Grid(this), "msfEntry");
    msfEntry->setMinimumSize(760, 300);
    txtAdd = makeEdit(this, "txtAdd");
    txtAdd->hide();
    cmdSave = makeButton(this, "cmdSave", "Save");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* fields = new QGridLayout;
    const std::pair<QWidget*, QWidget*> cells[] = {
        {lblClass, cboClass},
        {lblSection, cboSection},
        {makeLabel(this, "lblExam", "Exam"), cboExam},
        {makeLabel(this, "lblSubject", "Subject"), cboSubject},
        {makeLabel(this, "lblSubExam", "Sub Term"), cboSubExam},
        {makeLabel(this, "lblGroupname", "Subject"), cboGroupname},
        {makeLabel(this, "lblSubGroupName", "Group"), cboSubGroupName},
        {makeLabel(this, "lblMaxMark", "Max Mark"), txtMaxMark},
        {makeLabel(this, "lblPassMark", "Pass Mark"), txtPassMark},
        {makeLabel(this, "lblExamDate", "Exam Date"), DtpExamDate}};
    // The ten pairs go down two blocks of five rows, each pair taking a label column and an input
    // column. Pair 6 (Group) lands in row 6 % 5 = 1, with its label in column 6 / 5 * 2 = 2 and
    // its box in column 3.
    for (int i = 0; i < 10; ++i) {
        fields->addWidget(cells[i].first, (i % 5) * 1, (i / 5) * 2);
        fields->addWidget(cells[i].second, (i % 5) * 1, (i / 5) * 2 + 1);
    }
    // Only the input columns 1 and 3 take the spare width, so the labels stay next to their boxes.
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(msfEntry, 1);
    layout->addLayout(buttonRow({cmdSave, cmdCancel, cmdPrint, cmdExcel, cmdExit}));
    setTabOrder(cboClass, cboSection);
    setTabOrder(cboSection, cboExam);
    setTabOrder(cboExam, cboSubject);
    setTabOrder(cboSubject, cboSubExam);
    setTabOrder(cboSubExam, cboGroupname);
    setTabOrder(cboGroupname, cboSubGroupName);
    setTabOrder(cboSubGroupName, txtMaxMark);
    setTabOrder(txtMaxMark, txtPassMark);
    setTabOrder(txtPassMark, DtpExamDate);
    setTabOrder(DtpExamDate, msfEntry->view());
    setTabOrder(msfEntry->view(), cmdSave);
    setTabOrder(cmdSave, cmdCancel);
    setTabOrder(cmdCancel, cmdPrint);
    setTabOrder(cmdPrint, cmdExcel);
    setTabOrder(cmdExcel, cmdExit);

    GridCellEditor::Config cfg;
    cfg.editableCols = {ColMark};
    cfg.enter = GridCellEditor::EnterRule::DownColumn;
    cfg.escape = GridCellEditor::EscapeKind::Commit;
    cfg.deleteRows = false;
    cfg.saveButton = cmdSave;
    // Max Mark is read again at each call, so a changed maximum counts from the next keystroke. A
    // maximum that can't be read is replaced by a default Money.
    cfg.textHooks[ColMark] = [this](int, const QString& text) {
        if (!markWhileTyping(text, parseTypedMoney(txtMaxMark->text()).value_or(Money()))) {
            msgInfo(kInvalidMark);
            txtAdd->clear();
        }
        return true;
    };
    // Turns the typed text into what the cell will hold. An absent mark is stored as "A", whatever
    // form parseMark accepted; an invalid one gives an empty string after the message; any other
    // keeps its typed form without outer spaces.
    cfg.commitFormats[ColMark] = [this](const QString& text) {
        const std::optional<Mark> mark = parseMark(text, parseTypedMoney(txtMaxMark->text()).value_or(Money()));
        if (!mark) {
            msgInfo(kInvalidMark);
            return QString();
        }
        return mark->absent ? QStringLiteral("A") : text.trimmed();
    };
    // The config must be complete before this line, and the editor must exist before ClearForm
    // runs further down, because ClearForm starts with m_editor->discard().
    m_editor = new GridCellEditor(msfEntry, txtAdd, cfg, this);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        runShowingErrors([this] { ClearForm(); });
        cboClass->setFocus();
    });
    // The open cell is committed first, since the dialog is given the grid and text still in
    // txtAdd would be missing from the printout. The Excel button does the same.
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        m_editor->commit();
        ShowPrintDialog(msfEntry, true, true, QString(), QStringLiteral("Arial"), QString(), QStringLiteral("Arial"),
                        QString(), QStringLiteral("Arial"), 100);
    });
    connect(cmdExcel, &QPushButton::clicked, this, [this] {
        m_editor->commit();
        runShowingErrors([this] { ExportGridToExcel(msfEntry); });
    });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    // These are the widgets eventFilter tests for. A new rule there for another widget also needs
    // that widget in this list.
    for (QWidget* w : std::initializer_list<QWidget*>{cboClass, cboGroupname, cboSubject, cboSubExam, DtpExamDate})
        w->installEventFilter(this);

    // The configured level names replace the "Class" and "Section" captions the labels were
    // created with.
    lblClass->setText(levelCaption(LevelClass));
    lblSection->setText(levelCaption(LevelSection));
    ApplyFormStyle(this);
    runShowingErrors([this] { ClearForm(); });
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, cboClass);
    // Enter has its own meaning in these two boxes: in txtAdd it goes down the column
    // (EnterRule::DownColumn), and in the date box it leads into the grid through eventFilter.
    handler->keepEnterKey(txtAdd);
    handler->keepEnterKey(DtpExamDate);
    resize(860, 640);
}

// Runs after each msfEntry->clear(), in ClearForm and in FillStudentList, to put back the captions
// and widths.
void frmExamMarkEntry::setGridHeadings()
{
    // Both arrays are indexed by the Col enum, so their order must follow it; a column added to
    // the enum needs an entry in each.
    static const int widths[ColCount] = {500, 1500, 7000, 1500};
    static const char* const titles[ColCount] = {"SNo", "StudentNo", "StudentName", "Mark"};
    msfEntry->setCols(ColCount);
    for (int c = 0; c < ColCount; ++c) {
        msfEntry->setTextMatrix(0, c, QLatin1String(titles[c]));
        msfEntry->setColWidth(c, widths[c]);
    }
    msfEntry->setColAlignment(ColMark, Qt::AlignRight | Qt::AlignVCenter);
    msfEntry->setRowHeightMin(450);
}

void frmExamMarkEntry::ClearForm()
{
    // The open cell is dropped before the grid is emptied, so that its text can't end up in a row
    // that no longer belongs to it.
    m_editor->discard();
    // Without this the next save would be handed the list of the paper before.
    m_list = MarkList();
    ClearFormControls(this);
    msfEntry->clear();
    msfEntry->setRows(1);
    setGridHeadings();
    // The lists are filled after ClearFormControls has run over the form. Subjects are not loaded
    // here, as they depend on the class and are fetched when cboSubject gets the focus.
    fillLevelBox(cboClass, LevelClass);
    fillLevelBox(cboSection, LevelSection);
    fillExamBox(cboExam);
    fillSubExamBox(cboSubExam);
    cboSubject->clear();
    DtpExamDate->setDate(QDate::currentDate());
}

// Replaces the list only when the class has groups; an empty result leaves the box as it stands.
// fillSubGroups works the same way for the class and the group text.
void frmExamMarkEntry::fillGroups()
{
    const QStringList groups = subjectGroups(levelBoxId(cboClass, LevelClass));
    if (!groups.isEmpty())
        FillComboItems(cboGroupname, groups);
}

void frmExamMarkEntry::fillSubGroups()
{
    const QStringList subGroups = subjectSubGroups(levelBoxId(cboClass, LevelClass), cboGroupname->currentText());
    if (!subGroups.isEmpty())
        FillComboItems(cboSubGroupName, subGroups);
}

// The class and section ids are always passed, but the perClass and perSection flags are set only
// for a level that is both shown and active for subjects. Group and sub-group go in as the boxes'
// current text, which may be empty.
void frmExamMarkEntry::fillSubjects()
{
    SubjectFilter f;
    f.perClass = levelShown(LevelClass) && levelSubActive(LevelClass);
    f.classId = levelBoxId(cboClass, LevelClass);
    f.perSection = levelShown(LevelSection) && levelSubActive(LevelSection);
    f.sectionId = levelBoxId(cboSection, LevelSection);
    f.group = cboGroupname->currentText();
    f.subGroup = cboSubGroupName->currentText();
    cboSubject->clear();
    for (const SubjectChoice& s : examSubjects(f))
        cboSubject->addItem(s.name, s.subRefId);
    // Qt selects the first item added to an empty box. Resetting the index makes the user choose a
    // subject rather than take the first one unnoticed.
    cboSubject->setCurrentIndex(-1);
}

// Listing and saving both read the selection here. The values are positional: class, section, then
// exam, sub-term and subject as the paper's key.
MarkListChoice frmExamMarkEntry::chosen() const
{
    return {levelBoxId(cboClass, LevelClass), levelBoxId(cboSection, LevelSection),
            {chosenId(cboExam), chosenId(cboSubExam), chosenId(cboSubject)}};
}

void frmExamMarkEntry::FillStudentList()
{
    m_editor->discard();
    // The query runs before the grid is touched, so if it throws, the old rows and the old m_list
    // stay together.
    m_list = listMarks(gConn(), school::sessionContext().studyYearId, chosen());
    {
        // The block limits the life of the update guard to the filling of the grid.
        GridUpdate update(msfEntry);
        msfEntry->clear();
        msfEntry->setRows(1 + static_cast<int>(m_list.rows.size()));
        setGridHeadings();
        for (int i = 0; i < m_list.rows.size(); ++i) {
            const MarkEntryRow& row = m_list.rows[i];
            // Row 0 holds the captions, so list index 0 goes to grid row 1 and gets serial number
            // 1.
            const int r = i + 1;
            msfEntry->setTextMatrix(r, ColSNo, QString::number(r));
            msfEntry->setTextMatrix(r, ColStudentNo, QString::number(row.studentNo));
            msfEntry->setTextMatrix(r, ColStudentName, row.studentName);
            msfEntry->setTextMatrix(r, ColMark, row.mark);
            // cmdSave_Click takes the student number from this key and not from the text of the
            // StudentNo column.
            msfEntry->setRowKey(r, row.studentNo);
        }
    }
    if (m_list.rows.isEmpty())
        return;
    // A paper already stored brings its own maximum, pass mark and date. Without one, the values
    // typed in the boxes stay, and an invalid stored date leaves the date box alone.
    if (m_list.paper) {
        txtMaxMark->setText(markText(m_list.paper->maxMark));
        txtPassMark->setText(markText(m_list.paper->passMark));
        if (m_list.paper->examDate.isValid())
            DtpExamDate->setDate(m_list.paper->examDate);
    }
}

// Returns true only when the marks were stored. On failure the form keeps its contents so the user
// can correct them and save again.
bool frmExamMarkEntry::cmdSave_Click()
{
    // Must come before the rows are read, or the mark still being typed in txtAdd would be left
    // out.
    m_editor->commit();
    PaperInput paper;
    paper.choice = chosen();
    // Maximum and pass mark go on as typed text; nothing is parsed here.
    paper.maxMark = txtMaxMark->text();
    paper.passMark = txtPassMark->text();
    paper.examDate = DtpExamDate->date();
    QList<MarkRow> rows;
    for (int r = 1; r < msfEntry->rows(); ++r) {
        const QVariant key = msfEntry->rowKey(r);
        // Only rows carrying a student key are sent.
        if (key.isValid())
            rows.append({key.toLongLong(), msfEntry->textMatrix(r, ColMark)});
    }
    if (!OpenConnection())
        return false;
    if (!runShowingErrors([&] { saveMarks(gConn(), school::sessionContext(), m_list, paper, rows); })) {
        // After the error is shown, the focus goes to the first id that is 0, in the order exam,
        // subject, sub-term. With an exam chosen and both others 0, the subject box gets it. If
        // none is 0, the focus is left alone.
        const PaperKey& key = paper.choice.key;
        if (key.examId == 0)
            cboExam->setFocus();
        else if (key.subRefId == 0)
            cboSubject->setFocus();
        else if (key.subExamId == 0)
            cboSubExam->setFocus();
        return false;
    }
    msgInfo(QStringLiteral("Insert Successfully"));
    runShowingErrors([this] { ClearForm(); });
    cboClass->setFocus();
    return true;
}

bool frmExamMarkEntry::eventFilter(QObject* watched, QEvent* event)
{
    // Opening a box's drop-down list also sends focus events. Without this test, opening the
    // subject list would refill it and drop the choice. The type is checked first because the cast
    // is valid only for a focus event.
    const bool popup = (event->type() == QEvent::FocusOut || event->type() == QEvent::FocusIn)
                       && static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason;
    if (popup) {
        // a box's own list opening or closing
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == cboClass)
            runShowingErrors([this] { fillGroups(); });
        else if (watched == cboGroupname)
            runShowingErrors([this] { fillSubGroups(); });
        else if (watched == cboSubExam)
            runShowingErrors([this] { FillStudentList(); });
    } else if (event->type() == QEvent::FocusIn && watched == cboSubject) {
        // Filled on entry, so the list fits the class, section, group and sub-group as they are
        // now. Each such entry clears the earlier choice.
        runShowingErrors([this] { fillSubjects(); });
    } else if (watched == DtpExamDate && isPlainEnterKey(event)) {
        // More than one row means at least one student is listed. The editor opens at the current
        // row, or at row 1 when the current row is the heading or none; with no students, Enter
        // goes on to Save.
        if (msfEntry->rows() > 1) {
            m_editor->moveTo(msfEntry->row() >= 1 ? msfEntry->row() : 1, ColMark);
        } else {
            cmdSave->setFocus();
        }
        // The key is used up here. Focus events instead go on to the base class, so the boxes
        // still handle them.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::exams
