/*
 * Turns the text of a salary formula into a tree and works that tree out over a list of amounts.
 * Parsing is recursive descent: it appends nodes operands first, collects the distinct names the
 * text uses, and leaves the root unset for blank text. Evaluation walks from the root, turning
 * literals and amounts into exact signed decimals or 32-bit integers and combining them step by
 * step. The decimals rest on an unsigned whole number of any size, so only the final amount is
 * rounded to cents and checked against the largest storable one. Faults in either phase are thrown
 * as FormulaError.
 */
#include "staff/SalaryFormula.h"

#include "core/TypedNumber.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

namespace vx::staff {

namespace {

using u128 = unsigned __int128;
using Limbs = std::vector<std::uint32_t>; // least significant first

constexpr int kPlaces = 18;      // places a product or quotient keeps
// Any 38-digit number is below 2^127, so a literal's mantissa fits a signed 128-bit integer.
constexpr int kMaxDigits = 38;   // significant digits of a literal
constexpr int kMaxDepth = 200;   // nesting and tree height; the 300-character box reaches about 150
constexpr qint64 kIntMax = std::numeric_limits<qint32>::max();
constexpr qint64 kIntMin = std::numeric_limits<qint32>::min();

// Zero ends up as an empty vector. Without leading zero limbs the limb count alone can order two
// wide numbers, which compare relies on.
void trim(Limbs& v)
{
    while (!v.empty() && v.back() == 0)
        v.pop_back();
}

// An unsigned whole number of any size; one of up to 128 bits is held without limbs, so the
// usual amounts never allocate.
class Magnitude {
public:
    Magnitude() = default;
    explicit Magnitude(u128 v) : m_low(v) {}

    // The only place that makes a wide value. Trimming comes first, so five limbs with a zero on
    // top still become a plain 128-bit value, and a wide one is always at least 2^128.
    static Magnitude fromLimbs(Limbs v)
    {
        trim(v);
        Magnitude m;
        if (v.size() > 4)
            m.m_wide = std::move(v);
        else
            for (size_t i = v.size(); i-- > 0;)
                m.m_low = (m.m_low << 32) | v[i];
        return m;
    }

    // Zero gives no limbs at all, so callers size their results and loops for an empty operand.
    Limbs limbs() const
    {
        if (isWide())
            return m_wide;
        Limbs v;
        for (u128 x = m_low; x != 0; x >>= 32)
            v.push_back(std::uint32_t(x));
        return v;
    }

    bool isWide() const { return !m_wide.empty(); }
    bool isZero() const { return !isWide() && m_low == 0; }
    u128 low() const { return m_low; } // the value when it is not wide
    const Limbs& wide() const { return m_wide; }

private:
    u128 m_low = 0;
    Limbs m_wide; // the value when it needs more than 128 bits
};

// Returns -1, 0 or 1. A wide value beats a narrow one without a look at its digits, because
// fromLimbs keeps limbs only for values above 128 bits.
int compare(const Magnitude& a, const Magnitude& b)
{
    if (!a.isWide() && !b.isWide())
        return a.low() < b.low() ? -1 : a.low() > b.low() ? 1 : 0;
    if (a.isWide() != b.isWide())
        return a.isWide() ? 1 : -1;
    const Limbs& x = a.wide();
    const Limbs& y = b.wide();
    if (x.size() != y.size())
        return x.size() < y.size() ? -1 : 1;
    for (size_t i = x.size(); i-- > 0;)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return 0;
}

Magnitude plus(const Magnitude& a, const Magnitude& b)
{
    u128 r;
    // On overflow r holds a wrapped sum and is dropped; the limb loop below then redoes the
    // addition with one extra limb for the last carry.
    if (!a.isWide() && !b.isWide() && !__builtin_add_overflow(a.low(), b.low(), &r))
        return Magnitude(r);
    const Limbs x = a.limbs();
    const Limbs y = b.limbs();
    Limbs out(std::max(x.size(), y.size()) + 1, 0);
    std::uint64_t carry = 0;
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        carry += std::uint64_t(i < x.size() ? x[i] : 0) + (i < y.size() ? y[i] : 0);
        out[i] = std::uint32_t(carry);
        carry >>= 32;
    }
    out.back() = std::uint32_t(carry);
    return Magnitude::fromLimbs(std::move(out));
}

// a - b for a >= b.
Magnitude minus(const Magnitude& a, const Magnitude& b)
{
    // A narrow a means b is narrow too, since a >= b, so the plain subtraction cannot wrap.
    if (!a.isWide())
        return Magnitude(a.low() - b.low());
    const Limbs x = a.limbs();
    const Limbs y = b.limbs();
    Limbs out(x.size());
    std::int64_t borrow = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        // A negative d wraps to the borrowed digit when cut to 32 bits: 0 - 1 gives 0xffffffff and
        // a borrow of 1 for the next limb.
        const std::int64_t d = std::int64_t(x[i]) - (i < y.size() ? y[i] : 0) - borrow;
        out[i] = std::uint32_t(d);
        borrow = d < 0 ? 1 : 0;
    }
    return Magnitude::fromLimbs(std::move(out));
}

Magnitude times(const Magnitude& a, const Magnitude& b)
{
    u128 r;
    if (!a.isWide() && !b.isWide() && !__builtin_mul_overflow(a.low(), b.low(), &r))
        return Magnitude(r);
    const Limbs x = a.limbs();
    const Limbs y = b.limbs();
    Limbs out(x.size() + y.size(), 0);
    for (size_t i = 0; i < x.size(); ++i) {
        std::uint64_t carry = 0;
        for (size_t j = 0; j < y.size(); ++j) {
            // The largest case, (2^32-1)^2 + 2*(2^32-1), is exactly 2^64-1, so product, earlier
            // digit and carry fit together.
            const std::uint64_t t = std::uint64_t(x[i]) * y[j] + out[i + j] + carry;
            out[i + j] = std::uint32_t(t);
            carry = t >> 32;
        }
        // Plain assignment is enough: earlier rows reached only as far as the limb below this one.
        out[i + y.size()] = std::uint32_t(carry);
    }
    return Magnitude::fromLimbs(std::move(out));
}

// q = a / b and r = a % b, b not zero: long division by 32-bit digits, each quotient digit
// estimated from the top two digits and corrected.
void divide(const Magnitude& a, const Magnitude& b, Magnitude& q, Magnitude& r)
{
    // q is written before a and b are read again for r, so q must be a different object from both
    // operands.
    if (!a.isWide() && !b.isWide()) {
        q = Magnitude(a.low() / b.low());
        r = Magnitude(a.low() % b.low());
        return;
    }
    // Past this point a has at least as many limbs as b, which keeps m - n + 1 from going below 1.
    if (compare(a, b) < 0) {
        q = Magnitude();
        r = a;
        return;
    }
    const Limbs u = a.limbs();
    const Limbs v = b.limbs();
    const size_t m = u.size();
    const size_t n = v.size();
    Limbs quotient(m - n + 1, 0);
    // A one-limb divisor needs its own loop, as the general one reads the divisor's second digit
    // from the top, vn[n - 2].
    if (n == 1) {
        std::uint64_t rest = 0;
        for (size_t j = m; j-- > 0;) {
            const std::uint64_t cur = (rest << 32) | u[j];
            quotient[j] = std::uint32_t(cur / v[0]);
            rest = cur % v[0];
        }
        q = Magnitude::fromLimbs(std::move(quotient));
        r = Magnitude(rest);
        return;
    }
    // both shifted so the divisor's top digit has its high bit set
    const int s = std::countl_zero(v[n - 1]);
    // The case s == 0 stands apart because shifting a 32-bit value by 32 is undefined.
    const auto shifted = [s](std::uint32_t hi, std::uint32_t lo) {
        return s == 0 ? hi : std::uint32_t((hi << s) | (lo >> (32 - s)));
    };
    // The dividend gets one limb more, for the bits shifted out of its top limb.
    Limbs vn(n), un(m + 1);
    for (size_t i = n - 1; i > 0; --i)
        vn[i] = shifted(v[i], v[i - 1]);
    vn[0] = v[0] << s;
    un[m] = shifted(0, u[m - 1]);
    for (size_t i = m - 1; i > 0; --i)
        un[i] = shifted(u[i], u[i - 1]);
    un[0] = u[0] << s;
    for (size_t j = m - n + 1; j-- > 0;) {
        const std::uint64_t top = (std::uint64_t(un[j + n]) << 32) | un[j + n - 1];
        std::uint64_t qhat = top / vn[n - 1];
        std::uint64_t rhat = top % vn[n - 1];
        // Lowers an estimate that is too large by testing it against the next digit as well. With
        // the divisor's high bit set, the estimate starts at most 2 too high.
        while ((qhat >> 32) != 0 || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2])) {
            --qhat;
            rhat += vn[n - 1];
            // Once rhat needs more than 32 bits the test can no longer hold, and rhat << 32 would
            // lose bits.
            if ((rhat >> 32) != 0)
                break;
        }
        // Subtracts qhat times the divisor from the current window of un. The shift t >> 32 is
        // negative when a digit went below zero, so taking it away raises the borrow.
        std::int64_t borrow = 0;
        for (size_t i = 0; i < n; ++i) {
            const std::uint64_t p = qhat * vn[i];
            const std::int64_t t = std::int64_t(un[i + j]) - borrow - std::int64_t(p & 0xffffffffu);
            un[i + j] = std::uint32_t(t);
            borrow = std::int64_t(p >> 32) - (t >> 32);
        }
        const std::int64_t t = std::int64_t(un[j + n]) - borrow;
        un[j + n] = std::uint32_t(t);
        if (t < 0) { // one too many: add the divisor back
            --qhat;
            std::uint64_t carry = 0;
            for (size_t i = 0; i < n; ++i) {
                const std::uint64_t sum = std::uint64_t(un[i + j]) + vn[i] + carry;
                un[i + j] = std::uint32_t(sum);
                carry = sum >> 32;
            }
            // The carry cancels the borrow left in the top digit; the wrap past 32 bits is
            // intended.
            un[j + n] += std::uint32_t(carry);
        }
        quotient[j] = std::uint32_t(qhat);
    }
    // What is left in un is the remainder of the shifted numbers, so it is shifted back by s. The
    // quotient needs no such step, since both operands were scaled alike.
    Limbs rest(n);
    for (size_t i = 0; i < n; ++i)
        rest[i] = s == 0 ? un[i] : std::uint32_t((un[i] >> s) | (un[i + 1] << (32 - s)));
    q = Magnitude::fromLimbs(std::move(quotient));
    r = Magnitude::fromLimbs(std::move(rest));
}

// 10^n for n up to 38.
u128 pow10(int n)
{
    // Built at compile time. 10^38 is the largest power of ten that 128 bits hold, and n is not
    // checked against the table.
    static constexpr auto kPowers = [] {
        std::array<u128, 39> p{};
        p[0] = 1;
        for (size_t i = 1; i < p.size(); ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    return kPowers[size_t(n)];
}

// a * 10^places (places up to 38).
Magnitude shiftUp(const Magnitude& a, int places)
{
    return places == 0 ? a : times(a, Magnitude(pow10(places)));
}

// a / 10^places rounded half up (places up to 38).
Magnitude shiftDown(const Magnitude& a, int places)
{
    if (places == 0)
        return a;
    const Magnitude d(pow10(places));
    Magnitude q, r;
    divide(a, d, q, r);
    // Doubling the remainder finds the half without fractions: 12345 by one place gives q 1234 and
    // r 5, and 10 >= 10 rounds to 1235. The magnitude has no sign, so negative halves round away
    // from zero.
    return compare(plus(r, r), d) >= 0 ? plus(q, Magnitude(1)) : q;
}

// One value of a step: a 32-bit integer, or a decimal of any size with its places.
struct Value {
    // When set, scale is 0 and the value fits 32 bits. Two such operands are worked out as
    // integers; one decimal operand makes the result a decimal.
    bool integer = false;
    bool negative = false;
    Magnitude magnitude;
    // Places after the point: magnitude 1250 with scale 2 is 12.50. It stays within 0 to 18, as
    // literals, products and quotients are all held to kPlaces.
    int scale = 0;
};

// Builds a decimal, never an integer, and drops the sign of zero so that there is no negative
// zero.
Value signedValue(bool negative, Magnitude magnitude, int scale)
{
    const bool zero = magnitude.isZero();
    return {false, negative && !zero, std::move(magnitude), scale};
}

// Only for values with integer set; their 32-bit range is what makes the cut to 64 bits exact.
qint64 asInteger(const Value& v)
{
    const qint64 m = qint64(v.magnitude.low());
    return v.negative ? -m : m;
}

// Callers compute in 64 bits, where a sum, difference or product of two 32-bit values always fits,
// so the range check can come afterwards. Position 0 means the fault has no place in the text.
Value integerValue(qint64 v)
{
    if (v < kIntMin || v > kIntMax)
        throw FormulaError(0, QStringLiteral("integer overflow"));
    return {true, v < 0, Magnitude(u128(v < 0 ? -v : v)), 0};
}

// The scale asked for must not be below the value's own. The result is a decimal even if v was an
// integer.
Value atScale(const Value& v, int scale)
{
    return signedValue(v.negative, shiftUp(v.magnitude, scale - v.scale), scale);
}

Value add(const Value& a, const Value& b)
{
    if (a.integer && b.integer)
        return integerValue(asInteger(a) + asInteger(b));
    // Both operands are brought to the finer scale first: integer 5 + 1.25 becomes 500 + 125 at
    // scale 2, which is 6.25.
    const int scale = std::max(a.scale, b.scale);
    const Value x = atScale(a, scale);
    const Value y = atScale(b, scale);
    if (x.negative == y.negative)
        return signedValue(x.negative, plus(x.magnitude, y.magnitude), scale);
    // With opposite signs the smaller magnitude is taken from the larger, as minus requires, and
    // the larger one gives the sign.
    if (compare(x.magnitude, y.magnitude) >= 0)
        return signedValue(x.negative, minus(x.magnitude, y.magnitude), scale);
    return signedValue(y.negative, minus(y.magnitude, x.magnitude), scale);
}

Value negate(const Value& v)
{
    // Goes through the range check because the smallest 32-bit integer has no positive
    // counterpart.
    if (v.integer)
        return integerValue(-asInteger(v));
    return signedValue(!v.negative, v.magnitude, v.scale);
}

Value subtract(const Value& a, const Value& b)
{
    // Integers must be handled before the sign flip below, which turns b into a decimal.
    if (a.integer && b.integer)
        return integerValue(asInteger(a) - asInteger(b));
    return add(a, signedValue(!b.negative, b.magnitude, b.scale));
}

Value multiply(const Value& a, const Value& b)
{
    if (a.integer && b.integer)
        return integerValue(asInteger(a) * asInteger(b));
    // The product is exact at the summed scale and is rounded only past 18 places: 12.50 * 0.12 is
    // 1250 * 12 = 15000 at scale 4, or 1.5000.
    const int scale = a.scale + b.scale;
    Magnitude m = times(a.magnitude, b.magnitude);
    if (scale <= kPlaces)
        return signedValue(a.negative != b.negative, std::move(m), scale);
    return signedValue(a.negative != b.negative, shiftDown(m, scale - kPlaces), kPlaces);
}

Value divide(const Value& a, const Value& b)
{
    if (b.magnitude.isZero())
        throw FormulaError(0, QStringLiteral("division by zero"));
    // Integer division drops the fraction: 7/2 is 3, but 7.0/2 is 3.5. So [x]*(5/100) is 0, while
    // [x]*5/100 is five percent, because an amount is always a decimal. The smallest integer
    // divided by -1 ends in the overflow error.
    if (a.integer && b.integer)
        return integerValue(asInteger(a) / asInteger(b));
    // a.m / 10^as / (b.m / 10^bs) to 18 places: a.m * 10^(18 + bs - as) / b.m, half up
    Magnitude q, r;
    // For 1.00 / 3 this is 100 * 10^16 / 3, giving 333333333333333333 at scale 18. Scales of 0 to
    // 18 keep the shift between 0 and 36, inside the table of powers.
    divide(shiftUp(a.magnitude, kPlaces + b.scale - a.scale), b.magnitude, q, r);
    if (compare(plus(r, r), b.magnitude) >= 0)
        q = plus(q, Magnitude(1));
    return signedValue(a.negative != b.negative, std::move(q), kPlaces);
}

// Always a decimal with two places, even for a round amount, so a name never takes part in integer
// arithmetic.
Value fromMoney(const Money& m)
{
    const qint64 c = m.cents();
    return signedValue(c < 0, Magnitude(u128(c < 0 ? -c : c)), 2);
}

Value fromLiteral(const FormulaNumber& n)
{
    return {n.integer, false, Magnitude(u128(n.mantissa)), n.scale};
}

// Only space and tab count; a line break in a formula is an unexpected character.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// ASCII digits only, since number() takes a digit's value by subtracting '0'.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

FormulaError::FormulaError(int position, const QString& reason)
    : std::runtime_error(reason.toStdString()), m_position(position), m_reason(reason)
{
}

// Parse faults carry a position counted from 1; evaluation faults carry 0 and show the reason
// alone.
QString FormulaError::message() const
{
    return m_position > 0 ? QStringLiteral("%1 at position %2").arg(m_reason).arg(m_position) : m_reason;
}

// Names match without regard to case or trailing blanks, but leading blanks count: "Basic " equals
// "basic", " basic" does not.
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
        // Blank text is not an error: it returns without setting a root or adding nodes.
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
        // Two adjacent minus signs are refused even where the grammar would allow them: 5--3
        // fails, 5 - -3 is 8.
        if ((c == QLatin1Char('-') && next == QLatin1Char('-')) || (c == QLatin1Char('/') && next == QLatin1Char('*')))
            fail(QStringLiteral("comment marks are not allowed"));
        return c;
    }

    // A node with operands; at is the operator's place, where a tree grown too deep is refused.
    int node(SalaryFormula::Node n, qsizetype at = -1)
    {
        // Operands are already in m_nodes, so their heights are known and a parent always comes
        // after its children.
        if (n.left >= 0)
            n.height = 1 + std::max(m_out.m_nodes[n.left].height, n.right >= 0 ? m_out.m_nodes[n.right].height : 0);
        // The depth count in unary() misses long flat chains: in 1+1+1+... each operator puts the
        // whole tree so far under a new node. Evaluation recurses down that height, so it needs a
        // limit of its own.
        if (n.height > kMaxDepth)
            failAt(at, QStringLiteral("nested too deeply"));
        m_out.m_nodes.append(n);
        return int(m_out.m_nodes.size() - 1);
    }

    int binary(SalaryFormula::Op op, int left, int right, qsizetype at)
    {
        SalaryFormula::Node n;
        n.op = op;
        n.left = left;
        n.right = right;
        return node(n, at);
    }

    // Each new operator takes everything read so far as its left operand, so 10-3-2 is (10-3)-2 =
    // 5.
    int expression()
    {
        int left = term();
        for (QChar c = peek(); c == QLatin1Char('+') || c == QLatin1Char('-'); c = peek()) {
            const qsizetype at = m_pos++;
            const int right = term();
            left = binary(c == QLatin1Char('+') ? SalaryFormula::Op::Add : SalaryFormula::Op::Subtract, left, right, at);
        }
        return left;
    }

    // Read below expression(), so * and / bind tighter than + and -, and run from left to right:
    // 8/2*3 is 12.
    int term()
    {
        int left = unary();
        for (QChar c = peek(); c == QLatin1Char('*') || c == QLatin1Char('/'); c = peek()) {
            const qsizetype at = m_pos++;
            const int right = unary();
            left = binary(c == QLatin1Char('*') ? SalaryFormula::Op::Multiply : SalaryFormula::Op::Divide, left, right, at);
        }
        return left;
    }

    // Every sign and every parenthesis passes here once: the count bounds the recursion.
    int unary()
    {
        skipBlanks();
        if (m_depth >= kMaxDepth)
            fail(QStringLiteral("nested too deeply"));
        ++m_depth;
        const int result = signedOperand();
        --m_depth;
        return result;
    }

    int signedOperand()
    {
        const QChar c = peek();
        if (c == QLatin1Char('+') || c == QLatin1Char('-')) {
            const qsizetype at = m_pos++;
            // The sign takes only the next operand, so -2*3 is (-2)*3. A plus sign adds no node.
            const int operand = unary();
            if (c == QLatin1Char('+'))
                return operand;
            SalaryFormula::Node n;
            n.op = SalaryFormula::Op::Negate;
            n.left = operand;
            return node(n, at);
        }
        const int p = primary();
        // Two operands in a row are refused here, so there is no implied multiplication: 2(3) and
        // 5 [x] both fail, as does 1.2.3 at its second point.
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
            // At the end of the text the error points back to the opening parenthesis; otherwise
            // it points to the character that does not fit.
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
        // A leading point lands here too: .5 is refused and must be written 0.5.
        fail(QStringLiteral("unexpected character '%1'").arg(c));
    }

    // Whole numbers up to the largest int are integers; others are decimals of at most 38
    // significant digits and 18 places.
    int number()
    {
        const qsizetype start = m_pos;
        __int128 mantissa = 0;
        int digits = 0;
        int scale = 0;
        bool decimal = false;
        auto addDigit = [&](QChar d) {
            // Leading zeros are free: 0.05 counts one digit, with mantissa 5 and scale 2. The
            // limit is tested before the multiplication, so the mantissa cannot overflow.
            if (mantissa != 0 || d != QLatin1Char('0'))
                ++digits;
            if (digits > kMaxDigits)
                failAt(start, QStringLiteral("number too large"));
            mantissa = mantissa * 10 + (d.unicode() - '0');
        };
        while (!atEnd() && isDigit(m_text[m_pos]))
            addDigit(m_text[m_pos++]);
        if (!atEnd() && m_text[m_pos] == QLatin1Char('.')) {
            // The point alone makes a decimal, even with no digits after it: 5./2 is 2.5, while
            // 5/2 is 2.
            decimal = true;
            ++m_pos;
            while (!atEnd() && isDigit(m_text[m_pos])) {
                addDigit(m_text[m_pos++]);
                ++scale;
            }
        }
        if (scale > kPlaces)
            failAt(start, QStringLiteral("too many decimals"));
        SalaryFormula::Node n;
        n.op = SalaryFormula::Op::Number;
        // A whole number above 2147483647 becomes a decimal with scale 0 rather than an error.
        n.number = {!decimal && mantissa <= kIntMax, mantissa, scale};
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
        // A repeated name reuses its first index, so m_names is in order of first appearance and
        // m_spelled keeps the first spelling. The amounts given to evaluate() go by this index.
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

    // Both are references: the text and the formula must outlive the parser, as they do in
    // parse().
    const QString& m_text;
    SalaryFormula& m_out;
    qsizetype m_pos = 0;
    int m_depth = 0;
};

SalaryFormula SalaryFormula::parse(const QString& text)
{
    SalaryFormula f;
    FormulaParser(text, f).run();
    return f;
}

class FormulaEvaluator {
public:
    FormulaEvaluator(const SalaryFormula& formula, std::span<const std::optional<Money>> values)
        : m_nodes(formula.m_nodes), m_values(values)
    {
    }

    // Empty when a name it uses is empty. Recursion as deep as the tree, which the parser bounds.
    std::optional<Value> eval(int index) const
    {
        using Op = SalaryFormula::Op;
        const SalaryFormula::Node& n = m_nodes[index];
        switch (n.op) {
        case Op::Number:
            return fromLiteral(n.number);
        case Op::Name:
            // An amount that is absent, or an index past the end of the list, makes the whole
            // result empty rather than counting as 0.
            if (size_t(n.name) >= m_values.size() || !m_values[n.name])
                return std::nullopt;
            return fromMoney(*m_values[n.name]);
        case Op::Negate: {
            const auto v = eval(n.left);
            return v ? std::optional(negate(*v)) : std::nullopt;
        }
        default:
            break;
        }
        // Both sides are worked out before either is tested for empty, so [x] + 1/0 throws even
        // when x has no amount. [x]/0 with x empty is just empty, because the division is never
        // reached.
        const auto a = eval(n.left);
        const auto b = eval(n.right);
        if (!a || !b)
            return std::nullopt;
        switch (n.op) {
        case Op::Add:
            return add(*a, *b);
        case Op::Subtract:
            return subtract(*a, *b);
        case Op::Multiply:
            return multiply(*a, *b);
        default:
            return divide(*a, *b);
        }
    }

private:
    const QList<SalaryFormula::Node>& m_nodes;
    std::span<const std::optional<Money>> m_values;
};

// values must follow the order of m_names. Empty comes back for an empty formula or a missing
// amount; integer overflow, division by zero and a result too large throw FormulaError.
std::optional<Money> SalaryFormula::evaluate(std::span<const std::optional<Money>> values) const
{
    if (isEmpty())
        return std::nullopt;
    const auto v = FormulaEvaluator(*this, values).eval(m_root);
    if (!v)
        return std::nullopt;
    // Rounds to whole cents, halves away from zero: 0.005 is 5 at scale 3 and becomes 1 cent,
    // -0.005 becomes -1. A scale below 2 is padded instead, so integer 7 becomes 700.
    const Magnitude cents = v->scale >= 2 ? shiftDown(v->magnitude, v->scale - 2) : shiftUp(v->magnitude, 2 - v->scale);
    // Compared at full size before the cut to 64 bits, since low() is meaningless for a wide
    // value. Only the final result is held to this limit, so decimal steps on the way may exceed
    // it.
    if (compare(cents, Magnitude(u128(kLargestStoredAmount.cents()))) > 0)
        throw FormulaError(0, QStringLiteral("overflow"));
    const qint64 c = qint64(cents.low());
    return Money::fromCents(v->negative ? -c : c);
}

} // namespace vx::staff
