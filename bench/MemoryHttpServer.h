/*
 * Serves each request from a const path-to-body map, so connection threads read it without
 * locking. start listens on loopback and launches an acceptor thread, which starts one serve
 * thread per connection and records its descriptor and thread under m_mutex. Each serve thread
 * parses request heads from its buffer, answers 200 or 404, and loops until the peer closes, a
 * send fails or the client asks to close. stop, also run by the destructor, wakes and joins the
 * acceptor first, then wakes and joins every connection thread.
 */
#pragma once

// A static HTTP/1.1 server on 127.0.0.1 that answers GET and HEAD from pages held in memory,
// one thread per connection, keep-alive. For sites too big for lighttpd in a fast crawl:
// lighttpd keeps each file it served open for a few seconds, and at thousands of pages a second
// it runs into the descriptor limit and answers 403.
#include <QByteArray>
#include <QHash>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

class MemoryHttpServer {
public:
    // path -> body; every page is text/html with the given Last-Modified.
    MemoryHttpServer(QHash<QByteArray, QByteArray> pages, QByteArray lastModified)
        : m_pages(std::move(pages)), m_lastModified(std::move(lastModified))
    {
    }
    MemoryHttpServer(const MemoryHttpServer&) = delete;
    MemoryHttpServer& operator=(const MemoryHttpServer&) = delete;
    ~MemoryHttpServer() { stop(); }

    // The port, or 0 when the server could not listen.
    quint16 start()
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // The zeroed sin_port lets the kernel choose a free port, which getsockname then reads
        // back into a.
        if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(m_listen, 64) != 0
            || getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len) != 0)
            return 0;
        m_acceptor = std::thread([this] { acceptLoop(); });
        return ntohs(a.sin_port);
    }

    void stop()
    {
        if (m_listen < 0)
            return;
        m_stopping = true;
        // Shutting down the listening socket makes the blocked accept return, so the acceptor can
        // end and be joined before the descriptor is closed.
        shutdown(m_listen, SHUT_RDWR);
        if (m_acceptor.joinable())
            m_acceptor.join();
        close(m_listen);
        m_listen = -1;
        {
            // Each still-open connection is shut down so its blocked recv returns and its serve
            // loop ends; serve removes its descriptor under this same mutex before closing it.
            std::lock_guard<std::mutex> lock(m_mutex);
            for (const int fd : m_clients)
                shutdown(fd, SHUT_RDWR);
        }
        // Joined after the lock is released, because each serve takes m_mutex on its way out.
        for (std::thread& t : m_connections)
            t.join();
        m_connections.clear();
    }

private:
    void acceptLoop()
    {
        for (;;) {
            const int fd = accept(m_listen, nullptr, nullptr);
            // A connection accepted while stopping is closed at once instead of served.
            if (fd < 0 || m_stopping) {
                if (fd >= 0)
                    close(fd);
                return;
            }
            const int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_clients.push_back(fd);
            m_connections.emplace_back([this, fd] { serve(fd); });
        }
    }

    bool sendAll(int fd, const QByteArray& bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL turns a write to a closed peer into an error return rather than a
            // SIGPIPE.
            const ssize_t n = send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    void serve(int fd)
    {
        QByteArray buffer;
        char chunk[16384];
        bool open = true;
        while (open) {
            // Bytes after one request's blank line stay in buffer, so pipelined requests are
            // answered in order without another recv.
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
                if (n <= 0)
                    break;
                buffer.append(chunk, n);
                continue;
            }
            const QByteArray head = buffer.left(end);
            buffer.remove(0, end + 4);
            // For "GET /a.html HTTP/1.1" the page key is "/a.html", the path exactly as sent.
            const QList<QByteArray> request = head.left(head.indexOf("\r\n")).split(' ');
            const bool isHead = request.value(0) == "HEAD";
            // The leading CRLF keeps the match to header lines after the request line; when found,
            // the reply carries Connection: close and the loop ends after sending it.
            open = !head.toLower().contains("\r\nconnection: close");
            const auto page = m_pages.constFind(request.value(1));
            const bool found = page != m_pages.constEnd();
            const QByteArray body = found ? *page : QByteArray("not found\n");
            QByteArray answer = (found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n")
                                + QByteArray("Content-Type: text/html\r\nContent-Length: ")
                                + QByteArray::number(body.size()) + "\r\nLast-Modified: " + m_lastModified
                                + (open ? "\r\n\r\n" : "\r\nConnection: close\r\n\r\n");
            if (!isHead)
                answer += body;
            if (!sendAll(fd, answer))
                break;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        std::erase(m_clients, fd);
        close(fd);
    }

    const QHash<QByteArray, QByteArray> m_pages;
    const QByteArray m_lastModified;
    int m_listen = -1;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<int> m_clients;
    std::vector<std::thread> m_connections;
};
