/*
 * Adds filters to a grouped report and supplies its inner query. Further filters enter through
 * addFilter, masterChoice reads one combo, and innerQuery gathers the check boxes, the master
 * choices and the ticked fields into a ComerListChoice for enrolmentRows.
 */
#include "school/ComerListReport.h"
#include "output/LevelFilterBar.h"
#include "ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <algorithm>

namespace vx::school {

namespace {

// The student's own columns of the rows: a list showing only these needs one row a student.
const QStringList& studentColumns()
{
    static const QStringList own{QStringLiteral("y.studentno"), QStringLiteral("y.studentname"),
                                 QStringLiteral("y.contactno1"), QStringLiteral("y.classname"),
                                 QStringLiteral("y.sectionname")};
    return own;
}

// Whether the field shows, groups and orders by these columns only.
bool shownFrom(const ReportField& f, const QStringList& columns)
{
    // All three expressions count: a field that shows y.classname but is ordered by another column
    // fails, because the rows must still carry that column.
    return columns.contains(f.selectSql()) && columns.contains(f.groupSql()) && columns.contains(f.orderSql());
}

GroupedReport::Options listOptions()
{
    GroupedReport::Options o;
    o.runningNumbers = true;
    o.fieldListWidth = 6400;
    return o;
}

} // namespace

ComerListReport::ComerListReport(QWidget* parent, const char* name, const char* title, const ComerListSource& source)
    : GroupedReport(parent, name, title, listOptions()), m_source(source)
{
    Frame2 = named(new QGroupBox(Frame1), "Frame2");
    placeTwips(Frame2, 6480, 840, 4320, 1425);
    m_filters = new QGridLayout(Frame2);
    m_filters->setContentsMargins(6, 4, 6, 4);
    chkRelieveStudent = makeCheck(Frame1, "chkRelieveStudent", "Relieve Student");
    placeTwips(chkRelieveStudent, 10875, 930, 2000, 400);
    chkCurrentPending = makeCheck(Frame1, "chkCurrentPending", "Current Pending");
    placeTwips(chkCurrentPending, 12900, 930, 2000, 400);
}

void ComerListReport::addFilter(const char* caption, QWidget* field)
{
    // Read once, before the label goes in; asked again afterwards, the count could have grown and
    // the field would land a row lower.
    const int row = m_filters->rowCount();
    m_filters->addWidget(new QLabel(QLatin1String(caption), Frame2), row, 0);
    m_filters->addWidget(field, row, 1);
}

// The text decides, not the index, since typed text can differ from the selected item. With id 3
// selected and the name of the item with id 7 typed, the result is {7, empty}; a text that matches
// no item goes back as a name without an id, and an empty text as no choice.
ComerMasterChoice ComerListReport::masterChoice(const QComboBox* combo)
{
    const QString text = combo->currentText();
    if (text.isEmpty())
        return {};
    int index = combo->currentIndex();
    if (index < 0 || combo->itemText(index) != text)
        index = combo->findText(text, Qt::MatchExactly);
    if (index >= 0)
        return {combo->itemData(index).toLongLong(), QString()};
    return {std::nullopt, text};
}

BoundSql ComerListReport::innerQuery(const QString& levelSql, const QVariantList& levelValues) const
{
    ComerListChoice choice;
    choice.relieved = chkRelieveStudent->isChecked();
    choice.currentPending = chkCurrentPending->isChecked();
    choice.today = QDate::currentDate();
    choice.masters = masterChoices();
    const QList<ReportField> fields = shownFields();
    const QStringList ticked = tickedAliases();
    const auto onlyFrom = [&](const QStringList& columns) {
        return std::all_of(fields.begin(), fields.end(),
                           [&](const ReportField& f) { return !ticked.contains(f.alias) || shownFrom(f, columns); });
    };
    // Picks the coarsest rows the ticked fields allow; unticked ones do not count. y.studentno and
    // y.classname alone give byStudent, a master's name added gives byMaster, and a column outside
    // both lists gives neither.
    choice.byStudent = onlyFrom(studentColumns());
    // the student's columns and the master's names: one row a student and master
    QStringList withNames = studentColumns();
    for (const QString& name : m_source.names)
        withNames << QStringLiteral("y.") + name;
    choice.byMaster = !choice.byStudent && onlyFrom(withNames);
    return enrolmentRows(sessionContext(), m_source, choice, levelSql, levelValues);
}

} // namespace vx::school
