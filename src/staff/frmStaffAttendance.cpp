#include "staff/frmStaffAttendance.h"

#include "school/SessionContext.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridUtils.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vx::staff {

namespace {

QColor markColor(const QString& mark)
{
    if (mark == QLatin1String("A"))
        return QColor(255, 0, 0);
    if (mark == QLatin1String("L"))
        return QColor(0, 255, 0);
    return QColor(255, 255, 255);
}

} // namespace

frmStaffAttendance::frmStaffAttendance(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStaffAttendance"));
    setWindowTitle(QStringLiteral("Staff Attendance Entry"));
    SSTStaffAttendance = named(new QTabWidget(this), "SSTStaffAttendance");
    auto* entry = new QWidget(SSTStaffAttendance);
    dtpAttDate = makeDate(entry, "dtpAttDate");
    cboOrderBy = named(new QComboBox(entry), "cboOrderBy");
    cboOrderBy->addItems({QStringLiteral("Staffid"), QStringLiteral("StaffName")});
    cmdView = makeButton(entry, "cmdView", "&View");
    msfEntry = named(new Grid(entry), "msfEntry");
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Date"), entry));
    top->addWidget(dtpAttDate);
    top->addWidget(new QLabel(QStringLiteral("Order by "), entry));
    top->addWidget(cboOrderBy);
    top->addWidget(cmdView);
    top->addStretch(1);
    auto* entryBox = new QVBoxLayout(entry);
    entryBox->addLayout(top);
    entryBox->addWidget(msfEntry, 1);
    SSTStaffAttendance->addTab(entry, QStringLiteral("Attendance Entry"));

    cmdSave = makeButton(this, "cmdSave", "&Save");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmdSave, cmdCancel, cmdPrint, cmdExcel, cmdExit})
        buttons->addWidget(b);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(SSTStaffAttendance, 1);
    outer->addLayout(buttons);

    connect(cmdView, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdView_Click(); }); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        runShowingErrors([this] { ClearForm(); });
        dtpAttDate->setFocus();
    });
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        runShowingErrors([this] {
            ShowPrintDialog(msfEntry, true, true, QString(), QStringLiteral("Arial"), QString(), QStringLiteral("Arial"),
                            QString(), QStringLiteral("Arial"), 100);
        });
    });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ExportGridToExcel(msfEntry); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    connect(msfEntry->view(), &QTableView::clicked, this, [this] { SetPersentAbsent(); });
    msfEntry->view()->installEventFilter(this);

    ApplyFormStyle(this);
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, SSTStaffAttendance);
    handler->keepEnterKey(msfEntry->view());
    resize(900, 640);
    runShowingErrors([this] { ClearForm(); });
}

void frmStaffAttendance::ClearForm()
{
    dtpAttDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpAttDate->setDate(QDate::currentDate());
    msfEntry->clear();
    msfEntry->setRows(1);
    msfEntry->setCols(1);
    m_viewed = QDate();
}

void frmStaffAttendance::cmdView_Click()
{
    const QDate day = dtpAttDate->date();
    const QList<StaffDayMarks> marks =
        loadStaffAttendance(gConn(), school::sessionContext(), day, cboOrderBy->currentIndex() == 1);
    GridUpdate update(msfEntry);
    msfEntry->clear();
    msfEntry->setCols(6);
    msfEntry->setRows(int(marks.size()) + 1);
    const char* captions[] = {"SNo", "StaffID", "StaffName", "Dept", "FN", "AN"};
    const int widths[] = {500, 800, 3000, 2500, 600, 600};
    for (int c = 0; c < 6; ++c) {
        msfEntry->setTextMatrix(0, c, QString::fromLatin1(captions[c]));
        msfEntry->setColWidth(c, widths[c]);
    }
    int r = 1;
    for (const StaffDayMarks& m : marks) {
        msfEntry->setRowCells(r, {QString::number(r), QString::number(m.staffId), m.name, m.department, m.fn, m.an},
                              {QVariant(), m.staffId, QVariant(), QVariant(), QVariant(), QVariant()});
        msfEntry->setRowKey(r, m.staffId);
        msfEntry->setRowHeight(r, 400);
        msfEntry->setCellBackColor(r, kFnCol, markColor(m.fn));
        msfEntry->setCellBackColor(r, kAnCol, markColor(m.an));
        ++r;
    }
    m_viewed = day;
    if (msfEntry->rows() > 1)
        msfEntry->setCurrentCell(1, kAnCol);
    msfEntry->view()->setFocus();
}

bool frmStaffAttendance::cmdSave_Click()
{
    QList<StaffDayMarks> marks;
    for (int r = 1; r < msfEntry->rows(); ++r) {
        if (!msfEntry->rowKey(r).isValid())
            continue;
        StaffDayMarks m;
        m.staffId = msfEntry->rowKey(r).toLongLong();
        m.fn = msfEntry->textMatrix(r, kFnCol);
        m.an = msfEntry->textMatrix(r, kAnCol);
        marks.append(m);
    }
    const QDate day = m_viewed.isValid() ? m_viewed : dtpAttDate->date();
    if (!runShowingErrors([&] {
            if (marks.isEmpty())
                throw DbError(QString::fromLatin1(kNothingToSave));
        })
        || !OpenConnection()
        || !runShowingErrors([&] { saveStaffAttendance(gConn(), school::sessionContext(), day, marks); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    ClearForm();
    dtpAttDate->setFocus();
    return true;
}

void frmStaffAttendance::setMark(int row, int col, const QString& mark)
{
    msfEntry->setTextMatrix(row, col, mark);
    msfEntry->setCellBackColor(row, col, markColor(mark));
}

void frmStaffAttendance::SetPersentAbsent()
{
    const int row = msfEntry->row();
    const int col = msfEntry->col();
    if (row < 1 || (col != kFnCol && col != kAnCol) || !msfEntry->rowKey(row).isValid())
        return;
    setMark(row, col, nextMark(msfEntry->textMatrix(row, col)));
}

bool frmStaffAttendance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == msfEntry->view() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int row = msfEntry->row();
        const int col = msfEntry->col();
        const bool markCell = row >= 1 && (col == kFnCol || col == kAnCol) && msfEntry->rowKey(row).isValid();
        if (key == Qt::Key_Space) {
            SetPersentAbsent();
            return true;
        }
        if (key == Qt::Key_A || key == Qt::Key_L || key == Qt::Key_P) {
            if (markCell)
                setMark(row, col, key == Qt::Key_A ? QStringLiteral("A") : key == Qt::Key_L ? QStringLiteral("L")
                                                                                           : QStringLiteral("P"));
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmdSave->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::staff
