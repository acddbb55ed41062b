#pragma once

#include "update/core/ArchiveSource.h"
#include "update/core/ExtractionRoot.h"
#include "update/core/ZipEntryInfo.h"
#include "update/core/ZipResult.h"

#include <atomic>
#include <climits>
#include <memory>
#include <utility>
#include <vector>

namespace update {

// What an archive may declare before anything of it is written.
struct ZipLimits {
    qint64 maxEntrySize = qint64(2) << 30;
    qint64 maxEntries = 100000;
    int maxNameBytes = 259;
    qint64 maxTotalSize = qint64(4) << 30; // everything one archive writes out
};

// One open archive over the minizip reader. Entries are found by index; an entry once passed
// is found again directly, so any order of access reads the central directory once. Files
// are extracted only below the root given at open.
class ZipArchive {
public:
    explicit ZipArchive(const ZipLimits& limits = {});
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    [[nodiscard]] int Open(const ZipTarget& source, const QString& rootFolder);
    // Index -1 gives the number of entries in info.index.
    [[nodiscard]] int GetEntryInfo(int index, ZipEntryInfo& info);
    // Kind FileName: a path below the root (relative to it, or absolute inside it);
    // a directory entry creates its folder below the root whatever the destination.
    // Kind Handle: written to the descriptor, which stays open. Kind Memory: one part per
    // call, ZipMoreData while data was placed, 0 once the entry is complete.
    [[nodiscard]] int ExtractEntry(int index, const ZipTarget& destination);
    int Close(); // always ZipOk

    // Once the flag is set, an extraction under way stops with ZipCancelled.
    void setCancelFlag(const std::atomic<bool>* flag) { m_cancel = flag; }

private:
    struct Entry {
        ZipEntryInfo info;
        quint32 externalAttributes = 0;
        quint32 flags = 0;
        quint32 method = 0;
        quint64 declaredSize = 0;
    };

    [[nodiscard]] int openReader(const ZipTarget& source);
    [[nodiscard]] int positionOn(int index);
    void rememberPosition();
    [[nodiscard]] int readCurrentEntry(int index, Entry* entry);
    [[nodiscard]] int entryAt(int index, Entry* entry);
    [[nodiscard]] int openEntryData(int index);
    [[nodiscard]] int checkExtractable(const Entry& entry) const;
    [[nodiscard]] int copyEntryData(int fd, const Entry& entry);
    [[nodiscard]] int extractToFile(const Entry& entry, const QString& destination);
    [[nodiscard]] int extractToHandle(const Entry& entry, int fd);
    [[nodiscard]] int extractToMemory(int index, const ZipTarget& destination);
    void closeOpenEntry();
    bool cancelled() const { return m_cancel && m_cancel->load(); }

    ZipLimits m_limits;
    void* m_reader = nullptr;
    std::unique_ptr<ArchiveSource> m_source;
    ExtractionRoot m_root;
    int m_count = 0;
    int m_readerIndex = -1; // entry the reader stands on; -1 unknown
    // Where each entry passed so far begins in the central directory.
    std::vector<std::pair<quint64, quint64>> m_positions;
    int m_brokenAt = INT_MAX; // first entry whose central header could not be read
    int m_openIndex = -1; // entry whose data the reader has open
    bool m_openFresh = false; // nothing of it read yet
    quint64 m_openProduced = 0;
    quint64 m_openDeclared = 0;
    int m_cachedIndex = -1;
    Entry m_cached;
    quint64 m_writtenTotal = 0; // declared sizes of the entries written out so far
    qint64 m_freeBytes = -1; // left on the root's file system; asked once per archive
    DosTimeConverter m_dosTimes;
    const std::atomic<bool>* m_cancel = nullptr;
    std::vector<char> m_buffer;
};

struct ZipHandle;

// Null on failure; LastZipResult() tells why. rootFolder is where extraction may write.
[[nodiscard]] ZipHandle* OpenZipArchive(const ZipTarget& source, const QString& rootFolder);
[[nodiscard]] int GetZipEntry(ZipHandle* handle, int index, ZipEntryInfo& info);
[[nodiscard]] int ExtractZipEntry(ZipHandle* handle, int index, const ZipTarget& destination);
[[nodiscard]] int CloseZipArchive(ZipHandle* handle);
// The result of this thread's last call of the four above.
int LastZipResult();

} // namespace update
