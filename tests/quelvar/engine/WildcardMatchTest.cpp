#include "quelvar/engine/WildcardMatch.h"

#include "tests/support/ParamNames.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Stars spelled out: case names keep only letters and digits.
std::string spelled(const char* text)
{
    std::string out;
    for (; *text; ++text)
        out += *text == '*' ? std::string(" star ") : std::string(1, *text);
    return out;
}

struct MatchCase {
    const char* text;
    const char* pattern;
    bool caseSensitive;
    bool match;
    friend void PrintTo(const MatchCase& c, std::ostream* os)
    {
        *os << "'" << c.text << "' by '" << spelled(c.pattern) << "'" << (c.caseSensitive ? " with case" : "");
    }
};

class WildcardMatchTable : public testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatchTable, AnswersAsTheTableSays)
{
    const MatchCase& c = GetParam();
    EXPECT_EQ(WildcardMatch(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern), c.caseSensitive), c.match);
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, WildcardMatchTable,
    testing::Values(
        // The last segment must meet the text's end, also when it could be found earlier.
        MatchCase{"a", "a*a", false, false}, MatchCase{"aa", "a*a", false, true}, MatchCase{"abab", "*ab*ab", false, true},
        MatchCase{"abxab", "*ab*ab", false, true}, MatchCase{"abab", "*ab*ab*ab", false, false},
        // A text shorter than what the pattern needs.
        MatchCase{"ab", "abc", false, false}, MatchCase{"ab", "*abc", false, false}, MatchCase{"", "a", false, false},
        // A literal pattern covers the whole text, no more, no less.
        MatchCase{"abc", "ab", false, false}, MatchCase{"abc", "abc", false, true}, MatchCase{"xabc", "abc", false, false},
        // Empty texts and patterns, and runs of stars.
        MatchCase{"", "", false, true}, MatchCase{"a", "", false, false}, MatchCase{"", "*", false, true},
        MatchCase{"anything", "**", false, true}, MatchCase{"index.php", "***.php", false, true},
        MatchCase{"index.php5", "*.php", false, false}, MatchCase{"a.b.c", "*.*.*", false, true},
        // Case: ASCII letters fold without the flag, other letters never.
        MatchCase{"Sitemap.HTML", "*sitemap*", false, true}, MatchCase{"Sitemap.HTML", "*sitemap*", true, false},
        MatchCase{"ÄRGER.html", "*ärger*", false, false}, MatchCase{"ärger.html", "*ärger*", false, true},
        MatchCase{"http://x.example/blog/post", "*/blog/*", false, true},
        MatchCase{"http://x.example/blog", "*/blog/*", false, false}),
    testsupport::PrintedName());

struct FindCase {
    const char* text;
    const char* segment;
    int start;
    int found;
    friend void PrintTo(const FindCase& c, std::ostream* os)
    {
        *os << "'" << c.segment << "' in '" << c.text << "' from " << c.start;
    }
};

class FindSubstringTable : public testing::TestWithParam<FindCase> {};

TEST_P(FindSubstringTable, FindsTheFirstOccurrenceAtOrAfterStart)
{
    const FindCase& c = GetParam();
    EXPECT_EQ(FindSubstring(QString::fromUtf8(c.text), QString::fromUtf8(c.segment), c.start), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Segments, FindSubstringTable,
    testing::Values(FindCase{"abcabc", "abc", 0, 0}, FindCase{"abcabc", "abc", 1, 3}, FindCase{"abcabc", "abc", 4, -1},
                    // Partial matches that must fall back on the failure table, not restart.
                    FindCase{"aaaab", "aaab", 0, 1}, FindCase{"abababc", "ababc", 0, 2},
                    FindCase{"abcabd", "abd", 0, 3}, FindCase{"xyz", "q", 0, -1},
                    // The edges: negative start, text shorter than start plus segment, empty segment.
                    FindCase{"abc", "a", -1, -1}, FindCase{"abc", "bc", 2, -1}, FindCase{"abc", "", 2, 2},
                    FindCase{"abc", "", 3, 3}, FindCase{"abc", "", 4, -1}),
    testsupport::PrintedName());

// Which addresses a file-name or path pattern finds, the pattern widened as the person types it.
struct AddressCase {
    const char* address;
    const char* typed;
    urlfilter::Mode mode;
    bool hit;
    friend void PrintTo(const AddressCase& c, std::ostream* os)
    {
        *os << (c.mode == urlfilter::Mode::FileName ? "file " : "path ") << "'" << spelled(c.typed) << "' on '" << c.address << "'";
    }
};

class UrlFilterTable : public testing::TestWithParam<AddressCase> {};

TEST_P(UrlFilterTable, FindsTheAddressesThePatternNames)
{
    const AddressCase& c = GetParam();
    const QString widened = urlfilter::WidenPattern(QString::fromUtf8(c.typed));
    EXPECT_EQ(urlfilter::AddressMatches(QString::fromUtf8(c.address), widened, c.mode), c.hit);
}

constexpr auto kFile = urlfilter::Mode::FileName;
constexpr auto kPath = urlfilter::Mode::Path;

INSTANTIATE_TEST_SUITE_P(
    Addresses, UrlFilterTable,
    testing::Values(AddressCase{"http://a.example/Sitemap.HTML", "sitemap", kFile, true},
                    AddressCase{"http://a.example/sitemap/", "sitemap", kFile, false},
                    AddressCase{"http://a.example/sitemap-index", "sitemap", kFile, false},
                    AddressCase{"http://a.example/index.php", "*.php", kFile, true},
                    AddressCase{"http://a.example/index.php5", "*.php", kFile, false},
                    AddressCase{"http://a.example.com/", "example", kFile, false},
                    AddressCase{"index.html", "index", kFile, true},
                    AddressCase{"http://a.example/blog/one.html", "*/blog/*", kPath, true},
                    AddressCase{"http://a.example/blog/", "*/blog/*", kPath, true},
                    AddressCase{"http://a.example/blogs/x", "*/blog/*", kPath, false},
                    AddressCase{"http://a.example/News/", "news", kPath, true}),
    testsupport::PrintedName());

} // namespace
