/*
 * The application entry window: fields on five tabs, a grid of the study year's applications and a
 * small grid of suggestions from earlier ones. The constructor builds the widgets, installs the
 * window as event filter and then calls ClearForm, which sets the defaults, shows proposed numbers
 * and reloads the grid. Saving collects the fields into one input, hands it to the application
 * service, requests the receipt print and clears the window again. The event filter steers Enter
 * through the tabs, moves between a field and its suggestions, and reprints from the grid.
 */
#include "students/frmApplicationEntry.h"

#include "students/ApplicationService.h"
#include "ui/FieldAutoComplete.h"
#include "students/LevelControls.h"

#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <algorithm>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include "school/SessionContext.h"

namespace vx::students {

namespace {

// The values are tab indexes for setCurrentIndex, so they must keep the order in which the
// constructor adds the tabs. The array in enterKey is indexed by them as well.
enum Tab { TabAddress, TabPersonal, TabOfficial, TabReligion, TabEducation };

// The limit holds for typing and for text set from code: a suggestion longer than the field takes
// is cut by the line edit.
QLineEdit* applicationField(QWidget* owner, const char* name, int maxLength)
{
    QLineEdit* e = makeEdit(owner, name);
    e->setMaxLength(maxLength);
    return e;
}

// Labels and fields are created as children of the window; adding them to the form layout moves
// them under the page, which then owns them and shows or hides them with its tab.
QWidget* applicationTabPage(QWidget* owner, std::initializer_list<std::pair<QLabel*, QWidget*>> rows)
{
    auto* page = new QWidget(owner);
    auto* form = new QFormLayout(page);
    for (const auto& [label, w] : rows)
        form->addRow(label, w);
    return page;
}

} // namespace

frmApplicationEntry::frmApplicationEntry(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmApplicationEntry"));
    setWindowTitle(QStringLiteral("Application Entry"));
    // maximum lengths: the shorter of column and procedure parameter
    dtpRecpDate = makeDate(this, "dtpRecpDate");
    txtRecpNo = makeEdit(this, "txtRecpNo");
    txtApplicationNo = makeEdit(this, "txtApplicationNo");
    txtApplicationNo->setReadOnly(true);
    txtStudentName = applicationField(this, "txtStudentName", 60);
    txtApplicationFees = applicationField(this, "txtApplicationFees", 20);
    txtAddr1 = applicationField(this, "txtAddr1", 60);
    txtAddr2 = applicationField(this, "txtAddr2", 60);
    txtAddr3 = applicationField(this, "txtAddr3", 60);
    txtCity = applicationField(this, "txtCity", 40);
    txtState = applicationField(this, "txtState", 40);
    txtPincode = applicationField(this, "txtPincode", 10);
    txtFatherName = applicationField(this, "txtFatherName", 50);
    txtOccupation = applicationField(this, "txtOccupation", 50);
    txtContactno1 = applicationField(this, "txtContactno1", 20);
    txtContactNo2 = applicationField(this, "txtContactNo2", 20);
    txtLastStudied = applicationField(this, "txtLastStudied", 50);
    txtLastSchool = applicationField(this, "txtLastSchool", 50);
    TxtPercentage = applicationField(this, "TxtPercentage", 20);
    dtpDOB = makeDate(this, "dtpDOB");
    cboSex = named(new QComboBox(this), "cboSex");
    txtNationality = applicationField(this, "txtNationality", 50);
    txtReligion = applicationField(this, "txtReligion", 50);
    txtCommunity = applicationField(this, "txtCommunity", 50);
    txtCaste = applicationField(this, "txtCaste", 50);
    // Index i of the arrays is level i + 1. The named members set below point to the same widgets,
    // so a combo can be reached by name or by level.
    m_levels = makeLevelControls(this);
    cboYear = m_levels.combos[0];
    cboSemester = m_levels.combos[1];
    cboDepartment = m_levels.combos[2];
    cboClass = m_levels.combos[3];
    cboSection = m_levels.combos[4];
    lblClass = m_levels.labels[3];
    lblSection = m_levels.labels[4];
    msfSearch = named(new Grid(this), "msfSearch");
    msfView = named(new Grid(this), "msfView");
    msfView->setToolTip(QStringLiteral("Press P - Make Dulicate Receipt"));
    cmdSave = makeButton(this, "cmdSave", "&Save");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");

    SSTDet = named(new QTabWidget(this), "SSTDet");
    SSTDet->addTab(applicationTabPage(this, {{makeLabel(this, "lblAddr1", "Door No"), txtAddr1},
                                  {makeLabel(this, "lblAddr2", "Street"), txtAddr2},
                                  {makeLabel(this, "lblAddr3", "Area"), txtAddr3},
                                  {makeLabel(this, "lblCity", "City"), txtCity},
                                  {makeLabel(this, "lblState", "State"), txtState},
                                  {makeLabel(this, "lblPincode", "Pin code"), txtPincode}}),
                   QStringLiteral("&Address"));
    SSTDet->addTab(applicationTabPage(this, {{makeLabel(this, "lblFatherName", "Father Name"), txtFatherName},
                                  {makeLabel(this, "lblOccupation", "Occupation"), txtOccupation},
                                  {makeLabel(this, "lblContactno1", "Contact No 1"), txtContactno1},
                                  {makeLabel(this, "lblContactNo2", "Contact No 2"), txtContactNo2}}),
                   QStringLiteral("Per.&Detail"));
    SSTDet->addTab(applicationTabPage(this, {{makeLabel(this, "lblLastStudied", "Last Studied"), txtLastStudied},
                                  {makeLabel(this, "lblLastSchool", "Last School"), txtLastSchool},
                                  {makeLabel(this, "lblPercentage", "Percentage"), TxtPercentage},
                                  {makeLabel(this, "lblDOB", "Date of Birth"), dtpDOB},
                                  {makeLabel(this, "lblSex", "Sex"), cboSex}}),
                   QStringLiteral("&Official"));
    SSTDet->addTab(applicationTabPage(this, {{makeLabel(this, "lblNationality", "Nationality"), txtNationality},
                                  {makeLabel(this, "lblReligion", "Religion"), txtReligion},
                                  {makeLabel(this, "lblCommunity", "Community"), txtCommunity},
                                  {makeLabel(this, "lblCaste", "Caste"), txtCaste}}),
                   QStringLiteral("&Religion"));
    // Built by hand instead of with applicationTabPage: each level gets a frame of its own, so
    // SetSearchOption can hide label and combo together.
    auto* education = new QWidget(this);
    auto* levels = new QVBoxLayout(education);
    const std::array<QLabel*, 5> labels = m_levels.labels;
    static const char* const frameNames[] = {"fraYear", "fraSemester", "fraDepartment", "fraClass", "fraSection"};
    for (int i = 0; i < kLevelCount; ++i) {
        m_frames[i] = named(new QFrame(education), frameNames[i]);
        auto* row = new QHBoxLayout(m_frames[i]);
        labels[i]->setMinimumWidth(90);
        row->addWidget(labels[i]);
        row->addWidget(levelCombos()[i], 1);
        levels->addWidget(m_frames[i]);
    }
    levels->addStretch(1);
    SSTDet->addTab(education, QStringLiteral("Educa&tion"));
    // every tab's caption shown: the column widens to them rather than scrolling
    SSTDet->setUsesScrollButtons(false);

    auto* head = new QFormLayout;
    head->addRow(makeLabel(this, "lblRecpDate", "Date"), dtpRecpDate);
    head->addRow(makeLabel(this, "lblRecpNo", "Receipt No"), txtRecpNo);
    head->addRow(makeLabel(this, "lblApplicationNo", "Application No"), txtApplicationNo);
    head->addRow(makeLabel(this, "lblStudentName", "Student Name"), txtStudentName);
    head->addRow(makeLabel(this, "lblApplicationFees", "Application Fees"), txtApplicationFees);
    auto* left = new QVBoxLayout;
    left->addLayout(head);
    left->addWidget(SSTDet);
    left->addWidget(msfSearch);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addWidget(msfView, 2);
    auto* buttons = buttonRow({cmdSave, cmdCancel, cmdPrint, cmdExcel, cmdExit});
    auto* top = new QVBoxLayout(this);
    top->addLayout(body, 1);
    top->addLayout(buttons);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        ClearForm();
        txtStudentName->setFocus();
    });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { ShowPrintDialog(msfView); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ExportGridToExcel(msfView); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    for (int level = 1; level <= kLevelCount; ++level)
        followLevelEntries(levelCombos()[level - 1], level);
    ApplyFormStyle(this);
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, dtpRecpDate);
    // Enter in these fields jumps as the window says, before the handler's Enter
    for (QWidget* w : std::initializer_list<QWidget*>{txtApplicationFees, txtPincode, txtContactNo2, TxtPercentage,
                                                      txtNationality, cboYear, cboSemester, cboDepartment, cboClass,
                                                      cboSection, SSTDet->tabBar()}) {
        handler->keepEnterKey(w);
        w->installEventFilter(this);
    }
    // Watched for its FocusIn, where an empty box takes its first entry. Enter on it is not
    // claimed by enterKey and passes on.
    cboSex->installEventFilter(this);
    msfView->view()->installEventFilter(this);
    // Earlier applications' values as suggestions while typing
    for (const auto& [box, column] : suggestionFields()) {
        // Lets suggestionKey see the Down key that leads from the box into the list.
        box->installEventFilter(this);
        // textEdited is sent for the user's typing and not for setText, so clearing the form or
        // taking over a suggestion starts no new lookup.
        connect(box, &QLineEdit::textEdited, this, [this, box = box, column = column] {
            runShowingErrors([&] {
                // One source serves all the boxes; it is created at the first non-empty or empty
                // edit of whichever box comes first.
                static const FieldAutoComplete source(QStringLiteral("StudentApplication"));
                if (box->text().isEmpty())
                    emptySuggestions(msfSearch);
                else
                    source.fill(msfSearch, column, box->text());
            });
        });
    }
    handler->keepEnterKey(msfSearch->view());
    msfSearch->view()->installEventFilter(this);
    // Must come after all widgets and m_levels are set up, as it touches the fields, the combos
    // and both grids.
    ClearForm();
    SetSearchOption();
    SetStatusText(QStringLiteral("Press P - Make Dulicate Receipt"));
    resize(1100, 650);
}

// Entry i is the combo of level i + 1; callers pair it with levelShown(i + 1).
std::array<QComboBox*, 5> frmApplicationEntry::levelCombos() const
{
    return {cboYear, cboSemester, cboDepartment, cboClass, cboSection};
}

// Pairs each box with the StudentApplication column its suggestions come from. The constructor
// connects the boxes listed here and suggestionKey accepts Down from the same ones, so a new entry
// gets both.
QList<QPair<QLineEdit*, QString>> frmApplicationEntry::suggestionFields() const
{
    return {{txtAddr1, QStringLiteral("Address1")},         {txtAddr2, QStringLiteral("Address2")},
            {txtAddr3, QStringLiteral("Address3")},         {txtCity, QStringLiteral("City")},
            {txtState, QStringLiteral("State")},            {txtPincode, QStringLiteral("Pincode")},
            {txtOccupation, QStringLiteral("Occupation")},  {txtLastStudied, QStringLiteral("LastStudied")},
            {txtLastSchool, QStringLiteral("LastSchool")},  {txtNationality, QStringLiteral("Nationality")},
            {txtReligion, QStringLiteral("Religion")},      {txtCommunity, QStringLiteral("Community")},
            {txtCaste, QStringLiteral("Caste")}};
}

// Brings the window to the state for a new application: at start, on Cancel and after a save. It
// also reads the database, for the level entries, the proposed numbers and the grid.
void frmApplicationEntry::ClearForm()
{
    ClearFormControls(this);
    const QDate today = QDate::currentDate();
    dtpDOB->setDate(today);
    dtpRecpDate->setDate(today);
    FillComboItems(cboSex, {QStringLiteral("MALE"), QStringLiteral("FEMALE")});
    // The receipt number is display only; the save is not given it.
    txtRecpNo->setEnabled(false);
    m_previewBook = 0;
    SSTDet->setCurrentIndex(TabAddress);
    msfSearch->clear();
    // Row 0 is the heading and row 1 stays empty, which suggestionKey takes as no suggestions.
    msfSearch->setRows(2);
    msfSearch->setCols(1);
    const auto combos = levelCombos();
    for (int level = 1; level <= kLevelCount; ++level)
        FillComboFromGroup(level, combos[level - 1]);
    // Kept in the member because cmdSave_Click passes it on: the save works in the same mode as
    // the numbers on display, even if the setting changes in between.
    m_bookMode = billBookMode();
    // only a proposal: the save takes every number again
    const ApplicationNumbers next = previewApplicationNumbers(gConn(), m_bookMode, gStudyYearId.toInt());
    txtApplicationNo->setText(next.applicationNo);
    txtRecpNo->setText(QString::number(next.receiptNo));
    m_previewBook = next.bookId;
    GridView();
}

// Lists the applications of the current study year, grouped by whether the student joined. The SQL
// is put together at each call, since the level columns depend on which levels are shown.
void frmApplicationEntry::GridView()
{
    static const char* const aliases[] = {"Year", "Semester", "Department", "Class", "Section"};
    QString levelCols;
    // Descending puts 'Not Joined' before 'Joined', so open applications come first.
    QString order = QStringLiteral("\"Status\" desc");
    for (int level = 1; level <= kLevelCount; ++level) {
        // A level not in use gets neither a column nor a sort key, so an old value in it cannot
        // influence the order.
        if (!levelShown(level))
            continue;
        levelCols += QStringLiteral(", %1 as \"%2\"").arg(levelNameByIdSql(levelColumn(level)),
                                                         QLatin1String(aliases[level - 1]));
        order += QStringLiteral(", %1 nulls first").arg(levelColumn(level));
    }
    // The "#key" column becomes the row key that reprintCurrentRow reads back. SNo is selected as
    // 0 and numbered below. Among equal names the number is sorted by length first, since it is
    // text: "9" then comes before "10", which plain text order would reverse.
    const QString sql = QStringLiteral("select ApplicationNo as \"#key\", 0 as \"SNo\", ApplicationNo as \"ApplicationNo\", "
                                       "StudentName as \"StudentName\", case when JoinStatus = 'Y' then 'Joined' "
                                       "else 'Not Joined' end as \"Status\", FatherName as \"FatherName\", "
                                       "ContactNo1 as \"ContactNo1\"")
        + levelCols
        + QStringLiteral(" from StudentApplication where Studyyearid = ? order by ") + order
        + QStringLiteral(", StudentName, length(ApplicationNo), ApplicationNo");
    FillGridWithSubTotals(msfView, sql, {gStudyYearId.toInt()}, 3, 1, {}, 350, 0, -1);
    // one running number over both groups
    int n = 0;
    for (int r = 1; r < msfView->rows(); ++r) {
        // Rows without a key are not applications; they are skipped and use up no number. Three
        // applications not joined and two joined are numbered 1 to 5, whatever rows stand between
        // the groups.
        if (msfView->rowKey(r).isValid())
            msfView->setTextMatrix(r, 0, QString::number(++n));
    }
    applyLevelCaptions(msfView, m_levels);
    FitGridColumns(msfView, 8500);
}

// Shows the frames of the levels in use. It runs once, from the constructor, while GridView, the
// save and the Enter handling ask levelShown each time.
void frmApplicationEntry::SetSearchOption()
{
    for (int level = 1; level <= kLevelCount; ++level)
        m_frames[level - 1]->setVisible(levelShown(level));
}

// Returns true once the application is stored, even if printing or clearing fails afterwards. On
// false nothing is cleared, so the user can correct the entries and save again.
bool frmApplicationEntry::cmdSave_Click()
{
    Money fee;
    // The amount is worked out here to catch a bad text and a zero before anything else happens.
    // The input carries the text itself, not this amount.
    if (!runShowingErrors([&] { fee = applicationFee(txtApplicationFees->text()); })) {
        txtApplicationFees->setFocus();
        return false;
    }
    // A zero fee is allowed, but only after Yes; any other answer leads back to the field.
    if (fee.isZero()
        && msgAsk(QStringLiteral("Application Fees Amount 0.00 Do You Want to Continue?")) != QMessageBox::Yes) {
        txtApplicationFees->setFocus();
        return false;
    }
    ApplicationInput in;
    in.receiptDate = dtpRecpDate->date();
    in.feeText = txtApplicationFees->text();
    in.studentName = txtStudentName->text();
    in.address1 = txtAddr1->text();
    in.address2 = txtAddr2->text();
    in.address3 = txtAddr3->text();
    in.city = txtCity->text();
    in.state = txtState->text();
    in.pincode = txtPincode->text();
    in.fatherName = txtFatherName->text();
    in.occupation = txtOccupation->text();
    in.contactNo1 = txtContactno1->text();
    in.contactNo2 = txtContactNo2->text();
    in.sex = cboSex->currentText();
    in.dateOfBirth = dtpDOB->date();
    in.caste = txtCaste->text();
    in.community = txtCommunity->text();
    in.religion = txtReligion->text();
    in.nationality = txtNationality->text();
    in.lastStudied = txtLastStudied->text();
    in.lastSchool = txtLastSchool->text();
    in.percentageText = TxtPercentage->text();
    const auto combos = levelCombos();
    // A hidden level is sent as an empty name, so whatever its invisible combo holds is not
    // stored.
    for (int i = 0; i < kLevelCount; ++i)
        in.levels[i] = levelShown(i + 1) ? combos[i]->currentText() : QString();
    if (!OpenConnection())
        return false;
    SavedApplication saved;
    if (!runShowingErrors([&] { saved = saveApplication(gConn(), school::sessionContext(), in, m_bookMode, gStudyYearId.toInt(), gUserId.toInt()); }))
        return false;
    // The number drawn by the save may differ from the proposal, so the real one is shown before
    // the message appears.
    txtApplicationNo->setText(saved.applicationNo);
    msgInfo(QStringLiteral("Insert Successfully"));
    // saved already: a failed request is shown and the window is cleared all the same
    runShowingErrors([&] {
        submitPrintRequest(applicationPrintRequest(saved.tranRefno, in.receiptDate, in.studentName.trimmed(),
                                                   gStudyYearId.toInt()));
    });
    // A failure while reloading numbers or grid is shown like any other, but does not turn the
    // finished save into a failed one.
    runShowingErrors([this] { ClearForm(); });
    txtApplicationNo->setFocus();
    return true;
}

// Prints again the receipt of the application in the grid's current row. The heading and rows
// without a key are ignored.
void frmApplicationEntry::reprintCurrentRow()
{
    const int row = msfView->row();
    if (row < 1 || row >= msfView->rows() || !msfView->rowKey(row).isValid())
        return;
    const QString applicationNo = msfView->rowKey(row).toString();
    runShowingErrors([&] {
        // No request for this number means nothing is printed and no message appears.
        if (const std::optional<PrintRequest> request = applicationReprintRequest(gConn(), applicationNo))
            submitPrintRequest(*request);
    });
}

// Sends Enter to the next field across tab borders: Application Fees to Door No, Pin code to
// Father Name, Contact No 2 to Sex, Percentage to Caste, Nationality to the first level shown, the
// last level to Save. Returns true when the key is used up; false lets it pass on.
bool frmApplicationEntry::enterKey(QObject* watched)
{
    auto jump = [this](int tab, QWidget* to) {
        // The tab is switched first because a field on a hidden page cannot take the keyboard
        // focus.
        SSTDet->setCurrentIndex(tab);
        to->setFocus();
        return true;
    };
    const auto combos = levelCombos();
    if (watched == txtApplicationFees)
        return jump(TabAddress, txtAddr1);
    if (watched == txtPincode)
        return jump(TabPersonal, txtFatherName);
    if (watched == txtContactNo2)
        return jump(TabOfficial, cboSex);
    if (watched == TxtPercentage)
        return jump(TabReligion, txtCaste);
    if (watched == SSTDet->tabBar()) {
        // Indexed by Tab. These are the stops of the Enter path, not the top rows: the Official
        // tab is entered at Sex and the Religion tab at Caste.
        QWidget* first[] = {txtAddr1, txtFatherName, cboSex, txtCaste, cboClass};
        const int tab = SSTDet->currentIndex();
        // Which level comes first depends on the setting, so it is searched for here. If none is
        // shown, Enter is swallowed and the focus stays on the tab bar.
        if (tab == TabEducation) {
            for (int i = 0; i < kLevelCount; ++i) {
                if (levelShown(i + 1))
                    return jump(tab, combos[i]);
            }
            return true;
        }
        return jump(tab, first[tab]);
    }
    // Index of the level being left. Nationality keeps -1, so the search below starts at the first
    // level.
    int from = -1;
    if (watched != txtNationality) {
        for (int i = 0; i < kLevelCount; ++i) {
            if (watched == combos[i])
                from = i;
        }
        // Neither Nationality nor a level combo, for example cboSex: the key is not handled here.
        if (from < 0)
            return false;
    }
    // Finds the next level in use. Leaving Semester (from = 1) with Department hidden skips index
    // 2 and lands on index 3, the class.
    for (int i = from + 1; i < kLevelCount; ++i) {
        if (levelShown(i + 1))
            return jump(TabEducation, combos[i]);
    }
    // No further level is shown, so the entry is complete and the next Enter can go to the button.
    cmdSave->setFocus();
    return true;
}

// The way into the suggestion list and back: Down in a box moves to the first suggestion, Enter in
// the list puts the chosen text into that box. m_suggestTarget remembers the box in between.
// Returns true when the key is used up.
bool frmApplicationEntry::suggestionKey(QObject* watched, int key)
{
    if (key == Qt::Key_Down) {
        // Null for anything but a line edit; it then matches no listed field and Down keeps its
        // normal effect.
        auto* box = qobject_cast<QLineEdit*>(watched);
        const auto fields = suggestionFields();
        const bool hasList = std::any_of(fields.begin(), fields.end(), [&](const auto& f) { return f.first == box; });
        // With nothing in the first row below the heading, the key passes on and the focus stays
        // in the box.
        if (!hasList || msfSearch->rows() < 2 || msfSearch->textMatrix(1, 0).isEmpty())
            return false;
        m_suggestTarget = box;
        msfSearch->setCurrentCell(1, 0);
        msfSearch->view()->setFocus();
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == msfSearch->view()) {
        const int r = msfSearch->row();
        // Needs a box to return to and a filled row below the heading; otherwise text and focus
        // stay as they are.
        if (m_suggestTarget && r >= 1 && r < msfSearch->rows() && !msfSearch->textMatrix(r, 0).isEmpty()) {
            m_suggestTarget->setText(msfSearch->textMatrix(r, 0));
            m_suggestTarget->setFocus();
            // Forgotten once used, so a later Enter in the list cannot overwrite the box until
            // Down is pressed in one again.
            m_suggestTarget = nullptr;
            emptySuggestions(msfSearch);
        }
        // Enter is used up in the list even when nothing was taken over.
        return true;
    }
    return false;
}

// Sees the events of the watched widgets before they do. Key presses are offered to the
// suggestions first, then to the reprint key of the grid, then to the Enter path; true keeps the
// event from the widget.
bool frmApplicationEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (suggestionKey(watched, key))
            return true;
        if (watched == msfView->view() && key == Qt::Key_P) {
            reprintCurrentRow();
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && enterKey(watched))
            return true;
    } else if (event->type() == QEvent::FocusIn && watched == cboSex && cboSex->currentText().isEmpty()) {
        // Does not return, so the combo still receives its FocusIn and behaves as usual, now with
        // the first entry selected.
        cboSex->setCurrentIndex(0);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::students
