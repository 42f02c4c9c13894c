// Who may pay: a receipt of any kind for a student relieved in the working year is refused under
// his lock, writing and drawing nothing; one on long leave and a placed one pay.
#include "ReceiptFixture.h"

using namespace vx;
using namespace vx::test;
using namespace vx::receipts;

namespace {

// Compared with the whole text of the DbError, not just a part of it; an empty expected message
// stands for a payment that must go through.
const QString kNotPaying = QStringLiteral("Please Select Valid Student No");

class PayingStudentTest : public ReceiptFixture {
protected:
    void SetUp() override
    {
        ReceiptFixture::SetUp();
        addDueOfEveryKind();
        // Fee 5 with account UNI is the one the other-fee line of the test pays.
        exec(QStringLiteral("insert into OtherFeesMaster (OtherFeesID, Acctid, OtherFeesName) values (5, 'UNI', 'Uniform')"));
        setSetting(QStringLiteral("TCRecpno"), QStringLiteral("90"));
    }

    // The rows and counters of every receipt kind, advances and certificates included.
    static QString everything()
    {
        // The bars keep neighbouring numbers apart: without them 1 and 12 would read the same as
        // 11 and 2, and a change could go unseen.
        return footprint() + QLatin1Char('|') + QString::number(count(QStringLiteral("AdvanceFeesDetail"))) + QLatin1Char('|')
             + counter(QStringLiteral("OtherRecpno")) + QLatin1Char('|') + counter(QStringLiteral("TCRecpno"));
    }

    // The placement of the working year made inactive, as a transfer certificate leaves it.
    static void relieve(const QString& relieved, const QString& longLeave)
    {
        // Only the row of kDuesYear is made inactive, so the result hangs on the StudentRelieve
        // row that follows: Relieved Y with LongLeave Y pays, while Y with N and N with Y are both
        // refused.
        exec(QStringLiteral("update StudentEduDet set Active = 'N' where StudentNo = ? and Studyyearid = ?"),
             {kDuesStudent, kDuesYear});
        exec(QStringLiteral("insert into StudentRelieve (StudentNo, Relieved, LongLeave, Tranrefno, StudyYearid) "
                            "values (?, ?, ?, '19', ?)"),
             {kDuesStudent, relieved, longLeave, kDuesYear});
    }
};

TEST_F(PayingStudentTest, OnlyAStudentPlacedInTheYearOrOnLongLeavePays)
{
    const auto line = [](ReceiptLineKind kind, qint64 feesId, const QString& account) {
        return headLine(kind, feesId, account, QStringLiteral("1.00"));
    };
    // Built as a school-fee line on due 81 of TERM II; only its kind is changed afterwards.
    ReceiptLine arrear = sfLine(81, QStringLiteral("1.00"), QStringLiteral("0"), QStringLiteral("0"), 2,
                                QStringLiteral("TERM II"));
    arrear.kind = ReceiptLineKind::Arrear;
    const struct Kind {
        const char* name;
        NumberingDesign design;
        ReceiptLine line;
    } kinds[] = {
        {"school fee", NumberingDesign::feeReceipts(false), sfLine(41, QStringLiteral("1.00"))},
        {"arrear", NumberingDesign::feeReceipts(false), arrear},
        {"bus", NumberingDesign::feeReceipts(false), periodLine(ReceiptLineKind::Bus, 501, QStringLiteral("1.00"))},
        {"hostel", NumberingDesign::feeReceipts(false), periodLine(ReceiptLineKind::Hostel, 601, QStringLiteral("1.00"))},
        {"activity", NumberingDesign::feeReceipts(false),
         periodLine(ReceiptLineKind::Activity, 701, QStringLiteral("1.00"))},
        {"other fee", NumberingDesign::otherFees(false), line(ReceiptLineKind::OtherFee, 5, QStringLiteral("UNI"))},
        {"advance", NumberingDesign::advances(), line(ReceiptLineKind::Advance, 0, QString())},
        {"certificate fee", NumberingDesign::certificates(false),
         line(ReceiptLineKind::Certificate, school::receiptSource(ReceiptLineKind::Certificate).bookFeeId, QStringLiteral("TCFEE"))},
    };
    // Each arrange step starts from a student placed in kDuesYear with no Active flag and no
    // relieve row. An empty message means every kind must be paid in that state.
    const struct State {
        const char* name;
        std::function<void()> arrange;
        QString message;
    } states[] = {
        {"placed, no flag", [] {}, QString()},
        {"placed and active", [] { exec(QStringLiteral("update StudentEduDet set Active = 'Y'")); }, QString()},
        {"relieved by a certificate", [] { relieve(QStringLiteral("Y"), QStringLiteral("N")); }, kNotPaying},
        {"relieved on long leave", [] { relieve(QStringLiteral("Y"), QStringLiteral("Y")); }, QString()},
        {"long-leave certificate cancelled", [] { relieve(QStringLiteral("N"), QStringLiteral("Y")); }, kNotPaying},
        {"inactive without a certificate",
         [] { exec(QStringLiteral("update StudentEduDet set Active = 'N'")); }, kNotPaying},
        {"placed in another year only",
         [] { exec(QStringLiteral("update StudentEduDet set Studyyearid = 2")); }, kNotPaying},
    };
    for (const State& state : states) {
        exec(QStringLiteral("delete from StudentRelieve"));
        // Without a where clause this also brings back a placement that an earlier state moved to
        // year 2. Both resets must run before arrange(), or one state would leak into the next.
        exec(QStringLiteral("update StudentEduDet set Active = null, Studyyearid = ?"), {kDuesYear});
        state.arrange();
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(std::string(state.name) + ", " + kind.name);
            // Taken anew for each kind, because nothing is undone between kinds: the 1.00 paid by
            // the one before is already in the tables.
            const QString before = everything();
            QString message;
            try {
                ReceiptRules r = rules();
                // The certificate is saved with studentRequired off, yet it must be refused in the
                // same states as the other kinds.
                r.studentRequired = kind.line.kind != ReceiptLineKind::Certificate;
                saveReceipt(gConn(), context(), kind.design, r, draft({kind.line}));
            } catch (const DbError& e) {
                message = e.message();
            }
            // The message stays empty when saveReceipt() does not throw, so one comparison covers
            // both the refused and the paid states.
            EXPECT_SAME(message, state.message);
            if (!state.message.isEmpty()) {
                EXPECT_SAME(everything(), before);
            } else {
                // Guards against a save that returns without an error but writes nothing.
                EXPECT_NE(everything(), before);
            }
        }
    }
}

} // namespace
