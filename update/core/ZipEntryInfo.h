#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace update {

// Windows file attribute bits reported for an entry.
enum : quint32 {
    ZipAttrReadOnly = 0x1,
    ZipAttrHidden = 0x2,
    ZipAttrSystem = 0x4,
    ZipAttrDirectory = 0x10,
    ZipAttrArchive = 0x20,
    ZipAttrNormal = 0x80,
};

struct ZipEntryInfo {
    int index = -1; // for index -1: the number of entries
    QString name;
    quint32 attributes = 0;
    QDateTime accessTime; // invalid when the archive gives no usable time
    QDateTime creationTime;
    QDateTime modificationTime;
    qint64 compressedSize = 0;
    qint64 uncompressedSize = 0;
};

// Attribute bits from the 32-bit external attributes (DOS bits low, Unix mode high).
quint32 windowsAttributes(quint32 externalAttributes);

// True when the Unix half of the external attributes marks a link, device, fifo or socket.
bool isSpecialFileEntry(quint32 externalAttributes);

// A DOS date (upper 16 bits) and time (lower 16 bits) as local time; invalid when the
// fields are out of range.
QDateTime dosDateTimeToDateTime(quint32 dosDateTime);

// The same for every entry of one archive. Asking the time-zone rules is slow and an
// archive's entries mostly share a few hours, so each hour is looked up once.
class DosTimeConverter {
public:
    QDateTime convert(quint32 dosDateTime);

private:
    quint32 m_hour = 0xFFFFFFFF; // DOS date and hour of the start below
    qint64 m_hourStart = 0; // seconds since the epoch
    bool m_hourValid = false;
};

// A time_t in UTC.
QDateTime TimeTToFileTime(qint64 seconds);

// Walks an extra field for the first "UT" block and overrides the times it flags. Times
// that would run past the block or the field are ignored.
void applyExtendedTimestamp(const QByteArray& extraField, ZipEntryInfo* info);

// Entry name bytes as text: UTF-8 when the entry says so, otherwise UTF-8 if the bytes
// are valid UTF-8, else Windows-1252.
QString AnsiToWideName(const QByteArray& rawName, bool utf8Flag);

} // namespace update
