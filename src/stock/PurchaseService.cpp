/*
 * Checks a typed purchase, has its amounts worked out and writes it to PurchaseDetail, Stock,
 * PurchaseMain and PurchaseOthers; loadPurchase reads it back for editing. The order in
 * savePurchase matters: bad input and totals are refused before the transaction, and inside it an
 * edit adds up the old receipts before deleting them and tests the stock balances once the new
 * rows are in. Decimals are worked on as micro-units and exchanged with the database as text. The
 * search functions return bound SQL for the caller to run.
 */
#include "stock/PurchaseService.h"

#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/QueryRows.h"
#include "db/Rights.h"
#include "db/Sql.h"
#include "db/TextLengths.h"
#include "school/Posting.h"
#include "school/RowFragments.h"
#include "stock/StockItems.h"
#include "stock/StockLedger.h"

#include <QMap>

namespace vx::stock {

namespace {

// A checked line. qty is the whole number the quantity columns take, calc.qty the same quantity in
// micro-units. calc stays as typed; the worked-out figures land in calcLines at the same index.
struct ItemLine {
    int sno;
    qint64 itemId;
    qint64 qty;
    PurchaseLine calc;
};

QString supplierAccount(const QString& party)
{
    // Case and outer blanks are ignored, so " acme " finds "Acme". The lowest Acctid wins when
    // several accounts share the name; no match gives empty text, which savePurchase refuses.
    return queryValue(gConn(), QStringLiteral("select Acctid from AccountMaster where AcctGroupid = 4 "
                                              "and lower(trim(AcctName)) = lower(trim(?)) order by Acctid limit 1"),
                      {party})
        .toString();
}

// The quantity each item of a reference's live 'R' rows received.
QMap<qint64, qint64> receivedBy(const QString& tranRefno)
{
    QMap<qint64, qint64> out;
    QSqlQuery q = execQuery(gConn(), QStringLiteral("select itemid, sum(Qty) from Stock where Tranrefno = ? and IssRec = 'R' and ")
                                + school::liveRow() + QStringLiteral(" group by itemid"),
                            {tranRefno});
    while (nextRow(q))
        out[q.value(0).toLongLong()] = q.value(1).toLongLong();
    return out;
}

} // namespace

PurchaseSaved savePurchase(const school::SessionContext& session, const PurchaseInput& input)
{
    if (input.party.trimmed().isEmpty())
        throw DbError(QStringLiteral("Enter Party Name"));
    const QString acctId = supplierAccount(input.party);
    if (acctId.isEmpty())
        throw DbError(kPartyNotCreditor);
    checkTextLengths({{QStringLiteral("Inv. No"), input.invNo, 10}});

    QList<ItemLine> lines;
    for (const PurchaseItemInput& in : input.lines) {
        if (in.blank())
            continue;
        const qint64 itemId = leadingNumber(in.itemId);
        if (itemId <= 0 || !findItem(itemId))
            throw DbError(kValidProduct);
        const std::optional<qint64> qty = parseTypedQuantity(in.qty.trimmed());
        if (!qty || *qty <= 0)
            throw DbError(QStringLiteral("Invalid Amount"));
        PurchaseLine calc;
        calc.qty = *qty * kMicro;
        calc.rate = in.rate;
        calc.discPer = in.discPer;
        calc.discVal = in.discVal;
        calc.discFromPercent = in.discFromPercent;
        lines << ItemLine{in.sno, itemId, *qty, calc};
    }
    // calculatePurchase changes its lists in place, so they stay parallel to their sources:
    // calcLines[i] belongs to lines[i], calcOthers[i] to input.others[i]. Dropping an entry from
    // one alone would pair figures with the wrong item or head.
    QList<PurchaseLine> calcLines;
    for (const ItemLine& l : lines)
        calcLines << l.calc;
    QList<OtherLine> calcOthers;
    for (const PurchaseOtherInput& o : input.others)
        calcOthers << OtherLine{o.percent, o.value, o.addition, 0};
    const PurchaseTotals totals = calculatePurchase(calcLines, calcOthers);
    if (!totals.fitsColumns)
        throw DbError(QStringLiteral("Invalid Amount"));

    PurchaseSaved saved;
    runInTransaction(gConn(), [&] {
        QSqlDatabase db = gConn();
        saved.tranRefno = school::drawReference(db, session);
        QMap<qint64, qint64> lowered; // items whose receipts an edit takes back
        if (input.editRefno.isEmpty()) {
            saved.recpNo = drawCounter(db, QStringLiteral("PurRecpNo"), session.logStatements);
        } else {
            // Holds the old header while it is replaced. Whichever edit comes first deletes it and
            // files the purchase under another reference, so a second edit finds no row and is
            // refused.
            const QVariant recpNo = queryValue(db, QStringLiteral("select RecpNo from PurchaseMain where TranRefNo = ? and ")
                                                   + school::liveRow() + QStringLiteral(" for update"),
                                               {input.editRefno});
            if (!recpNo.isValid())
                throw DbError(QStringLiteral("Please Select Valid Transaction"));
            saved.recpNo = recpNo.toLongLong();
            lowered = receivedBy(input.editRefno);
            // What remains is the net drop per item. With 10 received before and 6 now it is 4,
            // and the item is tested at the end; with 12 now it is -2 and needs no test. An item
            // new to the purchase starts from 0 and goes negative.
            for (const ItemLine& l : lines)
                lowered[l.itemId] -= l.qty;
            // The keys cover the items of the old rows and of the new lines, in ascending order,
            // and are locked before the stock rows change.
            lockItems(db, lowered.keys());
            for (const char* table : {"PurchaseDetail", "Stock", "PurchaseMain", "PurchaseOthers"})
                executeLogged(db, QStringLiteral("delete from %1 where TranRefNo = ?").arg(QLatin1String(table)),
                              {input.editRefno}, session.logStatements);
        }
        for (int i = 0; i < lines.size(); ++i) {
            const ItemLine& l = lines.at(i);
            const PurchaseLine& c = calcLines.at(i);
            // The quantity is stored whole, the amounts as two-place text: 5 per cent of 30.30 is
            // 1.515 and is stored as 1.52. loadPurchase allows for this rounding when it decides
            // where a discount came from.
            executeLogged(db, QStringLiteral("insert into PurchaseDetail (TranRefNo, Sno, Itemid, Qty, Rate, DiscPer, DiscVal) "
                                             "values (?, ?, ?, ?, ?, ?, ?)"),
                          {saved.tranRefno, l.sno, l.itemId, l.qty, fixed2(c.rate), fixed2(c.discPer), fixed2(c.discVal)},
                          session.logStatements);
            executeLogged(db, QStringLiteral("insert into Stock (TranRefNo, Tranno, Trandate, Itemid, Qty, Issrec, Userid, "
                                             "LastUpdated) values (?, ?, ?, ?, ?, 'R', ?, current_date)"),
                          {saved.tranRefno, saved.recpNo, input.recpDate, l.itemId, l.qty, session.userId},
                          session.logStatements);
        }
        executeLogged(db, QStringLiteral("insert into PurchaseMain (TranRefNo, Acctid, InvNo, InvDate, RecpNo, RecpDate, "
                                         "TotalAmount, Userid, LastUpdated) values (?, ?, ?, ?, ?, ?, ?, ?, current_date)"),
                      {saved.tranRefno, acctId, input.invNo, input.invDate, saved.recpNo, input.recpDate, fixed2(totals.net),
                       session.userId},
                      session.logStatements);
        for (int i = 0; i < input.others.size(); ++i) {
            const PurchaseOtherInput& o = input.others.at(i);
            const OtherLine& c = calcOthers.at(i);
            // The worked-out value decides, not the typed one: 5 per cent without a value, on a
            // running amount of 200, has become 10 by now and is kept.
            if (c.value <= 0)
                continue;
            executeLogged(db, QStringLiteral("insert into PurchaseOthers (TranRefNo, SNo, OtherId, OtherPer, OtherAmount) "
                                             "values (?, ?, ?, ?, ?)"),
                          {saved.tranRefno, o.sno, o.otherId, fixed2(c.percent), fixed2(c.value)}, session.logStatements);
        }
        QList<qint64> check;
        // Only a net drop is tested, so a new purchase, whose lowered is empty, has nothing to
        // check here.
        for (auto it = lowered.cbegin(); it != lowered.cend(); ++it)
            if (it.value() > 0)
                check << it.key();
        const QMap<qint64, qint64> balances = stockBalances(db, check);
        for (qint64 id : check) {
            // The balances were read after the deletes and inserts, so they include the new
            // receipts. The rows are already written, so the refusal depends on the throw leaving
            // the transaction body.
            if (balances.value(id) < 0) {
                const QString name = queryValue(db, QStringLiteral("select ItemName from ItemMaster where Itemid = ?"), {id}).toString();
                throw DbError(QStringLiteral("Stock of %1 would fall below zero").arg(name));
            }
        }
    });
    return saved;
}

BoundSql purchaseDayList(const QDate& day)
{
    // The range is half open, up to but not including the next day, so a RecpDate with a time of
    // day is found too. The name is a subselect with limit 1, so a missing account does not drop
    // the purchase.
    return {QStringLiteral("select p.TranRefNo as \"#key\", p.RecpNo, to_char(p.RecpDate, 'DD/MM/YYYY') as BillDate, "
                           "(select a.AcctName from AccountMaster a where a.Acctid = p.Acctid order by a.AcctName limit 1) "
                           "as CustomerName, p.TotalAmount from PurchaseMain p "
                           "where p.RecpDate >= ? and p.RecpDate < ? and ") + school::liveRow("p") + QStringLiteral(" order by p.RecpNo"),
            {day, day.addDays(1)}};
}

std::optional<LoadedPurchase> loadPurchase(const QString& tranRefno)
{
    requireEditRight();
    if (tranRefno.isEmpty())
        return std::nullopt;
    QSqlQuery h = runQuery(QStringLiteral("select p.TranRefNo, coalesce((select a.AcctName from AccountMaster a "
                                          "where a.Acctid = p.Acctid order by a.AcctName limit 1), ''), "
                                          "p.RecpNo, p.RecpDate, p.InvNo, p.InvDate from PurchaseMain p "
                                          "where p.TranRefNo = ? and ") + school::liveRow("p"),
                           {tranRefno});
    // A purchase edited meanwhile has a new reference, so its old one ends here.
    if (!nextRow(h))
        return std::nullopt;
    LoadedPurchase p;
    p.tranRefno = h.value(0).toString();
    p.party = h.value(1).toString();
    p.recpNo = h.value(2).toLongLong();
    p.recpDate = h.value(3).toDate();
    p.invNo = h.value(4).toString();
    p.invDate = h.value(5).toDate();
    // The left join keeps a line whose item is gone from ItemMaster, with an empty name. Decimals
    // are cast to text so that cellNumber reads their digits and no floating-point value comes
    // between.
    QSqlQuery d = runQuery(QStringLiteral("select d.Itemid, coalesce(i.ItemName, ''), d.Qty, cast(coalesce(d.Rate, 0) as text), "
                                          "cast(coalesce(d.DiscPer, 0) as text), cast(coalesce(d.DiscVal, 0) as text) "
                                          "from PurchaseDetail d left join ItemMaster i on i.Itemid = d.Itemid "
                                          "where d.TranRefNo = ? order by d.Sno"),
                           {tranRefno});
    while (nextRow(d)) {
        LoadedPurchase::Item it;
        it.itemId = d.value(0).toLongLong();
        it.itemName = d.value(1).toString();
        it.qty = d.value(2).toLongLong() * kMicro;
        it.rate = cellNumber(d.value(3).toString());
        it.discPer = cellNumber(d.value(4).toString());
        it.discVal = cellNumber(d.value(5).toString());
        // a stored value that the per cent gives back was worked out from it
        if (it.discPer > 0) {
            QList<PurchaseLine> one{PurchaseLine{it.qty, it.rate, it.discPer, 0, true, 0}};
            QList<OtherLine> none;
            calculatePurchase(one, none);
            // The column holds two places, so the fresh value is rounded before comparing: 3 x
            // 10.10 at 5 per cent gives 1.515, which matches a stored 1.52. A stored 1.50 does not
            // match and stays a typed value.
            it.discFromPercent = round2(one.first().discVal) == it.discVal;
        }
        p.items << it;
    }
    QSqlQuery o = runQuery(QStringLiteral("select o.OtherId, coalesce(m.OtherName, ''), cast(coalesce(o.OtherPer, 0) as text), "
                                          "cast(coalesce(o.OtherAmount, 0) as text), coalesce(m.OtherType, '') "
                                          "from PurchaseOthers o left join OtherMaster m on m.Otherid = o.OtherId "
                                          "where o.TranRefNo = ? order by o.SNo"),
                           {tranRefno});
    while (nextRow(o))
        p.others << LoadedPurchase::Other{o.value(0).toLongLong(), o.value(1).toString(), cellNumber(o.value(2).toString()),
                                          cellNumber(o.value(3).toString()), o.value(4).toString()};
    return p;
}

BoundSql supplierSearch(const QString& text)
{
    return {QStringLiteral("select AcctName as PartyName from AccountMaster where AcctGroupid = 4 and AcctName like ? "
                           "order by AcctName"),
            {escapeLike(text) + QLatin1Char('%')}};
}

BoundSql itemSearch(const QString& text)
{
    return {QStringLiteral("select Itemid, ItemName from ItemMaster where ItemName like ? order by ItemName, Itemid"),
            {escapeLike(text) + QLatin1Char('%')}};
}

BoundSql otherHeadSearch(const QString& text)
{
    return {QStringLiteral("select Otherid, OtherName from OtherMaster where OtherName like ? order by Otherid"),
            {escapeLike(text) + QLatin1Char('%')}};
}

std::optional<ItemFound> findItem(qint64 itemId)
{
    // A null PurRate reads as 0. savePurchase calls this for its lines just to learn whether the
    // item exists.
    QSqlQuery q = runQuery(QStringLiteral("select Itemid, ItemName, cast(coalesce(PurRate, 0) as text) from ItemMaster "
                                          "where Itemid = ?"),
                           {itemId});
    if (!nextRow(q))
        return std::nullopt;
    return ItemFound{q.value(0).toLongLong(), q.value(1).toString(), cellNumber(q.value(2).toString())};
}

std::optional<HeadFound> findOtherHead(qint64 otherId)
{
    // A null OtherType comes back as empty text, the same as loadPurchase gives for a missing
    // head.
    QSqlQuery q = runQuery(QStringLiteral("select Otherid, OtherName, coalesce(OtherType, '') from OtherMaster where Otherid = ?"),
                           {otherId});
    if (!nextRow(q))
        return std::nullopt;
    return HeadFound{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
}

} // namespace vx::stock
