#pragma once
// Hostel residents and activity participants of the working year. Joins go through the
// installed procedures (a hostel join replaces the student's row of the year, an activity join
// the row of that activity and year); a student without an active placement of the year is then
// refused and the join rolled back. Relieves address one row by its keys: room or activity,
// student, year and join date.
#include "school/EnrolmentRegister.h"

namespace vx::hostel {

class HostelRegister : public school::EnrolmentRegister {
public:
    using school::EnrolmentRegister::EnrolmentRegister;

    // Every room whose number begins with the prefix.
    BoundSql masterSearchSql(const QString& prefix) const override;
    // The room's Members less its enrolments of the working year not relieved; 0 for no room.
    std::optional<qint64> freePlaces(const QString& roomNo, const QString&) const override;
    void join(const school::JoinRequest& request) override;
    // Grouped by room, by name within it.
    school::EnrolmentListLayout listLayout(bool, const QString& nameFilter) const override;
    int reasonLength() const override { return 50; }

protected:
    int deleteEnrolment(const school::EnrolmentKey& key) override;
    int markRelieved(const school::EnrolmentKey& key, const QDate& date, const QString& reason) override;
};

class ActivityRegister : public school::EnrolmentRegister {
public:
    using school::EnrolmentRegister::EnrolmentRegister;

    // Active activities whose name begins with the prefix.
    BoundSql masterSearchSql(const QString& prefix) const override;
    void join(const school::JoinRequest& request) override;
    // Grouped by activity, by the placement levels and name within it.
    school::EnrolmentListLayout listLayout(bool, const QString& nameFilter) const override;
    int reasonLength() const override { return 50; }

protected:
    int deleteEnrolment(const school::EnrolmentKey& key) override;
    int markRelieved(const school::EnrolmentKey& key, const QDate& date, const QString& reason) override;
};

} // namespace vx::hostel
