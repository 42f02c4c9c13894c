/*
 * Moves students from one academic year to another. The left group lists the students of a year,
 * class and section, marks them with Y and promotes the marked ones to a target; the right group
 * collects pairs of classes and promotes them whole, copies bus enrolments or carries the year's
 * balances forward. The form gathers the choices, while the database work is done by the service
 * functions it calls on the shared connection. Both promotions and the bus copy end in finishRun,
 * which reports and clears the form; the year end leaves it as it is. m_listedYear keeps the year
 * of the last View for the save of marked students.
 */
#include "studentmaint/frmStudentUpdateMaster.h"

#include "studentmaint/PromotionService.h"
#include "studentmaint/YearEnd.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::studentmaint {

namespace {

// Columns of the student list, in the order the list query has to deliver them. LstTransfer is 7
// and holds the mark, so a grid with fewer than eight columns has no place for one; toggleMark and
// cmdSave_Click test for that.
enum ListColumn { LstSNo, LstClass, LstSection, LstStudentNo, LstName, LstPlan, LstConcess, LstTransfer };

// The combos cannot be typed into, so their text is either a list entry or empty. The code below
// relies on this when it passes currentText() on.
QComboBox* pickList(QWidget* owner, const char* name)
{
    auto* c = named(new QComboBox(owner), name);
    c->setEditable(false);
    c->setMinimumWidth(140);
    return c;
}

// Gives the year id stored with the chosen entry, or nullopt when nothing is chosen, so that a
// missing choice is not mistaken for a year with id 0.
std::optional<int> yearOf(const QComboBox* combo)
{
    const QVariant v = combo->currentIndex() >= 0 ? combo->currentData() : QVariant();
    return v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
}

} // namespace

frmStudentUpdateMaster::frmStudentUpdateMaster(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStudentUpdateMaster"));
    setWindowTitle(QStringLiteral("Student Update Master"));
    const QString classCaption = levelCaption(LevelClass);
    const QString sectionCaption = levelCaption(LevelSection);

    cboStudyYear = pickList(this, "cboStudyYear");
    cboClass = pickList(this, "cboClass");
    cboSection = pickList(this, "cboSection");
    cmdView = makeButton(this, "cmdView", "&View");
    cboChangeStudyYear = pickList(this, "cboChangeStudyYear");
    cboChangeClass = pickList(this, "cboChangeClass");
    cboChangeSection = pickList(this, "cboChangeSection");
    msfEntry = named(new Grid(this), "msfEntry");
    msfEntry->setToolTip(QStringLiteral("Space - mark or unmark the student"));
    cmdSave = makeButton(this, "cmdSave", "Save");
    cboFromYear = pickList(this, "cboFromYear");
    cboToYear = pickList(this, "cboToYear");
    cboFromClass = pickList(this, "cboFromClass");
    cboToClass = pickList(this, "cboToClass");
    msfAllClass = named(new Grid(this), "msfAllClass");
    cmdAllSave = makeButton(this, "cmdAllSave", "Save");
    cmdBusComer = makeButton(this, "cmdBusComer", "Bus Comer");
    cmdyearEnd = makeButton(this, "cmdyearEnd", "Year End");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");
    lblClass = makeLabel(this, "lblClass", "Class");
    lblSection = makeLabel(this, "lblSection", "Section");
    lblClassT = makeLabel(this, "lblClassT", "Class");
    lblSectionT = makeLabel(this, "lblSectionT", "Section");
    lblClass1 = makeLabel(this, "lblClass1", "Class");
    lblClass2 = makeLabel(this, "lblClass2", "Class");
    // Replaces the fixed words with the configured level captions. ClearForm and ViewGrid copy
    // these label texts into the grid headings, so the labels have to be filled before either
    // runs.
    for (QLabel* l : {lblClass, lblClassT, lblClass1, lblClass2})
        l->setText(classCaption);
    for (QLabel* l : {lblSection, lblSectionT})
        l->setText(sectionCaption);

    auto* list = new QGridLayout;
    list->addWidget(makeLabel(this, "lblStudyYear", "Academic Year"), 0, 0);
    list->addWidget(cboStudyYear, 1, 0);
    list->addWidget(lblClass, 0, 1);
    list->addWidget(cboClass, 1, 1);
    list->addWidget(lblSection, 0, 2);
    list->addWidget(cboSection, 1, 2);
    list->addWidget(cmdView, 1, 3);
    // the target under the source, so the window fits a laptop's width
    list->addWidget(makeLabel(this, "lblChangeStudyYear", "Academic Year"), 2, 0);
    list->addWidget(cboChangeStudyYear, 3, 0);
    list->addWidget(lblClassT, 2, 1);
    list->addWidget(cboChangeClass, 3, 1);
    list->addWidget(lblSectionT, 2, 2);
    list->addWidget(cboChangeSection, 3, 2);
    list->addWidget(cmdSave, 3, 3);
    // Column 4 holds no widget; it takes up the spare width so the combos stay together on the
    // left.
    list->setColumnStretch(4, 1);
    auto* selected = new QVBoxLayout;
    selected->addLayout(list);
    selected->addWidget(msfEntry, 1);
    auto* selectedBox = named(new QGroupBox(this), "fraSelected");
    selectedBox->setLayout(selected);

    auto* all = new QGridLayout;
    all->addWidget(makeLabel(this, "lblFromYear", "Academic Year from "), 0, 0);
    all->addWidget(cboFromYear, 0, 1);
    all->addWidget(makeLabel(this, "lblToYear", "Academic Year to"), 1, 0);
    all->addWidget(cboToYear, 1, 1);
    auto* fromLabel = new QHBoxLayout;
    fromLabel->addWidget(makeLabel(this, "lblFrom", "From"));
    fromLabel->addWidget(lblClass1);
    fromLabel->addStretch(1);
    auto* toLabel = new QHBoxLayout;
    toLabel->addWidget(makeLabel(this, "lblTo", "To"));
    toLabel->addWidget(lblClass2);
    toLabel->addStretch(1);
    all->addLayout(fromLabel, 2, 0);
    all->addWidget(cboFromClass, 2, 1);
    all->addLayout(toLabel, 3, 0);
    all->addWidget(cboToClass, 3, 1);
    all->addWidget(msfAllClass, 4, 0, 1, 2);
    all->setRowStretch(4, 1);
    auto* allButtons = new QHBoxLayout;
    allButtons->addWidget(cmdAllSave);
    allButtons->addWidget(cmdBusComer);
    allButtons->addWidget(cmdyearEnd);
    all->addLayout(allButtons, 5, 0, 1, 2);
    auto* allBox = named(new QGroupBox(this), "fraAllClass");
    allBox->setLayout(all);

    auto* body = new QHBoxLayout;
    // Spare width is shared three parts to one in favour of the student list.
    body->addWidget(selectedBox, 3);
    body->addWidget(allBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttonRow({cmdPrint, cmdExcel, cmdExit}));

    // ViewGrid does not catch its own errors, so the connection wraps it. The save, bus and year
    // end handlers wrap their service calls themselves and are connected directly.
    connect(cmdView, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ViewGrid(); }); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdAllSave, &QPushButton::clicked, this, [this] { cmdAllSave_Click(); });
    connect(cmdBusComer, &QPushButton::clicked, this, [this] { cmdBusComer_Click(); });
    connect(cmdyearEnd, &QPushButton::clicked, this, [this] { cmdyearEnd_Click(); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        ShowPrintDialog(msfEntry, true, true, QString(), QStringLiteral("Arial"), QString(), QStringLiteral("Arial"),
                        QString(), QStringLiteral("Arial"), 100);
    });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ExportGridToExcel(msfEntry); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    ApplyFormStyle(this);
    // Needs the labels and both grids in place, because it empties the grids and builds headings
    // from the captions.
    runShowingErrors([this] { ClearForm(); });
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, cboClass);
    // Keys in this combo and in the list have a meaning of their own, handled in eventFilter, so
    // both are registered with the form's key handler as exceptions.
    handler->keepEnterKey(cboToClass);
    handler->keepEnterKey(msfEntry->view());
    cboToClass->installEventFilter(this);
    // The filter goes on the inner table view, not on the Grid around it; eventFilter compares
    // against this same pointer.
    msfEntry->view()->installEventFilter(this);
    SetStatusText(QStringLiteral("Space - mark or unmark the student"));
    resize(1180, 640);
}

// Brings the form back to its starting state: lists read again, no year chosen, no students and no
// class pairs. It runs at start and after each successful promotion or bus copy.
void frmStudentUpdateMaster::ClearForm()
{
    for (QComboBox* c : {cboClass, cboChangeClass, cboFromClass, cboToClass})
        FillComboFromGroup(LevelClass, c);
    for (QComboBox* c : {cboSection, cboChangeSection})
        FillComboFromGroup(LevelSection, c);
    for (QComboBox* c : {cboStudyYear, cboFromYear, cboToYear, cboChangeStudyYear}) {
        c->clear();
        c->setCurrentIndex(-1);
    }
    // One query fills all four year combos. The name is shown and the id goes in as item data,
    // which is where yearOf reads it.
    QSqlQuery q = runQuery(QStringLiteral("select StudyYearName, Studyyearid from StudyYear order by Studyyearid"));
    while (nextRow(q))
        for (QComboBox* c : {cboStudyYear, cboFromYear, cboToYear, cboChangeStudyYear})
            c->addItem(q.value(0).toString(), q.value(1).toInt());
    // The first entry added to an empty combo becomes the current one. Going back to -1 makes the
    // user choose each year, so the earliest one is not taken unnoticed.
    for (QComboBox* c : {cboStudyYear, cboFromYear, cboToYear, cboChangeStudyYear})
        c->setCurrentIndex(-1);
    msfEntry->clear();
    msfEntry->setRows(2);
    // The list is empty now, so no year belongs to it; 0 stands until the next View.
    m_listedYear = 0;
    msfAllClass->clear();
    // Leaves just the heading row. addPair appends below it and cmdAllSave_Click reads from row 1,
    // so a blank row here would be taken as a pair.
    msfAllClass->setRows(1);
    msfAllClass->setCols(2);
    msfAllClass->setRowHeightMin(350);
    msfAllClass->setTextMatrix(0, 0, QStringLiteral(" From ") + lblClass1->text());
    msfAllClass->setTextMatrix(0, 1, QStringLiteral(" To ") + lblClass2->text());
    msfAllClass->setColWidth(0, 2500);
    msfAllClass->setColWidth(1, 2500);
}

// Without a chosen year it returns at once and the present list stays. Class and section are
// passed on as they stand, empty when not chosen.
void frmStudentUpdateMaster::ViewGrid()
{
    const std::optional<int> year = yearOf(cboStudyYear);
    if (!year)
        return;
    const BoundSql sql = promotionListSql(*year, cboClass->currentText(), cboSection->currentText());
    // Kept with the list because the year combo can be changed afterwards while the marks still
    // belong to the students listed here.
    m_listedYear = *year;
    msfEntry->clear();
    // A grid of two rows or fewer counts as having no students. It is cut to the heading row, so
    // there is nothing to mark or save.
    if (!FillGridFromSql(msfEntry, sql.sql, sql.values, 400, LstSNo, 7500, false) || msfEntry->rows() <= 2) {
        msfEntry->setRows(1);
        return;
    }
    // The fill writes its own headings, so the configured captions are put in after it.
    msfEntry->setTextMatrix(0, LstClass, lblClass->text());
    msfEntry->setTextMatrix(0, LstSection, lblSection->text());
}

// Flips the mark of the current row. The heading, rows without a student key and a grid too narrow
// for the mark column are left alone.
void frmStudentUpdateMaster::toggleMark()
{
    const int r = msfEntry->row();
    if (r < 1 || r >= msfEntry->rows() || !msfEntry->rowKey(r).isValid() || msfEntry->cols() <= LstTransfer)
        return;
    // Y becomes empty and anything else becomes Y; cmdSave_Click looks for exactly this letter.
    const bool marked = msfEntry->textMatrix(r, LstTransfer) == QLatin1String("Y");
    msfEntry->setTextMatrix(r, LstTransfer, marked ? QString() : QStringLiteral("Y"));
}

// Adds the two chosen classes as a new last row; nothing is written to the database until
// cmdAllSave_Click.
void frmStudentUpdateMaster::addPair()
{
    if (cboFromClass->currentText().isEmpty() || cboToClass->currentText().isEmpty())
        return;
    // The old row count is the index of the new row: with a heading and two pairs there are 3
    // rows, so the grid grows to 4 and the pair goes into row 3.
    const int r = msfAllClass->rows();
    msfAllClass->setRows(r + 1);
    msfAllClass->setTextMatrix(r, 0, cboFromClass->currentText());
    msfAllClass->setTextMatrix(r, 1, cboToClass->currentText());
    // Back to the first combo, so several pairs can be entered from the keyboard one after
    // another.
    cboFromClass->setFocus();
}

// Common ending of a run that raised no error. Students who were left out are named first, then
// success is reported, and clearing the form removes the marks and pairs so the same run is not
// started again by a second click.
void frmStudentUpdateMaster::finishRun(const QStringList& skipped)
{
    if (!skipped.isEmpty())
        msgInfo(QStringLiteral("Left out, inactive in the target year: ") + skipped.join(QStringLiteral(", ")));
    msgInfo(QStringLiteral("Insert Successfully"));
    runShowingErrors([this] { ClearForm(); });
    cboClass->setFocus();
}

void frmStudentUpdateMaster::cmdSave_Click()
{
    SelectedPromotion p;
    p.listedClass = cboClass->currentText();
    p.listedSection = cboSection->currentText();
    // Taken from the last View, not from the combo: if year 4 was listed and the combo now shows
    // year 5, the marked students are still promoted from year 4.
    p.sourceYearId = m_listedYear;
    // Left unset when no target year is chosen; this form does not check it and passes it on to
    // promoteSelected.
    p.targetYearId = yearOf(cboChangeStudyYear);
    p.changeClass = cboChangeClass->currentText();
    p.changeSection = cboChangeSection->currentText();
    // Collects the student keys of the rows marked Y, starting below the heading. The column count
    // is tested before the mark is read, as an emptied grid may lack that column.
    for (int r = 1; r < msfEntry->rows(); ++r)
        if (msfEntry->rowKey(r).isValid() && msfEntry->cols() > LstTransfer
            && msfEntry->textMatrix(r, LstTransfer) == QLatin1String("Y"))
            p.marked << msfEntry->rowKey(r).toLongLong();
    if (!OpenConnection())
        return;
    PromotionResult result;
    // The form is cleared on success alone; after an error the marks and the target remain for
    // another try.
    if (runShowingErrors([&] { result = promoteSelected(gConn(), p, gUserId.toInt(), gNetSave); }))
        finishRun(result.skipped);
}

void frmStudentUpdateMaster::cmdAllSave_Click()
{
    QList<ClassPair> pairs;
    // Row 0 is the heading. With no pairs entered the list stays empty and is still handed to
    // promoteAllClasses.
    for (int r = 1; r < msfAllClass->rows(); ++r)
        pairs.append({msfAllClass->textMatrix(r, 0), msfAllClass->textMatrix(r, 1)});
    if (!OpenConnection())
        return;
    PromotionResult result;
    if (runShowingErrors([&] {
            result = promoteAllClasses(gConn(), yearOf(cboFromYear), yearOf(cboToYear), pairs, gUserId.toInt(), gNetSave);
        }))
        finishRun(result.skipped);
}

// Uses the from and to years of the right group; the class pairs play no part in it. No student
// can be reported as left out, so finishRun gets an empty list.
void frmStudentUpdateMaster::cmdBusComer_Click()
{
    if (!OpenConnection())
        return;
    if (runShowingErrors([&] { copyBusEnrolments(gConn(), yearOf(cboFromYear), yearOf(cboToYear), gNetSave); }))
        finishRun({});
}

void frmStudentUpdateMaster::cmdyearEnd_Click()
{
    const std::optional<int> from = existingYear(gConn(), yearOf(cboFromYear));
    const std::optional<int> to = existingYear(gConn(), yearOf(cboToYear));
    // Both years must exist and differ. The order matters: the values are compared after both are
    // known to be set.
    if (!from || !to || *from == *to) {
        msgInfo(QStringLiteral("Please Select Valid Year"));
        return;
    }
    // Counted before asking, so the question can tell the user how many opening balances of the
    // target year will be replaced.
    int openings = 0;
    if (!runShowingErrors([&] { openings = openingRowCount(gConn(), *to); }))
        return;
    // The two names go in with one call, so a percent sign inside a year name is not taken for a
    // marker; the count then fills %3. With 120 rows it ends "replacing its 120 opening
    // balances?".
    const QString question = QStringLiteral("Carry %1 forward into %2, replacing its %3 opening balances?")
                                 .arg(cboFromYear->currentText(), cboToYear->currentText())
                                 .arg(openings);
    if (msgAsk(question) != QMessageBox::Yes)
        return;
    if (!OpenConnection())
        return;
    // Unlike the other runs this one does not go through finishRun, so the chosen years, the marks
    // and the pairs stay on the form.
    if (runShowingErrors([&] { carryForward(gConn(), from, to, gNetSave); }))
        msgInfo(QStringLiteral("year End Updated"));
}

// Handles Space in the student list and Enter in the "to" class combo. Returning true stops the
// key there, so the table or combo does not act on it as well; other events go on to QWidget.
bool frmStudentUpdateMaster::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == msfEntry->view() && key->key() == Qt::Key_Space) {
            toggleMark();
            return true;
        }
        if (watched == cboToClass && isPlainEnterKey(event)) {
            addPair();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::studentmaint
