#pragma once

// What the FTP benchmarks share: a loopback port, an anonymous vsftpd that takes uploads, and
// curl run with the benchmarks' options.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace vsftpdbench {

inline quint16 freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

inline bool listens(quint16 port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Anonymous vsftpd with uploads allowed, serving `root`; it ends itself after the lifetime.
inline std::unique_ptr<QProcess> startVsftpd(const QString& folder, const QString& root, quint16 port)
{
    QDir().mkpath(folder + "/empty");
    const quint16 passive = freePort();
    const QStringList lines{
        "listen=YES", "listen_ipv6=NO", "listen_address=127.0.0.1", QStringLiteral("listen_port=%1").arg(port),
        "background=NO", "seccomp_sandbox=NO", "run_as_launching_user=YES", "anonymous_enable=YES",
        "local_enable=NO", "anon_root=" + root, "no_anon_password=YES", "write_enable=YES",
        "anon_upload_enable=YES", "anon_other_write_enable=YES", "anon_world_readable_only=NO", "anon_umask=022",
        "pasv_enable=YES", QStringLiteral("pasv_min_port=%1").arg(passive),
        QStringLiteral("pasv_max_port=%1").arg(std::min(65535, passive + 3000)), "port_enable=YES",
        "connect_from_port_20=NO", "secure_chroot_dir=" + folder + "/empty", "xferlog_enable=NO",
        // Our control connection waits idle while curl runs its phases: the default five
        // minutes would end it. The server lives an hour at most anyway.
        "idle_session_timeout=7200", "data_connection_timeout=7200"};
    const QString config = folder + "/vsftpd.conf";
    if (!writeFile(config, (lines.join('\n') + '\n').toUtf8()))
        return nullptr;
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start("/usr/bin/timeout", {"-k", "2", "3600", "/usr/sbin/vsftpd", config});
    if (!process->waitForStarted())
        return nullptr;
    for (int i = 0; i < 200 && !listens(port); ++i)
        QThread::msleep(20);
    return listens(port) ? std::move(process) : nullptr;
}

inline bool runCurl(const QStringList& arguments)
{
    QProcess curl;
    curl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Active data connections (see the top); a failed download leaves no file.
    curl.start("curl", QStringList{"-s", "-S", "--ftp-port", "127.0.0.1", "--remove-on-error"} + arguments);
    return curl.waitForFinished(-1) && curl.exitStatus() == QProcess::NormalExit && curl.exitCode() == 0;
}

} // namespace vsftpdbench
