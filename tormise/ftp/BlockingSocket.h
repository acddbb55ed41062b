#pragma once

#include <QString>

#include <netinet/in.h>

#include <cstddef>
#include <memory>

namespace nsSocket {

// Every socket failure: the name of the operation and the errno value at the time of the
// throw (0 when the failure had none, such as a time-out).
class CBlockingSocketException {
public:
    explicit CBlockingSocketException(const QString& operation);
    CBlockingSocketException(const QString& operation, int code);
    virtual ~CBlockingSocketException() = default;

    // "<operation> error 0x<code>", or "<operation> error" when the code is 0.
    virtual QString GetErrorText() const;
    virtual bool GetErrorMessage(QString* message) const;

    const QString& Operation() const { return m_operation; }
    int Code() const { return m_code; }
    // The operation ran out of its time ("Receive timeout", "Send timeout", ...).
    bool IsTimeout() const { return m_code == 0 && m_operation.endsWith(QLatin1String(" timeout")); }

private:
    QString m_operation;
    int m_code;
};

// One IPv4 stream socket. Each wait is bounded by the seconds the caller passes; nothing here
// keeps its own time-out. Failures throw CBlockingSocketException.
class IBlockingSocket {
public:
    virtual ~IBlockingSocket() = default;

    // A new unopened socket of the same kind (data connections of a control connection).
    virtual std::unique_ptr<IBlockingSocket> CreateInstance() const = 0;
    virtual void Create(int type) = 0;
    virtual void Connect(const sockaddr_in& address, int seconds) = 0;
    virtual void Bind(const sockaddr_in& address) = 0;
    virtual void Listen() = 0;
    virtual void Cleanup() = 0;
    // False without throwing when interrupted; a peer that does not come in time throws.
    [[nodiscard]] virtual bool Accept(IBlockingSocket& into, sockaddr_in* address, int seconds) = 0;
    virtual void Close() = 0;
    virtual std::size_t Write(const char* data, std::size_t length, int seconds) = 0;
    // 0 when the peer has closed.
    virtual std::size_t Receive(char* buffer, std::size_t size, int seconds) = 0;
    virtual void GetSockName(sockaddr_in* address) const = 0;
    virtual void GetPeerName(sockaddr_in* address) const = 0;
    virtual bool IsOpen() const = 0;
    virtual int Handle() const = 0;
    // Takes over an accepted descriptor, closing any held one.
    virtual void Attach(int handle) = 0;
    virtual bool IsReadable() const = 0;
    virtual sockaddr_in GetHostByName(const QByteArray& host, quint16 port) const = 0;
    virtual QString GetHostByAddr(const sockaddr_in& address) const = 0;
};

class CBlockingSocket : public IBlockingSocket {
public:
    CBlockingSocket() = default;
    ~CBlockingSocket() override;
    CBlockingSocket(const CBlockingSocket&) = delete;
    CBlockingSocket& operator=(const CBlockingSocket&) = delete;

    std::unique_ptr<IBlockingSocket> CreateInstance() const override;
    void Create(int type) override;
    void Connect(const sockaddr_in& address, int seconds) override;
    void Bind(const sockaddr_in& address) override;
    void Listen() override;
    void Cleanup() override;
    [[nodiscard]] bool Accept(IBlockingSocket& into, sockaddr_in* address, int seconds) override;
    void Close() override;
    std::size_t Write(const char* data, std::size_t length, int seconds) override;
    std::size_t Receive(char* buffer, std::size_t size, int seconds) override;
    void GetSockName(sockaddr_in* address) const override;
    void GetPeerName(sockaddr_in* address) const override;
    bool IsOpen() const override { return m_handle >= 0; }
    int Handle() const override { return m_handle; }
    void Attach(int handle) override;
    bool IsReadable() const override;
    sockaddr_in GetHostByName(const QByteArray& host, quint16 port) const override;
    QString GetHostByAddr(const sockaddr_in& address) const override;

private:
    int m_handle = -1;
};

// The system's text for an errno value (local file errors); empty when unknown.
QString GetSystemErrorText(int code);

// Dotted text ("127.0.0.1") of an address, and an address from host-order parts.
QString AddressToText(const sockaddr_in& address);
sockaddr_in MakeAddress(quint32 hostOrderAddress, quint16 port);

} // namespace nsSocket
