#pragma once
// Pieces shared by the fee report statements.
#include "school/ReceiptSources.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace vx::feereports {

// "(cast(? as int[]) is null or <column> = any(cast(? as int[])))" with its two values appended.
QString idListSql(const QString& column, const QList<qint64>& ids, QVariantList& values);

// The bill-book fee filter on a school-fee head column, values appended.
QString feeFilterSql(const QString& column, const school::BookFeeFilter& filter, QVariantList& values);

// The class and section entry names of a placement row alias.
QString classNameSql(const QString& alias);
QString sectionNameSql(const QString& alias);

} // namespace vx::feereports
