/*
 * Supplies the pieces of a report query without running it: the selectable fields, the inner
 * select with its values, and the order terms. The aliases tie the pieces together, as a field is
 * found in the rows by its alias in lower case. The lists are split in two so that class and
 * section can stand between them. The order terms expect the select to be wrapped under the name
 * y.
 */
#include "studentreports/AllStudentDetail.h"
#include "db/RowFragments.h"

namespace vx::studentreports {

const QList<StudentField>& studentFieldsBeforeLevels()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. A field added here also needs a column in allStudentRows named like its alias
    // in lower case: DoorNo is found as doorno, which is read from Address1.
    static const QList<StudentField> fields{
        {"Student Photo", "StudentPhoto"}, {"AdmissionNo", "AdmissionNo"}, {"StudentNo", "StudentNo"},
        {"StudentName", "StudentName"},    {"DoorNo", "DoorNo"},           {"Street", "Street"},
        {"Area", "Area"},                  {"City", "City"},               {"State", "State"},
        {"Pincode", "Pincode"},            {"Father Name", "FatherName"},  {"MotherName", "MotherName"},
        {"Occupation", "Occupation"},      {"Contact No1", "ContactNo1"},  {"Contact No2", "ContactNo2"},
        {"Sex", "Sex"},                    {"Date of Birth", "DateOfBirth"}, {"Date of Join", "DateOfJoin"},
        {"Caste", "Caste"},                {"Community", "Community"},     {"Religion", "Religion"},
        {"Nationality", "Nationality"},    {"RegNo", "RegNo"},             {"AddNo", "AddNo"},
        {"ClassJoin", "ClassJoin"},        {"ClassDet", "ClassDet"},       {"ConductDet", "ConductDet"},
        {"FromYear", "FromYear"},          {"ToYear", "ToYear"},           {"MSNo", "MSNo"},
        {"GSNo", "GSNo"},                  {"MarkInd1", "MarkInd1"},       {"MarkInd2", "MarkInd2"},
        {"BloodGroup", "BloodGroup"},      {"Ht", "Ht"},                   {"Wt", "Wt"},
        {"RTEStudent", "RTEStudent"},      {"GroupName", "GroupName"},     {"Medium", "Medium"},
        {"AadharNo", "AadharNo"},          {"EMISNo", "EMISNo"},           {"ComCNo", "ComCNo"},
        {"RCard", "RCard"},                {"BankAcName", "BankAcName"},   {"ifscCode", "IfscCode"},
        {"BankAcNo", "BankAcNo"},          {"LastStudied", "LastStudied"}, {"LastSchool", "LastSchool"},
    };
    return fields;
}

const QList<StudentField>& studentFieldsAfterLevels()
{
    static const QList<StudentField> fields{
        {"BusArea", "BusArea"}, {"Signature", "Signature"}, {"Remarks", "Remarks"}, {"SendSMS", "SendSMS"}};
    return fields;
}

BoundSql allStudentRows(const QString& levelSql, const QVariantList& levelValues, int studyYearId,
                        const std::optional<BirthdayRange>& birthdays)
{
    QVariantList values = levelValues;
    values << studyYearId;
    // The "where 1 = 1" lets levelSql start with its own "and", or be empty. Class, section and
    // bus area are looked up in subselects, so a student without them keeps the row and gets null
    // there. The birth date is given twice: as DD/MM/YYYY text to show, and as the date dob for
    // sorting, because the text would put 02/12/2010 before 15/01/2010.
    QString sql = QStringLiteral(
        "select s.StudentNo as studentno, s.ApplicationNo as admissionno, s.StudentName as studentname, "
        "  s.Address1 as doorno, s.Address2 as street, s.Address3 as area, s.City as city, s.State as state, "
        "  s.Pincode as pincode, s.FatherName as fathername, s.MotherName as mothername, "
        "  s.Occupation as occupation, s.ContactNo1 as contactno1, s.ContactNo2 as contactno2, "
        "  case when upper(s.Sex) = 'M' then 'MALE' else 'FEMALE' end as sex, "
        "  to_char(s.DateofBirth, 'DD/MM/YYYY') as dateofbirth, s.DateofBirth as dob, "
        "  to_char(s.DateOfJoin, 'DD/MM/YYYY') as dateofjoin, s.Caste as caste, s.Community as community, "
        "  s.Religion as religion, s.Nationality as nationality, s.RegNo as regno, s.AddNo as addno, "
        "  s.ClassJoin as classjoin, s.ClassDet as classdet, s.ConductDet as conductdet, s.FromYear as fromyear, "
        "  s.ToYear as toyear, s.MSNo as msno, s.GSNo as gsno, s.MarkInd1 as markind1, s.MarkInd2 as markind2, "
        "  s.BloodGroup as bloodgroup, s.Ht as ht, s.wt as wt, s.RTEStudent as rtestudent, "
        "  s.GroupName as groupname, s.Medium as medium, s.AadharNo as aadharno, s.EMISNo as emisno, "
        "  s.ComCNo as comcno, s.RCard as rcard, s.BankAcName as bankacname, s.ifscCode as ifsccode, "
        "  s.BankAcNo as bankacno, s.LastStudied as laststudied, s.LastSchool as lastschool, "
        "  (select StGroupDetName from StGroupDet where StGroupDetid = e.Classid) as classname, "
        "  (select StGroupDetName from StGroupDet where StGroupDetid = e.Sectionid) as sectionname, "
        // any one of the student's bus places: the latest
        "  (select a.AreaName from BusComer as b join AreaMaster as a on a.Areaid = b.Areaid "
        "    where b.StudentNo = s.StudentNo "
        "    order by b.Studyyearid desc nulls last, b.DateofJoin desc nulls last limit 1) as busarea, "
        "  cast('' as text) as signature, cast('' as text) as remarks, cast(null as text) as studentphoto, "
        "  cast('Y' as text) as sendsms "
        "from StudentDetail as s "
        "join StudentEduDet as e on e.StudentNo = s.StudentNo "
        "where 1 = 1")
        + levelSql + QStringLiteral(" and ") + activeRow("e") + QStringLiteral(" and e.Studyyearid = ?");
    if (birthdays) {
        // Days and months are compared apart: 5 March to 20 April takes 10 March and 10 April but
        // not 25 March, as 25 is not between 5 and 20. A student without a birth date fails the
        // test and is left out.
        sql += QStringLiteral(
            " and extract(day from s.DateofBirth) between extract(day from cast(? as date)) "
            "and extract(day from cast(? as date)) "
            " and extract(month from s.DateofBirth) between extract(month from cast(? as date)) "
            "and extract(month from cast(? as date))");
        // Both dates go in twice, first for the pair of day placeholders, then for the pair of
        // months.
        values << birthdays->from << birthdays->to << birthdays->from << birthdays->to;
    }
    return {sql, values};
}

QString allStudentOrder(bool byBirthday, bool nameListed)
{
    // Needs dob, as extract works on a date and dateofbirth is text here. Month comes before day,
    // so 30 January sorts ahead of 2 February.
    if (byBirthday)
        return QStringLiteral("extract(month from y.dob), extract(day from y.dob), extract(year from y.dob)");
    // An empty string means no order terms, so the caller must not put "order by" in front of it
    // unchecked.
    return nameListed ? QStringLiteral("y.studentname") : QString();
}

} // namespace vx::studentreports
