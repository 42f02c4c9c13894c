/*
 * Maintains the SMS subjects of each class through a form for one subject and a grid grouped by
 * class. ClearForm puts the form in add mode with a proposed id, and cmdEdit_Click loads the
 * current grid row and switches to edit mode. cmdSave_Click hands the name and the class text to
 * saveSmsSubject, where m_edit and m_editId settle which subject is meant. The column order of
 * ViewGrid's query is shared with cmdEdit_Click, which reads the cells by position.
 */
#include "shell/frmsmsSubject.h"
#include "shell/AdminServices.h"
#include "ui/Session.h"
#include "db/Connection.h"

#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "core/Globals.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "output/PrintEntry.h"
#include "db/Sql.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include "school/SessionContext.h"

namespace vx::shell {

namespace {
constexpr int kClassLevel = 4;
} // namespace

frmsmsSubject::frmsmsSubject(QWidget* parent)
    : ListMasterWindow(parent, "frmsmsSubject", "Sms Subject")
{
    cboClass = named(new QComboBox(this), "cboClass");
    cboClass->setEditable(true);
    cboClass->setInsertPolicy(QComboBox::NoInsert);
    txtSubjectid = makeEdit(this, "txtSubjectid");
    // The id is not typed: ClearForm proposes it or cmdEdit_Click loads it.
    txtSubjectid->setEnabled(false);
    txtSubjectName = makeEdit(this, "txtSubjectName");
    txtSubjectName->setMaxLength(50); // SmsSubName
    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Edit, "&Edit"}, {MasterButton::Save, "Save"},
                                              {MasterButton::Cancel, "&Cancel"}, {MasterButton::Print, "&Print"},
                                              {MasterButton::Excel, "E&xcel"}, {MasterButton::Exit, "E&xit"}});

    auto* grid = new QGridLayout(this);
    grid->addWidget(makeLabel(this, "lblClass", "Class"), 0, 0);
    grid->addWidget(cboClass, 0, 1);
    grid->addWidget(makeLabel(this, "lblSubjectid", "Subject ID"), 1, 0);
    grid->addWidget(txtSubjectid, 1, 1);
    grid->addWidget(makeLabel(this, "lblSubjectName", "SMS Subject Name "), 2, 0);
    grid->addWidget(txtSubjectName, 2, 1);
    grid->addWidget(msfView, 3, 0, 1, 2);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setRowStretch(3, 1);

    finishLoad(txtSubjectName, txtSubjectName, {640, 480});
}

// The controls are emptied first, and the proposed id and the class list are filled in after that.
// The list is left without a choice, so a class has to be picked or typed for a new subject.
void frmsmsSubject::ClearForm()
{
    ClearFormControls(this);
    // Only a proposal: a new subject takes its id again when it is saved.
    txtSubjectid->setText(QString::number(GetMaxId(gConn(), QStringLiteral("SmsSubject"), QStringLiteral("Smssubid"))));
    FillComboFromGroup(kClassLevel, cboClass);
    cboClass->setCurrentIndex(-1);
    cboClass->setEditText(QString());
    m_edit = false;
    m_editId = 0;
    ViewGrid();
}

void frmsmsSubject::ViewGrid()
{
    // Ordering by Classid keeps the subjects of a class together for its heading. The class name
    // comes from a subselect, so a subject whose class has no StGroupDet row still comes back,
    // with an empty name. Apart from #key, the columns are 0 class, 1 id and 2 name.
    FillGridWithSubTotals(msfView,
                          QStringLiteral("select smsSubid as \"#key\", (select StGroupDetName from StGroupDet where StGroupDetId = classid) "
                                         "as \"ClassName\", smsSubid as \"Subjectid\", smsSubName as \"SubjectName\" "
                                         "from SmsSubject order by Classid, SmsSubid"),
                          {}, 0, 0, {}, 350, 9000, -1);
}

void frmsmsSubject::cmdEdit_Click()
{
    const int row = msfView->row();
    if (row < 1 || row >= msfView->rows())
        return;
    // Class heading rows and the empty last row carry no subject id.
    const QVariant key = msfView->rowKey(row);
    if (!key.isValid())
        return;
    cboClass->setEditText(msfView->textMatrix(row, 0));
    txtSubjectid->setText(msfView->textMatrix(row, 1));
    txtSubjectName->setText(msfView->textMatrix(row, 2));
    m_edit = true;
    // Saving goes by this id from the row key, not by the text in the disabled box.
    m_editId = key.toLongLong();
    txtSubjectName->setFocus();
}

// A save that returns false leaves the entries and the mode as they are, so the user can correct
// them and try again.
bool frmsmsSubject::cmdSave_Click()
{
    const QString name = txtSubjectName->text();
    if (name.isEmpty()) {
        msgInfo(QStringLiteral("Enter Subject Name"));
        return false;
    }
    SmsSubjectSave result = SmsSubjectSave::Saved;
    // Id 0 stands for a new subject. The outcome leaves the lambda through result, because
    // runShowingErrors only tells whether the call went through; without a connection the save is
    // not tried.
    if (!OpenConnection() || !runShowingErrors([&] { result = saveSmsSubject(gConn(), school::sessionContext(), m_edit ? m_editId : 0, name, cboClass->currentText()); }))
        return false;
    if (result == SmsSubjectSave::NoClass) {
        cboClass->setFocus();
        return false;
    }
    if (result == SmsSubjectSave::Gone) {
        msgInfo(QStringLiteral("This subject no longer exists; nothing was saved"));
        return false;
    }
    msgInfo(QStringLiteral("Insert Successfully"));
    clearForEntry();
    return true;
}

} // namespace vx::shell
