/*
 * Builds a two-tab window for entering exam names and sub exam names over one list. The tab number
 * drives all of it: saveTab picks the kind of name and the text box to save from, tabField gives
 * the box belonging to the tab, and tabList gives the query behind the list. Each of the three
 * tests for TabSubExam and treats other values as the exam tab.
 */
#include "exams/frmExammaster.h"

#include "exams/ExamNames.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabWidget>
#include "db/Connection.h"

namespace vx::exams {

frmExammaster::frmExammaster(QWidget* parent)
    : TabbedMasterWindow(parent, "frmExammaster", "Examination Entry", "sstExam")
{
    sstExam = tabStrip();
    auto* examTab = new QWidget;
    auto* examForm = new QFormLayout(examTab);
    txtExamName = makeEdit(examTab, "txtExamName");
    txtExamName->setMaxLength(50);
    examForm->addRow(makeLabel(examTab, "lblExamName", "Exam Name"), txtExamName);
    auto* subTab = new QWidget;
    auto* subForm = new QFormLayout(subTab);
    txtSubExam = makeEdit(subTab, "txtSubExam");
    txtSubExam->setMaxLength(50);
    subForm->addRow(makeLabel(subTab, "lblSubExam", "Name"), txtSubExam);
    // Added in the order of the Tab enum (TabExam 0, TabSubExam 1), so a tab's index equals the
    // value that saveTab, tabField and tabList compare with.
    sstExam->addTab(examTab, QStringLiteral("Exam"));
    sstExam->addTab(subTab, QStringLiteral("Subject Term"));

    QHBoxLayout* buttons = addTabsListAndButtons({{MasterButton::Save, "Save"},
                                                  {MasterButton::Cancel, "&Cancel"},
                                                  {MasterButton::Print, "&Print"},
                                                  {MasterButton::Excel, "&Excel"},
                                                  {MasterButton::Exit, "E&xit"}});
    // The stretch goes in front of the buttons and takes the spare width, which keeps them at the
    // right.
    buttons->insertStretch(0, 1);
    finishTabbedLoad({txtExamName, txtSubExam}, {620, 480});
}

void frmExammaster::ClearForm()
{
    ClearFormControls(this);
    ViewGrid();
}

void frmExammaster::saveTab(int tab)
{
    if (tab == TabSubExam)
        saveExamName(gConn(), school::sessionContext(), ExamNameKind::SubExam, txtSubExam->text());
    else
        saveExamName(gConn(), school::sessionContext(), ExamNameKind::Exam, txtExamName->text());
}

QWidget* frmExammaster::tabField(int tab) const
{
    return tab == TabSubExam ? txtSubExam : txtExamName;
}

TabList frmExammaster::tabList(int tab) const
{
    // Neither query has placeholders, so the second member, the bound values, stays empty.
    if (tab == TabSubExam)
        return {QStringLiteral("select subExamid as \"subExamID\", subExamName as \"SubExamName\" from subExamMaster "
                               "order by subExamid"),
                {}};
    return {QStringLiteral("select Examid as \"ExamID\", ExamName as \"ExamName\" from ExamMaster order by Examid"), {}};
}

} // namespace vx::exams
