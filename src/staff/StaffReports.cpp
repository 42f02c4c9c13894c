/*
 * Builds the SQL and the column descriptions for the staff absence and staff detail reports;
 * nothing is run here. Each row query returns its text together with the values for its
 * placeholders, in the order the placeholders appear. The column, group and order functions refer
 * to the names those queries give their columns, with y as the alias of the row query. A renamed
 * or added query column therefore has to be matched in them.
 */
#include "staff/StaffReports.h"

#include "school/RowFragments.h"

namespace vx::staff {

// Both end days are included, and the cast to date drops any time of day. The inner joins leave
// out absences without a matching staff member or day.
BoundSql staffAbsenceRows(const QDate& from, const QDate& to)
{
    // A missing half counts as 'P', present. With FN other than 'P' and AN NULL the total is 0.5;
    // with both other than 'P' it is 1.0.
    return {QStringLiteral("select to_char(d.DayDate, 'DD/MM/YYYY') as workingday, d.DayDate::date as daydate, "
                           "s.Staffid as staffid, s.StaffName as staffname, a.FN as fn, a.AN as an, "
                           "case when coalesce(a.FN, 'P') <> 'P' and coalesce(a.AN, 'P') <> 'P' then 1.0 "
                           "when coalesce(a.FN, 'P') <> 'P' or coalesce(a.AN, 'P') <> 'P' then 0.5 else 0 end as total "
                           "from StaffAbsent a join StaffDetail s on s.Staffid = a.StaffID "
                           "join DateMaster d on d.DateMasterid = a.DayMasterid "
                           "where d.DayDate::date between ?::date and ?::date"),
            {from, to}};
}

// Builds one select of staff rows and, on request, a second one of qualification rows joined by
// union all.
BoundSql staffDetailRows(const std::optional<BirthdayRange>& birthdays, bool qualifications)
{
    QVariantList values;
    // The filter names the alias s, which both selects give to StaffDetail, so the same text
    // serves both.
    QString filter = school::liveRow("s");
    if (birthdays) {
        // The year plays no part. From 10 March to 20 April keeps days 10 to 20 in months 3 and 4,
        // so 15 April is in and 25 March is out. A member without a birth date fails the test and
        // is left out.
        filter += QStringLiteral(" and extract(day from s.DateofBirth) between ? and ? "
                                 "and extract(month from s.DateofBirth) between ? and ?");
        // Days first, then months, as the placeholders stand in the filter.
        values << birthdays->from.day() << birthdays->to.day() << birthdays->from.month() << birthdays->to.month();
    }
    // The empty qualification columns are cast so that each has a definite type for the second
    // select to line up with.
    QString sql = QStringLiteral(
        "select s.Staffid as rowkey, 0 as kind, s.Staffid as staffid, s.StaffName as staffname, "
        "s.Address1 as doorno, s.Address2 as street, s.Address3 as area, s.Address4 as city, s.Pincode as pincode, "
        "s.FatherName as fathername, s.Occupation as occupation, s.ContactNo1 as contactno1, "
        "s.ContactNo2 as contactno2, case when s.Sex = 'M' then 'MALE' else 'FEMALE' end as sex, "
        "to_char(s.DateofBirth, 'DD/MM/YYYY') as dateofbirth, to_char(s.DateOfJoin, 'DD/MM/YYYY') as dateofjoin, "
        "s.Qualification as qualification, s.Salary as salary, ''::text as signature, ''::text as remarks, "
        "null::text as detqualification, null::text as studied, null::numeric as percentage, null::text as tc, "
        "null::text as marksheet, null::text as provisional, null::text as convocation, 'Y'::text as sendsms "
        "from StaffDetail s where ") + filter;
    if (qualifications) {
        // A union matches columns by position, so this list must keep the count and order of the
        // first select: 28 columns, with the seven qualification values just before the last.
        sql += QStringLiteral(
            " union all select null, 1, s.Staffid, s.StaffName, null, null, null, null, null, null, null, null, null, "
            "null, null, null, null, null, null, null, d.Qualification, d.Studied, d.Percentage, d.TC, d.Marksheet, "
            "d.Provisional, d.Convocation, '' "
            "from StaffQuali d join StaffDetail s on s.Staffid = d.Staffid where ") + filter;
        // The filter now occurs twice, so its values must too: four become eight, and without a
        // birthday range the list stays empty.
        values += QVariantList(values);
    }
    return {sql, values};
}

ReportColumns staffAbsenceColumns()
{
    // Sorted as text, 02/01/2024 would come before 31/12/2023, hence the separate date expression
    // for the day.
    ReportColumns c;
    // the day groups and orders by its date, not by its text
    c.fields = {{QStringLiteral("WorkingDay"), QStringLiteral("WorkingDay"), QString(),
                 QStringLiteral("y.daydate, y.workingday"), QStringLiteral("y.daydate")},
                {QStringLiteral("StaffID"), QStringLiteral("StaffID")},
                {QStringLiteral("StaffName"), QStringLiteral("StaffName")},
                {QStringLiteral("FN"), QStringLiteral("FN")},
                {QStringLiteral("AN"), QStringLiteral("AN")},
                ReportField::sum(QStringLiteral("Total"), QStringLiteral("TOTAL"), QStringLiteral("total"))};
    c.defaultAlias = QStringLiteral("StaffName");
    return c;
}

// Groups by name rather than number, so members who share a name share one total. In other cases
// the list is empty.
QStringList staffAbsenceGroup(bool onlyTotalTicked)
{
    if (!onlyTotalTicked)
        return {};
    return {QStringLiteral("y.staffname")};
}

ReportColumns staffDetailColumns()
{
    // Each pair is a caption and a name; they differ where the caption has spaces.
    // QualificationDet has no column in the query: it is the switch, and its text must equal
    // kStaffQualifications.
    const char* const fields[][2] = {
        {"StaffID", "StaffID"},         {"StaffName", "StaffName"},     {"DoorNo", "DoorNo"},
        {"Street", "Street"},           {"Area", "Area"},               {"City", "City"},
        {"Pincode", "Pincode"},         {"FatherName", "FatherName"},   {"Occupation", "Occupation"},
        {"Contact No1", "ContactNo1"},  {"Contact No2", "ContactNo2"},  {"Sex", "Sex"},
        {"Date of Birth", "DateofBirth"}, {"Date of Join", "DateofJoin"}, {"Qualification", "Qualification"},
        {"Salary", "Salary"},           {"Signature", "Signature"},     {"Remarks", "Remarks"},
        {"QualificationDet", "QualificationDet"},
        {"Det Qualification", "DetQualification"}, {"Studied", "Studied"}, {"Percentage", "Percentage"},
        {"TC", "TC"},                   {"Marksheet", "Marksheet"},     {"Provisional", "Provisional"},
        {"Convocation", "Convocation"}, {"SendSMS", "SendSMS"},
    };
    ReportColumns c;
    for (const auto& f : fields)
        c.fields.append({QLatin1String(f[0]), QLatin1String(f[1])});
    c.defaultAlias = QStringLiteral("StaffName");
    // Staff rows carry their number here; qualification rows have a null key.
    c.rowKey = QStringLiteral("RowKey");
    return c;
}

// Kind comes last, so within one member the staff row (0) precedes the qualification rows (1).
QString staffDetailOrder()
{
    return QStringLiteral("y.staffid, y.staffname, y.kind");
}

} // namespace vx::staff
