/*
 * Builds an enrolment window from a ComerScreenDesign and passes what the user enters to an
 * EnrolmentRegister. The student box and the master box share one search grid: m_searchShows
 * records what its rows are, m_searchTarget which box sent the focus there. m_student is set by a
 * look-up or a pick and dropped by typing, and Save relies on it rather than on the text.
 * m_relieving carries one enrolment from the list to Update or Exit of the relieve panel. Keys
 * arrive through eventFilter, clicks through the connections made in buildLayout.
 */
#include "school/ComerEntryScreen.h"

#include "school/StudentSearch.h"
#include "db/Levels.h"
#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Rights.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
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

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::school {

namespace {

QLineEdit* captioned(QFormLayout* form, QWidget* owner, const char* name, const char* caption)
{
    QLineEdit* box = makeEdit(owner, name);
    form->addRow(QString::fromLatin1(caption), box);
    return box;
}

} // namespace

ComerEntryScreen::ComerEntryScreen(QWidget* parent, const ComerScreenDesign& design,
                                   std::unique_ptr<EnrolmentRegister> reg)
    : QWidget(parent), m_design(design), m_register(std::move(reg))
{
    setObjectName(QLatin1String(design.name));
    setWindowTitle(QLatin1String(design.caption));
    // buildLayout has to run first: styling, the key handler and ClearForm all work on the widgets
    // it creates.
    buildLayout();
    ApplyFormStyle(this);
    m_handler = new clsEventHandler(this);
    m_handler->ClassInit(this, txtStudentNo);
    // Enter in these boxes has its own meaning in eventFilter (look up, show places, move on), so
    // the form's key handler is told to leave it to them.
    for (QWidget* w : {static_cast<QWidget*>(txtStudentNo), static_cast<QWidget*>(txtMaster)})
        m_handler->keepEnterKey(w);
    if (cboDependent)
        m_handler->keepEnterKey(cboDependent);
    if (m_design.hint)
        SetStatusText(QLatin1String(m_design.hint));
    ClearForm();
    resize(1000, 720);
}

ComerEntryScreen::~ComerEntryScreen() = default;

// Optional widgets the design leaves out keep their null pointer, so code that uses one must test
// it first. m_register must already be set, because the reason box takes its length from it.
void ComerEntryScreen::buildLayout()
{
    auto* top = new QHBoxLayout;
    if (m_design.classFilters) {
        lblClass = makeLabel(this, "lblClass", "Class");
        lblClass->setText(levelCaption(LevelClass));
        cboClass = named(new QComboBox(this), "cboClass");
        cboClass->setEditable(true);
        lblSection = makeLabel(this, "lblSection", "Section");
        lblSection->setText(levelCaption(LevelSection));
        cboSection = named(new QComboBox(this), "cboSection");
        cboSection->setEditable(true);
        top->addWidget(lblClass);
        top->addWidget(cboClass, 1);
        top->addWidget(lblSection);
        top->addWidget(cboSection, 1);
        top->addStretch(2);
    }

    auto* form = new QFormLayout;
    txtStudentNo = captioned(form, this, "txtStudentNo", "Student No");
    txtStudentName = captioned(form, this, "txtStudentName", "Student Name");
    txtMaster = captioned(form, this, m_design.masterBox, m_design.masterLabel);
    if (m_design.dependentBox) {
        cboDependent = named(new QComboBox(this), m_design.dependentBox);
        cboDependent->setEditable(true);
        form->addRow(QString::fromLatin1(m_design.dependentLabel), cboDependent);
    }
    dtpDOJ = makeDate(this, "dtpDOJ");
    form->addRow(QStringLiteral("Date of Join"), dtpDOJ);
    if (m_design.optionBox) {
        chkOption = makeCheck(this, m_design.optionBox, m_design.optionLabel);
        form->addRow(QString(), chkOption);
    }
    cmdSave = makeButton(this, "cmdSave", "Save");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");
    msfSearch = named(new Grid(this), "msfSearch");
    if (m_design.placesBox) {
        txtPlaces = captioned(form, this, m_design.placesBox, m_design.placesLabel);
        txtPlaces->setReadOnly(true);
    }
    msfView = named(new Grid(this), "msfView");
    if (m_design.nameFilter)
        txtStudentNameSearch = makeEdit(this, "txtStudentNameSearch");

    fraReleave = named(new QGroupBox(QLatin1String(m_design.relieveCaption), this), "fraReleave");
    auto* relieve = new QFormLayout(fraReleave);
    txtReleaveStudent = captioned(relieve, fraReleave, "txtReleaveStudent", "Student");
    txtReleaveStudent->setReadOnly(true);
    if (m_design.relieveMasterBox) {
        txtRelMaster = captioned(relieve, fraReleave, m_design.relieveMasterBox, m_design.relieveMasterLabel);
        txtRelMaster->setReadOnly(true);
    }
    dtpCancelDate = makeDate(fraReleave, "dtpCancelDate");
    relieve->addRow(QLatin1String(m_design.relieveDateLabel), dtpCancelDate);
    txtReason = captioned(relieve, fraReleave, "txtReason", "Reason");
    txtReason->setMaxLength(m_register->reasonLength());
    cmdUpdate = makeButton(fraReleave, "cmdUpdate", "&Update");
    cmdReleaveCancel = makeButton(fraReleave, "cmdReleaveCancel", "E&xit");
    relieve->addRow(buttonRow({cmdUpdate, cmdReleaveCancel}));

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(fraReleave);
    left->addStretch(1);
    auto* listHead = new QHBoxLayout;
    if (txtStudentNameSearch) {
        listHead->addWidget(new QLabel(QStringLiteral("Student Name"), this));
        listHead->addWidget(txtStudentNameSearch, 1);
        listHead->addStretch(2);
    }
    auto* grid = new QGridLayout(this);
    grid->addLayout(top, 0, 0, 1, 2);
    grid->addLayout(left, 1, 0);
    grid->addWidget(msfSearch, 1, 1);
    grid->addLayout(listHead, 2, 0, 1, 2);
    grid->addWidget(msfView, 3, 0, 1, 2);
    grid->addLayout(buttonRow({cmdSave, cmdCancel, cmdPrint, cmdExcel, cmdExit}), 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(1, 2);
    grid->setRowStretch(3, 3);

    if (m_design.batch) {
        fraDelete = named(new QGroupBox(QLatin1String(m_design.batchCaption), this), "fraDelete");
        DtpMultiDel = makeDate(fraDelete, "DtpMultiDel");
        msfMultiDel = named(new Grid(fraDelete), "msfMultiDel");
        cmdMultiUpdate = makeButton(fraDelete, "cmdMultiUpdate", "&Update");
        cmdMultiExit = makeButton(fraDelete, "cmdMultiExit", "E&xit");
        auto* batch = new QVBoxLayout(fraDelete);
        auto* date = new QHBoxLayout;
        date->addWidget(new QLabel(QLatin1String(m_design.batchDateLabel), fraDelete));
        date->addWidget(DtpMultiDel);
        date->addStretch(1);
        batch->addLayout(date);
        batch->addWidget(msfMultiDel, 1);
        batch->addLayout(buttonRow({cmdMultiUpdate, cmdMultiExit}));
        // Without a filled background the widgets underneath would show through the frame.
        fraDelete->setAutoFillBackground(true);
        msfMultiDel->view()->installEventFilter(this);
        connect(cmdMultiUpdate, &QPushButton::clicked, this, [this] { cmdMultiUpdate_Click(); });
        connect(cmdMultiExit, &QPushButton::clicked, this, [this] { cmdMultiExit_Click(); });
    }

    // Enter follows this order
    QList<QWidget*> order;
    if (cboClass)
        order << cboClass << cboSection;
    order << txtStudentNo << txtStudentName << txtMaster;
    if (cboDependent)
        order << cboDependent;
    order << dtpDOJ;
    if (chkOption)
        order << chkOption;
    order << cmdSave << cmdCancel << cmdPrint << cmdExcel << cmdExit << msfSearch->view();
    if (txtPlaces)
        order << txtPlaces;
    order << msfView->view();
    if (txtStudentNameSearch)
        order << txtStudentNameSearch;
    order << txtReleaveStudent;
    if (txtRelMaster)
        order << txtRelMaster;
    order << dtpCancelDate << txtReason << cmdUpdate << cmdReleaveCancel;
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));

    for (QWidget* w : {static_cast<QWidget*>(txtStudentNo), static_cast<QWidget*>(txtMaster),
                       static_cast<QWidget*>(msfSearch->view()), static_cast<QWidget*>(msfView->view())})
        w->installEventFilter(this);
    if (cboDependent)
        cboDependent->installEventFilter(this);
    // textEdited comes from the user's typing, not from setText. A number or master written by
    // pickFromSearch therefore starts no new search, and the m_student set there is not dropped
    // again.
    connect(txtStudentNo, &QLineEdit::textEdited, this, [this] { runShowingErrors([&] { searchStudents(); }); });
    connect(txtMaster, &QLineEdit::textEdited, this, [this] { runShowingErrors([&] { searchMasters(); }); });
    if (txtStudentNameSearch)
        connect(txtStudentNameSearch, &QLineEdit::textEdited, this,
                [this](const QString& text) { runShowingErrors([&] { ViewGrid(text); }); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { runShowingErrors([&] { cmdPrint_Click(); }); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { runShowingErrors([&] { cmdExcel_Click(); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdUpdate, &QPushButton::clicked, this, [this] { cmdUpdate_Click(); });
    connect(cmdReleaveCancel, &QPushButton::clicked, this, [this] { cmdReleaveCancel_Click(); });
}

QWidget* ComerEntryScreen::firstField() const
{
    return cboClass ? static_cast<QWidget*>(cboClass) : txtStudentNo;
}

// Leaves a caption row and one blank row, so code that tests textMatrix(1, 0) reads an empty cell.
// With SearchShows::Nothing a pick does nothing, whatever m_searchTarget still points to.
void ComerEntryScreen::resetSearch()
{
    msfSearch->clear();
    msfSearch->setRows(2);
    msfSearch->setCols(1);
    msfSearch->setColWidth(0, 1000);
    m_searchShows = SearchShows::Nothing;
}

// Nothing is found or being relieved afterwards, both dates are today, and the combos and the list
// are read anew. m_alternateOrder is kept, so the list comes back in the order last chosen. The
// queries can fail, so the button handlers call this inside runShowingErrors.
void ComerEntryScreen::ClearForm()
{
    ClearFormControls(this);
    m_student.reset();
    m_relieving.reset();
    resetSearch();
    txtStudentName->setReadOnly(true);
    dtpDOJ->setDate(QDate::currentDate());
    dtpCancelDate->setDate(QDate::currentDate());
    fraReleave->setVisible(false);
    if (cboClass) {
        FillComboFromGroup(LevelClass, cboClass);
        FillComboFromGroup(LevelSection, cboSection);
    }
    if (cboDependent)
        cboDependent->clear();
    ViewGrid(QString());
    if (fraDelete)
        fraDelete->setVisible(false);
}

// The grid is cut to one empty row first, so a layout without SQL or a query without rows leaves
// no old rows behind. The number of group columns picks the fill: two or more give subtotals on
// the first two, one gives single subtotals, none a plain list.
void ComerEntryScreen::fillList(Grid* grid, const EnrolmentListLayout& layout)
{
    grid->clear();
    grid->setRows(1);
    grid->setCols(1);
    if (layout.sql.sql.isEmpty())
        return;
    QSqlQuery q = runQuery(layout.sql.sql, layout.sql.values);
    if (!nextRow(q))
        return; // an empty list stays empty, without a message
    if (layout.groupCols.size() >= 2)
        FillGridWithSubTotalsEx(grid, q, layout.groupCols.at(0), layout.groupCols.at(1), layout.labelCol, {}, layout.rowHeight,
                                -1);
    else if (layout.groupCols.size() == 1)
        FillGridWithSubTotals(grid, q, layout.groupCols.at(0), layout.labelCol, {}, layout.rowHeight, 0, -1);
    else
        FillGridFromRecordset(grid, q, layout.rowHeight, -1, 0, false);
    // Captions and hidden columns come after the fill, when the grid has its real columns. Before
    // it there is just one, and the check against cols() would skip every column but 0.
    for (const auto& [col, caption] : layout.captions)
        if (col < grid->cols())
            grid->setTextMatrix(0, col, caption);
    for (int c : layout.hiddenCols)
        if (c < grid->cols())
            grid->setColWidth(c, 0);
    if (layout.fitWidth > 0)
        FitGridColumns(grid, layout.fitWidth);
}

void ComerEntryScreen::ViewGrid(const QString& nameFilter)
{
    fillList(msfView, m_register->listLayout(m_alternateOrder, nameFilter));
}

// The found student goes first, so a number changed after a look-up cannot be saved for the
// student found earlier: look up 123, type a 4, and m_student is empty until 1234 is looked up or
// picked.
void ComerEntryScreen::searchStudents()
{
    m_student.reset();
    txtStudentName->clear();
    if (txtStudentNo->text().isEmpty()) {
        resetSearch();
        return;
    }
    StudentSearchOptions search;
    search.studyYearId = m_register->context().studyYearId;
    search.levelColumns = {LevelYear, LevelSemester, LevelDepartment, LevelClass, LevelSection};
    search.levelNames[LevelClass - 1] = cboClass ? cboClass->currentText() : QString();
    search.levelNames[LevelSection - 1] = cboSection ? cboSection->currentText() : QString();
    search.order = StudentSearchOptions::Order::Class;
    const BoundSql b = studentSearchSql(txtStudentNo->text(), search);
    BindGridToSql(msfSearch, b.sql, b.values, 0);
    const int widths[] = {1000, 2500, 1000, 1000};
    for (int c = 0; c < 4 && c < msfSearch->cols(); ++c)
        msfSearch->setColWidth(c, widths[c]);
    m_searchShows = msfSearch->cols() > 1 ? SearchShows::Students : SearchShows::Nothing;
}

// A hit sets m_student, shows the name and moves on to the master. A miss returns false and, if
// the search grid holds students, puts the focus on its first row, so a second Enter picks that
// student.
bool ComerEntryScreen::lookUpStudent()
{
    const qint64 number = leadingNumber(txtStudentNo->text());
    const std::optional<QString> name = m_register->studentName(number);
    if (name) {
        m_student = number;
        txtStudentName->setText(*name);
        txtMaster->setFocus();
        return true;
    }
    if (m_searchShows == SearchShows::Students && msfSearch->rows() > 1) {
        m_searchTarget = txtStudentNo;
        msfSearch->setCurrentCell(1, 0);
        msfSearch->view()->setFocus();
    }
    return false;
}

void ComerEntryScreen::searchMasters()
{
    if (txtMaster->text().isEmpty()) {
        resetSearch();
        return;
    }
    const BoundSql b = m_register->masterSearchSql(txtMaster->text());
    BindGridToSql(msfSearch, b.sql, b.values, 7000);
    m_searchShows = msfSearch->textMatrix(1, 0).isEmpty() ? SearchShows::Nothing : SearchShows::Masters;
}

// Target and contents must agree before a row is used. If the student box sent the focus here but
// the grid has since been filled with masters, Enter changes nothing, so a master's name cannot
// land in the student box.
void ComerEntryScreen::pickFromSearch()
{
    const int row = msfSearch->row();
    if (row < 1 || row >= msfSearch->rows())
        return;
    if (m_searchTarget == txtStudentNo && m_searchShows == SearchShows::Students) {
        // The number comes from the row key, not from the visible cell; a row without a key is no
        // student. Key and name are read before resetSearch, which clears the row.
        const QVariant key = msfSearch->rowKey(row);
        if (!key.isValid())
            return;
        txtStudentNo->setText(key.toString());
        txtStudentName->setText(msfSearch->textMatrix(row, 1));
        m_student = key.toLongLong();
        resetSearch();
        txtMaster->setFocus();
    } else if (m_searchTarget == txtMaster && m_searchShows == SearchShows::Masters) {
        // The grid keeps its masters here, unlike after a student pick, so refillDependent can
        // send the focus back to it when the picked master has no choices.
        const QString picked = msfSearch->textMatrix(row, 0);
        if (picked.isEmpty())
            return;
        txtMaster->setText(picked);
        if (cboDependent)
            cboDependent->setFocus();
        else
            dtpDOJ->setFocus();
    }
}

// The choices are read again for the current master and the first one is selected, so coming back
// to the combo replaces an earlier pick. With no choices the focus goes to the search grid,
// provided it has something in its first row.
void ComerEntryScreen::refillDependent()
{
    if (!cboDependent)
        return;
    if (!txtMaster->text().isEmpty()) {
        const QStringList choices = m_register->dependentChoices(txtMaster->text());
        FillComboItems(cboDependent, choices);
        if (!choices.isEmpty()) {
            cboDependent->setCurrentIndex(0);
            return;
        }
    }
    // no master, or a master without choices: pick a master first
    if (m_searchShows != SearchShows::Nothing && !msfSearch->textMatrix(1, 0).isEmpty()) {
        m_searchTarget = txtMaster;
        msfSearch->view()->setFocus();
    }
}

// An unknown number of places gives an empty box, while a known zero is shown as 0. Without a
// dependent combo the register gets an empty dependent name.
void ComerEntryScreen::showFreePlaces()
{
    if (!txtPlaces)
        return;
    const std::optional<qint64> places =
        m_register->freePlaces(txtMaster->text(), cboDependent ? cboDependent->currentText() : QString());
    txtPlaces->setText(places ? QString::number(*places) : QString());
}

// Checks only that a student was found; master, date and option go to the register as entered. If
// the join fails, the error is shown, the form stays filled for another try and the result is
// false.
bool ComerEntryScreen::cmdSave_Click()
{
    if (!m_student) {
        msgInfo(QStringLiteral("Please Select Valid Student No"));
        txtStudentNo->setFocus();
        return false;
    }
    JoinRequest request;
    request.studentNo = *m_student;
    request.master = txtMaster->text();
    request.dependent = cboDependent ? cboDependent->currentText() : QString();
    request.joined = dtpDOJ->date();
    request.option = chkOption && chkOption->isChecked();
    if (!OpenConnection() || !runShowingErrors([&] { m_register->join(request); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    // The join is already done, so a failure while clearing or reloading is shown by itself and
    // the result stays true.
    runShowingErrors([&] { ClearForm(); });
    firstField()->setFocus();
    return true;
}

void ComerEntryScreen::cmdCancel_Click()
{
    runShowingErrors([&] { ClearForm(); });
    firstField()->setFocus();
}

// Turns a list row into the key the register relieves by. A row without a student key or a Joined
// value gives nothing, which is how callers tell enrolments from other rows. The list queries must
// supply Joined, Year, Master1 and Master2 under these names.
std::optional<EnrolmentKey> ComerEntryScreen::keyOfRow(const Grid* grid, int row) const
{
    if (row < 1 || row >= grid->rows())
        return std::nullopt;
    const QVariant student = grid->rowKey(row);
    const QVariant joined = grid->rowValue(row, QStringLiteral("Joined"));
    if (!student.isValid() || !joined.isValid())
        return std::nullopt;
    EnrolmentKey key;
    key.studentNo = student.toLongLong();
    key.studyYearId = grid->rowValue(row, QStringLiteral("Year")).toInt();
    key.joined = joined.toDate();
    // A master column without a value is skipped: with Master1 = 5 alone the key's masters are
    // {5}, with Master2 = 12 as well {5, 12}, in that order.
    for (const char* name : {"Master1", "Master2"}) {
        const QVariant m = grid->rowValue(row, QLatin1String(name));
        if (m.isValid())
            key.masters << m.toLongLong();
    }
    return key;
}

// Opens the relieve panel for the current row; nothing is written until cmdUpdate_Click. Without
// the delete right it does nothing and shows no message.
void ComerEntryScreen::relieveCurrentRow()
{
    if (!gCanDelete)
        return;
    const int row = msfView->row();
    const std::optional<EnrolmentKey> key = keyOfRow(msfView, row);
    if (!key) // group, empty and caption rows name no enrolment
        return;
    if (msgAsk(QLatin1String(m_design.relieveQuestion), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    txtReleaveStudent->clear();
    txtReason->clear();
    // A copy of the key is kept, so moving to another row while the panel is open does not change
    // which enrolment Update relieves.
    m_relieving = key;
    fraReleave->setVisible(true);
    txtReleaveStudent->setText(msfView->rowValue(row, QStringLiteral("Name")).toString());
    if (txtRelMaster)
        txtRelMaster->setText(msfView->rowValue(row, QStringLiteral("MasterName")).toString());
    dtpCancelDate->setDate(QDate::currentDate());
    txtReason->setFocus();
}

// Relieves the enrolment held in m_relieving, and returns false if there is none. On an error the
// key and the panel stay, so the user can correct the date or reason and press Update again.
bool ComerEntryScreen::cmdUpdate_Click()
{
    if (!m_relieving)
        return false;
    if (!runShowingErrors([&] { m_register->relieve(*m_relieving, dtpCancelDate->date(), txtReason->text()); }))
        return false;
    m_relieving.reset();
    fraReleave->setVisible(false);
    runShowingErrors([&] { ViewGrid(QString()); });
    msfView->view()->setFocus();
    return true;
}

void ComerEntryScreen::cmdReleaveCancel_Click()
{
    m_relieving.reset();
    fraReleave->setVisible(false);
    msfView->view()->setFocus();
}

// The flag outlasts this reload: ViewGrid and openBatch both hand it to the register, so the batch
// list follows it too.
void ComerEntryScreen::switchOrder()
{
    if (!m_design.alternateOrder)
        return;
    m_alternateOrder = !m_alternateOrder;
    ViewGrid(QString());
}

// The rows are fetched before the frame is shown, so a failing query does not open it. rect()
// makes the frame cover the whole window, and raise() puts it above the other parts.
void ComerEntryScreen::openBatch()
{
    if (!fraDelete)
        return;
    fillList(msfMultiDel, m_register->batchLayout(m_alternateOrder));
    fraDelete->setGeometry(rect());
    fraDelete->raise();
    DtpMultiDel->setDate(QDate::currentDate());
    fraDelete->setVisible(true);
    DtpMultiDel->setFocus();
}

// The mark lives in the last column: an empty cell becomes Y, Y becomes empty. Rows that keyOfRow
// rejects cannot be marked.
void ComerEntryScreen::flipBatchRow(int row)
{
    if (!keyOfRow(msfMultiDel, row))
        return;
    const int last = msfMultiDel->cols() - 1;
    msfMultiDel->setTextMatrix(row, last,
                               msfMultiDel->textMatrix(row, last) == QLatin1String("Y") ? QString() : QStringLiteral("Y"));
}

// Relieves the rows marked Y in one call with one date; with no marks the register gets an empty
// list. The frame stays open afterwards until cmdMultiExit_Click closes it and reloads the list
// behind it.
bool ComerEntryScreen::cmdMultiUpdate_Click()
{
    if (!runShowingErrors(requireDeleteRight)) // refused before the question
        return false;
    if (msgAsk(QLatin1String(m_design.batchQuestion)) != QMessageBox::Yes)
        return false;
    QList<EnrolmentKey> keys;
    const int last = msfMultiDel->cols() - 1;
    for (int r = 1; r < msfMultiDel->rows(); ++r)
        if (msfMultiDel->textMatrix(r, last) == QLatin1String("Y"))
            if (const std::optional<EnrolmentKey> key = keyOfRow(msfMultiDel, r))
                keys << *key;
    return runShowingErrors([&] { m_register->relieveBatch(keys, DtpMultiDel->date()); });
}

void ComerEntryScreen::cmdMultiExit_Click()
{
    fraDelete->setVisible(false);
    runShowingErrors([&] { ViewGrid(QString()); });
    msfView->view()->setFocus();
}

// No layout manages the batch frame, so it is stretched here by hand. While hidden it can wait, as
// openBatch sets its size when showing it.
void ComerEntryScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (fraDelete && fraDelete->isVisible())
        fraDelete->setGeometry(rect());
}

// Gives keys their meaning by the widget that has the focus. Returning true keeps the key from
// that widget. handled is set after the action, so a key whose action throws still goes on to the
// widget.
bool ComerEntryScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Filling on focus catches every way into the combo, by Tab, mouse or setFocus. The event
    // still goes on, as the combo needs it for its own focus handling.
    if (event->type() == QEvent::FocusIn && watched == cboDependent) {
        runShowingErrors([&] { refillDependent(); });
        return QWidget::eventFilter(watched, event);
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const int k = key->key();
    const bool enter = isPlainEnterKey(event);
    bool handled = false;
    runShowingErrors([&] {
        if (watched == txtStudentNo) {
            if (enter) {
                lookUpStudent();
                handled = true;
            } else if (k == Qt::Key_Down && m_searchShows == SearchShows::Students) {
                m_searchTarget = txtStudentNo;
                msfSearch->setCurrentCell(1, 0);
                msfSearch->view()->setFocus();
                handled = true;
            }
        } else if (watched == txtMaster) {
            if (enter) {
                // Without a dependent combo the master is the last pick, so the places can be
                // shown here; otherwise they wait for Enter in the combo.
                if (!cboDependent)
                    showFreePlaces();
                // The Tab moves to the next field; where there is a dependent combo, its FocusIn
                // then loads the choices for this master.
                SendKeysEx(QStringLiteral("{tab}"));
                handled = true;
            } else if (k == Qt::Key_Down && m_searchShows != SearchShows::Nothing
                       && !msfSearch->textMatrix(1, 0).isEmpty()) {
                m_searchTarget = txtMaster;
                msfSearch->setCurrentCell(1, 0);
                msfSearch->view()->setFocus();
                handled = true;
            }
        } else if (watched == cboDependent && enter) {
            showFreePlaces();
            SendKeysEx(QStringLiteral("{tab}"));
            handled = true;
        } else if (watched == msfSearch->view() && enter) {
            pickFromSearch();
            handled = true;
        } else if (watched == msfView->view()) {
            // A key the design does not support stays unhandled and reaches the grid: M without a
            // batch frame, for instance, or F5 without a second order.
            if (k == Qt::Key_Delete) {
                relieveCurrentRow();
                handled = true;
            } else if (k == Qt::Key_F5 && m_design.alternateOrder) {
                switchOrder();
                handled = true;
            } else if (k == Qt::Key_M && fraDelete) {
                openBatch();
                handled = true;
            }
        } else if (msfMultiDel && watched == msfMultiDel->view() && k == Qt::Key_Space) {
            flipBatchRow(msfMultiDel->row());
            handled = true;
        }
    });
    return handled || QWidget::eventFilter(watched, event);
}

void ComerEntryScreen::cmdPrint_Click()
{
    ShowPrintDialog(msfView);
}

void ComerEntryScreen::cmdExcel_Click()
{
    ExportGridToExcel(msfView);
}

} // namespace vx::school
