/*
 * Turns raw zip entry fields into entry information: external attributes become Windows attribute
 * bits and a special-file test, a packed DOS date and time becomes a QDateTime, a "UT" extra-field
 * block overrides those times, and name bytes become text. The functions share no state.
 * DosTimeConverter alone keeps state between calls, remembering the last hour it resolved.
 */
#include "update/core/ZipEntryInfo.h"

#include "platform/CodePage.h"

namespace update {

namespace {

constexpr quint32 kUnixTypeMask = 0170000;
constexpr quint32 kUnixRegular = 0100000;
constexpr quint32 kUnixDirectory = 0040000;
constexpr quint32 kUnixOwnerWrite = 0200;

quint32 unixMode(quint32 externalAttributes)
{
    // The Unix mode sits in the high 16 bits. An archive that records none gives 0 here.
    return externalAttributes >> 16;
}

quint16 readLe16(const QByteArray& bytes, qsizetype at)
{
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

qint32 readLe32(const QByteArray& bytes, qsizetype at)
{
    // Signed, so a time before 1970 stays negative.
    return qint32(quint32(readLe16(bytes, at)) | quint32(readLe16(bytes, at + 2)) << 16);
}

} // namespace

quint32 windowsAttributes(quint32 external)
{
    quint32 attributes = ZipAttrNormal;
    if ((unixMode(external) & kUnixTypeMask) == kUnixDirectory || (external & 0x10))
        attributes |= ZipAttrDirectory;
    if (external & 0x20)
        attributes |= ZipAttrArchive;
    if (external & 0x2)
        attributes |= ZipAttrHidden;
    if (!(unixMode(external) & kUnixOwnerWrite) || (external & 0x1))
        attributes |= ZipAttrReadOnly;
    if (external & 0x4)
        attributes |= ZipAttrSystem;
    return attributes;
}

bool isSpecialFileEntry(quint32 external)
{
    const quint32 type = unixMode(external) & kUnixTypeMask;
    // Type 0, meaning no Unix mode was recorded, counts as an ordinary entry.
    return type != 0 && type != kUnixRegular && type != kUnixDirectory;
}

QDateTime dosDateTimeToDateTime(quint32 dosDateTime)
{
    const quint32 date = dosDateTime >> 16;
    const quint32 time = dosDateTime & 0xFFFF;
    // The year is stored as an offset from 1980 in bits 9-15, the month in bits 5-8 and the day in
    // bits 0-4. Seconds are stored halved.
    const QDate day(int(1980 + (date >> 9)), int((date >> 5) & 0xF), int(date & 0x1F));
    const QTime clock(int(time >> 11), int((time >> 5) & 0x3F), int((time & 0x1F) * 2));
    if (!day.isValid() || !clock.isValid())
        return {};
    return QDateTime(day, clock);
}

QDateTime DosTimeConverter::convert(quint32 dosDateTime)
{
    // The key holds both the date and the hour. For example, 14:30:20 has the time field
    // 14<<11|30<<5|10 = 29642: the key keeps hour 14, and 30*60 + 10*2 seconds are added to that
    // hour's start.
    const quint32 hour = dosDateTime >> 11;
    if (hour != m_hour) {
        const QDateTime start = dosDateTimeToDateTime(hour << 11);
        m_hour = hour;
        m_hourValid = start.isValid();
        m_hourStart = m_hourValid ? start.toSecsSinceEpoch() : 0;
    }
    const int minute = int((dosDateTime >> 5) & 0x3F);
    const int seconds = int((dosDateTime & 0x1F) * 2);
    if (!m_hourValid || minute > 59 || seconds > 59)
        return {};
    return QDateTime::fromSecsSinceEpoch(m_hourStart + minute * 60 + seconds, Qt::UTC);
}

QDateTime TimeTToFileTime(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
}

void applyExtendedTimestamp(const QByteArray& extra, ZipEntryInfo* info)
{
    qsizetype block = 0;
    // Each block's 4-byte id and size must lie inside the field. A size that jumps past the end
    // ends the walk.
    while (block + 4 < extra.size()) {
        const quint16 id = readLe16(extra, block);
        const qsizetype dataSize = readLe16(extra, block + 2);
        const qsizetype data = block + 4;
        if (id != 0x5455) { // "UT"
            block = data + dataSize;
            continue;
        }
        const qsizetype end = qMin(data + dataSize, extra.size());
        if (data >= end)
            return;
        const quint8 flags = quint8(extra[data]);
        qsizetype at = data + 1;
        QDateTime* times[] = {&info->modificationTime, &info->accessTime, &info->creationTime};
        // Bits 0, 1 and 2 select the modification, access and creation times. Only flagged times
        // are stored, one after another.
        for (int bit = 0; bit < 3; ++bit) {
            if (!(flags & (1 << bit)))
                continue;
            // The first time that does not fit stops the remaining ones as well.
            if (at + 4 > end)
                return;
            *times[bit] = TimeTToFileTime(readLe32(extra, at));
            at += 4;
        }
        return;
    }
}

QString AnsiToWideName(const QByteArray& rawName, bool utf8Flag)
{
    return utf8Flag ? QString::fromUtf8(rawName) : platform::decodeAnsi(rawName);
}

} // namespace update
