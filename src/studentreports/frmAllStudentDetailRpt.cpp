/*
 * Shows the student list as a grouped report with optional photos, a birthday filter, saved
 * layouts and SMS sending. The constructor hands the fields, row key and tie-break to
 * GroupedReport before ending the load, and the class supplies the query, order, heading and photo
 * handling. A saved layout holds column captions and up to two sort keys; double-clicking its name
 * restores both and runs the report again. lstView gives the photo and SMS items special treatment
 * by position, first and last, so its order matters to the saving code.
 */
#include "studentreports/frmAllStudentDetailRpt.h"
#include "studentreports/AllStudentDetail.h"
#include "core/StudentPhoto.h"
#include "db/Levels.h"
#include "output/LevelFilterBar.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/ContactListSms.h"
#include "db/Connection.h"
#include "ui/Grid.h"
#include "ui/Messages.h"
#include "ui/Session.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>

namespace vx::studentreports {

namespace {

constexpr int kPhotoSize = 2000; // twips

QList<ReportField> reportFields(const QList<StudentField>& fields)
{
    QList<ReportField> out;
    for (const StudentField& f : fields)
        out.append({QLatin1String(f.caption), QLatin1String(f.alias)});
    return out;
}

GroupedReport::Options allStudentOptions()
{
    GroupedReport::Options o;
    o.runningNumbers = true;
    o.spaceKey = true;
    o.fieldListWidth = 5400;
    return o;
}

} // namespace

frmAllStudentDetailRpt::frmAllStudentDetailRpt(QWidget* parent)
    : GroupedReport(parent, "frmAllStudentDetailRpt", "All Student Detail Report", allStudentOptions())
{
    addBirthdayRange("Date of Birth  - Check", chkDOB, dtpFromDate, DtpToDate);
    lstRptName = named(new QListWidget(Frame1), "lstRptName");
    placeTwips(lstRptName, 8040, 885, 2760, 960);
    cmdDefault = makeButton(Frame1, "cmdDefault", "Add Default");
    placeTwips(cmdDefault, 8040, 1875, 2760, 390);
    addSmsFrame(fraSMS, txtSMS, cmdSMSSend);
    connect(cmdSMSSend, &QPushButton::clicked, this, &frmAllStudentDetailRpt::cmdSMSSend_Click);
    m_sms = std::make_unique<ContactListSms>(msfView, lstView);

    connect(cmdDefault, &QPushButton::clicked, this, &frmAllStudentDetailRpt::cmdDefault_Click);
    connect(lstRptName, &QListWidget::itemDoubleClicked, this, &frmAllStudentDetailRpt::lstRptName_DblClick);
    // Key presses in the name list pass through eventFilter first, which is how Delete removes a
    // saved layout.
    lstRptName->installEventFilter(this);

    setFields(reportFields(studentFieldsBeforeLevels()), QStringLiteral("StudentName"),
              reportFields(studentFieldsAfterLevels()));
    setRowKey(QStringLiteral("StudentNo"));
    setTieBreak(QStringLiteral("StudentName"));
    finishLoad();
    LoadDefaultRpt();
}

// Made afresh for each call, so the connection and the logging setting are those in force at the
// time of use.
SavedReportLayouts frmAllStudentDetailRpt::layouts() const
{
    return SavedReportLayouts(gConn(), QStringLiteral("AllStudentDetail"), school::sessionContext().logStatements);
}

void frmAllStudentDetailRpt::LoadDefaultRpt()
{
    runShowingErrors([&] {
        // Cleared before the names are read, so the list stays empty if reading them fails.
        lstRptName->clear();
        lstRptName->addItems(layouts().names());
    });
}

void frmAllStudentDetailRpt::cmdDefault_Click()
{
    const QString name = askText(QStringLiteral("Enter the Report Name"), QStringLiteral("Default Report"));
    runShowingErrors([&] {
        // the list's range without the photo and SMS items; then those two as they are ticked
        const int n = lstView->count();
        const auto ticked = [&](int i) { return lstView->item(i)->checkState() == Qt::Checked; };
        ReportLayout layout;
        layout.name = name;
        for (int i = 1; i < n - 1; ++i)
            if (ticked(i))
                layout.columns << lstView->item(i)->text();
        // Tested before the photo and SMS items are added, so these do not count as columns. With
        // just the photo ticked, the layout is saved as StudentName, Student Photo, PhotoPath.
        if (layout.columns.isEmpty())
            layout.columns << QStringLiteral("StudentName");
        if (ticked(0))
            layout.columns << QStringLiteral("Student Photo") << QStringLiteral("PhotoPath");
        if (ticked(n - 1))
            layout.columns << QStringLiteral("SendSMS");
        // The two lists run in parallel: entry 0 of both describes the first sort key and entry 1
        // the second. A key that is not set keeps the default value in the layout.
        const QStringList keys = sortKeyCaptions();
        const QList<int> columns = sortKeyColumns();
        if (!keys.isEmpty())
            layout.first = {keys[0], columns[0]};
        if (keys.size() > 1)
            layout.second = {keys[1], columns[1]};
        if (layouts().save(layout))
            LoadDefaultRpt();
    });
}

void frmAllStudentDetailRpt::lstRptName_DblClick()
{
    QListWidgetItem* item = lstRptName->currentItem();
    if (!item)
        return;
    // Stays empty if loading fails or yields no layout; the ticks and sort keys on screen are then
    // left as they were.
    std::optional<ReportLayout> layout;
    if (!runShowingErrors([&] { layout = layouts().load(item->text()); }) || !layout)
        return;
    // The ticks and sort keys are put in place before QryGen, so that the report is built from the
    // loaded layout.
    tickFields(layout->columns);
    setSortKeys({layout->first.name, layout->second.name});
    QryGen();
}

void frmAllStudentDetailRpt::lstRptName_KeyDown(int key)
{
    QListWidgetItem* item = lstRptName->currentItem();
    if (key != Qt::Key_Delete || !item)
        return;
    // Copied out of the item, because LoadDefaultRpt clears the list and that destroys its items.
    const QString name = item->text();
    if (runDelete([&] { layouts().remove(name); }))
        LoadDefaultRpt();
}

bool frmAllStudentDetailRpt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstRptName && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        lstRptName_KeyDown(Qt::Key_Delete);
        // Delete is consumed here even when no name is selected; other events go on to the base
        // class.
        return true;
    }
    return GroupedReport::eventFilter(watched, event);
}

// Defined here, where ContactListSms is a complete type, as the unique_ptr member needs for its
// deletion.
frmAllStudentDetailRpt::~frmAllStudentDetailRpt() = default;

void frmAllStudentDetailRpt::clearMember()
{
    dtpFromDate->setDate(QDate::currentDate());
    DtpToDate->setDate(QDate::currentDate());
}

BoundSql frmAllStudentDetailRpt::innerQuery(const QString& levelSql, const QVariantList& levelValues) const
{
    // Left empty unless the box is ticked, so the two dates have no effect on the rows by
    // themselves.
    std::optional<BirthdayRange> birthdays;
    if (chkDOB->isChecked())
        birthdays = BirthdayRange{dtpFromDate->date(), DtpToDate->date()};
    return allStudentRows(levelSql, levelValues, school::sessionContext().studyYearId, birthdays);
}

QString frmAllStudentDetailRpt::listOrder(const QStringList& tickedAliases) const
{
    return allStudentOrder(chkDOB->isChecked(), tickedAliases.contains(QLatin1String("StudentName")));
}

QString frmAllStudentDetailRpt::heading() const
{
    // Indexed by level less one, so levels must lie between 1 and 5. Level 4 named LKG and level 5
    // named A give "Student Detail  CLASS : LKG SECTION : A".
    static const char* const words[] = {" YEAR : ", " SEMESTER : ", " DEPARTMENT : ", " CLASS : ", " SECTION : "};
    QString h = QStringLiteral("Student Detail ");
    for (const LevelChoice& c : levels->choices())
        h += QLatin1String(words[c.level - 1]) + c.name;
    return h;
}

void frmAllStudentDetailRpt::adjustTicks()
{
    // photos are found by student number
    if (lstView->count() > 2 && lstView->item(0)->checkState() == Qt::Checked)
        lstView->item(2)->setCheckState(Qt::Checked);
}

void frmAllStudentDetailRpt::afterFill()
{
    // Negative when the list has no photo column, in which case there is nothing to load.
    const int photoCol = fieldColumn(QStringLiteral("StudentPhoto"));
    if (photoCol < 0)
        return;
    bool any = false;
    for (int r = 1; r < msfView->rows(); ++r) {
        // a row of the previous list may have held a picture
        msfView->setCellPicture(r, photoCol, QPixmap());
        // An empty or non-numeric key converts to 0, so such rows are skipped along with merged
        // ones. Their old picture has already been cleared above.
        const qint64 no = msfView->rowKey(r).toLongLong();
        if (no == 0 || msfView->mergeRow(r))
            continue;
        QFile file(studentPhotoPath(no));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QPixmap picture;
        // the format comes from the bytes, whatever the file's name says
        if (!picture.loadFromData(file.readAll()))
            continue;
        // Reached only once a picture has loaded, so rows with a missing or unreadable file keep
        // their normal height.
        msfView->setRowHeight(r, kPhotoSize);
        msfView->setCellPicture(r, photoCol, picture);
        any = true;
    }
    // The column is widened only if at least one photo was loaded.
    if (any)
        msfView->setColWidth(photoCol, kPhotoSize);
}

void frmAllStudentDetailRpt::spaceKeyDown()
{
    m_sms->toggleFlag();
}

void frmAllStudentDetailRpt::cmdSMSSend_Click()
{
    // A field not shown has a negative column, so the larger value picks the one that is shown: 7
    // and -1 give 7. With both shown, the one further right is used, so 7 and 8 give 8. With
    // neither, the value passed on is negative.
    const int recipient = qMax(fieldColumn(QStringLiteral("ContactNo1")), fieldColumn(QStringLiteral("ContactNo2")));
    m_sms->send(txtSMS->text(), recipient, fieldColumn(QStringLiteral("SendSMS")));
}

} // namespace vx::studentreports
