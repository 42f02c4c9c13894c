#pragma once
// Marks and bounds as the examination windows type and show them.
#include "core/Money.h"

#include <QString>
#include <optional>

namespace vx::exams {

// A mark or bound shown without needless decimals: 85.00 as "85", 59.50 as "59.5".
QString markText(Money value);

// A committed mark: absent, or a value (0 for an empty cell, present).
struct Mark {
    bool absent = false;
    Money value;
};

// A mark cell's text against the paper's maximum: "A" in either case (absent), empty (0,
// present) or a plain number not above the maximum; nullopt otherwise ("Invalid Mark").
std::optional<Mark> parseMark(const QString& text, Money maxMark);

// What the editor lets through while typing: a committable mark, or the start of a plain
// number not above the maximum ("-", "4.").
bool markWhileTyping(const QString& text, Money maxMark);

} // namespace vx::exams
