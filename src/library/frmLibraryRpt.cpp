/*
 * Feeds the library's filters and queries into the shared grouped report and adds a second view, a
 * list of copies whose rows can be marked for label printing. The base class drives it: View runs
 * either the ordinary build, which takes its rows from innerQuery, or buildSecondView when the
 * label kind is chosen. m_labelList records which of the two filled the grid, and both the Space
 * key and the label Print button test it before they use the mark column. The constructor has to
 * create the filter controls before finishLoad, because that call clears the form through
 * clearMember.
 */
#include "library/frmLibraryRpt.h"

#include "core/Program.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "library/LabelBatch.h"
#include "school/SessionContext.h"
#include "output/LevelFilterBar.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace vx::library {

namespace {

// Holds "Y" for a marked copy. The label's texts are read by number from columns 2 to 8 of the
// same grid, so a change to the label list's column order must be followed here and in
// cmdLabelView_Click.
constexpr int kLabelColumn = 10; // PrintLabel

GroupedReport::Options libraryOptions()
{
    GroupedReport::Options o;
    o.runningNumbers = true;
    // Without level frames statement() passes an empty level filter, which is why innerQuery can
    // ignore both its arguments.
    o.levelFrames = false;
    o.aggregateTotals = true;
    o.repeatedKeyIgnored = true;
    o.spaceKey = true;
    o.fieldListWidth = 3760;
    return o;
}

// The kind of an option button (an index of the report kinds; -1 for none).
LibraryReportKind kindOf(int kind)
{
    // LabelView and -1 both end as None; the label list has its own statement in buildSecondView.
    switch (kind) {
    case frmLibraryRpt::AllBookDetail: return LibraryReportKind::AllBooks;
    case frmLibraryRpt::BookStockDetail: return LibraryReportKind::BookStock;
    case frmLibraryRpt::BookIssue: return LibraryReportKind::BookIssue;
    case frmLibraryRpt::NonReturnBooks: return LibraryReportKind::NonReturn;
    default: return LibraryReportKind::None;
    }
}

void fillNames(QComboBox* combo, QSqlQuery q)
{
    FillComboFromRecordset(combo, q, 0, -1);
}

QComboBox* editableCombo(QWidget* owner, const char* name)
{
    auto* c = named(new QComboBox(owner), name);
    c->setEditable(true);
    return c;
}

} // namespace

frmLibraryRpt::frmLibraryRpt(QWidget* parent)
    : GroupedReport(parent, "frmLibraryRpt", "Library Book Issue and Receipt - Report Detail", libraryOptions())
{
    // the filter bar where other reports have their level frames
    placeTwips(makeLabel(Frame1, "Label1", "Book Title"), 60, 150, 1000, 300);
    txtBookTitle = makeEdit(Frame1, "txtBookTitle");
    placeTwips(txtBookTitle, 1080, 120, 2600, 345);
    placeTwips(makeLabel(Frame1, "Label2", "Department"), 3840, 150, 1200, 300);
    cboDept = editableCombo(Frame1, "cboDept");
    placeTwips(cboDept, 5070, 120, 2450, 345);
    placeTwips(makeLabel(Frame1, "Label3", "Publication"), 7680, 150, 1050, 300);
    cboPublication = editableCombo(Frame1, "cboPublication");
    placeTwips(cboPublication, 8760, 120, 2600, 345);
    placeTwips(makeLabel(Frame1, "Label4", "Author"), 11520, 150, 800, 300);
    cboAuthor = editableCombo(Frame1, "cboAuthor");
    placeTwips(cboAuthor, 12360, 120, 2800, 345);

    // The captions stand in the order of the Kind enum, because a button's position becomes its id
    // and the enum indexes the button list below.
    Frame2 = addReportKinds({QStringLiteral("Label View"), QStringLiteral("All Book Detail"),
                             QStringLiteral("Book Stock Detail"), QStringLiteral("Book Issue"),
                             QStringLiteral("Non Return Books")},
                            15, 540, 3800, 1740);
    cmdLabelView = makeButton(Frame2, "cmdLabelView", "Print");
    placeTwips(cmdLabelView, 2700, 1200, 1000, 420);
    connect(cmdLabelView, &QPushButton::clicked, this, &frmLibraryRpt::cmdLabelView_Click);
    const QList<QRadioButton*> kinds = reportKindButtons();
    OptLabelView = named(kinds[LabelView], "OptLabelView");
    OptAllBookDetail = named(kinds[AllBookDetail], "OptAllBookDetail");
    OptBookStockDetail = named(kinds[BookStockDetail], "OptBookStockDetail");
    OptbookIssue = named(kinds[BookIssue], "OptbookIssue");
    OptNonReturnBooks = named(kinds[NonReturnBooks], "OptNonReturnBooks");
    placeTwips(lstView, 3850, 540, 3760, 1740);
    addDateRange(dtpFromDate, dtpToDate);

    fillNames(cboPublication, publicationNames(gConn()));
    fillNames(cboAuthor, authorNames(gConn()));
    fillNames(cboDept, departmentNames(gConn()));

    // Columns and first control must be known before finishLoad: it fills the tick list from the
    // columns, and without a first control it would take the first level combo, whose frame is
    // hidden here.
    setColumns(libraryReportColumns(LibraryReportKind::None));
    setFirstControl(OptAllBookDetail);
    finishLoad();
}

LibraryReportKind frmLibraryRpt::reportKindValue() const
{
    return kindOf(reportKind());
}

LibraryReportFilter frmLibraryRpt::filter() const
{
    LibraryReportFilter f;
    f.bookTitle = txtBookTitle->text();
    f.department = cboDept->currentText();
    f.publication = cboPublication->currentText();
    f.author = cboAuthor->currentText();
    f.fromDate = dtpFromDate->date();
    f.toDate = dtpToDate->date();
    return f;
}

BoundSql frmLibraryRpt::innerQuery(const QString&, const QVariantList&) const
{
    return libraryReportRows(reportKindValue(), filter());
}

QString frmLibraryRpt::heading() const
{
    return QStringLiteral("Library Detail Report");
}

void frmLibraryRpt::clearMember()
{
    dtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
}

void frmLibraryRpt::reportKindChosen(int kind)
{
    // The tick list is refilled right after this call, so the columns must already be those of the
    // new kind.
    setColumns(libraryReportColumns(kindOf(kind)));
}

bool frmLibraryRpt::secondViewChosen() const
{
    return reportKind() == LabelView;
}

void frmLibraryRpt::beforeBuild()
{
    // Runs at the start of the ordinary build, before any query, so marking is off even when that
    // build fails.
    m_labelList = false;
}

void frmLibraryRpt::buildSecondView()
{
    // Cleared first so that a failing query leaves no list to mark; only the result of the fill
    // sets it again.
    m_labelList = false;
    const BoundSql b = labelListSql(filter());
    msfView->setFixedCols(1);
    msfView->setFixedRows(1);
    msfView->setCols(1);
    m_labelList = FillGridFromSql(msfView, b.sql, b.values, 350, 0, 14500, true);
    setMainHeading(heading());
}

void frmLibraryRpt::cmdLabelView_Click()
{
    // only the label list of the last View has marks
    QList<LabelCopy> copies;
    // Row 0 holds the headings. With no row marked, copies stays empty and is still passed on to
    // saveLabelBatch.
    if (m_labelList && msfView->cols() > kLabelColumn)
        for (int r = 1; r < msfView->rows(); ++r)
            if (msfView->textMatrix(r, kLabelColumn) == QLatin1String("Y"))
                copies.append({r, msfView->rowKey(r).toLongLong(), msfView->textMatrix(r, 2), msfView->textMatrix(r, 3),
                               msfView->textMatrix(r, 4), msfView->textMatrix(r, 5), msfView->textMatrix(r, 6),
                               msfView->textMatrix(r, 7), msfView->textMatrix(r, 8)});
    if (!OpenConnection())
        return;
    const school::SessionContext context = school::sessionContext();
    QString key;
    // The batch is saved first because the print request carries only its key; when saving fails
    // the error is shown and no request is sent.
    if (!runShowingErrors([&] { key = saveLabelBatch(gConn(), context, workstationTag(), copies); }))
        return;
    runShowingErrors([&] { submitPrintRequest(labelRequest(key, QDate::currentDate(), context.studyYearId)); });
}

void frmLibraryRpt::spaceKeyDown()
{
    // Choosing another kind refills the tick list but leaves the grid alone, so an old label list
    // can still be on screen. Marking therefore needs both the list and its option button.
    if (!m_labelList || !OptLabelView->isChecked())
        return;
    const int r = msfView->row();
    if (r < 1 || r >= msfView->rows() || msfView->cols() <= kLabelColumn)
        return;
    const bool marked = msfView->textMatrix(r, kLabelColumn) == QLatin1String("Y");
    msfView->setTextMatrix(r, kLabelColumn, marked ? QString() : QStringLiteral("Y"));
}

} // namespace vx::library
