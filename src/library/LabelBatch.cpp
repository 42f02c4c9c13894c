/*
 * Stores the copies marked for label printing as a batch and builds the request that names it.
 * saveLabelBatch must run first, because labelRequest carries the key it returns.
 */
#include "library/LabelBatch.h"
#include "library/LibraryDocuments.h"

#include "db/Sql.h"

#include <QUuid>

namespace vx::library {

QString saveLabelBatch(QSqlDatabase db, const school::SessionContext& context, const QString& workstation,
                       const QList<LabelCopy>& copies)
{
    if (copies.isEmpty())
        throw DbError(QLatin1String(kMarkCopies));
    // letters and digits only: the key travels in the print request
    const QString key = QUuid::createUuid().toString(QUuid::Id128);
    runInTransaction(db, [&] {
        // Old rows go in the same transaction as the new ones arrive, so a failed insert keeps the
        // former batch. Delete and insert both turn a null workstation into '', otherwise such
        // rows would not match the next delete.
        executeLogged(db, QStringLiteral("delete from TempBarcodePrint where Workstation = coalesce(?, '')"), {workstation},
                      context.logStatements);
        for (const LabelCopy& c : copies)
            executeLogged(db,
                          QStringLiteral("insert into TempBarcodePrint (SNo, BookId, BookNo, BookName, AuthorName, "
                                         "LanguageName, CategoryName, PublicationName, NoofCopies, Qty, Workstation, "
                                         "BatchKey) values (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, coalesce(?, ''), ?)"),
                          {c.sno, c.bookId, c.bookNo, c.bookName, c.authorName, c.languageName, c.categoryName,
                           c.publicationName, c.noOfCopies, workstation, key},
                          context.logStatements);
    });
    return key;
}

PrintRequest labelRequest(const QString& batchKey, const QDate& today, int studyYearId)
{
    PrintRequest r;
    r.tranRefno = QStringLiteral("BARCODE");
    r.tranDate = today;
    // The batch key travels in the student number field, so the reader of a label request must
    // take it from there.
    r.studentNo = batchKey;
    r.studyYearId = studyYearId;
    r.entryType = QLatin1String(kLabelEntryType);
    return r;
}

} // namespace vx::library
