/*
 * Turns stored marks into cell text and typed text back into marks. The check made while typing
 * runs the same parse as the commit, so both agree on every complete mark.
 */
#include "exams/ExamValues.h"

#include "core/TypedNumber.h"


namespace vx::exams {

QString markText(Money value)
{
    QString text = value.toString();
    if (text.endsWith(QLatin1String(".00")))
        text.chop(3);
    else if (text.endsWith(QLatin1Char('0')) && text.contains(QLatin1Char('.')))
        text.chop(1);
    return text;
}

std::optional<Mark> parseMark(const QString& text, Money maxMark)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0)
        return Mark{true, Money()};
    if (t.isEmpty())
        return Mark{false, Money()};
    const std::optional<Money> value = parseTypedMoney(t);
    // The maximum itself is accepted: with a maximum of 50, "50" passes and "50.01" gives nullopt.
    if (!value || *value > maxMark)
        return std::nullopt;
    return Mark{false, *value};
}

bool markWhileTyping(const QString& text, Money maxMark)
{
    if (parseMark(text, maxMark))
        return true;
    // a number still being typed: a sign or a point with nothing after it yet
    const QString t = text.trimmed();
    return t == QLatin1String("-") || t == QLatin1String(".");
}

} // namespace vx::exams
