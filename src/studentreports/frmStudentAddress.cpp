/*
 * Shows student addresses three across in a grid, for the chosen levels. cmdView_Click collects
 * the optional limit to students with pending fees, has the addresses arranged into lines of three
 * cells, and copies these below a caption row. The heading is then composed from the same controls
 * that selected the students.
 */
#include "studentreports/frmStudentAddress.h"
#include "studentreports/AddressSheet.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "feereports/PendingReport.h"
#include "output/LevelFilterBar.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/Grid.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace vx::studentreports {

frmStudentAddress::frmStudentAddress(QWidget* parent)
    : LevelReportWindow(parent, "frmStudentAddress", "Student Address View", true)
{
    optAllStudent = named(new QRadioButton(QStringLiteral("All Student"), this), "optAllStudent");
    placeTwips(optAllStudent, 60, 1000, 1800, 330);
    optPendingStudent = named(new QRadioButton(QStringLiteral("Pending Student"), this), "optPendingStudent");
    placeTwips(optPendingStudent, 1950, 1000, 2200, 330);
    optAllStudent->setChecked(true);
    finishLoad("&View");
    connect(cmdView, &QPushButton::clicked, this, &frmStudentAddress::cmdView_Click);
}

// An empty result is announced here but still returned, so the caller goes on and redraws the
// sheet.
QList<qint64> frmStudentAddress::pendingStudents() const
{
    // as the pending report lists them by default: the newest year's school fees as of today
    feereports::PendingRequest r;
    r.studyYearId = feereports::newestStudyYear(gConn());
    r.asOf = QDate::currentDate();
    r.levels = levels->choices();
    r.filter = school::sessionBookFeeFilter();
    const QList<qint64> students = feereports::pendingStudents(gConn(), r);
    if (students.isEmpty())
        msgInfo(QStringLiteral("No Information to View"));
    return students;
}

void frmStudentAddress::cmdView_Click()
{
    runShowingErrors([&] {
        // No value means no limit; a list, even an empty one, means only these students. The two
        // must stay distinct.
        std::optional<QList<qint64>> only;
        if (optPendingStudent->isChecked())
            only = pendingStudents();
        const auto lines = addressBands(studentAddresses(gConn(), school::sessionContext(), levels->choices(), only));
        msfView->setFixedCols(0);
        msfView->setCols(3);
        // One row for captions and one blank row at the end: 6 lines make 8 rows, with the text in
        // rows 1 to 6 and row 7 empty.
        msfView->setRows(int(lines.size()) + 2);
        for (int c = 0; c < 3; ++c)
            msfView->setTextMatrix(0, c, QStringLiteral("Detail%1").arg(c + 1));
        for (int r = 0; r < lines.size(); ++r)
            for (int c = 0; c < 3; ++c)
                msfView->setTextMatrix(r + 1, c, lines[r][c]);
        // The last row is emptied explicitly, so it does not depend on what the grid held there
        // before.
        for (int c = 0; c < 3; ++c) {
            msfView->setTextMatrix(int(lines.size()) + 1, c, QString());
            msfView->setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
        }
        FitGridColumns(msfView, 14500);
        QString heading = QStringLiteral(" Student Address Detail");
        if (optPendingStudent->isChecked())
            heading += QStringLiteral(" - Pending Fees Only");
        // A level without a choice adds nothing. A label "Class" with the choice "X" adds " Class
        // X".
        for (int level : {LevelClass, LevelSection})
            if (const QString name = levels->chosen(level); !name.isEmpty())
                heading += QLatin1Char(' ') + levels->label(level)->text() + QLatin1Char(' ') + name;
        setMainHeading(heading);
    });
}

} // namespace vx::studentreports
