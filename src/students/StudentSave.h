#pragma once
// The student master's rules: the number proposal, loading a student, the save (register row,
// placement of the working year, bus and hostel enrolment, relieve class and fee dues in one
// transaction), the withdrawal and the admission-number change. No widgets; refusals are
// DbErrors with the message to show.
#include "core/Money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include "school/SessionContext.h"
#include <QSqlDatabase>

namespace vx::students {

// A text column of the register row: its field in the student master, the field's caption and
// the longest text it takes (the shorter of the column and the save procedure's parameter).
struct StudentTextColumn {
    const char* column;
    const char* control;
    const char* caption;
    int maxLength;
};
const QList<StudentTextColumn>& studentTextColumns();

struct StudentPlacement {
    std::array<QString, 5> levels; // entry names of levels 1 (Year) to 5 (Section)
    QString feesPlan;
    QString concess;
    bool active = true;
};

struct BusEnrolment {
    bool enrol = false;
    QString bus;
    QString area;
    bool singleTrip = false;
    QDate joined;
};

struct HostelEnrolment {
    bool enrol = false;
    QString roomNo;
    QDate joined;
};

struct StudentInput {
    bool edit = false;             // replaces the loaded student
    qint64 studentNo = 0;          // the loaded student; a new one draws his number at save time
    QHash<QString, QString> texts; // by column of studentTextColumns(); a missing one is ''
    QString sex;                   // "M" or "F"
    QDate dob, doj, comCDate;      // a null date is stored as NULL
    qint64 regNo = 0;
    Money percentage;
    bool rte = false;
    QString relieveClass;
    StudentPlacement placement;
    BusEnrolment bus;
    HostelEnrolment hostel;
    bool updateFees = false;

    QString text(const char* column) const { return texts.value(QLatin1String(column)); }
};

// The number a new student would get: the counter StudentNo plus one, past every number a
// register row holds (withdrawn students too). Only a proposal: the counter is moved forward to
// the number before it, never back; the save draws its own number.
qint64 proposeStudentNo(QSqlDatabase db);

// A student who is not withdrawn, with his placement and open bus enrolment of the year
// (edit and studentNo set); nullopt when there is none. Hostel fields and the fee box stay empty.
std::optional<StudentInput> loadStudent(QSqlDatabase db, qint64 studentNo, int studyYearId);

// Stores the student in one transaction and returns his number. A new student draws his number
// from StudentNo, again while a register row holds it. The placement keeps its roll number.
// A text longer than its column is refused first ("Father Name can hold at most 50 characters");
// any other refusal (the procedures' messages, the fee dues') rolls everything back.
qint64 saveStudent(QSqlDatabase db, const school::SessionContext& session, const StudentInput& input, int studyYearId, int userId);

// Withdraws a student (register row and the year's placement Active 'N') in one transaction;
// refused while he has any school-fee collection row, and without the delete right ("Access
// Denied").
void withdrawStudent(QSqlDatabase db, const school::SessionContext& session, qint64 studentNo, int studyYearId);
inline constexpr const char* kWithdrawRefused = "Not Possible to Delete for this Student \n Please Make TC Entry";

// Gives the student another admission number; refused when any other register row, withdrawn
// or not, holds it, or when it is longer than 20 characters.
void changeAdmissionNo(QSqlDatabase db, const school::SessionContext& session, qint64 studentNo, const QString& admissionNo);
inline constexpr const char* kAdmissionNoTaken = "This Admission No is Already Exists";

} // namespace vx::students
