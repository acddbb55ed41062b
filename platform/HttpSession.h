#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

namespace platform {

struct HttpOptions {
    long connectTimeoutMs = 0; // 0: libcurl's default
    long totalTimeoutMs = 0; // whole transfer; 0: none
    long stallTimeoutSec = 0; // give up after this long below 1 byte/s; 0: never
    bool followRedirects = false;
    QString userAgent;
    QList<QPair<QByteArray, QByteArray>> requestHeaders;
    bool headOnly = false;
};

struct HttpResponse {
    int curlCode = 0; // CURLcode; 0 when the exchange completed
    QString curlError; // libcurl's own words for curlCode
    long status = 0; // HTTP status of the last response; 0 when none arrived
    QList<QPair<QByteArray, QByteArray>> headers; // of the last response, in order
    QByteArray body; // unless a body sink took it
    qint64 contentLength = -1; // declared length, -1 when unknown
    bool complete() const { return curlCode == 0 && status >= 200 && status < 300; }
    QByteArray header(const QByteArray& name) const; // first match, case-insensitive
};

// One libcurl easy handle, reused for every request of its owner. Not shared between threads:
// each worker makes its own.
class HttpSession {
public:
    HttpSession();
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // False when libcurl could not make a handle; every request then fails.
    bool isOpen() const { return m_curl != nullptr; }

    // bodySink receives the body in pieces; returning false aborts the transfer.
    // progress receives (received, total or -1); returning false aborts the transfer.
    using BodySink = std::function<bool(const char* data, size_t size)>;
    using Progress = std::function<bool(qint64 received, qint64 total)>;
    // Called once, before the first piece of the body, with the status and headers of the
    // response that carries it; returning false aborts the transfer.
    using HeadersReady = std::function<bool(const HttpResponse& response)>;

    [[nodiscard]] HttpResponse get(const QString& url, const HttpOptions& options, BodySink bodySink = {},
                                   Progress progress = {}, HeadersReady headersReady = {});

private:
    void* m_curl;
};

// Percent-encodes a text for a query value (RFC 3986 unreserved characters kept).
QByteArray percentEncodeQueryValue(const QString& value);

} // namespace platform
