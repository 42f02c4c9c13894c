#pragma once
// The material register: kinds (a material name under a head, department and supplier) with
// their numbered units, write-offs of held units, service out and back. Each save is one
// transaction on the main connection; numbers are taken inside it under the table's lock.
#include "db/LookupQueries.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vx::stock {

// "Mat.No <n> is already used"
QString matNoUsedMessage(const QString& matNo);

struct MatUnitInput {
    int row = 0; // the grid row, named in a refusal
    QString matNo;
    QString remarks;
    QString cost;         // as typed
    QString purNo;
    QString purDate;      // dd/MM/yyyy
    QString warranty;
    QString warrantyDate; // dd/MM/yyyy
    QString location;
    QString incharge;
};

struct MatKindInput {
    qint64 editId = 0; // 0: a new kind
    QString material;
    QString head;
    QString dept;
    QString supplier;
    QList<MatUnitInput> units; // rows without a unit number are left out by the caller
};

// The number a new kind would take (a proposal: the save takes it again under the lock).
qint64 proposeKindId(QSqlDatabase db);
// A kind and its units: an empty material name is refused ("Please Enter Master Name"), a date
// that is not dd/MM/yyyy ("Invalid Date (row n)"), a cost that is not an amount ("Invalid Amount
// (row n)"), a unit number held by another kind or written off (matNoUsedMessage). A new kind
// takes the highest number + 1; names are found or made by the procedures in any letter case.
// Returns the kind's number.
qint64 saveMaterialKind(QSqlDatabase db, const school::SessionContext& session, const MatKindInput& input);

struct MatUnitRow {
    QString matNo, remarks, cost, purNo, purDate, warranty, warrantyDate, location, incharge;
};
struct LoadedMatKind {
    qint64 id = 0;
    QString material, head, dept, supplier;
    QList<MatUnitRow> units; // held units, dates dd/MM/yyyy
};
// A kind with its held units, with the edit right; nullopt when the kind has no unit row.
std::optional<LoadedMatKind> loadMaterialKind(QSqlDatabase db, qint64 kindId);

// One row per held unit, banded by head: key MatDetailid, then MatDetailid, Head, Department,
// Material, Location, Supplier, Incharge, Qty.
BoundSql heldUnitList();
// Names of a name table beginning with text, with their ids.
enum class MatName { Material, Head, Dept, Supplier, Location, Incharge };
BoundSql matNameSearch(MatName table, const QString& text);

// The cascading pickers of the write-off tab: name and id of each entry; a filter id of 0
// restricts nothing.
struct MatPickFilter {
    qint64 headId = 0;
    qint64 deptId = 0;
    qint64 locationId = 0;
    qint64 masterId = 0;
};
BoundSql headPicker();
BoundSql deptPicker(const MatPickFilter& f);
BoundSql locationPicker(const MatPickFilter& f);
BoundSql materialPicker(const MatPickFilter& f);
// Held units (MatNo, MatDetailid).
BoundSql unitPicker(const MatPickFilter& f);

// The write-off number shown (a proposal: a write-off takes it again under the lock).
qint64 proposeWriteOffNo(QSqlDatabase db);
// The receipt number shown on the return tab.
qint64 proposeReturnNo();

enum class WriteOff { Damage, Wastage, Issued, Service };
struct WriteOffInput {
    WriteOff kind = WriteOff::Issued;
    qint64 kindId = 0;
    QString matNo;
    QDate issueDate;
    QString remarks;
    QDate dueDate; // service only
};
struct WriteOffSaved {
    qint64 issueNo = 0;
    QString tranRefno; // service only
};
// A write-off ('D', 'W', 'I') of a held unit: its row under the next write-off number and the
// unit no longer held. A service issue: a record out for service under a new reference, with
// the write-off number then due, not taken. A unit that is not held is refused ("Please Select
// Valid Mat. No").
WriteOffSaved saveWriteOff(QSqlDatabase db, const school::SessionContext& session, const WriteOffInput& input);

// The service records still out: key IssTranrefno, then IssTranrefno, SNo, MatDetailid, MatNo,
// MatMasterName, Issue_Date, Due_Date, Received; by due date.
BoundSql pendingServiceList();
// The marked records received back under one new MatRecpNo; records already back are left as
// they are. None marked: "Nothing to save", no number drawn. Returns the receipt number.
qint64 saveServiceReturn(QSqlDatabase db, const school::SessionContext& session, const QStringList& tranRefnos, const QDate& recpDate);

} // namespace vx::stock
