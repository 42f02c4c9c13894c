/*
 * Holds the rules of lending in two forms: SQL fragments that other queries embed, and
 * calculations on a borrower's loan rule. The fragments take the table alias of the surrounding
 * query, so they work wherever that alias names the right table. For limits and fines, ruleOf
 * reads the rule first, and loanLimit and lateFine then work on it without the database.
 */
#include "library/LoanRules.h"

#include "db/QueryRows.h"
#include "db/Sql.h"

#include <algorithm>
#include <limits>

namespace vx::library {

namespace {

QString dotted(const QString& alias)
{
    return alias.isEmpty() ? QString() : alias + QLatin1Char('.');
}

// Keeps a null apart from a stored 0, which a plain toInt() would merge.
std::optional<int> intOrNone(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

} // namespace

QString borrowerCode(BorrowerKind kind)
{
    return kind == BorrowerKind::Staff ? QStringLiteral("F") : QStringLiteral("S");
}

BorrowerKind borrowerKindOf(const QString& code)
{
    return code.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0 ? BorrowerKind::Staff : BorrowerKind::Student;
}

QString openLoan(const QString& detAlias)
{
    const QString d = dotted(detAlias);
    // The receipt must match in issue, copy number and title, so returning one copy of an issue
    // leaves its other copies open.
    return QStringLiteral("not exists (select 1 from BookReceipt br where br.BookIssueNo = %1IssueNo "
                          "and br.BookNo = %1BookNo and br.BookId = %1BookId)")
        .arg(d);
}

QString borrowerName(const QString& issueAlias)
{
    const QString i = dotted(issueAlias);
    // the number is looked up by its index; the text comparison keeps only the row whose number
    // reads exactly as IDNo
    const QString number = QStringLiteral("case when %1IDNo ~ '^[0-9]{1,10}$' then cast(%1IDNo as bigint) end").arg(i);
    return QStringLiteral("(case when %1StaffStudent = 'F' then (select sn.StaffName from StaffDetail sn "
                          "where sn.Staffid = %2 and cast(sn.Staffid as citext) = %1IDNo limit 1) else (select "
                          "sn.StudentName from StudentDetail sn where sn.StudentNo = %2 "
                          "and cast(sn.StudentNo as citext) = %1IDNo limit 1) end)")
        .arg(i, number);
}

QString borrowerIssues(const QString& issueAlias)
{
    const QString i = dotted(issueAlias);
    // Takes two values, the kind's code and then the number as text. A null kind counts as a
    // student.
    return QStringLiteral("coalesce(%1StaffStudent, 'S') = ? and %1IDNo = ?").arg(i);
}

LoanRule ruleOf(QSqlDatabase db, BorrowerKind kind, qint64 borrowerNo, int studyYearId)
{
    // Staff use the row without a class. A student's row is found through the class held in the
    // given study year; with no class there, no row matches.
    QSqlQuery q = kind == BorrowerKind::Staff
        ? execQuery(db, QStringLiteral("select StaffBooks, StaffDays, FinePerDay from LibraryCond "
                                       "where Classid is null limit 1"))
        : execQuery(db, QStringLiteral("select c.StudentBooks, c.StudentDays, c.FinePerDay from LibraryCond c "
                                       "where c.Classid = (select e.ClassID from StudentEduDet e where e.StudentNo = ? "
                                       "and e.Studyyearid = ? order by e.ctid limit 1) limit 1"),
                    {borrowerNo, studyYearId});
    // Without a row, found stays false, which callers treat differently from a row with empty
    // fields.
    LoanRule rule;
    if (!nextRow(q))
        return rule;
    rule.found = true;
    rule.books = intOrNone(q.value(0));
    rule.days = intOrNone(q.value(1));
    if (!q.value(2).isNull())
        rule.finePerDay = Money::fromVariant(q.value(2));
    return rule;
}

int loanLimit(const LoanRule& rule)
{
    // No rule at all allows 10 books; a rule whose number is null allows none.
    return rule.found ? rule.books.value_or(0) : 10;
}

int lateDays(const QDate& issueDate, const QDate& receiptDate, int allowedDays)
{
    if (!issueDate.isValid() || !receiptDate.isValid())
        return 0;
    // One day beyond the allowed ones is still free. With 7 days allowed, a book issued on the 1st
    // is 0 days late on the 9th and 1 day late on the 10th. Early returns give 0, not a negative
    // number.
    return std::max<qint64>(0, issueDate.daysTo(receiptDate) - allowedDays - 1);
}

Money lateFine(const LoanRule& rule, const QDate& issueDate, const QDate& receiptDate)
{
    // No rule, or a rule without a daily fine, costs nothing.
    if (!rule.found || !rule.finePerDay)
        return Money();
    // Whole cents avoid rounding: a rate of 200 cents for 3 late days gives 600. A null number of
    // days counts as 0 allowed.
    const qint64 rate = rule.finePerDay->cents();
    qint64 cents = 0;
    // beyond what a fine can be, it stays there and is refused when confirmed
    if (__builtin_mul_overflow(rate, qint64(lateDays(issueDate, receiptDate, rule.days.value_or(0))), &cents))
        cents = rate < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return Money::fromCents(cents);
}

} // namespace vx::library
