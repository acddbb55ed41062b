// Moves files through vsftpd on 127.0.0.1 with our FTP client and, in the same run, with
// curl: a large file down (RETR) and up (STOR), then 1,000 files of 4 KiB down and up, each
// tool over one control connection. Prints MB/s, files per second and our figure as a share
// of curl's.
//
//   bench_ftp_transfer [large file size in MiB, default 1024] [rounds, default 2]
//
// Each figure is the best of the rounds; ours and curl's alternate, so both see the same
// page cache. Both use active data connections: curl 7.88 now and then waits a whole second
// before it opens a passive one (up to a minute per 1,000 files), which would measure that
// wait, not the transfer. A phase that fails ends the run with its name; neither tool leaves
// an empty file of a failed download behind.
#include "bench/BenchFtpServer.h"
#include "tormise/ftp/FTPClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>

using namespace benchftp;

namespace {

using Clock = std::chrono::steady_clock;
constexpr bool kPassive = false; // see the top
constexpr int kSmallFiles = 1000;
constexpr int kSmallFileBytes = 4096;

struct Best {
    double ours = 1e300;
    double curl = 1e300;
    void take(double oursSeconds, double curlSeconds)
    {
        ours = std::min(ours, oursSeconds);
        curl = std::min(curl, curlSeconds);
    }
};

void printRate(const char* what, double amount, const char* unit, const Best& best)
{
    const double ours = amount / best.ours;
    const double curl = amount / best.curl;
    std::printf("%-28s ours %9.1f %s   curl %9.1f %s   ours/curl %5.1f %%\n", what, ours, unit, curl, unit,
                100.0 * ours / curl);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mebibytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1024;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;

    QTemporaryDir dir;
    const QString root = dir.filePath("root");
    const QString local = dir.filePath("local");
    QDir().mkpath(root + "/small");
    QDir().mkpath(local + "/small-ours");
    QDir().mkpath(local + "/small-curl");
    if (!writeLargeFile(root + "/large.bin", mebibytes)) {
        std::fprintf(stderr, "cannot write the large file\n");
        return 1;
    }
    const QByteArray small(kSmallFileBytes, 's');
    for (int i = 1; i <= kSmallFiles; ++i)
        writeFile(QStringLiteral("%1/small/f%2.bin").arg(root).arg(i, 4, 10, QLatin1Char('0')), small);

    const quint16 port = freePort();
    const auto server = startVsftpd(dir.filePath("server"), root, port);
    if (!server) {
        std::fprintf(stderr, "vsftpd did not start\n");
        return 1;
    }
    const QString url = QStringLiteral("ftp://127.0.0.1:%1/").arg(port);

    nsFTP::CFTPClient client;
    client.SetTimeout(60);
    nsFTP::CFtpLogonParams logon;
    logon.host = "127.0.0.1";
    logon.port = port;
    if (!client.LogOn(logon)) {
        std::fprintf(stderr, "logon failed\n");
        return 1;
    }
    // Anonymous vsftpd leaves us in its root folder's real path after CWD /.
    const QString remoteRoot = root;
    const auto image = nsFTP::TransferType::Binary();

    const auto smallName = [](int i) { return QStringLiteral("f%1.bin").arg(i, 4, 10, QLatin1Char('0')); };
    const QString curlRange = QStringLiteral("f[0001-%1].bin").arg(kSmallFiles, 4, 10, QLatin1Char('0'));
    // Runs one phase and keeps its time; a failure ends the rounds, named.
    QString failed;
    const auto phase = [&](const QString& name, int round, const std::function<bool()>& work) {
        if (!failed.isEmpty())
            return 0.0;
        const auto start = Clock::now();
        if (!work())
            failed = QStringLiteral("round %1: %2").arg(round + 1).arg(name);
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    const auto ours = [](nsFTP::TransferResult result) { return result == nsFTP::TransferResult::Done; };
    // Our transfer of each small file in turn, named as on the server.
    const auto eachSmallFile = [&](const std::function<nsFTP::TransferResult(const QString&)>& transfer) {
        for (int i = 1; i <= kSmallFiles; ++i) {
            if (!ours(transfer(smallName(i))))
                return false;
        }
        return true;
    };

    Best retr;
    Best stor;
    Best filesDown;
    Best filesUp;
    for (int round = 0; round < rounds && failed.isEmpty(); ++round) {
        QFile::remove(local + "/ours.bin");
        QFile::remove(local + "/curl.bin");
        const double oursRetr = phase("our RETR", round, [&] {
            return ours(client.DownloadFile(remoteRoot + "/large.bin", local + "/ours.bin", image, kPassive));
        });
        const double curlRetr = phase("curl's RETR", round, [&] { return runCurl({"-o", local + "/curl.bin", url + "large.bin"}); });
        retr.take(oursRetr, curlRetr);

        QFile::remove(root + "/up-ours.bin");
        QFile::remove(root + "/up-curl.bin");
        const double oursStor = phase("our STOR", round, [&] {
            return ours(client.UploadFile(local + "/ours.bin", remoteRoot + "/up-ours.bin", image, kPassive));
        });
        const double curlStor = phase("curl's STOR", round, [&] { return runCurl({"-T", local + "/curl.bin", url + "up-curl.bin"}); });
        stor.take(oursStor, curlStor);

        for (const QString& folder : {local + "/small-ours", local + "/small-curl", root + "/up-small-ours", root + "/up-small-curl"}) {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
        }
        const double oursDown = phase("our RETR of the small files", round, [&] {
            return eachSmallFile([&](const QString& name) {
                return client.DownloadFile(remoteRoot + "/small/" + name, local + "/small-ours/" + name, image, kPassive);
            });
        });
        const double curlDown = phase("curl's RETR of the small files", round, [&] {
            return runCurl({"-o", local + "/small-curl/f#1.bin", url + "small/" + curlRange});
        });
        filesDown.take(oursDown, curlDown);

        const double oursUp = phase("our STOR of the small files", round, [&] {
            return eachSmallFile([&](const QString& name) {
                return client.UploadFile(local + "/small-ours/" + name, remoteRoot + "/up-small-ours/" + name, image, kPassive);
            });
        });
        const double curlUp = phase("curl's STOR of the small files", round, [&] {
            return runCurl({"-T", local + "/small-curl/" + curlRange, url + "up-small-curl/"});
        });
        filesUp.take(oursUp, curlUp);
    }
    const qint64 bytes = mebibytes << 20;
    const auto fileCount = [](const QString& folder) { return QDir(folder).entryList(QDir::Files).size(); };
    if (failed.isEmpty()
        && !(QFileInfo(local + "/ours.bin").size() == bytes && QFileInfo(local + "/curl.bin").size() == bytes
             && QFileInfo(root + "/up-ours.bin").size() == bytes && QFileInfo(root + "/up-curl.bin").size() == bytes
             && fileCount(local + "/small-ours") == kSmallFiles && fileCount(local + "/small-curl") == kSmallFiles
             && fileCount(root + "/up-small-ours") == kSmallFiles && fileCount(root + "/up-small-curl") == kSmallFiles))
        failed = QStringLiteral("a file came out the wrong size, or files are missing");
    (void)client.Logout(); // the figures are in; a refused QUIT changes none of them
    server->terminate();
    server->waitForFinished();
    if (!failed.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failed));
        return 1;
    }

    std::printf("vsftpd on 127.0.0.1, best of %d rounds\n", rounds);
    printRate(QStringLiteral("RETR %1 MiB").arg(mebibytes).toUtf8().constData(), bytes / 1e6, "MB/s", retr);
    printRate(QStringLiteral("STOR %1 MiB").arg(mebibytes).toUtf8().constData(), bytes / 1e6, "MB/s", stor);
    printRate("RETR 1000 x 4 KiB, one conn.", kSmallFiles, "files/s", filesDown);
    printRate("STOR 1000 x 4 KiB, one conn.", kSmallFiles, "files/s", filesUp);
    return 0;
}
