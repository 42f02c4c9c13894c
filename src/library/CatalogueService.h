#pragma once
// Titles and their copies: the next id, default copy numbers, loading a stored title and the one
// save (sp_InsertBookMaster, then sp_InsertBookStock per copy in the library). No widgets.
#include "core/Money.h"
#include "db/LookupQueries.h"
#include "school/SessionContext.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace vx::library {

inline constexpr const char* kBookIdUsed = "This Book ID is already used";
// The largest cost a copy's column (numeric(10,2)) holds.
inline constexpr Money kLargestCopyCost = Money::fromCents(9'999'999'999);

struct CatalogueCopy {
    QString bookNo;
    QString remarks;
    Money cost;
    QDate purchaseDate;
};

struct Title {
    int bookId = 0;
    QString isbn, name, author, language, category, publication, subject, department, location, edition;
    QString pages;      // as typed: empty or a whole number
    qint64 copies = 0;  // NoofCopies
    QString startNo, endNo;
    QString type = QStringLiteral("I"); // 'I' issue book, 'R' reference
    QDate purchaseDate;
    Money cost;
    QString freeItems, remarks;
    QList<CatalogueCopy> copyRows;
};

// The largest BookID plus 1 (1 for none).
int nextTitleId(QSqlDatabase db);

// Default numbers: the id's text followed by 100, 101, ...
QStringList copyNumbers(int bookId, int count);

// The stored title with its lookup names (missing ones empty) and its copies in the library, in
// number order. Needs the edit right ("Access Denied"); an unknown id gives an empty title.
Title loadTitle(QSqlDatabase db, int bookId);

// Saves the title and its listed copies in one transaction. Checked before it: the id above 0
// ("Please Select Valid Book ID"), each text against its column ("<caption> can hold at most N
// characters"), pages a whole number, the count and the costs within their columns ("Invalid
// Amount"). A new title (loaded false) keeps its id only when no title
// holds it, checked under a table lock, else kBookIdUsed and nothing is written. Listed copies out
// on loan are left untouched.
void saveTitle(QSqlDatabase db, const school::SessionContext& context, const Title& title, bool loaded);

// The eight lookup masters of a title's names.
enum class LookupName { Author, Language, Category, Publication, Subject, Department, Location, Edition };
// The names of one master beginning with the text (one column, the name).
BoundSql lookupNameSql(LookupName which, const QString& text);
// Title names beginning with the text (one column).
BoundSql titleNameSql(const QString& text);
// Titles whose name begins with the text: Bookid, BookName, AuthorName.
BoundSql titleSearchSql(const QString& text);

// Every copy with its title, grouped by category and language (names outer-joined): CATEGORYNAME,
// LANGUAGENAME, SNo, BOOKID, BOOKNAME, AUTHORNAME, PUBLICATIONNAME, BOOKNO, REMARKS, PURCHASEDATE,
// BOOKCOST; narrowed by a title prefix and an exact copy number when given.
BoundSql catalogueListSql(const QString& titlePrefix, const QString& bookNo);

// The type box's items and the letter each stores.
QStringList bookTypeItems();
QString bookTypeOf(const QString& item);

} // namespace vx::library
