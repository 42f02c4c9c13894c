/*
 * Gives the transport tests a common starting state and short helpers for rows. For each test
 * SetUp() puts the global settings and rights to fixed values and fills the master tables; the
 * test then adds students, enrolments and payments through the static helpers, which write
 * straight to the tables and bypass the services under test. The ids used as defaults by those
 * helpers refer to rows made in SetUp(), so the two have to change together. A derived fixture
 * calls the base SetUp() first and then turns on the rights it needs, because the base switches
 * them off.
 */
#pragma once
// A small transport school: years 2 and 3 (the working year 2024-25), classes X and IX under the
// two-word caption "Std Class", sections A and B; Bus One (40 seats) serves North, Bus Two serves
// North and South; periods of Bus One at North in June (800.00), July (100.01) and August
// (300.00), of Bus Two at South in June and July (600.00 each). Students and enrolments come
// from each test.
#include "receipts/CollectionContext.h"
#include "core/Globals.h"
#include "db/AccessSettings.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "shell/WindowRegistry.h"
#include "support/SaveOutcome.h"
#include "ui/Grid.h"
#include "ui/Messages.h"
#include "support/TestDb.h"

#include <QDate>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

// Lets GoogleTest print a readable text when a comparison fails. It has to stand in the global
// namespace, where QString lives, because the lookup searches the namespace of the argument's
// type.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace vx::test {

inline constexpr int kYear = 3;

// The data rows of a plain grouped list, cells joined by '|' without the serial column, sorted
// (the plain list has no order of its own). The lists blank zero amounts after their first value
// column.
inline QStringList plainListRows(const Grid* g)
{
    QStringList out;
    for (int r = 1; r < g->rows(); ++r) {
        // Rows without a serial number and the total row are not data and are skipped.
        if (g->textMatrix(r, 0).isEmpty() || g->textMatrix(r, 0) == QLatin1String("Total"))
            continue;
        QStringList cells;
        for (int c = 1; c < g->cols(); ++c)
            cells << g->textMatrix(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    // Text order, not number or date order; expected lists must be written the same way, for
    // example "IX" before "X".
    out.sort();
    return out;
}

class TransportFixture : public ::testing::Test {
protected:
    // Constructed before SetUp() and before any member of a derived fixture, and destroyed after
    // them, so those members can use the connection.
    TestDatabase tdb;

    void SetUp() override
    {
        MessageService::instance().reset();
        MessageService::instance().setScripted(true);
        // The year and its dates match row 3 of StudyYear inserted below.
        gStudyYearId = QString::number(kYear);
        gUserId = QStringLiteral("7");
        gYearFromDate = QDate(2024, 4, 1);
        gYearToDate = QDate(2025, 3, 31);
        gNetSave = false;
        gShowYear = gShowSemester = gShowDepartment = false;
        gShowClass = gShowSection = true;
        gCanDelete = gCanDiscount = gCanLockDates = false;
        gAllowBusFees = gAllowHostelFees = gAllowActivityFees = true;
        gFeesIdList.clear();
        ensureSetting(QStringLiteral("ClassName"), QStringLiteral("Std Class"));
        SetAccessSetting(QStringLiteral("ClassName"), QStringLiteral("Std Class"));
        sql("insert into StudyYear (Studyyearid, StudyYearName, FromDate, ToDate) values "
            "(2, '2023-24', '2023-04-01', '2024-03-31'), (3, '2024-25', '2024-04-01', '2025-03-31')");
        // 41 and 51 are the class and section that student() uses by default.
        sql("insert into StGroupDet (StGroupDetId, StGroupDetName, StGroupid) values "
            "(41, 'X', 4), (42, 'IX', 4), (51, 'A', 5), (52, 'B', 5)");
        // The bus accounts are tied to the buses by Acctid, while State Bank is found by the name
        // typed in the receipt window.
        sql("insert into AccountMaster (Acctid, AcctName, AcctGroupid) values ('B001', 'BUS ONE A/C', 5), "
            "('B002', 'BUS TWO A/C', 20), ('A101', 'State Bank', 2)");
        sql("insert into BusMaster (Busid, BusName, BusSeat, Acctid) values (1, 'Bus One', 40, 'B001'), "
            "(2, 'Bus Two', 30, 'B002')");
        sql("insert into AreaMaster (Areaid, AreaName, AreaAmount, Active) values (1, 'North', 500, 'Y'), "
            "(2, 'South', 600, 'Y'), (3, 'Old Town', 450, 'N')");
        // Bus Two is linked to North but has no periods there.
        sql("insert into BusTravelArea (Busid, AreaId) values (1, 1), (2, 1), (2, 2)");
        // 512 is inserted before 511, so insertion order and date order differ. The periods of Bus
        // One at North add up to 1200.01.
        sql("insert into BusFeesPeriod (Busid, Areaid, BusFeesid, BusFeesName, EntryDate, LastDate, FeesAmount, "
            "Studyyearid) values "
            "(1, 1, 501, 'June bus', '2024-06-01', '2024-06-15', 800.00, 3), "
            "(1, 1, 502, 'July bus', '2024-07-01', '2024-07-15', 100.01, 3), "
            "(1, 1, 503, 'August bus', '2024-08-01', '2024-08-15', 300.00, 3), "
            "(2, 2, 512, 'July south', '2024-07-01', '2024-07-15', 600.00, 3), "
            "(2, 2, 511, 'June south', '2024-06-01', '2024-06-15', 600.00, 3)");
    }

    void TearDown() override
    {
        shell::resetWindowRegistry();
        // These are globals and would carry a right over into the next test.
        gCanDelete = gCanDiscount = gCanLockDates = false;
    }

public:
    static void sql(const char* text, const QVariantList& values = {}) { runQuery(QLatin1String(text), values); }

    // The collection services' session: user 7 in the working year, the statement log as gNetSave.
    static receipts::CollectionContext clerkContext()
    {
        // Reads gNetSave at the time of the call, so the flag must be set before the context is
        // made.
        receipts::CollectionContext c;
        c.userId = 7;
        c.studyYearId = kYear;
        c.yearFrom = QDate(2024, 4, 1);
        c.yearTo = QDate(2025, 3, 31);
        c.logStatements = gNetSave;
        return c;
    }

    static void student(qint64 no, const QString& name, int cls = 41, int sec = 51, int year = kYear,
                        const QString& placementActive = QStringLiteral("Y"))
    {
        // The student's own row is added only once, while the placement below is added on every
        // call, so a second call with another year places the same student in both years.
        runQuery(QStringLiteral("insert into StudentDetail (StRefNo, StudentNo, StudentName, ContactNo1, Active) "
                                "select ?, ?, ?, ?, 'Y' where not exists (select 1 from StudentDetail where StudentNo = ?)"),
                 {no, no, name, QStringLiteral("98%1").arg(no), no});
        runQuery(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, ClassID, SectionID, "
                                "Studyyearid, Active) values (?, ?, ?, ?, ?, ?, ?)"),
                 {no * 10 + year, no, name, cls, sec, year, placementActive});
    }

    static void busJoin(qint64 no, const QString& joined, const QVariant& cancelDate = QVariant(), int bus = 1,
                        int area = 1, const QString& single = QStringLiteral("N"), int year = kYear)
    {
        // Without a relieving date Cancel is stored as a typed null and not as 'N', so an open
        // enrolment has null in both columns; with a date it becomes 'Y'.
        runQuery(QStringLiteral("insert into BusComer (Busid, Areaid, StudentNo, DateofJoin, SingleTrip, CancelDate, "
                                "Cancel, Studyyearid) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                 {bus, area, no, joined, single, cancelDate,
                  cancelDate.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(QStringLiteral("Y")), year});
    }

    // table: BusFeesCollection or BusFeesConcession
    static void periodPaid(const QString& table, qint64 no, int period, const QString& amount, int year = kYear,
                           const QString& cancel = QStringLiteral("N"), const QString& discount = QStringLiteral("0"),
                           const QString& date = QStringLiteral("2024-07-20"), const QString& ref = QStringLiteral("9"))
    {
        // The table name is put into the text because a placeholder can only stand for a value;
        // the values themselves are bound.
        runQuery(QStringLiteral("insert into %1 (BusFeesid, TranRefNo, StudentNo, BusTranno, BusTrandate, FeesAmount, "
                                "Discount, Studyyearid, Cancel) values (?, ?, ?, 1, ?, ?, ?, ?, ?)")
                     .arg(table),
                 {period, ref, no, date, amount, discount, year, cancel});
    }

    // "bus|area|joined|relieved|reason|single" per enrolment of a student, by join date and year.
    static QStringList enrolments(qint64 no)
    {
        // Columns that may be null are turned into empty text, since one null would make the whole
        // joined row null. The year decides the order between equal join dates.
        QSqlQuery q = runQuery(
            QStringLiteral("select Busid || '|' || Areaid || '|' || to_char(DateofJoin, 'YYYY-MM-DD') || '|' || "
                           "coalesce(to_char(CancelDate, 'YYYY-MM-DD'), '') || '|' || coalesce(CancelReason, '') || '|' || "
                           "coalesce(SingleTrip, '') || '|' || Studyyearid from BusComer where StudentNo = ? "
                           "order by DateofJoin, Studyyearid"),
            {no});
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

} // namespace vx::test
