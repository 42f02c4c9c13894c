/*
 * Records a student's leaving with the transfer certificate details and its fees, and prints
 * receipts and certificates for those already issued. A student is loaded by Enter on the number,
 * which sets m_loaded and fills the name, placement and open dues; saving passes m_loaded on, not
 * the text in the box. One grid, msfSearch, serves student search, reason and certificate number
 * suggestions, and m_owner tells whose lines it holds. The list of issued certificates is filled
 * on request, and its rows respond to the keys P, T, N and C.
 */
#include "studentmaint/frmRelieveEntry.h"

#include "studentmaint/TcService.h"
#include "students/ApplicationService.h"
#include "ui/FieldAutoComplete.h"
#include "students/PlacementService.h"

#include "receipts/DuesRule.h"
#include "receipts/OpenDuesGrid.h"
#include "receipts/StudentSearch.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "output/PrintEntry.h"
#include "output/frmCRViewer.h"
#include "school/CertificateTables.h"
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
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::studentmaint {

namespace {

// In level order from year to section, the same order as lblClassDet. They are shown alone on an
// empty form and in front of the level names of a loaded student.
const char* const kLevelPrefixes[] = {"YEAR:", "SEMESTER:", "DEPARTMENT:", "CLASS:", "SECTION:"};

using receipts::DueField;
using school::Certificate;

// The dues grid before a student is loaded, or of one without dues: the paid-lines captions.
receipts::DuesGridLayout noDuesLayout()
{
    // Width 0 hides a column, so the reference number and the kind code are in the layout without
    // being seen.
    receipts::DuesGridLayout l;
    l.columns = {{DueField::Number, QStringLiteral("S.No"), 1500},      {DueField::Refno, QStringLiteral("Fees Refno"), 0},
                 {DueField::Fees, QStringLiteral("Fees"), 1500},        {DueField::Term, QStringLiteral("Term"), 1500},
                 {DueField::Amount, QStringLiteral("Fees Amount"), 1500}, {DueField::KindCode, QStringLiteral("Fees Type"), 0},
                 {DueField::Fine, QStringLiteral("Fees Fine"), 1500}};
    l.captionHeight = 400;
    l.blankRowAtEnd = false;
    return l;
}

// SNo, FeesType, FeesRefno, Fees, Term, Entry Date, Last Date, Balance, Add with a total.
receipts::DuesGridLayout duesLayout()
{
    receipts::DuesGridLayout l;
    l.columns = {{DueField::Number, QStringLiteral("SNo"), 1500},          {DueField::KindCode, QStringLiteral("FeesType"), 0},
                 {DueField::Refno, QStringLiteral("FeesRefno"), 0},        {DueField::Fees, QStringLiteral("Fees"), 1500},
                 {DueField::Term, QStringLiteral("Term"), 1500},           {DueField::EntryDate, QStringLiteral("Entry Date"), 1500},
                 {DueField::LastDate, QStringLiteral("Last Date"), 1500},  {DueField::Balance, QStringLiteral("Balance"), 1500},
                 {DueField::Mark, QStringLiteral("Add"), 1500}};
    // The total of this column is read back by fillStudentFeesBalance for the pending fees box.
    l.total = DueField::Balance;
    l.captionHeight = 400;
    l.rowHeight = 400;
    l.fitWidth = 14500;
    return l;
}

// The box takes ownership of the layout, and Qt moves the widgets in that layout under the box,
// although they were created as children of the window.
QGroupBox* framed(QWidget* owner, const char* name, QLayout* layout)
{
    auto* box = named(new QGroupBox(owner), name);
    box->setLayout(layout);
    return box;
}

// Leaves the grid with its heading row alone. Columns listed in hidden keep their place with width
// 0, so column indexes do not shift.
void setHeadings(Grid* grid, const QStringList& headings, const QList<int>& hidden)
{
    grid->clear();
    grid->setRows(1);
    grid->setCols(int(headings.size()));
    for (int c = 0; c < headings.size(); ++c) {
        grid->setTextMatrix(0, c, headings[c]);
        grid->setColWidth(c, hidden.contains(c) ? 0 : 1500);
    }
    grid->setRowHeight(0, 400);
}

} // namespace

frmRelieveEntry::frmRelieveEntry(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmRelieveEntry"));
    setWindowTitle(QStringLiteral("Student Relieve Entry"));

    dtpRecpDate = makeDate(this, "dtpRecpDate");
    DtpRelieveDate = makeDate(this, "DtpRelieveDate");
    dtpTCApplDate = makeDate(this, "dtpTCApplDate");
    DtpTCIssueDate = makeDate(this, "DtpTCIssueDate");
    txtRecpNo = makeEdit(this, "txtRecpNo");
    // Filled by the program. Without focus it is also left out when the user tabs through the
    // fields.
    txtRecpNo->setReadOnly(true);
    txtRecpNo->setFocusPolicy(Qt::NoFocus);
    txtStudentNo = makeEdit(this, "txtStudentNo");
    txtStudentNo->setMaxLength(18);
    txtStudentName = makeEdit(this, "txtStudentName");
    txtStudentName->setReadOnly(true);
    txtStudentName->setFocusPolicy(Qt::NoFocus);
    cboRelieve = named(new QComboBox(this), "cboRelieve");
    cboRelieve->setEditable(true);
    // A class that is not in the list may be typed and is saved as text, but is not added to the
    // list.
    cboRelieve->setInsertPolicy(QComboBox::NoInsert);
    cboRelieve->lineEdit()->setMaxLength(kRelieveClassLength);
    chkLongLeave = makeCheck(this, "chkLongLeave", "Long Leave");
    txtTCNo = makeEdit(this, "txtTCNo");
    txtTCNo->setMaxLength(kTcNoLength);
    txtReason = makeEdit(this, "txtReason");
    txtReason->setMaxLength(kReasonLength);
    txtOtherFees = makeEdit(this, "txtOtherFees");
    txtOtherFees->setMaxLength(16);
    txtTCFees = makeEdit(this, "txtTCFees");
    txtTCFees->setMaxLength(16);
    txtPendingFees = makeEdit(this, "txtPendingFees");
    txtPendingFees->setReadOnly(true);
    txtPendingFees->setFocusPolicy(Qt::NoFocus);
    static const char* const labelNames[] = {"lblClassDet1", "lblClassDet2", "lblClassDet3", "lblClassDet4",
                                             "lblClassDet5"};
    // The label names and the prefixes have five entries each, so kLevelCount must not exceed
    // five.
    for (int i = 0; i < kLevelCount; ++i)
        lblClassDet[i] = makeLabel(this, labelNames[i], kLevelPrefixes[i]);

    auto* levelHolder = new QWidget(this);
    levelHolder->setMinimumSize(twipsPx(5 * 2175 + 30), twipsPx(900));
    m_levels = new LevelFilterBar(levelHolder, false);

    msfFeesDetail = named(new receipts::OpenDuesGrid(this), "msfFeesDetail");
    msfCollectionDet = named(new Grid(this), "msfCollectionDet");
    msfFees = named(new Grid(this), "msfFees");
    msfSearch = named(new Grid(this), "msfSearch");
    msfView = named(new Grid(this), "msfView");
    msfView->setToolTip(QStringLiteral("P - Receipt, T - Transfer Certificate, N - Conduct, C - Course Completed"));
    SSTFeesDetail = named(new QTabWidget(this), "SSTFeesDetail");
    SSTFeesDetail->setMinimumHeight(260);
    // The order of these calls fixes the tab indexes that the code selects by constant:
    // TabStudentList must be 3 and TabIssued 4. A tab inserted in between means changing those
    // constants too.
    SSTFeesDetail->addTab(msfFeesDetail, QStringLiteral("Fees Pending Details"));
    SSTFeesDetail->addTab(msfCollectionDet, QStringLiteral("Fees Last Paid Detail"));
    SSTFeesDetail->addTab(msfFees, QStringLiteral("Current Fees Paid Detail"));
    SSTFeesDetail->addTab(msfSearch, QStringLiteral("Student List"));
    SSTFeesDetail->addTab(msfView, QStringLiteral("TC Issued Detail"));

    cmdSave = makeButton(this, "cmdSave", "Save");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdReceipt = makeButton(this, "cmdReceipt", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    auto* student = new QFormLayout;
    student->addRow(makeLabel(this, "lblStudentNo", "Student No"), txtStudentNo);
    student->addRow(makeLabel(this, "lblStudentName", "Student Name"), txtStudentName);
    auto* placement = new QHBoxLayout;
    for (QLabel* l : lblClassDet)
        placement->addWidget(l);
    placement->addStretch(1);
    student->addRow(placement);
    auto* receipt = new QFormLayout;
    receipt->addRow(makeLabel(this, "lblRecpNo", "Receipt"), txtRecpNo);
    receipt->addRow(makeLabel(this, "lblRecpDate", "Receipt Date"), dtpRecpDate);
    auto* dates = new QFormLayout;
    dates->addRow(makeLabel(this, "lblRelieveDate", "Relieve Date"), DtpRelieveDate);
    dates->addRow(makeLabel(this, "lblTCApplDate", "TC App. Date"), dtpTCApplDate);
    dates->addRow(makeLabel(this, "lblTCIssueDate", "TC Issue.Date"), DtpTCIssueDate);
    auto* relieveClass = new QFormLayout;
    relieveClass->addRow(makeLabel(this, "lblRelieve", "RelieveClass"), cboRelieve);
    auto* top = new QHBoxLayout;
    top->addWidget(framed(this, "fraStudent", student), 3);
    top->addWidget(framed(this, "fraReceipt", receipt), 1);
    top->addWidget(framed(this, "fraDates", dates), 1);
    auto* entryLeft = new QFormLayout;
    entryLeft->addRow(makeLabel(this, "lblTCNo", "TC No"), txtTCNo);
    entryLeft->addRow(makeLabel(this, "lblReason", "Reason"), txtReason);
    entryLeft->addRow(chkLongLeave);
    auto* entryRight = new QFormLayout;
    entryRight->addRow(makeLabel(this, "lblOtherFees", "Other Fees"), txtOtherFees);
    entryRight->addRow(makeLabel(this, "lblTCFees", "TC Fees"), txtTCFees);
    entryRight->addRow(makeLabel(this, "lblPendingFees", "Pending Fees"), txtPendingFees);
    auto* entry = new QHBoxLayout;
    entry->addLayout(relieveClass, 1);
    entry->addLayout(entryLeft, 2);
    entry->addLayout(entryRight, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(levelHolder);
    layout->addWidget(framed(this, "fraEntry", entry));
    layout->addWidget(SSTFeesDetail, 1);
    layout->addLayout(buttonRow({cmdSave, cmdCancel, cmdReceipt, cmdExcel, cmdExit}));

    QWidget::setTabOrder(dtpRecpDate, DtpRelieveDate);
    QWidget::setTabOrder(DtpRelieveDate, dtpTCApplDate);
    QWidget::setTabOrder(dtpTCApplDate, DtpTCIssueDate);
    QWidget::setTabOrder(DtpTCIssueDate, txtStudentNo);
    // Each widget is chained to the one before it, so the level combos follow the student number
    // and the remaining fields follow the last combo. The explicit chain is needed because the
    // widgets were not created in this order.
    QWidget* previous = txtStudentNo;
    for (int level = LevelYear; level <= LevelSection; ++level) {
        QWidget::setTabOrder(previous, m_levels->combo(level));
        previous = m_levels->combo(level);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{cboRelieve, txtTCNo, txtReason, chkLongLeave, txtOtherFees,
                                                      txtTCFees, cmdSave, cmdCancel, cmdReceipt, cmdExcel, cmdExit}) {
        QWidget::setTabOrder(previous, w);
        previous = w;
    }

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        runShowingErrors([this] { ClearForm(); });
        dtpRecpDate->setFocus();
    });
    connect(cmdReceipt, &QPushButton::clicked, this, [this] { cmdReceipt_Click(); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] {
        runShowingErrors([this] {
            // The list is refilled first, so the export follows the receipt date, class and
            // section chosen now and does not depend on cmdReceipt having been used.
            ViewGrid();
            ExportGridToExcel(msfView);
        });
    });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // textEdited fires for typing but not for setText, so the numbers set by selectStudent and
    // takeSearchLine neither start a search nor reset m_loaded through this handler.
    connect(txtStudentNo, &QLineEdit::textEdited, this, [this] {
        m_loaded = 0; // a changed number is no longer the loaded student
        m_owner = SearchOwner::StudentNo;
        if (txtStudentNo->text().isEmpty())
            emptySuggestions(msfSearch);
        else
            runShowingErrors([this] { searchStudents(true); });
    });
    connect(txtReason, &QLineEdit::textEdited, this, [this] {
        m_owner = SearchOwner::Reason;
        runShowingErrors([this] { showSuggestions(msfSearch, reasonSuggestionSql(txtReason->text())); });
        // A single column marks a suggestion list, as student search results have more. The tab
        // comes forward only when there is a first line to offer.
        if (msfSearch->cols() == 1 && !msfSearch->textMatrix(1, 0).isEmpty())
            SSTFeesDetail->setCurrentIndex(TabStudentList);
    });
    connect(txtTCNo, &QLineEdit::textEdited, this, [this] {
        // The owner is set before the list is filled, so that Enter on one of these lines is not
        // taken as a reason or a student.
        m_owner = SearchOwner::TcNo;
        runShowingErrors([this] {
            showSuggestions(msfSearch, tcNoSuggestionSql(txtTCNo->text(), m_context.studyYearId));
        });
        if (msfSearch->cols() == 1 && !msfSearch->textMatrix(1, 0).isEmpty())
            SSTFeesDetail->setCurrentIndex(TabStudentList);
    });

    ApplyFormStyle(this);
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, dtpRecpDate);
    // Enter has its own meaning in these widgets, handled in eventFilter, so the general handler
    // must leave it alone.
    for (QWidget* w : std::initializer_list<QWidget*>{txtStudentNo, msfSearch->view(), msfView->view()})
        handler->keepEnterKey(w);
    for (QObject* o : std::initializer_list<QObject*>{txtStudentNo, txtReason, txtTCNo, msfSearch->view(), msfView->view()})
        o->installEventFilter(this);

    m_levels->loadCaptions();
    ClearForm();
    SetSearchOption();
    emptySuggestions(msfSearch);
    SetStatusText(QStringLiteral("P - Receipt, T - Transfer Certificate, N - Conduct, C - Course Completed"));
    resize(1150, 720);
}

// Returns the window to an empty entry with today's dates. The context and the book mode are read
// again first, because the receipt number preview depends on both. The dates, captions and combos
// are filled after ClearFormControls, which would otherwise wipe them.
void frmRelieveEntry::ClearForm()
{
    m_context = receipts::sessionContext();
    ClearFormControls(this);
    m_loaded = 0;
    m_bookMode = students::billBookMode();
    // A preview for the user: cmdSave_Click does not pass this text on, and saveTc is given the
    // context and the book mode instead.
    txtRecpNo->setText(QString::number(previewTcReceiptNo(gConn(), m_context, m_bookMode)));
    GridSetting();
    const QDate today = QDate::currentDate();
    for (QDateEdit* d : {dtpRecpDate, DtpRelieveDate, dtpTCApplDate, DtpTCIssueDate})
        d->setDate(today);
    for (int i = 0; i < kLevelCount; ++i)
        lblClassDet[i]->setText(QLatin1String(kLevelPrefixes[i]));
    m_levels->fillCombos();
    FillComboFromGroup(LevelClass, cboRelieve);
}

// Puts the fee grids back to their headings. In the paid fees grid columns 1 and 5, the reference
// number and the fee type, are hidden.
void frmRelieveEntry::GridSetting()
{
    const QStringList fees{QStringLiteral("S.No"), QStringLiteral("Fees Refno"), QStringLiteral("Fees"),
                           QStringLiteral("Term"), QStringLiteral("Fees Amount"), QStringLiteral("Fees Type"),
                           QStringLiteral("Fees Fine")};
    setHeadings(msfFees, fees, {1, 5});
    msfFeesDetail->layOut(noDuesLayout());
    setHeadings(msfCollectionDet,
                {QStringLiteral("S.No"), QStringLiteral("Recp No"), QStringLiteral("Recp Date"), QStringLiteral("Fees"),
                 QStringLiteral("Term"), QStringLiteral("Fees Amount")},
                {});
}

void frmRelieveEntry::SetSearchOption()
{
    m_levels->SetSearchOption();
    // A level that is not in use has its caption hidden; the labels count from zero and the levels
    // from one.
    for (int level = LevelYear; level <= LevelSection; ++level)
        lblClassDet[level - 1]->setVisible(levelShown(level));
}

// Lists the students that match the typed text and the chosen levels. It runs with typing true on
// each edit and with false when the field gets the focus.
void frmRelieveEntry::searchStudents(bool typing)
{
    receipts::StudentSearchInput input;
    input.text = txtStudentNo->text();
    input.typing = typing;
    for (int level = LevelYear; level <= LevelSection; ++level)
        input.levelNames << m_levels->chosen(level);
    const BoundSql sql = receipts::studentSearchSql(m_context, input);
    // A failed fill and a grid of two rows or fewer both count as no match: the list is emptied
    // and the current tab stays in front.
    if (!FillGridFromSql(msfSearch, sql.sql, sql.values, 450, -1, 14500, false) || msfSearch->rows() <= 2) {
        emptySuggestions(msfSearch);
        return;
    }
    SSTFeesDetail->setCurrentIndex(TabStudentList);
}

// Loads the student whose number is in the box. Text that is no number and a number that is not
// found end the same way, with m_loaded at 0 and a message.
void frmRelieveEntry::selectStudent()
{
    const std::optional<qint64> no = students::studentNumber(txtStudentNo->text());
    std::optional<receipts::PickedStudent> found;
    if (no)
        found = receipts::findStudent(gConn(), m_context, *no, false);
    if (!found) {
        m_loaded = 0;
        msgInfo(QStringLiteral("Please Select Valid Student No"));
        return;
    }
    // From here on the student counts as loaded; typing in the number box or taking a search line
    // sets it back to 0.
    m_loaded = found->studentNo;
    // The box is rewritten with the number as found, so it shows the same student that will be
    // saved.
    txtStudentNo->setText(QString::number(found->studentNo));
    txtStudentName->setText(found->name);
    // The caption and the name are joined, for example "CLASS:" followed by the class name. A
    // missing level name leaves the caption alone.
    for (int i = 0; i < kLevelCount; ++i)
        lblClassDet[i]->setText(QLatin1String(kLevelPrefixes[i]) + found->levelNames.value(i));
    fillStudentFeesBalance(found->studentNo);
    txtTCFees->setFocus();
}

// Shows the open dues of one student and their total. The options come from tcDuesOptions with the
// session's book fee filter, so the list follows the rules for certificates.
void frmRelieveEntry::fillStudentFeesBalance(qint64 studentNo)
{
    const receipts::DuesRule rule(gConn(), m_context);
    const QList<receipts::OpenDue> dues =
        rule.openDues(studentNo, tcDuesOptions(school::sessionBookFeeFilter()));
    // Cleared before the early return, so a student without dues does not keep the previous
    // student's total.
    txtPendingFees->clear();
    if (dues.isEmpty()) {
        msfFeesDetail->layOut(noDuesLayout());
        return;
    }
    QList<receipts::DueRow> rows;
    // The line number is taken from the rows collected so far: the first due sees size 0 and gets
    // 1.
    for (const receipts::OpenDue& d : dues)
        rows << receipts::dueRow(d, int(rows.size()) + 1);
    msfFeesDetail->fill(duesLayout(), rows);
    txtPendingFees->setText(msfFeesDetail->total(DueField::Balance).toString());
}

// Collects the form into a TcInput and saves it. False means that nothing was confirmed as saved
// and the entries stay on the form; true means saved, even if the print request afterwards failed.
bool frmRelieveEntry::cmdSave_Click()
{
    TcInput in;
    // Each box is paired with the field it fills, so that a fee which cannot be read stops the
    // save with the focus on its own box. The TC fee is tried first.
    for (auto [box, fee] : {std::pair{txtTCFees, &in.tcFee}, std::pair{txtOtherFees, &in.otherFee}}) {
        if (!runShowingErrors([&] { *fee = typedTcFee(box->text()); })) {
            box->setFocus();
            return false;
        }
    }
    // This is 0 until a number has been confirmed with Enter, even if the box already shows one.
    in.studentNo = m_loaded;
    in.studentName = txtStudentName->text();
    in.relieveDate = DtpRelieveDate->date();
    in.receiptDate = dtpRecpDate->date();
    in.tcApplDate = dtpTCApplDate->date();
    in.tcIssueDate = DtpTCIssueDate->date();
    in.reason = txtReason->text();
    in.relieveClass = cboRelieve->currentText();
    in.tcNo = txtTCNo->text();
    in.longLeave = chkLongLeave->isChecked();
    if (!OpenConnection())
        return false;
    // Read again just before saving, since the session may have changed after the form was last
    // cleared. The print request below uses the same context.
    m_context = receipts::sessionContext();
    SavedTc saved;
    if (!runShowingErrors([&] { saved = saveTc(gConn(), m_context, m_bookMode, in); }))
        return false;
    // saved: a failed print request is shown on its own and the window is cleared all the same
    runShowingErrors([&] {
        submitPrintRequest(tcPrintRequest(saved.tranRefno, in.receiptDate, in.studentNo, m_context.studyYearId));
    });
    msgInfo(QStringLiteral("Updated"));
    runShowingErrors([this] { ClearForm(); });
    dtpRecpDate->setFocus();
    return true;
}

// Prints nothing itself: it shows the issued certificates and gives the list the focus, where a
// key on a row chooses what to print.
void frmRelieveEntry::cmdReceipt_Click()
{
    runShowingErrors([this] { ViewGrid(); });
    SSTFeesDetail->setCurrentIndex(TabIssued);
    msfView->view()->setFocus();
}

// Lists the certificates for the receipt date, narrowed by the chosen class and section. If the
// fill fails, the headings are left alone.
void frmRelieveEntry::ViewGrid()
{
    const BoundSql sql = tcListSql(m_context.studyYearId, dtpRecpDate->date(), m_levels->chosen(LevelClass),
                                   m_levels->chosen(LevelSection));
    if (!FillGridFromSql(msfView, sql.sql, sql.values, 350, -1, 14500, false))
        return;
    // The query names these columns Class and Section; the headings are replaced by the captions
    // configured for the levels. Code that looks for these columns by heading afterwards has to
    // allow for that.
    for (int c = 0; c < msfView->cols(); ++c) {
        if (msfView->textMatrix(0, c) == QLatin1String("Class"))
            msfView->setTextMatrix(0, c, levelCaption(LevelClass));
        else if (msfView->textMatrix(0, c) == QLatin1String("Section"))
            msfView->setTextMatrix(0, c, levelCaption(LevelSection));
    }
}

// Acts on the current row of the issued list. The row key is the transaction reference, which is
// all the certificates need; the receipt also needs the student number from the row.
void frmRelieveEntry::listKey(int key)
{
    const int row = msfView->row();
    // The heading and positions outside the grid give an invalid key, which ends the method below.
    const QVariant ref = row >= 1 && row < msfView->rows() ? msfView->rowKey(row) : QVariant();
    if (!ref.isValid())
        return; // a heading or empty line
    if (key == Qt::Key_P) {
        // Without the print right, P does nothing and shows no message.
        if (!gCanPrint)
            return;
        const qint64 student = msfView->rowValue(row, QStringLiteral("StudentNo")).toLongLong();
        runShowingErrors([&] {
            submitPrintRequest(tcPrintRequest(ref.toString(), dtpRecpDate->date(), student, m_context.studyYearId));
        });
        return;
    }
    printCertificate(key, ref.toString());
}

void frmRelieveEntry::printCertificate(int key, const QString& tranRefno)
{
    // Each branch below either sets this or returns, so it has a value when the printing starts.
    Certificate certificate;
    if (key == Qt::Key_T)
        certificate = Certificate::Transfer;
    else if (key == Qt::Key_N)
        certificate = Certificate::Conduct;
    else if (key == Qt::Key_C)
        certificate = Certificate::CourseCompleted;
    else
        return;
    runShowingErrors([&] {
        // Stays true for conduct and course completed; the question about the format is asked for
        // transfer certificates alone.
        bool firstFormat = true;
        // The report's tables are built for this one reference before the viewer opens.
        school::buildCertificateTables(certificate, {tranRefno});
        if (certificate == Certificate::Transfer)
            firstFormat = msgAsk(QStringLiteral("TC Format 1=> yes 2 => No"), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes)
                == QMessageBox::Yes;
        // The viewer is called without arguments, so the report file has to be in this global
        // beforehand.
        gReportFile = school::certificateReportFile(certificate, firstFormat);
        frmCRViewer::ShowReportViewer();
    });
}

// Copies the current line of msfSearch into the field that owns the list, and ignores the heading
// and empty lines. Lines shown for the certificate number are not copied, so they serve as
// information.
void frmRelieveEntry::takeSearchLine()
{
    const int r = msfSearch->row();
    if (r < 1 || r >= msfSearch->rows() || msfSearch->textMatrix(r, 0).isEmpty())
        return;
    if (m_owner == SearchOwner::Reason) {
        txtReason->setText(msfSearch->textMatrix(r, 0));
        txtReason->setFocus();
    } else if (m_owner == SearchOwner::StudentNo && msfSearch->cols() > 1) {
        txtStudentNo->setText(msfSearch->textMatrix(r, 0));
        txtStudentName->setText(msfSearch->textMatrix(r, 1));
        // setText does not run the textEdited handler, so m_loaded is reset here. The student is
        // loaded by a further Enter in the number box, which now has the focus.
        m_loaded = 0;
        txtStudentNo->setFocus();
    }
}

// Handles the keys that tie the fields to the lists: Enter loads a student or takes a search line,
// Down goes from a field into the suggestions, and letters act on the issued list. Returning true
// uses up the key; other events go on to the base class.
bool frmRelieveEntry::eventFilter(QObject* watched, QEvent* event)
{
    // The search is refreshed when the number box gets the focus, as msfSearch may hold
    // suggestions for another field. The event itself is not used up.
    if (event->type() == QEvent::FocusIn && watched == txtStudentNo) {
        m_owner = SearchOwner::StudentNo;
        runShowingErrors([this] { searchStudents(false); });
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = isPlainEnterKey(event);
    if (watched == txtStudentNo && enter) {
        runShowingErrors([this] { selectStudent(); });
        return true;
    }
    if (key->key() == Qt::Key_Down && (watched == txtStudentNo || watched == txtReason || watched == txtTCNo)) {
        const bool studentList = msfSearch->cols() > 1;
        // Down enters the list only if its kind suits the field: the student number needs several
        // columns, the reason and certificate number need one. With one-column reasons in the
        // grid, Down in the student number box compares true with false and stays in the box.
        if ((watched == txtStudentNo) == studentList && msfSearch->rows() > 1 && !msfSearch->textMatrix(1, 0).isEmpty()) {
            SSTFeesDetail->setCurrentIndex(TabStudentList);
            msfSearch->setCurrentCell(1, 0);
            msfSearch->view()->setFocus();
            return true;
        }
        return false;
    }
    if (watched == msfSearch->view() && enter) {
        takeSearchLine();
        return true;
    }
    // Keys with Ctrl or Alt are left alone, so Ctrl+C does not print a course completed
    // certificate. Shift is not excluded, so capital letters work too.
    if (watched == msfView->view() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        switch (key->key()) {
        case Qt::Key_P:
        case Qt::Key_T:
        case Qt::Key_N:
        case Qt::Key_C:
            listKey(key->key());
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::studentmaint
