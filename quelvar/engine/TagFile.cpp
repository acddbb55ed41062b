#include "quelvar/engine/TagFile.h"

#include "platform/IntegerText.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// The white space the stored values are trimmed of.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

QString trimBlanks(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin).toString();
}

bool isNameChar(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// "<Name>" with Name of letters, digits and "_".
bool isTag(QStringView tag)
{
    if (tag.size() < 3 || tag.front() != u'<' || tag.back() != u'>')
        return false;
    const QStringView name = tag.sliced(1, tag.size() - 2);
    return std::all_of(name.begin(), name.end(), [](QChar c) { return isNameChar(c.unicode()); });
}

QStringView nameOf(QStringView tag)
{
    return tag.sliced(1, tag.size() - 2);
}

// Any "<Name>" or "</Name>": every tag of these files has that shape, including tags that a
// later save appends, so a value holding one could be found in place of the real element.
bool holdsTag(const QString& value)
{
    static const QRegularExpression shape(QStringLiteral("</?[A-Za-z0-9_]+>"));
    return shape.match(value).hasMatch();
}

QString closeTagOf(const QString& tag)
{
    return QString(tag).insert(1, u'/');
}

int leadingDecimal(const QString& text)
{
    constexpr platform::IntegerRules kRules{.allowSign = true, .leadingDigits = true, .overflow = platform::IntegerOverflow::Saturate};
    return platform::parseInteger<int>(text, kRules).value_or(0);
}

// A quick check before names are compared.
quint32 nameHash(QStringView name)
{
    quint32 h = 0;
    for (QChar c : name)
        h = h * 31 + c.unicode();
    return h;
}

} // namespace

// Every "<Name>" or "</Name>" in the text starts at a "<" this scan looks at and is read there
// whole (names hold no "<" or ">"), so the first place found for a name is the one indexOf
// would find.
const std::vector<CNFileDat::TagPlace>& CNFileDat::places() const
{
    if (m_placesKnown)
        return m_places;
    m_places.clear();
    const QStringView text(m_text);
    for (qsizetype at = text.indexOf(u'<'); at >= 0; at = text.indexOf(u'<', at + 1)) {
        qsizetype i = at + 1;
        const bool close = i < text.size() && text[i] == u'/';
        if (close)
            ++i;
        const qsizetype nameStart = i;
        while (i < text.size() && isNameChar(text[i].unicode()))
            ++i;
        if (i > nameStart && i < text.size() && text[i] == u'>')
            m_places.push_back({nameHash(text.sliced(nameStart, i - nameStart)), close, nameStart, i - nameStart, at});
    }
    m_placesKnown = true;
    return m_places;
}

qsizetype CNFileDat::firstPlace(QStringView name, bool close) const
{
    const quint32 hash = nameHash(name);
    const QStringView text(m_text);
    // In the order of the text: the first that matches is the first place.
    for (const TagPlace& place : places()) {
        if (place.hash == hash && place.close == close && place.nameLength == name.size()
            && text.sliced(place.nameStart, place.nameLength) == name)
            return place.at;
    }
    return -1;
}

CNFileDat::ElementSpan CNFileDat::findElement(const QString& tag) const
{
    ElementSpan span;
    span.tagStart = firstPlace(nameOf(tag), false);
    if (span.tagStart < 0)
        return span;
    span.valueStart = span.tagStart + tag.size();
    const qsizetype closeStart = firstPlace(nameOf(tag), true);
    if (closeStart >= span.valueStart) {
        span.valueEnd = closeStart;
        span.end = closeStart + tag.size() + 1;
    }
    return span;
}

void CNFileDat::setText(QString text)
{
    m_text = std::move(text);
    m_placesKnown = false;
}

int CNFileDat::Open(const QString& path, int disposition)
{
    if (path.isEmpty())
        return 0;
    if (disposition == CreateNew) {
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink() || !info.dir().exists())
            return 0;
        m_path = path;
        m_open = true;
        m_new = true;
        setText(QString()); // what the new file holds until it is saved
        return 1;
    }
    if (disposition != OpenExisting)
        return 0;
    // Opened and read in one go: a start reads every tag file of the tree.
    QByteArray bytes;
    const platform::RegularFileRead read = platform::readRegularFile(path, &bytes);
    if (read == platform::RegularFileRead::NotAFile)
        return 0;
    m_path = path;
    m_open = true;
    m_new = false;
    if (read == platform::RegularFileRead::Whole)
        takeBytes(bytes);
    return 1;
}

void CNFileDat::Close()
{
    m_open = false;
}

int CNFileDat::Load()
{
    QByteArray bytes;
    if (platform::readRegularFile(m_path, &bytes) == platform::RegularFileRead::Whole)
        takeBytes(bytes);
    return 1;
}

void CNFileDat::takeBytes(const QByteArray& bytes)
{
    if (!bytes.startsWith("\xEF\xBB"))
        setText(platform::decodeTextFile(bytes));
}

QString CNFileDat::GetValue(const QString& tag) const
{
    if (!isTag(tag))
        return QString();
    return valueIn(findElement(tag));
}

int CNFileDat::GetInt(const QString& tag) const
{
    if (!isTag(tag))
        return -1;
    const ElementSpan span = findElement(tag);
    return span.tagStart < 0 ? -1 : leadingDecimal(valueIn(span));
}

QString CNFileDat::valueIn(const ElementSpan& span) const
{
    if (span.valueEnd < 0)
        return QString();
    return trimBlanks(QStringView(m_text).sliced(span.valueStart, span.valueEnd - span.valueStart));
}

bool CNFileDat::HoldsTag(const QString& value)
{
    return holdsTag(value);
}

int CNFileDat::SetValue(const QString& tag, const QString& value)
{
    if (!isTag(tag) || holdsTag(value))
        return 0;
    const ElementSpan span = findElement(tag);
    const QString close = closeTagOf(tag);
    if (span.tagStart < 0) {
        if (!m_text.isEmpty())
            m_text += QStringLiteral("\r\n");
        m_text += tag + value + close;
    } else if (span.end >= 0) {
        const QString oldElement = m_text.mid(span.tagStart, span.end - span.tagStart);
        m_text.replace(oldElement, tag + trimBlanks(value) + close);
    }
    m_placesKnown = false;
    return 1;
}

int CNFileDat::Save()
{
    m_open = false;
    if (m_path.isEmpty())
        return 0;
    if (m_new) {
        // Made whole in one step, never over a file that appeared meanwhile.
        if (!platform::writeNewFileAtomically(m_path, platform::encodeUtf16LeWithBom(m_text)))
            return 0;
        m_new = false;
        return 1;
    }
    // Only an existing file is replaced: a node deleted meanwhile stays deleted.
    if (!QFileInfo(m_path).isFile())
        return 0;
    return platform::writeUtf16File(m_path, m_text) ? 1 : 0;
}
