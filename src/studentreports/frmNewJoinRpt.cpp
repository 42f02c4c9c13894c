/*
 * Runs one grid in two roles: a grouped list of students, and a list of relieve records from which
 * certificates are printed. For the list, choice() turns the controls into one JoinListChoice,
 * which the overrides and the address print share. The flag m_tcView tells the roles apart:
 * cmdTcPrintView_Click sets it, beforeBuild clears it, and tcReference yields nothing while it is
 * false. Ticking, batch printing and the certificate keys all go through tcReference, so they act
 * on relieve records alone. Both kinds of printing build their data first, then set gReportFile
 * and open the viewer.
 */
#include "studentreports/frmNewJoinRpt.h"
#include "studentreports/AddressList.h"
#include "studentreports/TcPrintView.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "output/LevelFilterBar.h"
#include "output/frmCRViewer.h"
#include "school/CertificateTables.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Messages.h"
#include "ui/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace vx::studentreports {

namespace {

GroupedReport::Options joinOptions()
{
    GroupedReport::Options o;
    o.runningNumbers = true;
    o.classAndSectionOnly = true;
    o.fieldListWidth = 7500;
    o.spaceKey = true;
    return o;
}

void fillNames(QComboBox* combo, QSqlQuery q)
{
    FillComboFromRecordset(combo, q, 0, -1);
}

} // namespace

frmNewJoinRpt::frmNewJoinRpt(QWidget* parent)
    : GroupedReport(parent, "frmNewJoinRpt", "Application , New Join and Relieve Student Report", joinOptions())
{
    fraKind = named(new QGroupBox(Frame1), "fraKind");
    placeTwips(fraKind, 4400, 15, 6400, 870);
    OptApplication = named(new QRadioButton(QStringLiteral("Application"), fraKind), "OptApplication");
    placeTwips(OptApplication, 120, 120, 1700, 330);
    OptNewJoin = named(new QRadioButton(QStringLiteral("New Join"), fraKind), "OptNewJoin");
    placeTwips(OptNewJoin, 1900, 120, 1500, 330);
    OptRelieve = named(new QRadioButton(QStringLiteral("Relieve"), fraKind), "OptRelieve");
    placeTwips(OptRelieve, 3500, 120, 1300, 330);
    chkLongLeave = makeCheck(fraKind, "chkLongLeave", "Long Leave Only");
    placeTwips(chkLongLeave, 3500, 480, 2800, 330);
    // addDateRange supplies both date edits; clearMember and choice() use the two members without
    // a null check.
    addDateRange(dtpFromDate, dtpToDate);

    fraCertificate = named(new QGroupBox(Frame1), "fraCertificate");
    placeTwips(fraCertificate, 10850, 15, 4450, 870);
    placeTwips(makeLabel(fraCertificate, "lblStudyYear", "Study Year"), 90, 90, 1100, 330);
    cboStudyYear = named(new QComboBox(fraCertificate), "cboStudyYear");
    cboStudyYear->setEditable(true);
    placeTwips(cboStudyYear, 1200, 75, 3150, 345);
    placeTwips(makeLabel(fraCertificate, "lblReason", "Reason"), 90, 480, 1100, 330);
    cboReason = named(new QComboBox(fraCertificate), "cboReason");
    cboReason->setEditable(true);
    placeTwips(cboReason, 1200, 465, 3150, 345);
    cmdTcPrintView = makeButton(Frame1, "cmdTcPrintView", "View");
    placeTwips(cmdTcPrintView, 10875, 960, 1000, 450);
    cmdTCPrint = makeButton(Frame1, "cmdTCPrint", "TC Print");
    placeTwips(cmdTCPrint, 11880, 960, 1300, 450);
    connect(cmdTcPrintView, &QPushButton::clicked, this, &frmNewJoinRpt::cmdTcPrintView_Click);
    connect(cmdTCPrint, &QPushButton::clicked, this, &frmNewJoinRpt::cmdTCPrint_Click);
    cmdAddressPrint = makeButton(Frame1, "cmdAddressPrint", "Address Print");
    placeTwips(cmdAddressPrint, 13185, 960, 1700, 450);
    connect(cmdAddressPrint, &QPushButton::clicked, this, &frmNewJoinRpt::cmdAddressPrint_Click);

    // The overrides read the controls above without a null check, so all of them exist before
    // setColumns and finishLoad hand over to the base class.
    setColumns(joinListColumns());
    finishLoad();
}

// The period is reset before the names are read, so an error from either query still leaves both
// dates at today.
void frmNewJoinRpt::clearMember()
{
    dtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
    runShowingErrors([&] {
        fillNames(cboStudyYear, studyYearNames(gConn()));
        fillNames(cboReason, relieveReasons(gConn()));
    });
}

// Once the grid is to hold the list, its row keys must no longer be taken for certificate
// references.
void frmNewJoinRpt::beforeBuild()
{
    m_tcView = false;
}

void frmNewJoinRpt::cmdTcPrintView_Click()
{
    runShowingErrors([&] {
        m_tcView = true;
        TcViewChoice c{dtpFromDate->date(), dtpToDate->date(), cboStudyYear->currentText().trimmed(),
                       cboReason->currentText().trimmed()};
        // levelFilterSql writes the level condition for the alias e and puts its bound values in
        // levelValues, so it has to run before tcPrintViewRows takes both.
        QVariantList levelValues;
        const QString levelSql = levelFilterSql(QStringLiteral("e"), levels->choices(), levelValues);
        const bool showClass = levelShown(LevelClass);
        const bool showSection = levelShown(LevelSection);
        const BoundSql st = tcPrintViewRows(c, showClass, showSection, levelSql, levelValues);
        // The fixed columns go first, so the grid never has more fixed columns than columns when
        // it is cut down to one.
        msfView->setFixedCols(0);
        msfView->setFixedRows(1);
        msfView->setCols(1);
        if (!FillGridFromSql(msfView, st.sql, st.values, 350, -1, 14500, false))
            return;
        // captions stay header text: the class and section columns carry the labels' captions
        int col = 7;
        // The optional columns start at index 7, class before section. With both shown, class gets
        // 7 and section 8; with class hidden, section gets 7. This order has to match the columns
        // tcPrintViewRows selects.
        if (showClass)
            msfView->setTextMatrix(0, col++, levels->label(LevelClass)->text());
        if (showSection)
            msfView->setTextMatrix(0, col, levels->label(LevelSection)->text());
    });
}

// Row 0 is the header, so usable rows run from 1 to rows() - 1. Callers need only test for an
// empty result, which covers the other role of the grid as well as a row out of range.
QString frmNewJoinRpt::tcReference(int row) const
{
    if (!m_tcView || row < 1 || row >= msfView->rows())
        return QString();
    return msfView->rowKey(row).toString();
}

void frmNewJoinRpt::spaceKeyDown()
{
    const int row = msfView->row();
    if (tcReference(row).isEmpty())
        return;
    // The tick is the text of the last column: exactly "Y" is ticked, and anything else counts as
    // unticked and becomes "Y" on the next press.
    const int last = msfView->cols() - 1;
    msfView->setTextMatrix(row, last, msfView->textMatrix(row, last) == QLatin1String("Y") ? QString() : QStringLiteral("Y"));
}

// Outside the TC print view tcReference is empty for every row, so the button then ends in the
// message instead of printing from the list.
void frmNewJoinRpt::cmdTCPrint_Click()
{
    QStringList refs;
    const int last = msfView->cols() - 1;
    for (int r = 1; r < msfView->rows(); ++r)
        if (!tcReference(r).isEmpty() && msfView->textMatrix(r, last) == QLatin1String("Y"))
            refs << tcReference(r);
    if (refs.isEmpty()) {
        msgInfo(QStringLiteral("No Information to View"));
        return;
    }
    printCertificates(school::Certificate::Transfer, refs);
}

// Works from the controls, not from the grid, so it needs no list built beforehand and ignores
// ticks.
void frmNewJoinRpt::cmdAddressPrint_Click()
{
    runShowingErrors([&] {
        buildAddressList(gConn(), school::sessionContext(), choice(), levels->choices());
        gReportFile = QStringLiteral("StudentAddress.rpt");
        frmCRViewer::ShowReportViewer();
    });
}

// Prints for the current row alone, whether or not it is ticked; the batch button is the one that
// follows the ticks.
void frmNewJoinRpt::certificateKeyDown(int key)
{
    const QString ref = tcReference(msfView->row());
    if (ref.isEmpty())
        return;
    if (key == Qt::Key_T)
        printCertificates(school::Certificate::Transfer, {ref});
    else if (key == Qt::Key_N)
        printCertificates(school::Certificate::Conduct, {ref});
    else if (key == Qt::Key_C)
        printCertificates(school::Certificate::CourseCompleted, {ref});
}

void frmNewJoinRpt::printCertificates(school::Certificate kind, const QStringList& tranRefnos)
{
    runShowingErrors([&] {
        school::buildCertificateTables(gConn(), school::sessionContext(), kind, tranRefnos);
        // Only the transfer certificate comes in two formats and asks; the other kinds pass true.
        // The question comes after the tables are built, and answering No picks the second format
        // rather than cancelling.
        bool firstFormat = true;
        if (kind == school::Certificate::Transfer)
            firstFormat = msgAsk(QStringLiteral("TC Format 1=> yes 2 => No"), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes)
                == QMessageBox::Yes;
        gReportFile = school::certificateReportFile(kind, firstFormat);
        frmCRViewer::ShowReportViewer();
    });
}

// Compares with the inner view, where the key presses arrive. N, C and T are swallowed even when
// the row has no reference, so the grid does not act on them; other events go to the base class.
bool frmNewJoinRpt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == msfView->view()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_N || key == Qt::Key_C || key == Qt::Key_T) {
            certificateKeyDown(key);
            return true;
        }
    }
    return GroupedReport::eventFilter(watched, event);
}

// Reads the controls afresh on each call. With no kind selected, c.kind keeps the default that
// JoinListChoice gives it; the long-leave tick is passed on whatever the kind.
JoinListChoice frmNewJoinRpt::choice() const
{
    JoinListChoice c;
    if (OptApplication->isChecked())
        c.kind = JoinListKind::Application;
    else if (OptNewJoin->isChecked())
        c.kind = JoinListKind::NewJoin;
    else if (OptRelieve->isChecked())
        c.kind = JoinListKind::Relieve;
    c.from = dtpFromDate->date();
    c.to = dtpToDate->date();
    c.longLeaveOnly = chkLongLeave->isChecked();
    return c;
}

// The leading columns and the fields on offer both follow the kind selected at the time of the
// call.
QList<ReportField> frmNewJoinRpt::leadingColumns() const
{
    return joinListLeading(choice().kind);
}

bool frmNewJoinRpt::fieldOffered(const ReportField& field) const
{
    return joinFieldOffered(choice().kind, field.alias);
}

BoundSql frmNewJoinRpt::innerQuery(const QString& levelSql, const QVariantList& levelValues) const
{
    return joinListRows(school::sessionContext(), choice(), levelSql, levelValues);
}

QString frmNewJoinRpt::heading() const
{
    return joinListHeading(choice(), levels->label(LevelClass)->text(), levels->chosen(LevelClass),
                           levels->label(LevelSection)->text(), levels->chosen(LevelSection));
}

} // namespace vx::studentreports
