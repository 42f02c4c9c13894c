#pragma once
// Library Book Master: a title with its names and copies (Book Detail Entry), the borrowing
// rules (Terms and Conditions) and the list of every copy (View).
#include "library/CatalogueService.h"
#include "output/ListMasterWindow.h"

class QComboBox;
class QLineEdit;
class QTabWidget;

namespace vx {
class DateEdit;
class GridCellEditor;
class PickList;
}

namespace vx::library {

class frmLibraryBookMaster : public ListMasterWindow {
    Q_OBJECT
public:
    explicit frmLibraryBookMaster(QWidget* parent = nullptr);

    enum Page { EntryPage = 0, RulesPage = 1, ViewPage = 2 };

    QTabWidget* SSTBookMaster = nullptr;
    QLineEdit* txtBookID = nullptr;
    QLineEdit* txtISBN = nullptr;
    QLineEdit* txtBookName = nullptr;
    QLineEdit* txtAuthor = nullptr;
    QLineEdit* txtLanguage = nullptr;
    QLineEdit* txtCategory = nullptr;
    QLineEdit* txtPublication = nullptr;
    QLineEdit* txtBookSub = nullptr;
    QLineEdit* txtDept = nullptr;
    QLineEdit* txtLocation = nullptr;
    QLineEdit* txtEdition = nullptr;
    QLineEdit* txtPages = nullptr;
    QLineEdit* txtNoofCopies = nullptr;
    QLineEdit* txtStartNo = nullptr;
    QLineEdit* txtEndNo = nullptr;
    QComboBox* cboBooktype = nullptr;
    DateEdit* dtpPurDate = nullptr;
    QLineEdit* txtBookCost = nullptr;
    QLineEdit* txtFreeItems = nullptr;
    QLineEdit* txtRemarks = nullptr;
    Grid* msfEntry = nullptr;
    Grid* msfSearch = nullptr;
    QLineEdit* txtAdd = nullptr;
    DateEdit* DtpDate = nullptr;

    QLineEdit* txtStaffBooks = nullptr;
    QLineEdit* txtStaffDays = nullptr;
    QLineEdit* txtStudentBooks = nullptr;
    QLineEdit* txtStudentDays = nullptr;
    QLineEdit* txtFinePerDay = nullptr;
    QComboBox* cboClass = nullptr;
    QLineEdit* txtClassStudentBookno = nullptr;
    QLineEdit* txtClassStudentDays = nullptr;
    QLineEdit* txtClassFinePerDay = nullptr;
    QPushButton* cmdClassSave = nullptr;
    Grid* msfTermView = nullptr;

    QLineEdit* txtBookSearch = nullptr;
    QLineEdit* txtbookno = nullptr;
    QPushButton* cmdView = nullptr;

    void ClearForm() override;
    bool cmdSave_Click() override;
    void cmdEdit_Click() override;
    bool cmdClassSave_Click();
    void ViewGrid();
    // Loads a stored title (the edit right is checked by the service).
    void EditView(int bookId);
    // Start and end numbers from the copies asked for; the copy rows from them.
    void proposeNumbers();
    void fillCopies();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetEntryGrid();
    void fillRules();
    // The title as typed, with its cost and count already read from their boxes.
    Title typedTitle(Money cost, int copies) const;

    PickList* m_picks = nullptr;
    GridCellEditor* m_editor = nullptr;
    bool m_loaded = false;
};

} // namespace vx::library
