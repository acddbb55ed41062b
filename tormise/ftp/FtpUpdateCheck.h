#pragma once

#include "platform/HttpSession.h"

#include <QString>

#include <functional>
#include <memory>

class CLanguageManager;

namespace tormise {

// Finds out whether a newer Tormise is published: fetches update.ini from the maker's folder
// into ftp/, compares its version with ours, asks the user, and starts the updater.
class CAutoUpdater {
public:
    enum Result {
        NewerAccepted = 0,
        NoConnection = 1,
        AddressNotOpened = 2,
        NoOwnVersion = 5,
        NoNewerVersion = 6,
        NewerDeclined = 8,
    };

    CAutoUpdater();
    virtual ~CAutoUpdater();
    CAutoUpdater(const CAutoUpdater&) = delete;
    CAutoUpdater& operator=(const CAutoUpdater&) = delete;

    // Set by the caller; defaults are "update" and "update.ini" in the program folder.
    QString updaterPath;
    QString descriptionPath;
    QString newerQuestion;
    QString updaterMissingText;
    QString noConnectionText;
    QString noNewerText;

    // folderAddress ends in '/'; "update.ini" is appended. update.ini is replaced only by a
    // whole 2xx answer; any other answer means the description could not be opened.
    int Check(const QString& folderAddress);
    int Check(const QString& folderAddress, const QString& ownVersion);

    // Runs Check and acts on its result: starts the updater and then closes the main
    // window, or shows the message that fits. Always 1.
    int CheckAndRun(const QString& folderAddress, bool silent, const std::function<void()>& closeMainWindow);

    // Our own version when path names the running program file; "" for any other file.
    static QString GetFileVersion(const QString& path);

    // The maker's folder ("http://.../"); tests point it at a local server.
    static QString UpdateFolderUrl();
    static void SetUpdateFolderOverride(const QString& folderUrl);

private:
    std::unique_ptr<platform::HttpSession> m_session;
};

// The check the program runs at start-up (silent) and from its Options menu: texts from
// the language, updater and update.ini in ftp/.
void CheckForUpdate(const CLanguageManager& language, bool silent, const std::function<void()>& closeMainWindow);

} // namespace tormise
