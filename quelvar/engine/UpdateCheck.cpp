/*
 * Checks for a newer published version by fetching the update description into the program folder
 * and comparing its version with the running one. Check maps each fetch outcome to a Result code,
 * and only a stored description goes on to the comparison. The other members hand their work
 * straight to the platform layer or to the update check object.
 */
#include "quelvar/engine/UpdateCheck.h"

#include "quelvar/engine/TextHelpers.h"

#include "platform/ProgramFolder.h"
#include "platform/UpdateFileNames.h"
#include "platform/VersionCompare.h"

#ifndef QV_PROGRAM_VERSION
#error "QV_PROGRAM_VERSION must be defined by the build"
#endif

CAutoUpdater::Result CAutoUpdater::Check(const QString& runningVersion)
{
    using platform::DescriptionFetch;
    // The description is stored beside the program under the platform's update file name, which is
    // where publishedVersion reads it back.
    const QString localPath = GetModuleFolder() + platform::kUpdateIni;
    // CutShort and NotStored both give NotStored, so a caller cannot tell a cut transfer from a
    // failed write.
    switch (m_check.fetchInto(UpdateFolderUrl(), localPath)) {
    case DescriptionFetch::NoConnection:
        return NoConnection;
    case DescriptionFetch::AddressNotOpened:
        return AddressNotOpened;
    case DescriptionFetch::NotSuccessful:
        return NoStatusOrNotFound;
    case DescriptionFetch::CutShort:
    case DescriptionFetch::NotStored:
        return NotStored;
    case DescriptionFetch::Stored:
        break;
    }
    // An unreadable version is compared as "". Only a result of exactly 1 counts as newer, so an
    // equal, older or malformed version (0, -1, -21, -22) gives NoNewerVersion.
    const QString newest = platform::publishedVersion(localPath).value_or(QString());
    return CompareVersions(newest, runningVersion) == 1 ? NewerVersion : NoNewerVersion;
}

QString CAutoUpdater::GetModulePath()
{
    return platform::programFile();
}

QString CAutoUpdater::GetFileVersion(const QString& path)
{
    // The build's version string goes along, so the running program file answers with the version
    // it was built with.
    return platform::runningProgramFileVersion(path, QStringLiteral(QV_PROGRAM_VERSION));
}

QString CAutoUpdater::FormatFileVersion(int major, int minor, int build, int revision)
{
    return platform::formatFileVersion(major, minor, build, revision);
}

bool CAutoUpdater::IsConnected() const
{
    return m_check.hasSession();
}

std::unique_ptr<UpdateRequest> CAutoUpdater::OpenUrl(QString& address)
{
    auto request = std::make_unique<UpdateRequest>();
    request->response = m_check.request(address);
    // A status of 0 means no answer arrived; the request is dropped and the caller gets null.
    if (request->response.status == 0)
        return nullptr;
    return request;
}

// A null request gives 0 without touching the file at path.
int CAutoUpdater::Download(const UpdateRequest* request, const QString& path)
{
    // An error page or a transfer cut short must not replace the copy the updater needs.
    return request && platform::storeCompleteAnswer(request->response, path) ? 1 : 0;
}

int CAutoUpdater::CompareVersions(const QString& a, const QString& b)
{
    return platform::compareVersions(a, b);
}
