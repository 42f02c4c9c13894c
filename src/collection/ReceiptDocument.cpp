/*
 * Reads the stored rows of one transaction reference and prints them as receipts or issue bills,
 * in plain text for line printers or as HTML. receiptsFor chooses the source by entry type, and
 * every source ends in the same PrintedReceipt, so the printing functions need no database. Row
 * statements share one column order, which readReceipts reads by position. The issueBill and
 * concession flags set while reading decide later which layout and which lines are printed.
 */
#include "collection/ReceiptDocument.h"

#include "core/NumberWords.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "library/ReturnDocument.h"
#include "output/HtmlReport.h"
#include "output/PrinterText.h"
#include "school/ReceiptSources.h"
#include "school/RowFragments.h"
#include "stock/IssueDocument.h"

#include <QDateTime>

namespace vx::collection {

namespace {

// Columns of both row statements: book, number, date, student, fees, term, amount, fine,
// discount, cancelled, description.
const QString kFeeReceiptRows = QStringLiteral(
    "select x.billsid, x.tranno, x.trandate, x.studentno, x.fees, x.term, x.amount, x.fine, x.discount, "
    "x.cancelled, '' from ("
    " select 0 as kind, coalesce(c.FeesBillsid, 0) as billsid, c.Tranno::text as tranno, c.TranDate as trandate, "
    "  c.StudentNo as studentno, upper(coalesce(m.FeesName, '')) as fees, upper(coalesce(t.FeesTermName, '')) as term, "
    "  coalesce(c.FeesAmount, 0) as amount, coalesce(c.FineAmount, 0) as fine, coalesce(c.Discount, 0) as discount, "
    "  ") + school::cancelledRow("c") + QStringLiteral(" as cancelled "
    " from FeesArrearCollection as c "
    " left join lateral (select FeesID, FeesTermID from FeesArrearDetail where FeesRefno = c.FeesRefno limit 1) as d on true "
    " left join FeesMaster as m on m.FeesID = d.FeesID left join FeesTermMaster as t on t.FeesTermID = d.FeesTermID "
    " where c.TranRefno = ? "
    " union all "
    " select 1, coalesce(c.FeesBillsid, 0), c.Tranno::text, c.TranDate, c.StudentNo, upper(coalesce(m.FeesName, '')), "
    "  upper(coalesce(t.FeesTermName, '')), coalesce(c.FeesAmount, 0), coalesce(c.FineAmount, 0), "
    "  coalesce(c.Discount, 0), ") + school::cancelledRow("c") + QStringLiteral(" "
    " from StudentFeesCollection as c "
    " left join FeesMaster as m on m.FeesID = c.FeesID left join FeesTermMaster as t on t.FeesTermID = c.FeesTermID "
    " where c.TranRefno = ? "
    " union all "
    " select 2, coalesce(c.FeesBillsid, 0), c.BusTranno::text, c.BusTrandate, c.StudentNo, 'BUS FEES', "
    "  upper(coalesce(p.BusFeesName, '')), coalesce(c.FeesAmount, 0), coalesce(c.FineAmount, 0), "
    "  coalesce(c.Discount, 0), ") + school::cancelledRow("c") + QStringLiteral(" "
    " from BusFeesCollection as c "
    " left join lateral (select BusFeesName from BusFeesPeriod where BusFeesid = c.BusFeesid limit 1) as p on true "
    " where c.TranRefNo = ? "
    " union all "
    " select 3, coalesce(c.FeesBillsid, 0), c.HostelTranno::text, c.HostelTrandate, c.StudentNo, 'HOSTEL FEES', "
    "  upper(coalesce(p.HostelFeesName, '')), coalesce(c.FeesAmount, 0), coalesce(c.FineAmount, 0), "
    "  coalesce(c.Discount, 0), ") + school::cancelledRow("c") + QStringLiteral(" "
    " from HostelFeesCollection as c "
    " left join lateral (select HostelFeesName from HostelFeesPeriod where HostelFeesid = c.HostelFeesid limit 1) as p on true "
    " where c.TranRefNo = ? "
    " union all "
    " select 4, coalesce(c.FeesBillsid, 0), c.ActivityTranno::text, c.ActivityTrandate, c.StudentNo, "
    "  upper(coalesce(p.activity, '')), upper(coalesce(p.period, '')), coalesce(c.FeesAmount, 0), "
    "  coalesce(c.FineAmount, 0), coalesce(c.Discount, 0), ") + school::cancelledRow("c") + QStringLiteral(" "
    " from ActivityFeesCollection as c "
    " left join lateral (select ap.ActivityFeesName as period, a.ActivityFeesName as activity "
    "   from ActivityFeesPeriod as ap left join ActivityFees as a on a.ActivityFeesid = ap.ActivityFeesid "
    "   where ap.ActivityFeesPeriodid = c.ActivityFeesPeriodID limit 1) as p on true "
    " where c.TranRefNo = ? "
    ") as x order by x.billsid, length(x.tranno), x.tranno, x.kind, x.fees, x.term");

// A bus fee concession's rows, read when the reference has no collection rows.
const QString kConcessionRows = QStringLiteral(
    "select 0, c.BusTranno::text, c.BusTrandate, c.StudentNo, 'BUS FEES', upper(coalesce(p.BusFeesName, '')), "
    " coalesce(c.FeesAmount, 0), 0, coalesce(c.Discount, 0), ") + school::cancelledRow("c") + QStringLiteral(", '' "
    "from BusFeesConcession as c "
    "left join lateral (select BusFeesName from BusFeesPeriod where BusFeesid = c.BusFeesid limit 1) as p on true "
    "where c.TranRefNo = ? "
    "order by c.BusTrandate, c.BusFeesid");

// The columns must keep the positions that readReceipts expects, with fixed blanks and zeros for
// term, fine and discount. Sorting by the length of the number first puts 9 before 10.
const QString kOtherReceiptRows = QStringLiteral(
    "select coalesce(c.FeesBillsid, 0), c.Tranno::text, c.Trandate, c.StudentNo, upper(coalesce(m.OtherFeesName, '')), '', "
    " coalesce(c.FeesAmount, 0), 0, 0, ") + school::cancelledRow("c") + QStringLiteral(", coalesce(c.OtherFeesDet, '') "
    "from OtherFeesCollection as c left join OtherFeesMaster as m on m.OtherFeesID = c.OtherFeesid "
    "where c.TranRefNo = ? "
    "order by 1, length(c.Tranno::text), c.Tranno, 5");

// Advances belong to no book: the fixed 0 makes bookHeading print the institution's name.
const QString kAdvanceReceiptRows = QStringLiteral(
    "select 0, c.Tranno::text, c.Trandate, c.StudentNo, 'ADVANCE FEES', '', coalesce(c.FeesAmount, 0), 0, 0, "
    " ") + school::cancelledRow("c") + QStringLiteral(", '' "
    "from AdvanceFeesDetail as c where c.TranRefNo = ? order by length(c.Tranno::text), c.Tranno, c.AdvFeesid");

// A transfer certificate's receipt: its relieve row, both fees as lines.
const QString kCertificateReceiptRows = QStringLiteral(
    "select coalesce(FeesBillsid, 0), RecpNo::text, RecpDate, StudentNo, coalesce(TCFee, 0), coalesce(OtherFee, 0), "
    "coalesce(Relieved, '') = 'N' from StudentRelieve where Tranrefno = ? order by 1, 2");

QString trimmedText(const QVariant& v) { return v.toString().trimmed(); }

// One receipt per book and number, its lines in the statement's order.
QList<PrintedReceipt> readReceipts(QSqlQuery& q, const QString& ref)
{
    QList<PrintedReceipt> receipts;
    while (nextRow(q)) {
        const qint64 billsId = q.value(0).toLongLong();
        const QString tranno = trimmedText(q.value(1));
        // Only the last receipt is compared, so the rows of one receipt must arrive together. Rows
        // numbered 9, 9 and 10 of one book give two receipts, the first with two lines. The same
        // number in another book starts a new receipt.
        if (receipts.isEmpty() || receipts.last().billsId != billsId || receipts.last().tranno != tranno) {
            PrintedReceipt r;
            r.tranRefno = ref;
            r.billsId = billsId;
            r.tranno = tranno;
            // Date, student and detail are taken from the receipt's first row; later rows add only
            // their line.
            r.tranDate = q.value(2).toDateTime().date();
            r.studentNo = q.value(3).toLongLong();
            r.detail = trimmedText(q.value(10));
            receipts.append(r);
        }
        PrintedLine line;
        line.fees = trimmedText(q.value(4));
        line.term = trimmedText(q.value(5));
        line.amount = Money::fromVariant(q.value(6));
        line.fine = Money::fromVariant(q.value(7));
        line.discount = Money::fromVariant(q.value(8));
        line.cancelled = q.value(9).toBool();
        receipts.last().lines.append(line);
    }
    return receipts;
}

// Returns at least one line. Blank print lines of the book are skipped, and the institution stands
// in when there is no book, no row for it or nothing but blanks in it.
QStringList bookHeading(QSqlDatabase db, qint64 billsId, const QString& institution)
{
    QStringList lines;
    if (billsId != 0) {
        QSqlQuery q = execQuery(db, QStringLiteral("select PrintHead, PrintLine1, PrintLine2, PrintLine3 from FeesBills "
                                                   "where FeesBillsID = ?"),
                                {billsId});
        if (nextRow(q))
            for (int i = 0; i < 4; ++i)
                if (const QString t = trimmedText(q.value(i)); !t.isEmpty())
                    lines << t;
    }
    if (lines.isEmpty())
        lines << institution.trimmed();
    return lines;
}

QString studentName(QSqlDatabase db, qint64 studentNo)
{
    // Zero means that the payer is no student. The empty name returned makes receiptsFor use the
    // description as the payer.
    if (studentNo == 0)
        return QString();
    return trimmedText(queryValue(db, QStringLiteral("select StudentName from StudentDetail where StudentNo = ?"),
                                  {studentNo}));
}

// Pay mode, cheque and remarks of the reference: the debit row of its first line posting, its
// bank found by key. Every receipt of the reference shares them.
struct PrintedPayment {
    // Remains CASH when the reference has no matching posting or one that is not by cheque.
    QString payMode = QStringLiteral("CASH");
    QString chequeNo, bank, remarks;
    QDate chequeDate;
};

// Takes the debit posting with the lowest number, leaving out those of mode FD. The coalesce
// around TranMode is needed: comparing a null with 'FD' gives null, and the row would be lost.
PrintedPayment readPrintedPayment(QSqlDatabase db, const QString& ref)
{
    QSqlQuery q = execQuery(db,
                            QStringLiteral("select upper(coalesce(a.Paymode, '')), coalesce(a.ChequeNo, ''), a.ChqDate, "
                                           "coalesce(a.Narration, ''), coalesce((select am.AcctName from AccountMaster as am "
                                           "  where am.Acctid = a.AcctID limit 1), '') "
                                           "from (select Paymode, ChequeNo, ChqDate, Narration, AcctID from AccTran "
                                           "  where TranRefno = ? and Trantype = 'D' and coalesce(TranMode, '') <> 'FD' "
                                           "  order by Tranno limit 1) as a"),
                            {ref});
    PrintedPayment p;
    if (!nextRow(q))
        return p;
    // Cheque number, date and bank are filled only for mode Q, so a cash receipt never shows them.
    // The remarks are taken for either mode.
    if (q.value(0).toString() == QLatin1String("Q")) {
        p.payMode = QStringLiteral("CHEQUE");
        p.chequeNo = trimmedText(q.value(1));
        p.chequeDate = q.value(2).toDateTime().date();
        p.bank = trimmedText(q.value(4));
    }
    p.remarks = trimmedText(q.value(3));
    return p;
}

QString amountText(Money m) { return m.toString(); }

QString dateText(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Fee and term are joined as "TUITION FEES - TERM 1"; without a term the fee stands alone, with no
// trailing dash.
QString lineCaption(const PrintedLine& l)
{
    return l.term.isEmpty() ? l.fees : l.fees + QStringLiteral(" - ") + l.term;
}

// Parts that are missing are left out, so the text ranges from plain "CHEQUE" to "CHEQUE No. 1234
// Dt. dd/MM/yyyy" followed by the bank.
QString payText(const PrintedReceipt& r)
{
    if (r.payMode != QLatin1String("CHEQUE"))
        return QStringLiteral("CASH");
    QString t = QStringLiteral("CHEQUE");
    if (!r.chequeNo.isEmpty())
        t += QStringLiteral(" No. ") + r.chequeNo;
    if (r.chequeDate.isValid())
        t += QStringLiteral(" Dt. ") + dateText(r.chequeDate);
    if (!r.bank.isEmpty())
        t += QStringLiteral(" ") + r.bank;
    return t;
}

QString payerCaption(const PrintedReceipt& r)
{
    // The payer's name is put in last, so a percent sign with a digit in a name is not taken for a
    // place to fill.
    return r.studentNo != 0 ? QStringLiteral("Student No : %1  Name : %2").arg(r.studentNo).arg(r.payer)
                            : QStringLiteral("Received from : %1").arg(r.payer);
}

// Amount lines below the fee lines: fine and discount only when not zero, then the total.
QList<QPair<QString, Money>> summaryLines(const PrintedReceipt& r)
{
    QList<QPair<QString, Money>> out;
    if (!r.fine().isZero())
        out.append({QStringLiteral("Fine"), r.fine()});
    if (!r.discount().isZero())
        out.append({QStringLiteral("Discount"), r.discount()});
    out.append({QStringLiteral("Total"), r.total()});
    return out;
}

// The total in words: "Rupees One Thousand Only", "Rupees Twelve And Paise Fifty Only",
// "Paise Fifty Only" below a rupee, "Rupees Zero Only".
QString totalInWords(const Money& total)
{
    if (total.isZero())
        return QStringLiteral("Rupees Zero Only");
    QString words = AmountInWords(total, false).simplified();
    // Below one rupee the words begin with "And Paise"; dropping the "And" gives "Paise Fifty
    // Only" for 50 cents, and no "Rupees" is put in front. From 100 cents on the rupee part is
    // there and the "And" stays.
    if (qAbs(total.cents()) < 100)
        return words.replace(QStringLiteral("And Paise"), QStringLiteral("Paise")) + QStringLiteral(" Only");
    return QStringLiteral("Rupees ") + words + QStringLiteral(" Only");
}

// The text in lines of at most width characters, broken at blanks; a longer word is cut.
QStringList wrapped(const QString& text, int width)
{
    // With width 12, "LIBRARY BOOK RETURN" becomes "LIBRARY BOOK", exactly 12 characters with its
    // blank, and "RETURN". Runs of blanks count as one.
    QStringList lines;
    QString current;
    for (QString word : text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!current.isEmpty() && current.size() + 1 + word.size() <= width) {
            current += QLatin1Char(' ') + word;
            continue;
        }
        if (!current.isEmpty())
            lines << current;
        // A word of 25 characters at width 10 gives two full lines, and its last 5 characters stay
        // in current, where the next word may join them.
        while (word.size() > width) {
            lines << word.left(width);
            word.remove(0, width);
        }
        current = word;
    }
    // An empty text still gives one empty line, which lets the callers use first() without a
    // check.
    if (!current.isEmpty() || lines.isEmpty())
        lines << current;
    return lines;
}

// A text of 10 characters in a width of 64 gets 27 blanks in front. A text wider than the line
// gets none and is not cut.
QString centred(const QString& text, int width)
{
    const int pad = qMax(0, (width - int(text.size())) / 2);
    return QString(pad, QLatin1Char(' ')) + text;
}

} // namespace

namespace {
// Takes the field to add as a pointer to member, so one loop serves amount, fine and discount. No
// lines give zero.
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

// One cancelled line is enough to mark the whole receipt as cancelled in its heading.
bool PrintedReceipt::cancelled() const
{
    for (const PrintedLine& l : lines)
        if (l.cancelled)
            return true;
    return false;
}

// Lets a caller ask beforehand what receiptsFor checks first; for a type without a document that
// function throws.
bool hasReceiptDocument(PrintEntryType type)
{
    return school::printTypeHasDocument(entryTypeCode(type));
}

namespace {

// Each relieve row gives one cash receipt with two lines, TC fee and other fee, both printed even
// when an amount is zero. The row has a single cancelled mark, so both lines carry it.
QList<PrintedReceipt> certificateReceipts(QSqlDatabase db, const QString& ref, const QString& institution)
{
    QList<PrintedReceipt> receipts;
    QSqlQuery q = execQuery(db, kCertificateReceiptRows, {ref});
    while (nextRow(q)) {
        PrintedReceipt r;
        r.tranRefno = ref;
        r.billsId = q.value(0).toLongLong();
        r.tranno = trimmedText(q.value(1));
        r.tranDate = q.value(2).toDateTime().date();
        r.studentNo = q.value(3).toLongLong();
        const bool cancelled = q.value(6).toBool();
        r.lines.append({QStringLiteral("TC FEES"), QString(), Money::fromVariant(q.value(4)), Money(), Money(), cancelled});
        r.lines.append({QStringLiteral("OTHER FEES"), QString(), Money::fromVariant(q.value(5)), Money(), Money(), cancelled});
        r.payMode = QStringLiteral("CASH");
        receipts.append(r);
    }
    for (PrintedReceipt& r : receipts) {
        r.heading = bookHeading(db, r.billsId, institution);
        r.payer = studentName(db, r.studentNo);
    }
    return receipts;
}

// A receipt numbered by a counter of its own (no book): the institution heads it.
PrintedReceipt counterReceipt(QSqlDatabase db, const QString& ref, const QString& institution, qint64 number,
                              const QDate& date)
{
    PrintedReceipt r;
    r.tranRefno = ref;
    // Book 0 skips the query for a book and leads straight to the institution's name.
    r.heading = bookHeading(db, 0, institution);
    r.tranno = QString::number(number);
    r.tranDate = date;
    return r;
}

// A library return: one receipt, a line per copy (number and title, the borrower) with its fine.
QList<PrintedReceipt> returnReceipts(QSqlDatabase db, const QString& ref, const QString& institution)
{
    // An unknown reference gives an empty list rather than an error; issueBills does the same.
    const std::optional<library::ReturnDocument> doc = library::returnDocument(db, ref);
    if (!doc)
        return {};
    PrintedReceipt r = counterReceipt(db, ref, institution, doc->recpNo, doc->recpDate);
    QStringList borrowers;
    for (const library::ReturnedCopy& c : doc->copies) {
        // The fields are filled in order: the borrower sits in the term, so the caption reads
        // "number title - borrower", and the fine sits in the amount, so it prints in the amount
        // column and not as a separate Fine line.
        r.lines.append({(c.bookNo + QLatin1Char(' ') + c.bookName).trimmed(), c.borrower, c.fine, Money(), Money(), false});
        // A borrower with several copies is named once among the payers, in the order of first
        // appearance.
        if (!c.borrower.isEmpty() && !borrowers.contains(c.borrower))
            borrowers << c.borrower;
    }
    r.payer = borrowers.join(QStringLiteral(", "));
    r.detail = QStringLiteral("LIBRARY BOOK RETURN FINE");
    r.payMode = QStringLiteral("CASH");
    return {r};
}

// A stock issue: one bill, a line per item with its quantity; the receiver's class and section
// as its detail.
QList<PrintedReceipt> issueBills(QSqlDatabase db, const QString& ref, const QString& institution)
{
    const std::optional<stock::IssueDocument> doc = stock::issueDocument(db, ref);
    if (!doc)
        return {};
    PrintedReceipt r = counterReceipt(db, ref, institution, doc->issueNo, doc->issueDate);
    r.studentNo = doc->studentNo;
    r.payer = doc->receiver;
    // Class and section are given only for a student; for another receiver the detail stays empty
    // and its line is not printed.
    if (doc->studentNo != 0)
        r.detail = QStringLiteral("Class : %1  Section : %2").arg(doc->className, doc->sectionName);
    // This flag sends receiptText and receiptsHtml to the issue bill layout. The lines carry a
    // quantity and no money, so the receipt layout would have nothing to add up.
    r.issueBill = true;
    for (const stock::IssuedItem& i : doc->items) {
        PrintedLine line;
        line.fees = i.itemName;
        line.qty = i.qty;
        line.cancelled = i.cancelled;
        r.lines.append(line);
    }
    return {r};
}

qint64 issuedQty(const PrintedReceipt& r)
{
    qint64 n = 0;
    for (const PrintedLine& l : r.lines)
        n += l.qty;
    return n;
}

// The counterpart of payerCaption for goods: a receiver without a student number is "Issued to"
// rather than "Received from".
QString issuedTo(const PrintedReceipt& r)
{
    return r.studentNo != 0 ? QStringLiteral("Student No : %1  Name : %2").arg(r.studentNo).arg(r.payer)
                            : QStringLiteral("Issued to : %1").arg(r.payer);
}

// The issue bill for a line printer: number, date, receiver, the items and their total quantity.
QString issueBillText(const PrintedReceipt& r)
{
    constexpr int width = 64;
    // 3 + 2 + 49 + 10 makes the full width of 64; changing one part means changing another.
    constexpr int captionWidth = 49; // after the 3-digit number and two blanks; the quantity takes 10
    const auto ascii = printableAscii;
    const QString rule(width, QLatin1Char('-'));
    QStringList out;
    for (const QString& h : r.heading)
        out << centred(ascii(h), width);
    if (r.cancelled())
        out << centred(QStringLiteral("*** CANCELLED ***"), width);
    out << centred(QStringLiteral("ISSUE BILL"), width);
    out << rule;
    const QString number = QStringLiteral("Bill No : ") + ascii(r.tranno);
    const QString date = QStringLiteral("Date : ") + dateText(r.tranDate);
    // The gap pushes the date to the right edge. "Bill No : 57" has 12 characters and the date
    // part 17, which leaves 35 blanks; at least one is kept when the number is very long.
    out << number + QString(qMax(1, width - int(number.size() + date.size())), QLatin1Char(' ')) + date;
    out << ascii(issuedTo(r));
    if (!r.detail.isEmpty())
        out << ascii(r.detail);
    out << rule;
    int n = 0;
    for (const PrintedLine& l : r.lines) {
        const QStringList caption = wrapped(ascii(l.fees), captionWidth);
        // Only the first piece of a wrapped caption shares its row with the number and the
        // quantity. Further pieces follow below, indented by 5 so that they line up under it.
        QString text = QString::number(++n).rightJustified(3) + QStringLiteral("  ") + caption.first().leftJustified(captionWidth)
            + QString::number(l.qty).rightJustified(10);
        // The mark is added after the quantity column and so runs past the 64 characters, leaving
        // the columns aligned.
        if (l.cancelled)
            text += QStringLiteral(" CANCELLED");
        out << text;
        for (qsizetype i = 1; i < caption.size(); ++i)
            out << QString(5, QLatin1Char(' ')) + caption[i];
    }
    out << rule;
    // A caption 54 wide and a number 10 wide, both set to the right, put the total under the
    // quantities.
    out << QStringLiteral("%1%2").arg(QStringLiteral("Total Qty"), 54).arg(issuedQty(r), 10);
    return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// A document's HTML head (number, date, who, an optional detail line) and its lines table, left
// open for the total rows.
struct HtmlLine {
    // Held as plain text; htmlDocumentTable escapes it when it writes the row.
    QString caption;
    bool cancelled;
    // Written into the HTML as it stands, so it must be a formatted number or text that is already
    // valid HTML.
    QString value;
};

// Returns with the second table still open. The caller adds its rows with htmlTotalRow and must
// then write the closing table tag. The two column captions are not escaped, so pass fixed texts
// only.
QString htmlDocumentTable(const QString& numberCaption, const PrintedReceipt& r, const QString& who, const QString& detail,
                          const QString& itemCaption, const QString& valueCaption, const QList<HtmlLine>& lines)
{
    // The four values go in with one arg call, which fills all places at once, so a percent sign
    // in a name cannot upset the later ones.
    QString html = QStringLiteral("<table width=\"100%\"><tr><td>%1 : %2</td><td align=\"right\">Date : %3</td></tr>"
                                  "<tr><td colspan=\"2\">%4</td></tr>")
                       .arg(numberCaption, htmlEscaped(r.tranno), dateText(r.tranDate), htmlEscaped(who));
    if (!detail.isEmpty())
        html += QStringLiteral("<tr><td colspan=\"2\">%1</td></tr>").arg(htmlEscaped(detail));
    html += QStringLiteral("</table><table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
                           "<tr><th>S.No</th><th>%1</th><th align=\"right\">%2</th></tr>")
                .arg(itemCaption, valueCaption);
    int n = 0;
    for (const HtmlLine& l : lines)
        html += QStringLiteral("<tr><td>%1</td><td>%2%3</td><td align=\"right\">%4</td></tr>")
                    .arg(++n)
                    .arg(htmlEscaped(l.caption), l.cancelled ? QStringLiteral(" <b>CANCELLED</b>") : QString(), l.value);
    return html;
}

// The empty first cell keeps caption and value under the second and third columns of the lines
// table.
QString htmlTotalRow(const QString& caption, const QString& value)
{
    return QStringLiteral("<tr><td></td><td align=\"right\"><b>%1</b></td><td align=\"right\"><b>%2</b></td></tr>")
        .arg(caption, value);
}

// Adds the total quantity and closes the table; the surrounding div is closed by receiptsHtml.
QString issueBillHtml(const PrintedReceipt& r)
{
    QList<HtmlLine> lines;
    for (const PrintedLine& l : r.lines)
        lines.append({l.fees, l.cancelled, QString::number(l.qty)});
    return QStringLiteral("<p align=\"center\"><b>ISSUE BILL</b></p>")
        + htmlDocumentTable(QStringLiteral("Bill No"), r, issuedTo(r), r.detail, QStringLiteral("Item"), QStringLiteral("Qty"), lines)
        + htmlTotalRow(QStringLiteral("Total Qty"), QString::number(issuedQty(r))) + QStringLiteral("</table>");
}

} // namespace

// Certificates, library returns and stock issues come back complete from their own functions. The
// other types are read as rows, grouped into receipts and then given heading, payer and payment
// here. An unknown reference gives an empty list, while an entry type without a document throws
// before anything is read.
QList<PrintedReceipt> receiptsFor(QSqlDatabase db, const PrintRequest& request, const QString& institution)
{
    if (!hasReceiptDocument(request.entryType))
        throw ReceiptDocumentError(
            QStringLiteral("There is no document for entry type %1").arg(entryTypeCode(request.entryType)));
    // fee receipts (SF, and the bus and hostel screens' BF and HF) read every collection table
    // of the reference; other fees and advances their own
    const QString& ref = request.tranRefno;
    if (request.entryType == PrintEntryType::TC)
        return certificateReceipts(db, ref, institution);
    if (request.entryType == PrintEntryType::BR)
        return returnReceipts(db, ref, institution);
    if (request.entryType == PrintEntryType::BI)
        return issueBills(db, ref, institution);
    const bool other = request.entryType == PrintEntryType::OF;
    // The fee statement joins five collection tables by union and has one place for the reference
    // in each part, hence the five equal values in the list.
    QSqlQuery q = other ? execQuery(db, kOtherReceiptRows, {ref})
                : request.entryType == PrintEntryType::AR ? execQuery(db, kAdvanceReceiptRows, {ref})
                                                          : execQuery(db, kFeeReceiptRows, {ref, ref, ref, ref, ref});

    QList<PrintedReceipt> receipts = readReceipts(q, ref);
    // No rows for a type other than OF leads to a second try in the bus fee concessions. If that
    // finds nothing either, the list stays empty and the flag has no effect.
    const bool concession = receipts.isEmpty() && !other;
    if (concession) {
        QSqlQuery c = execQuery(db, kConcessionRows, {ref});
        receipts = readReceipts(c, ref);
    }

    // The payment is read once for the whole reference and copied to each receipt. Without it the
    // default PrintedPayment leaves CASH and empty fields.
    const bool paid = !other && !concession && !receipts.isEmpty();
    const PrintedPayment pay = paid ? readPrintedPayment(db, ref) : PrintedPayment();
    for (PrintedReceipt& r : receipts) {
        r.heading = bookHeading(db, r.billsId, institution);
        r.payer = studentName(db, r.studentNo);
        // With no student name the description becomes the payer, and it is cleared as the detail
        // so that it is not printed twice.
        if (r.payer.isEmpty()) {
            r.payer = r.detail;
            r.detail.clear();
        }
        r.concession = concession;
        // other-fee and concession receipts are cash; an other fee's narration is the payer
        r.payMode = pay.payMode;
        r.chequeNo = pay.chequeNo;
        r.chequeDate = pay.chequeDate;
        r.bank = pay.bank;
        r.remarks = pay.remarks;
    }
    return receipts;
}

// The same receipts as receiptsFor, with the request first read from a file; the entry type and
// reference both come from there.
QList<PrintedReceipt> receiptsForRequestFile(QSqlDatabase db, const QString& requestPath, const QString& institution)
{
    return receiptsFor(db, readPrintRequest(requestPath), institution);
}

// Lays out one receipt in 64 columns, with every text from the database passed through
// printableAscii before its width is measured. Padding and wrapping therefore count the characters
// that are really sent.
QString receiptText(const PrintedReceipt& r)
{
    if (r.issueBill)
        return issueBillText(r);
    constexpr int width = 64;
    // 3 + 2 + 45 + 14 fills the width of 64, and the summary rows below match it with 50 + 14, so
    // all the amounts end in the same column.
    constexpr int captionWidth = 45; // after the 3-digit number and two blanks; the amount takes 14
    const auto ascii = printableAscii;
    const QString rule(width, QLatin1Char('-'));
    QStringList out;
    for (const QString& h : r.heading)
        out << centred(ascii(h), width);
    if (r.cancelled())
        out << centred(QStringLiteral("*** CANCELLED ***"), width);
    if (r.concession)
        out << centred(QStringLiteral("BUS FEES CONCESSION"), width);
    out << rule;
    const QString number = QStringLiteral("Receipt No : ") + ascii(r.tranno);
    const QString date = QStringLiteral("Date : ") + dateText(r.tranDate);
    out << number + QString(qMax(1, width - int(number.size() + date.size())), QLatin1Char(' ')) + date;
    out << ascii(payerCaption(r));
    if (!r.detail.isEmpty())
        out << QStringLiteral("Detail : ") + ascii(r.detail);
    out << rule;
    int n = 0;
    for (const PrintedLine& l : r.lines) {
        const QStringList caption = wrapped(ascii(lineCaption(l)), captionWidth);
        QString text = QString::number(++n).rightJustified(3) + QStringLiteral("  ")
            + caption.first().leftJustified(captionWidth) + amountText(l.amount).rightJustified(14);
        if (l.cancelled)
            text += QStringLiteral(" CANCELLED");
        out << text;
        for (qsizetype i = 1; i < caption.size(); ++i)
            out << QString(5, QLatin1Char(' ')) + caption[i];
    }
    out << rule;
    for (const auto& [caption, amount] : summaryLines(r))
        out << QStringLiteral("%1%2").arg(caption, 50).arg(amountText(amount), 14);
    out << totalInWords(r.total());
    // A concession involves no payment, so no way of paying is stated.
    if (!r.concession)
        out << QStringLiteral("Paid by : ") + ascii(payText(r));
    if (!r.remarks.isEmpty())
        out << QStringLiteral("Remarks : ") + ascii(r.remarks);
    // Lines end in carriage return and line feed, the last one too, so a following receipt starts
    // on a new line.
    return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// Puts all receipts into one HTML document, each in a div of its own. An empty list gives a
// document with an empty body.
QString receiptsHtml(const QList<PrintedReceipt>& receipts)
{
    QString html = QStringLiteral("<html><body>");
    bool first = true;
    for (const PrintedReceipt& r : receipts) {
        // The break goes before every receipt but the first, so there is no blank page at either
        // end.
        html += first ? QStringLiteral("<div>") : QStringLiteral("<div style=\"page-break-before: always\">");
        first = false;
        // The first heading line, the book's or the institution's name, is set larger than the
        // rest.
        for (int i = 0; i < r.heading.size(); ++i)
            html += QStringLiteral("<p align=\"center\"><b%1>%2</b></p>")
                        .arg(i == 0 ? QStringLiteral(" style=\"font-size: 14pt\"") : QString(), htmlEscaped(r.heading[i]));
        if (r.cancelled())
            html += QStringLiteral("<p align=\"center\"><b style=\"color: #c00000\">CANCELLED</b></p>");
        if (r.issueBill) {
            // An issue bill ends here with its own closing div; the money rows, the words and the
            // payment below do not apply to it.
            html += issueBillHtml(r) + QStringLiteral("</div>");
            continue;
        }
        if (r.concession)
            html += QStringLiteral("<p align=\"center\"><b>BUS FEES CONCESSION</b></p>");
        QList<HtmlLine> lines;
        for (const PrintedLine& l : r.lines)
            lines.append({lineCaption(l), l.cancelled, amountText(l.amount)});
        html += htmlDocumentTable(QStringLiteral("Receipt No"), r, payerCaption(r),
                                  r.detail.isEmpty() ? QString() : QStringLiteral("Detail : ") + r.detail,
                                  QStringLiteral("Particulars"), QStringLiteral("Amount"), lines);
        for (const auto& [caption, amount] : summaryLines(r))
            html += htmlTotalRow(caption, amountText(amount));
        // Closes the lines table that htmlDocumentTable left open, after the summary rows have
        // been added to it.
        html += QStringLiteral("</table><p>%1</p>").arg(htmlEscaped(totalInWords(r.total())));
        if (!r.concession)
            html += QStringLiteral("<p>Paid by : %1</p>").arg(htmlEscaped(payText(r)));
        if (!r.remarks.isEmpty())
            html += QStringLiteral("<p>Remarks : %1</p>").arg(htmlEscaped(r.remarks));
        html += QStringLiteral("</div>");
    }
    return html + QStringLiteral("</body></html>");
}

} // namespace vx::collection
