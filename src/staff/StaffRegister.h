#pragma once
// The staff register: one member with the member's qualifications, saved in one transaction.
//
// Numbers: a new member whose number is the one proposed draws the next free number from the
// StaffID counter inside the save; a typed number that another member has is refused; Edit keeps
// its member's number. Department and designation are found by exact name and created on first
// use (an empty name too, as the name ''). Empty sex and dates are stored as NULL.
#include "core/Money.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

namespace vx::staff {

inline constexpr const char* kStaffIdExists = "Staff ID Already Exists";

struct StaffQualification {
    QString qualification; // rows with an empty qualification are not saved
    QString studied;
    Money percentage;
    QString tc, marksheet, provisional, convocation; // their first character is stored
};

struct StaffMemberInput {
    qint64 editId = 0;     // the member Edit loaded; 0 for a new member
    qint64 proposedId = 0; // the number offered to a new member
    qint64 typedId = 0;    // the number in the box
    QString name;
    QString address1, address2, address3, city, pincode;
    QString relation, fatherName, occupation, contactNo1, contactNo2;
    QString sex; // "M", "F" or empty
    QDate dateOfBirth, dateOfJoin;
    QString qualification, designation, department;
    QString lastExp, bloodGroup, majorSub, ancillary, noOfCert;
    Money salary;
    QString bankName, accountNo, ifscCode;
    bool active = true;
    QList<StaffQualification> qualifications;
};

// A text to bind: an empty one binds as SQL NULL of text type.
QVariant textOrNull(const QString& text);

// The next number a new member is offered: the StaffID counter plus one.
qint64 proposedStaffId(QSqlDatabase db);

// Returns the saved member's number. Refusals: "Enter The StaffName", kStaffIdExists, the
// procedure's "Please Enter Valid Staffid".
qint64 saveStaffMember(QSqlDatabase db, const school::SessionContext& context, const StaffMemberInput& member);

} // namespace vx::staff
