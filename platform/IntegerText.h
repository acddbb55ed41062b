#pragma once

#include <QStringView>

#include <optional>

namespace platform {

// What a number beyond the range of the type it is read into becomes.
enum class IntegerOverflow {
    Fail, // no number
    Saturate, // the nearest end of the range
    Wrap, // its low bits, as a cast from a wider type keeps them
};

// How a text is read as a decimal integer. The defaults read a whole field of bare digits.
struct IntegerRules {
    bool skipBlanks = false; // white space around the number is ignored
    bool allowSign = false; // one '+' or '-' before the digits
    bool leadingDigits = false; // the number ends at the first non-digit; else anything after it is no number
    int maxDigits = 0; // digits read at the most (the next character ends the number); 0: no limit
    IntegerOverflow overflow = IntegerOverflow::Fail;
};

// The one reader of integers written as text. Only '0'-'9' are digits. Empty when the text
// holds no number under the rules: nothing, a sign alone, no digit first, something after a
// whole field, or a number out of range where overflow fails.
// T is int, qint64 or quint32.
template <typename T>
[[nodiscard]] std::optional<T> parseInteger(QStringView text, const IntegerRules& rules);

} // namespace platform
