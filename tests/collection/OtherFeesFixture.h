#pragma once
// A small school for the other-fee receipt tests: year 3, a class level in use with classes IX
// and X, three students (one inactive in year 3), two other-fee heads; the user's work folder
// and the program folder are private and the print program is recorded, not started.
#include "core/Globals.h"
#include "installer/ProcTestSupport.h"
#include "../receipts/PrintFolders.h"
#include "ui/Messages.h"

#include <array>


namespace vx::test {

inline constexpr int kOtherYear = 3;

class OtherFeesFixture : public ::testing::Test {
protected:
    TestDatabase tdb;
    PrivateFolders folders;
    bool m_levels[5] = {};
    QString m_year, m_user;
    bool m_netSave = false;
    bool m_dateRight = false;
    QDate m_from, m_to;

    static std::array<bool*, 5> levelFlags()
    {
        return {&gShowYear, &gShowSemester, &gShowDepartment, &gShowClass, &gShowSection};
    }

    void SetUp() override
    {
        // the class level alone is in use
        for (int i = 0; i < 5; ++i) {
            m_levels[i] = *levelFlags()[i];
            *levelFlags()[i] = i == 3;
        }
        m_year = gStudyYearId;
        m_user = gUserId;
        m_netSave = gNetSave;
        m_dateRight = gCanLockDates;
        m_from = gYearFromDate;
        m_to = gYearToDate;
        gStudyYearId = QString::number(kOtherYear);
        gCanLockDates = true;
        gYearFromDate = QDate(2024, 4, 1);
        gYearToDate = QDate(2025, 3, 31);
        gUserId = QStringLiteral("7");
        gNetSave = false;
        MessageService::instance().reset();
        MessageService::instance().setScripted(true);

        exec(QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate) values "
                            "(3, '2024-25', '2024-04-01', '2025-03-31')"));
        addLevelEntry(41, 4, QStringLiteral("IX"));
        addLevelEntry(42, 4, QStringLiteral("X"));
        addStudent(1001, 1, QStringLiteral("Ravi"), kOtherYear, 42);
        addStudent(1002, 2, QStringLiteral("Rani"), kOtherYear, 41);
        addStudent(1003, 3, QStringLiteral("Raghu"), kOtherYear, 42);
        exec(QStringLiteral("update StudentEduDet set Active = 'N' where StudentNo = 1003"));
        exec(QStringLiteral("insert into OtherFeesMaster (OtherFeesID, Acctid, OtherFeesName) values "
                            "(11, 'OF1', 'Hall Rent'), (12, 'OF2', 'Donation')"));
        setSetting(QStringLiteral("MultiFeesBills"), QStringLiteral("N"));
        setSetting(QStringLiteral("OtherRecpno"), QStringLiteral("40"));
        setSetting(QStringLiteral("Tranrefno"), QStringLiteral("500"));
    }

    void TearDown() override
    {
        for (int i = 0; i < 5; ++i)
            *levelFlags()[i] = m_levels[i];
        gStudyYearId = m_year;
        gUserId = m_user;
        gNetSave = m_netSave;
        gCanLockDates = m_dateRight;
        gYearFromDate = m_from;
        gYearToDate = m_to;
    }

    static QStringList shown() { return MessageService::instance().shown(); }
};

} // namespace vx::test
