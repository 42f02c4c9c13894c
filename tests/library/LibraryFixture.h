#pragma once
// A small library: year 3 with classes IX (41) and X (42); student 7 ASHA in IX and student 8
// BALU in X; staff 7 RAVI (the same number as ASHA). Title 1 ALGEBRA (author, category) with
// copies 1100 and 1101, title 2 POEMS (no author, no category) with copy 2100. No rule rows;
// counters Tranrefno 20, BookIssueNo 40, BookRecpNo 60.
#include "core/Globals.h"
#include "installer/ProcTestSupport.h"
#include "library/LoanService.h"
#include "school/SessionContext.h"
#include "shell/ShellTestSupport.h"
#include "ui/KeyInput.h"
#include "ui/Messages.h"

#include <QLineEdit>

namespace vx::test {

class LibraryFixture : public ::testing::Test {
protected:
    TestDatabase tdb;

    void SetUp() override
    {
        exec(QStringLiteral("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate) values "
                            "(3, '2024-25', '2024-04-01', '2025-03-31')"));
        addLevelEntry(41, 4, QStringLiteral("IX"));
        addLevelEntry(42, 4, QStringLiteral("X"));
        addStudent(7, 7, QStringLiteral("ASHA"), 3, 41);
        addStudent(8, 8, QStringLiteral("BALU"), 3, 42);
        exec(QStringLiteral("insert into StaffDetail (Staffid, StaffName) values (7, 'RAVI')"));
        exec(QStringLiteral("insert into AuthorMaster (AuthorName) values ('EULER')"));
        exec(QStringLiteral("insert into CategoryMaster (CategoryName) values ('MATHS')"));
        exec(QStringLiteral("insert into BookMaster (BookID, BookName, AuthorID, Categoryid, BookType) values "
                            "(1, 'ALGEBRA', (select max(AuthorID) from AuthorMaster), "
                            "(select max(CategoryID) from CategoryMaster), 'I'), (2, 'POEMS', null, null, 'I')"));
        exec(QStringLiteral("insert into BookStock (BookID, BookNo, BookCost, Status) values "
                            "(1, '1100', 100, 'I'), (1, '1101', 100, 'I'), (2, '2100', 50, null)"));
        setSetting(QStringLiteral("Tranrefno"), QStringLiteral("20"));
        setSetting(QStringLiteral("BookIssueNo"), QStringLiteral("40"));
        setSetting(QStringLiteral("BookRecpNo"), QStringLiteral("60"));
    }

    static school::SessionContext context()
    {
        school::SessionContext c;
        c.userId = 7;
        c.studyYearId = 3;
        c.yearFrom = QDate(2024, 4, 1);
        c.yearTo = QDate(2025, 3, 31);
        return c;
    }

    static library::CopyKey copy(qint64 bookId, const QString& bookNo) { return {bookId, bookNo}; }

    static qint64 issue(library::BorrowerKind kind, const QString& borrower, const QList<library::CopyKey>& copies,
                        const QDate& day = QDate(2024, 7, 1))
    {
        return library::saveIssue(gConn(), context(), {kind, borrower, day, copies});
    }

    static library::SavedReturn giveBack(const QList<library::ReturnCopy>& copies, const QDate& day)
    {
        return library::saveReturn(gConn(), context(), {day, copies});
    }

    // The refusal of a save, empty when it went through.
    static QString refusalOf(const std::function<void()>& save)
    {
        try {
            save();
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }

    // "IssueNo|BookId|BookNo" of every open loan, by the shared rule.
    static QStringList openLoans()
    {
        return rows(QStringLiteral("select d.IssueNo, d.BookId, d.BookNo from BookIssueDet d where ")
                        + library::openLoan(QStringLiteral("d")) + QStringLiteral(" order by 1, 2, 3"));
    }

    static QString status(qint64 bookId, const QString& bookNo)
    {
        return one(QStringLiteral("select coalesce(Status, 'I') from BookStock where BookID = ? and BookNo = ?"),
                   {bookId, bookNo});
    }

    // The windows' session: messages recorded, year 3, user 7.
    static void startWindowSession()
    {
        shelltest::resetProgramState();
        MessageService::instance().setScripted(true);
        gUserId = QStringLiteral("7");
        gStudyYearId = QStringLiteral("3");
        gYearFromDate = QDate(2024, 4, 1);
        gYearToDate = QDate(2025, 3, 31);
    }

    // Types text into the box by keys and presses Enter there.
    static void enterIn(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->clear();
        typeText(text);
        pressKey(Qt::Key_Return);
    }

    static QString shown() { return MessageService::instance().shown().join(QLatin1Char('/')); }

    // References whose live debits and credits differ.
    static QStringList unbalanced()
    {
        return rows(QStringLiteral(
            "select TranRefno from AccTran where coalesce(Cancel, '') <> 'Y' group by TranRefno "
            "having coalesce(sum(Amount) filter (where Trantype = 'D'), 0) "
            "<> coalesce(sum(Amount) filter (where Trantype = 'C'), 0)"));
    }
};

} // namespace vx::test
