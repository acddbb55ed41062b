#pragma once

#include <QString>
#include <QStringView>

// The URL filter's pattern matching: "*" stands for any run of characters (runs of several
// count as one), every other character for itself, and the pattern must cover the whole text.

// Index of the first occurrence of segment in text at or after start; -1 when there is none,
// when start is negative or when the text is shorter than start plus the segment. An empty
// segment is found at start. One pass over the text after a failure table of the segment.
qsizetype FindSubstring(QStringView text, QStringView segment, qsizetype start);

// Whether the pattern covers the text. Without caseSensitive the ASCII letters of both are
// compared without case; other characters always as they are. An empty pattern matches only
// the empty text.
bool WildcardMatch(QStringView text, QStringView pattern, bool caseSensitive);

namespace urlfilter {

enum class Mode { FileName,
                  Path };

// A pattern without "*" is looked for anywhere: "*pattern*".
QString WidenPattern(const QString& pattern);

// Whether an address is a hit for the widened pattern, case ignored. FileName mode looks only
// at an address that ends in a file name with an extension (the part after its last "/"
// holds a "."; an address without "/" is all file name); Path mode at the whole address.
bool AddressMatches(const QString& address, const QString& widenedPattern, Mode mode);

} // namespace urlfilter
