#include "quelvar/engine/UpdateCheck.h"

#include "quelvar/engine/FileNames.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QMutex>
#include <QStringList>
#include <QUrl>

#include <curl/curl.h>

#include <array>

#ifndef QV_PROGRAM_VERSION
#error "QV_PROGRAM_VERSION must be defined by the build"
#endif

namespace {

// Left to whoever publishes the program; a reserved name, so an unconfigured build asks nobody.
const char kMakerUpdateFolder[] = "http://update.quelvar.example/update/";

// update.ini is a few lines; a larger answer is not a description file.
constexpr qsizetype kMaxDescriptionBytes = 1 << 20;

QMutex g_folderMutex;
QString g_folderOverride;

bool isConnectionFailure(int curlCode)
{
    switch (curlCode) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT: // asked only when no answer arrived
        return true;
    default:
        return false;
    }
}

// Digits only, one to any length; the numbers are compared as digit strings, so no
// version text can overflow.
bool splitVersion(const QString& text, std::array<QString, 4>* parts)
{
    const QStringList pieces = text.split(u'.');
    if (text.isEmpty() || pieces.size() > 4)
        return false;
    parts->fill(QStringLiteral("0"));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        if (piece.isEmpty())
            return false;
        for (QChar c : piece)
            if (c < u'0' || c > u'9')
                return false;
        qsizetype first = 0;
        while (first < piece.size() - 1 && piece[first] == u'0')
            ++first;
        (*parts)[size_t(i)] = piece.mid(first);
    }
    return true;
}

int compareNumbers(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return a.size() > b.size() ? 1 : -1;
    const int c = a.compare(b);
    return c > 0 ? 1 : (c < 0 ? -1 : 0);
}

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
    QMutexLocker lock(&g_folderMutex);
    return g_folderOverride.isEmpty() ? QString::fromLatin1(kMakerUpdateFolder) : g_folderOverride;
}

void CAutoUpdater::SetUpdateFolderOverride(const QString& folderUrl)
{
    QMutexLocker lock(&g_folderMutex);
    g_folderOverride = folderUrl;
}

int CAutoUpdater::Check(const QString& runningVersion)
{
    QString address = UpdateFolderUrl() + files::kUpdateIni;
    const QString localPath = GetModuleFolder() + files::kUpdateIni;

    if (!IsConnected())
        return NoConnection;
    const std::unique_ptr<UpdateRequest> request = OpenUrl(address);
    if (!request)
        return isConnectionFailure(m_lastCurlCode) ? NoConnection : AddressNotOpened;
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
    const QString running = GetModulePath();
    if (path.isEmpty() || running.isEmpty()
        || QFileInfo(path).canonicalFilePath() != QFileInfo(running).canonicalFilePath())
        return {};
    std::array<int, 4> parts{};
    const QStringList pieces = QStringLiteral(QV_PROGRAM_VERSION).split(u'.');
    for (qsizetype i = 0; i < pieces.size() && i < 4; ++i)
        parts[size_t(i)] = pieces[i].toInt();
    return FormatFileVersion(parts[0], parts[1], parts[2], parts[3]);
}

QString CAutoUpdater::FormatFileVersion(int major, int minor, int build, int revision)
{
    if (build != 0 || revision != 0)
        return QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(build).arg(revision);
    if (major != 0 || minor != 0)
        return QStringLiteral("%1.%2").arg(major).arg(minor);
    return {};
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
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty()) {
        m_lastCurlCode = CURLE_URL_MALFORMAT;
        return nullptr;
    }
    address = QString::fromUtf8(url.toEncoded());

    platform::HttpOptions options;
    options.connectTimeoutMs = 10000;
    options.stallTimeoutSec = 15;
    options.totalTimeoutMs = 60000;
    options.followRedirects = true;
    options.userAgent = QStringLiteral("AutoUpdateAgent");
    options.requestHeaders = {{"Cache-Control", "no-cache"}, {"Pragma", "no-cache"}};

    QByteArray body;
    auto request = std::make_unique<UpdateRequest>();
    request->response = m_session->get(address, options, [&body](const char* data, size_t size) {
        if (body.size() + qsizetype(size) > kMaxDescriptionBytes)
            return false;
        body.append(data, qsizetype(size));
        return true;
    });
    request->response.body = body;
    m_lastCurlCode = request->response.curlCode;
    if (request->response.status == 0)
        return nullptr;
    return request;
}

int CAutoUpdater::Download(const UpdateRequest* request, const QString& path)
{
    // An error page or a transfer cut short must not replace the copy the updater needs.
    if (!request || !request->response.complete())
        return 0;
    if (!platform::writeFileAtomically(path, request->response.body))
        return 0;
    platform::iniForget(path);
    return 1;
}

int CAutoUpdater::CompareVersions(const QString& a, const QString& b)
{
    std::array<QString, 4> partsA, partsB;
    if (!splitVersion(a, &partsA))
        return -21;
    if (!splitVersion(b, &partsB))
        return -22;
    for (size_t i = 0; i < 4; ++i)
        if (const int c = compareNumbers(partsA[i], partsB[i]); c != 0)
            return c;
    return 0;
}
