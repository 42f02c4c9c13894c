/*
 * Supplies the installer's SQL from embedded resources and creates the text types it relies on.
 * Order files fix the sequence of tables and procedures, and each list is read on first use and
 * then kept for the life of the program.
 */
#include "installer/SchemaTexts.h"
#include "db/Sql.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace vx::install {

namespace {
// Returns the trimmed text without its final semicolon; a missing resource throws, so a listed
// table cannot be skipped silently.
QString readResource(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Missing installer text %1").arg(path), QString(), false);
    QString text = QString::fromUtf8(f.readAll()).trimmed();
    if (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    return text;
}

// Lines of "<name> [number]"; blank lines and lines starting with # are skipped.
QList<QPair<QString, int>> readOrder(const QString& path)
{
    QList<QPair<QString, int>> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QRegularExpression(QStringLiteral("\\s+")));
        // A missing second word reads as an empty string and so as 0: "Example 12" gives 12,
        // "Example" gives 0.
        out.append({parts.value(0), parts.value(1).toInt()});
    }
    return out;
}
} // namespace

const QList<TableText>& tableTexts()
{
    // Built once, on the first call. If a text is missing the exception leaves the static unset,
    // and the next call tries again.
    static const QList<TableText> texts = [] {
        QList<TableText> list;
        for (const auto& [name, step] : readOrder(QStringLiteral(":/sql/tables/order.txt")))
            list.append({name, readResource(QStringLiteral(":/sql/tables/%1.sql").arg(name)), step});
        return list;
    }();
    return texts;
}

const QList<ProcedureText>& procedureTexts()
{
    static const QList<ProcedureText> texts = [] {
        QList<ProcedureText> list;
        for (const auto& entry : readOrder(QStringLiteral(":/sql/procedures/order.txt")))
            list.append({entry.first, readResource(QStringLiteral(":/sql/procedures/%1.sql").arg(entry.first))});
        return list;
    }();
    return texts;
}

const QStringList& indexStatements()
{
    static const QStringList statements = [] {
        QStringList list;
        // Each line is taken as one complete statement, so a statement must not be spread over
        // several lines.
        const QStringList lines = readResource(QStringLiteral(":/sql/indexes.sql")).split(QLatin1Char('\n'));
        for (const QString& raw : lines) {
            QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith(QStringLiteral("--")))
                continue;
            if (line.endsWith(QLatin1Char(';')))
                line.chop(1);
            list << line;
        }
        return list;
    }();
    return statements;
}

// Collects the lengths named in the texts and creates the domains that are missing. Texts naming
// cvarchar_50 twice and CVARCHAR_10 once lead to two domains, of 10 and 50. The extension comes
// first because the domains are built on citext.
void ensureTextTypes(QSqlDatabase db, const QStringList& texts)
{
    execQuery(db, QStringLiteral("create extension if not exists citext"));
    static const QRegularExpression domainRe(QStringLiteral("\\bcvarchar_(\\d+)\\b"), QRegularExpression::CaseInsensitiveOption);
    QSet<int> lengths;
    for (const QString& text : texts) {
        auto it = domainRe.globalMatch(text);
        while (it.hasNext())
            lengths.insert(it.next().captured(1).toInt());
    }
    // A QSet has no fixed order; sorting makes the domains come out in the same sequence on every
    // run.
    QList<int> sorted(lengths.begin(), lengths.end());
    std::sort(sorted.begin(), sorted.end());
    for (int n : sorted) {
        // Skips a length of 0, which is also what toInt returns for digits too large for an int.
        if (n <= 0)
            continue;
        const QString name = QStringLiteral("cvarchar_%1").arg(n);
        // PostgreSQL has no "if not exists" for domains, so the catalogue is asked first.
        if (queryValue(db, QStringLiteral("select 1 from pg_type where typname = ?"), {name}).isValid())
            continue;
        execQuery(db, QStringLiteral("create domain %1 as citext check (length(value) <= %2)").arg(name).arg(n));
    }
}

} // namespace vx::install
