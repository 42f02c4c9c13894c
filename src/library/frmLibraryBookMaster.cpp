/*
 * Keeps a library's book titles with their numbered copies, together with the borrowing terms, in
 * a window of three tabs: entry, terms and a catalogue list. A title reaches the entry tab through
 * EditView, from a list row, a picked search row or a typed id, while ClearForm prepares the tab
 * for a new one. m_loaded remembers which of the two ran last, and cmdSave_Click passes it on to
 * saveTitle. The copies grid is edited through one cell editor, which is committed before the grid
 * is read for a save and discarded before the grid is refilled.
 */
#include "library/frmLibraryBookMaster.h"

#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Sql.h"
#include "library/BorrowingRules.h"
#include "library/TypedAmounts.h"
#include "school/SessionContext.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/GridFill.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/SearchPicker.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <limits>

namespace vx::library {

namespace {

// Columns of the copies grid. Column 0 is the serial number, written by SetEntryGrid and not open
// to typing.
constexpr int kNo = 1, kRemarks = 2, kCost = 3, kDate = 4;

// Returns the box it was given, so a box can be made, limited and assigned in one expression.
QLineEdit* sized(QLineEdit* box, int length)
{
    box->setMaxLength(length);
    return box;
}

// Boxes read for a save: the first one refused says "Invalid Amount" and takes the focus.
class TypedBoxes {
public:
    int count(QLineEdit* box) { return value(typedCount(box->text()), box, 0); }
    Money amount(QLineEdit* box) { return value(typedAmount(box->text()), box, Money()); }
    bool ok() const { return m_ok; }

private:
    // A refused box still yields a value (0 or an empty Money), so a caller can read its boxes in
    // one go and must test ok() before using the results. Boxes refused after the first one stay
    // silent, which leaves the focus on the first.
    template <typename T>
    T value(const std::optional<T>& typed, QLineEdit* box, T none)
    {
        if (typed)
            return *typed;
        if (m_ok) {
            msgInfo(QLatin1String(kInvalidAmount));
            box->setFocus();
        }
        m_ok = false;
        return none;
    }
    // Never goes back to true, so each save attempt makes its own TypedBoxes.
    bool m_ok = true;
};

} // namespace

frmLibraryBookMaster::frmLibraryBookMaster(QWidget* parent)
    : ListMasterWindow(parent, "frmLibraryBookMaster", "Library Book Master")
{
    SSTBookMaster = named(new QTabWidget(this), "SSTBookMaster");

    // Book Detail Entry
    auto* entry = new QWidget(SSTBookMaster);
    txtBookID = sized(makeEdit(entry, "txtBookID"), 50);
    txtISBN = sized(makeEdit(entry, "txtISBN"), 15);
    txtBookName = sized(makeEdit(entry, "txtBookName"), 50);
    txtAuthor = sized(makeEdit(entry, "txtAuthor"), 50);
    txtLanguage = sized(makeEdit(entry, "txtLanguage"), 50);
    txtCategory = sized(makeEdit(entry, "txtCategory"), 50);
    txtPublication = sized(makeEdit(entry, "txtPublication"), 50);
    txtBookSub = sized(makeEdit(entry, "txtBookSub"), 50);
    txtDept = sized(makeEdit(entry, "txtDept"), 50);
    txtLocation = sized(makeEdit(entry, "txtLocation"), 50);
    txtEdition = sized(makeEdit(entry, "txtEdition"), 50);
    txtPages = sized(makeEdit(entry, "txtPages"), 9);
    txtNoofCopies = sized(makeEdit(entry, "txtNoofCopies"), 3);
    txtStartNo = sized(makeEdit(entry, "txtStartNo"), 15);
    txtEndNo = sized(makeEdit(entry, "txtEndNo"), 15);
    cboBooktype = named(new QComboBox(entry), "cboBooktype");
    dtpPurDate = makeDate(entry, "dtpPurDate");
    txtBookCost = sized(makeEdit(entry, "txtBookCost"), 15);
    txtFreeItems = sized(makeEdit(entry, "txtFreeItems"), 50);
    txtRemarks = sized(makeEdit(entry, "txtRemarks"), 30);
    msfEntry = named(new Grid(entry), "msfEntry");
    msfSearch = named(new Grid(entry), "msfSearch");
    // Both cell editors are children of the grid, because they are shown over its cells; m_editor
    // takes them over further down.
    txtAdd = makeEdit(msfEntry, "txtAdd");
    txtAdd->hide();
    DtpDate = makeDate(msfEntry, "DtpDate");
    DtpDate->hide();
    // Strips apostrophes while the user types: "Children's" becomes "Childrens". textEdited is not
    // emitted by setText, so the correction does not call this handler again, and a stored title
    // loaded by EditView keeps its apostrophes.
    connect(txtBookName, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.contains(QLatin1Char('\'')))
            txtBookName->setText(QString(t).remove(QLatin1Char('\'')));
    });
    struct Field {
        const char* name;
        const char* caption;
        QWidget* box;
    };
    // The order here is the order on the form, four label and box pairs to a row. Start No is
    // entry 13, so it lands in row 13 / 4 = 3 with its label in column 2 and its box in column 3.
    const Field fields[] = {
        {"lblBookID", "Book ID", txtBookID},         {"lblISBN", "ISBN", txtISBN},
        {"lblBookName", "Book Title", txtBookName},  {"lblAuthor", "Author", txtAuthor},
        {"lblLanguage", "Language", txtLanguage},    {"lblCategory", "Category", txtCategory},
        {"lblPublication", "Publication", txtPublication}, {"lblBookSub", "Subject", txtBookSub},
        {"lblDept", "Department", txtDept},          {"lblLocation", "Location", txtLocation},
        {"lblEdition", "Edition", txtEdition},       {"lblPages", "Pages", txtPages},
        {"lblNoofCopies", "No of Copies", txtNoofCopies}, {"lblStartNo", "Start No", txtStartNo},
        {"lblEndNo", "End No", txtEndNo},            {"lblBooktype", "Type", cboBooktype},
        {"lblPurDate", "Pur Date", dtpPurDate},      {"lblBookCost", "Book Cost", txtBookCost},
        {"lblFreeItems", "Free Items", txtFreeItems}, {"lblRemarks", "Remarks", txtRemarks},
    };
    auto* form = new QGridLayout;
    int i = 0;
    for (const Field& f : fields) {
        form->addWidget(makeLabel(entry, f.name, f.caption), i / 4, (i % 4) * 2);
        form->addWidget(f.box, i / 4, (i % 4) * 2 + 1);
        ++i;
    }
    // The boxes sit in the odd columns, and only these take up extra width.
    for (int c = 1; c < 8; c += 2)
        form->setColumnStretch(c, 1);
    auto* grids = new QHBoxLayout;
    grids->addWidget(msfEntry, 3);
    grids->addWidget(msfSearch, 2);
    auto* entryLayout = new QVBoxLayout(entry);
    entryLayout->addLayout(form);
    entryLayout->addLayout(grids, 1);
    // The tabs get their index from the order of the addTab calls, and that index is compared with
    // EntryPage, RulesPage and ViewPage. A new or moved tab needs the same change in those values.
    SSTBookMaster->addTab(entry, QStringLiteral("Book Detail Entry"));

    // Terms and Conditions
    auto* rules = new QWidget(SSTBookMaster);
    txtStaffBooks = sized(makeEdit(rules, "txtStaffBooks"), 5);
    txtStaffDays = sized(makeEdit(rules, "txtStaffDays"), 5);
    txtStudentBooks = sized(makeEdit(rules, "txtStudentBooks"), 5);
    txtStudentDays = sized(makeEdit(rules, "txtStudentDays"), 5);
    txtFinePerDay = sized(makeEdit(rules, "txtFinePerDay"), 10);
    auto* fraClass = named(new QGroupBox(QStringLiteral("Class"), rules), "fraClass");
    cboClass = named(new QComboBox(fraClass), "cboClass");
    txtClassStudentBookno = sized(makeEdit(fraClass, "txtClassStudentBookno"), 5);
    txtClassStudentDays = sized(makeEdit(fraClass, "txtClassStudentDays"), 5);
    txtClassFinePerDay = sized(makeEdit(fraClass, "txtClassFinePerDay"), 10);
    cmdClassSave = makeButton(fraClass, "cmdClassSave", "Sa&ve");
    msfTermView = named(new Grid(rules), "msfTermView");
    auto* general = new QGridLayout;
    general->addWidget(makeLabel(rules, "lblStaffBooks", "Staff - NO of Books  "), 0, 0);
    general->addWidget(txtStaffBooks, 0, 1);
    general->addWidget(makeLabel(rules, "lblStaffDays", "Staff - No of Days"), 0, 2);
    general->addWidget(txtStaffDays, 0, 3);
    general->addWidget(makeLabel(rules, "lblStudentBooks", "Student - NO of Books  "), 1, 0);
    general->addWidget(txtStudentBooks, 1, 1);
    general->addWidget(makeLabel(rules, "lblStudentDays", "Student - No of Days"), 1, 2);
    general->addWidget(txtStudentDays, 1, 3);
    general->addWidget(makeLabel(rules, "lblFinePerDay", "Fine Per Day"), 2, 0);
    general->addWidget(txtFinePerDay, 2, 1);
    auto* classForm = new QGridLayout(fraClass);
    classForm->addWidget(makeLabel(fraClass, "lblClass", "Class"), 0, 0);
    classForm->addWidget(cboClass, 0, 1);
    classForm->addWidget(makeLabel(fraClass, "lblClassStudentBookno", "Student - NO of Books  "), 1, 0);
    classForm->addWidget(txtClassStudentBookno, 1, 1);
    classForm->addWidget(makeLabel(fraClass, "lblClassStudentDays", "Student - No of Days"), 2, 0);
    classForm->addWidget(txtClassStudentDays, 2, 1);
    classForm->addWidget(makeLabel(fraClass, "lblClassFinePerDay", "Fine Per Day"), 3, 0);
    classForm->addWidget(txtClassFinePerDay, 3, 1);
    classForm->addWidget(cmdClassSave, 4, 1);
    auto* rulesTop = new QHBoxLayout;
    rulesTop->addLayout(general, 1);
    rulesTop->addWidget(fraClass, 1);
    auto* rulesLayout = new QVBoxLayout(rules);
    rulesLayout->addLayout(rulesTop);
    rulesLayout->addWidget(msfTermView, 1);
    SSTBookMaster->addTab(rules, QStringLiteral("Terms and Conditions"));

    // View
    auto* view = new QWidget(SSTBookMaster);
    txtBookSearch = sized(makeEdit(view, "txtBookSearch"), 50);
    txtbookno = sized(makeEdit(view, "txtbookno"), 10);
    cmdView = makeButton(view, "cmdView", "&View");
    // The button row goes below the tabs in the outer layout, so it is shared by the three pages,
    // and cmdSave_Click and cmdEdit_Click have to look at the current page first.
    QHBoxLayout* buttons = addListAndButtons({{MasterButton::Edit, "Edit"}, {MasterButton::Save, "&Save"},
                                              {MasterButton::Cancel, "&Cancel"}, {MasterButton::Print, "&Print"},
                                              {MasterButton::Excel, "&Excel"}, {MasterButton::Exit, "E&xit"}});
    auto* filters = new QHBoxLayout;
    filters->addWidget(makeLabel(view, "lblBookSearch", "Book Title"));
    filters->addWidget(txtBookSearch, 2);
    filters->addWidget(makeLabel(view, "lblbookno", "Book No"));
    filters->addWidget(txtbookno, 1);
    filters->addWidget(cmdView);
    auto* viewLayout = new QVBoxLayout(view);
    viewLayout->addLayout(filters);
    viewLayout->addWidget(msfView, 1);
    SSTBookMaster->addTab(view, QStringLiteral("View"));

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(SSTBookMaster, 1);
    outer->addLayout(buttons);

    // One PickList serves the ten search boxes of the entry tab, so they share msfSearch for their
    // choices.
    m_picks = new PickList(msfSearch, this);
    const std::pair<QLineEdit*, LookupName> lookups[] = {
        {txtAuthor, LookupName::Author},     {txtLanguage, LookupName::Language},
        {txtCategory, LookupName::Category}, {txtPublication, LookupName::Publication},
        {txtBookSub, LookupName::Subject},   {txtDept, LookupName::Department},
        {txtLocation, LookupName::Location}, {txtEdition, LookupName::Edition},
    };
    for (const auto& [box, which] : lookups) {
        // A plain copy for the lambda, since a structured binding cannot be captured before C++20.
        const LookupName w = which;
        m_picks->attach(box, [w](const QString& t) { return lookupNameSql(w, t); });
    }
    m_picks->attach(txtBookName, titleNameSql);
    m_picks->attach(
        txtBookID,
        [](const QString& t) {
            // a number is an id to load with Enter; other text searches the titles
            return leadingNumber(t) != 0 ? BoundSql{QStringLiteral("select 1 where false"), {}} : titleSearchSql(t);
        },
        [this](int row) {
            // The id is read from the picked row first, because the choices are cleared before the
            // title is loaded.
            const int id = msfSearch->textMatrix(row, 0).toInt();
            m_picks->setQuietly(txtBookID, QString::number(id));
            m_picks->clear();
            runShowingErrors([&] { EditView(id); });
        });

    // Date cells are edited in DtpDate and the other open columns in txtAdd. The rebuild callback
    // goes through SetEntryGrid, so headings and serial numbers are set in one place.
    GridCellEditor::Config cfg;
    cfg.editableCols = {kNo, kRemarks, kCost, kDate};
    cfg.enter = GridCellEditor::EnterRule::AcrossRow;
    cfg.saveButton = cmdSave;
    cfg.renumberOnLeave = true;
    cfg.maxLengths = {{kNo, 10}, {kRemarks, 30}, {kCost, 13}};
    cfg.filters[kCost] = GridCellEditor::acceptOnly(QStringLiteral("0123456789."));
    cfg.dateCols = {kDate};
    cfg.dateEditor = DtpDate;
    cfg.rebuild = [this] { SetEntryGrid(); };
    m_editor = new GridCellEditor(msfEntry, txtAdd, cfg, this);

    // Qt does not support exceptions leaving a slot, so the loads started by signals run inside
    // runShowingErrors. cmdClassSave_Click does this itself around its save and its refresh.
    connect(cmdView, &QPushButton::clicked, this, [this] { runShowingErrors([this] { ViewGrid(); }); });
    connect(cmdClassSave, &QPushButton::clicked, this, [this] { cmdClassSave_Click(); });
    // editingFinished comes on Enter and also when the box loses the focus, so the copy rows are
    // laid out whichever way the user leaves End No.
    connect(txtEndNo, &QLineEdit::editingFinished, this, [this] { runShowingErrors([this] { fillCopies(); }); });
    connect(SSTBookMaster, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == RulesPage)
            runShowingErrors([this] { fillRules(); });
    });
    // Enter has a meaning of its own in these widgets, handled in eventFilter. For the list, the
    // filter sits on the inner view, because that is the widget that receives the keys.
    for (QWidget* w : std::initializer_list<QWidget*>{txtBookID, txtNoofCopies, txtRemarks, msfView->view()})
        w->installEventFilter(this);

    finishLoad(txtISBN, txtISBN, {1100, 660});
    // the copies grid's editors move on Enter themselves
    for (QWidget* w : std::initializer_list<QWidget*>{txtBookID, txtNoofCopies, txtRemarks, txtAdd, DtpDate})
        eventHandler()->keepEnterKey(w);
    // The tab handler above acts on the terms page only, so the catalogue has to be filled by a
    // call of its own.
    SSTBookMaster->setCurrentIndex(ViewPage);
    runShowingErrors([this] { ViewGrid(); });
}

// Sets headings, widths and serial numbers and leaves the copies' own cells alone. Code that
// clears or resizes the grid calls this after the new rows are in, so that the numbering covers
// them.
void frmLibraryBookMaster::SetEntryGrid()
{
    const QStringList captions{QStringLiteral("SNo"), QStringLiteral("Book No"), QStringLiteral("Remarks"),
                               QStringLiteral("Book Cost"), QStringLiteral("Purchase Date")};
    const int widths[] = {500, 1500, 1500, 1000, 1500};
    // A heading and at least one row below it, so there is a place to type the first copy.
    if (msfEntry->rows() < 2)
        msfEntry->setRows(2);
    msfEntry->setCols(5);
    msfEntry->setFixedRows(1);
    msfEntry->setRowHeightMin(400);
    for (int c = 0; c < 5; ++c) {
        msfEntry->setTextMatrix(0, c, captions[c]);
        msfEntry->setColWidth(c, widths[c]);
        msfEntry->setColAlignment(c, c == kCost ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    NumberGridRows(msfEntry, 0);
    FitGridColumns(msfEntry, 7000);
}

// Reads the stored terms again. It runs when the terms tab is opened, after a class rule is saved,
// and from ClearForm when the View page is not the one shown.
void frmLibraryBookMaster::fillRules()
{
    const BoundSql rules = rulesSql();
    FillGridFromSql(msfTermView, rules.sql, rules.values, 400, -1, 9000, false);
}

// Queries the database for the next id and the lists, so callers in this class wrap it in
// runShowingErrors. The controls are emptied first, since the new id and the combo entries would
// otherwise be wiped again.
void frmLibraryBookMaster::ClearForm()
{
    // Drops a cell edit still open, so that its text cannot end up in the emptied grid.
    m_editor->discard();
    ClearFormControls(this);
    txtBookID->setText(QString::number(nextTitleId(gConn())));
    cboBooktype->clear();
    cboBooktype->addItems(bookTypeItems());
    cboBooktype->setCurrentIndex(0);
    FillComboFromGroup(4, cboClass);
    // No class is preselected. An empty class stops cmdClassSave_Click, and cmdSave_Click tells
    // saveGeneralRule whether one is chosen, so a default entry here would change both.
    cboClass->setCurrentIndex(-1);
    msfEntry->clear();
    msfEntry->setRows(2);
    m_picks->clear();
    // The catalogue is queried again only while its page is shown; the other two pages refresh the
    // terms list instead.
    if (SSTBookMaster->currentIndex() == ViewPage)
        ViewGrid();
    else
        fillRules();
    SetEntryGrid();
    // The next save is for a new title until EditView loads one.
    m_loaded = false;
}

void frmLibraryBookMaster::ViewGrid()
{
    const BoundSql list = catalogueListSql(txtBookSearch->text(), txtbookno->text());
    // Counts the rows of the same query with the same bound values first. When nothing matches,
    // the method returns and the list keeps the rows it had.
    if (queryValue(gConn(), QStringLiteral("select count(*) from (") + list.sql + QStringLiteral(") x"), list.values).toInt() == 0)
        return;
    FillGridWithSubTotalsEx(msfView, list.sql, list.values, 0, 1, 5, {10}, 350, -1);
    // A "0" in column 2 marks a row to be numbered, and rows with other text there keep it. Column
    // values 0, 0, blank, 0 become 1, 2, blank, 3.
    int n = 0;
    for (int r = 1; r < msfView->rows(); ++r)
        if (msfView->textMatrix(r, 2) == QLatin1String("0"))
            msfView->setTextMatrix(r, 2, QString::number(++n));
    FitGridColumns(msfView, 14500);
}

// An id without a title comes back with bookId 0, and the form is then left untouched. Otherwise
// the boxes and the copies grid are replaced, and later saves pass m_loaded as true.
void frmLibraryBookMaster::EditView(int bookId)
{
    const Title t = loadTitle(gConn(), bookId);
    if (t.bookId == 0)
        return;
    m_editor->discard();
    m_loaded = true;
    m_picks->setQuietly(txtBookID, QString::number(t.bookId));
    txtISBN->setText(t.isbn);
    txtBookName->setText(t.name);
    // These eight boxes are attached to m_picks, so their text is set through it and not directly.
    for (const auto& [box, text] : {std::pair{txtAuthor, t.author}, std::pair{txtLanguage, t.language},
                                    std::pair{txtCategory, t.category}, std::pair{txtPublication, t.publication},
                                    std::pair{txtBookSub, t.subject}, std::pair{txtDept, t.department},
                                    std::pair{txtLocation, t.location}, std::pair{txtEdition, t.edition}})
        m_picks->setQuietly(box, text);
    // Comes after the title and name boxes are filled, so that no choices from an earlier search
    // stay beside the loaded title.
    m_picks->clear();
    txtPages->setText(t.pages);
    txtNoofCopies->setText(QString::number(t.copies));
    txtStartNo->setText(t.startNo);
    txtEndNo->setText(t.endNo);
    // Relies on bookTypeItems listing the type stored as "I" first; a stored type other than "I"
    // selects the second entry.
    cboBooktype->setCurrentIndex(t.type == QLatin1String("I") ? 0 : 1);
    // A title stored without a purchase date leaves the date already shown.
    if (t.purchaseDate.isValid())
        dtpPurDate->setDate(t.purchaseDate);
    txtBookCost->setText(t.cost.toString());
    txtFreeItems->setText(t.freeItems);
    txtRemarks->setText(t.remarks);
    msfEntry->clear();
    // One row for the heading and one blank row at the end for a further copy: three copies give
    // five rows, with the copies in rows 1 to 3.
    msfEntry->setRows(int(t.copyRows.size()) + 2);
    int r = 1;
    for (const CatalogueCopy& c : t.copyRows) {
        msfEntry->setTextMatrix(r, kNo, c.bookNo);
        msfEntry->setTextMatrix(r, kRemarks, c.remarks);
        msfEntry->setTextMatrix(r, kCost, c.cost.toString());
        msfEntry->setTextMatrix(r, kDate, c.purchaseDate.toString(QStringLiteral("dd/MM/yyyy")));
        ++r;
    }
    SetEntryGrid();
    SSTBookMaster->setCurrentIndex(EntryPage);
    txtBookName->setFocus();
}

// Runs on Enter in No of Copies and fills Start No and End No from the title id and the count. A
// count of zero or less proposes nothing, and the focus moves to Start No in each case.
void frmLibraryBookMaster::proposeNumbers()
{
    const int copies = int(leadingNumber(txtNoofCopies->text()));
    if (copies > 0) {
        // Only a loaded title brings up the question, because its copies already have numbers; any
        // answer but Yes keeps them.
        if (m_loaded && msgAsk(QStringLiteral("Do You Want to Change the no?")) != QMessageBox::Yes) {
            txtStartNo->setFocus();
            return;
        }
        const QStringList numbers = copyNumbers(int(leadingNumber(txtBookID->text())), copies);
        txtStartNo->setText(numbers.first());
        txtEndNo->setText(numbers.last());
    }
    txtStartNo->setFocus();
}

// Replaces the copy rows with consecutive numbers from Start No, stopping at End No or at No of
// Copies, whichever comes first. From 101 to 110 with 4 copies gives 101 to 104; from 101 to 103
// with 10 copies gives three rows. If a box holds no positive number, the grid stays as it is.
void frmLibraryBookMaster::fillCopies()
{
    const qint64 from = leadingNumber(txtStartNo->text());
    const qint64 to = leadingNumber(txtEndNo->text());
    const int copies = int(leadingNumber(txtNoofCopies->text()));
    if (from <= 0 || to <= 0 || copies <= 0)
        return;
    m_editor->discard();
    msfEntry->clear();
    QList<qint64> numbers;
    // The count limits the loop as well as the range does. Its box takes three characters, so a
    // very wide range still gives at most 999 rows.
    for (qint64 k = from; k <= to && numbers.size() < copies; ++k)
        numbers << k;
    msfEntry->setRows(int(numbers.size()) + 2);
    const QString cost = Money::fromText(txtBookCost->text()).toString();
    for (int r = 1; r <= numbers.size(); ++r) {
        msfEntry->setTextMatrix(r, kNo, QString::number(numbers[r - 1]));
        msfEntry->setTextMatrix(r, kRemarks, txtRemarks->text());
        msfEntry->setTextMatrix(r, kCost, cost);
        msfEntry->setTextMatrix(r, kDate, dtpPurDate->date().toString(QStringLiteral("dd/MM/yyyy")));
    }
    SetEntryGrid();
}

// Gathers the form into a Title without checking it. Cost and copies come in as arguments because
// cmdSave_Click has already read them through TypedBoxes and stopped if one was refused.
Title frmLibraryBookMaster::typedTitle(Money cost, int copies) const
{
    Title t;
    // an id beyond the column is no id
    const qint64 id = leadingNumber(txtBookID->text());
    // The range is tested before the cast, so 2147483648 gives 0 and does not wrap to a negative
    // id.
    t.bookId = id > 0 && id <= std::numeric_limits<int>::max() ? int(id) : 0;
    t.isbn = txtISBN->text();
    t.name = txtBookName->text();
    t.author = txtAuthor->text();
    t.language = txtLanguage->text();
    t.category = txtCategory->text();
    t.publication = txtPublication->text();
    t.subject = txtBookSub->text();
    t.department = txtDept->text();
    t.location = txtLocation->text();
    t.edition = txtEdition->text();
    t.pages = txtPages->text();
    t.copies = copies;
    t.startNo = txtStartNo->text();
    t.endNo = txtEndNo->text();
    t.type = bookTypeOf(cboBooktype->currentText());
    t.purchaseDate = dtpPurDate->date();
    t.cost = cost;
    t.freeItems = txtFreeItems->text();
    t.remarks = txtRemarks->text();
    // every copy is stored with the title's remark, date and cost
    for (int r = 1; r < msfEntry->rows(); ++r) {
        // Rows without a number are skipped, which also leaves out the blank row at the end of the
        // grid.
        const QString no = msfEntry->textMatrix(r, kNo).trimmed();
        if (!no.isEmpty())
            t.copyRows << CatalogueCopy{no, t.remarks, t.cost, t.purchaseDate};
    }
    return t;
}

// Saves whichever page is shown, the title on the entry page or the general terms on the terms
// page; the View page has nothing to save. Returns true only once the data is stored, and a failed
// save leaves the typed values in place for another try.
bool frmLibraryBookMaster::cmdSave_Click()
{
    const int page = SSTBookMaster->currentIndex();
    if (page == ViewPage)
        return false;
    if (!OpenConnection())
        return false;
    const school::SessionContext context = school::sessionContext();
    if (page == EntryPage) {
        // Writes a cell still being edited into the grid; without this, a book number just typed
        // would be missing from the copies that typedTitle collects.
        m_editor->commit();
        TypedBoxes read;
        const int copies = read.count(txtNoofCopies);
        const Money cost = read.amount(txtBookCost);
        if (!read.ok())
            return false;
        const Title t = typedTitle(cost, copies);
        if (!runShowingErrors([&] { saveTitle(gConn(), context, t, m_loaded); }))
            return false;
        msgInfo(QStringLiteral("Insert Successfully"));
        // The title is already stored here, so an error while clearing is shown but the save still
        // counts as done.
        runShowingErrors([this] { ClearForm(); });
        txtISBN->setFocus();
        return true;
    }
    TypedBoxes read;
    // Braced initialisers are evaluated from left to right, so the boxes are read in the order
    // written: both book counts, both day counts, then the fine. The first bad one in that order
    // gets the message and the focus.
    const GeneralRule rule{read.count(txtStaffBooks), read.count(txtStudentBooks), read.count(txtStaffDays),
                           read.count(txtStudentDays), read.amount(txtFinePerDay)};
    if (!read.ok())
        return false;
    if (!runShowingErrors([&] { saveGeneralRule(gConn(), context, rule, !cboClass->currentText().trimmed().isEmpty()); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    runShowingErrors([this] { ClearForm(); });
    txtStaffBooks->setFocus();
    return true;
}

// Saves the terms of one class from the group's own button, apart from the general terms beside
// it. The class is required and is checked before the amounts are read or the database is opened.
bool frmLibraryBookMaster::cmdClassSave_Click()
{
    if (cboClass->currentText().trimmed().isEmpty()) {
        cboClass->setFocus();
        return false;
    }
    TypedBoxes read;
    const ClassRule rule{cboClass->currentText(), read.count(txtClassStudentBookno), read.count(txtClassStudentDays),
                         read.amount(txtClassFinePerDay)};
    if (!read.ok())
        return false;
    if (!OpenConnection())
        return false;
    // Two kinds of failure are kept apart: an error makes runShowingErrors return false, while
    // saveClassRule can also return false without an error, and then the focus goes back to the
    // class.
    bool saved = false;
    if (!runShowingErrors([&] { saved = saveClassRule(gConn(), school::sessionContext(), rule); }))
        return false;
    if (!saved) {
        cboClass->setFocus();
        return false;
    }
    runShowingErrors([this] { fillRules(); });
    msgInfo(QStringLiteral("Insert Successfully"));
    // Clears only the three class amounts. The class stays selected and the general terms keep
    // what was typed.
    txtClassStudentBookno->clear();
    txtClassStudentDays->clear();
    txtClassFinePerDay->clear();
    cboClass->setFocus();
    return true;
}

void frmLibraryBookMaster::cmdEdit_Click()
{
    if (SSTBookMaster->currentIndex() != ViewPage)
        return;
    const int row = msfView->row();
    // Row 0 is the heading and column 3 holds the title id. A row without a number there gives 0,
    // which sends the focus back to the list and loads nothing.
    const int id = row >= 1 && row < msfView->rows() ? int(leadingNumber(msfView->textMatrix(row, 3))) : 0;
    if (id <= 0) {
        msfView->view()->setFocus();
        return;
    }
    runShowingErrors([&] { EditView(id); });
}

// Returning true ends the handling of the key, so the base class never sees an Enter dealt with
// here. Other keys and events go on to ListMasterWindow.
bool frmLibraryBookMaster::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && isPlainEnterKey(event)) {
        if (watched == txtBookID) {
            // Clamped before the cast to int, so 5000000000 becomes 2147483647 and a negative
            // number becomes 0. With 0, as for text without a number, nothing is loaded but the
            // Enter is still used up.
            const int id = int(std::clamp<qint64>(leadingNumber(txtBookID->text()), 0, 2147483647));
            if (id > 0)
                runShowingErrors([&] { EditView(id); });
            return true;
        }
        if (watched == txtNoofCopies) {
            runShowingErrors([this] { proposeNumbers(); });
            return true;
        }
        if (watched == txtRemarks) {
            // Goes to the last row, which EditView and fillCopies leave blank for one more copy.
            // The cell has to be made current first, because enterCell is given no position.
            msfEntry->setCurrentCell(msfEntry->rows() - 1, kNo);
            m_editor->enterCell();
            return true;
        }
        if (watched == msfView->view()) {
            cmdEdit_Click();
            return true;
        }
    }
    return ListMasterWindow::eventFilter(watched, event);
}

} // namespace vx::library
