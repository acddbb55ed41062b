#include "quelvar/engine/XmlDocument.h"

#include "platform/TextFile.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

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

QString tagNameAt(const QString& text, int from, int limit)
{
    int i = from;
    while (i < limit && !endsTagName(text[i]))
        ++i;
    return text.mid(from, i - from);
}

// Not a control other than tab, LF and CR, not U+FFFE or U+FFFF. Surrogate halves count:
// Save deals with the ones left alone.
bool isXmlCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 0x20 ? u < 0xFFFE : (u == u'\t' || u == u'\n' || u == u'\r');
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

bool XmlDocument::SetText(const QString& text)
{
    m_text = text;
    m_result.clear();
    m_parent = m_current = m_child = 0;
    m_free = 1;
    m_tree.assign(size_t(m_text.size() / 64 + 8), XmlElementPos());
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

int XmlDocument::newRecord()
{
    if (size_t(m_free) >= m_tree.size())
        m_tree.resize(m_tree.size() + m_tree.size() / 2 + 1);
    m_tree[size_t(m_free)] = XmlElementPos();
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
    QString out;
    out.reserve(text.size() + text.size() / 10 + 7);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'<': out += QLatin1String("&lt;"); break;
        case u'&': out += QLatin1String("&amp;"); break;
        case u'>': out += QLatin1String("&gt;"); break;
        default: out += isXmlCharacter(c) ? c : QChar(u'?'); break;
        }
    }
    return out;
}

bool XmlDocument::AddElement(const QString& name, const QString& text, int flags)
{
    if (flags != 0 || name.isEmpty())
        return false;
    const int parent = m_parent;
    const int current = m_current;
    const QString tag = tagNameAt(name, 0, int(name.size()));
    if (tag.isEmpty())
        return false;

    QString piece;
    int startTagLength;
    int endTagLength;
    if (text.isEmpty()) {
        piece = u'<' + name + QStringLiteral("/>");
        startTagLength = int(piece.size());
        endTagLength = 0;
    } else {
        piece = u'<' + name + u'>' + EscapeText(text) + QStringLiteral("</") + tag + u'>';
        startTagLength = int(name.size()) + 2;
        endTagLength = int(tag.size()) + 3;
    }
    const int elementLength = int(piece.size());
    piece += QStringLiteral("\r\n");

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
    int elementStart;
    QString insertText;
    if (current) {
        insertAt = skipBlanks(m_tree[size_t(current)].end());
        insertText = piece;
        elementStart = insertAt;
    } else if (openParent) {
        // <p/> becomes <p>\r\n<new…/>\r\n</p>: the "/" is replaced and the old ">" closes the end tag.
        const XmlElementPos& p = m_tree[size_t(parent)];
        insertAt = p.start + p.startTagLength - 2;
        replaced = 1;
        insertText = QStringLiteral(">\r\n") + piece + QStringLiteral("</") + TagName(parent);
        elementStart = insertAt + 3;
    } else {
        const XmlElementPos& p = m_tree[size_t(parent)];
        const bool noContent = parent != 0 && p.contentLength() == 0;
        insertAt = skipBlanks(parent ? p.end() - p.endTagLength : p.length);
        insertText = noContent ? QStringLiteral("\r\n") + piece : piece;
        elementStart = insertAt + (noContent ? 2 : 0);
    }

    const qsizetype needed = m_text.size() + insertText.size() - replaced;
    if (m_text.capacity() < needed)
        m_text.reserve(needed + needed / 2 + 128);
    m_text.replace(insertAt, replaced, insertText);
    const int delta = int(insertText.size()) - replaced;

    const int r = newRecord();
    {
        XmlElementPos& e = m_tree[size_t(r)];
        e.start = elementStart;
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
        p.endTagLength = int(TagName(parent).size()) + 3;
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

QByteArray XmlDocument::ToUtf8(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 4);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t cp = text[i].unicode();
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            const char16_t next = i + 1 < n ? text[i + 1].unicode() : 0;
            if (cp <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
                cp = ((cp & 0x3FF) << 10) + (next & 0x3FF) + 0x10000;
                ++i;
            } else {
                out += '?'; // a half pair cannot be written as UTF-8
                continue;
            }
        }
        if (cp <= 0x7F) {
            out += char(cp);
        } else if (cp <= 0x7FF) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp <= 0xFFFF) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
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
