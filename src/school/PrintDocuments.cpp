/*
 * Adds up the lines of a printed receipt and keeps one process-wide table of documents by entry
 * type. Registration and look-up both upper-case the type, so "br" finds "BR". The pointer a
 * look-up returns points into that table, so use it before another registration changes the table.
 */
#include "school/PrintDocuments.h"

#include <QHash>

namespace vx::school {

namespace {

QHash<QString, PrintDocument>& documents()
{
    // Built on first use, so a registration during another file's static initialisation finds it
    // ready.
    static QHash<QString, PrintDocument> registered;
    return registered;
}

Money sumOf(const QList<PrintedLine>& lines, Money PrintedLine::*field)
{
    Money m;
    for (const PrintedLine& l : lines)
        m += l.*field;
    return m;
}

} // namespace

Money PrintedReceipt::fees() const { return sumOf(lines, &PrintedLine::amount); }
Money PrintedReceipt::fine() const { return sumOf(lines, &PrintedLine::fine); }
Money PrintedReceipt::discount() const { return sumOf(lines, &PrintedLine::discount); }

bool PrintedReceipt::cancelled() const
{
    // One cancelled line makes the whole receipt cancelled.
    for (const PrintedLine& l : lines)
        if (l.cancelled)
            return true;
    return false;
}

PrintedReceipt counterReceipt(const QString& tranRefno, const QString& institution, qint64 number, const QDate& date)
{
    PrintedReceipt r;
    r.tranRefno = tranRefno;
    r.heading = {institution.trimmed()};
    r.tranno = QString::number(number);
    r.tranDate = date;
    return r;
}

void registerPrintDocument(const QString& entryType, const PrintDocument& document)
{
    documents().insert(entryType.toUpper(), document);
}

const PrintDocument* registeredPrintDocument(const QString& entryType)
{
    const auto it = documents().constFind(entryType.toUpper());
    return it == documents().constEnd() ? nullptr : &*it;
}

} // namespace vx::school
