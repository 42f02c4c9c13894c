#include "staff/SalaryFormula.h"

#include <limits>

namespace vx::staff {

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

constexpr int kDivisionPlaces = 18;
constexpr qint64 kLargestCents = 999'999'999'999'999; // 13 whole digits

[[noreturn]] void overflow()
{
    throw FormulaError(0, QStringLiteral("overflow"));
}

i128 checkedMul(i128 a, i128 b)
{
    i128 r;
    if (__builtin_mul_overflow(a, b, &r))
        overflow();
    return r;
}

i128 checkedAdd(i128 a, i128 b)
{
    i128 r;
    if (__builtin_add_overflow(a, b, &r))
        overflow();
    return r;
}

i128 pow10(int n)
{
    i128 r = 1;
    for (int i = 0; i < n; ++i)
        r = checkedMul(r, 10);
    return r;
}

bool fitsInt64(i128 v)
{
    return v >= std::numeric_limits<qint64>::min() && v <= std::numeric_limits<qint64>::max();
}

FormulaNumber integerResult(i128 v)
{
    if (!fitsInt64(v))
        overflow();
    return {true, v, 0};
}

// Drops digits beyond scale places, half away from zero.
i128 rescaleDown(i128 m, int from, int to)
{
    const i128 div = pow10(from - to);
    const i128 q = m / div;
    const i128 r = m % div;
    const i128 twice = r < 0 ? -r * 2 : r * 2;
    if (twice >= div)
        return m < 0 ? q - 1 : q + 1;
    return q;
}

// Both as decimals of one scale.
void align(FormulaNumber& a, FormulaNumber& b)
{
    a.integer = b.integer = false;
    if (a.scale < b.scale) {
        a.mantissa = checkedMul(a.mantissa, pow10(b.scale - a.scale));
        a.scale = b.scale;
    } else if (b.scale < a.scale) {
        b.mantissa = checkedMul(b.mantissa, pow10(a.scale - b.scale));
        b.scale = a.scale;
    }
}

FormulaNumber add(FormulaNumber a, FormulaNumber b)
{
    if (a.integer && b.integer)
        return integerResult(a.mantissa + b.mantissa);
    align(a, b);
    return {false, checkedAdd(a.mantissa, b.mantissa), a.scale};
}

FormulaNumber multiply(const FormulaNumber& a, const FormulaNumber& b)
{
    if (a.integer && b.integer)
        return integerResult(checkedMul(a.mantissa, b.mantissa));
    FormulaNumber r{false, checkedMul(a.mantissa, b.mantissa), a.scale + b.scale};
    if (r.scale > kDivisionPlaces) {
        r.mantissa = rescaleDown(r.mantissa, r.scale, kDivisionPlaces);
        r.scale = kDivisionPlaces;
    }
    return r;
}

FormulaNumber divide(const FormulaNumber& a, const FormulaNumber& b)
{
    if (b.mantissa == 0)
        throw FormulaError(0, QStringLiteral("division by zero"));
    if (a.integer && b.integer)
        return integerResult(a.mantissa / b.mantissa);
    // a.m / 10^as / (b.m / 10^bs) to 18 places: a.m * 10^(18 + bs - as) / b.m, by long division
    const bool negative = (a.mantissa < 0) != (b.mantissa < 0);
    const u128 num = a.mantissa < 0 ? u128(-a.mantissa) : u128(a.mantissa);
    const u128 den = b.mantissa < 0 ? u128(-b.mantissa) : u128(b.mantissa);
    const int shift = kDivisionPlaces + b.scale - a.scale;
    u128 q = num / den;
    u128 r = num % den;
    constexpr u128 kMax = u128(std::numeric_limits<i128>::max());
    auto step = [&](u128& digit) {
        if (r > kMax / 10)
            overflow();
        r *= 10;
        digit = r / den;
        r %= den;
    };
    for (int i = 0; i < shift; ++i) {
        u128 digit;
        step(digit);
        if (q > (kMax - digit) / 10)
            overflow();
        q = q * 10 + digit;
    }
    u128 next;
    step(next);
    if (next >= 5) {
        if (q == kMax)
            overflow();
        ++q;
    }
    const i128 m = i128(q);
    return {false, negative ? -m : m, kDivisionPlaces};
}

FormulaNumber fromMoney(const Money& m)
{
    return {false, m.cents(), 2};
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

FormulaError::FormulaError(int position, const QString& reason)
    : std::runtime_error(reason.toStdString()), m_position(position), m_reason(reason)
{
}

QString FormulaError::message() const
{
    return m_position > 0 ? QStringLiteral("%1 at position %2").arg(m_reason).arg(m_position) : m_reason;
}

QString SalaryFormula::nameKey(const QString& name)
{
    qsizetype n = name.size();
    while (n > 0 && isBlank(name[n - 1]))
        --n;
    return name.left(n).toLower();
}

// Recursive descent over the text: expr = term {(+|-) term}; term = unary {(*|/) unary};
// unary = (+|-) unary | primary; primary = number | [name] | ( expr ).
class FormulaParser {
public:
    FormulaParser(const QString& text, SalaryFormula& out) : m_text(text), m_out(out) {}

    void run()
    {
        skipBlanks();
        if (atEnd())
            return;
        m_out.m_root = expression();
        skipBlanks();
        if (!atEnd()) {
            const QChar c = m_text[m_pos];
            if (c == QLatin1Char(')'))
                fail(QStringLiteral("unmatched )"));
            if (!isDigit(c) && c != QLatin1Char('[') && c != QLatin1Char('(') && c != QLatin1Char('.'))
                fail(QStringLiteral("unexpected character '%1'").arg(c));
            fail(QStringLiteral("operator expected"));
        }
    }

private:
    [[noreturn]] void fail(const QString& reason) const { throw FormulaError(int(m_pos) + 1, reason); }
    [[noreturn]] void failAt(qsizetype pos, const QString& reason) const { throw FormulaError(int(pos) + 1, reason); }
    bool atEnd() const { return m_pos >= m_text.size(); }

    void skipBlanks()
    {
        while (!atEnd() && isBlank(m_text[m_pos]))
            ++m_pos;
    }

    // The next significant character (after blanks), refusing comment marks on the way.
    QChar peek()
    {
        skipBlanks();
        if (atEnd())
            return QChar();
        const QChar c = m_text[m_pos];
        const QChar next = m_pos + 1 < m_text.size() ? m_text[m_pos + 1] : QChar();
        if ((c == QLatin1Char('-') && next == QLatin1Char('-')) || (c == QLatin1Char('/') && next == QLatin1Char('*')))
            fail(QStringLiteral("comment marks are not allowed"));
        return c;
    }

    int node(SalaryFormula::Node n)
    {
        m_out.m_nodes.append(n);
        return int(m_out.m_nodes.size() - 1);
    }

    int binary(SalaryFormula::Op op, int left, int right)
    {
        SalaryFormula::Node n;
        n.op = op;
        n.left = left;
        n.right = right;
        return node(n);
    }

    int expression()
    {
        int left = term();
        for (QChar c = peek(); c == QLatin1Char('+') || c == QLatin1Char('-'); c = peek()) {
            ++m_pos;
            left = binary(c == QLatin1Char('+') ? SalaryFormula::Op::Add : SalaryFormula::Op::Subtract, left, term());
        }
        return left;
    }

    int term()
    {
        int left = unary();
        for (QChar c = peek(); c == QLatin1Char('*') || c == QLatin1Char('/'); c = peek()) {
            ++m_pos;
            left = binary(c == QLatin1Char('*') ? SalaryFormula::Op::Multiply : SalaryFormula::Op::Divide, left, unary());
        }
        return left;
    }

    int unary()
    {
        const QChar c = peek();
        if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
            ++m_pos;
            const int operand = unary();
            if (c == QLatin1Char('+'))
                return operand;
            SalaryFormula::Node n;
            n.op = SalaryFormula::Op::Negate;
            n.left = operand;
            return node(n);
        }
        const int p = primary();
        const QChar after = peek();
        if (isDigit(after) || after == QLatin1Char('[') || after == QLatin1Char('(') || after == QLatin1Char('.'))
            fail(QStringLiteral("operator expected"));
        return p;
    }

    int primary()
    {
        const QChar c = peek();
        if (c.isNull())
            fail(QStringLiteral("operand expected at the end"));
        if (isDigit(c))
            return number();
        if (c == QLatin1Char('['))
            return name();
        if (c == QLatin1Char('(')) {
            const qsizetype open = m_pos++;
            if (peek() == QLatin1Char(')'))
                failAt(open, QStringLiteral("empty parentheses"));
            const int inner = expression();
            if (peek() != QLatin1Char(')')) {
                if (atEnd())
                    failAt(open, QStringLiteral("missing )"));
                fail(QStringLiteral("operator expected"));
            }
            ++m_pos;
            return inner;
        }
        if (c == QLatin1Char(')') || c == QLatin1Char('*') || c == QLatin1Char('/') || c == QLatin1Char('+')
            || c == QLatin1Char('-'))
            fail(QStringLiteral("operand expected"));
        fail(QStringLiteral("unexpected character '%1'").arg(c));
    }

    int number()
    {
        const qsizetype start = m_pos;
        i128 mantissa = 0;
        int scale = 0;
        bool decimal = false;
        auto addDigit = [&](QChar d) {
            if (__builtin_mul_overflow(mantissa, i128(10), &mantissa)
                || __builtin_add_overflow(mantissa, i128(d.unicode() - '0'), &mantissa))
                failAt(start, QStringLiteral("number too large"));
        };
        while (!atEnd() && isDigit(m_text[m_pos]))
            addDigit(m_text[m_pos++]);
        if (!atEnd() && m_text[m_pos] == QLatin1Char('.')) {
            decimal = true;
            ++m_pos;
            while (!atEnd() && isDigit(m_text[m_pos])) {
                addDigit(m_text[m_pos++]);
                ++scale;
            }
        }
        if (!decimal && !fitsInt64(mantissa))
            failAt(start, QStringLiteral("number too large"));
        if (scale > kDivisionPlaces)
            failAt(start, QStringLiteral("too many decimals"));
        SalaryFormula::Node n;
        n.op = SalaryFormula::Op::Number;
        n.number = {!decimal, mantissa, scale};
        return node(n);
    }

    int name()
    {
        const qsizetype open = m_pos++;
        const qsizetype close = m_text.indexOf(QLatin1Char(']'), m_pos);
        if (close < 0)
            failAt(open, QStringLiteral("missing ]"));
        const QString spelled = m_text.mid(m_pos, close - m_pos);
        if (spelled.contains(QLatin1Char('[')))
            failAt(open, QStringLiteral("[ inside a name"));
        const QString key = SalaryFormula::nameKey(spelled);
        if (key.trimmed().isEmpty())
            failAt(open, QStringLiteral("empty name"));
        m_pos = close + 1;
        qsizetype index = m_out.m_names.indexOf(key);
        if (index < 0) {
            m_out.m_names.append(key);
            m_out.m_spelled.append(spelled);
            index = m_out.m_names.size() - 1;
        }
        SalaryFormula::Node n;
        n.op = SalaryFormula::Op::Name;
        n.name = int(index);
        return node(n);
    }

    const QString& m_text;
    SalaryFormula& m_out;
    qsizetype m_pos = 0;
};

SalaryFormula SalaryFormula::parse(const QString& text)
{
    SalaryFormula f;
    FormulaParser(text, f).run();
    return f;
}

std::optional<FormulaNumber> SalaryFormula::eval(int index, std::span<const std::optional<Money>> values) const
{
    const Node& n = m_nodes[index];
    switch (n.op) {
    case Op::Number:
        return n.number;
    case Op::Name: {
        if (size_t(n.name) >= values.size() || !values[n.name])
            return std::nullopt;
        return fromMoney(*values[n.name]);
    }
    case Op::Negate: {
        auto v = eval(n.left, values);
        if (v)
            v->mantissa = -v->mantissa;
        return v;
    }
    default:
        break;
    }
    const auto a = eval(n.left, values);
    const auto b = eval(n.right, values);
    if (!a || !b)
        return std::nullopt;
    switch (n.op) {
    case Op::Add:
        return add(*a, *b);
    case Op::Subtract: {
        FormulaNumber negated = *b;
        negated.mantissa = -negated.mantissa;
        return add(*a, negated);
    }
    case Op::Multiply:
        return multiply(*a, *b);
    default:
        return divide(*a, *b);
    }
}

std::optional<Money> SalaryFormula::evaluate(std::span<const std::optional<Money>> values) const
{
    if (isEmpty())
        return std::nullopt;
    const auto v = eval(m_root, values);
    if (!v)
        return std::nullopt;
    const i128 cents = v->scale >= 2 ? rescaleDown(v->mantissa, v->scale, 2) : checkedMul(v->mantissa, pow10(2 - v->scale));
    if (cents > kLargestCents || cents < -kLargestCents)
        overflow();
    return Money::fromCents(qint64(cents));
}

} // namespace vx::staff
