#pragma once

#include "platform/ProgramFolder.h"
#include "platform/UpdateDescriptionFetch.h"
#include "platform/UpdateFileNames.h"

#include <QString>

#include <functional>

class CLanguageManager;

namespace tormise {

// Finds out whether a newer Tormise is published: fetches update.ini from the maker's folder
// into ftp/, compares its version with ours, asks the user, and starts the updater.
class CAutoUpdater : public platform::UpdateFolderOf<CAutoUpdater> {
public:
    // Left to whoever publishes the program; a reserved name, so an unconfigured build asks nobody.
    static constexpr char kMakerUpdateFolder[] = "http://update.tormise.example/ftp/";

    enum [[nodiscard]] Result{
        NewerAccepted = 0,
        NoConnection = 1,
        AddressNotOpened = 2,
        NoOwnVersion = 5,
        NoNewerVersion = 6,
        NewerDeclined = 8,
    };

    // Set by the caller; defaults are "update" and "update.ini" in the program folder.
    QString updaterPath = platform::programFolder() + platform::kUpdaterName;
    QString descriptionPath = platform::programFolder() + platform::kUpdateIni;
    QString newerQuestion;
    QString updaterMissingText;
    QString noConnectionText;
    QString noNewerText;

    // folderAddress ends in '/'; "update.ini" is appended. update.ini is replaced only by a
    // whole 2xx answer; any other answer means the description could not be opened.
    Result Check(const QString& folderAddress);
    Result Check(const QString& folderAddress, const QString& ownVersion);

    // Asks the main window to close; true when it really closed (it refuses while a
    // transfer runs).
    using CloseMainWindow = std::function<bool()>;

    // Runs Check and acts on its result: closes the main window and, once it has really
    // closed, starts the updater; or shows the message that fits. Always 1.
    int CheckAndRun(const QString& folderAddress, bool silent, const CloseMainWindow& closeMainWindow);

    // Our own version when path names the running program file; "" for any other file.
    static QString GetFileVersion(const QString& path);

private:
    platform::UpdateDescriptionCheck m_check;
};

// The check the program runs at start-up (silent) and from its Options menu: texts from
// the language, updater and update.ini in ftp/.
void CheckForUpdate(const CLanguageManager& language, bool silent, const CAutoUpdater::CloseMainWindow& closeMainWindow);

} // namespace tormise
