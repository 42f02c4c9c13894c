/*
 * Lets the user choose levels, study year, fee kinds and a view, and shows the pending fees as a
 * cross-tab in one grid. A click on View turns the controls into a request, builds the table,
 * fills the grid and then finishes it in one of two ways, depending on whether the columns are
 * terms and fees or fee kinds. The view that was really built is kept in m_built. Marking with
 * Space and queueing SMS go by that value and not by the option buttons, which may have been
 * changed since.
 */
#include "feereports/FrmAllFeesPending.h"
#include "feereports/CrossTabGrid.h"
#include "school/LevelHeading.h"
#include "core/Globals.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/Sql.h"
#include "db/SmsQueue.h"
#include "output/LevelFilterBar.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Session.h"
#include "ui/Styling.h"
#include "ui/TickList.h"
#include "ui/StretchGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace vx::feereports {

namespace {
const QColor kTotalsBack(120, 170, 255);

void fillCheckList(QListWidget* list, const QString& sql)
{
    // The statements passed in select the id first and the name second; 1 and 0 are the positions
    // of name and id.
    fillTickList(list, sql, {}, 1, 0);
}
} // namespace

FrmAllFeesPending::FrmAllFeesPending(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmAllFeesPending"));
    setWindowTitle(QStringLiteral("Student Total Fees Pending Report"));
    levels = new LevelFilterBar(this, true);
    auto* fraStudyYear = named(new QFrame(this), "fraStudyYear");
    fraStudyYear->setFrameShape(QFrame::StyledPanel);
    placeTwips(makeLabel(fraStudyYear, "Label8", "Study year"), 75, 60, 2000, 300);
    cboStudyYear = named(new QComboBox(fraStudyYear), "cboStudyYear");
    placeTwips(cboStudyYear, 45, 420, 2085, 360);
    levels->addTrailingFrame(fraStudyYear);

    auto* Frame2 = named(new QFrame(this), "Frame2");
    Frame2->setFrameShape(QFrame::StyledPanel);
    placeTwips(Frame2, 15, 900, 3600, 1380);
    placeTwips(makeLabel(Frame2, "Label4", "Wise"), 60, 30, 1000, 300);
    auto* options = new QButtonGroup(this);
    int top = 300;
    int left = 60;
    // Places the options downwards at 300, 630 and 960; the next top, 1290, passes 1000, so the
    // fourth option starts a second column at left 1810.
    auto option = [&](const char* name, const char* text) {
        auto* o = named(new QRadioButton(QString::fromLatin1(text), Frame2), name);
        placeTwips(o, left, top, 1700, 300);
        options->addButton(o);
        top += 330;
        if (top > 1000) {
            top = 300;
            left += 1750;
        }
        return o;
    };
    optStudentWise = option("optStudentWise", "Student Wise");
    OptClassWise = option("OptClassWise", "Class");
    OptSMSView = option("OptSMSView", "SMS View");
    OptRelieve = option("OptRelieve", "Relieve List");
    optAllyear = option("optAllyear", "All Year");
    OptSummary = option("OptSummary", "Summary");

    auto* Frame3 = named(new QFrame(this), "Frame3");
    Frame3->setFrameShape(QFrame::StyledPanel);
    placeTwips(Frame3, 3630, 900, 2300, 1380);
    chkFeesDetail = makeCheck(Frame3, "chkFeesDetail", "Fees Detail");
    chkOldFeesDetail = makeCheck(Frame3, "chkOldFeesDetail", "Old Fees Detail");
    chkBusFeesDetail = makeCheck(Frame3, "chkBusFeesDetail", "Bus Fees Detail");
    chkHostelFees = makeCheck(Frame3, "chkHostelFees", "Hostel Fees Detail");
    chkActivityFees = makeCheck(Frame3, "chkActivityFees", "Activity Fees Detail");
    top = 30;
    for (QCheckBox* c : {chkFeesDetail, chkOldFeesDetail, chkBusFeesDetail, chkHostelFees, chkActivityFees}) {
        placeTwips(c, 60, top, 2200, 260);
        top += 265;
    }
    placeTwips(makeLabel(this, "Label6", "Term"), 5950, 900, 1500, 250);
    LstTerm = named(new QListWidget(this), "LstTerm");
    placeTwips(LstTerm, 5950, 1150, 2000, 1130);
    placeTwips(makeLabel(this, "Label9", "Fees"), 7970, 900, 1500, 250);
    lstFeesName = named(new QListWidget(this), "lstFeesName");
    placeTwips(lstFeesName, 7970, 1150, 2400, 1130);
    placeTwips(makeLabel(this, "Label7", "Entry Date"), 10400, 900, 1400, 250);
    dtpEntryDate = makeDate(this, "dtpEntryDate");
    placeTwips(dtpEntryDate, 10400, 1150, 1600, 345);
    placeTwips(makeLabel(this, "Label10", "Max Balance"), 10400, 1550, 1400, 250);
    txtMaxBalance = makeEdit(this, "txtMaxBalance");
    placeTwips(txtMaxBalance, 10400, 1800, 1600, 345);
    cmdView = makeButton(this, "cmdView", "View");
    cmdSendSms = makeButton(this, "cmdSendSms", "Send SMS");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");
    left = 12100;
    // View and Send SMS take the upper row at 12100 and 13150. After Send SMS the position returns
    // to 12100 for the three buttons of the lower row.
    for (QPushButton* b : {cmdView, cmdSendSms, cmdPrint, cmdExcel, cmdExit}) {
        placeTwips(b, left, b == cmdView || b == cmdSendSms ? 950 : 1650, 1000, 600);
        left = b == cmdSendSms ? 12100 : left + 1050;
    }
    placeTwips(cmdPrint, 12100, 1650, 1000, 600);
    placeTwips(cmdExcel, 13150, 1650, 1000, 600);
    placeTwips(cmdExit, 14200, 1650, 1000, 600);
    msfView = named(new Grid(this), "msfView");
    placeTwips(msfView, 30, 2325, 15165, 6720);
    // Key presses reach the inner table view, not this window, so Space has to be caught there.
    msfView->view()->installEventFilter(this);
    resize(twipsPx(15315), twipsPx(9645));
    stretchGridWithWindow(this, msfView);

    connect(cmdView, &QPushButton::clicked, this, &FrmAllFeesPending::cmdView_Click);
    connect(cmdSendSms, &QPushButton::clicked, this, &FrmAllFeesPending::cmdSendSms_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &FrmAllFeesPending::cmdPrint_Click);
    connect(cmdExcel, &QPushButton::clicked, this, &FrmAllFeesPending::cmdExcel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &FrmAllFeesPending::cmdExit_Click);

    // load
    levels->loadCaptions();
    // Follows loadCaptions, so that the option shows the caption set up for the class level.
    OptClassWise->setText(levelCaption(LevelClass));
    ApplyFormStyle(this);
    m_handler = new clsEventHandler(this);
    m_handler->ClassInit(this, levels->firstCombo());
    // Needs the lists, the date box and the year combo, so it comes after they are created.
    ClearForm();
    levels->SetSearchOption();
}

void FrmAllFeesPending::ClearForm()
{
    // Runs before the lists, date and years are filled, so that the fresh values are what remains.
    ClearFormControls(this);
    fillCheckList(lstFeesName, QStringLiteral("select FeesID, FeesName from FeesMaster order by FeesID"));
    fillCheckList(LstTerm, QStringLiteral("select FeesTermID, FeesTermName from FeesTermMaster order by FeesTermID"));
    dtpEntryDate->setDate(QDate::currentDate());
    // Newest year first: request() relies on index 0 being the latest year.
    QSqlQuery q = runQuery(QStringLiteral("select Studyyearid, StudyYearName from StudyYear "
                                          "order by FromDate desc, Studyyearid desc"));
    FillComboFromRecordset(cboStudyYear, q, 1, 0);
}

// Reads the controls into a request, but also changes them: it may select a study year and tick
// Fees Detail, so the user sees what the report was built with.
PendingRequest FrmAllFeesPending::request()
{
    PendingRequest r;
    // an empty choice means the latest year
    if (cboStudyYear->currentIndex() < 0 && cboStudyYear->count() > 0)
        cboStudyYear->setCurrentIndex(0);
    r.studyYearId = cboStudyYear->currentData().toInt();
    r.asOf = dtpEntryDate->date();
    r.feeIds = tickedIds(lstFeesName);
    r.termIds = tickedIds(LstTerm);
    // With none of the other four kinds ticked, school fees are switched on, so the list of kinds
    // below never ends up empty.
    if (!chkActivityFees->isChecked() && !chkBusFeesDetail->isChecked() && !chkHostelFees->isChecked()
        && !chkOldFeesDetail->isChecked())
        chkFeesDetail->setChecked(true);
    using school::ReceiptKind;
    r.kinds.clear();
    for (const auto& [box, kind] : {std::pair{chkFeesDetail, ReceiptKind::SchoolFee}, std::pair{chkOldFeesDetail, ReceiptKind::Arrear},
                                    std::pair{chkBusFeesDetail, ReceiptKind::Bus}, std::pair{chkHostelFees, ReceiptKind::Hostel},
                                    std::pair{chkActivityFees, ReceiptKind::Activity}})
        if (box->isChecked())
            r.kinds << kind;
    r.shortNames = GetAccessSetting(QStringLiteral("FeesShortName"), QStringLiteral("N")) == QLatin1String("Y");
    r.levels = levels->choices();
    r.filter = school::sessionBookFeeFilter();
    return r;
}

void FrmAllFeesPending::cmdView_Click()
{
    // Student Wise, Class and Relieve List all stay with the Year view; build() reads the last two
    // options itself.
    PendingView view = PendingView::Year;
    if (OptSMSView->isChecked())
        view = PendingView::Sms;
    else if (OptSummary->isChecked())
        view = PendingView::Summary;
    else if (optAllyear->isChecked())
        view = PendingView::AllYears;
    runShowingErrors([&] { build(view); });
}

// Reads the controls, builds the table, fills the grid and finishes it. The table is built before
// the grid or m_built is touched, so an error there leaves the previous view whole and still
// usable.
void FrmAllFeesPending::build(PendingView view)
{
    PendingBuild b;
    b.request = request();
    b.view = view;
    const bool kinds = view == PendingView::Sms || view == PendingView::Summary;
    // These choices belong to the term-and-fee views. The fee-kind views keep the defaults, so the
    // Max Balance box has no effect on them. The options exclude one another, so a relieve list is
    // always of the Year view.
    if (!kinds) {
        b.request.relieveList = OptRelieve->isChecked();
        b.request.allYears = view == PendingView::AllYears;
        b.classWise = OptClassWise->isChecked();
        b.classAndSectionShown = levelShown(LevelClass) && levelShown(LevelSection);
        // The Max Balance box supplies the lower limit minTotal.
        b.minTotal = cellAmount(txtMaxBalance->text());
    }
    const CrossTabResult result = buildPendingTable(b);
    // The fee-kind views get one caption row. The others split captions at the tilde into two
    // rows, which is why their data starts at row 2 and not at row 1.
    const bool filled = kinds ? FillGridFromCrossTab(msfView, result, QStringLiteral("Total"), 350, -1, 0, true)
                              : FillGridTilde(msfView, result, QStringLiteral("Total~Total"), 2, 350, 0, 0, true);
    // Cleared before the test: after a fill without a result, Space and Send SMS must not act on
    // the view built earlier.
    m_built.reset();
    if (!filled)
        return;
    m_built = view;
    if (kinds)
        finishKinds(view);
    else
        finishTermFee(view);
    setMainHeading(heading());
}

// Expects the grid just filled with two caption rows. It sets the captions, appends the totals
// row, sums the amounts and hides the columns that come to nothing.
void FrmAllFeesPending::finishTermFee(PendingView view)
{
    Grid* g = msfView;
    GridUpdate update(g);
    // Columns before this one describe the row; the all-years view has one more of them. Amounts
    // run from here to the last column.
    const int first = view == PendingView::AllYears ? 7 : 6;
    const QString cls = levels->label(LevelClass)->text(), sec = levels->label(LevelSection)->text();
    // Per class, columns 1 and 2 hold class and section and the next three are hidden. The
    // captions written to columns 3 and 4 below then do not show.
    if (OptClassWise->isChecked()) {
        g->setTextMatrix(0, 1, QLatin1Char(' ') + cls + QLatin1Char(' '));
        g->setTextMatrix(0, 2, QLatin1Char(' ') + sec);
        for (int c : {3, 4, 5})
            g->setColWidth(c, 0);
    }
    g->setTextMatrix(0, 3, cls);
    g->setTextMatrix(0, 4, sec);
    g->setFixedCols(3);
    for (int c = first; c < g->cols(); ++c)
        g->setColAlignment(c, Qt::AlignRight | Qt::AlignBottom);
    g->setRowHeightMin(350);
    // The new last row is left out of the sums by ending them at totals - 1.
    g->setRows(g->rows() + 1);
    const int totals = g->rows() - 1;
    for (int c = 0; c < g->cols(); ++c) {
        g->setCellBackColor(totals, c, kTotalsBack);
        g->setCellAlignment(0, c, Qt::AlignCenter);
        g->setCellAlignment(1, c, Qt::AlignCenter);
    }
    const QList<Money> sums = totalAndBlank(g, 2, totals - 1, first, g->cols() - 1, totals);
    // The sums start at the first amount column: with first = 6, column 8 reads sums[2]. Width 0
    // hides a column.
    for (int c = first; c < g->cols(); ++c)
        g->setColWidth(c, sums[c - first].isZero() ? 0 : 1300);
    // Set after the loop, so the closing total column shows even when its sum is 0.
    g->setColWidth(g->cols() - 1, 1600);
}

// Expects one caption row, five leading columns, the kind amounts and a total. The marks column is
// added behind them; gridKeyDown and cmdSendSms_Click find it as the last column, so nothing may
// be appended after it.
void FrmAllFeesPending::finishKinds(PendingView view)
{
    Grid* g = msfView;
    GridUpdate update(g);
    // the marks column: every data row marked
    const int mark = g->cols();
    g->setCols(mark + 1);
    g->setTextMatrix(0, mark, QStringLiteral("SendSMS"));
    for (int r = 1; r < g->rows() - 1; ++r)
        g->setTextMatrix(r, mark, QStringLiteral("Y"));
    g->setTextMatrix(0, 2, levels->label(LevelClass)->text());
    g->setTextMatrix(0, 3, levels->label(LevelSection)->text());
    // The summary has no use for the student columns or the marks, so they are hidden but keep
    // their places and the indexes below hold for both views.
    if (view == PendingView::Summary)
        for (int c : {0, 1, 4, mark})
            g->setColWidth(c, 0);
    // The last column holds the marks, so the amounts end one before it. With three kinds and a
    // total, the marks are column 9, cols() is 10 and lastAmount is 8.
    const int lastAmount = g->cols() - 2;
    for (int c = 5; c <= lastAmount; ++c)
        g->setColAlignment(c, Qt::AlignRight | Qt::AlignBottom);
    g->setRowHeightMin(350);
    g->setRows(g->rows() + 1);
    const int totals = g->rows() - 1;
    for (int c = 0; c <= lastAmount; ++c) {
        g->setCellBackColor(totals, c, kTotalsBack);
        g->setCellAlignment(0, c, Qt::AlignCenter);
    }
    const QList<Money> sums = totalAndBlank(g, 1, totals - 1, 5, lastAmount, totals);
    for (int c = 5; c <= lastAmount; ++c)
        if (sums[c - 5].isZero())
            g->setColWidth(c, 0);
    FitGridColumns(g, 14500);
}

QString FrmAllFeesPending::heading() const
{
    return QStringLiteral("All Fees Pending Report ") + school::levelHeading(levels, QString());
}

// Swaps "Y" and empty in the last column. The term-and-fee views have an amount in that column, so
// the key must do nothing there.
void FrmAllFeesPending::gridKeyDown(int key)
{
    if (key != Qt::Key_Space || !m_built || (*m_built != PendingView::Sms && *m_built != PendingView::Summary))
        return;
    const int r = msfView->row(), c = msfView->cols() - 1;
    // Row 0 holds the captions, and the row can be negative when no cell is current.
    if (r < 1 || r >= msfView->rows())
        return;
    msfView->setTextMatrix(r, c, msfView->textMatrix(r, c) == QLatin1String("Y") ? QString() : QStringLiteral("Y"));
}

// Goes by the view in the grid: after another option is picked, the SMS view still shown can be
// sent until View is clicked again.
void FrmAllFeesPending::cmdSendSms_Click()
{
    if (m_built != PendingView::Sms)
        return;
    runShowingErrors([&] {
        if (!gSmsConnOpen)
            return;
        const Grid* g = msfView;
        const int mark = g->cols() - 1;
        runInTransaction(gSmsConn(), [&] {
            // Runs through the totals row too, which finishKinds gives neither a mark nor a mobile
            // number.
            for (int r = 1; r < g->rows(); ++r) {
                const QString mobile = g->textMatrix(r, 4);
                // Exactly ten characters are required: an empty number, or one of twelve with a
                // country prefix, is passed over without a message.
                if (g->textMatrix(r, mark) != QLatin1String("Y") || mobile.size() != 10)
                    continue;
                // Columns 1 to 3 are student number, class and section; the one before the marks
                // is the student's total.
                QueueSms(mobile, QStringLiteral("PENDINGDET"), g->textMatrix(r, 1), g->textMatrix(r, 2),
                         g->textMatrix(r, 3), g->textMatrix(r, mark - 1), QString(), QString(), QString(), QString());
            }
        });
    });
}

bool FrmAllFeesPending::eventFilter(QObject* watched, QEvent* event)
{
    // Space is swallowed in every view, also where gridKeyDown does nothing, so the table never
    // applies its own action to it. Other keys go on as usual.
    if (event->type() == QEvent::KeyPress && watched == msfView->view()
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        gridKeyDown(Qt::Key_Space);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FrmAllFeesPending::cmdPrint_Click()
{
    runShowingErrors([&] { ShowPrintDialog(msfView); });
}

void FrmAllFeesPending::cmdExcel_Click()
{
    runShowingErrors([&] { ExportGridToExcel(msfView); });
}

void FrmAllFeesPending::cmdExit_Click()
{
    close();
}

} // namespace vx::feereports
