#pragma once
// The dues school of the receipt tests (year 3, Tuition Fees on account TUI and Lab Fees on LAB,
// terms I and II) with classes IX and X, sections A and B, three students placed in X and the
// signed-in session of year 3; print requests go to a private folder.
#include "../receipts/PrintFolders.h"
#include "../receipts/ReceiptFixture.h"
#include "core/Globals.h"
#include "ui/Messages.h"

#include <array>

namespace vx::test {

inline constexpr qint64 kBalu = 1002;
inline constexpr qint64 kChitra = 1003;

// The session globals the windows read: year 3, user 7, the date and delete rights, the class
// and section levels in use; put back when the object goes.
class SessionGlobals {
public:
    SessionGlobals()
    {
        m_year = gStudyYearId;
        m_user = gUserId;
        m_netSave = gNetSave;
        m_delete = gCanDelete;
        m_dateRight = gCanLockDates;
        m_from = gYearFromDate;
        m_to = gYearToDate;
        m_otherFees = gOtherFeesIdList;
        for (int i = 0; i < 5; ++i) {
            m_levels[i] = *flags()[i];
            *flags()[i] = i >= 3;
        }
        gStudyYearId = QString::number(kDuesYear);
        gUserId = QStringLiteral("7");
        gNetSave = false;
        gCanDelete = true;
        gCanLockDates = true;
        gYearFromDate = QDate(2024, 4, 1);
        gYearToDate = QDate(2025, 3, 31);
        gOtherFeesIdList.clear();
        MessageService::instance().reset();
        MessageService::instance().setScripted(true);
    }
    ~SessionGlobals()
    {
        for (int i = 0; i < 5; ++i)
            *flags()[i] = m_levels[i];
        gStudyYearId = m_year;
        gUserId = m_user;
        gNetSave = m_netSave;
        gCanDelete = m_delete;
        gCanLockDates = m_dateRight;
        gYearFromDate = m_from;
        gYearToDate = m_to;
        gOtherFeesIdList = m_otherFees;
    }
    SessionGlobals(const SessionGlobals&) = delete;
    SessionGlobals& operator=(const SessionGlobals&) = delete;

private:
    static std::array<bool*, 5> flags()
    {
        return {&gShowYear, &gShowSemester, &gShowDepartment, &gShowClass, &gShowSection};
    }
    bool m_levels[5] = {};
    QString m_year, m_user, m_otherFees;
    bool m_netSave = false, m_delete = false, m_dateRight = false;
    QDate m_from, m_to;
};

class FeeAdjustFixture : public ReceiptFixture {
protected:
    PrivateFolders folders;
    SessionGlobals session;

    void SetUp() override
    {
        ReceiptFixture::SetUp();
        addLevelEntry(41, 4, QStringLiteral("IX"));
        addLevelEntry(42, 4, QStringLiteral("X"));
        addLevelEntry(51, 5, QStringLiteral("A"));
        addLevelEntry(52, 5, QStringLiteral("B"));
        exec(QStringLiteral("update StudentEduDet set ClassID = 42, SectionID = 51 where StudentNo = ?"), {kDuesStudent});
        addStudent(kBalu, 12, QStringLiteral("BALU"), kDuesYear, 42, 51);
        addStudent(kChitra, 13, QStringLiteral("CHITRA"), kDuesYear, 42, 52);
        exec(QStringLiteral("insert into FeesTermSetting (FeesTermid, EntryDate, LastDate, Studyyearid) values "
                            "('1', '2024-06-01', '2024-06-30', 3), ('2', '2024-10-01', '2024-10-31', 3)"));
        setSetting(QStringLiteral("FeesRefno"), QStringLiteral("100"));
    }

    static QStringList shown() { return MessageService::instance().shown(); }

    // A fee row of a student in year 3.
    static void due(int refno, qint64 student, int fee, int term, const QString& amount)
    {
        feeRow(refno, fee, term, amount, QVariant(), QVariant(), kDuesYear, student);
    }
};

} // namespace vx::test
