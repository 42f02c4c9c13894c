/*
 * Fills the work tables behind a printed certificate, one with the student's particulars and one
 * with what he still owes. The first is created empty from a query and then filled by nearly the
 * same query, so both share their column text. The second has fixed columns and takes one row per
 * open due that the dues rule returns.
 */
#include "students/BonafideCertificate.h"

#include "core/StudentPhoto.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/Sql.h"
#include "db/WorkTable.h"

namespace vx::students {

namespace {

const QString kPlacementOfStudent = QStringLiteral(
    " from StudentEduDet as e join StudentDetail as sd on e.StudentNo = sd.StudentNo");

} // namespace

void buildBonafideTables(qint64 studentNo, const receipts::CollectionContext& context,
                         const school::BookFeeFilter& filter)
{
    const QString placementColumns = QStringLiteral("sd.*, cast(%1 as cvarchar_60) as CLASSNAME, "
                                                    "cast(%2 as cvarchar_60) as SECTIONNAME, ")
                                         .arg(levelNameByIdSql(QStringLiteral("e.ClassID")),
                                              levelNameByIdSql(QStringLiteral("e.SectionID")));
    // "where false" copies the column names and types but no rows. The cast null gives the photo
    // column its type, since the photo itself is bound only in the insert.
    createWorkTableAs(QStringLiteral("TempBono"),
                      QStringLiteral("select ") + placementColumns
                          + QStringLiteral("cast(null as bytea) as STUDENTIMG, e.StudyYearid") + kPlacementOfStudent
                          + QStringLiteral(" where false"));
    // No column list is given, so the select must keep the column order of the table created
    // above. The values bind in text order: photo, student, year.
    ExecuteSql(QStringLiteral("insert into TempBono select ") + placementColumns
                   + QStringLiteral("?, e.StudyYearid") + kPlacementOfStudent
                   + QStringLiteral(" where sd.StudentNo = ? and e.StudyYearid = ?"),
               {studentPhotoValue(studentNo), studentNo, context.studyYearId});

    createWorkTable(QStringLiteral("TempFeesDet"),
                    QStringLiteral("RowNo int, SNo int, Studyyearid int, FeesType cvarchar_2, FeesRefno bigint, "
                                   "Fees citext, Term citext, EntryDate timestamp(0), LastDate timestamp(0), "
                                   "Balance numeric(15,2), Feesid bigint, FeesTermid bigint, StudentNo bigint"));
    const receipts::DuesRule rule(gConn(), context);
    const QList<receipts::OpenDue> dues = rule.openDues(studentNo, receipts::DuesOptions::bonafide(filter));
    int rowNo = 0;
    for (const receipts::OpenDue& d : dues) {
        // The thirteen values follow the column order of TempFeesDet. RowNo counts from 1 in the
        // order of the dues, so three dues get 1, 2 and 3, while SNo is the rank of the due's kind
        // and can repeat.
        ExecuteSql(QStringLiteral("insert into TempFeesDet values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {++rowNo, school::receiptSource(d.kind).lineRank, d.studyYearId, school::lineCode(d.kind), d.refno, d.fees,
                    d.term, d.entryDate, d.lastDate, d.balance.toVariant(), d.feesId, d.feesTermId, studentNo});
    }
}

} // namespace vx::students
