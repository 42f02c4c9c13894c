#pragma once
// Fee conversion: search fee rows, type the new amount, list the target fee rows, view the
// proposal built from them (FeeConversion.h) and save exactly that proposal.
#include "feeadjust/FeeConversion.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vx {
class Grid;
}

namespace vx::feeadjust {

class frmFeesConvert : public QWidget {
    Q_OBJECT
public:
    explicit frmFeesConvert(QWidget* parent = nullptr);

    QLabel* lblClass = nullptr;
    QLabel* lblSection = nullptr;
    QComboBox* cboClass = nullptr;
    QComboBox* cboSection = nullptr;
    QLineEdit* txtStudentNo = nullptr;
    QComboBox* cboStudentName = nullptr;
    QComboBox* cboTerm = nullptr;
    QComboBox* cboFees = nullptr;
    QPushButton* cmdSearch = nullptr;
    QLineEdit* txtFeesAmount = nullptr;
    QPushButton* cmdLoad = nullptr;
    QComboBox* cboUpdateTerm = nullptr;
    QComboBox* cboUpdateFees = nullptr;
    QLineEdit* txtUpdateFeesAmt = nullptr;
    Grid* msfUpdate = nullptr;
    QPushButton* cmdView = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdExit = nullptr;
    Grid* msfFeesDetail = nullptr;
    Grid* msfFeesColleciton = nullptr;
    Grid* msfReUpdate = nullptr;
    Grid* msfCollectionUpdate = nullptr;
    Grid* msfNewcollection = nullptr;

    void ClearForm();
    void cmdSearch_Click();
    void cmdLoad_Click();
    // Enter in the target amount box: a target row, or "Invalid Amount".
    bool addTarget();
    void cmdView_Click();
    // True when a proposal was saved.
    bool cmdSave_Click();
    void cmdCancel_Click();

    bool hasProposal() const { return m_proposal.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setGrid();
    void clearProposal();
    void showProposal(const ConversionProposal& p);
    void showExcess(const QList<ExcessRow>& rows, Money newAmount);
    QList<ConversionTarget> targets() const;
    std::optional<Money> typedNewAmount();

    ConversionSearch m_search;
    bool m_searched = false;
    std::optional<ConversionProposal> m_proposal;
};

} // namespace vx::feeadjust
