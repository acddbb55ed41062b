#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QStringView>

// What the sitemaps.org protocol 0.9 accepts, and the forms in which the writer gives it
// addresses and values.
namespace sitemap {

inline constexpr int kMostUrlsPerFile = 50000; // also the most parts an index lists
inline constexpr qsizetype kMostBytesPerFile = 52428800; // 50 MB, uncompressed
inline constexpr qsizetype kShortestLoc = 12;
inline constexpr qsizetype kLongestLoc = 2048;

// Appends the address as a URI (RFC 3986), in ASCII: every character a URI may not hold as it
// stands (blanks, "<", "[" outside a host, "%" not followed by two hex digits, controls,
// non-ASCII, a second "#") is percent-encoded from its UTF-8 bytes, once; what is already
// encoded stays. A non-ASCII host name takes its ASCII (punycode) form, an empty port goes.
void appendPublishedAddress(QStringView address, QByteArray* out);
QByteArray publishedAddress(QStringView address);

// Whether <loc> of a url set or an index can hold a published address: absolute (it has a
// scheme) and 12 to 2,048 characters long.
bool fitsLoc(QByteArrayView uri);

// The forms <lastmod>, <changefreq> and <priority> hold: the value without surrounding blanks
// when the protocol's schema takes it (a date or a date-time as XML Schema writes them; one of
// the seven frequencies, in lower case; a decimal from 0.0 to 1.0), else empty, and the element
// is left out. What they give is ASCII.
QStringView lastModifiedValue(QStringView value);
QLatin1StringView changeFrequencyWord(QStringView value);
QStringView priorityValue(QStringView value);

} // namespace sitemap
