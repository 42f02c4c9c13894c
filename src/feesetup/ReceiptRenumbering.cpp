#include "feesetup/ReceiptRenumbering.h"

#include "school/Posting.h"

#include "db/Connection.h"
#include "db/Rights.h"
#include "db/QueryRows.h"
#include "db/RowFragments.h"
#include "db/Sql.h"
#include "db/WorkTable.h"
#include "school/ReceiptSources.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>

namespace vx::feesetup {

namespace {

// Every receipt kind that stores a book's receipt number.
QList<school::ReceiptSource> numberSources()
{
    QList<school::ReceiptSource> out;
    for (const school::ReceiptSource& s : school::receiptSources())
        if (s.renumbered)
            out << s;
    return out;
}

// The register tests every line of the year: the Cancel mark is compared on text, where citext
// would lower each mark and the 'Y' to compare them.
QString registerCondition(const school::ReceiptSource& s)
{
    QString c = s.live ? school::liveSourceRow(s) : liveRowOnText();
    if (s.registerAlso)
        c += QStringLiteral(" and ") + QString::fromLatin1(s.registerAlso).arg(QString());
    return c;
}

// The register as the work table reg. Each source is read with its own values (year, book ids
// as "{1,2}", first day, the day after the last: registerValues), so the server plans it with them.
// The dates are tested on the stored time, a range the server estimates from the column's
// statistics: on the cast date it guesses a few rows and sorts all the lines to group them.
// Without detail it holds only what the numbering reads: reference, book, number and date.
// Grouped in register order: the reference is compared only between rows of one date and number.
// The grouping is kept apart (grp) and rows without a number are dropped after it: a test on the
// number in the branches would work out a text number twice for every row.
QString registerCte(bool detail)
{
    QStringList branches;
    for (const school::ReceiptSource& s : numberSources()) {
        const QString extra = detail ? QStringLiteral(", %1 as amount, '%2' as kind, %3 as rank, cast(%4 as text) as student")
                                           .arg(QLatin1String(s.amount), QLatin1String(s.registerType))
                                           .arg(s.registerRank)
                                           .arg(QLatin1String(s.student))
                                     : QString();
        // the book and the dates are tested in each branch, before its number is read from text
        branches << QStringLiteral("select TranRefno as ref, FeesBillsid as book, %1 as no, cast(%2 as date) as d%3 "
                                   "from %4 where %5 and StudyYearid = ? and FeesBillsid = any(cast(? as int[])) "
                                   "and %2 >= ? and %2 < ?")
                        .arg(school::receiptNumberSql(s), QLatin1String(s.date), extra, QLatin1String(s.table),
                             registerCondition(s));
    }
    const QString columns = detail ? QStringLiteral(", cast(sum(coalesce(amount, 0)) as text) as amount, "
                                                    "(array_agg(kind order by rank))[1] as kind, "
                                                    "(array_agg(student order by rank))[1] as student")
                                   : QString();
    return QStringLiteral(
               "with src as (%1), "
               "grp as materialized (select ref, book, no, d%2 "
               "from src where ref is not null "
               "group by d, no, ref, book), "
               "reg as (select * from grp where no is not null) ")
        .arg(branches.join(QStringLiteral(" union all ")), columns);
}

QVariantList registerValues(int year, const QList<qint64>& books, const QDate& from, const QDate& to)
{
    QVariantList v;
    for (qsizetype i = 0, n = numberSources().size(); i < n; ++i)
        v << year << idArray(books) << from << to.addDays(1);
    return v;
}

// The register's receipts and their numbers, hashed: what a renumbering depends on. The rows are
// distinct and their order follows from them (date, number, reference, book), so each row is
// hashed twice (two seeds) and the hashes combined as a set with the count: no sort is needed.
// The reference comes last, so no two rows give the same text.
const QString kDigest = QStringLiteral(
    "(select concat_ws(':', count(*), bit_xor(hashtextextended(h.t, 0)), bit_xor(hashtextextended(h.t, 1))) "
    "from (select concat_ws('|', g.book, g.no, g.d, g.ref) as t from reg as g) as h)");

// The mapping of old to new numbers of the receipts whose number changes, bound as one JSON value.
QString mappingJson(const QList<RegisterReceipt>& receipts)
{
    QJsonArray rows;
    for (const RegisterReceipt& r : receipts)
        if (r.billNo != r.newBillNo)
            rows.append(QJsonObject{{QStringLiteral("r"), r.tranRefno},
                                {QStringLiteral("b"), r.bookId},
                                {QStringLiteral("o"), r.billNo},
                                {QStringLiteral("n"), r.newBillNo}});
    return QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
}

// The mapping of one update: reference, book, old and new number.
const QString kMapTable = QStringLiteral("RenumberMap");

} // namespace

void ReceiptRegister::clear()
{
    m_loaded = false;
    m_bookIds.clear();
    m_receipts.clear();
    m_digest.clear();
}

void ReceiptRegister::load(QSqlDatabase db, const QString& bookName, int studyYearId, const QDate& from, const QDate& to)
{
    clear();
    m_db = db;
    QList<qint64> ids;
    QSqlQuery q = execQuery(m_db,
                            QStringLiteral("select FeesBillsID from FeesBills "
                                           "where lower(rtrim(FeesBillsName)) = lower(?) order by FeesBillsID"),
                            {bookName.trimmed()});
    while (nextRow(q))
        ids << q.value(0).toLongLong();
    m_bookIds = ids;
    m_year = studyYearId;
    m_from = from;
    m_to = to;
    m_receipts = read(&m_digest);
    m_loaded = true;
}

QList<RegisterReceipt> ReceiptRegister::read(QString* digest) const
{
    QList<RegisterReceipt> out;
    QSqlQuery q = execQuery(m_db,
                            registerCte(true) + QStringLiteral("select ref, book, no, d, amount, kind, student, %1 "
                                                           "from reg order by d, no, ref")
                                                .arg(kDigest),
                            registerValues(m_year, m_bookIds, m_from, m_to));
    while (nextRow(q)) {
        if (out.isEmpty())
            *digest = q.value(7).toString();
        RegisterReceipt r;
        r.tranRefno = q.value(0).toString();
        r.bookId = q.value(1).toLongLong();
        r.billNo = q.value(2).toLongLong();
        r.date = q.value(3).toDate();
        r.amount = Money::fromText(q.value(4).toString());
        r.newBillNo = out.size() + 1;
        r.entryType = q.value(5).toString();
        r.student = q.value(6).toString();
        out << r;
    }
    if (out.isEmpty())
        *digest = this->digest();
    return out;
}

QString ReceiptRegister::digest() const
{
    return queryValue(m_db, registerCte(false) + QStringLiteral("select ") + kDigest,
                      registerValues(m_year, m_bookIds, m_from, m_to))
        .toString();
}

int ReceiptRegister::update(const school::SessionContext& session)
{
    requireEditRight();
    if (!m_loaded || m_receipts.isEmpty())
        throw DbError(QString::fromLatin1(kNothingToUpdate));
    runInTransaction(m_db, [&] {
        // Receipts of the book draw their numbers through its number row of the year: holding
        // it keeps new receipts out until the register is rewritten.
        execQuery(m_db, QStringLiteral("select 1 from FeesBills where FeesBillsID = any(cast(? as int[])) "
                                          "order by FeesBillsID for update"),
                  {idArray(m_bookIds)});
        execQuery(m_db, QStringLiteral("select 1 from FeesBillsNum where FeesBillsID = any(cast(? as int[])) "
                                          "and StudyYearid = ? for update"),
                  {idArray(m_bookIds), m_year});
        // a register of some thousand receipts
        withoutParallelWorkers(m_db);
        if (digest() != m_digest)
            throw DbError(QString::fromLatin1(kRegisterChanged));
        const bool anyChange = std::any_of(m_receipts.cbegin(), m_receipts.cend(),
                                           [](const RegisterReceipt& r) { return r.billNo != r.newBillNo; });
        if (!anyChange)
            return;

        // The mapping goes into a work table once, with statistics.
        createWorkTable(m_db, kMapTable, QStringLiteral("r citext, b int, o bigint, n bigint"));
        execQuery(m_db,
                  QStringLiteral("insert into pg_temp.RenumberMap select r, b, o, n from "
                                 "json_to_recordset(cast(? as json)) as j(r citext, b int, o bigint, n bigint)"),
                  {mappingJson(m_receipts)});
        execQuery(m_db, QStringLiteral("analyze pg_temp.RenumberMap"));
        // The map is small beside the tables: every statement below finds its rows through the
        // reference index, map row by map row, never by hashing a whole table's numbers.
        execQuery(m_db, QStringLiteral("set local enable_hashjoin = off"));
        execQuery(m_db, QStringLiteral("set local enable_mergejoin = off"));
        for (const school::ReceiptSource& s : numberSources())
            execQuery(m_db, school::renumberSql(s, QStringLiteral("pg_temp.RenumberMap")));
        // The journal has no book: its rows of a reference and old number are left alone when a
        // line of another book of that reference has the same number.
        QStringList lines;
        for (const school::ReceiptSource& s : numberSources())
            lines << QStringLiteral("select 1 from %1 x where x.TranRefno = m.r and x.FeesBillsid is distinct from m.b "
                                    "and %2 = m.o")
                         .arg(QLatin1String(s.table), school::receiptNumberSql(s, QStringLiteral("x")));
        school::Journal(m_db, session)
            .renumber(QStringLiteral("pg_temp.RenumberMap"), lines.join(QStringLiteral(" union all ")));
        dropWorkTable(m_db, kMapTable);
    });
    return int(m_receipts.size());
}

} // namespace vx::feesetup
