#include "attendance/frmManualAttenance.h"

#include "attendance/ManualAttendance.h"
#include "attendance/ManualAttendanceReport.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/Sql.h"
#include "output/LevelFilterBar.h"
#include "output/PrintEntry.h"
#include "output/frmCRViewer.h"
#include "school/SessionContext.h"
#include "school/StudentSearch.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::attendance {

namespace {

QComboBox* freeCombo(QWidget* owner, const char* name)
{
    auto* c = named(new QComboBox(owner), name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setMaxLength(50);
    return c;
}

} // namespace

frmManualAttenance::frmManualAttenance(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmManualAttenance"));
    setWindowTitle(QStringLiteral("FrmManualAtteanence"));
    auto* levelHolder = new QWidget(this);
    levelHolder->setMinimumSize(twipsPx(5 * 2175 + 30), twipsPx(900));
    m_levels = new LevelFilterBar(levelHolder, false);
    txtStudentNo = makeEdit(this, "txtStudentNo");
    txtStudentName = makeEdit(this, "txtStudentName");
    txtStudentName->setReadOnly(true);
    lblClassDet = makeLabel(this, "lblClassDet", "");
    msfSearch = named(new Grid(this), "msfSearch");
    cboYearName = freeCombo(this, "cboYearName");
    cboSem = freeCombo(this, "cboSem");
    TxtWorkDays = makeEdit(this, "TxtWorkDays");
    TxtWorkDays->setMaxLength(20);
    Txtattendance = makeEdit(this, "Txtattendance");
    Txtattendance->setMaxLength(20);
    TxtPercentage = makeEdit(this, "TxtPercentage");
    TxtPercentage->setReadOnly(true);
    msfView = named(new Grid(this), "msfView");
    msfSearch->setMinimumSize(760, 260);
    msfView->setMinimumSize(760, 260);
    cmdSave = makeButton(this, "cmdSave", "&Save-F2");
    cmdCancel = makeButton(this, "cmdCancel", "&Clear-F3");
    cmdPrint = makeButton(this, "cmdPrint", "&Print-F5");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel-F11");
    cmdExit = makeButton(this, "cmdExit", "E&xit-F12");

    auto* form = new QGridLayout;
    form->addWidget(makeLabel(this, "lblStudentNo", "Student No"), 0, 0);
    form->addWidget(txtStudentNo, 0, 1);
    form->addWidget(makeLabel(this, "lblName", "Name"), 0, 2);
    form->addWidget(txtStudentName, 0, 3);
    form->addWidget(lblClassDet, 1, 0, 1, 4);
    const std::pair<const char*, QWidget*> boxes[] = {{"Year", cboYearName}, {"Semester", cboSem},
                                                     {"Total Hrs", TxtWorkDays}, {"Attend Hrs", Txtattendance},
                                                     {"Percentage", TxtPercentage}};
    auto* summary = new QHBoxLayout;
    for (const auto& [caption, box] : boxes) {
        summary->addWidget(new QLabel(QString::fromLatin1(caption), this));
        summary->addWidget(box, 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(levelHolder);
    layout->addLayout(form);
    layout->addLayout(summary);
    layout->addWidget(msfSearch, 1);
    layout->addWidget(msfView, 1);
    layout->addLayout(buttonRow({cmdSave, cmdCancel, cmdPrint, cmdExcel, cmdExit}));

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ClearForm(); }); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdPrint_Click(); }); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] {
        runShowingErrors([this] { ExportGridToExcel(msfView); });
        msfView->hide();
    });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(txtStudentNo, &QLineEdit::textEdited, this, [this] { runShowingErrors([this] { search(); }); });
    connect(TxtWorkDays, &QLineEdit::textChanged, this, [this] { recompute(); });
    connect(Txtattendance, &QLineEdit::textChanged, this, [this] { recompute(); });
    txtStudentNo->installEventFilter(this);
    msfSearch->view()->installEventFilter(this);
    msfView->view()->installEventFilter(this);
    bindKeys(this, {{Qt::Key_F2, cmdSave}, {Qt::Key_F3, cmdCancel}, {Qt::Key_F11, cmdExcel}, {Qt::Key_F12, cmdExit}});

    ApplyFormStyle(this);
    m_levels->loadCaptions();
    runShowingErrors([this] { ClearForm(); });
    m_levels->SetSearchOption();
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, txtStudentNo);
    handler->keepEnterKey(txtStudentNo);
    resize(1000, 640);
}

void frmManualAttenance::ClearForm()
{
    ClearFormControls(this);
    m_levels->fillCombos();
    m_studentNo = 0;
    lblClassDet->clear();
    QSqlQuery years = runQuery(QStringLiteral("select distinct StudyYearName from ManualAttendDetail order by 1"));
    FillComboFromRecordset(cboYearName, years, 0, -1);
    QSqlQuery sems = runQuery(QStringLiteral("select distinct Semester from ManualAttendDetail order by 1"));
    FillComboFromRecordset(cboSem, sems, 0, -1);
    cboYearName->setCurrentIndex(-1);
    cboSem->setCurrentIndex(-1);
    msfView->hide();
}

void frmManualAttenance::search()
{
    if (txtStudentNo->text().isEmpty()) {
        msfSearch->clear();
        msfSearch->setRows(2);
        msfSearch->setCols(1);
        return;
    }
    school::StudentSearchOptions o;
    o.studyYearId = school::workingYear();
    o.currentOnly = false;
    o.levelColumns = {LevelYear, LevelSemester, LevelDepartment, LevelClass, LevelSection};
    for (int level = LevelYear; level <= LevelSection; ++level)
        o.levelNames[level - 1] = m_levels->chosen(level);
    const BoundSql sql = school::studentSearchSql(txtStudentNo->text(), o);
    if (FillGridFromSql(msfSearch, sql.sql, sql.values, 450, -1, 14500, false))
        msfSearch->show();
}

void frmManualAttenance::recompute()
{
    TxtPercentage->setText(manualPercentage(TxtWorkDays->text(), Txtattendance->text()));
}

bool frmManualAttenance::lookUpStudent()
{
    bool ok = false;
    const qint64 no = txtStudentNo->text().trimmed().toLongLong(&ok);
    const QString name = ok ? manualSummaryStudent(school::sessionContext(), no) : QString();
    if (name.isEmpty()) {
        m_studentNo = 0;
        msgInfo(QStringLiteral("Please Select Valid Student No"));
        return false;
    }
    m_studentNo = no;
    txtStudentName->setText(name);
    QVariantList v{no, school::workingYear()};
    const QString levelsText = queryValue(gConn(),
                                          QStringLiteral("select concat_ws(' ', 'CLASS:' || %1, 'SECTION:' || %2) "
                                                         "from StudentEduDet as e where e.StudentNo = ? "
                                                         "and e.Studyyearid = ? order by e.StRefNo desc limit 1")
                                              .arg(levelNameByIdSql(QStringLiteral("e.ClassID")),
                                                   levelNameByIdSql(QStringLiteral("e.SectionID"))),
                                          v)
                                   .toString();
    lblClassDet->setText(levelsText);
    cboSem->setFocus();
    return true;
}

bool frmManualAttenance::cmdSave_Click()
{
    ManualSummary s;
    s.studentNo = txtStudentNo->text().trimmed().toLongLong() == m_studentNo ? m_studentNo : 0;
    s.yearName = cboYearName->currentText();
    s.semester = cboSem->currentText();
    s.total = TxtWorkDays->text();
    s.attended = Txtattendance->text();
    if (!OpenConnection())
        return false;
    if (!runShowingErrors([&] { saveManualSummary(school::sessionContext(), s); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    runShowingErrors([this] { ClearForm(); });
    txtStudentNo->setFocus();
    return true;
}

void frmManualAttenance::cmdPrint_Click()
{
    msfSearch->hide();
    FillGridFromSql(msfView,
                    QStringLiteral("select se.StudentNo as \"#key\", se.StudentNo as \"StudentNo\", se.StudentName as \"StudentName\", "
                                   "se.RegNo as \"RegNo\", se.ClassDet as \"ClassDet\", ma.StudyYearName as \"StudyYearName\", "
                                   "ma.Semester as \"Semester\", ma.WorkingDays as \"WorkingDays\", "
                                   "ma.Attendance as \"Attendance\", ma.Percentage as \"Percentage\" "
                                   "from ManualAttendDetail as ma join StudentDetail as se on se.StudentNo = ma.StudentNo "
                                   "where ma.Studyyearid = ? order by ma.StudentNo"),
                    {school::workingYear()}, 350, -1, 14500, false);
    msfView->show();
    msfView->view()->setFocus();
}

bool frmManualAttenance::printCurrent()
{
    if (!gCanPrint)
        return false;
    const QVariant key = msfView->rowKey(msfView->row());
    if (!key.isValid())
        return false;
    buildManualAttendanceReport(key.toLongLong());
    gReportFile = QStringLiteral("CrvManualAttendance.rpt");
    frmCRViewer::ShowReportViewer();
    return true;
}

bool frmManualAttenance::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (watched == txtStudentNo && enter) {
            runShowingErrors([this] { lookUpStudent(); });
            return true;
        }
        if (watched == txtStudentNo && key == Qt::Key_Down && msfSearch->cols() >= 2) {
            msfSearch->view()->setFocus();
            return true;
        }
        if (watched == msfSearch->view() && enter) {
            const int r = msfSearch->row();
            if (r >= 1 && r < msfSearch->rows() && !msfSearch->textMatrix(r, 0).isEmpty()) {
                txtStudentNo->setText(msfSearch->textMatrix(r, 0));
                txtStudentName->setText(msfSearch->textMatrix(r, 1));
                txtStudentNo->setFocus();
            }
            return true;
        }
        if (watched == msfView->view() && key == Qt::Key_P) {
            runShowingErrors([this] { printCurrent(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::attendance
