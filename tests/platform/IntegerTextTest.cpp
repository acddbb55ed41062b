/*
 * Checks platform::parseInteger against a table of texts, each read under one set of IntegerRules
 * into one of three target types. parseAs folds the three template instantiations into one
 * optional qint64, so every row compares against the same expected column, and an empty optional
 * means no number. The named rule sets cover whole fields, leading digits after blanks and a sign,
 * a digit cap, and the three overflow policies. The rows are grouped by those rules.
 */
#include "platform/IntegerText.h"

#include <QString>
#include <gtest/gtest.h>

#include <limits>
#include <optional>

using namespace platform;

namespace {

enum class Type { Int,
                  Int64,
                  UInt32 };

// Widens each result to qint64. Every quint32 value up to 4294967295 fits, so the UInt32 rows can
// expect it unchanged, and a failed parse stays an empty optional.
std::optional<qint64> parseAs(Type type, const QString& text, const IntegerRules& rules)
{
    switch (type) {
    case Type::Int:
        if (const auto v = parseInteger<int>(text, rules))
            return *v;
        return std::nullopt;
    case Type::Int64:
        return parseInteger<qint64>(text, rules);
    case Type::UInt32:
        if (const auto v = parseInteger<quint32>(text, rules))
            return qint64(*v);
        return std::nullopt;
    }
    // Reached only for a Type value outside the three enumerators, and then reports no number.
    return std::nullopt;
}

using O = IntegerOverflow;
// Default rules. The rows below show they accept only a text that is digits from start to end,
// with no blank or sign, and give no number when the value is out of range.
constexpr IntegerRules kField{};
// The three leading-digit rule sets differ only in overflow, so the Saturate, Wrap and Fail groups
// read the same kind of text under each policy.
constexpr IntegerRules kLeading{.skipBlanks = true, .allowSign = true, .leadingDigits = true, .overflow = O::Saturate};
constexpr IntegerRules kLeadingWrap{.skipBlanks = true, .allowSign = true, .leadingDigits = true, .overflow = O::Wrap};
constexpr IntegerRules kLeadingFail{.skipBlanks = true, .allowSign = true, .leadingDigits = true, .overflow = O::Fail};
// Like kLeading but without skipBlanks, so a blank before the sign or digits ends the read before
// any digit is seen.
constexpr IntegerRules kNoBlanks{.allowSign = true, .leadingDigits = true, .overflow = O::Saturate};
// No sign is allowed and at most nine digits are taken. In "0000000001" the nine zeros are read
// and the tenth digit is left over, giving 0.
constexpr IntegerRules kNineDigits{.leadingDigits = true, .maxDigits = 9};
// Whole-field rules capped at three digits. Compare kNineDigits, where the leftover digit is
// ignored instead.
constexpr IntegerRules kFieldOfThree{.maxDigits = 3};
// A sign is allowed but the text is still a whole field, so trailing text fails even under
// Saturate or Wrap.
constexpr IntegerRules kSignedField{.allowSign = true, .overflow = O::Saturate};
constexpr IntegerRules kSignedFieldWrap{.allowSign = true, .overflow = O::Wrap};

constexpr qint64 kIntMax = std::numeric_limits<int>::max();
constexpr qint64 kIntMin = std::numeric_limits<int>::min();
constexpr qint64 kInt64Max = std::numeric_limits<qint64>::max();
constexpr qint64 kInt64Min = std::numeric_limits<qint64>::min();
// An empty optional, the expected value for texts that give no number.
const std::optional<qint64> kNone;

TEST(IntegerText, ReadsByTheRules)
{
    struct Case {
        const char* text;
        IntegerRules rules;
        Type type;
        std::optional<qint64> expected;
    };
    // A worked Wrap row: 99999999999 is 23 × 4294967296 + 1215752191, so its low 32 bits read as
    // int give 1215752191. Likewise -5 as quint32 wraps to 4294967296 − 5 = 4294967291.
    const Case cases[] = {
        // A whole field of bare digits.
        {"0", kField, Type::Int, 0},
        {"007", kField, Type::Int, 7},
        {"", kField, Type::Int, kNone},
        {" 42", kField, Type::Int, kNone},
        {"42 ", kField, Type::Int, kNone},
        {"+42", kField, Type::Int, kNone},
        {"4a", kField, Type::Int, kNone},
        {"\xd9\xa1", kField, Type::Int, kNone}, // an Arabic-Indic one is not a digit
        {"\xef\xbc\x91", kField, Type::Int, kNone}, // nor is a full-width one
        {"4294967295", kField, Type::UInt32, 4294967295},
        {"4294967296", kField, Type::UInt32, kNone},
        {"9223372036854775807", kField, Type::Int64, kInt64Max},
        {"9223372036854775808", kField, Type::Int64, kNone},
        {"99999999999999999999999", kField, Type::Int64, kNone},
        {"1234", kFieldOfThree, Type::Int, kNone}, // a fourth digit is something after the field
        {"123", kFieldOfThree, Type::Int, 123},

        // Leading digits after blanks and a sign; what follows them does not count.
        {"  -7 ", kLeading, Type::Int, -7},
        {"\t+7\r\n", kLeading, Type::Int, 7},
        {"12abc", kLeading, Type::Int, 12},
        {"12 34", kLeading, Type::Int, 12},
        {"", kLeading, Type::Int, kNone},
        {"   ", kLeading, Type::Int, kNone},
        {"abc", kLeading, Type::Int, kNone},
        {"-", kLeading, Type::Int, kNone},
        {"+-5", kLeading, Type::Int, kNone},
        {"--5", kLeading, Type::Int, kNone},
        {"- 5", kLeading, Type::Int, kNone},
        {"-0", kLeading, Type::Int, 0},

        // Saturate: the nearest end of the range.
        {"2147483647", kLeading, Type::Int, kIntMax},
        {"2147483648", kLeading, Type::Int, kIntMax},
        {"-2147483648", kLeading, Type::Int, kIntMin},
        {"-2147483649", kLeading, Type::Int, kIntMin},
        {"99999999999999999999999", kLeading, Type::Int, kIntMax},
        {"-99999999999999999999999", kLeading, Type::Int64, kInt64Min},
        {"-5", kLeading, Type::UInt32, 0},
        {"1099511627776", kLeading, Type::Int64, 1099511627776},
        {"-9", kSignedField, Type::Int, -9},
        {"-9x", kSignedField, Type::Int, kNone},

        // Wrap: the low 32 bits, as a cast from a wider unsigned number keeps them.
        {"4294967295", kLeadingWrap, Type::Int, -1},
        {"4294967296", kLeadingWrap, Type::Int, 0},
        {"4294967297", kLeadingWrap, Type::Int, 1},
        {"2147483648", kLeadingWrap, Type::Int, kIntMin},
        {"-1", kLeadingWrap, Type::Int, -1},
        {"-4294967295", kLeadingWrap, Type::Int, 1},
        {"18446744073709551617", kLeadingWrap, Type::Int, 1}, // 2^64 + 1
        {"99999999999", kLeadingWrap, Type::Int, 1215752191},
        {"-5", kSignedFieldWrap, Type::UInt32, 4294967291},
        {"9223372036854775808", kSignedFieldWrap, Type::Int64, kInt64Min},

        // Fail: out of range is no number.
        {"2147483647", kLeadingFail, Type::Int, kIntMax},
        {"2147483648", kLeadingFail, Type::Int, kNone},
        {"-2147483648", kLeadingFail, Type::Int, kIntMin},
        {"-2147483649", kLeadingFail, Type::Int, kNone},

        // No blanks skipped: a blank first is no number, one after the digits ends it.
        {" 5", kNoBlanks, Type::Int, kNone},
        {"5 ", kNoBlanks, Type::Int, 5},
        {"-5", kNoBlanks, Type::Int, -5},

        // At most nine digits: the rest ends the number, whatever it is.
        {"220 Ready", kNineDigits, Type::Int, 220},
        {"1234567890", kNineDigits, Type::Int, 123456789},
        {"0000000001", kNineDigits, Type::Int, 0},
        {"-220", kNineDigits, Type::Int, kNone},
        {" 220", kNineDigits, Type::Int, kNone},
    };
    for (const Case& c : cases) {
        // Quotes the text in any failure message, so the empty-text rows stay visible and each row
        // can be told apart.
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // The text goes through QString::fromUtf8, so each multi-byte row reaches the parser as
        // single characters, not as separate bytes.
        EXPECT_EQ(parseAs(c.type, QString::fromUtf8(c.text), c.rules), c.expected);
    }
}

} // namespace
