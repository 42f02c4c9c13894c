#pragma once
// Turning fee structure rows into students' dues (StudentFeesDetail). Every function here runs
// inside the caller's open transaction: it never begins, commits or rolls back and shows
// nothing. A failure (a procedure's refusal included) throws DbError; the caller rolls back.
#include <QList>
#include <QSqlDatabase>
#include <optional>
#include <variant>

namespace vx::feesetup {

// What a student's existing due of the row's fee head, term and year gets.
enum class ExistingDue {
    Keep,      // left alone: only students without the due get one
    Rewrite,   // written again under its own number: amount and dates of the row, concession kept
    SetAmount, // FeesAmount becomes the row's amount; nothing else of it changes
};

// Structure rows by id, applied in this order. An id with no row refuses the whole call.
struct ListedRows {
    QList<qint64> ids;
};

// Every structure row of the year of the student's concession category (and of the class, when
// given), by term name, fee name and id.
struct RowsForStudent {
    qint64 studentNo = 0;
    std::optional<qint64> classId;
};

struct FeeApplication {
    std::variant<ListedRows, RowsForStudent> rows;
    std::optional<qint64> studentNo; // only this student; otherwise every matching student
    ExistingDue existing = ExistingDue::Keep;
    int studyYearId = 0;
    int userId = 0;
    bool logStatements = false; // the caller's NetSave: counter draws and updates go to the statement log
};

struct FeeApplicationResult {
    int matched = 0; // student and structure row pairs that matched
    int created = 0;
    int rewritten = 0;
    int amountsSet = 0;
    bool operator==(const FeeApplicationResult&) const = default;
};

// The lock every writer that creates dues takes before it looks for an existing due: the row of
// the FeesRefno counter, held to the end of the transaction. Two workstations then create dues
// one after the other and the second sees the first one's dues.
void lockDueNumbering(QSqlDatabase db);

// Gives every student matching each structure row (placement of the year not inactive, the
// row's old/new, sex, levels, term plan and concession category) the row's due: new dues under
// a drawn FeesRefno in student-number order, existing ones as `existing` says. A row whose fee
// head or term is gone fails with the procedure's message once a student needs the procedure.
FeeApplicationResult applyFeeStructure(QSqlDatabase db, const FeeApplication& application);

// The student master's save, after the student's placement row: adds the dues of the year's
// structure rows that the student lacks; existing dues are left as they are.
FeeApplicationResult addStudentFeeDues(QSqlDatabase db, qint64 studentNo, std::optional<qint64> classId,
                                       int studyYearId, int userId, bool logStatements = false);

// The refusal of listed rows of which one has gone meanwhile.
inline constexpr const char* kStructureChanged = "The Fees Structure has changed, press View";

} // namespace vx::feesetup
