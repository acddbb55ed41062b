#pragma once

#include <QAnyStringView>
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

// A text argument: the characters of a string or a literal, UTF-16, Latin-1 or UTF-8, read
// where they lie; null means no text.
using XmlTextArg = QAnyStringView;

// One XML document held as a single text with an index of its elements. Setting a text parses
// it (the first problem is kept as the result text); elements are appended in place with one
// tag per line and CR LF line ends; Save writes UTF-8 without a byte-order mark.
// Appending costs time in proportion to the nesting depth, not to the document.
class XmlDocument {
public:
    XmlDocument();

    // Replaces the text and parses it. True when the text is well-formed: one root element,
    // nothing ill-formed. The text keeps its room: a caller that knows how long the document
    // will grow may hand over a text with that much reserved.
    [[nodiscard]] bool SetText(QString text);

    // Adds <name>text</name> (or <name/> for an empty text) after the current element at the
    // current level and makes it current. The name is written unchanged, so it may carry
    // attributes. flags must be 0. False when there is nowhere to add.
    [[nodiscard]] bool AddElement(XmlTextArg name, XmlTextArg text = {}, int flags = 0);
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
    static QByteArray ToUtf8(QStringView text);
    // "<", "&" and ">" become entities; quotes stay. A character that XML cannot hold becomes "?".
    static QString EscapeText(const QString& text);

private:
    struct Token;
    class Parser;

    // The element records in pages of 65,536 that stay where they are once full, so the tree
    // grows without copying what it holds; a record is found by shifting and masking its index.
    class Tree {
    public:
        XmlElementPos& operator[](size_t i) { return m_pages[i >> kPageBits][i & kSlotMask]; }
        const XmlElementPos& operator[](size_t i) const { return m_pages[i >> kPageBits][i & kSlotMask]; }
        // Empties the tree, with room for `records` before its first page grows.
        void reset(size_t records);
        // Appends an empty record.
        void add();

    private:
        static constexpr unsigned kPageBits = 16;
        static constexpr size_t kPageSize = size_t(1) << kPageBits;
        static constexpr size_t kSlotMask = kPageSize - 1;
        std::vector<std::vector<XmlElementPos>> m_pages;
    };

    int newRecord();
    void appendChild(int parent, int r);
    void insertAfter(int after, int r);
    template <typename Visit>
    void forSubtree(int root, Visit visit);
    void shiftFollowers(int inserted, int delta);
    QChar* openGap(qsizetype at, qsizetype replaced, qsizetype length);

    QString m_text;
    QString m_result;
    int m_parent = 0;
    int m_current = 0;
    int m_child = 0;
    int m_free = 1;
    Tree m_tree;
};
