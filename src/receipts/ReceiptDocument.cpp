/*
 * Turns a print request into printable receipts and renders them either as fixed-width text or as
 * HTML. receiptsFor picks the source kinds of the entry type, builds one SQL statement over them
 * and groups its rows into receipts; if that yields nothing, it tries the concession tables. Types
 * without kinds go to a registered document's own function. The column order is a contract:
 * readReceipts and printedPayment read by position, so a column added or moved in printedRows must
 * be matched there. receiptText and receiptsHtml work on the finished objects without touching the
 * database.
 */
#include "receipts/ReceiptDocument.h"

#include "core/NumberWords.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/StatementCache.h"
#include "output/HtmlText.h"
#include "output/PrinterText.h"
#include "school/ReceiptSources.h"

#include <QDateTime>

namespace vx::receipts {

namespace {

// A receipt source may leave an expression null; the SQL literal in otherwise then keeps the
// select list complete, so that the branches of the union have the same columns.
QString sql(const char* expression, const char* otherwise)
{
    return QLatin1String(expression ? expression : otherwise);
}

// One printed line of the kind's rows r of the reference: rank, line, book, number, date,
// student, fees, term, amount, fine, discount, cancelled, detail, line key. A concession is
// read from its own table, without book or fine.
QString printedLineSql(const school::ReceiptSource& s, int line, bool concession)
{
    const school::ReceiptPrint& p = s.print;
    // The fees and term expressions have no fallback, so a print line must give both. The joins
    // text is put straight after the alias r, so it must bring its own separator when it is not
    // empty.
    const school::PrintLine& l = p.lines.at(line);
    // The two numbers take %1 and %2, then a single call with seven texts fills %3 to %9 in one
    // pass, so a percent sign inside an inserted expression is not taken as a placeholder. Date
    // and amount fall back to the plain column of r when the source gives no expression. A
    // concession table is read with the same column names as the main table and has to offer them.
    return QStringLiteral("select %1 as rank, %2 as line, %3 as billsid, cast(r.%4 as text) as tranno, %5 as trandate, "
                          "r.%6 as studentno, upper(coalesce(%7, '')) as fees, upper(coalesce(%8, '')) as term, "
                          "coalesce(%9, 0) as amount, ")
               .arg(s.lineRank)
               .arg(line)
               .arg(concession ? QStringLiteral("0") : QStringLiteral("coalesce(%1, 0)").arg(sql(s.report.book, "0")),
                    QLatin1String(s.number), p.date ? QLatin1String(p.date) : QStringLiteral("r.") + QLatin1String(s.date),
                    QLatin1String(s.student), QLatin1String(l.fees), QLatin1String(l.term),
                    l.amount ? QLatin1String(l.amount) : QStringLiteral("r.") + QLatin1String(s.amount))
         + QStringLiteral("coalesce(%1, 0) as fine, coalesce(%2, 0) as discount, not (%3) as cancelled, "
                          "coalesce(%4, '') as detail, %5 as linekey from %6 as r%7 where r.TranRefno = ?")
               .arg(concession ? QStringLiteral("0") : sql(p.fine, "0"), sql(p.discount, "0"),
                    school::liveSourceRow(s, QStringLiteral("r")), sql(p.detail, "''"), sql(p.lineKey, "0"),
                    QLatin1String(concession ? p.concessions : s.table), QLatin1String(p.joins));
}

// The rows the kinds print for a reference, one receipt's lines together: book, number, date,
// student, fees, term, amount, fine, discount, cancelled, detail, the book's four heading lines and
// the student's name. Values: the reference for each branch.
BoundSql printedRows(const QList<school::ReceiptKind>& kinds, bool concessions, const QString& ref)
{
    QStringList branches;
    BoundSql b;
    for (school::ReceiptKind k : kinds) {
        const school::ReceiptSource& s = school::receiptSource(k);
        // Kinds without a concession table add no branch; if none has one, the statement stays
        // empty, which receiptsFor tests before running it.
        if (concessions && !s.print.concessions)
            continue;
        for (int i = 0; i < s.print.lines.size(); ++i) {
            branches << printedLineSql(s, i, concessions);
            b.values << ref;
        }
    }
    if (branches.isEmpty())
        return b;
    // The placeholder in the pay part comes first in the statement, so its value goes to the
    // front: two kinds with one and two print lines give three branches and four values.
    b.values.prepend(ref);
    // Numbers are text, so sorting by length first puts "9" before "10". Outside concessions, book
    // and number lead the order because readReceipts starts a new receipt whenever either changes,
    // and scattered lines would split one receipt into several.
    const QString order = concessions ? QStringLiteral("x.trandate, x.linekey")
                                      : QStringLiteral("x.billsid, length(x.tranno), x.tranno, x.rank, x.line, x.fees, "
                                                       "x.term, x.linekey");
    // with each line its book's heading lines, its student's name and the reference's payment:
    // the debit row of its first line posting, its bank found by key
    b.sql = QStringLiteral("with pay as materialized (select upper(coalesce(a.Paymode, '')) as mode, "
                           "  coalesce(a.ChequeNo, '') as chequeno, a.ChqDate as chqdate, coalesce(a.Narration, '') as remarks, "
                           "  coalesce((select am.AcctName from AccountMaster as am where am.Acctid = a.AcctID limit 1), '') as bank "
                           "  from (select Paymode, ChequeNo, ChqDate, Narration, AcctID from AccTran "
                           "  where TranRefno = ? and Trantype = 'D' and coalesce(TranMode, '') <> 'FD' "
                           "  order by Tranno limit 1) as a) "
                           "select x.billsid, x.tranno, x.trandate, x.studentno, x.fees, x.term, x.amount, x.fine, "
                           "x.discount, x.cancelled, x.detail, h.PrintHead, h.PrintLine1, h.PrintLine2, h.PrintLine3, "
                           "sd.StudentName, pay.mode, pay.chequeno, pay.chqdate, pay.remarks, pay.bank from (%1) as x "
                           "left join pay on true "
                           "left join lateral (select PrintHead, PrintLine1, PrintLine2, PrintLine3 from FeesBills "
                           "  where FeesBillsID = x.billsid and x.billsid <> 0 limit 1) as h on true "
                           "left join lateral (select StudentName from StudentDetail "
                           "  where StudentNo = x.studentno and x.studentno <> 0 limit 1) as sd on true "
                           "order by %2")
                .arg(branches.join(QStringLiteral(" union all ")), order);
    return b;
}

QString trimmedText(const QVariant& v) { return v.toString().trimmed(); }

// Pay mode, cheque and remarks of the reference: the debit row of its first line posting, its
// bank found by key. Every receipt of the reference shares them.
struct PrintedPayment {
    QString payMode = QStringLiteral("CASH");
    QString chequeNo, bank, remarks;
    QDate chequeDate;
};

// The payment from the row's columns from first on: pay mode, cheque number and date, remarks, bank.
PrintedPayment printedPayment(const QSqlQuery& q, int first)
{
    PrintedPayment p;
    // The statement has already upper-cased the mode, so "q" matches too. Any other value,
    // including the null of a missing posting, leaves cash with empty cheque fields.
    if (q.value(first).toString() == QLatin1String("Q")) {
        p.payMode = QStringLiteral("CHEQUE");
        p.chequeNo = trimmedText(q.value(first + 1));
        p.chequeDate = q.value(first + 2).toDateTime().date();
        p.bank = trimmedText(q.value(first + 4));
    }
    p.remarks = trimmedText(q.value(first + 3));
    return p;
}

// One receipt per book and number with its book's heading lines and its student's name, its
// lines in the statement's order.
QList<PrintedReceipt> readReceipts(QSqlQuery& q, const QString& ref, PrintedPayment* pay = nullptr)
{
    QList<PrintedReceipt> receipts;
    while (nextRow(q)) {
        // The payment columns repeat on every row, so the first row is enough. With no rows at
        // all, pay keeps the value the caller gave it.
        if (receipts.isEmpty() && pay)
            *pay = printedPayment(q, 16);
        const qint64 billsId = q.value(0).toLongLong();
        const QString tranno = trimmedText(q.value(1));
        // Only the previous receipt is compared, which relies on the rows arriving grouped. Rows
        // with book and number 1/7, 1/7, 1/8 give two receipts, the first with two lines. Date,
        // student, detail, heading and payer come from the first row of a receipt.
        if (receipts.isEmpty() || receipts.last().billsId != billsId || receipts.last().tranno != tranno) {
            PrintedReceipt r;
            r.tranRefno = ref;
            r.billsId = billsId;
            r.tranno = tranno;
            r.tranDate = q.value(2).toDateTime().date();
            r.studentNo = q.value(3).toLongLong();
            r.detail = trimmedText(q.value(10));
            // Columns 11 to 14 hold the book's heading lines; blank ones are skipped so that no
            // gaps are printed. Without a book all four are null, and the heading stays empty for
            // receiptsFor to fill.
            for (int i = 11; i < 15; ++i)
                if (const QString t = trimmedText(q.value(i)); !t.isEmpty())
                    r.heading << t;
            r.payer = trimmedText(q.value(15));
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


QString amountText(Money m) { return m.toString(); }

QString dateText(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

QString lineCaption(const PrintedLine& l)
{
    return l.term.isEmpty() ? l.fees : l.fees + QStringLiteral(" - ") + l.term;
}

QString payText(const PrintedReceipt& r)
{
    // Only the exact text "CHEQUE" set by printedPayment counts as a cheque. Missing parts are
    // skipped: number 1234 with neither date nor bank gives "CHEQUE No. 1234".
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
    // Number 0 marks a payer who is not a student. The name is inserted last, so a percent sign in
    // it cannot be taken for a placeholder.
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
    // Below one rupee there are no rupee words to join, so the "And" is removed: 50 cents become
    // "Paise Fifty Only", whereas 1250 give "Rupees Twelve And Paise Fifty Only". qAbs lets a
    // small negative total take this path as well.
    if (qAbs(total.cents()) < 100)
        return words.replace(QStringLiteral("And Paise"), QStringLiteral("Paise")) + QStringLiteral(" Only");
    return QStringLiteral("Rupees ") + words + QStringLiteral(" Only");
}

// The text in lines of at most width characters, broken at blanks; a longer word is cut.
QStringList wrapped(const QString& text, int width)
{
    QStringList lines;
    QString current;
    // Example with width 10: "ANNUAL SPORTS FEE" gives "ANNUAL" and "SPORTS FEE", since 6 + 1 + 3
    // just fits. The width must be above zero, or the loop that cuts long words would not end.
    for (QString word : text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!current.isEmpty() && current.size() + 1 + word.size() <= width) {
            current += QLatin1Char(' ') + word;
            continue;
        }
        if (!current.isEmpty())
            lines << current;
        while (word.size() > width) {
            lines << word.left(width);
            word.remove(0, width);
        }
        current = word;
    }
    // Empty text gives one empty line, so callers may take first() without a test.
    if (!current.isEmpty() || lines.isEmpty())
        lines << current;
    return lines;
}

QString centred(const QString& text, int width)
{
    // Text of 60 characters in 64 gets 2 leading blanks; longer text gets none and is not cut.
    const int pad = qMax(0, (width - int(text.size())) / 2);
    return QString(pad, QLatin1Char(' ')) + text;
}

} // namespace

bool hasReceiptDocument(const QString& entryType)
{
    // Asks the same two places in the same order as receiptsFor: printed kinds first, then the
    // registered documents.
    return !school::printedKinds(entryType).isEmpty() || school::registeredPrintDocument(entryType);
}

namespace {

qint64 issuedQty(const PrintedReceipt& r)
{
    qint64 n = 0;
    for (const PrintedLine& l : r.lines)
        n += l.qty;
    return n;
}

QString issuedTo(const PrintedReceipt& r)
{
    return r.studentNo != 0 ? QStringLiteral("Student No : %1  Name : %2").arg(r.studentNo).arg(r.payer)
                            : QStringLiteral("Issued to : %1").arg(r.payer);
}

// The issue bill for a line printer: number, date, receiver, the items and their total quantity.
QString issueBillText(const PrintedReceipt& r)
{
    // The columns add up to the line: 3 + 2 + 49 + 10 = 64. A change to one width must be balanced
    // in the others and in the 54 used for the total row.
    constexpr int width = 64;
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
    // The date is pushed to the right margin: "Bill No : 1234" has 14 characters and the date part
    // 17, which leaves 33 blanks. A number too long for the line still gets one blank.
    out << number + QString(qMax(1, width - int(number.size() + date.size())), QLatin1Char(' ')) + date;
    out << ascii(issuedTo(r));
    if (!r.detail.isEmpty())
        out << ascii(r.detail);
    out << rule;
    int n = 0;
    for (const PrintedLine& l : r.lines) {
        const QStringList caption = wrapped(ascii(l.fees), captionWidth);
        QString text = QString::number(++n).rightJustified(3) + QStringLiteral("  ") + caption.first().leftJustified(captionWidth)
            + QString::number(l.qty).rightJustified(10);
        if (l.cancelled)
            text += QStringLiteral(" CANCELLED");
        out << text;
        // Remaining caption lines are indented by 5, the width of the item number and its two
        // blanks.
        for (qsizetype i = 1; i < caption.size(); ++i)
            out << QString(5, QLatin1Char(' ')) + caption[i];
    }
    out << rule;
    out << QStringLiteral("%1%2").arg(QStringLiteral("Total Qty"), 54).arg(issuedQty(r), 10);
    return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// A document's HTML head (number, date, who, an optional detail line) and its lines table, left
// open for the total rows.
struct HtmlLine {
    QString caption;
    bool cancelled;
    QString value;
};

QString htmlDocumentTable(const QString& numberCaption, const PrintedReceipt& r, const QString& who, const QString& detail,
                          const QString& itemCaption, const QString& valueCaption, const QList<HtmlLine>& lines)
{
    // Escaping is done here for the number, the receiver, the detail and the line captions, so
    // callers pass them raw. The column captions and each line's value are inserted as they are
    // and must already be valid HTML.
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

QString htmlTotalRow(const QString& caption, const QString& value)
{
    return QStringLiteral("<tr><td></td><td align=\"right\"><b>%1</b></td><td align=\"right\"><b>%2</b></td></tr>")
        .arg(caption, value);
}

QString issueBillHtml(const PrintedReceipt& r)
{
    QList<HtmlLine> lines;
    for (const PrintedLine& l : r.lines)
        lines.append({l.fees, l.cancelled, QString::number(l.qty)});
    // The quantity row has to come before the closing tag, because htmlDocumentTable hands its
    // table back unclosed.
    return QStringLiteral("<p align=\"center\"><b>ISSUE BILL</b></p>")
        + htmlDocumentTable(QStringLiteral("Bill No"), r, issuedTo(r), r.detail, QStringLiteral("Item"), QStringLiteral("Qty"), lines)
        + htmlTotalRow(QStringLiteral("Total Qty"), QString::number(issuedQty(r))) + QStringLiteral("</table>");
}

} // namespace

QList<PrintedReceipt> receiptsFor(QSqlDatabase db, const PrintRequest& request, const QString& institution)
{
    const QString& ref = request.tranRefno;
    // the kinds printed on the document of the type (the fee receipt reads every kind of it)
    const QList<school::ReceiptKind> kinds = school::printedKinds(request.entryType);
    if (kinds.isEmpty()) {
        const school::PrintDocument* doc = school::registeredPrintDocument(request.entryType);
        if (!doc || !doc->receipts)
            throw ReceiptDocumentError(QStringLiteral("There is no document for entry type %1").arg(request.entryType));
        // A registered document builds its receipts itself, and they are returned as they are: the
        // heading, payer and payment steps below do not apply to them.
        return doc->receipts(db, ref, institution);
    }
    const BoundSql rows = printedRows(kinds, false, ref);
    QSqlQuery& q = execCached(db, rows.sql, rows.values);
    PrintedPayment rowsPay;
    QList<PrintedReceipt> receipts = readReceipts(q, ref, &rowsPay);
    bool concession = false;
    // Concessions are read only when the normal tables have nothing for the reference, so the
    // result here never mixes the two. No payment is collected in this pass, since a concession is
    // treated as unpaid.
    if (receipts.isEmpty()) {
        const BoundSql concessions = printedRows(kinds, true, ref);
        if (!concessions.sql.isEmpty()) {
            QSqlQuery& c = execCached(db, concessions.sql, concessions.values);
            receipts = readReceipts(c, ref);
            concession = !receipts.isEmpty();
        }
    }

    // Only the first kind decides whether a payment is printed, so kinds sharing an entry type
    // have to agree on it. The list cannot be empty here, because that case has returned or thrown
    // above.
    const bool paid = school::receiptSource(kinds.first()).print.payment && !concession && !receipts.isEmpty();
    const PrintedPayment pay = paid ? rowsPay : PrintedPayment();
    for (PrintedReceipt& r : receipts) {
        // Receipts without a book heading, concessions among them since their book is 0, carry the
        // institution's name instead.
        if (r.heading.isEmpty())
            r.heading << institution.trimmed();
        // With no student name the detail moves up to be the payer and is cleared, so the same
        // text is not printed twice.
        if (r.payer.isEmpty()) {
            r.payer = r.detail;
            r.detail.clear();
        }
        r.concession = concession;
        // an unpaid document (other fees, certificates, concessions) is cash
        r.payMode = pay.payMode;
        r.chequeNo = pay.chequeNo;
        r.chequeDate = pay.chequeDate;
        r.bank = pay.bank;
        r.remarks = pay.remarks;
    }
    return receipts;
}

QList<PrintedReceipt> receiptsForRequestFile(QSqlDatabase db, const QString& requestPath, const QString& institution)
{
    return receiptsFor(db, readPrintRequest(requestPath), institution);
}

QString receiptText(const PrintedReceipt& r)
{
    if (r.issueBill)
        return issueBillText(r);
    constexpr int width = 64;
    // Here 3 + 2 + 45 + 14 = 64, and the 50 used for the summary captions is the first three added
    // up, so the totals line up under the amounts.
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
    if (!r.concession)
        out << QStringLiteral("Paid by : ") + ascii(payText(r));
    if (!r.remarks.isEmpty())
        out << QStringLiteral("Remarks : ") + ascii(r.remarks);
    return out.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString receiptsHtml(const QList<PrintedReceipt>& receipts)
{
    QString html = QStringLiteral("<html><body>");
    bool first = true;
    for (const PrintedReceipt& r : receipts) {
        // The break comes before each receipt but the first, so three receipts make two breaks and
        // no empty first page.
        html += first ? QStringLiteral("<div>") : QStringLiteral("<div style=\"page-break-before: always\">");
        first = false;
        for (int i = 0; i < r.heading.size(); ++i)
            html += QStringLiteral("<p align=\"center\"><b%1>%2</b></p>")
                        .arg(i == 0 ? QStringLiteral(" style=\"font-size: 14pt\"") : QString(), htmlEscaped(r.heading[i]));
        if (r.cancelled())
            html += QStringLiteral("<p align=\"center\"><b style=\"color: #c00000\">CANCELLED</b></p>");
        // The page-break flag was already cleared above, so leaving the loop body early still
        // gives the next receipt its break.
        if (r.issueBill) {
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
        // These rows land inside the table that htmlDocumentTable left open; it is closed just
        // below, before the total in words.
        for (const auto& [caption, amount] : summaryLines(r))
            html += htmlTotalRow(caption, amountText(amount));
        html += QStringLiteral("</table><p>%1</p>").arg(htmlEscaped(totalInWords(r.total())));
        if (!r.concession)
            html += QStringLiteral("<p>Paid by : %1</p>").arg(htmlEscaped(payText(r)));
        if (!r.remarks.isEmpty())
            html += QStringLiteral("<p>Remarks : %1</p>").arg(htmlEscaped(r.remarks));
        html += QStringLiteral("</div>");
    }
    return html + QStringLiteral("</body></html>");
}

} // namespace vx::receipts
