/*
 * Turns what the user picks or types in editable boxes into ids and a MarkFilter. The box helpers
 * load names with their ids and read them back, telling an empty box from a name that matches
 * nothing. The panel lays the boxes out and leaves the subject and student lists unfilled until
 * they take the focus, when its event filter queries them with the class and section then chosen.
 * So clear() is needed first to load the class, section and exam lists.
 */
#include "exams/ExamSelectorPanel.h"

#include "db/Connection.h"
#include "db/Levels.h"
#include "db/RowFragments.h"
#include "db/Sql.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Session.h"
#include "ui/TickList.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QLabel>
#include <QListWidget>

namespace vx::exams {

namespace {

void fillKeyed(QComboBox* box, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = runQuery(sql, values);
    // Column 0 is the text shown and column 1 the id, so each select passed in must list them in
    // that order.
    FillComboFromRecordset(box, q, 0, 1);
}

} // namespace

void fillLevelBox(QComboBox* box, int level)
{
    fillKeyed(box, QStringLiteral("select StGroupDetName, StGroupDetid from StGroupDet where StGroupid = ? order by StGroupDetid"),
              {level});
}

// Blank text returns 0 without a query. Text that matches the current item uses the id stored with
// it; other text is looked up by name in the database, so this can throw DbError.
int levelBoxId(const QComboBox* box, int level)
{
    const QString text = box->currentText();
    if (text.trimmed().isEmpty())
        return 0;
    const int index = box->currentIndex();
    // In an editable box the current index can stay on an old item while other text is typed, so
    // the stored id counts only if the item's text still equals the text shown.
    if (index >= 0 && box->itemText(index) == text && box->itemData(index).isValid())
        return box->itemData(index).toInt();
    const QVariant id = queryValue(gConn(), QStringLiteral("select %1").arg(levelIdByNameSql(level)), {text});
    // The -1 keeps an unknown name apart from 0, which fillStudents treats as no restriction.
    return id.isValid() && !id.isNull() ? id.toInt() : -1;
}

void fillExamBox(QComboBox* box)
{
    fillKeyed(box, QStringLiteral("select ExamName, Examid from ExamMaster order by Examid"), {});
}

void fillSubExamBox(QComboBox* box)
{
    fillKeyed(box, QStringLiteral("select subExamName, subExamid from subExamMaster order by subExamid"), {});
}

// Unlike levelBoxId this does not query: typed text that differs from the current item gives 0,
// the same as an empty box, and a caller that needs to tell them apart must check the text itself.
int chosenId(const QComboBox* box)
{
    const int index = box->currentIndex();
    if (index < 0 || box->itemText(index) != box->currentText())
        return 0;
    return box->itemData(index).toInt();
}


namespace {

QComboBox* selectorBox(QWidget* owner, const char* name)
{
    auto* box = named(new QComboBox(owner), name);
    box->setEditable(true);
    // Without this, pressing Enter on typed text would add it to the list as an item with no id.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(140);
    return box;
}

} // namespace

MarkSelectorPanel::MarkSelectorPanel(QWidget* parent, bool withSex, const char* optionsName)
    : QWidget(parent)
{
    lblClass = makeLabel(this, "lblClass", "Class");
    lblSection = makeLabel(this, "lblSection", "Section");
    cboClass = selectorBox(this, "cboClass");
    cboSection = selectorBox(this, "cboSection");
    cboExam = selectorBox(this, "cboExam");
    cboSubject = selectorBox(this, "cboSubject");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(lblClass, 0, 0);
    grid->addWidget(cboClass, 0, 1);
    grid->addWidget(lblSection, 1, 0);
    grid->addWidget(cboSection, 1, 1);
    grid->addWidget(makeLabel(this, "lblExam", "Exam"), 2, 0);
    grid->addWidget(cboExam, 2, 1);
    grid->addWidget(makeLabel(this, "lblSubject", "Subject"), 3, 0);
    grid->addWidget(cboSubject, 3, 1);
    if (withSex) {
        cboMale = selectorBox(this, "cboMale");
        grid->addWidget(makeLabel(this, "lblMale", "Sex"), 4, 0);
        grid->addWidget(cboMale, 4, 1);
    }
    lstStudentName = named(new QListWidget(this), "lstStudentName");
    lstStudentName->setMinimumHeight(110);
    // Spans all five rows, 0 to 4, so the layout holds with or without the sex row.
    grid->addWidget(lstStudentName, 0, 2, 5, 1);
    grid->setColumnStretch(2, 1);
    auto* options = named(new QGroupBox(this), optionsName);
    m_options = new QVBoxLayout(options);
    grid->addWidget(options, 0, 3, 5, 1);
    cmdView = makeButton(this, "cmdView", "View");
    grid->addWidget(cmdView, 4, 4, Qt::AlignBottom);
    lblClass->setText(levelCaption(LevelClass));
    lblSection->setText(levelCaption(LevelSection));
    // eventFilter recognises these two widgets by pointer; without the filters neither list would
    // be filled on focus.
    cboSubject->installEventFilter(this);
    lstStudentName->installEventFilter(this);
}

QRadioButton* MarkSelectorPanel::addOption(const char* name, const char* caption)
{
    // The layout was created on the options group, so its parent widget is that group and becomes
    // the button's parent; buttons sharing it exclude one another.
    auto* option = named(new QRadioButton(QString::fromLatin1(caption), m_options->parentWidget()), name);
    m_options->addWidget(option);
    return option;
}

void MarkSelectorPanel::clear()
{
    fillLevelBox(cboClass, LevelClass);
    fillLevelBox(cboSection, LevelSection);
    fillExamBox(cboExam);
    cboSubject->clear();
    lstStudentName->clear();
    if (cboMale) {
        cboMale->clear();
        cboMale->addItems({QStringLiteral("Male"), QStringLiteral("Female")});
        // Adding items to an empty combo box selects the first, so the choice is taken back to
        // leave the sex open.
        cboMale->setCurrentIndex(-1);
    }
}

void MarkSelectorPanel::fillSubjects()
{
    // Read before the box is cleared, so a failed lookup leaves the old subjects in place. An
    // empty class box (0) leaves the list empty.
    const int classId = levelBoxId(cboClass, LevelClass);
    cboSubject->clear();
    if (classId != 0) {
        // A null ExamPaper counts as an exam subject; only 'N' leaves one out.
        QSqlQuery q = runQuery(QStringLiteral("select subjectName, SubRefID from subjectMaster "
                                              "where coalesce(ExamPaper, '') <> 'N' and Classid = ? order by SubRefID"),
                               {classId});
        FillComboFromRecordset(cboSubject, q, 0, 1);
    }
    cboSubject->setCurrentIndex(-1);
}

void MarkSelectorPanel::fillStudents(int studyYearId)
{
    // Each id is bound twice because the placeholders are positional: once to test for 0 and once
    // to compare. With class 0 and section 3 the list holds section 3 of every class; an unknown
    // class (-1) is compared like any other id.
    fillTickList(lstStudentName,
                 QStringLiteral("select sd.StudentName, s.StudentNo from StudentEduDet as s "
                                "join StudentDetail as sd on s.StudentNo = sd.StudentNo and %1 "
                                "where s.Studyyearid = ? and (? = 0 or s.ClassID = ?) and (? = 0 or s.SectionID = ?) "
                                "order by sd.StudentName, s.StudentNo")
                     .arg(activeRow("s")),
                 {studyYearId, levelBoxId(cboClass, LevelClass), levelBoxId(cboClass, LevelClass),
                  levelBoxId(cboSection, LevelSection), levelBoxId(cboSection, LevelSection)},
                 0, 1);
}

MarkFilter MarkSelectorPanel::filter() const
{
    MarkFilter f;
    f.classId = levelBoxId(cboClass, LevelClass);
    f.sectionId = levelBoxId(cboSection, LevelSection);
    // chosenId gives 0 both for an empty box and for unmatched text, so the text decides: empty
    // stays 0, while a typed name that is not the current item becomes -1.
    f.examId = cboExam->currentText().isEmpty() ? 0 : chosenId(cboExam);
    if (!cboExam->currentText().isEmpty() && f.examId == 0)
        f.examId = -1; // a name no exam has
    f.subject = cboSubject->currentText();
    if (cboMale)
        f.sex = cboMale->currentText().left(1);
    f.students = tickedIds(lstStudentName);
    return f;
}

QString MarkSelectorPanel::heading() const
{
    QString h = QStringLiteral(" Student Exam Mark List");
    if (!cboClass->currentText().isEmpty())
        h += QStringLiteral("CLASS : ") + cboClass->currentText();
    if (!cboSection->currentText().isEmpty())
        h += QStringLiteral("SECTION : ") + cboSection->currentText();
    return h;
}

bool MarkSelectorPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Closing a combo box's drop-down returns the focus with PopupFocusReason. Refilling then
    // would clear the subject just picked, so that reason is passed over. The fills can throw
    // DbError, and an exception must not escape a Qt event handler, hence runShowingErrors around
    // them.
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == cboSubject)
            runShowingErrors([this] { fillSubjects(); });
        else if (watched == lstStudentName)
            runShowingErrors([this] { fillStudents(school::workingYear()); });
    }
    // The event is passed on after a refill, so the widget still handles its own focus change.
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::exams
