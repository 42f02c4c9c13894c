#pragma once
// The fee report school with one receipt of every kind in June 2024: a school fee with fine and
// discount under a text receipt number, an arrear, bus, hostel, activity, an other fee of a
// student and one of an outside payer, an advance, an application and a certificate; a cancelled
// receipt and a cancelled certificate; a school fee of the year before; a student with no
// placement in the working year. Books 1 "Main" and 2 "O'Neil book".
#include "feereports/FeeReportFixture.h"

namespace vx::test {

class TxnFixture : public FeeReportFixture {
protected:
    void SetUp() override
    {
        FeeReportFixture::SetUp();
        gAllowApplicationFee = true;
        student(1001, QStringLiteral("Asha"), 41, 51);
        student(1002, QStringLiteral("Ravi"), 42, 52);
        student(1003, QStringLiteral("Meena"), 41, 51, 2); // placed only the year before
        place(1001, QStringLiteral("Asha"), 41, 51, 2);
        sql("insert into FeesBills (FeesBillsID, FeesBillsName) values (1, 'Main'), (2, 'O''Neil book')");
        sql("insert into OtherFeesMaster (OtherFeesID, OtherFeesName) values (1, 'Uniform')");
        // school fees: a text receipt number with fine and discount, another book, cancelled, last year
        schoolFee(1001, "A12", 1, 1, 1, "1000", "20", "50", "2024-06-03", "T1");
        schoolFee(1002, "7", 2, 2, 2, "500", "0", "0", "2024-06-04", "T2");
        schoolFee(1001, "8", 1, 1, 1, "300", "0", "0", "2024-06-04", "T3", "Y");
        schoolFee(1001, "9", 1, 1, 1, "5", "0", "0", "2024-06-03", "T12", "N", 2);
        schoolFee(1003, "10", 1, 1, 1, "70", "0", "0", "2024-06-03", "T13");
        sql("insert into FeesArrearDetail (StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, Classid, Sectionid, "
            "Studyyearid) values (1001, 900, 1, 1, 400, 41, 51, 3)");
        sql("insert into FeesArrearCollection (StudentNo, FeesRefno, TranRefno, Tranno, TranDate, FeesAmount, "
            "FineAmount, Discount, FeesBillsid, Studyyearid, Cancel) values "
            "(1001, 900, 'T4', '9', '2024-06-05', 200, 10, 0, 1, 3, 'N')");
        sql("insert into BusFeesCollection (BusFeesid, TranRefNo, StudentNo, BusTranno, BusTrandate, FeesAmount, "
            "FineAmount, Discount, FeesBillsid, Studyyearid, Cancel) values "
            "(501, 'T5', 1002, 10, '2024-06-06', 801, 0, 0, 1, 3, 'N')");
        sql("insert into HostelFeesCollection (HostelFeesid, TranRefNo, StudentNo, HostelTranno, HostelTrandate, "
            "FeesAmount, FineAmount, Discount, FeesBillsid, Studyyearid, Cancel) values "
            "(601, 'T6', 1001, 11, '2024-06-06', 3000, 0, 0, 2, 3, 'N')");
        sql("insert into ActivityFeesCollection (ActivityFeesPeriodID, TranRefNo, StudentNo, ActivityTranno, "
            "ActivityTrandate, FeesAmount, FineAmount, Discount, FeesBillsid, Studyyearid, Cancel) values "
            "(701, 'T7', 1002, 12, '2024-06-07', 250, 0, 0, 0, 3, 'N')");
        sql("insert into OtherFeesCollection (TranRefNo, StudentNo, OtherFeesid, OtherFeesDet, Tranno, Trandate, "
            "FeesAmount, FeesBillsid, Studyyearid, Cancel) values "
            "('T8', null, 1, 'Visitor', 13, '2024-06-08', 150, 1, 3, 'N'), "
            "('T14', 1001, 1, '', 14, '2024-06-08', 60, 1, 3, 'N')");
        sql("insert into AdvanceFeesDetail (TranRefNo, StudentNo, Tranno, Trandate, FeesAmount, Studyyearid, Cancel) "
            "values ('T9', 1002, 15, '2024-06-09', 400, 3, 'N')");
        sql("insert into StudentApplication (ApplicationNo, RecpNo, FeesBillsid, StudentName, DateOfJoin, ClassID, "
            "SectionID, Studyyearid, TranRefno, ApplicationFee, Cancel) values "
            "('1001', 16, 1, 'Kiran', '2024-06-02', 41, 51, 3, 'T10', 100, 'N')");
        // the certificate's receipt in June, its relieving date in July; a cancelled one
        sql("insert into StudentRelieve (StudentNo, DOR, RecpDate, Relieved, RecpNo, FeesBillsid, TCFee, OtherFee, "
            "Tranrefno, StudyYearid) values "
            "(1001, '2024-07-20', '2024-06-10', 'Y', 17, 1, 50, 25, 'T11', 3), "
            "(1002, '2024-06-20', '2024-06-10', 'N', 18, 1, 40, 0, 'T15', 3)");
        setSetting(QStringLiteral("TCFEENAME"), QStringLiteral("TC FEE"));
    }

    static void schoolFee(qint64 no, const char* tranno, int book, int fee, int term, const char* amount,
                          const char* fine, const char* discount, const char* date, const char* ref,
                          const char* cancel = "N", int year = kWorkYear)
    {
        runQuery(QStringLiteral("insert into StudentFeesCollection (StudentNo, FeesRefno, FeesID, FeesTermID, TranRefno, "
                                "Tranno, TranDate, FeesAmount, FineAmount, Discount, FeesBillsid, Studyyearid, Cancel) "
                                "values (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 {no, fee, term, QLatin1String(ref), QLatin1String(tranno), QDate::fromString(QLatin1String(date), Qt::ISODate),
                  QLatin1String(amount), QLatin1String(fine), QLatin1String(discount), book, year, QLatin1String(cancel)});
    }
};

} // namespace vx::test
