/*
 * Checks a staff member's input and writes it, with the qualification rows, to the database as one
 * unit. saveStaffMember refuses a blank name and lets checkMember test lengths and amounts before
 * any transaction starts. Inside the transaction it locks StaffDetail, settles the member's
 * number, calls the procedure for the member and then the one for each named qualification. Last
 * it compares the number with the StaffID counter that proposedStaffId reads, so a later proposal
 * starts beyond it. The lock has to come before the number is settled, because the existence tests
 * rely on it.
 */
#include "staff/StaffRegister.h"
#include "staff/ColumnBounds.h"

#include "db/AccessSettings.h"
#include "db/Procedure.h"
#include "db/Sql.h"
#include "db/SqlValues.h"
#include "db/TextLengths.h"

namespace vx::staff {

namespace {

// The AccessID of the counter row. Proposal, draw and update share this one key, and the queries
// here compare it ignoring case.
const QString kCounter = QStringLiteral("StaffID");

// The answer stays true only while other sessions cannot write StaffDetail, so saveStaffMember
// calls this after taking its table lock.
bool staffExists(QSqlDatabase db, qint64 id)
{
    return queryValue(db, QStringLiteral("select 1 from StaffDetail where Staffid = ? limit 1"), {id}).isValid();
}

// Text parameters go as text, an empty one as '' (never NULL).
QString text(const QString& value)
{
    // Qt binds a null QString as SQL NULL, so a null one is swapped for an empty string that is
    // not null.
    return value.isNull() ? QStringLiteral("") : value;
}

// Trims before cutting, so " yes" gives "y" and a blank text gives ''.
QString firstChar(const QString& value)
{
    return text(value.trimmed().left(1));
}

// The texts the save stores, against their columns: what the window's boxes hold.
void checkMember(const StaffMemberInput& m)
{
    // On an edit the member's own number is measured and the typed one is ignored. For a new
    // member it is the typed number, even if the save later draws another.
    const qint64 number = m.editId ? m.editId : m.typedId;
    checkTextLengths({{QStringLiteral("Staff ID"), QString::number(number), 9},
                      {QStringLiteral("Staff Name"), m.name, 50},
                      {QStringLiteral("Door No"), m.address1, 50},
                      {QStringLiteral("Street"), m.address2, 50},
                      {QStringLiteral("Area"), m.address3, 50},
                      {QStringLiteral("City"), m.city, 50},
                      {QStringLiteral("Pin code"), m.pincode, 10},
                      {QStringLiteral("Relation"), m.relation, 5},
                      {QStringLiteral("Father / Husband Name"), m.fatherName, 50},
                      {QStringLiteral("Occupation"), m.occupation, 50},
                      {QStringLiteral("Contact No 1"), m.contactNo1, 15},
                      {QStringLiteral("Contact No 2"), m.contactNo2, 15},
                      {QStringLiteral("Blood Group"), m.bloodGroup, 10},
                      {QStringLiteral("Bank Name"), m.bankName, 50},
                      {QStringLiteral("Account No"), m.accountNo, 25},
                      {QStringLiteral("IFSC Code"), m.ifscCode, 20},
                      {QStringLiteral("No of Certificate"), m.noOfCert, 10},
                      {QStringLiteral("Qualification"), m.qualification, 20},
                      {QStringLiteral("Department"), m.department, 50},
                      {QStringLiteral("Designation"), m.designation, 50},
                      {QStringLiteral("Experience"), m.lastExp, 50},
                      {QStringLiteral("Major"), m.majorSub, 50},
                      {QStringLiteral("Ancillary"), m.ancillary, 50}});
    // Amounts are numbers, not texts, so they are tested apart from the lengths, against what
    // their column can hold.
    if (!fitsAmountColumn(m.salary))
        throw DbError(QStringLiteral("Invalid Salary"));
    for (const StaffQualification& q : m.qualifications) {
        // The same test skips the row in saveStaffMember, so a row that will not be stored cannot
        // cause a refusal here.
        if (q.qualification.trimmed().isEmpty())
            continue;
        checkTextLengths({{QStringLiteral("Qualification"), q.qualification, 20}, {QStringLiteral("Studied"), q.studied, 50}});
        if (!fitsAmountColumn(q.percentage))
            throw DbError(QStringLiteral("Invalid Percentage"));
    }
}

} // namespace

// The null still carries the string type, so the parameter is bound as a text without a value
// rather than as an untyped one.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// The save also uses this as a threshold: with the counter at 41 this returns 42, so a saved
// number of 42 or 50 moves the counter on, while 41 or less leaves it alone.
qint64 proposedStaffId(QSqlDatabase db)
{
    // Only values of 1 to 18 digits, with optional blanks around them, reach the cast, and 18
    // digits fit a bigint. Other values become NULL, which max ignores, so a missing or unreadable
    // counter counts as 0 and the proposal is 1.
    return queryValue(db, QStringLiteral("select coalesce(max(case when Value ~ '^\\s*[0-9]{1,18}\\s*$' "
                                         "then trim(Value)::bigint end), 0) + 1 from AccessControl "
                                         "where lower(AccessID) = lower(?)"),
                      {kCounter})
        .toLongLong();
}

qint64 saveStaffMember(QSqlDatabase db, const school::SessionContext& context, const StaffMemberInput& m)
{
    // Tested on the trimmed name, so blanks alone are refused, but the name is passed on as
    // entered.
    if (m.name.trimmed().isEmpty())
        throw DbError(QStringLiteral("Enter The StaffName"));
    // Runs before the transaction, so a refusal here takes no lock and draws no number.
    checkMember(m);
    qint64 id = 0;
    runInTransaction(db, [&] {
        // This mode conflicts with itself and with the lock that inserts and updates take, while
        // plain reads go on. Two saves therefore run one after the other, and a number found free
        // stays free until this transaction ends.
        execQuery(db, QStringLiteral("lock table StaffDetail in share row exclusive mode"));
        if (m.editId != 0) {
            // An edit keeps its number without an existence test, since the member is expected to
            // be there.
            id = m.editId;
        } else if (m.typedId == m.proposedId) {
            // An untouched proposal is only an offer: another save may have used it since. The
            // number is drawn afresh, and drawn again while a member already has it, for example
            // when 42 was typed by hand earlier and the draw now returns 42.
            do
                id = drawCounter(db, kCounter, context.logStatements);
            while (staffExists(db, id));
        } else {
            id = m.typedId;
            // A number of zero or less skips the lookup and goes on to the procedure, which has
            // its own refusal for an invalid number.
            if (id > 0 && staffExists(db, id))
                throw DbError(QString::fromLatin1(kStaffIdExists));
        }
        // Parameters are matched to the procedure by name. The city travels as Address4, and
        // department and designation travel as names, not ids. Sex is upper-cased and, like the
        // dates, becomes NULL when empty; the other texts are sent as ''.
        callProcedureLogged(db, QStringLiteral("sp_insertStaffDetail"),
                            {{QStringLiteral("Staffid"), id},
                             {QStringLiteral("StaffName"), text(m.name)},
                             {QStringLiteral("Address1"), text(m.address1)},
                             {QStringLiteral("Address2"), text(m.address2)},
                             {QStringLiteral("Address3"), text(m.address3)},
                             {QStringLiteral("Address4"), text(m.city)},
                             {QStringLiteral("Pincode"), text(m.pincode)},
                             {QStringLiteral("RelDet"), text(m.relation)},
                             {QStringLiteral("FatherName"), text(m.fatherName)},
                             {QStringLiteral("Occupation"), text(m.occupation)},
                             {QStringLiteral("ContactNo1"), text(m.contactNo1)},
                             {QStringLiteral("ContactNo2"), text(m.contactNo2)},
                             {QStringLiteral("Sex"), textOrNull(firstChar(m.sex).toUpper())},
                             {QStringLiteral("DateofBirth"), dateOrNull(m.dateOfBirth)},
                             {QStringLiteral("Dateofjoin"), dateOrNull(m.dateOfJoin)},
                             {QStringLiteral("Qualification"), text(m.qualification)},
                             {QStringLiteral("DesignName"), text(m.designation)},
                             {QStringLiteral("DeptName"), text(m.department)},
                             {QStringLiteral("Lastexp"), text(m.lastExp)},
                             {QStringLiteral("BloodGroup"), text(m.bloodGroup)},
                             {QStringLiteral("MajorSub"), text(m.majorSub)},
                             {QStringLiteral("Ancillary"), text(m.ancillary)},
                             {QStringLiteral("NoOfCert"), text(m.noOfCert)},
                             {QStringLiteral("Salary"), m.salary.toVariant()},
                             {QStringLiteral("BankName"), text(m.bankName)},
                             {QStringLiteral("AcNo"), text(m.accountNo)},
                             {QStringLiteral("ifscCode"), text(m.ifscCode)},
                             {QStringLiteral("Active"), yesNo(m.active)},
                             {QStringLiteral("Userid"), context.userId}},
                            context.logStatements);
        for (const StaffQualification& q : m.qualifications) {
            if (q.qualification.trimmed().isEmpty())
                continue;
            // Follows the member's own call and uses the same id. Unlike the sex, the four
            // certificate marks keep their case and go as '' when blank.
            callProcedureLogged(db, QStringLiteral("sp_insertStaffQuali"),
                                {{QStringLiteral("Staffid"), id},
                                 {QStringLiteral("Qualification"), text(q.qualification)},
                                 {QStringLiteral("Studied"), text(q.studied)},
                                 {QStringLiteral("Percentage"), q.percentage.toVariant()},
                                 {QStringLiteral("TC"), firstChar(q.tc)},
                                 {QStringLiteral("MarkSheet"), firstChar(q.marksheet)},
                                 {QStringLiteral("Provisional"), firstChar(q.provisional)},
                                 {QStringLiteral("Convocation"), firstChar(q.convocation)},
                                 {QStringLiteral("Userid"), context.userId}},
                                context.logStatements);
        }
        // a typed number above the counter moves it on
        if (id >= proposedStaffId(db))
            executeLogged(db, QStringLiteral("update AccessControl set Value = ? where lower(AccessID) = lower(?)"),
                          {QString::number(id), kCounter}, context.logStatements);
    });
    // The lambda captures id by reference, so the caller gets the number settled inside the
    // transaction, which may differ from the one offered.
    return id;
}

} // namespace vx::staff
