#pragma once
// Library Book Issue and Receipt - Report Detail: the library's grouped report with its report
// kinds (every copy, copies in, copies lent in a date range, copies not returned), the title,
// department, publication and author filters, the Volume count and BookCost sum, and the label
// list of "Label View" with Space marking a copy.
#include "library/LibraryReports.h"
#include "output/GroupedReport.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vx::library {

class frmLibraryRpt : public GroupedReport {
    Q_OBJECT
public:
    enum Kind { LabelView, AllBookDetail, BookStockDetail, BookIssue, NonReturnBooks };

    explicit frmLibraryRpt(QWidget* parent = nullptr);

    QGroupBox* Frame2 = nullptr;
    QPushButton* cmdLabelView = nullptr;
    QRadioButton* OptLabelView = nullptr;
    QRadioButton* OptAllBookDetail = nullptr;
    QRadioButton* OptBookStockDetail = nullptr;
    QRadioButton* OptbookIssue = nullptr;
    QRadioButton* OptNonReturnBooks = nullptr;
    QLineEdit* txtBookTitle = nullptr;
    QComboBox* cboDept = nullptr;
    QComboBox* cboPublication = nullptr;
    QComboBox* cboAuthor = nullptr;
    QDateEdit* dtpFromDate = nullptr;
    QDateEdit* dtpToDate = nullptr;

    // The report's filters as typed.
    LibraryReportFilter filter() const;
    // Whether the grid holds the label list of the last View.
    bool labelListShown() const { return m_labelList; }

public slots:
    // The marked copies of the label list as a label batch, then its print request.
    void cmdLabelView_Click();

protected:
    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override;
    QString heading() const override;
    void clearMember() override;
    void reportKindChosen(int kind) override;
    bool secondViewChosen() const override;
    void buildSecondView() override;
    void beforeBuild() override;
    void spaceKeyDown() override;

private:
    LibraryReportKind reportKindValue() const;
    bool m_labelList = false;
};

} // namespace vx::library
