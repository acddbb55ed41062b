#pragma once

#include "platform/UpdateDescriptionFetch.h"

#include <QString>

#include <memory>

// One finished exchange with the update server: what OpenUrl hands to Download.
struct UpdateRequest {
    platform::HttpResponse response;
};

// Finds out whether a newer version of the program is published: downloads update.ini from
// the maker's update folder into the program folder and compares its version with ours.
// Answers with a code only; the callers decide what to show.
class CAutoUpdater : public platform::UpdateFolderOf<CAutoUpdater> {
public:
    // Left to whoever publishes the program; a reserved name, so an unconfigured build asks nobody.
    static constexpr char kMakerUpdateFolder[] = "http://update.quelvar.example/update/";

    enum [[nodiscard]] Result{
        NewerVersion = 0,
        NoConnection = 1,
        AddressNotOpened = 2,
        NotStored = 4,
        NoStatusOrNotFound = 6,
        NoNewerVersion = 7,
    };

    Result Check(const QString& runningVersion);

    static QString GetModulePath();
    // The version built into this program when path names the running program file; ""
    // for any other file (nothing else here carries a version we can read).
    static QString GetFileVersion(const QString& path);
    // "a.b.c.d" when c or d is not 0, else "a.b" when a or b is not 0, else "".
    static QString FormatFileVersion(int major, int minor, int build, int revision);

    bool IsConnected() const;
    // Canonicalises the address in place and fetches it (redirects followed, caches
    // bypassed). Null when no answer arrived.
    [[nodiscard]] std::unique_ptr<UpdateRequest> OpenUrl(QString& address);
    // 1 when a whole 2xx answer was stored at path (replacing the file only then), else 0.
    [[nodiscard]] int Download(const UpdateRequest* request, const QString& path);

    // 1 when a is newer, -1 when b is newer, 0 when equal; -21 or -22 when a or b is malformed.
    [[nodiscard]] static int CompareVersions(const QString& a, const QString& b);

private:
    platform::UpdateDescriptionCheck m_check;
};
