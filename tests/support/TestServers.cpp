#include "tests/support/TestServers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
constexpr int kStartTimeoutMs = 10000;

// Starts a server process whose output goes to files in `dir` (an unread pipe could fill
// and block it). The child gets `deathSignal` when this thread ends, so a test that
// crashes or is killed takes its servers with it.
std::unique_ptr<QProcess> launch(const QString& program, const QStringList& args, const QString& dir,
                                 int deathSignal = SIGKILL)
{
    auto process = std::make_unique<QProcess>();
    process->setStandardOutputFile(dir + "/server.out");
    process->setStandardErrorFile(dir + "/server.err");
    process->setChildProcessModifier([deathSignal] { ::prctl(PR_SET_PDEATHSIG, deathSignal); });
    process->start(program, args);
    if (!process->waitForStarted(kStartTimeoutMs)) {
        qWarning("cannot start %s: %s", qPrintable(program), qPrintable(process->errorString()));
        return nullptr;
    }
    return process;
}

void reportFailure(const char* what, const QString& dir)
{
    QFile err(dir + "/server.err");
    QByteArray text = err.open(QIODevice::ReadOnly) ? err.readAll() : QByteArray();
    QFile out(dir + "/server.out");
    if (out.open(QIODevice::ReadOnly))
        text += out.readAll();
    qWarning("%s did not start: %s", what, text.constData());
}

// Waits until the server has written its port (through a rename, so never half a number).
quint16 waitForPortFile(QProcess& process, const QString& path)
{
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const uint port = file.readAll().trimmed().toUInt(&ok);
            if (ok && port > 0 && port < 65536)
                return quint16(port);
        }
        if (process.state() == QProcess::NotRunning)
            return 0;
        QThread::msleep(20);
    }
    return 0;
}

void stopProcess(std::unique_ptr<QProcess>& process)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
    process.reset();
}

} // namespace

QString supportFile(const QString& name)
{
    return QStringLiteral(QV_TEST_SUPPORT_DIR "/") + name;
}

quint16 pickFreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    quint16 port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// ---------------------------------------------------------------------------------------

HttpTestServer::HttpTestServer() : HttpTestServer(Options{}) {}

HttpTestServer::HttpTestServer(Options options) : m_options(std::move(options)) {}

HttpTestServer::~HttpTestServer()
{
    stop();
}

bool HttpTestServer::start()
{
    stop();
    if (!m_dir.isValid())
        return false;
    const QString dir = m_dir.path();
    QFile::remove(dir + "/port");
    QStringList args{supportFile("http_server.py"), "--port-file", dir + "/port",
                     "--log", dir + "/requests.log",
                     "--lifetime", QString::number(m_options.lifetimeSeconds)};
    QString site = m_options.siteFile;
    if (!m_options.siteJson.isEmpty()) {
        site = dir + "/site.json";
        QFile file(site);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(m_options.siteJson.toUtf8()) < 0)
            return false;
    }
    if (!site.isEmpty())
        args << "--site" << site;
    if (!m_options.rootDir.isEmpty())
        args << "--root" << m_options.rootDir;

    m_process = launch(kPython, args, dir);
    if (!m_process)
        return false;
    m_port = waitForPortFile(*m_process, dir + "/port");
    if (m_port == 0) {
        reportFailure("HTTP test server", dir);
        stop();
        return false;
    }
    return true;
}

QString HttpTestServer::url(const QString& pathAndQuery) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + pathAndQuery;
}

QStringList HttpTestServer::requests() const
{
    QFile file(m_dir.path() + "/requests.log");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

void HttpTestServer::stop()
{
    stopProcess(m_process);
    m_port = 0;
}

} // namespace testsupport
