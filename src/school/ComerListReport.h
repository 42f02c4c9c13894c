#pragma once
// The enrolment list report: the working year's enrolments of one register (bus users, hostel
// residents, activity participants), each with what is due under it from the register's fee
// periods between joining and relieving, what was paid and conceded on those periods, and its
// own columns, grouped by the ticked fields as every GroupedReport.
//
// Dues: a period counts once per student, on the enrolment covering its entry date (of two the
// latest join); payments and concessions count once per student, on the enrolment whose span
// holds the paid period's entry date, else the latest of that master. "Relieve Student" lists
// relieved enrolments too; "Current Pending" counts only periods begun by today.
#include "output/GroupedReport.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;

namespace vx::school {

// The register's tables and columns, written in code (never from input). Masters are one or two
// columns naming the same thing in the enrolments and the periods (bus and area; room).
struct ComerListSource {
    QString enrolments;         // BusComer
    QString studentNo;          // a bigint expression over the enrolment b: "b.StudentNo"
    QStringList masters;        // enrolment columns: {"Busid", "Areaid"}
    QStringList periodMasters;  // the same in the periods: {"Busid", "Areaid"}
    QString joined;             // DateofJoin
    QString relieveDate;        // CancelDate
    QString relievedFlag;       // Cancel ('Y' relieved)
    QString singleTrip;         // SingleTrip: 'Y' halves the enrolment's dues; empty: none
    QString periods;            // BusFeesPeriod
    QString periodId;           // BusFeesid
    QString paid;               // BusFeesCollection
    QString paidPeriodId;       // BusFeesid
    QString conceded;           // BusFeesConcession; empty: none
    QString concededPeriodId;
    // Name columns of the enrolment row: "bm.BusName as busname, ..." with their joins.
    QString nameColumns;
    QString nameJoins;
};

class ComerListReport : public GroupedReport {
    Q_OBJECT
public:
    QGroupBox* Frame2 = nullptr;        // the register's own filters
    QCheckBox* chkRelieveStudent = nullptr;
    QCheckBox* chkCurrentPending = nullptr;

    // The inner rows alone (for tests and the benchmark): per enrolment studentno, studentname,
    // contactno1, the name columns, joined, relieved, single, classname, sectionname, feesamount,
    // feespaid, discount, feesconcession.
    BoundSql enrolmentRows(const QString& levelSql, const QVariantList& levelValues) const;

protected:
    ComerListReport(QWidget* parent, const char* name, const char* title, const ComerListSource& source);

    // The register's filter on the enrolment b, its values appended.
    virtual QString masterFilter(QVariantList& values) const = 0;
    // Lays a filter of the register into Frame2 (a caption and its combo).
    void addFilter(const char* caption, QWidget* field);
    // A combo's filter on the enrolment column: the listed entry's id (item data), else every
    // row of the typed name (byName: a fixed select with one bound value).
    static QString idFilter(const QComboBox* combo, const QString& column, const QString& byName, QVariantList& values);

    BoundSql innerQuery(const QString& levelSql, const QVariantList& levelValues) const override;

private:
    ComerListSource m_source;
    QGridLayout* m_filters = nullptr;
};

} // namespace vx::school
