/*
 * Reads, checks and saves library titles with their copies, and builds the queries behind the name
 * lookups and the catalogue list. A new title takes its number from nextTitleId and can take its
 * copy numbers from copyNumbers, and saveTitle tests that number again under a lock. A stored
 * title comes from loadTitle and goes back through saveTitle with loaded set, which skips that
 * test. The query builders only return text with its bound values and leave running it to the
 * caller.
 */
#include "library/CatalogueService.h"

#include "core/TypedNumber.h"
#include "db/Procedure.h"
#include "db/QueryRows.h"
#include "db/Rights.h"
#include "db/Sql.h"
#include "db/TextLengths.h"
#include "library/TypedAmounts.h"

#include <limits>

namespace vx::library {

namespace {

// An invalid QDate becomes a null that still carries the date type, so the procedure argument is
// bound as a missing date rather than as an untyped value.
QVariant dateOrNone(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// Throws DbError at the first rule broken. saveTitle calls it before opening its transaction, so a
// refused title has written nothing.
void checkTitle(const Title& t)
{
    if (t.bookId <= 0)
        throw DbError(QStringLiteral("Please Select Valid Book ID"));
    QList<StoredText> texts{{QStringLiteral("ISBN"), t.isbn, 15},
                            {QStringLiteral("Book Title"), t.name, 50},
                            {QStringLiteral("Author"), t.author, 50},
                            {QStringLiteral("Language"), t.language, 50},
                            {QStringLiteral("Category"), t.category, 50},
                            {QStringLiteral("Publication"), t.publication, 50},
                            {QStringLiteral("Subject"), t.subject, 50},
                            {QStringLiteral("Department"), t.department, 50},
                            {QStringLiteral("Location"), t.location, 50},
                            {QStringLiteral("Edition"), t.edition, 50},
                            {QStringLiteral("Start No"), t.startNo, 15},
                            {QStringLiteral("End No"), t.endNo, 15},
                            {QStringLiteral("Free Items"), t.freeItems, 50},
                            // every copy keeps the title's remark
                            {QStringLiteral("Remarks"), t.remarks, 30}};
    // The copies join the same list as the title's texts, so one call checks them together. A copy
    // on loan is checked as well, although saveTitle later skips it.
    for (const CatalogueCopy& c : t.copyRows) {
        texts << StoredText{QStringLiteral("Book No"), c.bookNo, 10};
        texts << StoredText{QStringLiteral("Remarks"), c.remarks, 30};
    }
    checkTextLengths(texts);
    const QString pages = t.pages.trimmed();
    // Empty pages are allowed. Otherwise the text must be a whole number from 0 to 2147483647:
    // "320" passes, while "12a", "-1" and "2147483648" are refused.
    bool ok = pages.isEmpty();
    if (!ok) {
        const qint64 n = pages.toLongLong(&ok);
        ok = ok && n >= 0 && n <= 2147483647;
    }
    if (!ok)
        throw DbError(QStringLiteral("Please Enter Valid Pages"));
    // a title's cost is numeric(15,2), a copy's numeric(10,2)
    bool held = t.copies >= 0 && t.copies <= std::numeric_limits<int>::max() && t.cost >= Money()
        && t.cost <= kLargestStoredAmount;
    // One copy out of range is enough to clear held. The limit is lower than the title's:
    // 99,999,999.99 is the largest cost a copy may have.
    for (const CatalogueCopy& c : t.copyRows)
        held = held && c.cost >= Money() && c.cost <= kLargestCopyCost;
    if (!held)
        throw DbError(QLatin1String(kInvalidAmount));
}

} // namespace

int nextTitleId(QSqlDatabase db)
{
    // Nothing is reserved here, so two users can be given the same number; the locked check in
    // saveTitle decides who keeps it.
    return GetMaxId(db, QStringLiteral("BookMaster"), QStringLiteral("BookID"));
}

QStringList copyNumbers(int bookId, int count)
{
    // Joins texts, not numbers: id 12 with count 3 gives 12100, 12101 and 12102. A count of 0 or
    // less gives an empty list. An id of 7 digits with a three-digit suffix just fills the 10
    // characters checkTitle allows for a copy number.
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << QString::number(bookId) + QString::number(100 + i);
    return out;
}

Title loadTitle(QSqlDatabase db, int bookId)
{
    // The right is checked before the first query, so a refused user causes no read.
    requireEditRight();
    Title t;
    // Left joins keep the title even when a lookup id is null or has no master row; the name then
    // comes back empty. The select order must match the value indexes below.
    QSqlQuery q = execQuery(
        db, QStringLiteral(
                "select b.BookID, b.ISBN, b.BookName, a.AuthorName, l.LanguageName, c.CategoryName, p.PublicationName, "
                "s.BookSubName, d.DeptName, lo.LocationName, e.EditionName, b.Pages, b.NoofCopies, b.StartNo, b.EndNo, "
                "b.BookType, b.DateofPur, b.BookCost, b.FreeItems, b.Remarks from BookMaster b "
                "left join AuthorMaster a on a.AuthorID = b.AuthorID "
                "left join LanguageMaster l on l.LanguageID = b.Languageid "
                "left join CategoryMaster c on c.CategoryID = b.Categoryid "
                "left join PublicationMaster p on p.PublicationID = b.publicationid "
                "left join BookSubMaster s on s.BookSubID = b.BookSubid "
                "left join DeptMaster d on d.DeptID = b.Deptid "
                "left join LocationMaster lo on lo.LocationID = b.Locationid "
                "left join EditionMaster e on e.EditionID = b.Editionid where b.BookID = ?"),
        {bookId});
    // For an unknown id the bookId stays 0, which is how a caller can tell that nothing was found.
    if (!nextRow(q))
        return t;
    t.bookId = q.value(0).toInt();
    t.isbn = q.value(1).toString();
    t.name = q.value(2).toString();
    t.author = q.value(3).toString();
    t.language = q.value(4).toString();
    t.category = q.value(5).toString();
    t.publication = q.value(6).toString();
    t.subject = q.value(7).toString();
    t.department = q.value(8).toString();
    t.location = q.value(9).toString();
    t.edition = q.value(10).toString();
    t.pages = q.value(11).isNull() ? QString() : q.value(11).toString();
    t.copies = q.value(12).toLongLong();
    t.startNo = q.value(13).toString();
    t.endNo = q.value(14).toString();
    t.type = q.value(15).toString();
    t.purchaseDate = q.value(16).toDate();
    t.cost = Money::fromVariant(q.value(17));
    t.freeItems = q.value(18).toString();
    t.remarks = q.value(19).toString();
    // A null Status counts as 'I', in the library. Sorting by length before text puts the numbers
    // in numeric order: 12999 comes before 121000, where plain text order would reverse them.
    QSqlQuery c = execQuery(db, QStringLiteral("select BookNo, Remarks, BookCost, DateofPur from BookStock where BookID = ? "
                                               "and coalesce(Status, 'I') = 'I' order by length(BookNo), BookNo"),
                            {bookId});
    while (nextRow(c))
        t.copyRows << CatalogueCopy{c.value(0).toString(), c.value(1).toString(), Money::fromVariant(c.value(2)),
                                    c.value(3).toDate()};
    return t;
}

void saveTitle(QSqlDatabase db, const school::SessionContext& context, const Title& t, bool loaded)
{
    checkTitle(t);
    runInTransaction(db, [&] {
        if (!loaded) {
            // The lock comes before the count. A second save of a new title waits here until the
            // first one ends and then sees its row; counting first would let both find the id
            // free.
            executeLogged(db, QStringLiteral("lock table BookMaster in share row exclusive mode"), {}, false);
            if (queryValue(db, QStringLiteral("select count(*) from BookMaster where BookID = ?"), {t.bookId}).toInt() > 0)
                throw DbError(QLatin1String(kBookIdUsed));
        }
        // The lookups travel as trimmed names, not ids, so stray spaces do not make a different
        // name. Only the first letter of the type is sent.
        callProcedureLogged(db, QStringLiteral("sp_InsertBookMaster"),
                            {{QStringLiteral("Bookid"), t.bookId},
                             {QStringLiteral("ISBN"), t.isbn},
                             {QStringLiteral("BookName"), t.name},
                             {QStringLiteral("LanguageName"), t.language.trimmed()},
                             {QStringLiteral("AuthorName"), t.author.trimmed()},
                             {QStringLiteral("CategoryName"), t.category.trimmed()},
                             {QStringLiteral("PublicationName"), t.publication.trimmed()},
                             {QStringLiteral("BookSubName"), t.subject.trimmed()},
                             {QStringLiteral("LocationName"), t.location.trimmed()},
                             {QStringLiteral("DeptName"), t.department.trimmed()},
                             {QStringLiteral("EditionName"), t.edition.trimmed()},
                             {QStringLiteral("Pages"), t.pages.trimmed()},
                             {QStringLiteral("NoofCopies"), t.copies},
                             {QStringLiteral("StartNo"), t.startNo},
                             {QStringLiteral("EndNo"), t.endNo},
                             {QStringLiteral("BookType"), t.type.left(1)},
                             {QStringLiteral("dateofPur"), dateOrNone(t.purchaseDate)},
                             {QStringLiteral("BookCost"), t.cost.toVariant()},
                             {QStringLiteral("FreeItems"), t.freeItems},
                             {QStringLiteral("Remarks"), t.remarks}},
                            context.logStatements);
        for (const CatalogueCopy& c : t.copyRows) {
            const QString bookNo = c.bookNo.trimmed();
            // A row without a number is skipped without an error, so blank lines in the list do no
            // harm to the rest.
            if (bookNo.isEmpty())
                continue;
            // a copy out on loan keeps its row and status
            const bool out = queryValue(db, QStringLiteral("select count(*) from BookStock where BookID = ? and BookNo = ? "
                                                           "and coalesce(Status, 'I') <> 'I'"),
                                        {t.bookId, bookNo})
                                 .toInt()
                > 0;
            if (out)
                continue;
            callProcedureLogged(db, QStringLiteral("sp_InsertBookStock"),
                                {{QStringLiteral("Bookid"), t.bookId},
                                 {QStringLiteral("BookNo"), bookNo},
                                 {QStringLiteral("Remarks"), c.remarks},
                                 {QStringLiteral("dateofPur"), dateOrNone(c.purchaseDate)},
                                 {QStringLiteral("BookCost"), c.cost.toVariant()}},
                                context.logStatements);
        }
    });
}

BoundSql lookupNameSql(LookupName which, const QString& text)
{
    struct Master {
        LookupName which;
        const char* table;
        const char* name;
    };
    // Table and column names cannot be bound as parameters, so they come from this fixed list and
    // only the typed text is bound. A new LookupName needs a row here; without one the function
    // returns an empty query.
    static constexpr Master kMasters[] = {
        {LookupName::Author, "AuthorMaster", "AuthorName"},
        {LookupName::Language, "LanguageMaster", "LanguageName"},
        {LookupName::Category, "CategoryMaster", "CategoryName"},
        {LookupName::Publication, "PublicationMaster", "PublicationName"},
        {LookupName::Subject, "BookSubMaster", "BookSubName"},
        {LookupName::Department, "DeptMaster", "DeptName"},
        {LookupName::Location, "LocationMaster", "LocationName"},
        {LookupName::Edition, "EditionMaster", "EditionName"},
    };
    for (const Master& m : kMasters)
        if (m.which == which)
            return {QStringLiteral("select distinct %1 as \"%1\" from %2 where %1 like ? order by 1")
                        .arg(QLatin1String(m.name), QLatin1String(m.table)),
                    {escapeLike(text.trimmed()) + QLatin1Char('%')}};
    return {};
}

BoundSql titleNameSql(const QString& text)
{
    return {QStringLiteral("select distinct BookName as \"BookName\" from BookMaster where BookName like ? order by 1"),
            {escapeLike(text.trimmed()) + QLatin1Char('%')}};
}

BoundSql titleSearchSql(const QString& text)
{
    // The id is selected twice, as "#key" and as the Bookid column. Ordering by BookID after the
    // name keeps titles of the same name in a fixed order.
    return {QStringLiteral("select b.BookID as \"#key\", b.BookID as \"Bookid\", b.BookName as \"BookName\", "
                           "a.AuthorName as \"AuthorName\" from BookMaster b left join AuthorMaster a on a.AuthorID = b.AuthorID "
                           "where b.BookName like ? order by b.BookName, b.BookID"),
            {escapeLike(text.trimmed()) + QLatin1Char('%')}};
}

BoundSql catalogueListSql(const QString& titlePrefix, const QString& bookNo)
{
    BoundSql out;
    // The inner join starts from BookStock, so a title without copies does not appear. Missing
    // category and language names become empty text, which sorts them first instead of last. SNo
    // is a constant 0, and where true lets each filter below begin with "and".
    out.sql = QStringLiteral(
        "select coalesce(c.CategoryName, '') as \"CATEGORYNAME\", coalesce(l.LanguageName, '') as \"LANGUAGENAME\", "
        "0 as \"SNo\", b.BookID as \"BOOKID\", b.BookName as \"BOOKNAME\", a.AuthorName as \"AUTHORNAME\", "
        "p.PublicationName as \"PUBLICATIONNAME\", s.BookNo as \"BOOKNO\", s.Remarks as \"REMARKS\", "
        "to_char(s.DateofPur, 'DD/MM/YYYY') as \"PURCHASEDATE\", s.BookCost as \"BOOKCOST\" "
        "from BookStock s join BookMaster b on b.BookID = s.BookID "
        "left join AuthorMaster a on a.AuthorID = b.AuthorID "
        "left join LanguageMaster l on l.LanguageID = b.Languageid "
        "left join CategoryMaster c on c.CategoryID = b.Categoryid "
        "left join PublicationMaster p on p.PublicationID = b.publicationid where true");
    // Each filter adds its placeholder and its value together, so the values stay in the order of
    // the question marks. Blank input adds neither.
    if (!titlePrefix.trimmed().isEmpty()) {
        out.sql += QStringLiteral(" and b.BookName like ?");
        out.values << escapeLike(titlePrefix.trimmed()) + QLatin1Char('%');
    }
    if (!bookNo.trimmed().isEmpty()) {
        out.sql += QStringLiteral(" and s.BookNo = ?");
        out.values << bookNo.trimmed();
    }
    // Positions 1 and 2 are category and language; keeping them first holds each group together
    // for the list.
    out.sql += QStringLiteral(" order by 1, 2, b.BookID, length(s.BookNo), s.BookNo");
    return out;
}

QStringList bookTypeItems()
{
    return {QStringLiteral("ISSUE BOOK"), QStringLiteral("REFERANCE")};
}

QString bookTypeOf(const QString& item)
{
    return item.trimmed().left(1).toUpper();
}

} // namespace vx::library
