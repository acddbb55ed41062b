#include "tests/support/TestServers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

const QString kPython = QStringLiteral("/usr/bin/python3");
// Each start stage (process start, port file, listening check) gets its own full 10 s.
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
    // Read in the parent before start, so the child can compare its own parent against the test
    // process after the fork.
    const pid_t parent = ::getpid();
    // The modifier runs in the child after fork and before exec, so the death signal applies to
    // the server program itself.
    process->setChildProcessModifier([deathSignal, parent] {
        ::prctl(PR_SET_PDEATHSIG, deathSignal);
        if (::getppid() != parent) // the test ended before the request took hold
            ::raise(deathSignal);
    });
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

// QProcess notices an exit only when asked: a wait of 0 ms collects one that happened, so
// a server that dies at start-up is seen at once, not at the end of the start time-out.
bool processRunning(QProcess* process)
{
    // waitForFinished also returns false for a process that is not running, so the state test must
    // come first; a null process counts as not running.
    return process && process->state() != QProcess::NotRunning && !process->waitForFinished(0);
}

// Waits until the server has written its port (through a rename, so never half a number).
quint16 waitForPortFile(QProcess& process, const QString& path)
{
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        QFile file(path);
        // The port file is read before the liveness check, so a server that wrote its port and
        // then exited still yields that port.
        if (file.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const uint port = file.readAll().trimmed().toUInt(&ok);
            // An empty file, a non-number, 0 or anything above 65535 keeps the loop polling every
            // 20 ms.
            if (ok && port > 0 && port < 65536)
                return quint16(port);
        }
        if (!processRunning(&process))
            return 0;
        QThread::msleep(20);
    }
    return 0;
}

bool writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    // True only when the file opens and every byte is written; an existing file is truncated.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

QStringList readLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Empty lines are dropped; a missing or unreadable file gives an empty list.
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The inode of the socket listening on 127.0.0.1:port ("" if none).
QByteArray listeningSocketInode(quint16 port)
{
    const QString local = QStringLiteral("0100007F:%1").arg(port, 4, 16, QChar('0')).toUpper();
    for (const QString& line : readLines(QStringLiteral("/proc/net/tcp"))) {
        const QStringList fields = line.simplified().split(' ');
        // Field 3 is the socket state, where 0A means listening, and field 9 is the inode; the
        // header line never matches field 1.
        if (fields.size() > 9 && fields[1] == local && fields[3] == QLatin1String("0A"))
            return fields[9].toLatin1();
    }
    return {};
}

bool holdsSocket(qint64 pid, const QByteArray& inode)
{
    const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
    const QByteArray wanted = "socket:[" + inode + "]";
    for (const QString& fd : QDir(fdDir).entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64];
        // readlink adds no terminating NUL, so only `length` bytes are compared; a link longer
        // than the buffer is cut short and does not match.
        const ssize_t length = ::readlink(QFile::encodeName(fdDir + '/' + fd).constData(), target, sizeof target);
        if (length > 0 && QByteArray(target, length) == wanted)
            return true;
    }
    return false;
}

// Whether the port is held by `pid` or one of its children (the server under a wrapper),
// not by some other process that took the port after we picked it.
bool listensOn(qint64 pid, quint16 port)
{
    const QByteArray inode = listeningSocketInode(port);
    if (inode.isEmpty())
        return false;
    QList<qint64> candidates{pid};
    // Only direct children of the main thread are read; an empty or missing file adds nothing, and
    // an empty split entry parses to 0, which the > 0 test skips.
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (children.open(QIODevice::ReadOnly))
        for (const QByteArray& child : children.readAll().simplified().split(' '))
            candidates << child.toLongLong();
    for (qint64 candidate : candidates)
        if (candidate > 0 && holdsSocket(candidate, inode))
            return true;
    return false;
}

// The process and all its descendants, parents before their children.
QList<qint64> processTree(qint64 root)
{
    QList<qint64> tree{root};
    // The list grows while it is walked, so every added child is searched in turn, breadth first;
    // each thread's children file is read because it lists only the children that thread started.
    for (qsizetype i = 0; i < tree.size(); ++i) {
        const QString tasks = QStringLiteral("/proc/%1/task").arg(tree[i]);
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString& child : readLines(tasks + '/' + task + "/children").join(' ').simplified().split(' ', Qt::SkipEmptyParts))
                tree << child.toLongLong();
    }
    return tree;
}

// Passive ports come from below the kernel's ephemeral range, so the ports that clients
// and port-0 servers get cannot take them; a random block keeps parallel servers apart.
constexpr int kPassivePorts = 20;

quint16 pickPassiveBlock()
{
    // 32768 is used when the range file cannot be read; an unparsable first number gives 0, which
    // clamps high to 10020.
    int ephemeralLow = 32768;
    const QStringList range = readLines(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (!range.isEmpty())
        ephemeralLow = range.first().simplified().section(' ', 0, 0).toInt();
    const int low = 10000;
    // bounded() excludes high: with ephemeralLow 32768, first is 10000 to 32747 and the block ends
    // by 32766.
    const int high = qMax(low + kPassivePorts, ephemeralLow - kPassivePorts);
    return quint16(QRandomGenerator::global()->bounded(low, high));
}

QString passiveRange(quint16 first)
{
    // An inclusive range: first 20000 gives "20000-20019".
    return QStringLiteral("%1-%2").arg(first).arg(first + kPassivePorts - 1);
}

void stopProcess(std::unique_ptr<QProcess>& process)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        // SIGTERM first with 3 s to exit, then SIGKILL with 3 s more; the QProcess is deleted
        // either way, so the pointer ends null.
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
    process.reset();
}

// Starts one of our Python servers and waits for the port it writes. 0 (and no process)
// when it does not come up.
quint16 startPythonServer(QStringList args, const QString& dir, const char* what, std::unique_ptr<QProcess>& process)
{
    const QString portFile = dir + "/port";
    // A port file left by an earlier start in the same folder would otherwise be read as the new
    // port.
    QFile::remove(portFile);
    process = launch(kPython, args << "--port-file" << portFile, dir);
    if (!process)
        return 0;
    const quint16 port = waitForPortFile(*process, portFile);
    // A failed launch has already warned; only a server that started but wrote no port has its
    // output reported, and stopProcess leaves `process` null.
    if (port == 0) {
        reportFailure(what, dir);
        stopProcess(process);
    }
    return port;
}

} // namespace

QString supportFile(const QString& name)
{
    // QV_TEST_SUPPORT_DIR must be a string literal, joined to "/" at compile time.
    return QStringLiteral(QV_TEST_SUPPORT_DIR "/") + name;
}

namespace {

// A socket bound to a port of the system's choice on 127.0.0.1; -1 on failure.
int bindLoopback(quint16* port)
{
    // SOCK_CLOEXEC closes the socket across exec, so a server started later does not inherit it.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then reads the chosen port back in network byte
    // order.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        // On failure *port is left unchanged.
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

} // namespace

quint16 pickFreePort()
{
    quint16 port = 0;
    const int fd = bindLoopback(&port);
    if (fd < 0)
        return 0;
    ::close(fd);
    return port;
}

ClosedPort::ClosedPort()
{
    // On failure m_socket is -1 and m_port stays 0.
    m_socket = bindLoopback(&m_port);
}

ClosedPort::~ClosedPort()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

QString ClosedPort::url(const QString& pathAndQuery) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + pathAndQuery;
}

// ---------------------------------------------------------------------------------------

HttpTestServer::HttpTestServer()
    : HttpTestServer(Options{}) {}

HttpTestServer::HttpTestServer(Options options)
    : m_options(std::move(options)) {}

HttpTestServer::~HttpTestServer()
{
    stop();
}

bool HttpTestServer::start()
{
    // A running server is stopped first, so start() may be called again and gets a new port.
    stop();
    if (!m_dir.isValid())
        return false;
    const QString dir = m_dir.path();
    QStringList args{supportFile("http_server.py"), "--log", dir + "/requests.log",
                     "--lifetime", QString::number(m_options.lifetimeSeconds)};
    QString site = m_options.siteFile;
    // siteJson takes precedence over siteFile: it is written to site.json in the server folder and
    // passed in its place.
    if (!m_options.siteJson.isEmpty()) {
        site = dir + "/site.json";
        if (!writeText(site, m_options.siteJson.toUtf8()))
            return false;
    }
    if (!site.isEmpty())
        args << "--site" << site;
    if (!m_options.rootDir.isEmpty())
        args << "--root" << m_options.rootDir;
    m_port = startPythonServer(args, dir, "HTTP test server", m_process);
    return m_port != 0;
}

QString HttpTestServer::url(const QString& pathAndQuery) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + pathAndQuery;
}

QStringList HttpTestServer::requests() const
{
    // Read from the server's log at each call; empty before the first request.
    return readLines(m_dir.path() + "/requests.log");
}

bool HttpTestServer::running() const
{
    return processRunning(m_process.get());
}

void HttpTestServer::stop()
{
    stopProcess(m_process);
    // Cleared so port() and url() no longer name the stopped server.
    m_port = 0;
}

// ---------------------------------------------------------------------------------------

namespace {

const QString kVsftpd = QStringLiteral("/usr/sbin/vsftpd");
// vsftpd cannot report a port it chose, so a port picked here may be taken before it binds; start
// tries this many fresh ports.
constexpr int kPortAttempts = 5;

// pam_userdb reads a Berkeley DB hash file; Debian's Python writes that format.
const char kWriteUserDb[] = "import dbm.ndbm, sys\n"
                            "db = dbm.ndbm.open(sys.argv[1], 'n', 0o600)\n"
                            "db[sys.argv[2].encode()] = sys.argv[3].encode()\n"
                            "db.close()\n";

QString yesNo(bool value)
{
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

QString launchingUserName()
{
    const passwd* entry = ::getpwuid(::geteuid());
    // The effective user's name, or "root" when it has no passwd entry; vsftpd maps every virtual
    // user to it.
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QStringLiteral("root");
}

} // namespace

FtpTestServer::FtpTestServer(Kind kind)
    : FtpTestServer(kind, Options{}) {}

FtpTestServer::FtpTestServer(Kind kind, Options options)
    : m_kind(kind), m_options(std::move(options)) {}

FtpTestServer::~FtpTestServer()
{
    stop();
}

QString FtpTestServer::rootFolder() const
{
    // Without a rootFolder option, the served folder is root/ inside the temporary folder, which
    // start() creates.
    return m_options.rootFolder.isEmpty() ? m_dir.path() + "/root" : m_options.rootFolder;
}

QString FtpTestServer::url(const QString& path) const
{
    return QStringLiteral("ftp://127.0.0.1:%1").arg(m_port) + path;
}

bool FtpTestServer::start()
{
    stop();
    if (!m_dir.isValid() || !QDir().mkpath(rootFolder()))
        return false;
    return m_kind == Kind::Pyftpdlib ? startPyftpdlib() : startVsftpd();
}

bool FtpTestServer::startPyftpdlib()
{
    const QString dir = m_dir.path();
    // m_passiveFirst is assigned inside the argument list, so passivePorts() reports the block
    // this server got.
    QStringList args{supportFile("ftp_server.py"), "--root", rootFolder(), "--log", dir + "/commands.log",
                     "--passive-ports", passiveRange(m_passiveFirst = pickPassiveBlock()),
                     "--lifetime", QString::number(m_options.lifetimeSeconds)};
    if (!m_options.user.isEmpty())
        args << "--user" << m_options.user << "--password" << m_options.password;
    if (m_options.anonymous)
        args << "--anonymous";
    if (!m_options.writeEnabled)
        args << "--read-only";
    if (m_options.maxBytesPerSecond > 0)
        args << "--max-rate" << QString::number(m_options.maxBytesPerSecond);
    if (m_options.renameOnlyToFreeNames)
        args << "--rename-only-to-free-names";
    m_port = startPythonServer(args, dir, "pyftpdlib test server", m_process);
    return m_port != 0;
}

bool FtpTestServer::startVsftpd()
{
    const QString dir = m_dir.path();
    const bool userLogon = !m_options.anonymous;
    if (userLogon) {
        // Without a user, or without root and mount namespaces, start gives up rather than fall
        // back to anonymous logon.
        if (m_options.user.isEmpty() || !vsftpdUserLogonAvailable()) {
            qWarning("vsftpd logs on a user only as root with mount namespaces; use anonymous or pyftpdlib");
            return false;
        }
        // Our own /etc/pam.d, seen only by this vsftpd through a private mount namespace.
        const QString pamDir = dir + "/pam.d";
        const QString userDb = dir + "/users";
        QDir().mkpath(pamDir);
        const QString pam = QStringLiteral("auth required pam_userdb.so db=%1\n"
                                           "account required pam_userdb.so db=%1\n"
                                           "session required pam_permit.so\n")
                                .arg(userDb);
        // The Python script creates a new database holding only this user and password; a nonzero
        // exit fails the start.
        if (!writeText(pamDir + "/vsftpd", pam.toUtf8())
            || QProcess::execute(kPython, {"-c", kWriteUserDb, userDb, m_options.user, m_options.password}) != 0)
            return false;
    }
    QDir().mkpath(dir + "/empty");
    for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
        // Each attempt takes a fresh port and a fresh passive block; stop() between attempts ends
        // a server that never listened and clears m_port.
        const quint16 port = pickFreePort();
        m_passiveFirst = pickPassiveBlock();
        if (port != 0 && launchVsftpd(port, m_passiveFirst)) {
            m_port = port;
            return true;
        }
        stop();
    }
    reportFailure("vsftpd test server", dir);
    return false;
}

bool FtpTestServer::launchVsftpd(quint16 port, quint16 passiveFirst)
{
    const QString dir = m_dir.path();
    const bool userLogon = !m_options.anonymous;
    // The same YES or NO drives write_enable and, for anonymous logon, the anonymous upload, mkdir
    // and other-write switches.
    const QString write = yesNo(m_options.writeEnabled);
    QStringList lines{
        "listen=YES", "listen_ipv6=NO", "listen_address=127.0.0.1",
        QStringLiteral("listen_port=%1").arg(port), "background=NO", "seccomp_sandbox=NO",
        "pasv_enable=YES", QStringLiteral("pasv_min_port=%1").arg(passiveFirst),
        QStringLiteral("pasv_max_port=%1").arg(passiveFirst + kPassivePorts - 1),
        "port_enable=YES", "connect_from_port_20=NO",
        "write_enable=" + write, "local_umask=022", "anon_umask=022", "file_open_mode=0666",
        "secure_chroot_dir=" + dir + "/empty",
        "xferlog_enable=YES", "xferlog_std_format=NO", "log_ftp_protocol=YES",
        "vsftpd_log_file=" + dir + "/vsftpd.log", "delay_failed_login=0"};
    if (m_options.showDotFiles)
        lines << "force_dot_files=YES";
    // The limit applies to local and anonymous sessions alike; 0 adds no limit lines.
    if (m_options.maxBytesPerSecond > 0)
        lines << QStringLiteral("local_max_rate=%1").arg(m_options.maxBytesPerSecond)
              << QStringLiteral("anon_max_rate=%1").arg(m_options.maxBytesPerSecond);
    // Virtual users checked by PAM run as guests with the launching user's local rights, chrooted
    // into the root folder.
    if (userLogon) {
        lines << "run_as_launching_user=NO"
              << "anonymous_enable=NO"
              << "local_enable=YES"
              << "guest_enable=YES"
              << "guest_username=" + launchingUserName()
              << "virtual_use_local_privs=YES"
              << "local_root=" + rootFolder()
              << "chroot_local_user=YES"
              << "allow_writeable_chroot=YES"
              << "pam_service_name=vsftpd";
    } else {
        // Unprivileged, single-process mode: vsftpd allows only anonymous logons there.
        lines << "run_as_launching_user=YES"
              << "anonymous_enable=YES"
              << "local_enable=NO"
              << "anon_root=" + rootFolder() << "no_anon_password=YES"
              << "anon_upload_enable=" + write << "anon_mkdir_write_enable=" + write
              << "anon_other_write_enable=" + write << "anon_world_readable_only=NO";
    }
    const QString config = dir + "/vsftpd.conf";
    if (!writeText(config, (lines.join('\n') + '\n').toUtf8()))
        return false;

    // vsftpd has no lifetime of its own: `timeout` ends it, and passes on the SIGTERM that
    // stop() or the death of this thread sends.
    QStringList args{"-k", "2", QString::number(m_options.lifetimeSeconds)};
    // unshare gives the shell a private mount namespace, where the bind mount replaces /etc/pam.d
    // for it alone; exec then turns the shell into vsftpd. "sh" fills $0, so $1 is the PAM folder,
    // $2 vsftpd and $3 its config.
    if (userLogon)
        args << "/usr/bin/unshare"
             << "--mount"
             << "--propagation"
             << "private"
             << "/bin/sh"
             << "-c"
             << "/usr/bin/mount --bind \"$1\" /etc/pam.d && exec \"$2\" \"$3\""
             << "sh"
             << dir + "/pam.d" << kVsftpd << config;
    else
        args << kVsftpd << config;
    // SIGTERM is timeout's death signal because timeout forwards it to vsftpd; a SIGKILL could not
    // be passed on.
    m_process = launch(QStringLiteral("/usr/bin/timeout"), args, dir, SIGTERM);
    if (!m_process)
        return false;
    // The started process is timeout, so listensOn checks it and its children; the loop ends early
    // if the process exits, and startVsftpd retries.
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired() && processRunning(m_process.get())) {
        if (listensOn(m_process->processId(), port))
            return true;
        QThread::msleep(20);
    }
    return false;
}

QPair<quint16, quint16> FtpTestServer::passivePorts() const
{
    // Before any start the first port is 0, giving {0, 19}.
    return {m_passiveFirst, quint16(m_passiveFirst + kPassivePorts - 1)};
}

bool FtpTestServer::vsftpdUserLogonAvailable()
{
    // QV_TEST_NO_VSFTPD_USER_LOGON=1 runs the tests as on a machine without mount namespaces.
    static const bool available = !qEnvironmentVariableIsSet("QV_TEST_NO_VSFTPD_USER_LOGON") && ::geteuid() == 0 && QFile::exists(kVsftpd)
                                  && QProcess::execute(QStringLiteral("/usr/bin/unshare"), {"--mount", "--propagation", "private", "/bin/true"}) == 0;
    // Computed once per process, including the trial run of unshare, and reused for every later
    // server.
    return available;
}

QStringList FtpTestServer::commands() const
{
    if (m_kind == Kind::Pyftpdlib)
        return readLines(m_dir.path() + "/commands.log");
    // vsftpd: ... FTP command: Client "127.0.0.1", "USER tester"
    static const QString marker = QStringLiteral("FTP command: Client \"");
    QStringList commands;
    for (const QString& line : readLines(m_dir.path() + "/vsftpd.log")) {
        if (!line.contains(marker) || !line.endsWith('"'))
            continue;
        // The command starts after the opening quote of the second quoted field and ends before
        // the final quote: the example above gives "USER tester".
        const int start = line.indexOf(QLatin1String("\", \""), line.indexOf(marker)) + 4;
        const QString command = line.mid(start, line.size() - 1 - start);
        commands << (command.startsWith(QLatin1String("PASS ")) ? QStringLiteral("PASS ****") : command);
    }
    return commands;
}

// Google Test calls this to print a Kind in parameterized test names and failure messages.
void PrintTo(FtpTestServer::Kind kind, std::ostream* out)
{
    *out << (kind == FtpTestServer::Kind::Vsftpd ? "Vsftpd" : "Pyftpdlib");
}

bool FtpTestServer::running() const
{
    return processRunning(m_process.get());
}

namespace {

void signalTree(QProcess* process, int signal)
{
    if (!processRunning(process))
        return;
    // The tree is read once, parents first; a process forked after the read gets no signal.
    for (const qint64 pid : processTree(process->processId()))
        ::kill(pid_t(pid), signal);
}

} // namespace

void FtpTestServer::freeze()
{
    signalTree(m_process.get(), SIGSTOP);
    // Set even when no process ran; thaw() then sends SIGCONT to whatever tree exists at that
    // time.
    m_frozen = true;
}

void FtpTestServer::thaw()
{
    // SIGCONT goes out only after a freeze; the flag is cleared either way.
    if (m_frozen)
        signalTree(m_process.get(), SIGCONT);
    m_frozen = false;
}

void FtpTestServer::stop()
{
    thaw(); // a stopped process would keep its connections and ports to the end
    stopProcess(m_process);
    m_port = 0;
}

void FtpTestServer::kill()
{
    // Every session process gets SIGKILL along with the main one; stop() then reaps the QProcess
    // and clears the port.
    signalTree(m_process.get(), SIGKILL);
    stop();
}

} // namespace testsupport
