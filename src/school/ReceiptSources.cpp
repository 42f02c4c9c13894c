/*
 * Describes the receipt kinds as rows of one constant table and answers questions about a kind
 * from its row. The SQL fragments, procedure argument lists and due tests at the top are built
 * first, because the rows point at them. Look-ups then go through receiptSources(), which reads a
 * replaceable pointer, so a ReceiptSourcesInUse object changes the answers of the whole file while
 * it lives. The functions at the end turn a row into pieces of SQL or procedure arguments; they
 * run no statement themselves. The fragments rely on fixed aliases: r for the receipt row in
 * reports and print, sfc and g in the collected-fees report, l and p in the due tests.
 */
#include "school/ReceiptSources.h"

#include "core/Globals.h"
#include "db/HostelStudents.h"
#include "school/CancelLists.h"
#include "school/FeeIdList.h"
#include "school/RowFragments.h"

namespace vx::school {

namespace {

using V = LineValue;

// What every collection writer of a due takes after its own columns.
const QList<WriterArg> kPayArgs{{"PayAcctid", V::PayAccount}, {"paymode", V::PayMode}, {"ChequeNo", V::ChequeNo},
                                {"ChqDate", V::ChequeDate}};
// StudyYearid takes the year of the line's due and AccStudyYearid the working year of the session
// context. They differ when a due of another year is paid, so they must not be swapped.
const QList<WriterArg> kAmountArgs{{"FeesAmount", V::Amount},    {"FineAmount", V::Fine},
                                   {"Discount", V::Discount},    {"FeesBillsid", V::BookId},
                                   {"StudyYearid", V::LineYear}, {"AccStudyYearid", V::WorkYear},
                                   {"Userid", V::UserId}};

// Joined at start-up from kPayArgs and kAmountArgs, which must stay defined above: objects of one
// file are initialised in the order they are defined, and a list joined earlier would miss their
// entries.
const QList<WriterArg> kArrearArgs = QList<WriterArg>{{"StudentNo", V::StudentNo}, {"TranRefno", V::Reference},
                                                      {"Feesname", V::Fees},       {"FeesTermName", V::Term},
                                                      {"FeesRefno", V::DueKey},    {"Tranno", V::Number},
                                                      {"Trandate", V::Date},       {"Narration", V::Narration}}
    + kPayArgs + kAmountArgs;

// The arrear list with two more arguments: the line's separate fees narration, and RecpType, which
// is the fixed text F whatever the line holds.
const QList<WriterArg> kSchoolFeeArgs = QList<WriterArg>{{"StudentNo", V::StudentNo}, {"TranRefno", V::Reference},
                                                         {"Feesname", V::Fees},       {"FeesTermName", V::Term},
                                                         {"FeesRefno", V::DueKey},    {"Tranno", V::Number},
                                                         {"Trandate", V::Date},       {"Narration", V::Narration},
                                                         {"FeesNarration", V::FeesNarration},
                                                         {"RecpType", V::Text, "F"}}
    + kPayArgs + kAmountArgs;

// A period's collection: bus, hostel and activity name their own key, number and date.
QList<WriterArg> periodArgs(const char* key, const char* number, const char* date)
{
    // The due's key, the number and the date go out under the caller's names, and the rest is
    // shared. For the bus kind that gives BusFeesid, BusTranno and BusTrandate, filled from
    // dueKey, number and date.
    return QList<WriterArg>{{"StudentNo", V::StudentNo}, {"TranRefno", V::Reference}, {key, V::DueKey},
                            {number, V::Number},         {date, V::Date},             {"Narration", V::Narration}}
        + kPayArgs + kAmountArgs;
}

// An advance settles no due, so there is no due key, book, fine or discount here. StudyYearid
// therefore takes the working year, where the lists ending in kAmountArgs give it the line's year.
const QList<WriterArg> kAdvanceArgs = QList<WriterArg>{{"StudentNo", V::StudentNo}, {"TranRefno", V::Reference},
                                                       {"Tranno", V::Number},       {"Trandate", V::Date},
                                                       {"FeesAmount", V::Amount},   {"Narration", V::Narration},
                                                       {"StudyYearid", V::WorkYear}, {"Userid", V::UserId}}
    + kPayArgs;

// This list names its own amounts instead of adding kAmountArgs, as it sends no fine or discount
// and gives both year arguments the working year. Narration is a fixed-text entry, so the line's
// own narration is not sent for this kind; the payer's description goes in OtherFeesDet.
const QList<WriterArg> kOtherFeeArgs =
    QList<WriterArg>{{"StudentNo", V::StudentNo},   {"TranRefno", V::Reference},  {"OtherFeesid", V::FeesId},
                     {"OtherFeesDet", V::Payer},    {"FeesBillsid", V::BookId},   {"Acctid", V::Account},
                     {"Tranno", V::Number},         {"Trandate", V::Date},        {"FeesAmount", V::Amount},
                     {"Narration", V::Text},        {"StudyYearid", V::WorkYear}, {"AccStudyYearid", V::WorkYear},
                     {"Userid", V::UserId}}
    + kPayArgs;

// Left joins, so a receipt whose head or term is no longer in its master table still appears in
// the report, with a null name.
const char* const kFeeHeadJoins = " left join FeesMaster fm on fm.FeesID = r.FeesID"
                                  " left join FeesTermMaster ft on ft.FeesTermID = r.FeesTermID";
// The head and term are read from the alias a, the arrear row, and not from the receipt r. A
// report using this fragment must have joined that row as a before it.
const char* const kArrearHeadJoins = " left join FeesMaster fm on fm.FeesID = a.FeesID"
                                     " left join FeesTermMaster ft on ft.FeesTermID = a.FeesTermID";
// period names through joins on one row per period (a SubPlan per row would keep the reports
// from running in parallel)
const char* const kBusPeriodName = "bp.BusFeesName";
// BusFeesPeriod can hold one BusFeesid in several rows, for different buses, areas or years.
// Grouping leaves one row per id; joined directly, a receipt of 500 on a period with three rows
// would be listed three times and add 1500 to a total. min() settles which name is shown when they
// differ.
const char* const kBusPeriodJoins = " left join (select BusFeesid, min(BusFeesName) as BusFeesName from BusFeesPeriod "
                                    "group by BusFeesid) bp on bp.BusFeesid = r.BusFeesid";
const char* const kHostelPeriodName = "hp.HostelFeesName";
// Grouped for the same reason as the bus periods: a HostelFeesid may stand in several rows, and
// the join must not multiply the receipts.
const char* const kHostelPeriodJoins =
    " left join (select HostelFeesid, min(HostelFeesName) as HostelFeesName from HostelFeesPeriod "
    "group by HostelFeesid) hp on hp.HostelFeesid = r.HostelFeesid";
const char* const kActivityName = "ap.ActivityName";
const char* const kActivityPeriodName = "ap.PeriodName";
// Gives the activity's name and the period's name in one joined row, read through the two name
// constants above. The inner left join keeps a period whose activity row is gone; the activity's
// name is then null and the period's name still shows.
const char* const kActivityPeriodJoins =
    " left join (select p.ActivityFeesPeriodid, min(f.ActivityFeesName) as ActivityName, "
    "min(p.ActivityFeesName) as PeriodName from ActivityFeesPeriod p "
    "left join ActivityFees f on f.ActivityFeesid = p.ActivityFeesid group by p.ActivityFeesPeriodid) ap "
    "on ap.ActivityFeesPeriodid = r.ActivityFeesPeriodID";
// The head's name comes first; the description stored on the receipt stands in when no master row
// is found.
const char* const kOtherFeeName = "coalesce(om.OtherFeesName, r.OtherFeesDet)";
const char* const kOtherFeeJoins = " left join OtherFeesMaster om on om.OtherFeesID = r.OtherFeesid";

// The tests that a line's due is there, over the line l and the student p.sno: the fee or
// arrear row of the student and the line's year, not cancelled, of the head and term the line's
// names give (as the insert procedures look them up); a period of the line's year on a bus and
// area, room or activity the student is enrolled in that year; an existing other-fee head.
QString feeRowTest(const char* table)
{
    // The names are compared as citext, so case does not matter, and when two masters share a name
    // the highest id wins. A name that matches nothing gives a null id, the comparison is then not
    // true, and the due counts as missing. Checking the names as well as FeesRefno stops a line
    // that carries the right key under another head or term.
    return QStringLiteral("exists (select 1 from %1 as d "
                          "where d.FeesRefno = l.refno and d.StudentNo = p.sno and d.Studyyearid = l.yr and %2 "
                          "and d.FeesID = (select FeesID from FeesMaster where FeesName = cast(l.fees as citext) "
                          "                order by FeesID desc limit 1) "
                          "and d.FeesTermID = (select FeesTermID from FeesTermMaster where FeesTermName = cast(l.term as citext) "
                          "                    order by FeesTermID desc limit 1))")
        .arg(QLatin1String(table), liveRow("d"));
}

// Kept as a named object because the kSources row stores the pointer from constData(). It must
// live as long as that table and be defined before it; a temporary in its place would leave the
// row with a dangling pointer.
const QByteArray kSchoolFeeDue = feeRowTest("StudentFeesDetail").toLatin1();
const QByteArray kArrearDue = feeRowTest("FeesArrearDetail").toLatin1();
// The period gives the bus, area and year, and BusComer must have the student on exactly these. If
// period 12 is for bus 3 and area 7, a student enrolled on bus 3 and area 8 does not pass, even in
// the same year.
const char* const kBusDue = "exists (select 1 from BusFeesPeriod as b join BusComer as c on c.Busid = b.Busid "
                            "and c.Areaid = b.Areaid and c.Studyyearid = b.Studyyearid "
                            "where b.BusFeesid = l.refno and b.Studyyearid = l.yr and c.StudentNo = p.sno)";
// As for the bus, with the room in place of bus and area. The student of a HostelComers row comes
// from a shared SQL expression over the alias c and not from a plain column, so the alias in the
// join and the one passed to the helper must stay the same.
const QByteArray kHostelDue =
    QStringLiteral("exists (select 1 from HostelFeesPeriod as b join HostelComers as c on c.Roomid = b.Roomid "
                   "and c.Studyyearid = b.Studyyearid "
                   "where b.HostelFeesid = l.refno and b.Studyyearid = l.yr and %1 = p.sno)")
        .arg(hostelComerStudentNoSql(QStringLiteral("c")))
        .toLatin1();
// The line's refno is the key of the period, while enrolment in ActivityFeesDetail is by activity.
// The period row leads from one to the other, and the join on the year keeps an enrolment of
// another year from passing.
const char* const kActivityDue = "exists (select 1 from ActivityFeesPeriod as b join ActivityFeesDetail as c "
                                 "on c.ActivityFeesid = b.ActivityFeesid and c.Studyyearid = b.Studyyearid "
                                 "where b.ActivityFeesPeriodid = l.refno and b.Studyyearid = l.yr and c.StudentNo = p.sno)";
// Neither the student nor the year is tested, so a payer who is no student can pass. Here refno is
// the id of the head itself and not of a row owed by someone.
const char* const kOtherFeeDue = "exists (select 1 from OtherFeesMaster where OtherFeesID = l.refno)";

// the printed captions: heads and terms by key, a period's name from its first row
const char* const kPrintFeeJoins = " left join FeesMaster as m on m.FeesID = r.FeesID"
                                   " left join FeesTermMaster as t on t.FeesTermID = r.FeesTermID";
// The collection row holds just the arrear's key, so the head and term are fetched from the arrear
// row first. The limit keeps one printed line per receipt row, and the left join on true keeps the
// line when the arrear row is missing.
const char* const kPrintArrearJoins =
    " left join lateral (select FeesID, FeesTermID from FeesArrearDetail where FeesRefno = r.FeesRefno limit 1) as d on true"
    " left join FeesMaster as m on m.FeesID = d.FeesID left join FeesTermMaster as t on t.FeesTermID = d.FeesTermID";
// The limit keeps a period stored for several buses from printing the line more than once. There
// is no ordering, so the name may come from any of the period's rows.
const char* const kPrintBusJoins =
    " left join lateral (select BusFeesName from BusFeesPeriod where BusFeesid = r.BusFeesid limit 1) as p on true";
// Same shape as the bus join: one name per receipt row, and a receipt whose period is gone still
// prints, without the name.
const char* const kPrintHostelJoins =
    " left join lateral (select HostelFeesName from HostelFeesPeriod where HostelFeesid = r.HostelFeesid limit 1) as p on true";
// Both tables call their name column ActivityFeesName, so they are renamed to period and activity.
// The Activity row of kSources prints them as p.activity and p.period, and the two places must
// change together.
const char* const kPrintActivityJoins =
    " left join lateral (select ap.ActivityFeesName as period, a.ActivityFeesName as activity "
    "from ActivityFeesPeriod as ap left join ActivityFees as a on a.ActivityFeesid = ap.ActivityFeesid "
    "where ap.ActivityFeesPeriodid = r.ActivityFeesPeriodID limit 1) as p on true";

// the collected-fees report's names over the grouped g
const char* const kCollectedFeeName = "(select FeesName from FeesMaster where FeesID = g.fid)";
const char* const kCollectedShortFeeName = "(select ShortName from FeesMaster where FeesID = g.fid)";
const char* const kCollectedTermName = "(select FeesTermName from FeesTermMaster where FeesTermID = g.tid)";
// Without the coalesce a null discount would make the whole difference null and drop the receipt
// from the sum. 500 with no discount counts as 500, and 500 with a discount of 50 as 450.
const char* const kNetAmount = "sfc.FeesAmount - coalesce(sfc.Discount, 0)";

// A certificate carries two fees in one row, and either may be null. 200 and null give 200, where
// a plain sum would give null.
const char* const kCertificateAmount = "coalesce(r.TCFee, 0) + coalesce(r.OtherFee, 0)";

// Fields a row does not name keep the defaults of their struct, and the named ones must follow its
// declaration order. Row order matters too: the look-ups that return a list give kinds in this
// order, and those that return one row take the first match. A new kind needs exactly one row
// here, because receiptSource() has no answer for a kind without one. Print type, line code and
// book letter are separate codes: AF is the line code of Activity but the print type of
// Application.
const QList<ReceiptSource> kSources{
    {.kind = ReceiptKind::SchoolFee, .name = "SchoolFee", .table = "StudentFeesCollection", .number = "Tranno",
     .textNumber = true, .date = "TranDate", .amount = "FeesAmount", .student = "StudentNo", .cancel = "Cancel",
     .writer = "sp_InsertStudentFeesCollection", .bookLetter = 'S', .printType = "SF", .registerType = "SF",
     .registerRank = 3, .lineCode = "SF", .lineRank = 1, .dueTest = kSchoolFeeDue.constData(), .renumbered = true,
     .dayList = true, .heads = HeadFilter::SchoolFee, .feeNarrationLength = 50, .lineWriter = LineWriter::Procedure,
     .writerArgs = kSchoolFeeArgs,
     .print = {.document = "SF", .lines = {{"m.FeesName", "t.FeesTermName"}}, .joins = kPrintFeeJoins,
               .fine = "r.FineAmount", .discount = "r.Discount"},
     .cancelList = {.caption = "Student Fees Collection", .place = 0},
     .report = {"r.FeesBillsid", "r.FineAmount", "r.Discount", "fm.FeesName", "ft.FeesTermName", "sd.StudentName",
                "sd.StudentNo", "r.FeesID", "r.FeesTermID", kFeeHeadJoins},
     .collected = {.code = "SF", .amount = kNetAmount, .feeId = "sfc.FeesID", .termId = "sfc.FeesTermID",
                   .feeName = kCollectedFeeName, .termName = kCollectedTermName,
                   .shortFeeName = kCollectedShortFeeName, .positiveOnly = true},
     .pending = {"SF", "SCHOOL FEES"},
     .abstract = {.place = 2, .code = "SF", .head = "STUDENT FEES COLLECTION",
                  .feesName = "coalesce(ft.FeesTermName, '') || ' - ' || coalesce(fm.FeesName, '')", .nameJoins = true},
     .lines = {.sno = "1", .place = 2, .detail = "STUDENT FEES", .kindCaption = "Student Fee", .kindPlace = 2,
               .books = true, .termsAndFees = true, .levels = true, .students = true, .inTB = InTB::FeeHead,
               .quick = true}},
    {.kind = ReceiptKind::Arrear, .name = "Arrear", .table = "FeesArrearCollection", .number = "Tranno",
     .textNumber = true, .date = "TranDate", .amount = "FeesAmount", .student = "StudentNo", .cancel = "Cancel",
     .writer = "sp_InsertFeesArrearCollection", .bookLetter = 'S', .printType = "SF", .registerType = "SF",
     .registerRank = 3, .lineCode = "FA", .lineRank = 0, .dueTest = kArrearDue.constData(), .renumbered = true,
     .dayList = true, .lineWriter = LineWriter::Procedure, .writerArgs = kArrearArgs,
     .print = {.document = "SF", .lines = {{"m.FeesName", "t.FeesTermName"}}, .joins = kPrintArrearJoins,
               .fine = "r.FineAmount", .discount = "r.Discount"},
     .cancelList = {.caption = "Student Fees Collection", .place = 0, .dates = CancelDates::FromOnly},
     .report = {"r.FeesBillsid", "r.FineAmount", "r.Discount", "fm.FeesName", "ft.FeesTermName", "sd.StudentName",
                "sd.StudentNo", "a.FeesID", "a.FeesTermID", kArrearHeadJoins},
     .collected = {.code = "FA", .amount = kNetAmount,
                   .joins = " join FeesArrearDetail as fad on sfc.FeesRefno = fad.FeesRefno", .feeId = "fad.FeesID",
                   .termId = "fad.FeesTermID", .feeName = kCollectedFeeName, .termName = kCollectedTermName,
                   .shortFeeName = kCollectedShortFeeName, .positiveOnly = true},
     .pending = {"FA", "OLD FEES ARREAR"},
     .abstract = {.place = 7, .code = "FA", .head = "FEES ARREAR COLLECTION", .feesName = "'FEES - ARREAR'"},
     .lines = {.sno = "1", .place = 4, .detail = "STUDENT FEES ARREAR", .kindCaption = "Fees Arrear", .kindPlace = 3,
               .placement = Placement::Arrear, .inTB = InTB::ArrearHead, .quick = true, .quickHead = "FEES ARREAR"}},
    {.kind = ReceiptKind::Bus, .name = "Bus", .table = "BusFeesCollection", .number = "BusTranno",
     .textNumber = false, .date = "BusTrandate", .amount = "FeesAmount", .student = "StudentNo", .cancel = "Cancel",
     .writer = "sp_InsertBusFeesCollection", .bookLetter = 'B', .bookFeeId = 101, .printType = "BF",
     .registerType = "SF", .registerRank = 3, .lineCode = "BF", .lineRank = 2, .dueTest = kBusDue,
     .renumbered = true, .dayList = true, .allow = BookAllow::Bus, .lineWriter = LineWriter::Procedure,
     .writerArgs = periodArgs("BusFeesid", "BusTranno", "BusTrandate"),
     .print = {.document = "SF", .lines = {{"'BUS FEES'", "p.BusFeesName"}}, .joins = kPrintBusJoins,
               .fine = "r.FineAmount", .discount = "r.Discount", .lineKey = "r.BusFeesid",
               .concessions = "BusFeesConcession"},
     .cancelList = {.caption = "Bus Fees Collection", .place = 1, .numberCaption = "TranNo"},
     .report = {"r.FeesBillsid", "r.FineAmount", "r.Discount", kBusPeriodName, kBusPeriodName, "sd.StudentName",
                "sd.StudentNo", nullptr, nullptr, kBusPeriodJoins},
     .collected = {.code = "BF", .amount = kNetAmount, .feeId = "sfc.BusFeesid", .feeName = "'BUS FEE'",
                   .termName = "(select BusFeesName from BusFeesPeriod where BusFeesid = g.fid "
                               "order by Studyyearid, Busid, Areaid limit 1)"},
     .pending = {"BF", "BUS FEES"},
     .abstract = {.place = 3, .code = "BF", .head = "BUS FEES COLLECTION", .nameJoins = true},
     .lines = {.sno = "2", .place = 5, .detail = "BUS FEES", .kindCaption = "Bus Fee", .kindPlace = 5,
               .books = true, .levels = true, .students = true, .inTB = InTB::BusAccount, .quick = true,
               .quickHead = "BUS FEES"}},
    {.kind = ReceiptKind::Hostel, .name = "Hostel", .table = "HostelFeesCollection", .number = "HostelTranno",
     .textNumber = false, .date = "HostelTrandate", .amount = "FeesAmount", .student = "StudentNo",
     .cancel = "Cancel", .writer = "sp_InsertHostelFeesCollection", .bookLetter = 'H', .bookFeeId = 102,
     .printType = "HF", .registerType = "SF", .registerRank = 3, .lineCode = "HF", .lineRank = 3,
     .dueTest = kHostelDue.constData(), .renumbered = true, .dayList = true, .allow = BookAllow::Hostel,
     .lineWriter = LineWriter::Procedure, .writerArgs = periodArgs("HostelFeesid", "HostelTranno", "HostelTrandate"),
     .print = {.document = "SF", .lines = {{"'HOSTEL FEES'", "p.HostelFeesName"}}, .joins = kPrintHostelJoins,
               .fine = "r.FineAmount", .discount = "r.Discount"},
     .cancelList = {.caption = "Hostel Fees Collection", .place = 2, .numberCaption = "TranNo"},
     .report = {"r.FeesBillsid", "r.FineAmount", "r.Discount", kHostelPeriodName, kHostelPeriodName, "sd.StudentName",
                "sd.StudentNo", nullptr, nullptr, kHostelPeriodJoins},
     .collected = {.code = "HF", .amount = kNetAmount, .feeId = "sfc.HostelFeesid", .feeName = "'Hostel Fees'",
                   .termName = "(select HostelFeesName from HostelFeesPeriod where HostelFeesid = g.fid "
                               "order by Studyyearid, Roomid limit 1)"},
     .pending = {"AF", "HOSTEL FEE"},
     .abstract = {.place = 4, .code = "HF", .head = "HOSTEL FEES COLLECTION", .summaryHead = "Hostel FEES COLLECTION",
                  .nameJoins = true},
     .lines = {.sno = "3", .place = 6, .detail = "HOSTEL FEES", .kindCaption = "Hostel Fee", .kindPlace = 6,
               .books = true, .levels = true, .students = true, .quick = true, .quickHead = "HOSTEL FEES"}},
    {.kind = ReceiptKind::Activity, .name = "Activity", .table = "ActivityFeesCollection",
     .number = "ActivityTranno", .textNumber = false, .date = "ActivityTrandate", .amount = "FeesAmount",
     .student = "StudentNo", .cancel = "Cancel", .writer = "sp_InsertActivityFeesCollection", .bookLetter = 'A',
     .bookFeeId = 103, .printType = "SF", .registerType = "SF", .registerRank = 3, .lineCode = "AF", .lineRank = 4,
     .dueTest = kActivityDue, .renumbered = true, .dayList = true, .allow = BookAllow::Activity,
     .lineWriter = LineWriter::Procedure,
     .writerArgs = periodArgs("ActivityFeesPeriodID", "ActivityTranno", "ActivityTrandate"),
     .print = {.document = "SF", .lines = {{"p.activity", "p.period"}}, .joins = kPrintActivityJoins,
               .fine = "r.FineAmount", .discount = "r.Discount"},
     .cancelList = {.caption = "Activity Fees Collection", .place = 7, .numberCaption = "TranNo",
                    .dates = CancelDates::FromNarrowedByTick},
     .report = {"r.FeesBillsid", "r.FineAmount", "r.Discount", kActivityName, kActivityPeriodName, "sd.StudentName",
                "sd.StudentNo", nullptr, nullptr, kActivityPeriodJoins},
     .collected = {.code = "AF", .amount = kNetAmount, .feeId = "sfc.ActivityFeesPeriodID",
                   .feeName = "'Activity Fees'",
                   .termName = "(select ActivityFeesName from ActivityFeesPeriod where ActivityFeesPeriodid = g.fid "
                               "order by Studyyearid limit 1)"},
     .pending = {"OF", "ACTIVITY FEE"},
     .abstract = {.place = 5, .code = "AF", .head = "ACTIVITY FEES COLLECTION", .nameJoins = true},
     .lines = {.sno = "4", .place = 7, .detail = "ACTIVITY FEES", .kindCaption = "Activity Fee", .kindPlace = 7,
               .books = true, .levels = true, .students = true, .inTB = InTB::ActivityAccount, .quick = true,
               .quickHead = "ACTIVITY FEES"}},
    {.kind = ReceiptKind::OtherFee, .name = "OtherFee", .table = "OtherFeesCollection", .number = "Tranno",
     .textNumber = false, .date = "Trandate", .amount = "FeesAmount", .student = "StudentNo", .cancel = "Cancel",
     .writer = "sp_InsertOtherFeesCollection", .bookLetter = 'O', .printType = "OF", .registerType = "OF",
     .registerRank = 2, .lineCode = "OF", .lineRank = 5, .dueTest = kOtherFeeDue, .renumbered = true,
     .payerDetail = "OtherFeesDet", .heads = HeadFilter::OtherFee, .payerCaption = "Other Detail",
     .payerLength = 50, .lineWriter = LineWriter::Procedure, .writerArgs = kOtherFeeArgs,
     .print = {.document = "OF", .lines = {{"m.OtherFeesName"}},
               .joins = " left join OtherFeesMaster as m on m.OtherFeesID = r.OtherFeesid",
               .detail = "r.OtherFeesDet", .payment = false},
     .cancelList = {.caption = "Others Fees Collection", .place = 3, .numberCaption = "TranNo"},
     .report = {"r.FeesBillsid", nullptr, nullptr, kOtherFeeName, kOtherFeeName,
                "coalesce(sd.StudentName, r.OtherFeesDet)", "sd.StudentNo", nullptr, nullptr, kOtherFeeJoins},
     .collected = {.code = "OF", .amount = "sfc.FeesAmount", .feeId = "sfc.OtherFeesid", .feeName = "'OTHER FEES'",
                   .termName = "(select OtherFeesName from OtherFeesMaster where OtherFeesID = g.fid)",
                   .shortFeeName = "'O.FEE'",
                   .shortTermName = "(select ShortName from OtherFeesMaster where OtherFeesID = g.fid)"},
     .abstract = {.place = 6, .code = "OF", .head = "OTHER FEES COLLECTION", .feesName = kOtherFeeName,
                  .nameJoins = true, .detailPayer = "coalesce(sd.StudentName, r.OtherFeesDet)"},
     .lines = {.sno = "4", .place = 8, .detail = "OTHER FEES", .kindCaption = "Other Fee", .kindPlace = 4,
               .placement = Placement::Outer, .inTB = InTB::OtherHead, .quick = true}},
    {.kind = ReceiptKind::Advance, .name = "Advance", .table = "AdvanceFeesDetail", .number = "Tranno",
     .textNumber = false, .date = "Trandate", .amount = "FeesAmount", .student = "StudentNo", .cancel = "Cancel",
     .writer = "sp_InsertAdvanceFeesDetail", .printType = "AR", .registerType = "AR", .registerRank = 4,
     .lineRank = 6, .lineWriter = LineWriter::Procedure, .writerArgs = kAdvanceArgs,
     .print = {.document = "AR", .lines = {{"'ADVANCE FEES'"}}, .lineKey = "r.AdvFeesid"},
     .cancelList = {.caption = "Advance Fees Collection", .place = 9},
     .report = {nullptr, nullptr, nullptr, nullptr, nullptr, "sd.StudentName", "sd.StudentNo"},
     .lines = {.sno = "2", .place = 3, .detail = "FEES ADVANCE", .kindCaption = "Advance Fee", .kindPlace = 9,
               .noBook = "FEES ADVANCE", .levels = true, .students = true}},
    {.kind = ReceiptKind::Application, .name = "Application", .table = "StudentApplication", .number = "RecpNo",
     .textNumber = false, .date = "DateOfJoin", .amount = "ApplicationFee", .student = "StudentName",
     .cancel = "Cancel", .writer = "sp_InsertStudentApplication", .bookLetter = 'P', .bookFeeId = 104,
     .printType = "AF", .registerType = "AF", .registerRank = 0, .lineRank = 7, .renumbered = true,
     .allow = BookAllow::Application,
     .cancelList = {.caption = "Application Entry", .place = 5, .statement = applicationCancelList},
     .report = {"r.FeesBillsid", nullptr, nullptr, nullptr, nullptr, "r.StudentName", "r.ApplicationNo"},
     .abstract = {.place = 1, .code = "AP", .head = "APPLICATION FEES COLLECTION", .feesName = "'Application'",
                  .payer = "r.StudentName", .ownPlacement = true},
     .lines = {.sno = "0.5", .place = 1, .detail = "APPLICATION FEE", .kindCaption = "Application Fee",
               .kindPlace = 1, .nameCaption = "APPLICATION", .placement = Placement::Own, .books = true,
               .levels = true, .inTB = InTB::ApplicationAccount, .quick = true, .quickHead = "APPLICATION FEES"}},
    {.kind = ReceiptKind::Certificate, .name = "Certificate", .table = "StudentRelieve", .number = "RecpNo",
     .textNumber = false, .date = "DOR", .amount = "TCFee", .student = "StudentNo", .cancel = "Relieved",
     .writer = "insert into StudentRelieve", .bookLetter = 'S', .bookFeeId = 105, .printType = "TC",
     .registerType = "TC", .registerRank = 1, .lineRank = 8, .cancelRule = CancelRule::ProcedureAndRelieve,
     .cancelTables = "", .renumbered = true, .live = "coalesce(%1Relieved, '') <> 'N'",
     .registerAlso = "coalesce(%1TCFee, 0) <> 0", .allow = BookAllow::Certificate, .payerCaption = "Narration",
     .payerLength = 100, .lineWriter = LineWriter::JournalPair,
     .print = {.document = "TC", .lines = {{"'TC FEES'", "''", "r.TCFee"}, {"'OTHER FEES'", "''", "r.OtherFee"}},
               .date = "r.RecpDate", .payment = false},
     .cancelList = {.caption = "TC Entry", .place = 6, .statement = certificateCancelList},
     .report = {.book = "r.FeesBillsid", .payer = "se.StudentName", .payerNo = "r.StudentNo",
                .amount = kCertificateAmount},
     .collected = {.code = "AT", .amount = "coalesce(sfc.TCFee, 0) + coalesce(sfc.OtherFee, 0)",
                   .feeId = "cast(999 as bigint)", .termId = "cast(999 as bigint)", .namedByRequest = true},
     .abstract = {.place = 8, .code = "TC", .head = "TC FEES COLLECTION", .feesName = "'TC FEE'",
                  .live = "r.Relieved = 'Y'"},
     .lines = {.sno = "5", .place = 9, .kindCaption = "TC Fee", .kindPlace = 8, .placement = Placement::Relieve,
               .rangeDate = "RecpDate", .levels = true, .students = true,
               .rowsWith = "coalesce(r.TCFee, 0) > 0 or coalesce(r.OtherFee, 0) > 0", .quick = true,
               .quickHead = "TC FEES"}},
    // every row of a return is live: a return is never cancelled
    {.kind = ReceiptKind::BookReturn, .name = "BookReturn", .table = "BookReceipt", .number = "RecpNo",
     .textNumber = false, .date = "RecpDate", .amount = "Fine", .student = "BookIssueNo", .cancel = nullptr,
     .writer = "insert into BookReceipt", .printType = "BR", .registerType = "BR", .registerRank = 5,
     .lineRank = 9, .cancelRule = CancelRule::None, .live = "%1RecpNo is not null",
     .lineWriter = LineWriter::JournalPair},
    // an issue moves items, not money: its header is live while a line is, and its save writes
    // its own rows
    {.kind = ReceiptKind::StockIssue, .name = "StockIssue", .table = "StockIssue", .number = "IssueNo",
     .textNumber = false, .date = "IssueDate", .amount = nullptr, .student = "StudentNo", .cancel = nullptr,
     .writer = "insert into StockIssue", .printType = "BI", .registerType = "BI", .registerRank = 6,
     .lineRank = 10, .cancelRule = CancelRule::ProcedureAndPendingBack,
     .cancelTables = "StockIssueDet,StockPendDet,Stock",
     .live = "%1Tranrefno in (select li.Tranrefno from StockIssueDet li where %2)",
     .cancelList = {.caption = "Stock Issue", .place = 8, .numberCaption = "IssueNo",
                    .statement = stockIssueCancelList}},
};

// The look-ups go through this pointer and not through kSources itself, which is what lets another
// table take its place.
const QList<ReceiptSource>* gSourcesInUse = &kSources;

// "r" becomes "r." and an empty alias stays empty, so the same builders serve statements with and
// without an alias.
QString prefix(const QString& alias)
{
    return alias.isEmpty() ? QString() : alias + QLatin1Char('.');
}

} // namespace

// The reference belongs to the table in use at the time of the call. Do not keep it, or a pointer
// to one of its rows, past the end of a ReceiptSourcesInUse that supplied it.
const QList<ReceiptSource>& receiptSources()
{
    return *gSourcesInUse;
}

// The kind must have a row in the table in use, a replacement table included. Reaching the end is
// undefined behaviour, not an error that can be caught, so a short replacement list must hold
// every kind the code run under it asks for.
const ReceiptSource& receiptSource(ReceiptKind kind)
{
    for (const ReceiptSource& s : receiptSources())
        if (s.kind == kind)
            return s;
    Q_UNREACHABLE();
}

// The previous pointer is saved while members are initialised, before the body changes it. Saving
// it after the switch would make the object restore itself.
ReceiptSourcesInUse::ReceiptSourcesInUse(QList<ReceiptSource> sources)
    : m_sources(std::move(sources)), m_previous(gSourcesInUse)
{
    // Points into this object, so the replacement table lasts exactly as long as the object and
    // the object must stay where it was built.
    gSourcesInUse = &m_sources;
}

ReceiptSourcesInUse::~ReceiptSourcesInUse()
{
    // Puts back what was in use before, which need not be kSources when two of these are nested.
    // Nested objects must therefore end in reverse order of their creation, as local variables do.
    gSourcesInUse = m_previous;
}

// Decides whether a kind may be used with the fees allowed, from the allow value in its kSources
// row. The switch has no default, so a compiler can warn when a new BookAllow value is not handled
// here.
bool BookFeeFilter::allows(BookAllow allow) const
{
    switch (allow) {
    case BookAllow::Always: return true;
    case BookAllow::Application: return application;
    case BookAllow::Bus: return bus;
    case BookAllow::Hostel: return hostel;
    case BookAllow::Activity: return activity;
    case BookAllow::Certificate: return certificate;
    }
    // Reached for a value outside the enumeration; the kind is then refused.
    return false;
}

// An empty result has two sources: a kind without a head filter, and a filter whose id list is
// empty. A caller that must tell them apart has to look at the HeadFilter value as well.
QList<qint64> BookFeeFilter::heads(HeadFilter filter) const
{
    switch (filter) {
    case HeadFilter::None: return {};
    case HeadFilter::SchoolFee: return schoolFeeIds;
    case HeadFilter::OtherFee: return otherFeeIds;
    }
    return {};
}

// Takes a copy of the session's global settings at the time of the call. A filter already taken
// does not follow later changes to the globals, so take a new one after they change.
BookFeeFilter sessionBookFeeFilter()
{
    BookFeeFilter f;
    f.schoolFeeIds = feeIdList(gFeesIdList);
    f.otherFeeIds = feeIdList(gOtherFeesIdList);
    f.application = gAllowApplicationFee;
    f.bus = gAllowBusFees;
    f.hostel = gAllowHostelFees;
    f.activity = gAllowActivityFees;
    f.certificate = gAllowTcFee;
    return f;
}

// A kind without a line code, such as Advance or Certificate, gives an empty string, because
// fromLatin1 turns a null pointer into a null QString.
QString lineCode(ReceiptKind kind)
{
    return QString::fromLatin1(receiptSource(kind).lineCode);
}

// The code does not identify the kind: SchoolFee, Arrear and Activity all give SF. Use
// receiptKindsByPrintType to go back, and expect several kinds.
QString printType(ReceiptKind kind)
{
    return QString::fromLatin1(receiptSource(kind).printType);
}

// Case does not matter. "sf" gives SchoolFee, Arrear and Activity in table order; an unknown code
// gives an empty list. Rows without a print type are stepped over before the comparison.
QList<ReceiptKind> receiptKindsByPrintType(const QString& code)
{
    QList<ReceiptKind> out;
    for (const ReceiptSource& s : receiptSources())
        if (s.printType && code.compare(QLatin1String(s.printType), Qt::CaseInsensitive) == 0)
            out << s.kind;
    return out;
}

// Widens a print type to every kind printed on the same document, so that lines of different kinds
// under one reference can come out together. "BF" names Bus, whose document is SF, and the result
// is SchoolFee, Arrear, Bus, Hostel and Activity.
QList<ReceiptKind> printedKinds(const QString& code)
{
    QList<ReceiptKind> out;
    for (ReceiptKind k : receiptKindsByPrintType(code)) {
        const char* document = receiptSource(k).print.document;
        // A kind may have a print type and no document in this table, as Application does; "AF"
        // therefore gives an empty list.
        if (!document)
            continue;
        // The contains test keeps a kind from being listed again when several kinds of the code
        // share a document: SF starts from three kinds that all lead to the same five. qstrcmp
        // compares the texts, as equal names need not be the same pointer.
        for (const ReceiptSource& s : receiptSources())
            if (s.print.document && qstrcmp(s.print.document, document) == 0 && !out.contains(s.kind))
                out << s.kind;
    }
    return out;
}

// 'S' gives SchoolFee, Arrear and Certificate. Unlike the other codes, the letter is compared with
// its case.
QList<ReceiptKind> receiptKindsByBookLetter(char letter)
{
    QList<ReceiptKind> out;
    // Kinds without a book, such as Advance, have no letter set. The test for 0 keeps a call
    // without a letter from matching them.
    for (const ReceiptSource& s : receiptSources())
        if (letter != 0 && s.bookLetter == letter)
            out << s.kind;
    return out;
}

// Returns a pointer into the table in use, or null for an unknown code. Pass a line code and not a
// print type: "AF" finds Activity here.
const ReceiptSource* receiptSourceByLineCode(const QString& code)
{
    for (const ReceiptSource& s : receiptSources())
        if (s.lineCode && code.compare(QLatin1String(s.lineCode), Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// Three cases: a kind that is not cancelled has no tables, a row without a list of its own uses
// the kind's table, and a row with a list uses exactly that list. StockIssue names StockIssueDet,
// StockPendDet and Stock, so its header table is not among them.
QStringList cancelTables(const ReceiptSource& source)
{
    if (source.cancelRule == CancelRule::None)
        return {};
    if (!source.cancelTables)
        return {QString::fromLatin1(source.table)};
    // Empty parts are skipped, so a list with nothing in it gives no table and not one table with
    // an empty name.
    return QString::fromLatin1(source.cancelTables).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Turns the kind's argument list into the named arguments of its procedure, in list order. What a
// kind sends is decided by that list alone: a field filled in the line but absent from the list is
// silently left out, so a new procedure argument needs an entry there and, for a new sort of
// value, a case here.
QList<ProcArg> writerArgs(const ReceiptSource& source, const LineValues& l, const SessionContext& context)
{
    QList<ProcArg> args;
    for (const WriterArg& a : source.writerArgs) {
        const QString name = QLatin1String(a.name);
        QVariant v;
        switch (a.value) {
        case V::StudentNo: v = l.studentNo; break;
        // The reference and the number may be a value or a column of the statement that draws
        // them, which a plain QVariant cannot express. These cases append their argument
        // themselves and continue; a break would reach the end of the loop and send the name a
        // second time with an empty value.
        case V::Reference: args << valueOrColumn(name, l.reference, l.referenceColumn); continue;
        case V::Number: args << valueOrColumn(name, l.number, l.numberColumn); continue;
        case V::Date: v = l.date; break;
        case V::DueKey: v = l.dueKey; break;
        case V::FeesId: v = l.feesId; break;
        case V::Fees: v = l.fees; break;
        case V::Term: v = l.term; break;
        case V::Narration: v = l.narration; break;
        case V::FeesNarration: v = l.feesNarration; break;
        case V::Payer: v = l.payer; break;
        case V::Account: v = l.account; break;
        case V::PayAccount: v = l.payAccount; break;
        case V::PayMode: v = l.payMode; break;
        case V::ChequeNo: v = l.chequeNo; break;
        case V::ChequeDate: v = l.chequeDate; break;
        case V::Amount: v = l.amount.toVariant(); break;
        case V::Fine: v = l.fine.toVariant(); break;
        case V::Discount: v = l.discount.toVariant(); break;
        case V::BookId: v = l.bookId; break;
        case V::LineYear: v = l.lineYear; break;
        // The working year and the user come from the session context and not from the line, so
        // lines saved under one context agree on them.
        case V::WorkYear: v = context.studyYearId; break;
        case V::UserId: v = context.userId; break;
        // A constant of the list entry, such as F for RecpType; an entry without a text sends a
        // null string.
        case V::Text: v = a.text ? QString::fromLatin1(a.text) : QString(); break;
        }
        args << ProcArg{name, v};
    }
    return args;
}

// The column that the ids from BookFeeFilter::heads are compared with. HeadFilter::None has no
// such column and gives an empty string, so test for it before building a condition.
QString headColumn(HeadFilter filter, const QString& alias)
{
    switch (filter) {
    case HeadFilter::None: return QString();
    case HeadFilter::SchoolFee: return prefix(alias) + QStringLiteral("FeesID");
    case HeadFilter::OtherFee: return prefix(alias) + QStringLiteral("OtherFeesid");
    }
    return QString();
}

// Pass a column the kind really has. Some are null in the table, such as the amount of StockIssue,
// and would leave a bare "r." in the statement.
QString sourceColumn(const char* column, const QString& alias)
{
    return prefix(alias) + QLatin1String(column);
}

// The condition that a row of the kind's table counts as live. Kinds without a rule of their own
// share liveRow; for Certificate with alias r the result is coalesce(r.Relieved, '') <> 'N'.
QString liveSourceRow(const ReceiptSource& source, const QString& alias)
{
    if (!source.live)
        return liveRow(alias);
    const QString live = QString::fromLatin1(source.live).arg(prefix(alias));
    // The second marker stands for the live test of the lines, under the alias li used inside the
    // rule's own sub-select. StockIssue uses it; the other rules have no such marker, and calling
    // arg on them would log a warning.
    return live.contains(QLatin1String("%2")) ? live.arg(liveRow("li")) : live;
}

// An expression set for the reports wins, as with Certificate's two fees. Otherwise it is the
// kind's amount column with null read as 0, such as coalesce(r.FeesAmount, 0) for Bus. The alias r
// is fixed, so the report's statement must use it.
QString reportAmount(const ReceiptSource& source)
{
    if (source.report.amount)
        return QLatin1String(source.report.amount);
    // A kind that moves no money, such as StockIssue, still needs a number here, so that its rows
    // fit a statement that selects or sums amounts.
    if (!source.amount)
        return QStringLiteral("0");
    return QStringLiteral("coalesce(r.%1, 0)").arg(QLatin1String(source.amount));
}

// Gives the receipt number as a bigint whichever way the kind stores it, so that numbers sort and
// compare by value. In a text column ' 0042 ' gives 42, while '12A', an empty text and a number of
// 19 digits give null. The case expression guards the cast, which would otherwise fail the whole
// statement on one bad row. 18 digits is the limit because any such number fits a bigint, and not
// every one of 19 does.
QString receiptNumberSql(const ReceiptSource& s, const QString& alias)
{
    const QString col = sourceColumn(s.number, alias);
    if (!s.textNumber)
        return QStringLiteral("cast(%1 as bigint)").arg(col);
    // 1 to 18 digits between blanks; a bounded repeat in the pattern costs the server several
    // times as much. The cast takes the blanks itself, and the text is trimmed only when it is
    // longer than 18: each trim of every row of a register was a third of its reading.
    return QStringLiteral("(case when cast(%1 as text) ~ '^ *[0-9]+ *$' "
                          "and (length(cast(%1 as text)) <= 18 or length(trim(cast(%1 as text))) <= 18) "
                          "then cast(cast(%1 as text) as bigint) end)")
        .arg(col);
}

// Moves receipts to new numbers from a map of reference r, book b, old number o and new number n.
// The book is part of the match, so the same number in another book under that reference stays as
// it is. The map should hold one row per reference, book and old number; with two, which new
// number is taken is not defined.
QString renumberSql(const ReceiptSource& s, const QString& mapTable)
{
    // The new number is cast to text for the kinds with a text column, SchoolFee and Arrear, to
    // match the column's type.
    const QString newNumber = s.textNumber ? QStringLiteral("cast(m.n as text)") : QStringLiteral("m.n");
    // One update reads the old numbers as they stood before it, so a map of 5 to 6 and 6 to 5
    // swaps the two and does not chain. Old numbers are compared by value: '0042' matches 42, and
    // a text that is no number gives null and is left alone.
    return QStringLiteral("update %1 t set %2 = %3 from %4 m "
                          "where t.TranRefno = m.r and t.FeesBillsid = m.b and %5 = m.o")
        .arg(QLatin1String(s.table), QLatin1String(s.number), newNumber, mapTable,
             receiptNumberSql(s, QStringLiteral("t")));
}

} // namespace vx::school
