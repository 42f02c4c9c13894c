/*
 * Shows one student's bio data or fees ledger in the grid. The level filters decide which students
 * the name box offers, and the box is refilled whenever it gains focus, so it follows the filters
 * without listening to them. cmdView_Click turns the text of the box back into a student number
 * and passes it to showBioData or showLedger. Becoming active goes through Form_Activate, reached
 * from the surrounding MDI frame when there is one and from the window's own activation event
 * otherwise.
 */
#include "studentreports/frmStudentDetailRpt.h"
#include "studentreports/BioDataSheet.h"
#include "studentreports/FeesLedger.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace vx::studentreports {

namespace {
// In twips, shared by the frame and the name box: the box starts at 45 and is 4290 - 120 = 4170
// wide, which leaves 75 free on the right.
constexpr int kStudentFrameWidth = 4290;
} // namespace

frmStudentDetailRpt::frmStudentDetailRpt(QWidget* parent)
    : LevelReportWindow(parent, "frmStudentDetailRpt", "Student Detail Report", false)
{
    fraStudent = named(new QFrame(this), "fraStudent");
    fraStudent->setFrameShape(QFrame::StyledPanel);
    placeTwips(makeLabel(fraStudent, "Label4", "StudentName"), 75, 60, 2000, 300);
    cboStudentName = named(new QComboBox(fraStudent), "cboStudentName");
    cboStudentName->setEditable(true);
    placeTwips(cboStudentName, 45, 420, kStudentFrameWidth - 120, 360);
    cboStudentName->installEventFilter(this);
    levels->addTrailingFrame(fraStudent, kStudentFrameWidth);

    Frame2 = named(new QGroupBox(this), "Frame2");
    placeTwips(Frame2, 15, 930, 4200, 500);
    OptBioData = named(new QRadioButton(QStringLiteral("Bio Data"), Frame2), "OptBioData");
    placeTwips(OptBioData, 120, 120, 1800, 330);
    OptFeesDetail = named(new QRadioButton(QStringLiteral("Fees Detail"), Frame2), "OptFeesDetail");
    placeTwips(OptFeesDetail, 2100, 120, 1900, 330);
    runShowingErrors([&] { levels->fillCombos(); });
    finishLoad("View");
    connect(cmdView, &QPushButton::clicked, this, &frmStudentDetailRpt::cmdView_Click);
}

// The frame is looked for on showing, when the window has its place among the parents. Once found
// it is kept, so the signal is connected a single time, while Form_Activate runs on each show.
void frmStudentDetailRpt::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_frame) {
        // inside the main window the frame is what becomes active
        for (QWidget* p = parentWidget(); p && !m_frame; p = p->parentWidget())
            m_frame = qobject_cast<QMdiSubWindow*>(p);
        if (m_frame)
            connect(m_frame, &QMdiSubWindow::windowStateChanged, this,
                    [this](Qt::WindowStates before, Qt::WindowStates now) {
                        // The signal also reports changes such as maximising, so only the step
                        // from inactive to active counts.
                        if (now.testFlag(Qt::WindowActive) && !before.testFlag(Qt::WindowActive))
                            Form_Activate();
                    });
    }
    Form_Activate();
}

// With a frame found, its state change already calls Form_Activate; acting here too would run it
// twice and move the focus again.
bool frmStudentDetailRpt::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && !m_frame)
        Form_Activate();
    return LevelReportWindow::event(event);
}

void frmStudentDetailRpt::Form_Activate()
{
    levels->SetSearchOption();
    // Asked after SetSearchOption, which lays out the filters anew. Without any filter the focus
    // goes to the name box, and gaining it fills the list.
    if (QComboBox* first = levels->firstCombo())
        first->setFocus();
    else
        cboStudentName->setFocus();
}

bool frmStudentDetailRpt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboStudentName && event->type() == QEvent::FocusIn)
        cboStudentName_GotFocus();
    return QWidget::eventFilter(watched, event);
}

void frmStudentDetailRpt::cboStudentName_GotFocus()
{
    runShowingErrors([&] {
        // The students are read before the box is cleared, so an error in reading leaves the old
        // entries. A successful refill replaces typed text with the first student.
        const QList<PlacedStudent> students = placedStudents(school::sessionContext(), levels->choices());
        cboStudentName->clear();
        for (const PlacedStudent& s : students)
            cboStudentName->addItem(s.name, s.studentNo);
        if (cboStudentName->count() > 0)
            cboStudentName->setCurrentIndex(0);
    });
}

void frmStudentDetailRpt::cmdView_Click()
{
    const QString text = cboStudentName->currentText();
    if (text.isEmpty())
        return;
    // the student is the entry the text names; text naming none shows nothing
    const int at = cboStudentName->findText(text, Qt::MatchExactly);
    // Looked up by text because the box is editable and its text need not belong to the current
    // entry. Staying without a value marks "no such student" without reserving a number for it.
    std::optional<qint64> studentNo;
    if (at >= 0)
        studentNo = cboStudentName->itemData(at).toLongLong();
    runShowingErrors([&] {
        if (OptBioData->isChecked()) {
            if (studentNo)
                showBioData(*studentNo);
        } else if (OptFeesDetail->isChecked()) {
            // an empty list lists every placed student
            if (studentNo || cboStudentName->count() == 0)
                showLedger(studentNo);
        }
    });
}

void frmStudentDetailRpt::showLedger(std::optional<qint64> studentNo)
{
    LedgerChoice choice;
    choice.studentNo = studentNo;
    // Only the class and section choices are passed to the ledger; choices at other levels are
    // left out.
    for (const LevelChoice& c : levels->choices())
        if (c.level == LevelClass || c.level == LevelSection)
            choice.levels << c;
    choice.companyName = gCompanyName;
    // feesLedgerRows receives only the two captions, not the choice, so the ledger has to be built
    // for this choice before its rows are read.
    buildFeesLedger(gConn(), school::sessionContext(), choice, school::sessionBookFeeFilter());
    const BoundSql rows = feesLedgerRows(levels->label(LevelClass)->text(), levels->label(LevelSection)->text());
    // The same columns are totalled and later blanked when zero, so one list serves both.
    const QList<int> sums{4, 7, 8};
    FillGridWithSubTotalsEx(msfView, rows.sql, rows.values, 1, 0, 2, sums, 400, -1);
    FitGridColumns(msfView, 14500);
    // zero amounts of the dues show blank; the totals keep theirs
    for (int r = 1; r < msfView->rows(); ++r) {
        // Total rows carry no valid key, which is how they are told from the dues and keep their
        // zeros.
        if (!msfView->rowKey(r).isValid())
            continue;
        for (int c : sums) {
            bool zero = false;
            cellMoney(msfView, r, c, &zero);
            if (zero)
                msfView->setTextMatrix(r, c, QString());
        }
    }
    if (msfView->rows() > 2) {
        msfView->setRow(1);
        msfView->setCol(1);
        msfView->setFocus();
        setMainHeading(QStringLiteral("Student Individual Fees Detail Report"));
    }
}

void frmStudentDetailRpt::showBioData(qint64 studentNo)
{
    const BoundSql rows = bioDataRows(studentNo, school::sessionContext(),
                                      {levels->label(LevelClass)->text(), levels->label(LevelSection)->text()},
                                      school::sessionBookFeeFilter());
    if (!FillGridFromSql(msfView, rows.sql, rows.values, 350, -1, 0, true))
        return;
    // Column 0 is hidden by zero width, yet its values are still read below to find the heading
    // rows.
    msfView->setColWidth(0, 0);
    FitGridColumns(msfView, 14500);
    // the heading rows, by their SNo value
    const QColor back(120, 170, 255);
    for (int r = 1; r < msfView->rows(); ++r) {
        if (msfView->cellValue(r, 0).toLongLong() != 1000)
            continue;
        // Starts at 1 because column 0 is hidden. The colours apply to single cells, but the
        // alignment applies to the whole column.
        for (int c = 1; c < msfView->cols(); ++c) {
            msfView->setCellBackColor(r, c, back);
            msfView->setCellForeColor(r, c, Qt::white);
            msfView->setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
}

} // namespace vx::studentreports
