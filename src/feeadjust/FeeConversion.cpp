#include "feeadjust/FeeConversion.h"

#include "db/Rights.h"
#include "collection/DuesRule.h"
#include "collection/ReceiptWrite.h"
#include "core/TypedNumber.h"
#include "db/Levels.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "feeadjust/FeeNames.h"
#include "school/ReceiptSources.h"
#include "school/RowFragments.h"
#include "school/Posting.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <algorithm>

namespace vx::feeadjust {

using namespace vx::collection;

namespace {

// The search's placement rows, fee rows, heads and terms, with its filters; values appended.
QString searchFromWhere(const ConversionSearch& search, int studyYearId, QVariantList& values)
{
    QString sql = QStringLiteral(
        " from StudentEduDet as s join StudentDetail as sd on s.StudentNo = sd.StudentNo "
        " and coalesce(s.Active, '') <> 'N' and s.StudyYearid = ? "
        "join StudentFeesDetail as f on s.StudentNo = f.StudentNo and f.StudyYearid = s.StudyYearid "
        "join FeesMaster as fm on f.FeesID = fm.FeesID join FeesTermMaster as ft on ft.FeesTermID = f.FeesTermID "
        "where true");
    values << studyYearId;
    if (search.studentNo != 0) {
        sql += QStringLiteral(" and s.StudentNo = ?");
        values << search.studentNo;
    }
    if (hasText(search.feesName)) {
        sql += QStringLiteral(" and f.FeesID = ") + feeIdByNameSql();
        values << search.feesName;
    }
    if (hasText(search.termName)) {
        sql += QStringLiteral(" and f.FeesTermID = ") + termIdByNameSql();
        values << search.termName;
    }
    if (hasText(search.className)) {
        sql += QStringLiteral(" and s.ClassID = ") + levelIdByNameSql(LevelClass);
        values << search.className;
    }
    if (hasText(search.sectionName)) {
        sql += QStringLiteral(" and s.SectionID = ") + levelIdByNameSql(LevelSection);
        values << search.sectionName;
    }
    return sql;
}

const QString kSearchOrder = QStringLiteral(
    " order by s.ClassID nulls first, s.SectionID nulls first, s.StudentName, f.EntryDate nulls first, "
    "f.LastDate nulls first, f.FeesRefno");

// The state of each listed fee row of the year, by number: the live lines are its student's
// payments of the year under its number.
QList<FeeRowState> readStates(QSqlDatabase db, const QList<qint64>& refnos, int studyYearId)
{
    QList<FeeRowState> out;
    if (refnos.isEmpty())
        return out;
    QSqlQuery q = execQuery(db,
        QStringLiteral("select d.FeesRefno, cast(coalesce(d.FeesAmount, 0) as text), cast(coalesce(d.ConAmount, 0) as text), "
                       "cast(coalesce(d.ExcAmount, 0) as text), cast(coalesce(sum(c.FeesAmount), 0) as text), count(c.FeesRefno) "
                       "from StudentFeesDetail as d left join StudentFeesCollection as c on c.FeesRefno = d.FeesRefno "
                       "and c.StudentNo = d.StudentNo and c.Studyyearid = d.Studyyearid and ") + school::liveRow("c") + QStringLiteral(" "
                       "where d.FeesRefno = any(cast(? as int[])) and d.Studyyearid = ? "
                       "group by d.FeesRefno, d.StudentNo, d.FeesAmount, d.ConAmount, d.ExcAmount "
                       "order by d.FeesRefno, d.StudentNo, d.FeesAmount"),
        {idArray(refnos), studyYearId});
    while (nextRow(q)) {
        FeeRowState s;
        s.feesRefno = q.value(0).toLongLong();
        s.feesAmount = Money::fromVariant(q.value(1));
        s.conAmount = Money::fromVariant(q.value(2));
        s.excAmount = Money::fromVariant(q.value(3));
        s.paid = Money::fromVariant(q.value(4));
        s.lines = q.value(5).toInt();
        out << s;
    }
    return out;
}

Money paidOf(const ConvertedRow& row)
{
    Money paid;
    for (const PaidLine& l : row.lines)
        paid += l.amount;
    return paid;
}

Money nonNegative(Money m)
{
    return m < Money() ? Money() : m;
}

// What a converted fee row still has open after the conversion: its lines keep at most the new amount.
Money convertedOpen(const ConvertedRow& row, Money newAmount)
{
    return nonNegative(newAmount - row.state.conAmount - row.state.excAmount - std::min(paidOf(row), newAmount));
}

} // namespace

BoundSql conversionSearchStatement(const ConversionSearch& search, int studyYearId)
{
    BoundSql q;
    q.sql = QStringLiteral(
        "select f.FeesRefno as \"#key\", s.StudentNo as \"#StudentNo\", 0 as \"SNo\", s.StudentNo as \"StudentNo\", "
        " s.StudentName as \"StudentName\", f.FeesRefno as \"FeesRefno\", fm.FeesName as \"FeesName\", "
        " ft.FeesTermName as \"FeesTermName\", to_char(f.EntryDate, 'DD/MM/YYYY') as \"Entry Date\", "
        " to_char(f.LastDate, 'DD/MM/YYYY') as \"Last Date\", coalesce(f.FeesAmount, 0) as \"FeesAmount\", "
        " (select sum(c.FeesAmount + coalesce(c.Discount, 0)) from StudentFeesCollection as c "
        "  where c.FeesRefno = f.FeesRefno and c.StudentNo = f.StudentNo and c.Studyyearid = f.Studyyearid "
        "  and ") + school::liveRow("c") + QStringLiteral(") as \"Paid\"");
    q.sql += searchFromWhere(search, studyYearId, q.values) + kSearchOrder;
    return q;
}

Money conversionAmount(const QString& typed)
{
    const std::optional<Money> m = parseTypedMoney(typed);
    if (!m)
        throw DbError(QStringLiteral("Invalid Amount"));
    return *m;
}

QList<ExcessRow> excessRows(const QList<ConvertedRow>& rows, Money newAmount)
{
    QList<ExcessRow> out;
    for (const ConvertedRow& r : rows) {
        const Money paid = paidOf(r);
        if (paid > newAmount)
            out.append({r.state.feesRefno, r.studentNo, r.studentName, r.feesName, r.termName, paid, paid - newAmount});
    }
    return out;
}

ConversionProposal buildProposal(const QList<ConvertedRow>& rows, Money newAmount,
                                 const QList<ConversionTarget>& targets, const TargetLookup& lookup)
{
    ConversionProposal p;
    p.newAmount = newAmount;
    QHash<qint64, const ConvertedRow*> converted;
    for (const ConvertedRow& r : rows) {
        p.newAmounts.append({r.state.feesRefno, r.studentNo, r.studentName, r.feesName, r.termName, r.entryDate,
                             r.lastDate, r.state.feesAmount, newAmount});
        converted.insert(r.state.feesRefno, &r);
    }
    p.excess = excessRows(rows, newAmount);

    QHash<qint64, Money> openLeft;                 // per target fee row
    QHash<QPair<int, qint64>, Money> capLeft;      // per target and fee row
    for (const ConvertedRow& r : rows) {
        if (!(paidOf(r) > newAmount))
            continue;
        Money remainder = newAmount;
        for (const PaidLine& line : r.lines) {
            if (line.amount <= remainder) {
                remainder -= line.amount;
                continue;
            }
            const Money keeps = remainder;
            Money surplus = line.amount - remainder;
            remainder = Money();
            const int cut = int(p.cuts.size());
            p.cuts.append({r.state.feesRefno, r.studentNo, line, keeps});
            bool discountPlaced = !keeps.isZero() || line.discount.isZero();
            for (int k = 0; k < targets.size(); ++k) {
                const std::optional<TargetRow> target = lookup(r.studentNo, k);
                if (!target)
                    throw DbError(kInvalidFeesAdded);
                if (surplus.isZero())
                    continue;
                const qint64 refno = target->state.feesRefno;
                if (!openLeft.contains(refno)) {
                    const ConvertedRow* own = converted.value(refno);
                    openLeft.insert(refno, own ? convertedOpen(*own, newAmount) : nonNegative(target->open));
                }
                const QPair<int, qint64> capKey{k, refno};
                if (!capLeft.contains(capKey))
                    capLeft.insert(capKey, targets[k].cap);
                const Money give = std::min({surplus, openLeft[refno], capLeft[capKey]});
                if (give.isZero())
                    continue;
                NewLine n;
                n.cut = cut;
                n.feesRefno = refno;
                n.feesId = target->feesId;
                n.termId = target->termId;
                n.feesName = target->feesName;
                n.termName = target->termName;
                n.amount = give;
                if (!discountPlaced) {
                    n.discount = line.discount;
                    discountPlaced = true;
                }
                p.newLines.append(n);
                surplus -= give;
                openLeft[refno] -= give;
                capLeft[capKey] -= give;
            }
            if (!surplus.isZero())
                throw DbError(kSurplusNotAdjusted);
        }
    }
    return p;
}

QList<ConvertedRow> readConvertedRows(QSqlDatabase db, const CollectionContext& context, const ConversionSearch& search)
{
    QVariantList values;
    const QString sql =
        QStringLiteral("select f.FeesRefno, s.StudentNo, coalesce(s.StudentName, ''), f.FeesID, f.FeesTermID, "
                       " coalesce(fm.FeesName, ''), coalesce(ft.FeesTermName, ''), cast(f.EntryDate as date), "
                       " cast(f.LastDate as date), cast(coalesce(f.FeesAmount, 0) as text), "
                       " cast(coalesce(f.ConAmount, 0) as text), cast(coalesce(f.ExcAmount, 0) as text)")
        + searchFromWhere(search, context.studyYearId, values) + kSearchOrder;
    QList<ConvertedRow> rows;
    QHash<qint64, int> byRefno;
    QList<qint64> refnos, students;
    {
        QSqlQuery q = execQuery(db, sql, values);
        while (nextRow(q)) {
            ConvertedRow r;
            r.state.feesRefno = q.value(0).toLongLong();
            r.studentNo = q.value(1).toLongLong();
            r.studentName = q.value(2).toString();
            r.feesId = q.value(3).toLongLong();
            r.termId = q.value(4).toLongLong();
            r.feesName = q.value(5).toString();
            r.termName = q.value(6).toString();
            r.entryDate = q.value(7).toDate();
            r.lastDate = q.value(8).toDate();
            r.state.feesAmount = Money::fromVariant(q.value(9));
            r.state.conAmount = Money::fromVariant(q.value(10));
            r.state.excAmount = Money::fromVariant(q.value(11));
            byRefno.insert(r.state.feesRefno, int(rows.size()));
            refnos << r.state.feesRefno;
            students << r.studentNo;
            rows << r;
        }
    }
    if (rows.isEmpty())
        return rows;
    // oldest first: date, receipt number, reference
    QSqlQuery q = execQuery(db,
        QStringLiteral("select c.FeesRefno, c.StudentNo, coalesce(c.TranRefno, ''), coalesce(c.Tranno, ''), "
                       " cast(c.TranDate as date), c.FeesID, c.FeesTermID, cast(coalesce(c.FeesAmount, 0) as text), "
                       " cast(coalesce(c.FineAmount, 0) as text), cast(coalesce(c.Discount, 0) as text), "
                       " coalesce(c.FeesBillsid, 0) "
                       "from unnest(cast(? as int[]), cast(? as bigint[])) as k(refno, sno) "
                       "join StudentFeesCollection as c on c.FeesRefno = k.refno and c.StudentNo = k.sno "
                       "where c.Studyyearid = ? and ") + school::liveRow("c") + QStringLiteral(" "
                       "order by c.FeesRefno, c.TranDate, length(c.Tranno), c.Tranno, length(c.TranRefno), c.TranRefno"),
        {idArray(refnos), idArray(students), context.studyYearId});
    while (nextRow(q)) {
        const int i = byRefno.value(q.value(0).toLongLong(), -1);
        if (i < 0 || rows[i].studentNo != q.value(1).toLongLong())
            continue;
        PaidLine l;
        l.tranRefno = q.value(2).toString();
        l.tranno = q.value(3).toString();
        l.tranDate = q.value(4).toDate();
        l.feesId = q.value(5).toLongLong();
        l.termId = q.value(6).toLongLong();
        l.amount = Money::fromVariant(q.value(7));
        l.fine = Money::fromVariant(q.value(8));
        l.discount = Money::fromVariant(q.value(9));
        l.billsId = q.value(10).toLongLong();
        rows[i].lines << l;
    }
    for (ConvertedRow& r : rows) {
        r.state.paid = paidOf(r);
        r.state.lines = int(r.lines.size());
    }
    return rows;
}

ConversionProposal proposeConversion(QSqlDatabase db, const CollectionContext& context, const ConversionSearch& search,
                                     Money newAmount, const QList<ConversionTarget>& targets)
{
    ConversionProposal proposal;
    runInTransaction(db, [&] {
        execQuery(db, QStringLiteral("set transaction isolation level repeatable read, read only"));
        const QList<ConvertedRow> rows = readConvertedRows(db, context, search);
        // the students whose lines are cut, and their rows of each target
        QList<qint64> students;
        for (const ExcessRow& e : excessRows(rows, newAmount))
            if (!students.contains(e.studentNo))
                students << e.studentNo;
        QHash<QPair<qint64, int>, TargetRow> found;
        QHash<qint64, QHash<qint64, Money>> open; // student -> fee row -> balance
        if (!students.isEmpty()) {
            for (int k = 0; k < targets.size(); ++k) {
                QSqlQuery q = execQuery(db,
                    QStringLiteral("select d.StudentNo, d.FeesRefno, d.FeesID, d.FeesTermID, coalesce(fm.FeesName, ''), "
                                   " coalesce(ft.FeesTermName, ''), cast(coalesce(d.FeesAmount, 0) as text), "
                                   " cast(coalesce(d.ConAmount, 0) as text), cast(coalesce(d.ExcAmount, 0) as text) "
                                   "from StudentFeesDetail as d join FeesMaster as fm on fm.FeesID = d.FeesID "
                                   "join FeesTermMaster as ft on ft.FeesTermID = d.FeesTermID "
                                   "where d.StudentNo = any(cast(? as bigint[])) and d.FeesID = %1 and d.FeesTermID = %2 "
                                   "and d.Studyyearid = ? order by d.StudentNo, d.FeesRefno")
                        .arg(feeIdByNameSql(), termIdByNameSql()),
                    {idArray(students), targets[k].feesName, targets[k].termName, context.studyYearId});
                while (nextRow(q)) {
                    const QPair<qint64, int> key{q.value(0).toLongLong(), k};
                    if (found.contains(key))
                        continue;
                    TargetRow t;
                    t.state.feesRefno = q.value(1).toLongLong();
                    t.feesId = q.value(2).toLongLong();
                    t.termId = q.value(3).toLongLong();
                    t.feesName = q.value(4).toString();
                    t.termName = q.value(5).toString();
                    t.state.feesAmount = Money::fromVariant(q.value(6));
                    t.state.conAmount = Money::fromVariant(q.value(7));
                    t.state.excAmount = Money::fromVariant(q.value(8));
                    found.insert(key, t);
                }
            }
            const DuesRule dues(db, context);
            for (qint64 student : students) {
                QHash<qint64, Money>& balances = open[student];
                for (const OpenDue& d :
                     dues.openDues(student, DuesOptions::schoolFeesOnly(YearScope::WorkingYear, FeeFilter())))
                    balances.insert(d.refno, d.balance);
            }
        }
        const TargetLookup lookup = [&](qint64 student, int k) -> std::optional<TargetRow> {
            auto it = found.constFind({student, k});
            if (it == found.constEnd())
                return std::nullopt;
            TargetRow t = *it;
            t.open = open.value(student).value(t.state.feesRefno);
            return t;
        };
        proposal = buildProposal(rows, newAmount, targets, lookup);
        // the state of every fee row the proposal rests on, for the save to find again
        QList<qint64> refnos;
        for (const NewAmount& n : proposal.newAmounts)
            refnos << n.feesRefno;
        for (const NewLine& n : proposal.newLines)
            if (!refnos.contains(n.feesRefno))
                refnos << n.feesRefno;
        proposal.checked = readStates(db, refnos, context.studyYearId);
    });
    return proposal;
}

namespace {

[[noreturn]] void changed()
{
    throw DbError(kReceiptsChanged);
}

// The statement of a cut line, one for the lines that keep an amount and one for those
// cancelled; it finds its row by its stored values and changes exactly that row.
struct CutStatements {
    PreparedQuery line;

    CutStatements(QSqlDatabase db, bool cancel)
        : line(db, (QStringLiteral(
                       "update StudentFeesCollection set %1 where ctid = (select ctid from StudentFeesCollection "
                       "where TranRefno = ? and FeesRefno = ? and StudentNo = ? and FeesID = ? and FeesTermID = ? "
                       "and Tranno = ? and cast(TranDate as date) = ? and FeesAmount = ? and coalesce(FineAmount, 0) = ? "
                       "and coalesce(Discount, 0) = ? and Studyyearid = ? and ") + school::liveRow() + QStringLiteral(" "
                       "limit 1 for update) returning 1"))
                       .arg(cancel ? QStringLiteral("Cancel = 'Y'") : QStringLiteral("FeesAmount = ?")))
    {
    }
};

// Runs one of them and logs it; the query is left on its first returned row, else the save refuses.
QSqlQuery& runOne(QSqlDatabase db, PreparedQuery& statement, const QVariantList& values, bool log)
{
    QSqlQuery& q = statement.run(values);
    if (!nextRow(q))
        changed();
    if (log)
        logStatement(db, statement.sql(), values);
    return q;
}

int receiptNumber(const QString& tranno)
{
    bool numeric = false;
    const int n = tranno.trimmed().toInt(&numeric);
    if (!numeric)
        changed();
    return n;
}

} // namespace

void saveConversion(QSqlDatabase db, const CollectionContext& context, const ConversionProposal& proposal)
{
    requireDeleteRight(); // it cancels and rewrites posted receipt lines
    if (proposal.isEmpty())
        throw DbError(QStringLiteral("Nothing to save"));
    QList<qint64> students;
    for (const NewAmount& n : proposal.newAmounts)
        if (!students.contains(n.studentNo))
            students << n.studentNo;
    std::sort(students.begin(), students.end());
    QList<qint64> refnos;
    for (const FeeRowState& s : proposal.checked)
        refnos << s.feesRefno;
    const bool log = context.logStatements;
    // prepared on first use; released after the transaction ended either way
    PreparedQuery newAmount(db, QStringLiteral("update StudentFeesDetail set FeesAmount = ? where FeesRefno = ? "
                                               "and StudentNo = ? and Studyyearid = ?"));
    PreparedQuery accountOf(db, QStringLiteral("select Acctid from FeesMaster where FeesID = ? order by Acctid limit 1"));
    PreparedQuery bookOf(db, QStringLiteral("select FeesBillsid from FeesBillsGroup where Feesid = ? "
                                            "order by case when FeesType = 'S' then 0 else 1 end, FeesBillsid limit 1"));
    CutStatements keep(db, false), cancel(db, true);
    const school::ReceiptSource& schoolFee = school::receiptSource(school::ReceiptKind::SchoolFee);
    ProcedureBatch proc(db, QLatin1String(schoolFee.writer));

    school::Journal journal(db, context);

    runInTransaction(db, [&] {
        // the lock a receipt save takes on the students it pays for; the lines keep their receipts' references
        ReceiptStart start;
        start.students = students;
        start.payingStudents = false;
        start.drawReference = false;
        startReceipt(db, context, start);
        if (readStates(db, refnos, context.studyYearId) != proposal.checked)
            changed();

        for (const NewAmount& n : proposal.newAmounts) {
            const QVariantList values{n.newAmount.toVariant(), n.feesRefno, n.studentNo, context.studyYearId};
            newAmount.run(values);
            if (log)
                logStatement(db, newAmount.sql(), values);
        }

        QHash<qint64, QString> accounts; // fee head -> its account
        auto headAccount = [&](qint64 feesId) {
            auto it = accounts.constFind(feesId);
            if (it != accounts.constEnd())
                return *it;
            QSqlQuery& q = accountOf.run({feesId});
            const QString acct = nextRow(q) ? q.value(0).toString() : QString();
            accounts.insert(feesId, acct);
            return acct;
        };

        QList<school::FeeLinePay> pays;
        for (const CutLine& c : proposal.cuts) {
            const PaidLine& l = c.line;
            const bool cancelled = c.keeps.isZero();
            CutStatements& st = cancelled ? cancel : keep;
            const QVariantList keeps = cancelled ? QVariantList() : QVariantList{c.keeps.toVariant()};
            runOne(db, st.line,
                   keeps + QVariantList{l.tranRefno, c.feesRefno, c.studentNo, l.feesId, l.termId, l.tranno, l.tranDate,
                                        l.amount.toVariant(), l.fine.toVariant(), l.discount.toVariant(),
                                        context.studyYearId},
                   log);
            // the line's pair, on the head's account
            pays << journal.changeFeeLine(l.tranRefno, receiptNumber(l.tranno), headAccount(l.feesId), l.amount,
                                          c.keeps, cancelled, kReceiptsChanged);
        }

        QHash<qint64, qint64> books; // target head -> its receipt book, 0 for none
        for (const NewLine& n : proposal.newLines) {
            const CutLine& cut = proposal.cuts.at(n.cut);
            const school::FeeLinePay& pay = pays.at(n.cut);
            if (!books.contains(n.feesId)) {
                QSqlQuery& q = bookOf.run({n.feesId});
                books.insert(n.feesId, nextRow(q) ? q.value(0).toLongLong() : 0);
            }
            const qint64 book = books.value(n.feesId) != 0 ? books.value(n.feesId) : cut.line.billsId;
            school::LineValues call;
            call.studentNo = cut.studentNo;
            call.reference = cut.line.tranRefno;
            call.number = receiptNumber(cut.line.tranno);
            call.fees = n.feesName;
            call.term = n.termName;
            call.dueKey = n.feesRefno;
            call.date = cut.line.tranDate;
            call.feesNarration = call.narration = QStringLiteral("");
            call.payAccount = pay.account;
            call.payMode = pay.mode;
            call.chequeNo = pay.chequeNo;
            call.chequeDate = pay.chequeDate;
            call.amount = n.amount;
            call.discount = n.discount;
            call.bookId = book;
            call.lineYear = context.studyYearId;
            proc.call(school::writerArgs(schoolFee, call, context), log);
        }
        journal.checkBalanced();
    });
}

} // namespace vx::feeadjust
