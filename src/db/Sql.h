#pragma once
// Statement execution on the database server. Every value is a bound parameter (?).
#include <QDate>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>

namespace vx {

// A database failure carrying the server's own message (no "ERROR:" prefix, no context lines).
class DbError : public std::runtime_error {
public:
    // What a lost connection left of the work under way.
    enum class Saved {
        Unknown, // a statement outside any transaction
        Nothing, // before or inside a transaction, before its COMMIT was sent: rolled back
        Maybe,   // during the COMMIT: it may have been committed
    };

    explicit DbError(const QString& message, const QString& code = QString(), bool statementError = true)
        : std::runtime_error(message.toStdString()), m_message(message), m_code(code),
          m_statement(statementError) {}
    // The failure of the last statement or transaction step on the connection of driver: the
    // driver's text, or the connection's own when the driver left it empty (as it does when the
    // link is gone), never empty. A connection error, a lost-connection code
    // (isConnectionLossCode) or a link the driver finds broken makes it a lost connection.
    static DbError from(const QSqlError& error, const QSqlDriver* driver);
    // The failed statement of query.
    static DbError from(const QSqlQuery& query);
    // The failed transaction step (begin, commit) of db.
    static DbError from(const QSqlDatabase& db);
    const QString& message() const { return m_message; }
    // The server's error code (SQLSTATE), when it gave one.
    const QString& code() const { return m_code; }
    // True when the server refused a statement; false for a connection failure.
    bool statementError() const { return m_statement; }
    // True when a connection that was open went away (the server closed it, is down or
    // restarting, or cannot be reached).
    bool connectionLost() const { return m_lost; }
    // For a lost connection: whether the work under way may have been saved.
    Saved saved() const { return m_saved; }
    // Marks it a lost connection that left the work as saved says.
    DbError lost(Saved saved) const;

private:
    QString m_message;
    QString m_code;
    bool m_statement;
    bool m_lost = false;
    Saved m_saved = Saved::Unknown;
};

// True for the SQLSTATEs of a connection that went away: class 08 (connection exception) and
// 57P01-57P03, 57P05 (the server shut down, crashed, is starting up; an idle session ended).
bool isConnectionLossCode(const QString& sqlState);

// The message of a failed statement as the server raised it; text too long for its cvarchar_N
// column or parameter reads "Text can hold at most N characters" (textTooLongMessage).
QString dbMessage(const QSqlError& error);

// Quotes an identifier that comes from code or the catalogue, in its folded lower-case form.
// Throws DbError for anything that is not a plain identifier.
QString quoteIdent(const QString& name);

// Prepares, binds and runs a statement; throws DbError on failure.
QSqlQuery execQuery(QSqlDatabase db, const QString& sql, const QVariantList& values = {});
// RowByRow (the default) fetches one row at a time; AllAtOnce receives the whole result in one
// piece, much faster for reports that read tens of thousands of rows into memory anyway.
enum class RowFetch { RowByRow, AllAtOnce };
QSqlQuery execQuery(QSqlDatabase db, const QString& sql, const QVariantList& values, RowFetch fetch);
// The same on the main connection.
QSqlQuery runQuery(const QString& sql, const QVariantList& values = {});
// The first column of the first row, or an invalid QVariant when there is no row.
QVariant queryValue(QSqlDatabase db, const QString& sql, const QVariantList& values = {});

// A PostgreSQL array literal of the values (invalid or null ones NULL, every element quoted),
// for binding a column of many rows as one value ("?::numeric[]").
QString arrayText(const QVariantList& values);
// The same for texts (a null QString NULL): a column of text cells without a QVariant each.
QString arrayText(const QStringList& texts);
// The text of a bound int[] or bigint[] array of ids ("{3,7}"; "{}" for none).
QString idArray(const QList<qint64>& ids);
// The same, but a null value for no ids (a filter "? is null or x = any(?)" then restricts nothing).
QVariant idArrayOrNull(const QList<qint64>& ids);
// Rows of values turned into one bound array text per column, for a statement over
// unnest(?::type[], ...).
QVariantList columnArrays(const QList<QVariantList>& rows, int columns);

// The text of a bound array written one element at a time, as arrayText and idArray write it:
// for a column filled while its rows are read.
class ArrayTextBuilder {
public:
    explicit ArrayTextBuilder(qsizetype reserveChars = 0);
    void add(const QString& text); // a null text NULL
    void add(QStringView text);
    void add(qint64 n);            // unquoted, as idArray writes it
    void add(const QDate& date);   // an invalid date NULL
    void add(const QVariant& v);   // as arrayText writes it
    void addNull();
    qsizetype count() const { return m_count; }
    // The array's text; the builder starts a new, empty array.
    QString take();

private:
    char16_t* room(qsizetype units);
    void addDigits(qint64 n, bool quoted);
    QString m_text;
    qsizetype m_used = 0, m_count = 0;
};

// The statement with its bound values written in as SQL literals (for the statement log).
QString renderStatement(const QString& sql, const QVariantList& values);

enum class LogPolicy { Log, NeverLog };

// Runs one statement on the main connection; with the statement log on (gNetSave) it is also
// recorded in TempNetAdminQry inside the same transaction. Statements carrying a password
// pass LogPolicy::NeverLog.
void ExecuteSql(const QString& sql, const QVariantList& values = {}, LogPolicy policy = LogPolicy::Log);
// The same on db, logged when log is set (a service's own statement-log flag).
void executeLogged(QSqlDatabase db, const QString& sql, const QVariantList& values, bool log);

// Writes a row of the statement log (TempNetAdminQry) for a statement that has run.
void logStatement(QSqlDatabase db, const QString& sql, const QVariantList& values);

// The highest value of a numeric key column plus one (1 for an empty table).
int GetMaxId(QSqlDatabase cn, const QString& tableName, const QString& fieldName);

// A statement prepared once on db and run again with other values (many rows inside one
// transaction): the server parses and plans it once.
class PreparedQuery {
public:
    PreparedQuery(QSqlDatabase db, const QString& sql);
    // Runs with the values; the result's rows are read from the returned query (nextRow) before
    // the next run. Throws DbError.
    QSqlQuery& run(const QVariantList& values);
    const QString& sql() const { return m_sql; }

private:
    QSqlQuery m_query;
    QString m_sql;
    bool m_prepared = false;
};

// One transaction on db: begin, gInTrans, body, commit. Any exception rolls back, clears
// gInTrans and is thrown on; a lost connection says what it left (DbError::saved): Nothing
// when it went before the COMMIT was sent, Maybe when it went during the COMMIT.
void runInTransaction(QSqlDatabase db, const std::function<void()>& body);
// For the rest of the transaction on db, its statements plan no parallel workers: for reads of a
// few hundred thousand rows at most, where starting workers costs more than they save.
void withoutParallelWorkers(QSqlDatabase db);

} // namespace vx
