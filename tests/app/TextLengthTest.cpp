// Every service that stores typed text refuses a text longer than its column, naming the field,
// and writes nothing. The lengths come from the schema, so code and schema cannot drift apart.
#include "accounts/AccountMasterService.h"
#include "accounts/OpeningService.h"
#include "accounts/VoucherPosting.h"
#include "collection/OtherFeesReceipt.h"
#include "receipts/ReceiptSave.h"
#include "db/AccessSettings.h"
#include "db/QueryRows.h"
#include "feesetup/FeeMasterService.h"
#include "feesetup/FeesBillsService.h"
#include "feesetup/OtherFeesService.h"
#include "hostel/HostelRegisters.h"
#include "hostel/MasterService.h"
#include "shell/AdminServices.h"
#include "shell/ShellTestSupport.h"
#include "shell/UserService.h"
#include "studentmaint/QuickEntryService.h"
#include "studentmaint/QuickUpdateService.h"
#include "studentmaint/TcService.h"
#include "students/ApplicationService.h"
#include "students/LevelService.h"
#include "students/StudentSave.h"
#include "students/SubjectService.h"
#include "transport/BusConcession.h"
#include "transport/BusMasterService.h"
#include "transport/BusRegister.h"

#include <functional>
#include "db/Connection.h"
#include "school/SessionContext.h"

using namespace vx;
using namespace vx::shelltest;

namespace {

// Feeds one service after another a text one character longer than the limit behind a field, and
// checks the wording of the refusal and the state of the database around it. rows() holds the
// cases: a caption, a way to look the limit up in the schema, and a lambda that calls the service
// with the text in that field. Small builders fill in the rest of an input. The fixture sets the
// session's globals and installs the digest function that digests() reads before and after each
// call. A second test holds the maxLength values of two student field lists against the same
// schema lookups.
const QDate kJune(2024, 6, 1);
// Lies inside the year from June 2024 to May 2025 that SetUp() and context() set, so it can serve
// as an entry, relieve or voucher date.
const QDate kSeptember(2024, 9, 1);

class TextLengthTest : public ShellTest {
protected:
    // Installs the digest function in the connection's temporary schema. It therefore has to be
    // called with the pg_temp prefix and on this same connection, and it adds nothing to the
    // public schema being compared. It is a plain create, which fails in a session that already
    // has the function.
    void SetUp() override
    {
        ShellTest::SetUp();
        gUserId = QStringLiteral("1");
        gStudyYearId = QStringLiteral("1");
        // The same year dates as in context(), so the globals and the context handed to a service
        // describe one year.
        gYearFromDate = kJune;
        gYearToDate = QDate(2025, 5, 31);
        gCanAdd = gCanEdit = gCanDelete = true; // relieves need the delete right
        // every table and sequence as a digest, to compare before and after a refusal
        execQuery(gConn(), QStringLiteral(
            "create function pg_temp.table_digests() returns setof text language plpgsql as $$ "
            "declare t regclass; d text; begin "
            "  for t in select c.oid::regclass from pg_class c join pg_namespace n on n.oid = c.relnamespace "
            "           where c.relkind = 'r' and n.nspname = 'public' order by 1 loop "
            "    execute format('select md5(coalesce(string_agg(x::text, ''|'' order by x::text), '''')) from %s x', t) "
            "      into d; "
            "    return next t::text || ' ' || d; "
            "  end loop; "
            "  return query select 'sequence ' || sequencename || ' ' || coalesce(last_value::text, '-') "
            "               from pg_sequences where schemaname = 'public'; "
            "end $$"));
    }

    // Gives one line per public table, its name and an md5 over its rows, and one per public
    // sequence, its name and last value. The rows are sorted inside the digest, so their physical
    // order does not matter, and an empty table digests the empty string instead of giving null.
    // Sequences are included because PostgreSQL does not take back a nextval on rollback: a
    // service that drew a number and then refused would leave the tables alike but still show
    // here.
    static QStringList digests()
    {
        QStringList out;
        QSqlQuery q = execQuery(gConn(), QStringLiteral("select * from pg_temp.table_digests()"));
        while (nextRow(q))
            out << q.value(0).toString();
        return out;
    }
};

// For the services that take a collection context. The values are positional, so a change in the
// order of the struct's fields has to be followed here.
receipts::CollectionContext context()
{
    return {1, 1, kJune, QDate(2025, 5, 31), false};
}

// Used by the hostel and activity master services. The year dates are left at their default, and
// the cases that need a period pass kJune and kSeptember in the input itself.
school::SessionContext masterContext()
{
    return {.userId = 1, .studyYearId = 1, .yearFrom = {}, .yearTo = {}, .logStatements = false};
}

// Used by the bus, hostel and activity registers. It has no year dates either; relieve() puts
// kJune into the enrolment key.
school::SessionContext enrolmentContext()
{
    return {.userId = 1, .studyYearId = 1, .yearFrom = {}, .yearTo = {}, .logStatements = false};
}

using Length = std::function<int()>;

// Returns a lookup, not a number, so the schema is asked when the test reaches the row and not
// while the table of rows is being built. The lambda copies the two pointers but not the
// characters, so the arguments have to outlive the row, as string literals do.
Length column(const char* table, const char* name)
{
    return [=] { return test::textColumnLength(QLatin1String(table), QLatin1String(name)); };
}

// The same lookup for the text parameter of a stored procedure. It is used for a field whose limit
// is set by the parameter the text passes through and not by a column.
Length parameter(const char* procedure, const char* name)
{
    return [=] { return test::textParameterLength(QLatin1String(procedure), QLatin1String(name)); };
}

// One case of the first test. The rows are filled by position, so the order of these members
// matters.
struct Row {
    // Appears in the failure trace and is not used to find the service, so one name may stand in
    // several rows.
    const char* service;
    // Compared word for word as the start of the refusal message, so a caption changed in the
    // service has to be changed here too.
    const char* caption; // as the window shows the field
    Length length;       // of what stores the text
    std::function<void(const QString& text)> save; // the service with that text in the field
};

// A draft with a single line of the given kind and the other fields at their defaults. The kind
// matters to the receipt rows, which expect different limits for different kinds of line.
receipts::ReceiptDraft draftWith(receipts::ReceiptLineKind kind)
{
    receipts::ReceiptDraft d;
    receipts::ReceiptLine line;
    line.kind = kind;
    d.lines << line;
    return d;
}

// The common last step of the receipt rows, which differ only in the draft they pass.
void saveDraft(const receipts::ReceiptDraft& draft)
{
    receipts::saveReceipt(gConn(), context(), receipts::NumberingDesign::feeReceipts(false),
                            receipts::ReceiptRules(), draft);
}

// A base input for the saveTc rows, each of which then overwrites or adds the field it is about.
// The chained assignment gives the four dates the same day.
studentmaint::TcInput tc()
{
    studentmaint::TcInput in;
    in.studentNo = 1;
    in.studentName = QStringLiteral("Asha");
    in.relieveDate = in.receiptDate = in.tcApplDate = in.tcIssueDate = kSeptember;
    return in;
}

// Saves a single row. The callers put the long text either in the admission number, with a short
// name beside it, or in the name, with a null admission number.
void quickEntry(const QString& admissionNo, const QString& name)
{
    studentmaint::QuickEntry entry;
    entry.rows << studentmaint::QuickEntryRow{QStringLiteral("5001"), admissionNo, name};
    entry.sex = QLatin1Char('M');
    studentmaint::saveQuickEntry(gConn(), entry, 1, 1, false);
}

students::ApplicationInput application()
{
    students::ApplicationInput in;
    in.receiptDate = kJune;
    in.studentName = QStringLiteral("Asha");
    return in;
}

// Takes the three texts separately so that a caller can make one of them too long and pass the
// one-character filler for the other two.
students::SubjectBatch subjects(const QString& code, const QString& name, const QString& group)
{
    students::SubjectBatch b;
    b.levels[3] = QStringLiteral("VII");
    b.group = group;
    b.rows << students::SubjectRow{code, name, QString()};
    return b;
}

// A voucher with one line on account 1. The callers pass the long text as narration or as cheque
// number and keep the other one short or null.
accounts::VoucherInput voucher(const QString& narration, const QString& chequeNo)
{
    accounts::VoucherLine line;
    line.accountId = QStringLiteral("1");
    line.narration = narration;
    line.chequeNo = chequeNo;
    return {{line}, kSeptember, QString()};
}

hostel::ActivityInput activity(const QString& name, const QString& account)
{
    hostel::ActivityInput in;
    in.name = name;
    in.accountName = account;
    return in;
}

// Takes the register as an rvalue reference to the base class, so a caller can build a bus, hostel
// or activity register right in the call and it is used without being sliced or copied. The number
// of master ids differs: the bus row passes two, the others one.
void relieve(school::EnrolmentRegister&& reg, QList<qint64> masters, const QString& reason)
{
    reg.relieve(school::EnrolmentKey{1, 1, kJune, masters}, kSeptember, reason);
}

// sendHomeworkSms() hands a refusal back in its result. This turns it into the DbError that the
// test catches; without it the row would run on and be reported as saved.
void throwIfError(const shell::HomeworkSendResult& r)
{
    if (!r.error.isEmpty())
        throw DbError(r.error);
}

// Builds the table on the first call and returns the same one afterwards. The lambdas are run
// after this function has returned, so they capture the filler by value; a reference to the local
// would dangle.
const QList<Row>& rows()
{
    using namespace vx::collection;
    using namespace vx::receipts;
    // Filler for the other text fields of an input. At one character it fits a text column of any
    // positive length, so it cannot be the text that is refused.
    const QString x = QStringLiteral("X");
    static const QList<Row> all{
        // administration
        {"saveStudyYear", "Academic Year Name", column("StudyYear", "StudyYearName"),
         [](const QString& t) { shell::saveStudyYear(gConn(), vx::school::sessionContext(), {0, t, kJune, QDate(2025, 5, 31), kJune, 1}); }},
        {"saveCompanyUnit", "Name", column("Companymaster", "CompanyName"),
         [](const QString& t) { shell::saveCompanyUnit(gConn(), vx::school::sessionContext(), 0, t); }},
        {"saveSmsTemplate", "Heading", column("SmsDetail", "SMSHead"),
         [](const QString& t) { shell::saveSmsTemplate(gConn(), vx::school::sessionContext(), 1, t, QStringLiteral("Body")); }},
        {"saveSmsTemplate", "Preset Word", column("SmsDetail", "PresetWord"),
         [](const QString& t) { shell::saveSmsTemplate(gConn(), vx::school::sessionContext(), 1, QStringLiteral("Head"), t); }},
        {"saveSmsSubject", "SMS Subject Name", column("SmsSubject", "SmsSubName"),
         [](const QString& t) { shell::saveSmsSubject(gConn(), vx::school::sessionContext(), 0, t, QStringLiteral("VII")); }},
        {"sendHomeworkSms", "Message", column("SmsSendList", "MsgDet"),
         [](const QString& t) {
             // One recipient and the long text as the message. The call goes through
             // throwIfError() because the refusal comes back as a value.
             throwIfError(shell::sendHomeworkSms(gConn(), vx::school::sessionContext(), {QStringLiteral("9000000001")}, t, QString(), QString(), {}));
         }},
        {"saveUser", "User Name", column("usermaster", "username"),
         [](const QString& t) {
             // Only the name is set, so the test also requires the length refusal to come before
             // any complaint about the fields left at their defaults.
             shell::UserInput u;
             u.name = t;
             shell::saveUser(gConn(), vx::school::sessionContext(), u);
         }},
        {"UpdateAccessSetting", "Name", column("AccessControl", "AccessName"),
         [](const QString& t) { UpdateAccessSetting(QStringLiteral("StudentNo"), t, QStringLiteral("1")); }},
        {"UpdateAccessSetting", "Value", column("AccessControl", "Value"),
         [](const QString& t) { UpdateAccessSetting(QStringLiteral("StudentNo"), QStringLiteral("Student"), t); }},

        // fee set-up: fee and term names as the collections take them
        {"saveFeeTerm", "Fees Term Name", parameter("sp_InsertStudentFeesCollection", "FeesTermName"),
         [](const QString& t) { feesetup::saveFeeTerm(gConn(), vx::school::sessionContext(), {0, t, QString(), true, 1}); }},
        {"saveFeeHead", "Fees Name", parameter("sp_InsertStudentFeesCollection", "Feesname"),
         [x](const QString& t) { feesetup::saveFeeHead(gConn(), vx::school::sessionContext(), {0, t, x, Money(), true, 0, x, true, 1}); }},
        {"saveFeeHead", "Short Name", column("FeesMaster", "ShortName"),
         [x](const QString& t) { feesetup::saveFeeHead(gConn(), vx::school::sessionContext(), {0, x, t, Money(), true, 0, x, true, 1}); }},
        {"saveFeeHead", "Account Name", column("AccountMaster", "AcctName"),
         [x](const QString& t) { feesetup::saveFeeHead(gConn(), vx::school::sessionContext(), {0, x, x, Money(), true, 0, t, true, 1}); }},
        {"saveFeePlan", "Fees Plan Name", column("FeesPlan", "FeesPlanName"),
         [](const QString& t) { feesetup::saveFeePlan(gConn(), t); }},
        {"saveConcessionCategory", "Concession Name", column("concessMaster", "concessName"),
         [](const QString& t) { feesetup::saveConcessionCategory(gConn(), t, 1); }},
        {"saveOtherFeeHead", "Other Fees Name", column("AccountMaster", "AcctName"),
         [](const QString& t) { feesetup::saveOtherFeeHead(gConn(), {0, t, QString(), Money(), true, 1}); }},
        {"saveOtherFeeHead", "Short Name", column("OtherFeesMaster", "ShortName"),
         [x](const QString& t) { feesetup::saveOtherFeeHead(gConn(), {0, x, t, Money(), true, 1}); }},
        {"saveFeesBook", "Fees Bill Name", column("FeesBills", "FeesBillsName"),
         [](const QString& t) { feesetup::saveFeesBook(gConn(), {0, t, {}, {}, {}, {}, {}, 0, {}, 1}); }},
        {"saveFeesBook", "Bill Prefix", column("FeesBillsNum", "FeesBillPrefix"),
         [x](const QString& t) { feesetup::saveFeesBook(gConn(), {0, x, {}, {}, {}, {}, t, 0, {}, 1}); }},
        {"saveFeesBook", "Print Head", column("FeesBills", "PrintHead"),
         [x](const QString& t) { feesetup::saveFeesBook(gConn(), {0, x, t, {}, {}, {}, {}, 0, {}, 1}); }},
        {"saveFeesBook", "Print Line 3", column("FeesBills", "PrintLine3"),
         [x](const QString& t) { feesetup::saveFeesBook(gConn(), {0, x, {}, {}, {}, t, {}, 0, {}, 1}); }},
        {"assignFeesToBook", "Fees Bill", parameter("sp_InsertFeesBillsGroup", "FeesBillsName"),
         [](const QString& t) { feesetup::assignFeesToBook(gConn(), t, {QStringLiteral("TC FEES")}, 1); }},

        // receipts
        {"saveReceipt", "Cheque No", column("AccTran", "ChequeNo"),
         [](const QString& t) {
             // A school-fee line paid by cheque. The pay mode is set together with the number,
             // which the other receipt rows leave out.
             ReceiptDraft d = draftWith(ReceiptLineKind::SchoolFee);
             d.payment.payMode = QStringLiteral("Cheque");
             d.payment.chequeNo = t;
             saveDraft(d);
         }},
        {"saveReceipt", "Remarks", column("StudentFeesCollection", "Narration"),
         [](const QString& t) {
             // Remarks on a bus line are held to the Narration column of StudentFeesCollection,
             // while the message names the field Remarks.
             ReceiptDraft d = draftWith(ReceiptLineKind::Bus);
             d.payment.remarks = t;
             saveDraft(d);
         }},
        {"saveReceipt", "Narration", parameter("sp_InsertStudentFeesCollection", "FeesNarration"),
         [](const QString& t) {
             // The fee narration of a school-fee line is held to the procedure's FeesNarration
             // parameter, not to a table column.
             ReceiptDraft d = draftWith(ReceiptLineKind::SchoolFee);
             d.feeNarration = t;
             saveDraft(d);
         }},
        {"saveReceipt", "Narration", column("AccTran", "Narration"),
         [](const QString& t) {
             // The text goes into the payer of a certificate line, yet the refusal is expected to
             // name Narration and to give the length of AccTran's Narration column.
             ReceiptDraft d = draftWith(ReceiptLineKind::Certificate);
             d.payer = t;
             saveDraft(d);
         }},
        {"saveOtherFeesReceipt", "Other Detail", column("OtherFeesCollection", "OtherFeesDet"),
         [](const QString& t) {
             // The line carries an amount of 100 cents, so the input is not an empty receipt.
             const OtherFeesLine line{1, QStringLiteral("1"), Money::fromCents(100)};
             saveOtherFeesReceipt(gConn(), context(), {0, t, kSeptember, {line}}, false);
         }},
        {"saveBusConcession", "Remarks", parameter("sp_InsertBusFeesConcession", "Narration"),
         [](const QString& t) {
             transport::saveBusConcession(gConn(), context(), YearScope::WorkingYear,
                                          {1, kSeptember, 1, t, {{1, 1, Money::fromCents(100), Money()}}});
         }},

        // students
        {"saveStudent", "Father Name", column("StudentDetail", "FatherName"),
         [](const QString& t) {
             // Texts are keyed by column name. StudentName gets a short value so that FatherName
             // is the one text that is too long.
             students::StudentInput in;
             in.texts.insert(QStringLiteral("StudentName"), QStringLiteral("Asha"));
             in.texts.insert(QStringLiteral("FatherName"), t);
             students::saveStudent(gConn(), vx::school::sessionContext(), in, 1, 1);
         }},
        {"saveStudent", "Caste", parameter("SP_InsertStudentDetail", "Caste"),
         [](const QString& t) {
             // Caste is the only text given, with no StudentName, and the row still expects the
             // refusal about the length.
             students::StudentInput in;
             in.texts.insert(QStringLiteral("Caste"), t);
             students::saveStudent(gConn(), vx::school::sessionContext(), in, 1, 1);
         }},
        {"saveStudent", "Rel.Class", column("StudentDetail", "RelieveClass"),
         [](const QString& t) {
             // The relieve class is a member of its own in the input and not an entry in texts.
             students::StudentInput in;
             in.relieveClass = t;
             students::saveStudent(gConn(), vx::school::sessionContext(), in, 1, 1);
         }},
        {"changeAdmissionNo", "Admission No", column("StudentDetail", "ApplicationNo"),
         [](const QString& t) { students::changeAdmissionNo(gConn(), vx::school::sessionContext(), 1, t); }},
        {"saveApplication", "Student Name", column("StudentApplication", "StudentName"),
         [](const QString& t) {
             // Replaces the short name that application() filled in; the Caste row keeps that name
             // and adds its own field.
             students::ApplicationInput in = application();
             in.studentName = t;
             students::saveApplication(gConn(), vx::school::sessionContext(), in, false, 1, 1);
         }},
        {"saveApplication", "Caste", parameter("sp_InsertStudentApplication", "Caste"),
         [](const QString& t) {
             students::ApplicationInput in = application();
             in.caste = t;
             students::saveApplication(gConn(), vx::school::sessionContext(), in, false, 1, 1);
         }},
        {"saveLevelEntry", "Detail", column("StGroupDet", "StGroupDetName"),
         [](const QString& t) { students::saveLevelEntry(gConn(), {QStringLiteral("Class"), t, QString(), 0}, 1); }},
        {"saveLevelEntry", "In word", column("StGroupDet", "Inword"),
         [x](const QString& t) { students::saveLevelEntry(gConn(), {QStringLiteral("Class"), x, t, 0}, 1); }},
        {"saveSubjects", "Sub Code", column("subjectMaster", "SubjectId"),
         [x](const QString& t) { students::saveSubjects(gConn(), vx::school::sessionContext(), subjects(t, x, x), 1); }},
        {"saveSubjects", "Sub Name", column("subjectMaster", "subjectName"),
         [x](const QString& t) { students::saveSubjects(gConn(), vx::school::sessionContext(), subjects(x, t, x), 1); }},
        {"saveSubjects", "Subject", column("subjectMaster", "GroupName"),
         [x](const QString& t) { students::saveSubjects(gConn(), vx::school::sessionContext(), subjects(x, x, t), 1); }},

        // student maintenance
        {"saveTc", "Reason", column("StudentRelieve", "Reason"),
         [](const QString& t) {
             studentmaint::TcInput in = tc();
             in.reason = t;
             studentmaint::saveTc(gConn(), context(), false, in);
         }},
        {"saveTc", "TC No", column("StudentRelieve", "TCNo"),
         [](const QString& t) {
             studentmaint::TcInput in = tc();
             in.tcNo = t;
             studentmaint::saveTc(gConn(), context(), false, in);
         }},
        {"saveTc", "RelieveClass", column("StudentDetail", "RelieveClass"),
         [](const QString& t) {
             // The limit here belongs to StudentDetail, whereas the Reason and TC No rows of the
             // same service look to StudentRelieve.
             studentmaint::TcInput in = tc();
             in.relieveClass = t;
             studentmaint::saveTc(gConn(), context(), false, in);
         }},
        // the fees' narration is the name and " - Relieve"
        {"saveTc", "Student Name",
         [] { return test::textColumnLength(QStringLiteral("AccTran"), QStringLiteral("Narration")) - 10; },
         [](const QString& t) {
             // The suffix has 10 characters, three for the spaced dash and seven for the word,
             // hence the 10 taken off the column's length. With a Narration column of 100 the
             // limit is 90: a name of 91 would make a narration of 101, and the message has to say
             // 90.
             studentmaint::TcInput in = tc();
             in.studentName = t;
             // The limit on the name comes from the fees' narration, so this row charges a fee,
             // which the other saveTc rows do not.
             in.tcFee = Money::fromCents(100);
             studentmaint::saveTc(gConn(), context(), false, in);
         }},
        {"saveQuickEntry", "AdmissionNo", column("StudentDetail", "ApplicationNo"),
         [](const QString& t) { quickEntry(t, QStringLiteral("Asha")); }},
        {"saveQuickEntry", "StudentName", column("StudentDetail", "StudentName"),
         [](const QString& t) { quickEntry(QString(), t); }},
        {"saveQuickUpdate", "FatherName", column("StudentDetail", "FatherName"),
         [](const QString& t) {
             // The result of quickUpdateColumn() is dereferenced straight away, so the name has to
             // be one that it knows.
             studentmaint::saveQuickUpdate(gConn(), *studentmaint::quickUpdateColumn(QStringLiteral("FatherName")),
                                           {{1, QString(), t}}, false);
         }},

        // accounts
        {"saveAccount", "Account Name", column("AccountMaster", "AcctName"),
         [](const QString& t) { accounts::saveAccount(gConn(), vx::school::sessionContext(), {QString(), t, QStringLiteral("CASH"), true}); }},
        {"saveGroup", "Account Group Name", column("AccountGroup", "AcctGroupName"),
         [](const QString& t) { accounts::saveGroup(gConn(), {0, t, QString(), QStringLiteral("B"), QString(), QString()}); }},
        {"saveVoucher", "Narration", column("AccTran", "Narration"),
         [](const QString& t) { accounts::saveVoucher(gConn(), vx::school::sessionContext(), voucher(t, QString())); }},
        {"saveVoucher", "Cheque No", column("AccTran", "ChequeNo"),
         [x](const QString& t) { accounts::saveVoucher(gConn(), vx::school::sessionContext(), voucher(x, t)); }},
        {"saveOpenings", "Narration", column("AccountOpening", "Narration"),
         [](const QString& t) {
             // One opening, for account 1 with the amount 5 as text; the long text is its
             // narration.
             accounts::saveOpenings(gConn(), vx::school::sessionContext(), QString(), 0, {{QStringLiteral("1"), QStringLiteral("5"), QString(), t}});
         }},

        // transport
        {"saveArea", "Area name", column("AreaMaster", "AreaName"),
         [](const QString& t) { transport::saveArea(gConn(), school::sessionContext(), {0, t, QStringLiteral("100"), true}); }},
        {"saveBus", "Bus Name", column("BusMaster", "BusName"),
         [x](const QString& t) { transport::saveBus(gConn(), school::sessionContext(), {0, t, QString(), x, {}}); }},
        {"saveBus", "Account Name", column("AccountMaster", "AcctName"),
         [x](const QString& t) { transport::saveBus(gConn(), school::sessionContext(), {0, x, QString(), t, {}}); }},
        {"savePeriods", "Fees Name", column("BusFeesPeriod", "BusFeesName"),
         [x](const QString& t) { transport::savePeriods(gConn(), school::sessionContext(), {{x}, {x}, t, QStringLiteral("100"), kJune, kSeptember, {}}); }},
        {"saveFeeSet", "Fees Name", column("BusFeesSetting", "BusFeesName"),
         [](const QString& t) { transport::saveFeeSet(gConn(), school::sessionContext(), t, kJune, kSeptember); }},
        {"BusRegister::relieve", "Reason", column("BusComer", "CancelReason"),
         [](const QString& t) { relieve(transport::BusRegister(gConn(), enrolmentContext()), {1, 1}, t); }},

        // hostel and activities
        {"saveRoom", "Room No", column("HostelRooms", "RoomNo"),
         [x](const QString& t) { hostel::saveRoom(gConn(), masterContext(), {t, x, 0, Money()}); }},
        {"saveRoom", "Room Name", column("HostelRooms", "RoomName"),
         [x](const QString& t) { hostel::saveRoom(gConn(), masterContext(), {x, t, 0, Money()}); }},
        {"saveActivity", "Activity Fees Name", column("ActivityFees", "ActivityFeesName"),
         [x](const QString& t) { hostel::saveActivity(gConn(), masterContext(), activity(t, x)); }},
        {"saveActivity", "Account Name", column("AccountMaster", "AcctName"),
         [x](const QString& t) { hostel::saveActivity(gConn(), masterContext(), activity(x, t)); }},
        {"saveSetting", "Fees Name", column("HostelFeesSetting", "HostelFeesName"),
         [](const QString& t) {
             // The family decides which table's length applies: this row expects the limit of
             // HostelFeesSetting, the next one that of ActivityFeesSetting, under the same service
             // and caption.
             hostel::saveSetting(gConn(), masterContext(), {hostel::Family::Hostel, t, kJune, kSeptember});
         }},
        {"saveSetting", "Fees Name", column("ActivityFeesSetting", "ActivityFeesName"),
         [](const QString& t) {
             hostel::saveSetting(gConn(), masterContext(), {hostel::Family::Activity, t, kJune, kSeptember});
         }},
        {"savePeriods", "Fees Name", column("HostelFeesPeriod", "HostelFeesName"),
         [x](const QString& t) {
             hostel::savePeriods(gConn(), masterContext(),
                                 {hostel::Family::Hostel, {x}, {}, Money::fromCents(100), t, kJune, kSeptember});
         }},
        {"HostelRegister::relieve", "Reason", column("HostelComers", "Reason"),
         [](const QString& t) { relieve(hostel::HostelRegister(gConn(), enrolmentContext()), {1}, t); }},
        {"ActivityRegister::relieve", "Reason", column("ActivityFeesDetail", "Reason"),
         [](const QString& t) { relieve(hostel::ActivityRegister(gConn(), enrolmentContext()), {1}, t); }},
    };
    return all;
}

} // namespace

// The rows run one after another in a single test on the same data. That works because a refusal
// must leave the database as it was, so a row that does write can also disturb the rows after it.
TEST_F(TextLengthTest, EveryServiceRefusesTextLongerThanItsColumnNamingTheFieldAndWritesNothing)
{
    for (const Row& r : rows()) {
        SCOPED_TRACE(std::string(r.service) + ": " + r.caption);
        const int length = r.length();
        // Stops the whole test, not just this row. With a length of zero or less, the text built
        // below would prove nothing about a limit.
        ASSERT_GT(length, 0) << "no text column behind the field";
        // Taken right before the call, so a difference found afterwards belongs to this row.
        const QStringList before = digests();
        try {
            // The shortest text that is too long: for a column of 50 it is 51 characters, so a
            // check that is off by one lets it through and fails here.
            r.save(QString(length + 1, QLatin1Char('W')));
            // Does not end the row; the checks below still run and name the tables that were
            // written. An exception other than DbError is not caught here and ends the test.
            ADD_FAILURE() << "saved";
        } catch (const DbError& e) {
            // The caption fills %1 and the length %2, so a Heading limit of 20 would read "Heading
            // can hold at most 20 characters".
            const QString expected =
                QStringLiteral("%1 can hold at most %2 characters").arg(QLatin1String(r.caption)).arg(length);
            // Compared as std::string so that a mismatch is printed as readable text.
            EXPECT_EQ(e.message().toStdString(), expected.toStdString());
        }
        // A refusal must not leave a transaction open, or the next row would start inside it.
        EXPECT_FALSE(gInTrans);
        QStringList changed;
        const QStringList after = digests();
        // Collects the lines that were not there before, which means a table or sequence whose
        // contents or value changed. The last word, the digest or the number, is cut off so that
        // only the name is reported: "sequence s 5" becomes "sequence s".
        for (const QString& d : after)
            if (!before.contains(d))
                changed << d.section(QLatin1Char(' '), 0, -2);
        EXPECT_TRUE(changed.isEmpty()) << "written: " << changed.join(QStringLiteral(", ")).toStdString();
    }
}

// Checks the numbers the field lists carry in code, where the first test checks what the services
// do with a text.
TEST_F(TextLengthTest, TheLengthsTheStudentFieldsStopAtAreTheSchemas)
{
    // the register's own column, or the save procedure's parameter where that is shorter
    for (const students::StudentTextColumn& c : students::studentTextColumns()) {
        const int stored = test::textColumnLength(QStringLiteral("StudentDetail"), QLatin1String(c.column));
        // The parameter is looked up under the column's own name. A result of zero or less is
        // taken to mean that no text parameter limits the field.
        const int passed = test::textParameterLength(QStringLiteral("SP_InsertStudentDetail"), QLatin1String(c.column));
        // With 50 stored and 30 passed the field has to stop at 30; with 50 stored and no
        // parameter it has to stop at 50.
        EXPECT_EQ(c.maxLength, passed > 0 ? std::min(stored, passed) : stored) << c.column;
    }
    // Whole-number columns are skipped, as they have no text length to compare. The others are
    // held to the column alone, with no procedure parameter in the comparison.
    for (const studentmaint::QuickUpdateColumn& c : studentmaint::quickUpdateColumns())
        if (!c.wholeNumber) {
            EXPECT_EQ(c.maxLength, test::textColumnLength(QStringLiteral("StudentDetail"), QLatin1String(c.name))) << c.name;
        }
}
