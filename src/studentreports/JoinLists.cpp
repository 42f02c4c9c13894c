/*
 * Holds the report fields that stand before and after the class and section, and builds the SQL
 * and the heading of the student and application lists. The alias of each field matches, letter
 * case aside, a column alias in the SQL, so a field added to one needs its counterpart in the
 * other. The application list reads StudentApplication alone, while the other three kinds join a
 * student with the placement and look up one relieve record beside it. Values are bound by
 * position: the level values, the study year, then the period where the kind has one.
 */
#include "studentreports/JoinLists.h"
#include "school/RowFragments.h"

namespace vx::studentreports {

// The third value of an entry is true just where the application query also selects that alias.
// Setting it on another field, such as MotherName, without extending that select would offer a
// column its rows do not have.
const QList<JoinField>& joinFieldsBeforeLevels()
{
    // Built on the first call and kept for the rest of the run, so callers may hold the returned
    // reference.
    static const QList<JoinField> fields{
        {"StudentNo", "StudentNo", true},     {"StudentName", "StudentName", true},
        {"AdmissionNo", "AdmissionNo", false}, {"DoorNo", "DoorNo", true},
        {"Street", "Street", true},           {"Area", "Area", true},
        {"City", "City", true},               {"State", "State", true},
        {"Pincode", "Pincode", true},         {"Father Name", "FatherName", true},
        {"MotherName", "MotherName", false},  {"Occupation", "Occupation", true},
        {"Contact No1", "ContactNo1", true},  {"Contact No2", "ContactNo2", true},
        {"Sex", "Sex", true},                 {"Date of Birth", "DateOfBirth", true},
        {"Date of Join", "DateOfJoin", true}, {"Caste", "Caste", true},
        {"Community", "Community", true},     {"Religion", "Religion", true},
        {"Nationality", "Nationality", true}, {"RegNo", "RegNo", false},
        {"AddNo", "AddNo", false},            {"ClassJoin", "ClassJoin", false},
        {"ClassDet", "ClassDet", false},      {"ConductDet", "ConductDet", false},
        {"FromYear", "FromYear", false},      {"ToYear", "ToYear", false},
        {"MSNo", "MSNo", false},              {"GSNo", "GSNo", false},
        {"MarkInd1", "MarkInd1", false},      {"MarkInd2", "MarkInd2", false},
        {"BloodGroup", "BloodGroup", false},  {"Ht", "Ht", false},
        {"Wt", "Wt", false},                  {"RTEStudent", "RTEStudent", false},
        {"GroupName", "GroupName", false},    {"Medium", "Medium", false},
        {"AadharNo", "AadharNo", false},
    };
    return fields;
}

const QList<JoinField>& joinFieldsAfterLevels()
{
    // None of these is offered for applications: they come from StudentRelieve, which the
    // application query does not join.
    static const QList<JoinField> fields{{"Date of Relieve", "DateOfRelieve", false},
                                         {"TC Appl.Date", "TcApplDate", false},
                                         {"TC Issue Date", "TcIssueDate", false}};
    return fields;
}

namespace {

// %1 the person's row (the student or the application), %2 the row carrying the levels
const QString kCommon = QStringLiteral(
    "%1.StudentName as studentname, %1.Address1 as doorno, %1.Address2 as street, %1.Address3 as area, "
    "%1.City as city, %1.State as state, %1.Pincode as pincode, %1.FatherName as fathername, "
    "%1.Occupation as occupation, %1.ContactNo1 as contactno1, %1.ContactNo2 as contactno2, "
    "case when upper(%1.Sex) = 'M' then 'MALE' else 'FEMALE' end as sex, "
    "to_char(%1.DateofBirth, 'DD/MM/YYYY') as dateofbirth, to_char(%1.DateOfJoin, 'DD/MM/YYYY') as dateofjoin, "
    "%1.Caste as caste, %1.Community as community, %1.Religion as religion, %1.Nationality as nationality, "
    "(select StGroupDetName from StGroupDet where StGroupDetid = %2.ClassID) as classname, "
    "(select StGroupDetName from StGroupDet where StGroupDetid = %2.SectionID) as sectionname");

} // namespace

// levelSql may refer to the placement, or the application, as e, since both branches use that
// alias. It is pasted into the text as it stands, so its conditions must start with "and" and use
// a question mark for each entry of levelValues.
BoundSql joinListRows(const JoinListChoice& choice, int studyYearId, const QString& levelSql,
                      const QVariantList& levelValues)
{
    // The level values lead because levelSql follows "where 1 = 1" directly, ahead of the other
    // question marks.
    QVariantList v = levelValues;
    if (choice.kind == JoinListKind::Application) {
        v << studyYearId << choice.from << choice.to;
        // Both arguments of kCommon are e here, as the application row carries its own ClassID and
        // SectionID. A null JoinStatus is read as empty and so gives 'Not Joined'.
        return {QStringLiteral("select case when upper(coalesce(e.JoinStatus, '')) = 'Y' then 'Joined' "
                               "else 'Not Joined' end as status, e.ApplicationNo as studentno, ")
                    + kCommon.arg(QStringLiteral("e"), QStringLiteral("e"))
                    + QStringLiteral(" from StudentApplication as e where 1 = 1") + levelSql
                    + QStringLiteral(" and e.Studyyearid = ? and ") + school::liveRow(u"e")
                    + QStringLiteral(" and cast(e.DateOfJoin as date) between ? and ?"),
                v};
    }
    // the relieve columns come from one record of the placement's year, the latest
    QString sql = QStringLiteral(
        "select s.StudentNo as studentno, s.ApplicationNo as admissionno, s.MotherName as mothername, "
        "  s.RegNo as regno, s.AddNo as addno, s.ClassJoin as classjoin, s.ClassDet as classdet, "
        "  s.ConductDet as conductdet, s.FromYear as fromyear, s.ToYear as toyear, s.MSNo as msno, "
        "  s.GSNo as gsno, s.MarkInd1 as markind1, s.MarkInd2 as markind2, s.BloodGroup as bloodgroup, "
        "  s.Ht as ht, s.wt as wt, s.RTEStudent as rtestudent, s.GroupName as groupname, s.Medium as medium, "
        "  s.AadharNo as aadharno, to_char(r.DOR, 'DD/MM/YYYY') as dateofrelieve, "
        "  to_char(r.TCApplDate, 'DD/MM/YYYY') as tcappldate, to_char(r.TcIssueDate, 'DD/MM/YYYY') as tcissuedate, ")
        + kCommon.arg(QStringLiteral("s"), QStringLiteral("e"))
        + QStringLiteral(
            " from StudentDetail as s join StudentEduDet as e on e.StudentNo = s.StudentNo"
            " left join lateral (select DOR, TCApplDate, TcIssueDate from StudentRelieve as x"
            "   where x.StudentNo = s.StudentNo and x.Studyyearid = e.Studyyearid and upper(x.Relieved) = 'Y'"
            "   order by x.DOR desc nulls last, x.RecpDate desc nulls last limit 1) as r on true"
            " where 1 = 1");
    // The lateral join is a left join limited to one record, so a student never relieved keeps a
    // row with empty relieve dates, and one relieved twice in the year is not doubled. With DOR
    // 10/06 and 20/09, the single row shows 20/09. AllStudents gets no condition beyond the level
    // and the year.
    sql += levelSql + QStringLiteral(" and e.Studyyearid = ?");
    v << studyYearId;
    if (choice.kind == JoinListKind::NewJoin) {
        sql += QStringLiteral(" and ") + activeRow("e") + QStringLiteral(" and cast(s.DateOfJoin as date) between ? and ?");
        v << choice.from << choice.to;
    } else if (choice.kind == JoinListKind::Relieve) {
        // Uses exists rather than a join, so several matching relieve records still give one row.
        // The period is tested on RecpDate, whereas the lateral record above is picked by DOR
        // first.
        sql += QStringLiteral(" and ") + inactiveRow("e") + QStringLiteral(
            " and exists (select 1 from StudentRelieve as x"
            "   where x.StudentNo = s.StudentNo and x.Studyyearid = e.Studyyearid and upper(x.Relieved) = 'Y'"
            "   and cast(x.RecpDate as date) between ? and ?");
        v << choice.from << choice.to;
        // Added while the exists bracket is still open, so a single relieve record must meet both
        // the period and the long-leave condition. The bracket is closed on the next step,
        // whichever way this test goes.
        if (choice.longLeaveOnly)
            sql += QStringLiteral(" and upper(x.LongLeave) = 'Y'");
        sql += QStringLiteral(")");
    }
    return {sql, v};
}

// Puts the text together from left to right. A new-join list for class LKG, captioned "Class",
// gives "Student Detail  - New Join  Class LKG From Date 01/06/2024  - To Date 30/06/2024".
QString joinListHeading(const JoinListChoice& choice, const QString& classCaption, const QString& className,
                        const QString& sectionCaption, const QString& sectionName)
{
    QString h = QStringLiteral("Student Detail ");
    switch (choice.kind) {
    case JoinListKind::NewJoin: h += QStringLiteral(" - New Join "); break;
    case JoinListKind::Relieve: h += QStringLiteral(" - Relieve List "); break;
    case JoinListKind::Application: h += QStringLiteral(" - New Application "); break;
    case JoinListKind::AllStudents: break;
    }
    // An empty name drops its caption too, so no caption stands without a value.
    if (!className.isEmpty())
        h += QLatin1Char(' ') + classCaption + QLatin1Char(' ') + className;
    if (!sectionName.isEmpty())
        h += QLatin1Char(' ') + sectionCaption + QLatin1Char(' ') + sectionName;
    return h + QStringLiteral(" From Date ") + choice.from.toString(QStringLiteral("dd/MM/yyyy"))
           + QStringLiteral("  - To Date ") + choice.to.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace vx::studentreports
