#pragma once

#include "platform/HttpSession.h"

#include <QMutex>
#include <QString>

namespace platform {

// Fetching a program's update.ini, as every update check does it.

// The maker's update folder of a program ("http://.../", "update.ini" is appended); tests
// point it at a local server.
class UpdateFolderAddress {
public:
    explicit UpdateFolderAddress(const char* makerFolder) : m_makerFolder(makerFolder) {}
    QString get() const;
    void setOverride(const QString& folderUrl); // "" goes back to the maker's folder

private:
    const char* const m_makerFolder;
    mutable QMutex m_mutex;
    QString m_override;
};

// The address as it is requested (trimmed, percent-encoded); "" when it names no host.
QString canonicalUpdateAddress(const QString& address);

// Fetches the description: redirects followed, caches bypassed, agent "AutoUpdateAgent",
// bounded time-outs; an answer above 1 MiB is no description and is cut off (incomplete).
HttpResponse fetchUpdateDescription(HttpSession& session, const QString& canonicalAddress);

// Whether a request that got no answer failed to reach any server at all.
bool isConnectionFailure(int curlCode);

// Stores a complete 2xx answer at path through a temporary file. Anything else (an error
// page, a transfer cut short) leaves the old file as it was and returns false.
bool storeCompleteAnswer(const HttpResponse& response, const QString& path);

} // namespace platform
