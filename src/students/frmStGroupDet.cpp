/*
 * Keeps the entries of each level: a level name, the entry's own name and its wording go from the
 * three boxes into saveLevelEntry, and the grid lists what is stored. m_editId carries the mode
 * between the methods: zero for a new entry, otherwise the key that cmdEdit_Click loaded from the
 * current row. Saving and deleting both notify the level lists and then clear the window, which
 * also ends the edit. Leaving the level box lists the entries again for the level named there.
 */
#include "students/frmStGroupDet.h"
#include "students/LevelService.h"

#include "core/Globals.h"
#include "db/Levels.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace vx::students {

frmStGroupDet::frmStGroupDet(QWidget* parent)
    : ListMasterWindow(parent, "frmStGroupDet", "Class Master")
{
    cboStGroupName = named(new QComboBox(this), "cboStGroupName");
    cboStGroupName->setEditable(true);
    cboStGroupName->setInsertPolicy(QComboBox::NoInsert);
    cboStGroupName->lineEdit()->setMaxLength(kLevelNameLength);
    cboStGroupName->installEventFilter(this);
    txtStGroupDet = makeEdit(this, "txtStGroupDet");
    txtStGroupDet->setMaxLength(60);
    txtinword = makeEdit(this, "txtinword");
    txtinword->setMaxLength(60);
    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Save, "Save"}, {MasterButton::Edit, "E&dit"},
                                              {MasterButton::Cancel, "&Cancel"}, {MasterButton::Print, "&Print"},
                                              {MasterButton::Excel, "&Excel"}, {MasterButton::Exit, "E&xit"}});
    // Keys reach the grid's inner view, so the filter sits there and eventFilter compares with
    // view(), not with msfView.
    msfView->view()->installEventFilter(this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(makeLabel(this, "lblStGroupName", "Group Name"), 0, 0);
    grid->addWidget(cboStGroupName, 0, 1);
    grid->addWidget(makeLabel(this, "lblStGroupDet", "Detail"), 1, 0);
    grid->addWidget(txtStGroupDet, 1, 1);
    grid->addWidget(makeLabel(this, "lblinword", "In word"), 2, 0);
    grid->addWidget(txtinword, 2, 1);
    grid->addWidget(msfView, 3, 0, 1, 2);
    grid->addLayout(buttons, 4, 0, 1, 2);
    grid->setRowStretch(3, 1);

    finishLoad(cboStGroupName, cboStGroupName, {640, 480});
    SetStatusText(QStringLiteral("Press Del - Delete the Record"));
}

// The level box is filled before GridView runs, because GridView takes its filter from that box.
void frmStGroupDet::ClearForm()
{
    ClearFormControls(this);
    m_editId = 0;
    FillComboItems(cboStGroupName, activeLevelNames(gConn()));
    GridView();
}

void frmStGroupDet::GridView()
{
    const BoundSql list = levelEntryListSql(cboStGroupName->currentText());
    if (FillGridFromSql(msfView, list.sql, list.values, 350, -1, 0, false))
        FitGridColumns(msfView, 5500);
}

// Blank checks work on trimmed text, but the entry carries the text as typed: "  " is refused,
// while " A " goes to saveLevelEntry with its spaces. Each false return comes before
// clearForEntry, so the boxes and m_editId stay for another try.
bool frmStGroupDet::cmdSave_Click()
{
    LevelEntryInput entry;
    entry.levelName = cboStGroupName->currentText();
    entry.name = txtStGroupDet->text();
    entry.inWord = txtinword->text();
    entry.editId = m_editId;
    if (entry.levelName.trimmed().isEmpty()) {
        msgInfo(QStringLiteral("Enter GroupName"));
        return false;
    }
    if (entry.name.trimmed().isEmpty()) {
        msgInfo(QStringLiteral("Please Enter the Name"));
        return false;
    }
    if (!OpenConnection())
        return false;
    if (!runShowingErrors([&] { saveLevelEntry(gConn(), entry, gUserId.toInt()); }))
        return false;
    notifyLevelEntriesChanged();
    msgInfo(QStringLiteral("Insert Successfully"));
    clearForEntry();
    return true;
}

// Row 0 is the heading, and a row without a valid key holds no entry. The left join still returns
// an entry whose level row is missing; its level box is then left empty.
void frmStGroupDet::cmdEdit_Click()
{
    const int row = msfView->row();
    if (row < 1 || row >= msfView->rows() || !msfView->rowKey(row).isValid())
        return;
    const qint64 id = msfView->rowKey(row).toLongLong();
    QSqlQuery q = runQuery(QStringLiteral("select d.StGroupDetName, g.StGroupName, d.Inword from StGroupDet d "
                                          "left join StGroup g on g.StGroupId = d.StGroupid where d.StGroupDetId = ?"),
                           {id});
    if (!nextRow(q))
        return;
    cboStGroupName->setEditText(q.value(1).toString());
    txtStGroupDet->setText(q.value(0).toString());
    txtinword->setText(q.value(2).toString());
    // Set only once the row has been read, so a failed lookup leaves the earlier mode in place.
    m_editId = id;
    cboStGroupName->setFocus();
}

void frmStGroupDet::deleteCurrentEntry()
{
    if (!gCanDelete)
        return;
    const int row = msfView->row();
    if (row < 1 || row >= msfView->rows() || !msfView->rowKey(row).isValid())
        return;
    const qint64 id = msfView->rowKey(row).toLongLong();
    // The use check comes before the question, so the user is not asked about an entry that cannot
    // go. If the check itself fails, nothing is deleted.
    bool inUse = false;
    if (!runShowingErrors([&] { inUse = levelEntryInUse(gConn(), id); }))
        return;
    if (inUse) {
        msgInfo(QStringLiteral("Should not Delete This Record"));
        return;
    }
    if (!askToDelete())
        return;
    if (!runShowingErrors([&] { deleteLevelEntry(gConn(), id); }))
        return;
    notifyLevelEntriesChanged();
    // The deleted entry may be the one loaded for editing; clearing resets m_editId so the next
    // save cannot aim at its key.
    ClearForm();
}

bool frmStGroupDet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboStGroupName && event->type() == QEvent::FocusOut) {
        runShowingErrors([&] { GridView(); });
    } else if (watched == msfView->view() && event->type() == QEvent::KeyPress
               && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        deleteCurrentEntry();
        // The key is consumed even when the deletion was refused or declined.
        return true;
    }
    return MasterWindow::eventFilter(watched, event);
}

} // namespace vx::students
