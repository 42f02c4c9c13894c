#pragma once
// A batch of barcode labels: the marked copies written to TempBarcodePrint under this
// workstation and a batch key (a workstation's new batch replaces only its own earlier rows),
// and the print request that names the batch.
#include "output/PrintRequest.h"
#include "school/SessionContext.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace vx::library {

inline constexpr const char* kMarkCopies = "Mark the copies with Space";

struct LabelCopy {
    int sno = 0;
    qint64 bookId = 0;
    QString bookNo, bookName, authorName, languageName, categoryName, publicationName;
    QString noOfCopies; // as the list shows it
};

// Writes one row per copy (Qty 1) in one transaction and returns the batch key. Refuses an
// empty batch with "Mark the copies with Space".
QString saveLabelBatch(QSqlDatabase db, const school::SessionContext& context, const QString& workstation,
                       const QList<LabelCopy>& copies);

// The BC request of a batch: reference BARCODE, today, the batch key as the student text.
PrintRequest labelRequest(const QString& batchKey, const QDate& today, int studyYearId);

} // namespace vx::library
