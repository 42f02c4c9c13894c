// Every receipt kind of the source table through its whole life, each case read from its row:
// saved by the receipt save (a line paying the kind's first open due, or a head) or by its own
// entry's service, found (or not) among the day's receipts and in its cancellation list,
// printed, renumbered with its book, cancelled, and then shown as cancelled everywhere. A kind
// added as one row goes the same way, and every table a kind is cancelled by is one the cancel
// procedure marks.
#include "../receipts/ReceiptFixture.h"
#include "receipts/ReceiptDocument.h"
#include "receipts/ReceiptList.h"
#include "core/Globals.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "feereports/CollectedFees.h"
#include "feesetup/ReceiptRenumbering.h"
#include "library/LibraryDocuments.h"
#include "library/LoanService.h"
#include "school/ReceiptSources.h"
#include "school/RowFragments.h"
#include "shell/CancellationService.h"
#include "stock/StockDocuments.h"
#include "stock/StockIssueService.h"
#include "studentmaint/TcService.h"
#include "students/ApplicationService.h"
#include "txnreports/IncomeAbstract.h"
#include "txnreports/TransactionStatement.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <functional>

using namespace vx;
using namespace vx::test;
using vx::school::ReceiptKind;

namespace {

const QDate kDay(2024, 7, 20);

struct Saved {
    QString ref;
    QString number;
};

// The tables the cancel procedure does not mark of those the kinds are cancelled by (and the
// journal's).
QStringList tablesNotCancelled()
{
    const QString text = one(QStringLiteral("select prosrc from pg_proc where proname = 'sp_cancelupdate'"));
    QSet<QString> marked;
    static const QRegularExpression update(QStringLiteral("\\bupdate\\s+(\\w+)\\s+set\\s+cancel\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (const QRegularExpressionMatch& m : update.globalMatch(text))
        marked.insert(m.captured(1).toLower());
    QStringList missing;
    QStringList tables{QStringLiteral("AccTran")};
    for (const school::ReceiptSource& s : school::receiptSources())
        tables += school::cancelTables(s);
    for (const QString& t : tables)
        if (!marked.contains(t.toLower()) && !missing.contains(t))
            missing << t;
    return missing;
}

QStringList keys(const BoundSql& b)
{
    QStringList out;
    QSqlQuery q = execQuery(gConn(), b.sql, b.values);
    while (nextRow(q))
        out << q.value(0).toString();
    return out;
}

int live(const school::ReceiptSource& s, const QString& ref)
{
    return count(QLatin1String(s.table), QStringLiteral("TranRefno = ? and ") + school::liveSourceRow(s), {ref});
}

QList<receipts::PrintedReceipt> printed(const school::ReceiptSource& s, const QString& ref)
{
    PrintRequest r;
    r.tranRefno = ref;
    r.tranDate = kDay;
    r.studentNo = QString::number(kDuesStudent);
    r.studyYearId = kDuesYear;
    r.entryType = QLatin1String(s.printType);
    return receipts::receiptsFor(gConn(), r, QStringLiteral("SCHOOL"));
}

class KindsFixture : public ReceiptFixture {
protected:
    void SetUp() override
    {
        ReceiptFixture::SetUp();
        library::registerPrintDocuments();
        stock::registerPrintDocuments();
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

    // A line of the receipt save of the kind: its first open due, else a head when its lines pay
    // one (the fixture's other-fee head), else none.
    static receipts::ReceiptLine lineOf(const school::ReceiptSource& s)
    {
        if (receipts::hasDues(s.kind)) {
            const QList<receipts::OpenDue> dues = rule().openDues(
                kDuesStudent, receipts::DuesOptions::only({s.kind}, receipts::YearScope::AllYears, {}));
            if (dues.isEmpty()) {
                ADD_FAILURE() << s.name << " has no open due";
                return {};
            }
            return receipts::lineForDue(dues.first(), Money::fromText(QStringLiteral("25.00")));
        }
        const bool head = s.dueTest != nullptr;
        return headLine(s.kind, head ? 5 : 0, head ? QStringLiteral("UNI") : QString(), QStringLiteral("25.00"));
    }

    // Through the receipt save, in book mode when the kind has a book.
    static Saved saveLine(const receipts::ReceiptLine& line)
    {
        const school::ReceiptSource& s = school::receiptSource(line.kind);
        const receipts::SavedReceipt saved = receipts::saveReceipt(
            gConn(), context(), receipts::NumberingDesign::feeReceipts(s.bookLetter != 0), rules(), draft({line}));
        return {saved.tranRefno, QString::number(saved.numbers.value(0).number)};
    }
};

class ReceiptKindsTest : public KindsFixture, public ::testing::WithParamInterface<ReceiptKind> {
protected:
    // The kinds whose rows their own entry writes, each by its service.
    static QMap<ReceiptKind, std::function<Saved()>> ownEntries()
    {
        return {
            {ReceiptKind::Application,
             [] {
                 exec(QStringLiteral("update StGroup set Active = 'N'")); // no placement asked
                 students::ApplicationInput in;
                 in.receiptDate = kDay;
                 in.feeText = QStringLiteral("25.00");
                 in.studentName = QStringLiteral("DEVI");
                 const students::SavedApplication s = students::saveApplication(in, true, kDuesYear, 7);
                 return Saved{s.tranRefno, QString::number(s.receiptNo)};
             }},
            {ReceiptKind::Certificate,
             [] {
                 studentmaint::TcInput in;
                 in.studentNo = kDuesStudent;
                 in.studentName = QStringLiteral("ASHA");
                 in.relieveDate = in.receiptDate = in.tcApplDate = in.tcIssueDate = kDay;
                 in.tcFee = Money::fromText(QStringLiteral("25.00"));
                 const studentmaint::SavedTc s = studentmaint::saveTc(gConn(), context(), true, in);
                 return Saved{s.tranRefno, QString::number(s.recpNo)};
             }},
            {ReceiptKind::BookReturn,
             [] {
                 exec(QStringLiteral("insert into BookStock (BookID, BookNo, Status) values (3, '3100', 'I')"));
                 const qint64 issueNo = library::saveIssue(
                     gConn(), context(),
                     {library::BorrowerKind::Student, QString::number(kDuesStudent), kDay, {{3, QStringLiteral("3100")}}});
                 const library::SavedReturn s = library::saveReturn(
                     gConn(), context(),
                     {kDay, {{issueNo, {3, QStringLiteral("3100")}, Money::fromText(QStringLiteral("25.00"))}}});
                 return Saved{s.tranRefno, QString::number(s.recpNo)};
             }},
            {ReceiptKind::StockIssue,
             [] {
                 exec(QStringLiteral("insert into ItemMaster (Itemid, ItemName) values (1, 'Note Book')"));
                 exec(QStringLiteral("insert into Stock (Tranno, Trandate, itemid, Qty, IssRec, Tranrefno) "
                                     "values (1, '2024-06-01', 1, 5, 'R', 'P1')"));
                 stock::IssueInput in;
                 in.issueDate = kDay;
                 in.studentNo = kDuesStudent;
                 in.lines = {{1, 1, QStringLiteral("2"), 0}};
                 const stock::IssueSaved s = stock::saveStockIssue(context(), in);
                 return Saved{s.tranRefno, QString::number(s.issueNo)};
             }},
        };
    }

    // Kinds written by a line of the receipt save go through it; the others by their entry.
    static Saved save(const school::ReceiptSource& s)
    {
        const auto own = ownEntries();
        const bool receiptLine = s.lineWriter == school::LineWriter::Procedure;
        EXPECT_EQ(own.contains(s.kind), !receiptLine) << s.name;
        return receiptLine ? saveLine(lineOf(s)) : own.value(s.kind)();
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
};

TEST_P(ReceiptKindsTest, SavedListedPrintedRenumberedAndCancelled)
{
    const school::ReceiptSource& s = school::receiptSource(GetParam());
    const Saved saved = save(s);
    ASSERT_FALSE(saved.ref.isEmpty());

    // saved in its table, numbered by the book (a kind without one by its counter)
    const QString book = s.renumbered ? QStringLiteral("@1") : QStringLiteral("@0");
    EXPECT_SAME(stored(s, saved.ref), saved.number + book);
    EXPECT_EQ(live(s, saved.ref), 1);
    if (s.renumbered) {
        EXPECT_SAME(saved.number, QStringLiteral("41"));
    }

    // the day's receipts of the fee screens and the cancellation list of its entry
    EXPECT_EQ(keys(receipts::dayReceiptsSql(kDay, {})).contains(saved.ref), s.dayList);
    const int entry = shell::cancelEntryOf(s.kind);
    const bool cancelled = s.cancelRule != school::CancelRule::None;
    EXPECT_EQ(entry >= 0, cancelled);
    if (cancelled) {
        EXPECT_TRUE(keys(shell::cancelListStatement({entry, kDay, kDay, false})).contains(saved.ref));
    }

    // its printed receipt: the kind's own lines, or an area's document of its print type
    const QString type = QLatin1String(s.printType);
    const bool printable = s.print.document || school::registeredPrintDocument(type);
    EXPECT_EQ(receipts::hasReceiptDocument(type), printable);
    if (printable) {
        const QList<receipts::PrintedReceipt> receipts = printed(s, saved.ref);
        ASSERT_EQ(receipts.size(), 1);
        EXPECT_SAME(receipts[0].tranno, saved.number);
        EXPECT_FALSE(receipts[0].cancelled());
        // an issue bill is numbered as a bill, every other document as a receipt
        const QString caption = receipts[0].issueBill ? QStringLiteral("Bill No : ") : QStringLiteral("Receipt No : ");
        EXPECT_TRUE(receipts::receiptText(receipts[0]).contains(caption + saved.number));
    } else {
        EXPECT_THROW(printed(s, saved.ref), receipts::ReceiptDocumentError);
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

    // cancelled: no longer live, off the day's list, in the cancelled list (a list that does not
    // read the tick shows live entries only), printed as cancelled
    shell::cancelEntry(entry, saved.ref);
    EXPECT_EQ(live(s, saved.ref), 0);
    EXPECT_FALSE(keys(receipts::dayReceiptsSql(kDay, {})).contains(saved.ref));
    const BoundSql liveList = shell::cancelListStatement({entry, kDay, kDay, false});
    const BoundSql cancelledList = shell::cancelListStatement({entry, kDay, kDay, true});
    EXPECT_FALSE(keys(liveList).contains(saved.ref));
    EXPECT_EQ(keys(cancelledList).contains(saved.ref), cancelledList.sql != liveList.sql);
    if (printable) {
        const QList<receipts::PrintedReceipt> receipts = printed(s, saved.ref);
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
    // the bus screen's document is the fee receipt of every kind on it; an application has none
    const QList<ReceiptKind> feeReceipt{ReceiptKind::SchoolFee, ReceiptKind::Arrear, ReceiptKind::Bus, ReceiptKind::Hostel,
                                        ReceiptKind::Activity};
    EXPECT_EQ(school::printedKinds(QStringLiteral("BF")), feeReceipt);
    EXPECT_EQ(school::printedKinds(QStringLiteral("SF")), feeReceipt);
    EXPECT_EQ(school::printedKinds(QStringLiteral("AR")), QList<ReceiptKind>{ReceiptKind::Advance});
    EXPECT_TRUE(school::printedKinds(QStringLiteral("AF")).isEmpty());
    EXPECT_TRUE(school::printedKinds(QStringLiteral("BR")).isEmpty());
    EXPECT_EQ(school::receiptKindsByBookLetter('O'), QList<ReceiptKind>{ReceiptKind::OtherFee});
    EXPECT_TRUE(school::receiptKindsByBookLetter(0).isEmpty());
    ASSERT_NE(school::receiptSourceByLineCode(QStringLiteral("fa")), nullptr);
    EXPECT_EQ(school::receiptSourceByLineCode(QStringLiteral("fa"))->kind, ReceiptKind::Arrear);
    EXPECT_EQ(school::receiptSourceByLineCode(QStringLiteral("AR")), nullptr);
    for (const school::ReceiptSource& s : school::receiptSources())
        EXPECT_EQ(school::receiptSource(s.kind).table, s.table);
}

// The codes the reports give a kind by name: the same two letters are hostel dues in the
// pending report and activity receipts elsewhere.
TEST(ReceiptSourcesTest, EachReportCodeIsTheKindsByName)
{
    struct Case {
        ReceiptKind kind;
        const char* line;
        const char* collected;
        const char* pending;
        const char* abstract;
    } const cases[] = {
        {ReceiptKind::SchoolFee, "SF", "SF", "SF", "SF"}, {ReceiptKind::Arrear, "FA", "FA", "FA", "FA"},
        {ReceiptKind::Bus, "BF", "BF", "BF", "BF"},       {ReceiptKind::Hostel, "HF", "HF", "AF", "HF"},
        {ReceiptKind::Activity, "AF", "AF", "OF", "AF"},  {ReceiptKind::OtherFee, "OF", "OF", nullptr, "OF"},
        {ReceiptKind::Certificate, nullptr, "AT", nullptr, "TC"}, {ReceiptKind::Application, nullptr, nullptr, nullptr, "AP"},
    };
    const auto text = [](const char* c) { return QString::fromLatin1(c); };
    for (const Case& c : cases) {
        const school::ReceiptSource& s = school::receiptSource(c.kind);
        SCOPED_TRACE(s.name);
        EXPECT_SAME(text(s.lineCode), text(c.line));
        EXPECT_SAME(text(s.collected.code), text(c.collected));
        EXPECT_SAME(text(s.pending.code), text(c.pending));
        EXPECT_SAME(text(s.abstract.code), text(c.abstract));
    }
}

// The cancellation window's entries: ten captions in their order, school fees and arrears one
// entry, the day book beside the kinds.
TEST(CancelEntriesTest, TenCaptionsInTheirOrder)
{
    QStringList captions;
    for (const shell::CancelEntry& e : shell::cancelEntries())
        captions << e.caption;
    EXPECT_SAME(captions, (QStringList{"Student Fees Collection", "Bus Fees Collection", "Hostel Fees Collection",
                                       "Others Fees Collection", "DayBook Entry", "Application Entry", "TC Entry",
                                       "Activity Fees Collection", "Stock Issue", "Advance Fees Collection"}));
    EXPECT_EQ(shell::cancelEntries().at(0).kinds, (QList<ReceiptKind>{ReceiptKind::SchoolFee, ReceiptKind::Arrear}));
    EXPECT_TRUE(shell::cancelEntries().at(4).kinds.isEmpty());
    EXPECT_EQ(shell::cancelEntryOf(ReceiptKind::Arrear), 0);
    EXPECT_EQ(shell::cancelEntryOf(ReceiptKind::BookReturn), -1);
}

// Every table a kind is cancelled by, and the journal, is one the cancel procedure marks.
TEST_F(KindsFixture, CancelProcedureMarksEveryTableOfTheKinds)
{
    EXPECT_SAME(tablesNotCancelled(), QStringList());
}

// A kind of receipt added as one row of a copy of the table, with its table and procedure in the
// school: saved by the receipt save, listed among the day's receipts and in a cancellation entry
// of its own, printed, reported, and, once the cancel procedure marks its table too, cancelled.
class AddedKindTest : public KindsFixture {
protected:
    static constexpr ReceiptKind kLocker = static_cast<ReceiptKind>(100);

    void SetUp() override
    {
        KindsFixture::SetUp();
        exec(QStringLiteral("create table LockerFeesCollection (LockerId int, TranRefNo cvarchar_10, StudentNo bigint, "
                            "LockerTranno int, LockerTrandate timestamp(0), FeesAmount numeric(15,2) default 0, "
                            "FineAmount numeric(15,2) default 0, Discount numeric(15,2) default 0, "
                            "FeesBillsid int default 0, Studyyearid int, Userid int, LastUpdate timestamp(0), "
                            "Cancel cvarchar_1)"));
        exec(QStringLiteral("insert into AccountMaster (Acctid, AcctName, AcctGroupid) values ('LOCK', 'LOCKERS', 5)"));
        exec(QStringLiteral(
            "create function sp_InsertLockerFeesCollection(p_studentno bigint, p_lockerid int, p_tranrefno cvarchar_10, "
            "p_lockertranno int, p_lockertrandate timestamp, p_feesamount numeric, p_payacctid cvarchar_10, "
            "p_paymode cvarchar_1, p_chequeno cvarchar_20, p_chqdate timestamp, p_narration cvarchar_50, "
            "p_studyyearid int, p_accstudyyearid int, p_userid int) returns void language plpgsql as $$ "
            "begin "
            "insert into LockerFeesCollection (LockerId, TranRefNo, StudentNo, LockerTranno, LockerTrandate, FeesAmount, "
            "  Studyyearid, Cancel, Userid, LastUpdate) values (p_lockerid, p_tranrefno, p_studentno, p_lockertranno, "
            "  p_lockertrandate, p_feesamount, p_studyyearid, 'N', p_userid, localtimestamp(0)); "
            "perform sp_InsertAccTran(p_tranrefno => p_tranrefno, p_tranno => p_lockertranno, p_trandate => p_lockertrandate, "
            "  p_studentno => p_studentno, p_debaccid => p_payacctid, p_crdaccid => 'LOCK', p_paymode => p_paymode, "
            "  p_tranmode => 'LF', p_amount => p_feesamount, p_chequeno => p_chequeno, p_chqdate => p_chqdate, "
            "  p_studyyearid => p_accstudyyearid, p_narration => p_narration, p_userid => p_userid); "
            "end $$"));
    }

    // The bus kind's row made the locker kind's: its table, columns, procedure, codes and captions.
    static QList<school::ReceiptSource> withLockers()
    {
        using V = school::LineValue;
        QList<school::ReceiptSource> sources = school::receiptSources();
        school::ReceiptSource l = school::receiptSource(ReceiptKind::Bus);
        l.kind = kLocker;
        l.name = "Locker";
        l.table = "LockerFeesCollection";
        l.number = "LockerTranno";
        l.date = "LockerTrandate";
        l.writer = "sp_InsertLockerFeesCollection";
        l.bookLetter = 0; // the counter numbers it
        l.bookFeeId = 0;
        l.printType = l.registerType = "LF";
        l.lineCode = nullptr;
        l.lineRank = 11;
        l.dueTest = nullptr;
        l.renumbered = false;
        l.allow = school::BookAllow::Always;
        l.writerArgs = {{"StudentNo", V::StudentNo},   {"LockerId", V::FeesId},     {"TranRefno", V::Reference},
                        {"LockerTranno", V::Number},   {"LockerTrandate", V::Date}, {"FeesAmount", V::Amount},
                        {"PayAcctid", V::PayAccount},  {"paymode", V::PayMode},     {"ChequeNo", V::ChequeNo},
                        {"ChqDate", V::ChequeDate},    {"Narration", V::Narration}, {"StudyYearid", V::LineYear},
                        {"AccStudyYearid", V::WorkYear}, {"Userid", V::UserId}};
        l.print = {.document = "LF", .lines = {{"'LOCKER FEES'"}}, .fine = "r.FineAmount", .discount = "r.Discount"};
        l.cancelList = {.caption = "Locker Fees Collection", .place = 10, .numberCaption = "TranNo"};
        l.report = {.book = "r.FeesBillsid", .fine = "r.FineAmount", .discount = "r.Discount", .feeName = "'LOCKER'",
                    .termName = "'LOCKER'", .payer = "sd.StudentName", .payerNo = "sd.StudentNo"};
        l.collected = {.code = "LF", .amount = "sfc.FeesAmount - coalesce(sfc.Discount, 0)", .feeId = "sfc.LockerId",
                       .feeName = "'LOCKER FEES'", .termName = "'LOCKER FEES'"};
        l.pending = {};
        l.abstract = {.place = 9, .code = "LF", .head = "LOCKER FEES COLLECTION", .feesName = "'LOCKER'"};
        l.lines = {.sno = "6", .place = 10, .detail = "LOCKER FEES", .kindCaption = "Locker Fee", .kindPlace = 10,
                   .levels = true, .students = true};
        sources << l;
        return sources;
    }
};

TEST_F(AddedKindTest, SavedListedPrintedReportedAndCancelled)
{
    const school::ReceiptSourcesInUse inUse(withLockers());
    const school::ReceiptSource& s = school::receiptSource(kLocker);

    // saved by the receipt save: its row, numbered by the counter, and its balanced pair
    const Saved saved = saveLine(headLine(kLocker, 3, QString(), QStringLiteral("25.00")));
    EXPECT_SAME(rows(QStringLiteral("select LockerId, LockerTranno, FeesAmount, Studyyearid, Cancel from LockerFeesCollection "
                                    "where TranRefNo = ?"),
                     {saved.ref}),
                QStringList{QStringLiteral("3|%1|25.00|3|N").arg(saved.number)});
    EXPECT_SAME(rows(QStringLiteral("select AcctID, Trantype, Amount from AccTran where TranRefno = ? order by Trantype"),
                     {saved.ref}),
                (QStringList{"LOCK|C|25.00", "CASH|D|25.00"}));

    // listed: among the day's receipts and in its own cancellation entry, after the ten
    EXPECT_TRUE(keys(receipts::dayReceiptsSql(kDay, {})).contains(saved.ref));
    const int entry = shell::cancelEntryOf(kLocker);
    ASSERT_EQ(entry, 10);
    EXPECT_EQ(shell::cancelEntries().at(entry).caption, QStringLiteral("Locker Fees Collection"));
    EXPECT_TRUE(keys(shell::cancelListStatement({entry, kDay, kDay, false})).contains(saved.ref));

    // printed on its own document
    const QList<receipts::PrintedReceipt> receipts = printed(s, saved.ref);
    ASSERT_EQ(receipts.size(), 1);
    EXPECT_SAME(receipts[0].tranno, saved.number);
    ASSERT_EQ(receipts[0].lines.size(), 1);
    EXPECT_SAME(receipts[0].lines[0].fees, QStringLiteral("LOCKER FEES"));
    EXPECT_EQ(receipts[0].total(), Money::fromText(QStringLiteral("25.00")));

    // reported: collected fees, the income abstract before the day book, the transaction statement
    feereports::CollectionRequest collected;
    collected.kinds = {kLocker};
    collected.workingYear = kDuesYear;
    collected.from = collected.to = kDay;
    const QList<feereports::CollectionRow> rowsCollected = feereports::gatherCollections(collected);
    ASSERT_EQ(rowsCollected.size(), 1);
    EXPECT_EQ(rowsCollected[0].kind, QStringLiteral("LF"));
    EXPECT_EQ(rowsCollected[0].amount, Money::fromText(QStringLiteral("25.00")));
    txnreports::AbstractRequest abstract;
    abstract.from = abstract.to = kDay;
    QStringList summary;
    for (const txnreports::AbstractRow& r : txnreports::abstractRows(gConn(), txnreports::AbstractView::Summary, abstract))
        summary << r.kind + QLatin1Char('|') + r.income.toString();
    EXPECT_SAME(summary.mid(8), (QStringList{"LF|25.00", "DB|0.00"}));
    txnreports::TransactionFilters f;
    f.kinds = {kLocker};
    f.from = f.to = kDay;
    const BoundSql lines = txnreports::transactionLines(f);
    EXPECT_SAME(rows(QStringLiteral("select y.detail, y.billno, y.income from (") + lines.sql + QStringLiteral(") y"),
                     lines.values),
                QStringList{QStringLiteral("LOCKER FEES|%1|25.00").arg(saved.number)});

    // cancelled once the cancel procedure marks its table: until then the guard names it
    EXPECT_SAME(tablesNotCancelled(), QStringList{"LockerFeesCollection"});
    exec(QStringLiteral("do $$ begin execute replace(pg_get_functiondef('sp_cancelupdate'::regproc), 'end\n', "
                        "'    update LockerFeesCollection set Cancel = ''Y'' where TranRefNo = p_tranrefno;\nend\n'); "
                        "end $$"));
    EXPECT_SAME(tablesNotCancelled(), QStringList());
    shell::cancelEntry(entry, saved.ref);
    EXPECT_EQ(live(s, saved.ref), 0);
    EXPECT_FALSE(keys(receipts::dayReceiptsSql(kDay, {})).contains(saved.ref));
    EXPECT_TRUE(keys(shell::cancelListStatement({entry, kDay, kDay, true})).contains(saved.ref));
    EXPECT_TRUE(printed(s, saved.ref).value(0).cancelled());
    EXPECT_SAME(one(QStringLiteral("select count(*) from AccTran where TranRefno = ? and Cancel = 'Y'"), {saved.ref}),
                QStringLiteral("2"));
}


} // namespace
