/*
 * Drives an FTP control connection over an IBlockingSocket. Commands go out as single
 * CRLF-terminated lines through WriteCommandLine. Replies come back through ReadReplyLine, which
 * buffers bytes in m_pendingReplyBytes, and ReadReplyUntil, which joins multi-line replies.
 * SendAndReadReply pairs the two and handles ABOR's one or two replies, and the command wrappers
 * turn the reply class into a CommandResult through SimpleResult. LogOn connects, walks the
 * USER/PASS/ACCT table, reads FEAT and changes to "/", disconnecting on any failure. ReportError
 * passes errors to observers and drops the kept listing, and a socket exception closes the control
 * socket with Cleanup.
 */
#include "tormise/ftp/FTPClient.h"

#include "platform/CodePage.h"
#include "platform/IntegerText.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <thread>

namespace nsFTP {

using nsSocket::CBlockingSocketException;

namespace {

// A reply that never ends (or one endless line) is an attack or a broken server, not FTP.
constexpr qsizetype kMaxReplyBytes = 1 << 20;

// How long ABOR waits for a second reply after a 2xx; a server that answers once sends nothing.
constexpr int kAborSecondReplyWaitMs = 1000;

const PendingText kLineBreakRefused(TextKey("FTP_LINE_BREAK_REFUSED"));

// CR, LF and NUL are refused because any of them would end the command line early and let the rest
// reach the server as another command.
bool holdsLineBreak(const QString& command)
{
    for (QChar c : command) {
        if (c == u'\r' || c == u'\n' || c == u'\0')
            return true;
    }
    return false;
}

// Gives 0 when no number can be read, which never equals a real reply code.
int leadingNumber(QStringView line)
{
    constexpr platform::IntegerRules kRules{.leadingDigits = true, .maxDigits = 9};
    return platform::parseInteger<int>(line, kRules).value_or(0);
}

// One row of the logon state machine: the command sent at this step, and the next step after a 2xx
// or a 3xx reply. The negative kLoggedOn and kLogonFailed end the loop in LogOn.
struct LogonStep {
    int step;
    QString (*command)(const CFtpLogonParams&);
    int after2xx;
    int after3xx;
};

constexpr int kLoggedOn = -2;
constexpr int kLogonFailed = -1;

// A 2xx at any step logs on. A 3xx to USER leads to PASS and a 3xx to PASS leads to ACCT, but a
// 3xx to ACCT ends as failed because no step follows.
const LogonStep kLogonSteps[] = {
    {0, [](const CFtpLogonParams& p) { return QStringLiteral("USER ") + p.user; }, kLoggedOn, 3},
    {3, [](const CFtpLogonParams& p) { return QStringLiteral("PASS ") + p.password; }, kLoggedOn, 6},
    {6, [](const CFtpLogonParams& p) { return QStringLiteral("ACCT ") + p.account; }, kLoggedOn, kLogonFailed},
};

// An unknown step gives nullptr, which LogOn treats as a failure.
const LogonStep* findLogonStep(int step)
{
    for (const LogonStep& row : kLogonSteps) {
        if (row.step == step)
            return &row;
    }
    return nullptr;
}

} // namespace

bool FtpReply::IsValid() const
{
    // Only the first two characters are checked: a class digit from 1 to 5 and a second digit from
    // 0 to 5. "550 No such file" passes, while "600 x" and "ab" do not.
    if (m_text.size() < 3)
        return false;
    const char16_t first = m_text.at(0).unicode();
    const char16_t second = m_text.at(1).unicode();
    return first >= u'1' && first <= u'5' && second >= u'0' && second <= u'5';
}

// Reads the h1,h2,h3,h4,p1,p2 list after the first '('. Each number is ASCII digits up to 255, a
// ',' or ')' ends it, and ')' must end the sixth. "(192,168,1,2,19,137)" gives 0xC0A80102 and port
// 19*256+137 = 5001. The outputs are written only when true is returned.
bool ParsePassiveReply(QStringView text, quint32* hostOrderAddress, quint16* port)
{
    const qsizetype open = text.indexOf(u'(');
    if (open < 0)
        return false;
    int numbers[6];
    int count = 0;
    int current = -1; // -1: no digit collected
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isDigit() && c.unicode() < 128) {
            // The limit is checked after each digit, so a long run of digits fails before the int
            // can overflow.
            current = (current < 0 ? 0 : current) * 10 + (c.unicode() - u'0');
            if (current > 255)
                return false;
        } else if (c == u',' || c == u')') {
            // An empty field such as ",," and a seventh number are both rejected.
            if (current < 0 || count == 6)
                return false;
            numbers[count++] = current;
            current = -1;
            if (c == u')') {
                if (count != 6)
                    return false;
                *hostOrderAddress = (quint32(numbers[0]) << 24) | (quint32(numbers[1]) << 16)
                                    | (quint32(numbers[2]) << 8) | quint32(numbers[3]);
                *port = static_cast<quint16>((numbers[4] & 0xFF) * 256 + numbers[5]);
                return true;
            }
        } else {
            // Any other character drops the digits collected so far.
            current = -1;
        }
    }
    return false;
}

CFTPClient::CNotification::~CNotification()
{
    // A copy is iterated because DetachObserver erases this client from m_clients during the loop.
    for (CFTPClient* client : std::set<CFTPClient*>(m_clients))
        client->DetachObserver(this);
}

CFTPClient::CFTPClient(std::unique_ptr<nsSocket::IBlockingSocket> controlSocket)
    : m_controlSocket(std::move(controlSocket))
{
}

CFTPClient::~CFTPClient()
{
    // Abort only sets a flag for the transfer thread. After that a QUIT is tried, and every
    // observer is detached so none keeps a pointer to this client.
    if (m_transferRunning)
        Abort();
    // Going away: a refused QUIT changes nothing, the connection closes all the same.
    if (IsConnected())
        (void)Logout();
    // The set is copied because DetachObserver erases from m_observers.
    for (CNotification* observer : TObserverSet(m_observers))
        DetachObserver(observer);
}

bool CFTPClient::AttachObserver(CNotification* observer)
{
    // Both sides are linked, the client's set and the observer's m_clients, so whichever goes away
    // first can unlink the other. A null or already attached observer gives false.
    if (!observer || !m_observers.insert(observer).second)
        return false;
    observer->m_clients.insert(this);
    return true;
}

bool CFTPClient::DetachObserver(CNotification* observer)
{
    if (!observer || m_observers.erase(observer) == 0)
        return false;
    observer->m_clients.erase(this);
    return true;
}

void CFTPClient::ReportError(const QString& message, int line)
{
    // The kept listing is dropped on every reported error before observers hear of it.
    m_keptListing.forget();
    Notify([&](CNotification& o) { o.NotifyError(message, __FILE__, line); });
}

void CFTPClient::ReportError(const PendingText& text, int line)
{
    ReportError(m_language ? text.in(*m_language) : text.untranslated(), line);
}

bool CFTPClient::ConnectControl(const QString& host, int port)
{
    // Any open connection is closed first. The listed names are kept only when host and port are
    // the same as before, so the same host on another port counts as a different server.
    DisconnectControl();
    // Names listed on one server say nothing of another's.
    const QString server = host + u':' + QString::number(port);
    if (server != m_serverAddress) {
        m_listedNames.forget();
        m_serverAddress = server;
    }
    try {
        m_controlSocket->Create(SOCK_STREAM);
        const sockaddr_in address = m_controlSocket->GetHostByName(host.toUtf8(), static_cast<quint16>(port));
        m_controlSocket->Connect(address, m_timeoutSeconds);
        return true;
    } catch (const CBlockingSocketException& e) {
        ReportError(e.GetErrorText(), __LINE__);
        // On failure the half-created socket is closed, so nothing looks connected.
        m_controlSocket->Cleanup();
        return false;
    }
}

void CFTPClient::DisconnectControl()
{
    try {
        m_controlSocket->Close();
    } catch (const CBlockingSocketException& e) {
        ReportError(e.GetErrorText(), __LINE__);
    }
    // All per-connection state is dropped, even when Close threw: buffered reply bytes, the
    // current TYPE, the kept listing and what is known of SIZE support. A new connection starts
    // with no assumptions.
    m_controlSocket->Cleanup();
    m_pendingReplyBytes.clear();
    m_currentRepresentation.reset();
    m_keptListing.forget();
    m_sizeAnswers = SizeAnswers::Unknown;
}

bool CFTPClient::WriteCommandLine(const QString& command)
{
    if (!IsConnected())
        return false;
    if (holdsLineBreak(command)) {
        ReportError(kLineBreakRefused, __LINE__);
        return false;
    }
    // Observers and the kept listing hear of the command before the write, even if the write then
    // fails.
    Notify([&](CNotification& o) { o.NotifyCommand(command); });
    m_keptListing.commandSent(command);
    // Servers expect UTF-8 names on the wire, or a name as they listed it.
    const QByteArray line = m_listedNames.encode(command) + "\r\n";
    try {
        m_controlSocket->Write(line.constData(), static_cast<std::size_t>(line.size()), m_timeoutSeconds);
        return true;
    } catch (const CBlockingSocketException& e) {
        ReportError(e.GetErrorText(), __LINE__);
        m_controlSocket->Cleanup();
        return false;
    }
}

// Returns one line without its line end, taking it from bytes left over by earlier reads first.
// One Receive may bring several lines, and the rest stays buffered for the next call.
bool CFTPClient::ReadReplyLine(QString& line, Clock::time_point deadline)
{
    if (!IsConnected())
        return false;
    QByteArray bytes;
    try {
        for (;;) {
            const qsizetype newline = m_pendingReplyBytes.indexOf('\n');
            if (newline >= 0) {
                bytes = m_pendingReplyBytes.left(newline + 1);
                m_pendingReplyBytes.remove(0, newline + 1);
                break;
            }
            // Checked only while no newline is buffered, so the limit bounds one unfinished line.
            if (m_pendingReplyBytes.size() > kMaxReplyBytes) {
                ReportError(PendingText(TextKey("FTP_REPLY_TOO_LONG")), __LINE__);
                DisconnectControl();
                return false;
            }
            // One reply line never waits longer than the time-out, however the server trickles it.
            const auto left = std::chrono::ceil<std::chrono::seconds>(deadline - Clock::now()).count();
            if (left <= 0)
                throw CBlockingSocketException(QStringLiteral("Receive timeout"), 0);
            const std::size_t count = m_controlSocket->Receive(m_buffer.data(), m_buffer.size() - 1, static_cast<int>(left));
            if (m_delayMilliseconds > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(m_delayMilliseconds));
            if (count == 0) {
                // The server closed: a last line without '\n' is still a line.
                if (m_pendingReplyBytes.isEmpty()) {
                    ReportError(PendingText(TextKey("FTP_SERVER_CLOSED")), __LINE__);
                    m_controlSocket->Cleanup();
                    return false;
                }
                bytes.swap(m_pendingReplyBytes);
                break;
            }
            m_pendingReplyBytes.append(m_buffer.data(), static_cast<qsizetype>(count));
        }
    } catch (const CBlockingSocketException& e) {
        ReportError(e.GetErrorText(), __LINE__);
        m_controlSocket->Cleanup();
        // Partial bytes are discarded because after Cleanup the line cannot be finished.
        m_pendingReplyBytes.clear();
        return false;
    }
    if (bytes.endsWith('\n'))
        bytes.chop(bytes.endsWith("\r\n") ? 2 : 1);
    line = platform::decodeAnsi(bytes);
    return true;
}

bool CFTPClient::ReadReply(FtpReply& reply)
{
    return ReadReplyUntil(reply, Clock::now() + std::chrono::seconds(m_timeoutSeconds));
}

// A '-' after the code starts a multi-line reply, which ends at a line with the same code followed
// by a space, as in "211-Features", " MDTM", "211 End". Lines are joined with m_endOfLine, and one
// deadline covers all of them.
bool CFTPClient::ReadReplyUntil(FtpReply& reply, Clock::time_point deadline)
{
    QString text;
    if (!ReadReplyLine(text, deadline))
        return false;
    if (text.size() > 3 && text.at(3) == u'-') {
        const int code = leadingNumber(text);
        for (;;) {
            QString line;
            if (!ReadReplyLine(line, deadline))
                return false;
            text += m_endOfLine + line;
            if (text.size() > kMaxReplyBytes) {
                ReportError(PendingText(TextKey("FTP_REPLY_TOO_LONG")), __LINE__);
                DisconnectControl();
                return false;
            }
            // Inner lines that start with another code, or with the same code and '-', stay part
            // of the text.
            if (line.size() > 3 && line.at(3) == u' ' && line.at(0) >= u'0' && line.at(0) <= u'9'
                && leadingNumber(line) == code)
                break;
        }
    }
    reply = FtpReply(text);
    // The kept listing and observers see every reply that was read, even one whose code is invalid
    // and makes this return false.
    m_keptListing.replyRead(reply.Class());
    Notify([&](CNotification& o) { o.NotifyReply(text); });
    return reply.IsValid();
}

bool CFTPClient::SendAndReadReply(const QString& command, FtpReply& reply)
{
    if (!WriteCommandLine(command))
        return false;
    if (!command.startsWith(QLatin1String("ABOR")))
        return ReadReply(reply);

    // ABOR is answered by one 2xx, or by a 4xx for the broken transfer and then a 2xx; some
    // servers first send the 226 of a transfer that had just ended. All within one time-out.
    const auto deadline = Clock::now() + std::chrono::seconds(m_timeoutSeconds);
    if (!ReadReplyUntil(reply, deadline))
        return false;
    if (reply.Class() == '2') {
        // A 2xx may be the transfer's own end, with the ABOR's answer just behind it.
        if (ReplyArrivesWithin(std::min(m_timeoutSeconds * 1000, kAborSecondReplyWaitMs))) {
            FtpReply second;
            if (ReadReplyUntil(second, deadline))
                reply = second;
        }
        // Success whether one or two replies came. A failed second read keeps the first 2xx.
        return true;
    }
    // A first reply other than 2xx belongs to the broken transfer, so the ABOR's own reply has to
    // follow and decides the result.
    if (!ReadReplyUntil(reply, deadline))
        return false;
    return reply.Class() == '2';
}

// A complete line already buffered counts as arrived without polling. Otherwise the control
// descriptor is polled, and each EINTR retry waits the full time again.
bool CFTPClient::ReplyArrivesWithin(int milliseconds)
{
    if (m_pendingReplyBytes.contains('\n'))
        return true;
    if (!IsConnected())
        return false;
    pollfd entry{m_controlSocket->Handle(), POLLIN, 0};
    int ready;
    do
        ready = ::poll(&entry, 1, milliseconds);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// Only the class digit matters: the expected class is Ok, 4xx and 5xx are Refused, and anything
// else, such as 1xx, is Failed.
CommandResult CFTPClient::SimpleResult(const FtpReply& reply, char successClass)
{
    const char replyClass = reply.Class();
    if (replyClass == successClass)
        return CommandResult::Ok;
    return replyClass == '4' || replyClass == '5' ? CommandResult::Refused : CommandResult::Failed;
}

CommandResult CFTPClient::SimpleCommand(const QString& command, char successClass)
{
    FtpReply reply;
    // A reply that still carries a valid code is judged by it, even when SendAndReadReply returned
    // false.
    if (!SendAndReadReply(command, reply) && !reply.IsValid())
        return CommandResult::Failed;
    return SimpleResult(reply, successClass);
}

bool CFTPClient::LogOn(const CFtpLogonParams& logonParams)
{
    // The parameters are stored first because the logon steps build their commands from
    // m_logonParams.
    m_logonParams = logonParams;
    // The old session ends whatever its QUIT is answered.
    if (IsConnected())
        (void)Logout();
    if (!ConnectControl(m_logonParams.host, m_logonParams.port))
        return false;

    // A failed logon leaves no half-open session behind that would look connected.
    const auto fail = [this] {
        DisconnectControl();
        return false;
    };
    FtpReply reply;
    // The server greeting has to be 2xx before USER is sent.
    if (!ReadReply(reply) || reply.Class() != '2')
        return fail();

    // USER answered by 331 and PASS by 230 go 0, 3, kLoggedOn, while a 332 to PASS goes to step 6
    // and sends ACCT.
    int step = 0;
    while (step >= 0) {
        const LogonStep* row = findLogonStep(step);
        if (!row || !SendAndReadReply(row->command(m_logonParams), reply))
            return fail();
        if (reply.Class() == '2')
            step = row->after2xx;
        else if (reply.Class() == '3')
            step = row->after3xx;
        else
            return fail();
    }
    if (step == kLogonFailed) {
        ReportError(QStringLiteral("Logon failed."), __LINE__);
        return fail();
    }
    // Only a lost connection makes FEAT fail, since a refused FEAT still returns true.
    if (!Features())
        return fail();
    if (ChangeWorkingDirectory(QStringLiteral("/")) != CommandResult::Ok)
        return fail();
    return true;
}

CommandResult CFTPClient::Logout()
{
    FtpReply reply;
    // When a reply came, the connection is closed even if QUIT was refused. Only a failure with no
    // valid reply returns before DisconnectControl.
    if (!SendAndReadReply(QStringLiteral("QUIT"), reply) && !reply.IsValid())
        return CommandResult::Failed;
    DisconnectControl();
    return SimpleResult(reply);
}

CommandResult CFTPClient::ChangeToParentDirectory()
{
    return SimpleCommand(QStringLiteral("CDUP"));
}

CommandResult CFTPClient::ChangeWorkingDirectory(const QString& path)
{
    return SimpleCommand(QStringLiteral("CWD ") + path);
}

CommandResult CFTPClient::PrintWorkingDirectory(QString& text)
{
    FtpReply reply;
    if (!SendAndReadReply(QStringLiteral("PWD"), reply))
        return CommandResult::Failed;
    const CommandResult result = SimpleResult(reply);
    if (result == CommandResult::Ok) {
        const qsizetype blank = reply.Text().indexOf(u' ');
        // text is everything after the first space, so "257 "/pub" is current" gives "/pub" in
        // quotes followed by "is current".
        text = blank < 0 ? QString() : reply.Text().mid(blank + 1);
    }
    return result;
}

CommandResult CFTPClient::WorkingFolder(QString& path)
{
    QString text;
    const CommandResult result = PrintWorkingDirectory(text);
    if (result != CommandResult::Ok)
        return result;
    // The path lies between the first and the last double quote, and doubled quotes stand for one,
    // so "/a""b" gives /a"b.
    const qsizetype first = text.indexOf(u'"');
    const qsizetype last = text.lastIndexOf(u'"');
    if (first < 0 || last <= first)
        return CommandResult::Failed;
    path = text.mid(first + 1, last - first - 1);
    path.replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return CommandResult::Ok;
}

CommandResult CFTPClient::MakeDirectory(const QString& path)
{
    return SimpleCommand(QStringLiteral("MKD ") + path);
}

CommandResult CFTPClient::Delete(const QString& path)
{
    const CommandResult result = SimpleCommand(QStringLiteral("DELE ") + path);
    // The kept listing forgets the path only when the server confirmed the deletion.
    if (result == CommandResult::Ok)
        m_keptListing.removed(path);
    return result;
}

CommandResult CFTPClient::RemoveDirectory(const QString& path)
{
    const CommandResult result = SimpleCommand(QStringLiteral("RMD ") + path);
    if (result == CommandResult::Ok)
        m_keptListing.removed(path);
    return result;
}

CommandResult CFTPClient::Noop()
{
    return SimpleCommand(QStringLiteral("NOOP"));
}

int CFTPClient::Abort()
{
    // Only the flag: the thread in the data loop drops the data connection and makes the
    // ABOR exchange itself, so the control connection is never read by two threads.
    m_abortRequested = m_transferRunning.load();
    return 0;
}

CommandResult CFTPClient::Passive(quint32& hostOrderAddress, quint16& port)
{
    FtpReply reply;
    if (!SendAndReadReply(QStringLiteral("PASV"), reply))
        return CommandResult::Failed;
    const CommandResult result = SimpleResult(reply);
    // A 2xx whose address cannot be parsed becomes Failed, and the outputs are written only for
    // Ok.
    if (result == CommandResult::Ok && !ParsePassiveReply(reply.Text(), &hostOrderAddress, &port))
        return CommandResult::Failed;
    return result;
}

CommandResult CFTPClient::DataPort(const QString& addressText, quint16 port)
{
    QString argument = addressText + u',' + QString::number(port >> 8) + u',' + QString::number(port & 0xFF);
    argument.replace(u'.', u',');
    return SimpleCommand(QStringLiteral("PORT ") + argument);
}

CommandResult CFTPClient::RepresentationType(const TransferType& representation)
{
    QString command = QStringLiteral("TYPE ");
    switch (representation.type()) {
    case TransferType::Type::ASCII:
        command += u'A';
        break;
    case TransferType::Type::EBCDIC:
        command += u'E';
        break;
    case TransferType::Type::Image:
        command += u'I';
        break;
    case TransferType::Type::LocalByte:
        // A byte size of 0 means nothing; 8 is the one servers know.
        command += QStringLiteral("L 8");
        break;
    // A type with no mapping is refused before anything is sent.
    default:
        return CommandResult::Failed;
    }
    if (representation.type() == TransferType::Type::ASCII || representation.type() == TransferType::Type::EBCDIC) {
        // Non-print is the default format; "TYPE A N" is refused by some servers.
        switch (representation.format()) {
        case TransferType::Format::NonPrint:
            break;
        case TransferType::Format::Telnet:
            command += QStringLiteral(" T");
            break;
        case TransferType::Format::CarriageControl:
            command += QStringLiteral(" C");
            break;
        }
    }
    const CommandResult result = SimpleCommand(command);
    // m_currentRepresentation changes only when the server accepted the TYPE.
    if (result == CommandResult::Ok)
        m_currentRepresentation = representation;
    return result;
}

CommandResult CFTPClient::Restart(qint64 offset)
{
    // REST waits for a following transfer command, so its success class is 3.
    return SimpleCommand(QStringLiteral("REST ") + QString::number(offset), '3');
}

CommandResult CFTPClient::FileSize(const QString& path, qint64& size)
{
    FtpReply reply;
    if (!SendAndReadReply(QStringLiteral("SIZE ") + path, reply))
        return reply.IsValid() ? SimpleResult(reply) : CommandResult::Failed;
    const CommandResult result = SimpleResult(reply);
    if (result != CommandResult::Ok)
        return result;
    bool ok = false;
    // The text after the code, as in "213 1048576", becomes the size. Trailing words or a negative
    // value give Failed.
    const qint64 value = reply.Text().mid(4).trimmed().toLongLong(&ok);
    // A 2xx without a usable number is no size.
    if (!ok || value < 0)
        return CommandResult::Failed;
    size = value;
    return CommandResult::Ok;
}

CommandResult CFTPClient::FileModificationTime(const QString& path, QString& text)
{
    FtpReply reply;
    if (!SendAndReadReply(QStringLiteral("MDTM ") + path, reply))
        return CommandResult::Failed;
    const CommandResult result = SimpleResult(reply);
    // A refusal comes back as Failed here, not Refused. The reply has to be exactly 18 characters:
    // "213 " and 14 digits in the YYYYMMDDHHMMSS form, so fractional seconds are rejected.
    if (result != CommandResult::Ok || reply.Text().size() < 18)
        return CommandResult::Failed;
    const QString time = reply.Text().mid(4);
    if (time.size() != 14)
        return CommandResult::Failed;
    for (QChar c : time) {
        if (c < u'0' || c > u'9')
            return CommandResult::Failed;
    }
    text = time;
    return result;
}

bool CFTPClient::Features()
{
    FtpReply reply;
    // A refusal is a valid reply too: a server without FEAT has no features to list.
    if (!SendAndReadReply(QStringLiteral("FEAT"), reply))
        return false;
    // Each logon asks anew; another server's features must not linger.
    m_features.clear();
    // Keeps the first word of each line that does not start with a digit, which skips the 211
    // opening and closing lines: " MDTM" and " REST STREAM" give MDTM and REST. A one-line refusal
    // leaves the list empty.
    const QStringList lines = reply.Text().split(m_endOfLine);
    for (const QString& line : lines) {
        if (line.isEmpty() || line.at(0).isDigit())
            continue;
        const QString trimmed = line.trimmed();
        const qsizetype blank = trimmed.indexOf(u' ');
        const QString word = blank < 0 ? trimmed : trimmed.left(blank);
        if (!word.isEmpty())
            m_features.append(word);
    }
    return true;
}

bool CFTPClient::HasFeature(const QString& word) const
{
    // Exact, case-sensitive match against the words Features stored.
    return m_features.contains(word);
}

CommandResult CFTPClient::Rename(const QString& from, const QString& to)
{
    // The new name is checked before RNFR is sent, so a bad target leaves no pending rename on the
    // server. A line break in from is caught by WriteCommandLine.
    if (holdsLineBreak(to)) {
        ReportError(kLineBreakRefused, __LINE__);
        return CommandResult::Failed;
    }
    FtpReply reply;
    if (!SendAndReadReply(QStringLiteral("RNFR ") + from, reply) && !reply.IsValid())
        return CommandResult::Failed;
    // Any reply to RNFR other than 3xx means the server will not take RNTO, so it counts as
    // Refused.
    if (reply.Class() != '3')
        return CommandResult::Refused;
    const CommandResult result = SimpleCommand(QStringLiteral("RNTO ") + to);
    const RemotePathParts source = splitRemotePath(from);
    const RemotePathParts target = splitRemotePath(to);
    // A rename onto its own name leaves it there.
    if (result == CommandResult::Ok && (source.folder != target.folder || source.name != target.name))
        m_keptListing.removed(from);
    return result;
}

} // namespace nsFTP
