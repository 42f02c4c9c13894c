#pragma once
// Exams and sub-exams (terms), each on its tab over one list; names are only added.
#include "output/TabbedMasterWindow.h"

class QLineEdit;

namespace vx::exams {

class frmExammaster : public TabbedMasterWindow {
    Q_OBJECT
public:
    enum Tab { TabExam, TabSubExam };

    explicit frmExammaster(QWidget* parent = nullptr);

    QTabWidget* sstExam = nullptr;
    QLineEdit* txtExamName = nullptr;
    QLineEdit* txtSubExam = nullptr;

    void ClearForm() override;
    void cmdEdit_Click() override {}

protected:
    void saveTab(int tab) override;
    QWidget* tabField(int tab) const override;
    TabList tabList(int tab) const override;
};

} // namespace vx::exams
