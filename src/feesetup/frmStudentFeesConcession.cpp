#include "feesetup/frmStudentFeesConcession.h"
#include "feesetup/ConcessionService.h"

#include "core/Globals.h"
#include "core/TypedNumber.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "output/PrintEntry.h"
#include "ui/Controls.h"
#include "ui/EventHandler.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"
#include "ui/GridUtils.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"
#include "ui/Styling.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vx::feesetup {

namespace {

const QColor kBandColor(201, 239, 232);
const char* const kChanged = "Changed"; // row value: the user typed an amount in the row

QComboBox* filterCombo(QWidget* owner, const char* name)
{
    auto* combo = named(new QComboBox(owner), name);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

// An amount cell: empty is 0; a plain number; nullopt otherwise.
std::optional<Money> cellReduction(const QString& text)
{
    if (text.trimmed().isEmpty())
        return Money();
    return parseTypedMoney(text);
}

} // namespace

frmStudentFeesConcession::frmStudentFeesConcession(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStudentFeesConcession"));
    setWindowTitle(QStringLiteral("Student Fees Concession Entry"));

    static const char* const frames[] = {"fraYear", "fraSemester", "fraDepartment", "fraClass", "fraSection"};
    static const char* const combos[] = {"cboYear", "cboSemester", "cboDepartment", "cboClass", "cboSection"};
    static const char* const labels[] = {"lblYear", "lblSemester", "lblDepartment", "lblClass", "lblSection"};
    auto* levelRow = new QHBoxLayout;
    for (int level = LevelYear; level <= LevelSection; ++level) {
        auto* frame = named(new QFrame(this), frames[level - 1]);
        const QString caption = levelCaption(level);
        auto* label = makeLabel(frame, labels[level - 1], "");
        label->setText(caption);
        auto* combo = filterCombo(frame, combos[level - 1]);
        auto* box = new QVBoxLayout(frame);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(label);
        box->addWidget(combo);
        levelFrames[level - 1] = frame;
        levelCombos[level - 1] = combo;
        levelRow->addWidget(frame);
        if (level == LevelClass)
            lblClass = label;
        if (level == LevelSection)
            lblSection = label;
    }
    levelRow->addStretch(1);

    txtStudentNo = makeEdit(this, "txtStudentNo");
    cboStudentName = filterCombo(this, "cboStudentName");
    cboTerm = filterCombo(this, "cboTerm");
    cboFees = filterCombo(this, "cboFees");
    ChkNewStudent = makeCheck(this, "ChkNewStudent", "Only New Student");
    cmdSearch = makeButton(this, "cmdSearch", "Search");
    auto* filterRow = new QGridLayout;
    filterRow->addWidget(makeLabel(this, "lblStudentNo", "Student No"), 0, 0);
    filterRow->addWidget(txtStudentNo, 1, 0);
    filterRow->addWidget(makeLabel(this, "lblStudentName", "StudentName"), 0, 1);
    filterRow->addWidget(cboStudentName, 1, 1);
    filterRow->addWidget(makeLabel(this, "lblTerm", "Term"), 0, 2);
    filterRow->addWidget(cboTerm, 1, 2);
    filterRow->addWidget(makeLabel(this, "lblFees", "Fees"), 0, 3);
    filterRow->addWidget(cboFees, 1, 3);
    filterRow->addWidget(ChkNewStudent, 1, 4);
    filterRow->addWidget(cmdSearch, 1, 5);
    filterRow->setColumnStretch(1, 2);

    msfEntry = named(new Grid(this), "msfEntry");
    txtAdd = named(new QLineEdit(msfEntry), "txtAdd");
    txtAdd->setAlignment(Qt::AlignRight);
    msfView = named(new Grid(this), "msfView");
    auto* grids = new QStackedLayout;
    grids->setStackingMode(QStackedLayout::StackAll);
    grids->addWidget(msfEntry);
    grids->addWidget(msfView);

    cmdSave = makeButton(this, "cmdSave", "Save");
    cmdCancel = makeButton(this, "cmdCancel", "&Cancel");
    cmdPrint = makeButton(this, "cmdPrint", "&Print");
    cmdExcel = makeButton(this, "cmdExcel", "&Excel");
    cmdExit = makeButton(this, "cmdExit", "E&xit");
    cmdView = makeButton(this, "cmdView", "&View");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdView, cmdSave, cmdCancel, cmdPrint, cmdExcel, cmdExit})
        buttons->addWidget(b);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(levelRow);
    outer->addLayout(filterRow);
    outer->addLayout(grids, 1);
    outer->addLayout(buttons);

    GridCellEditor::Config cfg;
    cfg.editableCols = {ColConcession, ColExclusion};
    cfg.enter = GridCellEditor::EnterRule::AcrossRowThenSave;
    cfg.rebuild = [this] { setGrid(); };
    cfg.renumberOnLeave = true;
    cfg.saveButton = cmdSave;
    for (int col : {int(ColConcession), int(ColExclusion)})
        cfg.textHooks[col] = [this, col](int row, const QString& text) { return amountTyped(row, col, text); };
    cfg.leaveHook = [this](int row, int col) { amountLeft(row, col); };
    m_editor = new GridCellEditor(msfEntry, txtAdd, cfg, this);

    connect(cmdSearch, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdSearch_Click(); }); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdSave_Click(); }); });
    connect(cmdView, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdView_Click(); }); });
    connect(cmdPrint, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdPrint_Click(); }); });
    connect(cmdExcel, &QPushButton::clicked, this, [this] { runShowingErrors([this] { cmdExcel_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        runShowingErrors([this] {
            ClearForm();
            SetFocusFunc();
        });
    });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    ApplyFormStyle(this);
    ClearForm();
    m_handler = new clsEventHandler(this);
    SetSearchOption();
    QWidget* first = nullptr;
    for (int level = LevelYear; level <= LevelSection && !first; ++level)
        if (levelShown(level))
            first = levelCombos[level - 1];
    m_handler->ClassInit(this, first);
    m_handler->keepEnterKey(txtAdd);
    cboStudentName->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(txtAdd), static_cast<QWidget*>(msfView->view()),
                       static_cast<QWidget*>(msfEntry->view())})
        w->installEventFilter(this);
    resize(980, 600);
}

bool frmStudentFeesConcession::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == cboStudentName && event->type() == QEvent::FocusIn)
        runShowingErrors([this] { fillStudentList(); });
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
        && msfView->isVisible())
        msfView->hide(); // the editor then acts on Escape as well
    return QWidget::eventFilter(watched, event);
}

void frmStudentFeesConcession::ClearForm()
{
    m_editor->discard();
    msfEntry->clear();
    msfEntry->setRows(2);
    ClearFormControls(this);
    msfView->hide();
    for (int level = LevelYear; level <= LevelSection; ++level)
        FillComboFromGroup(level, levelCombos[level - 1]);
    setGrid();
    QSqlQuery fees = runQuery(QStringLiteral("select FeesName from FeesMaster order by FeesID"));
    FillComboFromRecordset(cboFees, fees, 0, -1);
    QSqlQuery terms = runQuery(QStringLiteral("select FeesTermName from FeesTermMaster order by FeesTermID"));
    FillComboFromRecordset(cboTerm, terms, 0, -1);
}

void frmStudentFeesConcession::setGrid()
{
    if (!queryValue(gConn(), QStringLiteral("select 1 from FeesMaster limit 1")).isValid())
        throw DbError(QStringLiteral("Please Enter Fees Master"));
    static const int widths[] = {800, 1200, 2800, 0, 2000, 0, 1500};
    static const char* const captions[] = {"S.No",     "Student No", "Student Name", "FeesRefno",
                                           "Fees Name", "Fees Term", "Entry Date",   "Last Date",
                                           "FeesAmount", "Concession", "Exclusion",  "Paid"};
    GridUpdate update(msfEntry);
    msfEntry->setCols(ColCount);
    for (int c = 0; c < 7; ++c)
        msfEntry->setColWidth(c, widths[c]);
    for (int c = 0; c < 12; ++c)
        msfEntry->setTextMatrix(0, c, QString::fromLatin1(captions[c]));
    msfEntry->setRowHeight(0, 350);
    msfEntry->setRowHeight(1, 350);
    if (msfEntry->textMatrix(1, ColSNo).isEmpty())
        msfEntry->setTextMatrix(1, ColSNo, QStringLiteral("1"));
    FitGridColumns(msfEntry, 14500);
}

void frmStudentFeesConcession::SetSearchOption()
{
    for (int level = LevelYear; level <= LevelSection; ++level)
        levelFrames[level - 1]->setVisible(level == LevelSection || levelShown(level));
}

void frmStudentFeesConcession::SetFocusFunc()
{
    for (int level = LevelYear; level <= LevelSection; ++level)
        if (levelShown(level)) {
            levelCombos[level - 1]->setFocus();
            return;
        }
    m_editor->moveTo(msfEntry->rows() - 1, ColStudentNo);
}

void frmStudentFeesConcession::fillStudentList()
{
    std::array<QString, 5> names;
    for (int level = LevelYear; level <= LevelSection; ++level)
        names[level - 1] = levelCombos[level - 1]->currentText();
    std::optional<qint64> number;
    if (!txtStudentNo->text().trimmed().isEmpty())
        number = leadingNumber(txtStudentNo->text());
    const BoundSql sql = concessionStudentListSql(gStudyYearId.toInt(), number, names);
    QSqlQuery q = runQuery(sql.sql, sql.values);
    cboStudentName->clear();
    FillComboFromRecordset(cboStudentName, q, 0, 1);
    if (cboStudentName->count() > 0)
        cboStudentName->setCurrentIndex(0);
}

FeeRowFilter frmStudentFeesConcession::currentFilter() const
{
    FeeRowFilter f;
    f.studyYearId = gStudyYearId.toInt();
    for (int level = LevelYear; level <= LevelSection; ++level)
        f.levelNames[level - 1] = levelCombos[level - 1]->currentText();
    const QString studentText = cboStudentName->currentText();
    if (!studentText.isEmpty()) {
        // The entry the text names; a text naming no entry selects nobody.
        int index = cboStudentName->currentIndex();
        if (index < 0 || cboStudentName->itemText(index) != studentText)
            index = cboStudentName->findText(studentText, Qt::MatchExactly);
        f.studentNo = index >= 0 ? cboStudentName->itemData(index).toLongLong() : -1;
    } else if (!txtStudentNo->text().trimmed().isEmpty()) {
        f.studentNo = leadingNumber(txtStudentNo->text());
    }
    f.feeName = cboFees->currentText();
    f.termName = cboTerm->currentText();
    f.newStudentsOnly = ChkNewStudent->isChecked();
    return f;
}

void frmStudentFeesConcession::cmdSearch_Click()
{
    msfView->hide();
    m_editor->discard();
    const BoundSql sql = feeRowSearchSql(currentFilter());
    const bool found = FillGridFromSql(msfEntry, sql.sql, sql.values, 350, ColSNo, 0, false);
    if (!found || msfEntry->rows() <= 2) {
        msfEntry->clear();
        msfEntry->setRows(2);
        setGrid();
        m_editor->moveTo(1, ColConcession);
        return;
    }
    msfEntry->removeRow(msfEntry->rows() - 1);
    bandRows();
    setGrid();
    m_editor->moveTo(1, ColConcession);
}

void frmStudentFeesConcession::bandRows()
{
    GridUpdate update(msfEntry);
    bool tinted = true;
    for (int r = 1; r < msfEntry->rows(); ++r) {
        if (r > 1 && msfEntry->rowValue(r, QStringLiteral("StudentNo")) != msfEntry->rowValue(r - 1, QStringLiteral("StudentNo")))
            tinted = !tinted;
        if (!tinted)
            continue;
        for (int c = ColSNo; c <= ColFeesAmount; ++c) {
            msfEntry->setCellBackColor(r, c, kBandColor);
            msfEntry->setCellForeColor(r, c, Qt::black);
        }
    }
}

bool frmStudentFeesConcession::amountTyped(int row, int col, const QString& text)
{
    const std::optional<Money> typed = cellReduction(text);
    if (!typed) {
        // digit groups being typed ("1," on the way to "1,500") wait for the next key
        QString plain = text;
        plain.remove(QLatin1Char(','));
        if (plain != text && parseTypedMoney(plain))
            return true;
        msgInfo(QStringLiteral("Invalid Amount"));
        return false;
    }
    if (!typed->isZero()) {
        const int otherCol = col == ColConcession ? ColExclusion : ColConcession;
        const Money other = cellReduction(msfEntry->textMatrix(row, otherCol)).value_or(Money());
        const Money fee = cellMoney(msfEntry, row, ColFeesAmount);
        const Money paid = cellMoney(msfEntry, row, ColPaid);
        if (!reductionWithinFee(fee, paid, other, *typed)) {
            msgInfo(QStringLiteral("Invalid Amount"));
            return false;
        }
    }
    msfEntry->setRowValue(row, QString::fromLatin1(kChanged), true);
    return true;
}

void frmStudentFeesConcession::amountLeft(int row, int col)
{
    if ((col != ColConcession && col != ColExclusion) || !msfEntry->rowKey(row).isValid())
        return;
    const auto payable = [&] {
        return cellMoney(msfEntry, row, ColFeesAmount)
            - cellReduction(msfEntry->textMatrix(row, ColConcession)).value_or(Money())
            - cellReduction(msfEntry->textMatrix(row, ColExclusion)).value_or(Money())
            - cellMoney(msfEntry, row, ColPaid);
    };
    Money due = payable();
    // a row settled beyond its fee: the amounts the user typed there go back to 0
    if (due < Money() && msfEntry->rowValue(row, QString::fromLatin1(kChanged)).toBool()) {
        msfEntry->setTextMatrix(row, ColConcession, QStringLiteral("0"));
        msfEntry->setTextMatrix(row, ColExclusion, QStringLiteral("0"));
        due = payable();
    }
    msfEntry->setTextMatrix(row, ColPayable, due.toString());
    msfEntry->setCellValue(row, ColPayable, QVariant::fromValue(due));
}

bool frmStudentFeesConcession::cmdSave_Click()
{
    m_editor->commit();
    if (levelShown(LevelClass) && levelCombos[LevelClass - 1]->currentText().trimmed().isEmpty()) {
        msgInfo(QStringLiteral("Select Class"));
        return false;
    }
    if (levelShown(LevelSection) && levelCombos[LevelSection - 1]->currentText().trimmed().isEmpty()) {
        msgInfo(QStringLiteral("Select Section"));
        return false;
    }
    QList<FeeReduction> rows;
    for (int r = 1; r < msfEntry->rows(); ++r) {
        const QVariant key = msfEntry->rowKey(r);
        if (!key.isValid())
            continue;
        const std::optional<Money> concession = cellReduction(msfEntry->textMatrix(r, ColConcession));
        const std::optional<Money> exclusion = cellReduction(msfEntry->textMatrix(r, ColExclusion));
        if (!concession || !exclusion) {
            msgInfo(QStringLiteral("Invalid Amount"));
            return false;
        }
        rows.append({key.toLongLong(), *concession, *exclusion});
    }
    if (!OpenConnection())
        return false;
    if (!runShowingErrors([&] { saveFeeReductions(rows); }))
        return false;
    msgInfo(QStringLiteral("Insert Successfully"));
    runShowingErrors([this] {
        ClearForm();
        SetFocusFunc();
    });
    return true;
}

bool frmStudentFeesConcession::cmdView_Click()
{
    m_editor->commit();
    const BoundSql sql = concessionReportSql(currentFilter());
    QSqlQuery q = runQuery(sql.sql, sql.values);
    if (!nextRow(q)) {
        msfView->hide();
        return false;
    }
    FillGridWithSubTotals(msfView, q, 1, 2, {10, 9, 8, 7}, 350, 14500, 0);
    msfView->show();
    msfView->raise();
    return true;
}

void frmStudentFeesConcession::cmdPrint_Click()
{
    if (!cmdView_Click())
        return;
    ShowPrintDialog(msfView, true, true, QStringLiteral("Concession Report"), QStringLiteral("Arial"), QString(),
                    QStringLiteral("Arial"), QString(), QStringLiteral("Arial"), 100);
}

void frmStudentFeesConcession::cmdExcel_Click()
{
    if (cmdView_Click())
        ExportGridToExcel(msfView);
}

} // namespace vx::feesetup
