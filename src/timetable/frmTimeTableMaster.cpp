/*
 * Edits the periods of the school day, each with a start, an end, a name and a type, in a list
 * with entry fields. ClearForm proposes an id and refills the list; cmdEdit_Click copies a listed
 * period into the fields, and cmdSave_Click passes them to saveClassHour and then clears for the
 * next entry. m_proposed links these steps, as it travels with the id text on every save.
 */
#include "timetable/frmTimeTableMaster.h"

#include "timetable/ClassHours.h"
#include "timetable/WeekGrid.h"

#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>

namespace vx::timetable {

namespace {

QTimeEdit* makeTime(QWidget* owner, const char* name)
{
    auto* t = named(new QTimeEdit(owner), name);
    t->setDisplayFormat(QStringLiteral("h:mm AP"));
    return t;
}

} // namespace

frmTimeTableMaster::frmTimeTableMaster(QWidget* parent)
    : ListMasterWindow(parent, "frmTimeTableMaster", "Time Table Master")
{
    txtTimeTableID = makeEdit(this, "txtTimeTableID");
    dtpStartTime = makeTime(this, "dtpStartTime");
    dtpEndTime = makeTime(this, "dtpEndTime");
    txtPeriod = makeEdit(this, "txtPeriod");
    cboPeriodType = named(new QComboBox(this), "cboPeriodType");
    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Edit, "&Edit"}, {MasterButton::Save, "&Save"},
                                              {MasterButton::Cancel, "&Cancel"}, {MasterButton::Print, "&Print"},
                                              {MasterButton::Excel, "&Excel"}, {MasterButton::Exit, "E&xit"}});
    auto* grid = new QGridLayout(this);
    const std::pair<const char*, QWidget*> fields[] = {{"Time Table ID", txtTimeTableID}, {"Start Time", dtpStartTime},
                                                      {"End Time", dtpEndTime},         {"Period", txtPeriod},
                                                      {"Type", cboPeriodType}};
    int row = 0;
    for (const auto& [caption, field] : fields) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), this), row, 0);
        grid->addWidget(field, row++, 1);
    }
    grid->addWidget(msfView, row, 0, 1, 2);
    grid->setRowStretch(row++, 1);
    grid->addLayout(buttons, row, 0, 1, 2);
    finishLoad(dtpStartTime, dtpStartTime, {620, 520});
}

void frmTimeTableMaster::ClearForm()
{
    ClearFormControls(this);
    // Emptied before filling, since the form is cleared repeatedly and the three types would
    // otherwise pile up.
    cboPeriodType->clear();
    cboPeriodType->addItems({QStringLiteral("CLASS"), QStringLiteral("BREAK"), QStringLiteral("LUNCH")});
    // Remembered apart from the box, so that a save can compare the id text with the number
    // proposed.
    m_proposed = proposeClassHourId(gConn());
    txtTimeTableID->setText(QString::number(m_proposed));
    ViewGrid();
}

void frmTimeTableMaster::ViewGrid()
{
    // Read before the grid is cleared, so a failing read leaves the old list on display.
    const QList<ClassHour> hours = classHours(gConn());
    GridUpdate update(msfView);
    msfView->clear();
    msfView->setFixedCols(0);
    msfView->setCols(5);
    // One row for the captions and one blank row at the end: five periods give 7 rows, with data
    // in rows 1 to 5.
    msfView->setRows(int(hours.size()) + 2);
    const char* const captions[] = {"TimeTableId", "Period", "StartTime", "EndTime", "PeriodType"};
    for (int c = 0; c < 5; ++c)
        msfView->setTextMatrix(0, c, QLatin1String(captions[c]));
    for (int r = 0; r < hours.size(); ++r) {
        const ClassHour& h = hours[r];
        msfView->setRowCells(r + 1, {QString::number(h.id), h.period, hourText(h.start), hourText(h.end), h.type}, {});
        // cmdEdit_Click finds the period through this key; the id column itself is hidden by its
        // zero width.
        msfView->setRowKey(r + 1, h.id);
    }
    msfView->setColWidth(0, 0);
    FitGridColumns(msfView, 6000);
}

void frmTimeTableMaster::cmdEdit_Click()
{
    const QVariant key = currentRowKey();
    if (!key.isValid())
        return;
    // Read afresh by id instead of from the grid's formatted texts. If the row has gone in the
    // meantime, the fields stay as they are.
    const std::optional<ClassHour> h = classHour(gConn(), key.toInt());
    if (!h)
        return;
    // m_proposed is left alone, so the save receives both the edited row's id and the earlier
    // proposal.
    txtTimeTableID->setText(QString::number(h->id));
    dtpStartTime->setTime(h->start);
    dtpEndTime->setTime(h->end);
    txtPeriod->setText(h->period);
    // The box is not editable, so this selects a type only if its text equals one of the list's
    // entries; otherwise the previous choice stays.
    cboPeriodType->setCurrentText(h->type);
    dtpStartTime->setFocus();
}

bool frmTimeTableMaster::cmdSave_Click()
{
    ClassHourInput in;
    in.idText = txtTimeTableID->text();
    in.proposedId = m_proposed;
    in.start = dtpStartTime->time();
    in.end = dtpEndTime->time();
    in.period = txtPeriod->text();
    in.type = cboPeriodType->currentText();
    if (!OpenConnection())
        return false;
    // A refused or failed save returns before the clearing, so what was typed stays in the fields
    // for correction.
    if (!runShowingErrors([&] { saveClassHour(gConn(), school::sessionContext(), in); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    // Runs after the save has succeeded, so an error while clearing is shown without turning the
    // result to false.
    runShowingErrors([this] { clearForEntry(); });
    return true;
}

} // namespace vx::timetable
