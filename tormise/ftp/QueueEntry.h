#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// One transfer job of the queue, stored as the text "source?destination?size?remark?flags?
// site?second site?" (every field followed by '?').
struct QueueEntry {
    static constexpr int kFieldCount = 7;

    // Flag bits of field 4. They pair up: an upload is kFromLocal with kToSite, a download
    // kFromSite with kToLocal, a copy between sites kFromSite with kSecondSite.
    static constexpr int kToSite = 0x01;
    static constexpr int kFromSite = 0x02;
    static constexpr int kUploadBit = 0x04; // the source is local
    static constexpr int kSecondSite = 0x08;
    static constexpr int kFolder = 0x10; // the source is a folder
    static constexpr int kDownloadBit = 0x40; // the destination is local
    static constexpr int kUploadFlags = 5; // what writers use for an upload
    static constexpr int kDownloadFlags = 66; // and for a download

    static constexpr bool isUpload(int flags) { return (flags & kUploadBit) && (flags & kToSite); }
    static constexpr bool isDownload(int flags) { return (flags & kFromSite) && (flags & kDownloadBit); }
    static constexpr bool isBetweenSites(int flags) { return (flags & kFromSite) && (flags & kSecondSite); }

    QString source; // also the key by which a job is found, without case
    QString destination;
    QString sizeText;
    QString remark;
    int flags = 0;
    QString site;
    QString secondSite;

    // A '?' in a field would move every later field: such an entry cannot be written.
    bool isWritable() const;
    // The stored text; only meaningful for a writable entry.
    QString toText() const;
    // The seven fields, as the job is handed on to be carried out.
    QStringList toFields() const;

    // Exactly seven fields with decimal flags; anything else is not an entry.
    [[nodiscard]] static std::optional<QueueEntry> fromText(const QString& text);
    [[nodiscard]] static std::optional<QueueEntry> fromFields(const QStringList& fields);

    bool hasSource(const QString& path) const { return source.compare(path, Qt::CaseInsensitive) == 0; }
    bool needsSecondSite() const { return isBetweenSites(flags); }

    bool operator==(const QueueEntry&) const = default;
};

// Images of the queue list's rows.
namespace queueimage {
constexpr int kDownload = 0;
constexpr int kUpload = 1;
constexpr int kSiteToSite = 2;
constexpr int kUploadAborted = 3;
constexpr int kDownloadAborted = 4;
constexpr int kUploadFailed = 5;
constexpr int kDownloadFailed = 6;
} // namespace queueimage

// Image of a waiting entry, from its flags.
int QueueEntryImage(int flags);

// Bits of the result a finished job reports: the session's result and its direction.
namespace queueresult {
constexpr int kDone = 0x01;
constexpr int kAborted = 0x02;
constexpr int kOther = 0x04;
constexpr int kFailed = 0x08;
constexpr int kUpload = 0x10;
constexpr int kDownload = 0x20;
} // namespace queueresult

// Image of an entry whose job ended without kDone.
int FinishedJobImage(int resultFlags);
