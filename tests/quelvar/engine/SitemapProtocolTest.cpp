/*
 * Table-driven checks of the sitemap protocol helpers: which addresses fit a loc element, how an
 * address without a scheme is percent-escaped, and which lastmod, priority and changefreq values
 * survive after trimming. Each test walks a local array of cases and prints the failing input
 * beside the mismatch.
 */
#include "quelvar/engine/SitemapProtocol.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(SitemapProtocol, LocTakesAbsoluteAddressesOfTwelveToTwoThousandFortyEightCharacters)
{
    // The two long cases are built on this 19-character root, so adding 2,029 or 2,030 x's lands
    // exactly on 2,048 and 2,049 characters, either side of the limit.
    const QByteArray root = "http://example.com/";
    const struct {
        QByteArray uri;
        bool fits;
    } cases[] = {
        {"http://a.co/", true}, // 12
        {"http://a.c/", false}, // 11
        {root + QByteArray(2048 - root.size(), 'x'), true},
        {root + QByteArray(2049 - root.size(), 'x'), false},
        {"mailto:me@example.com", true},
        {"example.com/page.html", false}, // no scheme
        {"1http://example.com/", false},
        {"//example.com/page.html", false},
    };
    // Only the first 40 bytes and the size are printed, so a failing 2,049-byte case stays
    // readable in the output.
    for (const auto& c : cases)
        EXPECT_EQ(sitemap::fitsLoc(c.uri), c.fits) << c.uri.left(40).constData() << " (" << c.uri.size() << ")";
}

// What is not absolute is still made a valid relative reference.
TEST(SitemapProtocol, AddressWithoutSchemeKeepsItsFirstSegmentFromReadingAsOne)
{
    EXPECT_EQ(sitemap::publishedAddress(u"page 1.html?x=[1]"), QByteArray("page%201.html?x=%5B1%5D"));
    // A colon before the first slash would make "1a" parse as a scheme, so it becomes %3A there;
    // the colon in the later segment cannot be read that way and stays.
    EXPECT_EQ(sitemap::publishedAddress(u"1a:b/c:d"), QByteArray("1a%3Ab/c:d"));
    // An empty address yields an empty byte array.
    EXPECT_EQ(sitemap::publishedAddress(u""), QByteArray());
}

// What <lastmod>, <priority> or <changefreq> holds for a value; empty when it is left out.
QString keptValue(const char* element, const QString& value)
{
    // Anything other than lastmod or priority falls through to the change frequency check, so a
    // misspelt element name ends up testing changefreq.
    const std::string_view name(element);
    if (name == "lastmod")
        return sitemap::lastModifiedValue(value).toString();
    if (name == "priority")
        return sitemap::priorityValue(value).toString();
    return sitemap::changeFrequencyWord(value);
}

TEST(SitemapProtocol, ValuesTheSchemaTakesAreKeptTrimmedAndOthersLeftOut)
{
    const struct {
        const char* element;
        const char* value;
        const char* kept; // "" when left out
    } cases[] = {
        {"lastmod", "2026-12-08", "2026-12-08"},
        {"lastmod", " 2026-12-08T09:05:07+00:00 ", "2026-12-08T09:05:07+00:00"},
        {"lastmod", "2026-12-08T09:05:07.25Z", "2026-12-08T09:05:07.25Z"},
        {"lastmod", "2024-02-29T23:59:59-14:00", "2024-02-29T23:59:59-14:00"},
        {"lastmod", "2026-12-08+01:00", "2026-12-08+01:00"},
        {"lastmod", "2026-12-08T09:05+00:00", ""}, // XML Schema wants the seconds
        {"lastmod", "2025-02-29", ""},
        {"lastmod", "2026-13-01", ""},
        {"lastmod", "2026-12-08T24:00:00", ""},
        {"lastmod", "2026-12-08T09:05:07+14:30", ""},
        {"lastmod", "2026-12-08T09:05:07.Z", ""},
        {"lastmod", "0000-01-01", ""},
        {"lastmod", "08/12/2026", ""},
        {"lastmod", "", ""},
        {"priority", "0.8", "0.8"},
        {"priority", "1.0", "1.0"},
        {"priority", "1", "1"},
        {"priority", "0", "0"},
        {"priority", ".5", ".5"},
        {"priority", "+0.50", "+0.50"},
        {"priority", " 0.3 ", "0.3"},
        {"priority", "00.9", "00.9"},
        {"priority", "1.000", "1.000"},
        {"priority", "1.01", ""},
        {"priority", "2", ""},
        {"priority", "-0.1", ""},
        {"priority", "0,8", ""},
        {"priority", ".", ""},
        {"priority", "1e-1", ""},
        {"priority", "", ""},
        {"changefreq", "Always", "always"},
        {"changefreq", "HOURLY", "hourly"},
        {"changefreq", " daily ", "daily"},
        {"changefreq", "Weekly", "weekly"},
        {"changefreq", "monthly", "monthly"},
        {"changefreq", "Yearly", "yearly"},
        {"changefreq", "Never", "never"},
        {"changefreq", "sometimes", ""},
        {"changefreq", "week ly", ""},
        {"changefreq", "", ""},
    };
    // On a mismatch, the element and the raw value are printed beside it.
    for (const auto& c : cases)
        EXPECT_EQ(keptValue(c.element, QString::fromLatin1(c.value)), QString::fromLatin1(c.kept))
            << c.element << " " << c.value;
}

} // namespace
