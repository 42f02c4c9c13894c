/*
 * Checks and saves student applications, numbers them, and prepares their print requests.
 * previewApplicationNumbers only reads, to show the numbers likely to come next; saveApplication
 * draws the real ones, so the two can differ when someone else saves in between. A save validates
 * its input first, then in one transaction draws the reference, the application number and perhaps
 * a book number, stores the application and posts the fee. The print functions share one builder,
 * so a reprint has the same form as a first print.
 */
#include "students/ApplicationService.h"

#include "students/TextValues.h"

#include "receipts/ReceiptNumbering.h"
#include "receipts/ReceiptWrite.h"

#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/TextLengths.h"
#include "school/Posting.h"

namespace vx::students {

namespace {

constexpr int kApplicationFeeId = 104;

// The book that numbers application fees in the year: the lowest id; 0 when none.
std::pair<int, qint64> applicationFeeBook(int studyYearId)
{
    // A book counts only if it carries the application fee and has a number row for the year. A
    // null last number is read as 0, so the first number previewed from that book is 1.
    QSqlQuery q = runQuery(QStringLiteral("select fb.FeesBillsID, coalesce(fbn.FeesBillNo, 0) from FeesBills fb "
                                          "join FeesBillsNum fbn on fbn.FeesBillsID = fb.FeesBillsID "
                                          "where fb.FeesBillsID in (select FeesBillsID from FeesBillsGroup "
                                          "where Feesid = ? and FeesType = 'P') and fbn.StudyYearid = ? "
                                          "order by fb.FeesBillsID limit 1"),
                           {kApplicationFeeId, studyYearId});
    if (!nextRow(q))
        return {0, 0};
    return {q.value(0).toInt(), q.value(1).toLongLong()};
}

// The number is bound as text, the form in which saveApplication hands it to the procedure. No row
// gives an invalid value, which means the number is free.
bool applicationNoTaken(qint64 n)
{
    return queryValue(gConn(), QStringLiteral("select 1 from StudentApplication where ApplicationNo = ?"),
                      {QString::number(n)})
        .isValid();
}

// Blank means zero, not an error. Other text goes through the money parser, which is why a bad
// percentage is reported as an invalid amount.
Money typedPercentage(const QString& text)
{
    if (text.trimmed().isEmpty())
        return Money();
    const std::optional<Money> m = parseTypedMoney(text);
    if (!m)
        throw DbError(QStringLiteral("Invalid Amount"));
    return *m;
}

} // namespace

// Blank is a free application. The sign is tested first so that "-5" gets its own message; text
// that is no number, such as "abc", falls through to "Invalid Amount".
Money applicationFee(const QString& text)
{
    if (text.trimmed().isEmpty())
        return Money();
    const std::optional<TypedNumber> n = parseTypedNumber(text);
    if (n && n->negative)
        throw DbError(QStringLiteral("Application Fees should not be Negative"));
    const std::optional<Money> m = parseTypedMoney(text);
    if (!m)
        throw DbError(QStringLiteral("Invalid Amount"));
    return *m;
}

// A missing setting counts as "N", and only an exact "Y" turns the mode on.
bool billBookMode()
{
    return GetAccessSetting(QStringLiteral("MultiFeesBills"), QStringLiteral("N")) == QLatin1String("Y");
}

ApplicationNumbers previewApplicationNumbers(bool bookMode, int studyYearId)
{
    ApplicationNumbers out;
    // The setting holds the last number used: 41 gives 42, and if an application already has 42,
    // the loop moves on to 43. Nothing is written back, so no number is reserved.
    qint64 next = leadingNumber(GetAccessSetting(QStringLiteral("ApplicationNo"), QStringLiteral("0"))) + 1;
    while (applicationNoTaken(next))
        ++next;
    out.applicationNo = QString::number(next);
    out.receiptNo = next;
    // Without a book the receipt shares the application number. With one it follows the book, so a
    // last number of 17 previews 18. The fee is not known here, so a book number is shown even if
    // the application turns out to be free.
    if (bookMode) {
        const auto [book, last] = applicationFeeBook(studyYearId);
        if (book != 0) {
            out.bookId = book;
            out.receiptNo = last + 1;
        }
    }
    return out;
}

// Fee, percentage, name and text lengths are all checked before the transaction starts, so
// rejected input uses up no number. Errors leave as DbError for the caller to show.
SavedApplication saveApplication(const ApplicationInput& in, bool bookMode, int studyYearId, int userId)
{
    SavedApplication saved;
    saved.fee = applicationFee(in.feeText);
    const Money percentage = typedPercentage(in.percentageText);
    if (in.studentName.trimmed().isEmpty())
        throw DbError(QStringLiteral("Please Enter Student Name"));
    // the procedure's parameters
    checkTextLengths({{QStringLiteral("Student Name"), boxText(in.studentName), 60},
                      {QStringLiteral("Door No"), boxText(in.address1), 60},
                      {QStringLiteral("Street"), boxText(in.address2), 60},
                      {QStringLiteral("Area"), boxText(in.address3), 60},
                      {QStringLiteral("City"), boxText(in.city), 40},
                      {QStringLiteral("State"), boxText(in.state), 40},
                      {QStringLiteral("Pin code"), boxText(in.pincode), 10},
                      {QStringLiteral("Father Name"), boxText(in.fatherName), 50},
                      {QStringLiteral("Occupation"), boxText(in.occupation), 50},
                      {QStringLiteral("Contact No 1"), boxText(in.contactNo1), 20},
                      {QStringLiteral("Contact No 2"), boxText(in.contactNo2), 20},
                      {QStringLiteral("Caste"), boxText(in.caste), 50},
                      {QStringLiteral("Community"), boxText(in.community), 50},
                      {QStringLiteral("Religion"), boxText(in.religion), 50},
                      {QStringLiteral("Nationality"), boxText(in.nationality), 50},
                      {QStringLiteral("Last Studied"), boxText(in.lastStudied), 50},
                      {QStringLiteral("Last School"), boxText(in.lastSchool), 50}});
    // The session supplies the rest of the context, but the year and user come from the caller, so
    // the numbers and the posting belong to the same year as the application row.
    school::SessionContext context = school::sessionContext();
    context.studyYearId = studyYearId;
    context.userId = userId;
    // One transaction covers the numbers, the application row and the posting, so an error at any
    // step does not leave an application without its journal entry.
    runInTransaction(gConn(), [&] {
        school::Journal journal(gConn(), context);
        // the reference first, then the application number and the book, as a receipt save draws them
        saved.tranRefno = receipts::startReceipt(gConn(), context, receipts::ReceiptStart());
        // Each draw moves the counter on. If 42 and 43 are held already and the counter stands at
        // 41, three draws give 42, 43 and 44. Testing inside the transaction, on the number really
        // drawn, is what counts; the preview is not relied on.
        qint64 appNo = drawCounter(gConn(), QStringLiteral("ApplicationNo"), gNetSave);
        // a number held by an application already (typed in by hand, restored) is passed over
        while (applicationNoTaken(appNo))
            appNo = drawCounter(gConn(), QStringLiteral("ApplicationNo"), gNetSave);
        saved.applicationNo = QString::number(appNo);
        // The default, replaced below only when book mode is on, a fee is due and the year has a
        // book. A free application therefore takes no number from the book.
        saved.receiptNo = appNo;
        if (bookMode && saved.fee > Money()) {
            const int book = applicationFeeBook(studyYearId).first;
            if (book != 0) {
                // No number means the book cannot be drawn from as found a moment ago. Throwing
                // here abandons the whole save, and the user repeats it with the book read anew.
                const std::optional<qint64> number = receipts::drawBookNumber(gConn(), book, studyYearId, gNetSave);
                if (!number)
                    throw DbError(QStringLiteral("The receipt book has changed; save again"));
                saved.receiptNo = *number;
                saved.feesBillsId = book;
            }
        }
        // Sex is cut to one capital letter, so " male" is stored as "M". An unknown birth date
        // goes in as null, while the joining date is the receipt date. The five levels are taken
        // by position, year, semester, department, class and section, so callers must fill them in
        // that order.
        callProcedure(QStringLiteral("sp_InsertStudentApplication"),
                      {{QStringLiteral("ApplicationNo"), saved.applicationNo},
                       {QStringLiteral("ApplicationFee"), saved.fee.toVariant()},
                       {QStringLiteral("RecpNo"), saved.receiptNo},
                       {QStringLiteral("FeesBillsid"), saved.feesBillsId},
                       {QStringLiteral("Studentname"), boxText(in.studentName)},
                       {QStringLiteral("Address1"), boxText(in.address1)},
                       {QStringLiteral("Address2"), boxText(in.address2)},
                       {QStringLiteral("Address3"), boxText(in.address3)},
                       {QStringLiteral("City"), boxText(in.city)},
                       {QStringLiteral("State"), boxText(in.state)},
                       {QStringLiteral("Pincode"), boxText(in.pincode)},
                       {QStringLiteral("FatherName"), boxText(in.fatherName)},
                       {QStringLiteral("Occupation"), boxText(in.occupation)},
                       {QStringLiteral("ContactNo1"), boxText(in.contactNo1)},
                       {QStringLiteral("ContactNo2"), boxText(in.contactNo2)},
                       {QStringLiteral("Sex"), boxText(in.sex.trimmed().left(1).toUpper())},
                       {QStringLiteral("DOB"), in.dateOfBirth.isValid() ? QVariant(in.dateOfBirth.startOfDay()) : QVariant()},
                       {QStringLiteral("DOJ"), in.receiptDate.startOfDay()},
                       {QStringLiteral("Caste"), boxText(in.caste)},
                       {QStringLiteral("Community"), boxText(in.community)},
                       {QStringLiteral("Religion"), boxText(in.religion)},
                       {QStringLiteral("Nationality"), boxText(in.nationality)},
                       {QStringLiteral("LastStudied"), boxText(in.lastStudied)},
                       {QStringLiteral("LastSchool"), boxText(in.lastSchool)},
                       {QStringLiteral("Percentage"), percentage.toVariant()},
                       {QStringLiteral("yearName"), boxText(in.levels[0])},
                       {QStringLiteral("Semester"), boxText(in.levels[1])},
                       {QStringLiteral("Department"), boxText(in.levels[2])},
                       {QStringLiteral("Class"), boxText(in.levels[3])},
                       {QStringLiteral("Section"), boxText(in.levels[4])},
                       {QStringLiteral("StudyYearid"), studyYearId},
                       {QStringLiteral("TranRefno"), saved.tranRefno},
                       {QStringLiteral("Edit"), QStringLiteral("N")},
                       {QStringLiteral("Userid"), userId}});
        // A zero fee posts nothing. The pair carries the application number in studentNo and the
        // receipt number in tranno; these are equal unless a book supplied the receipt number.
        if (saved.fee > Money()) {
            school::JournalPair pair;
            pair.kind = school::JournalKind::ApplicationFee;
            pair.tranRefno = saved.tranRefno;
            pair.tranno = saved.receiptNo;
            pair.tranDate = in.receiptDate.startOfDay();
            pair.studentNo = appNo;
            pair.amount = saved.fee;
            journal.post(pair);
        }
        // Runs for free applications too, and inside the transaction, so that a failed check still
        // stops the save.
        journal.checkBalanced();
    });
    return saved;
}

// The studentNo field carries the applicant's name here, not a number.
PrintRequest applicationPrintRequest(const QString& tranRefno, const QDate& date, const QString& name, int studyYearId)
{
    PrintRequest r;
    r.tranRefno = tranRefno;
    r.tranDate = date;
    r.studentNo = name;
    r.studyYearId = studyYearId;
    r.entryType = school::printType(school::ReceiptKind::Application);
    return r;
}

// The year comes from the stored application, not from the session, so an application of an
// earlier year is reprinted under its own year. An unknown number gives no request.
std::optional<PrintRequest> applicationReprintRequest(const QString& applicationNo)
{
    QSqlQuery q = runQuery(QStringLiteral("select TranRefno, DateOfJoin, StudentName, Studyyearid "
                                          "from StudentApplication where ApplicationNo = ?"),
                           {applicationNo});
    if (!nextRow(q))
        return std::nullopt;
    return applicationPrintRequest(q.value(0).toString(), q.value(1).toDate(), q.value(2).toString(), q.value(3).toInt());
}

} // namespace vx::students
