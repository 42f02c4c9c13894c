#include "feeadjust/ArrearEntry.h"

#include "school/StudentSearch.h"
#include "receipts/StudentLock.h"
#include "core/TypedNumber.h"
#include "db/AccessSettings.h"
#include "db/HostelStudents.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "feeadjust/FeeNames.h"
#include "feesetup/FeeStructureRule.h"
#include "school/RowFragments.h"

#include <QHash>
#include <algorithm>
#include <QPair>
#include <QSet>

namespace vx::feeadjust {

BoundSql arrearLoadStatement(const ArrearLoad& load, int studyYearId)
{
    BoundSql q;
    q.sql = QStringLiteral(
                "select 0 as \"SNo\", sed.StudentNo as \"StudentNo\", sd.StudentName as \"Student Name\", "
                " cast(? as text) as \"Term\", cast(? as text) as \"Fees\", cast(? as text) as \"FeesAmount\", "
                " a.refno as \"#FeesRefno\", a.refno as \"FeesRefno\", k.termid as \"Termid\", k.feesid as \"Feesid\" "
                "from StudentEduDet as sed join StudentDetail as sd on sed.StudentNo = sd.StudentNo "
                "cross join (select %1 as termid, %2 as feesid) as k "
                "left join lateral (select min(x.FeesRefno) as refno from FeesArrearDetail as x "
                " where x.StudentNo = sed.StudentNo and x.FeesTermID = k.termid and x.FeesID = k.feesid "
                " and x.Studyyearid = ?) as a on true "
                "where sed.StudyYearid = ?")
                .arg(termIdByNameSql(), feeIdByNameSql());
    q.values << load.termName << load.feesName << load.amountText << load.termName << load.feesName << studyYearId
             << studyYearId;
    if (load.hostelOnly)
        q.sql += QStringLiteral(" and ") + isHostelResidentSql(QStringLiteral("sed.StudentNo"), QStringLiteral("sed.StudyYearid"));
    if (hasText(load.className)) {
        q.sql += QStringLiteral(" and sed.ClassID = ") + levelIdByNameSql(LevelClass);
        q.values << load.className;
    }
    if (hasText(load.sectionName)) {
        q.sql += QStringLiteral(" and sed.SectionID = ") + levelIdByNameSql(LevelSection);
        q.values << load.sectionName;
    }
    q.sql += QStringLiteral(" order by sd.StudentName, sed.StudentNo");
    return q;
}

BoundSql arrearStudentSearch(const QString& text, int studyYearId)
{
    // every placement of the year, withdrawn ones too: arrears outlive the student's stay
    school::StudentSearchOptions o;
    o.studyYearId = studyYearId;
    o.currentOnly = false;
    o.upperName = true;
    o.rollNo = false;
    o.levelColumns = {LevelClass, LevelSection};
    o.fatherName = true;
    o.order = school::StudentSearchOptions::Order::ClassNullsFirst;
    return school::studentSearchSql(text, o);
}

BoundSql arrearTermSearch(const QString& text)
{
    return {QStringLiteral("select FeesTermID as \"FeesTermid\", FeesTermName as \"FeesTermName\" from FeesTermMaster "
                           "where FeesTermName ilike ? order by FeesTermID"),
            {escapeLike(text) + QLatin1Char('%')}};
}

BoundSql arrearFeeSearch(const QString& text)
{
    return {QStringLiteral("select FeesID as \"Feesid\", FeesName as \"FeesName\" from FeesMaster "
                           "where FeesName ilike ? order by FeesID"),
            {escapeLike(text) + QLatin1Char('%')}};
}

std::optional<ExistingArrear> findArrear(QSqlDatabase db, qint64 studentNo, const QString& feesName,
                                         const QString& termName, const QString& className,
                                         const QString& sectionName, int studyYearId)
{
    QSqlQuery q = execQuery(db,
                            QStringLiteral("select FeesRefno, cast(FeesAmount as text) from FeesArrearDetail "
                                           "where StudentNo = ? and FeesID = %1 and FeesTermID = %2 and Studyyearid = ? "
                                           "and Classid is not distinct from %3 and Sectionid is not distinct from %4 "
                                           "order by FeesRefno limit 1")
                                .arg(feeIdByNameSql(), termIdByNameSql(), levelIdByNameSql(LevelClass),
                                     levelIdByNameSql(LevelSection)),
                            {studentNo, feesName, termName, studyYearId, className, sectionName});
    if (!nextRow(q))
        return std::nullopt;
    return ExistingArrear{q.value(0).toLongLong(), Money::fromVariant(q.value(1))};
}

std::optional<QString> arrearStudentName(QSqlDatabase db, qint64 studentNo)
{
    QSqlQuery q = execQuery(db, QStringLiteral("select upper(coalesce(StudentName, '')) from StudentDetail "
                                               "where StudentNo = ? limit 1"),
                            {studentNo});
    if (!nextRow(q))
        return std::nullopt;
    return q.value(0).toString();
}

namespace {

// The saved rows in their order, r(s, refno, fee, term, amount, n): each row a student and its
// fee head, term and amount as one of the distinct combinations given once each, v(fee, term,
// amount, k); its number from the array of numbers, else (that array null: every number new)
// counted from the first drawn (%2: bound, or drawn in the statement by %1). Fee and term number the row's names in the lists of names given
// once each, f(k, id) and t(k, id), each looked up once (the highest id of the name). Names are
// cast to the type the single-row procedure takes.
const char* const kArrearRows =
    "with %1v as (select * from unnest(?::int[], ?::int[], ?::numeric[]) with ordinality as v(fee, term, amount, k)), "
    "r as (select r.s, coalesce((cast(? as int[]))[r.n], %2 + cast(r.n as int) - 1) as refno, "
    " v.fee, v.term, v.amount, r.n from unnest(?::bigint[], ?::int[]) with ordinality as r(s, k, n) join v on v.k = r.k), "
    "f as materialized (select x.k, (select m.FeesID from FeesMaster as m where m.FeesName = x.name order by m.FeesID desc limit 1) "
    " as id from unnest(?::cvarchar_50[]) with ordinality as x(name, k)), "
    "t as materialized (select x.k, (select m.FeesTermID from FeesTermMaster as m where m.FeesTermName = x.name "
    " order by m.FeesTermID desc limit 1) as id from unnest(?::cvarchar_50[]) with ordinality as x(name, k))";

// The first row, in order, that cannot be written: 1 no placement of the student in any year
// (his latest one, as the procedure reads it, without a register number), 2 no such fee head,
// 3 no such term, 4 its number held by another student's or year's arrear (stored, or written by
// an earlier row); none when every row can be.
const char* const kArrearFirstRefusal =
    " select case when p.StRefNo is null then 1 when f.id is null then 2 when t.id is null then 3 else 4 end "
    "from (select r.*, min(r.s) over w as before_min, max(r.s) over w as before_max from r "
    " window w as (partition by r.refno order by r.n rows between unbounded preceding and 1 preceding)) as r "
    "left join lateral (select e.StRefNo from StudentEduDet as e where e.StudentNo = r.s "
    " order by e.Studyyearid desc nulls last, e.StRefNo desc limit 1) as p on true "
    "left join f on f.k = r.fee left join t on t.k = r.term "
    "where p.StRefNo is null or f.id is null or t.id is null or r.s <> any(array[r.before_min, r.before_max]) "
    " or exists (select 1 from FeesArrearDetail as a where a.FeesRefno = r.refno "
    "  and not coalesce(a.StudentNo = r.s and a.Studyyearid = cast(? as int), false)) "
    "order by r.n limit 1";

// The arrear of each row's number, student and year goes before the rows are written.
const char* const kArrearReplaced =
    "delete from FeesArrearDetail as a using unnest(?::bigint[], ?::int[]) as r(s, refno) "
    "where a.StudentNo = r.s and a.FeesRefno = r.refno and a.Studyyearid = ?";

// The rows (one per number and student) written in the order given; class and section by name
// within their levels (the highest entry), looked up when named or when the level is in use; each
// term's dates of the year, a year back for an old year's arrear. A row that cannot be written
// (its student's latest placement without a register number, its fee head or term unknown) is
// left out: the save counts what was written.
const char* const kArrearInsert =
    ", o as (select c.year, c.userid, "
    "   case when c.oldyear = 'Y' then interval '1 year' else interval '0' end as back, "
    "   case when coalesce(rtrim(c.class), '') <> '' or exists (select 1 from StGroup where StGroupId = 4 and Active = 'Y') "
    "        then (select g.StGroupDetId from StGroupDet as g where g.StGroupid = 4 and g.StGroupDetName = c.class "
    "              order by g.StGroupDetId desc limit 1) end as class, "
    "   case when coalesce(rtrim(c.section), '') <> '' or exists (select 1 from StGroup where StGroupId = 5 and Active = 'Y') "
    "        then (select g.StGroupDetId from StGroupDet as g where g.StGroupid = 5 and g.StGroupDetName = c.section "
    "              order by g.StGroupDetId desc limit 1) end as section "
    "  from (select cast(? as cvarchar_50) as class, cast(? as cvarchar_50) as section, cast(? as cvarchar_1) as oldyear, "
    "        cast(? as int) as year, cast(? as int) as userid) as c), "
    // FeesTermid is held as text
    "d as materialized (select k.id, s.EntryDate, s.LastDate from (select distinct t.id from t) as k cross join o "
    " left join lateral (select s.EntryDate, s.LastDate from FeesTermSetting as s where s.Studyyearid = o.year "
    "  and (case when btrim(cast(s.FeesTermid as text)) ~ '^[+-]?[0-9]{1,9}$' "
    "       then cast(btrim(cast(s.FeesTermid as text)) as int) end) = k.id "
    "  order by s.FeesTermSetID desc limit 1) as s on true) "
    "insert into FeesArrearDetail (StudentNo, FeesRefno, FeesID, FeesTermID, EntryDate, LastDate, FeesAmount, "
    " Classid, Sectionid, Studyyearid, Cancel, Userid, LastUpdated) "
    "select r.s, r.refno, f.id, t.id, d.EntryDate - o.back, d.LastDate - o.back, r.amount, o.class, o.section, "
    " o.year, '', o.userid, localtimestamp(0) "
    "from r cross join o "
    "join f on f.k = r.fee and f.id is not null join t on t.k = r.term and t.id is not null left join d on d.id = t.id "
    // the student's latest placement (by year, a row without a number first) has a number: he
    // has one (his first index entry is enough), and he is none of the students whose latest
    // placement has none (the few placements without a number, read once through their index)
    "cross join lateral (select 1 from StudentEduDet as e where e.StudentNo = r.s limit 1) as placed "
    "where r.s not in (select e.StudentNo from StudentEduDet as e where e.StRefNo is null and e.StudentNo is not null "
    "  and not exists (select 1 from StudentEduDet as l where l.StudentNo = e.StudentNo "
    "   and (l.Studyyearid > e.Studyyearid or (e.Studyyearid is null and l.Studyyearid is not null)))) "
    "order by r.n";

} // namespace

namespace {

// The insert left rows out or failed: the transaction is rolled back and the rows read again
// for the first one the procedure would have refused.
struct ArrearRowsRefused {
    qint64 next; // the first number drawn
    std::optional<DbError> error;
};

} // namespace

SavedArrears saveArrears(QSqlDatabase db, const receipts::CollectionContext& context, const ArrearSave& save)
{
    struct Row {
        qint64 student;
        qint64 given; // the number typed in the grid, 0 for a new one
        qint64 fresh; // a new row's place among the new ones
        int fee, term; // places in the lists of names, from 1
        Money amount;
    };
    QList<Row> rows;
    qint64 fresh = 0;
    // each name is sent once and looked up once; the rows carry its place in the list
    QVariantList fees, terms;
    QHash<QString, int> feeAt, termAt;
    const auto place = [](QHash<QString, int>& at, QVariantList& names, const QString& name) {
        const auto it = at.constFind(name);
        if (it != at.constEnd())
            return *it;
        names.append(name);
        at.insert(name, int(names.size()));
        return int(names.size());
    };
    // rows loaded for a class share their amount, fee head and term: each text is read once in a run
    QString lastTyped, lastFee, lastTerm;
    std::optional<Money> amount;
    int fee = 0, term = 0;
    for (const ArrearRow& r : save.rows) {
        if (fee == 0 || r.amountText != lastTyped) {
            lastTyped = r.amountText;
            const QString typed = r.amountText.trimmed();
            amount = typed.isEmpty() ? std::optional<Money>(Money()) : parseTypedMoney(typed);
            if (!amount)
                throw DbError(QStringLiteral("Invalid Amount"));
        }
        if (fee == 0 || r.feesName != lastFee) {
            lastFee = r.feesName;
            fee = place(feeAt, fees, r.feesName.trimmed());
        }
        if (term == 0 || r.termName != lastTerm) {
            lastTerm = r.termName;
            term = place(termAt, terms, r.termName.trimmed());
        }
        if (amount->isZero())
            continue;
        rows.append({leadingNumber(r.studentText), r.feesRefno, r.feesRefno == 0 ? fresh++ : 0, fee, term, *amount});
    }
    if (rows.isEmpty())
        throw DbError(QStringLiteral("Nothing to save"));

    // One row per number and student is written, the last given (it replaced the earlier ones),
    // in the order given; new numbers are all distinct.
    QList<qsizetype> all, written;
    QList<qint64> givenStudents, givenRefnos;
    {
        QHash<QPair<qint64, qint64>, qsizetype> last;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            all << i;
            if (rows[i].given != 0)
                last.insert({rows[i].student, rows[i].given}, i);
        }
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const Row& r = rows[i];
            if (r.given == 0 || last.value({r.student, r.given}) == i)
                written << i;
            if (r.given != 0) {
                givenStudents << r.student;
                givenRefnos << r.given;
            }
        }
    }
    // the rows (which, by place) as bound arrays, new numbers counted from next; fee head, term
    // and amount by their distinct combinations
    const auto arrays = [&](const QList<qsizetype>& which, qint64 next) {
        QList<qint64> students, refnos, kinds, kindFees, kindTerms;
        QVariantList kindAmounts;
        QHash<QPair<QPair<int, int>, qint64>, int> kindAt;
        bool allNew = true;
        for (qsizetype i : which) {
            const Row& r = rows[i];
            students << r.student;
            refnos << (r.given != 0 ? r.given : next + r.fresh);
            allNew = allNew && r.given == 0 && r.fresh == students.size() - 1;
            const QPair<QPair<int, int>, qint64> key{{r.fee, r.term}, r.amount.cents()};
            auto it = kindAt.constFind(key);
            if (it == kindAt.constEnd()) {
                kindFees << r.fee;
                kindTerms << r.term;
                kindAmounts << r.amount.toVariant();
                it = kindAt.insert(key, int(kindFees.size()));
            }
            kinds << *it;
        }
        return QVariantList{idArray(kindFees), idArray(kindTerms), arrayText(kindAmounts),
                            allNew ? QVariant(QMetaType::fromType<QString>()) : QVariant(idArray(refnos)), next,
                            idArray(students), idArray(kinds), arrayText(fees), arrayText(terms)};
    };
    const QString rowsText = QString::fromLatin1(kArrearRows);
    const QString rowsSql = rowsText.arg(QString(), QStringLiteral("cast(? as int)"));
    const QVariantList choices{save.className.trimmed(), save.sectionName.trimmed(),
                               save.oldYear ? QStringLiteral("Y") : QStringLiteral("N"), context.studyYearId,
                               context.userId};
    static const char* const messages[] = {"Please Select Valid Student No", "Please Select Valid Fees",
                                           "Please Select Valid Fees Term"};

    SavedArrears saved;
    // Only new numbers: drawn in the insert itself, which holds the counter row as the draw does.
    // When it writes less or fails, all is rolled back and the save runs again the long way for
    // the refusal that way gives.
    if (givenRefnos.isEmpty()) {
        const QString drawn = QStringLiteral("c as (") + counterDrawSql()
                              + QStringLiteral(" returning cast(cast(Value as text) as bigint) - ? + 1 as first), ");
        const QString sql = rowsText.arg(drawn, QStringLiteral("(select first from c)")) + QLatin1String(kArrearInsert);
        QVariantList values = QVariantList{fresh, QStringLiteral("FeesRefno"), fresh} + arrays(written, 0) + choices;
        values.removeAt(7); // the first number comes from the draw
        bool wrote = false;
        try {
            runInTransaction(db, [&] {
                if (execQuery(db, sql, values).numRowsAffected() != written.size())
                    throw DbError(QStringLiteral("rows left out"));
                if (context.logStatements)
                    logStatement(db, sql, values);
                wrote = true;
            });
        } catch (const DbError& e) {
            if (e.connectionLost())
                throw;
        }
        if (wrote) {
            saved.written = int(rows.size());
            saved.numbersDrawn = int(fresh);
            return saved;
        }
    }
    const QString insertSql = rowsSql + QLatin1String(kArrearInsert);
    try {
        runInTransaction(db, [&] {
            saved = SavedArrears();
            // every writer of dues holds the counter row before it writes: drawing from it holds it
            qint64 next = 0;
            if (fresh > 0)
                next = drawCounter(db, QStringLiteral("FeesRefno"), context.logStatements, fresh);
            else
                feesetup::lockDueNumbering(db);
            saved.numbersDrawn = int(fresh);
            // a number typed in the grid replaces that student's arrear of the year; drawn ones are new
            if (!givenRefnos.isEmpty())
                executeLogged(db, QString::fromLatin1(kArrearReplaced),
                              {idArray(givenStudents), idArray(givenRefnos), context.studyYearId}, context.logStatements);
            const QVariantList insertValues = arrays(written, next) + choices;
            int count = 0;
            try {
                count = execQuery(db, insertSql, insertValues).numRowsAffected();
            } catch (const DbError& e) {
                if (e.connectionLost())
                    throw;
                throw ArrearRowsRefused{next, e};
            }
            if (count != written.size())
                throw ArrearRowsRefused{next, std::nullopt};
            if (context.logStatements)
                logStatement(db, insertSql, insertValues);
            saved.written = int(rows.size());
        });
    } catch (const ArrearRowsRefused& refused) {
        // read after the rollback: what the save deleted was the same student's of the same year,
        // which refuses no row
        QSqlQuery q = execQuery(db, rowsSql + QLatin1String(kArrearFirstRefusal),
                                arrays(all, refused.next) + QVariantList{context.studyYearId});
        const int code = nextRow(q) ? q.value(0).toInt() : 0;
        if (refused.error && (code < 1 || code > 3))
            throw *refused.error;
        throw DbError(QString::fromLatin1(messages[std::clamp(code, 1, 3) - 1]));
    }
    return saved;
}

BoundSql arrearListStatement(const ArrearListFilter& filter, int studyYearId)
{
    BoundSql q;
    q.sql = (QStringLiteral(
        "select f.FeesRefno as \"#key\", f.FeesRefno as \"FeesRefno\", %1 as \"ClassName\", %2 as \"SectionName\", "
        " f.StudentNo as \"StudentNo\", (select StudentName from StudentDetail where StudentNo = f.StudentNo limit 1) "
        " as \"StudentName\", (select FeesName from FeesMaster where FeesID = f.FeesID limit 1) as \"FeesName\", "
        " (select FeesTermName from FeesTermMaster where FeesTermID = f.FeesTermID limit 1) as \"FermTerm\", "
        " f.FeesAmount as \"FeesAmount\", coalesce((select sum(c.FeesAmount) from FeesArrearCollection as c "
        " where c.FeesRefno = f.FeesRefno and ") + school::liveRow("c") + QStringLiteral("), 0) as \"Collected\" "
        "from FeesArrearDetail as f where true"))
                .arg(levelNameByIdSql(QStringLiteral("f.Classid")), levelNameByIdSql(QStringLiteral("f.Sectionid")));
    const int levels[] = {LevelClass, LevelSection};
    const QString names[] = {filter.className, filter.sectionName};
    for (int i = 0; i < 2; ++i)
        if (hasText(names[i])) {
            q.sql += QStringLiteral(" and f.StudentNo in (select StudentNo from StudentEduDet where %1 = %2 "
                                    "and StudyYearid = ?)")
                         .arg(levelColumn(levels[i]), levelIdByNameSql(levels[i]));
            q.values << names[i] << studyYearId;
        }
    if (hasText(filter.feesName)) {
        q.sql += QStringLiteral(" and f.FeesID = ") + feeIdByNameSql();
        q.values << filter.feesName;
    }
    if (hasText(filter.termName)) {
        q.sql += QStringLiteral(" and f.FeesTermID = ") + termIdByNameSql();
        q.values << filter.termName;
    }
    q.sql += QStringLiteral(" order by \"ClassName\" nulls first, \"SectionName\" nulls first, f.FeesRefno");
    return q;
}

bool deleteArrear(QSqlDatabase db, const receipts::CollectionContext& context, qint64 feesRefno, bool deleteRight)
{
    if (!deleteRight)
        throw DbError(QStringLiteral("Access Denied"));
    bool deleted = false;
    runInTransaction(db, [&] {
        const QVariant student =
            queryValue(db, QStringLiteral("select StudentNo from FeesArrearDetail where FeesRefno = ?"), {feesRefno});
        if (!student.isValid())
            return;
        // a receipt save holds this row while it pays the student's dues
        receipts::lockStudents(db, {student.toLongLong()});
        QSqlQuery q = execQuery(db,
                                QStringLiteral("delete from FeesArrearDetail as f where f.FeesRefno = ? and not exists "
                                               "(select 1 from FeesArrearCollection as c where c.FeesRefno = f.FeesRefno "
                                               "and ") + school::liveRow("c") + QStringLiteral(") returning 1"),
                                {feesRefno});
        deleted = nextRow(q);
        if (deleted && context.logStatements)
            logStatement(db, QStringLiteral("delete from FeesArrearDetail where FeesRefno = ?"), {feesRefno});
    });
    return deleted;
}

} // namespace vx::feeadjust
