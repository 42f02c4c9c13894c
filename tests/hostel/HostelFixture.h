#pragma once
// The receipt school of the collection tests with a hostel of two years: room 7 (account
// HOS7) has June and July periods of 3000.00 in year 3 (601, 602) and of 2000.00 in year 2
// (611, 612). Student 1001 is placed in year 3; stays and payments are added per test.
#include "receipts/ReceiptFixture.h"
#include "core/Globals.h"
#include "shell/ShellTestSupport.h"
#include "ui/Messages.h"

namespace vx::test {

class HostelFixture : public ReceiptFixture {
protected:
    void SetUp() override
    {
        shelltest::resetProgramState();
        ReceiptFixture::SetUp();
        exec(QStringLiteral("update HostelRooms set RoomNo = 'R7', RoomName = 'Rose', Members = 4, RoomAmount = 3000 "
                            "where Roomid = 7"));
        exec(QStringLiteral("insert into HostelFeesPeriod (Roomid, HostelFeesid, HostelFeesName, EntryDate, LastDate, "
                            "FeesAmount, Studyyearid) values "
                            "(7, 611, 'Old June', '2023-06-01', '2023-06-20', 2000.00, 2), "
                            "(7, 612, 'Old July', '2023-07-01', '2023-07-20', 2000.00, 2)"));
        setSetting(QStringLiteral("HostelRecpNo"), QStringLiteral("41"));
        gUserId = QStringLiteral("7");
        gStudyYearId = QStringLiteral("3");
        gYearFromDate = QDate(2024, 4, 1);
        gYearToDate = QDate(2025, 3, 31);
        gCanLockDates = true;
        gAllowBusFees = gAllowHostelFees = gAllowActivityFees = true;
    }

    void TearDown() override { shelltest::resetProgramState(); }

    // A stay of the student in room 7 (year 3 unless given).
    static void stay(const QString& joined, const QVariant& left = QVariant(), int year = kDuesYear,
                     qint64 student = kDuesStudent, const QString& relieved = QString())
    {
        exec(QStringLiteral("insert into HostelComers (Roomid, StudentNo, DOJ, DOR, Relieved, Studyyearid) "
                            "values (7, ?, ?, ?, ?, ?)"),
             {QString::number(student), joined, left, relieved.isEmpty() ? QVariant() : QVariant(relieved), year});
    }

    static void paid(int period, const QString& amount, int year = kDuesYear, const QString& cancel = QStringLiteral("N"),
                     qint64 student = kDuesStudent, const QString& date = QStringLiteral("2024-06-10"))
    {
        exec(QStringLiteral("insert into HostelFeesCollection (HostelFeesid, StudentNo, HostelTranno, HostelTrandate, "
                            "FeesAmount, Discount, Studyyearid, Cancel) values (?, ?, 9, ?, ?, 0, ?, ?)"),
             {period, student, date, amount, year, cancel});
    }

    static QString shown() { return MessageService::instance().shown().join(QLatin1Char('/')); }
};

} // namespace vx::test
