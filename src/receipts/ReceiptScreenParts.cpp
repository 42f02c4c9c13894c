/*
 * Builds the widget groups that receipt screens share, turns what was typed into payment and money
 * values, fills the search and paid-fees grids, and runs the SMS and print steps that follow a
 * saved receipt. LevelFilters and BankFields carry pointers to the widgets, so the widgets
 * themselves hold the state and the same struct is passed to each later helper. A payment goes
 * from resetPayment through payModeEntered, which shows or hides the bank frame, to paymentOf,
 * which reads the fields back. The SMS and print steps need a receipt's tranRefno, so they come
 * after the save has returned.
 */
#include "receipts/ReceiptScreenParts.h"

#include "core/TypedNumber.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/SmsQueue.h"
#include "db/Sql.h"
#include "ui/Controls.h"
#include "ui/FormUtils.h"
#include "ui/Grid.h"
#include "ui/GridFill.h"
#include "ui/GridTotals.h"
#include "ui/Lookups.h"
#include "ui/Messages.h"
#include "ui/Session.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vx::receipts {

namespace {
// Indexed by level number minus 1, so the order must follow the levels. Each word is also the tail
// of the widget names (fraYear, cboYear), so changing one renames its frame and combo.
const char* const kFilterNames[] = {"Year", "Semester", "Department", "Class", "Section"};

// Fills the bank list again each time the focus enters it.
class BankListRefill : public QObject {
public:
    // The combo is the filter's parent and deletes it, so the creator need not keep the pointer
    // and m_bank cannot outlive its target.
    explicit BankListRefill(QComboBox* bank) : QObject(bank), m_bank(bank) { bank->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Closing the drop-down gives the focus back with PopupFocusReason; without this test the
        // list would be queried and rebuilt right after a pick. Errors are shown here because an
        // exception must not pass through Qt's event delivery.
        if (watched == m_bank && event->type() == QEvent::FocusIn
            && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            runShowingErrors([this] { refillBankList(m_bank); });
        // False lets the combo still handle its own focus event.
        return false;
    }

private:
    QComboBox* m_bank;
};
} // namespace

void refillBankList(QComboBox* bank)
{
    RefillComboKeepingText(bank, [bank] {
        QSqlQuery rs =
            runQuery(QStringLiteral("select AcctName from AccountMaster where AcctGroupid = 2 order by AcctName"));
        FillComboFromRecordset(bank, rs, 0, -1);
    });
}

LevelFilters makeLevelFilters(QWidget* owner)
{
    LevelFilters l;
    // Created without a parent: the caller has to put it into a widget or another layout, which
    // then owns it.
    l.layout = new QHBoxLayout;
    for (int i = 0; i < kLevelCount; ++i) {
        l.frames[i] = named(new QFrame(owner), (QByteArray("fra") + kFilterNames[i]).constData());
        l.combos[i] = named(new QComboBox(l.frames[i]), (QByteArray("cbo") + kFilterNames[i]).constData());
        l.combos[i]->setEditable(true);
        l.combos[i]->lineEdit()->setMaxLength(kLevelNameLength);
        auto* box = new QVBoxLayout(l.frames[i]);
        // Index 3 is Class and 4 is Section. Their labels are kept because the captions are
        // replaced by levelCaption after the loop; the other three stay fixed.
        QLabel* caption = i == 3 ? (l.lblClass = makeLabel(l.frames[i], "lblClass", "Class"))
                        : i == 4 ? (l.lblSection = makeLabel(l.frames[i], "lblSection", "Section"))
                                 : new QLabel(QString::fromLatin1(kFilterNames[i]), l.frames[i]);
        box->addWidget(caption);
        box->addWidget(l.combos[i]);
        l.layout->addWidget(l.frames[i]);
        // A level that is not shown keeps its frame and combo, only hidden, so the arrays stay
        // complete and can be indexed by level without null checks.
        l.frames[i]->setVisible(levelShown(i + 1));
        followLevelEntries(l.combos[i], i + 1);
    }
    l.lblClass->setText(levelCaption(LevelClass));
    l.lblSection->setText(levelCaption(LevelSection));
    return l;
}

// The result is positional: entry i belongs to level i + 1, and empty texts are kept so that later
// levels do not shift.
QStringList levelFilterTexts(const LevelFilters& levels)
{
    QStringList out;
    for (QComboBox* c : levels.combos)
        out << c->currentText();
    return out;
}

void refillLevelFilters(const LevelFilters& levels)
{
    for (int level = LevelYear; level <= LevelSection; ++level)
        FillComboFromGroup(level, levels.combos[level - 1]);
}

BankFields makeBankFields(QWidget* owner)
{
    BankFields b;
    b.fraBank = named(new QFrame(owner), "fraBank");
    b.cboBank = named(new QComboBox(b.fraBank), "cboBank");
    b.cboBank->setEditable(true);
    b.cboBank->lineEdit()->setMaxLength(50); // AcctName
    new BankListRefill(b.cboBank);
    b.txtChequeNo = makeEdit(b.fraBank, "txtChequeNo");
    // This limit and the 50 for the remarks match those stated at ReceiptPayment, so longer text
    // cannot be typed.
    b.txtChequeNo->setMaxLength(20);
    b.txtRemarks = makeEdit(b.fraBank, "txtRemarks");
    b.txtRemarks->setMaxLength(50);
    b.dtpChequeDt = makeDate(b.fraBank, "dtpChequeDt");
    auto* row = new QHBoxLayout(b.fraBank);
    const std::pair<const char*, QWidget*> fields[] = {{"Bank", b.cboBank}, {"Cheque No", b.txtChequeNo},
                                                       {"Remarks", b.txtRemarks}, {"Cheque Date", b.dtpChequeDt}};
    // Only the bank combo has a stretch factor, so it takes the spare width of the row.
    for (const auto& [caption, field] : fields) {
        row->addWidget(new QLabel(QString::fromLatin1(caption), b.fraBank));
        row->addWidget(field, field == b.cboBank ? 1 : 0);
    }
    b.fraBank->setVisible(false);
    return b;
}

void resetPayment(QComboBox* payMode, const BankFields& bank)
{
    bank.fraBank->setVisible(false);
    payMode->clear();
    payMode->addItems({QStringLiteral("CASH"), QStringLiteral("CHEQUE")});
    // Adding items to an empty combo selects the first one, which would preset CASH. The selection
    // and text are cleared to leave the mode blank, which ReceiptPayment counts as cash.
    payMode->setCurrentIndex(-1);
    payMode->setEditText(QString());
    bank.dtpChequeDt->setDate(QDate::currentDate());
}

void payModeEntered(QComboBox* payMode, const BankFields& bank, QWidget* next)
{
    // Case and outer blanks do not matter: " cheque " counts as CHEQUE. Any other text, empty
    // included, takes the non-cheque path.
    const bool cheque = payMode->currentText().trimmed().toUpper() == QLatin1String("CHEQUE");
    bank.fraBank->setVisible(cheque);
    // Must come before the setFocus on the bank combo, since a disabled widget does not accept
    // focus.
    bank.fraBank->setEnabled(cheque);
    if (!cheque) {
        next->setFocus();
        return;
    }
    bank.cboBank->setFocus(); // entering the box fills its list
}

// Copies the bank fields whatever the mode, so a cash payment carries a cheque date too; payMode
// tells whether they count.
ReceiptPayment paymentOf(const QComboBox* payMode, const BankFields& bank)
{
    ReceiptPayment p;
    p.payMode = payMode->currentText();
    p.bankName = bank.cboBank->currentText();
    p.chequeNo = bank.txtChequeNo->text();
    p.chequeDate = bank.dtpChequeDt->date();
    p.remarks = bank.txtRemarks->text();
    return p;
}

// Text that does not parse, zero and negative amounts all end in nullopt with the message already
// shown, so the caller just stops.
std::optional<Money> typedPaidAmount(const QLineEdit* box)
{
    const std::optional<Money> typed = parseTypedMoney(box->text());
    if (!typed || *typed <= Money()) {
        msgInfo(QStringLiteral("Please Select Valid Fees Amount"));
        return std::nullopt;
    }
    return typed;
}

// An empty or blank box is a valid zero, while nullopt means the text did not parse. Unlike
// typedPaidAmount it shows no message and does not check the sign.
std::optional<Money> typedOrZero(const QLineEdit* box)
{
    return box->text().trimmed().isEmpty() ? std::optional<Money>(Money()) : parseTypedMoney(box->text());
}

bool showStudentSearch(Grid* list, const CollectionContext& context, const StudentSearchInput& input, int rowHeight)
{
    const BoundSql b = studentSearchSql(context, input);
    if (FillGridFromSql(list, b.sql, b.values, rowHeight, -1, 14500, false))
        return true;
    // When the fill returns false the grid is cut to two rows and one column, dropping the wider
    // shape of an earlier search.
    list->setRows(2);
    list->setCols(1);
    return false;
}

// The student number comes from the row's key, not from a cell, while the name is read from column
// 1, so the search must keep the name there. A row without a key changes nothing and returns
// false.
bool takeListedStudent(const Grid* list, QLineEdit* number, QLineEdit* name)
{
    const QVariant key = list->rowKey(list->row());
    if (!key.isValid())
        return false;
    number->setText(key.toString());
    name->setText(list->textMatrix(list->row(), 1));
    number->setFocus();
    return true;
}

// Stores the amount twice, as display text and as a typed Money, so it can be read back without
// parsing the text.
void setMoneyCell(Grid* grid, int row, int col, Money value)
{
    grid->setTextMatrix(row, col, value.toString());
    grid->setCellValue(row, col, QVariant::fromValue(value));
}

void showPaidFees(Grid* grid, const QList<PaidFee>& paid)
{
    GridUpdate update(grid);
    grid->clear();
    grid->setCols(5);
    // One heading row, one row per payment and one spare: 3 payments give 5 rows, with data in
    // rows 1 to 3. An empty list leaves the heading and a blank row, without a total.
    grid->setRows(paid.size() + 2);
    const char* captions[] = {"Tranno", "Trandate", "Fees", "Term", "FeesAmount"};
    for (int c = 0; c < 5; ++c)
        grid->setTextMatrix(0, c, QString::fromLatin1(captions[c]));
    for (int i = 0; i < paid.size(); ++i) {
        grid->setTextMatrix(i + 1, 0, paid.at(i).tranno);
        grid->setTextMatrix(i + 1, 1, paid.at(i).tranDate.toString(QStringLiteral("dd/MM/yyyy")));
        grid->setTextMatrix(i + 1, 2, paid.at(i).fees);
        grid->setTextMatrix(i + 1, 3, paid.at(i).term);
        setMoneyCell(grid, i + 1, 4, paid.at(i).amount);
    }
    if (!paid.isEmpty())
        AddGridTotalRow(grid, {4}, 1);
}

void followUpReceipt(const ReceiptNotice& notice)
{
    // The question comes last in the chain, so it is asked only if the other conditions hold. A
    // studentNo of 0 is a payer who is no student and has no StudentDetail row to take a number
    // from.
    if (notice.offerSms && notice.studentNo > 0 && gSmsConnOpen && msgAsk(QStringLiteral("Send Sms?")) == QMessageBox::Yes) {
        // An SMS error is shown and ends here, so the print request below still goes out.
        runShowingErrors([&] {
            const QString mobile = queryValue(gConn(), QStringLiteral("select ContactNo1 from StudentDetail where StudentNo = ?"),
                                              {notice.studentNo})
                                       .toString();
            QueueSms(mobile, QStringLiteral("PAIDDET"), notice.name, notice.className, notice.sectionName,
                     notice.total.toString(), QString(), QString(), QString(), QString());
        });
    }
    reprintReceipt(notice.tranRefno, notice.date, notice.printStudent, notice.studyYearId, notice.entryType);
}

// Also does the first print, through followUpReceipt. A PrintRequestError becomes a message and
// the caller gets no result; other exceptions pass on to it.
void reprintReceipt(const QString& tranRefno, const QDate& date, const QString& studentNo, int studyYearId,
                    const QString& entryType)
{
    try {
        submitPrintRequest(PrintRequest{tranRefno, date, studentNo, studyYearId, entryType});
    } catch (const PrintRequestError& e) {
        msgError(QString::fromUtf8(e.what()));
    }
}

} // namespace vx::receipts
