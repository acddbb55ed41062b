/*
 * Encodes and decodes a little-endian byte archive of integers, escaped counts, length-prefixed
 * wide strings and class tags that describe a class once and later refer back to it by index.
 * Writer and reader each keep an index counter starting at 1 that advances once for a new class
 * and once per object, so a reference the writer emits names the same index in the reader. Every
 * read goes through take, which throws ArchiveError once the bytes run out.
 */
#include "tormise/ftp/ObjectArchive.h"

#include <cstring>

namespace {
// 0xFFFF opens a new class description, a tag with 0x8000 set carries a class index in its low 15
// bits, and 0x7FFF announces that the index follows as 32 bits.
constexpr std::uint16_t kNewClassTag = 0xFFFF;
constexpr std::uint16_t kClassTag = 0x8000;
constexpr std::uint16_t kBigObjectTag = 0x7FFF;
} // namespace

void ArchiveWriter::writeU16(std::uint16_t v)
{
    writeU8(std::uint8_t(v));
    writeU8(std::uint8_t(v >> 8));
}

void ArchiveWriter::writeU32(std::uint32_t v)
{
    writeU16(std::uint16_t(v));
    writeU16(std::uint16_t(v >> 16));
}

void ArchiveWriter::writeCount(std::uint32_t count)
{
    // 0xFFFF is the escape, so it goes to the long form too: 0xFFFE takes two bytes, 0xFFFF takes
    // six (FF FF, then four bytes).
    if (count < 0xFFFF) {
        writeU16(std::uint16_t(count));
    } else {
        writeU16(0xFFFF);
        writeU32(count);
    }
}

void ArchiveWriter::writeString(const QString& text)
{
    // The escapes never collide with a length: below 0xFF one byte, below 0xFFFE an 0xFF then 16
    // bits, otherwise 0xFF, 0xFFFF and 32 bits. Example: 300 characters write FF FE FF FF 2C 01,
    // then 600 bytes.
    writeU8(0xFF);
    writeU16(0xFFFE); // marks a wide string
    const auto length = std::uint32_t(text.size());
    if (length < 0xFF) {
        writeU8(std::uint8_t(length));
    } else if (length < 0xFFFE) {
        writeU8(0xFF);
        writeU16(std::uint16_t(length));
    } else {
        writeU8(0xFF);
        writeU16(0xFFFF);
        writeU32(length);
    }
    for (QChar c : text)
        writeU16(c.unicode());
}

void ArchiveWriter::writeClassTag(const char* className, std::uint16_t schema)
{
    // m_classIndex 0 means no class described yet; index 0x7FFF would clash with the long-form
    // tag, so it and above go as 32 bits with the top bit set.
    if (m_classIndex != 0 && m_className == className) {
        if (m_classIndex < 0x7FFF) {
            writeU16(std::uint16_t(kClassTag | m_classIndex));
        } else {
            writeU16(kBigObjectTag);
            writeU32(0x80000000u | m_classIndex);
        }
    } else {
        writeU16(kNewClassTag);
        writeU16(schema);
        const auto length = std::uint16_t(std::strlen(className));
        writeU16(length);
        m_bytes.append(className, length);
        m_className = className;
        m_classIndex = m_nextIndex++;
    }
    // A new class thus uses two indices: the first object gets class 1 and object 2, the next
    // writes tag 0x8001 and takes 3.
    ++m_nextIndex; // the object itself takes an index too
}

const char* ArchiveReader::take(qsizetype n)
{
    // Comparing the remaining size rather than m_pos + n cannot overflow.
    if (n < 0 || m_bytes.size() - m_pos < n)
        throw ArchiveError("archive ends early");
    const char* p = m_bytes.constData() + m_pos;
    m_pos += n;
    return p;
}

std::uint8_t ArchiveReader::readU8()
{
    return std::uint8_t(*take(1));
}

std::uint16_t ArchiveReader::readU16()
{
    const auto* p = reinterpret_cast<const unsigned char*>(take(2));
    return std::uint16_t(p[0] | (p[1] << 8));
}

std::uint32_t ArchiveReader::readU32()
{
    const std::uint32_t lo = readU16();
    return lo | (std::uint32_t(readU16()) << 16);
}

std::uint32_t ArchiveReader::readCount()
{
    const std::uint16_t small = readU16();
    return small != 0xFFFF ? small : readU32();
}

QString ArchiveReader::readString()
{
    std::uint32_t length = readU8();
    bool wide = false;
    if (length == 0xFF) {
        length = readU16();
        // A narrow string's length of 0xFFFE would be read as this marker; the writer always
        // writes wide.
        if (length == 0xFFFE) { // wide marker; the real length follows
            wide = true;
            length = readU8();
            if (length == 0xFF)
                length = readU16();
        }
        if (length == 0xFFFF)
            length = readU32();
    }
    if (!wide) // an older narrow string: one byte a character
        return QString::fromLatin1(take(qsizetype(length)), qsizetype(length));
    // Checked before the multiplication by 2, so an oversized length cannot overflow it.
    if (length > std::uint32_t(m_bytes.size() - m_pos) / 2)
        throw ArchiveError("string longer than the archive");
    const auto* p = reinterpret_cast<const unsigned char*>(take(qsizetype(length) * 2));
    QString text(qsizetype(length), Qt::Uninitialized);
    for (std::uint32_t i = 0; i < length; ++i)
        text[qsizetype(i)] = QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8)));
    return text;
}

void ArchiveReader::readClassTag(const char* className)
{
    const std::uint16_t tag = readU16();
    std::uint32_t ref = 0;
    // Consumes two indices, as writeClassTag does for a new class.
    if (tag == kNewClassTag) {
        readU16(); // schema: every version of these records reads the same fields
        const std::uint16_t length = readU16();
        const QByteArray name(take(length), length);
        if (name != className)
            throw ArchiveError("unexpected class in archive");
        m_className = name;
        m_classIndex = m_nextIndex++;
        ++m_nextIndex;
        return;
    }
    if (tag == kBigObjectTag) {
        const std::uint32_t big = readU32();
        if (!(big & 0x80000000u))
            throw ArchiveError("object references are not used in these files");
        ref = big & 0x7FFFFFFFu;
    } else if (tag & kClassTag) {
        ref = tag & 0x7FFFu;
    } else {
        throw ArchiveError("object references are not used in these files");
    }
    // The reader knows only the last class described, so any other reference is rejected.
    if (m_classIndex == 0 || ref != m_classIndex)
        throw ArchiveError("unknown class reference in archive");
    ++m_nextIndex;
}

QByteArray encodeStringArray(const QStringList& list)
{
    ArchiveWriter w;
    w.writeCount(std::uint32_t(list.size()));
    for (const QString& s : list)
        w.writeString(s);
    return w.bytes();
}

QStringList decodeStringArray(const QByteArray& bytes)
{
    ArchiveReader r(bytes);
    const std::uint32_t count = r.readCount();
    QStringList list;
    for (std::uint32_t i = 0; i < count; ++i)
        list.append(r.readString()); // a count beyond the data throws on the first missing string
    return list;
}
