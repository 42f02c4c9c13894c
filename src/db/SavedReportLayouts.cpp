/*
 * Keeps report layouts as rows of DefaultRpt, for one form name on one connection. save() checks
 * blanks and lengths first, then locks the table, refuses a name already taken and inserts, all in
 * one transaction. load() reverses the mapping: it splits the comma-joined columns and reads the
 * grouping numbers back from text. names() and remove() filter on the form, while load() and the
 * duplicate check go by the name alone, since a name is unique over all windows.
 */
#include "db/SavedReportLayouts.h"

#include "db/QueryRows.h"
#include "db/Rights.h"
#include "db/Sql.h"
#include "db/SqlValues.h"
#include "db/TextLengths.h"

namespace vx {

namespace {
constexpr int kLayoutNameLength = 50;
constexpr int kColumnsLength = 500;
constexpr int kGroupNameLength = 50;

// Leading blanks stay: "  A  " becomes "  A".
QString trimmedRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// Unset texts are stored empty, never NULL.
QString notNull(const QString& text)
{
    // A null QString would be bound as SQL NULL; the literal is empty but not null.
    return text.isNull() ? QStringLiteral("") : text;
}

// NULL, blank or non-numeric text gives 0, the same number as a grouping that was not set; " 7 "
// gives 7.
int storedColumnNumber(const QVariant& value)
{
    bool ok = false;
    const int n = value.toString().trimmed().toInt(&ok);
    return ok ? n : 0;
}
} // namespace

SavedReportLayouts::SavedReportLayouts(QSqlDatabase db, const QString& formName, bool logStatements)
    : m_db(db), m_form(formName), m_log(logStatements)
{
}

QStringList SavedReportLayouts::names() const
{
    QSqlQuery q = execQuery(m_db,
                            QStringLiteral("select RptName from DefaultRpt where %1 order by Defid")
                                .arg(sameName(QStringLiteral("FormName"))),
                            {m_form});
    QStringList names;
    while (nextRow(q))
        names << q.value(0).toString();
    return names;
}

bool SavedReportLayouts::save(const ReportLayout& layout) const
{
    const QString name = trimmedRight(layout.name);
    if (name.trimmed().isEmpty())
        return false;
    // load() splits this text at every comma, so an item must be free of commas to come back as
    // one column.
    const QString columns = layout.columns.join(QLatin1Char(','));
    if (storedLength(columns) > kColumnsLength)
        throw DbError(QStringLiteral("The layout is too long to save"));
    // Runs before the transaction, so a text that is too long is refused without taking the table
    // lock.
    checkTextLengths({{QStringLiteral("Report Name"), name, kLayoutNameLength},
                      {QStringLiteral("Group"), layout.first.name, kGroupNameLength},
                      {QStringLiteral("Group"), layout.second.name, kGroupNameLength}});
    runInTransaction(m_db, [&] {
        // Held to the commit: the name check and the new id stand against a save elsewhere.
        execQuery(m_db, QStringLiteral("lock table DefaultRpt in share row exclusive mode"));
        if (queryValue(m_db,
                       QStringLiteral("select 1 from DefaultRpt where %1 limit 1").arg(sameName(QStringLiteral("RptName"))),
                       {name})
                .isValid())
            throw DbError(QStringLiteral("Already Entered"));
        const int id = GetMaxId(m_db, QStringLiteral("DefaultRpt"), QStringLiteral("Defid"));
        // GroupCol and Ordercol hold the first grouping, GroupCol1 and Ordercol1 the second; the
        // column numbers are stored as text.
        executeLogged(m_db,
                      QStringLiteral("insert into DefaultRpt (Defid, RptName, FormName, ColName, GroupCol, GroupCol1, "
                                     "Ordercol, Ordercol1) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                      {id, name, m_form, notNull(columns), notNull(layout.first.name), notNull(layout.second.name),
                       QString::number(layout.first.column), QString::number(layout.second.column)},
                      m_log);
    });
    return true;
}

std::optional<ReportLayout> SavedReportLayouts::load(const QString& name) const
{
    QSqlQuery q = execQuery(m_db,
                            QStringLiteral("select RptName, ColName, GroupCol, Ordercol, GroupCol1, Ordercol1 "
                                           "from DefaultRpt where %1 order by Defid limit 1")
                                .arg(sameName(QStringLiteral("RptName"))),
                            {name});
    if (!nextRow(q))
        return std::nullopt;
    ReportLayout layout;
    layout.name = q.value(0).toString();
    const QString columns = q.value(1).toString();
    // Splitting an empty text would give a list with one empty item instead of no columns.
    if (!columns.isEmpty())
        layout.columns = columns.split(QLatin1Char(','));
    layout.first = {q.value(2).toString(), storedColumnNumber(q.value(3))};
    layout.second = {q.value(4).toString(), storedColumnNumber(q.value(5))};
    return layout;
}

void SavedReportLayouts::remove(const QString& name) const
{
    requireDeleteRight();
    executeLogged(m_db,
                  QStringLiteral("delete from DefaultRpt where %1 and %2")
                      .arg(sameName(QStringLiteral("RptName")), sameName(QStringLiteral("FormName"))),
                  {name, m_form}, m_log);
}

} // namespace vx
