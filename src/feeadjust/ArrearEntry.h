#pragma once
// Arrear dues (FeesArrearDetail): the students a load lists, the look-up of an existing arrear,
// the save of the entry grid, the list of saved arrears and its delete. Plain functions over a
// connection; the save and the delete are one transaction each and show nothing.
#include "receipts/CollectionContext.h"
#include "core/Money.h"
#include "db/LookupQueries.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vx::feeadjust {

// What Load lists: the students placed in the working year (withdrawn ones too) within the
// class and section (names resolved within their levels; empty: no filter), only hostel
// residents of the year when asked.
struct ArrearLoad {
    QString className, sectionName;
    QString termName, feesName;
    QString amountText; // given to every student as typed
    bool hostelOnly = false;
};

// Columns "SNo", "StudentNo", "Student Name", "Term", "Fees", "FeesAmount", "FeesRefno",
// "Termid", "Feesid" (the last three hidden by the window); row value "FeesRefno": the lowest
// reference of the student's arrear for that fee, term and year, absent when there is none.
// Ordered by name.
BoundSql arrearLoadStatement(const ArrearLoad& load, int studyYearId);

// Searches of the entry grid's editor, by what its text begins with:
// students of the working year by number or name (withdrawn ones too): "#key", "StudentNo",
// "StudentName" (upper case), "Class" and "Section" for the levels in use (captions are the
// caller's), "FatherName"; ordered by class and section id, then name.
BoundSql arrearStudentSearch(const QString& text, int studyYearId);
// Every term (inactive ones too): "FeesTermid", "FeesTermName" by id.
BoundSql arrearTermSearch(const QString& text);
// Every fee head: "Feesid", "FeesName" by id.
BoundSql arrearFeeSearch(const QString& text);

struct ExistingArrear {
    qint64 feesRefno = 0;
    Money amount;
};

// The student's arrear for the fee head and term (names), in the working year, saved under the
// class and section (names within their levels; an empty name matches a row saved without
// one). The lowest reference when several match.
std::optional<ExistingArrear> findArrear(QSqlDatabase db, qint64 studentNo, const QString& feesName,
                                         const QString& termName, const QString& className,
                                         const QString& sectionName, int studyYearId);

// The name of a student of the register (any class or year), upper case; none when unknown.
std::optional<QString> arrearStudentName(QSqlDatabase db, qint64 studentNo);

struct ArrearRow {
    QString studentText; // read by its leading number
    QString termName, feesName;
    QString amountText;  // a plain number; empty or 0 skips the row
    qint64 feesRefno = 0; // the arrear it replaces; 0 for a new one
};

struct ArrearSave {
    QList<ArrearRow> rows;
    QString className, sectionName; // the window's choices, for every row
    bool oldYear = false;
};

struct SavedArrears {
    int written = 0;
    int numbersDrawn = 0;
};

// Checks first, writing nothing: an amount that is not a plain number "Invalid Amount",
// no row to write "Nothing to save". Then one transaction: the FeesRefno counter locked, one
// number drawn per new row (by the insert itself when every row is new), the rows written
// set-based as sp_InsertFeesArrearDetail writes them row by row (the arrear of the same number,
// student and year replaced; the first refusing row's message; refusals roll all back).
SavedArrears saveArrears(QSqlDatabase db, const receipts::CollectionContext& context, const ArrearSave& save);

// The saved arrears with what was collected against each, for the list: "#key" FeesRefno,
// "FeesRefno", "ClassName", "SectionName", "StudentNo", "StudentName", "FeesName", "FermTerm",
// "FeesAmount", "Collected", ordered by class and section names. Filters by name (empty: none);
// a class or section filter takes the students placed there in the working year.
struct ArrearListFilter {
    QString className, sectionName, feesName, termName;
};
BoundSql arrearListStatement(const ArrearListFilter& filter, int studyYearId);

// Deletes the arrear unless a collection that is not cancelled exists against it, tested in the
// same statement after the student's row is locked (the lock a receipt save takes): true when
// it was deleted. Without the delete right "Access Denied".
bool deleteArrear(QSqlDatabase db, const receipts::CollectionContext& context, qint64 feesRefno, bool deleteRight);

} // namespace vx::feeadjust
