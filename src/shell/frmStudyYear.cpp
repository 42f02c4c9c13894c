/*
 * Entry form for the StudyYear table: the grid lists the stored years, Edit loads the current grid
 * row into the fields, and Save hands the fields to saveStudyYear. Whether a save adds or changes
 * a year depends on m_edit and m_editId, not on the id box. ClearForm resets both to a new year,
 * and cmdEdit_Click sets them only after the row has been read.
 */
#include "shell/frmStudyYear.h"
#include "shell/AdminServices.h"
#include "ui/Session.h"

#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "core/Globals.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "output/PrintEntry.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHBoxLayout>
#include "school/SessionContext.h"

namespace vx::shell {

namespace {
// Qt date pattern, where MM means months and mm would mean minutes. The list query formats its
// dates the same way on the database side, so pickers and grid agree.
const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
} // namespace

frmStudyYear::frmStudyYear(QWidget* parent)
    : ListMasterWindow(parent, "frmStudyYear", "Year Entry")
{
    txtStudyYearID = makeEdit(this, "txtStudyYearID");
    txtStudyYearName = makeEdit(this, "txtStudyYearName");
    txtStudyYearName->setMaxLength(50);
    dtpFromDate = makeDate(this, "dtpFromDate");
    dtpToDate = makeDate(this, "dtpToDate");
    DtpNewJoin = makeDate(this, "DtpNewJoin");
    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Save, "&Save"}, {MasterButton::Edit, "E&dit"},
                                              {MasterButton::Cancel, "&Cancel"}, {MasterButton::Excel, "&Excel"},
                                              {MasterButton::Print, "&Print"}, {MasterButton::Exit, "E&xit"}});

    auto* grid = new QGridLayout(this);
    grid->addWidget(makeLabel(this, "lblStudyYearID", "Academic Year ID"), 0, 0);
    grid->addWidget(txtStudyYearID, 0, 1);
    grid->addWidget(makeLabel(this, "lblStudyYearName", "Academic Year Name"), 1, 0);
    grid->addWidget(txtStudyYearName, 1, 1);
    grid->addWidget(makeLabel(this, "lblFromDate", "From Date"), 2, 0);
    grid->addWidget(dtpFromDate, 2, 1);
    grid->addWidget(makeLabel(this, "lblToDate", "To Date"), 3, 0);
    grid->addWidget(dtpToDate, 3, 1);
    grid->addWidget(makeLabel(this, "lblNewJoin", "New Join"), 4, 0);
    grid->addWidget(DtpNewJoin, 4, 1);
    grid->addWidget(msfView, 5, 0, 1, 2);
    grid->addLayout(buttons, 6, 0, 1, 2);
    // The list row is the only one with a stretch factor, so it takes the extra height when the
    // window grows.
    grid->setRowStretch(5, 1);

    finishLoad(txtStudyYearName, txtStudyYearName, {620, 460});
}

// Puts the form back into new-year mode and reloads the list. The dates are set after
// ClearFormControls so that all three pickers end on today, whatever that call did to them.
void frmStudyYear::ClearForm()
{
    ClearFormControls(this);
    const QDate today = QDate::currentDate();
    for (QDateEdit* d : {dtpFromDate, dtpToDate, DtpNewJoin}) {
        d->setDisplayFormat(kDateFormat);
        d->setDate(today);
    }
    // The id is for display only. A save takes its id from m_editId, so nothing typed here could
    // redirect it.
    txtStudyYearID->setEnabled(false);
    // Only a proposal: the id a new year gets is taken again when it is saved.
    txtStudyYearID->setText(QString::number(GetMaxId(gConn(), QStringLiteral("StudyYear"), QStringLiteral("Studyyearid"))));
    // Without this reset, the next save would overwrite the year edited last instead of adding
    // one.
    m_edit = false;
    m_editId = 0;
    ViewGrid();
}

// The "#key" column supplies the value that cmdEdit_Click reads back through rowKey, so it must
// stay the id of the year.
void frmStudyYear::ViewGrid()
{
    const bool found = FillGridFromSql(
        msfView,
        QStringLiteral("select Studyyearid as \"#key\", Studyyearid as \"AcademicYearId\", StudyYearName as \"AcademicYearName\", "
                       "to_char(FromDate, 'DD/MM/YYYY') as \"StartDate\", to_char(ToDate, 'DD/MM/YYYY') as \"EndDate\" "
                       "from StudyYear order by Studyyearid"),
        {}, 350, -1, 0, false);
    if (found)
        FitGridColumns(msfView, 7000);
}

void frmStudyYear::cmdEdit_Click()
{
    // Row 0 is never a year. With rows() at 3, only rows 1 and 2 are accepted.
    const int row = msfView->row();
    if (row < 1 || row >= msfView->rows())
        return;
    const QVariant key = msfView->rowKey(row);
    if (!key.isValid())
        return;
    // The year is read again from the table because the grid lacks NewJoin and may be out of date.
    // If the row has gone, the fields and the current mode stay as they were.
    const qint64 id = key.toLongLong();
    QSqlQuery q = runQuery(QStringLiteral("select Studyyearid, StudyYearName, FromDate, ToDate, NewJoin "
                                          "from StudyYear where Studyyearid = ?"),
                           {id});
    if (!nextRow(q))
        return;
    txtStudyYearID->setText(q.value(0).toString());
    txtStudyYearName->setText(q.value(1).toString());
    dtpFromDate->setDate(q.value(2).toDate());
    dtpToDate->setDate(q.value(3).toDate());
    // A year without a NewJoin date shows its FromDate instead: 01/06/2024 with a null NewJoin
    // gives 01/06/2024 in both pickers. A later save then passes that date on as newJoin.
    DtpNewJoin->setDate(q.value(4).isNull() ? q.value(2).toDate() : q.value(4).toDate());
    m_edit = true;
    m_editId = id;
    txtStudyYearName->setFocus();
}

// Each false return comes before clearForEntry, so the typed values and the edit mode survive for
// another try.
bool frmStudyYear::cmdSave_Click()
{
    if (txtStudyYearName->text().isEmpty()) {
        msgInfo(QStringLiteral("Enter Year Name"));
        return false;
    }
    const QString name = txtStudyYearName->text();
    const QDate from = dtpFromDate->date();
    const QDate to = dtpToDate->date();
    const QDate newJoin = DtpNewJoin->date();
    StudyYearInput year;
    // An editId of 0 stands for a new year; otherwise it is the id that Edit loaded.
    year.editId = m_edit ? m_editId : 0;
    year.name = name;
    year.from = from;
    year.to = to;
    year.newJoin = newJoin;
    year.user = gUserId.toInt();
    bool changed = true;
    if (!OpenConnection())
        return false;
    // The lambda fills changed by reference. It is only meaningful when saved is true, which is
    // why saved is tested first.
    const bool saved = runShowingErrors([&] { changed = saveStudyYear(gConn(), school::sessionContext(), year); });
    if (!saved)
        return false;
    if (!changed) {
        msgInfo(QStringLiteral("This year no longer exists; nothing was saved"));
        return false;
    }
    msgInfo(QStringLiteral("Insert Successfully"));
    clearForEntry();
    return true;
}

} // namespace vx::shell
