/*
 * Decodes bytes in Windows code pages to QString. A switch maps each supported number to an iconv
 * name, and UTF-8 is checked here and then decoded by Qt. Any other page goes through an iconv
 * converter kept per thread and per page, which is reset before each reuse. decodeAnsi chains
 * UTF-8, then Windows-1252, then Latin-1, so it always returns text.
 */
#include "platform/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <unordered_map>
#include <vector>

namespace platform {
namespace {

// Returns nullptr for any number not listed, which is how both isKnownCodePage and decodeCodePage
// reject a page.
const char* iconvName(unsigned cp)
{
    switch (cp) {
    case 65001: return "UTF-8";
    case 1200: return "UTF-16LE";
    case 1201: return "UTF-16BE";
    case 437: return "CP437";
    case 708: return "ASMO-708";
    case 850: return "CP850";
    case 852: return "CP852";
    case 866: return "CP866";
    case 874: return "CP874";
    case 875: return "IBM875";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 1361: return "JOHAB";
    case 10000: return "MACINTOSH";
    case 10001: return "CP932"; // iconv has no Mac Japanese; its common part is Shift_JIS, ASCII kept
    case 20127: return "ASCII";
    case 20866: return "KOI8-R";
    case 21866: return "KOI8-U";
    case 28591: return "ISO-8859-1";
    case 28592: return "ISO-8859-2";
    case 28593: return "ISO-8859-3";
    case 28594: return "ISO-8859-4";
    case 28595: return "ISO-8859-5";
    case 28596: return "ISO-8859-6";
    case 28597: return "ISO-8859-7";
    case 28598: return "ISO-8859-8";
    case 28599: return "ISO-8859-9";
    case 28603: return "ISO-8859-13";
    case 28605: return "ISO-8859-15";
    case 50220: return "ISO-2022-JP";
    case 51932: return "EUC-JP";
    case 51936: return "GB2312";
    case 51949: return "EUC-KR";
    case 52936: return "HZ";
    case 54936: return "GB18030";
    default: return nullptr;
    }
}

} // namespace

bool isKnownCodePage(unsigned codePage)
{
    return iconvName(codePage) != nullptr;
}

namespace {

// Opening a converter costs more than converting a page: each thread keeps one per code page.
class Converters {
public:
    Converters() = default;
    Converters(const Converters&) = delete;
    Converters& operator=(const Converters&) = delete;
    ~Converters()
    {
        // Failed opens are cached as iconv_t(-1) too, so they are skipped here rather than closed.
        for (const auto& entry : m_open)
            if (entry.second != iconv_t(-1))
                iconv_close(entry.second);
    }
    // iconv_t(-1) when iconv cannot convert from the code page.
    iconv_t toUtf16(unsigned codePage, const char* name)
    {
        // A failed iconv_open is stored like a good one, so a page iconv lacks is tried once per
        // thread and then answered from the map.
        auto found = m_open.find(codePage);
        if (found == m_open.end())
            found = m_open.emplace(codePage, iconv_open("UTF-16LE", name)).first;
        else if (found->second != iconv_t(-1))
            iconv(found->second, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        return found->second;
    }

private:
    std::unordered_map<unsigned, iconv_t> m_open;
};

} // namespace

bool decodeCodePage(unsigned codePage, const QByteArray& bytes, QString* text)
{
    // Cleared first, so every false return leaves *text empty.
    text->clear();
    const char* name = iconvName(codePage);
    if (!name)
        return false;
    if (bytes.isEmpty())
        return true;
    // UTF-8 skips iconv: the byte check decides validity, then Qt decodes.
    if (codePage == 65001) {
        if (!isValidUtf8(bytes))
            return false;
        // What iconv gives for valid UTF-8, a leading byte-order mark included.
        *text = QString::fromUtf8(bytes);
        if (bytes.startsWith("\xef\xbb\xbf") && !text->startsWith(QChar(0xfeff)))
            text->prepend(QChar(0xfeff));
        return true;
    }
    thread_local Converters converters;
    iconv_t cd = converters.toUtf16(codePage, name);
    if (cd == iconv_t(-1))
        return false;
    // Starts at four output bytes per input byte plus slack, so 10 input bytes give 56. On E2BIG
    // the buffer doubles, and outPtr is rebuilt from the written offset because resize may move
    // the data.
    std::vector<char> out(bytes.size() * 4 + 16);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* outPtr = out.data();
    size_t outLeft = out.size();
    bool ok = true;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == size_t(-1)) {
            if (errno == E2BIG) {
                const size_t used = size_t(outPtr - out.data());
                out.resize(out.size() * 2);
                outPtr = out.data() + used;
                outLeft = out.size() - used;
                continue;
            }
            ok = false; // EILSEQ or EINVAL: bytes invalid in this code page
            break;
        }
    }
    // The flush call writes whatever a stateful encoding needs to return to its initial state,
    // before the output is measured.
    if (ok)
        iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    if (!ok)
        return false;
    // UTF-16LE output holds two bytes per QChar, so the byte count is halved to get the length.
    const size_t used = size_t(outPtr - out.data());
    *text = QString(reinterpret_cast<const QChar*>(out.data()), qsizetype(used / 2));
    return true;
}

bool isValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    // Walks one sequence at a time. For C3 A9 the lead byte gives extra 1 and cp 0x03, and the
    // follower makes (0x03 << 6) | 0x29 = 0xE9, which clears min 0x80 and is accepted. C0 80
    // yields 0, below 0x80, and is rejected as overlong.
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        unsigned min;
        unsigned cp;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            min = 0x80;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            min = 0x800;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            min = 0x10000;
            cp = c & 0x07;
        } else
            return false;
        // The sequence's last byte sits at i + extra, so that index must be below n; a sequence
        // cut off at the end fails here.
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false; // overlong, out of range or a surrogate
        i += extra + 1;
    }
    return true;
}

QString decodeAnsi(const QByteArray& bytes)
{
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    QString text;
    if (decodeCodePage(1252, bytes, &text))
        return text;
    return QString::fromLatin1(bytes); // 1252 leaves five bytes undefined
}

} // namespace platform
