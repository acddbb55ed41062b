/*
 * Matches URL-filter patterns where "*" covers any run of characters. Stars are collapsed first,
 * then literal characters are matched one for one, and each segment between stars is placed at its
 * first occurrence found with FindSubstring. The segment after the last star is tested against the
 * end of the text instead. urlfilter wraps a starless pattern in stars and chooses whether the
 * whole address or only its file name is matched.
 */
#include "quelvar/engine/WildcardMatch.h"

#include <vector>

namespace {

void lowerAscii(QString& text)
{
    for (QChar& c : text) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
}

QString collapseStars(QStringView pattern)
{
    QString out;
    out.reserve(pattern.size());
    for (const QChar c : pattern) {
        // A star right after a star is dropped: "a**b" becomes "a*b".
        if (c == u'*' && !out.isEmpty() && out.back() == u'*')
            continue;
        out += c;
    }
    return out;
}

} // namespace

qsizetype FindSubstring(QStringView text, QStringView segment, qsizetype start)
{
    // Impossible starts are answered before the failure table is built.
    if (start < 0 || text.size() < start + segment.size())
        return -1;
    if (segment.isEmpty())
        return start;
    // failure[i]: length of the longest proper border of segment[0..i].
    std::vector<qsizetype> failure(std::size_t(segment.size()), 0);
    for (qsizetype i = 1, k = 0; i < segment.size(); ++i) {
        while (k > 0 && segment[i] != segment[k])
            k = failure[std::size_t(k - 1)];
        if (segment[i] == segment[k])
            ++k;
        failure[std::size_t(i)] = k;
    }
    // k is the length matched so far. A mismatch falls back along the failure table, so the text
    // index never moves backwards.
    for (qsizetype i = start, k = 0; i < text.size(); ++i) {
        while (k > 0 && text[i] != segment[k])
            k = failure[std::size_t(k - 1)];
        if (text[i] == segment[k])
            ++k;
        if (k == segment.size())
            return i - k + 1;
    }
    return -1;
}

bool WildcardMatch(QStringView textView, QStringView patternView, bool caseSensitive)
{
    QString text = textView.toString();
    QString pattern = collapseStars(patternView);
    if (!caseSensitive) {
        lowerAscii(text);
        lowerAscii(pattern);
    }
    if (pattern.isEmpty())
        return text.isEmpty();

    qsizetype t = 0;
    qsizetype p = 0;
    while (p < pattern.size()) {
        if (pattern[p] != u'*') {
            if (t >= text.size() || text[t] != pattern[p])
                return false;
            // A literal that ends the pattern must meet the text's last character: "ab" fails
            // against "abc" here.
            if (p == pattern.size() - 1 && t != text.size() - 1)
                return false;
            ++t;
            ++p;
            continue;
        }
        ++p; // stars are collapsed: a segment or the end follows
        if (p == pattern.size())
            return true;
        qsizetype segmentEnd = pattern.indexOf(u'*', p);
        const bool last = segmentEnd < 0;
        if (last)
            segmentEnd = pattern.size();
        const QStringView segment = QStringView(pattern).sliced(p, segmentEnd - p);
        if (text.size() - t < segment.size())
            return false;
        // The last segment must sit at the very end: "*.html" compares only the text's last five
        // characters.
        if (last)
            return QStringView(text).sliced(text.size() - segment.size()) == segment;
        // The earliest place is enough, because a later one would leave less text for the rest of
        // the pattern, never more.
        const qsizetype found = FindSubstring(text, segment, t);
        if (found < 0)
            return false;
        t = found + segment.size();
        p = segmentEnd;
    }
    return true;
}

namespace urlfilter {

QString WidenPattern(const QString& pattern)
{
    return pattern.contains(u'*') ? pattern : u'*' + pattern + u'*';
}

bool AddressMatches(const QString& address, const QString& widenedPattern, Mode mode)
{
    if (mode == Mode::Path)
        return WildcardMatch(address, widenedPattern, false);
    const qsizetype slash = address.lastIndexOf(u'/');
    const qsizetype dot = address.lastIndexOf(u'.');
    if (slash >= dot)
        return false; // ends in a folder, or its last part has no extension
    return WildcardMatch(QStringView(address).sliced(slash + 1), widenedPattern, false);
}

} // namespace urlfilter
