/*
 * Lets the user find a student by typing and turns the choice into a loaded record that the
 * receipt screen can read. A text change in the number box searches into the shared grid or
 * empties it, while Enter looks the number up and emits studentLoaded. m_loaded is set by
 * loadStudent alone and dropped as soon as the text differs from its number. One event filter
 * serves both the box and the grid, and m_listServesStudent tells it whether Enter in the grid is
 * meant for the student.
 */
#include "receipts/OtherFeesStudentPicker.h"

#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "ui/Controls.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::receipts {

namespace {
const char* const kLevelPrefixes[] = {"YEAR:", "SEMESTER:", "DEPARTMENT:", "CLASS:", "SECTION:"};
constexpr int kSearchFirstColWidth = 1500;
constexpr int kSearchFitWidth = 14500;
// Shown columns of the student search before the level columns.
constexpr int kSearchLevelCol = 3;

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
} // namespace

OtherFeesStudentPicker::OtherFeesStudentPicker(QWidget* parent, Grid* searchList)
    : QWidget(parent), m_list(searchList)
{
    setObjectName(QStringLiteral("fraStudent"));
    levels = makeLevelFilters(this);
    levels.layout->addStretch(1);

    txtStudentNo = makeEdit(this, "txtStudentNo");
    txtStudentName = makeEdit(this, "txtStudentName");
    txtStudentName->setReadOnly(true);
    auto* boxes = new QGridLayout;
    boxes->addWidget(makeLabel(this, "lblStudentNo", "Student No"), 0, 0);
    boxes->addWidget(txtStudentNo, 0, 1);
    boxes->addWidget(makeLabel(this, "lblStudentName", "Name"), 0, 2);
    boxes->addWidget(txtStudentName, 0, 3);
    auto* placement = new QHBoxLayout;
    for (int i = 1; i <= 5; ++i) {
        lblClassDet[i] = makeLabel(this, "lblClassDet", kLevelPrefixes[i - 1]);
        lblClassDet[i]->setProperty("index", i);
        // Labels of unused levels are created but hidden, so the loops over 1 to 5 need no null
        // test; element 0 stays null.
        lblClassDet[i]->setVisible(levelShown(i));
        placement->addWidget(lblClassDet[i]);
    }
    placement->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(levels.layout);
    outer->addLayout(boxes);
    outer->addLayout(placement);

    txtStudentNo->installEventFilter(this);
    m_list->view()->installEventFilter(this);
    connect(txtStudentNo, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Compares with the plain form of the number: with 120 loaded, deleting the 0 leaves "12",
        // and the student, name and placement go together.
        if (m_loaded && text != QString::number(m_loaded->studentNo)) {
            m_loaded.reset();
            txtStudentName->clear();
            resetLabels();
        }
        if (text.isEmpty())
            clearList();
        else
            search();
    });
}

void OtherFeesStudentPicker::clear()
{
    // Reset first, so the textChanged handler finds nothing to drop. Clearing an already empty box
    // emits no signal, hence the explicit label and list resets below.
    m_loaded.reset();
    txtStudentNo->clear();
    txtStudentName->clear();
    resetLabels();
    clearList();
    for (QComboBox* c : levels.combos)
        c->clear();
    refillLevelFilters(levels);
}

bool OtherFeesStudentPicker::hasUnloadedText() const
{
    return !txtStudentNo->text().trimmed().isEmpty() && !m_loaded;
}

LevelNames OtherFeesStudentPicker::chosenLevels() const
{
    const QStringList texts = levelFilterTexts(levels);
    LevelNames names;
    // Unused levels stay empty and so do not narrow the search; value() gives an empty text where
    // the list is shorter.
    for (int i = 0; i < kLevelCount; ++i)
        if (levelShown(i + 1))
            names[i] = texts.value(i).trimmed();
    return names;
}

void OtherFeesStudentPicker::resetLabels()
{
    for (int i = 1; i <= 5; ++i)
        lblClassDet[i]->setText(QString::fromLatin1(kLevelPrefixes[i - 1]));
}

void OtherFeesStudentPicker::clearList()
{
    // Leaves a single column, which is how the Down key recognises that there is nothing to move
    // into.
    m_list->setRows(2);
    m_list->setCols(1);
    m_list->clear();
}

void OtherFeesStudentPicker::search()
{
    runShowingErrors([&] {
        const BoundSql q = otherFeesStudentSearch(txtStudentNo->text(), chosenLevels(), gStudyYearId.toInt());
        BindGridToSql(m_list, q.sql, q.values, 0);
        if (m_list->textMatrix(0, 0).isEmpty())
            return;
        // level columns: captions from the settings, never from the statement
        int col = kSearchLevelCol;
        // Only levels in use have a column, so the column advances for those alone: with levels 1
        // and 4 shown, their captions go to columns 3 and 4.
        for (int level = 1; level <= kLevelCount; ++level)
            if (levelShown(level))
                m_list->setTextMatrix(0, col++, levelCaption(level));
        m_list->setColWidth(0, kSearchFirstColWidth);
        FitGridColumns(m_list, kSearchFitWidth);
    });
}

void OtherFeesStudentPicker::loadStudent()
{
    std::optional<OtherFeesStudent> found;
    // A failed query has already been shown to the user, so it must not be reported as an unknown
    // number as well.
    if (!runShowingErrors([&] { found = findOtherFeesStudent(gConn(), leadingNumber(txtStudentNo->text()), gStudyYearId.toInt()); }))
        return;
    if (!found) {
        msgInfo(QStringLiteral("Please Select Valid Student No"));
        return;
    }
    m_loaded = found;
    txtStudentName->setText(found->name);
    for (int i = 1; i <= 5; ++i)
        lblClassDet[i]->setText(QString::fromLatin1(kLevelPrefixes[i - 1]) + found->levels[i - 1]);
    // the loaded number is what the box shows from now on
    const QString number = QString::number(found->studentNo);
    // Text that differs from the plain number is rewritten. Signals are blocked because the text
    // handler would otherwise start another search for a student who is already loaded.
    if (txtStudentNo->text() != number) {
        const QSignalBlocker block(txtStudentNo);
        txtStudentNo->setText(number);
    }
    emit studentLoaded();
}

void OtherFeesStudentPicker::takeListRow()
{
    m_listServesStudent = false;
    if (m_list->row() >= 1 && m_list->row() < m_list->rows())
        takeListedStudent(m_list, txtStudentNo, txtStudentName);
}

bool OtherFeesStudentPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtStudentNo) {
        if (event->type() == QEvent::FocusIn) {
            if (m_redirect)
                if (QWidget* other = m_redirect())
                    other->setFocus(Qt::OtherFocusReason);
            search();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Down) {
                if (m_list->cols() >= 2) {
                    m_listServesStudent = true;
                    m_list->setCurrentCell(1, 0);
                    m_list->view()->setFocus(Qt::OtherFocusReason);
                }
                return true;
            }
            if (isEnter(key)) {
                loadStudent();
                return true;
            }
        }
        return false;
    }
    if (watched == m_list->view()) {
        // The grid may be shared, so Enter is consumed only if Down led here from the number box
        // or the list serves the student alone; otherwise it passes on.
        if (event->type() == QEvent::KeyPress && (m_listServesStudent || m_listOnlyStudent)
            && isEnter(static_cast<QKeyEvent*>(event)->key())) {
            takeListRow();
            return true;
        }
        // Losing the focus ends the student's claim, so another user of the same grid gets its own
        // Enter.
        if (event->type() == QEvent::FocusOut)
            m_listServesStudent = false;
    }
    return false;
}

} // namespace vx::receipts
