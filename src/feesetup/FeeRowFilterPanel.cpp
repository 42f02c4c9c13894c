/*
 * Builds the filter controls for a student's placement, number, name, term and fee, and turns what
 * they hold into a FeeRowFilter. clear() loads the level, fee and term lists but leaves the
 * student picker empty; the picker is filled through eventFilter() when it takes the focus, from
 * the levels and number entered by then. refreshStudentPicker() stores student numbers as item
 * data, which filter() later reads back, so the two must agree on that layout. The free functions
 * at the end make the combos and colour a filled grid by student.
 */
#include "feesetup/FeeRowFilterPanel.h"

#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/Session.h"
#include "ui/Lookups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vx::feesetup {

namespace {

// Level entries, student, fee and term names: 60 characters each.
QComboBox* makeFilterCombo(QWidget* owner, const char* name)
{
    QComboBox* combo = makeEditableCombo(owner, name, 60);
    combo->setMinimumWidth(110);
    return combo;
}

// A frame holding a caption over its control.
QFrame* makeFilterFrame(QWidget* owner, const char* name, QLabel* caption, QWidget* control)
{
    auto* frame = named(new QFrame(owner), name);
    auto* box = new QVBoxLayout(frame);
    box->setContentsMargins(2, 2, 2, 2);
    box->addWidget(caption);
    box->addWidget(control);
    return frame;
}

// The statement is sent without bound values, so callers pass fixed text only; names come from
// column 0.
void fillNames(QComboBox* combo, const QString& sql)
{
    QSqlQuery rs = runQuery(sql);
    FillComboFromRecordset(combo, rs, 0, -1);
}

} // namespace

FeeRowFilterPanel::FeeRowFilterPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fraFeeRowFilters"));
    cboYear = makeFilterCombo(this, "cboYear");
    cboSemester = makeFilterCombo(this, "cboSemester");
    cboDepartment = makeFilterCombo(this, "cboDepartment");
    cboClass = makeFilterCombo(this, "cboClass");
    cboSection = makeFilterCombo(this, "cboSection");
    lblClass = makeLabel(this, "lblClass", "Class");
    lblSection = makeLabel(this, "lblSection", "Section");
    lblClass->setText(levelCaption(LevelClass));
    lblSection->setText(levelCaption(LevelSection));
    fraYear = makeFilterFrame(this, "fraYear", makeLabel(this, "lblYear", "Year"), cboYear);
    fraSemester = makeFilterFrame(this, "fraSemester", makeLabel(this, "lblSemester", "Semester"), cboSemester);
    fraDepartment = makeFilterFrame(this, "fraDepartment", makeLabel(this, "lblDepartment", "Department"), cboDepartment);
    fraClass = makeFilterFrame(this, "fraClass", lblClass, cboClass);
    fraSection = makeFilterFrame(this, "fraSection", lblSection, cboSection);
    // levelCombo() reads the member pointers, so this loop has to come after the five combos are
    // created.
    for (int level = 1; level <= kLevelCount; ++level)
        followLevelEntries(levelCombo(level), level);

    txtStudentNo = makeEdit(this, "txtStudentNo");
    cboStudentName = makeFilterCombo(this, "cboStudentName");
    cboStudentName->setMinimumWidth(200);
    // Without this the panel would not see the combo's focus events and the picker would never be
    // refilled on entry.
    cboStudentName->installEventFilter(this);
    fraStudent = makeFilterFrame(this, "fraStudent", makeLabel(this, "lblStudentName", "StudentName"), cboStudentName);
    cboTerm = makeFilterCombo(this, "cboTerm");
    cboFees = makeFilterCombo(this, "cboFees");
    ChkNewStudent = makeCheck(this, "ChkNewStudent", "Only New Student");

    auto* levels = new QHBoxLayout;
    for (QFrame* f : {fraYear, fraSemester, fraDepartment, fraClass, fraSection})
        levels->addWidget(f);
    // The stretch takes the spare width, so the remaining frames stay packed at the left when some
    // levels are hidden.
    levels->addStretch(1);
    auto* others = new QHBoxLayout;
    others->addWidget(makeFilterFrame(this, "fraStudentNo", makeLabel(this, "lblStudentNo", "Student No"), txtStudentNo));
    others->addWidget(fraStudent);
    others->addWidget(makeFilterFrame(this, "fraTerm", makeLabel(this, "lblTerm", "Term"), cboTerm));
    others->addWidget(makeFilterFrame(this, "fraFees", makeLabel(this, "lblFees", "Fees"), cboFees));
    others->addWidget(ChkNewStudent);
    others->addStretch(1);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addLayout(levels);
    box->addLayout(others);

    QWidget* order[] = {cboYear, cboSemester, cboDepartment, cboClass, cboSection, txtStudentNo,
                        cboStudentName, cboTerm, cboFees, ChkNewStudent};
    // setTabOrder() links two widgets at a time, so the chain is laid pair by pair from the front:
    // ten controls make nine links.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// level must be 1 to 5; level 3 gives combos[2], cboDepartment. The order here has to match the
// frames in SetSearchOption() and the slots of levelNames().
QComboBox* FeeRowFilterPanel::levelCombo(int level) const
{
    QComboBox* const combos[] = {cboYear, cboSemester, cboDepartment, cboClass, cboSection};
    return combos[level - 1];
}

void FeeRowFilterPanel::clear()
{
    for (int level = 1; level <= kLevelCount; ++level)
        FillComboFromGroup(level, levelCombo(level));
    txtStudentNo->clear();
    cboStudentName->clear();
    // filter() takes an empty edit text to mean that no student was picked.
    cboStudentName->setEditText(QString());
    ChkNewStudent->setChecked(false);
    fillNames(cboFees, QStringLiteral("select FeesName from FeesMaster order by FeesID"));
    fillNames(cboTerm, QStringLiteral("select FeesTermName from FeesTermMaster order by FeesTermID"));
}

void FeeRowFilterPanel::SetSearchOption()
{
    QFrame* const frames[] = {fraYear, fraSemester, fraDepartment, fraClass, fraSection};
    for (int level = 1; level <= kLevelCount; ++level)
        frames[level - 1]->setVisible(levelShown(level));
}

// Callers must allow for nullptr. With levels 1 and 2 unused and 3 in use, the result is
// cboDepartment.
QComboBox* FeeRowFilterPanel::firstLevelCombo() const
{
    for (int level = 1; level <= kLevelCount; ++level)
        if (levelShown(level))
            return levelCombo(level);
    return nullptr;
}

// Hidden levels are read as well, so text in a hidden combo still counts as a filter.
std::array<QString, 5> FeeRowFilterPanel::levelNames() const
{
    std::array<QString, 5> names;
    for (int level = 1; level <= kLevelCount; ++level)
        names[level - 1] = levelCombo(level)->currentText().trimmed();
    return names;
}

void FeeRowFilterPanel::refreshStudentPicker()
{
    const QString typed = txtStudentNo->text().trimmed();
    // A blank box must give no number at all, since a value of 0 would add a condition on student
    // 0.
    const std::optional<qint64> no = typed.isEmpty() ? std::nullopt : std::optional<qint64>(leadingNumber(typed));
    const BoundSql q = studentPickerStatement(gStudyYearId.toInt(), levelNames(), no);
    QSqlQuery rs = runQuery(q.sql, q.values);
    // The old entries go only after the query has returned, so an exception from it would leave
    // the list as it was.
    cboStudentName->clear();
    while (nextRow(rs))
        cboStudentName->addItem(rs.value(1).toString(), QVariant::fromValue<qint64>(rs.value(0).toLongLong()));
    // As the first entry becomes current, merely entering a picker that has entries makes filter()
    // select that student; an empty result sets -1.
    cboStudentName->setCurrentIndex(cboStudentName->count() > 0 ? 0 : -1);
}

FeeRowFilter FeeRowFilterPanel::filter() const
{
    FeeRowFilter f;
    f.studyYearId = gStudyYearId.toInt();
    f.levelNames = levelNames();
    f.onlyNewStudents = ChkNewStudent->isChecked();
    f.feesName = cboFees->currentText().trimmed();
    f.termName = cboTerm->currentText().trimmed();
    // Picker text takes precedence over the typed number, which is looked at only when the picker
    // is empty.
    const QString picked = cboStudentName->currentText().trimmed();
    if (!picked.isEmpty()) {
        int index = cboStudentName->currentIndex();
        // Typing in an editable combo can leave currentIndex() on the earlier entry, so the index
        // counts only if its text still matches. Keeping a matching index also tells apart two
        // students of the same name. Otherwise the first entry equal without regard to case is
        // taken: typed "ravi" finds "Ravi".
        if (index < 0 || cboStudentName->itemText(index).trimmed() != picked)
            index = cboStudentName->findText(picked, Qt::MatchFixedString);
        // An unknown name has to select nobody; leaving studentNo empty alone would drop the
        // student filter and return everyone.
        if (index < 0)
            f.nobody = true;
        else
            f.studentNo = cboStudentName->itemData(index).toLongLong();
    } else if (!txtStudentNo->text().trimmed().isEmpty()) {
        f.studentNo = leadingNumber(txtStudentNo->text());
    }
    return f;
}

// The refill happens before the combo handles the event, which is then passed on through the base
// class.
bool FeeRowFilterPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboStudentName && event->type() == QEvent::FocusIn)
        runShowingErrors([this] { refreshStudentPicker(); });
    return QWidget::eventFilter(watched, event);
}

QComboBox* makeEditableCombo(QWidget* owner, const char* name, int maxLength)
{
    auto* combo = named(new QComboBox(owner), name);
    // This has to precede lineEdit(), which returns null while the combo is not editable.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->lineEdit()->setMaxLength(maxLength);
    return combo;
}

// Compares each row with the one above only, so a student's rows must be adjacent: students 7, 7,
// 9, 7 give tinted, tinted, plain, tinted. Plain rows are skipped, keeping whatever colours they
// have.
void bandRowsByStudent(Grid* grid, int studentCol, int lastTintedCol)
{
    const QColor tint(201, 239, 232);
    GridUpdate update(grid);
    bool tinted = false;
    QString previous;
    for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
        const QString student = grid->textMatrix(r, studentCol);
        // The test for the first row starts the tint even when its student text is empty and so
        // equals the initial previous.
        if (r == grid->fixedRows() || student != previous)
            tinted = !tinted;
        previous = student;
        if (!tinted)
            continue;
        for (int c = 0; c <= lastTintedCol && c < grid->cols(); ++c) {
            grid->setCellBackColor(r, c, tint);
            grid->setCellForeColor(r, c, Qt::black);
        }
    }
}

} // namespace vx::feesetup
