#pragma once
// The all-kinds receipt screen: pick a student, mark his open dues, spread the paid amount with
// fine and discount, save through saveReceipt, then SMS, print request and clear. Subclasses
// change the dues kinds, the amount caption, the save and the day list through the hooks.
#include "receipts/Allotment.h"
#include "receipts/DuesRule.h"
#include "receipts/OpenDuesGrid.h"
#include "receipts/ReceiptSave.h"
#include "receipts/ReceiptScreenParts.h"
#include "receipts/StudentSearch.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QTabWidget;

namespace vx {
class Grid;
class clsEventHandler;
} // namespace vx

namespace vx::receipts {

class AllFeesReceiptScreen : public QWidget {
    Q_OBJECT
public:
    explicit AllFeesReceiptScreen(QWidget* parent = nullptr,
                                  const QString& name = QStringLiteral("frmAllFeesCollection"),
                                  const QString& caption = QStringLiteral("Fees Collection"));

    QLineEdit* txtRecpNo = nullptr;
    QDateEdit* dtpRecpDate = nullptr;
    QCheckBox* chkLongLeave = nullptr;
    LevelFilters levels;             // fraYear/cboYear ... fraSection/cboSection
    QLineEdit* txtStudentNo = nullptr;
    QLineEdit* txtStudentName = nullptr;
    QLabel* ImgStudentImg = nullptr;
    QLabel* lblClassDet[6] = {};     // 0 "Last Fees:", 1..5 the loaded placement
    QLineEdit* txtFeesAmount = nullptr;
    QLineEdit* txtFineAmount = nullptr;
    QLineEdit* txtDiscPer = nullptr;
    QLineEdit* txtDiscount = nullptr;
    QLineEdit* txtTotal = nullptr;
    QLineEdit* txtNarration = nullptr;
    QLineEdit* txtBalance = nullptr;
    QComboBox* cboPayMode = nullptr;
    BankFields bank;                 // fraBank, cboBank, txtChequeNo, txtRemarks, dtpChequeDt
    QLabel* lblLastFees = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdReceipt = nullptr;
    QPushButton* cmdExcel = nullptr;
    QPushButton* cmdExit = nullptr;
    QFrame* fraFeesSelect = nullptr;
    OpenDuesGrid* msfSelectGrid = nullptr;
    QLineEdit* txtSelectTotFees = nullptr;
    QLineEdit* txtSelectFee = nullptr;
    QTabWidget* SSTFeesDetail = nullptr;
    Grid* msfFeesBills = nullptr;
    OpenDuesGrid* msfFeesDetail = nullptr;
    Grid* msfCollectionDet = nullptr;
    OpenDuesGrid* msfFees = nullptr;
    Grid* msfSearch = nullptr;
    Grid* msfView = nullptr;
    Grid* msfBookEntry = nullptr;

    // Handlers (also run by the keys).
    void ClearForm();
    void cmdCancel_Click();
    // Enter in the student box: loads the student whose number the text begins with.
    bool loadStudent();
    void searchStudents(bool typing);
    // Enter in the student list: takes the current row's student.
    void takeSearchRow();
    // Space / double click, A, U on the dues list; Enter takes the marked dues.
    void flipDue(int row, bool termColumn);
    void markAll(bool mark);
    bool takeMarkedDues();
    // Enter in the amount box: spreads the amount over the receipt lines.
    bool allotAmount();
    // Enter in the fine box; leaving the discount box.
    bool spreadFineBox();
    bool spreadDiscountBox();
    // F2 / Save: allot when the lines or the amount changed, spread a typed fine or discount, save.
    bool cmdSave_Click();
    // F5: the day's receipts; P on a row reprints it.
    void cmdReceipt_Click();
    void reprintCurrent();
    void cmdExcel_Click();

    // The receipt lines' amounts as the cashier left them (one per line); typed on the lines'
    // "Fees Amount" and "Discount" cells through the grid's cell editor.
    void setLineAmount(int line, Money amount);
    void setLineDiscount(int line, Money discount);

    // The dues panel stands in place of the tabs while a student's dues are being marked.
    bool duesPanelShown() const;

    const std::optional<PickedStudent>& loadedStudent() const { return m_student; }
    const QList<OpenDue>& listedDues() const { return m_dues; }
    const QList<ReceiptLine>& receiptLines() const { return m_lines; }
    const QList<ReceiptLine>& paidLines() const { return m_paid; }

protected:
    // Hooks for screens built on this one.
    virtual DuesOptions duesOptions() const;
    virtual SavedReceipt saveDraft(const ReceiptDraft& draft);
    virtual BoundSql dayListSql() const;
    // After the commit: SMS, print request, clear.
    virtual void afterSave(const SavedReceipt& saved, Money total);
    // Whether the user may type a discount on a line.
    virtual bool lineDiscountAllowed() const;
    // The caption of the amount box and of the lines' amount column ("Fees Amount").
    void setAmountCaption(const QString& caption);
    void focusAfterClear();
    clsEventHandler* eventHandler() const { return m_handler; }

    CollectionContext m_context;
    bool m_allYears = false;
    bool m_busUsersOnly = false; // the student search lists bus users only
    bool m_plainAmount = false;  // the marked total shows as a plain number (1250.5)
    QGridLayout* m_amounts = nullptr; // the amount boxes with their captions above them

    bool eventFilter(QObject* watched, QEvent* event) override;
    // FeesStNoFocus 'Y': the student box takes the focus whenever the window becomes active.
    void changeEvent(QEvent* event) override;

private:
    void buildLayout();
    void showDuesPanel(bool show);
    // msfFeesBills (book mode): the year's receipt books; after an allotment the books the
    // receipt will number from are marked "Updated" with their next number.
    void showBooks();
    void markReceiptBooks();
    // A tab of SSTFeesDetail to the front, the dues panel put away.
    void showTab(QWidget* page);
    void showDues();
    void showLines();
    void showPaid();
    // The receipt lines (msfFeesDetail) or the paid lines (msfFees) laid out.
    DuesGridLayout linesLayout(bool paid) const;
    void refreshTotal();
    void refreshMarkedTotal();
    bool allotmentCurrent() const;
    QString allotmentStamp() const;

    BookFeeFilter m_filter;
    bool m_bookMode = false;
    QString m_amountCaption = QStringLiteral("Fees Amount");
    std::optional<PickedStudent> m_student;
    QList<OpenDue> m_dues;
    QList<bool> m_marks;
    QList<ReceiptLine> m_lines;
    QList<ReceiptLine> m_paid;
    QList<StockLine> m_stock;
    QString m_allottedStamp; // lines and amount of the last successful allotment
    clsEventHandler* m_handler = nullptr;
    QStackedLayout* m_duesArea = nullptr;
};

} // namespace vx::receipts
