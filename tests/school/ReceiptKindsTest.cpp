// Every receipt kind of the source table through its whole life: saved by its own save path in a
// receipt book, found (or not) among the day's receipts and the cancellation list, printed,
// renumbered with its book, cancelled, and then shown as cancelled everywhere.
#include "../collection/ReceiptFixture.h"
#include "collection/ReceiptDocument.h"
#include "collection/ReceiptList.h"
#include "core/Globals.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "feesetup/ReceiptRenumbering.h"
#include "library/LoanService.h"
#include "school/ReceiptSources.h"
#include "school/RowFragments.h"
#include "shell/CancellationService.h"
#include "stock/StockIssueService.h"
#include "studentmaint/TcService.h"
#include "students/ApplicationService.h"

#include <QSet>
#include <functional>
#include "db/Connection.h"
#include "school/SessionContext.h"

using namespace vx;
using namespace vx::test;
using vx::school::ReceiptKind;

namespace {

const QDate kDay(2024, 7, 20);

struct Saved {
    QString ref;
    QString number;
};

class ReceiptKindsTest : public ReceiptFixture, public ::testing::WithParamInterface<ReceiptKind> {
protected:
    void SetUp() override
    {
        ReceiptFixture::SetUp();
        addDueOfEveryKind();
        gStudyYearId = QString::number(kDuesYear);
        gYearFromDate = QDate(2024, 4, 1);
        gYearToDate = QDate(2025, 3, 31);
        gUserId = QStringLiteral("7");
        gCanDelete = true;
        gCanEdit = true; // the book renumbering
        setSetting(QStringLiteral("TCRecpno"), QStringLiteral("90"));
        setSetting(QStringLiteral("ApplicationNo"), QStringLiteral("41"));
        exec(QStringLiteral("insert into OtherFeesMaster (OtherFeesID, Acctid, OtherFeesName) values (5, 'UNI', 'Uniform')"));
        // one book numbers every fee, from 41 on
        exec(QStringLiteral("insert into FeesBills (FeesBillsID, FeesBillsName) values (1, 'MAIN')"));
        exec(QStringLiteral("insert into FeesBillsGroup (FeesBillsID, Feesid, FeesType) values (1, 1, 'S'), (1, 2, 'S'), "
                            "(1, 101, 'B'), (1, 102, 'H'), (1, 103, 'A'), (1, 5, 'O'), (1, 104, 'P'), (1, 105, 'T')"));
        exec(QStringLiteral("insert into FeesBillsNum (FeesBillsID, FeesBillNo, StudyYearid) values (1, 40, 3)"));
    }

    static Saved saveLines(const collection::NumberingDesign& design, const collection::ReceiptLine& line)
    {
        const collection::SavedReceipt s =
            collection::saveReceipt(gConn(), context(), design, rules(), draft({line}));
        return {s.tranRefno, QString::number(s.numbers.value(0).number)};
    }

    // Each kind saved by the path its screen takes.
    static Saved save(ReceiptKind kind)
    {
        using collection::NumberingDesign;
        switch (kind) {
        case ReceiptKind::SchoolFee: return saveLines(NumberingDesign::feeReceipts(true), sfLine(41, QStringLiteral("25.00")));
        case ReceiptKind::Arrear: {
            collection::ReceiptLine l = sfLine(81, QStringLiteral("25.00"), QStringLiteral("0"), QStringLiteral("0"), 2,
                                               QStringLiteral("TERM II"));
            l.kind = ReceiptKind::Arrear;
            return saveLines(NumberingDesign::feeReceipts(true), l);
        }
        case ReceiptKind::Bus:
        case ReceiptKind::Hostel:
        case ReceiptKind::Activity: {
            const qint64 period = kind == ReceiptKind::Bus ? 501 : kind == ReceiptKind::Hostel ? 601 : 701;
            return saveLines(NumberingDesign::feeReceipts(true), periodLine(kind, period, QStringLiteral("25.00")));
        }
        case ReceiptKind::OtherFee:
            return saveLines(NumberingDesign::otherFees(true), headLine(kind, 5, QStringLiteral("UNI"), QStringLiteral("25.00")));
        case ReceiptKind::Advance: return saveLines(NumberingDesign::advances(), headLine(kind, 0, QString(), QStringLiteral("25.00")));
        case ReceiptKind::Application: {
            exec(QStringLiteral("update StGroup set Active = 'N'")); // no placement asked
            students::ApplicationInput in;
            in.receiptDate = kDay;
            in.feeText = QStringLiteral("25.00");
            in.studentName = QStringLiteral("DEVI");
            const students::SavedApplication s = students::saveApplication(gConn(), vx::school::sessionContext(), in, true, kDuesYear, 7);
            return {s.tranRefno, QString::number(s.receiptNo)};
        }
        case ReceiptKind::Certificate: {
            studentmaint::TcInput in;
            in.studentNo = kDuesStudent;
            in.studentName = QStringLiteral("ASHA");
            in.relieveDate = in.receiptDate = in.tcApplDate = in.tcIssueDate = kDay;
            in.tcFee = Money::fromText(QStringLiteral("25.00"));
            const studentmaint::SavedTc s = studentmaint::saveTc(gConn(), context(), true, in);
            return {s.tranRefno, QString::number(s.recpNo)};
        }
        case ReceiptKind::BookReturn: {
            exec(QStringLiteral("insert into BookStock (BookID, BookNo, Status) values (3, '3100', 'I')"));
            const qint64 issueNo = library::saveIssue(gConn(), context(), {library::BorrowerKind::Student,
                                                                            QString::number(kDuesStudent), kDay, {{3, QStringLiteral("3100")}}});
            const library::SavedReturn s = library::saveReturn(
                gConn(), context(), {kDay, {{issueNo, {3, QStringLiteral("3100")}, Money::fromText(QStringLiteral("25.00"))}}});
            return {s.tranRefno, QString::number(s.recpNo)};
        }
        case ReceiptKind::StockIssue: {
            exec(QStringLiteral("insert into ItemMaster (Itemid, ItemName) values (1, 'Note Book')"));
            exec(QStringLiteral("insert into Stock (Tranno, Trandate, itemid, Qty, IssRec, Tranrefno) "
                                "values (1, '2024-06-01', 1, 5, 'R', 'P1')"));
            stock::IssueInput in;
            in.issueDate = kDay;
            in.studentNo = kDuesStudent;
            in.lines = {{1, 1, QStringLiteral("2"), 0}};
            const stock::IssueSaved s = stock::saveStockIssue(gConn(), context(), in);
            return {s.tranRefno, QString::number(s.issueNo)};
        }
        }
        ADD_FAILURE() << "no save path for this kind";
        return {};
    }

    static shell::CancelKind cancelKind(ReceiptKind kind)
    {
        switch (kind) {
        case ReceiptKind::SchoolFee:
        case ReceiptKind::Arrear: return shell::CancelKind::StudentFees;
        case ReceiptKind::Bus: return shell::CancelKind::BusFees;
        case ReceiptKind::Hostel: return shell::CancelKind::HostelFees;
        case ReceiptKind::Activity: return shell::CancelKind::ActivityFees;
        case ReceiptKind::OtherFee: return shell::CancelKind::OtherFees;
        case ReceiptKind::Advance: return shell::CancelKind::AdvanceFees;
        case ReceiptKind::Application: return shell::CancelKind::Application;
        case ReceiptKind::Certificate: return shell::CancelKind::Tc;
        case ReceiptKind::BookReturn: return shell::CancelKind::None;
        case ReceiptKind::StockIssue: return shell::CancelKind::StockIssue;
        }
        return shell::CancelKind::None;
    }

    // An issue bill is numbered as a bill, every other kind as a receipt.
    static QString numberCaption(const school::ReceiptSource& s)
    {
        return s.kind == ReceiptKind::StockIssue ? QStringLiteral("Bill No : ") : QStringLiteral("Receipt No : ");
    }

    static QStringList keys(const BoundSql& b)
    {
        QStringList out;
        QSqlQuery q = execQuery(gConn(), b.sql, b.values);
        while (nextRow(q))
            out << q.value(0).toString();
        return out;
    }

    // The numbers the kind's own table holds for the reference, with their book (advances have none).
    static QString stored(const school::ReceiptSource& s, const QString& ref)
    {
        return one(QStringLiteral("select string_agg(%1::text || '@' || %2, ',') from %3 where TranRefno = ?")
                       .arg(QLatin1String(s.number),
                            s.renumbered ? QStringLiteral("coalesce(FeesBillsid, 0)") : QStringLiteral("0"),
                            QLatin1String(s.table)),
                   {ref});
    }

    static int live(const school::ReceiptSource& s, const QString& ref)
    {
        return count(QLatin1String(s.table), QStringLiteral("TranRefno = ? and ") + school::liveSourceRow(s), {ref});
    }

    static QList<collection::PrintedReceipt> printed(const school::ReceiptSource& s, const QString& ref)
    {
        PrintRequest r;
        r.tranRefno = ref;
        r.tranDate = kDay;
        r.studentNo = QString::number(kDuesStudent);
        r.studyYearId = kDuesYear;
        r.entryType = entryTypeFromCode(QLatin1String(s.printType)).value();
        return collection::receiptsFor(gConn(), r, QStringLiteral("SCHOOL"));
    }
};

TEST_P(ReceiptKindsTest, SavedListedPrintedRenumberedAndCancelled)
{
    const school::ReceiptSource& s = school::receiptSource(GetParam());
    const Saved saved = save(s.kind);
    ASSERT_FALSE(saved.ref.isEmpty());

    // saved in its table, numbered by the book (the advance by its counter)
    const QString book = s.renumbered ? QStringLiteral("@1") : QStringLiteral("@0");
    EXPECT_SAME(stored(s, saved.ref), saved.number + book);
    EXPECT_EQ(live(s, saved.ref), 1);
    if (s.renumbered) {
        EXPECT_SAME(saved.number, QStringLiteral("41"));
    }

    // the day's receipts of the fee screens and the cancellation list
    EXPECT_EQ(keys(collection::dayReceiptsSql(kDay, {})).contains(saved.ref), s.dayList);
    const shell::CancelKind cancel = cancelKind(s.kind);
    const bool cancelled = s.cancelRule != school::CancelRule::None;
    if (cancelled) {
        EXPECT_TRUE(keys(shell::cancelListStatement({cancel, kDay, kDay, false})).contains(saved.ref));
    }

    // its printed receipt
    const PrintEntryType type = entryTypeFromCode(QLatin1String(s.printType)).value();
    EXPECT_EQ(collection::hasReceiptDocument(type), s.printed);
    if (s.printed) {
        const QList<collection::PrintedReceipt> receipts = printed(s, saved.ref);
        ASSERT_EQ(receipts.size(), 1);
        EXPECT_SAME(receipts[0].tranno, saved.number);
        EXPECT_FALSE(receipts[0].cancelled());
        EXPECT_TRUE(collection::receiptText(receipts[0]).contains(numberCaption(s) + saved.number));
    } else {
        EXPECT_THROW(printed(s, saved.ref), collection::ReceiptDocumentError);
    }

    // the book's register: the one receipt, renumbered 1 in its table and the journal
    feesetup::ReceiptRegister reg;
    reg.load(QStringLiteral("MAIN"), kDuesYear, gYearFromDate, gYearToDate);
    QStringList listed;
    for (const feesetup::RegisterReceipt& r : reg.receipts())
        listed << r.tranRefno + QLatin1Char('|') + QString::number(r.billNo) + QLatin1Char('|') + r.entryType;
    if (s.renumbered) {
        EXPECT_SAME(listed, QStringList{saved.ref + QLatin1Char('|') + saved.number + QLatin1Char('|')
                                        + QLatin1String(s.registerType)});
        EXPECT_EQ(reg.update(), 1);
        EXPECT_SAME(stored(s, saved.ref), QStringLiteral("1@1"));
        EXPECT_SAME(one(QStringLiteral("select string_agg(distinct Tranno::text, ',') from AccTran where TranRefno = ?"),
                        {saved.ref}),
                    QStringLiteral("1"));
    } else {
        EXPECT_SAME(listed, QStringList());
    }
    const QString number = s.renumbered ? QStringLiteral("1") : saved.number;
    if (!cancelled)
        return;

    // cancelled: no longer live, off the day's list, in the cancelled list, printed as cancelled
    shell::cancelEntry(cancel, saved.ref);
    EXPECT_EQ(live(s, saved.ref), 0);
    EXPECT_FALSE(keys(collection::dayReceiptsSql(kDay, {})).contains(saved.ref));
    EXPECT_FALSE(keys(shell::cancelListStatement({cancel, kDay, kDay, false})).contains(saved.ref));
    // the stock issue list does not read the tick: it shows live issues only
    EXPECT_EQ(keys(shell::cancelListStatement({cancel, kDay, kDay, true})).contains(saved.ref),
              s.kind != ReceiptKind::StockIssue);
    if (s.printed) {
        const QList<collection::PrintedReceipt> receipts = printed(s, saved.ref);
        ASSERT_EQ(receipts.size(), 1);
        EXPECT_SAME(receipts[0].tranno, number);
        EXPECT_TRUE(receipts[0].cancelled());
    }
    reg.load(QStringLiteral("MAIN"), kDuesYear, gYearFromDate, gYearToDate);
    EXPECT_TRUE(reg.receipts().isEmpty());
}

// A kind written by a procedure names only its parameters, and every one without a default.
TEST_P(ReceiptKindsTest, WriterArgumentsAreItsProceduresParameters)
{
    const school::ReceiptSource& s = school::receiptSource(GetParam());
    if (s.lineWriter != school::LineWriter::Procedure) {
        EXPECT_TRUE(s.writerArgs.isEmpty());
        return;
    }
    QStringList given;
    for (const school::WriterArg& a : s.writerArgs)
        given << QStringLiteral("p_") + QString::fromLatin1(a.name).toLower();
    const QString names = QStringLiteral(
        "select a.name from pg_proc as p, unnest(p.proargnames) with ordinality as a(name, i) "
        "where p.proname = lower(?) and a.i <= p.pronargs %1 order by a.i");
    const QStringList all = rows(names.arg(QString()), {QString::fromLatin1(s.writer)});
    const QStringList required =
        rows(names.arg(QStringLiteral("and a.i <= p.pronargs - p.pronargdefaults")), {QString::fromLatin1(s.writer)});
    ASSERT_FALSE(all.isEmpty()) << s.writer;
    for (const QString& g : given)
        EXPECT_TRUE(all.contains(g)) << s.writer << " has no " << qPrintable(g);
    for (const QString& r : required)
        EXPECT_TRUE(given.contains(r)) << s.writer << " needs " << qPrintable(r);
    EXPECT_EQ(QSet<QString>(given.begin(), given.end()).size(), given.size()) << s.writer;
}

QList<ReceiptKind> everyKind()
{
    QList<ReceiptKind> out;
    for (const school::ReceiptSource& s : school::receiptSources())
        out << s.kind;
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ReceiptKindsTest, ::testing::ValuesIn(everyKind()),
                         [](const ::testing::TestParamInfo<ReceiptKind>& info) {
                             return std::string(school::receiptSource(info.param).name);
                         });

// The fragments as every reader writes them.
TEST(RowFragmentsTest, TextOverAnAlias)
{
    EXPECT_SAME(school::liveRow(), QStringLiteral("coalesce(Cancel, '') <> 'Y'"));
    EXPECT_SAME(school::liveRow("c"), QStringLiteral("coalesce(c.Cancel, '') <> 'Y'"));
    EXPECT_SAME(school::cancelledRow(QStringLiteral("sf")), QStringLiteral("coalesce(sf.Cancel, '') = 'Y'"));
    EXPECT_SAME(school::netDue("d"), QStringLiteral("d.FeesAmount - coalesce(d.ConAmount, 0) - coalesce(d.ExcAmount, 0)"));
    EXPECT_SAME(school::netDue("f", true),
                QStringLiteral("coalesce(f.FeesAmount, 0) - coalesce(f.ConAmount, 0) - coalesce(f.ExcAmount, 0)"));
}

// Lookups agree with the table: each print type, book letter and line code leads to its kinds.
TEST(ReceiptSourcesTest, LookupsFindTheTablesKinds)
{
    EXPECT_EQ(school::receiptKindsByPrintType(QStringLiteral("bf")), QList<ReceiptKind>{ReceiptKind::Bus});
    EXPECT_EQ(school::receiptKindsByPrintType(QStringLiteral("SF")),
              (QList<ReceiptKind>{ReceiptKind::SchoolFee, ReceiptKind::Arrear, ReceiptKind::Activity}));
    EXPECT_TRUE(school::receiptKindsByPrintType(QStringLiteral("DB")).isEmpty());
    EXPECT_FALSE(school::printTypeHasDocument(QStringLiteral("AF")));
    EXPECT_TRUE(school::printTypeHasDocument(QStringLiteral("AR")));
    EXPECT_EQ(school::receiptKindsByBookLetter('O'), QList<ReceiptKind>{ReceiptKind::OtherFee});
    EXPECT_TRUE(school::receiptKindsByBookLetter(0).isEmpty());
    ASSERT_NE(school::receiptSourceByLineCode(QStringLiteral("fa")), nullptr);
    EXPECT_EQ(school::receiptSourceByLineCode(QStringLiteral("fa"))->kind, ReceiptKind::Arrear);
    EXPECT_EQ(school::receiptSourceByLineCode(QStringLiteral("AR")), nullptr);
    for (const school::ReceiptSource& s : school::receiptSources())
        EXPECT_EQ(school::receiptSource(s.kind).table, s.table);
}

} // namespace
