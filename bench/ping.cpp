// Pings five engines on a local server, side by side with the curl tool making the same
// five requests, and one ping of a server that never answers against curl with the same
// time-outs. Prints the times and their ratios.
#include "quelvar/engine/SearchEnginePing.h"

#include "platform/HttpSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

// Each side makes this many rounds of five requests.
constexpr int kRounds = 40;

// Owns the server's folder, its process and the base address; the destructor kills the process.
struct LocalServer {
    QTemporaryDir dir;
    QProcess process;
    QString base;

    bool start()
    {
        // The script is found from this source file's location, so the source tree must be present
        // where the bench runs.
        const QString script = QFileInfo(QStringLiteral(__FILE__)).dir().filePath("../tests/support/http_server.py");
        const QString site = dir.filePath("site.json");
        QFile siteFile(site);
        if (!siteFile.open(QIODevice::WriteOnly))
            return false;
        // The paths the local server answers.
        siteFile.write(R"({"/webmasters/sitemaps/ping": {}, "/SiteExplorerService/V1/updateNotification": {},
                           "/webmaster/ping.aspx": {}, "/ping.aspx": {}, "/ping": {}})");
        siteFile.close();
        const QString portFile = dir.filePath("port");
        // The server writes the port it chose into portFile; start() polls for that file.
        process.start("/usr/bin/python3", {script, "--port-file", portFile, "--site", site, "--lifetime", "300"});
        // Up to 200 tries 50 ms apart, about 10 s, before giving up.
        for (int i = 0; i < 200; ++i) {
            QFile f(portFile);
            if (f.open(QIODevice::ReadOnly)) {
                base = "http://127.0.0.1:" + QString::fromLatin1(f.readAll().trimmed());
                return true;
            }
            QThread::msleep(50);
        }
        return false;
    }
    ~LocalServer()
    {
        // Killed and waited for, so the server does not outlive the bench.
        process.kill();
        process.waitForFinished();
    }
};

double seconds(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e9;
}

// Times the whole process from start to exit with a 60 s cap; the time is returned whether curl
// succeeded or not. Output is silent, the body goes to /dev/null and -A sets the user agent.
double runCurl(const QStringList& args)
{
    QElapsedTimer t;
    t.start();
    QProcess curl;
    curl.start("curl", QStringList{"-s", "-o", "/dev/null", "-A", "SiteMap"} + args);
    curl.waitForFinished(60000);
    return seconds(t);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    LocalServer server;
    if (!server.start()) {
        std::fprintf(stderr, "the local server did not start\n");
        return 1;
    }
    QStringList urls;
    const QString sitemap = "http://www.example.com/sitemap.xml";
    for (ValueTextEntry& row : g_PingEngines) {
        row.Text = server.base + row.Text.mid(row.Text.indexOf(u'/', 7));
        // curl gets the same engine addresses with the sitemap address percent-encoded on the end.
        urls << row.Text + QString::fromLatin1(platform::percentEncodeQueryValue(sitemap));
    }

    CPingInfo info;
    info.SetMask(0x1FF);
    int successes = 0;
    // Counts the report lines ending in "Success!", printed beside the time as a check that pings
    // got answers.
    PingReport report{{}, [&successes](const QString& line) { successes += line.endsWith("Success!"); }, {}};
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kRounds; ++i)
        info.PingAll(report, sitemap);
    const double ours = seconds(t);

    // One curl process per round asks the same five addresses (it may reuse its connection).
    double peer = 0;
    // Each round's process time is added, start-up included.
    for (int i = 0; i < kRounds; ++i)
        peer += runCurl(urls);

    std::printf("five engines x %d rounds: ping %.3f s (%d successes), curl %.3f s, ratio %.2f\n", kRounds, ours,
                successes, peer, ours / peer);

    // The first engine now points at a path that never answers.
    g_PingEngines[0].Text = server.base + "/stall?sitemap=";
    info.SetMask(0x1);
    t.restart();
    // No report is wanted here; only the time to give up counts.
    info.PingAll({}, sitemap);
    const double oursStall = seconds(t);
    // curl's limits: 3 s to connect, give up below 1 byte/s for 3 s, 6 s in all.
    const double peerStall = runCurl({"--connect-timeout", "3", "--speed-limit", "1", "--speed-time", "3",
                                      "--max-time", "6", server.base + "/stall?sitemap=x"});
    std::printf("server that never answers: ping %.3f s, curl with the same time-outs %.3f s, ratio %.2f\n",
                oursStall, peerStall, oursStall / peerStall);
    return 0;
}
