/*
 * Lays out the filter tabs and layout list of a grouped report and turns their state into the
 * statement query the report is built over. The constructor hands fields and values to
 * GroupedReport; beforeBuild refuses an empty choice of kinds and renews the value columns, and
 * innerQuery supplies the lines as y, cut to the columns the report reads. lstView holds the
 * fields first and the amounts at its end, so several methods tell the two apart by row index. A
 * saved layout is replayed through the same ticks, sort keys and build.
 */
#include "txnreports/frmAllTransactionReport.h"
#include "db/RowFragments.h"

#include "core/Globals.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/SavedReportLayouts.h"
#include "db/Sql.h"
#include "output/LevelFilterBar.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/Grid.h"
#include "ui/InputBox.h"
#include "ui/Lookups.h"
#include "ui/Session.h"
#include "ui/TickList.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

namespace vx::txnreports {

namespace {
const QString kForm = QStringLiteral("AllTransaction");
const QString kHeadingDate = QStringLiteral("dd-MM-yyyy");
// Each name is a caption in lstView and, in lower case, the column of y that setAmountColumns
// sums. A new entry therefore needs a column of that name in the statement's lines.
const QStringList kAmounts{QStringLiteral("Fees"), QStringLiteral("Fine"), QStringLiteral("Discount")};

GroupedReport::Options transactionOptions()
{
    GroupedReport::Options o;
    o.runningNumbers = true;
    return o;
}

QListWidget* tickList(QWidget* owner, const char* name)
{
    auto* list = named(new QListWidget(owner), name);
    makeTickable(list);
    return list;
}

// A new object per call, so each use takes the connection and gNetSave as they are at that moment.
SavedReportLayouts layouts()
{
    return SavedReportLayouts(gConn(), kForm, gNetSave);
}
} // namespace

frmAllTransactionReport::frmAllTransactionReport(QWidget* parent)
    : GroupedReport(parent, "frmAllTransactionReport", "All Transaction Report", transactionOptions())
{
    ssSearch = named(new QTabWidget(Frame1), "ssSearch");
    placeTwips(ssSearch, 15, 15, 9600, 2550);
    auto* dateTab = new QWidget;
    lstDetail = tickList(dateTab, "lstDetail");
    placeTwips(lstDetail, 60, 60, 3600, 1900);
    chkStudyYear = makeCheck(dateTab, "chkStudyYear", "Current Year");
    placeTwips(chkStudyYear, 3780, 60, 2400, 330);
    chkEntryOrder = makeCheck(dateTab, "chkEntryOrder", "Order by Entry Order");
    placeTwips(chkEntryOrder, 3780, 420, 2900, 330);
    placeTwips(makeLabel(dateTab, "lblFromDate", "From Date "), 3780, 900, 1300, 300);
    dtpFromDate = makeDate(dateTab, "dtpFromDate");
    placeTwips(dtpFromDate, 5100, 870, 1800, 345);
    placeTwips(makeLabel(dateTab, "lblToDate", "To Date"), 3780, 1350, 1300, 300);
    dtpToDate = makeDate(dateTab, "dtpToDate");
    placeTwips(dtpToDate, 5100, 1320, 1800, 345);
    ssSearch->addTab(dateTab, QStringLiteral("Datewise Search"));

    auto* billTab = new QWidget;
    placeTwips(makeLabel(billTab, "lblFeesBill", "Fees Bill"), 60, 30, 3000, 280);
    LstFeesBill = tickList(billTab, "LstFeesBill");
    placeTwips(LstFeesBill, 60, 330, 3050, 1650);
    placeTwips(makeLabel(billTab, "lblTerm", "Term"), 3180, 30, 3000, 280);
    LstTerm = tickList(billTab, "LstTerm");
    placeTwips(LstTerm, 3180, 330, 3050, 1650);
    placeTwips(makeLabel(billTab, "lblFeesName", " Fees"), 6300, 30, 3000, 280);
    lstFeesName = tickList(billTab, "lstFeesName");
    placeTwips(lstFeesName, 6300, 330, 3050, 1650);
    ssSearch->addTab(billTab, QStringLiteral("FeeBillwise Search"));

    auto* classTab = new QWidget;
    auto* lblClass = makeLabel(classTab, "lblClass", "Class");
    placeTwips(lblClass, 60, 30, 3000, 280);
    lstClass = tickList(classTab, "lstClass");
    placeTwips(lstClass, 60, 330, 3050, 1650);
    auto* lblSection = makeLabel(classTab, "lblSection", "Section");
    placeTwips(lblSection, 3180, 30, 3000, 280);
    LstSection = tickList(classTab, "LstSection");
    placeTwips(LstSection, 3180, 330, 3050, 1650);
    placeTwips(makeLabel(classTab, "lblStudentName", "Student Name"), 6300, 30, 3000, 280);
    lstStudentName = tickList(classTab, "lstStudentName");
    placeTwips(lstStudentName, 6300, 330, 3050, 1650);
    // The students are read when the list takes the focus, not at start, so they follow the
    // classes and sections ticked by then.
    lstStudentName->installEventFilter(this);
    ssSearch->addTab(classTab, QStringLiteral("Classwise Search"));

    cmdDefault = makeButton(Frame1, "cmdDefault", "Add Default");
    placeTwips(cmdDefault, 9750, 60, 1800, 400);
    lstRptName = named(new QListWidget(Frame1), "lstRptName");
    placeTwips(lstRptName, 9750, 510, 5450, 2055);
    // Needed for the Delete key, which eventFilter takes as the wish to remove the current layout.
    lstRptName->installEventFilter(this);

    placeTwips(lstView, 15, 2640, 10800, 1260);
    int left = 10875;
    for (QPushButton* b : {cmdView, cmdPrint, cmdExcel, cmdExit}) {
        placeTwips(b, left, 2900, 1000, 800);
        left += 1080;
    }
    placeTwips(msfView, 30, 3960, 15165, 5600);

    // BillDate is shown as text but grouped on y.trandate, and BillNo is grouped on y.billkey as
    // well, because memberOrder sorts by these columns and a grouped query can only order by what
    // it groups on. StudentNo sorts as a number where it has 1 to 18 digits, which fits a bigint,
    // so 9 comes before 10; any other value gives null there, which PostgreSQL puts last, and is
    // then sorted as text.
    setFields({{QStringLiteral("Detail"), QStringLiteral("Detail")},
               {QStringLiteral("FeesBill"), QStringLiteral("FeesBill")},
               // a text receipt number sorts after the numbers
               {QStringLiteral("BillNo"), QStringLiteral("BillNo"), QStringLiteral("y.billno"),
                QStringLiteral("y.billkey, y.billno")},
               {QStringLiteral("BillDate"), QStringLiteral("BillDate"),
                QStringLiteral("to_char(y.trandate, 'DD/MM/YYYY')"), QStringLiteral("y.trandate")},
               {QStringLiteral("StudentNo"), QStringLiteral("StudentNo"), QStringLiteral("y.studentno"),
                QStringLiteral("y.studentno"),
                QStringLiteral("(case when y.studentno ~ '^[0-9]{1,18}$' then cast(y.studentno as bigint) end), "
                               "y.studentno")},
               {QStringLiteral("AdmnNo"), QStringLiteral("AdmnNo")},
               {QStringLiteral("RegNo"), QStringLiteral("RegNo")},
               {QStringLiteral("StudentName"), QStringLiteral("StudentName")},
               {QStringLiteral("FeesTerm"), QStringLiteral("FeesTerm")},
               {QStringLiteral("FeesName"), QStringLiteral("FeesName")}},
              QStringLiteral("StudentName"));
    // Income alone is the start; setAmountColumns puts the ticked amounts before it.
    setValues({{QStringLiteral("Income"), QStringLiteral("cast(sum(y.income) as numeric(15,2))")}});
    connect(cmdDefault, &QPushButton::clicked, this, &frmAllTransactionReport::cmdDefault_Click);
    connect(lstRptName, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { applyLayout(item->text()); });
    finishLoad();
    // The tab takes over the captions of the level filters, which can differ from the plain words
    // its labels were made with.
    lblClass->setText(levels->label(LevelClass)->text());
    lblSection->setText(levels->label(LevelSection)->text());
    // classes and sections are chosen on their tab
    for (int level = LevelYear; level <= LevelSection; ++level)
        levels->frame(level)->hide();
}

// Sets the start state: both dates today, the amounts unticked, every kind ticked. The amounts are
// appended to lstView, which is not cleared here, so it must hold just the fields at this point;
// chosenAmounts counts on the amounts being its last rows.
void frmAllTransactionReport::clearMember()
{
    dtpFromDate->setDate(QDate::currentDate());
    dtpToDate->setDate(QDate::currentDate());
    for (const QString& amount : kAmounts) {
        auto* item = new QListWidgetItem(amount, lstView);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    lstDetail->clear();
    for (const TransactionKind& k : transactionKinds()) {
        auto* item = new QListWidgetItem(QLatin1String(k.caption), lstDetail);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
        // The kind travels with its entry as an int, and filters() casts it back; the caption is
        // for display only.
        item->setData(Qt::UserRole, int(k.kind));
    }
    lstDetail->setCurrentRow(0);
    fillTickList(LstFeesBill, QStringLiteral("select FeesBillsName, FeesBillsID from FeesBills order by FeesBillsID"), {},
                 0, 1);
    fillTickList(LstTerm, QStringLiteral("select FeesTermName, FeesTermID from FeesTermMaster order by FeesTermID"), {},
                 0, 1);
    fillTickList(lstFeesName, QStringLiteral("select FeesName, FeesID from FeesMaster order by FeesID"), {}, 0, 1);
    // Classes and sections share one table and are told apart by the level bound to StGroupid.
    fillTickList(lstClass,
                 QStringLiteral("select StGroupDetName, StGroupDetid from StGroupDet where StGroupid = ? order by StGroupDetid"),
                 {int(LevelClass)}, 0, 1);
    fillTickList(LstSection,
                 QStringLiteral("select StGroupDetName, StGroupDetid from StGroupDet where StGroupid = ? order by StGroupDetid"),
                 {int(LevelSection)}, 0, 1);
    loadLayouts();
}

void frmAllTransactionReport::loadLayouts()
{
    lstRptName->clear();
    lstRptName->addItems(layouts().names());
}

void frmAllTransactionReport::refillStudents()
{
    runShowingErrors([&] {
        // The ticks are read before fillTickList replaces the entries. A student who is no longer
        // listed under the new classes and sections loses the tick.
        const QList<qint64> kept = tickedIds(lstStudentName);
        const QList<qint64> classes = tickedIds(lstClass);
        const QList<qint64> sections = tickedIds(LstSection);
        QString sql = QStringLiteral(
            "select e.StudentName, e.StudentNo from StudentEduDet e join StudentDetail sd on sd.StudentNo = e.StudentNo "
            "where e.Studyyearid = ? and ") + activeRow("e");
        QVariantList values{school::workingYear()};
        // No tick means no restriction. The clause has to be left out then, since "= any" over an
        // empty array matches no row. The ids go in as one array value, so the SQL has one
        // placeholder however many are ticked.
        if (!classes.isEmpty()) {
            sql += QStringLiteral(" and e.ClassID = any(cast(? as bigint[]))");
            values << idArray(classes);
        }
        if (!sections.isEmpty()) {
            sql += QStringLiteral(" and e.SectionID = any(cast(? as bigint[]))");
            values << idArray(sections);
        }
        sql += QStringLiteral(" order by e.StudentName, e.StudentNo");
        fillTickList(lstStudentName, sql, values, 0, 1);
        for (int i = 0; i < lstStudentName->count(); ++i)
            if (kept.contains(lstStudentName->item(i)->data(Qt::UserRole).toLongLong()))
                lstStudentName->item(i)->setCheckState(Qt::Checked);
    });
}

QString frmAllTransactionReport::tcFeeName() const
{
    return GetAccessSetting(QStringLiteral("TCFEENAME"), QStringLiteral("TC FEE"));
}

// Reads the controls anew on each call, so beforeBuild and innerQuery each see the choices of that
// moment. An empty id list stands for nothing ticked, and studyYearId is filled in whether or not
// chkStudyYear is checked.
TransactionFilters frmAllTransactionReport::filters() const
{
    TransactionFilters f;
    for (int i = 0; i < lstDetail->count(); ++i)
        if (lstDetail->item(i)->checkState() == Qt::Checked)
            f.kinds << school::ReceiptKind(lstDetail->item(i)->data(Qt::UserRole).toInt());
    f.from = dtpFromDate->date();
    f.to = dtpToDate->date();
    f.currentYear = chkStudyYear->isChecked();
    f.studyYearId = school::workingYear();
    f.books = tickedIds(LstFeesBill);
    f.terms = tickedIds(LstTerm);
    f.fees = tickedIds(lstFeesName);
    f.classes = tickedIds(lstClass);
    f.sections = tickedIds(LstSection);
    f.students = tickedIds(lstStudentName);
    f.tcFeeName = tcFeeName();
    f.allowed = school::sessionBookFeeFilter();
    return f;
}

// Name and place must both fit: the amounts are the last three rows of lstView, so a field further
// up that happens to be captioned "Fine" is not taken for the amount. With 15 rows, only rows 12
// to 14 qualify.
QStringList frmAllTransactionReport::chosenAmounts() const
{
    QStringList out;
    for (int i = 0; i < lstView->count(); ++i)
        if (kAmounts.contains(lstView->item(i)->text()) && lstView->item(i)->checkState() == Qt::Checked
            && i >= lstView->count() - int(kAmounts.size()))
            out << lstView->item(i)->text();
    return out;
}

// Tests the kinds that remain after the book filter, not the bare ticks, so ticked kinds which
// that filter rules out also end in the message. The throw comes before the value columns are
// touched.
void frmAllTransactionReport::beforeBuild()
{
    if (activeKinds(filters()).isEmpty())
        throw DbError(QStringLiteral("Select at least one kind"));
    setAmountColumns();
}

// setValues gets the whole set each time, so Income has to be added again and comes last. With
// only Fine ticked the values are sum(y.fine) and sum(y.income). The amount's name becomes part of
// the SQL text, which is possible because chosenAmounts returns nothing but names from kAmounts.
void frmAllTransactionReport::setAmountColumns()
{
    QList<ReportValue> values;
    for (const QString& amount : chosenAmounts())
        values.append({amount, QStringLiteral("cast(sum(y.%1) as numeric(15,2))").arg(amount.toLower())});
    values.append({QStringLiteral("Income"), QStringLiteral("cast(sum(y.income) as numeric(15,2))")});
    setValues(values);
}

// The level arguments stay unused: classes and sections reach the statement through filters()
// instead.
BoundSql frmAllTransactionReport::innerQuery(const QString&, const QVariantList&) const
{
    // the columns the statement may read: the ticked fields (the default one when none is), the
    // amounts and the member's order and grouping
    const QList<ReportField> fields = shownFields();
    QList<int> ticked;
    QStringList texts;
    // Rows from fields.size() on are amounts, not fields; their columns are added below whether
    // ticked or not.
    for (int i = 0; i < lstView->count() && i < fields.size(); ++i)
        if (lstView->item(i)->checkState() == Qt::Checked)
            ticked << i;
    if (ticked.isEmpty())
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].alias == QLatin1String("StudentName"))
                ticked << i;
    for (int i : ticked) {
        const ReportField& field = fields[i];
        // The alias stands in for fields without SQL of their own: FeesTerm adds y.feesterm. The
        // texts are collected only to be searched for column names and are not run.
        texts << QStringLiteral("y.") + field.alias.toLower() << field.select << field.group << field.order;
    }
    // The order is asked for in its unkeyed form, which names every column the keyed form can name
    // and more, so the set of columns serves both.
    texts << memberGroup() << memberOrder(ticked, false) << QStringLiteral("y.fees y.fine y.discount y.income y.sno");
    TransactionFilters f = filters();
    f.readColumns.emplace();
    // Finds each name written after "y.": from "y.billkey, y.billno" it takes billkey and billno.
    // A column that reaches the report's SQL through a text not gathered above, or without the y.
    // prefix, would be missing from readColumns.
    static const QRegularExpression column(QStringLiteral("\\by\\.(\\w+)"));
    for (const QString& text : texts)
        for (const QRegularExpressionMatch& m : column.globalMatch(text))
            f.readColumns->insert(m.captured(1).toLower());
    return transactionLines(f);
}

// min() gives a group of lines one class order, and the name settles ties between classes that
// share it. An empty text means this window has no order of its own for the level.
QString frmAllTransactionReport::levelFieldOrder(int level) const
{
    // classes keep the order of their entries while the caption is the plain one
    if (level == LevelClass && levels->label(LevelClass)->text() == QLatin1String("Class"))
        return QStringLiteral("min(y.classorder), y.classname");
    return QString();
}

// Grouping by the reference keeps lines of different entries apart even when every ticked field
// agrees; without it they are summed into one row.
QStringList frmAllTransactionReport::memberGroup() const
{
    if (chkEntryOrder->isChecked())
        return {QStringLiteral("y.tranrefno")};
    return {};
}

// The indexes in ticked must be valid for shownFields(), as those built in innerQuery are; they
// are used without a check.
QStringList frmAllTransactionReport::memberOrder(const QList<int>& ticked, bool keyed) const
{
    QStringList order;
    if (!keyed)
        order << QStringLiteral("min(y.sno)");
    if (chkEntryOrder->isChecked())
        order << QStringLiteral("y.tranrefno");
    if (keyed)
        return order;
    const QList<ReportField> fields = shownFields();
    for (int i : ticked) {
        if (fields[i].alias == QLatin1String("BillNo"))
            order << QStringLiteral("y.billkey, y.billno");
        else if (fields[i].alias == QLatin1String("BillDate"))
            order << QStringLiteral("y.trandate");
    }
    return order;
}

QString frmAllTransactionReport::heading() const
{
    return QStringLiteral(" All Transaction Report : From Date : ") + dtpFromDate->date().toString(kHeadingDate)
         + QStringLiteral(" To Date : ") + dtpToDate->date().toString(kHeadingDate);
}

void frmAllTransactionReport::cmdDefault_Click()
{
    const QString name = InputBox(QStringLiteral("Enter the Report Name"), QStringLiteral("Default Report"));
    runShowingErrors([&] {
        ReportLayout layout;
        layout.name = name;
        const QList<ReportField> fields = shownFields();
        // Amounts are skipped here by their index and appended below, so a layout lists its fields
        // first and its amounts last.
        for (int i = 0; i < lstView->count(); ++i)
            if (lstView->item(i)->checkState() == Qt::Checked && i < fields.size())
                layout.columns << lstView->item(i)->text();
        if (layout.columns.isEmpty())
            layout.columns << QStringLiteral("StudentName");
        layout.columns << chosenAmounts();
        const QStringList keys = sortKeyCaptions();
        // Looks a key's caption up in the header row of the grid as last built, ignoring case; a
        // caption that is not found gives column 0.
        const auto columnOf = [&](const QString& caption) {
            for (int c = 0; c < msfView->cols(); ++c)
                if (msfView->textMatrix(0, c).compare(caption, Qt::CaseInsensitive) == 0)
                    return c;
            return 0;
        };
        if (!keys.isEmpty())
            layout.first = {keys[0], columnOf(keys[0])};
        if (keys.size() > 1)
            layout.second = {keys[1], columnOf(keys[1])};
        layouts().save(layout);
        loadLayouts();
    });
}

void frmAllTransactionReport::applyLayout(const QString& name)
{
    // A load that fails is shown to the user and leaves layout empty, so the ticks and keys of the
    // window stay as they were.
    std::optional<ReportLayout> layout;
    runShowingErrors([&] { layout = layouts().load(name); });
    if (!layout)
        return;
    // The order matters: setAmountColumns reads the ticks that tickFields has just set, and QryGen
    // builds from ticks, values and sort keys together.
    tickFields(layout->columns);
    setAmountColumns();
    setSortKeys({layout->first.name, layout->second.name});
    QryGen();
}

void frmAllTransactionReport::deleteLayout(const QString& name)
{
    if (runDelete([&] { layouts().remove(name); }))
        loadLayouts();
}

// The focus event is passed on after the refill, so the list still handles it as usual. Delete is
// consumed, but only while a layout is current; otherwise the key goes on to the base.
bool frmAllTransactionReport::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lstStudentName && event->type() == QEvent::FocusIn)
        refillStudents();
    if (watched == lstRptName && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && lstRptName->currentItem()) {
        deleteLayout(lstRptName->currentItem()->text());
        return true;
    }
    return GroupedReport::eventFilter(watched, event);
}

} // namespace vx::txnreports
