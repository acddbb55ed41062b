#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>

#include <vector>

namespace ziptest {

constexpr quint32 kUnixFile = 0100644u << 16;
constexpr quint32 kUnixDir = (0040755u << 16) | 0x10;
constexpr quint32 kUnixLink = 0120777u << 16;
constexpr quint32 kUnixFifo = 0010644u << 16;

// One entry of an archive written by Python's zipfile. The name bytes go in as they are
// (NUL, Windows-1252 or UTF-8 without the flag included); a name ending in "/" is a folder.
struct EntrySpec {
    EntrySpec(QByteArray entryName, QByteArray entryData = {}, quint32 attributes = kUnixFile)
        : name(std::move(entryName)), data(std::move(entryData)), externalAttributes(attributes)
    {
    }
    EntrySpec&& withExtra(QByteArray field) &&
    {
        extra = std::move(field);
        return std::move(*this);
    }
    EntrySpec&& withFlags(quint16 flags) &&
    {
        extraFlags = flags;
        return std::move(*this);
    }
    EntrySpec&& stored() &&
    {
        deflate = false;
        return std::move(*this);
    }

    QByteArray name;
    QByteArray data;
    quint32 externalAttributes = kUnixFile;
    bool deflate = true;
    QByteArray extra; // local and central extra field
    quint16 extraFlags = 0; // ORed into the general-purpose flags, e.g. 0x800 for UTF-8
    int year = 2020, month = 6, day = 15, hour = 10, minute = 30, second = 20;
};

QByteArray makeZip(const std::vector<EntrySpec>& entries);

// Runs a program; fails the current test when it cannot start or exits nonzero.
void run(const QString& program, const QStringList& arguments, const QString& workingFolder = {});

enum class Field { Flags,
                   Method,
                   Crc,
                   CompressedSize,
                   UncompressedSize };

// Sets a field of entry `index` in both its local and its central header.
void patchEntry(QByteArray* zip, int index, Field field, quint32 value);
quint32 entryField(const QByteArray& zip, int index, Field field);

QByteArray readFile(const QString& path);
void writeFile(const QString& path, const QByteArray& bytes);

// Every path below a folder (relative, sorted), links not followed.
QStringList listTree(const QString& folder);

// "UT" extra block with the given flags and times.
QByteArray utBlock(quint8 flags, const std::vector<qint32>& times);

} // namespace ziptest
