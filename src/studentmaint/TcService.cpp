/*
 * Saves a student's transfer certificate and builds what surrounds it: the number preview, the
 * dues options, the print request and the SQL of the lists. saveTc turns the typed input into a
 * receipt draft and hands saveReceipt a callback, which writes the certificate's own rows once the
 * reference and number are known. That reference is what tcPrintRequest takes and what tcListSql
 * returns as its key. Nothing is kept between calls.
 */
#include "studentmaint/TcService.h"
#include "db/RowFragments.h"

#include "receipts/ReceiptNumbering.h"
#include "receipts/ReceiptSave.h"
#include "core/NumberWords.h"
#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/LevelFilter.h"
#include "db/Levels.h"
#include "db/Procedure.h"
#include "db/Sql.h"
#include "db/TextLengths.h"

namespace vx::studentmaint {

namespace {

const QString kNoStudent = QStringLiteral("Please Select Valid Student No");
// Its 10 characters count against the narration's 100, leaving 90 for the name; a longer ending
// shortens the name that saveTc accepts.
const QString kTcNarrationEnd = QStringLiteral(" - Relieve");
constexpr int kTcNarrationLength = 100; // AccTran.Narration

receipts::ReceiptLine feeLine(const QString& account, Money amount)
{
    receipts::ReceiptLine line;
    line.kind = receipts::ReceiptLineKind::Certificate;
    line.feesId = school::receiptSource(school::ReceiptKind::Certificate).bookFeeId;
    line.account = account;
    line.amount = amount;
    return line;
}

} // namespace

// Uses the same numbering design as saveTc, so both need the same bookMode for the proposal to
// match. When the numbering has nothing to propose, 1 is shown.
qint64 previewTcReceiptNo(QSqlDatabase db, const receipts::CollectionContext& context, bool bookMode)
{
    const receipts::ReceiptNumbering numbering(db, receipts::NumberingDesign::certificates(bookMode), context);
    return numbering.preview().value_or(1);
}

SavedTc saveTc(QSqlDatabase db, const receipts::CollectionContext& context, bool bookMode, const TcInput& in)
{
    if (in.studentNo <= 0)
        throw DbError(kNoStudent);
    receipts::ReceiptDraft draft;
    draft.studentNo = in.studentNo;
    draft.date = in.receiptDate;
    draft.payer = in.studentName.trimmed() + kTcNarrationEnd;
    // A zero fee adds no line: a TC fee of 100 with no other fee gives one line on TCFEE. With
    // both zero the draft has no lines, and that emptiness switches off the name length and the
    // year and lock checks below.
    if (!in.tcFee.isZero())
        draft.lines << feeLine(QStringLiteral("TCFEE"), in.tcFee);
    if (!in.otherFee.isZero())
        draft.lines << feeLine(QStringLiteral("OTHFEE"), in.otherFee);
    // The texts are measured trimmed, as they are written later. One relieve class goes into two
    // tables, so the shorter column's limit applies.
    QList<StoredText> texts{{QStringLiteral("RelieveClass"), in.relieveClass.trimmed(), kRelieveClassLength},
                            {QStringLiteral("TC No"), in.tcNo.trimmed(), kTcNoLength},
                            {QStringLiteral("Reason"), in.reason.trimmed(), kReasonLength}};
    // the fees' narration is the name and " - Relieve"
    if (!draft.lines.isEmpty())
        texts.append({QStringLiteral("Student Name"), in.studentName.trimmed(),
                      kTcNarrationLength - int(kTcNarrationEnd.size())});
    checkTextLengths(texts);
    // with a fee the date is a receipt's: the working year, not locked
    receipts::ReceiptRules rules;
    rules.studentRequired = false;
    rules.checkYearAndLock = !draft.lines.isEmpty();

    SavedTc saved;
    // Runs during saveReceipt and captures the locals by reference, so it must not outlive this
    // call. Its own db parameter hides the outer one. Starting from a fresh SavedTc keeps values
    // of an earlier run out of the result.
    draft.alsoWrite = [&](QSqlDatabase db, const receipts::SavedReceipt& receipt) {
        saved = SavedTc();
        saved.tranRefno = receipt.tranRefno;
        // Without a fee no number is drawn: student 4711 gets receipt number 4711 and book 0.
        saved.recpNo = receipt.numbers.isEmpty() ? in.studentNo : receipt.lastNumber;
        saved.feesBillsId = receipt.numbers.isEmpty() ? 0 : receipt.numbers.constFirst().bookId;
        // the receipt save refused a relieved student under his lock, save one on long leave,
        // who has no active placement left either: all rolls back
        const QString relieve = QStringLiteral("update StudentEduDet set Active = 'N' where StudentNo = ? "
                                               "and Studyyearid = ? and ") + activeRow();
        const QVariantList placement{in.studentNo, context.studyYearId};
        // No affected row means the student has no active placement in this year, and the throw
        // abandons the save. The statement is logged separately so that it is logged only after
        // this test.
        if (execQuery(db, relieve, placement).numRowsAffected() <= 0)
            throw DbError(kNoStudent);
        if (context.logStatements)
            logStatement(db, relieve, placement);
        // Values bind by position: 19 columns take 18 values, because Relieved is the literal 'Y'.
        // A new column must be added at the same place in all three lists.
        executeLogged(db,
                      QStringLiteral("insert into StudentRelieve (StudentNo, DOR, RecpDate, TCApplDate, TcIssueDate, "
                                     "Reason, RelieveClass, Relieved, RecpNo, FeesBillsid, TCFee, OtherFee, Tranrefno, "
                                     "StudyYearid, woRelive, TCNo, LongLeave, Userid, LastUpdated) "
                                     "values (?, ?, ?, ?, ?, ?, ?, 'Y', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {in.studentNo, in.relieveDate, in.receiptDate, in.tcApplDate, in.tcIssueDate,
                       in.reason.trimmed(), in.relieveClass.trimmed(), saved.recpNo, saved.feesBillsId,
                       in.tcFee.toVariant(), in.otherFee.toVariant(), saved.tranRefno, context.studyYearId,
                       RelieveDateInWords(in.relieveDate), in.tcNo.trimmed(), in.longLeave ? QStringLiteral("Y") : QStringLiteral("N"),
                       context.userId, QDate::currentDate()},
                      context.logStatements);
        // Found by student alone, without a year, so a later certificate overwrites this class,
        // while StudentRelieve gains a row each time.
        executeLogged(db, QStringLiteral("update StudentDetail set RelieveClass = ? where StudentNo = ?"),
                      {in.relieveClass.trimmed(), in.studentNo}, context.logStatements);
    };
    receipts::saveReceipt(db, context, receipts::NumberingDesign::certificates(bookMode), rules, draft);
    return saved;
}

receipts::DuesOptions tcDuesOptions(const school::BookFeeFilter& sessionFilter)
{
    receipts::DuesOptions o;
    o.arrears = false;
    o.scope = receipts::YearScope::AllYears;
    // Only the school fee ids are taken over from the session's filter; the rest of the options'
    // filter keeps its defaults.
    o.filter.schoolFeeIds = sessionFilter.schoolFeeIds;
    return o;
}

PrintRequest tcPrintRequest(const QString& tranRefno, const QDate& receiptDate, qint64 studentNo, int studyYearId)
{
    PrintRequest r;
    r.tranRefno = tranRefno;
    // The receipt date, not the relieve date, matching the date saveTc puts on the draft.
    r.tranDate = receiptDate;
    r.studentNo = QString::number(studentNo);
    r.studyYearId = studyYearId;
    r.entryType = school::printType(school::ReceiptKind::Certificate);
    return r;
}

BoundSql tcListSql(int studyYearId, const QDate& receiptDate, const QString& classFilter, const QString& sectionFilter)
{
    BoundSql b;
    b.sql = QStringLiteral("select sr.Tranrefno as \"#key\", sr.StudentNo as \"#StudentNo\", sr.Tranrefno as \"Tranrefno\", "
                           "sr.RecpNo as \"RecpNo\", to_char(sr.DOR, 'DD/MM/YYYY') as \"DateofRelieve\", "
                           "e.StudentNo as \"StudentNo\", e.StudentName as \"StudentName\"");
    // The level columns add no bound values, so they can come and go without shifting the
    // placeholders that follow.
    if (levelShown(LevelClass))
        b.sql += QStringLiteral(", %1 as \"Class\"").arg(levelNameByIdSql(QStringLiteral("e.ClassID")));
    if (levelShown(LevelSection))
        b.sql += QStringLiteral(", %1 as \"Section\"").arg(levelNameByIdSql(QStringLiteral("e.SectionID")));
    // The placement is joined without asking for an active one, since saveTc has just made it
    // inactive.
    b.sql += QStringLiteral(", sr.TCFee as \"TCFee\", sr.OtherFee as \"OtherFee\" from StudentRelieve as sr "
                            "join StudentEduDet as e on e.StudentNo = sr.StudentNo and e.Studyyearid = sr.StudyYearid "
                            "where sr.StudyYearid = ? and sr.Relieved = 'Y' and sr.RecpDate >= ? and sr.RecpDate < ?");
    // A half-open day: 5 March becomes from 5 March to before 6 March, so a stored time of day
    // would still match. These three values must go in before levelFilterSql appends its own, in
    // the order of the placeholders.
    b.values << studyYearId << receiptDate << receiptDate.addDays(1);
    b.sql += levelFilterSql(QStringLiteral("e"), {{LevelClass, classFilter.trimmed()}, {LevelSection, sectionFilter.trimmed()}},
                            b.values);
    b.sql += QStringLiteral(" order by sr.RecpNo, sr.Tranrefno");
    return b;
}

BoundSql reasonSuggestionSql(const QString& text)
{
    // Wildcards in the typed text are escaped, so only the appended percent sign matches freely;
    // empty text therefore offers the first ten reasons in sort order.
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
