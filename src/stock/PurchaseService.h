#pragma once
// Purchases: a header, item lines with their discounts, add/less lines and one 'R' stock row per
// item line, written in one transaction. An edit replaces every row of the purchase under a new
// reference and keeps its receipt number.
#include "db/LookupQueries.h"
#include "school/SessionContext.h"
#include "stock/PurchaseCalc.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace vx::stock {

struct PurchaseItemInput {
    int sno = 0;
    QString itemId; // as typed
    QString qty;    // as shown ("5.00")
    Micro rate = 0;
    Micro discPer = 0;
    Micro discVal = 0;
    bool discFromPercent = false;
    // A line with no item and no quantity is skipped.
    bool blank() const { return itemId.trimmed().isEmpty() && qty.trimmed().isEmpty(); }
};

struct PurchaseOtherInput {
    int sno = 0;
    qint64 otherId = 0;
    Micro percent = 0;
    Micro value = 0;
    bool addition = false;
};

struct PurchaseInput {
    QString party; // a supplier's account name (group 4)
    QString invNo;
    QDate invDate;
    QDate recpDate;
    QList<PurchaseItemInput> lines;
    QList<PurchaseOtherInput> others;
    QString editRefno; // the loaded purchase; empty for a new one
};

inline const QString kPartyNotCreditor = QStringLiteral("Party Name must be an account under Sundry Creditors");

struct PurchaseSaved {
    QString tranRefno;
    qint64 recpNo = 0;
};

// Refused before anything is written: an empty party ("Enter Party Name"), a party that is no
// group-4 account (kPartyNotCreditor), a line without a known item ("Please Select Valid
// Product"), a quantity that is not a whole number above 0 or beyond its int column, or a
// number, line or total beyond its numeric(15,2) column ("Invalid Amount"); an edited purchase
// gone meanwhile ("Please Select Valid Transaction"); an edit that takes an item's balance below
// 0 ("Stock of <item> would fall below zero"). Add/less lines are kept when their value is above 0.
PurchaseSaved savePurchase(const school::SessionContext& session, const PurchaseInput& input);

// The purchases of a day: key TranRefNo, then RecpNo, BillDate, CustomerName, TotalAmount.
BoundSql purchaseDayList(const QDate& day);

struct LoadedPurchase {
    QString tranRefno;
    QString party;
    qint64 recpNo = 0;
    QDate recpDate;
    QString invNo;
    QDate invDate;
    struct Item {
        qint64 itemId = 0;
        QString itemName;
        Micro qty = 0;
        Micro rate = 0;
        Micro discPer = 0;
        Micro discVal = 0;
        bool discFromPercent = false;
    };
    struct Other {
        qint64 otherId = 0;
        QString name;
        Micro percent = 0;
        Micro value = 0;
        QString type;
    };
    QList<Item> items;
    QList<Other> others;
};
// A saved purchase, with the edit right ("Access Denied"); nullopt when it is not there.
std::optional<LoadedPurchase> loadPurchase(const QString& tranRefno);

// Suppliers (group-4 account names) beginning with text.
BoundSql supplierSearch(const QString& text);
// Items by the beginning of their name: Itemid, ItemName.
BoundSql itemSearch(const QString& text);
// Add/less heads by the beginning of their name (all for empty text): Otherid, OtherName.
BoundSql otherHeadSearch(const QString& text);

struct ItemFound {
    qint64 id = 0;
    QString name;
    Micro purRate = 0;
};
std::optional<ItemFound> findItem(qint64 itemId);
struct HeadFound {
    qint64 id = 0;
    QString name;
    QString type;
};
std::optional<HeadFound> findOtherHead(qint64 otherId);

} // namespace vx::stock
