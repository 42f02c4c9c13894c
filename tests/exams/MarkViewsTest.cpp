// The mark selection and the views built from it: exactly the right rows for each selector,
// subjects keyed by name, totals, grades, boys first, sorting and the write-back.
#include "ExamFixture.h"
#include "exams/ExamWorkTables.h"
#include "exams/MarkEntry.h"
#include "exams/MarkViews.h"

#include <QMap>
#include "db/Connection.h"

using namespace vx;
using namespace vx::exams;
using namespace vx::test;

namespace {

// Each test starts from the same six students and seven papers, so an expected row can be worked
// out from SetUp alone. Two students have marks and still must stay out of the views of the
// working year: Elan, whose placement is withdrawn, and Farid, who is placed only in year 2.
class MarkViewsTest : public ExamFixture {
protected:
    void SetUp() override
    {
        ExamFixture::SetUp();
        student(1, QStringLiteral("Anu"), 41, 51, kExamYear, QStringLiteral("F"));
        student(2, QStringLiteral("Babu"), 41, 51);
        student(3, QStringLiteral("Chitra"), 41, 53, kExamYear, QString()); // section "X", no sex
        student(4, QStringLiteral("Dinesh"), 42, 51);                      // class IX
        student(5, QStringLiteral("Elan"), 41, 51, kExamYear, QStringLiteral("M"), QStringLiteral("N")); // withdrawn placement
        student(6, QStringLiteral("Farid"), 41, 51, 2);                    // placed last year only
        sql("update StudentEduDet set Result = 'F', AttPer = 91.5, totalAtt = 180 where StudentNo = 2");
        // An empty result and a result never set are two different cases. Chitra's '' reads FAIL
        // in the views, while the unset result of Anu and Dinesh reads PROMOTED.
        sql("update StudentEduDet set Result = '' where StudentNo = 3");
        // A subject that is itself called Total gives the view two columns with that heading, the
        // subject's own and the row total, so a column cannot be found by its name alone.
        sql("insert into subjectMaster (SubRefID, subjectName, ExamPaper, Classid) values (104, 'Total', 'Y', 41)");
        // The lower end belongs to its band: 60 earns A, while 45 and 59.75 earn B. Marks below 40
        // fall in no band, and their grade cell stays empty.
        sql("insert into MarkGrade (Gradeid, GradeName, SubGroupName, Final, FromMark, ToMark) values "
            "(1, 'A', '', 'N', 60, 100), (2, 'B', '', 'N', 40, 59.99)");
        // Term papers of the working year: MATHS X T1/T2, SCIENCE X T1, Total X T1, MATHS IX T1
        paper(1, 1, 1, 101, {{1, "30"}, {2, "25"}, {3, "A"}, {5, "50"}});
        // The second MATHS paper of the term: Anu's 30 + 30 make 60 and Babu's 25 + 40 make 65,
        // the sums expected further down.
        paper(2, 1, 2, 101, {{1, "30"}, {2, "40"}});
        paper(3, 1, 1, 102, {{1, "45"}, {3, "20"}});
        paper(4, 1, 1, 104, {{2, "7"}});
        // Subject 201 is class IX's own MATHS, a different subject row from 101 of class X. Only
        // the name brings the two together.
        paper(5, 1, 1, 201, {{4, "66"}});
        // last year's paper, and the Annual exam
        paper(6, 1, 1, 101, {{6, "99"}, {1, "99"}}, 2);
        // Anu's 10 in exam 2 gives her a second row, so a view without an exam filter lists her
        // twice.
        paper(7, 2, 1, 101, {{1, "10"}});
    }

    // Writes one paper and its marks. The id joins the two tables, so each call in a test needs a
    // fresh one. Students not named in rows get no mark row, which is not the same as being
    // absent.
    static void paper(int id, int exam, int subExam, int subRef, const QList<QPair<int, const char*>>& rows,
                      int year = kExamYear)
    {
        runQuery(QStringLiteral("insert into ExamSubjectDet (ExamSubID, ExamId, SubExamId, SubRefid, MaxMark, PassMark, "
                                "StudyYearid) values (?, ?, ?, ?, 100, 35, ?)"),
                 {id, exam, subExam, subRef, year});
        for (const auto& [no, mark] : rows) {
            // An "A" is stored as mark 0 with the absent flag Y. The absent student therefore
            // still has a mark row, and Chitra's MATHS cell shows 0 instead of a blank.
            const bool absent = QLatin1String(mark) == QLatin1String("A");
            runQuery(QStringLiteral("insert into ExamMarkEntry (ExamSubid, StudentNo, Mark, absent) values (?, ?, ?, ?)"),
                     {id, no, absent ? QStringLiteral("0") : QLatin1String(mark), absent ? "Y" : "N"});
        }
    }

    // "exam|student|<pivot cells>|Total|AttPer|TotalAtt|Result" per row.
    static QStringList lines(const MarkView& v)
    {
        QStringList out;
        for (const MarkViewRow& r : v.rows) {
            QStringList cells{r.examName, r.studentName};
            // Columns 0 to 6 come before the marks, the birth date being 6. The subjects start at
            // 7 and the four closing columns follow them, so a normal view with three subjects
            // runs from 7 to 13.
            for (int c = 7; c < markViewColumnCount(v); ++c)
                cells << markViewText(v, r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST_F(MarkViewsTest, SelectorsListExactlyTheirRows)
{
    // The filter's values stand in the order class, section, exam, subject, sex, students, and a 0
    // or an empty value restricts nothing. {0, 53} thus asks for a section alone. The subject is
    // matched without regard to case or outer blanks, so "maths " finds papers of both classes.
    // Number 6 in the last list adds nobody, because Farid has no placement in the working year.
    struct Case {
        const char* what;
        MarkFilter filter;
        QStringList students;
    } cases[] = {
        {"everything", {}, {"Anu", "Anu", "Babu", "Chitra", "Dinesh"}}, // Annual, then Term
        {"class X", {41}, {"Anu", "Anu", "Babu", "Chitra"}},
        {"section named like a class", {0, 53}, {"Chitra"}},
        {"exam", {0, 0, 1}, {"Anu", "Babu", "Chitra", "Dinesh"}},
        {"subject of every class", {0, 0, 1, QStringLiteral("maths ")}, {"Anu", "Babu", "Chitra", "Dinesh"}},
        {"girls", {0, 0, 1, QString(), QStringLiteral("Female")}, {"Anu"}},
        {"marked students", {0, 0, 1, QString(), QString(), {2, 4, 6}}, {"Babu", "Dinesh"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList names;
        for (const MarkViewRow& r : buildMarkView(gConn(), MarkViewKind::Normal, c.filter, kExamYear).rows)
            names << r.studentName;
        // The names are compared in order and with their repeats, so a doubled row or a changed
        // order fails just as a missing student does.
        EXPECT_EQ(names, c.students);
    }
}

TEST_F(MarkViewsTest, NormalViewSumsSubjectsKeyedByName)
{
    // Babu's row as an example: MATHS is 25 + 40 = 65, SCIENCE has no mark and stays empty, the
    // subject Total brings 7, and the row total is 72. The filter on exam 1 keeps the Annual 10
    // out of Anu's 60.
    const MarkView v = buildMarkView(gConn(), MarkViewKind::Normal, {0, 0, 1}, kExamYear);
    EXPECT_EQ(v.columns, (QStringList{"MATHS", "SCIENCE", "Total"}));
    EXPECT_EQ(lines(v), (QStringList{"Term|Anu|60|45||105|||PROMOTED",  // null result promotes
                                     "Term|Babu|65||7|72|91.5|180|FAIL",
                                     "Term|Chitra|0|20||20|||FAIL",       // absent is 0; '' fails
                                     "Term|Dinesh|66|||66|||PROMOTED"})); // IX's MATHS shares the column
}

TEST_F(MarkViewsTest, GradeViewColumnsGradesAndBoysFirst)
{
    sql("update StudentDetail set Sex = 'M' where StudentNo = 4");
    const MarkView v = buildMarkView(gConn(), MarkViewKind::Grade, {0, 0, 1}, kExamYear);
    // A subject gets one column for each sub-exam that has a paper, then its sum and its grade, so
    // MATHS has T1 and T2 but SCIENCE only T1.
    EXPECT_EQ(v.columns, (QStringList{"MATHS-T1", "MATHS-T2", "MATHS-Tot", "MATHS-Grd", "SCIENCE-T1", "SCIENCE-Tot",
                                      "SCIENCE-Grd", "Total-T1", "Total-Tot", "Total-Grd"}));
    // Dinesh has no T2 mark, so that cell is empty and his MATHS sum equals T1, 66. Babu's 7 in
    // the subject Total lies under the lowest band and earns no grade. Chitra, whose sex is not
    // recorded, is sorted after the boys together with Anu.
    EXPECT_EQ(lines(v), (QStringList{"Term|Babu|25|40|65|A||||7|7||72|91.5|180|FAIL",
                                     "Term|Dinesh|66||66|A|||||||66|||PROMOTED",
                                     "Term|Anu|30|30|60|A|45|45|B||||105|||PROMOTED",
                                     "Term|Chitra|0||0||20|20|||||20|||FAIL"}));
    // The new band carries another sub group name and still collides: it starts at 59.99, where B
    // ends, and ends at 60, where A starts. The refusal names the lower of the two marks.
    sql("insert into MarkGrade (Gradeid, GradeName, SubGroupName, Final, FromMark, ToMark) values "
        "(3, 'X', 'Num', 'N', 59.99, 60)");
    EXPECT_EQ(refusalOf([] { buildMarkView(gConn(), MarkViewKind::Grade, {}, kExamYear); }),
              QStringLiteral("Grade bands overlap at 59.99"));
}

// Rows go by exam name, then (grade view) boys first, then student name, every name ordered
// ignoring its case.
TEST_F(MarkViewsTest, RowsOrderByNamesIgnoringCase)
{
    // In plain character order capitals come before small letters, so "Term" would lead "annual"
    // and "mid", and "Dinesh" would lead "chitra". These spellings make such a comparison fail.
    sql("update ExamMaster set ExamName = 'annual' where Examid = 2");
    sql("insert into ExamMaster (Examid, ExamName) values (3, 'mid')");
    sql("update StudentDetail set StudentName = 'chitra' where StudentNo = 3");
    paper(8, 3, 1, 102, {{2, "11"}, {3, "12"}});
    const auto order = [](MarkViewKind kind) {
        QStringList out;
        for (const MarkViewRow& r : buildMarkView(gConn(), kind, {}, kExamYear).rows)
            out << r.examName + QLatin1Char(' ') + r.studentName;
        return out;
    };
    EXPECT_EQ(order(MarkViewKind::Normal), (QStringList{"annual Anu", "mid Babu", "mid chitra", "Term Anu", "Term Babu",
                                                        "Term chitra", "Term Dinesh"}));
    // Within Term the boys Babu and Dinesh move ahead of Anu. The exam name still outranks the
    // sex, so Anu's annual row stays first.
    EXPECT_EQ(order(MarkViewKind::Grade), (QStringList{"annual Anu", "mid Babu", "mid chitra", "Term Babu", "Term Dinesh",
                                                       "Term Anu", "Term chitra"}));
}

TEST_F(MarkViewsTest, MarksWithCentsAddUpExactly)
{
    // marks with cents, a negative one among them, added up per sub-exam, subject and row
    sql("update ExamMarkEntry set Mark = 30.25 where ExamSubid = 1 and StudentNo = 1");
    sql("update ExamMarkEntry set Mark = 29.5 where ExamSubid = 2 and StudentNo = 1");
    sql("update ExamMarkEntry set Mark = -0.75 where ExamSubid = 3 and StudentNo = 1");
    // For Anu MATHS is 30.25 + 29.5 = 59.75, and the row total is 59.75 - 0.75 = 59, shown without
    // decimals. In the grade view 59.75 earns B; rounded to 60 it would earn A.
    const MarkView normal = buildMarkView(gConn(), MarkViewKind::Normal, {41, 0, 1}, kExamYear);
    EXPECT_EQ(lines(normal).first(), QStringLiteral("Term|Anu|59.75|-0.75||59|||PROMOTED"));
    const MarkView grade = buildMarkView(gConn(), MarkViewKind::Grade, {41, 0, 1}, kExamYear);
    // The row is searched for and not taken as the first one, because boys lead the grade view.
    EXPECT_TRUE(lines(grade).contains(QStringLiteral("Term|Anu|30.25|29.5|59.75|B|-0.75|-0.75|||||59|||PROMOTED")))
        << lines(grade).join(QLatin1Char('\n')).toStdString();
}

TEST_F(MarkViewsTest, SortByTwoHeadingsIgnoresUnknownOnes)
{
    MarkView v = buildMarkView(gConn(), MarkViewKind::Normal, {0, 0, 1}, kExamYear);
    // Result and Total of the tail: a subject called Total is another column
    sortMarkView(v, {13, QStringLiteral("Result")}, {10, QStringLiteral("Total")});
    QStringList names;
    for (const MarkViewRow& r : v.rows)
        names << r.studentName;
    // FAIL comes before PROMOTED, and within each the totals rise as numbers: Chitra 20, Babu 72,
    // then Dinesh 66, Anu 105. Compared as text, 105 would come before 66.
    EXPECT_EQ(names, (QStringList{"Chitra", "Babu", "Dinesh", "Anu"}));
    // A heading counts only when both its number and its name fit this view. Column 9 exists but
    // is not called MATHS-Tot, and Result exists but stands at 13, so neither sorts and the order
    // stays.
    sortMarkView(v, {9, QStringLiteral("MATHS-Tot")}, {5, QStringLiteral("Result")}); // taken from other views
    names.clear();
    for (const MarkViewRow& r : v.rows)
        names << r.studentName;
    EXPECT_EQ(names, (QStringList{"Chitra", "Babu", "Dinesh", "Anu"}));
    sortMarkView(v, {7, QStringLiteral("MATHS")}, {});
    EXPECT_EQ(v.rows.first().studentName, QStringLiteral("Chitra"));
    EXPECT_EQ(v.rows.last().studentName, QStringLiteral("Dinesh"));
}

TEST_F(MarkViewsTest, WriteBackIsAllOrNothingInTheWorkingYear)
{
    // Anu's second placement, in year 2, shows whether the write keeps to the session's year. Its
    // values are read here and compared again at the end.
    student(1, QStringLiteral("Anu"), 41, 51, 2);
    const QString before = firstColumn(QStringLiteral("select coalesce(AttPer::text, '-') || '|' || coalesce(Result, '-') "
                                                   "from StudentEduDet where StudentNo = 1 and Studyyearid = 2"))
                               .join(QString());
    // An entry gives the student, the attendance percentage, the total attendance and whether he
    // is promoted. Anu's row is good and Babu's 9x is not, so hers must not be stored either.
    EXPECT_EQ(refusalOf([] { writeBackPlacements(gConn(), session(), {{1, "85", "", true}, {2, "9x", "1", false}}); }),
              QStringLiteral("Invalid Amount"));
    gCanEdit = false;
    EXPECT_EQ(refusalOf([] { writeBackPlacements(gConn(), session(), {{1, "85", "", true}}); }), QStringLiteral("Access Denied"));
    // The right has to be given back here, or the save that is meant to succeed would be refused
    // too.
    gCanEdit = true;
    EXPECT_EQ(firstColumn(QStringLiteral("select coalesce(AttPer::text, '-') from StudentEduDet where StudentNo = 1 "
                                      "and Studyyearid = 3")),
              QStringList{"-"});
    writeBackPlacements(gConn(), session(), {{1, "85", "", true}, {2, "", "170", false}});
    // A blank figure is written as 0.00 and does not keep the old value: Babu's 91.5 and 180
    // become 0.00 and 170.00. The flag sets the result, P for true and F for false.
    EXPECT_EQ(firstColumn(QStringLiteral("select StudentNo || '|' || AttPer || '|' || totalAtt || '|' || Result "
                                      "from StudentEduDet where Studyyearid = 3 and StudentNo in (1, 2) order by 1")),
              (QStringList{"1|85.00|0.00|P", "2|0.00|170.00|F"}));
    EXPECT_EQ(firstColumn(QStringLiteral("select coalesce(AttPer::text, '-') || '|' || coalesce(Result, '-') "
                                      "from StudentEduDet where StudentNo = 1 and Studyyearid = 2"))
                  .join(QString()),
              before);
}

TEST_F(MarkViewsTest, MarksOfOtherPapersAreNotReadWhole)
{
    constexpr int others = 300;
    test::addUnrelatedRows(others);
    const MarkFilter classX{41};
    // The functions run only in the loop below, inside tablesReadWhole. The checks within them
    // make sure that rows were found, since work that finds nothing would prove little. The entry
    // list of section 51 has two rows, Anu and Babu, as Elan is withdrawn.
    const struct {
        const char* what;
        std::function<void()> work;
    } cases[] = {
        {"normal view", [&] { EXPECT_FALSE(buildMarkView(gConn(), MarkViewKind::Normal, classX, kExamYear).rows.isEmpty()); }},
        {"grade view", [&] { EXPECT_FALSE(buildMarkView(gConn(), MarkViewKind::Grade, classX, kExamYear).rows.isEmpty()); }},
        {"mark list table", [&] { buildMarkListTable(gConn(), classX, kExamYear); }},
        {"mark entry list", [] { EXPECT_EQ(listMarks(gConn(), kExamYear, {41, 51, {1, 1, 101}}).rows.size(), 2); }},
        {"mark save",
         [] {
             const PaperInput paper{{41, 51, {1, 1, 101}}, "100", "35", QDate(2024, 9, 1)};
             saveMarks(gConn(), session(), listMarks(gConn(), kExamYear, paper.choice), paper, {{1, "31"}, {2, "A"}});
         }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test::tablesReadWhole(c.work, others), QStringList()) << c.what;
}

TEST_F(MarkViewsTest, BirthDateShowsItsOwnDay)
{
    // a time of day never moves the date; no birth date leaves the cell empty
    sql("update StudentDetail set DateofBirth = '2010-03-31 23:59:00' where StudentNo = 1");
    sql("update StudentDetail set DateofBirth = null where StudentNo = 2");
    for (MarkViewKind kind : {MarkViewKind::Normal, MarkViewKind::Grade}) {
        const MarkView v = buildMarkView(gConn(), kind, {41, 0, 1}, kExamYear);
        // A map answers an empty text for a name it does not hold. Babu's empty cell therefore
        // proves something only together with the contains check; without it a lost row would
        // pass.
        QMap<QString, QString> births;
        for (const MarkViewRow& r : v.rows)
            births.insert(r.studentName, markViewText(v, r, 6));
        EXPECT_EQ(births.value(QStringLiteral("Anu")), QStringLiteral("31/03/2010"));
        EXPECT_TRUE(births.contains(QStringLiteral("Babu")));
        EXPECT_EQ(births.value(QStringLiteral("Babu")), QString());
    }
}

} // namespace
