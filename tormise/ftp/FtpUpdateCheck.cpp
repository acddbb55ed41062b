/*
 * Checks for a newer program by fetching the update description into a local file, comparing the
 * version published there with the program's own, and asking the person whether to update.
 * CheckAndRun turns the result into a message, or, on acceptance, closes the main window and
 * starts the updater. CheckForUpdate fills the texts and paths from the language manager and the
 * program folder before it runs the check.
 */
#include "tormise/ftp/FtpUpdateCheck.h"

#include "tormise/ftp/FtpFileNames.h"
#include "tormise/ftp/LanguageManager.h"

#include "platform/Launcher.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/VersionCompare.h"

#include <QFileInfo>

#ifndef TORMISE_PROGRAM_VERSION
#error "TORMISE_PROGRAM_VERSION must be defined by the build"
#endif

namespace tormise {

namespace {

void showExclamation(const QString& text)
{
    platform::showMessage({QStringLiteral("Tormise"), text, platform::MessageButtons::Ok,
                           platform::MessageIcon::Warning});
}

} // namespace

CAutoUpdater::Result CAutoUpdater::Check(const QString& folderAddress)
{
    return Check(folderAddress, GetFileVersion(platform::programFile()));
}

CAutoUpdater::Result CAutoUpdater::Check(const QString& folderAddress, const QString& ownVersion)
{
    using platform::DescriptionFetch;
    switch (m_check.fetchInto(folderAddress, descriptionPath)) {
    case DescriptionFetch::NoConnection:
        return NoConnection;
    case DescriptionFetch::Stored:
    case DescriptionFetch::NotStored: // the old file stays; the check goes on with what it holds
        break;
    default: // an error page or a cut-off answer is not the description
        return AddressNotOpened;
    }
    // An own version that cannot be read ends the check before any comparison.
    if (ownVersion.isEmpty())
        return NoOwnVersion;
    // A description that publishes no version is compared as 1.0.0.0.
    const QString newest = platform::publishedVersion(descriptionPath).value_or(QStringLiteral("1.0.0.0"));
    // Only a result of 1 counts as newer; an equal or older published version, or any other
    // result, ends the check here.
    if (platform::compareVersions(newest, ownVersion) != 1)
        return NoNewerVersion;
    const platform::MessageAnswer answer = platform::showMessage(
        {QStringLiteral("Tormise"), newerQuestion, platform::MessageButtons::OkCancel, platform::MessageIcon::None});
    return answer == platform::MessageAnswer::Ok ? NewerAccepted : NewerDeclined;
}

int CAutoUpdater::CheckAndRun(const QString& folderAddress, bool silent, const CloseMainWindow& closeMainWindow)
{
    // Check may show its own question dialog before this switch picks a message.
    switch (Check(folderAddress)) {
    case NewerAccepted:
        if (!QFileInfo(updaterPath).isFile()) {
            showExclamation(updaterMissingText);
            break;
        }
        // The updater replaces this program: it starts only once the window has really
        // closed. A window that stays open (a transfer runs) starts nothing.
        if (closeMainWindow && !closeMainWindow())
            break;
        if (!platform::startProgram(updaterPath, {}))
            showExclamation(updaterMissingText);
        break;
    case NoConnection:
    case AddressNotOpened:
        showExclamation(noConnectionText);
        break;
    case NoNewerVersion:
        if (!silent)
            showExclamation(noNewerText);
        break;
    default:
        break;
    }
    // The result is always 1, whatever the outcome.
    return 1;
}

QString CAutoUpdater::GetFileVersion(const QString& path)
{
    // The build's version string is passed along with the path.
    return platform::runningProgramFileVersion(path, QStringLiteral(TORMISE_PROGRAM_VERSION));
}

void CheckForUpdate(const CLanguageManager& language, bool silent, const CAutoUpdater::CloseMainWindow& closeMainWindow)
{
    // The texts and paths must be set before CheckAndRun, since Check reads descriptionPath and
    // newerQuestion and the switch uses the rest.
    CAutoUpdater updater;
    updater.updaterMissingText = language.GetText(QStringLiteral("NOT_FIND_UPDATE_EXE"));
    updater.noNewerText = language.GetText(QStringLiteral("NO_UPDATE_ERROR"));
    updater.noConnectionText = language.GetText(QStringLiteral("NET_CONNECTION_ERROR"));
    updater.newerQuestion = language.GetText(QStringLiteral("NEED_UPDATE"));
    updater.updaterPath = platform::resolveInProgramFolder(ftpfiles::kUpdater);
    updater.descriptionPath = platform::resolveInProgramFolder(ftpfiles::kUpdateIni);
    updater.CheckAndRun(CAutoUpdater::UpdateFolderUrl(), silent, closeMainWindow);
}

} // namespace tormise
