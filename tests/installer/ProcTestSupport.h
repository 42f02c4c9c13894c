#pragma once
// Small helpers for the stored procedure tests: calls, refusals, compact row reads, fixture rows.
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Procedure.h"
#include "db/Sql.h"
#include "support/TestDb.h"

#include <QDate>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <string>

// EXPECT_EQ that shows texts and row lists readably when they differ.
#define EXPECT_SAME(actual, expected) EXPECT_EQ(::vx::test::show(actual), ::vx::test::show(expected))

namespace vx::test {

inline std::string show(const QString& s)
{
    return '"' + s.toStdString() + '"';
}

inline std::string show(const QStringList& rows)
{
    std::string out = "{";
    for (const QString& r : rows)
        out += "\n  \"" + r.toStdString() + '"';
    return out + (rows.isEmpty() ? "}" : "\n}");
}

template <typename T>
const T& show(const T& value)
{
    return value;
}

using Args = QList<ProcArg>;

inline void call(const QString& name, const Args& args)
{
    callProcedure(name, args);
}

// Every parameter of the procedure, in order: the given values (names as callers write them,
// "@FeesName", any case) and, for the rest, '' for text, 0 for numbers and 1 June 2024 for dates.
inline Args argsFor(const QString& proc, const Args& given)
{
    QSqlQuery q = execQuery(gConn(),
        QStringLiteral("select a.n, coalesce(bt.typcategory, t.typcategory) from pg_proc p "
                       "cross join lateral unnest(p.proargnames, p.proargtypes::oid[]) with ordinality as a(n, ty, i) "
                       "join pg_type t on t.oid = a.ty left join pg_type bt on bt.oid = t.typbasetype "
                       "where p.proname = lower(?) order by a.i"),
        {proc});
    Args out;
    bool found = false;
    while (q.next()) {
        found = true;
        const QString param = q.value(0).toString();
        const QString category = q.value(1).toString();
        QVariant value = category == QLatin1String("N") ? QVariant(0)
                       : category == QLatin1String("D") ? QVariant(QDate(2024, 6, 1))
                                                        : QVariant(QStringLiteral(""));
        for (const ProcArg& a : given) {
            QString n = a.name.toLower();
            if (n.startsWith(QLatin1Char('@')))
                n.remove(0, 1);
            if (QStringLiteral("p_") + n == param)
                value = a.value;
        }
        out.append({param.mid(2), value});
    }
    EXPECT_TRUE(found) << qPrintable(proc);
    return out;
}

// The arguments without the named ones (to leave out parameters that have defaults).
inline Args without(Args args, const QStringList& names)
{
    args.erase(std::remove_if(args.begin(), args.end(),
                              [&](const ProcArg& a) { return names.contains(a.name, Qt::CaseInsensitive); }),
               args.end());
    return args;
}

// The message of a refusal, or an empty text when the call went through.
inline QString refusal(const QString& name, const Args& args)
{
    try {
        callProcedure(name, args);
    } catch (const DbError& e) {
        return e.message();
    }
    return QString();
}

// Every row of a query as "a|b|c" (NULL written as "~").
inline QStringList rows(const QString& sql, const QVariantList& values = {})
{
    QStringList out;
    QSqlQuery q = execQuery(gConn(), sql, values);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.value(i).isNull() ? QStringLiteral("~") : q.value(i).toString());
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

inline QString one(const QString& sql, const QVariantList& values = {})
{
    const QStringList r = rows(sql, values);
    return r.isEmpty() ? QStringLiteral("<no row>") : r.first();
}

inline int count(const QString& table, const QString& where = QStringLiteral("true"), const QVariantList& values = {})
{
    return queryValue(gConn(), QStringLiteral("select count(*) from %1 where %2").arg(table, where), values).toInt();
}

inline void exec(const QString& sql, const QVariantList& values = {})
{
    execQuery(gConn(), sql, values);
}

// A placement-level entry (level 1 year ... 5 section).
inline void addLevelEntry(int id, int level, const QString& name)
{
    exec(QStringLiteral("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid, Active) values (?, ?, ?, 'Y')"),
         {id, name, level});
}

inline void setLevelActive(int level, const QString& active, const QString& subActive = QStringLiteral("Y"))
{
    exec(QStringLiteral("update StGroup set Active = ?, SubActive = ? where StGroupId = ?"), {active, subActive, level});
}

// A student master row and, when year > 0, the student's placement in that year.
inline void addStudent(qint64 studentNo, qint64 refNo, const QString& name, int year = 0, int classId = 0,
                       int sectionId = 0)
{
    exec(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName) values (?, ?, ?)"),
         {refNo, studentNo, name});
    if (year > 0)
        exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid, ClassID, SectionID) "
                            "values (?, ?, ?, ?, ?, ?)"),
             {refNo, studentNo, name, year, classId ? QVariant(classId) : QVariant(), sectionId ? QVariant(sectionId) : QVariant()});
}

inline void addFeeHead(int id, const QString& name, const QString& acct)
{
    exec(QStringLiteral("insert into FeesMaster (FeesID, FeesName, Acctid) values (?, ?, ?)"), {id, name, acct});
}

inline void addTerm(int id, const QString& name)
{
    exec(QStringLiteral("insert into FeesTermMaster (FeesTermID, FeesTermName) values (?, ?)"), {id, name});
}

inline QString setting(const QString& key)
{
    return queryValue(gConn(), QStringLiteral("select Value from AccessControl where Accessid = ?"), {key}).toString();
}

inline void setSetting(const QString& key, const QString& value)
{
    ensureSetting(key, value);
    exec(QStringLiteral("update AccessControl set Value = ? where Accessid = ?"), {value, key});
}

// The journal of one reference as "AcctID|Contra|Amount|TranMode|Trantype|AcctranNo", in writing order.
inline QStringList journal(const QString& tranRefno)
{
    return rows(QStringLiteral("select AcctID, Contra, Amount, TranMode, Trantype, AcctranNo from AccTran "
                               "where TranRefno = ? order by Tranno, ctid"),
                {tranRefno});
}

} // namespace vx::test
