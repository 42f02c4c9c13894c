// Writing back students' fee rows: the service (rewrite keeps number and reductions, refusals
// leave nothing, a concession saved meanwhile survives) and the window's main road.
#include "FeeSetupSchool.h"
#include "feesetup/FeeRowFilterPanel.h"
#include "feesetup/StudentFeeRowsService.h"
#include "feesetup/frmUpdateStudentFeesDet.h"
#include "ui/Grid.h"
#include "ui/GridCellEditor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <atomic>
#include <future>
#include <thread>
#include "db/Connection.h"

using namespace vx;
using namespace vx::test;
using namespace vx::feesetup;

namespace {

// Rows in dueRows read as refno, FeesAmount, ConAmount, ExcAmount, entry date, last date and the
// last number handed to the save, with ~ where nothing is stored. A row a test did not save
// therefore ends in ~, and a saved one ends in 7.
class StudentFeeRowsTest : public FeeSetupSchool {
protected:
    void SetUp() override
    {
        FeeSetupSchool::SetUp();
        // Only 41 starts with reductions, 100 and 50, so it shows whether a rewrite keeps them. 43
        // and 44 have none, which lets the tests tell an empty reduction from one written as 0.00.
        due(1001, 41, 1, 1, 3, QStringLiteral("1000"), QStringLiteral("100"), QStringLiteral("50"));
        due(1003, 43, 2, 1, 3, QStringLiteral("200"));
        due(1004, 44, 1, 1, 3, QStringLiteral("1000"));
    }

    // Builds a row as the service takes it, with dates that differ from the stored 2024-06-10 and
    // 2024-07-10 so that a rewrite of the dates is visible. The amount must parse, because the
    // result is dereferenced unchecked.
    static StudentFeeRow feeRow(qint64 student, qint64 refno, const char* fee, const char* amount)
    {
        StudentFeeRow r;
        r.studentNo = student;
        r.feesRefno = refno;
        r.feesName = QString::fromLatin1(fee);
        r.termName = QStringLiteral("TERM I");
        r.amount = *Money::parse(QString::fromLatin1(amount));
        r.entryDate = QDate(2024, 6, 15);
        r.lastDate = QDate(2024, 7, 15);
        return r;
    }

    // Returns the message of the DbError, or an empty string when the save goes through, so an
    // unexpected success shows up as a mismatch with the expected refusal. Any other exception
    // escapes and fails the test.
    static QString refusalOfSave(const QList<StudentFeeRow>& rows)
    {
        try {
            saveStudentFeeRows(gConn(), rows, kSchoolYear, 7);
        } catch (const DbError& e) {
            return e.message();
        }
        return QString();
    }
};

TEST_F(StudentFeeRowsTest, RewriteKeepsNumberAndReductionsAndTakesAmountAndDates)
{
    // Null dates are a value of their own here: the rewrite clears both stored dates, giving
    // 43|250.75|0.00|0.00|~|~|7, and does not fall back on the old ones. The missing reductions
    // become 0.00, while 44, which is not in the list, keeps its ~ in every such place.
    StudentFeeRow undated = feeRow(1003, 43, "LAB FEES", "250.75");
    undated.entryDate = QDate();
    undated.lastDate = QDate();
    saveStudentFeeRows(gConn(), {feeRow(1001, 41, "TUITION FEES", "1200.50"), undated}, kSchoolYear, 7);
    EXPECT_SAME(dueRows(), (QStringList{QStringLiteral("41|1200.50|100.00|50.00|2024-06-15|2024-07-15|7"),
                                        QStringLiteral("43|250.75|0.00|0.00|~|~|7"),
                                        QStringLiteral("44|1000.00|~|~|2024-06-10|2024-07-10|~")}));
    // A rewrite must not draw a new number, so the counter in the settings has to stand where it
    // stood.
    EXPECT_SAME(setting(QStringLiteral("FeesRefno")), QStringLiteral("40"));
}

// In the last two cases a good row for 41 comes before the bad one. Its amount of 5 must not
// appear in the table afterwards, so a refusal at the second row has to undo or forestall the
// write of the first.
TEST_F(StudentFeeRowsTest, RefusalsLeaveEveryRowAsItWas)
{
    // Read once for all cases: no case may write, so the same snapshot must hold after each of
    // them.
    const QStringList before = dueRows();
    const struct Case {
        const char* name;
        QList<StudentFeeRow> rows;
        const char* refusal;
    } cases[] = {
        {"nothing listed", {}, "Nothing to save"},
        {"a fee head renamed meanwhile", {feeRow(1001, 41, "TUITION FEES", "5"), feeRow(1003, 43, "GONE", "5")},
         "Please Select Valid Fees"},
        {"a student without placement", {feeRow(1001, 41, "TUITION FEES", "5"), feeRow(9999, 43, "LAB FEES", "5")},
         "Please Select Valid Student No"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_SAME(refusalOfSave(c.rows), QString::fromLatin1(c.refusal));
        EXPECT_SAME(dueRows(), before);
    }
}

// Makes two transactions meet on row 41 in a fixed order: the other connection updates and holds
// the row, the save starts and waits, and only then does the other side commit. The save must
// build on the committed concession and not on one read before the wait.
TEST_F(StudentFeeRowsTest, ConcessionSavedWhileTheRowIsRewrittenSurvives)
{
    // Another workstation sets the concession and holds its transaction; the rewrite waits for it.
    const qint64 myPid = queryValue(gConn(), QStringLiteral("select pg_backend_pid()")).toLongLong();
    std::promise<void> updated;
    // Both flags cross the thread border, hence atomic: blocked is set by the other thread once
    // the save is seen waiting, mineDone by this one once the save has returned.
    std::atomic<bool> blocked{false}, mineDone{false};
    std::thread other([&] {
        const QString name = uniqueName(QStringLiteral("concession-other"));
        {
            QSqlDatabase db = tdb.openSecondConnection(name);
            db.transaction();
            execQuery(db, QStringLiteral("update StudentFeesDetail set ConAmount = 300 where FeesRefno = 41"));
            updated.set_value();
            // Holds the row lock until the save is seen waiting. At 5 ms a round, 6000 rounds give
            // at least 30 seconds before it gives up, and mineDone ends the loop early if the save
            // never had to wait.
            for (int i = 0; i < 6000 && !mineDone && !blocked; ++i) {
                blocked = queryValue(db, QStringLiteral("select cardinality(pg_blocking_pids(?)) > 0"), {myPid}).toBool();
                if (!blocked)
                    QThread::msleep(5);
            }
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    // Without this wait the save could run before the other update and there would be no lock to
    // meet.
    updated.get_future().wait();
    saveStudentFeeRows(gConn(), {feeRow(1001, 41, "TUITION FEES", "1200")}, kSchoolYear, 7);
    mineDone = true;
    other.join();
    // Guards the meaning of the next check: had the two not overlapped, the amounts could come out
    // right without the wait ever being tried.
    EXPECT_TRUE(blocked);
    // 1200.00 comes from the rewrite, 300.00 from the other workstation and 50.00 from SetUp. A
    // save that wrote back the concession it found earlier would leave 100.00 here.
    EXPECT_SAME(one(QStringLiteral("select FeesAmount || '|' || ConAmount || '|' || ExcAmount from StudentFeesDetail "
                                   "where FeesRefno = 41")),
                QStringLiteral("1200.00|300.00|50.00"));
}

class StudentFeeRowsWindowTest : public StudentFeeRowsTest {
protected:
    std::unique_ptr<frmUpdateStudentFeesDet> open()
    {
        auto w = std::make_unique<frmUpdateStudentFeesDet>();
        w->show();
        return w;
    }

    static void searchClass(frmUpdateStudentFeesDet& w, const QString& cls)
    {
        w.filters->cboClass->setEditText(cls);
        w.cmdSearch->click();
    }

    // Gives name and refno of the grid rows that carry a key. Row 0 is the heading, and rows
    // without a valid key are skipped, so an emptied grid gives an empty list.
    static QStringList listed(frmUpdateStudentFeesDet& w)
    {
        QStringList out;
        for (int r = 1; r < w.msfEntry->rows(); ++r)
            if (w.msfEntry->rowKey(r).isValid())
                out << w.msfEntry->textMatrix(r, 2) + QLatin1Char('|') + w.msfEntry->rowKey(r).toString();
        return out;
    }
};

// The amount is still in the open editor when Save is clicked, so the save itself has to take it
// over into the grid. The thousands comma is accepted: 2,500 is stored as 2500.00.
TEST_F(StudentFeeRowsWindowTest, AmountTypedIntoTheEditorIsSavedStraightAway)
{
    auto w = open();
    searchClass(*w, QStringLiteral("VI"));
    EXPECT_SAME(listed(*w), (QStringList{QStringLiteral("ARUN|41"), QStringLiteral("CHITRA|43")}));
    // The search leaves the editor open on the first row's amount, which is why the tests can type
    // into txtAdd without choosing a cell first.
    EXPECT_EQ(w->editor()->openRow(), 1);
    EXPECT_EQ(w->editor()->openCol(), 8);
    w->txtAdd->setText(QStringLiteral("2,500"));
    w->cmdSave->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Insert Successfully"));
    // Every listed row is written, not just the edited one: 43 keeps its amount but gains 0.00
    // reductions and the 7. 44 was not found by the class search and stays untouched.
    EXPECT_SAME(dueRows(), (QStringList{QStringLiteral("41|2500.00|100.00|50.00|2024-06-10|2024-07-10|7"),
                                        QStringLiteral("43|200.00|0.00|0.00|2024-06-10|2024-07-10|7"),
                                        QStringLiteral("44|1000.00|~|~|2024-06-10|2024-07-10|~")}));
    EXPECT_FALSE(w->msfEntry->rowKey(1).isValid()); // cleared after the save
}

TEST_F(StudentFeeRowsWindowTest, AmountThatIsNoPlainNumberIsRefusedAndNothingWritten)
{
    auto w = open();
    const QStringList before = dueRows();
    for (const char* typed : {"40x", "-100", "12.345", "1.5.0"}) {
        SCOPED_TRACE(typed);
        // Cleared before the search, so that exactly one message may appear for the search and the
        // save together.
        MessageService::instance().clearShown();
        searchClass(*w, QStringLiteral("VI"));
        w->txtAdd->setText(QString::fromLatin1(typed));
        w->cmdSave->click();
        EXPECT_SAME(MessageService::instance().shown(), QStringList{QStringLiteral("Invalid Amount")});
        EXPECT_SAME(dueRows(), before);
    }
    // An emptied amount is not an invalid one: it is stored as 0.00.
    searchClass(*w, QStringLiteral("VI"));
    w->txtAdd->setText(QString());
    w->cmdSave->click();
    EXPECT_SAME(one(QStringLiteral("select FeesAmount from StudentFeesDetail where FeesRefno = 41")), QStringLiteral("0.00"));
}

TEST_F(StudentFeeRowsWindowTest, RowTakenOutOfTheGridStaysAsStored)
{
    auto w = open();
    searchClass(*w, QStringLiteral("VI"));
    // Drops the row from the list only. The editor moves on to the row that follows, so the 300
    // typed next goes to CHITRA's 43, and 41 keeps even its last field at ~.
    w->editor()->deleteRow();
    EXPECT_SAME(listed(*w), QStringList{QStringLiteral("CHITRA|43")});
    w->txtAdd->setText(QStringLiteral("300"));
    w->cmdSave->click();
    EXPECT_SAME(dueRows(), (QStringList{QStringLiteral("41|1000.00|100.00|50.00|2024-06-10|2024-07-10|~"),
                                        QStringLiteral("43|300.00|0.00|0.00|2024-06-10|2024-07-10|7"),
                                        QStringLiteral("44|1000.00|~|~|2024-06-10|2024-07-10|~")}));
}

TEST_F(StudentFeeRowsWindowTest, StudentThatNamesNobodyListsNothing)
{
    auto w = open();
    // A name that matches no student must not be treated as no filter, which would list everybody.
    w->filters->cboStudentName->setEditText(QStringLiteral("NOBODY"));
    w->cmdSearch->click();
    EXPECT_SAME(listed(*w), QStringList());
    w->cmdSave->click();
    EXPECT_SAME(MessageService::instance().lastShown(), QStringLiteral("Nothing to save"));

    // The name has to be emptied before the number is used, or NOBODY would still be in the
    // picker.
    w->filters->cboStudentName->setEditText(QString());
    w->filters->txtStudentNo->setText(QStringLiteral("1004"));
    w->filters->refreshStudentPicker();
    w->cmdSearch->click();
    EXPECT_SAME(listed(*w), QStringList{QStringLiteral("DEVI|44")});
}

} // namespace

TEST_F(StudentFeeRowsWindowTest, WindowClosesAfterItsMessageWhenNoFeeHeadIsLeft)
{
    auto w = open();
    // The fee heads go while the window is already open, so it is the reload on Cancel that meets
    // the empty table.
    exec(QStringLiteral("delete from FeesMaster"));
    MessageService::instance().clearShown();
    w->cmdCancel->click();
    EXPECT_SAME(MessageService::instance().shown(), QStringList{QStringLiteral("Please Enter Fees Master")});
    EXPECT_FALSE(w->isVisible());
    // and it does not open again while there is none
    EXPECT_THROW(frmUpdateStudentFeesDet(), DbError);
}

// Types five characters more than the column takes and expects the surplus cut off; for a column
// of 50, 55 are set and 50 remain. The limit is read from the database, so the test follows a
// change of the column.
TEST_F(StudentFeeRowsWindowTest, FilterListsStopAtTheirColumnLength)
{
    auto w = open();
    const std::tuple<QComboBox*, const char*, const char*> lists[] = {
        {w->filters->cboClass, "StGroupDet", "StGroupDetName"},
        {w->filters->cboStudentName, "StudentEduDet", "StudentName"},
        {w->filters->cboFees, "FeesMaster", "FeesName"},
        {w->filters->cboTerm, "FeesTermMaster", "FeesTermName"}};
    for (const auto& [combo, table, column] : lists) {
        const int length = textColumnLength(QLatin1String(table), QLatin1String(column));
        // A length of 0 or less would make the comparison below meaningless, so the test stops
        // here.
        ASSERT_GT(length, 0) << column;
        combo->setEditText(QString(length + 5, QLatin1Char('W')));
        EXPECT_EQ(combo->currentText().size(), length) << combo->objectName().toStdString();
    }
}
