/*
 * Builds one SQL statement that yields a student's whole bio-data sheet as uniform text rows. Each
 * section adds its selects, numbered by part, to one list and its bound values to another; at the
 * end the selects are joined with union all and sorted by part and row order. The two lists must
 * stay in step, as placeholders are matched by position alone. Headings are selects without a
 * table, so they appear even when their section has no rows.
 */
#include "studentreports/BioDataSheet.h"
#include "feereports/FeeReportSql.h"
#include "school/RowFragments.h"

namespace vx::studentreports {

namespace {

// Each part: (part, row order, SNo, Detail1 .. Detail4), all details text.
QString sheetHeading(int part, const char* text)
{
    // The text is put between quotes as it stands, so pass fixed words without an apostrophe. The
    // casts settle the types of the row order and the cells, which other parts may fill with bare
    // nulls.
    return QStringLiteral("select %1, 0::bigint, 1000, text '%2', null::text, null::text, null::text")
        .arg(part)
        .arg(QLatin1String(text));
}

QString sheetMoney(const QString& amount)
{
    // Gives two decimals: 1500 becomes 1500.00. A null stays null, and as || with null is null, it
    // empties the whole cell it is joined into.
    return QStringLiteral("cast(cast(%1 as numeric(15,2)) as text)").arg(amount);
}

} // namespace

BoundSql bioDataRows(qint64 studentNo, const school::SessionContext& ctx, const BioDataCaptions& captions,
                     const school::BookFeeFilter& filter)
{
    QVariantList v;
    QStringList parts;
    const int year = ctx.studyYearId;
    // Both fragments are written for the alias s, so a fee table must go by that name to use them.
    const QString live = school::liveRow(u"s");
    const QString net = school::netDue(u"s");

    parts << sheetHeading(1, "Personal Detail");
    // Unfolds one StudentDetail record into sixteen rows of two caption and value pairs, with p.n
    // keeping their order. Numbers are cast to text because a column of a values list has a single
    // type. A student who fails the activeRow test gets the heading only.
    parts << QStringLiteral(
        "select 2, p.n, 1, p.d1, p.d2, p.d3, p.d4 from StudentDetail as s cross join lateral (values "
        " (1, 'Student No:', cast(s.StudentNo as text), 'Student Name :', cast(s.StudentName as text)),"
        " (2, 'Admn No:', s.ApplicationNo, 'Reg No:', cast(s.RegNo as text)),"
        " (3, 'Door No:', s.Address1, 'Street:', s.Address2),"
        " (4, 'Area:', s.Address3, 'City:', s.City),"
        " (5, 'State:', s.State, 'Pincode:', s.Pincode),"
        " (6, 'Father Name:', s.FatherName, 'Occupation:', s.Occupation),"
        " (7, 'Mother Name:', s.MotherName, '', ''),"
        " (8, 'Contact No 1:', s.ContactNo1, 'Contact No 2:', s.ContactNo2),"
        " (9, 'Blood Group', s.BloodGroup, '', ''),"
        " (10, 'Height', s.Ht, 'Weight', s.wt),"
        " (11, 'Aadhar No', s.AadharNo, 'EMISNo', s.MSNo),"
        " (12, 'Class Join', s.ClassJoin, 'Date of Join', to_char(s.DateOfJoin, 'DD/MM/YYYY')),"
        " (13, 'Sex :', case when upper(s.Sex) = 'M' then 'MALE' else 'FEMALE' end, null, null),"
        " (14, 'Date Of Birth:', to_char(s.DateofBirth, 'DD/MM/YYYY'), 'GS No:', s.GSNo),"
        " (15, 'Caste:', s.Caste, 'Community:', s.Community),"
        " (16, 'Religion:', s.Religion, 'Nationality:', s.Nationality)"
        ") as p(n, d1, d2, d3, d4) where s.StudentNo = ? and ") + activeRow("s");
    v << studentNo;

    parts << sheetHeading(3, "Education Detail");
    // one row per level in use: Year of every placement, the others of the working year
    parts << QStringLiteral(
        "select 4, l.k * 100000 + coalesce(e.Studyyearid, 0), 2, l.caption, "
        "  cast((select StGroupDetName from StGroupDet where StGroupDetid = l.id) as text), null, null "
        "from StudentEduDet as e join StudentDetail as sd on sd.StudentNo = e.StudentNo "
        "cross join lateral (values (1, text 'Year:', e.Yearid), (2, 'Semester:', e.SemesterID), "
        "  (3, 'Department:', e.DepartmentID), (4, ?, e.ClassID), (5, ?, e.SectionID)) as l(k, caption, id) "
        "where e.StudentNo = ? and exists (select 1 from StGroup where StGroupId = l.k and Active = 'Y') "
        "  and (l.k = 1 or (e.Studyyearid = ? and (l.k = 2 or ") + activeRow("e") + QStringLiteral(")))");
    // The captions come first because their placeholders stand in the values list, ahead of the
    // where. Row order is the level times 100000 plus the study year: with study year 7 the class
    // gets 400007 and the section 500007. Study year ids must stay below 100000, or the levels
    // would mix.
    v << captions.className << captions.sectionName << studentNo << year;
    // Shares part 4 with the levels and sorts behind them, as 600000 lies above the section's
    // 500000 plus the year.
    parts << QStringLiteral(
        "select 4, 600000 + coalesce(e.Studyyearid, 0), 2, text 'Roll No:', cast(e.RollNo as text), null, null "
        "from StudentEduDet as e join StudentDetail as sd on sd.StudentNo = e.StudentNo "
        "where e.StudentNo = ? and e.Studyyearid = ? and ") + activeRow("e");
    v << studentNo << year;

    // school-fee dues of the year (live rows), their total, collections and pending
    const auto feeFilter = [&](const QString& column) { return feereports::feeFilterSql(column, filter, v); };
    parts << sheetHeading(5, "Fees Detail");
    // The join asks for a placement in the due's own study year, so a due without one is left out.
    parts << QStringLiteral(
                 "select 6, s.FeesRefno, 3, "
                 "  'Fees :' || (select FeesName from FeesMaster where FeesID = s.FeesID), "
                 "  'FeesTerm :' || (select FeesTermName from FeesTermMaster where FeesTermID = s.FeesTermID), "
                 "  'Amount :' || %1, null "
                 "from StudentFeesDetail as s join StudentEduDet as e on e.StudentNo = s.StudentNo "
                 "  and e.Studyyearid = s.Studyyearid "
                 "where s.StudentNo = ? and e.Studyyearid = ? and %2 and ")
                 .arg(sheetMoney(net), live);
    v << studentNo << year;
    // feeFilter adds its own values to v while it writes the condition. It therefore runs after
    // student and year are in, and its text closes the select, behind the trailing "and".
    parts.last() += feeFilter(QStringLiteral("s.FeesID"));
    // A sum without group by gives one row whatever it finds, so with no dues the total line still
    // stands, with an empty amount.
    parts << QStringLiteral(
                 "select 7, 0, 1000, text 'Fees Total Amount', null, %1, null "
                 "from StudentFeesDetail as s join StudentEduDet as e on e.StudentNo = s.StudentNo "
                 "  and e.Studyyearid = s.Studyyearid "
                 "where s.StudentNo = ? and e.Studyyearid = ? and %2 and ")
                 .arg(sheetMoney(QStringLiteral("sum(%1)").arg(net)), live);
    v << studentNo << year;
    parts.last() += feeFilter(QStringLiteral("s.FeesID"));

    parts << sheetHeading(8, "Fees Collection Detail");
    // the paid amount in the third cell and the receipt date in the fourth
    parts << QStringLiteral(
                 "select 9, row_number() over (order by s.TranDate, s.Tranno), 4, "
                 "  'Fees :' || (select FeesName from FeesMaster where FeesID = s.FeesID), "
                 "  'FeesTerm :' || (select FeesTermName from FeesTermMaster where FeesTermID = s.FeesTermID), "
                 "  'Paid Amount :' || %1, 'Receipt Date :' || to_char(s.TranDate, 'DD/MM/YYYY') "
                 "from StudentFeesCollection as s where s.StudentNo = ? and %2 and s.Studyyearid = ? and ")
                 .arg(sheetMoney(QStringLiteral("s.FeesAmount")), live);
    v << studentNo << year;
    parts.last() += feeFilter(QStringLiteral("s.FeesID"));
    parts << QStringLiteral(
                 "select 10, 0, 1000, text 'TOTAL FEES COLLECTION', null, %1, null "
                 "from StudentFeesCollection as s where s.StudentNo = ? and %2 and s.Studyyearid = ? and ")
                 .arg(sheetMoney(QStringLiteral("sum(s.FeesAmount)")), live);
    v << studentNo << year;
    parts.last() += feeFilter(QStringLiteral("s.FeesID"));

    parts << sheetHeading(11, "Fees Pending Detail");
    // Dues enter as plus and receipts as minus, so one sum per fee and term is the balance: a net
    // due of 5000 with receipts of 2000 and 1000 leaves 2000.
    const QString pendingSource = QStringLiteral(
        "select %1 as amount, s.FeesID, s.FeesTermID from StudentFeesDetail as s "
        "where s.StudentNo = ? and s.Studyyearid = ? and %2 and %3 "
        "union all select -s.FeesAmount, s.FeesID, s.FeesTermID from StudentFeesCollection as s "
        "where s.StudentNo = ? and %2 and s.Studyyearid = ? and %4");
    // Each call adds the values for one copy of the source: student, year and filter for the dues,
    // then the same for the receipts. Call it once for each place the source is embedded, in the
    // order of the text.
    const auto pending = [&] {
        QVariantList own{studentNo, year};
        const QString f1 = feereports::feeFilterSql(QStringLiteral("s.FeesID"), filter, own);
        own << studentNo << year;
        const QString f2 = feereports::feeFilterSql(QStringLiteral("s.FeesID"), filter, own);
        v += own;
        return pendingSource.arg(net, live, f1, f2);
    };
    // The having clause drops settled pairs: 5000 less 5000 is 0, so no row is written.
    parts << QStringLiteral(
                 "select 12, row_number() over (order by s.FeesTermID, s.FeesID), 5, "
                 "  'Fees :' || (select FeesName from FeesMaster where FeesID = s.FeesID), "
                 "  'FeesTerm :' || (select FeesTermName from FeesTermMaster where FeesTermID = s.FeesTermID), "
                 "  'Balance Amount :' || %1, null "
                 "from (%2) as s group by s.FeesID, s.FeesTermID having sum(s.amount) > 0")
                 .arg(sheetMoney(QStringLiteral("sum(s.amount)")), pending());
    // Without group by the sum runs over all fees and terms. The having clause removes this line
    // when nothing is pending, and also when nothing was found, since a null sum is not above 0.
    parts << QStringLiteral("select 13, 0, 1000, text 'Fees Total Pending', null, %1, null "
                            "from (%2) as s having sum(s.amount) > 0")
                 .arg(sheetMoney(QStringLiteral("sum(s.amount)")), pending());

    parts << sheetHeading(14, "Bus Detail");
    // Only student and year are tested, so a cancelled enrolment is still listed; the cancel date
    // counts for the fares below.
    parts << QStringLiteral(
        "select 15, row_number() over (order by a.DateofJoin, a.Busid), 6, text 'Bus', "
        "  cast((select BusName from BusMaster where Busid = a.Busid) as text), 'Bus Stop', "
        "  cast((select AreaName from AreaMaster where Areaid = a.Areaid) as text) "
        "from BusComer as a where a.StudentNo = ? and a.Studyyearid = ?");
    v << studentNo << year;
    // each period once (of two enrolments covering it the latest join), half for a single
    // trip, the halves summed and rounded once
    parts << (QStringLiteral(
        "select 16, 0, 6, 'Fees : ' || %1, 'Fees Paid  : ' || %2, text 'Fees Balance : ', %3 "
        "from (select coalesce(sum(o.fare), 0) as fees from ("
        "    select distinct on (b.BusFeesid) case when upper(coalesce(c.SingleTrip, '')) = 'Y' "
        "      then b.FeesAmount / 2 else b.FeesAmount end as fare "
        "    from BusComer as c join BusFeesPeriod as b on b.Busid = c.Busid and b.Areaid = c.Areaid "
        "      and b.Studyyearid = c.Studyyearid "
        "    join StudentEduDet as e on e.StudentNo = c.StudentNo and e.Studyyearid = c.Studyyearid "
        "      and ") + activeRow("e") + QStringLiteral(" "
        "    where c.StudentNo = ? and c.Studyyearid = ? and %4 "
        "      and cast(c.DateofJoin as date) <= cast(b.EntryDate as date) "
        "      and (c.CancelDate is null or cast(c.CancelDate as date) > cast(b.EntryDate as date)) "
        "    order by b.BusFeesid, c.DateofJoin desc) as o) as f "
        "cross join (select coalesce(sum(p.FeesAmount), 0) as paid from BusFeesCollection as p "
        "    where p.StudentNo = ? and %5 and p.BusFeesid in (select b.BusFeesid from BusComer as c "
        "      join BusFeesPeriod as b on b.Busid = c.Busid and b.Areaid = c.Areaid and b.Studyyearid = c.Studyyearid "
        "      where c.StudentNo = ? and c.Studyyearid = ? and %4)) as q"))
        .arg(sheetMoney(QStringLiteral("round(f.fees, 2)")), sheetMoney(QStringLiteral("q.paid")),
             sheetMoney(QStringLiteral("round(f.fees, 2) - q.paid")), school::liveRow(u"c"), school::liveRow(u"p"));
    // Two values serve the fares, one the collections, and two the periods whose collections
    // count. A fare applies when the period's entry date is on or after the join and before the
    // cancellation: joined 10 June and cancelled 1 October, periods dated 1 July and 1 September
    // count, one dated 1 October does not. A single trip in a period of 900 adds 450. Both sums
    // fall back to 0, so the line appears without any enrolment.
    v << studentNo << year << studentNo << studentNo << year;

    parts << sheetHeading(17, "ABSENT Detail");
    // No study year is tested here, unlike in the fee parts, so the list is not limited to the
    // working year.
    parts << QStringLiteral(
        "select 18, row_number() over (order by d.DayDate), 7, to_char(d.DayDate, 'DD/MM/YYYY'), null, null, null "
        "from Absent as a join DateMaster as d on d.DateMasterid = a.DayMasterid where a.StudentNo = ?");
    v << studentNo;

    // each exam: a heading with its name, then its subjects in subject order with the marks
    parts << QStringLiteral(
        "select 19, x.Examid * 1000000 + x.SubRefid, case when x.SubRefid = 0 then 1000 else 7 end, "
        "  x.name, x.mark, null, null from ("
        "  select distinct em.Examid, 0 as SubRefid, cast(em.ExamName as text) as name, null::text as mark "
        "  from ExamMarkEntry as eme join ExamSubjectDet as esd on esd.ExamSubID = eme.ExamSubid "
        "  join ExamMaster as em on em.Examid = esd.ExamId "
        "  join StudentDetail as sd on sd.StudentNo = eme.StudentNo and ") + activeRow("sd") + QStringLiteral(" "
        "  where eme.StudentNo = ? "
        "  union all "
        "  select em.Examid, sm.SubRefID, cast(sm.subjectName as text), cast(eme.Mark as text) "
        "  from ExamMarkEntry as eme join ExamSubjectDet as esd on esd.ExamSubID = eme.ExamSubid "
        "  join subjectMaster as sm on sm.SubRefID = esd.SubRefid join ExamMaster as em on em.Examid = esd.ExamId "
        "  join StudentDetail as sd on sd.StudentNo = eme.StudentNo and ") + activeRow("sd") + QStringLiteral(" "
        "  where eme.StudentNo = ?) as x");
    // One value for each half of the union. Row order is the exam times 1000000 plus the subject:
    // exam 3 has its heading at 3000000 and subject 12 at 3000012, so the heading leads its marks
    // as long as subject ids lie between 1 and 999999. The distinct is needed because the joins
    // give a row per mark, and the heading must come once.
    v << studentNo << studentNo;

    // A union all promises no order, so the outer query sorts by part and ord, which are not
    // passed on. The quotes keep the capitals of the column names, which PostgreSQL would
    // otherwise fold to lower case.
    const QString sql = QStringLiteral("select y.sno as \"SNo\", y.d1 as \"Detail1\", y.d2 as \"Detail2\", "
                                       "y.d3 as \"Detail3\", y.d4 as \"Detail4\" from (\n")
                        + parts.join(QStringLiteral("\nunion all\n"))
                        + QStringLiteral("\n) as y(part, ord, sno, d1, d2, d3, d4) order by y.part, y.ord");
    return {sql, v};
}

} // namespace vx::studentreports
