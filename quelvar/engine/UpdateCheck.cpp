#include "quelvar/engine/UpdateCheck.h"

#include "quelvar/engine/TextHelpers.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/UpdateDescriptionFetch.h"
#include "platform/UpdateFileNames.h"
#include "platform/VersionCompare.h"

#include <QFileInfo>
#include <QStringList>

#include <curl/curl.h>

#include <array>

#ifndef QV_PROGRAM_VERSION
#error "QV_PROGRAM_VERSION must be defined by the build"
#endif

namespace {

// Left to whoever publishes the program; a reserved name, so an unconfigured build asks nobody.
const char kMakerUpdateFolder[] = "http://update.quelvar.example/update/";

platform::UpdateFolderAddress g_updateFolder(kMakerUpdateFolder);

} // namespace

CAutoUpdater::CAutoUpdater()
    : m_session(std::make_unique<platform::HttpSession>())
{
    if (!m_session->isOpen())
        m_session.reset();
}

CAutoUpdater::~CAutoUpdater() = default;

QString CAutoUpdater::UpdateFolderUrl()
{
    return g_updateFolder.get();
}

void CAutoUpdater::SetUpdateFolderOverride(const QString& folderUrl)
{
    g_updateFolder.setOverride(folderUrl);
}

int CAutoUpdater::Check(const QString& runningVersion)
{
    QString address = UpdateFolderUrl() + platform::kUpdateIni;
    const QString localPath = GetModuleFolder() + platform::kUpdateIni;

    if (!IsConnected())
        return NoConnection;
    const std::unique_ptr<UpdateRequest> request = OpenUrl(address);
    if (!request)
        return platform::isConnectionFailure(m_lastCurlCode) ? NoConnection : AddressNotOpened;
    // Only a 2xx answer may replace the description file; an error page would overwrite
    // a good copy that the updater still needs.
    const long status = request->response.status;
    if (status < 200 || status > 299)
        return NoStatusOrNotFound;
    if (!Download(request.get(), localPath))
        return NotStored;

    const QString newest = ReadIniString(localPath, QStringLiteral("Program"), QStringLiteral("Version"));
    return CompareVersions(newest, runningVersion) == 1 ? NewerVersion : NoNewerVersion;
}

QString CAutoUpdater::GetModulePath()
{
    return platform::programFile();
}

QString CAutoUpdater::GetFileVersion(const QString& path)
{
    return platform::runningProgramFileVersion(path, QStringLiteral(QV_PROGRAM_VERSION));
}

QString CAutoUpdater::FormatFileVersion(int major, int minor, int build, int revision)
{
    return platform::formatFileVersion(major, minor, build, revision);
}

bool CAutoUpdater::IsConnected() const
{
    // Linux has no trustworthy "connected" state to ask; an unreachable server is found
    // by the request itself and reported with the same code.
    return m_session != nullptr;
}

std::unique_ptr<UpdateRequest> CAutoUpdater::OpenUrl(QString& address)
{
    m_lastCurlCode = 0;
    if (!m_session)
        return nullptr;
    const QString canonical = platform::canonicalUpdateAddress(address);
    if (canonical.isEmpty()) {
        m_lastCurlCode = CURLE_URL_MALFORMAT;
        return nullptr;
    }
    address = canonical;

    auto request = std::make_unique<UpdateRequest>();
    request->response = platform::fetchUpdateDescription(*m_session, address);
    m_lastCurlCode = request->response.curlCode;
    if (request->response.status == 0)
        return nullptr;
    return request;
}

int CAutoUpdater::Download(const UpdateRequest* request, const QString& path)
{
    // An error page or a transfer cut short must not replace the copy the updater needs.
    return request && platform::storeCompleteAnswer(request->response, path) ? 1 : 0;
}

int CAutoUpdater::CompareVersions(const QString& a, const QString& b)
{
    return platform::compareVersions(a, b);
}
