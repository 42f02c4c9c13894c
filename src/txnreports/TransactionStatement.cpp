#include "txnreports/TransactionStatement.h"

#include "core/Globals.h"
#include "db/Levels.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "school/FeeIdList.h"
#include "school/RowFragments.h"

namespace vx::txnreports {

using school::ReceiptKind;

namespace {

// How a kind reaches the student's class and section.
enum class Placement {
    Own,      // the row's own ClassID and SectionID (applications)
    Inner,    // the placement of the row's year, required
    Arrear,   // the arrear due's Classid and Sectionid
    Outer,    // the placement when the payer is a student
    Relieve,  // the placement of the certificate's year, required
};

enum class Allow { Always, Application, Bus, Hostel, Activity, Certificate };
enum class FeeFilterOn { None, SchoolFee, OtherFee };

// Which filters act on which kind, and how it is joined.
struct StatementKind {
    ReceiptKind kind;
    const char* sno;
    const char* detail;  // null: the TCFEENAME caption
    const char* noBook;  // the book caption of a kind without books
    Placement placement;
    const char* rangeDate; // null: the source's date
    Allow allow;
    FeeFilterOn feeFilter;
    bool books, termsAndFees, levels, students;
};

const QList<StatementKind> kKinds{
    {ReceiptKind::Application, "0.5", "APPLICATION FEE", nullptr, Placement::Own, nullptr,
     Allow::Application, FeeFilterOn::None, true, false, true, false},
    {ReceiptKind::SchoolFee, "1", "STUDENT FEES", nullptr, Placement::Inner, nullptr, Allow::Always,
     FeeFilterOn::SchoolFee, true, true, true, true},
    {ReceiptKind::Advance, "2", "FEES ADVANCE", "FEES ADVANCE", Placement::Inner, nullptr,
     Allow::Always, FeeFilterOn::None, false, false, true, true},
    {ReceiptKind::Arrear, "1", "STUDENT FEES ARREAR", nullptr, Placement::Arrear, nullptr,
     Allow::Always, FeeFilterOn::None, false, false, false, false},
    {ReceiptKind::Bus, "2", "BUS FEES", nullptr, Placement::Inner, nullptr, Allow::Bus, FeeFilterOn::None,
     true, false, true, true},
    {ReceiptKind::Hostel, "3", "HOSTEL FEES", nullptr, Placement::Inner, nullptr, Allow::Hostel,
     FeeFilterOn::None, true, false, true, true},
    {ReceiptKind::Activity, "4", "ACTIVITY FEES", nullptr, Placement::Inner, nullptr,
     Allow::Activity, FeeFilterOn::None, true, false, true, true},
    {ReceiptKind::OtherFee, "4", "OTHER FEES", nullptr, Placement::Outer, nullptr, Allow::Always,
     FeeFilterOn::OtherFee, false, false, false, false},
    {ReceiptKind::Certificate, "5", nullptr, nullptr, Placement::Relieve, "RecpDate", Allow::Certificate,
     FeeFilterOn::None, false, false, true, true},
};

bool allowed(Allow a, const BookFeeFilter& f)
{
    switch (a) {
    case Allow::Always: return true;
    case Allow::Application: return f.application;
    case Allow::Bus: return f.bus;
    case Allow::Hostel: return f.hostel;
    case Allow::Activity: return f.activity;
    case Allow::Certificate: return f.certificate;
    }
    return false;
}

QString col(const char* expression, const char* otherwise = "0")
{
    return QLatin1String(expression ? expression : otherwise);
}

// "and <column> = any(?)" with the ids bound; nothing for no ids.
void idCondition(QString& sql, QVariantList& values, const QString& column, const QList<qint64>& ids)
{
    if (ids.isEmpty())
        return;
    sql += QStringLiteral(" and %1 = any(cast(? as bigint[]))").arg(column);
    values << idArray(ids);
}

QString numberKey(const QString& text)
{
    return QStringLiteral("(case when trim(%1) ~ '^[0-9]{1,18}$' then cast(trim(%1) as bigint) end)").arg(text);
}

void appendKind(const StatementKind& k, const TransactionFilters& f, QString& sql, QVariantList& values)
{
    const school::ReceiptSource& s = school::receiptSource(k.kind);
    const school::ReceiptReportColumns& c = s.report;
    QString classId, sectionId, joins;
    switch (k.placement) {
    case Placement::Own:
        classId = QStringLiteral("r.ClassID");
        sectionId = QStringLiteral("r.SectionID");
        break;
    case Placement::Inner:
        joins = QStringLiteral(" join StudentDetail sd on sd.StudentNo = r.StudentNo"
                               " join StudentEduDet se on se.StudentNo = r.StudentNo and se.Studyyearid = r.Studyyearid");
        break;
    case Placement::Arrear:
        joins = QStringLiteral(" join FeesArrearDetail a on a.FeesRefno = r.FeesRefno"
                               " join StudentDetail sd on sd.StudentNo = r.StudentNo");
        classId = QStringLiteral("a.Classid");
        sectionId = QStringLiteral("a.Sectionid");
        break;
    case Placement::Outer:
        joins = QStringLiteral(" left join StudentDetail sd on sd.StudentNo = r.StudentNo"
                               " left join StudentEduDet se on se.StudentNo = r.StudentNo and se.Studyyearid = r.Studyyearid");
        break;
    case Placement::Relieve:
        joins = QStringLiteral(" join StudentEduDet se on se.StudentNo = r.StudentNo and se.Studyyearid = r.StudyYearid");
        break;
    }
    if (classId.isEmpty()) {
        classId = QStringLiteral("se.ClassID");
        sectionId = QStringLiteral("se.SectionID");
    }
    const QString date = QStringLiteral("r.") + QLatin1String(s.date);
    const QString rangeDate = QStringLiteral("r.") + QLatin1String(k.rangeDate ? k.rangeDate : s.date);
    const QString number = QStringLiteral("cast(cast(r.%1 as text) as citext)").arg(QLatin1String(s.number));
    const QString payerNo = QStringLiteral("cast(cast(%1 as text) as citext)").arg(col(c.payerNo, "null"));
    QString amount = QStringLiteral("coalesce(r.%1, 0)").arg(QLatin1String(s.amount));
    if (k.kind == ReceiptKind::Certificate)
        amount = QStringLiteral("coalesce(r.TCFee, 0) + coalesce(r.OtherFee, 0)");

    // the captions of the kind are bound values
    QString detail = QStringLiteral("cast(? as text)");
    values << (k.detail ? QString::fromLatin1(k.detail) : f.tcFeeName);
    QString book = QStringLiteral("cast(? as text)");
    if (!c.book)
        values << QString::fromLatin1(k.noBook ? k.noBook : "");
    QString feeName = QStringLiteral("cast(? as text)");
    QString termName = QStringLiteral("cast(? as text)");
    if (c.feeName) {
        feeName = QLatin1String(c.feeName);
        termName = col(c.termName, c.feeName);
    } else {
        const QString caption = k.kind == ReceiptKind::Application ? QStringLiteral("APPLICATION")
                              : k.kind == ReceiptKind::Certificate ? f.tcFeeName
                                                                   : QString::fromLatin1(k.detail);
        values << caption << caption;
    }

    if (c.nameJoins)
        joins += QLatin1String(c.nameJoins);
    // names through left joins on unique keys: a join whose column no build reads is left out
    if (c.book)
        joins += QStringLiteral(" left join FeesBills fb on fb.FeesBillsID = %1").arg(QLatin1String(c.book));
    joins += QStringLiteral(" left join StGroupDet gc on gc.StGroupDetId = %1"
                            " left join StGroupDet gs on gs.StGroupDetId = %2"
                            " left join StudentDetail sx on sx.StudentNo = %3")
                 .arg(classId, sectionId, numberKey(payerNo));
    if (c.book)
        book = QStringLiteral("fb.FeesBillsName");

    sql += QStringLiteral(
               "select cast(%1 as numeric) as sno, cast(r.TranRefno as citext) as tranrefno, cast(%2 as citext) as detail, "
               "cast(%3 as citext) as feesbill, %4 as billno, %5 as billkey, cast(%6 as date) as trandate, "
               "cast(gc.StGroupDetName as citext) as classname, cast(%7 as bigint) as classorder, "
               "cast(gs.StGroupDetName as citext) as sectionname, %8 as studentno, "
               "cast(sx.ApplicationNo as citext) as admnno, cast(sx.RegNo as citext) as regno, "
               "cast(%9 as citext) as studentname, ")
               .arg(QLatin1String(k.sno), detail, book, number, numberKey(number), date, classId, payerNo,
                    col(c.payer, "''"))
         + QStringLiteral("cast(%1 as citext) as feesname, cast(%2 as citext) as feesterm, "
                          "cast(%3 as numeric) as fees, cast(coalesce(%4, 0) as numeric) as fine, "
                          "cast(coalesce(%5, 0) as numeric) as discount, "
                          "cast(%3 + coalesce(%4, 0) - coalesce(%5, 0) as numeric) as income "
                          "from %6 r%7 where %8 >= ? and %8 < ? and %9")
               .arg(feeName, termName, amount, col(c.fine), col(c.discount), QLatin1String(s.table), joins, rangeDate,
                    school::liveSourceRow(s, QStringLiteral("r")));
    values << f.from << f.to.addDays(1);
    if (k.kind == ReceiptKind::Certificate)
        sql += QStringLiteral(" and (coalesce(r.TCFee, 0) > 0 or coalesce(r.OtherFee, 0) > 0)");
    if (f.currentYear) {
        sql += QStringLiteral(" and r.Studyyearid = ?");
        values << f.studyYearId;
    }
    if (k.feeFilter == FeeFilterOn::SchoolFee)
        idCondition(sql, values, QStringLiteral("r.FeesID"), f.allowed.schoolFeeIds);
    if (k.feeFilter == FeeFilterOn::OtherFee)
        idCondition(sql, values, QStringLiteral("r.OtherFeesid"), f.allowed.otherFeeIds);
    if (k.books && c.book)
        idCondition(sql, values, QLatin1String(c.book), f.books);
    if (k.termsAndFees && c.term)
        idCondition(sql, values, QLatin1String(c.term), f.terms);
    if (k.termsAndFees && c.feeHead)
        idCondition(sql, values, QLatin1String(c.feeHead), f.fees);
    if (k.levels) {
        idCondition(sql, values, classId, f.classes);
        idCondition(sql, values, sectionId, f.sections);
    }
    if (k.students)
        idCondition(sql, values, QStringLiteral("r.StudentNo"), f.students);
}

const StatementKind* statementKind(ReceiptKind kind)
{
    for (const StatementKind& k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

} // namespace

BookFeeFilter sessionBookFeeFilter()
{
    BookFeeFilter f;
    f.schoolFeeIds = school::feeIdList(gFeesIdList);
    f.otherFeeIds = school::feeIdList(gOtherFeesIdList);
    f.application = gAllowApplicationFee;
    f.bus = gAllowBusFees;
    f.hostel = gAllowHostelFees;
    f.activity = gAllowActivityFees;
    f.certificate = gAllowTcFee;
    return f;
}

const QList<TransactionKind>& transactionKinds()
{
    // the kind list's order
    static const QList<TransactionKind> kinds{
        {ReceiptKind::Application, "Application Fee"}, {ReceiptKind::SchoolFee, "Student Fee"},
        {ReceiptKind::Arrear, "Fees Arrear"},          {ReceiptKind::OtherFee, "Other Fee"},
        {ReceiptKind::Bus, "Bus Fee"},                 {ReceiptKind::Hostel, "Hostel Fee"},
        {ReceiptKind::Activity, "Activity Fee"},       {ReceiptKind::Certificate, "TC Fee"},
        {ReceiptKind::Advance, "Advance Fee"},
    };
    return kinds;
}

QList<ReceiptKind> activeKinds(const TransactionFilters& f)
{
    QList<ReceiptKind> out;
    for (const StatementKind& k : kKinds)
        if (f.kinds.contains(k.kind) && allowed(k.allow, f.allowed))
            out << k.kind;
    return out;
}

BoundSql transactionLines(const TransactionFilters& f)
{
    const QList<ReceiptKind> kinds = activeKinds(f);
    if (kinds.isEmpty())
        throw DbError(QStringLiteral("Select at least one kind"));
    QString x;
    QVariantList values;
    for (ReceiptKind kind : kinds) {
        if (!x.isEmpty())
            x += QStringLiteral("\nunion all\n");
        appendKind(*statementKind(kind), f, x, values);
    }
    return {x, values};
}

QMap<QString, Money> transactionIncome(QSqlDatabase db, const TransactionFilters& f)
{
    const BoundSql lines = transactionLines(f);
    QSqlQuery q = execQuery(db,
                            QStringLiteral("select y.detail, sum(y.income) from (") + lines.sql
                                + QStringLiteral(") as y group by y.detail"),
                            lines.values);
    QMap<QString, Money> out;
    while (nextRow(q))
        out[q.value(0).toString()] = Money::fromVariant(q.value(1));
    return out;
}

} // namespace vx::txnreports
