/*
 * Reads a zip archive through minizip and extracts its entries below a root folder, to a
 * descriptor or into memory, within the size and count limits of ZipLimits. Open ties an
 * ArchiveSource to the reader; positionOn moves the reader through the directory, remembering each
 * entry's position in m_positions so later jumps are direct. m_openIndex and m_openFresh let the
 * information read and the extraction of one entry share a single opening of its data, and
 * m_cached keeps the last entry read. The free functions at the end wrap a ZipArchive in a
 * ZipHandle and store each result for LastZipResult.
 */
#include "update/core/ZipArchive.h"

#include "platform/TextFile.h"

#include <minizip/unzip.h>

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace update {

namespace {

constexpr int kReadChunk = 16384;
constexpr quint32 kFlagEncrypted = 0x1;
constexpr quint32 kFlagUtf8 = 0x800;
constexpr quint32 kMethodStored = 0;
constexpr quint32 kMethodDeflated = 8;
// The two codes Open returns when the reader refuses an archive: no end record, or an end record
// that was found but is inconsistent.
constexpr int kReaderNoEndRecord = -1;
constexpr int kReaderBadEndRecord = UNZ_BADZIPFILE;

// thread_local: each thread reads back only the results of its own calls.
thread_local int g_lastResult = ZipOk;

unzFile reader(void* handle)
{
    return static_cast<unzFile>(handle);
}

// The reader only says that it failed; a whole end record that can be found means it was
// inconsistent, none at all (or a cut one) means the archive is not one or cannot be read.
[[nodiscard]] int readerOpenCode(ArchiveSource& source)
{
    // Searches at most the last 0xFFFF + 22 bytes. A 100-byte file is searched whole, and for a 1
    // MB file only that tail is searched.
    constexpr quint64 kMaxTail = 0xFFFF + 22;
    if (source.Seek(0, ZLIB_FILEFUNC_SEEK_END) != 0)
        return kReaderNoEndRecord;
    const quint64 size = source.Tell();
    const quint64 tail = qMin(size, kMaxTail);
    QByteArray bytes(qsizetype(tail), '\0');
    if (source.Seek(size - tail, ZLIB_FILEFUNC_SEEK_SET) != 0
        || source.Read(bytes.data(), tail) != tail || source.HasError())
        return kReaderNoEndRecord;
    const qsizetype record = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    // Takes the last signature in the tail and counts it as a whole record only when 22 bytes from
    // it are present.
    return record >= 0 && record + 22 <= bytes.size() ? kReaderBadEndRecord : kReaderNoEndRecord;
}

} // namespace

ZipArchive::ZipArchive(const ZipLimits& limits)
    : m_limits(limits) {}

ZipArchive::~ZipArchive()
{
    Close();
}

int ZipArchive::Open(const ZipTarget& source, const QString& rootFolder)
{
    // A second Open without Close is refused rather than leaking the first reader.
    if (m_reader)
        return ZipAlreadyOpen;
    if (source.kind == ZipKind::Handle) {
        struct stat st {};
        // A descriptor must be a regular file; pipes and sockets are refused here.
        if (::fstat(source.handle, &st) != 0 || !S_ISREG(st.st_mode))
            return ZipNotSeekable;
    }
    if (!m_root.open(rootFolder))
        return ZipBadArguments;
    const int result = openReader(source);
    // A failed reader closes the root again, so a failed Open leaves nothing open.
    if (result != ZipOk)
        m_root.close();
    return result;
}

int ZipArchive::openReader(const ZipTarget& source)
{
    auto archiveSource = std::make_unique<ArchiveSource>();
    if (int result = archiveSource->Open(source))
        return result;
    if (!archiveSource->isSeekable())
        return ZipNotSeekable;

    zlib_filefunc64_def funcs;
    ArchiveSource::fillFileFuncs(&funcs);
    unzFile opened = unzOpen2_64(archiveSource.get(), &funcs);
    if (!opened) {
        // A fresh source on the same target is used to tell the two failure kinds apart; if even
        // that cannot open, it counts as no end record.
        ArchiveSource probe;
        if (probe.Open(source) != ZipOk)
            return kReaderNoEndRecord;
        return readerOpenCode(probe);
    }
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(opened, &global) != UNZ_OK) {
        unzClose(opened);
        return kReaderBadEndRecord;
    }
    // The entry limit is enforced before any state is taken over.
    if (global.number_entry > quint64(m_limits.maxEntries)) {
        unzClose(opened);
        return ZipTooLarge;
    }
    // State is replaced only on success; until then a failed Open leaves the object closed.
    m_reader = opened;
    m_source = std::move(archiveSource);
    m_count = int(global.number_entry);
    m_readerIndex = -1;
    m_positions.clear();
    m_brokenAt = INT_MAX;
    m_openIndex = -1;
    m_openFresh = false;
    m_cachedIndex = -1;
    m_writtenTotal = 0;
    m_freeBytes = -1;
    m_buffer.resize(kReadChunk);
    return ZipOk;
}

int ZipArchive::Close()
{
    if (!m_reader)
        return ZipOk;
    // An entry opened for reading is closed before the reader it belongs to.
    closeOpenEntry();
    unzClose(reader(m_reader));
    m_reader = nullptr;
    m_source.reset();
    m_root.close();
    m_count = 0;
    m_readerIndex = -1;
    m_positions.clear();
    m_cachedIndex = -1;
    return ZipOk;
}

void ZipArchive::closeOpenEntry()
{
    if (m_openIndex < 0)
        return;
    unzCloseCurrentFile(reader(m_reader));
    m_openIndex = -1;
    m_openFresh = false;
}

void ZipArchive::rememberPosition()
{
    unz64_file_pos position{};
    // Appends only when the reader stands on the next unrecorded index, so m_positions[i] is
    // always entry i. With 3 positions known, only index 3 is added.
    if (m_readerIndex == int(m_positions.size())
        && unzGetFilePos64(reader(m_reader), &position) == UNZ_OK)
        m_positions.emplace_back(position.pos_in_zip_directory, position.num_of_file);
}

// An entry passed before is gone to directly; a later one is walked to from the last entry
// known. A directory that breaks off is remembered as broken from there on, so asking for
// every index past the break costs nothing more than the walk up to it.
int ZipArchive::positionOn(int index)
{
    if (index == m_readerIndex)
        return ZipOk;
    closeOpenEntry();
    if (index >= m_brokenAt)
        return ZipHeaderCorrupt;
    const int known = int(m_positions.size());
    // Jumps when the index was passed before, or when the reader is not at the last known entry
    // (for example -1 after a failure). With 5 known and the reader at 2, index 8 jumps to 4 and
    // walks four steps, while index 2 jumps straight there.
    if (index < known || (known > 0 && m_readerIndex != known - 1)) {
        const auto& [offset, number] = m_positions[size_t(qMin(index, known - 1))];
        const unz64_file_pos position{offset, number};
        if (unzGoToFilePos64(reader(m_reader), &position) != UNZ_OK) {
            m_readerIndex = -1;
            return ZipHeaderCorrupt;
        }
        m_readerIndex = qMin(index, known - 1);
    } else if (known == 0) {
        if (unzGoToFirstFile(reader(m_reader)) != UNZ_OK) {
            m_readerIndex = -1;
            // An unreadable first entry marks every index as broken.
            m_brokenAt = 0;
            return ZipHeaderCorrupt;
        }
        m_readerIndex = 0;
        rememberPosition();
    }
    while (m_readerIndex < index) {
        if (unzGoToNextFile(reader(m_reader)) != UNZ_OK) {
            // The index that could not be reached; every later request fails at once.
            m_brokenAt = m_readerIndex + 1;
            m_readerIndex = -1;
            return ZipHeaderCorrupt;
        }
        ++m_readerIndex;
        rememberPosition();
    }
    return ZipOk;
}

// Opens the data of the entry the reader stands on, or keeps it open when nothing of it has
// been read yet: the information and the extraction of one entry read its local header once.
int ZipArchive::openEntryData(int index)
{
    // Reuses an entry opened by readCurrentEntry and not yet read from.
    if (m_openIndex == index && m_openFresh)
        return ZipOk;
    closeOpenEntry();
    if (int result = positionOn(index))
        return result;
    if (unzOpenCurrentFile(reader(m_reader)) != UNZ_OK)
        return ZipHeaderCorrupt;
    m_openIndex = index;
    m_openFresh = true;
    return ZipOk;
}

int ZipArchive::readCurrentEntry(int index, Entry* entry)
{
    unz_file_info64 central{};
    char name[260];
    if (unzGetCurrentFileInfo64(reader(m_reader), &central, name, sizeof name,
                                nullptr, 0, nullptr, 0)
        != UNZ_OK)
        return ZipHeaderCorrupt;
    // A longer name would arrive cut short, naming another path.
    if (central.size_filename > uLong(qMin<int>(m_limits.maxNameBytes, sizeof name - 1)))
        return ZipEntryRefused;

    // The times live in the local header's extra field. The reader opens no local header
    // of a method it does not know; such an entry keeps the central one and is refused later.
    QByteArray extra;
    // Methods other than stored and deflated take the extra field from the central directory,
    // since their local header is not opened.
    if (central.compression_method != kMethodStored
        && central.compression_method != kMethodDeflated) {
        extra.resize(qsizetype(central.size_file_extra));
        if (unzGetCurrentFileInfo64(reader(m_reader), nullptr, nullptr, 0, extra.data(),
                                    uLong(extra.size()), nullptr, 0)
            != UNZ_OK)
            return ZipExtraReadError;
    } else {
        // Left open for the extraction that mostly follows.
        if (openEntryData(index) != ZipOk)
            return ZipHeaderCorrupt;
        // Called with no buffer, it gives the size of the local extra field; a negative value is a
        // read failure.
        const int extraSize = unzGetLocalExtrafield(reader(m_reader), nullptr, 0);
        extra = QByteArray(qMax(extraSize, 0), '\0');
        const int extraRead = extraSize > 0
                                  ? unzGetLocalExtrafield(reader(m_reader), extra.data(), unsigned(extraSize))
                                  : 0;
        if (extraSize < 0 || extraRead != extraSize) {
            closeOpenEntry();
            return ZipExtraReadError;
        }
    }

    Entry e;
    e.externalAttributes = quint32(central.external_fa);
    e.flags = quint32(central.flag);
    e.method = quint32(central.compression_method);
    e.declaredSize = central.uncompressed_size;
    e.info.index = index;
    // The entry's UTF-8 flag is passed along to choose how the name bytes are decoded.
    e.info.name = AnsiToWideName(QByteArray(name, qsizetype(central.size_filename)),
                                 e.flags & kFlagUtf8);
    e.info.attributes = windowsAttributes(e.externalAttributes);
    // Sizes beyond LLONG_MAX are clamped so they fit the qint64 fields.
    e.info.compressedSize = qint64(qMin<quint64>(central.compressed_size, LLONG_MAX));
    e.info.uncompressedSize = qint64(qMin<quint64>(central.uncompressed_size, LLONG_MAX));
    const QDateTime dosTime = m_dosTimes.convert(quint32(central.dosDate));
    e.info.accessTime = e.info.creationTime = e.info.modificationTime = dosTime;
    applyExtendedTimestamp(extra, &e.info);
    *entry = e;
    return ZipOk;
}

// The cache holds information only; the reader is positioned when data is read.
int ZipArchive::entryAt(int index, Entry* entry)
{
    // A cache hit leaves the reader where it stands; data reads position it again through
    // openEntryData.
    if (index == m_cachedIndex) {
        *entry = m_cached;
        return ZipOk;
    }
    if (int result = positionOn(index))
        return result;
    if (int result = readCurrentEntry(index, entry))
        return result;
    m_cached = *entry;
    m_cachedIndex = index;
    return ZipOk;
}

int ZipArchive::GetEntryInfo(int index, ZipEntryInfo& info)
{
    if (!m_reader || index < -1 || index >= m_count)
        return ZipBadArguments;
    // An entry opened fresh for this same index stays open; anything else is closed.
    if (m_openIndex != index || !m_openFresh)
        closeOpenEntry();
    // Index -1 is a count query: the count comes back in index and every other field is default.
    if (index == -1) {
        info = ZipEntryInfo();
        info.index = m_count;
        return ZipOk;
    }
    Entry entry;
    if (int result = entryAt(index, &entry))
        return result;
    info = entry.info;
    return ZipOk;
}

int ZipArchive::checkExtractable(const Entry& entry) const
{
    // Order matters: special files are refused even as directories, and directories pass whatever
    // their method, encryption or size.
    if (isSpecialFileEntry(entry.externalAttributes))
        return ZipEntryRefused;
    if (entry.info.attributes & ZipAttrDirectory)
        return ZipOk;
    if ((entry.flags & kFlagEncrypted)
        || (entry.method != kMethodStored && entry.method != kMethodDeflated))
        return ZipEntryUnsupported;
    if (entry.declaredSize > quint64(m_limits.maxEntrySize))
        return ZipTooLarge;
    return ZipOk;
}

int ZipArchive::ExtractEntry(int index, const ZipTarget& destination)
{
    if (!m_reader || index < 0 || index >= m_count)
        return ZipBadArguments;
    if (destination.kind == ZipKind::Memory)
        return extractToMemory(index, destination);
    if (m_openIndex != index || !m_openFresh)
        closeOpenEntry();
    if (destination.kind != ZipKind::Handle && destination.kind != ZipKind::FileName)
        return ZipBadArguments;
    Entry entry;
    if (int result = entryAt(index, &entry))
        return result;
    if (int result = checkExtractable(entry))
        return result;
    // Entries may share one small run of data, so each being under the limit is not enough.
    const quint64 size = (entry.info.attributes & ZipAttrDirectory) ? 0 : entry.declaredSize;
    // Subtracting from the limit avoids overflow. With a 100 MB limit and 90 MB written, a 20 MB
    // entry is refused. Directories count as 0, and the total grows only on success.
    if (size > quint64(m_limits.maxTotalSize) - m_writtenTotal)
        return ZipTooLarge;
    const int result = destination.kind == ZipKind::Handle
                           ? extractToHandle(entry, destination.handle)
                           : extractToFile(entry, destination.fileName);
    if (result == ZipOk)
        m_writtenTotal += size;
    return result;
}

int ZipArchive::extractToFile(const Entry& entry, const QString& destination)
{
    const std::optional<QStringList> entryParts = splitEntryPath(entry.info.name);
    if (!entryParts)
        return ZipEntryRefused;
    if (entry.info.attributes & ZipAttrDirectory) {
        // A directory is created from the entry's own name; the destination name is not used for
        // it.
        return m_root.openFolder(*entryParts) < 0 ? ZipFileError : ZipOk;
    }
    std::optional<QStringList> parts = m_root.partsBelowRoot(destination);
    // A destination outside the root, or the root itself, is refused.
    if (!parts || parts->isEmpty())
        return ZipEntryRefused;
    // A name ending in a separator names a folder; no file can be created under it.
    if (destination.endsWith(u'/') || destination.endsWith(u'\\'))
        return ZipFileError;
    // The file system is asked once; what this archive writes is counted off since.
    if (m_freeBytes < 0)
        m_freeBytes = m_root.freeBytes();
    if (entry.declaredSize > quint64(m_freeBytes))
        return ZipTooLarge;
    const QString fileName = parts->takeLast();
    const int folder = m_root.openFolder(*parts);
    if (folder < 0)
        return ZipFileError;
    PendingFile file(folder, fileName);
    if (!file.create())
        return ZipFileError;
    // On a copy failure, commit is never called for the PendingFile.
    if (int result = copyEntryData(file.fd(), entry))
        return result;
    if (!file.commit(entry.info.accessTime, entry.info.modificationTime))
        return ZipFileError;
    m_freeBytes -= qint64(entry.declaredSize);
    return ZipOk;
}

int ZipArchive::extractToHandle(const Entry& entry, int fd)
{
    if (entry.info.attributes & ZipAttrDirectory)
        return ZipOk;
    if (int result = copyEntryData(fd, entry))
        return result;
    struct stat st {};
    // Times are set only when the descriptor is a regular file.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        setFileTimes(fd, entry.info.accessTime, entry.info.modificationTime);
    return ZipOk;
}

int ZipArchive::copyEntryData(int fd, const Entry& entry)
{
    if (openEntryData(entry.info.index) != ZipOk)
        return ZipReadWriteError;
    // Once reading starts, the entry is no longer fresh, so a later GetEntryInfo or ExtractEntry
    // closes and reopens it.
    m_openFresh = false;
    int failure = ZipOk;
    quint64 total = 0;
    for (;;) {
        if (cancelled()) {
            failure = ZipCancelled;
            break;
        }
        const int n = unzReadCurrentFile(reader(m_reader), m_buffer.data(), kReadChunk);
        if (n == 0)
            break;
        if (n < 0 || !platform::writeToDescriptor(fd, QByteArrayView(m_buffer.data(), n))) {
            failure = ZipReadWriteError;
            break;
        }
        total += quint64(n);
    }
    // The reader's checksum verdict counts, and so does a short entry it would pass.
    const int verdict = unzCloseCurrentFile(reader(m_reader));
    m_openIndex = -1;
    if (failure != ZipOk)
        return failure;
    if (verdict != UNZ_OK || total != entry.declaredSize)
        return ZipReadWriteError;
    return ZipOk;
}

int ZipArchive::extractToMemory(int index, const ZipTarget& destination)
{
    if (!destination.memory || destination.length <= 0)
        return ZipBadArguments;
    if (destination.produced)
        *destination.produced = 0;
    // Sets up on the first call for an entry, or when readCurrentEntry left it open but unread;
    // later calls continue the same stream. With 4096-byte calls on a 10000-byte entry, the
    // results are 4096, 4096 and 1808 bytes with ZipMoreData, then ZipOk with 0 produced.
    if (m_openIndex != index || m_openFresh) {
        if (m_openIndex != index)
            closeOpenEntry();
        Entry entry;
        if (int result = entryAt(index, &entry))
            return result;
        if (int result = checkExtractable(entry))
            return result;
        if (openEntryData(index) != ZipOk)
            return ZipDecompressError;
        m_openFresh = false;
        m_openProduced = 0;
        m_openDeclared = entry.declaredSize;
    }
    // A length beyond INT_MAX is clamped before being handed to the reader.
    const unsigned want = unsigned(qMin<qint64>(destination.length, INT_MAX));
    const int n = unzReadCurrentFile(reader(m_reader), destination.memory, want);
    if (n > 0) {
        m_openProduced += quint64(n);
        if (destination.produced)
            *destination.produced = n;
        return ZipMoreData;
    }
    const int verdict = unzCloseCurrentFile(reader(m_reader));
    m_openIndex = -1;
    // The end is only accepted when the byte count matches the declared size and the reader's
    // verdict is good.
    if (n < 0 || verdict != UNZ_OK || m_openProduced != m_openDeclared)
        return ZipDecompressError;
    return ZipOk;
}

struct ZipHandle {
    // checkHandle refuses any handle whose kind is not 1 or that holds no archive.
    int kind = 1;
    std::unique_ptr<ZipArchive> archive;
};

namespace {

int remember(int result)
{
    g_lastResult = result;
    return result;
}

[[nodiscard]] int checkHandle(ZipHandle* handle)
{
    if (!handle)
        return ZipBadArguments;
    if (handle->kind != 1 || !handle->archive)
        return ZipWrongHandleKind;
    return ZipOk;
}

} // namespace

ZipHandle* OpenZipArchive(const ZipTarget& source, const QString& rootFolder)
{
    auto archive = std::make_unique<ZipArchive>();
    // On failure, no handle is made and the reason is left for LastZipResult.
    if (remember(archive->Open(source, rootFolder)) != ZipOk)
        return nullptr;
    auto* handle = new ZipHandle;
    handle->archive = std::move(archive);
    return handle;
}

int GetZipEntry(ZipHandle* handle, int index, ZipEntryInfo& info)
{
    if (int result = checkHandle(handle))
        return remember(result);
    return remember(handle->archive->GetEntryInfo(index, info));
}

int ExtractZipEntry(ZipHandle* handle, int index, const ZipTarget& destination)
{
    if (int result = checkHandle(handle))
        return remember(result);
    return remember(handle->archive->ExtractEntry(index, destination));
}

int CloseZipArchive(ZipHandle* handle)
{
    if (int result = checkHandle(handle))
        return remember(result);
    // The handle is deleted after Close and must not be passed in again.
    handle->archive->Close();
    delete handle;
    return remember(ZipOk);
}

int LastZipResult()
{
    return g_lastResult;
}

} // namespace update
