/*
 * Builds fee structures from ticked lists and applies them to students. The same ticks serve
 * twice: cmdSave_Click collects them into the input of saveFeeStructure, and ViewGrid uses the
 * term, fee, class and section ticks to filter the list. Each structure row in the grid carries
 * its id as row key, and the U, A and Delete keys work from those keys, so they act on what was
 * last listed and not on the current ticks. ClearForm refills the lists before it reloads the
 * grid, because the grid reads them.
 */
#include "feesetup/frmFeesStructureNew.h"
#include "db/RowFragments.h"

#include "core/Globals.h"
#include "db/Levels.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "feesetup/FeeStructureService.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/TickList.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace vx::feesetup {

namespace {

// Tick boxes drawn light (white box, black tick) whatever the list's own colours, so they stand
// out on the theme's dark lists as the window's other tick boxes do.
class LightTickDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The base class paints the whole item first, then the indicator alone is drawn again on top
    // with fixed colours, which leaves text and selection as the theme has them.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionViewItem tick = option;
        // The option passed in lacks the item's own data; this fills in the check state and the
        // feature flags tested next.
        initStyleOption(&tick, index);
        if (!(tick.features & QStyleOptionViewItem::HasCheckIndicator))
            return;
        const QWidget* view = option.widget;
        // An option need not name a widget, in which case the application's style does the
        // drawing.
        QStyle* style = view ? view->style() : QApplication::style();
        // The style works out the box from the full item rectangle, so this has to be read before
        // the rectangle is narrowed to it.
        tick.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &tick, view);
        // Old check flags are removed first, otherwise On and Off could both be set. Anything but
        // fully checked is drawn as an empty box.
        tick.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
        tick.state |= tick.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        // Both background and both text roles are set, since styles differ in which of them they
        // use for the indicator.
        tick.palette.setColor(QPalette::Base, Qt::white);
        tick.palette.setColor(QPalette::Window, Qt::white);
        tick.palette.setColor(QPalette::Text, Qt::black);
        tick.palette.setColor(QPalette::WindowText, Qt::black);
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &tick, painter, view);
    }
};

// A frame with a select-all box over its check list.
QFrame* makeListFrame(QWidget* owner, const char* name, QWidget* head, QListWidget* list)
{
    // The head and the list are created as children of the window; the layout moves them into this
    // frame. Hiding the frame thus hides both, and their parentWidget() is the frame, which the
    // constructor relies on when it looks for the first visible level.
    auto* frame = named(new QFrame(owner), name);
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(2, 2, 2, 2);
    box->addWidget(head);
    box->addWidget(list);
    return frame;
}

QListWidget* makeList(QWidget* owner, const char* name)
{
    auto* list = named(new QListWidget(owner), name);
    list->setMinimumWidth(110);
    // A view does not take ownership of its delegate, so the list is made its parent and deletes
    // it.
    list->setItemDelegate(new LightTickDelegate(list));
    return list;
}

// Queries must select the name first and the id second: tickedNames reads the item text, and the
// id column is what identifies the entry.
void fillList(QListWidget* list, const QString& sql, const QVariantList& values = {})
{
    fillTickList(list, sql, values, 0, 1);
}

// Names are trimmed and each is returned once, so ticked entries "A" and " A" give a single "A".
// Here case matters, so "a" and "A" both stay.
QStringList tickedNames(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked && !names.contains(list->item(i)->text().trimmed()))
            names << list->item(i)->text().trimmed();
    return names;
}

void untick(QRadioButton* option)
{
    // Qt does not let the checked button of an exclusive group be switched off directly, so the
    // exclusivity is lifted for the moment of the change and then restored.
    option->setAutoExclusive(false);
    option->setChecked(false);
    option->setAutoExclusive(true);
}

// One statement serves all the levels; the level number is bound as the group id.
const QString kLevelEntries = QStringLiteral("select StGroupDetName, StGroupDetId from StGroupDet where StGroupid = ? "
                                             "order by StGroupDetId");

} // namespace

frmFeesStructureNew::frmFeesStructureNew(QWidget* parent)
    : ListMasterWindow(parent, "frmFeesStructureNew", "Fees Structure")
{
    lstYear = makeList(this, "lstYear");
    lstSemester = makeList(this, "lstSemester");
    lstDepartment = makeList(this, "lstDepartment");
    lstClass = makeList(this, "lstClass");
    LstSection = makeList(this, "LstSection");
    chkClass = makeCheck(this, "chkClass", "Class");
    chkSection = makeCheck(this, "chkSection", "Section");
    chkClass->setText(levelCaption(LevelClass));
    chkSection->setText(levelCaption(LevelSection));
    lblClass = makeLabel(this, "lblClass", "Class");
    lblSection = makeLabel(this, "lblSection", "Section");
    // ViewGrid takes its column headings from these labels, so they must carry the configured
    // captions and not the fixed words.
    lblClass->setText(chkClass->text());
    lblSection->setText(chkSection->text());
    // they only carry the captions of the list's class and section columns
    lblClass->hide();
    lblSection->hide();
    lstConcess = makeList(this, "lstConcess");
    chkConcess = makeCheck(this, "chkConcess", "Concession");
    lstFeesTerm = makeList(this, "lstFeesTerm");
    chkFeesTerm = makeCheck(this, "chkFeesTerm", "Fees Term");
    lstFeesName = makeList(this, "lstFeesName");
    ChkFeesName = makeCheck(this, "ChkFeesName", "Fees Name");
    fraYear = makeListFrame(this, "fraYear", makeLabel(this, "lblYear", "Year"), lstYear);
    fraSemester = makeListFrame(this, "fraSemester", makeLabel(this, "lblSemester", "Semester"), lstSemester);
    fraDepartment = makeListFrame(this, "fraDepartment", makeLabel(this, "lblDepartment", "Department"), lstDepartment);
    fraClass = makeListFrame(this, "fraClass", chkClass, lstClass);
    fraSection = makeListFrame(this, "fraSection", chkSection, LstSection);
    QFrame* fraConcess = makeListFrame(this, "fraConcess", chkConcess, lstConcess);
    QFrame* fraFeesTerm = makeListFrame(this, "fraFeesTerm", chkFeesTerm, lstFeesTerm);
    QFrame* fraFees = makeListFrame(this, "fraFees", ChkFeesName, lstFeesName);

    // Radio buttons exclude each other within one parent. The separate frames for student kind and
    // sex keep choosing Male from clearing Old Student.
    auto* fraStudent = named(new QFrame(this), "fraStudent");
    chkBothStudent = makeCheck(fraStudent, "chkBothStudent", "Both Student");
    OptOldStudent = named(new QRadioButton(QStringLiteral("Old Student"), fraStudent), "OptOldStudent");
    OptNewStudent = named(new QRadioButton(QStringLiteral("New Student"), fraStudent), "OptNewStudent");
    auto* studentBox = new QHBoxLayout(fraStudent);
    for (QWidget* w : {static_cast<QWidget*>(chkBothStudent), static_cast<QWidget*>(OptOldStudent),
                       static_cast<QWidget*>(OptNewStudent)})
        studentBox->addWidget(w);
    auto* fraSex = named(new QFrame(this), "fraSex");
    ChkBothSex = makeCheck(fraSex, "ChkBothSex", "Both");
    OptMale = named(new QRadioButton(QStringLiteral("Male"), fraSex), "OptMale");
    OptFemale = named(new QRadioButton(QStringLiteral("Female"), fraSex), "OptFemale");
    auto* sexBox = new QHBoxLayout(fraSex);
    for (QWidget* w : {static_cast<QWidget*>(ChkBothSex), static_cast<QWidget*>(OptMale), static_cast<QWidget*>(OptFemale)})
        sexBox->addWidget(w);
    txtFeesAmount = makeEdit(this, "txtFeesAmount");
    cmdView = makeButton(this, "cmdView", "&View");

    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Save, "Save"},
                                              {MasterButton::Cancel, "&Cancel"},
                                              {MasterButton::Print, "&Print"},
                                              {MasterButton::Excel, "&Excel"},
                                              {MasterButton::Exit, "E&xit"},
                                              {MasterButton::Edit, "&Edit"}});
    cmdEdit->hide();
    buttons->insertWidget(0, cmdView);

    auto* lists = new QHBoxLayout;
    for (QFrame* f : {fraYear, fraSemester, fraDepartment, fraClass, fraSection, fraConcess, fraFeesTerm, fraFees})
        lists->addWidget(f);
    auto* choices = new QHBoxLayout;
    choices->addWidget(fraStudent);
    choices->addWidget(fraSex);
    choices->addWidget(makeLabel(this, "lblAmount", "Amount"));
    choices->addWidget(txtFeesAmount);
    choices->addStretch(1);
    auto* box = new QVBoxLayout(this);
    box->addLayout(lists);
    box->addLayout(choices);
    box->addWidget(msfView, 1);
    box->addLayout(buttons);

    // Year, semester and department are missing here because a plain label heads their lists
    // instead of a select-all box.
    const std::pair<QCheckBox*, QListWidget*> selectAll[] = {
        {chkFeesTerm, lstFeesTerm}, {ChkFeesName, lstFeesName}, {chkClass, lstClass}, {chkSection, LstSection},
        {chkConcess, lstConcess}};
    // The clicked signal comes from the user only, so ticks set by code, as on a form reset, do
    // not spread to the whole list. The capture is initialised by name because a structured
    // binding cannot be captured directly before C++20.
    for (const auto& [box, list] : selectAll)
        connect(box, &QCheckBox::clicked, this, [list = list](bool on) { tickAll(list, on); });
    connect(cmdView, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ViewGrid(); }); });
    // Key presses reach the inner table view and not the grid around it, so the filter sits there,
    // and eventFilter compares with the same object.
    msfView->view()->installEventFilter(this);
    msfView->setToolTip(QStringLiteral("U - Update Particular Fees, A - Update All Fees , Del - Delete Fees Structure"));

    // Must run before the search below, which depends on which level frames are hidden.
    SetSearchOption();
    // The grid takes the first focus if all five levels are hidden. The test asks whether the
    // frame would be visible within this window, which works although the window itself is not
    // shown yet.
    QWidget* first = msfView;
    for (QWidget* w : {static_cast<QWidget*>(lstYear), static_cast<QWidget*>(lstSemester),
                       static_cast<QWidget*>(lstDepartment), static_cast<QWidget*>(chkClass),
                       static_cast<QWidget*>(chkSection)})
        if (w->parentWidget()->isVisibleTo(this)) {
            first = w;
            break;
        }
    finishLoad(first, chkClass, {1100, 700});
    // new or renamed level entries show at once; the ticks of those still listed stay
    onLevelEntriesChanged(this, [this] {
        QListWidget* const levels[] = {lstYear, lstSemester, lstDepartment, lstClass, LstSection};
        for (int level = 1; level <= kLevelCount; ++level) {
            // The ticks have to be read before the refill replaces the items. They are matched by
            // name afterwards, so an entry renamed from "B" to "C" comes back unticked.
            const QStringList ticked = tickedNames(levels[level - 1]);
            fillList(levels[level - 1], kLevelEntries, {level});
            tick(levels[level - 1], ticked);
        }
    });
    SetStatusText(QStringLiteral("U - Update Particular Fees, A - Update All Fees , Del - Delete Fees Structure"));
}

void frmFeesStructureNew::SetSearchOption()
{
    // Levels count from 1 and the array from 0. The order is the one used for the lists in
    // ClearForm and the constructor, and the level count must not exceed these five entries.
    QFrame* const frames[] = {fraYear, fraSemester, fraDepartment, fraClass, fraSection};
    for (int level = 1; level <= kLevelCount; ++level)
        frames[level - 1]->setVisible(levelShown(level));
}

void frmFeesStructureNew::ClearForm()
{
    ClearFormControls(this);
    // The options start with none chosen; the two Both boxes ticked below decide what a save uses
    // until they are cleared.
    for (QRadioButton* o : {OptOldStudent, OptNewStudent, OptMale, OptFemale})
        untick(o);
    chkBothStudent->setChecked(true);
    ChkBothSex->setChecked(true);
    QListWidget* const levels[] = {lstYear, lstSemester, lstDepartment, lstClass, LstSection};
    for (int level = 1; level <= kLevelCount; ++level)
        fillList(levels[level - 1], kLevelEntries, {level});
    // Only active terms that have dates set for the current study year are offered, in order of
    // entry date. The ids are compared as trimmed text on both sides.
    fillList(lstFeesTerm,
             QStringLiteral("select t.FeesTermName, t.FeesTermID from FeesTermSetting as f "
                            "join FeesTermMaster as t on cast(t.FeesTermID as text) = btrim(cast(f.FeesTermid as text)) "
                            "where f.StudyYearid = ? and ") + activeRow("t") + QStringLiteral(" order by f.EntryDate, t.FeesTermID"),
             {gStudyYearId.toInt()});
    fillList(lstFeesName, QStringLiteral("select FeesName, FeesID from FeesMaster where ") + activeRow() + QStringLiteral(" "
                                         "order by FeesID"));
    fillList(lstConcess, QStringLiteral("select concessName, concessid from concessMaster order by concessid"));
    // Comes last, as the list statement is built from the ticks in the lists just refilled.
    ViewGrid();
}

void frmFeesStructureNew::ViewGrid()
{
    const BoundSql q = feeStructureListStatement(gStudyYearId.toInt(), tickedIds(lstFeesTerm), tickedIds(lstFeesName),
                                                 tickedIds(lstClass), tickedIds(LstSection));
    msfView->clear();
    FillGridWithSubTotalsEx(msfView, q.sql, q.values, 1, 2, 0, {}, 350, -1);
    // Decided by row keys and not by the row count, so a result with no structure row in it counts
    // as empty.
    if (listedIds().isEmpty()) {
        // an empty result leaves the grid empty
        msfView->clear();
        // Leaves a heading row and one blank row, neither with a key, so the grid's keys find
        // nothing to act on.
        msfView->setRows(2);
        msfView->setCols(1);
        return;
    }
    msfView->setColWidth(0, 0);
    // The query names these columns by fixed aliases, which are swapped for the configured
    // captions. If the class level is called "Standard", the heading "Class" becomes "Standard"; a
    // column that is not found is skipped.
    for (const auto& [alias, label] : {std::pair{"Class", lblClass}, std::pair{"Section", lblSection}}) {
        const int col = FindGridColumn(msfView, QString::fromLatin1(alias));
        if (col > 0)
            msfView->setTextMatrix(0, col, label->text());
    }
    FitGridColumns(msfView, 14500);
}

// Returns true only after the structure was stored. When the connection or the save fails, the
// form is left as it is, so the ticks and the amount can be corrected and saved again.
bool frmFeesStructureNew::cmdSave_Click()
{
    FeeStructureInput in;
    in.termIds = tickedIds(lstFeesTerm);
    in.feeIds = tickedIds(lstFeesName);
    // The lists of hidden levels are filled too, so the names are taken only from levels that are
    // shown; otherwise the input keeps its initial value.
    if (levelShown(LevelClass))
        in.classNames = tickedNames(lstClass);
    if (levelShown(LevelSection))
        in.sectionNames = tickedNames(LstSection);
    in.concessIds = tickedIds(lstConcess);
    // A ticked Both wins over either option button. With nothing chosen, the input keeps its
    // initial value, and the same holds for the sex below.
    if (chkBothStudent->isChecked())
        in.students = StudentKind::Both;
    else if (OptOldStudent->isChecked())
        in.students = StudentKind::Old;
    else if (OptNewStudent->isChecked())
        in.students = StudentKind::New;
    if (ChkBothSex->isChecked())
        in.sex = SexKind::Both;
    else if (OptMale->isChecked())
        in.sex = SexKind::Male;
    else if (OptFemale->isChecked())
        in.sex = SexKind::Female;
    // Passed on as typed, without being parsed in this window.
    in.amountText = txtFeesAmount->text();
    in.studyYearId = gStudyYearId.toInt();
    in.userId = gUserId.toInt();
    if (!OpenConnection())
        return false;
    if (!runShowingErrors([&] { saveFeeStructure(in); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    // Guarded separately from the save: an error while reloading is shown, but the result stays
    // true because the structure is already stored.
    runShowingErrors([this] { ClearForm(); });
    return true;
}

void frmFeesStructureNew::cmdCancel_Click()
{
    ClearForm();
    chkClass->setFocus();
}

// Row 0 is the heading and caption rows have no key. A grid with a heading, rows keyed 11 and 12
// and a subtotal therefore gives 11 and 12.
QList<qint64> frmFeesStructureNew::listedIds() const
{
    QList<qint64> ids;
    for (int r = 1; r < msfView->rows(); ++r)
        if (msfView->rowKey(r).isValid())
            ids << msfView->rowKey(r).toLongLong();
    return ids;
}

// Applies the selected structure row alone. Yes rewrites dues that already exist, No keeps them,
// and any other answer ends without a change.
void frmFeesStructureNew::FeesUpdate()
{
    const QVariant key = msfView->rowKey(msfView->row());
    if (!key.isValid())
        return; // heading, empty and caption rows carry no structure row
    const auto answer = msgAsk(QStringLiteral("All Update - YES / Pending Update - No"),
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer != QMessageBox::Yes && answer != QMessageBox::No)
        return;
    const ExistingDue existing = answer == QMessageBox::Yes ? ExistingDue::Rewrite : ExistingDue::Keep;
    if (!OpenConnection())
        return;
    FeeApplicationResult result;
    if (!runShowingErrors([&] {
            result = applyListedStructureRows({key.toLongLong()}, existing, gStudyYearId.toInt(), gUserId.toInt());
        }))
        return;
    // The count of matched students tells a row that fits nobody apart from one that was applied.
    msgInfo(result.matched == 0 ? QStringLiteral("No Student in this Section") : QStringLiteral("Insert Successfully"));
}

void frmFeesStructureNew::AllFeesUpdate()
{
    const auto answer = msgAsk(QStringLiteral("Only New Student => YES, ALL STUDENT =>No"),
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (answer != QMessageBox::Yes && answer != QMessageBox::No)
        return;
    // The answers map differently than in FeesUpdate: Yes keeps existing dues here, while there it
    // rewrites them. No sets the amount on them.
    const ExistingDue existing = answer == QMessageBox::Yes ? ExistingDue::Keep : ExistingDue::SetAmount;
    if (!OpenConnection())
        return;
    // Taken from the grid, so the ticks in force at the last View limit the update; ticks changed
    // since then have no effect.
    const QList<qint64> ids = listedIds();
    if (!runShowingErrors([&] { applyListedStructureRows(ids, existing, gStudyYearId.toInt(), gUserId.toInt()); }))
        return;
    msgInfo(QStringLiteral("Insert Successfully"));
}

void frmFeesStructureNew::deleteCurrentRow()
{
    // Without the delete right the key does nothing and shows no message.
    if (!gCanDelete)
        return;
    const QVariant key = msfView->rowKey(msfView->row());
    if (!key.isValid())
        return;
    if (!runShowingErrors([&] { deleteFeeStructureRow(key.toLongLong()); }))
        return;
    msgInfo(QStringLiteral("Deleted"));
    // The grid is reloaded only after a successful delete, so the deleted row's key cannot be used
    // again by U or A.
    runShowingErrors([this] { ViewGrid(); });
}

// Only adds ticks and never removes any, ignoring case and outer spaces; names no longer in the
// list are passed over.
void frmFeesStructureNew::tick(QListWidget* list, const QStringList& names)
{
    for (int i = 0; i < list->count(); ++i)
        if (names.contains(list->item(i)->text().trimmed(), Qt::CaseInsensitive))
            list->item(i)->setCheckState(Qt::Checked);
}

bool frmFeesStructureNew::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == msfView->view() && event->type() == QEvent::KeyPress) {
        // The key code is the same with or without Shift, so "u" and "U" both work. Returning true
        // stops the table view from also using the letter for its own keyboard search.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_U) {
            FeesUpdate();
            return true;
        }
        if (key == Qt::Key_A) {
            AllFeesUpdate();
            return true;
        }
        if (key == Qt::Key_Delete) {
            deleteCurrentRow();
            return true;
        }
    }
    return MasterWindow::eventFilter(watched, event);
}

} // namespace vx::feesetup
