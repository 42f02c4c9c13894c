#pragma once
// Report files (Reports/<name>.rpt): named read-only queries over the work tables a report
// window has just filled, and a Mustache template that renders their rows to HTML.
// The format is described in docs/reports.md.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QList>
#include <stdexcept>

namespace vx {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }
private:
    QString m_message;
};

struct ReportQuery {
    QString name;        // template name of its rows
    QString groupColumn; // rows grouped on this column (empty: no groups)
    QStringList sumColumns; // amounts totalled per group and overall
    QString sql;
};

struct ReportFile {
    QString title;
    QList<ReportQuery> queries;
    QString templateText;

    // Throws ReportError naming the line at fault.
    static ReportFile parse(const QString& text);
    // Reads Reports/<fileName> in the program folder; throws ReportError when it is missing.
    static ReportFile load(const QString& fileName);
    static QString pathOf(const QString& fileName);

    // Runs the queries read-only on db and renders the template. Throws ReportError or DbError.
    QString render(QSqlDatabase db) const;
};

} // namespace vx
