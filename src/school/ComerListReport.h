#pragma once
// The enrolment list report: a register's enrolments with their dues, payments and concessions
// (school/ComerListRows.h), grouped by the ticked fields as every GroupedReport. "Relieve
// Student" lists relieved enrolments too; "Current Pending" counts only periods begun by today.
#include "output/GroupedReport.h"
#include "school/ComerListRows.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;

namespace vx::school {

class ComerListReport : public GroupedReport {
    Q_OBJECT
public:
    QGroupBox* Frame2 = nullptr;        // the register's own filters
    QCheckBox* chkRelieveStudent = nullptr;
    QCheckBox* chkCurrentPending = nullptr;

protected:
    ComerListReport(QWidget* parent, const char* name, const char* title, const ComerListSource& source);

    // The register's filters as chosen, in the order of the source's masterFilters.
    virtual QList<ComerMasterChoice> masterChoices() const = 0;
    // Lays a filter of the register into Frame2 (a caption and its combo).
    void addFilter(const char* caption, QWidget* field);
    // A combo's filter: the listed entry's id (item data), else the typed name.
    static ComerMasterChoice masterChoice(const QComboBox* combo);

    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override;

private:
    ComerListSource m_source;
    QGridLayout* m_filters = nullptr;
};

} // namespace vx::school
