#pragma once

#include <QString>

#include <vector>

// A whole-file store of tagged values: "<Tag>value</Tag>" elements joined by "\r\n", kept in
// memory as one text and written back whole as UTF-16LE behind the mark FF FE. Group.dat,
// Product.dat and Log.dat are such files (their tag sets are in ProductFolder.h).
//
// A lookup finds the first occurrence of the exact (case-sensitive) tag anywhere in the text,
// and likewise the first occurrence of its close tag ("<Tag>" -> "</Tag>"); whatever text
// stands around the elements is ignored.
//
// Calling patterns: read (Open existing, GetValue/GetInt, Close); create (Open new, SetValue
// per tag in order, Save); update (Open existing, SetValue, Save). One object per file, used
// on one thread.
class CNFileDat {
public:
    enum Disposition { CreateNew = 1,
                       OpenExisting = 3 };

    CNFileDat() = default;
    virtual ~CNFileDat() = default;

    // CreateNew: fails when the file exists; the file itself is made by Save, whole, so a
    // kill never leaves one that holds only its mark. OpenExisting: fails when the file is
    // missing, and loads the text. On success keeps the path and returns 1; on failure returns
    // 0 and keeps the text as it was.
    [[nodiscard]] int Open(const QString& path, int disposition);
    void Close();

    // Reads the text from the kept path by its first bytes: FF FE UTF-16LE; FE FF UTF-16BE;
    // EF BB (a UTF-8 mark) is not read and the text keeps its value; anything else is ANSI
    // text (UTF-8 when valid, else Windows-1252). Always 1.
    int Load();

    // The value between the tag and its close tag, trimmed of white space; "" when either is
    // missing or the close tag comes first.
    QString GetValue(const QString& tag) const;
    // -1 when the tag is missing; else the leading decimal number of the trimmed value, 0
    // when it has none (an empty value, a missing close tag).
    int GetInt(const QString& tag) const;

    // Edits the text only (Save writes it). A missing tag gets its element appended, preceded
    // by "\r\n" unless the text is empty, with the value as given; an existing element gets
    // the value trimmed, in every place the old element stands. A tag without its close tag
    // is left alone. Returns 1, or 0 with the text unchanged when the tag is not of the form
    // "<Name>" or the value holds something of that form (or its close form), which a later
    // lookup would take for an element boundary.
    [[nodiscard]] int SetValue(const QString& tag, const QString& value);
    // Whether SetValue refuses the value: it holds a "<Name>" or "</Name>".
    static bool HoldsTag(const QString& value);

    // Writes the mark and the text through a temporary file and a rename, so that a kill
    // leaves either the old file or the new one (after CreateNew: no file or the whole one).
    // 0 (nothing written) when an existing file is gone, a new one is there meanwhile, or
    // the file cannot be written; 1 when saved. Closes the object.
    [[nodiscard]] int Save();

    const QString& Text() const { return m_text; }
    const QString& Path() const { return m_path; }
    bool IsOpen() const { return m_open; }

private:
    // Where an element of the tag stands in the text; valueEnd is -1 when the close tag is
    // missing or stands before the tag's end.
    struct ElementSpan {
        qsizetype tagStart = -1;
        qsizetype valueStart = -1;
        qsizetype valueEnd = -1;
        qsizetype end = -1;
    };
    ElementSpan findElement(const QString& tag) const;
    // The element's value, trimmed; empty when it has none.
    QString valueIn(const ElementSpan& span) const;
    // Where "<Name>" (or "</Name>" when close) first stands in the text; -1 when nowhere.
    qsizetype firstPlace(QStringView name, bool close) const;
    void setText(QString text);
    // The text of the file's bytes, unless they start with a UTF-8 mark.
    void takeBytes(const QByteArray& bytes);

    // Every tag and close tag in the text, in its order: found in one pass when first asked
    // for, so that each look-up searches a short list rather than the whole text. Forgotten
    // whenever the text changes.
    struct TagPlace {
        quint32 hash; // of the name
        bool close;
        qsizetype nameStart;
        qsizetype nameLength;
        qsizetype at;
    };
    const std::vector<TagPlace>& places() const;
    mutable std::vector<TagPlace> m_places;
    mutable bool m_placesKnown = false;

    QString m_text;
    QString m_path;
    bool m_open = false;
    bool m_new = false; // opened with CreateNew and not saved yet
};
