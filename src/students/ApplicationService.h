#pragma once
// Admission applications and their fee receipt: numbering, the application row, the journal
// pair of a paid fee and the receipt's print request. No widgets.
#include "core/Money.h"
#include "output/PrintRequest.h"
#include "students/PlacementService.h"

#include <QDate>
#include <QString>

namespace vx::students {

struct ApplicationInput {
    QDate receiptDate;
    QString feeText;
    QString studentName;
    QString address1, address2, address3, city, state, pincode;
    QString fatherName, occupation, contactNo1, contactNo2;
    QString sex; // the combo's text: "MALE", "FEMALE" or empty
    QDate dateOfBirth;
    QString caste, community, religion, nationality, lastStudied, lastSchool;
    QString percentageText;
    LevelNames levels; // empty for levels not shown
};

// The typed fee: empty is 0; a negative number is refused ("Application Fees should not be
// Negative"), anything but a plain amount "Invalid Amount".
Money applicationFee(const QString& text);

// Receipt books: the setting MultiFeesBills is "Y".
bool billBookMode();

// The numbers the next save would take (only a proposal): application number, receipt number
// and the book that numbers it (0 for the counter).
struct ApplicationNumbers {
    QString applicationNo;
    qint64 receiptNo = 0;
    int bookId = 0;
};
ApplicationNumbers previewApplicationNumbers(bool bookMode, int studyYearId);

struct SavedApplication {
    QString applicationNo;
    qint64 receiptNo = 0;
    int feesBillsId = 0;
    QString tranRefno;
    Money fee;
};

// Saves in one transaction of the main connection: the reference drawn from Tranrefno
// (receipts/ReceiptWrite.h), the application number drawn from ApplicationNo (again while the
// number is held by an application), the receipt number from the application fee's book of the
// year (bill-book mode with such a book and a fee above 0: its FeesBillNo advanced) or else the
// application number, the row through sp_InsertStudentApplication and, for a fee above 0, the journal pair CASH /
// APPFEES (school/Posting.h). A refusal changes nothing, counters included; a text longer than
// its field is refused before the transaction ("Father Name can hold at most 50 characters").
SavedApplication saveApplication(const ApplicationInput& input, bool bookMode, int studyYearId, int userId);

// The receipt's print request ("AF", the applicant's name in the student-number line).
PrintRequest applicationPrintRequest(const QString& tranRefno, const QDate& date, const QString& name, int studyYearId);
// The request of a saved application, with its own date; nullopt when it is gone.
std::optional<PrintRequest> applicationReprintRequest(const QString& applicationNo);

} // namespace vx::students
