/*
 * Shows, edits and stores one student: particulars, placement, bus, hostel and photo. A student
 * reaches the boxes through cmdEdit_Click, from the list row or from a number left in m_toLoad by
 * the name search or the admission number; an application only pre-fills a new student. gather
 * turns the boxes back into a StudentInput for cmdSave_Click, with m_edit and m_loadedNo telling a
 * change from an addition. m_fields links control names to boxes, so one column table drives
 * lengths, loading and saving. m_filling and m_quietDates silence change handlers while code
 * writes, and an application-wide event filter routes keys and focus.
 */
#include "students/frmStudentDetail.h"
#include "db/RowFragments.h"

#include "school/SessionContext.h"
#include "receipts/CollectionContext.h"
#include "receipts/DuesRule.h"
#include "core/Globals.h"
#include "core/NumberWords.h"
#include "core/StudentPhoto.h"
#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "output/frmCRViewer.h"
#include "students/BonafideCertificate.h"
#include "ui/FieldAutoComplete.h"
#include "students/StudentListGrid.h"
#include "students/StudentLookups.h"
#include "students/StudentSave.h"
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

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <limits>

namespace vx::students {

namespace {

// Both arrays run in level order from index 0, while levels count from 1: level l has its frame
// and combo at l - 1.
const char* const kLevelFrames[] = {"fraYear", "fraSemester", "fraDepartment", "fraClass", "fraSection"};
const char* const kLevelCombos[] = {"cboYear", "cboSemester", "cboDepartment", "cboClass", "cboSection"};

// Built at the first call and kept until the program ends, so activeRow() is evaluated only that
// once.
const FieldAutoComplete& registerSuggestions()
{
    static const FieldAutoComplete s(QStringLiteral("StudentDetail"), activeRow());
    return s;
}

using school::workingYear;

// A label's text for a register text's field: the caption the save names it by, "&" doubled.
QByteArray textCaption(const char* control)
{
    // The caption is returned by value. Callers use constData() inside the same call expression,
    // where the temporary still lives; a pointer kept for later would dangle.
    for (const StudentTextColumn& c : studentTextColumns())
        if (qstrcmp(c.control, control) == 0)
            return QByteArray(c.caption).replace('&', "&&");
    return QByteArray(control);
}

// Names of levels, plans, concessions and buses take at most 60 characters.
QComboBox* makeCombo(QWidget* owner, const char* name, bool editable = true, int maxLength = kLevelNameLength)
{
    auto* c = named(new QComboBox(owner), name);
    c->setEditable(editable);
    c->setInsertPolicy(QComboBox::NoInsert);
    // A combo box that is not editable has no line edit; lineEdit() would be null here.
    if (editable)
        c->lineEdit()->setMaxLength(maxLength);
    return c;
}

// The match ignores case, so "Male" selects the item "MALE". Text that is not in the list still
// shows in an editable box, with no item current; a fixed list goes blank instead.
void setComboText(QComboBox* c, const QString& text)
{
    const int i = c->findText(text, Qt::MatchFixedString);
    if (c->isEditable()) {
        c->setCurrentIndex(i);
        // Written after the index, because setCurrentIndex replaces the edit text with the item's
        // text, or empties it for -1.
        c->setEditText(text);
    } else {
        c->setCurrentIndex(i);
    }
}

// The control a key reached: an editable combo box or a date box rather than its inner edit.
QWidget* ownerOf(QObject* o)
{
    // Only the direct parent is looked at. An object that is not a widget gives null, which
    // eventFilter tests for.
    auto* w = qobject_cast<QWidget*>(o);
    if (w && w->parentWidget()
        && (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
        return w->parentWidget();
    return w;
}

} // namespace

// The order matters: buildTabs must run before the lengths, fonts and suggestion columns are set,
// since field() returns null for a box that is not yet registered and several lines here use its
// result directly.
frmStudentDetail::frmStudentDetail(QWidget* parent)
    : ListMasterWindow(parent, "frmStudentDetail", "Student Personal and Official Details")
{
    txtRefAppNo = makeEdit(this, "txtRefAppNo");
    txtApplicationNo = makeEdit(this, "txtApplicationNo");
    txtStudentNo = makeEdit(this, "txtStudentNo");
    txtStudentName = makeEdit(this, "txtStudentName");
    // These three stand outside the tabs, so addText does not register them. txtStudentNo is left
    // out on purpose of the map: the loops over the column table must not load or save it as text.
    m_fields.insert(QStringLiteral("txtRefAppNo"), txtRefAppNo);
    m_fields.insert(QStringLiteral("txtApplicationNo"), txtApplicationNo);
    m_fields.insert(QStringLiteral("txtStudentName"), txtStudentName);

    buildTabs();

    ImgStudentImg = named(new QLabel(this), "ImgStudentImg");
    ImgStudentImg->setFixedSize(120, 150);
    ImgStudentImg->setFrameShape(QFrame::Box);
    ImgStudentImg->setScaledContents(true);
    Picture1 = named(new QLabel(this), "Picture1");
    Picture1->setFixedSize(60, 75);
    Picture1->setScaledContents(true);
    cmdImgUpdate = makeButton(this, "cmdImgUpdate", "Image Update");
    msfSearch = named(new Grid(this), "msfSearch");
    msfSearch->setMinimumHeight(120);

    txtSearchStudentName = makeEdit(this, "txtSearchStudentName");
    cboClassView = makeCombo(this, "cboClassView");
    cboSectionView = makeCombo(this, "cboSectionView");
    cmdView = makeButton(this, "cmdView", "View");

    for (const StudentTextColumn& c : studentTextColumns()) {
        // The table may name a control that has no box in m_fields, such as cboRelieveClass, which
        // is a combo box and gets its length separately below.
        if (QLineEdit* box = m_fields.value(QLatin1String(c.control)))
            box->setMaxLength(c.maxLength);
    }
    cboRelieveClass->lineEdit()->setMaxLength(20);
    // The largest qint64, 9223372036854775807, has 19 digits. Nineteen nines would fit the box but
    // exceed it, so gather also hands the limit to the parser.
    txtRegNo->setMaxLength(19);
    txtPercentage->setMaxLength(18);
    txtAreaName->setMaxLength(50);
    txtRoomNo->setMaxLength(10);
    txtSearchStudentName->setMaxLength(60);
    // the boxes above and beside the tabs keep a readable width however narrow the window
    for (QWidget* box : std::initializer_list<QWidget*>{txtRefAppNo, txtApplicationNo, txtStudentNo, txtStudentName,
                                                        txtSearchStudentName})
        box->setMinimumWidth(fontMetrics().averageCharWidth() * 16);
    for (QComboBox* combo : {cboClassView, cboSectionView})
        combo->setMinimumWidth(fontMetrics().averageCharWidth() * 10);

    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Edit, "Edit-F3"}, {MasterButton::Save, "&Save-F2"},
                                              {MasterButton::Cancel, "&Cancel"}, {MasterButton::Print, "&Print"},
                                              {MasterButton::Excel, "&Excel"}, {MasterButton::Exit, "E&xit"}});

    auto* top = new QGridLayout;
    top->addWidget(makeLabel(this, "lblRefAppNo", textCaption("txtRefAppNo").constData()), 0, 0);
    top->addWidget(txtRefAppNo, 0, 1);
    top->addWidget(makeLabel(this, "lblApplicationNo", textCaption("txtApplicationNo").constData()), 1, 0);
    top->addWidget(txtApplicationNo, 1, 1);
    top->addWidget(makeLabel(this, "lblStudentNo", "Student No"), 2, 0);
    top->addWidget(txtStudentNo, 2, 1);
    top->addWidget(makeLabel(this, "lblStudentName", textCaption("txtStudentName").constData()), 3, 0);
    top->addWidget(txtStudentName, 3, 1);
    auto* photo = new QGridLayout;
    photo->addWidget(ImgStudentImg, 0, 0);
    photo->addWidget(Picture1, 0, 1, Qt::AlignTop);
    photo->addWidget(cmdImgUpdate, 1, 0, 1, 2);
    top->addLayout(photo, 0, 2, 5, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(SSTDet, 1);
    left->addWidget(msfSearch);

    auto* filter = new QHBoxLayout;
    filter->addWidget(makeLabel(this, "lblSearchStudentName", "Student Name"));
    filter->addWidget(txtSearchStudentName);
    filter->addWidget(makeLabel(this, "lblClassView", "Class"));
    filter->addWidget(cboClassView);
    filter->addWidget(makeLabel(this, "lblSectionView", "Section"));
    filter->addWidget(cboSectionView);
    filter->addWidget(cmdView);
    auto* right = new QVBoxLayout;
    right->addLayout(filter);
    right->addWidget(msfView, 1);

    auto* body = new QHBoxLayout;
    body->addLayout(left, 1);
    body->addLayout(right, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(body, 1);
    outer->addLayout(buttons);

    // Tamil names keep their own font
    QFont tamil(QStringLiteral("Bamini"), 14);
    field(QStringLiteral("txtTamilName"))->setFont(tamil);
    field(QStringLiteral("txtFatherTamName"))->setFont(tamil);
    lblClass->setText(levelCaption(LevelClass));
    lblSection->setText(levelCaption(LevelSection));
    // Hiding the frame only takes a level off the screen. Its combo is still filled by ClearForm,
    // loaded by showStudent and read by gather, so a hidden level's value survives an edit.
    for (int l = 0; l < kLevelCount; ++l)
        levelFrames[l]->setVisible(levelShown(l + 1));
    for (int l = 0; l < kLevelCount; ++l)
        followLevelEntries(levelCombos[l], l + 1);
    followLevelEntries(cboClassView, LevelClass);
    followLevelEntries(cboSectionView, LevelSection);

    connect(cmdView, &QPushButton::clicked, this, [this] { runShowingErrors([this] { GridView(); }); });
    // Emptying the box does not list again; View or the next ClearForm does that.
    connect(txtSearchStudentName, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!t.isEmpty())
            runShowingErrors([this] { GridView(); });
    });
    connect(cmdImgUpdate, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdImgUpdate_Click(); }); });
    // The words already shown are passed along with the new date. m_quietDates holds this back
    // while showStudent sets the dates, so the stored words are not replaced by computed ones.
    connect(dtpDOB, &OptionalDateEdit::valueChanged, this, [this](const QDate& d) {
        if (!m_quietDates)
            field(QStringLiteral("txtWordDob"))->setText(WordsAfterDateChange(field(QStringLiteral("txtWordDob"))->text(), d));
    });
    connect(dtpDOJ, &OptionalDateEdit::valueChanged, this, [this](const QDate& d) {
        if (m_quietDates)
            return;
        runShowingErrors([&] {
            // Read at every change, so a new value of the setting applies to the next date
            // entered; without the setting, "N" counts and the full date is asked for.
            const bool yearOnly = GetAccessSetting(QStringLiteral("WDOJONLYYEAR"), QStringLiteral("N")) == QLatin1String("Y");
            QLineEdit* words = field(QStringLiteral("txtWordDoJ"));
            words->setText(WordsAfterDateChange(words->text(), d, yearOnly));
        });
    });
    const QList<QPair<const char*, const char*>> earlierValues = {
        {"txtAddr1", "Address1"},       {"txtAddr2", "Address2"},        {"txtAddr3", "Address3"},
        {"txtCity", "City"},            {"txtState", "State"},           {"txtPincode", "Pincode"},
        {"txtOccupation", "Occupation"}, {"txtReligion", "Religion"},    {"txtNationality", "Nationality"},
        {"txtClassJoin", "ClassJoin"},  {"txtClassDet", "ClassDet"},     {"txtConduct", "ConductDet"},
        {"txtGroupName", "GroupName"},  {"txtMedium", "Medium"},         {"txtLastSchool", "LastSchool"},
        {"txtLastStudied", "LastStudied"}};
    for (const auto& [control, column] : earlierValues)
        m_suggestColumn.insert(field(QLatin1String(control)), QLatin1String(column));
    // An empty column name marks the boxes whose suggestions come from a statement of their own;
    // suggest tells them apart by the box.
    for (QLineEdit* box : {field(QStringLiteral("txtCaste")), field(QStringLiteral("txtCommunity")), txtAreaName, txtRoomNo})
        m_suggestColumn.insert(box, QString());
    // The box is captured by value, since the loop variable is gone by the time the text changes.
    // The inner lambda may capture by reference because it runs at once.
    for (auto it = m_suggestColumn.constBegin(); it != m_suggestColumn.constEnd(); ++it) {
        QLineEdit* box = it.key();
        connect(box, &QLineEdit::textChanged, this, [this, box] { runShowingErrors([&] { suggest(box); }); });
    }
    // Typing a name searches only after F12 has set m_nameSearch; otherwise entering a new
    // student's name leaves the suggestion list alone.
    connect(txtStudentName, &QLineEdit::textChanged, this, [this] {
        if (m_nameSearch && !txtStudentName->text().isEmpty())
            runShowingErrors([this] { nameSearch(); });
    });

    finishLoad(txtApplicationNo, txtApplicationNo, {1100, 700});
    txtStudentNo->setEnabled(false);
    // Enter has its own meaning on both grids: enterKey takes a suggestion from msfSearch and
    // stores the admission number typed in msfView.
    eventHandler()->keepEnterKey(msfSearch->view());
    eventHandler()->keepEnterKey(msfView->view());
    SetStatusText(QStringLiteral("F12 - Name Search Edit Option, F9 - Next Tab"));
    // window keys come before the focused control and its focus handler
    qApp->installEventFilter(this);
}

// Returns null for a name that was not registered, so callers that use the result directly must
// name a box that exists.
QLineEdit* frmStudentDetail::field(const QString& controlName) const { return m_fields.value(controlName); }

QLineEdit* frmStudentDetail::addText(QWidget* page, QFormLayout* form, const char* control)
{
    // The label's name swaps the three-letter prefix: "txtAddr1" gets "lblAddr1". The name must
    // therefore start with three letters that can be dropped.
    QLineEdit* box = makeEdit(page, control);
    QLabel* caption = makeLabel(page, (QByteArray("lbl") + QByteArray(control).mid(3)).constData(),
                                textCaption(control).constData());
    caption->setBuddy(box); // "&&" in a caption shows one ampersand
    form->addRow(caption, box);
    m_fields.insert(QLatin1String(control), box);
    return box;
}

// The order of the pages is fixed by their use elsewhere: enterKey jumps by index, from 0 for the
// address page to 6 for the last one. Moving or inserting a page means changing the jumps and the
// list of first fields there.
void frmStudentDetail::buildTabs()
{
    SSTDet = named(new QTabWidget(this), "SSTDet");
    // each tab's fields in two columns (form, then second), so the window fits a laptop's height
    QFormLayout* second = nullptr;
    // Each call replaces both column layouts: form through the parameter, second through the
    // captured reference. So "f = second" must follow the page call it belongs to, or rows would
    // land on the previous page.
    auto page = [this, &second](const char* caption, QFormLayout*& form) {
        auto* w = new QWidget(SSTDet);
        auto* columns = new QHBoxLayout(w);
        form = new QFormLayout;
        second = new QFormLayout;
        columns->addLayout(form, 1);
        columns->addLayout(second, 1);
        SSTDet->addTab(w, QLatin1String(caption));
        return w;
    };
    QFormLayout* f = nullptr;
    QWidget* p = page("&Address", f);
    addText(p, f, "txtTamilName");
    addText(p, f, "txtAddr1");
    addText(p, f, "txtAddr2");
    f = second;
    addText(p, f, "txtAddr3");
    addText(p, f, "txtCity");
    addText(p, f, "txtState");
    addText(p, f, "txtPincode");

    p = page("Per.De&t", f);
    addText(p, f, "txtFatherName");
    addText(p, f, "txtFatherTamName");
    addText(p, f, "txtMotherName");
    addText(p, f, "txtOccupation");
    addText(p, f, "txtContactno1");
    f = second;
    addText(p, f, "txtContactNo2");
    addText(p, f, "txtBloodGroup");
    addText(p, f, "txtHt");
    addText(p, f, "txtWt");

    p = page("&Official", f);
    cboSex = makeCombo(p, "cboSex", false);
    f->addRow(makeLabel(p, "lblSex", "Gender"), cboSex);
    dtpDOB = makeOptionalDate(p, "dtpDOB");
    f->addRow(makeLabel(p, "lblDOB", "DOB"), dtpDOB);
    addText(p, f, "txtWordDob");
    dtpDOJ = makeOptionalDate(p, "dtpDOJ");
    f->addRow(makeLabel(p, "lblDOJ", "Date of Join"), dtpDOJ);
    addText(p, f, "txtWordDoJ");
    addText(p, f, "txtClassJoin");
    txtRegNo = makeEdit(p, "txtRegNo");
    f->addRow(makeLabel(p, "lblRegNo", "Reg No"), txtRegNo);
    f = second;
    addText(p, f, "txtAddNo");
    addText(p, f, "txtAadhar");
    addText(p, f, "txtMSNo");
    addText(p, f, "txtGSNo");
    addText(p, f, "txtStudentQuota");
    ChkRtestu = makeCheck(p, "ChkRtestu", "RTE Student");
    f->addRow(ChkRtestu);
    addText(p, f, "txtEMISNo");

    p = page("Off.2", f);
    addText(p, f, "txtConduct");
    addText(p, f, "txtClassDet");
    addText(p, f, "txtFromYear");
    addText(p, f, "txtToYear");
    addText(p, f, "txtMarkInd1");
    addText(p, f, "txtMarkInd2");
    f = second;
    addText(p, f, "txtMedium");
    addText(p, f, "txtGroupName");
    addText(p, f, "txtLastStudied");
    txtPercentage = makeEdit(p, "txtPercentage");
    f->addRow(makeLabel(p, "lblPercentage", "Percentage"), txtPercentage);
    addText(p, f, "txtLastSchool");

    p = page("&Religion", f);
    addText(p, f, "txtCaste");
    addText(p, f, "txtCommunity");
    addText(p, f, "txtReligion");
    addText(p, f, "txtNationality");
    addText(p, f, "txtComCNo");
    f = second;
    addText(p, f, "txtRCard");
    addText(p, f, "txtBankAcName");
    addText(p, f, "txtIFSCCode");
    addText(p, f, "txtBankACNo");
    dtpComCdate = makeOptionalDate(p, "dtpComCdate");
    f->addRow(makeLabel(p, "lblComCdate", "Cert. Date"), dtpComCdate);

    p = page("&Edu", f);
    cboFeesPlan = makeCombo(p, "cboFeesPlan", true, 50);
    f->addRow(makeLabel(p, "lblFeesPlan", "Fees Plan"), cboFeesPlan);
    cboConcess = makeCombo(p, "cboConcess", true, 50);
    f->addRow(makeLabel(p, "lblConcess", "Concession"), cboConcess);
    auto* levels = new QVBoxLayout;
    for (int l = 0; l < kLevelCount; ++l) {
        levelFrames[l] = named(new QGroupBox(p), kLevelFrames[l]);
        levelCombos[l] = makeCombo(levelFrames[l], kLevelCombos[l]);
        auto* row = new QHBoxLayout(levelFrames[l]);
        row->setContentsMargins(6, 2, 6, 2); // five levels stack within the tab's height
        // The class and section labels are kept in members because the constructor writes their
        // captions later; the other levels take theirs right away and need no member.
        QLabel* caption = l == LevelClass - 1     ? (lblClass = makeLabel(levelFrames[l], "lblClass", "Class"))
                        : l == LevelSection - 1 ? (lblSection = makeLabel(levelFrames[l], "lblSection", "Section"))
                                                : new QLabel(levelCaption(l + 1), levelFrames[l]);
        row->addWidget(caption);
        row->addWidget(levelCombos[l], 1);
        levels->addWidget(levelFrames[l]);
    }
    second->addRow(levels);
    cboRelieveClass = makeCombo(p, "cboRelieveClass");
    f->addRow(makeLabel(p, "lblRelieveClass", textCaption("cboRelieveClass").constData()), cboRelieveClass);
    chkActive = makeCheck(p, "chkActive", "Active");
    f->addRow(chkActive);

    p = page("&Others", f);
    chkBusComer = makeCheck(p, "chkBusComer", "Bus Comer");
    f->addRow(chkBusComer);
    cboBus = makeCombo(p, "cboBus", true, 50);
    f->addRow(makeLabel(p, "lblBus", "Bus"), cboBus);
    txtAreaName = makeEdit(p, "txtAreaName");
    f->addRow(makeLabel(p, "lblAreaName", "Area"), txtAreaName);
    chkSingleTrip = makeCheck(p, "chkSingleTrip", "Single Trip");
    f->addRow(chkSingleTrip);
    DtpBusDoJ = makeDate(p, "DtpBusDoJ");
    f->addRow(makeLabel(p, "lblBusDoJ", "Join Date"), DtpBusDoJ);
    f = second;
    chkHostelcomer = makeCheck(p, "chkHostelcomer", "Hostel Comer");
    f->addRow(chkHostelcomer);
    txtRoomNo = makeEdit(p, "txtRoomNo");
    f->addRow(makeLabel(p, "lblRoomNo", "Room No"), txtRoomNo);
    dtpHostelJoin = makeDate(p, "dtpHostelJoin");
    f->addRow(makeLabel(p, "lblHostelJoin", "Join Date"), dtpHostelJoin);
    chkUpdateFees = makeCheck(p, "chkUpdateFees", "Update Fees Structure");
    f->addRow(chkUpdateFees);
}

// Also ends every mode of the window: the edit, a pending load, the chosen photo and the name
// search. The next save after it adds a student.
void frmStudentDetail::ClearForm()
{
    m_nameSearch = false;
    m_filling = true;
    m_quietDates = true;
    ClearFormControls(this);
    chkActive->setChecked(true);
    // Today is only a starting value. With m_quietDates raised, setting it writes no words for a
    // date that nobody entered.
    const QDate today = QDate::currentDate();
    dtpDOB->setValue(today);
    dtpDOJ->setValue(today);
    DtpBusDoJ->setDate(today);
    dtpHostelJoin->setDate(today);
    dtpComCdate->setValue(QDate());
    txtRegNo->clear();
    txtPercentage->clear();
    FillComboItems(cboSex, {QStringLiteral("MALE"), QStringLiteral("FEMALE")});
    m_toLoad.reset();
    m_target = nullptr;
    m_loadedNo = 0;
    ImgStudentImg->clear();
    Picture1->clear();
    m_photoFile.clear();
    SSTDet->setCurrentIndex(0);
    emptySuggestions(msfSearch);
    // The flags come down before the lists below are read from the database, so an error there
    // cannot leave the suggestions and date words switched off.
    m_quietDates = false;
    m_filling = false;
    m_edit = false;
    txtStudentNo->setEnabled(false);

    for (int l = 0; l < kLevelCount; ++l)
        FillComboFromGroup(l + 1, levelCombos[l]);
    FillComboFromGroup(LevelClass, cboClassView);
    FillComboFromGroup(LevelSection, cboSectionView);
    QSqlQuery plans = runQuery(QStringLiteral("select FeesPlanName from FeesPlan order by FeesPlanid"));
    FillComboFromRecordset(cboFeesPlan, plans, 0, -1);
    QSqlQuery concessions = runQuery(QStringLiteral("select ConcessName from ConcessMaster order by Concessid"));
    FillComboFromRecordset(cboConcess, concessions, 0, -1);
    // Shown for information only: gather passes 0 for a new student, and cmdSave_Click shows the
    // number that saveStudent returns.
    txtStudentNo->setText(QString::number(proposeStudentNo()));
    GridView();
}

void frmStudentDetail::GridView()
{
    fillStudentList(msfView, cboClassView->currentText(), cboSectionView->currentText(), txtSearchStudentName->text(),
                    workingYear());
}

// An invalid value means that no student is current: row 0 is the heading, and a row may carry no
// key. Callers test isValid() before using it.
QVariant frmStudentDetail::currentListStudent() const
{
    const int r = msfView->row();
    if (r < 1 || r >= msfView->rows())
        return {};
    return msfView->rowKey(r);
}

// A number waiting in m_toLoad goes before the current list row. It is used up here, so the next
// F3 goes by the list again. When loadStudent finds nothing, the boxes and the mode stay as they
// were.
void frmStudentDetail::cmdEdit_Click()
{
    qint64 no = 0;
    if (m_toLoad) {
        no = *m_toLoad;
        m_toLoad.reset();
    } else {
        const QVariant key = currentListStudent();
        if (!key.isValid())
            return;
        no = key.toLongLong();
    }
    const std::optional<StudentInput> in = loadStudent(no, workingYear());
    if (!in)
        return;
    showStudent(*in);
    txtStudentNo->setEnabled(false);
    txtApplicationNo->setFocus();
    // Set after the boxes are filled, so that the window counts as editing only when it shows the
    // student. From here on gather sends m_loadedNo, whatever the number box says.
    m_edit = true;
    m_loadedNo = no;
}

// Both flags stay up for the whole fill: otherwise each text set would start a suggestion query,
// and each date set would rewrite its words.
void frmStudentDetail::showStudent(const StudentInput& in)
{
    m_filling = true;
    m_quietDates = true;
    txtStudentNo->setText(QString::number(in.studentNo));
    for (const StudentTextColumn& c : studentTextColumns()) {
        if (QLineEdit* box = m_fields.value(QLatin1String(c.control)))
            box->setText(in.text(c.column));
    }
    cboRelieveClass->setEditText(in.relieveClass);
    // cboSex is a fixed list holding "MALE" and "FEMALE"; the lookup ignoring case makes these
    // spellings match.
    setComboText(cboSex, in.sex == QLatin1String("M") ? QStringLiteral("Male") : QStringLiteral("Female"));
    dtpDOB->setValue(in.dob);
    dtpDOJ->setValue(in.doj);
    dtpComCdate->setValue(in.comCDate);
    txtRegNo->setText(QString::number(in.regNo));
    txtPercentage->setText(in.percentage.toString());
    ChkRtestu->setChecked(in.rte);
    for (int l = 0; l < kLevelCount; ++l)
        setComboText(levelCombos[l], in.placement.levels[l]);
    setComboText(cboFeesPlan, in.placement.feesPlan);
    setComboText(cboConcess, in.placement.concess);
    chkActive->setChecked(in.placement.active);
    if (in.bus.enrol) {
        chkBusComer->setChecked(true);
        txtAreaName->setText(in.bus.area);
        // The list is cut to the student's own bus. When the box gets the focus, fillBusList loads
        // the buses of the area and keeps this one chosen if it is among them.
        cboBus->clear();
        cboBus->addItem(in.bus.bus);
        cboBus->setCurrentIndex(0);
        DtpBusDoJ->setDate(in.bus.joined);
        chkSingleTrip->setChecked(in.bus.singleTrip);
    }
    const QString photo = studentPhotoPath(in.studentNo);
    if (QFileInfo::exists(photo))
        showPhoto(photo);
    m_quietDates = false;
    m_filling = false;
}

// The format comes from the file's bytes, so a picture with the wrong extension can still load. A
// file that cannot be opened gives an empty picture, which blanks both labels.
void frmStudentDetail::showPhoto(const QString& path)
{
    QFile f(path);
    QPixmap picture;
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = f.readAll();
        picture.loadFromData(bytes, imageFormatOf(bytes).constData());
    }
    ImgStudentImg->setPixmap(picture);
    Picture1->setPixmap(picture);
}

// Returns a usable input only with ok set to true; after a failed check the result is incomplete
// and must be dropped. The numbers are checked first, before anything else is collected.
StudentInput frmStudentDetail::gather(bool& ok) const
{
    StudentInput in;
    ok = false;
    // An empty box counts as 0, while text that does not parse stops the save. The percentage
    // below follows the same rule.
    const std::optional<qint64> regNo = txtRegNo->text().trimmed().isEmpty()
                                            ? std::optional<qint64>(0)
                                            : parseTypedQuantity(txtRegNo->text(), std::numeric_limits<qint64>::max()); // bigint
    if (!regNo) {
        msgInfo(QStringLiteral("Invalid Reg No"));
        return in;
    }
    const std::optional<Money> percentage =
        txtPercentage->text().trimmed().isEmpty() ? std::optional<Money>(Money()) : parseTypedMoney(txtPercentage->text());
    if (!percentage) {
        msgInfo(QStringLiteral("Invalid Percentage"));
        return in;
    }
    in.edit = m_edit;
    // The number comes from the load, not from the box, and 0 stands for a student who has none
    // yet.
    in.studentNo = m_edit ? m_loadedNo : 0;
    for (const StudentTextColumn& c : studentTextColumns()) {
        if (QLineEdit* box = m_fields.value(QLatin1String(c.control)))
            in.texts.insert(QLatin1String(c.column), box->text());
    }
    in.relieveClass = cboRelieveClass->currentText();
    // Reduces the choice to its first letter, "FEMALE" to "F", the form that showStudent compares
    // with. An empty choice gives an empty text.
    in.sex = cboSex->currentText().left(1).toUpper();
    in.dob = dtpDOB->value();
    in.doj = dtpDOJ->value();
    in.comCDate = dtpComCdate->value();
    in.regNo = *regNo;
    in.percentage = *percentage;
    in.rte = ChkRtestu->isChecked();
    for (int l = 0; l < kLevelCount; ++l)
        in.placement.levels[l] = levelCombos[l]->currentText();
    in.placement.feesPlan = cboFeesPlan->currentText();
    in.placement.concess = cboConcess->currentText();
    in.placement.active = chkActive->isChecked();
    in.bus = {chkBusComer->isChecked(), cboBus->currentText(), txtAreaName->text(), chkSingleTrip->isChecked(),
              DtpBusDoJ->date()};
    in.hostel = {chkHostelcomer->isChecked(), txtRoomNo->text(), dtpHostelJoin->date()};
    in.updateFees = chkUpdateFees->isChecked();
    ok = true;
    return in;
}

// The photo is copied last because its name depends on the student number, which a new student has
// only after saveStudent. The result is true as soon as the student is stored, even if the photo
// or the clearing fails.
bool frmStudentDetail::cmdSave_Click()
{
    bool ok = false;
    const StudentInput in = gather(ok);
    if (!ok)
        return false;
    if (!OpenConnection())
        return false;
    qint64 no = 0;
    if (!runShowingErrors([&] { no = saveStudent(in, workingYear(), gUserId.toInt()); }))
        return false;
    txtStudentNo->setText(QString::number(no));
    // the student is stored: whatever happens to the photo, the window is cleared
    bool photoOk = true;
    if (!m_photoFile.isEmpty())
        photoOk = runShowingErrors([&] { copyStudentPhoto(m_photoFile, no); });
    // After a failed copy the user has already seen the error, so the success message is left out.
    // The window is still cleared; otherwise a second press of Save could add the same new student
    // twice.
    if (photoOk)
        msgInfo(QStringLiteral("Insert Successfully"));
    runShowingErrors([this] { clearForEntry(); });
    return true;
}

// The picture is only shown and its path remembered. It is copied when the student is saved, and
// ClearForm forgets it, so cancelling leaves the stored photo untouched.
void frmStudentDetail::cmdImgUpdate_Click()
{
    QFileDialog dialog(this, QStringLiteral("Image Update"));
    dialog.setObjectName(QStringLiteral("cd1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Picture Files (*.jpg *.JPG *.bmp *.BMP)"));
    if (execModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().constFirst();
    if (!QFileInfo(chosen).isFile())
        return;
    showPhoto(chosen);
    m_photoFile = chosen;
}

// Runs each time the bus box gets the focus, so the list follows the area typed by then. Without
// an area the list is left alone.
void frmStudentDetail::fillBusList()
{
    const QString area = txtAreaName->text().trimmed();
    if (area.isEmpty())
        return;
    // Read before the refill, which replaces the items and with them the shown text.
    const QString shown = cboBus->currentText();
    QSqlQuery q = runQuery(QStringLiteral("select b.BusName from BusTravelArea as a join BusMaster as b on b.Busid = a.Busid "
                                          "where a.Areaid in (select Areaid from AreaMaster where AreaName = ?) "
                                          "order by a.Busid"),
                           {area});
    FillComboFromRecordset(cboBus, q, 0, -1);
    if (cboBus->count() == 0)
        return;
    // a bus the area's buses include stays chosen
    const int kept = shown.isEmpty() ? -1 : cboBus->findText(shown, Qt::MatchFixedString);
    // With "Bus 2" shown and an area served by "Bus 1" and "Bus 2", index 1 is kept. An empty box,
    // or a bus outside the area, moves to the first one.
    cboBus->setCurrentIndex(kept >= 0 ? kept : 0);
}

// Copies an application into the boxes of a new student. It is refused while editing, where it
// would overwrite the loaded student, and it leaves m_edit false, so saving adds.
void frmStudentDetail::applyFromApplication(const QString& applicationNo)
{
    if (applicationNo.isEmpty() || m_edit)
        return;
    const std::optional<ApplicationFill> a = applicationFill(applicationNo, workingYear());
    if (!a)
        return;
    // Only suggestions are held back here; m_quietDates stays down on purpose, unlike in
    // showStudent, because an application brings no words for its dates.
    m_filling = true;
    const QList<QPair<const char*, QString>> texts = {
        {"txtStudentName", a->studentName}, {"txtAddr1", a->address1},         {"txtAddr2", a->address2},
        {"txtAddr3", a->address3},          {"txtCity", a->city},              {"txtState", a->state},
        {"txtPincode", a->pincode},         {"txtFatherName", a->fatherName},  {"txtMotherName", a->motherName},
        {"txtOccupation", a->occupation},   {"txtContactno1", a->contactNo1},  {"txtContactNo2", a->contactNo2},
        {"txtCaste", a->caste},             {"txtCommunity", a->community},    {"txtReligion", a->religion},
        {"txtNationality", a->nationality}};
    for (const auto& [control, text] : texts)
        field(QLatin1String(control))->setText(text);
    setComboText(cboSex, a->sex == QLatin1String("M") ? QStringLiteral("Male") : QStringLiteral("Female"));
    // the dates it sets write their words
    const QDate today = QDate::currentDate();
    dtpDOB->setValue(a->dob.isValid() ? a->dob : today);
    dtpDOJ->setValue(a->doj.isValid() ? a->doj : today);
    txtStudentNo->setEnabled(false);
    txtApplicationNo->setFocus();
    for (int l = 0; l < kLevelCount; ++l)
        setComboText(levelCombos[l], a->levels[l]);
    m_filling = false;
}

// Any box other than the admission number and the Aadhar box is checked as EMISNo, so only those
// three may be passed in. The check informs but neither empties the box nor stops a save.
void frmStudentDetail::checkDuplicate(QLineEdit* box)
{
    const DuplicateColumn column = box == txtApplicationNo ? DuplicateColumn::ApplicationNo
                                 : box == field(QStringLiteral("txtAadhar")) ? DuplicateColumn::AadharNo
                                                                             : DuplicateColumn::EMISNo;
    // While editing, the student's own record is left out; otherwise merely leaving an unchanged
    // number would report a duplicate.
    const std::optional<qint64> except = m_edit ? std::optional<qint64>(m_loadedNo) : std::nullopt;
    if (isDuplicate(column, box->text(), except))
        msgInfo(QStringLiteral("Duplicate Entry"));
}

// Text written by code brings up no list, except in the room box, which is let through even then;
// takeSuggestion therefore empties the list after writing.
void frmStudentDetail::suggest(QLineEdit* box)
{
    const QString typed = box->text();
    if (m_filling && box != txtRoomNo)
        return;
    if (typed.isEmpty()) {
        emptySuggestions(msfSearch);
        return;
    }
    // A named column is searched through the shared register suggestions. The four boxes with an
    // empty name follow one by one, the room box being the last case. The community list also
    // depends on the caste entered.
    const QString column = m_suggestColumn.value(box);
    if (!column.isEmpty())
        registerSuggestions().fill(msfSearch, column, typed);
    else if (box == field(QStringLiteral("txtCaste")))
        showSuggestions(msfSearch, casteSuggestionsSql(typed));
    else if (box == field(QStringLiteral("txtCommunity")))
        showSuggestions(msfSearch, communitySuggestionsSql(typed, field(QStringLiteral("txtCaste"))->text()));
    else if (box == txtAreaName)
        showSuggestions(msfSearch, areaSuggestionsSql(typed));
    else
        showSuggestions(msfSearch, roomSuggestionsSql(typed));
}

void frmStudentDetail::nameSearch()
{
    const BoundSql search = nameSearchSql(txtStudentName->text(), workingYear());
    QSqlQuery q = runQuery(search.sql, search.values);
    if (!nextRow(q))
        return; // no match: the list stays as it was
    emptySuggestions(msfSearch);
    msfSearch->setRowHeightMin(350);
    FillGridFromRecordset(msfSearch, q, 350, -1, 0, false);
    writeLevelCaptions(msfSearch, 3);
    // takeSuggestion relies on this layout: it reads the student number text from column 0 and the
    // name from column 2, so a change to the column order of the search must be made there too.
    msfSearch->setColWidth(0, 500);
    msfSearch->setColWidth(1, 500);
    msfSearch->setColWidth(2, 2500);
    FitGridColumns(msfSearch, 5500);
}

// Remembers which box asked, so that takeSuggestion knows where the value goes. The focus moves
// only if there is a row below the heading with text in its first cell.
void frmStudentDetail::downIntoSuggestions(QWidget* from)
{
    m_target = from;
    if (msfSearch->rows() < 2 || msfSearch->textMatrix(1, 0).isEmpty())
        return;
    // A name search starts on the name in column 2; other lists start in column 0. For those the
    // current column matters, as takeSuggestion copies the cell the user stands on.
    msfSearch->setCurrentCell(1, from == txtStudentName && msfSearch->cols() > 2 ? 2 : 0);
    msfSearch->view()->setFocus();
}

void frmStudentDetail::takeSuggestion()
{
    if (!m_target)
        return;
    const int r = msfSearch->row();
    if (r < 1 || r >= msfSearch->rows())
        return;
    if (m_target == txtStudentName) {
        // The key is read before the name is written: with the name search on, setting the name
        // searches again and refills this grid, after which row r may be another student.
        const QVariant key = msfSearch->rowKey(r);
        if (!key.isValid())
            return;
        txtStudentNo->setText(msfSearch->textMatrix(r, 0));
        txtStudentName->setText(msfSearch->textMatrix(r, 2));
        // Handing the number over in m_toLoad makes cmdEdit_Click load this student and not the
        // row current in the main list.
        m_toLoad = key.toLongLong();
        cmdEdit_Click();
        return;
    }
    auto* box = qobject_cast<QLineEdit*>(m_target.data());
    if (!box)
        return;
    // Keeps the box's own change handler from querying again for the value just taken.
    m_filling = true;
    box->setText(msfSearch->textMatrix(r, msfSearch->col()));
    m_filling = false;
    box->setFocus();
    // With the target gone, another Enter in the list does nothing until Down is pressed in a box
    // again.
    m_target = nullptr;
    emptySuggestions(msfSearch);
}

// The usual Enter: the suggestions belong to the field being left, so they go before the focus
// moves on.
void frmStudentDetail::generalStep()
{
    emptySuggestions(msfSearch);
    SendKeysEx(QStringLiteral("{tab}"));
}

void frmStudentDetail::showTab(int index, QWidget* focus)
{
    // The page must be in front first, since a control on a hidden page cannot take the keyboard
    // at once.
    SSTDet->setCurrentIndex(index);
    focus->setFocus();
}

QWidget* frmStudentDetail::firstLevelCombo() const { return nextLevelCombo(0); }

// Skips hidden levels: with level 2 hidden and level 3 shown, nextLevelCombo(1) returns
// levelCombos[2]. Null means that no shown level follows, and the callers then go on to the last
// page.
QWidget* frmStudentDetail::nextLevelCombo(int level) const
{
    for (int l = level + 1; l <= LevelSection; ++l) {
        if (levelShown(l))
            return levelCombos[l - 1];
    }
    return nullptr;
}

// Moves on from the control w and returns true when Enter is dealt with. Special controls are
// tested first, and generalStep serves whatever is left.
bool frmStudentDetail::enterKey(QWidget* w)
{
    // Leads from the last field of one page to the first field of the next, the number being the
    // page's index. A field added at the end of a page must take over its entry here.
    const QList<QPair<QWidget*, QPair<int, QWidget*>>> tabJumps = {
        {txtStudentName, {0, field(QStringLiteral("txtTamilName"))}},
        {field(QStringLiteral("txtPincode")), {1, field(QStringLiteral("txtFatherName"))}},
        {field(QStringLiteral("txtWt")), {2, cboSex}},
        {field(QStringLiteral("txtEMISNo")), {3, field(QStringLiteral("txtConduct"))}},
        {field(QStringLiteral("txtLastSchool")), {4, field(QStringLiteral("txtCaste"))}},
        {dtpComCdate, {5, cboFeesPlan}},
        {levelCombos[LevelSection - 1], {6, chkBusComer}}};
    if (w == txtRefAppNo) {
        if (!txtRefAppNo->text().isEmpty() && !m_edit)
            runShowingErrors([this] { applyFromApplication(txtRefAppNo->text()); });
        txtStudentName->setFocus();
        return true;
    }
    if (w == txtApplicationNo) {
        // Drops a number left from an earlier choice, so that only the admission number typed now
        // can decide what is loaded.
        m_toLoad.reset();
        // A number that belongs to a student opens that student for editing. While already
        // editing, the lookup is skipped, so the admission number can be changed without loading
        // someone else.
        if (!txtApplicationNo->text().isEmpty() && !m_edit) {
            runShowingErrors([this] {
                if (const std::optional<qint64> no = studentByAdmissionNo(txtApplicationNo->text())) {
                    m_toLoad = *no;
                    cmdEdit_Click();
                }
            });
        }
        generalStep();
        return true;
    }
    if (w == SSTDet->tabBar()) {
        // One entry for each page, in the order buildTabs adds them; the current index picks from
        // it without a range check.
        QWidget* first[] = {field(QStringLiteral("txtTamilName")), field(QStringLiteral("txtFatherName")), cboSex,
                            field(QStringLiteral("txtConduct")), field(QStringLiteral("txtCaste")), cboFeesPlan,
                            chkBusComer};
        first[SSTDet->currentIndex()]->setFocus();
        return true;
    }
    if (w == msfSearch->view()) {
        runShowingErrors([this] { takeSuggestion(); });
        return true;
    }
    if (w == msfView->view()) {
        runShowingErrors([this] { storeAdmissionNo(); });
        return true;
    }
    for (const auto& [from, to] : tabJumps) {
        if (w == from) {
            showTab(to.first, to.second);
            return true;
        }
    }
    if (w == cboConcess) {
        if (QWidget* next = firstLevelCombo())
            next->setFocus();
        else
            showTab(6, chkBusComer);
        return true;
    }
    // Stops before the section level, whose jump stands in tabJumps. When the levels after this
    // one are hidden, the focus goes straight to the last page.
    for (int l = LevelYear; l < LevelSection; ++l) {
        if (w == levelCombos[l - 1]) {
            if (QWidget* next = nextLevelCombo(l))
                next->setFocus();
            else
                showTab(6, chkBusComer);
            return true;
        }
    }
    // Without the tick the bus fields do not apply and are passed over; the hostel tick below
    // works the same way.
    if (w == chkBusComer && !chkBusComer->isChecked()) {
        chkHostelcomer->setFocus();
        return true;
    }
    if (w == chkHostelcomer && !chkHostelcomer->isChecked()) {
        chkUpdateFees->setFocus();
        return true;
    }
    if (w == dtpHostelJoin || w == chkUpdateFees) {
        cmdSave->setFocus();
        return true;
    }
    if (qobject_cast<QPushButton*>(w))
        return false; // the focus handler presses it
    generalStep();
    return true;
}

// Delete and B act on the row whichever column is current. Other keys edit the admission number in
// column 3, in the grid only; Enter stores it through storeAdmissionNo.
bool frmStudentDetail::listKey(int key, const QString& text)
{
    if (key == Qt::Key_Delete) {
        withdrawCurrentStudent();
        return true;
    }
    if (key == Qt::Key_B) {
        printBonafide();
        return true;
    }
    if (msfView->col() != 3 || !currentListStudent().isValid())
        return false;
    const int r = msfView->row();
    if (key == Qt::Key_Backspace) {
        const QString cell = msfView->textMatrix(r, 3);
        if (!cell.isEmpty())
            msfView->setTextMatrix(r, 3, cell.left(cell.size() - 1));
        return true;
    }
    // Keys such as Escape or the arrows bring no printable text and are left to the grid.
    if (!text.isEmpty() && text.at(0).isPrint()) {
        const QString cell = msfView->textMatrix(r, 3) + text;
        // A twenty-first character is dropped, but the key still counts as handled.
        if (cell.size() <= 20)
            msfView->setTextMatrix(r, 3, cell);
        return true;
    }
    return false;
}

void frmStudentDetail::withdrawCurrentStudent()
{
    if (!gCanDelete)
        return;
    const QVariant key = currentListStudent();
    if (!key.isValid())
        return;
    if (msgAsk(QStringLiteral("Do you Want to Delete this Student")) != QMessageBox::Yes)
        return;
    // The list is read again only after the withdrawal went through; a failure leaves it as it
    // was.
    if (runShowingErrors([&] { withdrawStudent(key.toLongLong(), workingYear()); }))
        runShowingErrors([this] { GridView(); });
}

void frmStudentDetail::printBonafide()
{
    const QVariant key = currentListStudent();
    if (!key.isValid())
        return;
    // The tables are built before the viewer opens, and an error while building them skips the
    // rest. ShowReportViewer takes no arguments, so the report's name is set in gReportFile
    // beforehand.
    runShowingErrors([&] {
        buildBonafideTables(key.toLongLong(), receipts::sessionContext(), school::sessionBookFeeFilter());
        gReportFile = QString::fromLatin1(kBonafideReport);
        frmCRViewer::ShowReportViewer();
    });
}

// Stores the number typed in column 3 for the current row. An empty cell is passed over, so a
// number cannot be removed this way.
void frmStudentDetail::storeAdmissionNo()
{
    const QVariant key = currentListStudent();
    const int r = msfView->row();
    if (!key.isValid() || msfView->textMatrix(r, 3).isEmpty())
        return;
    try {
        changeAdmissionNo(key.toLongLong(), msfView->textMatrix(r, 3));
    } catch (const DbError& e) {
        // Only the taken number is dealt with here, recognised by its message text; other database
        // errors go on to runShowingErrors in enterKey.
        if (e.message() != QLatin1String(kAdmissionNoTaken))
            throw;
        msfView->setTextMatrix(r, 3, QString());
        msgInfo(e.message());
        msfSearch->view()->setFocus();
        return;
    }
    msgInfo(QStringLiteral("Updated"));
    msfView->view()->setFocus();
}

// Being installed on the application, this sees the events of all its objects. It therefore drops
// other event types first and then anything outside this window. Focus events are only watched and
// go on to their control; for keys, true means consumed.
bool frmStudentDetail::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::FocusIn && type != QEvent::FocusOut)
        return MasterWindow::eventFilter(watched, event);
    QWidget* w = ownerOf(watched);
    if (!w || !isAncestorOf(w))
        return MasterWindow::eventFilter(watched, event);
    if (type == QEvent::FocusIn) {
        if (w == cboBus && watched == cboBus)
            runShowingErrors([this] { fillBusList(); });
        else if (w == cboSex && watched == cboSex && cboSex->currentText().isEmpty() && cboSex->count() > 0)
            cboSex->setCurrentIndex(0);
        return false;
    }
    if (type == QEvent::FocusOut) {
        auto* box = qobject_cast<QLineEdit*>(w);
        if (box == watched && !m_checking
            && (box == txtApplicationNo || box == field(QStringLiteral("txtAadhar")) || box == field(QStringLiteral("txtEMISNo")))) {
            // The message of the duplicate check takes the focus itself and may cause further
            // FocusOut events; the flag keeps them from starting a second check.
            m_checking = true;
            runShowingErrors([&] { checkDuplicate(box); });
            m_checking = false;
        }
        return false;
    }
    // key presses: once, for the control that has the focus
    if (watched != QApplication::focusWidget())
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the number pad carries the keypad modifier; without masking it, the test for a
    // plain Enter below would turn it away.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_F2:
        cmdSave_Click();
        return true;
    case Qt::Key_F3:
        runShowingErrors([this] { cmdEdit_Click(); });
        return true;
    case Qt::Key_F9:
        if (SSTDet->currentIndex() < SSTDet->count() - 1) {
            SSTDet->setCurrentIndex(SSTDet->currentIndex() + 1);
            SSTDet->tabBar()->setFocus();
            // Treats the tab bar as if Enter had been pressed on it, which puts the focus in the
            // first field of the new page.
            enterKey(SSTDet->tabBar());
        }
        return true;
    case Qt::Key_F12:
        m_nameSearch = true;
        txtStudentName->setFocus();
        return true;
    case Qt::Key_Down:
        // For a control that is not a line edit the cast gives null, which is no key of the map,
        // so Down keeps its usual effect there.
        if (w == txtStudentName || m_suggestColumn.contains(qobject_cast<QLineEdit*>(w))) {
            downIntoSuggestions(w);
            return true;
        }
        return false;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods != Qt::NoModifier)
            return false;
        return enterKey(w);
    default:
        break;
    }
    // Reached only by keys not handled above, so F2, F3, F9 and F12 work on the list as well.
    if (w == msfView->view())
        return listKey(key->key(), key->text());
    return false;
}

} // namespace vx::students
