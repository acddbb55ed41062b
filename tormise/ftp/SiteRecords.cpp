/*
 * Reads and writes the site table and the group table as archives. Each archive holds a count,
 * then for every entry its key, a class tag and the record's fields in a fixed order. Each file
 * has its own process-wide mutex, held across the whole check, read, create or write. A load
 * decodes everything into a scratch map before it touches the caller's map, so a damaged file
 * changes nothing in memory and is renamed aside.
 */
#include "tormise/ftp/SiteRecords.h"

#include "tormise/ftp/ObjectArchive.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>

namespace {

QMutex g_siteFileLock;
QMutex g_groupFileLock;

void writeRecord(ArchiveWriter& w, const CFtpSiteInfo& s)
{
    // The field order here must match readRecord exactly; changing it in one place makes files
    // already written unreadable.
    for (const QString* text : {&s.name, &s.address, &s.remotePath, &s.localPath, &s.user, &s.password})
        w.writeString(*text);
    // The integers are stored as their 32-bit pattern and cast back on reading, so negative values
    // come back as they were.
    for (std::int32_t v : {s.anonymous, s.lowercase, s.passive, s.port})
        w.writeU32(std::uint32_t(v));
    w.writeString(s.group);
}

void readRecord(ArchiveReader& r, CFtpSiteInfo& s)
{
    for (QString* text : {&s.name, &s.address, &s.remotePath, &s.localPath, &s.user, &s.password})
        *text = r.readString();
    for (std::int32_t* v : {&s.anonymous, &s.lowercase, &s.passive, &s.port})
        *v = std::int32_t(r.readU32());
    s.group = r.readString();
}

void writeRecord(ArchiveWriter& w, const CFtpSiteGroupInfo& g)
{
    w.writeString(g.name);
}

void readRecord(ArchiveReader& r, CFtpSiteGroupInfo& g)
{
    g.name = r.readString();
}

template <typename Record>
QByteArray encodeMap(const CFtpObjectMap<Record>& map)
{
    ArchiveWriter w;
    w.writeCount(std::uint32_t(map.GetCount()));
    // Entries are written in std::map order, which is sorted by key.
    for (const auto& [key, record] : map) {
        w.writeString(key);
        w.writeClassTag(Record::kClassName, Record::kSchema);
        writeRecord(w, *record);
    }
    return w.bytes();
}

template <typename Record>
void decodeInto(const QByteArray& bytes, CFtpObjectMap<Record>& map)
{
    ArchiveReader r(bytes);
    const std::uint32_t count = r.readCount();
    // A key that appears twice in the file keeps its last record.
    CFtpObjectMap<Record> loaded; // applied only when the whole file reads
    for (std::uint32_t i = 0; i < count; ++i) {
        const QString key = r.readString();
        r.readClassTag(Record::kClassName);
        auto record = std::make_unique<Record>();
        readRecord(r, *record);
        loaded.SetAt(key, std::move(record));
    }
    // Trailing bytes count as damage, just like a short or malformed read.
    if (!r.atEnd())
        throw ArchiveError("data after the last entry");
    for (auto& [key, record] : loaded)
        map.SetAt(key, std::make_unique<Record>(*record));
}

// Caller holds the file's lock.
template <typename Record>
SiteFileResult writeLocked(const CFtpObjectMap<Record>& map, const QString& path, bool ownerOnly)
{
    const auto perms = ownerOnly ? (QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                                 : QFileDevice::Permissions();
    return platform::writeFileAtomically(path, encodeMap(map), perms) ? SiteFileResult::Ok
                                                                      : SiteFileResult::CannotWrite;
}

template <typename Record>
SiteFileResult save(const CFtpObjectMap<Record>& map, const QString& path, QMutex& lock, bool ownerOnly)
{
    QMutexLocker locker(&lock);
    return writeLocked(map, path, ownerOnly);
}

template <typename Record>
SiteFileResult load(const QString& path, CFtpObjectMap<Record>& map, QMutex& lock, bool ownerOnly)
{
    QMutexLocker locker(&lock);
    if (!QFileInfo::exists(path)) {
        // Created under the same lock: a save made meanwhile by another thread is never lost.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The file is written from whatever the caller's map holds at this point. An empty map
        // gives an empty table.
        const SiteFileResult created = writeLocked(map, path, ownerOnly);
        return created == SiteFileResult::Ok ? SiteFileResult::Created : created;
    }
    QByteArray bytes;
    if (!platform::readWholeFile(path, &bytes))
        return SiteFileResult::CannotRead;
    try {
        decodeInto(bytes, map);
        return SiteFileResult::Ok;
    } catch (const ArchiveError&) {
        const QString aside = path + QStringLiteral(".damaged");
        // Only one aside copy is kept: an older ".damaged" file is removed so that the rename can
        // succeed.
        QFile::remove(aside);
        QFile::rename(path, aside);
        return SiteFileResult::Damaged;
    }
}

} // namespace

SiteFileResult LoadSiteTable(const QString& path, CFtpSiteMap& map)
{
    // The site table is written readable by the owner only; the group table gets no such
    // restriction.
    return load(path, map, g_siteFileLock, true);
}

SiteFileResult SaveSiteTable(const CFtpSiteMap& map, const QString& path)
{
    return save(map, path, g_siteFileLock, true);
}

SiteFileResult LoadGroupTable(const QString& path, CFtpGroupMap& map)
{
    return load(path, map, g_groupFileLock, false);
}

SiteFileResult SaveGroupTable(const CFtpGroupMap& map, const QString& path)
{
    return save(map, path, g_groupFileLock, false);
}
