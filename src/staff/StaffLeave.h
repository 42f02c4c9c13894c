#pragma once
// Permissions and late arrivals of a staff member on a day, and leave applications with their
// status: "P" pending, "L" approved (the attendance entry proposes leave for its days), "C"
// cancelled. Neither changes the salary or the stored attendance.
#include "school/SessionContext.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTime>

namespace vx::staff {

struct PermissionInput {
    qint64 staffId = 0;
    QDate day;
    QTime from;
    QTime to;
    bool late = false; // a late arrival ("L"), else a permission ("P")
};

// Replaces the member's row of the day and type (whatever its study year). Refusals, before the
// transaction: "Please Select StaffName", "Please Select Valid Date" for a day outside the calendar.
void savePermission(QSqlDatabase db, const school::SessionContext& context, const PermissionInput& input);

// Every permission and late row, newest day first: WorkingDay, StaffName, Permission/Late,
// FromTime and ToTime (" 9:05AM"), Hrs ("h:m" without leading zeros).
QSqlQuery permissionList(QSqlDatabase db);

struct LeaveInput {
    qint64 staffId = 0;
    QDate applyDate;
    QString reason;
    QDate from;
    QDate to;
    QString days;                     // as typed; empty is 0
    QString status = QStringLiteral("P");
};

// Adds an application and returns its number. Refusals: "Please Select StaffName", "Invalid No of
// Days" for a number of days that is not a plain number its column holds (two decimals, 13 whole
// digits).
qint64 saveLeave(QSqlDatabase db, const school::SessionContext& context, const LeaveInput& input);

// Sets the status ("L", "P" or "C") of one application.
void setLeaveStatus(QSqlDatabase db, const school::SessionContext& context, qint64 applyNo, const QString& status);

// Every application, pending first, then cancelled, then approved, each by staff name and start:
// the application number as the row key, ApplyNo, StaffName, STATUS, From Date, To Date, NoOfDays.
QSqlQuery leaveList(QSqlDatabase db);

// The proposed number of days: from to to counted inclusively, at least 1.
qint64 leaveDays(const QDate& from, const QDate& to);

} // namespace vx::staff
