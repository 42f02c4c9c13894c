/*
 * Enters grade bands and lists the stored ones. ClearForm proposes the next id and remembers it in
 * m_proposedId, while cmdEdit_Click forgets the proposal and loads the band of the current row.
 * cmdSave_Click compares the id box with the proposal to tell saveGradeBand whether the id was
 * chosen by the user, and clears the form for the next entry only after the save succeeded.
 */
#include "exams/frmMarkGrade.h"

#include "db/Sql.h"
#include "exams/ExamValues.h"
#include "exams/GradeBands.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "db/Connection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace vx::exams {

frmMarkGrade::frmMarkGrade(QWidget* parent)
    : ListMasterWindow(parent, "frmMarkGrade", "Grade")
{
    txtGradeId = makeEdit(this, "txtGradeId");
    txtGradeName = makeEdit(this, "txtGradeName");
    txtGradeName->setMaxLength(30);
    cboSubGroupName = named(new QComboBox(this), "cboSubGroupName");
    cboSubGroupName->setEditable(true);
    // The combo box is editable, so a new sub group can be typed; the limit sits on its line edit
    // because that is where the typing happens.
    cboSubGroupName->lineEdit()->setMaxLength(kBandSubGroupLength);
    chkFinal = makeCheck(this, "chkFinal", "Final");
    txtFrommark = makeEdit(this, "txtFrommark");
    txtToMark = makeEdit(this, "txtToMark");
    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Save, "Save"},
                                              {MasterButton::Cancel, "&Cancel"},
                                              {MasterButton::Print, "&Print"},
                                              {MasterButton::Excel, "&Excel"},
                                              {MasterButton::Exit, "E&xit"},
                                              {MasterButton::Edit, "E&dit"}});
    auto* form = new QFormLayout;
    form->addRow(makeLabel(this, "lblGradeId", "Grade ID"), txtGradeId);
    form->addRow(makeLabel(this, "lblGradeName", "Grade Name"), txtGradeName);
    form->addRow(makeLabel(this, "lblSubGroupName", "Sub Group"), cboSubGroupName);
    form->addRow(QString(), chkFinal);
    form->addRow(makeLabel(this, "lblFrommark", "From Mark"), txtFrommark);
    form->addRow(makeLabel(this, "lblToMark", "To Mark"), txtToMark);
    auto* grid = new QGridLayout(this);
    grid->addLayout(form, 0, 0);
    grid->addWidget(msfView, 1, 0);
    grid->addLayout(buttons, 2, 0);
    grid->setRowStretch(1, 1);
    finishLoad(txtGradeName, txtGradeName, {620, 560});
}

void frmMarkGrade::ClearForm()
{
    ClearFormControls(this);
    chkFinal->setChecked(false);
    // Remembered as well as shown, so that the save can tell an untouched proposal from an id the
    // user typed.
    m_proposedId = QString::number(GetMaxId(gConn(), QStringLiteral("MarkGrade"), QStringLiteral("Gradeid")));
    txtGradeId->setText(m_proposedId);
    FillComboItems(cboSubGroupName, bandSubGroups(gConn()));
    ViewGrid();
}

void frmMarkGrade::ViewGrid()
{
    // Gradeid is selected twice: as "#key" for the row key that cmdEdit_Click reads back, and as a
    // column of its own. The columns are fitted only when the fill reports success.
    if (FillGridFromSql(msfView,
                        QStringLiteral("select Gradeid as \"#key\", Gradeid as \"Gradeid\", GradeName as \"GradeName\", "
                                       "FromMark as \"FromMark\", ToMark as \"ToMark\" from MarkGrade order by Gradeid"),
                        {}, 350, -1, 0, false))
        FitGridColumns(msfView, 7000);
}

void frmMarkGrade::cmdEdit_Click()
{
    const QVariant key = currentRowKey();
    // Without a current row there is no key, and the form keeps what was typed.
    if (!key.isValid())
        return;
    // Read from the table by id, since the list has neither the sub group nor the final mark. When
    // no band comes back the form stays as it was.
    const std::optional<GradeBand> band = loadGradeBand(gConn(), key.toInt());
    if (!band)
        return;
    // With no proposal left, the save counts the id as typed even when the box is not touched, so
    // a band loaded as 3 is saved under 3.
    m_proposedId.clear();
    txtGradeId->setText(QString::number(band->id));
    txtGradeName->setText(band->name);
    cboSubGroupName->setEditText(band->subGroup);
    chkFinal->setChecked(band->final);
    txtFrommark->setText(markText(band->from));
    txtToMark->setText(markText(band->to));
    txtGradeName->setFocus();
}

bool frmMarkGrade::cmdSave_Click()
{
    GradeBandInput band;
    // With 8 proposed, a box still reading 8 gives false and one changed to 3 gives true; after
    // Edit the proposal is empty and the result is true whatever the box holds.
    band.typedId = m_proposedId.isEmpty() || txtGradeId->text() != m_proposedId;
    band.idText = txtGradeId->text();
    band.name = txtGradeName->text();
    band.subGroup = cboSubGroupName->currentText();
    band.final = chkFinal->isChecked();
    band.fromMark = txtFrommark->text();
    band.toMark = txtToMark->text();
    if (!OpenConnection())
        return false;
    // A failed save returns before the form is cleared, so the entries stay for correction.
    if (!runShowingErrors([&] { saveGradeBand(gConn(), school::sessionContext(), band); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    clearForEntry();
    return true;
}

} // namespace vx::exams
