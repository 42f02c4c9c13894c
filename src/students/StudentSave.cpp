/*
 * Carries a student between the input structure and the database: loads him with his placement and
 * bus enrolment of a year, proposes a number, saves, withdraws or changes the admission number. A
 * save checks text lengths first, then works in one transaction: the number is drawn for a new
 * student, the register row and placement are stored, then the optional enrolments, the relieving
 * class and the fee dues. One column table drives loading, length check and storing alike, so a
 * text column is described in a single place. Withdrawal and the admission number change lock
 * before they check, so that the check still holds when they write.
 */
#include "students/StudentSave.h"

#include "db/AccessSettings.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Rights.h"
#include "db/Levels.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/TextLengths.h"
#include "feesetup/FeeStructureRule.h"
#include "school/RowFragments.h"

#include <QSqlQuery>

namespace vx::students {

namespace {

// Names the AccessControl row that proposeStudentNo reads and advances, and is the name
// drawStudentNo passes to the counter draw; both must use the same one.
const QString kStudentCounter = QStringLiteral("StudentNo");

QVariant dateValue(const QDate& d)
{
    // An invalid date becomes a null that still carries the date type, so the call binds a typed
    // null.
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// There is no condition on Active, so the number of a withdrawn student stays taken and is not
// given out again.
bool numberTaken(qint64 studentNo)
{
    return queryValue(gConn(), QStringLiteral("select 1 from StudentDetail where StudentNo = ?"), {studentNo}).isValid();
}

// Draws StudentNo inside the save's transaction until the number is free.
qint64 drawStudentNo()
{
    // If the draws yield 101, 102 and 103 and the first two stand in the register, 103 is
    // returned.
    qint64 n = 0;
    do {
        n = drawCounter(gConn(), kStudentCounter, gNetSave);
    } while (numberTaken(n));
    return n;
}

// Blanks around a typed name would defeat the look-up by name; a cell holding only blanks becomes
// empty, which the concession and class tests below rely on.
QString nameOf(const QString& typed) { return typed.trimmed(); }

// Hands the register row to the procedure as named arguments. The texts follow the column table,
// so an entry added there is also sent here under its column name; dates, flags and numbers are
// added one by one with their own types.
void storeRegisterRow(const StudentInput& in, qint64 studentNo, int userId)
{
    QList<ProcArg> args;
    args.append({QStringLiteral("StudentNo"), studentNo});
    for (const StudentTextColumn& c : studentTextColumns()) {
        // these go through their own update or typed parameters
        if (qstrcmp(c.column, "RelieveClass") == 0)
            continue;
        args.append({QLatin1String(c.column), in.text(c.column)});
    }
    args.append({QStringLiteral("Sex"), in.sex});
    args.append({QStringLiteral("dob"), dateValue(in.dob)});
    args.append({QStringLiteral("doj"), dateValue(in.doj)});
    args.append({QStringLiteral("RegNo"), in.regNo});
    args.append({QStringLiteral("Percentage"), in.percentage.toVariant()});
    args.append({QStringLiteral("Edit"), in.edit ? QStringLiteral("Y") : QStringLiteral("N")});
    args.append({QStringLiteral("RTEStudent"), in.rte ? QStringLiteral("Y") : QStringLiteral("N")});
    args.append({QStringLiteral("ComCDate"), dateValue(in.comCDate)});
    args.append({QStringLiteral("Userid"), userId});
    callProcedure(QStringLiteral("SP_InsertStudentDetail"), args);
}

// Stores the year's placement through the procedure, then makes the two changes its arguments do
// not express: a cleared concession and an inactive placement. Both updates must follow the call,
// since it replaces the row they are meant for.
void storePlacement(const StudentInput& in, qint64 studentNo, int year, int userId)
{
    // the placement procedure replaces the row: its roll number is passed on
    const QVariant rollNo = queryValue(gConn(),
        QStringLiteral("select RollNo from StudentEduDet where StudentNo = ? and Studyyearid = ? "
                       "order by StRefNo desc limit 1"),
        {studentNo, year});
    // The levels are positional: year, semester, department, class, section, the order loadStudent
    // fills them in. Without an earlier placement in the year there is no roll number, and a typed
    // integer null is passed.
    const StudentPlacement& p = in.placement;
    callProcedure(QStringLiteral("SP_InsertStudentEduDet"),
                  {{QStringLiteral("StudentNo"), studentNo},
                   {QStringLiteral("Rollno"), rollNo.isValid() ? rollNo : QVariant(QMetaType(QMetaType::Int))},
                   {QStringLiteral("yearName"), nameOf(p.levels[0])},
                   {QStringLiteral("Semester"), nameOf(p.levels[1])},
                   {QStringLiteral("Department"), nameOf(p.levels[2])},
                   {QStringLiteral("Class"), nameOf(p.levels[3])},
                   {QStringLiteral("Section"), nameOf(p.levels[4])},
                   {QStringLiteral("FeesPlanName"), nameOf(p.feesPlan)},
                   {QStringLiteral("ConcessName"), nameOf(p.concess)},
                   {QStringLiteral("StudyYearid"), year},
                   {QStringLiteral("Userid"), userId}});
    // The procedure takes an empty concession as "keep the one he has", so clearing it on an edit
    // takes this extra update to 0. A new student has no earlier concession to keep.
    if (in.edit && nameOf(p.concess).isEmpty())
        ExecuteSql(QStringLiteral("update StudentEduDet set Concessid = 0 where StudentNo = ? and Studyyearid = ?"),
                   {studentNo, year});
    // The update has no condition on a single row, so older placement rows of the same year are
    // switched off as well.
    if (!p.active)
        ExecuteSql(QStringLiteral("update StudentEduDet set Active = 'N' where Studyyearid = ? and StudentNo = ?"),
                   {year, studentNo});
}

// Gives the fee dues one of three answers: no value when no class is typed, the class id when the
// name is found, and -1 when it is not. Levels are numbered from 1 and the array from 0, hence the
// index one lower.
std::optional<qint64> classFilter(const StudentInput& in)
{
    const QString name = nameOf(in.placement.levels[LevelClass - 1]);
    if (name.isEmpty())
        return std::nullopt;
    const QVariant id = queryValue(gConn(), QStringLiteral("select ") + levelIdByNameSql(LevelClass), {name});
    // a name that is no class takes no structure row
    return id.isValid() && !id.isNull() ? id.toLongLong() : -1;
}

} // namespace

// Each entry holds the register column, a field name, the caption used in the length check and the
// greatest length. loadStudent selects and reads by position over this list, so both loops must
// walk it unchanged; the column names go into the SQL text itself and must stay plain constants.
// RelieveClass is listed so that it is loaded and length-checked, though it is kept in a field of
// its own.
const QList<StudentTextColumn>& studentTextColumns()
{
    static const QList<StudentTextColumn> columns = {
        {"ApplicationNo", "txtApplicationNo", "Admission No", 20},
        {"RefAppNo", "txtRefAppNo", "Application No", 20},
        {"StudentName", "txtStudentName", "Student Name", 60},
        {"TamStudentName", "txtTamilName", "Tamil Name", 100},
        {"Address1", "txtAddr1", "Door No", 60},
        {"Address2", "txtAddr2", "Street", 60},
        {"Address3", "txtAddr3", "Area", 60},
        {"City", "txtCity", "City", 40},
        {"State", "txtState", "State", 40},
        {"Pincode", "txtPincode", "Pin code", 10},
        {"FatherName", "txtFatherName", "Father Name", 50},
        {"FatherTamName", "txtFatherTamName", "Father Tamil Name", 100},
        {"MotherName", "txtMotherName", "Mother Name", 50},
        {"Occupation", "txtOccupation", "Occupation", 50},
        {"ContactNo1", "txtContactno1", "Contact No 1", 20},
        {"ContactNo2", "txtContactNo2", "Contact No 2", 20},
        {"BloodGroup", "txtBloodGroup", "Blood Group", 10},
        {"Caste", "txtCaste", "Caste", 50},
        {"Community", "txtCommunity", "Community", 50},
        {"Religion", "txtReligion", "Religion", 50},
        {"Nationality", "txtNationality", "Nationality", 50},
        {"GroupName", "txtGroupName", "GroupName", 100},
        {"Medium", "txtMedium", "Lang.", 20},
        {"MarkInd1", "txtMarkInd1", "Mark. Ind.1", 60},
        {"MarkInd2", "txtMarkInd2", "Mark Ind.2", 60},
        {"ClassJoin", "txtClassJoin", "Class Join", 20},
        {"AddNo", "txtAddNo", "Add. No", 25},
        {"LastStudied", "txtLastStudied", "Last Studied", 50},
        {"LastSchool", "txtLastSchool", "Last School", 50},
        {"WordDOB", "txtWordDob", "Word DOB", 100},
        {"ClassDet", "txtClassDet", "Class Detail", 100},
        {"ConductDet", "txtConduct", "Conduct & Character", 100},
        {"FROMYEAR", "txtFromYear", "From Year", 20},
        {"TOYEAR", "txtToYear", "To Year", 20},
        {"Ht", "txtHt", "Height", 10},
        {"wt", "txtWt", "Weight", 10},
        {"WordDOJ", "txtWordDoJ", "Word DOJ", 100},
        {"StudentQuota", "txtStudentQuota", "Quota", 20},
        {"MSNo", "txtMSNo", "Mark S.No", 20},
        {"AadharNo", "txtAadhar", "Aadhar", 20},
        {"GSNo", "txtGSNo", "TMR Code", 50},
        {"EMISNo", "txtEMISNo", "EMIS No", 30},
        {"ComCNo", "txtComCNo", "Com. Cert. No", 20},
        {"RCard", "txtRCard", "Ration Card", 50},
        {"BankAcName", "txtBankAcName", "Bank Ac Name", 50},
        {"ifscCode", "txtIFSCCode", "IFSC Code", 50},
        {"BankAcNo", "txtBankACNo", "A/c No", 50},
        {"RelieveClass", "cboRelieveClass", "Rel.Class", 20},
    };
    return columns;
}

// Suggests a number without reserving it: saveStudent draws its own for a new student, so the
// number stored may differ from the one proposed.
qint64 proposeStudentNo()
{
    // Only 1 to 18 digits are cast, which always fit a bigint. A value of " 250 " gives 250, while
    // "A250" gives 0, as does a missing counter row.
    const QVariant counter = queryValue(gConn(),
        QStringLiteral("select case when btrim(cast(Value as text)) ~ '^[0-9]{1,18}$' "
                       "then cast(btrim(cast(Value as text)) as bigint) else 0 end "
                       "from AccessControl where Accessid = ? limit 1"),
        {kStudentCounter});
    const qint64 start = counter.isValid() ? counter.toLongLong() : 0;
    // With the counter at 100 and 101 to 103 taken, n stops at 104, after one query for each
    // number tried.
    qint64 n = start + 1;
    while (numberTaken(n))
        ++n;
    // Runs only when taken numbers were skipped, and moves the counter to the last of them, 103 in
    // that example, so the next proposal need not walk them again. The final comparison keeps the
    // counter from going back when another workstation has advanced it further meanwhile.
    if (n - 1 > start)
        execQuery(gConn(),
                  QStringLiteral("update AccessControl set Value = ? where Accessid = ? "
                                 "and btrim(cast(Value as text)) ~ '^[0-9]{1,18}$' "
                                 "and cast(btrim(cast(Value as text)) as bigint) < ?"),
                  {QString::number(n - 1), kStudentCounter, n - 1});
    return n;
}

// Reads the student in three queries. Without an active register row the result is empty; a
// missing placement or bus enrolment only leaves those fields at their defaults. The hostel
// enrolment and the fee flag are not read here.
std::optional<StudentInput> loadStudent(qint64 studentNo, int studyYearId)
{
    // The texts come first in the select list, in table order, each with a null turned into empty
    // text; the trailing comma leads on to the typed columns.
    QString columns;
    for (const StudentTextColumn& c : studentTextColumns())
        columns += QStringLiteral("coalesce(cast(%1 as text), ''), ").arg(QLatin1String(c.column));
    QSqlQuery q = runQuery(QStringLiteral("select ") + columns
                               + QStringLiteral("Sex, DateofBirth, DateOfJoin, ComCDate, RegNo, Percentage, RTEStudent "
                                                "from StudentDetail where StudentNo = ? and ") + activeRow() + QStringLiteral(" "
                                                "order by StRefNo desc limit 1"),
                           {studentNo});
    if (!nextRow(q))
        return std::nullopt;
    StudentInput in;
    in.edit = true;
    in.studentNo = studentNo;
    // One index runs through the texts and on through the typed columns, so the reads below must
    // keep the order of the select list.
    int i = 0;
    for (const StudentTextColumn& c : studentTextColumns())
        in.texts.insert(QLatin1String(c.column), q.value(i++).toString());
    // Taken out of the texts rather than copied, so the value lives in one place only; saveStudent
    // reads it from this field.
    in.relieveClass = in.texts.take(QStringLiteral("RelieveClass"));
    in.sex = q.value(i++).toString();
    in.dob = q.value(i++).toDate();
    in.doj = q.value(i++).toDate();
    in.comCDate = q.value(i++).toDate();
    in.regNo = q.value(i++).toLongLong();
    in.percentage = Money::fromVariant(q.value(i++));
    in.rte = q.value(i++).toString() == QLatin1String("Y");

    // Takes the latest placement of the year whether active or not, so an inactive one is loaded
    // too and shows as such in the active flag. An id without a matching name gives a null, read
    // as empty text.
    QSqlQuery p = runQuery(QStringLiteral("select (select FeesPlanName from FeesPlan where FeesPlanid = s.FeesPlanid), "
                                          "(select ConcessName from ConcessMaster where Concessid = s.Concessid), %1, %2, %3, "
                                          "%4, %5, s.Active from StudentEduDet s where s.StudentNo = ? and s.StudyYearid = ? "
                                          "order by s.StRefNo desc limit 1")
                               .arg(levelNameByIdSql(QStringLiteral("s.Yearid")),
                                    levelNameByIdSql(QStringLiteral("s.SemesterID")),
                                    levelNameByIdSql(QStringLiteral("s.DepartmentID")),
                                    levelNameByIdSql(QStringLiteral("s.ClassID")),
                                    levelNameByIdSql(QStringLiteral("s.SectionID"))),
                           {studentNo, studyYearId});
    // Columns 2 to 6 are the levels in array order, so l = 3 reads column 5, the class; column 7
    // is the Active flag.
    if (nextRow(p)) {
        in.placement.feesPlan = p.value(0).toString();
        in.placement.concess = p.value(1).toString();
        for (int l = 0; l < kLevelCount; ++l)
            in.placement.levels[l] = p.value(2 + l).toString();
        in.placement.active = p.value(7).toString() == QLatin1String("Y");
    }

    // The joins are inner, so an enrolment whose bus or area has no master row counts as none. Of
    // several live enrolments one is taken, sorted by joining date.
    QSqlQuery b = runQuery(QStringLiteral("select bm.BusName, am.AreaName, bc.DateofJoin, bc.SingleTrip from BusComer as bc "
                                          "join BusMaster bm on bc.Busid = bm.Busid join AreaMaster am on bc.Areaid = am.Areaid "
                                          "where bc.StudentNo = ? and bc.StudyYearid = ? and ") + school::liveRow("bc") + QStringLiteral(" "
                                          "order by bc.DateofJoin desc limit 1"),
                           {studentNo, studyYearId});
    if (nextRow(b)) {
        in.bus.enrol = true;
        in.bus.bus = b.value(0).toString();
        in.bus.area = b.value(1).toString();
        in.bus.joined = b.value(2).toDate();
        in.bus.singleTrip = b.value(3).toString() == QLatin1String("Y");
    }
    return in;
}

// Returns the number the student is stored under: the given one for an edit, a freshly drawn one
// otherwise.
qint64 saveStudent(const StudentInput& in, int studyYearId, int userId)
{
    // Checked before the transaction opens, and so before a number is drawn. RelieveClass comes
    // from its own field because loadStudent removes it from the texts.
    QList<StoredText> texts;
    for (const StudentTextColumn& c : studentTextColumns())
        texts.append({QLatin1String(c.caption),
                      qstrcmp(c.column, "RelieveClass") == 0 ? in.relieveClass : in.text(c.column), c.maxLength});
    checkTextLengths(texts);
    qint64 studentNo = in.studentNo;
    // The number is declared outside and captured by reference, which carries a drawn number out
    // to the caller.
    runInTransaction(gConn(), [&] {
        studentNo = in.edit ? in.studentNo : drawStudentNo();
        storeRegisterRow(in, studentNo, userId);
        storePlacement(in, studentNo, studyYearId, userId);
        // With enrol false the procedure is not called, so this step leaves an enrolment already
        // stored as it is; the hostel step below works the same way.
        if (in.bus.enrol)
            callProcedure(QStringLiteral("sp_InsertBusComer"),
                          {{QStringLiteral("BusName"), nameOf(in.bus.bus)},
                           {QStringLiteral("AreaName"), nameOf(in.bus.area)},
                           {QStringLiteral("StudentNo"), studentNo},
                           {QStringLiteral("DateofJoin"), dateValue(in.bus.joined)},
                           {QStringLiteral("SingleTrip"), in.bus.singleTrip ? QStringLiteral("Y") : QStringLiteral("N")},
                           {QStringLiteral("StudyYearid"), studyYearId},
                           {QStringLiteral("Userid"), userId}});
        if (in.hostel.enrol)
            callProcedure(QStringLiteral("sp_InsertHostelComer"),
                          {{QStringLiteral("RoomNo"), nameOf(in.hostel.roomNo)},
                           {QStringLiteral("StudentNo"), studentNo},
                           {QStringLiteral("DateofJoin"), dateValue(in.hostel.joined)},
                           {QStringLiteral("StudyYearid"), studyYearId},
                           {QStringLiteral("Userid"), userId}});
        // storeRegisterRow leaves this column out, so it is written here, after that call, when
        // the register row is there to be updated.
        ExecuteSql(QStringLiteral("update StudentDetail set RelieveClass = ? where StudentNo = ?"),
                   {in.relieveClass, studentNo});
        // Comes last, so the placement and enrolments of this save already stand in the same
        // transaction.
        if (in.updateFees)
            feesetup::addStudentFeeDues(gConn(), studentNo, classFilter(in), studyYearId, userId, gNetSave);
    });
    return studentNo;
}

// Deletes nothing: the rows are flagged inactive, and the number stays taken for numberTaken. A
// fee collection of whatever year refuses the withdrawal, as that check has no year condition,
// whereas only the given year's placement is switched off.
void withdrawStudent(qint64 studentNo, int studyYearId)
{
    requireDeleteRight();
    runInTransaction(gConn(), [&] {
        // the collection check and the flags see the same rows
        execQuery(gConn(), QStringLiteral("select 1 from StudentDetail where StudentNo = ? for update"), {studentNo});
        // Refused before either flag is changed.
        if (queryValue(gConn(), QStringLiteral("select 1 from StudentFeesCollection where StudentNo = ? limit 1"),
                       {studentNo})
                .isValid())
            throw DbError(QString::fromLatin1(kWithdrawRefused));
        ExecuteSql(QStringLiteral("update StudentDetail set Active = 'N' where StudentNo = ?"), {studentNo});
        ExecuteSql(QStringLiteral("update StudentEduDet set Active = 'N' where StudentNo = ? and Studyyearid = ?"),
                   {studentNo, studyYearId});
    });
}

// Gives the student a new admission number unless another register row holds it, and throws
// kAdmissionNoTaken in that case.
void changeAdmissionNo(qint64 studentNo, const QString& admissionNo)
{
    // The limit is the one ApplicationNo has in studentTextColumns; the two must change together.
    checkTextLengths({{QStringLiteral("Admission No"), admissionNo, 20}}); // ApplicationNo
    // The lock lasts until the transaction ends, so it covers both the check and the update. Plain
    // reads of the register go on meanwhile, while writes to it wait.
    runInTransaction(gConn(), [&] {
        // one change at a time, so two workstations never give the same number
        execQuery(gConn(), QStringLiteral("lock table StudentDetail in share row exclusive mode"));
        // Withdrawn students count as holders too. The student's own rows are left out, so
        // entering his present number again passes.
        if (queryValue(gConn(),
                       QStringLiteral("select 1 from StudentDetail where ApplicationNo = ? and StudentNo <> ? limit 1"),
                       {admissionNo, studentNo})
                .isValid())
            throw DbError(QString::fromLatin1(kAdmissionNoTaken));
        ExecuteSql(QStringLiteral("update StudentDetail set ApplicationNo = ? where StudentNo = ?"),
                   {admissionNo, studentNo});
    });
}

} // namespace vx::students
