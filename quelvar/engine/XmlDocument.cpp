#include "quelvar/engine/XmlDocument.h"

#include "platform/TextFile.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstring>
#include <type_traits>

namespace {

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool endsTagName(QChar c)
{
    switch (c.unicode()) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\r':
    case u'\\':
    case u'<':
    case u'>':
    case u'=':
    case u'/':
    case u'?':
    case u'!':
        return true;
    default:
        return false;
    }
}

// Everything from 'a' upward in code order counts, so non-ASCII names are taken as they come.
bool startsTagName(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || u == u'_' || u == u':' || u >= u'a';
}

int tagNameLength(const QString& text, int from, int limit)
{
    int i = from;
    while (i < limit && !endsTagName(text[i]))
        ++i;
    return i - from;
}

QString tagNameAt(const QString& text, int from, int limit)
{
    return text.mid(from, tagNameLength(text, from, limit));
}

// Not a control other than tab, LF and CR, not U+FFFE or U+FFFF. Surrogate halves count:
// Save deals with the ones left alone.
bool isXmlCharacter(char16_t u)
{
    return u >= 0x20 ? u < 0xFFFE : (u == u'\t' || u == u'\n' || u == u'\r');
}

// Whether escaping changes a text: markup, or a character XML cannot hold. Written without
// branches in the units' own width, so the compiler tests many units at a time: most texts
// need no escaping at all.
template <typename Unit>
bool anyChange(const Unit* in, qsizetype n)
{
    Unit found = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const Unit c = in[i];
        const bool control = (c < 0x20) & (c != u'\t') & (c != u'\n') & (c != u'\r');
        const bool markup = (c == u'&') | (c == u'<') | (c == u'>');
        const bool nonCharacter = sizeof(Unit) == 2 && c >= Unit(0xFFFE);
        found |= Unit(control | markup | nonCharacter);
    }
    return found != 0;
}

// The ASCII characters escaping leaves as they are.
constexpr auto kPlain = [] {
    std::array<bool, 0x80> plain{};
    for (char16_t c = 0x20; c < 0x80; ++c)
        plain[c] = c != u'<' && c != u'&' && c != u'>';
    plain[u'\t'] = plain[u'\n'] = plain[u'\r'] = true;
    return plain;
}();

QChar* putLine(QChar* out)
{
    *out++ = u'\r';
    *out++ = u'\n';
    return out;
}

bool isLatin1(XmlTextArg text)
{
    return text.visit([](auto view) { return std::is_same_v<decltype(view), QLatin1StringView>; });
}

bool isUtf8(XmlTextArg text)
{
    return text.visit([](auto view) {
        return !std::is_same_v<decltype(view), QLatin1StringView> && !std::is_same_v<decltype(view), QStringView>;
    });
}

// The characters of a text argument where they lie, UTF-16 or Latin-1, copied or escaped
// straight into the document without a string of their own.
class TextUnits {
    // Calls read with the units as they lie.
    template <typename Read>
    auto visit(Read read) const
    {
        return m_latin1 ? read(static_cast<const uchar*>(m_data)) : read(static_cast<const char16_t*>(m_data));
    }

public:
    // UTF-8 must be decoded first.
    explicit TextUnits(XmlTextArg text)
        : m_data(text.data()), m_size(text.size()), m_latin1(isLatin1(text))
    {
        Q_ASSERT(!isUtf8(text));
    }

    qsizetype tagNameLength() const
    {
        return visit([this](auto in) {
            qsizetype i = 0;
            while (i < m_size && !endsTagName(QChar(char16_t(in[i]))))
                ++i;
            return i;
        });
    }

    QChar* put(QChar* out, qsizetype count) const
    {
        return visit([out, count](auto in) {
            return reinterpret_cast<QChar*>(std::copy_n(in, count, reinterpret_cast<char16_t*>(out)));
        });
    }
    QChar* put(QChar* out) const { return put(out, m_size); }

    // Escaping writes "<", "&" and ">" as entities and a character XML cannot hold as "?".
    struct Escaped {
        qsizetype size;
        bool changed; // false: the escaped text is the text itself
    };

    Escaped escaped() const
    {
        return visit([this](auto in) {
            if (!anyChange(in, m_size))
                return Escaped{m_size, false};
            qsizetype extra = 0;
            for (qsizetype i = 0; i < m_size; ++i)
                extra += (in[i] == u'&') * 4 + ((in[i] == u'<') | (in[i] == u'>')) * 3;
            return Escaped{m_size + extra, true};
        });
    }

    QChar* putEscaped(QChar* out, bool changed) const
    {
        if (!changed)
            return put(out);
        return visit([this, out](auto in) mutable {
            for (qsizetype i = 0; i < m_size; ++i) {
                const char16_t c = in[i];
                if (Q_LIKELY(c < 0x80 ? kPlain[c] : c < 0xFFFE))
                    *out++ = QChar(c);
                else
                    out = putEscapedUnit(out, c);
            }
            return out;
        });
    }

private:
    template <size_t N>
    static QChar* putEntity(QChar* out, const char16_t (&entity)[N])
    {
        return reinterpret_cast<QChar*>(std::copy_n(entity, N - 1, reinterpret_cast<char16_t*>(out)));
    }

    static QChar* putEscapedUnit(QChar* out, char16_t c)
    {
        switch (c) {
        case u'<': return putEntity(out, u"&lt;");
        case u'&': return putEntity(out, u"&amp;");
        case u'>': return putEntity(out, u"&gt;");
        default: *out = isXmlCharacter(c) ? QChar(c) : QChar(u'?'); return out + 1;
        }
    }

    const void* m_data;
    qsizetype m_size;
    bool m_latin1;
};

// Writes the UTF-8 form of the units to out when given, and returns its length in bytes. A
// surrogate half without its partner becomes "?".
qsizetype encodeUtf8(const char16_t* in, qsizetype n, char* out)
{
    qsizetype bytes = 0;
    auto put = [&](char32_t byte) {
        if (out)
            out[bytes] = char(byte);
        ++bytes;
    };
    for (qsizetype i = 0; i < n; ++i) {
        char32_t cp = in[i];
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            const char16_t next = i + 1 < n ? in[i + 1] : 0;
            if (cp <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
                cp = ((cp & 0x3FF) << 10) + (next & 0x3FF) + 0x10000;
                ++i;
            } else {
                put(u'?'); // a half pair cannot be written as UTF-8
                continue;
            }
        }
        if (cp <= 0x7F) {
            put(cp);
        } else if (cp <= 0x7FF) {
            put(0xC0 | (cp >> 6));
            put(0x80 | (cp & 0x3F));
        } else if (cp <= 0xFFFF) {
            put(0xE0 | (cp >> 12));
            put(0x80 | ((cp >> 6) & 0x3F));
            put(0x80 | (cp & 0x3F));
        } else {
            put(0xF0 | (cp >> 18));
            put(0x80 | ((cp >> 12) & 0x3F));
            put(0x80 | ((cp >> 6) & 0x3F));
            put(0x80 | (cp & 0x3F));
        }
    }
    return bytes;
}

QString firstLine(const QString& message)
{
    const qsizetype cut = message.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return cut < 0 ? message : message.left(cut);
}

} // namespace

struct XmlDocument::Token {
    enum Kind { Error = -1,
                EndTag = 0,
                StartTag = 1,
                Text = 2,
                Whitespace = 4,
                Cdata = 8,
                Instruction = 16,
                Comment = 32,
                Doctype = 64 };
    int kind = Text;
    int start = 0;
    int length = 0;
    bool emptyElement = false;
    QString text; // tag name, or the message of a failed token
};

class XmlDocument::Parser {
public:
    explicit Parser(XmlDocument& doc)
        : m_doc(doc), m_text(doc.m_text), m_size(int(doc.m_text.size())) {}

    void run()
    {
        int pos = 0;
        while (pos < m_size) {
            const Token token = read(pos, false);
            switch (token.kind) {
            case Token::StartTag: startTag(token); break;
            case Token::EndTag: endTag(token); break;
            case Token::Error: markIllFormed(token.text); break;
            default: break;
            }
            pos = token.start + std::max(token.length, 1);
        }
        if (!m_open.empty()) {
            const int e = m_open.back().element;
            message([&] { return QStringLiteral("Element '%1' at offset %2 not ended")
                              .arg(m_open.back().name)
                              .arg(rec(e).start); });
            closeAbove(-1);
        }
        setLevels();
    }

private:
    // An open start tag: its record and its tag name.
    struct Open {
        int element;
        QString name;
    };

    XmlElementPos& rec(int i) { return m_doc.m_tree[size_t(i)]; }
    int innermost() const { return m_open.empty() ? 0 : m_open.back().element; }

    // Only the first message is kept, so the others are never formatted.
    template <typename MakeText>
    void message(MakeText makeText)
    {
        if (m_doc.m_result.isEmpty())
            m_doc.m_result = makeText();
    }

    void markIllFormed(const QString& text)
    {
        rec(innermost()).flags |= XmlElementPos::IllFormedContent;
        rec(0).flags |= XmlElementPos::IllFormed;
        message([&] { return text; });
    }

    void startTag(const Token& token)
    {
        const int parent = innermost();
        const int r = m_doc.newRecord();
        m_doc.appendChild(parent, r);
        XmlElementPos& e = rec(r);
        e.start = token.start;
        e.startTagLength = token.length;
        if (token.emptyElement) {
            e.length = token.length;
        } else {
            m_open.push_back({r, token.text});
            ++m_openNames[token.text];
        }
    }

    // The search from the top runs only when a start tag of that name is open, and then every
    // entry it passes is closed: reading stays linear in the text however deep it nests.
    void endTag(const Token& token)
    {
        if (m_openNames.value(token.text) == 0) {
            markIllFormed(QStringLiteral("No start tag for end tag '%1' at offset %2")
                              .arg(token.text)
                              .arg(token.start));
            return;
        }
        int found = int(m_open.size()) - 1;
        while (m_open[size_t(found)].name != token.text)
            --found;
        if (found < int(m_open.size()) - 1) {
            message([&] {
                const Open& top = m_open.back();
                return QStringLiteral("End tag '%1' at offset %2 does not match start tag '%3' at offset %4")
                    .arg(token.text)
                    .arg(token.start + 1)
                    .arg(top.name)
                    .arg(rec(top.element).start);
            });
            closeAbove(found);
        }
        XmlElementPos& e = rec(m_open.back().element);
        e.length = token.start + token.length - e.start;
        e.endTagLength = token.length;
        pop();
    }

    void pop()
    {
        if (--m_openNames[m_open.back().name] == 0)
            m_openNames.remove(m_open.back().name);
        m_open.pop_back();
    }

    // Closes every open element above stack entry `found` without an end tag. The outermost
    // goes first, so each element is handed to the element below `found` once.
    void closeAbove(int found)
    {
        rec(0).flags |= XmlElementPos::IllFormed;
        for (size_t i = size_t(found + 1); i < m_open.size(); ++i)
            closeWithoutEndTag(m_open[i].element);
        while (int(m_open.size()) - 1 > found)
            pop();
    }

    // The element ends at its start tag; its children become its following siblings.
    void closeWithoutEndTag(int e)
    {
        rec(e).flags |= XmlElementPos::NoEndTag;
        rec(e).length = rec(e).startTagLength;
        const int first = rec(e).firstChild;
        if (!first)
            return;
        const int last = rec(first).prevSibling;
        const int parent = rec(e).parent;
        for (int c = first; c; c = rec(c).nextSibling)
            rec(c).parent = parent;
        rec(first).flags &= ~XmlElementPos::FirstChild;
        const int next = rec(e).nextSibling;
        rec(e).firstChild = 0;
        rec(e).nextSibling = first;
        rec(first).prevSibling = e;
        rec(last).nextSibling = next;
        if (next)
            rec(next).prevSibling = last;
        else
            rec(rec(parent).firstChild).prevSibling = last;
    }

    // Levels are set once the tree is final: a parent always has a lower index than its child.
    void setLevels()
    {
        for (int i = 1; i < m_doc.m_free; ++i)
            rec(i).level = rec(rec(i).parent).level + 1;
    }

    Token unterminated(Token t, const char* what) const
    {
        t.kind = Token::Error;
        t.text = QStringLiteral("%1 at offset %2 unterminated").arg(QLatin1String(what)).arg(t.start);
        t.length = m_size - t.start;
        return t;
    }

    // The reader still skips to the next ">".
    Token incorrect(Token t, const char* what) const
    {
        const qsizetype close = m_text.indexOf(u'>', t.start + 1);
        if (close < 0)
            return unterminated(t, "tag");
        t.kind = Token::Error;
        t.text = QStringLiteral("Incorrect %1 at offset %2").arg(QLatin1String(what)).arg(t.start);
        t.length = int(close) + 1 - t.start;
        return t;
    }

    Token closedBy(Token t, int kind, const QString& terminator, int from, const char* what) const
    {
        const qsizetype at = m_text.indexOf(terminator, from);
        if (at < 0)
            return unterminated(t, what);
        t.kind = kind;
        t.length = int(at + terminator.size()) - t.start;
        return t;
    }

    // Index of the first ">" outside quoted values from `from`, or -1.
    int closeOutsideQuotes(int from) const
    {
        QChar quote;
        for (int i = from; i < m_size; ++i) {
            const QChar c = m_text[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                return i;
            }
        }
        return -1;
    }

    Token read(int pos, bool inDoctype) const
    {
        Token t;
        t.start = pos;
        if (m_text[pos] != u'<') {
            bool blank = true;
            int i = pos;
            for (; i < m_size && m_text[i] != u'<'; ++i)
                blank = blank && isSpace(m_text[i]);
            t.kind = blank ? Token::Whitespace : Token::Text;
            t.length = i - pos;
            return t;
        }
        if (pos + 1 >= m_size)
            return unterminated(t, "tag");
        const QChar c = m_text[pos + 1];
        if (c == u'/') {
            const qsizetype close = m_text.indexOf(u'>', pos + 2);
            if (close < 0)
                return unterminated(t, "Element end tag");
            t.kind = Token::EndTag;
            t.length = int(close) + 1 - pos;
            t.text = tagNameAt(m_text, pos + 2, int(close));
            return t;
        }
        if (c == u'?')
            return closedBy(t, Token::Instruction, QStringLiteral("?>"), pos + 2, "Processing instruction");
        if (c == u'!')
            return readBang(t, inDoctype);
        if (!startsTagName(c))
            return incorrect(t, "tag name character");
        return readStartTag(t);
    }

    Token readBang(Token t, bool inDoctype) const
    {
        const int pos = t.start;
        if (pos + 2 >= m_size)
            return unterminated(t, "tag");
        const QChar c = m_text[pos + 2];
        if (c == u'-') {
            if (pos + 3 >= m_size)
                return unterminated(t, "tag");
            if (m_text[pos + 3] != u'-')
                return incorrect(t, "comment tag");
            return closedBy(t, Token::Comment, QStringLiteral("-->"), pos + 4, "Comment");
        }
        if (c == u'[' && !inDoctype) {
            if (pos + 3 >= m_size)
                return unterminated(t, "tag");
            if (m_text[pos + 3] != u'C')
                return incorrect(t, "tag");
            return closedBy(t, Token::Cdata, QStringLiteral("]]>"), pos + 4, "CDATA Section");
        }
        if (c == u'D' && !inDoctype)
            return readDoctype(t);
        if (c == u'E' || c == u'A' || c == u'N') {
            const int close = closeOutsideQuotes(pos + 2);
            if (close < 0)
                return unterminated(t, "Doctype");
            t.kind = Token::Doctype;
            t.length = close + 1 - pos;
            return t;
        }
        return incorrect(t, "! tag");
    }

    // Markup nested inside the document type is read with the same rules and does not end it.
    Token readDoctype(Token t) const
    {
        int i = t.start + 3;
        while (i < m_size) {
            const QChar c = m_text[i];
            if (c == u'>') {
                t.kind = Token::Doctype;
                t.length = i + 1 - t.start;
                return t;
            }
            if (c == u'"' || c == u'\'') {
                const qsizetype close = m_text.indexOf(c, i + 1);
                if (close < 0)
                    break;
                i = int(close) + 1;
            } else if (c == u'<') {
                const Token inner = read(i, true);
                if (inner.kind == Token::Error)
                    return inner.start + inner.length >= m_size ? unterminated(t, "Doctype") : inner;
                i = inner.start + inner.length;
            } else {
                ++i;
            }
        }
        return unterminated(t, "Doctype");
    }

    // Quotes count only around attribute values; "/>" ends an empty element unless the "/"
    // belongs to an unquoted value.
    Token readStartTag(Token t) const
    {
        bool afterEquals = false;
        bool inUnquoted = false;
        QChar quote;
        for (int i = t.start + 1; i < m_size; ++i) {
            const QChar c = m_text[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == u'>') {
                t.kind = Token::StartTag;
                t.length = i + 1 - t.start;
                t.emptyElement = !inUnquoted && m_text[i - 1] == u'/';
                t.text = tagNameAt(m_text, t.start + 1, i);
                return t;
            }
            if (afterEquals) {
                if (isSpace(c))
                    continue;
                afterEquals = false;
                if (c == u'"' || c == u'\'')
                    quote = c;
                else
                    inUnquoted = true;
                continue;
            }
            if (inUnquoted) {
                if (isSpace(c))
                    inUnquoted = false;
                continue;
            }
            if (c == u'=')
                afterEquals = true;
        }
        return unterminated(t, "Element tag");
    }

    XmlDocument& m_doc;
    const QString& m_text;
    const int m_size;
    std::vector<Open> m_open; // open start tags, innermost last
    QHash<QString, int> m_openNames; // how many of each tag name are open
};

XmlDocument::XmlDocument()
{
    (void)SetText(QString()); // empty, and so not yet well-formed
}

bool XmlDocument::SetText(QString text)
{
    m_text = std::move(text);
    m_result.clear();
    m_parent = m_current = m_child = 0;
    m_free = 1;
    m_tree.reset(size_t(m_text.size() / 64 + 8));
    m_tree.add(); // the document record
    if (m_text.isEmpty()) {
        m_result = QStringLiteral("Empty document");
    } else {
        Parser(*this).run();
        m_tree[0].length = int(m_text.size());
        // A problem found while reading says more than its consequence, so it is kept.
        const int root = m_tree[0].firstChild;
        if (m_result.isEmpty() && !root)
            m_result = QStringLiteral("No root element");
        else if (m_result.isEmpty() && m_tree[size_t(root)].nextSibling)
            m_result = QStringLiteral("Root element has sibling");
    }
    m_parent = m_current = m_child = 0;
    const int root = m_tree[0].firstChild;
    return root && !m_tree[size_t(root)].nextSibling && !(m_tree[0].flags & XmlElementPos::IllFormed);
}

QString XmlDocument::TagName(int index) const
{
    const XmlElementPos& e = m_tree[size_t(index)];
    return tagNameAt(m_text, e.start + 1, e.start + e.startTagLength);
}

void XmlDocument::Tree::reset(size_t records)
{
    m_pages.clear();
    m_pages.emplace_back().reserve(std::min(records, kPageSize));
}

// A page grows by half until it is full; the next one is taken whole, its memory left
// untouched until records fill it.
void XmlDocument::Tree::add()
{
    if (m_pages.back().size() == kPageSize)
        m_pages.emplace_back().reserve(kPageSize);
    std::vector<XmlElementPos>& page = m_pages.back();
    if (page.size() == page.capacity())
        page.reserve(std::min(kPageSize, page.size() + page.size() / 2 + 1));
    page.emplace_back();
}

int XmlDocument::newRecord()
{
    m_tree.add();
    return m_free++;
}

void XmlDocument::appendChild(int parent, int r)
{
    XmlElementPos& p = m_tree[size_t(parent)];
    XmlElementPos& e = m_tree[size_t(r)];
    e.parent = parent;
    e.nextSibling = 0;
    if (!p.firstChild) {
        p.firstChild = r;
        e.prevSibling = r;
        e.flags |= XmlElementPos::FirstChild;
        return;
    }
    XmlElementPos& first = m_tree[size_t(p.firstChild)];
    const int last = first.prevSibling;
    m_tree[size_t(last)].nextSibling = r;
    e.prevSibling = last;
    first.prevSibling = r;
}

void XmlDocument::insertAfter(int after, int r)
{
    XmlElementPos& a = m_tree[size_t(after)];
    XmlElementPos& e = m_tree[size_t(r)];
    const int next = a.nextSibling;
    e.parent = a.parent;
    e.prevSibling = after;
    e.nextSibling = next;
    a.nextSibling = r;
    if (next)
        m_tree[size_t(next)].prevSibling = r;
    else
        m_tree[size_t(m_tree[size_t(a.parent)].firstChild)].prevSibling = r;
}

// Visits root and its descendants through the links alone, without a stack.
template <typename Visit>
void XmlDocument::forSubtree(int root, Visit visit)
{
    int x = root;
    for (;;) {
        visit(m_tree[size_t(x)]);
        if (m_tree[size_t(x)].firstChild) {
            x = m_tree[size_t(x)].firstChild;
            continue;
        }
        while (x != root && !m_tree[size_t(x)].nextSibling)
            x = m_tree[size_t(x)].parent;
        if (x == root)
            return;
        x = m_tree[size_t(x)].nextSibling;
    }
}

// Everything after the new element in document order moves; every element around it grows.
// Only the followers are visited, so appending at the end costs the depth alone.
void XmlDocument::shiftFollowers(int inserted, int delta)
{
    for (int a = inserted; a != 0; a = m_tree[size_t(a)].parent) {
        for (int s = m_tree[size_t(a)].nextSibling; s; s = m_tree[size_t(s)].nextSibling)
            forSubtree(s, [delta](XmlElementPos& e) { e.start += delta; });
        if (a != inserted)
            m_tree[size_t(a)].length += delta;
    }
}

QString XmlDocument::EscapeText(const QString& text)
{
    const TextUnits units(text);
    const TextUnits::Escaped escaped = units.escaped();
    if (!escaped.changed)
        return text;
    QString out(escaped.size, Qt::Uninitialized);
    units.putEscaped(out.data(), true);
    return out;
}

// Opens room for `length` characters at `at` in place of `replaced` ones and returns where
// they go. The text grows by half again when its room runs out, so appending stays linear.
QChar* XmlDocument::openGap(qsizetype at, qsizetype replaced, qsizetype length)
{
    Q_ASSERT(length >= replaced);
    const qsizetype oldSize = m_text.size();
    const qsizetype needed = oldSize + length - replaced;
    if (m_text.capacity() < needed)
        m_text.reserve(needed + needed / 2 + 128);
    m_text.resize(needed);
    QChar* data = m_text.data();
    std::memmove(data + at + length, data + at + replaced, size_t(oldSize - at - replaced) * sizeof(QChar));
    return data + at;
}

bool XmlDocument::AddElement(XmlTextArg name, XmlTextArg text, int flags)
{
    if (flags != 0 || name.isEmpty())
        return false;
    // UTF-8 is decoded once; UTF-16 and Latin-1 are read where they lie.
    QString decodedName;
    QString decodedText;
    if (isUtf8(name))
        name = decodedName = name.toString();
    if (isUtf8(text))
        text = decodedText = text.toString();
    const TextUnits nameUnits(name);
    const TextUnits textUnits(text);
    const qsizetype tagLength = nameUnits.tagNameLength();
    if (tagLength == 0)
        return false;
    const int parent = m_parent;
    const int current = m_current;

    // <name>text</tag> or <name/>, the end tag taking the name up to its first blank.
    const TextUnits::Escaped escaped = textUnits.escaped();
    const qsizetype textLength = escaped.size;
    const int startTagLength = int(name.size()) + (textLength ? 2 : 3);
    const int endTagLength = textLength ? int(tagLength) + 3 : 0;
    const int elementLength = startTagLength + int(textLength) + endTagLength;

    // The new element goes on its own line before the next tag.
    auto skipBlanks = [this](int at) {
        int i = at;
        while (i < m_text.size() && isSpace(m_text[i]))
            ++i;
        return (i == m_text.size() || m_text[i] == u'<') ? i : at;
    };

    const bool openParent = parent != 0 && m_tree[size_t(parent)].isEmpty();
    int insertAt;
    int replaced = 0;
    int before = 0; // characters ahead of the element
    int after = 0; // characters after it and its line end: the parent's new end tag
    int parentTag = 0;
    if (current) {
        insertAt = skipBlanks(m_tree[size_t(current)].end());
    } else if (openParent) {
        // <p/> becomes <p>\r\n<new…/>\r\n</p>: the "/" is replaced and the old ">" closes the end tag.
        const XmlElementPos& p = m_tree[size_t(parent)];
        parentTag = tagNameLength(m_text, p.start + 1, p.start + p.startTagLength);
        insertAt = p.start + p.startTagLength - 2;
        replaced = 1;
        before = 3;
        after = 2 + parentTag;
    } else {
        const XmlElementPos& p = m_tree[size_t(parent)];
        const bool noContent = parent != 0 && p.contentLength() == 0;
        insertAt = skipBlanks(parent ? p.end() - p.endTagLength : p.length);
        before = noContent ? 2 : 0;
    }

    const int inserted = before + elementLength + 2 + after;
    QChar* out = openGap(insertAt, replaced, inserted);
    if (openParent)
        *out++ = u'>';
    if (before)
        out = putLine(out);
    *out++ = u'<';
    out = nameUnits.put(out);
    if (textLength) {
        *out++ = u'>';
        out = textUnits.putEscaped(out, escaped.changed);
        *out++ = u'<';
        *out++ = u'/';
        out = nameUnits.put(out, tagLength);
    } else {
        *out++ = u'/';
    }
    *out++ = u'>';
    out = putLine(out);
    if (openParent) {
        *out++ = u'<';
        *out++ = u'/';
        const int parentStart = m_tree[size_t(parent)].start;
        std::copy_n(m_text.constData() + parentStart + 1, parentTag, out);
    }
    const int delta = inserted - replaced;

    const int r = newRecord();
    {
        XmlElementPos& e = m_tree[size_t(r)];
        e.start = insertAt + before;
        e.length = elementLength;
        e.startTagLength = startTagLength;
        e.endTagLength = endTagLength;
        e.level = m_tree[size_t(parent)].level + 1;
    }
    if (current)
        insertAfter(current, r);
    else
        appendChild(parent, r);
    shiftFollowers(r, delta);
    if (openParent) {
        XmlElementPos& p = m_tree[size_t(parent)];
        p.startTagLength -= 1;
        p.endTagLength = parentTag + 3;
    }
    m_current = r;
    m_child = 0;
    return true;
}

bool XmlDocument::EnterElement()
{
    if (!m_current)
        return false;
    m_parent = m_current;
    m_current = m_child;
    m_child = 0;
    return true;
}

bool XmlDocument::LeaveElement()
{
    if (!m_parent)
        return false;
    m_child = m_current;
    m_current = m_parent;
    m_parent = m_tree[size_t(m_parent)].parent;
    return true;
}

QByteArray XmlDocument::ToUtf8(QStringView text)
{
    const char16_t* in = text.utf16();
    const qsizetype n = text.size();
    // A sitemap is ASCII: narrowed in one pass that the compiler runs many units at a time.
    QByteArray out(n, Qt::Uninitialized);
    char* narrow = out.data();
    char16_t all = 0;
    for (qsizetype i = 0; i < n; ++i) {
        all |= in[i];
        narrow[i] = char(in[i]);
    }
    if (all < 0x80)
        return out;
    // Otherwise counted first, so the bytes go into one block of their exact size.
    out = QByteArray(encodeUtf8(in, n, nullptr), Qt::Uninitialized);
    encodeUtf8(in, n, out.data());
    return out;
}

bool XmlDocument::Save(const QString& path)
{
    const QByteArray bytes = ToUtf8(m_text);
    QString error;
    if (!platform::writeFileAtomically(path, bytes, {}, &error)) {
        m_result = firstLine(error);
        return false;
    }
    m_result = QStringLiteral("%1 wide chars to %2 bytes").arg(m_text.size()).arg(bytes.size());
    return true;
}
