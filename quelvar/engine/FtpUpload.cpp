#include "quelvar/engine/FtpUpload.h"

#include "quelvar/engine/SitemapStyles.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <memory>

namespace {

constexpr long kTimeoutMs = 10000;

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// What one transfer reads from the local file and hears from the server.
struct Transfer {
    QFile* file = nullptr;
    bool readFailed = false;
    QString lastReply; // the server's last reply line
};

size_t readLocal(char* buffer, size_t size, size_t count, void* userData)
{
    auto* transfer = static_cast<Transfer*>(userData);
    const qint64 got = transfer->file->read(buffer, qint64(size * count));
    if (got < 0) {
        transfer->readFailed = true;
        return CURL_READFUNC_ABORT;
    }
    return size_t(got);
}

int watchReplies(CURL*, curl_infotype type, char* data, size_t size, void* userData)
{
    if (type == CURLINFO_HEADER_IN) {
        const QString line = QString::fromUtf8(data, qsizetype(size)).trimmed();
        if (!line.isEmpty())
            static_cast<Transfer*>(userData)->lastReply = line;
    }
    return 0;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
}

} // namespace

FtpUploader::FtpUploader(FtpUploadJob job)
    : m_job(std::move(job)) {}

QStringList FtpUploader::FileOrder(const FtpUploadJob& job)
{
    const int mask = SitemapFileMask(job.fileType);
    const QDir folder(job.folderPath);
    QStringList order;
    if (mask & SitemapXmlBit) {
        // The first part file that is not there ends the group.
        QString name = kSitemapXml;
        for (int part = 1; folder.exists(name); ++part) {
            order << name;
            name = SitemapPartName(part);
        }
    }
    if (mask & SitemapHtmlBit)
        order << kSitemapHtml;
    if (mask & SitemapTextBit)
        order << kSitemapTxt;
    if (job.uploadRobots)
        order << kRobotsTxt;
    if (mask & SitemapGzipBit)
        order << kSitemapGz;
    order << kSitemapXsl;
    return order;
}

FtpUploadResult FtpUploader::Run(const ErrorSink& onError)
{
    m_uploaded.clear();
    auto fail = [&](const QString& message) {
        if (onError)
            onError(message);
        return FtpUploadResult::Failed;
    };

    // A name that is no host, or a credential that would break a command line, never reaches
    // the server.
    const int port = (m_job.port & 0xFFFF) ? (m_job.port & 0xFFFF) : 21;
    QUrl base;
    base.setScheme(QStringLiteral("ftp"));
    base.setHost(m_job.server, QUrl::StrictMode);
    base.setPort(port);
    if (m_job.server.isEmpty() || !base.isValid() || base.host().isEmpty())
        return fail(QStringLiteral("%1: %2").arg(QString::fromUtf8(curl_easy_strerror(CURLE_COULDNT_RESOLVE_HOST)),
                                                 m_job.server));
    if (hasLineBreak(m_job.user) || hasLineBreak(m_job.password))
        return fail(QString::fromUtf8(curl_easy_strerror(CURLE_LOGIN_DENIED)));

    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return fail(QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT)));
    CURL* c = curl.get();
    const QByteArray user = m_job.user.toUtf8();
    const QByteArray password = m_job.password.toUtf8();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Transfer transfer;
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMs);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, kTimeoutMs / 1000);
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, kTimeoutMs);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kTimeoutMs / 1000);
    // Active mode offers the address of the control connection's own end.
    curl_easy_setopt(c, CURLOPT_FTPPORT, m_job.passive ? nullptr : "-");
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readLocal);
    curl_easy_setopt(c, CURLOPT_READDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, watchReplies);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L); // feeds watchReplies; nothing is printed
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);

    for (const QString& name : FileOrder(m_job)) {
        // The local file is opened first, so a file that was not generated never leaves an
        // emptied copy on the server.
        QFile local(QDir(m_job.folderPath).filePath(name));
        if (!local.open(QIODevice::ReadOnly))
            return FtpUploadResult::LocalFileMissing;
        QUrl target = base;
        target.setPath(u'/' + name);
        const QByteArray url = target.toEncoded();
        transfer.file = &local;
        transfer.readFailed = false;
        transfer.lastReply.clear();
        errorBuffer[0] = 0;
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(local.size()));
        const CURLcode code = curl_easy_perform(c);
        if (code != CURLE_OK) {
            if (transfer.readFailed)
                return fail(QStringLiteral("%1: %2").arg(local.fileName(), local.errorString()));
            // A refusal is best told in the server's own words.
            const bool refused = transfer.lastReply.size() >= 3 && (transfer.lastReply[0] == u'4' || transfer.lastReply[0] == u'5');
            if (refused)
                return fail(transfer.lastReply);
            return fail(errorBuffer[0] ? QString::fromUtf8(errorBuffer) : QString::fromUtf8(curl_easy_strerror(code)));
        }
        m_uploaded << name;
    }
    return FtpUploadResult::Done;
}
