#include "quelvar/engine/TagFile.h"

#include "platform/IntegerText.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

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

bool isTag(const QString& tag)
{
    static const QRegularExpression shape(QStringLiteral("\\A<[A-Za-z0-9_]+>\\z"));
    return shape.match(tag).hasMatch();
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

// Where the element of a tag stands in the text; valueEnd is -1 when the close tag is missing
// or stands before the tag's end.
struct ElementSpan {
    qsizetype tagStart = -1;
    qsizetype valueStart = -1;
    qsizetype valueEnd = -1;
    qsizetype end = -1;
};

ElementSpan findElement(const QString& text, const QString& tag)
{
    ElementSpan span;
    span.tagStart = text.indexOf(tag);
    if (span.tagStart < 0)
        return span;
    span.valueStart = span.tagStart + tag.size();
    const QString close = closeTagOf(tag);
    const qsizetype closeStart = text.indexOf(close);
    if (closeStart >= span.valueStart) {
        span.valueEnd = closeStart;
        span.end = closeStart + close.size();
    }
    return span;
}

int leadingDecimal(const QString& text)
{
    constexpr platform::IntegerRules kRules{.allowSign = true, .leadingDigits = true, .overflow = platform::IntegerOverflow::Saturate};
    return platform::parseInteger<int>(text, kRules).value_or(0);
}

} // namespace

int CNFileDat::Open(const QString& path, int disposition)
{
    if (path.isEmpty())
        return 0;
    if (disposition == CreateNew) {
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink() || !info.dir().exists())
            return 0;
    } else if (disposition == OpenExisting) {
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable())
            return 0;
    } else {
        return 0;
    }
    m_path = path;
    m_open = true;
    m_new = disposition == CreateNew;
    if (m_new)
        m_text.clear(); // what the new file holds until it is saved
    else
        Load();
    return 1;
}

void CNFileDat::Close()
{
    m_open = false;
}

int CNFileDat::Load()
{
    QByteArray bytes;
    if (!platform::readWholeFile(m_path, &bytes))
        return 1;
    if (bytes.startsWith("\xEF\xBB"))
        return 1;
    m_text = platform::decodeTextFile(bytes);
    return 1;
}

QString CNFileDat::GetValue(const QString& tag) const
{
    if (!isTag(tag))
        return QString();
    const ElementSpan span = findElement(m_text, tag);
    if (span.valueEnd < 0)
        return QString();
    return trimBlanks(QStringView(m_text).sliced(span.valueStart, span.valueEnd - span.valueStart));
}

int CNFileDat::GetInt(const QString& tag) const
{
    if (!isTag(tag) || !m_text.contains(tag))
        return -1;
    return leadingDecimal(GetValue(tag));
}

bool CNFileDat::HoldsTag(const QString& value)
{
    return holdsTag(value);
}

int CNFileDat::SetValue(const QString& tag, const QString& value)
{
    if (!isTag(tag) || holdsTag(value))
        return 0;
    const ElementSpan span = findElement(m_text, tag);
    const QString close = closeTagOf(tag);
    if (span.tagStart < 0) {
        if (!m_text.isEmpty())
            m_text += QStringLiteral("\r\n");
        m_text += tag + value + close;
    } else if (span.end >= 0) {
        const QString oldElement = m_text.mid(span.tagStart, span.end - span.tagStart);
        m_text.replace(oldElement, tag + trimBlanks(value) + close);
    }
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
