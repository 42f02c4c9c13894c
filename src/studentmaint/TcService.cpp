#include "studentmaint/TcService.h"

#include "collection/ReceiptNumbering.h"
#include "collection/ReceiptSave.h"
#include "core/NumberWords.h"
#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/LevelFilter.h"
#include "db/Levels.h"
#include "db/Procedure.h"
#include "db/Sql.h"

namespace vx::studentmaint {

namespace {

const QString kNoStudent = QStringLiteral("Please Select Valid Student No");

void postFee(QSqlDatabase db, const collection::CollectionContext& context, const TcInput& in, const SavedTc& saved,
             const QString& account, Money amount)
{
    callProcedureLogged(db, QStringLiteral("sp_InsertAccTran"),
                        {{QStringLiteral("Tranrefno"), saved.tranRefno},
                         {QStringLiteral("Tranno"), saved.recpNo},
                         {QStringLiteral("TranDate"), in.receiptDate},
                         {QStringLiteral("StudentNo"), in.studentNo},
                         {QStringLiteral("DebAccid"), QStringLiteral("CASH")},
                         {QStringLiteral("CrdAccid"), account},
                         {QStringLiteral("Paymode"), QStringLiteral("C")},
                         {QStringLiteral("TranMode"), QStringLiteral("TC")},
                         {QStringLiteral("Amount"), amount.toVariant()},
                         {QStringLiteral("ChequeNo"), QVariant(QMetaType::fromType<QString>())},
                         {QStringLiteral("ChqDate"), QVariant(QMetaType::fromType<QDate>())},
                         {QStringLiteral("Narration"), (in.studentName.trimmed() + QStringLiteral(" - Relieve")).left(100)},
                         {QStringLiteral("StudyYearid"), context.studyYearId},
                         {QStringLiteral("Userid"), context.userId}},
                        context.logStatements);
}

} // namespace

qint64 previewTcReceiptNo(QSqlDatabase db, const collection::CollectionContext& context, bool bookMode)
{
    const collection::ReceiptNumbering numbering(db, collection::NumberingDesign::certificates(bookMode), context);
    return numbering.preview().value_or(1);
}

SavedTc saveTc(QSqlDatabase db, const collection::CollectionContext& context, bool bookMode, const TcInput& in)
{
    if (in.studentNo <= 0)
        throw DbError(kNoStudent);
    const bool paid = in.tcFee > Money() || in.otherFee > Money();
    if (paid) {
        if (!in.receiptDate.isValid() || in.receiptDate < context.yearFrom || in.receiptDate > context.yearTo)
            throw DbError(QStringLiteral("Please Select Valid Year"));
        if (!collection::dateUnlocked(db, context.studyYearId, in.receiptDate))
            throw DbError(QStringLiteral("Please Select Valid Date"));
    }
    const collection::ReceiptNumbering numbering(db, collection::NumberingDesign::certificates(bookMode), context);
    const collection::NumberingPlan plan =
        numbering.plan({collection::NumberingLine{collection::BookFeeKind::School, collection::kCertificateBookFeeId}});

    SavedTc saved;
    runInTransaction(db, [&] {
        saved = SavedTc();
        // the placement first: a student relieved meanwhile stops the save before any draw
        const QString relieve = QStringLiteral("update StudentEduDet set Active = 'N' where StudentNo = ? "
                                               "and Studyyearid = ? and coalesce(Active, '') <> 'N'");
        const QVariantList placement{in.studentNo, context.studyYearId};
        if (execQuery(db, relieve, placement).numRowsAffected() <= 0)
            throw DbError(kNoStudent);
        if (context.logStatements)
            logStatement(db, relieve, placement);

        saved.tranRefno = transactionReference(drawCounter(db, QStringLiteral("Tranrefno")));
        saved.recpNo = in.studentNo;
        if (paid) {
            const collection::LineNumber n = numbering.draw(plan).constFirst();
            saved.recpNo = n.number;
            saved.feesBillsId = n.bookId;
        }
        executeLogged(db,
                      QStringLiteral("insert into StudentRelieve (StudentNo, DOR, RecpDate, TCApplDate, TcIssueDate, "
                                     "Reason, RelieveClass, Relieved, RecpNo, FeesBillsid, TCFee, OtherFee, Tranrefno, "
                                     "StudyYearid, woRelive, TCNo, LongLeave, Userid, LastUpdated) "
                                     "values (?, ?, ?, ?, ?, ?, ?, 'Y', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {in.studentNo, in.relieveDate, in.receiptDate, in.tcApplDate, in.tcIssueDate,
                       in.reason.trimmed(), in.relieveClass.trimmed(), saved.recpNo, saved.feesBillsId,
                       in.tcFee.toVariant(), in.otherFee.toVariant(), saved.tranRefno, context.studyYearId,
                       DateInWords(in.relieveDate), in.tcNo.trimmed(), in.longLeave ? QStringLiteral("Y") : QStringLiteral("N"),
                       context.userId, QDate::currentDate()},
                      context.logStatements);
        executeLogged(db, QStringLiteral("update StudentDetail set RelieveClass = ? where StudentNo = ?"),
                      {in.relieveClass.trimmed(), in.studentNo}, context.logStatements);
        if (in.tcFee > Money())
            postFee(db, context, in, saved, QStringLiteral("TCFEE"), in.tcFee);
        if (in.otherFee > Money())
            postFee(db, context, in, saved, QStringLiteral("OTHFEE"), in.otherFee);
    });
    return saved;
}

collection::DuesOptions tcDuesOptions(const collection::FeeFilter& sessionFilter)
{
    collection::DuesOptions o;
    o.arrears = false;
    o.scope = collection::YearScope::AllYears;
    o.filter.schoolFeeIds = sessionFilter.schoolFeeIds;
    return o;
}

PrintRequest tcPrintRequest(const QString& tranRefno, const QDate& receiptDate, qint64 studentNo, int studyYearId)
{
    PrintRequest r;
    r.tranRefno = tranRefno;
    r.tranDate = receiptDate;
    r.studentNo = QString::number(studentNo);
    r.studyYearId = studyYearId;
    r.entryType = PrintEntryType::TC;
    return r;
}

BoundSql tcListSql(int studyYearId, const QDate& receiptDate, const QString& classFilter, const QString& sectionFilter)
{
    BoundSql b;
    b.sql = QStringLiteral("select sr.Tranrefno as \"#key\", sr.StudentNo as \"#StudentNo\", sr.Tranrefno as \"Tranrefno\", "
                           "sr.RecpNo as \"RecpNo\", to_char(sr.DOR, 'DD/MM/YYYY') as \"DateofRelieve\", "
                           "e.StudentNo as \"StudentNo\", e.StudentName as \"StudentName\"");
    if (levelShown(LevelClass))
        b.sql += QStringLiteral(", %1 as \"Class\"").arg(levelNameByIdSql(QStringLiteral("e.ClassID")));
    if (levelShown(LevelSection))
        b.sql += QStringLiteral(", %1 as \"Section\"").arg(levelNameByIdSql(QStringLiteral("e.SectionID")));
    b.sql += QStringLiteral(", sr.TCFee as \"TCFee\", sr.OtherFee as \"OtherFee\" from StudentRelieve as sr "
                            "join StudentEduDet as e on e.StudentNo = sr.StudentNo and e.Studyyearid = sr.StudyYearid "
                            "where sr.StudyYearid = ? and sr.Relieved = 'Y' and sr.RecpDate >= ? and sr.RecpDate < ?");
    b.values << studyYearId << receiptDate << receiptDate.addDays(1);
    b.sql += levelFilterSql(QStringLiteral("e"), {{LevelClass, classFilter.trimmed()}, {LevelSection, sectionFilter.trimmed()}},
                            b.values);
    b.sql += QStringLiteral(" order by sr.RecpNo, sr.Tranrefno");
    return b;
}

BoundSql reasonSuggestionSql(const QString& text)
{
    return {QStringLiteral("select distinct Reason as \"Reason\" from StudentRelieve where Reason like ? "
                           "order by 1 limit 10"),
            {escapeLike(text) + QLatin1Char('%')}};
}

BoundSql tcNoSuggestionSql(const QString& text, int studyYearId)
{
    return {QStringLiteral("select distinct TCNo as \"TCNo\" from StudentRelieve where StudyYearid = ? and TCNo like ? "
                           "order by 1 limit 10"),
            {studyYearId, escapeLike(text) + QLatin1Char('%')}};
}

} // namespace vx::studentmaint
