/*
 * Runs statements through QSqlQuery and turns driver failures into DbErrors that carry a readable
 * message and tell whether the connection was lost. execQuery() is the base on which the one-off
 * queries, the statement log and GetMaxId() rest, while PreparedQuery keeps one statement for
 * repeated runs. runInTransaction() wraps a body and judges from the point of failure what may
 * have been saved. The rest writes values as text: renderStatement() for the log, ArrayTextBuilder
 * for PostgreSQL array literals that carry a whole list in one bind value.
 */
#include "db/Sql.h"
#include "db/Connection.h"
#include "core/Globals.h"
#include "core/Program.h"
#include "db/QueryRows.h"
#include "db/TextLengths.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <algorithm>
#include <charconv>
#include <climits>
#include <limits>

namespace vx {

namespace {
// The first line of a server or driver text, without leading blanks and the server's prefix;
// a message's own trailing blanks stay.
QString firstLine(QString text)
{
    // "ERROR:  duplicate key" followed by a DETAIL line comes out as "duplicate key".
    static const QRegularExpression prefix(QStringLiteral("^\\s*((ERROR|FATAL|PANIC):\\s+)?"));
    text.remove(prefix);
    const int newline = text.indexOf(QLatin1Char('\n'));
    if (newline >= 0)
        text = text.left(newline);
    if (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

// Text too long for a cvarchar_N column or parameter reads as the length, not the domain's check.
QString readableMessage(const QString& text, const QString& sqlState)
{
    static const QRegularExpression domainCheck(
        QStringLiteral("^value for domain (\\w+\\.)?cvarchar_(\\d+) violates check constraint"));
    // 23514 is the SQLSTATE of a check violation; a refusal by domain cvarchar_50 is then reported
    // with the length 50.
    if (sqlState == QLatin1String("23514"))
        if (const QRegularExpressionMatch m = domainCheck.match(text); m.hasMatch())
            return textTooLongMessage(QStringLiteral("Text"), m.captured(2).toInt());
    return text;
}

// Nothing said: blank, or only the "(code)" the driver adds to an empty text.
bool saysNothing(const QString& text)
{
    // Matches "", "  ", "()" and "(08006)", but no text with a word outside the brackets.
    static const QRegularExpression codeOnly(QStringLiteral("^\\s*(\\(\\w*\\))?\\s*$"));
    return codeOnly.match(text).hasMatch();
}
} // namespace

QString dbMessage(const QSqlError& error)
{
    QString text = error.databaseText();
    if (text.trimmed().isEmpty())
        text = error.text();
    return readableMessage(firstLine(text), error.nativeErrorCode());
}

// Class 08 holds the connection exceptions of SQLSTATE; the 57P codes listed stand for a server
// that shuts down, has crashed, does not accept connections yet or ends an idle session.
bool isConnectionLossCode(const QString& sqlState)
{
    return sqlState.startsWith(QLatin1String("08")) || sqlState == QLatin1String("57P01")
        || sqlState == QLatin1String("57P02") || sqlState == QLatin1String("57P03")
        || sqlState == QLatin1String("57P05");
}

// Takes the first text that says something: the server's message, the link's message, a fixed text
// for a dead link, the driver's text, and last a fixed sentence. A lost connection is marked
// Saved::Unknown, because from here it cannot be seen how far the work had got; runInTransaction()
// replaces that with a firmer answer.
DbError DbError::from(const QSqlError& error, const QSqlDriver* driver)
{
    const LinkState link = linkState(driver);
    const QString code = error.nativeErrorCode();
    QString text = saysNothing(error.databaseText()) ? QString() : readableMessage(firstLine(error.databaseText()), code);
    if (text.trimmed().isEmpty())
        text = firstLine(link.message);
    if (text.trimmed().isEmpty() && (link.closed || link.broken))
        text = QStringLiteral("no connection to the server");
    if (text.trimmed().isEmpty())
        text = error.driverText().trimmed();
    if (text.isEmpty())
        text = QStringLiteral("The server gave no reason");
    DbError e(text, code, true);
    if (link.closed || link.broken || error.type() == QSqlError::ConnectionError || isConnectionLossCode(code))
        return e.lost(Saved::Unknown);
    return e;
}

DbError DbError::from(const QSqlQuery& query)
{
    return from(query.lastError(), query.driver());
}

DbError DbError::from(const QSqlDatabase& db)
{
    return from(db.lastError(), db.driver());
}

// Works on a new error with the same message and code, so the one it is called on stays as it was.
DbError DbError::lost(Saved saved) const
{
    DbError e(m_message, m_code, false);
    e.m_lost = true;
    e.m_saved = saved;
    return e;
}

// PostgreSQL folds unquoted names to lower case, so the quoted form must be lower-cased to reach
// the same object: DefaultRpt gives "defaultrpt". A qualified name such as a.b is refused because
// of its dot.
QString quoteIdent(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw DbError(QStringLiteral("Invalid name: %1").arg(name));
    return QLatin1Char('"') + name.toLower() + QLatin1Char('"');
}

QSqlQuery execQuery(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    return execQuery(db, sql, values, RowFetch::RowByRow);
}

QSqlQuery execQuery(QSqlDatabase db, const QString& sql, const QVariantList& values, RowFetch fetch)
{
    QSqlQuery q(db);
    // A row-by-row result can be read once, front to back; a caller that needs to move backwards
    // must ask for another fetch mode.
    q.setForwardOnly(fetch == RowFetch::RowByRow);
    // Numeric columns arrive as text instead of doubles, so amounts keep all their digits.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Without values the text is sent as it stands, unprepared, so a '?' in it is not taken as a
    // placeholder.
    if (values.isEmpty()) {
        if (!q.exec(sql))
            throw DbError::from(q);
        return q;
    }
    if (!q.prepare(sql))
        throw DbError::from(q);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError::from(q);
    return q;
}

// Nothing is sent to the server yet; a faulty statement shows up at the first run().
PreparedQuery::PreparedQuery(QSqlDatabase db, const QString& sql) : m_query(db), m_sql(sql)
{
    m_query.setForwardOnly(true);
    m_query.setNumericalPrecisionPolicy(QSql::HighPrecision);
}

// Returns the one query object held here, so the rows of a run must be read before the next run
// replaces them.
QSqlQuery& PreparedQuery::run(const QVariantList& values)
{
    if (!m_prepared) {
        if (!m_query.prepare(m_sql))
            throw DbError::from(m_query);
        // Set after the prepare succeeded, so a failed one is tried again on the next run.
        m_prepared = true;
    }
    // Binding by position overwrites the values of the previous run; each run has to pass a value
    // for every placeholder, or the older one stays bound.
    for (int i = 0; i < values.size(); ++i)
        m_query.bindValue(i, values[i]);
    if (!m_query.exec())
        throw DbError::from(m_query);
    return m_query;
}

QSqlQuery runQuery(const QString& sql, const QVariantList& values)
{
    return execQuery(gConn(), sql, values);
}

// No row gives an invalid QVariant, so a caller can test for existence with isValid(), as the
// duplicate check of SavedReportLayouts::save() does.
QVariant queryValue(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    QSqlQuery q = execQuery(db, sql, values);
    return nextRow(q) ? q.value(0) : QVariant();
}

namespace {
// Whole numbers and booleans stand bare, and everything else that is not null is quoted: a double
// 12.5 is written '12.5'.
QString literal(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toString();
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
        return QLatin1Char('\'') + v.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
    case QMetaType::QDateTime:
        return QLatin1Char('\'') + v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            + QLatin1Char('\'');
    case QMetaType::QByteArray: // bytea in hex form
        return QStringLiteral("'\\x") + QString::fromLatin1(v.toByteArray().toHex()) + QLatin1Char('\'');
    default: {
        QString s = v.toString();
        // A quote inside the text is doubled, so O'Brien becomes 'O''Brien'.
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    }
    }
}
} // namespace

// Replaces the placeholders from left to right and leaves question marks inside quoted text alone:
// "a = '?' and b = ?" with the value 7 gives "a = '?' and b = 7". A doubled quote flips the flag
// twice and so does not end the quoted part. Placeholders beyond the last value stay as they are.
QString renderStatement(const QString& sql, const QVariantList& values)
{
    QString out;
    out.reserve(sql.size() + 16 * values.size());
    int next = 0;
    bool inQuote = false;
    for (QChar c : sql) {
        if (c == QLatin1Char('\''))
            inQuote = !inQuote;
        if (c == QLatin1Char('?') && !inQuote && next < values.size())
            out += literal(values.at(next++));
        else
            out += c;
    }
    return out;
}

void ExecuteSql(const QString& sql, const QVariantList& values, LogPolicy policy)
{
    executeLogged(gConn(), sql, values, gNetSave && policy == LogPolicy::Log);
}

// The statement runs first; if it fails, the exception skips the log entry.
void executeLogged(QSqlDatabase db, const QString& sql, const QVariantList& values, bool log)
{
    execQuery(db, sql, values);
    if (log)
        logStatement(db, sql, values);
}

void logStatement(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    // Goes through execQuery() directly, so writing the log is not itself logged.
    execQuery(db, QStringLiteral("Insert Into TempNetAdminQry(Qry,Systemid,dbname) Values (?,?,?)"),
              {renderStatement(sql, values), workstationTag(), gDbName.left(20)});
}

// The cast by way of text to integer makes numbers kept in a text column compare as numbers, so 10
// beats 9. An empty table gives NULL, hence the first id is 1. The id is not reserved: callers
// that may run side by side need a lock held to the commit, as SavedReportLayouts::save() takes.
int GetMaxId(QSqlDatabase cn, const QString& tableName, const QString& fieldName)
{
    const QString sql = QStringLiteral("select  max(cast(cast(%1 as text) as integer)) from %2")
                            .arg(quoteIdent(fieldName), quoteIdent(tableName));
    const QVariant v = queryValue(cn, sql);
    const qint64 max = v.isNull() ? 0 : v.toString().toLongLong();
    // Checked in 64 bits before the addition, since INT_MAX + 1 would not fit the returned int.
    if (max >= INT_MAX)
        throw DbError(QStringLiteral("Arithmetic overflow: the next %1 is out of range").arg(fieldName));
    return static_cast<int>(max + 1);
}

void withoutParallelWorkers(QSqlDatabase db)
{
    // "set local" lasts until the current transaction ends and has no effect outside one, so this
    // belongs inside a runInTransaction() body.
    execQuery(db, QStringLiteral("set local max_parallel_workers_per_gather = 0"));
}

// Commits when the body returns and rolls back on any exception, which then goes on to the caller.
// A body reports failure by throwing; returning early still commits.
void runInTransaction(QSqlDatabase db, const std::function<void()>& body)
{
    // closed, or its link found gone: the driver would not send BEGIN and keeps an older failure
    if (!db.isOpen())
        throw DbError(QStringLiteral("no connection to the server")).lost(DbError::Saved::Nothing);
    if (!db.transaction()) {
        const DbError e = DbError::from(db);
        // The body has not run yet, so a link lost here has certainly saved nothing.
        throw e.connectionLost() ? e.lost(DbError::Saved::Nothing) : e;
    }
    gInTrans = true;
    bool committing = false;
    try {
        body();
        // Set before the COMMIT is sent: from here on a lost link leaves the outcome open, while
        // one lost in the body does not.
        committing = true;
        if (!db.commit())
            throw DbError::from(db);
        gInTrans = false;
    } catch (const DbError& e) {
        db.rollback();
        gInTrans = false;
        // With the link still up the rollback settles the matter, so the error is passed on
        // unchanged.
        if (!e.connectionLost())
            throw;
        // the server ends a transaction whose connection went: only its COMMIT (or another
        // connection's commit inside it) may have landed
        const bool maybe = committing || e.saved() == DbError::Saved::Maybe;
        throw e.lost(maybe ? DbError::Saved::Maybe : DbError::Saved::Nothing);
    } catch (...) {
        // Exceptions of other types must also end the transaction and clear gInTrans before they
        // travel on.
        db.rollback();
        gInTrans = false;
        throw;
    }
}

ArrayTextBuilder::ArrayTextBuilder(qsizetype reserveChars)
{
    // The two extra places are for the braces. The string's size serves as capacity, and m_used
    // counts what is really written.
    m_text.resize(reserveChars + 2);
    m_text[0] = QLatin1Char('{');
    m_used = 1;
}

// Returns the place where the next element starts, after a comma unless it is the first. "units"
// is an upper bound; the caller writes there and then sets m_used from its end pointer. Growing
// may move the buffer, so the pointer is good only until the next call.
char16_t* ArrayTextBuilder::room(qsizetype units)
{
    // the separator and room for the element
    if (m_used + units + 1 > m_text.size())
        m_text.resize(std::max(m_text.size() * 2, m_used + units + 1));
    char16_t* at = reinterpret_cast<char16_t*>(m_text.data()) + m_used;
    if (m_count++ > 0)
        *at++ = u',';
    return at;
}

// Unquoted NULL is the array's null element; in quotes it would be a text of four letters.
void ArrayTextBuilder::addNull()
{
    char16_t* at = room(4);
    for (char16_t c : {u'N', u'U', u'L', u'L'})
        *at++ = c;
    m_used = at - reinterpret_cast<char16_t*>(m_text.data());
}

// Room is taken for the worst case, every character escaped plus two quotes: a"b reserves 8 units
// and uses 6.
void ArrayTextBuilder::add(QStringView text)
{
    // quoted, '\\' and '"' escaped
    char16_t* at = room(2 * text.size() + 2);
    *at++ = u'"';
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'"')
            *at++ = u'\\';
        *at++ = u;
    }
    *at++ = u'"';
    m_used = at - reinterpret_cast<char16_t*>(m_text.data());
}

// A null string becomes a NULL element, an empty one a pair of quotes.
void ArrayTextBuilder::add(const QString& text)
{
    if (text.isNull())
        addNull();
    else
        add(QStringView(text));
}

void ArrayTextBuilder::addDigits(qint64 n, bool quoted)
{
    // The longest qint64 has 20 characters with its sign, so the buffer suffices; to_chars writes
    // no terminator, and "end" marks the stop.
    char digits[24];
    const char* const end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    char16_t* at = room(end - digits + 2);
    if (quoted)
        *at++ = u'"';
    for (const char* d = digits; d != end; ++d)
        *at++ = char16_t(*d);
    if (quoted)
        *at++ = u'"';
    m_used = at - reinterpret_cast<char16_t*>(m_text.data());
}

void ArrayTextBuilder::add(qint64 n)
{
    addDigits(n, false);
}

void ArrayTextBuilder::add(const QDate& date)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    if (!date.isValid()) {
        addNull();
    } else if (year < 1000 || year > 9999) {
        // The fixed layout below has exactly four places for the year, so other years take Qt's
        // own text.
        add(QStringView(QVariant(date).toString()));
    } else {
        // Ten characters of yyyy-MM-dd and two quotes.
        char16_t* at = room(12);
        // Fills its places from the right and pads with zeros: month 7 in width 2 writes 7, then 0
        // before it, giving 07.
        const auto digits = [&](int n, int width) {
            for (int w = width - 1; w >= 0; --w, n /= 10)
                at[w] = char16_t(u'0' + n % 10);
            at += width;
        };
        *at++ = u'"';
        digits(year, 4);
        *at++ = u'-';
        digits(month, 2);
        *at++ = u'-';
        digits(day, 2);
        *at++ = u'"';
        m_used = at - reinterpret_cast<char16_t*>(m_text.data());
    }
}

// Numbers are quoted here, unlike in add(qint64); the server reads both forms as the same number.
// Types without a case of their own go in as their QVariant text.
void ArrayTextBuilder::add(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) {
        addNull();
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        addDigits(v.toLongLong(), true);
        break;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        // Larger unsigned values do not fit the qint64 of addDigits() and are written from their
        // text.
        if (v.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
            addDigits(qint64(v.toULongLong()), true);
        else
            add(QStringView(v.toString()));
        break;
    case QMetaType::QDate:
        add(v.toDate());
        break;
    default:
        add(QStringView(v.toString()));
    }
}

// Cuts the spare room off, closes the brace and resets the builder, so it can start a new array.
QString ArrayTextBuilder::take()
{
    m_text.resize(m_used);
    m_text += QLatin1Char('}');
    QString out = std::move(m_text);
    *this = ArrayTextBuilder();
    return out;
}

QString arrayText(const QVariantList& values)
{
    ArrayTextBuilder out(values.size() * 12);
    for (const QVariant& v : values)
        out.add(v);
    return out.take();
}

QString arrayText(const QStringList& texts)
{
    qsizetype size = 0;
    // Counts two quotes and a comma for each text; escapes are not counted, and room() grows the
    // buffer for them.
    for (const QString& text : texts)
        size += text.size() + 3;
    ArrayTextBuilder out(size);
    for (const QString& text : texts)
        out.add(text);
    return out.take();
}

// Ids 3 and 7 give {3,7}; an empty list gives {}.
QString idArray(const QList<qint64>& ids)
{
    ArrayTextBuilder out(ids.size() * 8);
    for (qint64 id : ids)
        out.add(id);
    return out.take();
}

// An empty list becomes a NULL of string type instead of the {} that idArray() would give.
QVariant idArrayOrNull(const QList<qint64>& ids)
{
    return ids.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(idArray(ids));
}

// Turns rows into one array per column: rows (1, a) and (2, b) give {"1","2"} and {"a","b"}.
QVariantList columnArrays(const QList<QVariantList>& rows, int columns)
{
    static const QVariant missing;
    QVariantList arrays;
    for (int c = 0; c < columns; ++c) {
        ArrayTextBuilder out(rows.size() * 12);
        // A row that is too short gets NULL here, so all arrays keep the same length and equal
        // positions belong to the same row.
        for (const QVariantList& row : rows)
            out.add(c < row.size() ? row[c] : missing);
        arrays << out.take();
    }
    return arrays;
}

} // namespace vx
