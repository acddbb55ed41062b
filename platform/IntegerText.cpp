/*
 * Reads decimal integers in two stages. readDigits applies the blank, sign, digit-limit and
 * trailing-text rules and keeps the digits twice: once capped at the largest quint64 and once
 * modulo 2^64. parseInteger then wraps, saturates or fails for the target type from those two
 * values.
 */
#include "platform/IntegerText.h"

#include <QtGlobal>

#include <limits>
#include <type_traits>

namespace platform {

namespace {

struct Digits {
    bool negative = false;
    quint64 magnitude = 0; // stops at the largest quint64: beyond every range
    quint64 lowBits = 0; // the magnitude modulo 2^64
};

std::optional<Digits> readDigits(QStringView text, const IntegerRules& rules)
{
    if (rules.skipBlanks)
        text = text.trimmed();
    Digits d;
    qsizetype i = 0;
    if (rules.allowSign && i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        d.negative = text[i++] == u'-';
    const qsizetype first = i;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        if (rules.maxDigits > 0 && i - first == rules.maxDigits)
            break;
        const unsigned digit = text[i].unicode() - u'0';
        constexpr quint64 kTop = std::numeric_limits<quint64>::max();
        // Once the next step would pass the largest quint64, the magnitude sticks there, which
        // still lies beyond every type's range.
        d.magnitude = d.magnitude > (kTop - digit) / 10 ? kTop : d.magnitude * 10 + digit;
        // Unsigned arithmetic wraps, so this keeps the exact value modulo 2^64 for Wrap.
        d.lowBits = d.lowBits * 10 + digit;
    }
    // With maxDigits, the digit after the limit counts as leftover text, so it rejects the number
    // unless leadingDigits is set.
    if (i == first || (!rules.leadingDigits && i < text.size()))
        return std::nullopt;
    return d;
}

} // namespace

template <typename T>
std::optional<T> parseInteger(QStringView text, const IntegerRules& rules)
{
    using Unsigned = std::make_unsigned_t<T>;
    const auto d = readDigits(text, rules);
    if (!d)
        return std::nullopt;
    if (rules.overflow == IntegerOverflow::Wrap)
        return T(Unsigned(d->negative ? 0 - d->lowBits : d->lowBits));
    constexpr quint64 kMax = quint64(std::numeric_limits<T>::max());
    // A negative number may reach one past the maximum, 2147483648 for int; for unsigned types
    // only zero passes.
    constexpr quint64 kMinMagnitude = std::is_signed_v<T> ? kMax + 1 : 0;
    if (d->magnitude > (d->negative ? kMinMagnitude : kMax)) {
        if (rules.overflow == IntegerOverflow::Fail)
            return std::nullopt;
        return d->negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    }
    // Negating unsigned avoids signed overflow at the minimum: 2147483648 becomes 2^64-2147483648,
    // whose low 32 bits cast to int give INT_MIN.
    return T(Unsigned(d->negative ? 0 - d->magnitude : d->magnitude));
}

// Only these three instantiations exist, so using parseInteger with another type fails to link.
template std::optional<int> parseInteger<int>(QStringView, const IntegerRules&);
template std::optional<qint64> parseInteger<qint64>(QStringView, const IntegerRules&);
template std::optional<quint32> parseInteger<quint32>(QStringView, const IntegerRules&);

} // namespace platform
