#pragma once
// The fee structure of the working year: saving one row per ticked combination, the list
// statement, deleting a listed row, and applying listed rows to students (FeeStructureRule.h)
// in a transaction of their own.
#include "feesetup/FeeStructureRule.h"

#include "db/LookupQueries.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include "school/SessionContext.h"
#include <QSqlDatabase>

namespace vx::feesetup {

enum class StudentKind { Both, Old, New }; // OldStudent '', 'Y', 'N'
enum class SexKind { Both, Male, Female }; // Sex '', 'M', 'F'

struct FeeStructureInput {
    QList<qint64> termIds;     // ticked terms, in list order
    QList<qint64> feeIds;      // ticked fee heads
    QStringList classNames;    // ticked class entries (names resolve within the class level)
    QStringList sectionNames;  // ticked sections; none: rows without a section
    QList<qint64> concessIds;  // ticked concession categories; none: category 0
    std::optional<StudentKind> students;
    std::optional<SexKind> sex;
    QString amountText;        // as typed: a plain number, cents kept
    int studyYearId = 0;
    int userId = 0;
};

// Checks everything first ("Select Fees Term", "Select Fees Name", "Select Class", "Select Old
// or New Student", "Select Male or Female", "Enter Fees Amount", "Invalid Amount", "No Term
// Dates for <term>"), then writes every combination in one transaction, each replacing the row
// of the same identity. Returns the number of rows written.
int saveFeeStructure(QSqlDatabase db, const FeeStructureInput& input);

// The list of the year's rows, filtered by ids (empty lists: no filter), ordered by term, fee
// head, levels and category. Row key "#key" is the row id; the term and fee name are the first
// two shown columns after "ID"; class and section columns (when their levels are in use) are
// captioned "Class" and "Section" for the window to rename.
BoundSql feeStructureListStatement(int studyYearId, const QList<qint64>& termIds, const QList<qint64>& feeIds,
                                   const QList<qint64>& classIds, const QList<qint64>& sectionIds);

// With the delete right ("Access Denied").
void deleteFeeStructureRow(QSqlDatabase db, const school::SessionContext& session, qint64 id);

// The listed rows applied in one transaction (U with one id, A with every listed id).
FeeApplicationResult applyListedStructureRows(QSqlDatabase db, const school::SessionContext& session, const QList<qint64>& ids, ExistingDue existing, int studyYearId,
                                              int userId);

} // namespace vx::feesetup
