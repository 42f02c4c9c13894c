#pragma once
// Salary head formulas: numbers, + - * /, leading signs, parentheses and [names], parsed into a
// tree and evaluated over the values of the names. Never SQL.
//
// A whole-number literal up to 2147483647 is a 32-bit integer: integer by integer truncates
// toward zero (1/2 is 0) and a result outside 32 bits is an error. Any other number is an exact
// decimal of any size: a sum is exact, a product or quotient keeps 18 places. An empty operand
// gives empty, even as a divisor. Division by zero is an error, and so is a result beyond
// numeric(15,2) once rounded, half away from zero, to cents.
#include "core/Money.h"

#include <QList>
#include <QString>
#include <optional>
#include <span>
#include <stdexcept>

namespace vx::staff {

// A refused formula (position 1-based, 0 when the fault is in a value, not in the text).
class FormulaError : public std::runtime_error {
public:
    FormulaError(int position, const QString& reason);
    int position() const { return m_position; }
    const QString& reason() const { return m_reason; }
    // "reason at position N", or the reason alone.
    QString message() const;

private:
    int m_position;
    QString m_reason;
};

// A literal: a 32-bit integer, or a decimal of at most 38 digits with its places.
struct FormulaNumber {
    bool integer = true;
    __int128 mantissa = 0;
    int scale = 0;
};

class SalaryFormula {
public:
    // Throws FormulaError. Text of blanks gives an empty formula (no formula).
    static SalaryFormula parse(const QString& text);
    // The key a name is compared by: lower case, trailing blanks dropped.
    static QString nameKey(const QString& name);

    bool isEmpty() const { return m_root < 0; }
    // Keys of the names used, in order of first use; evaluate takes their values in this order.
    const QList<QString>& names() const { return m_names; }
    // The names as written (the first spelling of each).
    const QList<QString>& spelledNames() const { return m_spelled; }
    // The value rounded to cents; nullopt for an empty result or an empty formula. Throws
    // FormulaError (position 0) for a division by zero or an overflow.
    std::optional<Money> evaluate(std::span<const std::optional<Money>> values) const;

private:
    enum class Op { Number, Name, Negate, Add, Subtract, Multiply, Divide };
    struct Node {
        Op op = Op::Number;
        FormulaNumber number;
        int name = -1;
        int left = -1;
        int right = -1;
        int height = 1; // nodes on the longest path down, bounded so evaluation stays shallow
    };

    QList<Node> m_nodes;
    QList<QString> m_names;
    QList<QString> m_spelled;
    int m_root = -1;

    friend class FormulaParser;
    friend class FormulaEvaluator;
};

} // namespace vx::staff
