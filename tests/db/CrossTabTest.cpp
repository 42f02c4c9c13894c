// The cross-tab as plain logic: one table of cases over long rows and base rows.
#include "db/CrossTab.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace vx;

namespace {

// "key kind fee term year column amount", blanks in a column name written as '_'
CrossTabEntry tabEntry(const QString& line)
{
    const QStringList p = line.split(QLatin1Char(' '));
    CrossTabEntry e;
    e.rowKey = p[0];
    e.kind = p[1];
    e.feeId = p[2].toLongLong();
    e.termId = p[3].toLongLong();
    e.year = p[4].toInt();
    e.column = QString(p[5]).replace(QLatin1Char('_'), QLatin1Char(' '));
    e.amount = Money::fromText(p[6]);
    return e;
}

// "columns: A | B" then one "key: a b | total" line per row
QStringList tabLines(const CrossTabResult& r)
{
    QStringList out{QStringLiteral("columns: ") + r.columns.join(QStringLiteral(" | "))};
    for (const CrossTabRow& row : r.rows) {
        QStringList cells;
        for (const Money& m : row.amounts)
            cells << m.toString();
        out << row.key + QStringLiteral(": ") + cells.join(QLatin1Char(' ')) + QStringLiteral(" | ") + row.total.toString();
    }
    return out;
}

struct TabCase {
    const char* name;
    QStringList baseKeys;
    QStringList entries;
    CrossTabOptions options;
    QStringList expected;
};

class CrossTabCases : public ::testing::TestWithParam<TabCase> {};

TEST_P(CrossTabCases, GivesColumnsRowsAndTotals)
{
    const TabCase& c = GetParam();
    CrossTabBase base;
    base.captions << QStringLiteral("No");
    base.types << QMetaType::fromType<QString>();
    for (const QString& k : c.baseKeys)
        base.rows.append({k, {k}});
    QList<CrossTabEntry> entries;
    for (const QString& line : c.entries)
        entries << tabEntry(line);
    EXPECT_EQ(tabLines(crossTab(base, entries, c.options)), c.expected);
}

CrossTabOptions trims(bool dropZero, std::optional<Money> min = std::nullopt)
{
    CrossTabOptions o;
    o.dropZeroTotals = dropZero;
    o.minTotal = min;
    return o;
}

CrossTabOptions allYears()
{
    CrossTabOptions o;
    o.yearFirst = true;
    return o;
}

INSTANTIATE_TEST_SUITE_P(
    Pivot, CrossTabCases,
    ::testing::Values(
        // kinds descending (SF, OF, FA, BF, AF), then term, then fee; base order kept
        TabCase{"KindTermFeeOrder",
                {"2", "1"},
                {"1 AF 701 0 3 Chess~Chess 10", "1 BF 502 0 3 July~July 20", "1 BF 501 0 3 June~June 30",
                 "1 FA 1 1 3 T1~Tuition 40", "1 SF 2 2 3 T2~Lab 50", "1 SF 1 2 3 T2~Tuition 60",
                 "2 SF 1 1 3 T1~Tuition 70", "2 OF 701 0 3 Chess~Chess 5"},
                {},
                {"columns: T1~Tuition | T2~Tuition | T2~Lab | Chess~Chess | June~June | July~July",
                 "2: 70.00 0.00 0.00 5.00 0.00 0.00 | 75.00",
                 "1: 40.00 60.00 50.00 10.00 30.00 20.00 | 210.00"}},
        // all years: the latest year's columns first, a pair of both years shares one column
        TabCase{"LatestYearFirst",
                {"1|3", "1|2"},
                {"1|2 SF 1 1 2 T1~Old_only 5", "1|2 SF 2 1 2 T1~Tuition 7", "1|3 SF 2 1 3 T1~Tuition 9",
                 "1|3 SF 3 2 3 T2~Lab 11"},
                allYears(),
                {"columns: T1~Tuition | T2~Lab | T1~Old only", "1|3: 9.00 11.00 0.00 | 20.00",
                 "1|2: 7.00 0.00 5.00 | 12.00"}},
        // kind texts descending, one column per kind
        TabCase{"KindTextColumns",
                {"1"},
                {"1 ACTIVITY_FEE 0 0 0 ACTIVITY_FEE 1", "1 BUS_FEES 0 0 0 BUS_FEES 2", "1 HOSTEL_FEE 0 0 0 HOSTEL_FEE 3",
                 "1 OLD_FEES_ARREAR 0 0 0 OLD_FEES_ARREAR 4", "1 SCHOOL_FEES 0 0 0 SCHOOL_FEES 5",
                 "1 SCHOOL_FEES 0 0 0 SCHOOL_FEES 6"},
                {},
                {"columns: SCHOOL FEES | OLD FEES ARREAR | HOSTEL FEE | BUS FEES | ACTIVITY FEE",
                 "1: 11.00 4.00 3.00 2.00 1.00 | 21.00"}},
        // letter case and trailing blanks share a column named by its first spelling
        TabCase{"NamesMergeAcrossCase",
                {"1"},
                {"1 SF 1 1 3 T1~Tuition 10", "1 FA 1 1 3 t1~TUITION__ 15", "1 FA 2 1 3 T1~Tuition_x 1"},
                {},
                {"columns: T1~Tuition | T1~Tuition x", "1: 25.00 1.00 | 26.00"}},
        // a fee named Total is a column of its own beside the total
        TabCase{"FeeNamedTotal",
                {"1"},
                {"1 SF 1 0 3 Total 10", "1 SF 2 0 3 Lab 5"},
                {},
                {"columns: Total | Lab", "1: 10.00 5.00 | 15.00"}},
        // long rows without a base row neither make columns nor rows
        TabCase{"RowWithoutBaseDropped",
                {"1"},
                {"9 SF 1 1 3 T1~Ghost 10", "1 SF 2 1 3 T1~Lab 5"},
                {},
                {"columns: T1~Lab", "1: 5.00 | 5.00"}},
        // zero totals go, a negative total stays
        TabCase{"ZeroTotalTrim",
                {"1", "2", "3"},
                {"1 OF 7 0 3 Chess 0", "2 OF 7 0 3 Chess -10", "3 OF 7 0 3 Chess 10", "3 OF 8 0 3 Chess2 -10"},
                trims(true),
                {"columns: Chess | Chess2", "2: -10.00 0.00 | -10.00"}},
        // the least total is a lower bound: 499.99 goes, 500.00 stays
        TabCase{"MinTotalBoundary",
                {"1", "2", "3"},
                {"1 SF 1 1 3 A 499.99", "2 SF 1 1 3 A 500.00", "3 SF 1 1 3 A 500.01"},
                trims(true, Money::fromCents(50000)),
                {"columns: A", "2: 500.00 | 500.00", "3: 500.01 | 500.01"}},
        // term mode: two bus periods, both term 0, each lands in its own period's column
        TabCase{"TermModeBusPeriods",
                {"1"},
                {"1 BF 502 0 3 July 100", "1 BF 501 0 3 June 80", "1 SF 0 1 3 Term_I 40"},
                {},
                {"columns: Term I | June | July", "1: 40.00 80.00 100.00 | 220.00"}}),
    [](const ::testing::TestParamInfo<TabCase>& info) { return std::string(info.param.name); });

} // namespace
