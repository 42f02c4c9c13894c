/*
 * Maintains the material register: saves kinds with their units, takes units out by write-off or
 * service, books services back in, and builds the queries of the lists and pickers. Status in
 * MatDetailStock ties these together: saveWriteOff sets it to 0, after which the unit drops out of
 * loadMaterialKind, heldUnitList and unitPicker, and saveMaterialKind refuses its number. A
 * service leaves that Status alone and is followed in MatDetailStockServiceDet, whose own Status
 * goes from 'N' to 'Y' in saveServiceReturn. Saves check their input first, then do their writes
 * in one transaction.
 */
#include "stock/MaterialService.h"

#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/Numbering.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Rights.h"
#include "db/Sql.h"
#include "db/TextLengths.h"
#include "school/Posting.h"
#include "school/SessionContext.h"

namespace vx::stock {

namespace {

// Shared by the refusals of saveWriteOff, including the one for an invalid issue date.
const QString kInvalidUnit = QStringLiteral("Please Select Valid Mat. No");

// Adds the grid row to a refusal, as in "Invalid Date (row 3)".
QString rowRefusal(const char* what, int row)
{
    return QStringLiteral("%1 (row %2)").arg(QLatin1String(what)).arg(row);
}

// An empty text or an impossible day such as 31/02/2024 is refused like any other bad date, so the
// purchase and warranty dates of a unit are both mandatory.
QDate typedDate(const QString& text, int row)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw DbError(rowRefusal("Invalid Date", row));
    return d;
}

// The unit columns of a kind's held units, with the names of their location and person.
const QString kUnitFrom = QStringLiteral(
    " from MatDetailStock mds"
    " join MatDetail md on md.MatDetailid = mds.MatDetailid"
    " left join MatMaster mm on mm.MatMasterid = md.MatMasterid"
    " left join MatHead mh on mh.MatHeadid = md.MatHeadid"
    " left join MatDept mdt on mdt.MatDeptid = md.MatDeptid"
    " left join MatSupplier ms on ms.MatSupplierid = md.MatSupplierid"
    " left join MatLocation ml on ml.MatLocationid = mds.MatLocationid"
    " left join MatIncharge mi on mi.MatInchargeid = mds.MatInchargeid");

// Holds pointers to string literals, which live as long as the program, so copies can be passed
// around freely.
struct NameTable {
    const char* table;
    const char* name;
    const char* id;
};

// Table and column names cannot be bound as values. matNameSearch writes them into the SQL text,
// so they come from this fixed list and not from input.
NameTable nameTable(MatName t)
{
    switch (t) {
    case MatName::Material: return {"MatMaster", "MatMasterName", "MatMasterid"};
    case MatName::Head: return {"MatHead", "MatHeadName", "MatHeadid"};
    case MatName::Dept: return {"MatDept", "MatDeptName", "MatDeptid"};
    case MatName::Supplier: return {"MatSupplier", "MatSupplierName", "MatSupplierid"};
    case MatName::Location: return {"MatLocation", "MatLocationName", "MatLocationid"};
    case MatName::Incharge: return {"MatIncharge", "MatInchargeName", "MatInchargeid"};
    }
    // Reached only by a value outside the enum, which is then treated as Material.
    return {"MatMaster", "MatMasterName", "MatMasterid"};
}

// " and <column> in (<sub>)" for a chosen id.
void addFilter(BoundSql& s, qint64 id, const char* text)
{
    // An id of 0 or below leaves the statement as it is. Otherwise the text, which must hold
    // exactly one placeholder, and its value are added together, so the values stay in the order
    // of their placeholders.
    if (id <= 0)
        return;
    s.sql += QLatin1String(text);
    s.values << id;
}

} // namespace

QString matNoUsedMessage(const QString& matNo)
{
    return QStringLiteral("Mat.No %1 is already used").arg(matNo);
}

qint64 proposeKindId(QSqlDatabase db)
{
    return GetMaxId(db, QStringLiteral("MatDetail"), QStringLiteral("MatDetailid"));
}

// Works in two stages. All rows are checked and parsed before the transaction opens, so a mistyped
// row is refused without taking the lock; then, under the lock, every unit number is checked
// before the first write.
qint64 saveMaterialKind(QSqlDatabase db, const school::SessionContext& session, const MatKindInput& input)
{
    if (input.material.isEmpty())
        throw DbError(QStringLiteral("Please Enter Master Name"));
    checkTextLengths({{QStringLiteral("Material Name"), input.material, 50},
                      {QStringLiteral("Head Name"), input.head, 50},
                      {QStringLiteral("Department"), input.dept, 50},
                      {QStringLiteral("Supplier Name"), input.supplier, 50}});
    // A parsed row beside its source. The pointer refers into input.units, which is const and
    // outlives this list.
    struct Unit {
        const MatUnitInput* in;
        QDate purDate, warrantyDate;
        Money cost;
    };
    QList<Unit> units;
    for (const MatUnitInput& u : input.units) {
        checkTextLengths({{QStringLiteral("Mat.No"), u.matNo, 20},
                          {QStringLiteral("Remarks"), u.remarks, 50},
                          {QStringLiteral("Pur.No"), u.purNo, 15},
                          {QStringLiteral("Warranty Y/N"), u.warranty, 1},
                          {QStringLiteral("Location"), u.location, 50},
                          {QStringLiteral("Incharge By"), u.incharge, 50}});
        const std::optional<Money> cost = parseTypedMoney(u.cost.trimmed());
        if (!cost)
            throw DbError(rowRefusal("Invalid Amount", u.row));
        units << Unit{&u, typedDate(u.purDate, u.row), typedDate(u.warrantyDate, u.row), *cost};
    }

    // Captured by reference: for a new kind the transaction fills in the number that is returned
    // at the end.
    qint64 id = input.editId;
    runInTransaction(db, [&] {
        // one kind save at a time: the new number and the unit numbers are checked in turn
        lockTable(db, QStringLiteral("MatDetail"));
        // Must follow the lock, or two new kinds saved at once could be given the same number. An
        // edit keeps its own id.
        if (id == 0)
            id = nextNumber(db, QStringLiteral("MatDetail"), QStringLiteral("MatDetailid"));
        for (const Unit& u : units) {
            // A number already in the register passes only when it belongs to this kind and is
            // still held. Saving kind 7 with unit A1 passes if A1 is under kind 7 with Status 1,
            // and is refused if A1 is under kind 8 or has Status 0. A null Status is read as 1
            // here.
            QSqlQuery q = execQuery(db, QStringLiteral("select MatDetailid, coalesce(Status, 1) from MatDetailStock where MatNo = ?"),
                                    {u.in->matNo});
            if (nextRow(q) && (q.value(0).toLongLong() != id || q.value(1).toInt() == 0))
                throw DbError(matNoUsedMessage(u.in->matNo));
        }
        // The kind is written before its units, which carry its number.
        callProcedureLogged(db, QStringLiteral("sp_InsertMatDetail"),
                            {{QStringLiteral("MatDetailid"), id},
                             {QStringLiteral("MatMastername"), input.material},
                             {QStringLiteral("MatHeadname"), input.head},
                             {QStringLiteral("MatDeptName"), input.dept},
                             {QStringLiteral("MatSupplierName"), input.supplier},
                             {QStringLiteral("Userid"), session.userId}},
                            session.logStatements);
        // Only units present in the input are passed on. A unit left out of an edit is not removed
        // or changed by this loop.
        for (const Unit& u : units) {
            callProcedureLogged(db, QStringLiteral("sp_insertMatDetailStock"),
                                {{QStringLiteral("MatDetailid"), id},
                                 {QStringLiteral("MatNo"), u.in->matNo},
                                 {QStringLiteral("Remarks"), u.in->remarks},
                                 {QStringLiteral("PurNo"), u.in->purNo},
                                 {QStringLiteral("PurDate"), u.purDate.startOfDay()},
                                 {QStringLiteral("PurCost"), u.cost.toVariant()},
                                 {QStringLiteral("Warranty"), u.in->warranty},
                                 {QStringLiteral("WarrantyPeriod"), u.warrantyDate.startOfDay()},
                                 {QStringLiteral("MatLocationName"), u.in->location},
                                 {QStringLiteral("MatInchargeName"), u.in->incharge},
                                 {QStringLiteral("Userid"), session.userId}},
                                session.logStatements);
        }
    });
    return id;
}

std::optional<LoadedMatKind> loadMaterialKind(QSqlDatabase db, qint64 kindId)
{
    // Stands before both queries, so a refusal ends the call with nothing read.
    requireEditRight();
    // Reads the kind through its unit rows without testing Status. A kind whose units are all
    // written off therefore still loads, with an empty unit list, while one without any unit row
    // gives nullopt.
    QSqlQuery head = execQuery(db, QStringLiteral("select md.MatDetailid, mm.MatMasterName, mh.MatHeadName, mdt.MatDeptName, "
                                             "ms.MatSupplierName") + kUnitFrom +
                                  QStringLiteral(" where mds.MatDetailid = ? limit 1"),
                              {kindId});
    if (!nextRow(head))
        return std::nullopt;
    LoadedMatKind kind;
    kind.id = head.value(0).toLongLong();
    kind.material = head.value(1).toString();
    kind.head = head.value(2).toString();
    kind.dept = head.value(3).toString();
    kind.supplier = head.value(4).toString();
    // Dates are formatted the way typedDate reads them, so a loaded date can go back through
    // saveMaterialKind unchanged.
    QSqlQuery q = execQuery(db, QStringLiteral("select mds.MatNo, mds.Remarks, cast(mds.PurCost as text), mds.PurNo, "
                                          "to_char(mds.PurDate, 'DD/MM/YYYY'), mds.Warranty, "
                                          "to_char(mds.WarrantyPeriod, 'DD/MM/YYYY'), ml.MatLocationName, mi.MatInchargeName") +
                               kUnitFrom + QStringLiteral(" where mds.MatDetailid = ? and mds.Status <> 0 order by mds.MatNo"),
                           {kindId});
    while (nextRow(q)) {
        MatUnitRow u;
        // The order must match the select list above, column by column. A new column needs a
        // change in the select, in this array and in the loop bound.
        QString* cells[] = {&u.matNo, &u.remarks, &u.cost, &u.purNo, &u.purDate, &u.warranty, &u.warrantyDate, &u.location, &u.incharge};
        for (int i = 0; i < 9; ++i)
            *cells[i] = q.value(i).toString();
        kind.units << u;
    }
    return kind;
}

BoundSql heldUnitList()
{
    // One row per unit but keyed by kind: units of the same kind share their "#key", so the key
    // does not identify a single unit.
    return {QStringLiteral("select mds.MatDetailid as \"#key\", mds.MatDetailid, mh.MatHeadName as \"Head\", "
                           "mdt.MatDeptName as \"Department\", mm.MatMasterName as \"Material\", "
                           "ml.MatLocationName as \"Location\", ms.MatSupplierName as \"Supplier\", "
                           "mi.MatInchargeName as \"Incharge\", 1 as \"Qty\"") +
                kUnitFrom + QStringLiteral(" where mds.Status <> 0 order by mds.MatDetailid, mds.MatNo"),
            {}};
}

BoundSql matNameSearch(MatName table, const QString& text)
{
    const NameTable t = nameTable(table);
    // All three names are filled in by one arg call. The closing % is added in SQL, after the
    // typed text has gone through escapeLike, which makes this a search by beginning.
    return {QStringLiteral("select %1, %2 from %3 where %1 like ? || '%' order by %1")
                .arg(QLatin1String(t.name), QLatin1String(t.id), QLatin1String(t.table)),
            {escapeLike(text)}};
}

BoundSql headPicker()
{
    return {QStringLiteral("select MatHeadName, MatHeadid from MatHead order by MatHeadid"), {}};
}

// The pickers narrow step by step: departments by head, locations by head and department,
// materials by those and location, units by all four ids. Each ignores the filter fields that come
// after its own step. "where true" lets every filter start with " and".
BoundSql deptPicker(const MatPickFilter& f)
{
    BoundSql s{QStringLiteral("select MatDeptName, MatDeptid from MatDept where true"), {}};
    addFilter(s, f.headId, " and MatDeptid in (select MatDeptid from MatDetail where MatHeadid = ?)");
    s.sql += QStringLiteral(" order by MatDeptid");
    return s;
}

BoundSql locationPicker(const MatPickFilter& f)
{
    BoundSql s{QStringLiteral("select MatLocationName, MatLocationid from MatLocation where true"), {}};
    // Head and department belong to the kind and location to the unit, so the way leads from
    // MatDetail through MatDetailStock. The two filters are separate subqueries: each asks for
    // some unit at the location, not necessarily the same one.
    addFilter(s, f.headId,
              " and MatLocationid in (select MatLocationid from MatDetailStock where MatDetailid in "
              "(select MatDetailid from MatDetail where MatHeadid = ?))");
    addFilter(s, f.deptId,
              " and MatLocationid in (select MatLocationid from MatDetailStock where MatDetailid in "
              "(select MatDetailid from MatDetail where MatDeptid = ?))");
    s.sql += QStringLiteral(" order by MatLocationid");
    return s;
}

BoundSql materialPicker(const MatPickFilter& f)
{
    BoundSql s{QStringLiteral("select MatMasterName, MatMasterid from MatMaster where true"), {}};
    addFilter(s, f.headId, " and MatMasterid in (select MatMasterid from MatDetail where MatHeadid = ?)");
    addFilter(s, f.deptId, " and MatMasterid in (select MatMasterid from MatDetail where MatDeptid = ?)");
    // The same way in the other direction, from the units at the location to their kinds and on to
    // the material names.
    addFilter(s, f.locationId,
              " and MatMasterid in (select MatMasterid from MatDetail where MatDetailid in "
              "(select MatDetailid from MatDetailStock where MatLocationid = ?))");
    s.sql += QStringLiteral(" order by MatMasterid");
    return s;
}

BoundSql unitPicker(const MatPickFilter& f)
{
    // Unlike the name pickers this one tests Status, so a written-off unit is not offered. All
    // filters apply to the unit's own row or its own kind, so a unit must meet them together.
    BoundSql s{QStringLiteral("select MatNo, MatDetailid from MatDetailStock where Status <> 0"), {}};
    addFilter(s, f.headId, " and MatDetailid in (select MatDetailid from MatDetail where MatHeadid = ?)");
    addFilter(s, f.deptId, " and MatDetailid in (select MatDetailid from MatDetail where MatDeptid = ?)");
    addFilter(s, f.locationId, " and MatLocationid = ?");
    addFilter(s, f.masterId, " and MatDetailid in (select MatDetailid from MatDetail where MatMasterid = ?)");
    s.sql += QStringLiteral(" order by MatDetailid, MatNo");
    return s;
}

qint64 proposeWriteOffNo(QSqlDatabase db)
{
    return GetMaxId(db, QStringLiteral("MatDetailStockIssue"), QStringLiteral("IssueNo"));
}

qint64 proposeReturnNo()
{
    // MatRecpNo holds the last number drawn: a setting of 41 shows 42, and the fallback "0" shows
    // 1. Nothing is reserved; saveServiceReturn draws from the same counter.
    return leadingNumber(GetAccessSetting(QStringLiteral("MatRecpNo"), QStringLiteral("0"))) + 1;
}

WriteOffSaved saveWriteOff(QSqlDatabase db, const school::SessionContext& session, const WriteOffInput& input)
{
    checkTextLengths({{QStringLiteral("Particulars"), input.remarks, 50}});
    if (input.matNo.isEmpty() || !input.issueDate.isValid())
        throw DbError(kInvalidUnit);
    WriteOffSaved saved;
    runInTransaction(db, [&] {
        // Drawn for a service too, but that branch writes no MatDetailStockIssue row and so does
        // not use the number up. If the highest IssueNo is 12, a service records 13 and the next
        // write-off also gets 13.
        saved.issueNo = nextNumber(db, QStringLiteral("MatDetailStockIssue"), QStringLiteral("IssueNo"));
        if (input.kind == WriteOff::Service) {
            // A service only tests that the unit is held. Its Status stays as it is, so the unit
            // remains in the held lists while it is out.
            if (!queryValue(db, QStringLiteral("select 1 from MatDetailStock where MatNo = ? and MatDetailid = ? and Status <> 0"),
                            {input.matNo, input.kindId})
                     .isValid())
                throw DbError(kInvalidUnit);
            // This reference becomes the record's key: pendingServiceList returns it and
            // saveServiceReturn finds the record by it.
            saved.tranRefno = school::drawReference(db, session);
            executeLogged(db,
                          QStringLiteral("insert into MatDetailStockServiceDet (MatDetailid, MatNo, IssTranrefno, Particulars, "
                                         "DueDate, IssueNo, IssueDate, Status, userid, LastUpdated) "
                                         "values (?, ?, ?, ?, ?, ?, ?, 'N', ?, current_date)"),
                          {input.kindId, input.matNo, saved.tranRefno, input.remarks, input.dueDate.startOfDay(),
                           saved.issueNo, input.issueDate.startOfDay(), session.userId},
                          session.logStatements);
            // Leaves the lambda only. The transaction still finishes normally, and the write-off
            // steps below are skipped.
            return;
        }
        // the unit leaves the register: held before, exactly one row
        QSqlQuery q = execQuery(db, QStringLiteral("update MatDetailStock set Status = 0 where MatNo = ? and MatDetailid = ? and Status <> 0"),
                                {input.matNo, input.kindId});
        if (q.numRowsAffected() != 1)
            throw DbError(kInvalidUnit);
        // Service has already returned, so the last case is Issued. The Wastage report picks up
        // 'D' and 'W' but not 'I'.
        const QString letter = input.kind == WriteOff::Damage ? QStringLiteral("D")
                               : input.kind == WriteOff::Wastage ? QStringLiteral("W")
                                                                 : QStringLiteral("I");
        callProcedureLogged(db, QStringLiteral("sp_InsertMatDetailStockIssue"),
                            {{QStringLiteral("MatDetailid"), input.kindId},
                             {QStringLiteral("MatNo"), input.matNo},
                             {QStringLiteral("Remarks"), input.remarks},
                             {QStringLiteral("DemageType"), letter},
                             {QStringLiteral("IssueNo"), saved.issueNo},
                             {QStringLiteral("IssueDate"), input.issueDate.startOfDay()},
                             {QStringLiteral("Userid"), session.userId}},
                            session.logStatements);
    });
    return saved;
}

BoundSql pendingServiceList()
{
    // Joins are inner, so a record whose kind or material name row is missing does not appear,
    // whereas serviceMaterialList would show it with an empty name.
    return {QStringLiteral("select mss.IssTranrefno as \"#key\", mss.IssTranrefno as \"IssTranrefno\", 0 as \"SNo\", "
                           "mss.MatDetailid as \"MatDetailid\", mss.MatNo as \"MatNo\", mm.MatMasterName as \"MatMasterName\", "
                           "mss.IssueDate::date as \"Issue_Date\", mss.DueDate::date as \"Due_Date\", '' as \"Received\" "
                           "from MatDetailStockServiceDet mss "
                           "join MatDetail md on mss.MatDetailid = md.MatDetailid "
                           "join MatMaster mm on md.MatMasterid = mm.MatMasterid "
                           "where coalesce(mss.Status, '') <> 'Y' order by mss.DueDate, mss.IssTranrefno"),
            {}};
}

qint64 saveServiceReturn(QSqlDatabase db, const school::SessionContext& session, const QStringList& tranRefnos, const QDate& recpDate)
{
    if (tranRefnos.isEmpty())
        throw DbError(QStringLiteral("Nothing to save"));
    qint64 recpNo = 0;
    runInTransaction(db, [&] {
        // One number covers the whole batch. It is drawn even if every record turns out to be back
        // already.
        recpNo = drawCounter(db, QStringLiteral("MatRecpNo"), session.logStatements);
        // The Status test keeps a record's first receipt: a reference listed twice, or returned
        // meanwhile by someone else, is not given a new number or date.
        for (const QString& refno : tranRefnos)
            executeLogged(db,
                          QStringLiteral("update MatDetailStockServiceDet set RecpNo = ?, RecpDate = ?, Status = 'Y' "
                                         "where IssTranrefno = ? and coalesce(Status, '') <> 'Y'"),
                          {recpNo, recpDate.startOfDay(), refno}, session.logStatements);
    });
    return recpNo;
}

} // namespace vx::stock
