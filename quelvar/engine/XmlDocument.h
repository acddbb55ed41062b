#pragma once

#include <QString>

#include <vector>

// Where one element lies in the document text, and its place in the tree. Index 0 of the tree
// is the document itself; real elements are numbered from 1.
struct XmlElementPos {
    enum Flag : unsigned {
        FirstChild = 1u << 0,
        NoEndTag = 1u << 1, // closed by the parser at its start tag
        IllFormedContent = 1u << 2,
        IllFormed = 1u << 3, // set on the document record
    };
    int start = 0; // offset of "<"
    int length = 0; // "<" up to the end of the end tag (the start tag alone when empty)
    int startTagLength = 0;
    int endTagLength = 0;
    unsigned flags = 0;
    int level = 0; // top-level element 1
    int parent = 0;
    int firstChild = 0;
    int nextSibling = 0;
    int prevSibling = 0; // the first child's points to the last child

    int contentStart() const { return start + startTagLength; }
    int contentLength() const { return length - startTagLength - endTagLength; }
    int end() const { return start + length; }
    bool isEmpty() const { return startTagLength == length; }
};

// One XML document held as a single text with an index of its elements. Setting a text parses
// it (the first problem is kept as the result text); elements are appended in place with one
// tag per line and CR LF line ends; Save writes UTF-8 without a byte-order mark.
// Appending costs time in proportion to the nesting depth, not to the document.
class XmlDocument {
public:
    XmlDocument();

    // Replaces the text and parses it. True when the text is well-formed: one root element,
    // nothing ill-formed.
    [[nodiscard]] bool SetText(const QString& text);

    // Adds <name>text</name> (or <name/> for an empty text) after the current element at the
    // current level and makes it current. The name is written unchanged, so it may carry
    // attributes. flags must be 0. False when there is nowhere to add.
    [[nodiscard]] bool AddElement(const QString& name, const QString& text = QString(), int flags = 0);
    [[nodiscard]] bool EnterElement();
    [[nodiscard]] bool LeaveElement();

    // Writes the text as UTF-8. On failure the result text is the system's error message.
    [[nodiscard]] bool Save(const QString& path);

    const QString& Text() const { return m_text; }
    const QString& ResultText() const { return m_result; }

    // The element tree, for readers that want positions: 0 is the document record.
    int ElementCount() const { return m_free - 1; }
    const XmlElementPos& Element(int index) const { return m_tree[index]; }
    // The tag name of an element: its start tag up to the first blank, "/", ">" and the like.
    QString TagName(int index) const;

    // The UTF-8 form that Save writes: a surrogate without its partner becomes "?".
    static QByteArray ToUtf8(const QString& text);
    // "<", "&" and ">" become entities; quotes stay. A character that XML cannot hold becomes "?".
    static QString EscapeText(const QString& text);

private:
    struct Token;
    class Parser;

    int newRecord();
    void appendChild(int parent, int r);
    void insertAfter(int after, int r);
    template <typename Visit>
    void forSubtree(int root, Visit visit);
    void shiftFollowers(int inserted, int delta);

    QString m_text;
    QString m_result;
    int m_parent = 0;
    int m_current = 0;
    int m_child = 0;
    int m_free = 1;
    std::vector<XmlElementPos> m_tree;
};
