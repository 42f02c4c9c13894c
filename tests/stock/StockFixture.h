#pragma once
// A small stock school: items 1 "Note Book" and 2 "Pencil", classes X (41) and IX (42), fees
// Tuition (11) and Books (12); user 7 in year 3.
#include "core/Globals.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/SessionContext.h"
#include "ui/Messages.h"
#include "support/TestDb.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

namespace vx::test {

class StockFixture : public ::testing::Test {
protected:
    TestDatabase tdb;

    void SetUp() override
    {
        MessageService::instance().reset();
        MessageService::instance().setScripted(true);
        gUserId = QStringLiteral("7");
        gStudyYearId = QStringLiteral("3");
        gNetSave = false;
        gCanDelete = false;
        sql("insert into ItemMaster (Itemid, ItemName, PurRate) values (1, 'Note Book', 20), (2, 'Pencil', 5)");
        sql("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) values (41, 'X', 4), (42, 'IX', 4)");
        sql("insert into FeesMaster (Feesid, FeesName) values (11, 'Tuition'), (12, 'Books')");
    }

    void TearDown() override { gCanDelete = false; }

public:
    static void sql(const char* text, const QVariantList& values = {}) { runQuery(QLatin1String(text), values); }

    static school::SessionContext clerk()
    {
        school::SessionContext c;
        c.userId = 7;
        c.studyYearId = 3;
        return c;
    }

    // The first column of every row of a statement.
    static QStringList rowsOf(const char* text, const QVariantList& values = {})
    {
        QSqlQuery q = runQuery(QLatin1String(text), values);
        QStringList out;
        while (nextRow(q))
            out << q.value(0).toString();
        return out;
    }

    // The message of the DbError a step throws; empty when it goes through.
    static QString refusalOf(const std::function<void()>& step)
    {
        try {
            step();
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }
};

} // namespace vx::test
