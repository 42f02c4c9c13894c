/*
 * Reads a report description (title, named queries, HTML template) and renders it against a
 * database. load() hands the file's text to parse(), which walks it line by line and refuses
 * malformed sections. render() checks the template, fills a root object with fixed fields and
 * lambda sections, then runs each query through runReportQuery in one read-only transaction. A
 * query's rows or groups appear in the template under its name, its totals under that name plus
 * "_total". The transaction is rolled back on success and failure alike, and the template is
 * merged afterwards.
 */
#include "db/ReportFile.h"
#include "core/Code128.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "core/Money.h"
#include "core/NumberWords.h"
#include "core/Program.h"
#include "core/StudentPhoto.h"
#include "db/QueryRows.h"
#include "db/Sql.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>
#include <kainjow/mustache.hpp>

namespace vx {

namespace mu = kainjow::mustache;

namespace {

// The rule for query names, which become template keys, and for the columns named in a query's
// options.
const QRegularExpression& nameRe()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re;
}

// "query fees group=Class sum=Amount,Paid" gives the name fees, group column class and sum columns
// amount and paid. Words are split at spaces, so a sum list must be written without any.
ReportQuery parseQueryHeader(const QString& header, int lineNo)
{
    const QStringList words = header.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    auto fail = [lineNo](const QString& what) {
        return ReportError(QStringLiteral("Report file line %1: %2").arg(lineNo).arg(what));
    };
    if (words.size() < 2 || !nameRe().match(words.at(1)).hasMatch())
        throw fail(QStringLiteral("a query needs a name"));
    ReportQuery q;
    q.name = words.at(1);
    for (int i = 2; i < words.size(); ++i) {
        const QString& w = words.at(i);
        const int eq = w.indexOf(QLatin1Char('='));
        // Without "=" eq is -1: left(-1) returns the whole word and value stays empty, so a bare
        // "group" ends up as an unknown option.
        const QString key = w.left(eq).toLower();
        const QString value = eq < 0 ? QString() : w.mid(eq + 1);
        if (key == QLatin1String("group") && nameRe().match(value).hasMatch()) {
            q.groupColumn = value.toLower();
        } else if (key == QLatin1String("sum") && !value.isEmpty()) {
            for (const QString& c : value.split(QLatin1Char(','))) {
                // An empty piece fails too, so "sum=a,,b" is refused.
                if (!nameRe().match(c).hasMatch())
                    throw fail(QStringLiteral("bad column name %1").arg(c));
                q.sumColumns << c.toLower();
            }
        } else {
            // Also reached by a known option with an unusable value, such as "group=2x".
            throw fail(QStringLiteral("unknown option %1").arg(w));
        }
    }
    return q;
}

// Characters that can continue a name. They show whether an E before a quote, or a "$", belongs to
// a longer word.
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// The statement without a closing semicolon, or an empty text when the query holds more than one
// statement or an unterminated quote or comment. Quotes, dollar quotes and comments are skipped
// the way the server reads them.
QString singleStatement(const QString& sql)
{
    const int n = sql.size();
    int i = 0;
    int end = -1; // position of a closing semicolon
    // Called with i on the opening quote; on true, i rests on the closing one. A doubled quote
    // counts as text, so 'it''s' is a single literal. False means the text ended inside the
    // quotes.
    auto skipQuoted = [&](QChar quote, bool backslashEscapes) {
        for (++i; i < n; ++i) {
            if (backslashEscapes && sql.at(i) == QLatin1Char('\\')) {
                ++i;
            } else if (sql.at(i) == quote) {
                if (i + 1 < n && sql.at(i + 1) == quote)
                    ++i;
                else
                    return true;
            }
        }
        return false;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        // Once a semicolon was seen only spaces and "--" comments may follow: "select 1; -- done"
        // passes, while "select 1; select 2", a second semicolon or a block comment gives the
        // empty result.
        if (end >= 0 && !c.isSpace() && !sql.mid(i, 2).startsWith(QLatin1String("--")))
            return QString(); // something after the semicolon
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // In E'a\'b' the backslash hides the inner quote. The character before the E is
            // checked because in type'x' the e merely ends a word and backslashes are ordinary.
            const bool extended = c == QLatin1Char('\'') && i > 0 && (sql.at(i - 1) == QLatin1Char('E') || sql.at(i - 1) == QLatin1Char('e'))
                && (i < 2 || !isIdentChar(sql.at(i - 2)));
            if (!skipQuoted(c, extended))
                return QString();
            ++i;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            int depth = 0;
            for (; i < n; ++i) {
                if (sql.mid(i, 2) == QLatin1String("/*")) {
                    ++depth;
                    ++i;
                } else if (sql.mid(i, 2) == QLatin1String("*/")) {
                    ++i;
                    if (--depth == 0)
                        break;
                }
            }
            if (depth != 0)
                return QString();
            // The loop stopped on the final slash; step past it.
            ++i;
        } else if (c == QLatin1Char('$') && (i == 0 || !isIdentChar(sql.at(i - 1)))) {
            static const QRegularExpression tagRe(QStringLiteral("^\\$([A-Za-z_][A-Za-z0-9_]*)?\\$"));
            const auto m = tagRe.match(QStringView(sql).mid(i));
            // A parameter such as "$1" is no quote; only the dollar sign is passed over.
            if (!m.hasMatch()) {
                ++i;
                continue;
            }
            const QString tag = m.captured(0);
            // Searched from behind the opening tag. Everything up to the same tag is skipped, so
            // semicolons and quotes inside $body$ ... $body$ do not count.
            const int close = sql.indexOf(tag, i + tag.size());
            if (close < 0)
                return QString();
            i = close + tag.size();
        } else if (c == QLatin1Char(';')) {
            end = i;
            ++i;
        } else {
            ++i;
        }
    }
    // Cutting at the semicolon also drops a comment behind it: "select 1; -- x" becomes "select
    // 1".
    return end >= 0 ? sql.left(end) : sql;
}

std::string s(const QString& text) { return text.toStdString(); }

QString cellText(const QVariant& v, bool amount)
{
    // A totalled column is shown through Money, the same conversion its total uses, so the cells
    // and their sum agree. This comes before the null test, so it covers nulls as well.
    if (amount)
        return Money::fromVariant(v).toString();
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // Midnight is taken as a date without a time: 5 March at 00:00 shows "05/03/2024", at
        // 14:30 "05/03/2024 14:30".
        return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("Y") : QStringLiteral("N");
    case QMetaType::QByteArray: {
        // a picture becomes a data address for <img src="...">; other bytes show nothing
        const QByteArray bytes = v.toByteArray();
        const QByteArray format = imageFormatOf(bytes);
        if (format.isEmpty())
            return QString();
        return QStringLiteral("data:image/%1;base64,%2").arg(QString::fromLatin1(format), QString::fromLatin1(bytes.toBase64()));
    }
    default:
        return v.toString();
    }
}

// sums runs parallel to the query's sumColumns and must be resized to that length before amounts
// are added or toData is called.
struct Totals {
    int count = 0;
    QList<Money> sums;
    mu::data toData(const QStringList& columns) const
    {
        mu::data d{mu::data::type::object};
        d.set("count", s(QString::number(count)));
        for (int i = 0; i < columns.size(); ++i)
            d.set(s(columns.at(i)), s(sums.at(i).toString()));
        return d;
    }
};

// A lambda section that renders its text and hands the result to f when it reads as an amount.
mu::lambda2 amountLambda(QString (*f)(const Money&))
{
    // The section's text is rendered first, so f works on the field's value and not on its tag.
    // Text that is no amount comes back unchanged.
    return [f](const std::string& text, const mu::renderer& render) -> std::string {
        const std::string inner = render(text);
        const auto amount = Money::parse(QString::fromStdString(inner));
        return amount ? s(f(*amount)) : inner;
    };
}

// The Barcode section: its text, HTML-escaped by the fields it holds, as a picture of its
// Code 128 bars; nothing for a text without a code.
constexpr int kBarcodeModulePixels = 2;
constexpr int kBarcodeHeight = 50;

std::string barcodeImage(const std::string& text, const mu::renderer& render)
{
    QString inner = QString::fromStdString(render(text)).trimmed();
    // Undoes escapeHtml, so "A&amp;B" is encoded as "A&B". The ampersand has to come last:
    // replaced first, "&amp;lt;" would turn into "<" instead of the original "&lt;".
    inner.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    const QByteArray bmp = code128Bitmap(inner, kBarcodeModulePixels, kBarcodeHeight);
    if (bmp.isEmpty())
        return {};
    return s(QStringLiteral("<img src=\"data:image/bmp;base64,%1\">").arg(QString::fromLatin1(bmp.toBase64())));
}

QString wordsOf(const Money& m) { return AmountInWords(m, false); }
QString indianOf(const Money& m) { return FormatIndianAmount(m); }

// Returns the list of rows, or of groups when the query has a group column, and stores the totals
// in root. It needs an open transaction, because the cursor is declared without hold and lives
// only inside one.
mu::data runReportQuery(QSqlDatabase db, const ReportQuery& rq, mu::data& root)
{
    // One statement, run through a cursor: the server then takes only a select (no insert,
    // update or delete, not even of a work table, and no data-changing WITH).
    const QString statement = singleStatement(rq.sql);
    if (statement.trimmed().isEmpty())
        throw ReportError(QStringLiteral("%1: a query must be one select statement").arg(rq.name));
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Numerics arrive as text, so amounts do not lose digits by passing through a double.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.exec(QStringLiteral("declare vx_report no scroll cursor for\n") + statement + QStringLiteral("\n"))
        || !q.exec(QStringLiteral("fetch all from vx_report"))) {
        const DbError e = DbError::from(q);
        // Passed on unwrapped so that the caller can still recognise a lost connection; other
        // errors get the query's name in front.
        if (e.connectionLost())
            throw e;
        throw DbError(QStringLiteral("%1: %2").arg(rq.name, e.message()));
    }
    const QSqlRecord rec = q.record();
    QStringList names;
    QList<bool> isSum;
    QList<int> sumField;
    for (int i = 0; i < rec.count(); ++i) {
        // Lower case on both sides: parseQueryHeader lowered the option's columns too.
        names << rec.fieldName(i).toLower();
        isSum << rq.sumColumns.contains(names.last());
    }
    // sumField[k] is the position of sumColumns[k]: columns class, amount, paid with
    // sum=paid,amount give 2, 1. Checking before any row is read makes a misspelled column fail
    // even on an empty result.
    for (const QString& c : rq.sumColumns) {
        const int i = names.indexOf(c);
        if (i < 0)
            throw ReportError(QStringLiteral("%1: no column %2 to total").arg(rq.name, c));
        sumField << i;
    }
    // -1 means the query is not grouped.
    const int groupField = rq.groupColumn.isEmpty() ? -1 : names.indexOf(rq.groupColumn);
    if (!rq.groupColumn.isEmpty() && groupField < 0)
        throw ReportError(QStringLiteral("%1: no column %2 to group on").arg(rq.name, rq.groupColumn));

    Totals all, group;
    all.sums.resize(sumField.size());
    mu::data rows{mu::data::type::list};
    mu::data groups{mu::data::type::list};
    mu::data groupRows{mu::data::type::list};
    QString groupValue;
    bool inGroup = false;
    // Files the collected rows and totals as one group and starts an empty row list. It does
    // nothing before the first row; the totals are reset by the code that opens the next group.
    auto closeGroup = [&] {
        if (!inGroup)
            return;
        mu::data g{mu::data::type::object};
        g.set(s(rq.groupColumn), s(groupValue));
        g.set("rows", groupRows);
        g.set("total", group.toData(rq.sumColumns));
        groups.push_back(g);
        groupRows = mu::data{mu::data::type::list};
    };
    while (nextRow(q)) {
        mu::data row{mu::data::type::object};
        for (int i = 0; i < names.size(); ++i)
            row.set(s(names.at(i)), s(cellText(q.value(i), isSum.at(i))));
        if (groupField >= 0) {
            const QString value = cellText(q.value(groupField), false);
            // A group is a run of neighbouring rows: values A, A, B, A make three groups, so the
            // query must order by its group column. inGroup is needed because a first value that
            // shows as empty text equals the initial groupValue.
            if (!inGroup || value != groupValue) {
                closeGroup();
                inGroup = true;
                groupValue = value;
                group = Totals();
                group.sums.resize(sumField.size());
            }
            groupRows.push_back(row);
            ++group.count;
        } else {
            rows.push_back(row);
        }
        ++all.count;
        for (int k = 0; k < sumField.size(); ++k) {
            const Money m = Money::fromVariant(q.value(sumField.at(k)));
            all.sums[k] += m;
            if (groupField >= 0)
                group.sums[k] += m;
        }
    }
    // The last group has no following row to close it.
    closeGroup();
    // The cursor name is fixed, so it must be free before the next query of the same transaction
    // declares it.
    execQuery(db, QStringLiteral("close vx_report"));
    // Set even when no row came, with a count of 0.
    root.set(s(rq.name + QStringLiteral("_total")), all.toData(rq.sumColumns));
    return groupField >= 0 ? groups : rows;
}

// Applied to the template's escaped fields. Working character by character keeps the ampersands it
// writes from being escaped again; barcodeImage reverses exactly these five replacements, so
// change both together.
std::string escapeHtml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

ReportFile ReportFile::parse(const QString& text)
{
    // Only these three heads count as sections. Another bracketed line, say "[1]" inside a query,
    // remains SQL text.
    static const QRegularExpression section(QStringLiteral("^\\[\\s*(report|query\\b[^\\]]*|template)\\s*\\]\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    ReportFile file;
    enum { None, Report, Query, Template } where = None;
    QStringList lines = text.split(QLatin1Char('\n'));
    QStringList templateLines;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const int lineNo = i + 1;
        // From here on lines are taken verbatim, including blank ones and those starting with "#"
        // or "[". The template must therefore be the last section.
        if (where == Template) {
            templateLines << line;
            continue;
        }
        const auto m = section.match(line.trimmed());
        if (m.hasMatch()) {
            const QString head = m.captured(1).simplified();
            if (head.compare(QLatin1String("report"), Qt::CaseInsensitive) == 0) {
                where = Report;
            } else if (head.compare(QLatin1String("template"), Qt::CaseInsensitive) == 0) {
                where = Template;
            } else {
                ReportQuery q = parseQueryHeader(head, lineNo);
                // Compared without letter case, so "Fees" and "fees" cannot both be used.
                for (const ReportQuery& other : file.queries) {
                    if (other.name.compare(q.name, Qt::CaseInsensitive) == 0)
                        throw ReportError(QStringLiteral("Report file line %1: query %2 appears twice")
                                              .arg(lineNo).arg(q.name));
                }
                file.queries << q;
                where = Query;
            }
            continue;
        }
        const QString trimmed = line.trimmed();
        // Applies inside queries as well: blank lines and lines starting with "#" never reach the
        // SQL.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (where == Report) {
            const int eq = trimmed.indexOf(QLatin1Char('='));
            const QString key = trimmed.left(eq).trimmed().toLower();
            if (eq < 0 || key != QLatin1String("title"))
                throw ReportError(QStringLiteral("Report file line %1: unknown setting").arg(lineNo));
            // Only the first "=" separates, so "title = A = B" gives "A = B".
            file.title = trimmed.mid(eq + 1).trimmed();
        } else if (where == Query) {
            QString& sql = file.queries.last().sql;
            // Line breaks are kept because a "--" comment in the SQL ends only at one.
            if (!sql.isEmpty())
                sql += QLatin1Char('\n');
            sql += line;
        } else {
            throw ReportError(QStringLiteral("Report file line %1: text outside a section").arg(lineNo));
        }
    }
    // No section can follow the template, so any other final state means it never began.
    if (where != Template)
        throw ReportError(QStringLiteral("Report file has no [template] section"));
    // Checked at the end, because a query's text is complete only once the whole file is read.
    for (const ReportQuery& q : file.queries) {
        if (q.sql.trimmed().isEmpty())
            throw ReportError(QStringLiteral("Report file: query %1 is empty").arg(q.name));
    }
    file.templateText = templateLines.join(QLatin1Char('\n'));
    return file;
}

QString ReportFile::pathOf(const QString& fileName)
{
    return programFolder() + QStringLiteral("/Reports/") + fileName;
}

ReportFile ReportFile::load(const QString& fileName)
{
    const QString path = pathOf(fileName);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw ReportError(QStringLiteral("Report file not found: %1").arg(path));
    return parse(QString::fromUtf8(f.readAll()));
}

QString ReportFile::render(QSqlDatabase db) const
{
    mu::mustache tmpl{s(templateText)};
    // A broken template is refused before the database is touched.
    if (!tmpl.is_valid())
        throw ReportError(QStringLiteral("Report template: %1").arg(QString::fromStdString(tmpl.error_message())));
    tmpl.set_custom_escape(escapeHtml);

    // Query results are added to this same object later, so query names share one set of keys with
    // the fixed fields.
    mu::data root{mu::data::type::object};
    root.set("title", s(title));
    root.set("company", s(gCompanyName));
    root.set("studyyear", s(gStudyYearName));
    root.set("report", s(gReportFile));
    root.set("date", s(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))));
    root.set("AmountInWords", mu::data{amountLambda(&wordsOf)});
    root.set("IndianAmount", mu::data{amountLambda(&indianOf)});
    root.set("Barcode", mu::data{mu::lambda2{&barcodeImage}});

    // The queries only read: a read-only transaction, rolled back afterwards. Never inside a save.
    if (gInTrans)
        throw ReportError(QStringLiteral("A report cannot be shown while a save is in progress"));
    if (!db.transaction())
        throw DbError::from(db);
    try {
        // Holds for this transaction only, so the rollback also ends the read-only mode.
        execQuery(db, QStringLiteral("set transaction read only"));
        for (const ReportQuery& q : queries) {
            mu::data rows = runReportQuery(db, q, root);
            root.set(s(q.name), rows);
        }
    } catch (...) {
        // Leaves the connection usable after a failed query; the bare throw passes on the original
        // exception.
        db.rollback();
        throw;
    }
    // By now every row has been copied into root, so rendering needs neither the cursor nor the
    // transaction.
    db.rollback();

    const std::string html = tmpl.render(root);
    // Asked again because rendering can itself report an error that parsing did not.
    if (!tmpl.is_valid())
        throw ReportError(QStringLiteral("Report template: %1").arg(QString::fromStdString(tmpl.error_message())));
    return QString::fromStdString(html);
}

} // namespace vx
