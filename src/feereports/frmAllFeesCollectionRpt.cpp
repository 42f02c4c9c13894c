/*
 * Turns fee-kind ticks, dates and level choices into a cross-tab of collections on a grid. The
 * constructor lays out the controls, wires the buttons and then sets the starting choices through
 * ClearForm. View runs QryGen, which packs the controls into a CollectionBuild, hands it to
 * buildCollectionTable, fills msfView from the result and adds captions, a totals row and a
 * heading. Print and Excel pass on whatever msfView holds at that moment, so ticks changed after
 * the last View do not affect them.
 */
#include "feereports/frmAllFeesCollectionRpt.h"
#include "school/FeeIdList.h"
#include "feereports/CrossTabGrid.h"
#include "school/LevelHeading.h"
#include "core/Globals.h"
#include "db/AccessSettings.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Session.h"
#include "ui/Styling.h"
#include "ui/StretchGrid.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace vx::feereports {

namespace {
// Case matters in a Qt date format: MM is the month, while mm would print minutes.
const QString kAllCollectionDate = QStringLiteral("dd/MM/yyyy");

} // namespace

// The controls must all exist before ClearForm runs near the end, because it uses the option
// button, the date check and both date pickers without a null test.
frmAllFeesCollectionRpt::frmAllFeesCollectionRpt(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAllFeesCollectionRpt"));
    setWindowTitle(QStringLiteral("All Fees Collection Report"));
    levels = new LevelFilterBar(this, true);

    // The group keeps the two modes exclusive of each other, so QryGen needs to read just
    // OptAllStudent to know which one is chosen.
    auto* options = new QButtonGroup(this);
    OptCollectionOnly = named(new QRadioButton(QStringLiteral("Collection List"), this), "OptCollectionOnly");
    OptAllStudent = named(new QRadioButton(QStringLiteral("All Student"), this), "OptAllStudent");
    options->addButton(OptCollectionOnly);
    options->addButton(OptAllStudent);
    placeTwips(OptCollectionOnly, 60, 950, 1900, 300);
    placeTwips(OptAllStudent, 60, 1300, 1900, 300);
    chkFeesDetail = makeCheck(this, "chkFeesDetail", "Fees Detail");
    chkOldFeesDetail = makeCheck(this, "chkOldFeesDetail", "Old Fees Detail");
    chkBusFeesDetail = makeCheck(this, "chkBusFeesDetail", "Bus Fees Detail");
    chkHostelFees = makeCheck(this, "chkHostelFees", "Hostel Fees Detail");
    chkActivityFees = makeCheck(this, "chkActivityFees", "Activity Fees");
    chkOtherFeesDetail = makeCheck(this, "chkOtherFeesDetail", "Other Fees Detail");
    CHKTCFees = makeCheck(this, "CHKTCFees", "TC Fees Detail");
    chkWithOutTerm = makeCheck(this, "chkWithOutTerm", "With Out Term");
    ChkWOFees = makeCheck(this, "ChkWOFees", "With Out Fees");
    ChkStudyYear = makeCheck(this, "ChkStudyYear", "Current Year");
    chkDateCheck = makeCheck(this, "chkDateCheck", "Date Check");
    // Boxes run down, then across, three to a column: tops 950, 1280 and 1610, and the next step
    // to 1940 passes 1900 and starts a new column 2050 further right. The eleven boxes take four
    // columns, the last at 8250 with two boxes, which ends at 10250, just short of the date labels
    // at 10400. A twelfth box still fits; a thirteenth would run into them.
    int left = 2100, top = 950;
    for (QCheckBox* c : {chkFeesDetail, chkOldFeesDetail, chkBusFeesDetail, chkHostelFees, chkActivityFees,
                         chkOtherFeesDetail, CHKTCFees, chkWithOutTerm, ChkWOFees, ChkStudyYear, chkDateCheck}) {
        placeTwips(c, left, top, 2000, 300);
        top += 330;
        if (top > 1900) {
            top = 950;
            left += 2050;
        }
    }
    placeTwips(makeLabel(this, "Label8", "From Date "), 10400, 950, 1200, 300);
    DtpFromDate = makeDate(this, "DtpFromDate");
    placeTwips(DtpFromDate, 11600, 950, 1600, 345);
    placeTwips(makeLabel(this, "Label7", "To Date"), 10400, 1400, 1200, 300);
    dtpToDate = makeDate(this, "dtpToDate");
    placeTwips(dtpToDate, 11600, 1400, 1600, 345);
    cmdView = makeButton(this, "cmdView", "View");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");
    left = 10890;
    for (QPushButton* b : {cmdView, cmdPrint, cmdExcel, cmdExit}) {
        placeTwips(b, left, 1850, 1000, 450);
        left += 1050;
    }
    msfView = named(new Grid(this), "msfView");
    placeTwips(msfView, 30, 2325, 15165, 6720);
    resize(twipsPx(15315), twipsPx(9645));
    stretchGridWithWindow(this, msfView);
    connect(cmdView, &QPushButton::clicked, this, &frmAllFeesCollectionRpt::cmdView_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmAllFeesCollectionRpt::cmdPrint_Click);
    connect(cmdExcel, &QPushButton::clicked, this, &frmAllFeesCollectionRpt::cmdExcel_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmAllFeesCollectionRpt::cmdExit_Click);

    levels->loadCaptions();
    ApplyFormStyle(this);
    m_handler = new clsEventHandler(this);
    m_handler->ClassInit(this, levels->firstCombo());
    ClearForm();
    levels->SetSearchOption();
}

// The general clear comes first so that the defaults set after it are what remains: the collection
// list, limited by date, for the single day today.
void frmAllFeesCollectionRpt::ClearForm()
{
    ClearFormControls(this);
    OptCollectionOnly->setChecked(true);
    chkDateCheck->setChecked(true);
    DtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
}

void frmAllFeesCollectionRpt::cmdView_Click()
{
    runShowingErrors([&] { QryGen(); });
}

void frmAllFeesCollectionRpt::QryGen()
{
    CollectionBuild b;
    b.allStudent = OptAllStudent->isChecked();
    if (b.allStudent) {
        // In this mode an activity, bus or hostel tick is enough to leave school fees out; old,
        // other and TC ticks are not. Old Fees Detail alone therefore becomes Old Fees Detail plus
        // Fees Detail. The tick is set on the form itself, so the user sees it and it still counts
        // at the next View.
        if (!chkActivityFees->isChecked() && !chkBusFeesDetail->isChecked() && !chkHostelFees->isChecked())
            chkFeesDetail->setChecked(true);
    } else if (!chkOldFeesDetail->isChecked() && !chkOtherFeesDetail->isChecked() && !chkHostelFees->isChecked()
               && !chkBusFeesDetail->isChecked() && !chkActivityFees->isChecked()) {
        // Here old and other fees also count as a choice of their own. TC is not among the tests,
        // so ticking TC Fees Detail alone brings in school fees as well.
        chkFeesDetail->setChecked(true);
    }
    // A reference into b, not a copy: what is set on r below is what buildCollectionTable
    // receives.
    CollectionRequest& r = b.request;
    using school::ReceiptKind;
    // Drops whatever kinds a new request starts with, so that the list holds the ticked ones and
    // nothing else. This must come after the forced tick above, or an empty form would ask for no
    // kind at all.
    r.kinds.clear();
    for (const auto& [box, kind] : {std::pair{chkFeesDetail, ReceiptKind::SchoolFee}, std::pair{chkOldFeesDetail, ReceiptKind::Arrear},
                                    std::pair{chkBusFeesDetail, ReceiptKind::Bus}, std::pair{chkHostelFees, ReceiptKind::Hostel},
                                    std::pair{chkActivityFees, ReceiptKind::Activity},
                                    std::pair{chkOtherFeesDetail, ReceiptKind::OtherFee}, std::pair{CHKTCFees, ReceiptKind::Certificate}})
        if (box->isChecked())
            r.kinds << kind;
    r.workingYear = gStudyYearId.toInt();
    r.currentYearOnly = ChkStudyYear->isChecked();
    r.dateCheck = chkDateCheck->isChecked();
    r.from = DtpFromDate->date();
    r.to = dtpToDate->date();
    // Short names need exactly "Y"; a lower-case "y" or any other text leaves the full names.
    r.shortNames = GetAccessSetting(QStringLiteral("FeesShortName"), QStringLiteral("N")) == QLatin1String("Y");
    r.tcCaption = GetAccessSetting(QStringLiteral("TCFeename"), QStringLiteral("TC FEES"));
    r.levels = levels->choices();
    r.filter = school::sessionBookFeeFilter();
    // With Out Term is tested first, so it wins when both boxes are ticked and the columns are per
    // fee. With neither ticked there is one column per term and fee.
    b.columns = chkWithOutTerm->isChecked() ? CollectionColumns::Fee
              : ChkWOFees->isChecked()      ? CollectionColumns::Term
                                            : CollectionColumns::TermAndFee;
    const CrossTabResult result = buildCollectionTable(b);

    // Columns per term and fee need a two-row caption, so the total's caption takes the same
    // "Group~Column" form and the grid is filled by FillGridTilde. This flag must agree with
    // b.columns, since the heading alignment and the first summed row below also depend on it.
    const bool split = b.columns == CollectionColumns::TermAndFee;
    const QString total = split ? QStringLiteral("Total~Total") : QStringLiteral("Total");
    Grid* g = msfView;
    g->setFixedCols(1);
    if (split)
        FillGridTilde(g, result, total, 4, 350, 0, 14500, true);
    else
        FillGridFromCrossTab(g, result, total, 350, 0, 14500, true);
    // The code below writes to columns 3, 4 and 5, so a grid this narrow is left as filled,
    // without a totals row or a new heading.
    if (g->cols() <= 3)
        return;
    GridUpdate update(g);
    for (int c = 5; c < g->cols(); ++c)
        g->setColAlignment(c, Qt::AlignRight | Qt::AlignBottom);
    if (split)
        for (int c = 0; c < g->cols(); ++c) {
            g->setCellAlignment(0, c, Qt::AlignCenter);
            g->setCellAlignment(1, c, Qt::AlignCenter);
        }
    // The captions of the class and section columns follow the labels on the filter bar, so they
    // match the names the user sees there.
    g->setTextMatrix(0, 3, levels->label(LevelClass)->text());
    g->setTextMatrix(0, 4, levels->label(LevelSection)->text());
    g->setRowHeightMin(350);
    // Two rows are added: an empty spacer and the totals row. A grid of 10 rows grows to 12, with
    // row 10 as the spacer and row 11 as the totals.
    g->setRows(g->rows() + 2);
    const int totals = g->rows() - 1;
    g->setTextMatrix(totals, 1, QStringLiteral("Total"));
    // Column 5 is hidden, and the summing below starts at column 6, so its values never enter the
    // totals.
    g->setColWidth(5, 0);
    FitGridColumns(g, 14500);
    // Summing starts below the caption: row 2 when it has two rows, row 1 when it has one.
    totalAndBlank(g, split ? 2 : 1, totals - 1, 6, g->cols() - 1, totals);
    setMainHeading(heading());
}

// Reads the live controls, so it describes the grid correctly because QryGen calls it in the same
// run that built the request.
QString frmAllFeesCollectionRpt::heading() const
{
    QString h = QStringLiteral("Student Fees Collection Report ") + school::levelHeading(levels, QStringLiteral(" "));
    // Without the date check the request is not marked as limited by date, so the heading leaves
    // the range out too.
    if (chkDateCheck->isChecked())
        h += QStringLiteral(" From date :") + DtpFromDate->date().toString(kAllCollectionDate) + QStringLiteral(" To Date :")
           + dtpToDate->date().toString(kAllCollectionDate);
    return h;
}

void frmAllFeesCollectionRpt::cmdPrint_Click()
{
    runShowingErrors([&] { ShowPrintDialog(msfView); });
}

void frmAllFeesCollectionRpt::cmdExcel_Click()
{
    runShowingErrors([&] { ExportGridToExcel(msfView); });
}

void frmAllFeesCollectionRpt::cmdExit_Click()
{
    close();
}

} // namespace vx::feereports
