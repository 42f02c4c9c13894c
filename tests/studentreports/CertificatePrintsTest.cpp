// The certificate side of the new-join window: the TC print view on its period edges (by day,
// own-year placements, relieved only), its ticks and the batch print of exactly the ticked
// rows, nothing ticked, the certificate keys on TC rows only, and a two-word class caption.
#include "feereports/FeeReportFixture.h"
#include "core/Globals.h"
#include "db/Connection.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "db/WorkTable.h"
#include "output/LevelFilterBar.h"
#include "output/frmCRViewer.h"
#include "studentreports/frmNewJoinRpt.h"
#include "support/ReportFolder.h"
#include "ui/Grid.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>

using namespace vx;
using namespace vx::test;
using namespace vx::studentreports;

namespace {

class CertificatePrintsTest : public FeeReportFixture {
protected:
    ReportFolder folder{"StudentTCIssue.rpt", "StudentTCIssueFormat2.rpt", "Conduct.rpt", "coursecompleted.rpt"};

    void SetUp() override
    {
        FeeReportFixture::SetUp();
        setSetting(QStringLiteral("ClassName"), QStringLiteral("Std's Group"));
        student(1001, "Asha", 41, 51, kWorkYear, "Y", "9876543210", "N");
        student(1002, "Binu", 42, 52, kWorkYear, "Y", "9876543210", "N");
        student(1003, "Chitra", 41, 51, kWorkYear, "Y", "9876543210", "N");
        student(1004, "Deepa", 41, 51, 2, "Y", "9876543210", "N");
        student(1005, "Ezhil", 41, 51, kWorkYear, "Y", "9876543210", "N");
        // Asha relieved at 10:00 on the last day, Binu on the first; Chitra's record is not
        // relieved, Deepa's has no placement of its year, Ezhil's is a day late
        sql("insert into StudentRelieve (Tranrefno, StudentNo, DOR, RecpNo, Relieved, LongLeave, Reason, TCFee, "
            "Studyyearid) values "
            "('T1', 1001, '2024-06-30 10:00', 7, 'Y', 'Y', 'Transfer', 150, 3), "
            "('T2', 1002, '2024-06-21', 5, 'y', 'N', 'Moved', 0, 3), "
            "('T3', 1003, '2024-06-25', 6, 'N', 'N', 'Moved', 0, 3), "
            "('T4', 1004, '2024-06-25', 4, 'Y', 'N', 'Moved', 0, 3), "
            "('T5', 1005, '2024-07-01', 3, 'Y', 'N', 'Moved', 0, 3)");
        sql("update StudentRelieve set RecpDate = DOR");
        sql("update StudentDetail set FROMYEAR = '2023', TOYEAR = '2025'");
    }
    void TearDown() override
    {
        if (frmCRViewer::instance())
            frmCRViewer::instance()->close();
        FeeReportFixture::TearDown();
    }

    static void period(frmNewJoinRpt& w)
    {
        w.dtpFromDate->setDate(QDate(2024, 6, 21));
        w.dtpToDate->setDate(QDate(2024, 6, 30));
    }
    static QStringList column(const Grid* g, int c)
    {
        QStringList out;
        for (int r = 1; r < g->rows(); ++r)
            if (g->rowKey(r).isValid())
                out << g->textMatrix(r, c);
        return out;
    }
    static QStringList header(const Grid* g)
    {
        QStringList out;
        for (int c = 0; c < g->cols(); ++c)
            out << g->textMatrix(0, c);
        return out;
    }
    static void press(frmNewJoinRpt& w, int row, int key)
    {
        w.msfView->setRow(row);
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w.msfView->view(), &e);
    }
    static QStringList tcStudents()
    {
        QStringList out;
        QSqlQuery q = runQuery(QStringLiteral("select StudentNo from TempTCIssue"));
        while (nextRow(q))
            out << q.value(0).toString();
        return out;
    }
    static bool tableExists(const char* name)
    {
        return queryValue(gConn(), QStringLiteral("select to_regclass(?) is not null"),
                          {QStringLiteral("pg_temp.") + QLatin1String(name)})
            .toBool();
    }
};

TEST_F(CertificatePrintsTest, ViewOnItsPeriodEdgesAllTicked)
{
    frmNewJoinRpt w;
    period(w);
    w.cmdTcPrintView_Click();
    EXPECT_EQ(MessageService::instance().shown(), QStringList());
    EXPECT_EQ(header(w.msfView), (QStringList{"Tranrefno", "RecpNo", "TCNo", "DateofRelieve", "StudentNo", "AdmissionNo",
                                              "StudentName", "Std's Group", "Section", "TCFee", "OtherFee", "Reason",
                                              "LongLeave", "PrintTC"}));
    EXPECT_EQ(column(w.msfView, 0), (QStringList{"T2", "T1"})); // by receipt number
    EXPECT_EQ(column(w.msfView, 7), (QStringList{"O'Brien", "X"}));
    EXPECT_EQ(column(w.msfView, 12), (QStringList{"", "YES"}));
    EXPECT_EQ(column(w.msfView, 13), (QStringList{"Y", "Y"}));
    // a reason and a study year narrow it; a class name resolves within its level
    struct Case {
        QString year, reason, cls;
        QStringList refs;
    } cases[] = {
        {"", "transfer", "", {"T1"}},
        {"2023-24", "", "", {}},
        {"2024-25", "", "O'Brien", {"T2"}},
    };
    for (const Case& c : cases) {
        w.cboStudyYear->setEditText(c.year);
        w.cboReason->setEditText(c.reason);
        w.levels->combo(LevelClass)->setEditText(c.cls);
        w.cmdTcPrintView_Click();
        EXPECT_EQ(column(w.msfView, 0), c.refs) << c.reason.toStdString() << c.cls.toStdString();
    }
    EXPECT_EQ(MessageService::instance().shown(), QStringList()); // an empty view says nothing
}

TEST_F(CertificatePrintsTest, BatchPrintsExactlyTheTickedRows)
{
    frmNewJoinRpt w;
    period(w);
    w.cmdTcPrintView_Click();
    ASSERT_EQ(w.msfView->rows(), 4); // two records and the empty row
    press(w, 1, Qt::Key_Space);
    press(w, 2, Qt::Key_Space);
    press(w, 2, Qt::Key_Space); // twice restores the tick
    press(w, 3, Qt::Key_Space); // the empty row is never ticked
    EXPECT_EQ(w.msfView->textMatrix(3, 13), QString());
    EXPECT_EQ(column(w.msfView, 13), (QStringList{"", "Y"}));
    MessageService::instance().queueAnswer(QMessageBox::No);
    w.cmdTCPrint_Click();
    EXPECT_EQ(MessageService::instance().shown(), QStringList{"TC Format 1=> yes 2 => No"});
    EXPECT_EQ(tcStudents(), QStringList{"1001"});
    EXPECT_EQ(gReportFile, QStringLiteral("StudentTCIssueFormat2.rpt"));

    // nothing ticked: the message, and nothing is built
    dropWorkTable(gConn(), QStringLiteral("TempTCIssue"));
    press(w, 2, Qt::Key_Space);
    MessageService::instance().clearShown();
    w.cmdTCPrint_Click();
    EXPECT_EQ(MessageService::instance().shown(), QStringList{"No Information to View"});
    EXPECT_FALSE(tableExists("temptcissue"));
}

TEST_F(CertificatePrintsTest, KeysActOnTheRowsOfTheTcViewOnly)
{
    frmNewJoinRpt w;
    period(w);
    w.OptRelieve->setChecked(true);
    w.cmdView_Click(); // the relieve list: no references
    ASSERT_GT(w.msfView->rows(), 2);
    gReportFile.clear();
    for (int key : {Qt::Key_N, Qt::Key_C, Qt::Key_T})
        press(w, 1, key);
    EXPECT_EQ(gReportFile, QString());
    EXPECT_FALSE(tableExists("tempconduct"));

    w.cmdTcPrintView_Click();
    press(w, 1, Qt::Key_N);
    EXPECT_EQ(gReportFile, QStringLiteral("Conduct.rpt"));
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select StudentNo from TempConduct")).toLongLong(), 1002);
    press(w, 2, Qt::Key_C);
    EXPECT_EQ(gReportFile, QStringLiteral("coursecompleted.rpt"));
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select StudentNo from TempStudyCourse")).toLongLong(), 1001);
    MessageService::instance().queueAnswer(QMessageBox::Yes);
    press(w, 1, Qt::Key_T);
    EXPECT_EQ(gReportFile, QStringLiteral("StudentTCIssue.rpt"));
    EXPECT_EQ(tcStudents(), QStringList{"1002"});
    // the empty last row prints nothing
    gReportFile.clear();
    press(w, 3, Qt::Key_T);
    EXPECT_EQ(gReportFile, QString());
    // F5 goes back to the list, where the keys do nothing again
    press(w, 1, Qt::Key_Escape);
    press(w, 1, Qt::Key_T);
    EXPECT_EQ(gReportFile, QString());
}

} // namespace
