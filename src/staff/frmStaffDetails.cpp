/*
 * Enters, edits and lists staff members, and prints letters for the one selected in the list.
 * ClearForm brings the form to the state of a new entry; cmdEdit_Click starts from that state and
 * loads the selected member over it, and cmdSave_Click gathers the fields into one input record,
 * stores it and clears again. m_editId carries the difference between the two cases, 0 for a new
 * member and the loaded ID for an edit. Typing in an address box fills a suggestion grid, and
 * eventFilter handles the keys that lead into it, between the tabs and to the letters.
 */
#include "staff/frmStaffDetails.h"

#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "school/SessionContext.h"
#include "staff/StaffList.h"
#include "staff/StaffRegister.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/RowFragments.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "output/frmCRViewer.h"
#include "ui/Controls.h"
#include "ui/FieldAutoComplete.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/GridFill.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vx::staff {

namespace {

// The order is that of the grid columns, and kEduCaptions, kEduWidths and the StaffQuali select in
// cmdEdit_Click follow it by position. A new column has to be added at the same place in each;
// kEduCols stays last because it serves as the count.
enum EduCol { kEduSNo, kQual, kStudied, kPercent, kTC, kMarksheet, kProvisional, kConvocation, kEduCols };
const char* const kEduCaptions[kEduCols] = {"SNo", "Qualification", "Studied", "Percentage", "TC", "Mark Sheet",
                                            "Provisional", "Convocation"};
const int kEduWidths[kEduCols] = {500, 1800, 2500, 1200, 700, 1000, 1000, 1100};

QLineEdit* field(QFormLayout* form, QWidget* owner, const char* name, const char* caption, int length)
{
    QLineEdit* box = makeEdit(owner, name);
    box->setMaxLength(length);
    form->addRow(QString::fromLatin1(caption), box);
    return box;
}

QComboBox* combo(QWidget* owner, const char* name, int length)
{
    auto* c = named(new QComboBox(owner), name);
    c->setEditable(true);
    // Typed text stays in the edit line and is not added to the list. It can still be saved,
    // because cmdSave_Click reads currentText and not an index.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->lineEdit()->setMaxLength(length);
    return c;
}

// A typed number to store: empty is 0.
Money typedStaffNumber(const QString& text, const QString& what)
{
    if (text.trimmed().isEmpty())
        return Money();
    const auto m = parseTypedMoney(text);
    // Text that doesn't parse ends the reading of the form with the field's name in the message,
    // so cmdSave_Click stops before it opens the connection.
    if (!m)
        throw DbError(QStringLiteral("Invalid ") + what);
    return *m;
}

} // namespace

// Creates the widgets first, then the cell editor, the connections and the key handling. ClearForm
// comes last because it uses the editor, both grids and the combo boxes, which must exist by then.
frmStaffDetails::frmStaffDetails(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStaffDetails"));
    setWindowTitle(QStringLiteral("Staff Details"));
    auto* head = new QFormLayout;
    txtStaffid = field(head, this, "txtStaffid", "Staff ID", 9);
    txtStaffName = field(head, this, "txtStaffName", "Staff Name", 50);
    SSTDet = named(new QTabWidget(this), "SSTDet");

    auto* address = new QWidget(SSTDet);
    auto* addressForm = new QFormLayout;
    txtAddr1 = field(addressForm, address, "txtAddr1", "Door No", 50);
    txtAddr2 = field(addressForm, address, "txtAddr2", "Street", 50);
    txtAddr3 = field(addressForm, address, "txtAddr3", "Area", 50);
    txtCity = field(addressForm, address, "txtCity", "City", 50);
    txtPincode = field(addressForm, address, "txtPincode", "Pin code", 10);
    msfSearch = named(new Grid(address), "msfSearch");
    auto* addressBox = new QHBoxLayout;
    addressBox->addLayout(addressForm, 1);
    addressBox->addWidget(msfSearch, 1);
    address->setLayout(addressBox);

    auto* personal = new QWidget(SSTDet);
    auto* personalForm = new QFormLayout(personal);
    cboRelDet = combo(personal, "cboRelDet", 5);
    personalForm->addRow(QStringLiteral("Relation"), cboRelDet);
    txtFatherName = field(personalForm, personal, "txtFatherName", "Father / Husband Name", 50);
    txtOccupation = field(personalForm, personal, "txtOccupation", "Occupation", 50);
    txtContactno1 = field(personalForm, personal, "txtContactno1", "Contact No 1", 15);
    txtContactNo2 = field(personalForm, personal, "txtContactNo2", "Contact No 2", 15);
    txtBloodGroup = field(personalForm, personal, "txtBloodGroup", "Blood Group", 10);
    txtBankName = field(personalForm, personal, "txtBankName", "Bank Name", 50);
    txtACno = field(personalForm, personal, "txtACno", "Account No", 25);
    txtIFSCCode = field(personalForm, personal, "txtIFSCCode", "IFSC Code", 20);

    auto* official = new QWidget(SSTDet);
    auto* officialGrid = new QHBoxLayout(official);
    auto* left = new QFormLayout;
    auto* right = new QFormLayout;
    officialGrid->addLayout(left);
    officialGrid->addLayout(right);
    cboSex = combo(official, "cboSex", 6);
    left->addRow(QStringLiteral("Sex"), cboSex);
    dtpDOB = makeOptionalDate(official, "dtpDOB");
    left->addRow(QStringLiteral("Date of Birth"), dtpDOB);
    dtpDOJ = makeOptionalDate(official, "dtpDOJ");
    left->addRow(QStringLiteral("Date of Join"), dtpDOJ);
    chkActive = makeCheck(official, "chkActive", "Active");
    left->addRow(QString(), chkActive);
    txtSalary = field(left, official, "txtSalary", "Salary", 20);
    txtNoofCert = field(left, official, "txtNoofCert", "No of Certificate", 10);
    txtQualification = field(right, official, "txtQualification", "Qualification", 20);
    cboDepartment = combo(official, "cboDepartment", 50);
    right->addRow(QStringLiteral("Department"), cboDepartment);
    cboDesignation = combo(official, "cboDesignation", 50);
    right->addRow(QStringLiteral("Designation"), cboDesignation);
    txtLastExp = field(right, official, "txtLastExp", "Experience", 50);
    txtMajorSub = field(right, official, "txtMajorSub", "Major", 50);
    txtAncillary = field(right, official, "txtAncillary", "Ancillary", 50);

    auto* quals = new QWidget(SSTDet);
    auto* qualsBox = new QVBoxLayout(quals);
    msfEdu = named(new Grid(quals), "msfEdu");
    qualsBox->addWidget(msfEdu);
    // Goes into no layout: it is handed to the GridCellEditor below, together with the
    // qualification grid.
    txtAdd = makeEdit(quals, "txtAdd");

    SSTDet->addTab(address, QStringLiteral("Address"));
    SSTDet->addTab(personal, QStringLiteral("Per.Detail"));
    SSTDet->addTab(official, QStringLiteral("Official Detail"));
    SSTDet->addTab(quals, QStringLiteral("Qualification"));

    msfView = named(new Grid(this), "msfView");
    chkViewActive = makeCheck(this, "chkViewActive", "Active");
    txtViewStaffName = makeEdit(this, "txtViewStaffName");
    txtViewStaffName->setMaxLength(50);
    auto* viewFilters = new QHBoxLayout;
    viewFilters->addWidget(chkViewActive);
    viewFilters->addWidget(new QLabel(QStringLiteral("Staff Name"), this));
    viewFilters->addWidget(txtViewStaffName, 1);
    viewFilters->addStretch(1);
    cmdSave = makeButton(this, "cmdSave", "Save-F2");
    cmdEdit = makeButton(this, "cmdEdit", "Edit-F3");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdView = makeButton(this, "cmdView", "View");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmdSave, cmdEdit, cmdCancel, cmdView, cmdPrint, cmdExcel, cmdExit})
        buttons->addWidget(b);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(head);
    outer->addWidget(SSTDet, 2);
    outer->addLayout(viewFilters);
    outer->addWidget(msfView, 2);
    outer->addLayout(buttons);

    GridCellEditor::Config cfg;
    // The serial number column is missing here on purpose of the numbering: it is not typed in but
    // renumbered by the editor.
    cfg.editableCols = {kQual, kStudied, kPercent, kTC, kMarksheet, kProvisional, kConvocation};
    cfg.saveButton = cmdSave;
    cfg.renumberOnLeave = true;
    cfg.maxLengths = {{kQual, 20}, {kStudied, 50}, {kPercent, 6}};
    // Checks single characters only; whether the whole text is a number is decided on saving by
    // typedStaffNumber.
    cfg.filters[kPercent] = GridCellEditor::acceptOnly(QStringLiteral("0123456789."));
    cfg.rebuild = [this] { layoutQualifications(); };
    m_editor = new GridCellEditor(msfEdu, txtAdd, cfg, this);

    // Not wrapped in runShowingErrors like the other buttons, because cmdSave_Click wraps its own
    // steps and needs their results.
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(cmdEdit, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdEdit_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        runShowingErrors([this] { ClearForm(); });
        txtStaffid->setFocus();
    });
    connect(cmdView, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ViewGrid(); }); });
    // Ties each address box to the StaffDetail column its suggestions come from. FillSearch looks
    // the column up here, and eventFilter uses the same map to tell which boxes react to Down, so
    // a new address box needs only an entry here for both.
    m_searchColumns = {{txtAddr1, QStringLiteral("Address1")},
                       {txtAddr2, QStringLiteral("Address2")},
                       {txtAddr3, QStringLiteral("Address3")},
                       {txtCity, QStringLiteral("Address4")},
                       {txtPincode, QStringLiteral("Pincode")}};
    for (QLineEdit* box : m_searchColumns.keys()) {
        connect(box, &QLineEdit::textChanged, this, [this, box] { runShowingErrors([this, box] { FillSearch(box); }); });
        box->installEventFilter(this);
    }
    // The filter sits on the inner view, since that is the object eventFilter compares with; the
    // same holds for msfView below.
    msfSearch->view()->installEventFilter(this);
    // The member list is queried again at each change of the text, not only on the View button.
    connect(txtViewStaffName, &QLineEdit::textChanged, this, [this] { runShowingErrors([this] { ViewGrid(); }); });
    msfView->view()->installEventFilter(this);
    connect(cmdPrint, &QPushButton::clicked, this, [this] {
        runShowingErrors([this] {
            ShowPrintDialog(msfView, true, true, QString(), QStringLiteral("Arial"), QString(), QStringLiteral("Arial"),
                            QString(), QStringLiteral("Arial"), 100);
        });
    });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ExportGridToExcel(msfView); }); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    for (const auto& [key, action] : {std::pair<Qt::Key, std::function<void()>>{Qt::Key_F2, [this] { cmdSave_Click(); }},
                                      std::pair<Qt::Key, std::function<void()>>{Qt::Key_F3, [this] {
                                          runShowingErrors([this] { cmdEdit_Click(); });
                                      }}}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        // The keys work while the focus is on this form or one of its children, and leave other
        // windows alone.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    }
    // The fields after which Enter moves on to another place in eventFilter. txtPincode already
    // has the filter as an address box; Qt moves a filter installed twice instead of calling it
    // twice.
    for (QWidget* w : {static_cast<QWidget*>(txtStaffName), static_cast<QWidget*>(txtPincode),
                       static_cast<QWidget*>(txtIFSCCode), static_cast<QWidget*>(txtAncillary)})
        w->installEventFilter(this);

    ApplyFormStyle(this);
    auto* handler = new clsEventHandler(this);
    handler->ClassInit(this, txtStaffid);
    // Enter in these widgets has a meaning of its own, mostly in eventFilter, so the general
    // handler must leave it alone. A field added to the Enter moves there belongs in this list as
    // well.
    for (QWidget* w : {static_cast<QWidget*>(txtStaffName), static_cast<QWidget*>(txtPincode),
                       static_cast<QWidget*>(txtIFSCCode), static_cast<QWidget*>(txtAncillary),
                       static_cast<QWidget*>(txtAdd), static_cast<QWidget*>(msfSearch->view())})
        handler->keepEnterKey(w);
    resize(1000, 720);
    runShowingErrors([this] { ClearForm(); });
}

// Puts captions, widths and alignment on the grid without touching the entries. Called after each
// clear or fill of the grid, and by the cell editor as its rebuild step; the row count is only
// ever raised, to the caption row and one entry row.
void frmStaffDetails::layoutQualifications()
{
    msfEdu->setCols(kEduCols);
    if (msfEdu->rows() < 2)
        msfEdu->setRows(2);
    for (int c = 0; c < kEduCols; ++c) {
        msfEdu->setTextMatrix(0, c, QString::fromLatin1(kEduCaptions[c]));
        msfEdu->setColWidth(c, kEduWidths[c]);
    }
    msfEdu->setColAlignment(kPercent, Qt::AlignRight | Qt::AlignVCenter);
}

void frmStaffDetails::ClearForm()
{
    {
        // Emptying the name filter would otherwise run ViewGrid at once, while chkViewActive is
        // not yet set. The list is filled once at the end instead.
        const QSignalBlocker quiet(txtViewStaffName);
        ClearFormControls(this);
    }
    chkViewActive->setChecked(true);
    // Ends a cell edit still in progress, so that its text doesn't turn up in the grid emptied
    // further down.
    m_editor->discard();
    dtpDOB->clear();
    dtpDOJ->clear();
    cboSex->clear();
    // The order matters: cmdEdit_Click selects index 0 for a stored M and 1 for F.
    cboSex->addItems({QStringLiteral("MALE"), QStringLiteral("FEMALE")});
    cboSex->setCurrentIndex(-1);
    cboRelDet->clear();
    cboRelDet->addItems({QStringLiteral("S/O"), QStringLiteral("D/O"), QStringLiteral("W/O")});
    cboRelDet->setCurrentIndex(-1);
    chkActive->setChecked(true);
    // Marks the form as a new entry. cmdEdit_Click therefore sets the ID only after it has called
    // ClearForm.
    m_editId = 0;
    // The proposal is kept apart from the box, because cmdSave_Click passes both on and
    // saveStaffMember can then tell a typed ID from an untouched one.
    m_proposedId = proposedStaffId(gConn());
    txtStaffid->setText(QString::number(m_proposedId));
    txtStaffid->setEnabled(true);
    QSqlQuery depts = runQuery(QStringLiteral("select DeptName from StaffDepartment where %1 order by Deptid")
                                   .arg(activeRow()));
    FillComboFromRecordset(cboDepartment, depts, 0, -1);
    // No department is preselected, so a member saved without a choice doesn't get the first one
    // in the list.
    cboDepartment->setCurrentIndex(-1);
    QSqlQuery designs = runQuery(QStringLiteral("select DesignName from StaffDesignation where %1 order by Designid")
                                     .arg(activeRow()));
    FillComboFromRecordset(cboDesignation, designs, 0, -1);
    cboDesignation->setCurrentIndex(-1);
    msfEdu->clear();
    msfEdu->setRows(2);
    layoutQualifications();
    ViewGrid();
}

// Lists the members that fit the Active box and the name filter. The row keys of this list are
// what cmdEdit_Click and printLetter work with.
void frmStaffDetails::ViewGrid()
{
    const BoundSql list = staffListStatement(chkViewActive->isChecked(), txtViewStaffName->text());
    QSqlQuery q = runQuery(list.sql, list.values);
    if (!nextRow(q)) {
        // nobody matches: an empty list
        msfView->setRows(1);
        // Going down to the caption row first throws the old entries away; setting two rows
        // directly would leave the first old member standing in row 1.
        msfView->setRows(2);
        return;
    }
    FillGridWithSubTotals(msfView, q, 0, -1, {}, 350, 8500, -1);
}

void frmStaffDetails::FillSearch(QLineEdit* box)
{
    // Created on the first call and shared by later ones, as the table is the same for every
    // address box.
    static const FieldAutoComplete staffAddresses(QStringLiteral("StaffDetail"));
    // While cmdEdit_Click fills the boxes, each setText fires textChanged; without this test
    // loading one member would run a search for each filled address box.
    if (m_loading)
        return;
    staffAddresses.fill(msfSearch, m_searchColumns.value(box), box->text());
}

// Copies the selected suggestion into the box that Down was pressed in. Does nothing when no box
// is remembered or the current row is the caption row.
void frmStaffDetails::takeSuggestion()
{
    const int r = msfSearch->row();
    if (!m_searchTarget || r < 1 || r >= msfSearch->rows())
        return;
    QLineEdit* box = m_searchTarget;
    // Forgotten once used, so a second Enter in the grid can't write into the box again; Down has
    // to be pressed anew.
    m_searchTarget = nullptr;
    box->setText(msfSearch->textMatrix(r, 0));
    box->setFocus();
    // Has to come last: the setText above fires FillSearch, which fills the grid again.
    emptySuggestions(msfSearch);
}

// Prints the letter that belongs to a key for the member in the current row. Returns false for a
// key without a letter, a row without a member, no connection or a failure while building the
// tables.
bool frmStaffDetails::printLetter(QChar key)
{
    const QString file = staffLetterFile(key);
    const QVariant member = msfView->rowKey(msfView->row());
    if (file.isEmpty() || !member.isValid() || !OpenConnection())
        return false;
    // The tables have to be ready before the viewer opens, so a failure here leaves gReportFile as
    // it was and shows no report.
    if (!runShowingErrors([&] { buildStaffLetterTables(gConn(), member.toLongLong(), gCompanyName); }))
        return false;
    gReportFile = file;
    frmCRViewer::ShowReportViewer();
    return true;
}

// Saves in two steps, reading the form and then writing the record. If either fails the result is
// false and the fields keep what was typed, so the user can correct it and save again.
bool frmStaffDetails::cmdSave_Click()
{
    // Brings the text of a cell still being edited into the grid, which is read below; F2 can be
    // pressed in the middle of an edit.
    m_editor->commit();
    StaffMemberInput m;
    if (!runShowingErrors([&] {
            m.editId = m_editId;
            m.proposedId = m_proposedId;
            m.typedId = leadingNumber(txtStaffid->text());
            m.name = txtStaffName->text();
            m.address1 = txtAddr1->text();
            m.address2 = txtAddr2->text();
            m.address3 = txtAddr3->text();
            m.city = txtCity->text();
            m.pincode = txtPincode->text();
            m.relation = cboRelDet->currentText();
            m.fatherName = txtFatherName->text();
            m.occupation = txtOccupation->text();
            m.contactNo1 = txtContactno1->text();
            m.contactNo2 = txtContactNo2->text();
            m.sex = cboSex->currentText();
            m.dateOfBirth = dtpDOB->value();
            m.dateOfJoin = dtpDOJ->value();
            m.qualification = txtQualification->text();
            m.designation = cboDesignation->currentText();
            m.department = cboDepartment->currentText();
            m.lastExp = txtLastExp->text();
            m.bloodGroup = txtBloodGroup->text();
            m.majorSub = txtMajorSub->text();
            m.ancillary = txtAncillary->text();
            m.noOfCert = txtNoofCert->text();
            m.salary = typedStaffNumber(txtSalary->text(), QStringLiteral("Salary"));
            m.bankName = txtBankName->text();
            m.accountNo = txtACno->text();
            m.ifscCode = txtIFSCCode->text();
            m.active = chkActive->isChecked();
            // Row 0 holds the captions. Blank rows are passed on too, with a percentage of 0; a
            // percentage that can't be read stops the whole save.
            for (int r = 1; r < msfEdu->rows(); ++r)
                m.qualifications.append({msfEdu->textMatrix(r, kQual), msfEdu->textMatrix(r, kStudied),
                                         typedStaffNumber(msfEdu->textMatrix(r, kPercent), QStringLiteral("Percentage")),
                                         msfEdu->textMatrix(r, kTC), msfEdu->textMatrix(r, kMarksheet),
                                         msfEdu->textMatrix(r, kProvisional), msfEdu->textMatrix(r, kConvocation)});
        }))
        return false;
    if (!OpenConnection() || !runShowingErrors([&] { saveStaffMember(gConn(), school::sessionContext(), m); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    runShowingErrors([this] { ClearForm(); });
    SSTDet->setCurrentIndex(0);
    txtStaffid->setFocus();
    return true;
}

// Loads the member selected in the list into the form. A row without a key, or a member no longer
// found, leaves the form as it is, because ClearForm runs only after the record has been read.
void frmStaffDetails::cmdEdit_Click()
{
    const QVariant key = msfView->rowKey(msfView->row());
    if (!key.isValid())
        return;
    // The left joins keep a member whose department or designation has no matching row; the name
    // is then null and shows as empty text. The values are read by position below, so a column
    // added in the middle shifts all the later indexes.
    QSqlQuery q = runQuery(QStringLiteral("select s.Staffid, s.StaffName, s.Address1, s.Address2, s.Address3, s.Address4, "
                                          "s.Pincode, s.ContactNo1, s.ContactNo2, s.Sex, s.Active, s.DateofBirth::date, "
                                          "s.DateOfJoin::date, s.Qualification, g.DesignName, d.DeptName, s.Salary, "
                                          "s.RelDet, s.BloodGroup, s.BankName, s.AcNo, s.ifscCode, s.LastExp, s.Majorsub, "
                                          "s.Ancillary, s.FatherName, s.Occupation, s.NoofCert from StaffDetail s "
                                          "left join StaffDepartment d on d.Deptid = s.DeptId "
                                          "left join StaffDesignation g on g.Designid = s.DesignID where s.Staffid = ? "
                                          "limit 1"),
                           {key});
    if (!nextRow(q))
        return;
    // Clears what the former entry left behind and refills the combo boxes, so it must come before
    // any field is set.
    ClearForm();
    m_loading = true;
    // Switches the suggestions on again however the function is left, also when the qualification
    // query throws.
    const auto loaded = qScopeGuard([this] { m_loading = false; });
    m_editId = q.value(0).toLongLong();
    txtStaffid->setText(q.value(0).toString());
    txtStaffName->setText(q.value(1).toString());
    txtAddr1->setText(q.value(2).toString());
    txtAddr2->setText(q.value(3).toString());
    txtAddr3->setText(q.value(4).toString());
    txtCity->setText(q.value(5).toString());
    txtPincode->setText(q.value(6).toString());
    txtContactno1->setText(q.value(7).toString());
    txtContactNo2->setText(q.value(8).toString());
    const QString sex = q.value(9).toString();
    // The table holds a letter, the list full words: M gives 0 for MALE, F gives 1 for FEMALE, and
    // other values leave the box empty.
    cboSex->setCurrentIndex(sex == QLatin1String("M") ? 0 : sex == QLatin1String("F") ? 1 : -1);
    // Only N counts as inactive, so a member with no value stored shows as active.
    chkActive->setChecked(q.value(10).toString() != QLatin1String("N"));
    dtpDOB->setValue(q.value(11).toDate());
    dtpDOJ->setValue(q.value(12).toDate());
    txtQualification->setText(q.value(13).toString());
    // an inactive entry's name shows as typed text
    cboDesignation->setEditText(q.value(14).toString());
    cboDepartment->setEditText(q.value(15).toString());
    const Money salary = Money::fromVariant(q.value(16));
    // Zero is shown as an empty box, and typedStaffNumber turns an empty box back into zero on
    // saving.
    txtSalary->setText(salary.isZero() ? QString() : salary.toString());
    cboRelDet->setEditText(q.value(17).toString());
    txtBloodGroup->setText(q.value(18).toString());
    txtBankName->setText(q.value(19).toString());
    txtACno->setText(q.value(20).toString());
    txtIFSCCode->setText(q.value(21).toString());
    txtLastExp->setText(q.value(22).toString());
    txtMajorSub->setText(q.value(23).toString());
    txtAncillary->setText(q.value(24).toString());
    txtFatherName->setText(q.value(25).toString());
    txtOccupation->setText(q.value(26).toString());
    txtNoofCert->setText(q.value(27).toString());
    msfEdu->clear();
    // The columns stand in the order of EduCol, with 0 in the place of the serial number, because
    // the grid is read back by those positions on saving.
    FillGridFromSql(msfEdu,
                    QStringLiteral("select 0 as \"SNo\", Qualification as \"Qualification\", Studied as \"Studied\", "
                                   "Percentage as \"Percentage\", TC as \"TC\", Marksheet as \"Mark Sheet\", "
                                   "Provisional as \"Provisional\", Convocation as \"Convocation\" from StaffQuali "
                                   "where Staffid = ?"),
                    {m_editId}, 350, 0, 0, false);
    // Follows the fill to put the captions and widths back and to give a member without
    // qualifications an empty row to type in.
    layoutQualifications();
    // The ID identifies the record being edited, so it can't be changed here; ClearForm enables
    // the box again.
    txtStaffid->setEnabled(false);
    txtStaffName->setFocus();
}

// Handles the keys of the fields, the suggestion grid and the member list. Returning true uses the
// key up; everything else goes on to the base class.
bool frmStaffDetails::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* box = qobject_cast<QLineEdit*>(watched);
        // Down in an address field: into its suggestions; Enter there takes one
        if (key == Qt::Key_Down && box && m_searchColumns.contains(box)) {
            m_searchTarget = box;
            // An empty first entry means there is nothing to suggest. The focus then stays in the
            // address box, though Down is used up either way.
            if (msfSearch->rows() > 1 && !msfSearch->textMatrix(1, 0).isEmpty()) {
                msfSearch->setCurrentCell(1, 0);
                msfSearch->view()->setFocus();
            }
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && watched == msfSearch->view()) {
            runShowingErrors([this] { takeSuggestion(); });
            return true;
        }
        // Qt's key codes for A to Z equal the capital letters' character codes, so d and D both
        // arrive as 68 and become D. Letters without a file are passed on to the grid.
        if (watched == msfView->view() && key >= Qt::Key_A && key <= Qt::Key_Z && !staffLetterFile(QChar(key)).isEmpty()) {
            printLetter(QChar(key));
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter in the last field of a page leads to the first field of the next: Enter in
            // txtPincode opens tab 1 and goes to cboRelDet. The tab numbers follow the order of
            // the addTab calls in the constructor.
            const struct {
                QWidget* from;
                int tab;
                QWidget* to;
            } moves[] = {{txtStaffName, 0, txtAddr1}, {txtPincode, 1, cboRelDet}, {txtIFSCCode, 2, cboSex}};
            for (const auto& m : moves)
                if (watched == m.from) {
                    // The page is opened first so that the target field is visible when it gets
                    // the focus.
                    SSTDet->setCurrentIndex(m.tab);
                    m.to->setFocus();
                    return true;
                }
            if (watched == txtAncillary) {
                SSTDet->setCurrentIndex(3);
                // Starts at the last row of the grid: with the caption row and one empty row that
                // is row 1, with three qualifications loaded it is the row at the end.
                m_editor->moveTo(msfEdu->rows() - 1, kQual);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vx::staff
