/*
 * Runs a one-connection fake FTP server on a background thread for tests. The constructor opens a
 * loopback listener and starts run(), which waits for one client, sends the greeting, then for
 * each scripted exchange reads one CRLF-ended line and sends that exchange's reply chunks.
 * readLine and sendChunks both check the stop flag, so the destructor can end any wait within one
 * poll interval before joining the thread. Received lines are appended under a mutex so received()
 * can copy them from the test thread.
 */
#include "ScriptedFtpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

int ListenOnLoopback(quint16* port)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // Binding port 0 lets the system pick a free port, which getsockname then reports; any failing
    // step closes the socket and leaves the port untouched.
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0
        || ::listen(listener, 1) < 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) < 0) {
        if (listener >= 0)
            ::close(listener);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return listener;
}

ScriptedFtpServer::ScriptedFtpServer(Options options)
    : m_options(std::move(options))
{
    // The listener and port are set before the thread starts, so port() is usable as soon as the
    // constructor returns.
    m_listener = ListenOnLoopback(&m_port);
    m_thread = std::thread([this] { run(); });
}

ScriptedFtpServer::~ScriptedFtpServer()
{
    // The thread notices the flag within one poll of 100 or 50 ms; the listener is closed only
    // after join, so run() never polls a closed descriptor.
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

std::vector<std::string> ScriptedFtpServer::received() const
{
    // The server thread may append while a test reads, so a copy is taken under the lock.
    std::lock_guard lock(m_mutex);
    return m_received;
}

void ScriptedFtpServer::run()
{
    pollfd waiting{m_listener, POLLIN, 0};
    // Waits up to 100 polls of 100 ms, about ten seconds, for the one client.
    for (int i = 0; i < 100 && !m_stop; ++i) {
        if (::poll(&waiting, 1, 100) > 0)
            break;
    }
    if (m_stop || !(waiting.revents & POLLIN))
        return;
    const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
        return;
    const int on = 1;
    ::setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sendChunks(connection, m_options.greeting);
    for (const ScriptedExchange& exchange : m_options.script) {
        std::string line;
        if (!readLine(connection, &line))
            break;
        {
            std::lock_guard lock(m_mutex);
            m_received.push_back(line);
        }
        sendChunks(connection, exchange.reply);
    }
    if (!m_options.closeAtEnd) {
        // Keep taking lines until the client goes, so late commands are still recorded; a
        // QUIT past the script is answered so that a closing client need not wait.
        std::string line;
        while (readLine(connection, &line)) {
            {
                std::lock_guard lock(m_mutex);
                m_received.push_back(line);
            }
            if (line == "QUIT") {
                sendChunks(connection, {"221 bye\r\n"});
                break;
            }
        }
    }
    ::close(connection);
}

bool ScriptedFtpServer::readLine(int connection, std::string* line)
{
    for (;;) {
        // Bytes after the first CRLF stay in m_buffered for the next call, so two commands
        // arriving in one segment are both read.
        const auto end = m_buffered.find("\r\n");
        if (end != std::string::npos) {
            *line = m_buffered.substr(0, end);
            m_buffered.erase(0, end + 2);
            return true;
        }
        pollfd entry{connection, POLLIN, 0};
        if (m_stop)
            return false;
        if (::poll(&entry, 1, 50) <= 0)
            continue;
        char buffer[4096];
        const ssize_t count = ::recv(connection, buffer, sizeof buffer, 0);
        // A zero count means the client closed; in either case the caller stops reading.
        if (count <= 0)
            return false;
        m_buffered.append(buffer, static_cast<size_t>(count));
    }
}

void ScriptedFtpServer::sendChunks(int connection, const std::vector<std::string>& chunks)
{
    for (size_t i = 0; i < chunks.size() && !m_stop; ++i) {
        // Sleeps only between chunks, never before the first; MSG_NOSIGNAL keeps a vanished client
        // from raising SIGPIPE.
        if (i > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_options.chunkGapMs));
        ::send(connection, chunks[i].data(), chunks[i].size(), MSG_NOSIGNAL);
    }
}
