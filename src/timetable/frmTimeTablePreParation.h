#pragma once
// The timetable's masters in eight tabs over one list: classes, sections, the sections of a
// class, subjects, the periods of a subject in a class, the subjects of a staff member, the
// staff allotments per class-section and the combined classes. "Time Table Preparation" opens
// the manual class timetable.
#include "output/TabbedMasterWindow.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vx {
class GridCellEditor;
}

namespace vx::timetable {

enum class PreparationTab { Class, Section, ClassSection, Subject, ClassSubject, StaffSubject, Allotment, Combine };

class frmTimeTablePreParation : public TabbedMasterWindow {
    Q_OBJECT
public:
    explicit frmTimeTablePreParation(QWidget* parent = nullptr);

    QTabWidget* SSTTimeTable = nullptr;
    QLineEdit* txtClassID = nullptr;
    QLineEdit* txtClassName = nullptr;
    QCheckBox* chkStatus = nullptr;
    QLineEdit* txtSectionID = nullptr;
    QLineEdit* txtSectionName = nullptr;
    QCheckBox* chkSectionStatus = nullptr;
    QListWidget* lstClassName = nullptr;
    QListWidget* lstSectionName = nullptr;
    QLineEdit* txtSubjectid = nullptr;
    QLineEdit* txtSubjectName = nullptr;
    QCheckBox* chkSubjectStatus = nullptr;
    QListWidget* LstSubClassName = nullptr;
    QListWidget* lstSubjectName = nullptr;
    QLineEdit* txtPeriod = nullptr;
    QListWidget* lstStaffName = nullptr;
    QListWidget* lstStaffSubject = nullptr;
    Grid* msfStaffDetail = nullptr;
    Grid* msfClassSection = nullptr;
    QLineEdit* txtAdd = nullptr;
    QLineEdit* txtCCid = nullptr;
    QLineEdit* txtCcName = nullptr;
    QCheckBox* chkccActive = nullptr;
    QListWidget* lstccClass = nullptr;
    QListWidget* lstCCSection = nullptr;
    QListWidget* lstccSubject = nullptr;
    QPushButton* cmdTimeTable = nullptr;

    // The grid columns of msfClassSection.
    enum ClassSectionCol { ColSubject, ColClassSectionId, ColClass, ColSection, ColPeriods, ColPlanned, ColAlloted,
                           ColClassStaff, ColSubjectId, ClassSectionCols };

    void ClearForm() override;
    void cmdEdit_Click() override {}
    // The class-sections of the staff member of msfStaffDetail's row (typed allotments drop).
    void loadClassSections(int staffRow);
    // Space in the class-teacher column toggles "Y".
    void toggleClassStaff(int row);
    GridCellEditor* allotmentEditor() const { return m_editor; }

protected:
    void saveTab(int tab) override;
    QWidget* tabField(int tab) const override;
    TabList tabList(int tab) const override;
    void fillTabList(int tab) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillStaffGrid();
    void showAlloted(int editedRow, const QString& editedText);

    GridCellEditor* m_editor = nullptr;
    int m_classProposal = 0;
    int m_sectionProposal = 0;
    int m_subjectProposal = 0;
    int m_staffRow = -1;
};

} // namespace vx::timetable
