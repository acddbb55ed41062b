/*
 * Implements the blocking IPv4 socket and its exception over POSIX calls, bounding waits with
 * poll() against a steady-clock deadline rather than socket time-out options. deadlineAfter and
 * millisecondsLeft turn the caller's seconds into a deadline and the time left for poll, and
 * pollUntil waits on that deadline through EINTR. Accept, Write and Receive poll until ready
 * before their call, and Write and Receive add MSG_DONTWAIT, so a descriptor that turns out not
 * ready loops back instead of hanging. The socket owns one descriptor in m_handle, -1 when none,
 * and Create, Attach and the destructor release any held one through Cleanup. Failures throw
 * CBlockingSocketException with errno, or 0 for time-outs.
 */
#include "tormise/ftp/BlockingSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nsSocket {

namespace {

using Clock = std::chrono::steady_clock;

// Negative seconds clamp to 0, so the deadline is now and the later poll becomes a single check
// that does not wait; -5 and 0 behave alike.
Clock::time_point deadlineAfter(int seconds)
{
    return Clock::now() + std::chrono::seconds(seconds > 0 ? seconds : 0);
}

// poll() takes an int, so the remaining time is capped at INT_MAX and is 0 once the deadline has
// passed. The cast truncates, so 1.9 ms left gives 1.
int millisecondsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
        return 0;
    return left > INT_MAX ? INT_MAX : static_cast<int>(left);
}

// Polls one descriptor until one of the events or the deadline; false on time-out.
// Interrupted waits resume with the time that is left.
[[nodiscard]] bool pollUntil(int handle, short events, Clock::time_point deadline, const char* errorOperation)
{
    for (;;) {
        pollfd entry{handle, events, 0};
        // A positive result only means some event was reported; error and hang-up also wake poll,
        // and the caller's next call then reports them.
        const int result = ::poll(&entry, 1, millisecondsLeft(deadline));
        if (result > 0)
            return true;
        if (result == 0)
            return false;
        if (errno != EINTR)
            throw CBlockingSocketException(QString::fromLatin1(errorOperation), errno);
    }
}

// Only O_NONBLOCK is flipped and the other status flags are kept; if F_GETFL fails, the flags are
// left as they are.
void setNonBlocking(int handle, bool on)
{
    const int flags = ::fcntl(handle, F_GETFL, 0);
    if (flags >= 0)
        ::fcntl(handle, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK));
}

} // namespace

// errno is read when the exception is built, so it has to be constructed right after the failing
// call, before anything else can change errno.
CBlockingSocketException::CBlockingSocketException(const QString& operation)
    : CBlockingSocketException(operation, errno)
{
}

CBlockingSocketException::CBlockingSocketException(const QString& operation, int code)
    : m_operation(operation), m_code(code)
{
}

QString CBlockingSocketException::GetErrorText() const
{
    QString text;
    GetErrorMessage(&text);
    return text;
}

// The code is printed as eight zero-padded hex digits of its unsigned 32-bit value, so code 111
// gives "Connect error 0x0000006f". Always returns true.
bool CBlockingSocketException::GetErrorMessage(QString* message) const
{
    if (m_code == 0)
        *message = m_operation + QStringLiteral(" error");
    else
        *message = m_operation + QStringLiteral(" error 0x")
                   + QStringLiteral("%1").arg(static_cast<quint32>(m_code), 8, 16, QLatin1Char('0'));
    return true;
}

CBlockingSocket::~CBlockingSocket()
{
    Cleanup();
}

std::unique_ptr<IBlockingSocket> CBlockingSocket::CreateInstance() const
{
    return std::make_unique<CBlockingSocket>();
}

// Any held descriptor is closed first, so calling Create twice does not leak one. SOCK_CLOEXEC is
// ORed into the type, so callers pass only a base type such as SOCK_STREAM.
void CBlockingSocket::Create(int type)
{
    Cleanup();
    const int handle = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (handle < 0)
        throw CBlockingSocketException(QStringLiteral("Create"));
    m_handle = handle;
}

void CBlockingSocket::Connect(const sockaddr_in& address, int seconds)
{
    // Non-blocking connect so that an unanswered SYN cannot hold us past the time-out.
    setNonBlocking(m_handle, true);
    int result = ::connect(m_handle, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    // EINPROGRESS means the handshake is under way. Writability then marks its end, and SO_ERROR
    // tells whether it succeeded or why it failed.
    if (result < 0 && errno == EINPROGRESS) {
        if (!pollUntil(m_handle, POLLOUT, deadlineAfter(seconds), "Connect")) {
            // Blocking mode is restored on every exit path, so later calls on this socket behave
            // as blocking ones.
            setNonBlocking(m_handle, false);
            throw CBlockingSocketException(QStringLiteral("Connect timeout"), 0);
        }
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(m_handle, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
            error = errno;
        if (error != 0) {
            setNonBlocking(m_handle, false);
            throw CBlockingSocketException(QStringLiteral("Connect"), error);
        }
        result = 0;
    }
    // errno is saved before setNonBlocking's fcntl calls can change it. It is used only when
    // result is still negative, which happens when connect failed at once with something other
    // than EINPROGRESS.
    const int error = errno;
    setNonBlocking(m_handle, false);
    if (result < 0)
        throw CBlockingSocketException(QStringLiteral("Connect"), error);
}

void CBlockingSocket::Bind(const sockaddr_in& address)
{
    if (::bind(m_handle, reinterpret_cast<const sockaddr*>(&address), sizeof address) < 0)
        throw CBlockingSocketException(QStringLiteral("Bind"));
}

void CBlockingSocket::Listen()
{
    // Backlog of 5 pending connections.
    if (::listen(m_handle, 5) < 0)
        throw CBlockingSocketException(QStringLiteral("Listen"));
}

// Any close() error is ignored and the handle becomes -1 either way. Cleanup can therefore run
// repeatedly, including after failures where the descriptor's state is unknown.
void CBlockingSocket::Cleanup()
{
    if (m_handle >= 0)
        ::close(m_handle);
    m_handle = -1;
}

// The new descriptor is handed to into, which closes whatever it held. An EINTR during accept4
// gives false so the caller can try again, and the peer address is copied only when address is
// non-null.
bool CBlockingSocket::Accept(IBlockingSocket& into, sockaddr_in* address, int seconds)
{
    if (!pollUntil(m_handle, POLLIN, deadlineAfter(seconds), "Accept"))
        throw CBlockingSocketException(QStringLiteral("Accept timeout"), 0);
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int handle = ::accept4(m_handle, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (handle < 0) {
        if (errno == EINTR)
            return false;
        throw CBlockingSocketException(QStringLiteral("Accept"));
    }
    into.Attach(handle);
    if (address)
        *address = peer;
    return true;
}

void CBlockingSocket::Close()
{
    if (m_handle < 0)
        return;
    // Linux releases the descriptor even when close() reports an error.
    const int result = ::close(m_handle);
    // Cleared before throwing, so a later Cleanup or the destructor does not close the same number
    // again.
    m_handle = -1;
    if (result < 0)
        throw CBlockingSocketException(QStringLiteral("Close"));
}

// Sends until all bytes are out and returns length. Every pass gets a fresh deadline, so three
// partial sends with a 10-second limit may take up to 30 seconds in all. MSG_NOSIGNAL turns a
// closed peer into an EPIPE exception instead of a SIGPIPE.
std::size_t CBlockingSocket::Write(const char* data, std::size_t length, int seconds)
{
    std::size_t sent = 0;
    while (sent < length) {
        // Each pass waits at most the given seconds, as one timed send does.
        if (!pollUntil(m_handle, POLLOUT, deadlineAfter(seconds), "Send"))
            throw CBlockingSocketException(QStringLiteral("Send timeout"), 0);
        // MSG_DONTWAIT: a blocking send of more than fits would wait past the time-out.
        const ssize_t count = ::send(m_handle, data + sent, length - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (count < 0) {
            // EAGAIN after a positive poll just goes back to poll with a new deadline.
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            throw CBlockingSocketException(QStringLiteral("Send"));
        }
        sent += static_cast<std::size_t>(count);
    }
    return length;
}

// Unlike Write, one deadline covers the whole call, and EINTR or readiness that yields no data go
// back to poll with the time left. Returns after the first recv that gets any bytes, possibly
// fewer than size; 0 means the peer closed.
std::size_t CBlockingSocket::Receive(char* buffer, std::size_t size, int seconds)
{
    const auto deadline = deadlineAfter(seconds);
    for (;;) {
        if (!pollUntil(m_handle, POLLIN, deadline, "Receive"))
            throw CBlockingSocketException(QStringLiteral("Receive timeout"), 0);
        const ssize_t count = ::recv(m_handle, buffer, size, MSG_DONTWAIT);
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
            throw CBlockingSocketException(QStringLiteral("Receive"));
    }
}

void CBlockingSocket::GetSockName(sockaddr_in* address) const
{
    socklen_t length = sizeof *address;
    if (::getsockname(m_handle, reinterpret_cast<sockaddr*>(address), &length) < 0)
        throw CBlockingSocketException(QStringLiteral("GetSockName"));
}

void CBlockingSocket::GetPeerName(sockaddr_in* address) const
{
    socklen_t length = sizeof *address;
    if (::getpeername(m_handle, reinterpret_cast<sockaddr*>(address), &length) < 0)
        throw CBlockingSocketException(QStringLiteral("GetPeerName"));
}

void CBlockingSocket::Attach(int handle)
{
    Cleanup();
    m_handle = handle;
}

bool CBlockingSocket::IsReadable() const
{
    // The zero timeout makes this a check that does not wait. Hang-up and error count as readable,
    // so a closed peer shows up here and then reads as a 0-byte Receive.
    pollfd entry{m_handle, POLLIN, 0};
    const int result = ::poll(&entry, 1, 0);
    if (result < 0)
        throw CBlockingSocketException(QStringLiteral("Socket Error"));
    return result == 1 && (entry.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

sockaddr_in CBlockingSocket::GetHostByName(const QByteArray& host, quint16 port) const
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Only the first IPv4 result is used, and the port is set in network order afterwards.
    // getaddrinfo's codes are not errno values, so the exception carries errno only for EAI_SYSTEM
    // and the EAI code otherwise.
    const int result = ::getaddrinfo(host.constData(), nullptr, &hints, &found);
    if (result != 0 || !found)
        throw CBlockingSocketException(QStringLiteral("GetHostByName"), result == EAI_SYSTEM ? errno : result);
    // The address is copied out before freeaddrinfo releases the list it points into.
    sockaddr_in address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    ::freeaddrinfo(found);
    address.sin_port = htons(port);
    return address;
}

QString CBlockingSocket::GetHostByAddr(const sockaddr_in& address) const
{
    // NI_NAMEREQD makes an address with no name an error instead of returning its dotted text.
    char name[NI_MAXHOST] = {};
    const int result = ::getnameinfo(reinterpret_cast<const sockaddr*>(&address), sizeof address, name,
                                     sizeof name, nullptr, 0, NI_NAMEREQD);
    if (result != 0)
        throw CBlockingSocketException(QStringLiteral("GetHostByAddr"), result == EAI_SYSTEM ? errno : result);
    return QString::fromUtf8(name);
}

QString GetSystemErrorText(int code)
{
    // Gives an empty string for 0 and for codes the C library calls unknown, so callers can fall
    // back to their own text.
    if (code == 0)
        return {};
    char buffer[256] = {};
    // GNU strerror_r may return a static text instead of filling the buffer.
    const char* text = ::strerror_r(code, buffer, sizeof buffer);
    const QString result = QString::fromLocal8Bit(text);
    if (result.startsWith(QLatin1String("Unknown error")))
        return {};
    return result;
}

QString AddressToText(const sockaddr_in& address)
{
    // The zeroed buffer leaves the text empty if inet_ntop fails.
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return QString::fromLatin1(text);
}

sockaddr_in MakeAddress(quint32 hostOrderAddress, quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(hostOrderAddress);
    address.sin_port = htons(port);
    return address;
}

} // namespace nsSocket
