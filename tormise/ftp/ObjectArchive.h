#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <stdexcept>

// The little-endian archive format in which the FTP client stores its site map, group map,
// script files and history and queue lists: counts, wide strings with their marker, and
// objects preceded by a class tag. Reading is bounds-checked: a damaged file throws
// ArchiveError, never reads past its end.

struct ArchiveError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class ArchiveWriter {
public:
    void writeU8(std::uint8_t v) { m_bytes.append(char(v)); }
    void writeU16(std::uint16_t v);
    void writeU32(std::uint32_t v);
    void writeCount(std::uint32_t count);
    void writeString(const QString& text);
    // Precedes an object: the class's full description the first time, a reference later.
    void writeClassTag(const char* className, std::uint16_t schema);
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    QByteArray m_className; // archives written here hold objects of one class
    std::uint32_t m_nextIndex = 1;
    std::uint32_t m_classIndex = 0;
};

class ArchiveReader {
public:
    explicit ArchiveReader(const QByteArray& bytes)
        : m_bytes(bytes) {}
    std::uint8_t readU8();
    std::uint16_t readU16();
    std::uint32_t readU32();
    std::uint32_t readCount();
    QString readString();
    // Reads the class tag before an object and checks it names the expected class.
    void readClassTag(const char* className);
    bool atEnd() const { return m_pos == m_bytes.size(); }

private:
    const char* take(qsizetype n);
    QByteArray m_bytes;
    qsizetype m_pos = 0;
    QByteArray m_className;
    std::uint32_t m_nextIndex = 1;
    std::uint32_t m_classIndex = 0;
};

// One string array, as the script files, fr.dat, to.dat and queue.dat hold.
QByteArray encodeStringArray(const QStringList& list);
QStringList decodeStringArray(const QByteArray& bytes); // throws ArchiveError
