#pragma once
// Bus users: students on a bus and an area (stop) for the working year. Joins go through
// sp_InsertBusComer (a later join closes the earlier open one the day before); relieves address
// one row by student, year, bus, area and join date.
#include "school/EnrolmentRegister.h"

namespace vx::transport {

class BusRegister : public school::EnrolmentRegister {
public:
    using school::EnrolmentRegister::EnrolmentRegister;

    // Active areas whose name begins with the prefix.
    BoundSql masterSearchSql(const QString& prefix) const override;
    // The buses serving an area of that name.
    QStringList dependentChoices(const QString& area) const override;
    // The bus's seats less its open enrolments of the working year.
    std::optional<qint64> freePlaces(const QString& area, const QString& bus) const override;
    void join(const school::JoinRequest& request) override;
    // By bus, area and name; the second order by class and section (the levels in use).
    school::EnrolmentListLayout listLayout(bool classOrder, const QString& nameFilter) const override;
    school::EnrolmentListLayout batchLayout(bool classOrder) const override;

protected:
    int deleteEnrolment(const school::EnrolmentKey& key) override;
    int markRelieved(const school::EnrolmentKey& key, const QDate& date, const QString& reason) override;
};

} // namespace vx::transport
