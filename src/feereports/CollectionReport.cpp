/*
 * Turns collection rows into a cross-tab with one base row per student placement and study year
 * and one entry per collected amount. The rows are walked twice: first to find the distinct row
 * keys, sort them and write the leading cells, then to hang the amounts on those keys. Both walks
 * build the key with the same function, which is what ties an amount to its base row.
 */
#include "feereports/CollectionReport.h"

#include <QSet>
#include <algorithm>

namespace vx::feereports {

namespace {
// Student 12 "Asha" in class "V" (id 5), section "A" (id 2), year 3 gives "12|Asha|V|A|5|2|3".
QString rowKeyOf(const CollectionRow& r)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(r.studentNo)
        .arg(r.studentName, r.className, r.sectionName)
        .arg(r.classId)
        .arg(r.sectionId)
        .arg(r.year);
}
} // namespace

CrossTabResult collectionTable(const QList<CollectionRow>& rows, CollectionColumns columns)
{
    // Points into rows, so rows must stay unchanged until the base rows are written.
    QList<const CollectionRow*> order;
    QSet<QString> seen;
    for (const CollectionRow& r : rows)
        if (!seen.contains(rowKeyOf(r))) {
            seen.insert(rowKeyOf(r));
            order.append(&r);
        }
    // Stable, so two students who tie on class, section, name and year keep the order in which
    // they came.
    std::stable_sort(order.begin(), order.end(), [](const CollectionRow* a, const CollectionRow* b) {
        if (a->classId != b->classId)
            return a->classId < b->classId;
        if (a->sectionId != b->sectionId)
            return a->sectionId < b->sectionId;
        if (const int n = QString::compare(a->studentName, b->studentName, Qt::CaseInsensitive))
            return n < 0;
        return a->year < b->year;
    });
    CrossTabBase base;
    base.captions = {QStringLiteral("SNo"), QStringLiteral("StudentNo"), QStringLiteral("StudentName"),
                     QStringLiteral("Class"), QStringLiteral("Section"), QStringLiteral("StudyYearid")};
    const QMetaType whole = QMetaType::fromType<qint64>(), text = QMetaType::fromType<QString>();
    base.types = {whole, whole, text, text, text, whole};
    for (const CollectionRow* r : order)
        base.rows.append({rowKeyOf(*r),
                          {qint64(0), r->studentNo, r->studentName, r->className, r->sectionName, qint64(r->year)}});

    QList<CrossTabEntry> entries;
    entries.reserve(rows.size());
    for (const CollectionRow& r : rows) {
        CrossTabEntry e;
        e.rowKey = rowKeyOf(r);
        e.kind = r.kind;
        e.feeId = r.feeId;
        // Per fee, amounts of one fee from several terms must carry the same ids as well as the
        // same caption.
        e.termId = columns == CollectionColumns::Fee ? 0 : r.termId;
        e.year = r.year;
        e.amount = r.amount;
        switch (columns) {
        case CollectionColumns::TermAndFee: e.column = r.termName + QLatin1Char('~') + r.feeName; break;
        case CollectionColumns::Fee: e.column = r.feeName; break;
        case CollectionColumns::Term: e.column = r.termName; break;
        }
        entries.append(e);
    }
    return crossTab(base, entries);
}

CrossTabResult buildCollectionTable(QSqlDatabase db, const CollectionBuild& b)
{
    return collectionTable(b.allStudent ? allStudentFees(db, b.request) : gatherCollections(db, b.request), b.columns);
}

} // namespace vx::feereports
