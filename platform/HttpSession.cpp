/*
 * Wraps one libcurl easy handle. get resets the handle, sets options and callbacks that share a
 * stack Transfer pointing at the response and the caller's functions, runs the transfer, then
 * records the code, message and final status. onHeader rebuilds the header list for each response
 * in a redirect chain. onBody calls the headers callback once before the first piece, then feeds
 * the sink or the body buffer. Any callback returning false aborts the transfer.
 */
#include "platform/HttpSession.h"

#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace platform {
namespace {

void globalInit()
{
    // curl_global_init is not thread safe, so once_flag runs it exactly once however many threads
    // create sessions.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer {
    HttpResponse* response;
    HttpSession::BodySink* sink;
    HttpSession::Progress* progress;
    HttpSession::HeadersReady* headersReady;
    void* curl;
    bool bodyStarted = false;
    bool aborted = false;
};

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    // The return value tells libcurl how many bytes were handled; returning n keeps the transfer
    // going.
    const size_t n = size * count;
    QByteArray line(data, qsizetype(n));
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.startsWith("HTTP/")) {
        // A new response (after a redirect or a 100 Continue): keep only the last one's headers.
        t->response->headers.clear();
        t->response->contentLength = -1;
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        QByteArray name = line.left(colon).trimmed();
        QByteArray value = line.mid(colon + 1).trimmed();
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 len = value.toLongLong(&ok);
            // An unparsable length leaves -1, the same as no header at all.
            t->response->contentLength = ok ? len : -1;
        }
        t->response->headers.append({name, value});
    }
    return n;
}

size_t onBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (!t->bodyStarted) {
        t->bodyStarted = true;
        // response.status is not filled in until after the transfer, so the status is read from
        // the handle here for the callback.
        if (t->headersReady && *t->headersReady) {
            long status = 0;
            curl_easy_getinfo(static_cast<CURL*>(t->curl), CURLINFO_RESPONSE_CODE, &status);
            t->response->status = status;
            if (!(*t->headersReady)(*t->response)) {
                t->aborted = true;
                // Returning fewer bytes than were given makes libcurl stop the transfer with a
                // write error.
                return 0;
            }
        }
    }
    if (t->sink && *t->sink) {
        if (!(*t->sink)(data, n)) {
            t->aborted = true;
            return 0;
        }
    } else {
        t->response->body.append(data, qsizetype(n));
    }
    return n;
}

int onProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    // A total of 0 means libcurl does not know it yet, so it is passed on as -1; a nonzero return
    // aborts the transfer.
    if (t->progress && *t->progress && !(*t->progress)(qint64(dlnow), dltotal > 0 ? qint64(dltotal) : -1)) {
        t->aborted = true;
        return 1;
    }
    return 0;
}

} // namespace

QByteArray HttpResponse::header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return {};
}

HttpSession::HttpSession()
{
    globalInit();
    m_curl = curl_easy_init();
}

HttpSession::~HttpSession()
{
    curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

HttpResponse HttpSession::get(const QString& url, const HttpOptions& o, BodySink bodySink, Progress progress,
                              HeadersReady headersReady)
{
    HttpResponse response;
    CURL* c = static_cast<CURL*>(m_curl);
    if (!c) {
        response.curlCode = CURLE_FAILED_INIT;
        response.curlError = QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT));
        return response;
    }
    // Reset clears every option left from the previous request, while the handle keeps its open
    // connections for reuse.
    curl_easy_reset(c);
    Transfer t{&response, &bodySink, &progress, &headersReady, c};
    // Holds libcurl's detailed message. It lives on this stack frame, so its pointer is removed
    // from the handle before returning.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray urlBytes = url.toUtf8();
    const QByteArray agent = o.userAgent.toUtf8();
    curl_slist* headers = nullptr;
    for (const auto& h : o.requestHeaders)
        headers = curl_slist_append(headers, (h.first + ": " + h.second).constData());

    curl_easy_setopt(c, CURLOPT_URL, urlBytes.constData());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, o.followRedirects ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    if (o.headOnly)
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    if (o.connectTimeoutMs > 0)
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
    if (o.totalTimeoutMs > 0)
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, o.totalTimeoutMs);
    if (o.stallTimeoutSec > 0) {
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, o.stallTimeoutSec);
    }
    if (!agent.isEmpty())
        curl_easy_setopt(c, CURLOPT_USERAGENT, agent.constData());
    if (headers)
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    // An empty string asks for every encoding libcurl supports and has libcurl decode the body
    // before onBody sees it.
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");

    const CURLcode code = curl_easy_perform(c);
    response.curlCode = int(code);
    // The buffer's message is preferred; the generic text for the code is used when libcurl left
    // the buffer empty.
    if (code != CURLE_OK)
        response.curlError = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    long status = 0;
    // Read even when the transfer failed, so a failure after the response arrived still records
    // its status.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    response.status = status;
    curl_slist_free_all(headers);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    return response;
}

QByteArray percentEncodeQueryValue(const QString& value)
{
    return QUrl::toPercentEncoding(value);
}

} // namespace platform
