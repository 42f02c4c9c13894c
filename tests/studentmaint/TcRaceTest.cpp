// Eight workstations at once, each on its own connection, saving receipts and transfer
// certificates for the same three students: once a certificate relieves a student, no receipt of
// his follows it, save for the student on long leave.
#include "MaintFixture.h"

#include "receipts/ReceiptSave.h"
#include "studentmaint/TcService.h"

#include <QThread>
#include <atomic>
#include <thread>

using namespace vx;
using namespace vx::maint;
using namespace vx::studentmaint;

namespace {

// Eight workstations of six steps make 48 saves: one certificate attempt each, eight in all, and
// 40 receipts.
constexpr int kRaceWorkstations = 8;
// Six is the least that works: the certificate falls on step 0, 1 or 2, and the receipt of the
// same student three steps later, at the latest on step 5.
constexpr int kStepsEach = 6;
const qint64 kRaceStudents[] = {1001, 1002, 1003}; // 1003's certificates are for long leave

// The fixture gives each student dues large enough for the whole run and supplies the two saves
// that the threads mix. Both are static and take the connection as an argument, so each thread
// works on its own.
class TcRaceTest : public MaintTest {
protected:
    void SetUp() override
    {
        MaintTest::SetUp();
        // a large fee row and a bus period of each student, so no receipt of 1.00 exceeds a due
        exec(QStringLiteral("insert into FeesMaster (FeesID, FeesName, Acctid) values (1, 'Tuition Fees', 'TUI')"));
        exec(QStringLiteral("insert into FeesTermMaster (FeesTermID, FeesTermName) values (1, 'Term I')"));
        exec(QStringLiteral("insert into BusMaster (Busid, Acctid) values (1, 'BUS1')"));
        exec(QStringLiteral("insert into BusFeesPeriod (Busid, Areaid, BusFeesid, BusFeesName, EntryDate, LastDate, "
                            "FeesAmount, Studyyearid) values (1, 1, 501, 'June bus', '2024-06-01', '2024-06-15', 100000, 3)"));
        // FeesRefno is the student number itself, which is what takeReceipt passes as dueKey for a
        // school fee. The bus period's key 501 is matched in the same way.
        for (qint64 s : kRaceStudents) {
            exec(QStringLiteral("insert into StudentFeesDetail (StRefNo, StudentNo, FeesRefno, FeesID, FeesTermID, FeesAmount, "
                                "EntryDate, LastDate, Studyyearid) values (?, ?, ?, 1, 1, 100000, '2024-06-01', "
                                "'2024-06-30', 3)"),
                 {s - 1000, s, s});
            exec(QStringLiteral("insert into BusComer (Busid, Areaid, StudentNo, DateofJoin, Studyyearid) "
                                "values (1, 1, ?, '2024-05-01', 3)"),
                 {s});
        }
        shelltest::setSetting(QStringLiteral("FeesRecpno"), QStringLiteral("300"));
        shelltest::setSetting(QStringLiteral("OtherRecpno"), QStringLiteral("700"));
    }

    // kind 0: a school fee, 1: a bus period, 2: an advance
    static void takeReceipt(QSqlDatabase db, qint64 student, int kind)
    {
        receipts::ReceiptLine l;
        l.studyYearId = kYear;
        l.amount = Money::fromText(QStringLiteral("1.00"));
        if (kind == 0) {
            l.kind = receipts::ReceiptLineKind::SchoolFee;
            l.dueKey = student;
            l.feesId = 1;
            l.fees = QStringLiteral("TUITION FEES");
            l.term = QStringLiteral("TERM I");
        } else if (kind == 1) {
            l.kind = receipts::ReceiptLineKind::Bus;
            l.dueKey = 501;
        } else {
            l.kind = receipts::ReceiptLineKind::Advance;
        }
        receipts::ReceiptDraft d;
        d.studentNo = student;
        d.date = QDate(2024, 6, 20);
        d.lines << l;
        // Advances are numbered by a design of their own; school fees and bus fees share the fee
        // receipt numbering.
        receipts::saveReceipt(db, context(),
                                kind == 2 ? receipts::NumberingDesign::advances()
                                          : receipts::NumberingDesign::feeReceipts(false),
                                receipts::ReceiptRules(), d);
    }

    static void issueCertificate(QSqlDatabase db, qint64 student, int workstation)
    {
        TcInput in;
        in.studentNo = student;
        in.studentName = QStringLiteral("S%1").arg(student);
        // All four dates equal the receipts' date, so dates cannot tell which save came first.
        // Only the reference numbers can.
        in.relieveDate = in.receiptDate = in.tcApplDate = in.tcIssueDate = QDate(2024, 6, 20);
        in.reason = QStringLiteral("Transfer");
        in.relieveClass = QStringLiteral("VI");
        in.longLeave = student == 1003;
        // Odd workstations charge 150 and even ones nothing, so certificates with and without
        // journal rows compete with each other.
        in.tcFee = Money::fromText(workstation % 2 ? QStringLiteral("150") : QStringLiteral("0"));
        // The false selects numbering from the counter instead of from a receipt book.
        saveTc(db, context(), false, in);
    }
};

TEST_F(TcRaceTest, NoReceiptOfARelievedStudentFollowsHisCertificate)
{
    // workstation i relieves one student at step i % 3 and takes a receipt of the same student
    // three steps later; every other step is a receipt
    struct Outcome {
        qint64 student;
        bool certificate;
        QString result; // "saved" or the refusal
    };
    // Each thread appends only to its own list, and the lists are read after the join, so they
    // need no lock.
    QList<Outcome> outcomes[kRaceWorkstations];
    // A starting gate: each thread opens its connection first, counts itself in and spins until
    // all eight are ready. Without it the early threads could finish before the late ones had
    // connected.
    std::atomic<int> ready{0};
    std::thread workstations[kRaceWorkstations];
    for (int i = 0; i < kRaceWorkstations; ++i) {
        workstations[i] = std::thread([&, i] {
            const QString name = QStringLiteral("tc-race-%1").arg(i);
            {
                // Opened inside the thread because a Qt database connection may be used only by
                // the thread that made it. The surrounding block destroys the handle before
                // removeDatabase runs, as Qt requires that no handle is still in use then.
                QSqlDatabase db = tdb->openSecondConnection(name);
                ++ready;
                while (ready < kRaceWorkstations)
                    QThread::yieldCurrentThread();
                for (int k = 0; k < kStepsEach; ++k) {
                    // For workstation 2 the steps go 1003, 1001, 1002 and round again. Its
                    // certificate is at step 2, for 1002, and its receipt of 1002 at step 5. The
                    // receipt kind uses the same index, so 1001 pays school fees, 1002 bus fees
                    // and 1003 advances.
                    const qint64 student = kRaceStudents[(i + k) % 3];
                    const bool certificate = k == i % 3;
                    QString result = QStringLiteral("saved");
                    try {
                        if (certificate)
                            issueCertificate(db, student, i);
                        else
                            takeReceipt(db, student, (i + k) % 3);
                    } catch (const DbError& e) {
                        result = e.message();
                    }
                    outcomes[i].append({student, certificate, result});
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
    }
    // Every thread must have ended before the outcomes and the tables are read.
    for (std::thread& t : workstations)
        t.join();

    int saved = 0, refusedReceipts = 0;
    for (const QList<Outcome>& list : outcomes)
        for (const Outcome& o : list) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(o.student).arg(o.certificate).toStdString());
            if (o.result == QLatin1String("saved")) {
                ++saved;
                continue;
            }
            // This is the one refusal allowed. A deadlock or any other database error carries
            // another text and fails here.
            EXPECT_SAME(o.result, QStringLiteral("Please Select Valid Student No"));
            if (!o.certificate) {
                ++refusedReceipts;
                // Certificates of 1003 may be refused, as only the first can succeed, but his
                // receipts may not. Workstations 1, 4 and 7 each try his certificate at step 1 and
                // take his advance at step 4, so payments after the certificate are certain to
                // exist for the last check.
                EXPECT_NE(o.student, 1003) << "a student on long leave pays";
            }
        }
    // This does not depend on timing. Workstations 0, 3 and 6 for 1001, and 2 and 5 for 1002, take
    // a receipt after their own certificate attempt. By then the student is relieved, whether by
    // them or by another, so at least five receipts are refused.
    EXPECT_GT(refusedReceipts, 0);
    // one live certificate a student; each save drew one reference, each refusal none
    EXPECT_SAME(rowsOf(QStringLiteral("select StudentNo || '|' || count(*) from StudentRelieve where Relieved = 'Y' "
                                      "group by StudentNo order by 1")),
                (QStringList{QStringLiteral("1001|1"), QStringLiteral("1002|1"), QStringLiteral("1003|1")}));
    // The counter starts at 500. A refused save that kept its reference would push it above 500 +
    // saved.
    EXPECT_SAME(settingOf(QStringLiteral("Tranrefno")), QString::number(500 + saved));
    // references are drawn under the student's lock: their order is the order of his saves
    const QString live = QStringLiteral(
        "select StudentNo, TranRefno as ref from StudentFeesCollection where coalesce(Cancel, '') <> 'Y' "
        "union all select StudentNo, TranRefno from FeesArrearCollection where coalesce(Cancel, '') <> 'Y' "
        "union all select StudentNo, TranRefNo from BusFeesCollection where coalesce(Cancel, '') <> 'Y' "
        "union all select StudentNo, TranRefNo from HostelFeesCollection where coalesce(Cancel, '') <> 'Y' "
        "union all select StudentNo, TranRefNo from ActivityFeesCollection where coalesce(Cancel, '') <> 'Y' "
        "union all select StudentNo, TranRefNo from OtherFeesCollection where coalesce(Cancel, '') <> 'Y' "
        "union all select StudentNo, TranRefNo from AdvanceFeesDetail where coalesce(Cancel, '') <> 'Y' "
        "union all select StudentNo, TranRefno from AccTran where coalesce(Cancel, '') <> 'Y'");
    // Takes the digits at the end of a reference and compares them as numbers. As text, '1000'
    // would sort before '999' and turn the order round.
    const auto number = [](const QString& column) {
        return QStringLiteral("cast(substring(cast(%1 as text) from '[0-9]+$') as bigint)").arg(column);
    };
    // Each row found would be one payment made after the certificate, worded so that a failure
    // names the student and both references. The comparison is strictly greater because the
    // certificate's own journal rows carry the same reference as the certificate.
    EXPECT_SAME(rowsOf(QStringLiteral("select distinct r.StudentNo || ' relieved by ' || r.Tranrefno || ', paid on ' || p.ref "
                                      "from StudentRelieve as r join (%1) as p on p.StudentNo = r.StudentNo "
                                      "where r.Relieved = 'Y' and r.LongLeave <> 'Y' and %2 > %3 order by 1")
                           .arg(live, number(QStringLiteral("p.ref")), number(QStringLiteral("r.Tranrefno")))),
                QStringList());
    // the long-leave student paid on after his certificate
    EXPECT_SAME(valueOf(QStringLiteral("select count(*) > 0 from (%1) as p join StudentRelieve as r "
                                       "on r.StudentNo = p.StudentNo and r.Relieved = 'Y' where r.StudentNo = 1003 and %2 > %3")
                            .arg(live, number(QStringLiteral("p.ref")), number(QStringLiteral("r.Tranrefno")))),
                QStringLiteral("true"));
}

} // namespace
