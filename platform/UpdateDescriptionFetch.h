#pragma once

#include "platform/HttpSession.h"

#include <QMutex>
#include <QString>

#include <memory>
#include <optional>

namespace platform {

// Fetching a program's update.ini, as every update check does it. Each program keeps only
// its folder, its result codes and what it shows.

// The maker's update folder of a program ("http://.../", "update.ini" is appended); tests
// point it at a local server, through setOverride or the environment's QV_UPDATE_FOLDER.
class UpdateFolderAddress {
public:
    explicit UpdateFolderAddress(const char* makerFolder)
        : m_makerFolder(makerFolder) {}
    QString get() const;
    void setOverride(const QString& folderUrl); // "" goes back to the maker's folder

private:
    const char* const m_makerFolder;
    mutable QMutex m_mutex;
    QString m_override;
};

// The base of a program's update check, which names its maker's folder in
// Program::kMakerUpdateFolder: one folder address for each program.
template <typename Program>
class UpdateFolderOf {
public:
    static QString UpdateFolderUrl() { return address().get(); }
    static void SetUpdateFolderOverride(const QString& folderUrl) { address().setOverride(folderUrl); }

private:
    static UpdateFolderAddress& address()
    {
        static UpdateFolderAddress folder(Program::kMakerUpdateFolder);
        return folder;
    }
};

// Stores a complete 2xx answer at path through a temporary file. Anything else (an error
// page, a transfer cut short) leaves the old file as it was and returns false.
[[nodiscard]] bool storeCompleteAnswer(const HttpResponse& response, const QString& path);

// What became of update.ini on its way from the maker's folder to the disk. Only Stored
// replaced the file; every other outcome left the old one as it was.
enum class [[nodiscard]] DescriptionFetch{
    Stored,
    NotStored, // a whole 2xx answer that could not be written
    CutShort, // a 2xx answer that did not arrive whole
    NotSuccessful, // an answer other than 2xx
    AddressNotOpened, // the address names no host, or the request failed otherwise
    NoConnection, // no session, or no server was reached
};

// One session for the life of a check.
class UpdateDescriptionCheck {
public:
    UpdateDescriptionCheck();

    // False when no session could be made; every request then fails.
    bool hasSession() const { return m_session != nullptr; }
    // Canonicalises the address in place (trimmed, percent-encoded) and fetches it:
    // redirects followed, caches bypassed, agent "AutoUpdateAgent", bounded time-outs; an
    // answer above 1 MiB is no description and is cut off. Status 0 when no answer arrived
    // (curlCode says why; CURLE_URL_MALFORMAT for an address that names no host).
    [[nodiscard]] HttpResponse request(QString& address);
    // Fetches folderAddress + update.ini and stores a whole 2xx answer at descriptionPath.
    DescriptionFetch fetchInto(const QString& folderAddress, const QString& descriptionPath);

private:
    std::unique_ptr<HttpSession> m_session;
};

// The version a stored description publishes ([Program] Version, cut at 1023 characters);
// empty when it names none.
[[nodiscard]] std::optional<QString> publishedVersion(const QString& descriptionPath);

} // namespace platform
