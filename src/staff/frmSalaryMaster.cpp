/*
 * Builds a window with three tabs over one shared list and a calculator beside them, and moves
 * values between the boxes and the database. The constructor creates the pages; the base class
 * supplies the tab strip and the list, and the overrides answer per tab index what to list, where
 * the cursor goes and what to save. The ten PF and ESI boxes run parallel to kPfFields, so layout,
 * loading and saving all go by index. The calculator writes into m_target, which eventFilter() and
 * tabChosen() set. m_editHeadId, set by cmdEdit_Click() and reset by ClearForm(), tells saveTab()
 * which stored head is being changed.
 */
#include "staff/frmSalaryMaster.h"

#include "core/TypedNumber.h"
#include "staff/StaffMasters.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

namespace vx::staff {

namespace {

// The boxes of the settings' ten numbers, in the order of kPfFields.
const char* const kPfBoxes[] = {"txtEmpPF",     "txtComPF",    "txtEPF",       "txtPFCutOff", "txtEmpESI",
                                "txtComESI",    "txtESICutOff", "txtAccNo02",  "txtAccNo21",  "txtAccNo22"};

// A stored number box: empty is 0, otherwise a plain number.
Money typedNumber(const QLineEdit* box, const QString& caption)
{
    // Blanks around the number are dropped first, so a box holding only spaces counts as empty and
    // gives zero.
    const QString text = box->text().trimmed();
    if (text.isEmpty())
        return Money();
    const auto n = parseTypedNumber(text);
    // The text has to pass both parsers. If the first one fails, m stays empty as well, so the
    // single check below covers both failures and the message names the box by its caption.
    const auto m = n ? Money::parse(n->text()) : std::nullopt;
    if (!m)
        throw DbError(QStringLiteral("Invalid ") + caption);
    return *m;
}

// The counterpart of typedNumber(): zero is shown as an empty box, and an empty box is read back
// as zero, so a setting of 0 survives loading and saving unchanged.
QString moneyText(const Money& m)
{
    return m.isZero() ? QString() : m.toString();
}

} // namespace

frmSalaryMaster::frmSalaryMaster(QWidget* parent)
    : TabbedMasterWindow(parent, "frmSalaryMaster", "Salary Detail Master", "SSTSalaryMaster")
{
    // The strip comes from the base class and has to be fetched first, because the three pages
    // below are created as its children.
    SSTSalaryMaster = tabStrip();
    // every caption whole: the strip asks for their width instead of eliding or scrolling
    SSTSalaryMaster->tabBar()->setElideMode(Qt::ElideNone);
    SSTSalaryMaster->tabBar()->setUsesScrollButtons(false);

    auto* heads = new QWidget(SSTSalaryMaster);
    auto* headForm = new QFormLayout(heads);
    txtSalaryID = makeEdit(heads, "txtSalaryID");
    txtSalaryID->setReadOnly(true);
    // The ID is for display only, so the box takes no focus and the cursor passes from the tabs
    // straight to the name.
    txtSalaryID->setFocusPolicy(Qt::NoFocus);
    txtSalaryName = makeEdit(heads, "txtSalaryName");
    // The width of lstPerk below is measured for names of 30 characters, so the two numbers belong
    // together.
    txtSalaryName->setMaxLength(30);
    // The combo stays empty here; ClearForm() puts in its two entries, and their order matters for
    // loading and saving.
    cboSalaryType = named(new QComboBox(heads), "cboSalaryType");
    chkManual = makeCheck(heads, "chkManual", "Manual");
    txtCalcFormula = makeEdit(heads, "txtCalcFormula");
    txtCalcFormula->setMaxLength(300);
    txtDisplayOrder = makeEdit(heads, "txtDisplayOrder");
    headForm->addRow(QStringLiteral("Salary ID"), txtSalaryID);
    headForm->addRow(QStringLiteral("Salary Name"), txtSalaryName);
    headForm->addRow(QStringLiteral("Salary Type"), cboSalaryType);
    headForm->addRow(QString(), chkManual);
    headForm->addRow(QString::fromLatin1(kFormulaCaption), txtCalcFormula);
    headForm->addRow(QStringLiteral("Display Order"), txtDisplayOrder);

    auto* months = new QWidget(SSTSalaryMaster);
    auto* monthForm = new QFormLayout(months);
    txtMonthDetID = makeEdit(months, "txtMonthDetID");
    txtMonthDetID->setReadOnly(true);
    txtMonthDetID->setFocusPolicy(Qt::NoFocus);
    txtMonthDetailName = makeEdit(months, "txtMonthDetailName");
    txtMonthDetailName->setMaxLength(20);
    dtpFromDate = makeDate(months, "dtpFromDate");
    dtpToDate = makeDate(months, "dtpToDate");
    txtNoofDays = makeEdit(months, "txtNoofDays");
    txtLeave = makeEdit(months, "txtLeave");
    monthForm->addRow(QStringLiteral("Month Detail ID"), txtMonthDetID);
    monthForm->addRow(QStringLiteral("Month Detail Name"), txtMonthDetailName);
    monthForm->addRow(QStringLiteral("From Date"), dtpFromDate);
    monthForm->addRow(QStringLiteral("To Date"), dtpToDate);
    monthForm->addRow(QStringLiteral("No of Working Days"), txtNoofDays);
    monthForm->addRow(QStringLiteral("Leave Allowed"), txtLeave);

    auto* pf = new QWidget(SSTSalaryMaster);
    auto* pfGrid = new QGridLayout(pf);
    // Two settings go side by side, each as a label and a box. For i = 3 the row is 3 / 2 = 1,
    // with the label in column 2 and the box in column 3. The ten boxes fill rows 0 to 4, which is
    // why the formulas start at row 5. The order of pfBoxes must stay that of kPfFields, because
    // loading and saving pair them by index.
    for (int i = 0; i < 10; ++i) {
        QLineEdit* box = makeEdit(pf, kPfBoxes[i]);
        pfBoxes.append(box);
        pfGrid->addWidget(new QLabel(QString::fromLatin1(kPfFields[i].caption), pf), i / 2, (i % 2) * 2);
        pfGrid->addWidget(box, i / 2, (i % 2) * 2 + 1);
    }
    txtPFCalc = makeEdit(pf, "txtPFCalc");
    txtPFCalc->setMaxLength(100);
    txtESICalc = makeEdit(pf, "txtESICalc");
    txtESICalc->setMaxLength(100);
    pfGrid->addWidget(new QLabel(QStringLiteral("PF Formula"), pf), 5, 0);
    pfGrid->addWidget(txtPFCalc, 5, 1, 1, 3);
    pfGrid->addWidget(new QLabel(QStringLiteral("ESI Formula"), pf), 6, 0);
    pfGrid->addWidget(txtESICalc, 6, 1, 1, 3);
    // Enter goes down the settings, the account numbers last
    for (int i = 0; i + 1 < 7; ++i)
        QWidget::setTabOrder(pfBoxes[i], pfBoxes[i + 1]);
    // The loop above ends with the pair 5 and 6. From box 6 the chain goes through both formulas
    // and only then to boxes 7, 8 and 9, although those stand above the formulas in the grid.
    QWidget::setTabOrder(pfBoxes[6], txtPFCalc);
    QWidget::setTabOrder(txtPFCalc, txtESICalc);
    QWidget::setTabOrder(txtESICalc, pfBoxes[7]);
    QWidget::setTabOrder(pfBoxes[7], pfBoxes[8]);
    QWidget::setTabOrder(pfBoxes[8], pfBoxes[9]);

    // The pages must be added in the order of the enum Tab, since currentIndex() is compared
    // directly with TabHeads and TabPf.
    SSTSalaryMaster->addTab(heads, QStringLiteral("Salary Detail Master"));
    SSTSalaryMaster->addTab(months, QStringLiteral("&Month Detail Master"));
    SSTSalaryMaster->addTab(pf, QStringLiteral("PF and ESI Detail"));

    fraCalc = named(new QGroupBox(QStringLiteral("Calculator"), this), "fraCalc");
    auto* calc = new QGridLayout(fraCalc);
    // Digits fill two rows of five: 7 lands in row 7 / 5 = 1, column 7 % 5 = 2. The caption
    // pointer comes from a temporary byte array that lives until the end of the makeButton() call.
    // The numbered object name replaces the shared one, so that each key can be found by its own
    // name.
    for (int i = 0; i < 10; ++i) {
        QPushButton* b = makeButton(fraCalc, "cmdNum", QString::number(i).toLatin1().constData());
        b->setObjectName(QStringLiteral("cmdNum%1").arg(i));
        b->setFocusPolicy(Qt::TabFocus);
        cmdNum.append(b);
        calc->addWidget(b, i / 5, i % 5);
        connect(b, &QPushButton::clicked, this, [this, i] { append(QString::number(i)); });
    }
    const char* const ops[] = {"+", "-", "*", "/", "(", ")"};
    // The operators go below the digits, three to a row: "(" has i = 4 and lands in row 2 + 4 / 3
    // = 3, column 1.
    for (int i = 0; i < 6; ++i) {
        QPushButton* b = makeButton(fraCalc, "cmdOption", ops[i]);
        b->setObjectName(QStringLiteral("cmdOption%1").arg(i));
        b->setFocusPolicy(Qt::TabFocus);
        cmdOption.append(b);
        calc->addWidget(b, 2 + i / 3, i % 3);
        // The lambda holds its own copy of the ops array, because the local one is gone when the
        // constructor returns. The copied pointers stay valid, as they point to string literals.
        connect(b, &QPushButton::clicked, this, [this, i, ops] { append(QString::fromLatin1(ops[i])); });
    }
    cmdBack = makeButton(fraCalc, "cmdBack", "Back");
    cmdBack->setFocusPolicy(Qt::TabFocus);
    calc->addWidget(cmdBack, 3, 3, 1, 2);
    // One click removes one character, not one inserted name: taking back "[BASIC]" needs seven
    // clicks. Without a target or with an empty box nothing happens.
    connect(cmdBack, &QPushButton::clicked, this, [this] {
        if (m_target && !m_target->text().isEmpty())
            m_target->setText(m_target->text().chopped(1));
    });
    lstPerk = named(new QListWidget(fraCalc), "lstPerk");
    lstPerk->setFocusPolicy(Qt::NoFocus);
    // a head's name of 30 capitals in full, beside the vertical scroll bar
    lstPerk->setMinimumWidth(lstPerk->fontMetrics().horizontalAdvance(QStringLiteral("X").repeated(30))
                             + lstPerk->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * lstPerk->frameWidth());
    calc->addWidget(lstPerk, 0, 5, 4, 1);
    // A picked name goes into the formula in square brackets, so BASIC is written as [BASIC]. The
    // list takes no focus, which leaves the cursor in the formula box.
    connect(lstPerk, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { append(QLatin1Char('[') + item->text() + QLatin1Char(']')); });

    QHBoxLayout* buttons = addTabsListAndButtons({{MasterButton::Edit, "Edit"},
                                                  {MasterButton::Save, "&Save"},
                                                  {MasterButton::Cancel, "&Cancel"},
                                                  {MasterButton::Print, "&Print"},
                                                  {MasterButton::Excel, "&Excel"},
                                                  {MasterButton::Exit, "E&xit"}});
    Q_UNUSED(buttons);
    // The strip is taken out of the top layout before it goes into the new row, because a widget
    // can be managed by one layout at a time. The row is put back at index 0, which keeps the tabs
    // above the list and buttons; the stretch factors share its width 3 to 2.
    if (auto* top = qobject_cast<QBoxLayout*>(layout())) {
        // the calculator beside the tabs
        QLayoutItem* tabsItem = top->itemAt(0);
        if (tabsItem && tabsItem->widget() == SSTSalaryMaster) {
            top->removeWidget(SSTSalaryMaster);
            auto* row = new QHBoxLayout;
            row->addWidget(SSTSalaryMaster, 3);
            row->addWidget(fraCalc, 2);
            top->insertLayout(0, row);
        }
    }
    // Without these filters eventFilter() would not see the boxes gain focus, and m_target would
    // change only when a tab is chosen.
    for (QLineEdit* box : {txtCalcFormula, txtPFCalc, txtESICalc})
        box->installEventFilter(this);
    finishTabbedLoad({txtDisplayOrder, txtLeave, pfBoxes[9]}, {1000, 700});
    // a click on the calculator leaves the focus in the formula box; Tab reaches its keys
    // after the commands
    QWidget* previous = cmdExit;
    // Each key is placed after the one before it, so previous has to move along: Exit, the ten
    // digits, the six operators, then Back.
    for (QPushButton* b : cmdNum + cmdOption + QList<QPushButton*>{cmdBack}) {
        setTabOrder(previous, b);
        previous = b;
    }
    // The filters are already active during the steps above, so a target set on the way is dropped
    // here. The calculator then writes nowhere until a formula box is entered or a tab sets the
    // target.
    m_target = nullptr;
}

// Only remembers the formula box that gained focus. The event is passed on in every case, so the
// box still handles its focus as usual.
bool frmSalaryMaster::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn)
        for (QLineEdit* box : {txtCalcFormula, txtPFCalc, txtESICalc})
            if (watched == box)
                m_target = box;
    return TabbedMasterWindow::eventFilter(watched, event);
}

// Text is added at the end wherever the cursor stands. setText() respects the length limit of the
// box, 300 characters for a head's formula and 100 for the PF and ESI formulas; what goes beyond
// is cut off.
void frmSalaryMaster::append(const QString& text)
{
    if (m_target)
        m_target->setText(m_target->text() + text);
}

void frmSalaryMaster::ClearForm()
{
    ClearFormControls(this);
    // Clearing before adding keeps the list at two entries however often the form is cleared.
    // Index 0 stands for the stored type A and index 1 for D; cmdEdit_Click() and saveTab() rely
    // on this order.
    cboSalaryType->clear();
    cboSalaryType->addItems({QStringLiteral("ADDITION"), QStringLiteral("DEDUCTION")});
    cboSalaryType->setCurrentIndex(-1);
    for (QDateEdit* d : {dtpFromDate, dtpToDate}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setDate(QDate::currentDate());
    }
    // Both numbers are a preview for the user. saveTab() doesn't read these boxes: a head is saved
    // with m_editHeadId, a month without any ID.
    txtSalaryID->setText(QString::number(GetMaxId(gConn(), QStringLiteral("SalaryMaster"), QStringLiteral("Salaryid"))));
    txtMonthDetID->setText(QString::number(GetMaxId(gConn(), QStringLiteral("MonthDetail"), QStringLiteral("MonthDetailid"))));
    // The list is rebuilt on each clear, so a head saved just before can be picked for the next
    // formula. The day names come first, then the heads in the same order as in the list of the
    // heads tab.
    lstPerk->clear();
    lstPerk->addItems(kDayNames);
    QSqlQuery q = runQuery(QStringLiteral("select Salaryname from SalaryMaster order by DisplayOrder nulls first, Salaryid"));
    while (nextRow(q))
        lstPerk->addItem(q.value(0).toString());
    // Zero means that no stored head is being edited. Without the reset, the next save would still
    // carry the ID of the head edited last.
    m_editHeadId = 0;
    // The settings tab is not left blank after a clear; its stored values are put back at once.
    if (SSTSalaryMaster->currentIndex() == TabPf)
        loadPfSettings();
    ViewGrid();
}

void frmSalaryMaster::loadPfSettings()
{
    // The qualifier is needed: inside the class the plain name means this method, not the function
    // that reads the database. When no settings are stored, the boxes keep what they hold.
    const auto s = staff::loadPfSettings(gConn());
    if (!s)
        return;
    for (int i = 0; i < 10; ++i)
        pfBoxes[i]->setText(moneyText((*s).*kPfFields[i].field));
    txtPFCalc->setText(s->pfFormula);
    txtESICalc->setText(s->esiFormula);
}

// Opening the PF tab reads the settings again, so unsaved typing there is replaced by the stored
// values if there are any. The months tab has no formula and leaves the target as it was.
void frmSalaryMaster::tabChosen(int tab)
{
    if (tab == TabHeads)
        m_target = txtCalcFormula;
    else if (tab == TabPf) {
        m_target = txtPFCalc;
        loadPfSettings();
    }
}

QWidget* frmSalaryMaster::tabField(int tab) const
{
    switch (tab) {
    case TabMonths:
        return txtMonthDetailName;
    case TabPf:
        return pfBoxes[0];
    default:
        return txtSalaryName;
    }
}

// The key column must stay the head's Salaryid, because cmdEdit_Click() uses the row key to look
// the head up. The PF query has no key column, as its tab is not edited through the list. The
// casts to date cut off any time of day.
TabList frmSalaryMaster::tabList(int tab) const
{
    switch (tab) {
    case TabMonths:
        return {QStringLiteral("select MonthDetailid as \"#key\", MonthDetailid as \"MonthDetailID\", "
                               "MonthDetailName as \"MonthDetailName\", FromDate::date as \"FromDate\", "
                               "ToDate::date as \"Todate\", NoofWorkingDays as \"Days\", LeaveAllowed as \"Leave\" "
                               "from MonthDetail order by MonthDetailid"),
                {}, 350, 7000};
    case TabPf:
        return {QStringLiteral("select EmpPF as \"EmpPF\", ComPF as \"ComPF\", EPF as \"EPF\", PFCutOff as \"PFCutOff\", "
                               "EmpESI as \"EmpESI\", ComESI as \"ComESI\", ESICutOff as \"ESICutOff\", "
                               "AccNo02 as \"AccNo02\", AccNo21 as \"AccNo21\", AccNo22 as \"AccNo22\", "
                               "PFCalc as \"PFCalc\", ESICalc as \"ESICalc\" from PFDetail"),
                {}, 350, 0}; // fillTabList sizes it
    default:
        return {QStringLiteral("select Salaryid as \"#key\", Salaryid as \"Salaryid\", Salaryname as \"Salaryname\", "
                               "SalaryType as \"SalaryType\", DisplayOrder as \"DisplayOrder\", "
                               "ManualEntry as \"ManualEntry\", CalcFormula as \"CalcFormula\" "
                               "from SalaryMaster order by DisplayOrder nulls first, Salaryid"),
                {}, 350, 7000};
    }
}

void frmSalaryMaster::fillTabList(int tab)
{
    TabbedMasterWindow::fillTabList(tab);
    if (tab != TabPf)
        return;
    // Each number as wide as its caption or value, the two formulas (the last columns) at most
    // kFormulaWidth: squeezed beside whole formulas the numbers could not be read.
    constexpr int kTwipsPerChar = 130;
    constexpr int kFormulaWidth = 2500;
    // Row 0 counts too, so a column is at least as wide as its caption. "PFCutOff" with 8
    // characters gives (8 + 2) * 130 = 1300; a formula of 40 characters would give 5460 and is
    // held to 2500.
    for (int c = 0; c < msfView->cols(); ++c) {
        qsizetype chars = 0;
        for (int r = 0; r < msfView->rows(); ++r)
            chars = std::max(chars, msfView->textMatrix(r, c).size());
        const int width = int(chars + 2) * kTwipsPerChar;
        msfView->setColWidth(c, c >= msfView->cols() - 2 ? std::min(width, kFormulaWidth) : width);
    }
}

void frmSalaryMaster::cmdEdit_Click()
{
    // Only heads are edited from the list. Without a valid row key, or when the row is no longer
    // stored, the method returns before touching any box, and m_editHeadId keeps its value.
    if (SSTSalaryMaster->currentIndex() != TabHeads)
        return;
    const QVariant key = currentRowKey();
    if (!key.isValid())
        return;
    QSqlQuery q = runQuery(QStringLiteral("select Salaryid, Salaryname, DisplayOrder, CalcFormula, SalaryType, ManualEntry "
                                          "from SalaryMaster where Salaryid = ?"),
                           {key});
    if (!nextRow(q))
        return;
    // From here on a save goes to this head, until ClearForm() sets the ID back to 0.
    m_editHeadId = q.value(0).toLongLong();
    txtSalaryID->setText(q.value(0).toString());
    txtSalaryName->setText(q.value(1).toString());
    txtDisplayOrder->setText(q.value(2).toString());
    txtCalcFormula->setText(q.value(3).toString());
    cboSalaryType->setCurrentIndex(q.value(4).toString() == QLatin1String("A") ? 0 : 1);
    chkManual->setChecked(q.value(5).toString() == QLatin1String("Y"));
    txtSalaryName->setFocus();
}

// Errors are not caught here but reach the caller.
void frmSalaryMaster::saveTab(int tab)
{
    switch (tab) {
    case TabHeads:
        // Index 1 is DEDUCTION and gives D; every other index gives A.
        saveSalaryHead(gConn(), {m_editHeadId, txtSalaryName->text(),
                                 cboSalaryType->currentIndex() == 1 ? QStringLiteral("D") : QStringLiteral("A"),
                                 leadingNumber(txtDisplayOrder->text()), chkManual->isChecked(), txtCalcFormula->text()});
        break;
    case TabMonths:
        saveSalaryMonth(gConn(), {txtMonthDetailName->text(), dtpFromDate->date(), dtpToDate->date(),
                                  leadingNumber(txtNoofDays->text()), leadingNumber(txtLeave->text())});
        break;
    default: {
        // All ten boxes are read before anything is written. The first one that isn't a number
        // makes typedNumber() throw, so savePfSettings() is not reached and the stored settings
        // stay as they were.
        PfSettings s;
        for (int i = 0; i < 10; ++i)
            s.*kPfFields[i].field = typedNumber(pfBoxes[i], QString::fromLatin1(kPfFields[i].caption));
        s.pfFormula = txtPFCalc->text();
        s.esiFormula = txtESICalc->text();
        savePfSettings(gConn(), s);
        break;
    }
    }
}

} // namespace vx::staff
