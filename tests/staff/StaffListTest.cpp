// The staff register's list: department headings with members without a department first,
// numbering over the list and within each department, the Active tick, the name filter as an
// escaped prefix; the letter keys with their work tables and report files.
#include "installer/ProcTestSupport.h"
#include "core/Globals.h"
#include "db/ReportFile.h"
#include "output/frmCRViewer.h"
#include "staff/StaffList.h"
#include "staff/frmStaffDetails.h"
#include "support/ReportFolder.h"
#include "ui/Grid.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace vx;
using namespace vx::test;
using namespace vx::staff;

namespace {

// Fixture on a fresh database for each test. The members are built before SetUp runs, so its
// inserts already have a connection, and they are destroyed after TearDown, so the viewer is
// closed while the database and the report folder still exist.
class StaffListTest : public ::testing::Test {
protected:
    TestDatabase tdb;
    // These four names are what the letter keys A, D, J and R put into gReportFile.
    ReportFolder folder{"StaffDetail.rpt", "StaffDetailDuty.rpt", "StaffDetailOrder.rpt", "StaffDetailNoDues.rpt"};

    void SetUp() override
    {
        // The message service is a singleton and outlives each test. Without the reset, the check
        // that a filter without a match shows no message could read a message left by an earlier
        // test.
        MessageService::instance().reset();
        gCompanyName = QStringLiteral("Hill View School");
        // SCIENCE has the lower id but the later name. The tests expect SCIENCE before ARTS, so a
        // list sorted by department name would fail.
        exec(QStringLiteral("insert into StaffDepartment (Deptid, DeptName, Active) values (1, 'SCIENCE', 'Y'), "
                            "(2, 'ARTS', 'Y')"));
        exec(QStringLiteral("insert into StaffDesignation (Designid, DesignName, Active) values (1, 'TEACHER', 'Y'), "
                            "(2, 'CLERK', 'Y')"));
        // ids out of name order; VANI has no department, RAVI is cancelled, SITA inactive
        exec(QStringLiteral("insert into StaffDetail (Staffid, StaffName, DeptId, DesignID, Qualification, Active, cancel, "
                            "Salary, RelDet, FatherName) values "
                            "(7, 'MEENA', 2, 1, 'M.A', 'Y', null, 12000, 'D/O', 'RAMAN'), "
                            "(3, 'KALA', 1, 2, 'B.Com', null, 'N', 9000, null, null), "
                            "(5, 'ARUN', 1, 1, 'M.Sc', 'Y', 'N', 15000, 'S/O', 'MANI'), "
                            "(9, 'VANI', null, 1, 'B.Ed', 'Y', null, 0, null, null), "
                            "(4, 'ANAND', 1, 1, 'M.Sc', 'Y', null, 15000, null, null), "
                            "(6, 'RAVI', 1, 1, 'B.Sc', 'Y', 'Y', 0, null, null), "
                            "(8, 'SITA', 2, 1, 'M.A', 'N', null, 0, null, null), "
                            "(10, 'A_B%', 2, 2, null, 'Y', null, 0, null, null)"));
        // ARUN (5) gets two qualifications and VANI (9) none, so the letter tests see both a
        // filled and an empty tempQual. MEENA's blank strings stand for documents not marked
        // either way.
        exec(QStringLiteral("insert into StaffQuali (Staffid, Qualification, Studied, Percentage, TC, Marksheet, "
                            "Provisional, Convocation) values (5, 'M.Sc', 'MADRAS', 78.5, 'Y', 'Y', 'N', 'Y'), "
                            "(5, 'B.Ed', 'ANNAMALAI', 81, 'Y', 'Y', 'Y', 'N'), (7, 'M.A', 'TRICHY', 70, 'Y', '', '', '')"));
    }
    void TearDown() override
    {
        // Nothing is closed when no viewer was opened, as in the tests that press no letter key.
        if (frmCRViewer::instance())
            frmCRViewer::instance()->close();
        gCompanyName.clear();
    }

    // Each row as "Total|Dept|Staffid|Name|Designation", a heading as "# name".
    static QStringList listed(const Grid* g)
    {
        // Turns the grid into text that can be compared in one step. Row 0 holds the captions, so
        // reading starts at 1. A valid row key marks a member; a merged row without a key is a
        // heading, its name read from column 3. A row that is neither, such as the blank one of an
        // empty list, is skipped. Column 5 is left out of the text, so a change there is not
        // noticed here.
        QStringList out;
        for (int r = 1; r < g->rows(); ++r) {
            if (g->rowKey(r).isValid())
                out << QStringList{g->textMatrix(r, 1), g->textMatrix(r, 2), g->textMatrix(r, 3), g->textMatrix(r, 4),
                                   g->textMatrix(r, 6)}
                           .join(QLatin1Char('|'));
            else if (g->mergeRow(r))
                out << QStringLiteral("# ") + g->textMatrix(r, 3);
        }
        return out;
    }
    static int rowOf(const Grid* g, const char* name)
    {
        // Gives the grid row, not the Staffid, and -1 when the name is not listed. Headings are
        // passed over because they have no key, and the name must match whole and in the same
        // letter case.
        for (int r = 1; r < g->rows(); ++r)
            if (g->rowKey(r).isValid() && g->textMatrix(r, 4) == QLatin1String(name))
                return r;
        return -1;
    }
    static void press(frmStaffDetails& w, int row, int key)
    {
        // The row is selected first because the letter applies to the current row. sendEvent
        // returns after the key has been handled, so a caller can check gReportFile and the work
        // tables straight away. The event carries no text, so the key code alone has to be enough.
        w.msfView->setRow(row);
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w.msfView->view(), &e);
    }
};

TEST_F(StaffListTest, MembersAreListedByDepartmentAndNumbered)
{
    // The list is filled by the constructor: it is read below without showing the window or
    // clicking View.
    frmStaffDetails w;
    EXPECT_TRUE(w.chkViewActive->isChecked());
    // VANI's null department gives the heading without a name. The first number runs through the
    // list and the second starts again under each heading, so KALA is 4 in the list and 3 in
    // SCIENCE. KALA's Active is null and still passes the tick; RAVI is left out for cancel 'Y'
    // although Active is 'Y'. Teachers (designation 1) stand before clerks (2), which is why A_B%
    // follows MEENA.
    EXPECT_SAME(listed(w.msfView), QStringList({QStringLiteral("# "), QStringLiteral("1|1|9|VANI|TEACHER"),
                                                QStringLiteral("# SCIENCE"), QStringLiteral("2|1|4|ANAND|TEACHER"),
                                                QStringLiteral("3|2|5|ARUN|TEACHER"), QStringLiteral("4|3|3|KALA|CLERK"),
                                                QStringLiteral("# ARTS"), QStringLiteral("5|1|7|MEENA|TEACHER"),
                                                QStringLiteral("6|2|10|A_B%|CLERK")}));
    // Width 0 keeps column 0 out of sight.
    EXPECT_EQ(w.msfView->colWidth(0), 0);
    // the inactive member comes in when Active is unticked; the cancelled one never
    w.chkViewActive->setChecked(false);
    // The list is read again only after View has been clicked, so the new state of the tick is in
    // force by then.
    w.cmdView->click();
    // The first six entries are two headings and four members, unchanged by the tick, so mid(6)
    // starts at ARTS. SITA takes number 6 there and pushes A_B% from 6 to 7, and from 2 to 3
    // within the department.
    EXPECT_SAME(listed(w.msfView).mid(6), QStringList({QStringLiteral("# ARTS"), QStringLiteral("5|1|7|MEENA|TEACHER"),
                                                       QStringLiteral("6|2|8|SITA|TEACHER"),
                                                       QStringLiteral("7|3|10|A_B%|CLERK")}));
    EXPECT_EQ(rowOf(w.msfView, "RAVI"), -1);
}

TEST_F(StaffListTest, TheNameFilterIsAnEscapedPrefix)
{
    frmStaffDetails w;
    // Taken as LIKE wildcards, "_" and "%" would match every name and "A_" would also bring ANAND
    // and ARUN. Escaped, they match just the characters typed, so "A_" finds A_B% alone. "NA"
    // stands inside ANAND but not at its start and finds nothing.
    const struct {
        const char* typed;
        QStringList names;
    } cases[] = {
        {"A", {"ANAND", "ARUN", "A_B%"}},
        {"AN", {"ANAND"}},
        {"an", {"ANAND"}}, // names compare without letter case
        {"A_", {"A_B%"}},
        {"_", {}},
        {"%", {}},
        {"NA", {}},
    };
    for (const auto& c : cases) {
        // Setting the text is enough to refresh the list; View is not clicked in this test.
        w.txtViewStaffName->setText(QString::fromLatin1(c.typed));
        QStringList names;
        for (int r = 1; r < w.msfView->rows(); ++r)
            if (w.msfView->rowKey(r).isValid())
                names << w.msfView->textMatrix(r, 4);
        EXPECT_SAME(names, c.names) << c.typed;
    }
    // no match leaves an empty list and no message
    EXPECT_SAME(MessageService::instance().lastShown(), QString());
    // An empty list keeps two rows, the captions and one blank row without a key. Code walking the
    // rows must therefore test the key and not rely on the row count.
    EXPECT_EQ(w.msfView->rows(), 2);
    w.txtViewStaffName->clear();
    // Without a filter the full list is back: captions in row 0, the nameless heading in row 1,
    // VANI in row 2.
    EXPECT_EQ(rowOf(w.msfView, "VANI"), 2);
}

TEST_F(StaffListTest, LetterKeysFillTheWorkTablesOfTheSelectedMember)
{
    frmStaffDetails w;
    gReportFile.clear();
    // ARUN is the second member under SCIENCE, after ANAND, so his heading lies two rows above
    // him.
    const int arun = rowOf(w.msfView, "ARUN");
    press(w, arun - 2, Qt::Key_A); // the SCIENCE heading
    press(w, arun, Qt::Key_X);
    EXPECT_SAME(gReportFile, QString());
    // to_regclass gives null for a table that does not exist instead of raising an error, so the
    // query can show that neither the heading nor the unused letter X built a work table.
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select to_regclass('pg_temp.tempdetail') is not null")).toBool(), false);

    const struct {
        int key;
        const char* file;
    } keys[] = {{Qt::Key_A, "StaffDetail.rpt"},
                {Qt::Key_D, "StaffDetailDuty.rpt"},
                {Qt::Key_J, "StaffDetailOrder.rpt"},
                {Qt::Key_R, "StaffDetailNoDues.rpt"}};
    // gReportFile is not cleared between the keys. As the four file names differ, a key that did
    // nothing would leave the previous name and fail.
    for (const auto& k : keys) {
        press(w, arun, k.key);
        EXPECT_SAME(gReportFile, QString::fromLatin1(k.file));
    }
    // Four letters were pressed for ARUN, yet one row is found: each press rebuilds the table
    // instead of adding to it.
    EXPECT_SAME(rows(QStringLiteral("select Staffid, StaffName, Salary, CompanyName from tempdetail")),
                QStringList({QStringLiteral("5|ARUN|15000.00|Hill View School")}));
    EXPECT_SAME(rows(QStringLiteral("select Staffid, Qualification, Percentage, Provisional from tempQual order by 2")),
                QStringList({QStringLiteral("5|B.Ed|81.00|Y"), QStringLiteral("5|M.Sc|78.50|N")}));
    // the next letter replaces both tables, a member without qualifications leaves tempQual empty
    press(w, rowOf(w.msfView, "VANI"), Qt::Key_A);
    EXPECT_SAME(rows(QStringLiteral("select Staffid from tempdetail")), QStringList({QStringLiteral("9")}));
    EXPECT_EQ(queryValue(gConn(), QStringLiteral("select count(*) from tempQual")).toInt(), 0);
}

TEST_F(StaffListTest, EachLetterFileShowsTheMember)
{
    // The tables are built once, without a window, and the four files below render from them. The
    // result counts the members found: 1 here, 0 for the unknown id 99 at the end.
    EXPECT_EQ(buildStaffLetterTables(gConn(), 7, QStringLiteral("Hill View School")), 1);
    for (QChar key : {QLatin1Char('a'), QLatin1Char('d'), QLatin1Char('j'), QLatin1Char('r')}) {
        // The letter files of the source tree are read here, not the ones in the fixture's folder,
        // so this covers the fields the real layouts print.
        QFile f(QStringLiteral(VX_SOURCE_DIR "/reports/") + staffLetterFile(key));
        // Stops the test on a file that cannot be opened, since there would be nothing to parse.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(f.fileName());
        const QString html = ReportFile::parse(QString::fromUtf8(f.readAll())).render(gConn());
        // One text for each source of a letter: the member's name, the company name passed in, the
        // father's name and the department looked up by its id.
        for (const char* text : {"MEENA", "Hill View School", "RAMAN", "ARTS"})
            EXPECT_TRUE(html.contains(QLatin1String(text))) << qPrintable(f.fileName()) << " " << text;
    }
    EXPECT_EQ(buildStaffLetterTables(gConn(), 99, QStringLiteral("Hill View School")), 0);
}

} // namespace
