// Salary formulas: the language, its arithmetic and every refused form, as one table; the valid
// cases also run on the server as literal expressions, which must give the same cents.
#include "staff/SalaryFormula.h"
#include "db/QueryRows.h"
#include "db/Sql.h"
#include "support/TestDb.h"

#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vx;
using namespace vx::staff;

namespace {

// Names a case may use; BASIC PAY, HRA and X (the largest amount) are heads, the rest day figures.
const QMap<QString, QString> kValues = {
    {QStringLiteral("basic pay"), QStringLiteral("15000.00")},
    {QStringLiteral("hra"), QStringLiteral("1234.56")},
    {QStringLiteral("x"), QStringLiteral("9999999999999.99")},
    {QStringLiteral("totalworkingday"), QStringLiteral("30.00")},
    {QStringLiteral("workingdays"), QStringLiteral("29.50")},
    {QStringLiteral("absentdays"), QStringLiteral("0.00")},
    {QStringLiteral("additiondays"), QString()}, // always empty
};

struct FormulaCase {
    const char* text;
    const char* result; // cents as "#0.00", "" for empty, or "error: reason at position N"
};

const FormulaCase kCases[] = {
    // precedence, parentheses and signs
    {"1+2*3", "7.00"},
    {"(1+2)*3", "9.00"},
    {"10-4-3", "3.00"},
    {"-5+2", "-3.00"},
    {"2*-3", "-6.00"},
    {"- -4", "4.00"},
    {"+ ( 2 )", "2.00"},
    {"  8 / 2 / 2 ", "2.00"},
    // integer against decimal division
    {"1/2", "0.00"},
    {"7/2*2", "6.00"},
    {"-7/2", "-3.00"},
    {"1.0/2", "0.50"},
    {"2/3.", "0.67"},
    {"1.0/3*3", "1.00"},
    {"[BASIC PAY]/30*29", "14500.00"},
    {"[BASIC PAY]/[TotalWorkingDay]*[WorkingDays]", "14750.00"},
    {"[HRA]/7", "176.37"},
    {"100/3*[TotalWorkingDay]", "990.00"},
    // products and quotients of quotients: each step keeps 18 places, whatever its size
    {"([BASIC PAY]/2)*([WorkingDays]/[TotalWorkingDay])", "7375.00"}, // 7500 * 0.983333333333333333
    {"(9500.00/2)*(30.00/30.00)", "4750.00"},
    {"([BASIC PAY]/3)*([HRA]/7)", "881828.57"},                         // 5000 * 176.365714285714285714
    {"([BASIC PAY]/[TotalWorkingDay])/([HRA]/7)", "2.84"},              // 500 / 176.365714285714285714
    {"(([BASIC PAY]/7)/3)*(([HRA]/3)/7)", "41991.84"},                  // 714.285714... * 58.788571...
    {"[X]*[X]*[X]/[X]/[X]", "9999999999999.99"},
    {"([X]/3)*([X]/7)/([X]/21)", "9999999999999.99"},
    {"[X]*[X]/[X]*0.5", "5000000000000.00"},
    // whole numbers up to 2147483647 are 32-bit integers, larger ones exact decimals
    {"2147483647+0", "2147483647.00"},
    {"-2147483647-1", "-2147483648.00"},
    {"2147483647+1", "error: integer overflow"},
    {"-2147483647-2", "error: integer overflow"},
    {"65536*32768", "error: integer overflow"},
    {"-(-2147483647-1)", "error: integer overflow"},
    {"(-2147483647-1)/-1", "error: integer overflow"},
    {"2147483648+1", "2147483649.00"},
    {"3000000000/7", "428571428.57"},
    {"2147483648/2/3", "357913941.33"},
    {"2147483647.0+1", "2147483648.00"},
    // names: case and trailing blanks ignored
    {"[basic pay  ]*12/100", "1800.00"},
    {"[Basic Pay] - [hra]", "13765.44"},
    // empty operands give empty, even as divisor
    {"[AdditionDays]*2", ""},
    {"10/[AdditionDays]", ""},
    {"[AdditionDays]/0", ""},
    {"   ", ""},
    // rounding once, half away from zero
    {"0.005", "0.01"},
    {"-0.005", "-0.01"},
    {"0.0049999", "0.00"},
    {"1.125+1.125", "2.25"},
    {"2.675", "2.68"},
    // the largest amount and one cent more
    {"9999999999999.99", "9999999999999.99"},
    {"9999999999999.995", "error: overflow"},
    {"10000000000000", "error: overflow"},
    {"99999999999*99999999999", "error: overflow"},
    {"[X]*[X]/[X]+0.01", "error: overflow"},
    {"1/0", "error: division by zero"},
    {"[BASIC PAY]/[AbsentDays]", "error: division by zero"},
    {"1.5/(2-2)", "error: division by zero"},
    // refused forms, each with its position
    {"1+", "error: operand expected at the end at position 3"},
    {"1 2", "error: operator expected at position 3"},
    {"[HRA] [HRA]", "error: operator expected at position 7"},
    {"2(3)", "error: operator expected at position 2"},
    {"()", "error: empty parentheses at position 1"},
    {"(1+2", "error: missing ) at position 1"},
    {"1+2)", "error: unmatched ) at position 4"},
    {"*2", "error: operand expected at position 1"},
    {"2+*3", "error: operand expected at position 3"},
    {"abs(1)", "error: unexpected character 'a' at position 1"},
    {"1e5", "error: unexpected character 'e' at position 2"},
    {"'1'", "error: unexpected character ''' at position 1"},
    {"1;", "error: unexpected character ';' at position 2"},
    {"1 -- 2", "error: comment marks are not allowed at position 3"},
    {"1 /* 2 */", "error: comment marks are not allowed at position 3"},
    {"[BASIC PAY", "error: missing ] at position 1"},
    {"[ ]+1", "error: empty name at position 1"},
    {"1.2.3", "error: operator expected at position 4"},
    {".5", "error: unexpected character '.' at position 1"},
    {"123456789012345678901234567890123456789", "error: number too large at position 1"},
    {"0.1234567890123456789", "error: too many decimals at position 1"},
};

std::optional<Money> valueOf(const QString& key)
{
    const QString v = kValues.value(key);
    if (v.isEmpty())
        return std::nullopt;
    return Money::parse(v);
}

QString outcome(const QString& text)
{
    try {
        const SalaryFormula f = SalaryFormula::parse(text);
        QList<std::optional<Money>> values;
        for (const QString& key : f.names()) {
            EXPECT_TRUE(kValues.contains(key)) << key.toStdString();
            values.append(valueOf(key));
        }
        const auto v = f.evaluate(values);
        return v ? v->toString() : QString();
    } catch (const FormulaError& e) {
        return QStringLiteral("error: ") + e.message();
    }
}

// The formula as a server expression: each name its numeric(15,2) value or NULL, and each whole
// number beyond 32 bits a numeric (the server would take it as a bigint).
QString serverExpression(const QString& text)
{
    QString out = text;
    static const QRegularExpression name(QStringLiteral("\\[([^\\]]*)\\]"));
    auto it = name.globalMatch(text);
    QList<QRegularExpressionMatch> matches;
    while (it.hasNext())
        matches.prepend(it.next());
    for (const auto& m : matches) {
        const QString v = kValues.value(SalaryFormula::nameKey(m.captured(1)));
        out.replace(m.capturedStart(), m.capturedLength(),
                    v.isEmpty() ? QStringLiteral("(null::numeric)") : QStringLiteral("(%1::numeric(15,2))").arg(v));
    }
    static const QRegularExpression whole(QStringLiteral("(?<![0-9.])[0-9]{10,}(?![0-9.])"));
    matches.clear();
    for (auto w = whole.globalMatch(out); w.hasNext();)
        matches.prepend(w.next());
    for (const auto& m : matches)
        if (m.captured(0).toDouble() > 2147483647.0)
            out.insert(m.capturedEnd(), QStringLiteral("::numeric"));
    return out;
}

TEST(SalaryFormulaTest, EveryCaseGivesItsValueOrItsRefusal)
{
    for (const FormulaCase& c : kCases)
        EXPECT_EQ(outcome(QString::fromLatin1(c.text)).toStdString(), std::string(c.result)) << c.text;
}

TEST(SalaryFormulaTest, ValidCasesAgreeWithTheServer)
{
    QSqlDatabase db = test::adminConnection();
    for (const FormulaCase& c : kCases) {
        const QString expected = QString::fromLatin1(c.result);
        if (expected.startsWith(QLatin1String("error")) || QString::fromLatin1(c.text).trimmed().isEmpty())
            continue;
        const QString expr = serverExpression(QString::fromLatin1(c.text));
        QSqlQuery q = execQuery(db, QStringLiteral("select round((%1)::numeric, 2)::text").arg(expr));
        ASSERT_TRUE(nextRow(q)) << c.text;
        EXPECT_EQ(q.value(0).isNull() ? std::string() : q.value(0).toString().toStdString(), std::string(c.result))
            << c.text << " as " << expr.toStdString();
    }
}

// The longest formulas the 300-character box holds: intermediates far beyond any amount, and
// nesting as deep as the box allows; deeper nesting is refused, never a crash.
TEST(SalaryFormulaTest, LongFormulasKeepTheirIntermediatesAndNestingIsBounded)
{
    const struct {
        QString text;
        const char* result;
    } cases[] = {
        // X to the 37th power (about 10^481) divided back down
        {QStringLiteral("[X]") + QStringLiteral("*[X]").repeated(36) + QStringLiteral("/[X]").repeated(36),
         "9999999999999.99"},
        {QStringLiteral("(").repeated(149) + QStringLiteral("1") + QStringLiteral(")").repeated(149), "1.00"},
        {QStringLiteral("- ").repeated(149) + QStringLiteral("1"), "-1.00"},
        {QStringLiteral("1") + QStringLiteral("+1").repeated(149), "150.00"},
        {QStringLiteral("(").repeated(100000) + QStringLiteral("1") + QStringLiteral(")").repeated(100000),
         "error: nested too deeply at position 201"},
        {QStringLiteral("- ").repeated(100000) + QStringLiteral("1"), "error: nested too deeply at position 401"},
        {QStringLiteral("1") + QStringLiteral("+1").repeated(100000), "error: nested too deeply at position 400"},
    };
    QSqlDatabase db = test::adminConnection();
    for (const auto& c : cases) {
        EXPECT_EQ(outcome(c.text).toStdString(), std::string(c.result)) << c.text.left(60).toStdString();
        if (c.text.size() > 300 || QString::fromLatin1(c.result).startsWith(QLatin1String("error")))
            continue;
        QSqlQuery q = execQuery(db, QStringLiteral("select round((%1)::numeric, 2)::text").arg(serverExpression(c.text)));
        ASSERT_TRUE(nextRow(q));
        EXPECT_EQ(q.value(0).toString().toStdString(), std::string(c.result)) << c.text.left(60).toStdString();
    }
}

TEST(SalaryFormulaTest, NamesAreListedOnceInOrderOfFirstUse)
{
    const SalaryFormula f = SalaryFormula::parse(QStringLiteral("[HRA]+[Basic Pay ]*2-[hra]"));
    EXPECT_EQ(f.names(), (QList<QString>{QStringLiteral("hra"), QStringLiteral("basic pay")}));
    EXPECT_EQ(f.spelledNames(), (QList<QString>{QStringLiteral("HRA"), QStringLiteral("Basic Pay ")}));
    EXPECT_TRUE(SalaryFormula::parse(QStringLiteral(" \t ")).isEmpty());
}

} // namespace
