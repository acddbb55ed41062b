#include "quelvar/engine/FtpUpload.h"

#include "quelvar/engine/FtpAddress.h"
#include "quelvar/engine/SitemapStyles.h"
#include "quelvar/engine/TextHelpers.h"

#include "platform/SafeFormat.h"

#include <QDir>
#include <QFile>

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace {

constexpr long kTimeoutMs = 10000;
const QString kTemporarySuffix = QStringLiteral(".upload");

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

// Commands sent after a request, as libcurl takes them.
struct CommandList {
    curl_slist* list = nullptr;
    CommandList() = default;
    CommandList(const CommandList&) = delete;
    CommandList& operator=(const CommandList&) = delete;
    ~CommandList() { curl_slist_free_all(list); }
    [[nodiscard]] bool append(const QString& command)
    {
        curl_slist* grown = curl_slist_append(list, command.toUtf8().constData());
        if (grown)
            list = grown;
        return grown != nullptr;
    }
};

// What one request reads from the local file and hears from the server.
struct Transfer {
    QFile* file = nullptr;
    bool readFailed = false;
    QStringList replies; // the server's reply lines

    bool refused() const
    {
        const QString last = replies.value(replies.size() - 1);
        return last.size() >= 3 && (last[0] == u'4' || last[0] == u'5');
    }
    // The server took the name to rename (350) and then refused the new one.
    bool renameTargetRefused() const
    {
        return refused() && std::any_of(replies.cbegin(), replies.cend(), [](const QString& line) {
                   return line.startsWith(QLatin1String("350"));
               });
    }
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
            static_cast<Transfer*>(userData)->replies << line;
    }
    return 0;
}

bool hasLineBreak(const QString& text)
{
    return text.contains(u'\r') || text.contains(u'\n') || text.contains(QChar(0));
}

QString localError(const QFile& file)
{
    return QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
}

// One connection to the server, kept open from request to request.
class Connection {
public:
    Connection(const FtpUploadJob& job, FtpAddress address, int port)
        : m_curl(curl_easy_init()), m_address(std::move(address)), m_port(port), m_user(job.user.toUtf8()),
          m_password(job.password.toUtf8())
    {
        CURL* c = m_curl.get();
        if (!c)
            return;
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(c, CURLOPT_USERNAME, m_user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, m_password.constData());
        curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, kTimeoutMs);
        curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, kTimeoutMs / 1000);
        curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, kTimeoutMs);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kTimeoutMs / 1000);
        // Active mode offers the address of the control connection's own end.
        curl_easy_setopt(c, CURLOPT_FTPPORT, job.passive ? nullptr : "-");
        curl_easy_setopt(c, CURLOPT_READFUNCTION, readLocal);
        curl_easy_setopt(c, CURLOPT_READDATA, &m_transfer);
        curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, watchReplies);
        curl_easy_setopt(c, CURLOPT_DEBUGDATA, &m_transfer);
        curl_easy_setopt(c, CURLOPT_VERBOSE, 1L); // feeds watchReplies; nothing is printed
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_errorBuffer);
    }

    bool ready() const { return m_curl != nullptr; }

    // Puts the file under that name in the address's folder.
    CURLcode upload(QFile& file, const QString& name) { return perform(name, &file, {}); }
    // Sends the commands in the address's folder (none: only connects and logs on).
    CURLcode send(const QStringList& commands) { return perform(QString(), nullptr, commands); }

    // What went wrong in the last request: a refusal in the server's own words.
    QString failureText(CURLcode code) const
    {
        if (m_transfer.refused())
            return m_transfer.replies.last();
        return m_errorBuffer[0] ? QString::fromUtf8(m_errorBuffer) : QString::fromUtf8(curl_easy_strerror(code));
    }
    bool renameTargetRefused() const { return m_transfer.renameTargetRefused(); }
    bool localReadFailed() const { return m_transfer.readFailed; }

private:
    CURLcode perform(const QString& name, QFile* file, const QStringList& commands)
    {
        m_transfer.file = file;
        m_transfer.readFailed = false;
        m_transfer.replies.clear();
        m_errorBuffer[0] = 0;
        CommandList after;
        for (const QString& command : commands)
            if (!after.append(command))
                return CURLE_OUT_OF_MEMORY;
        const QByteArray url = m_address.fileUrl(name, m_port).toEncoded();
        CURL* c = m_curl.get();
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        // In this order: an upload clears the no-body switch, not the other way round.
        curl_easy_setopt(c, CURLOPT_UPLOAD, file ? 1L : 0L);
        curl_easy_setopt(c, CURLOPT_NOBODY, file ? 0L : 1L);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(file ? file->size() : -1));
        curl_easy_setopt(c, CURLOPT_POSTQUOTE, after.list);
        const CURLcode code = curl_easy_perform(c);
        curl_easy_setopt(c, CURLOPT_POSTQUOTE, nullptr);
        return code;
    }

    std::unique_ptr<CURL, CurlDeleter> m_curl;
    FtpAddress m_address;
    int m_port;
    QByteArray m_user;
    QByteArray m_password;
    Transfer m_transfer;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
};

} // namespace

FtpUploader::FtpUploader(FtpUploadJob job)
    : m_job(std::move(job)) {}

QString FtpUploader::TemporaryName(const QString& name)
{
    return name + kTemporarySuffix;
}

QStringList FtpUploader::FileOrder(const FtpUploadJob& job)
{
    const int mask = SitemapFileMask(job.fileType);
    const QDir folder(job.folderPath);
    QStringList order;
    const bool sitemap = (mask & SitemapXmlBit) && folder.exists(kSitemapXml);
    // The parts come before the index that names them; the first one that is not there ends
    // them.
    if (sitemap)
        for (int part = 1; folder.exists(SitemapPartName(part)); ++part)
            order << SitemapPartName(part);
    const QStringList others = {kSitemapXsl, kSitemapHtml, kSitemapTxt, kSitemapXml, kSitemapGz, kRobotsTxt};
    const bool wanted[] = {true, bool(mask & SitemapHtmlBit), bool(mask & SitemapTextBit), sitemap,
                           bool(mask & SitemapGzipBit), job.uploadRobots};
    for (qsizetype i = 0; i < others.size(); ++i)
        if (wanted[i] && folder.exists(others[i]))
            order << others[i];
    return order;
}

FtpUploadResult FtpUploader::Run(const ErrorSink& onError)
{
    m_uploaded.clear();
    auto fail = [&](const QString& file, const QString& message) {
        if (onError)
            onError({file, message, m_uploaded});
        return FtpUploadResult::Failed;
    };

    // An address that is no FTP address, or a credential that would break a command line,
    // never reaches the server.
    const int port = (m_job.port & 0xFFFF) ? (m_job.port & 0xFFFF) : 21;
    FtpAddress address;
    if (!ParseFtpAddress(m_job.server, &address))
        return fail({}, platform::safeFormat(LangText(QStringLiteral("ID_MSG_FTP_ADDRESS_REFUSED")), {m_job.server}));
    if (hasLineBreak(m_job.user) || hasLineBreak(m_job.password))
        return fail({}, QString::fromUtf8(curl_easy_strerror(CURLE_LOGIN_DENIED)));

    const QStringList order = FileOrder(m_job);
    if (order.isEmpty())
        return FtpUploadResult::Done;
    Connection server(m_job, std::move(address), port);
    if (!server.ready())
        return fail({}, QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT)));
    // Connected and logged on first: a failure there is no file's.
    if (const CURLcode code = server.send({}); code != CURLE_OK)
        return fail({}, server.failureText(code));

    // Every file goes up beside the server's copy, which stays as it is until all are there.
    const QDir folder(m_job.folderPath);
    for (const QString& name : order) {
        QFile local(folder.filePath(name));
        if (!local.open(QIODevice::ReadOnly))
            return fail(name, localError(local));
        if (const CURLcode code = server.upload(local, TemporaryName(name)); code != CURLE_OK)
            return fail(name, server.localReadFailed() ? localError(local) : server.failureText(code));
    }

    // Then into place, each with one rename, the index after its parts.
    for (const QString& name : order) {
        const QStringList rename = {QStringLiteral("RNFR ") + TemporaryName(name), QStringLiteral("RNTO ") + name};
        if (const CURLcode code = server.send(rename); code != CURLE_OK) {
            const QString refusal = server.failureText(code);
            // Some servers rename only onto a free name: their copy goes just before.
            if (!server.renameTargetRefused() || server.send(QStringList{QStringLiteral("DELE ") + name} + rename) != CURLE_OK)
                return fail(name, refusal);
        }
        m_uploaded << name;
    }
    return FtpUploadResult::Done;
}
