/*
 * Keeps the layout of TempFeesDetail, the captions of its kinds and the query that lists it. The
 * table is created empty, so it has to be filled before the query shows anything. feesDetailRows
 * only builds the statement with its bound captions; running it is left to the caller.
 */
#include "school/FeesDetailTable.h"

#include "db/WorkTable.h"

namespace vx::school {

QString feesDetailCaption(FeesDetailKind kind)
{
    switch (kind) {
    case FeesDetailKind::SchoolFee:
        return QStringLiteral("SCHOOL FEE");
    case FeesDetailKind::OldArrear:
        return QStringLiteral("OLD FEE ARREAR");
    case FeesDetailKind::BusFee:
        return QStringLiteral("BUS FEE");
    case FeesDetailKind::ActivityFee:
        return QStringLiteral("ACTIVITY FEE");
    }
    // Reached only with a number cast to the enum that is none of its values.
    return QString();
}

void createFeesDetailTable(QSqlDatabase db)
{
    createWorkTable(db, kFeesDetailTable,
                    QStringLiteral("Companyname citext, SNo int, Detail cvarchar_50, StudentNo bigint, "
                                   "StudentName cvarchar_60, FeesRefno int, FeesName cvarchar_60, TermName cvarchar_60, "
                                   "ClassName cvarchar_60, SectionName cvarchar_60, FeesAmount numeric(15,2), "
                                   "BillNo cvarchar_10, BillDate timestamp(0), FeesPaid numeric(15,2), "
                                   "Balance numeric(15,2)"));
}

// The placeholders take the class caption first, then the section caption. With "Class" and
// "Section", student Ann of V, A is labelled " NAME :Ann - Class : V - Section : A".
BoundSql feesDetailRows(const QString& classCaption, const QString& sectionCaption)
{
    // an empty section leaves the label empty, as the concatenation gives
    return {QStringLiteral(
                "select FeesRefno as \"#key\", Detail as \"Detail\", "
                "  ' NAME :' || StudentName || ' - ' || ? || ' : ' || ClassName || ' - ' || ? || ' : ' || SectionName "
                "    as \"StudentName\", "
                "  FeesName as \"FeesName\", TermName as \"TermName\", coalesce(FeesAmount, 0) as \"FeesAmount\", "
                "  BillNo as \"BillNo\", to_char(BillDate, 'DD/MM/YYYY') as \"Billdate\", "
                "  coalesce(FeesPaid, 0) as \"FeesPaid\", coalesce(Balance, 0) as \"Balance\" "
                "from TempFeesDetail order by StudentNo, SNo, FeesRefno"),
            {classCaption, sectionCaption}};
}

} // namespace vx::school
