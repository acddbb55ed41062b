#include "platform/UpdateDescriptionFetch.h"

#include "platform/IniFile.h"
#include "platform/TextFile.h"
#include "platform/UpdateFileNames.h"

#include <QUrl>

#include <curl/curl.h>

namespace platform {

namespace {

// update.ini is a few lines; a larger answer is not a description file.
constexpr qsizetype kMaxDescriptionBytes = 1 << 20;

// "" when the address names no host.
QString canonicalUpdateAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return QString::fromUtf8(url.toEncoded());
}

HttpResponse fetchUpdateDescription(HttpSession& session, const QString& canonicalAddress)
{
    HttpOptions options;
    options.connectTimeoutMs = 10000;
    options.stallTimeoutSec = 15;
    options.totalTimeoutMs = 60000;
    options.followRedirects = true;
    options.userAgent = QStringLiteral("AutoUpdateAgent");
    options.requestHeaders = {{"Cache-Control", "no-cache"}, {"Pragma", "no-cache"}};

    QByteArray body;
    HttpResponse response = session.get(canonicalAddress, options, [&body](const char* data, size_t size) {
        if (body.size() + qsizetype(size) > kMaxDescriptionBytes)
            return false;
        body.append(data, qsizetype(size));
        return true;
    });
    response.body = body;
    return response;
}

// Whether a request that got no answer failed to reach any server at all.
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

} // namespace

QString UpdateFolderAddress::get() const
{
    QMutexLocker lock(&m_mutex);
    if (!m_override.isEmpty())
        return m_override;
    // Lets a walkthrough of the real programs publish a version on a server of its own.
    const QString fromEnvironment = qEnvironmentVariable("QV_UPDATE_FOLDER");
    return fromEnvironment.isEmpty() ? QString::fromLatin1(m_makerFolder) : fromEnvironment;
}

void UpdateFolderAddress::setOverride(const QString& folderUrl)
{
    QMutexLocker lock(&m_mutex);
    m_override = folderUrl;
}

bool storeCompleteAnswer(const HttpResponse& response, const QString& path)
{
    if (!response.complete())
        return false;
    if (!writeFileAtomically(path, response.body))
        return false;
    iniForget(path); // the description is read through the INI layer's cache
    return true;
}

UpdateDescriptionCheck::UpdateDescriptionCheck()
    : m_session(std::make_unique<HttpSession>())
{
    if (!m_session->isOpen())
        m_session.reset();
}

HttpResponse UpdateDescriptionCheck::request(QString& address)
{
    HttpResponse response;
    if (!m_session)
        return response;
    const QString canonical = canonicalUpdateAddress(address);
    if (canonical.isEmpty()) {
        response.curlCode = CURLE_URL_MALFORMAT;
        return response;
    }
    address = canonical;
    return fetchUpdateDescription(*m_session, address);
}

DescriptionFetch UpdateDescriptionCheck::fetchInto(const QString& folderAddress, const QString& descriptionPath)
{
    // Linux has no trustworthy "connected" state to ask; an unreachable server is found by
    // the request itself.
    if (!m_session)
        return DescriptionFetch::NoConnection;
    QString address = folderAddress + kUpdateIni;
    const HttpResponse response = request(address);
    if (response.status == 0)
        return isConnectionFailure(response.curlCode) ? DescriptionFetch::NoConnection
                                                      : DescriptionFetch::AddressNotOpened;
    if (response.status < 200 || response.status > 299)
        return DescriptionFetch::NotSuccessful;
    if (!response.complete())
        return DescriptionFetch::CutShort;
    return storeCompleteAnswer(response, descriptionPath) ? DescriptionFetch::Stored : DescriptionFetch::NotStored;
}

std::optional<QString> publishedVersion(const QString& descriptionPath)
{
    const auto version = iniValue(descriptionPath, QStringLiteral("Program"), QStringLiteral("Version"));
    return version ? std::optional<QString>(version->left(1023)) : std::nullopt;
}

} // namespace platform
