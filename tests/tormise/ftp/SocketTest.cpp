/*
 * Tests CBlockingSocket over loopback: connect, accept, send and receive with their timeouts, the
 * exception it throws and the operation name that exception carries, name lookup, close and
 * cleanup, and descriptors numbered above 1023. Listener and Pair build a listening socket and a
 * connected pair on a port the system chose. thrownOperation turns a call into the name of the
 * operation that failed, so each case compares as plain text.
 */
#include "tormise/ftp/BlockingSocket.h"

#include "tests/support/TestServers.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

using nsSocket::CBlockingSocket;
using nsSocket::CBlockingSocketException;

namespace {

constexpr quint32 kLoopback = 0x7F000001;

// A listening socket on 127.0.0.1 with a port the system chose.
struct Listener {
    explicit Listener(int backlog = 5)
    {
        socket.Create(SOCK_STREAM);
        socket.Bind(nsSocket::MakeAddress(kLoopback, 0));
        // Any backlog other than 5 calls listen directly on the handle, which lets a test ask for
        // a backlog of 0.
        if (backlog == 5)
            socket.Listen();
        else
            ::listen(socket.Handle(), backlog);
        sockaddr_in bound{};
        socket.GetSockName(&bound);
        address = bound;
    }
    CBlockingSocket socket;
    sockaddr_in address{};
};

// A connected pair: client side ours, server side accepted.
struct Pair {
    Pair()
    {
        client.Create(SOCK_STREAM);
        // The listener is declared first, so it is built before this body reads its address.
        client.Connect(listener.address, 5);
        EXPECT_TRUE(listener.socket.Accept(server, nullptr, 5));
    }
    Listener listener;
    CBlockingSocket client;
    CBlockingSocket server;
};

template <class Call>
QString thrownOperation(Call call)
{
    try {
        call();
    } catch (const CBlockingSocketException& e) {
        return e.Operation();
    }
    // A text no operation has, so a call that throws nothing fails the comparison visibly;
    // exceptions of other types pass through.
    return QStringLiteral("(nothing thrown)");
}

} // namespace

TEST(Socket, ExceptionTextsNameTheOperationAndCode)
{
    const struct {
        const char* operation;
        int code;
        const char* text;
    } cases[] = {
        {"Send timeout", 0, "Send timeout error"},
        {"Connect", ECONNREFUSED, "Connect error 0x0000006f"},
        {"GetHostByName", -2, "GetHostByName error 0xfffffffe"},
    };
    // A code of 0 leaves the code out; other codes print as eight hex digits, so ECONNREFUSED, 111
    // on Linux, becomes 0x0000006f and -2 becomes 0xfffffffe.
    for (const auto& c : cases) {
        const CBlockingSocketException e(QString::fromLatin1(c.operation), c.code);
        QString message;
        EXPECT_TRUE(e.GetErrorMessage(&message));
        EXPECT_EQ(message, QString::fromLatin1(c.text));
        EXPECT_EQ(e.GetErrorText(), QString::fromLatin1(c.text));
    }
}

TEST(Socket, MovesBytesBothWaysAndSeesTheClose)
{
    Pair pair;
    const char hello[] = "hello";
    EXPECT_EQ(pair.client.Write(hello, 5, 5), 5u);
    char buffer[16] = {};
    EXPECT_EQ(pair.server.Receive(buffer, sizeof buffer, 5), 5u);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_FALSE(pair.client.IsReadable());
    pair.server.Close();
    EXPECT_FALSE(pair.server.IsOpen());
    // Once the peer closes, the client turns readable and Receive returns 0 for end of stream.
    EXPECT_TRUE(pair.client.IsReadable());
    EXPECT_EQ(pair.client.Receive(buffer, sizeof buffer, 5), 0u);
}

TEST(Socket, EveryWaitEndsWithinItsTimeOut)
{
    {
        // A peer that never reads: the send buffers fill and the write gives up.
        Pair pair;
        // 64 MiB is far beyond what the buffers take, so the one-second limit runs out first.
        const std::vector<char> block(64 << 20, 'x');
        EXPECT_EQ(thrownOperation([&] { pair.client.Write(block.data(), block.size(), 1); }), "Send timeout");
        EXPECT_TRUE(pair.client.IsOpen()); // a failed operation keeps its handle
    }
    {
        Pair pair;
        char buffer[8];
        EXPECT_EQ(thrownOperation([&] { pair.client.Receive(buffer, sizeof buffer, 1); }), "Receive timeout");
    }
    {
        Listener listener;
        CBlockingSocket into;
        EXPECT_EQ(thrownOperation([&] { (void)listener.socket.Accept(into, nullptr, 1); }), "Accept timeout");
        // A timed-out accept leaves the target socket without a handle.
        EXPECT_FALSE(into.IsOpen());
    }
    {
        // A listener whose queue is full answers no SYN: the connect must not hang.
        Listener listener(0);
        // The sockets stay alive in queued so earlier connections keep the queue full; at most
        // eight attempts, each limited to one second.
        std::vector<std::unique_ptr<CBlockingSocket>> queued;
        QString operation;
        for (int i = 0; i < 8 && operation.isEmpty(); ++i) {
            auto socket = std::make_unique<CBlockingSocket>();
            socket->Create(SOCK_STREAM);
            try {
                socket->Connect(listener.address, 1);
            } catch (const CBlockingSocketException& e) {
                operation = e.Operation();
            }
            queued.push_back(std::move(socket));
        }
        EXPECT_EQ(operation, "Connect timeout");
    }
}

TEST(Socket, WritingToAClosedPeerThrowsInsteadOfKillingTheProcess)
{
    Pair pair;
    // Reset rather than orderly close, so the second write meets a dead connection.
    linger hard{1, 0};
    ::setsockopt(pair.server.Handle(), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    pair.server.Close();
    // The reset shows up as readability on the client side.
    ASSERT_TRUE(testsupport::waitUntil([&] { return pair.client.IsReadable(); })) << "the reset never came";
    const char data[4096] = {};
    const QString operation = thrownOperation([&] {
        // The first write may still be taken into the send buffer; the second meets the reset,
        // which must surface as a "Send" exception and not as SIGPIPE.
        for (int i = 0; i < 2; ++i)
            pair.client.Write(data, sizeof data, 1);
    });
    EXPECT_EQ(operation, "Send");
}

TEST(Socket, RefusedConnectAndNamesFail)
{
    CBlockingSocket socket;
    socket.Create(SOCK_STREAM);
    const testsupport::ClosedPort closed;
    try {
        socket.Connect(nsSocket::MakeAddress(kLoopback, closed.port()), 5);
        ADD_FAILURE() << "connect to a closed port succeeded";
    } catch (const CBlockingSocketException& e) {
        EXPECT_EQ(e.Operation(), "Connect");
        EXPECT_EQ(e.Code(), ECONNREFUSED);
    }
    // Names under the .invalid domain never resolve, so the lookup must throw.
    EXPECT_EQ(thrownOperation([&] { socket.GetHostByName("no-such-host.invalid", 21); }), "GetHostByName");
}

TEST(Socket, ResolvesDottedAddressesLikeNames)
{
    CBlockingSocket socket;
    for (const char* host : {"127.0.0.1", "localhost"}) {
        // Lookup works on a socket that was never created, and returns the port in network order.
        const sockaddr_in address = socket.GetHostByName(host, 2121);
        EXPECT_EQ(address.sin_family, AF_INET) << host;
        EXPECT_EQ(ntohs(address.sin_port), 2121) << host;
        EXPECT_EQ(nsSocket::AddressToText(address), "127.0.0.1") << host;
    }
}

TEST(Socket, CloseAndCleanupLeaveNoHandle)
{
    CBlockingSocket socket;
    // Close on a socket holding nothing does nothing and throws nothing.
    socket.Close(); // nothing held: nothing happens
    EXPECT_FALSE(socket.IsOpen());
    socket.Create(SOCK_STREAM);
    // Close the descriptor behind the object's back, so its own Close fails.
    ::close(socket.Handle());
    EXPECT_EQ(thrownOperation([&] { socket.Close(); }), "Close");
    // Cleanup drops the handle without throwing even after Close failed, leaving it at -1.
    socket.Cleanup();
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_EQ(socket.Handle(), -1);
}

TEST(Socket, WorksWithDescriptorsAbove1023)
{
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    // Raises the soft limit to 1200 when the hard limit allows, since descriptors from 1100 up are
    // needed.
    if (limit.rlim_cur < 1200) {
        if (limit.rlim_max < 1200)
            GTEST_SKIP() << "descriptor limit too low";
        rlimit raised = limit;
        raised.rlim_cur = 1200;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &raised), 0);
    }
    Pair pair;
    for (CBlockingSocket* socket : {&pair.client, &pair.server}) {
        // F_DUPFD_CLOEXEC returns the lowest free descriptor of 1100 or more, past the usual
        // FD_SETSIZE of 1024 that bounds select().
        const int high = ::fcntl(socket->Handle(), F_DUPFD_CLOEXEC, 1100);
        ASSERT_GE(high, 1100);
        socket->Attach(high);
    }
    const char ping[] = "ping";
    pair.client.Write(ping, 4, 2);
    char buffer[8] = {};
    EXPECT_EQ(pair.server.Receive(buffer, sizeof buffer, 2), 4u);
    EXPECT_TRUE(pair.server.IsOpen());
    // A wait on a descriptor this high must still end with its timeout.
    EXPECT_EQ(thrownOperation([&] { pair.server.Receive(buffer, sizeof buffer, 1); }), "Receive timeout");
    if (limit.rlim_cur < 1200) {
        // The sockets are released before the old limit is put back.
        pair.client.Cleanup();
        pair.server.Cleanup();
        pair.listener.socket.Cleanup();
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}
