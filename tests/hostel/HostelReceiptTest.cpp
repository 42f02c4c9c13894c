// The hostel fee receipt: dues per stay as the screen lists them, the save through the shared
// receipt save, its refusals, the print request and the printed receipt.
#include "HostelFixture.h"
#include "receipts/ReceiptDocument.h"
#include "receipts/SingleFeeReceiptScreen.h"
#include "core/Program.h"
#include "hostel/frmHostelFeesCollection.h"
#include "output/PrintRequest.h"
#include "ui/Grid.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

using namespace vx;
using namespace vx::test;
using namespace vx::receipts;

namespace {

const QDate kReceiptDay(2024, 7, 20);

class HostelReceiptTest : public HostelFixture {
protected:
    void SetUp() override
    {
        HostelFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_oldCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
        setProgramFolder(m_dir.path()); // no print program here: the request is written, nothing starts
    }

    void TearDown() override
    {
        setProgramFolder(QString());
        if (m_oldCache.isNull())
            qunsetenv("XDG_CACHE_HOME");
        else
            qputenv("XDG_CACHE_HOME", m_oldCache);
        qunsetenv("node-id");
        HostelFixture::TearDown();
    }

    static bool load(receipts::SingleFeeReceiptScreen& w, qint64 student = kDuesStudent)
    {
        w.dtpRecpDate->setDate(kReceiptDay);
        w.txtStudentNo->setText(QString::number(student));
        return w.loadStudent();
    }

    // "period|balance" per data row of the dues list.
    static QStringList listedDues(const receipts::SingleFeeReceiptScreen& w)
    {
        QStringList out;
        for (int r = 1; r < w.msfFeesDetail->rows() && !w.msfFeesDetail->textMatrix(r, 1).isEmpty(); ++r)
            out << w.msfFeesDetail->textMatrix(r, 1) + QLatin1Char('|') + w.msfFeesDetail->textMatrix(r, 4);
        return out;
    }

    static QStringList ruleDues()
    {
        DuesOptions o = DuesOptions::receipt(YearScope::AllYears, {});
        o.arrears = o.schoolFees = o.bus = o.activity = false;
        QStringList out;
        for (const OpenDue& d : rule().openDues(kDuesStudent, o))
            out << QStringLiteral("%1|%2").arg(d.refno).arg(d.balance.toString());
        return out;
    }

    static QStringList hostelRows()
    {
        return rows(QStringLiteral("select TranRefNo, HostelTranno, HostelFeesid, FeesAmount, FineAmount, Studyyearid, Cancel "
                                   "from HostelFeesCollection where TranRefNo is not null order by ctid"));
    }

    QTemporaryDir m_dir;
    QByteArray m_oldCache;
};

TEST_F(HostelReceiptTest, ScreenAndDuesRuleAgreeOnEachStay)
{
    struct Stay {
        const char* joined;
        const char* left;
        int year;
    };
    struct Payment {
        int period;
        const char* amount;
        int year;
        const char* cancel;
    };
    struct Case {
        const char* name;
        QList<Stay> stays;
        QList<Payment> payments;
        QStringList dues;
    };
    const Case cases[] = {
        {"joined on the entry date", {{"2024-06-01", nullptr, 3}}, {}, {"601|3000.00", "602|3000.00"}},
        {"joined the day after", {{"2024-06-02", nullptr, 3}}, {}, {"602|3000.00"}},
        {"relieved on an entry date", {{"2024-05-01", "2024-07-01", 3}}, {}, {"601|3000.00"}},
        {"relieved the day after", {{"2024-05-01", "2024-07-02", 3}}, {}, {"601|3000.00", "602|3000.00"}},
        {"a stay in each year", {{"2023-05-01", nullptr, 2}, {"2024-05-01", nullptr, 3}}, {},
         {"611|2000.00", "612|2000.00", "601|3000.00", "602|3000.00"}},
        {"relieved, then back next year", {{"2023-05-01", "2023-06-15", 2}, {"2024-06-15", nullptr, 3}}, {},
         {"611|2000.00", "602|3000.00"}},
        {"a cancelled payment owes again", {{"2024-05-01", nullptr, 3}}, {{601, "1000", 3, "Y"}, {602, "500", 3, "N"}},
         {"601|3000.00", "602|2500.00"}},
        {"an older period paid", {{"2023-05-01", nullptr, 2}, {"2024-05-01", nullptr, 3}},
         {{611, "2000", 2, "N"}, {612, "1500.50", 2, "N"}}, {"612|499.50", "601|3000.00", "602|3000.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("delete from HostelComers"));
        exec(QStringLiteral("delete from HostelFeesCollection"));
        for (const Stay& s : c.stays)
            stay(QString::fromLatin1(s.joined), s.left ? QVariant(QString::fromLatin1(s.left)) : QVariant(), s.year);
        for (const Payment& p : c.payments)
            paid(p.period, QString::fromLatin1(p.amount), p.year, QString::fromLatin1(p.cancel));
        hostel::frmHostelFeesCollection w;
        ASSERT_TRUE(load(w));
        EXPECT_SAME(listedDues(w), c.dues);
        EXPECT_SAME(ruleDues(), c.dues);
    }
}

TEST_F(HostelReceiptTest, SavedReceiptBooksEachPeriodToItsYear)
{
    stay(QStringLiteral("2023-05-01"), QVariant(), 2);
    stay(QStringLiteral("2024-05-01"));
    paid(612, QStringLiteral("300"), 2, QStringLiteral("Y"), kDuesStudent, QStringLiteral("2023-07-05"));
    hostel::frmHostelFeesCollection w;
    EXPECT_SAME(w.objectName(), QStringLiteral("frmHostelFeesCollection"));
    EXPECT_SAME(w.txtRecpNo->text(), QStringLiteral("42"));
    ASSERT_TRUE(load(w));
    EXPECT_SAME(w.msfFeesDetail->objectName(), QStringLiteral("msfHostelFeesDetail"));
    // earlier payments from the collection table alone, the cancelled one too
    EXPECT_SAME(w.msfCollectionDet->textMatrix(0, 2), QStringLiteral("HostelFeesid"));
    EXPECT_SAME(w.msfCollectionDet->textMatrix(1, 2), QStringLiteral("612"));
    w.txtFeesAmount->setText(QStringLiteral("5000"));
    ASSERT_TRUE(w.spreadAmount());
    EXPECT_SAME(w.msfFees->objectName(), QStringLiteral("msfPaidFees"));
    EXPECT_SAME(w.msfFees->textMatrix(0, 1), QStringLiteral("Hostel Fees Id"));
    w.txtFineAmount->setText(QStringLiteral("25"));
    EXPECT_SAME(w.txtTotal->text(), QStringLiteral("5025.00"));
    ASSERT_TRUE(w.cmdSave_Click()) << shown().toStdString();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));

    // each line in its period's year, the fine on the first, one number and reference
    EXPECT_SAME(hostelRows(), (QStringList{QStringLiteral("21|42|611|2000.00|25.00|2|N"),
                                           QStringLiteral("21|42|612|2000.00|0.00|2|N"),
                                           QStringLiteral("21|42|601|1000.00|0.00|3|N")}));
    EXPECT_SAME(journal(QStringLiteral("21")),
                (QStringList{QStringLiteral("CASH|HOS7|2025.00|HP|D|0"), QStringLiteral("HOS7|CASH|2025.00|HP|C|1"),
                             QStringLiteral("CASH|HOS7|2000.00|HP|D|0"), QStringLiteral("HOS7|CASH|2000.00|HP|C|1"),
                             QStringLiteral("CASH|HOS7|1000.00|HP|D|0"), QStringLiteral("HOS7|CASH|1000.00|HP|C|1")}));
    checkReceiptBooks({QStringLiteral("21"), {{42, 0}, {42, 0}, {42, 0}}, 42, 0}, QStringLiteral("CASH"), QStringLiteral("0"));
    EXPECT_SAME(setting(QStringLiteral("HostelRecpNo")), QStringLiteral("42"));
    EXPECT_SAME(setting(QStringLiteral("Tranrefno")), QStringLiteral("21"));
    // cleared, showing the next number
    EXPECT_TRUE(w.txtStudentNo->text().isEmpty());
    EXPECT_SAME(w.txtRecpNo->text(), QStringLiteral("43"));

    // the request, byte for byte, and the receipt the print program makes of it
    QFile request(printRequestPath());
    ASSERT_TRUE(request.open(QIODevice::ReadOnly));
    EXPECT_EQ(request.readAll(),
              QByteArray("TranRefno:21\r\nTranDate:07/20/2024\r\nStudentNo:1001\r\nStudyYearid:3\r\nEntryType:HF\r\n"));
    const QList<PrintedReceipt> printed = receiptsForRequestFile(gConn(), printRequestPath(), QStringLiteral("SCHOOL"));
    ASSERT_EQ(printed.size(), 1);
    EXPECT_SAME(printed[0].tranno, QStringLiteral("42"));
    EXPECT_SAME(printed[0].payer, QStringLiteral("ASHA"));
    QStringList printedLines;
    for (const PrintedLine& l : printed[0].lines)
        printedLines << l.fees + QLatin1Char('|') + l.term + QLatin1Char('|') + l.amount.toString();
    printedLines.sort();
    EXPECT_SAME(printedLines, (QStringList{QStringLiteral("HOSTEL FEES|JUNE ROOM|1000.00"),
                                           QStringLiteral("HOSTEL FEES|OLD JULY|2000.00"),
                                           QStringLiteral("HOSTEL FEES|OLD JUNE|2000.00")}));
    EXPECT_SAME(printed[0].total().toString(), QStringLiteral("5025.00"));
    EXPECT_TRUE(receiptText(printed[0]).contains(QStringLiteral("OLD JULY")));
}

TEST_F(HostelReceiptTest, ChequeToABankWithTheWorkstationTag)
{
    stay(QStringLiteral("2024-05-01"));
    gNetSave = true;
    qputenv("node-id", "WS07");
    hostel::frmHostelFeesCollection w;
    ASSERT_TRUE(load(w));
    w.txtFeesAmount->setText(QStringLiteral("3000"));
    w.cboPayMode->setCurrentText(QStringLiteral("CHEQUE"));
    w.bank.cboBank->setEditText(QStringLiteral("city bank"));
    w.bank.txtChequeNo->setText(QStringLiteral("556677"));
    w.bank.dtpChequeDt->setDate(QDate(2024, 7, 18));
    w.bank.txtRemarks->setText(QStringLiteral("hostel june"));
    ASSERT_TRUE(w.cmdSave_Click()) << shown().toStdString();
    EXPECT_SAME(hostelRows(), QStringList{QStringLiteral("0721|42|601|3000.00|0.00|3|N")});
    EXPECT_SAME(rows(QStringLiteral("select AcctID, Contra, Paymode, ChequeNo, cast(ChqDate as date), Narration "
                                    "from AccTran where TranRefno = '0721' and Trantype = 'D'")),
                QStringList{QStringLiteral("B01|HOS7|Q|556677|2024-07-18|hostel june")});
    EXPECT_SAME(setting(QStringLiteral("Tranrefno")), QStringLiteral("21"));
    EXPECT_GE(count(QStringLiteral("TempNetAdminQry"), QStringLiteral("Qry like '%sp_InsertHostelFeesCollection%'")), 1);
    EXPECT_SAME(readPrintRequest(printRequestPath()).tranRefno, QStringLiteral("0721"));
}

TEST_F(HostelReceiptTest, RefusedReceiptsChangeNothing)
{
    stay(QStringLiteral("2024-05-01"));
    addStudent(1002, 12, QStringLiteral("BALU"), kDuesYear);
    stay(QStringLiteral("2024-05-01"), QVariant(), kDuesYear, 1002);
    const QString before = footprint() + setting(QStringLiteral("HostelRecpNo"));
    hostel::frmHostelFeesCollection w;

    // more than the listed total
    ASSERT_TRUE(load(w));
    w.txtFeesAmount->setText(QStringLiteral("6000.01"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Please Enter Valid Fees Amount"));

    // a spread made for one student is dropped when the box names another
    w.txtFeesAmount->setText(QStringLiteral("3000"));
    ASSERT_TRUE(w.spreadAmount());
    w.txtStudentNo->setText(QStringLiteral("1002"));
    w.txtStudentNo->textEdited(QStringLiteral("1002"));
    EXPECT_EQ(w.receiptRows().size(), 0);
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Please Select Pending Student No"));

    // a line paid meanwhile on another workstation is no longer due
    ASSERT_TRUE(load(w));
    w.txtFeesAmount->setText(QStringLiteral("3000"));
    ASSERT_TRUE(w.spreadAmount());
    paid(601, QStringLiteral("100"));
    const QString withPayment = footprint() + setting(QStringLiteral("HostelRecpNo"));
    EXPECT_FALSE(w.cmdSave_Click());
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Please Enter Valid Fees Amount"));
    EXPECT_SAME(footprint() + setting(QStringLiteral("HostelRecpNo")), withPayment);
    exec(QStringLiteral("delete from HostelFeesCollection"));
    EXPECT_SAME(footprint() + setting(QStringLiteral("HostelRecpNo")), before);
}

TEST_F(HostelReceiptTest, PickerListsResidentsPlacedThisYearOnce)
{
    stay(QStringLiteral("2023-05-01"), QVariant(), 2);
    stay(QStringLiteral("2024-05-01"));
    exec(QStringLiteral("insert into StudentEduDet (StRefNo, StudentNo, StudentName, Studyyearid) values (9, 1001, 'ASHA', 2)"));
    addStudent(1002, 12, QStringLiteral("ANU"), kDuesYear);                       // no stay
    addStudent(1003, 13, QStringLiteral("ABI"), 2);                               // stay, not placed this year
    stay(QStringLiteral("2023-05-01"), QVariant(), 2, 1003);
    addStudent(1004, 14, QStringLiteral("AJAY"), kDuesYear);                      // stay, withdrawn this year
    exec(QStringLiteral("update StudentEduDet set Active = 'N' where StudentNo = 1004"));
    stay(QStringLiteral("2024-05-01"), QVariant(), kDuesYear, 1004);
    hostel::frmHostelFeesCollection w;
    w.txtStudentNo->setText(QStringLiteral("A"));
    w.txtStudentNo->textEdited(QStringLiteral("A"));
    QStringList listed;
    for (int r = 1; r < w.msfSearch->rows(); ++r)
        if (w.msfSearch->rowKey(r).isValid())
            listed << w.msfSearch->rowKey(r).toString();
    EXPECT_SAME(listed, QStringList{QStringLiteral("1001")});
}

} // namespace
