/*
 * Lays out a window of report buttons above and beside the choices that narrow them: dates, class,
 * section, fee heads and student. A report button collects what it needs from those controls and
 * the session, calls a builder from the neighbouring report modules, and then names an .rpt file
 * for the viewer; the builder has to run before the viewer opens. The fee ledger can also be read
 * on screen, in a grid inside a frame that covers the whole window until it is closed. Reports
 * that take a student check the name first and build nothing when it matches nobody in the list.
 * Handlers do their work inside runShowingErrors, so a return in one of those blocks ends only the
 * block.
 */
#include "txnreports/frmStudentIndFeesDet.h"
#include "db/RowFragments.h"
#include "txnreports/AllTermFees.h"
#include "txnreports/FullFees.h"
#include "txnreports/CashDayBook.h"
#include "txnreports/FeeLedger.h"
#include "txnreports/ReceiptSummaries.h"
#include "txnreports/StudentLists.h"
#include "txnreports/TransactionStatement.h"

#include "core/Globals.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "output/frmCRViewer.h"
#include "school/FeesDetailGrid.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/Grid.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace vx::txnreports {

namespace {

// The combo is editable, and NoInsert keeps typed text out of its list. The edit text can
// therefore differ from every item, which is why the handlers read currentText and why
// pickedStudent has to look the name up.
QComboBox* makeCombo(QWidget* owner, const char* name)
{
    auto* combo = named(new QComboBox(owner), name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// Fills a combo from a one-column statement; no row leaves it as it was.
void fillNames(QComboBox* combo, const QString& sql)
{
    // The rows are collected first and the combo is touched only afterwards, so an empty result
    // can return early with the old items still in place.
    QSqlQuery q = runQuery(sql);
    QStringList names;
    while (nextRow(q))
        names << q.value(0).toString();
    if (names.isEmpty())
        return;
    combo->clear();
    combo->addItems(names);
    // Qt selects the first item added to an empty combo. Without this reset the form would open
    // with the first bill book and the first user already chosen.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}

// Holds what the bill summary, the fees summary and the day's transactions have in common. The
// dates are passed as they stand in the two pickers, with no check here that the first is not
// after the second. User, class and book names are left at their defaults for the caller to fill.
ReceiptRangeRequest rangeRequest(const frmStudentIndFeesDet& w)
{
    ReceiptRangeRequest r;
    r.from = w.DtpDate->date();
    r.to = w.dtpToDate->date();
    r.studyYearId = school::sessionContext().studyYearId;
    r.companyName = gCompanyName;
    r.bookFilter = school::sessionBookFeeFilter();
    r.allYears = w.chkAllYears->isChecked();
    r.inTB = w.chkInTB->isChecked();
    return r;
}

} // namespace

// Builds the two group boxes, then the grid frame that lies over them, then the connections.
// Captions and data come last because they need the finished controls.
frmStudentIndFeesDet::frmStudentIndFeesDet(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStudentIndFeesDet"));
    setWindowTitle(QStringLiteral("Quick Reports"));

    Frame3 = named(new QGroupBox(this), "Frame3");
    DtpDate = makeDate(Frame3, "DtpDate");
    dtpToDate = makeDate(Frame3, "dtpToDate");
    lblClasss = makeLabel(Frame3, "lblClasss", "Class");
    cboSingleClass = makeCombo(Frame3, "cboSingleClass");
    cboBillBook = makeCombo(Frame3, "cboBillBook");
    cboUser = makeCombo(Frame3, "cboUser");
    chkInTB = makeCheck(Frame3, "chkInTB", "in TB");
    chkAllYears = makeCheck(Frame3, "chkAllYears", "All Years");
    chkRelieveStudent = makeCheck(Frame3, "chkRelieveStudent", "Relieve Student");
    cmdDOB = makeButton(Frame3, "cmdDOB", "Date of Birth");
    cmdTodayTrans = makeButton(Frame3, "cmdTodayTrans", "Today Transaction");
    cmdBillNoSummary = makeButton(Frame3, "cmdBillNoSummary", "Bill No Wise Summary");
    cmdAccTran = makeButton(Frame3, "cmdAccTran", "Account Transaction");
    cmdFeesSummary = makeButton(Frame3, "cmdFeesSummary", "Fees Summary");
    {
        auto* g = new QGridLayout(Frame3);
        g->addWidget(makeLabel(Frame3, "Label1", "Date"), 0, 0);
        g->addWidget(DtpDate, 0, 1);
        g->addWidget(makeLabel(Frame3, "Label2", "To Date"), 0, 2);
        g->addWidget(dtpToDate, 0, 3);
        g->addWidget(lblClasss, 0, 4);
        g->addWidget(cboSingleClass, 0, 5);
        g->addWidget(makeLabel(Frame3, "Label3", "Bill Book"), 0, 6);
        g->addWidget(cboBillBook, 0, 7);
        g->addWidget(makeLabel(Frame3, "Label5", "User"), 0, 8);
        g->addWidget(cboUser, 0, 9);
        auto* checks = new QHBoxLayout;
        for (QCheckBox* c : {chkInTB, chkAllYears, chkRelieveStudent})
            checks->addWidget(c);
        checks->addStretch();
        // The second row shares the ten columns of the first: the check boxes span columns 0 to 3
        // and the buttons columns 4 to 9.
        g->addLayout(checks, 1, 0, 1, 4);
        auto* buttons = new QHBoxLayout;
        for (QPushButton* b : {cmdDOB, cmdTodayTrans, cmdBillNoSummary, cmdAccTran, cmdFeesSummary})
            buttons->addWidget(b);
        g->addLayout(buttons, 1, 4, 1, 6);
        for (int c : {1, 3, 5, 7, 9})
            g->setColumnStretch(c, 1);
    }

    Frame2 = named(new QGroupBox(this), "Frame2");
    lblClass = makeLabel(Frame2, "lblClass", "Class");
    cboClass = makeCombo(Frame2, "cboClass");
    lblSection = makeLabel(Frame2, "lblSection", "Section");
    cboSection = makeCombo(Frame2, "cboSection");
    chkEntryDate = makeCheck(Frame2, "chkEntryDate", "Date");
    dtpEntFromDate = makeDate(Frame2, "dtpEntFromDate");
    dtpEntryDate = makeDate(Frame2, "dtpEntryDate");
    lstFeesName = named(new QListWidget(Frame2), "lstFeesName");
    cboStudentName = makeCombo(Frame2, "cboStudentName");
    // Lets eventFilter see this combo gaining focus, which is the moment its student list is read
    // again.
    cboStudentName->installEventFilter(this);
    cmdFeesDetail = makeButton(Frame2, "cmdFeesDetail", "Student Fees Detail - Print View");
    cmdFeesListView = makeButton(Frame2, "cmdFeesListView", "Student Fees Detail - List View");
    cmdStudentFees = makeButton(Frame2, "cmdStudentFees", "Indivdual Fees Collection wise Report");
    cmdAllTermReport = makeButton(Frame2, "cmdAllTermReport", "All Term Wise Report");
    cmdFullFees = makeButton(Frame2, "cmdFullFees", "Full Fees Report");
    cmdFullFeesSummary = makeButton(Frame2, "cmdFullFeesSummary", "Full Fess Summary");
    cmdBioData = makeButton(Frame2, "cmdBioData", "Bio - Data");
    cmdAddress = makeButton(Frame2, "cmdAddress", "Address");
    cmdCaste = makeButton(Frame2, "cmdCaste", "Caste Strength");
    cmdStudentStrength = makeButton(Frame2, "cmdStudentStrength", "Student Strength");
    cmdFullFeesTermWise = makeButton(Frame2, "cmdFullFeesTermWise", "Full Fees Term Wise");
    cmdExit = makeButton(Frame2, "cmdExit", "E&xit");
    cmdsemmarksheet = makeButton(Frame2, "cmdsemmarksheet", "Semester - Mark Sheet");
    {
        auto* g = new QGridLayout(Frame2);
        g->addWidget(lblClass, 0, 0);
        g->addWidget(cboClass, 0, 1, 1, 3);
        g->addWidget(lblSection, 1, 0);
        g->addWidget(cboSection, 1, 1, 1, 3);
        g->addWidget(chkEntryDate, 2, 0);
        g->addWidget(dtpEntFromDate, 2, 1);
        g->addWidget(makeLabel(Frame2, "Label6", "To Date"), 2, 2);
        g->addWidget(dtpEntryDate, 2, 3);
        g->addWidget(makeLabel(Frame2, "Label7", "Fees"), 3, 0, Qt::AlignTop);
        g->addWidget(lstFeesName, 3, 1, 1, 3);
        g->addWidget(makeLabel(Frame2, "Label8", "StudentName"), 4, 0);
        g->addWidget(cboStudentName, 4, 1, 1, 3);
        // Each inner list is one button column, and a button's place in its list is its grid row.
        // List c goes to grid column 5 + c, so cmdBioData, first in list 1, lands in row 0, column
        // 6. Column 4 stays empty as a gap.
        const QList<QList<QPushButton*>> columns{
            {cmdFeesDetail, cmdFeesListView, cmdStudentFees, cmdAllTermReport, cmdFullFees, cmdFullFeesSummary},
            {cmdBioData, cmdAddress, cmdCaste, cmdStudentStrength, cmdFullFeesTermWise, cmdExit},
            {cmdsemmarksheet}};
        for (int c = 0; c < columns.size(); ++c)
            for (int r = 0; r < columns[c].size(); ++r)
                g->addWidget(columns[c][r], r, 5 + c);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
        g->setColumnMinimumWidth(4, 12);
        g->setRowStretch(3, 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame3);
    layout->addWidget(Frame2, 1);

    // This frame is deliberately in no layout: it overlaps both group boxes, so its size is set by
    // hand in resizeEvent and before it is shown. The filled background keeps the controls
    // underneath from showing through.
    fraView = named(new QFrame(this), "fraView");
    fraView->setFrameShape(QFrame::StyledPanel);
    fraView->setAutoFillBackground(true);
    msfView = named(new Grid(fraView), "msfView");
    cmdPrint = makeButton(fraView, "cmdPrint", "&Print");
    cmdExcel = makeButton(fraView, "cmdExcel", "Excel");
    cmdViewExit = makeButton(fraView, "cmdViewExit", "E&xit");
    {
        auto* v = new QVBoxLayout(fraView);
        v->addLayout(buttonRow({cmdPrint, cmdExcel, cmdViewExit}));
        v->addWidget(msfView, 1);
    }


    connect(cmdAccTran, &QPushButton::clicked, this, &frmStudentIndFeesDet::cmdAccTran_Click);
    connect(cmdBillNoSummary, &QPushButton::clicked, this, &frmStudentIndFeesDet::cmdBillNoSummary_Click);
    connect(cmdFeesSummary, &QPushButton::clicked, this, &frmStudentIndFeesDet::cmdFeesSummary_Click);
    connect(cmdTodayTrans, &QPushButton::clicked, this, &frmStudentIndFeesDet::cmdTodayTrans_Click);
    // Reads none of the form's choices: the builder gets only the connection and the company name.
    // The term-wise button below opens the same report file, so the two differ only in which
    // builder ran last.
    connect(cmdFullFees, &QPushButton::clicked, this, [this] {
        runShowingErrors([&] {
            buildFullFees(gConn(), gCompanyName);
            showReport(QStringLiteral("FullFeesReport.rpt"));
        });
    });
    connect(cmdFullFeesTermWise, &QPushButton::clicked, this, [this] {
        runShowingErrors([&] {
            buildFullFeesTermWise(gConn(), gCompanyName);
            showReport(QStringLiteral("FullFeesReport.rpt"));
        });
    });
    connect(cmdFullFeesSummary, &QPushButton::clicked, this, &frmStudentIndFeesDet::cmdFullFeesSummary_Click);
    connect(cmdAddress, &QPushButton::clicked, this, &frmStudentIndFeesDet::cmdAddress_Click);
    connect(cmdDOB, &QPushButton::clicked, this, &frmStudentIndFeesDet::cmdDOB_Click);
    connect(cmdCaste, &QPushButton::clicked, this, &frmStudentIndFeesDet::cmdCaste_Click);
    connect(cmdStudentStrength, &QPushButton::clicked, this, &frmStudentIndFeesDet::cmdStudentStrength_Click);
    connect(cmdBioData, &QPushButton::clicked, this, [this] { bioTable(BioTable::BioData); });
    connect(cmdsemmarksheet, &QPushButton::clicked, this, [this] { bioTable(BioTable::MarkSheet); });
    connect(cmdStudentFees, &QPushButton::clicked, this, &frmStudentIndFeesDet::cmdStudentFees_Click);
    connect(cmdAllTermReport, &QPushButton::clicked, this, &frmStudentIndFeesDet::cmdAllTermReport_Click);
    connect(cmdFeesDetail, &QPushButton::clicked, this, &frmStudentIndFeesDet::cmdFeesDetail_Click);
    connect(cmdFeesListView, &QPushButton::clicked, this, &frmStudentIndFeesDet::cmdFeesListView_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmStudentIndFeesDet::cmdPrint_Click);
    connect(cmdExcel, &QPushButton::clicked, this, &frmStudentIndFeesDet::cmdExcel_Click);
    connect(cmdViewExit, &QPushButton::clicked, this, &frmStudentIndFeesDet::cmdViewExit_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    resize(1200, 560);

    // load
    const QString classCaption = GetAccessSetting(QStringLiteral("ClassName"), QStringLiteral("Class"));
    // The same setting captions the class label in both group boxes, so the two cannot drift
    // apart.
    lblClass->setText(classCaption);
    lblClasss->setText(classCaption);
    lblSection->setText(GetAccessSetting(QStringLiteral("SectionName"), QStringLiteral("Section")));
    handler = new clsEventHandler(this);
    handler->ClassInit(this, DtpDate);
    ApplyFormStyle(this);
    // Has to follow the construction above, since it writes to the combos, check boxes, dates, fee
    // list and grid frame without testing the pointers.
    ClearForm();
}

// Puts the choices back to blank, unticked and today, hides the grid frame, then reads the lists
// again. The student combo only loses its text here; its items are read when it gains focus.
void frmStudentIndFeesDet::ClearForm()
{
    for (QComboBox* c : {cboSingleClass, cboBillBook, cboUser, cboClass, cboSection, cboStudentName})
        c->setEditText(QString());
    for (QCheckBox* c : {chkInTB, chkAllYears, chkRelieveStudent, chkEntryDate})
        c->setChecked(false);
    for (DateEdit* d : {DtpDate, dtpToDate, dtpEntryDate, dtpEntFromDate})
        d->setDate(QDate::currentDate());
    fraView->hide();
    // One block covers all the fills, so an exception in one of them leaves the later lists
    // unread. The fee list comes last.
    runShowingErrors([&] {
        FillComboFromGroup(LevelClass, cboClass);
        FillComboFromGroup(LevelClass, cboSingleClass);
        FillComboFromGroup(LevelSection, cboSection);
        fillNames(cboBillBook, QStringLiteral("select FeesBillsName from FeesBills order by FeesBillsName"));
        fillNames(cboUser, QStringLiteral("select UserName from usermaster order by UserName"));
        // every fee head, with its id
        lstFeesName->clear();
        QSqlQuery q = runQuery(QStringLiteral("select FeesID, FeesName from FeesMaster order by FeesID"));
        while (nextRow(q)) {
            // Passing the list as parent adds the item to it and hands over ownership, so nothing
            // here deletes it.
            auto* item = new QListWidgetItem(q.value(1).toString(), lstFeesName);
            // The fee id travels with the item in UserRole, where FeesidDet picks it up. The
            // visible text is only the name.
            item->setData(Qt::UserRole, q.value(0).toLongLong());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Qt draws a check box only once a check state has been set, so the flag alone is not
            // enough. Refilling the list also drops earlier ticks.
            item->setCheckState(Qt::Unchecked);
        }
    });
    fraView->move(0, 0);
}

void frmStudentIndFeesDet::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the grid frame and nothing else
    if (event->key() == Qt::Key_Escape) {
        if (fraView->isVisible())
            cmdViewExit_Click();
        // Accepted even when the frame is already hidden, so the key does not travel on to a
        // parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmStudentIndFeesDet::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the frame, so it follows the window's size here, hidden or not.
    fraView->setGeometry(rect());
}

// The event is only observed: the base class returns false for it, so the combo still handles its
// own focus change.
bool frmStudentIndFeesDet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboStudentName && event->type() == QEvent::FocusIn)
        cboStudentName_GotFocus();
    return QWidget::eventFilter(watched, event);
}

// Reads the students of the session's study year again, narrowed by the class and section typed at
// that moment. A blank class or section adds no condition.
void frmStudentIndFeesDet::cboStudentName_GotFocus()
{
    runShowingErrors([&] {
        // Values are bound by position, so each one must be appended together with its condition.
        // With class "A" and no section the list is the year, then "A"; with a section as well,
        // its name comes third.
        QVariantList values{school::sessionContext().studyYearId};
        QString sql = QStringLiteral("select e.StudentNo, e.StudentName from StudentEduDet e "
                                     "join StudentDetail sd on sd.StudentNo = e.StudentNo "
                                     "where e.Studyyearid = ? and ") + activeRow("e");
        if (!cboClass->currentText().trimmed().isEmpty()) {
            sql += QStringLiteral(" and e.ClassID = %1").arg(levelIdByNameSql(LevelClass));
            values << cboClass->currentText();
        }
        if (!cboSection->currentText().trimmed().isEmpty()) {
            sql += QStringLiteral(" and e.SectionID = %1").arg(levelIdByNameSql(LevelSection));
            values << cboSection->currentText();
        }
        // Runs before the combo is cleared, so an exception from the query leaves the old list in
        // place. The current item counts as picked only while its text equals the edit text,
        // because typing in an editable combo does not move its index.
        QSqlQuery q = runQuery(sql + QStringLiteral(" order by e.StudentName, e.StudentNo"), values);
        // the students still listed stay picked
        const QVariant picked = cboStudentName->currentIndex() >= 0
                                 && cboStudentName->itemText(cboStudentName->currentIndex()) == cboStudentName->currentText()
                                    ? cboStudentName->currentData()
                                    : QVariant();
        // Saved because clear() empties the edit field too.
        const QString text = cboStudentName->currentText();
        cboStudentName->clear();
        while (nextRow(q))
            cboStudentName->addItem(q.value(1).toString(), q.value(0).toLongLong());
        // The pick is found again by student number, not by position. If student 17 moves from row
        // 5 to row 2, row 2 is selected. If the new filter leaves 17 out, the index becomes -1 and
        // the old text is put back for the user to correct.
        const int at = picked.isValid() ? cboStudentName->findData(picked) : -1;
        cboStudentName->setCurrentIndex(at);
        if (at < 0)
            cboStudentName->setEditText(text);
    });
}

// Returns the ticked fee ids in list order, for example {3, 7}. With nothing ticked it returns
// nullopt rather than an empty list, so callers never receive an empty list.
std::optional<QList<qint64>> frmStudentIndFeesDet::FeesidDet() const
{
    QList<qint64> ids;
    for (int i = 0; i < lstFeesName->count(); ++i)
        if (lstFeesName->item(i)->checkState() == Qt::Checked)
            ids << lstFeesName->item(i)->data(Qt::UserRole).toLongLong();
    if (ids.isEmpty())
        return std::nullopt;
    return ids;
}

// There are three outcomes: true with no number when no student is asked for, true with a number
// when the name is in the list, and false after a message when it is not. Callers must stop on
// false.
bool frmStudentIndFeesDet::pickedStudent(std::optional<qint64>& studentNo)
{
    studentNo.reset();
    const QString text = cboStudentName->currentText();
    // An empty list counts as no choice even when text has been typed, since there is nothing to
    // check the name against.
    if (cboStudentName->count() == 0 || text.isEmpty())
        return true;
    // The whole text has to equal an item, so part of a name is refused.
    const int at = cboStudentName->findText(text, Qt::MatchExactly);
    if (at < 0) {
        msgInfo(QStringLiteral("Please Select Valid Student"));
        cboStudentName->setFocus();
        return false;
    }
    studentNo = cboStudentName->itemData(at).toLongLong();
    return true;
}

// The viewer call takes no argument; the file name goes through the global gReportFile, which must
// therefore be set first. Call this only after the report's data has been built.
void frmStudentIndFeesDet::showReport(const QString& file)
{
    gReportFile = file;
    frmCRViewer::ShowReportViewer();
}

// Covers the single day in DtpDate; the to date plays no part.
void frmStudentIndFeesDet::cmdAccTran_Click()
{
    runShowingErrors([&] {
        buildCashDayBook(gConn(), DtpDate->date(), school::sessionContext().studyYearId, gCompanyName);
        showReport(QStringLiteral("TodayDayBook.rpt"));
    });
}

void frmStudentIndFeesDet::cmdBillNoSummary_Click()
{
    runShowingErrors([&] {
        buildBillSummary(gConn(), rangeRequest(*this));
        showReport(QStringLiteral("TodayBillDet.rpt"));
    });
}

void frmStudentIndFeesDet::cmdFeesSummary_Click()
{
    runShowingErrors([&] {
        buildFeesSummary(gConn(), rangeRequest(*this));
        showReport(QStringLiteral("StudentFeesSummary.rpt"));
    });
}

// Extends the common range request with the user, class and bill book. A blank combo passes an
// empty string.
void frmStudentIndFeesDet::cmdTodayTrans_Click()
{
    runShowingErrors([&] {
        ReceiptRangeRequest r = rangeRequest(*this);
        r.userName = cboUser->currentText();
        r.className = cboSingleClass->currentText();
        r.bookName = cboBillBook->currentText();
        buildTodayTransactions(gConn(), r);
        showReport(QStringLiteral("TodayTrans.rpt"));
    });
}

// The student is checked before anything is built, so an unknown name leaves the earlier report
// data alone.
void frmStudentIndFeesDet::cmdAllTermReport_Click()
{
    runShowingErrors([&] {
        AllTermRequest r;
        if (!pickedStudent(r.studentNo))
            return;
        r.studyYearId = school::sessionContext().studyYearId;
        r.className = cboClass->currentText();
        r.sectionName = cboSection->currentText();
        buildAllTermFees(r);
        showReport(QStringLiteral("AllTermReport.rpt"));
    });
}

// Shared by the address list and the bio tables. On false the message has already been shown and
// only studentNo has been touched, so the filter must not be used. Class and section are filled in
// even when a student was picked.
bool frmStudentIndFeesDet::studentFilter(QuickStudentFilter& filter)
{
    if (!pickedStudent(filter.studentNo))
        return false;
    filter.studyYearId = school::sessionContext().studyYearId;
    filter.companyName = gCompanyName;
    filter.className = cboClass->currentText();
    filter.sectionName = cboSection->currentText();
    filter.relieved = chkRelieveStudent->isChecked();
    return true;
}

void frmStudentIndFeesDet::cmdAddress_Click()
{
    runShowingErrors([&] {
        QuickStudentFilter f;
        if (!studentFilter(f))
            return;
        buildStudentAddressList(gConn(), f);
        showReport(QStringLiteral("StudentAddress.rpt"));
    });
}

void frmStudentIndFeesDet::cmdDOB_Click()
{
    runShowingErrors([&] {
        buildBirthdayList(gConn(), DtpDate->date(), school::sessionContext().studyYearId, gCompanyName);
        showReport(QStringLiteral("StudentDOB.rpt"));
    });
}

void frmStudentIndFeesDet::cmdCaste_Click()
{
    runShowingErrors([&] {
        // Any answer other than Yes gives the community count, and there is no way to cancel from
        // here.
        const bool caste = msgAsk(QStringLiteral("Caste=Yes or Community= No"), QMessageBox::Yes | QMessageBox::No,
                                  QMessageBox::Yes)
                        == QMessageBox::Yes;
        buildStrength(gConn(), caste ? StrengthBy::Caste : StrengthBy::Community, chkRelieveStudent->isChecked(),
                      school::sessionContext().studyYearId, gCompanyName);
        showReport(QStringLiteral("StudentCasteTot.rpt"));
    });
}

void frmStudentIndFeesDet::cmdStudentStrength_Click()
{
    runShowingErrors([&] {
        buildStrength(gConn(), StrengthBy::Sex, chkRelieveStudent->isChecked(), school::sessionContext().studyYearId,
                      gCompanyName);
        showReport(QStringLiteral("StudentStrength.rpt"));
    });
}

// The one table value chooses both the builder's work and the report file, which keeps the two
// matched for both buttons.
void frmStudentIndFeesDet::bioTable(BioTable table)
{
    runShowingErrors([&] {
        QuickStudentFilter f;
        if (!studentFilter(f))
            return;
        buildBioTable(gConn(), table, f);
        showReport(bioReportFile(table));
    });
}

void frmStudentIndFeesDet::cmdFullFeesSummary_Click()
{
    runShowingErrors([&] {
        FullFeesSummaryRequest r;
        r.studyYearId = school::sessionContext().studyYearId;
        r.companyName = gCompanyName;
        r.className = cboClass->currentText();
        r.sectionName = cboSection->currentText();
        r.tickedFees = FeesidDet();
        // upTo stays unset unless the box is ticked, while fromDate is passed either way. The
        // student combo is not read for this summary.
        if (chkEntryDate->isChecked())
            r.upTo = dtpEntryDate->date();
        r.fromDate = dtpEntFromDate->date();
        buildFullFeesSummary(gConn(), r);
        showReport(QStringLiteral("FullFeesReportSummary.rpt"));
    });
}

void frmStudentIndFeesDet::cmdStudentFees_Click()
{
    runShowingErrors([&] {
        FeeLedgerRequest r;
        if (!ledgerRequest(r))
            return;
        buildFeeLedgerByCollection(gConn(), r);
        showReport(QStringLiteral("StudentFullDetail.rpt"));
    });
}

// Gathers the choices for both ledger builders, by collection and plain. An invalid student
// returns false before r is changed. The end date is set only when chkEntryDate is ticked.
bool frmStudentIndFeesDet::ledgerRequest(FeeLedgerRequest& r)
{
    std::optional<qint64> studentNo;
    if (!pickedStudent(studentNo))
        return false;
    r.studyYearId = school::sessionContext().studyYearId;
    r.companyName = gCompanyName;
    r.tickedFees = FeesidDet();
    r.bookFeeIds = school::sessionBookFeeFilter().schoolFeeIds;
    r.studentNo = studentNo;
    r.className = cboClass->currentText();
    r.sectionName = cboSection->currentText();
    if (chkEntryDate->isChecked())
        r.upTo = dtpEntryDate->date();
    r.relieved = chkRelieveStudent->isChecked();
    return true;
}

// Common first step of the print view and the list view, so both show the same ledger for the same
// choices. False means the student was refused and nothing was built.
bool frmStudentIndFeesDet::buildLedger()
{
    FeeLedgerRequest r;
    if (!ledgerRequest(r))
        return false;
    buildFeeLedger(gConn(), r);
    return true;
}

void frmStudentIndFeesDet::cmdFeesDetail_Click()
{
    runShowingErrors([&] {
        if (buildLedger())
            showReport(QStringLiteral("StudentFeesDetail.rpt"));
    });
}

void frmStudentIndFeesDet::cmdFeesListView_Click()
{
    runShowingErrors([&] {
        if (!buildLedger())
            return;
        // Must follow buildLedger, as it tests the table the grid is about to show. An empty
        // ledger hides the frame, so a grid left from an earlier view is not mistaken for the new
        // result.
        if (!queryValue(gConn(), QStringLiteral("select exists (select 1 from TempFeesDetail)")).toBool()) {
            fraView->hide();
            return;
        }
        // the ledger's label has fixed words, whatever the level captions
        school::fillFeesDetailGrid(msfView, QStringLiteral("CLASS"), QStringLiteral("SECTION"));
        // The frame is sized and raised before it is shown, so it appears at once over the group
        // boxes. Focus then goes to the grid.
        fraView->setGeometry(rect());
        fraView->raise();
        fraView->show();
        msfView->setRow(1);
        msfView->setCol(1);
        msfView->setFocus();
        setMainHeading(QStringLiteral("Student Individual Fees Detail Report"));
    });
}

// Prints the grid on the screen, not an .rpt file, so it works from what cmdFeesListView_Click
// last loaded.
void frmStudentIndFeesDet::cmdPrint_Click()
{
    runShowingErrors([&] {
        ShowPrintDialog(msfView, true, true, QString(), QStringLiteral("Arial"), QString(), QStringLiteral("Arial"),
                        QString(), QStringLiteral("Arial"), 100);
    });
}

void frmStudentIndFeesDet::cmdExcel_Click()
{
    runShowingErrors([&] { ExportGridToExcel(msfView); });
}

// Only hides the frame; the grid keeps its rows and the form's choices stay as they were. Esc
// comes here too.
void frmStudentIndFeesDet::cmdViewExit_Click()
{
    fraView->hide();
}

} // namespace vx::txnreports
