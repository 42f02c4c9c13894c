/*
 * Queues one homework message for a filtered list of students, and lists the messages sent between
 * two dates. QryGen fills the student grid and, for a chosen class, the subject grid, where
 * homework is typed into txtAdd, a box laid over the cell. Leaving a cell writes the box back and
 * runs SmsSetting, which joins subjects, header and footer into txtSendSms; cmdSMSSend_Click
 * queues that text for the marked students. m_editRow is the row under the open box, or -1, and
 * m_subjectsShown tells whether the box may open at all.
 */
#include "shell/frmSMSHomeWork.h"
#include "db/RowFragments.h"
#include "shell/AdminServices.h"
#include "ui/Session.h"

#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "core/Globals.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "output/PrintEntry.h"
#include "db/QueryRows.h"
#include "db/SmsQueue.h"
#include "db/Sql.h"
#include "ui/Styling.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <tuple>

namespace vx::shell {

namespace {

// The columns are found by caption because their place shifts with the filters. With neither class
// nor section chosen SendSMS is column 7, with both chosen it is column 5. The captions must stay
// equal to the aliases in the select of QryGen.
const QString kContactCaption = QStringLiteral("ContactNo1");
const QString kSendCaption = QStringLiteral("SendSMS");


// The boxes are editable without adding what is typed; QryGen compares the text with the stored
// names, and an empty text means no filter on that level.
QComboBox* makeCombo(QWidget* owner, const char* name)
{
    auto* c = named(new QComboBox(owner), name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QGroupBox* makeFrame(QWidget* owner, const char* name, const char* title, QWidget* label, QComboBox* combo)
{
    auto* f = named(new QGroupBox(QString::fromLatin1(title), owner), name);
    auto* l = new QVBoxLayout(f);
    // Class and section bring a label of their own, since their wording comes from the settings;
    // the other frames carry a fixed title and pass null.
    if (label)
        l->addWidget(label);
    l->addWidget(combo);
    return f;
}

void printGrid(Grid* grid)
{
    ShowPrintDialog(grid);
}

} // namespace

frmSMSHomeWork::frmSMSHomeWork(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmSMSHomeWork"));
    setWindowTitle(QStringLiteral("Home Work SMS"));

    SSSmsTab = named(new QTabWidget(this), "SSSmsTab");
    auto* sendPage = new QWidget(SSSmsTab);
    auto* reportPage = new QWidget(SSSmsTab);
    SSSmsTab->addTab(sendPage, QStringLiteral("Send SmS"));
    SSSmsTab->addTab(reportPage, QStringLiteral("Sms Send Report"));
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(SSSmsTab);

    // Send SmS
    cboYear = makeCombo(sendPage, "cboYear");
    cboSemester = makeCombo(sendPage, "cboSemester");
    cboDepartment = makeCombo(sendPage, "cboDepartment");
    cboClass = makeCombo(sendPage, "cboClass");
    cboSection = makeCombo(sendPage, "cboSection");
    lblClass = makeLabel(sendPage, "lblClass", "Class");
    lblSection = makeLabel(sendPage, "lblSection", "Section");
    fraYear = makeFrame(sendPage, "fraYear", "Year", nullptr, cboYear);
    fraSemester = makeFrame(sendPage, "fraSemester", "Semester", nullptr, cboSemester);
    fraDepartment = makeFrame(sendPage, "fraDepartment", "Department", nullptr, cboDepartment);
    fraClass = makeFrame(sendPage, "fraClass", "", lblClass, cboClass);
    fraSection = makeFrame(sendPage, "fraSection", "", lblSection, cboSection);
    cmdView = makeButton(sendPage, "cmdView", "View");
    msfView = named(new Grid(sendPage), "msfView");
    msfsmsSubject = named(new Grid(sendPage), "msfsmsSubject");
    txtsmsNo = makeEdit(sendPage, "txtsmsNo");
    txtSMS = named(new QPlainTextEdit(sendPage), "txtSMS");
    // Only SmsSetting writes here; the text that is really sent is the one in txtSendSms, which
    // can be edited.
    txtSMS->setReadOnly(true);
    txtHeader = makeEdit(sendPage, "txtHeader");
    txtFooter = makeEdit(sendPage, "txtFooter");
    txtSendSms = named(new QPlainTextEdit(sendPage), "txtSendSms");
    lblLength = makeLabel(sendPage, "lblLength", "");
    cmdSMSSend = makeButton(sendPage, "cmdSMSSend", "SEND");
    cmdPrint = makeButton(sendPage, "cmdPrint", "&Print");
    cmdExcel = makeButton(sendPage, "cmdExcel", "&Excel");
    cmdExit = makeButton(sendPage, "cmdExit", "E&xit");

    auto* send = new QGridLayout(sendPage);
    auto* filters = new QHBoxLayout;
    for (QWidget* w : {static_cast<QWidget*>(fraYear), static_cast<QWidget*>(fraSemester),
                       static_cast<QWidget*>(fraDepartment), static_cast<QWidget*>(fraClass),
                       static_cast<QWidget*>(fraSection), static_cast<QWidget*>(cmdView)})
        filters->addWidget(w);
    filters->addStretch(1);
    send->addLayout(filters, 0, 0, 1, 2);
    send->addWidget(msfView, 1, 0, 2, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(msfsmsSubject, 2);
    right->addWidget(makeLabel(sendPage, "lblsmsNo", "Add No"));
    right->addWidget(txtsmsNo);
    right->addWidget(makeLabel(sendPage, "lblSMS", "SMS Details"));
    right->addWidget(txtSMS, 1);
    right->addWidget(makeLabel(sendPage, "lblHeader", "Header"));
    right->addWidget(txtHeader);
    right->addWidget(makeLabel(sendPage, "lblFooter", "Footer"));
    right->addWidget(txtFooter);
    right->addWidget(txtSendSms, 1);
    auto* sendRow = new QHBoxLayout;
    sendRow->addWidget(lblLength, 1);
    sendRow->addWidget(cmdSMSSend);
    right->addLayout(sendRow);
    send->addLayout(right, 1, 1, 2, 1);
    auto* buttons = buttonRow({cmdPrint, cmdExcel, cmdExit});
    send->addLayout(buttons, 3, 0, 1, 2);
    send->setColumnStretch(0, 3);
    send->setColumnStretch(1, 2);
    send->setRowStretch(1, 1);

    // Laid over the current HomeWork cell while it is edited.
    txtAdd = makeEdit(sendPage, "txtAdd");
    txtAdd->hide();

    // Sms Send Report
    dtpFromDate = makeDate(reportPage, "dtpFromDate");
    dtpToDate = makeDate(reportPage, "dtpToDate");
    cboSendClass = makeCombo(reportPage, "cboSendClass");
    cboSendSection = makeCombo(reportPage, "cboSendSection");
    cmdSendView = makeButton(reportPage, "cmdSendView", "View");
    msfSendView = named(new Grid(reportPage), "msfSendView");
    cmdSendPrint = makeButton(reportPage, "cmdSendPrint", "&Print");
    cmdSendExcel = makeButton(reportPage, "cmdSendExcel", "&Excel");
    cmdSendExit = makeButton(reportPage, "cmdSendExit", "E&xit");

    auto* report = new QGridLayout(reportPage);
    auto* reportFilters = new QHBoxLayout;
    reportFilters->addWidget(makeLabel(reportPage, "lblFromDate", "From Date"));
    reportFilters->addWidget(dtpFromDate);
    reportFilters->addWidget(makeLabel(reportPage, "lblToDate", "To Date"));
    reportFilters->addWidget(dtpToDate);
    reportFilters->addWidget(makeLabel(reportPage, "lblSendClass", "Class"));
    reportFilters->addWidget(cboSendClass);
    reportFilters->addWidget(makeLabel(reportPage, "lblSendSection", "Section"));
    reportFilters->addWidget(cboSendSection);
    reportFilters->addWidget(cmdSendView);
    reportFilters->addStretch(1);
    report->addLayout(reportFilters, 0, 0);
    report->addWidget(msfSendView, 1, 0);
    auto* reportButtons = new QHBoxLayout;
    reportButtons->addStretch(1);
    for (QPushButton* b : {cmdSendPrint, cmdSendExcel, cmdSendExit})
        reportButtons->addWidget(b);
    report->addLayout(reportButtons, 2, 0);
    report->setRowStretch(1, 1);

    connect(cmdView, &QPushButton::clicked, this, &frmSMSHomeWork::cmdView_Click);
    connect(cmdSMSSend, &QPushButton::clicked, this, &frmSMSHomeWork::cmdSMSSend_Click);
    connect(cmdSendView, &QPushButton::clicked, this, &frmSMSHomeWork::cmdSendView_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmSMSHomeWork::cmdPrint_Click);
    connect(cmdExcel, &QPushButton::clicked, this, &frmSMSHomeWork::cmdExcel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmSMSHomeWork::cmdExit_Click);
    connect(cmdSendPrint, &QPushButton::clicked, this, &frmSMSHomeWork::cmdSendPrint_Click);
    connect(cmdSendExcel, &QPushButton::clicked, this, &frmSMSHomeWork::cmdSendExcel_Click);
    connect(cmdSendExit, &QPushButton::clicked, this, &frmSMSHomeWork::cmdSendExit_Click);
    connect(txtHeader, &QLineEdit::textChanged, this, &frmSMSHomeWork::txtHeader_Change);
    connect(txtFooter, &QLineEdit::textChanged, this, &frmSMSHomeWork::txtFooter_Change);
    connect(txtSendSms, &QPlainTextEdit::textChanged, this, &frmSMSHomeWork::txtSendSms_Change);
    // A move by the user leaves one cell and enters the next.
    connect(msfsmsSubject, &Grid::currentCellChanged, this, [this](int, int) {
        // The grid has already moved when this runs. That does no harm to the text typed last,
        // since LeaveCell writes to m_editRow and not to the current row. The order is fixed:
        // EnterCell would overwrite both the box and m_editRow.
        runShowingErrors([this] {
            msfsmsSubject_LeaveCell();
            msfsmsSubject_EnterCell();
        });
    });
    msfView->view()->installEventFilter(this);
    txtAdd->installEventFilter(this);

    lblClass->setText(GetAccessSetting(QStringLiteral("ClassName"), QStringLiteral("Class")));
    lblSection->setText(GetAccessSetting(QStringLiteral("SectionName"), QStringLiteral("Section")));
    ApplyFormStyle(this);
    auto* handler = new clsEventHandler(this);
    SetStatusText(QStringLiteral("Press F5 - Sorting, Press Esc to Back"));
    QWidget* first = cmdView;
    // The focus starts on the highest level that is shown, or on the View button when all five are
    // hidden.
    const std::pair<bool, QComboBox*> levels[] = {{gShowYear, cboYear},
                                                  {gShowSemester, cboSemester},
                                                  {gShowDepartment, cboDepartment},
                                                  {gShowClass, cboClass},
                                                  {gShowSection, cboSection}};
    for (const auto& [shown, combo] : levels)
        if (shown) {
            first = combo;
            break;
        }
    handler->ClassInit(this, first);
    // Enter in this box is handled by txtAdd_KeyDown, which moves down the subjects.
    handler->keepEnterKey(txtAdd);
    ClearForm();
    SetSearchOption();
    resize(1000, 620);
}

void frmSMSHomeWork::resetGrid(Grid* grid)
{
    // Two rows are the headings and one empty row. The current cell goes to column 0, over which
    // the edit box does not open.
    grid->setRows(2);
    grid->clear();
    grid->setCurrentCell(1, 0);
}

void frmSMSHomeWork::closeEditor()
{
    // The mark goes first: should LeaveCell run while the box is being emptied and hidden, it
    // finds -1 and does not write the empty text into the grid.
    m_editRow = -1;
    txtAdd->clear();
    txtAdd->hide();
}

void frmSMSHomeWork::ClearForm()
{
    // Closes the box without writing it back, as the grid below it is about to be emptied.
    closeEditor();
    m_subjectsShown = false;
    ClearFormControls(this);
    // The number is the group level: 1 year, 2 semester, 3 department, 4 class, 5 section. QryGen
    // uses the same numbers for StGroupid.
    const std::pair<int, QComboBox*> combos[] = {{4, cboSendClass}, {5, cboSendSection}, {4, cboClass},
                                                 {3, cboDepartment}, {5, cboSection},    {2, cboSemester},
                                                 {1, cboYear}};
    for (const auto& [level, combo] : combos)
        FillComboFromGroup(level, combo);
    const QDate today = QDate::currentDate();
    dtpFromDate->setDate(today);
    dtpToDate->setDate(today);
    resetGrid(msfView);
    resetGrid(msfsmsSubject);
    // Extra numbers that get every message, separated by commas; cmdSMSSend_Click splits them.
    txtsmsNo->setText(GetAccessSetting(QStringLiteral("ALLSMSSENDNO"), QString()));
    // Comes last, so that the message is built from the emptied grid and boxes.
    SmsSetting();
}

void frmSMSHomeWork::SetSearchOption()
{
    // Hidden frames leave no gap: the layout puts the shown ones side by side from the left.
    fraYear->setVisible(gShowYear);
    fraSemester->setVisible(gShowSemester);
    fraDepartment->setVisible(gShowDepartment);
    fraClass->setVisible(gShowClass);
    fraSection->setVisible(gShowSection);
}

// Builds the student query from the filters that are filled in, then loads the subjects if a class
// is chosen. The result tells whether students were found; a class without subjects does not
// change it.
bool frmSMSHomeWork::QryGen()
{
    const QString className = cboClass->currentText();
    const QString sectionName = cboSection->currentText();
    // Without a study year a null is bound. In SQL nothing equals null, so the list is then empty
    // rather than covering all years.
    const QVariant yearId = gStudyYearId.isEmpty() ? QVariant() : QVariant(gStudyYearId.toInt());

    QStringList sql{QStringLiteral(" select 0 as \"SNo\", s.StudentNo as \"StudentNo\", s.StudentName as \"StudentName\""),
                    QStringLiteral("     , s.FatherName as \"FatherName\", s.ContactNo1 as \"ContactNo1\"")};
    // The class column is left out when one class is chosen, as it would say the same in each row;
    // the section column below follows the same rule.
    if (className.isEmpty())
        sql << QStringLiteral("     , (select StGroupDetName from StGroupDet where StGroupDetId = e.ClassID) as \"ClassName\"");
    if (sectionName.isEmpty())
        sql << QStringLiteral(
            "     , (select StGroupDetName from StGroupDet where StGroupDetId = e.SectionID) as \"SectionName\"");
    sql << QStringLiteral("     , 'Y' as \"SendSMS\"") << QStringLiteral(" from StudentDetail as s")
        << QStringLiteral(" inner join StudentEduDet as e on s.StudentNo = e.StudentNo")
        << QStringLiteral(" where e.Studyyearid = ?");
    // The values must stand in the order of the question marks: the study year first, then level
    // and name for each filter in use. For class "5" and section "A" they are year, 4, "5", 5,
    // "A".
    QVariantList values{yearId};
    const std::tuple<int, const char*, QComboBox*> filters[] = {{1, "e.Yearid", cboYear},
                                                                {2, "e.SemesterID", cboSemester},
                                                                {3, "e.DepartmentID", cboDepartment},
                                                                {4, "e.ClassID", cboClass},
                                                                {5, "e.SectionID", cboSection}};
    for (const auto& [level, column, combo] : filters) {
        if (combo->currentText().isEmpty())
            continue;
        // Only the column, taken from the fixed table above, is put into the text; level and name
        // are bound. If a name occurs twice on its level the lowest id counts, and an unknown name
        // yields null and so no students.
        sql << QStringLiteral(" and %1 = (select StGroupDetId from StGroupDet where StGroupid = ? "
                              "and StGroupDetName = ? order by StGroupDetId limit 1)")
                   .arg(QLatin1String(column));
        values << level << combo->currentText();
    }
    sql << QStringLiteral(" and ") + activeRow("e")
        << QStringLiteral(" order by e.ClassID, e.SectionID, s.StudentName");
    const QString listSql = sql.join(QStringLiteral("\r\n"));

    const bool found = FillGridFromSql(msfView, listSql, values, 400, 0, 0, true);
    if (found) {
        GridUpdate update(msfView);
        // The first five columns are fixed, so the optional ones begin at 5. The section heading
        // lands in column 6 when the class is shown too, else in 5. The headings from the select
        // are replaced by the wording from the settings.
        int col = 5;
        if (className.isEmpty())
            msfView->setTextMatrix(0, col++, lblClass->text());
        if (sectionName.isEmpty())
            msfView->setTextMatrix(0, col++, lblSection->text());
        const int widths[] = {500, 1000, 2500, 2000, 1500};
        for (int c = 0; c < 5; ++c)
            msfView->setColWidth(c, widths[c]);
        // SendSMS is selected last, so it is found at the end whatever optional columns stand
        // before it.
        msfView->setColWidth(msfView->cols() - 1, 500);
        FitGridColumns(msfView, 9500);
    }

    // Without a class the subject grid and the homework typed in it stay as they are.
    if (!className.isEmpty()) {
        // A class without subjects leaves the grid empty, never the last class's homework.
        closeEditor();
        m_subjectsShown = false;
        resetGrid(msfsmsSubject);
        const bool subjects = FillGridFromSql(
            msfsmsSubject,
            QStringLiteral("select SmsSubName as \"SubjectName\", '' as \"HomeWork\" from SmsSubject "
                           "where classid in (select StGroupDetId from StGroupDet where StGroupid = 4 "
                           "and StGroupDetName = ?) order by Smssubid"),
            {className}, 350, -1, 4500, false);
        if (!subjects) {
            // Keeps a homework column in the empty grid, so code that addresses column 1 still
            // finds it.
            msfsmsSubject->setCols(2);
            resetGrid(msfsmsSubject);
        }
        // Run before the first cell opens, so the message no longer holds the homework of the
        // class shown before.
        SmsSetting();
        if (subjects) {
            // The fill leaves an empty row at the end. It has to go, because txtAdd_KeyDown takes
            // the last row for the last subject and moves on to the header from there.
            msfsmsSubject->removeRow(msfsmsSubject->rows() - 1);
            // Must be set before EnterCell is called, which returns at once while it is false.
            m_subjectsShown = true;
            msfsmsSubject->setCurrentCell(1, 1);
            msfsmsSubject_EnterCell();
        }
    }

    QString heading = QStringLiteral("Student Detail ");
    if (!className.isEmpty())
        heading += QStringLiteral(" CLASS : ") + className;
    if (!sectionName.isEmpty())
        heading += QStringLiteral(" SECTION : ") + sectionName;
    setMainHeading(heading);
    return found;
}

// Rebuilds both text boxes from the subject grid. With Maths "Ex 4", English empty and Science
// "Page 9", txtSMS gets "Maths:Ex 4 Science:Page 9". With header "Homework" and footer "Thanks"
// the message becomes "Homework Maths:Ex 4 Science:Page 9 Thanks".
void frmSMSHomeWork::SmsSetting()
{
    QString lines;
    if (msfsmsSubject->cols() >= 2) {
        for (int r = 1; r < msfsmsSubject->rows(); ++r) {
            const QString homework = msfsmsSubject->textMatrix(r, 1);
            // A subject without homework is left out altogether, name included.
            if (homework.isEmpty())
                continue;
            // The blank goes between entries only, so the text does not begin with one.
            if (!lines.isEmpty())
                lines += QLatin1Char(' ');
            lines += msfsmsSubject->textMatrix(r, 0) + QLatin1Char(':') + homework;
        }
    }
    txtSMS->setPlainText(lines);
    QString message;
    if (!txtHeader->text().isEmpty())
        message = txtHeader->text() + QLatin1Char(' ');
    message += lines;
    if (!txtFooter->text().isEmpty())
        message += QLatin1Char(' ') + txtFooter->text();
    // Replaces the whole message. Words typed straight into txtSendSms last only until header,
    // footer or a homework cell changes, so such edits belong at the very end.
    txtSendSms->setPlainText(message);
}

void frmSMSHomeWork::cmdView_Click()
{
    runShowingErrors([this] { QryGen(); });
}

// Returns how many messages were queued, 0 when the user declines or a check stops the sending.
// The checks run before any number is collected, and the text is taken from txtSendSms as it
// stands, with edits made by hand.
int frmSMSHomeWork::cmdSMSSend_Click()
{
    if (msgAsk(QStringLiteral("Send Sms?")) != QMessageBox::Yes)
        return 0;
    const int contactCol = FindGridColumn(msfView, kContactCaption);
    const int sendCol = FindGridColumn(msfView, kSendCaption);
    // FindGridColumn gives 0 for a caption it does not find. That cannot be mistaken for a hit,
    // since column 0 is SNo. Before the first View the grid has no such headings, and the sending
    // stops here.
    if (contactCol == 0) {
        msgInfo(QStringLiteral("Please Select Contact No1 or Contact No2"));
        return 0;
    }
    if (sendCol == 0) {
        msgInfo(QStringLiteral("Please Select Send SMS Option"));
        return 0;
    }
    if (!gSmsConnOpen) {
        msgInfo(QStringLiteral("SMS is off: no message was queued"));
        return 0;
    }

    const QString message = txtSendSms->toPlainText();
    QStringList mobiles;
    for (int r = 1; r < msfView->rows(); ++r) {
        const QString contact = msfView->textMatrix(r, contactCol);
        // Only contacts of exactly 10 characters are taken. A longer or shorter one, for instance
        // with a country code, is passed over without a message.
        if (msfView->textMatrix(r, sendCol) == QLatin1String("Y") && contact.size() == 10)
            mobiles << contact;
    }
    if (!txtsmsNo->text().isEmpty()) {
        // The pieces are not trimmed: a blank after the comma makes a piece of 11 characters,
        // which is left out. These numbers are added whatever is marked in the grid, and one that
        // is also a student's contact enters the list twice.
        for (const QString& piece : txtsmsNo->text().split(QLatin1Char(',')))
            if (piece.size() == 10)
                mobiles << piece;
    }

    // An unopened school connection has shown its message.
    if (!OpenConnection())
        return 0;
    const HomeworkSendResult sent =
        sendHomeworkSms(mobiles, message, cboClass->currentText(), cboSection->currentText(), [this](const QString& mobile) {
            lblLength->setText(QStringLiteral("Sending to :\n") + mobile);
            // repaint() draws at once; update() would wait for the event loop, which does not run
            // during the sending.
            lblLength->repaint();
        });
    if (!sent.error.isEmpty()) {
        msgError(sent.error);
        // Some messages may have been queued before the error, so their number is returned and not
        // 0. The form is kept as it is.
        return sent.queued;
    }
    if (sent.queued == 0) {
        msgInfo(QStringLiteral("No message was queued"));
        return 0;
    }
    const int queued = sent.queued;

    // Answering No keeps students, homework and message in place, for example to send them to
    // another section.
    if (msgAsk(QStringLiteral("Send Sms Successfully\nClear the Data?")) == QMessageBox::Yes)
        runShowingErrors([this] { ClearForm(); });
    // A hidden box cannot take the focus.
    if (gShowClass)
        cboClass->setFocus();
    return queued;
}

void frmSMSHomeWork::cmdSendView_Click()
{
    runShowingErrors([this] {
        // The cast drops the time of day, so both end dates count in full; a from date after the
        // to date finds nothing. The time is padded to seven characters so that it lines up: "
        // 9:05AM" stands under "12:30PM".
        QSqlQuery q = runQuery(
            QStringLiteral("select 0 as \"SNo\", "
                           "(select StGroupDetName from StGroupDet where StGroupDetId = l.classid) as \"ClassName\", "
                           "(select StGroupDetName from StGroupDet where StGroupDetId = l.Sectionid) as \"SectionName\", "
                           "to_char(l.SendDate, 'DD/MM/YYYY') as \"SMSSenddate\", "
                           "lpad(to_char(l.Lastupdated, 'FMHH12:MIAM'), 7) as \"SendTime\", "
                           "l.MsgDet as \"MsgDet\" "
                           "from SmsSendList as l where cast(l.SendDate as date) between ? and ? "
                           "order by l.SendDate, l.SmsSendid"),
            {dtpFromDate->date(), dtpToDate->date()});
        // Nothing found: the list keeps what it showed.
        if (!nextRow(q))
            return;
        FillGridWithSubTotals(msfSendView, q, 3, 1, {}, 500, 0, 0);
        GridUpdate update(msfSendView);
        // Column 3, the send date, is given no width here.
        const std::pair<int, int> widths[] = {{0, 500}, {1, 1500}, {2, 1500}, {4, 1500}, {5, 9000}};
        for (const auto& [col, twips] : widths)
            msfSendView->setColWidth(col, twips);
        FitGridColumns(msfSendView, 14500);
    });
}

void frmSMSHomeWork::cmdPrint_Click() { printGrid(msfView); }
void frmSMSHomeWork::cmdExcel_Click() { ExportGridToExcel(msfView); }
void frmSMSHomeWork::cmdExit_Click() { close(); }
void frmSMSHomeWork::cmdSendPrint_Click() { printGrid(msfSendView); }
void frmSMSHomeWork::cmdSendExcel_Click() { ExportGridToExcel(msfSendView); }
void frmSMSHomeWork::cmdSendExit_Click() { close(); }

void frmSMSHomeWork::txtHeader_Change() { SmsSetting(); }
void frmSMSHomeWork::txtFooter_Change() { SmsSetting(); }

void frmSMSHomeWork::txtSendSms_Change()
{
    // Counts UTF-16 units, so a character outside the basic plane, such as most emoji, counts as
    // two.
    lblLength->setText(QStringLiteral("Length:\n") + QString::number(txtSendSms->toPlainText().size()));
}

// Sets the send mark of one row, or of all rows when row is below 1; the callers pass -1 for that.
// Without a SendSMS column, as before the first View, nothing happens.
void frmSMSHomeWork::setSendSmsColumn(const QString& value, int row)
{
    const int col = FindGridColumn(msfView, kSendCaption);
    if (col == 0)
        return;
    if (row >= 1) {
        msfView->setTextMatrix(row, col, value);
        return;
    }
    // Groups the changes of the loop into one grid update.
    GridUpdate update(msfView);
    for (int r = 1; r < msfView->rows(); ++r)
        msfView->setTextMatrix(r, col, value);
}

void frmSMSHomeWork::msfView_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Space: {
        const int row = msfView->row();
        const int col = FindGridColumn(msfView, kSendCaption);
        if (row < 1 || col == 0)
            return;
        // Space toggles between "Y" and empty. cmdSMSSend_Click takes only "Y", so an empty cell
        // is enough to leave a student out.
        setSendSmsColumn(msfView->textMatrix(row, col) == QLatin1String("Y") ? QString() : QStringLiteral("Y"), row);
        return;
    }
    case Qt::Key_A:
        // A marks every student and U below clears every mark.
        setSendSmsColumn(QStringLiteral("Y"), -1);
        return;
    case Qt::Key_U:
        setSendSmsColumn(QString(), -1);
        return;
    default:
        return;
    }
}

// Opens the edit box over the current cell, but only in the homework column, below the headings
// and while subjects are loaded.
void frmSMSHomeWork::msfsmsSubject_EnterCell()
{
    const int row = msfsmsSubject->row();
    if (!m_subjectsShown || msfsmsSubject->col() != 1 || row < 1)
        return;
    QTableView* view = msfsmsSubject->view();
    const QModelIndex index = view->model()->index(row, 1);
    // Scrolling has to come first, because visualRect gives the place of the cell as it is
    // scrolled at that moment.
    view->scrollTo(index);
    const QRect cell = view->visualRect(index);
    // The cell is measured from the view's viewport, the box from its own parent, so the corner is
    // translated between the two.
    const QPoint topLeft = view->viewport()->mapTo(txtAdd->parentWidget(), cell.topLeft());
    txtAdd->setGeometry(QRect(topLeft, cell.size()));
    txtAdd->setText(msfsmsSubject->textMatrix(row, 1));
    m_editRow = row;
    txtAdd->show();
    // The box and the grid share a parent page; raising the box keeps it from being drawn beneath
    // the grid.
    txtAdd->raise();
    txtAdd->setFocus();
}

void frmSMSHomeWork::msfsmsSubject_LeaveCell()
{
    // Writes to the row the box was opened on, since the current row may already be the next one.
    // The upper bound covers a grid that has lost rows in the meantime.
    if (m_editRow >= 1 && m_editRow < msfsmsSubject->rows())
        msfsmsSubject->setTextMatrix(m_editRow, 1, txtAdd->text());
    if (m_editRow != -1)
        closeEditor();
    // Runs even when no box was open, so the message always matches the grid after a cell is left.
    SmsSetting();
}

void frmSMSHomeWork::moveSubjectCell(int row, int col)
{
    // The text is written back before the cursor moves, and the box opens again only on the new
    // cell.
    msfsmsSubject_LeaveCell();
    msfsmsSubject->setCurrentCell(row, col);
    msfsmsSubject_EnterCell();
}

// Returns true for keys that move between cells or out of the grid; the others return false and
// reach the box as ordinary typing.
bool frmSMSHomeWork::txtAdd_KeyDown(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const int row = msfsmsSubject->row();
        // With four subjects in rows 1 to 4, Enter in row 3 opens row 4, and Enter in row 4 leaves
        // the grid for the header.
        if (row < msfsmsSubject->rows() - 1) {
            moveSubjectCell(row + 1, 1);
        } else {
            msfsmsSubject_LeaveCell();
            // Moves the cursor off the homework column, so that no cell is left current there
            // without its box.
            msfsmsSubject->setCol(0);
            txtHeader->setFocus();
        }
        return true;
    }
    // Left and Right move between cells as well, so they do not move the cursor within the typed
    // text.
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int row = msfsmsSubject->row();
        const int col = msfsmsSubject->col();
        MoveGridCellByArrowKey(msfsmsSubject, key);
        // At the edge of the grid the cell does not change, and the box stays open with its text.
        if (msfsmsSubject->row() != row || msfsmsSubject->col() != col) {
            msfsmsSubject_LeaveCell();
            msfsmsSubject_EnterCell();
        }
        // After a move to column 0 no box is open. The grid then takes the focus, so that the
        // keyboard is not left on a hidden box.
        if (m_editRow != -1)
            txtAdd->setFocus();
        else
            msfsmsSubject->setFocus();
        return true;
    }
    case Qt::Key_Escape:
        // Escape keeps the typed homework: it is written back and put into the message before the
        // focus goes to the send button.
        msfsmsSubject_LeaveCell();
        msfsmsSubject->setCol(0);
        cmdSMSSend->setFocus();
        return true;
    default:
        return false;
    }
}

bool frmSMSHomeWork::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtAdd) {
        if (event->type() == QEvent::FocusIn)
            SetFocusColor(txtAdd);
        else if (event->type() == QEvent::FocusOut)
            ResetFocusColor(txtAdd);
        else if (event->type() == QEvent::KeyPress) {
            // Stays false if handling the key fails, so the key then goes on to the box.
            bool used = false;
            runShowingErrors([&] { used = txtAdd_KeyDown(static_cast<QKeyEvent*>(event)->key()); });
            return used;
        }
    } else if (watched == msfView->view() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Combinations such as Ctrl+A are left to the view and do not mark students.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const int k = key->key();
        if (k == Qt::Key_Space || k == Qt::Key_A || k == Qt::Key_U) {
            runShowingErrors([&] { msfView_KeyDown(k); });
            // The key is used up here, or the table's own search by typing would make the cursor
            // jump on A and U.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::shell
