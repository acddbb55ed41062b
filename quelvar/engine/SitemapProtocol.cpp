/*
 * Turns a stored address into the ASCII form a sitemap publishes, and checks the values a url set
 * takes. The address is split into scheme, user part, host and port, and the rest, and each part
 * goes through UriWriter. UriWriter copies the characters that the part's kinds in kKinds allow
 * and percent-encodes everything else as UTF-8, using room it reserves ahead in the caller's
 * array. The value checks trim their input and give back either the accepted text or an empty
 * value.
 */
#include "quelvar/engine/SitemapProtocol.h"

#include <QUrl>

#include <array>
#include <string_view>

namespace sitemap {

namespace {

// What a URI character is, for the parts that decide where it may stand as it is.
enum CharKind : unsigned char {
    kUnreserved = 1, // letters, digits, "-", ".", "_", "~"
    kSubDelim = 2, // "!$&'()*+,;="
    kColon = 4,
    kAt = 8,
    kSlash = 16,
    kQuestion = 32,
};

// Built at compile time and indexed by ASCII code; every other character, including "%", "#",
// space and controls, is kind 0 and so is encoded in every part.
constexpr std::array<unsigned char, 128> kKinds = [] {
    std::array<unsigned char, 128> kinds{};
    for (char c = 'a'; c <= 'z'; ++c)
        kinds[size_t(c)] = kUnreserved;
    for (char c = 'A'; c <= 'Z'; ++c)
        kinds[size_t(c)] = kUnreserved;
    for (char c = '0'; c <= '9'; ++c)
        kinds[size_t(c)] = kUnreserved;
    for (char c : std::string_view("-._~"))
        kinds[size_t(c)] = kUnreserved;
    for (char c : std::string_view("!$&'()*+,;="))
        kinds[size_t(c)] = kSubDelim;
    kinds[':'] = kColon;
    kinds['@'] = kAt;
    kinds['/'] = kSlash;
    kinds['?'] = kQuestion;
    return kinds;
}();

// What each part of a URI holds as it stands (besides "%" and two hex digits).
constexpr unsigned kInPath = kUnreserved | kSubDelim | kColon | kAt | kSlash | kQuestion;
// No "@" or "/": an earlier "@" in the user part goes out as "%40".
constexpr unsigned kInUserInfo = kUnreserved | kSubDelim | kColon;
// No ":" either, since the port is cut off first; a stray colon in a name becomes "%3A".
constexpr unsigned kInHost = kUnreserved | kSubDelim;

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(char16_t c)
{
    return isAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool allDigits(QStringView text)
{
    for (const QChar c : text)
        if (!isAsciiDigit(c.unicode()))
            return false;
    return true;
}

// ":" and up to five digits, a port number a URI parser takes.
bool isPort(QStringView colonAndDigits)
{
    // ":" alone passes as an empty port; ":0080" passes as 80, while ":65536" and ":123456" fail.
    return colonAndDigits.startsWith(u':') && colonAndDigits.size() <= 6 && allDigits(colonAndDigits.sliced(1))
           && (colonAndDigits.size() == 1 || colonAndDigits.sliced(1).toInt() <= 65535);
}

// Appends to the array through room made ahead: each piece first asks for room for its UTF-16
// units, at most nine bytes ("%XX" three times) each.
class UriWriter {
public:
    explicit UriWriter(QByteArray* out)
        : m_out(out), m_size(out->size()) {}

    // Cuts the array to what was written.
    void finish() { m_out->resize(m_size); }

    // Nine bytes per UTF-16 unit covers the worst case: one unit gives at most three UTF-8 bytes
    // and a surrogate pair four for two units, each byte written as "%XX". The array only grows,
    // and the data pointer is read again because a resize may move it.
    void room(qsizetype units)
    {
        if (m_out->size() < m_size + 9 * units)
            m_out->resize(m_size + 9 * units);
        m_data = m_out->data();
    }

    // Writes without a size check: every put must fall within the room asked for before it.
    void put(char c) { m_data[m_size++] = c; }

    void putAscii(QStringView text)
    {
        room(text.size());
        for (const QChar c : text)
            put(char(c.unicode()));
    }

    // Writes the code point's UTF-8 bytes as "%XX" with upper-case hex, so é (U+00E9) becomes
    // "%C3%A9" and a space "%20".
    void putEncoded(char32_t codePoint)
    {
        char bytes[4];
        int count = 0;
        if (codePoint < 0x80) {
            bytes[count++] = char(codePoint);
        } else if (codePoint < 0x800) {
            bytes[count++] = char(0xC0 | (codePoint >> 6));
            bytes[count++] = char(0x80 | (codePoint & 0x3F));
        } else if (codePoint < 0x10000) {
            bytes[count++] = char(0xE0 | (codePoint >> 12));
            bytes[count++] = char(0x80 | ((codePoint >> 6) & 0x3F));
            bytes[count++] = char(0x80 | (codePoint & 0x3F));
        } else {
            bytes[count++] = char(0xF0 | (codePoint >> 18));
            bytes[count++] = char(0x80 | ((codePoint >> 12) & 0x3F));
            bytes[count++] = char(0x80 | ((codePoint >> 6) & 0x3F));
            bytes[count++] = char(0x80 | (codePoint & 0x3F));
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        for (int i = 0; i < count; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            put('%');
            put(kHex[byte >> 4]);
            put(kHex[byte & 0xF]);
        }
    }

    // The text with every character outside `allowed` encoded; "%" stays only before two hex
    // digits.
    void putPart(QStringView text, unsigned allowed)
    {
        room(text.size());
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = text[i].unicode();
            // The c < 0x80 test keeps the table lookup inside its 128 entries.
            if (c < 0x80 && (kKinds[c] & allowed)) {
                put(char(c));
            } else if (c == u'%' && i + 2 < n && isHexDigit(text[i + 1].unicode()) && isHexDigit(text[i + 2].unicode())) {
                put('%');
            } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
                putEncoded(QChar::surrogateToUcs4(c, text[i + 1].unicode()));
                ++i;
            } else {
                // A surrogate without its partner is written as U+FFFD, "%EF%BF%BD".
                putEncoded(QChar::isSurrogate(c) ? char32_t(0xFFFD) : char32_t(c));
            }
        }
    }

    // A host in brackets (an IP literal) stays as it is; a name that is not ASCII takes its
    // ASCII form when it has one. A port that is no number is part of the name.
    void putHostAndPort(QStringView hostPort)
    {
        // Kept only when the brackets hold something made of letters, digits, ":" and "." and are
        // followed by nothing or a port, as in "[::1]:8080"; otherwise the whole text is treated
        // as a name below.
        if (hostPort.startsWith(u'[')) {
            const qsizetype close = hostPort.indexOf(u']');
            // With no "]" indexOf gives -1, and the literal test fails.
            const QStringView after = close > 0 ? hostPort.sliced(close + 1) : QStringView();
            bool literal = close > 1 && (after.isEmpty() || isPort(after));
            for (qsizetype i = 1; literal && i < close; ++i) {
                const char16_t c = hostPort[i].unicode();
                literal = isAsciiLetter(c) || isAsciiDigit(c) || c == u':' || c == u'.';
            }
            if (literal) {
                putAscii(hostPort.first(close + 1));
                putPort(after);
                return;
            }
        }
        // The last colon decides: "host:abc" has no port and its colon is encoded, while "host:"
        // has an empty port that putPort leaves out.
        const qsizetype colon = hostPort.lastIndexOf(u':');
        const bool hasPort = colon >= 0 && isPort(hostPort.sliced(colon));
        const QStringView host = hasPort ? hostPort.first(colon) : hostPort;
        bool ascii = true;
        for (const QChar c : host)
            ascii = ascii && c.unicode() < 0x80;
        // An ASCII name skips toAce; when toAce gives nothing, the name is percent-encoded as
        // UTF-8 instead.
        const QByteArray ace = ascii ? QByteArray() : QUrl::toAce(host.toString());
        if (!ace.isEmpty())
            putPart(QString::fromLatin1(ace), kInHost);
        else
            putPart(host, kInHost);
        if (hasPort)
            putPort(hostPort.sliced(colon));
    }

    // An empty port means the scheme's own and is left out.
    void putPort(QStringView colonAndDigits)
    {
        if (colonAndDigits.size() > 1)
            putAscii(colonAndDigits);
    }

private:
    QByteArray* m_out;
    qsizetype m_size;
    char* m_data = nullptr;
};

char16_t unit(QChar c)
{
    return c.unicode();
}

// Goes through unsigned char, so bytes from 0x80 on are not negative and match no ASCII test.
char16_t unit(char c)
{
    return static_cast<unsigned char>(c);
}

// Length of the scheme before its ":", or 0 when the address has none.
template <typename Text>
qsizetype schemeLength(Text address)
{
    if (address.isEmpty() || !isAsciiLetter(unit(address[0])))
        return 0;
    qsizetype i = 1;
    while (i < address.size()) {
        const char16_t c = unit(address[i]);
        if (!(isAsciiLetter(c) || isAsciiDigit(c) || c == u'+' || c == u'-' || c == u'.'))
            break;
        ++i;
    }
    return i < address.size() && unit(address[i]) == u':' ? i : 0;
}

qsizetype indexOfAny(QStringView text, qsizetype from, std::u16string_view characters)
{
    for (qsizetype i = from; i < text.size(); ++i)
        if (characters.find(text[i].unicode()) != std::u16string_view::npos)
            return i;
    // Gives the text's size when nothing is found, so callers can slice up to it directly.
    return text.size();
}

// Digits of a fixed count from *at on, as a number; -1 when they are not all there.
int fixedDigits(QStringView text, qsizetype* at, int count)
{
    // *at moves only on success, so a failed read leaves the position unchanged.
    if (*at + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[*at + i].unicode();
        if (!isAsciiDigit(c))
            return -1;
        value = value * 10 + (c - u'0');
    }
    *at += count;
    return value;
}

bool skip(QStringView text, qsizetype* at, char16_t c)
{
    if (*at >= text.size() || text[*at] != c)
        return false;
    ++*at;
    return true;
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Gregorian rule: 2000 is a leap year, 1900 is not.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// "Z", or "+hh:mm" / "-hh:mm" up to 14:00, or nothing, to the end of the text.
bool isTimeZoneToEnd(QStringView text, qsizetype at)
{
    if (at == text.size())
        return true;
    if (text[at] == u'Z')
        return at + 1 == text.size();
    if (text[at] != u'+' && text[at] != u'-')
        return false;
    ++at;
    const int hours = fixedDigits(text, &at, 2);
    if (hours < 0 || !skip(text, &at, u':'))
        return false;
    const int minutes = fixedDigits(text, &at, 2);
    // Hours under 14 take any minutes; "+14:00" is the only one allowed at 14, so "+14:30" fails.
    return at == text.size() && minutes >= 0 && minutes <= 59 && (hours < 14 || (hours == 14 && minutes == 0));
}

// xsd:date ("2026-12-08", a time zone allowed) or xsd:dateTime ("2026-12-08T09:05:07", with
// fractions of a second and a time zone allowed), with four-digit years.
bool isSchemaDate(QStringView text)
{
    qsizetype at = 0;
    const int year = fixedDigits(text, &at, 4);
    // Year 0000 is rejected, and day limits come from daysInMonth, so "2024-02-29" passes and
    // "2023-02-29" fails.
    if (year < 1 || !skip(text, &at, u'-'))
        return false;
    const int month = fixedDigits(text, &at, 2);
    if (month < 1 || month > 12 || !skip(text, &at, u'-'))
        return false;
    const int day = fixedDigits(text, &at, 2);
    if (day < 1 || day > daysInMonth(year, month))
        return false;
    if (!skip(text, &at, u'T'))
        return isTimeZoneToEnd(text, at);
    const int hour = fixedDigits(text, &at, 2);
    if (hour < 0 || hour > 23 || !skip(text, &at, u':'))
        return false;
    const int minute = fixedDigits(text, &at, 2);
    if (minute < 0 || minute > 59 || !skip(text, &at, u':'))
        return false;
    const int second = fixedDigits(text, &at, 2);
    // Hour 24 and second 60 are rejected.
    if (second < 0 || second > 59)
        return false;
    if (skip(text, &at, u'.')) {
        const qsizetype first = at;
        while (at < text.size() && isAsciiDigit(text[at].unicode()))
            ++at;
        // A "." needs at least one digit after it: "09:05:07." fails.
        if (at == first)
            return false;
    }
    return isTimeZoneToEnd(text, at);
}

} // namespace

void appendPublishedAddress(QStringView address, QByteArray* out)
{
    UriWriter w(out);
    qsizetype at = schemeLength(address);
    if (at > 0) {
        // The scheme and its ":" are copied as they are; schemeLength has already checked that
        // they are ASCII.
        w.putAscii(address.first(at + 1));
        ++at;
        // Only "//" starts an authority; in "mailto:a@b" the rest is all path, where "@" stays.
        if (address.sliced(at).startsWith(u"//")) {
            w.putAscii(u"//");
            at += 2;
            const qsizetype end = indexOfAny(address, at, u"/?#");
            const QStringView authority = address.sliced(at, end - at);
            // The last "@" ends the user part, so "a@b@host" has user part "a%40b" and host
            // "host".
            const qsizetype userEnd = authority.lastIndexOf(u'@');
            if (userEnd >= 0) {
                w.putPart(authority.first(userEnd), kInUserInfo);
                w.putAscii(u"@");
            }
            // Without "@", userEnd is -1 and the whole authority is host and port.
            w.putHostAndPort(authority.sliced(userEnd + 1));
            at = end;
        }
    } else {
        // Without a scheme a ":" in the first segment would read as one.
        const qsizetype end = indexOfAny(address, 0, u"/?#");
        // For example "1a:b/c", whose "1" cannot start a scheme, becomes "1a%3Ab/c".
        w.putPart(address.first(end), kInPath & ~kColon);
        at = end;
    }
    const QStringView rest = address.sliced(at);
    // Path and query share one set of kinds; only the first "#" is kept as the fragment mark, and
    // any later one becomes "%23".
    const qsizetype hash = rest.indexOf(u'#');
    if (hash < 0) {
        w.putPart(rest, kInPath);
    } else {
        w.putPart(rest.first(hash), kInPath);
        w.putAscii(u"#");
        w.putPart(rest.sliced(hash + 1), kInPath);
    }
    // Drops the room that was asked for but not written.
    w.finish();
}

QByteArray publishedAddress(QStringView address)
{
    QByteArray out;
    appendPublishedAddress(address, &out);
    return out;
}

bool fitsLoc(QByteArrayView uri)
{
    if (uri.size() < kShortestLoc || uri.size() > kLongestLoc)
        return false;
    // Besides the length bounds, the address needs a scheme: "/a/b" never fits.
    return schemeLength(uri) > 0;
}

QStringView lastModifiedValue(QStringView value)
{
    // The view points into the caller's text: " 2026-12-08 " gives "2026-12-08", and anything else
    // gives an empty view.
    const QStringView text = value.trimmed();
    return isSchemaDate(text) ? text : QStringView();
}

QLatin1StringView changeFrequencyWord(QStringView value)
{
    static constexpr QLatin1StringView kWords[] = {
        QLatin1StringView("always"), QLatin1StringView("hourly"), QLatin1StringView("daily"), QLatin1StringView("weekly"),
        QLatin1StringView("monthly"), QLatin1StringView("yearly"), QLatin1StringView("never")};
    const QStringView text = value.trimmed();
    // Matches ignoring case and returns the table's lower-case word: "Weekly" gives "weekly", and
    // an unknown word gives an empty view.
    for (const QLatin1StringView word : kWords)
        if (text.compare(word, Qt::CaseInsensitive) == 0)
            return word;
    return {};
}

QStringView priorityValue(QStringView value)
{
    const QStringView text = value.trimmed();
    // Accepts an optional "+", digits, and an optional "." with digits; "-0" stops at "-" and
    // fails.
    qsizetype at = text.startsWith(u'+') ? 1 : 0;
    const qsizetype whole = at;
    while (at < text.size() && isAsciiDigit(text[at].unicode()))
        ++at;
    QStringView integer = text.sliced(whole, at - whole);
    QStringView fraction;
    if (skip(text, &at, u'.')) {
        const qsizetype first = at;
        while (at < text.size() && isAsciiDigit(text[at].unicode()))
            ++at;
        fraction = text.sliced(first, at - first);
    }
    // Rejects trailing text and a bare "." or "+".
    if (at != text.size() || (integer.isEmpty() && fraction.isEmpty()))
        return {};
    // Leading zeros are dropped only for the range test, so "0001" counts as 1.
    while (integer.startsWith(u'0'))
        integer = integer.sliced(1);
    bool zeroFraction = true;
    for (const QChar c : fraction)
        zeroFraction = zeroFraction && c == u'0';
    // The range is 0 to 1: ".5" and "1." pass, while "1.5" and "2" fail. The trimmed text is
    // returned unchanged, so "+00.3" stays "+00.3".
    const bool inRange = integer.isEmpty() || (integer == u"1" && zeroFraction);
    return inRange ? text : QStringView();
}

} // namespace sitemap
