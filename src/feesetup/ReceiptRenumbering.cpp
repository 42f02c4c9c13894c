#include "feesetup/ReceiptRenumbering.h"

#include "school/Posting.h"

#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/WorkTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace vx::feesetup {

namespace {

// Every table that stores a book's receipt number. Fixed texts, never input.
struct NumberSource {
    const char* table;
    const char* number;    // the receipt number column
    bool textNumber;       // stored as text (decimal digits)
    const char* date;
    const char* amount;
    const char* student;   // what the reprint names
    const char* kind;      // the reprint's entry type
    int rank;              // which kind names a receipt of several sources (lowest wins)
    const char* valid;     // rows that are receipts
};

constexpr NumberSource kSources[] = {
    {"StudentApplication", "RecpNo", false, "DateOfJoin", "ApplicationFee", "cast(StudentName as text)", "AF", 0,
     "coalesce(Cancel, '') <> 'Y'"},
    {"StudentFeesCollection", "Tranno", true, "TranDate", "FeesAmount", "cast(StudentNo as text)", "SF", 3,
     "coalesce(Cancel, '') <> 'Y'"},
    {"BusFeesCollection", "BusTranno", false, "BusTrandate", "FeesAmount", "cast(StudentNo as text)", "SF", 3,
     "coalesce(Cancel, '') <> 'Y'"},
    {"FeesArrearCollection", "Tranno", true, "TranDate", "FeesAmount", "cast(StudentNo as text)", "SF", 3,
     "coalesce(Cancel, '') <> 'Y'"},
    {"HostelFeesCollection", "HostelTranno", false, "HostelTrandate", "FeesAmount", "cast(StudentNo as text)", "SF", 3,
     "coalesce(Cancel, '') <> 'Y'"},
    {"ActivityFeesCollection", "ActivityTranno", false, "ActivityTrandate", "FeesAmount", "cast(StudentNo as text)",
     "SF", 3, "coalesce(Cancel, '') <> 'Y'"},
    {"OtherFeesCollection", "Tranno", false, "Trandate", "FeesAmount", "cast(StudentNo as text)", "OF", 2,
     "coalesce(Cancel, '') <> 'Y'"},
    {"StudentRelieve", "RecpNo", false, "DOR", "TCFee", "cast(StudentNo as text)", "TC", 1,
     "coalesce(Relieved, '') <> 'N' and coalesce(TCFee, 0) <> 0"},
};

// The receipt number of a row as a whole number; a text number that is not plain digits is none.
QString numberOf(const NumberSource& s, const QString& alias = QString())
{
    const QString col = alias.isEmpty() ? QString::fromLatin1(s.number)
                                         : alias + QLatin1Char('.') + QString::fromLatin1(s.number);
    if (!s.textNumber)
        return QStringLiteral("cast(%1 as bigint)").arg(col);
    return QStringLiteral("(case when trim(%1) ~ '^[0-9]{1,18}$' then cast(trim(%1) as bigint) end)").arg(col);
}

// Values: year, first day, last day, book ids ("{1,2}").
QString registerSql()
{
    QStringList branches;
    for (const NumberSource& s : kSources)
        branches << QStringLiteral("select TranRefno as ref, FeesBillsid as book, %1 as no, cast(%2 as date) as d, "
                                   "%3 as amount, %4 as kind, %5 as rank, %6 as student from %7, p "
                                   "where %8 and StudyYearid = p.y")
                        .arg(numberOf(s), QLatin1String(s.date), QLatin1String(s.amount),
                             QStringLiteral("'%1'").arg(QLatin1String(s.kind)), QString::number(s.rank),
                             QLatin1String(s.student), QLatin1String(s.table), QLatin1String(s.valid));
    return QStringLiteral(
               "with p as (select cast(? as int) as y, cast(? as date) as d1, cast(? as date) as d2, "
               "cast(? as int[]) as books), "
               "src as (%1) "
               "select ref, book, no, d, cast(sum(coalesce(amount, 0)) as text), "
               "(array_agg(kind order by rank))[1], (array_agg(student order by rank))[1] "
               "from src, p where book = any(p.books) and d between p.d1 and p.d2 "
               "and no is not null and ref is not null "
               "group by ref, book, no, d order by d, no, ref")
        .arg(branches.join(QStringLiteral(" union all ")));
}

QString idArray(const QList<qint64>& ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The mapping of old to new numbers, bound as one JSON value.
QString mappingJson(const QList<RegisterReceipt>& receipts)
{
    QJsonArray rows;
    for (const RegisterReceipt& r : receipts)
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
}

void ReceiptRegister::load(const QString& bookName, int studyYearId, const QDate& from, const QDate& to)
{
    clear();
    QList<qint64> ids;
    QSqlQuery q = execQuery(gConn(),
                            QStringLiteral("select FeesBillsID from FeesBills "
                                           "where lower(rtrim(FeesBillsName)) = lower(?) order by FeesBillsID"),
                            {bookName.trimmed()});
    while (nextRow(q))
        ids << q.value(0).toLongLong();
    m_bookIds = ids;
    m_year = studyYearId;
    m_from = from;
    m_to = to;
    m_receipts = read();
    m_loaded = true;
}

QList<RegisterReceipt> ReceiptRegister::read() const
{
    QList<RegisterReceipt> out;
    QSqlQuery q = execQuery(gConn(), registerSql(), {m_year, m_from, m_to, idArray(m_bookIds)});
    while (nextRow(q)) {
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
    return out;
}

int ReceiptRegister::update()
{
    if (!m_loaded || m_receipts.isEmpty())
        throw DbError(QString::fromLatin1(kNothingToUpdate));
    runInTransaction(gConn(), [&] {
        // Receipts of the book draw their numbers through its number row of the year: holding
        // it keeps new receipts out until the register is rewritten.
        execQuery(gConn(), QStringLiteral("select 1 from FeesBills where FeesBillsID = any(cast(? as int[])) "
                                          "order by FeesBillsID for update"),
                  {idArray(m_bookIds)});
        execQuery(gConn(), QStringLiteral("select 1 from FeesBillsNum where FeesBillsID = any(cast(? as int[])) "
                                          "and StudyYearid = ? for update"),
                  {idArray(m_bookIds), m_year});
        if (read() != m_receipts)
            throw DbError(QString::fromLatin1(kRegisterChanged));

        // The mapping goes into a work table once, with statistics, so every update joins it by hash.
        createWorkTable(gConn(), kMapTable, QStringLiteral("r citext, b int, o bigint, n bigint"));
        execQuery(gConn(),
                  QStringLiteral("insert into pg_temp.RenumberMap select r, b, o, n from "
                                 "json_to_recordset(cast(? as json)) as j(r citext, b int, o bigint, n bigint)"),
                  {mappingJson(m_receipts)});
        execQuery(gConn(), QStringLiteral("analyze pg_temp.RenumberMap"));
        for (const NumberSource& s : kSources) {
            const QString newNumber = s.textNumber ? QStringLiteral("cast(m.n as text)") : QStringLiteral("m.n");
            execQuery(gConn(), QStringLiteral("update %1 t set %2 = %3 from pg_temp.RenumberMap m "
                                              "where t.TranRefno = m.r and t.FeesBillsid = m.b and %4 = m.o")
                                   .arg(QLatin1String(s.table), QLatin1String(s.number), newNumber,
                                        numberOf(s, QStringLiteral("t"))));
        }
        // The journal has no book: its rows of a reference and old number are left alone when a
        // line of another book of that reference has the same number.
        QStringList lines;
        for (const NumberSource& s : kSources)
            lines << QStringLiteral("select x.TranRefno as r, x.FeesBillsid as b, %1 as o from %2 x "
                                    "where x.TranRefno in (select r from pg_temp.RenumberMap)")
                         .arg(numberOf(s, QStringLiteral("x")), QLatin1String(s.table));
        school::Journal(gConn(), school::sessionContext())
            .renumber(QStringLiteral("pg_temp.RenumberMap"), lines.join(QStringLiteral(" union all ")));
        dropWorkTable(gConn(), kMapTable);
    });
    return int(m_receipts.size());
}

} // namespace vx::feesetup
